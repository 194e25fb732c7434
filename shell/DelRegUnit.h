#pragma once
// The settings-reset question of a start with Shift and Ctrl held: whether
// the game's stored settings may be deleted. Enter and Escape both keep
// them; only the OK button itself deletes.
#include "platform/DialogForm.h"

namespace qen {

class TDelRegDlg {
public:
    TDelRegDlg();

    DialogForm form;

    // The question's text and the system's question sound.
    void FormShow();
};

}  // namespace qen
