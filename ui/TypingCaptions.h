#pragma once
// What layout captions bound to the typing game read from, and write into,
// the main window's typing state.
#include "ui/TypingTextSource.h"

namespace qen {

class TForm1;

class TypingCaptions : public TypingTextSource {
public:
    explicit TypingCaptions(TForm1& form) : form_(form) {}
    std::string CaptionText(int kind, int alternative, bool pendingRomaji) override;
    void SetCaptionText(int kind, int alternative, std::string_view text) override;

private:
    TForm1& form_;
};

}  // namespace qen
