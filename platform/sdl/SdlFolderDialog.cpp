#include "platform/sdl/SdlFolderDialog.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <cstdio>
#include <string>

#include "platform/QuitSignals.h"
#include "platform/sdl/SdlToolWindow.h"

namespace qen {

namespace {

constexpr int kWidth = 480, kHeight = 360;

Uint32 WindowOf(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_WINDOWEVENT: return ev.window.windowID;
    case SDL_KEYDOWN: case SDL_KEYUP: return ev.key.windowID;
    case SDL_TEXTINPUT: return ev.text.windowID;
    case SDL_MOUSEMOTION: return ev.motion.windowID;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: return ev.button.windowID;
    case SDL_MOUSEWHEEL: return ev.wheel.windowID;
    default: return 0;
    }
}

// The window's state between frames: the typed path and the row picked.
struct DialogView {
    std::string shownFolder;
    char path[1024] = {};
    int picked = -1;
};

void DrawFrame(FolderChooser& chooser, DialogView& view, SDL_Window* window) {
    if (view.shownFolder != chooser.Folder()) {
        view.shownFolder = chooser.Folder();
        std::snprintf(view.path, sizeof view.path, "%s", view.shownFolder.c_str());
        view.picked = -1;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(w), float(h)));
    ImGui::Begin("##folder", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    if (ImGui::Button("Up")) chooser.Up();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputText("##path", view.path, sizeof view.path, ImGuiInputTextFlags_EnterReturnsTrue))
        chooser.GoTo(view.path);
    std::string entered;
    const float footer = 2 * ImGui::GetFrameHeightWithSpacing();
    if (ImGui::BeginChild("##folders", ImVec2(0, -footer), true)) {
        const std::vector<std::string>& names = chooser.Subfolders();
        for (int i = 0; i < int(names.size()); ++i) {
            if (ImGui::Selectable(names[size_t(i)].c_str(), view.picked == i, ImGuiSelectableFlags_AllowDoubleClick)) {
                view.picked = i;
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) entered = names[size_t(i)];
            }
        }
    }
    ImGui::EndChild();
    if (!entered.empty()) chooser.Enter(entered);
    ImGui::TextColored(ImVec4(0.75f, 0.1f, 0.1f, 1), "%s", chooser.Problem().c_str());
    // OK takes the folder picked in the list, else the one shown.
    if (ImGui::Button("OK", ImVec2(90, 0))) {
        const std::vector<std::string>& names = chooser.Subfolders();
        if (view.picked >= 0 && view.picked < int(names.size())) chooser.Enter(names[size_t(view.picked)]);
        chooser.Accept();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
        chooser.Cancel();
    ImGui::End();
}

}  // namespace

void RunSdlFolderDialog(FolderChooser& chooser, SDL_Window* owner) {
    SDL_Window* window = SDL_CreateWindow(chooser.Caption().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        if (window) SDL_DestroyWindow(window);
        chooser.Cancel();
        return;
    }
    if (owner) SDL_SetWindowModalFor(window, owner);  // where the system knows such a thing
    SDL_SetWindowMinimumSize(window, 320, 240);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGui::GetIO().IniFilename = nullptr;
    AddJapaneseFont(ImGui::GetIO());
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
    SDL_StartTextInput();

    const Uint32 id = SDL_GetWindowID(window);
    DialogView view;
    while (chooser.GetState() == FolderChooser::State::Open) {
        SDL_Event ev;
        bool quit = false;
        if (SDL_WaitEventTimeout(&ev, 50)) {
            do {
                if (ev.type == SDL_QUIT) quit = true;
                else if (WindowOf(ev) != id) continue;
                else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) chooser.Cancel();
                else ImGui_ImplSDL2_ProcessEvent(&ev);
            } while (SDL_PollEvent(&ev));
        }
        // A quit signal ends the choice too; the message loop takes it after.
        if (QuitSignalReceived()) chooser.Cancel();
        if (quit) {
            chooser.Cancel();
            SDL_Event again{};
            again.type = SDL_QUIT;
            SDL_PushEvent(&again);
        }
        if (chooser.GetState() != FolderChooser::State::Open) break;
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawFrame(chooser, view, window);
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
    }

    SDL_StopTextInput();  // key-press characters come from the keys again
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

}  // namespace qen
