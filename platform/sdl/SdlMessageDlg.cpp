/*
 * Turns a message request into an SDL message box and the pressed button into a modal result. Show
 * collects the buttons, gives one the Enter key and, where one suits, Escape, then blocks until
 * the box is answered. When a quit signal has come or no box can be shown, the Enter button's
 * result stands in for the player's answer.
 */
#include "platform/sdl/SdlMessageDlg.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/QuitSignals.h"

namespace qen {
namespace {

const char* CaptionOf(TMsgDlgType kind) {
    switch (kind) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
    }
    return "QenEngine";
}

// SDL has no question icon, so a confirmation shares the information one; a custom box gets no
// icon flag.
Uint32 FlagsOf(TMsgDlgType kind) {
    switch (kind) {
    case mtWarning: return SDL_MESSAGEBOX_WARNING;
    case mtError: return SDL_MESSAGEBOX_ERROR;
    case mtInformation:
    case mtConfirmation: return SDL_MESSAGEBOX_INFORMATION;
    case mtCustom: break;
    }
    return 0;
}

// Indexed by the button's value, so the labels must keep the order of TMsgDlgBtn.
const char* LabelOf(TMsgDlgBtn b) {
    static const char* const kLabels[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All"};
    return kLabels[b];
}

// Shown text: Shift-JIS to UTF-8, CR LF to LF.
std::string DisplayText(const std::string& cp932) {
    // Filtering byte by byte cannot split a character, since UTF-8 uses no byte below 0x80 inside
    // a longer sequence.
    std::string out;
    for (char c : Cp932ToUtf8Lossy(cp932))
        if (c != '\r') out += c;
    return out;
}

}  // namespace

int SdlMessageDlg::Show(const MessageBoxRequest& request) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int b = mbYes; b <= mbAll; ++b) {
        if (!(request.buttons & MsgDlgButton(TMsgDlgBtn(b)))) continue;
        // The modal result serves as the button's id, so the id SDL reports can be returned
        // directly.
        buttons.push_back(SDL_MessageBoxButtonData{0, ModalResultOf(TMsgDlgBtn(b)), LabelOf(TMsgDlgBtn(b))});
    }
    if (buttons.empty()) buttons.push_back(SDL_MessageBoxButtonData{0, mrNone, "OK"});
    // Pointers into the vector are taken only after the last push_back, which could move its
    // elements. For Yes, No, Cancel with mbNo as default, Enter goes to No and Escape to Cancel; a
    // default not among the buttons leaves Enter on the first.
    SDL_MessageBoxButtonData* enter = &buttons.front();
    for (auto& b : buttons)
        if (request.defaultButton >= 0 && b.buttonid == ModalResultOf(TMsgDlgBtn(request.defaultButton))) enter = &b;
    enter->flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape answers as Cancel, else No, else the only button there is.
    SDL_MessageBoxButtonData* escape = buttons.size() == 1 ? &buttons.front() : nullptr;
    for (auto& b : buttons)
        if (b.buttonid == mrCancel || (b.buttonid == mrNo && !escape)) escape = &b;
    if (escape) escape->flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    // SDL gets bare pointers to these strings, so they must live until the box returns.
    const std::string text = DisplayText(request.text);
    const std::string caption = request.caption.empty() ? CaptionOf(request.kind) : DisplayText(request.caption);
    SDL_MessageBoxData data{};
    data.flags = FlagsOf(request.kind) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = owner_;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    // Once the program was asked to quit, no box holds it up.
    if (QuitSignalReceived()) return enter->buttonid;
    int pressed = -1;
    BeginForkedBox();
    const int shown = SDL_ShowMessageBox(&data, &pressed);
    EndForkedBox();
    // The signal may have come while the box was up, and then it overrides whatever the box
    // reported.
    if (QuitSignalReceived()) return enter->buttonid;
    if (shown != 0) {
        // No box could be shown (no display): the player still learns of it.
        SDL_Log("%s: %s (no message box: %s)", caption.c_str(), text.c_str(), SDL_GetError());
        return enter->buttonid;
    }
    // SDL reports -1 when the box was closed without a button.
    return pressed < 0 ? mrNone : pressed;
}

void SdlMessageDlg::Beep(BeepKind) {
    if (owner_) SDL_FlashWindow(owner_, SDL_FLASH_BRIEFLY);
}

}  // namespace qen
