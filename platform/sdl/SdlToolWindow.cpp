/*
 * Shows two tables of names and values in a second window and lets the player edit the values.
 * Show stores a copy of the content, Draw lays it out on each frame, and Handle passes the
 * window's own events to ImGui. A finished edit goes into a queue that TakeEdits empties; the
 * stored content is not changed by it, so a new value appears once Show brings it.
 */
#include "platform/sdl/SdlToolWindow.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <utility>


namespace qen {

namespace {

constexpr int kWidth = 270, kHeight = 480;

}  // namespace

bool SdlToolWindow::Open() {
    if (window_.IsOpen()) return true;
    if (!window_.Open(kWidth, kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_UTILITY)) return false;
    SDL_SetWindowMinimumSize(window_.Window(), 212, 326);
    return true;
}

void SdlToolWindow::Show(const ToolWindowContent* content) {
    if (!content) {
        // Without content Draw returns at once; the window itself is kept hidden for the next
        // Show.
        content_.reset();
        if (window_.Window()) SDL_HideWindow(window_.Window());
        return;
    }
    if (!Open()) return;
    content_ = *content;
    SDL_SetWindowTitle(window_.Window(), content_->caption.c_str());
    if (!(SDL_GetWindowFlags(window_.Window()) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window_.Window());
    Draw();
}

bool SdlToolWindow::Handle(const SDL_Event& ev) {
    if (!window_.Owns(ev)) return false;
    // The Pause key stays the game's, so that it also closes the window.
    if ((ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) && ev.key.keysym.sym == SDLK_PAUSE) return false;
    // Closing it from its own border is not offered: the Pause key hides it.
    if (!(ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) window_.Feed(ev);
    // A close request ends here too: it counts as handled but is never passed on.
    return true;
}

// Needs content_ set, which Draw checks. A disabled list takes no clicks, so no edit can start in
// it.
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
            // Rows share the label "##v" and may hold equal values, so each needs an ID of its
            // own: row 5 of list 1 gets 100005. This holds while a list has fewer than 100000
            // rows.
            ImGui::PushID(index * 100000 + i);
            if (editList_ == index && editRow_ == i) {
                ImGui::SetNextItemWidth(-1);
                // Applies to the next widget, so it must come before InputText.
                ImGui::SetKeyboardFocusHere();
                // True only on Enter; until then typing changes just editText_.
                if (ImGui::InputText("##v", editText_, sizeof editText_, ImGuiInputTextFlags_EnterReturnsTrue)) {
                    edits_.push_back(ToolWindowEdit{index, i, editText_});
                    editList_ = editRow_ = -1;
                } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
                    editList_ = editRow_ = -1;
                }
            } else if (ImGui::Selectable(list.rows[size_t(i)][1].c_str(), false)) {
                // Clicking another value moves the edit there, and text not confirmed with Enter
                // is dropped.
                editList_ = index;
                editRow_ = i;
                // Longer values are cut to the 31 bytes that fit before the terminator.
                std::snprintf(editText_, sizeof editText_, "%s", list.rows[size_t(i)][1].c_str());
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::EndDisabled();
}

void SdlToolWindow::Draw() {
    if (!content_ || !window_.IsOpen()) return;
    int w = 0, h = 0;
    // Read on each frame so that the layout follows a resize.
    SDL_GetWindowSize(window_.Window(), &w, &h);
    window_.Frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(float(w), float(h)));
        ImGui::Begin("##viewer", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        ImGui::TextUnformatted(content_->note.c_str());
        // Five lines are set aside for the note, the labels and spacing; at 18 pixels a line, a
        // height of 480 leaves 195 for each list.
        const float listHeight = (float(h) - 5 * ImGui::GetTextLineHeightWithSpacing()) / 2;
        DrawList(0, listHeight);
        DrawList(1, listHeight);
        ImGui::End();
    });
}

// Leaves the queue empty, so each edit is handed out once, in the order entered.
std::vector<ToolWindowEdit> SdlToolWindow::TakeEdits() { return std::exchange(edits_, {}); }

}  // namespace qen
