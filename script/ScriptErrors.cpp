// The script error report.
#include "script/QenScriptUnit.h"

#include "data/LittleString.h"
#include "platform/MessageDlg.h"

namespace qen {

// Scripts write line breaks as the two characters backslash and n. The walk
// goes by characters, so a double-byte character whose second byte is 0x5C
// (the backslash value) never starts a break. The text ends at its first zero
// byte; a lead byte right before it (or at the very end) stays on its own.
std::string ExpandMessageEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size() && text[i] != 0;) {
        const char c = text[i];
        const bool hasNext = i + 1 < text.size() && text[i + 1] != 0;
        if (IsSjisLead(c) && hasNext) {
            out.append(text.substr(i, 2));
            i += 2;
        } else if (c == '\\' && hasNext && text[i + 1] == 'n') {
            out += "\r\n";
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void ShowScriptError(QENScript& script, std::string_view text) {
    const std::string shown = ExpandMessageEscapes(text);
    // No run step and no idle work while the box is open.
    const bool idle = script.shell->IdleEnabled();
    script.shell->SetIdleEnabled(false);
    script.shell->ReportScriptError(script, shown);
    script.failureDetail.clear();
    MessageDlg(shown, mtError, MsgDlgButton(mbOK), 0);
    script.shell->SetIdleEnabled(idle);
}

void QENScript::ReportError(std::string_view text) { ShowScriptError(*this, text); }

}  // namespace qen
