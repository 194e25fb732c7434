// The script error report.
#include "script/QenScriptUnit.h"

namespace qen {

void ShowScriptError(QENScript& /*script*/, std::string_view /*text*/) {}

void QENScript::ReportError(std::string_view text) { ShowScriptError(*this, text); }

}  // namespace qen
