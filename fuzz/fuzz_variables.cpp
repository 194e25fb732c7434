// Arbitrary stores, reads and operators on one script object: every 7 bytes
// are a reference (16 bits), a value (32 bits) and an operator code. Nothing
// may trap (division, shifts, 16-bit cuts), and a reference outside the
// variables must leave the save slot record as it was.
#include "script/QenScriptUnit.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto script = std::make_unique<qen::QENScript>();  // fresh: no input depends on an earlier one
    for (size_t i = 0; i + 7 <= size; i += 7) {
        const uint16_t ref = uint16_t(data[i] << 8 | data[i + 1]);
        const int32_t value = int32_t(uint32_t(data[i + 2]) << 24 | uint32_t(data[i + 3]) << 16 |
                                      uint32_t(data[i + 4]) << 8 | data[i + 5]);
        const int32_t op = data[i + 6];
        const qen::VariableRef v{ref};
        const bool outside = (v.kind() == qen::VariableRef::Kind::Global && v.index() >= 512) ||
                             (v.kind() == qen::VariableRef::Kind::Local && v.index() >= 64);
        const auto before = outside ? script->params.current.ToBytes() : qen::SaveSlotRecord::Bytes{};
        const int32_t a = script->ReadVariable(ref);
        const int32_t result = script->StoreVariable(ref, qen::QENScript::ApplyOperator(a, op, value));
        if (result != 0 && result != 1) std::abort();
        if (outside && (script->params.current.ToBytes() != before || script->ReadVariable(ref) != 0)) std::abort();
    }
    return 0;
}
