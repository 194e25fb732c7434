/*
 * Puts a form's controls on screen through ImGui and turns input into calls on the form. Handle
 * answers Enter, Escape and the close box at once and feeds other events to window_. Draw then
 * builds a frame, in which DrawControl notes clicks and choices in two queues, and passes these to
 * the form when the frame is over. A mouse click therefore reaches the form in a later Draw, not
 * in Handle. The form is held by reference and must outlive the dialog.
 */
#include "platform/sdl/SdlDialogWindow.h"

#include <imgui.h>

#include <utility>

#include "platform/VirtualKeys.h"

namespace qen {

namespace {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. Alpha is fixed at 255,
// so the top byte of c is ignored.
ImU32 TextColour(TColor c) {
    // 0x00BBGGRR, as ImGui's packed colours are laid out too.
    return IM_COL32(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255);
}

ImVec2 At(const TRect& r) { return ImVec2(float(r.Left), float(r.Top)); }
ImVec2 SizeOf(const TRect& r) { return ImVec2(float(r.Width()), float(r.Height())); }

}  // namespace

// When Open fails the object still stands, but Handle then returns false and Draw does nothing.
SdlDialogWindow::SdlDialogWindow(SDL_Window* owner, DialogForm& form) : form_(form) {
    if (!window_.Open(form.width, form.height, SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP, 12.0f, true)) return;
    SDL_Window* w = window_.Window();
    SDL_SetWindowTitle(w, form.caption.c_str());
    if (owner) {
        int x = 0, y = 0, ow = 0, oh = 0;
        SDL_GetWindowPosition(owner, &x, &y);
        SDL_GetWindowSize(owner, &ow, &oh);
        // Half the difference in size goes on each side: an owner at x 100 and 800 wide puts a
        // form 300 wide at 100 + 250 = 350.
        SDL_SetWindowPosition(w, x + (ow - form.width) / 2, y + (oh - form.height) / 2);
        SDL_SetWindowModalFor(w, owner);
    } else {
        SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);
    Draw();
}

SdlDialogWindow::~SdlDialogWindow() {
    if (window_.Window()) SDL_HideWindow(window_.Window());
}

bool SdlDialogWindow::Handle(const SDL_Event& ev) {
    if (!window_.Owns(ev)) return false;
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) {
        form_.Close();
        return true;
    }
    if (ev.type == SDL_KEYDOWN) {
        const SDL_Keycode k = ev.key.keysym.sym;
        // Presses of Enter and Escape stop here and are not fed to ImGui, so Enter cannot also
        // work the control that has the focus.
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
            form_.Key(VK_RETURN);
            return true;
        }
        if (k == SDLK_ESCAPE) {
            form_.Key(VK_ESCAPE);
            return true;
        }
    }
    // The release is translated as well as the press, since ImGui would otherwise take the arrow
    // key for still held.
    if ((ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) && ev.key.keysym.sym == SDLK_TAB) {
        // Tab and Shift+Tab step through the controls as the arrow keys do
        // (ImGui's own Tab reaches text fields only).
        SDL_Event step = ev;
        const bool back = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
        step.key.keysym.sym = back ? SDLK_UP : SDLK_DOWN;
        step.key.keysym.scancode = back ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN;
        step.key.keysym.mod = KMOD_NONE;
        window_.Feed(step);
        return true;
    }
    window_.Feed(ev);
    return true;
}

