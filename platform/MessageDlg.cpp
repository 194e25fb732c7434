/*
 * Routes message boxes and beeps to one replaceable backend. The public box functions differ only
 * in the caption, help context and default button they pass to ShowBox, which fills a request and
 * hands it to whatever MessageDlgs returns at that moment. A null installed pointer stands for the
 * headless default.
 */
#include "platform/MessageDlg.h"

#include <atomic>

#include "platform/headless/HeadlessMessageDlg.h"

namespace qen {

namespace {

std::atomic<MessageDlgBackend*> g_installed{nullptr};

MessageDlgBackend& DefaultBackend() {
    // Built on first use, so no start-up order between files matters.
    static HeadlessMessageDlg backend;
    return backend;
}

}  // namespace

// The two enums are numbered differently (mbYes is 0, mrYes is 6), so a button can't be cast to
// its result.
int ModalResultOf(TMsgDlgBtn b) {
    switch (b) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    }
    return mrNone;
}

MessageDlgBackend& MessageDlgs() {
    MessageDlgBackend* b = g_installed.load(std::memory_order_acquire);
    return b ? *b : DefaultBackend();
}

MessageDlgBackend* SetMessageDlgBackend(MessageDlgBackend* backend) {
    // Swapping in one atomic step yields exactly the backend replaced, which
    // ScopedMessageDlgBackend puts back later.
    return g_installed.exchange(backend, std::memory_order_acq_rel);
}

namespace {

int ShowBox(std::string_view text, std::string_view caption, TMsgDlgType kind, TMsgDlgButtons buttons,
            int helpContext = 0, int defaultButton = -1) {
    MessageBoxRequest request;
    request.kind = kind;
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.buttons = buttons;
    request.helpContext = helpContext;
    request.defaultButton = defaultButton;
    return MessageDlgs().Show(request);
}

}  // namespace

int MessageDlg(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext) {
    return ShowBox(text, {}, kind, buttons, helpContext);
}

int MessageBoxWithCaption(std::string_view text, std::string_view caption, TMsgDlgType kind,
                          TMsgDlgButtons buttons) {
    return ShowBox(text, caption, kind, buttons);
}

int MessageDlgWithDefault(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons,
                          TMsgDlgBtn defaultButton) {
    return ShowBox(text, {}, kind, buttons, 0, defaultButton);
}

void MessageBeep(BeepKind kind) { MessageDlgs().Beep(kind); }

}  // namespace qen
