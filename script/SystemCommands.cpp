// The record-file commands' route.
#include "script/QenScriptUnit.h"

#include "script/InlineData.h"

namespace qen {

// Access counts (73) and read flags (76) belong to the record files; until
// they exist the commands consume their inline data and do nothing.
CommandResult QENScript::RunRecordCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }

}  // namespace qen