void SdlDialogWindow::DrawControl(DialogControl& c) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    // SetCursorPos counts from the ImGui window's corner but the draw list uses screen
    // coordinates, so shapes need the window position added.
    const ImVec2 at(origin.x + float(c.bounds.Left), origin.y + float(c.bounds.Top));
    // ImGui shows only the part before ## but makes the ID from the whole string, so controls with
    // equal captions are told apart by name.
    const std::string id = c.caption + "##" + c.name;
    ImGui::SetCursorPos(At(c.bounds));
    ImGui::BeginDisabled(!c.enabled);
    switch (c.kind) {
    case ControlKind::Label:
        ImGui::PushStyleColor(ImGuiCol_Text, TextColour(c.colour));
        // The wrap position is a window coordinate, not a width, hence Right.
        ImGui::PushTextWrapPos(float(c.bounds.Right));
        ImGui::TextUnformatted(c.caption.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        break;
    case ControlKind::GroupBox:
        draw->AddRect(ImVec2(at.x, at.y + 6), ImVec2(at.x + float(c.bounds.Width()), at.y + float(c.bounds.Height())),
                      IM_COL32(160, 160, 160, 255));
        ImGui::SetCursorPos(ImVec2(float(c.bounds.Left + 8), float(c.bounds.Top)));
        ImGui::TextUnformatted(c.caption.c_str());
        break;
    case ControlKind::CheckBox: {
        // ImGui toggles only this copy; the box shows a new state once the form has changed its
        // own flag.
        bool on = c.checked;
        if (ImGui::Checkbox(id.c_str(), &on)) clicks_.push_back(c.name);
        break;
    }
    case ControlKind::RadioGroup:
        draw->AddRect(ImVec2(at.x, at.y + 6), ImVec2(at.x + float(c.bounds.Width()) - 2, at.y + float(c.bounds.Height()) - 2),
                      IM_COL32(160, 160, 160, 255));
        ImGui::SetCursorPos(ImVec2(float(c.bounds.Left + 6), float(c.bounds.Top)));
        ImGui::TextUnformatted(c.caption.c_str());
        // Smaller circles, so that three items fit the group's height.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 1));
        for (size_t i = 0; i < c.items.size(); ++i) {
            // Rows lie 15 pixels apart below the caption: the third item, i = 2, lands at Top +
            // 45.
            ImGui::SetCursorPos(ImVec2(float(c.bounds.Left + 4), float(c.bounds.Top + 15 + int32_t(i) * 15)));
            const std::string item = c.items[i] + "##" + c.name + std::to_string(i);
            if (ImGui::RadioButton(item.c_str(), c.itemIndex == int(i))) choices_.emplace_back(c.name, int(i));
        }
        ImGui::PopStyleVar();
        break;
    case ControlKind::ComboBox: {
        ImGui::SetNextItemWidth(float(c.bounds.Width()));
        // An index outside the list, such as -1, gives an empty preview instead of a read out of
        // range.
        const char* preview = c.itemIndex >= 0 && c.itemIndex < int(c.items.size()) ? c.items[size_t(c.itemIndex)].c_str() : "";
        if (ImGui::BeginCombo(("##" + c.name).c_str(), preview)) {
            for (size_t i = 0; i < c.items.size(); ++i)
                if (ImGui::Selectable(c.items[i].c_str(), c.itemIndex == int(i))) choices_.emplace_back(c.name, int(i));
            ImGui::EndCombo();
        }
        break;
    }
    case ControlKind::Button:
        if (ImGui::Button(id.c_str(), SizeOf(c.bounds))) clicks_.push_back(c.name);
        if (c.name == form_.defaultButton)  // the default button's darker frame
            draw->AddRect(at, ImVec2(at.x + float(c.bounds.Width()), at.y + float(c.bounds.Height())),
                          IM_COL32(0, 0, 0, 255));
        break;
    case ControlKind::QuestionIcon: {
        const float r = float(c.bounds.Width()) / 2;
        const ImVec2 centre(at.x + r, at.y + r);
        draw->AddCircleFilled(centre, r, IM_COL32(40, 90, 200, 255));
        const ImVec2 size = ImGui::CalcTextSize("?");
        draw->AddText(ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), IM_COL32(255, 255, 255, 255), "?");
        break;
    }
    }
    ImGui::EndDisabled();
}

void SdlDialogWindow::Draw() {
    if (!window_.IsOpen()) return;
    window_.Frame([&] {
        // The ImGui window fills the host window from its corner and has no padding, so the form's
        // coordinates can be used unchanged.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(float(form_.width), float(form_.height)));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("##dialog", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        for (DialogControl& c : form_.controls)
            if (c.visible) DrawControl(c);
        ImGui::End();
        ImGui::PopStyleVar();
    });
    // The form's handlers run outside the frame: they may change the
    // controls being drawn.
    for (const std::string& name : std::exchange(clicks_, {})) form_.Click(name);
    // The exchange empties the member before the first handler runs, so a handler that leads back
    // into Draw neither repeats an entry nor changes the list being walked. Clicks go before
    // choices.
    for (const auto& [name, index] : std::exchange(choices_, {})) form_.Choose(name, index);
}

}  // namespace qen
