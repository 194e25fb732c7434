/*
 * Joins an SDL window, its renderer and a separate ImGui context, so that several such windows can
 * exist side by side. Open builds the three; after that the caller passes events through Owns and
 * Feed and draws with Frame. Each call that touches ImGui makes context_ current and then restores
 * the one before, so callers' own contexts are undisturbed. A null context_ marks a window that is
 * not open, and Feed and Frame then do nothing.
 */
#include "platform/sdl/SdlImGuiWindow.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <cstdio>

#include "platform/sdl/ImGuiJapaneseFont.h"

namespace qen {

namespace {

// Makes ctx current for a scope and puts the previous one back.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* ctx) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(ctx); }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    // A copy would restore the previous context a second time, at the wrong moment.
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace

// The backends shut down first, while their context is current and the renderer still exists; the
// renderer goes before the window it draws to.
SdlImGuiWindow::~SdlImGuiWindow() {
    if (context_) {
        ContextScope scope(context_);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// May be called again: an open window returns true at once, and after a failure the parts already
// made are reused. The window starts hidden so the caller can title and place it before showing
// it.
bool SdlImGuiWindow::Open(int width, int height, Uint32 flags, float fontSize, bool lightStyle) {
    if (context_) return true;
    if (!window_) {
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   flags | SDL_WINDOW_HIDDEN);
        if (!window_) return false;
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // Falls back to software drawing when SDL offers no other renderer.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its layout to an ini file.
    io.IniFilename = nullptr;
    // Lets arrow keys and Space work the controls; the dialog's Tab handling relies on it.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    if (lightStyle) ImGui::StyleColorsLight();
    AddJapaneseImGuiFont(fontSize);
    ImGui_ImplSDL2_InitForSDLRenderer(window_);
    ImGui_ImplSDLRenderer_Init(renderer_);
    ImGui::SetCurrentContext(previous);
    return true;
}

// The window ID sits in a different union member for each event type. Types not listed, SDL_QUIT
// among them, belong to no window here.
bool SdlImGuiWindow::Owns(const SDL_Event& ev) const {
    if (!window_ || !context_) return false;
    Uint32 evWindow = 0;
    switch (ev.type) {
    case SDL_WINDOWEVENT: evWindow = ev.window.windowID; break;
    case SDL_KEYDOWN: case SDL_KEYUP: evWindow = ev.key.windowID; break;
    case SDL_TEXTINPUT: evWindow = ev.text.windowID; break;
    case SDL_MOUSEMOTION: evWindow = ev.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: evWindow = ev.button.windowID; break;
    case SDL_MOUSEWHEEL: evWindow = ev.wheel.windowID; break;
    default: return false;
    }
    return evWindow == SDL_GetWindowID(window_);
}

// Does not check whose event it is; ask Owns first.
void SdlImGuiWindow::Feed(const SDL_Event& ev) {
    if (!context_) return;
    ContextScope scope(context_);
    ImGui_ImplSDL2_ProcessEvent(&ev);
}

void SdlImGuiWindow::Frame(const std::function<void()>& build) {
    if (!context_) return;
    ContextScope scope(context_);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Runs between NewFrame and Render with this context current, so build may call ImGui freely
    // but must close what it begins.
    build();
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
    SDL_RenderClear(renderer_);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer_);
}

}  // namespace qen
