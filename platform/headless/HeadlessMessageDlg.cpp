/*
 * Records boxes and beeps, and settles each box at once from the queued answers, else from its
 * default button, else from the first button it offers.
 */
#include "platform/headless/HeadlessMessageDlg.h"

namespace qen {

int HeadlessMessageDlg::Show(const MessageBoxRequest& request) {
    shown_.push_back(request);
    if (!answers_.empty()) {
        // Returned as queued, whatever buttons the box has.
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // Unanswered, the box takes what Enter would give.
    if (request.defaultButton >= 0 && (request.buttons & MsgDlgButton(TMsgDlgBtn(request.defaultButton))))
        return ModalResultOf(TMsgDlgBtn(request.defaultButton));
    // Goes by enum order, starting at mbYes.
    for (int b = mbYes; b <= mbAll; ++b)
        if (request.buttons & MsgDlgButton(TMsgDlgBtn(b))) return ModalResultOf(TMsgDlgBtn(b));
    return mrNone;
}

void HeadlessMessageDlg::Beep(BeepKind kind) { beeps_.push_back(kind); }

void HeadlessMessageDlg::Clear() {
    answers_.clear();
    shown_.clear();
    beeps_.clear();
}

}  // namespace qen
