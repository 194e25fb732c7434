#pragma once
// A picture a window command names did not load.
#include <string_view>

#include "script/QenScriptUnit.h"
#include "ui/UiMessages.h"

namespace qen {

// In material-check mode the name is reported and the script goes on (the
// item keeps no picture); otherwise the error box, and the script stops.
inline CommandResult PictureMissing(QENScript& s, std::string_view name, std::string_view error) {
    if (s.shell->MaterialCheckMode()) {
        s.shell->ReportMissingMaterial(s, name, kGraphMaterialKind);
        return 0;
    }
    ShowScriptError(s, error);
    return 3;
}

}  // namespace qen
