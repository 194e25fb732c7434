// System values: the engine's information and settings as scripts see them.
#include "script/QenScriptUnit.h"

namespace qen {

int32_t QENScript::ReadSystemValue(uint16_t /*code*/) { return -1; }

int32_t QENScript::WriteSystemValue(uint16_t /*code*/, int32_t /*value*/) { return 0; }

void QENScript::RefreshChannelVolume(uint16_t /*code*/) {}

}  // namespace qen
