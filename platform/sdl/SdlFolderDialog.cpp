/*
 * Runs a folder chooser in its own window and event loop, blocking until the chooser's state is no
 * longer Open. Each round waits briefly for input, feeds the window's events to ImGui and draws
 * one frame. DrawFrame turns buttons, typed text and list clicks into calls on the chooser, which
 * holds the folder, its subfolders and the outcome. DialogView keeps only what the widgets need
 * from one frame to the next.
 */
#include "platform/sdl/SdlFolderDialog.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "platform/QuitSignals.h"
#include "platform/sdl/SdlImGuiWindow.h"

namespace qen {

namespace {

constexpr int kWidth = 480, kHeight = 360;

// The window's state between frames: the typed path and the row picked.
struct DialogView {
    // The folder that path was last filled from; a difference from the chooser's folder means the
    // view is stale.
    std::string shownFolder;
    char path[1024] = {};
    // Index into the chooser's subfolders, -1 for none; it has meaning only for the folder it was
    // picked in.
    int picked = -1;
};

void DrawFrame(FolderChooser& chooser, DialogView& view, SDL_Window* window) {
    // Refilling only on a change keeps half-typed text alive between frames. The old row number is
    // dropped because it would point into another list.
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
    // Room for two rows below the list, the problem text and the buttons; the negative child
    // height leaves that much free.
    const float footer = 2 * ImGui::GetFrameHeightWithSpacing();
    if (ImGui::BeginChild("##folders", ImVec2(0, -footer), true)) {
        const std::vector<std::string>& names = chooser.Subfolders();
        for (int i = 0; i < int(names.size()); ++i) {
            if (ImGui::Selectable(names[size_t(i)].c_str(), view.picked == i, ImGuiSelectableFlags_AllowDoubleClick)) {
                view.picked = i;
                // The first click of a pair picks the row and the second enters it. The name is
                // copied and used after the loop, because names refers to the chooser's own list,
                // which Enter may change.
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) entered = names[size_t(i)];
            }
        }
    }
    // Needed whatever BeginChild returned, unlike EndCombo and its like.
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
    SdlImGuiWindow window;
    if (!window.Open(kWidth, kHeight, SDL_WINDOW_RESIZABLE, 14.0f, true)) {
        // Without a window nobody could answer, so the choice ends as cancelled.
        chooser.Cancel();
        return;
    }
    SDL_Window* w = window.Window();
    SDL_SetWindowTitle(w, chooser.Caption().c_str());
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowMinimumSize(w, 320, 240);
    SDL_ShowWindow(w);
    if (owner) SDL_SetWindowModalFor(w, owner);  // where the system knows such a thing
    // The path field gets its characters from SDL_TEXTINPUT events, which arrive only while text
    // input is on.
    SDL_StartTextInput();

    DialogView view;
    while (chooser.GetState() == FolderChooser::State::Open) {
        SDL_Event ev;
        bool quit = false;
        // The timeout keeps the loop turning without input, so a quit signal is noticed after
        // about 50 ms at the latest.
        if (SDL_WaitEventTimeout(&ev, 50)) {
            // All waiting events are taken before the one frame is drawn. The continue below jumps
            // to the SDL_PollEvent condition, so a skipped event still leads to the next.
            do {
                if (ev.type == SDL_QUIT) quit = true;
                else if (!window.Owns(ev)) continue;
                else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) chooser.Cancel();
                else window.Feed(ev);
            } while (SDL_PollEvent(&ev));
        }
        // A quit signal ends the choice too; the message loop takes it after.
        if (QuitSignalReceived()) chooser.Cancel();
        if (quit) {
            chooser.Cancel();
            // Pushed back only after the queue is drained; inside the loop above it would be
            // polled again at once.
            SDL_Event again{};
            again.type = SDL_QUIT;
            SDL_PushEvent(&again);
        }
        if (chooser.GetState() != FolderChooser::State::Open) break;
        window.Frame([&] { DrawFrame(chooser, view, w); });
    }
    SDL_StopTextInput();  // key-press characters come from the keys again
}

}  // namespace qen
