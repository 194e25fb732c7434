#include "platform/sdl/SdlToolWindow.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/sdl/ImGuiJapaneseFont.h"

namespace qen {

namespace {

constexpr int kWidth = 270, kHeight = 480;

}  // namespace

SdlToolWindow::~SdlToolWindow() {
    if (context_) {
        ImGui::SetCurrentContext(context_);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlToolWindow::Open() {
    if (window_) return true;
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_UTILITY | SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    SDL_SetWindowMinimumSize(window_, 212, 326);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    AddJapaneseImGuiFont(14.0f);
    ImGui_ImplSDL2_InitForSDLRenderer(window_);
    ImGui_ImplSDLRenderer_Init(renderer_);
    ImGui::SetCurrentContext(previous);
    return true;
}

void SdlToolWindow::Show(const ToolWindowContent* content) {
    if (!content) {
        content_.reset();
        if (window_) SDL_HideWindow(window_);
        return;
    }
    if (!Open()) return;
    content_ = *content;
    SDL_SetWindowTitle(window_, content_->caption.c_str());
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window_);
    Draw();
}

bool SdlToolWindow::Handle(const SDL_Event& ev) {
    if (!window_ || !context_) return false;
    const Uint32 id = SDL_GetWindowID(window_);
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
    if (evWindow != id) return false;
    // The Pause key stays the game's, so that it also closes the window.
    if ((ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) && ev.key.keysym.sym == SDLK_PAUSE) return false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    // Closing it from its own border is not offered: the Pause key hides it.
    if (!(ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) ImGui_ImplSDL2_ProcessEvent(&ev);
    ImGui::SetCurrentContext(previous);
    return true;
}

void SdlToolWindow::DrawList(int index, float height) {
    const ToolWindowList& list = content_->lists[size_t(index)];
    ImGui::TextUnformatted(list.label.c_str());
    ImGui::BeginDisabled(!list.enabled);
    if (ImGui::BeginTable(index == 0 ? "locals" : "globals", 2,
                          ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV,
                          ImVec2(0, height))) {
        for (int i = 0; i < int(list.rows.size()); ++i) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextUnformatted(list.rows[size_t(i)][0].c_str());
            ImGui::TableSetColumnIndex(1);
            ImGui::PushID(index * 100000 + i);
            if (editList_ == index && editRow_ == i) {
                ImGui::SetNextItemWidth(-1);
                ImGui::SetKeyboardFocusHere();
                if (ImGui::InputText("##v", editText_, sizeof editText_, ImGuiInputTextFlags_EnterReturnsTrue)) {
                    edits_.push_back(ToolWindowEdit{index, i, editText_});
                    editList_ = editRow_ = -1;
                } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
                    editList_ = editRow_ = -1;
                }
            } else if (ImGui::Selectable(list.rows[size_t(i)][1].c_str(), false)) {
                editList_ = index;
                editRow_ = i;
                std::snprintf(editText_, sizeof editText_, "%s", list.rows[size_t(i)][1].c_str());
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndDisabled();
}

void SdlToolWindow::Draw() {
    if (!content_ || !window_ || !context_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(w), float(h)));
    ImGui::Begin("##viewer", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::TextUnformatted(content_->note.c_str());
    const float listHeight = (float(h) - 5 * ImGui::GetTextLineHeightWithSpacing()) / 2;
    DrawList(0, listHeight);
    DrawList(1, listHeight);
    ImGui::End();
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
    SDL_RenderClear(renderer_);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer_);
    ImGui::SetCurrentContext(previous);
}

std::vector<ToolWindowEdit> SdlToolWindow::TakeEdits() { return std::exchange(edits_, {}); }

}  // namespace qen
