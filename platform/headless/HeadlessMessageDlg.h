#pragma once
// Message boxes without a display: each box is recorded (kind, text, buttons)
// and answered from a queue that tests fill; with the queue empty a box gives
// the result of its first button (mrNone when it has none). Beeps are counted.
#include <deque>
#include <vector>

#include "platform/MessageDlg.h"

namespace qen {

class HeadlessMessageDlg : public MessageDlgBackend {
public:
    int Show(const MessageBoxRequest& request) override;
    void Beep(BeepKind kind) override;

    void QueueAnswer(int modalResult) { answers_.push_back(modalResult); }
    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    const std::vector<BeepKind>& Beeps() const { return beeps_; }
    void Clear();

private:
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    std::vector<BeepKind> beeps_;
};

}  // namespace qen
