// The read-flag commands (code 76), decoded here for the read-flag store.
#include "script/QenScriptUnit.h"

#include <algorithm>

namespace qen {

namespace {

// Counts and the read-skip threshold are bytes: larger values, and negative
// ones taken as unsigned, become 255.
int32_t ByteCount(int32_t value) { return int32_t(std::min<uint32_t>(uint32_t(value), 255)); }

}  // namespace

CommandResult QENScript::RunRecordCommand(const CommandRecord& rec) {
    const int32_t width = systemHost->ReadFlagCounterWidth();
    switch (rec.U8(2)) {
    case 0: {
        const int32_t position = ReadVariable(rec.U16(4));
        StoreVariable(rec.U16(6), width == 0 ? 256 : systemHost->GetReadCount(mainReadFlagRow, position));
        return 0;
    }
    case 1:
        if (width != 0) {
            const int32_t position = ReadVariable(rec.U16(4));
            systemHost->SetReadCount(mainReadFlagRow, position, ByteCount(ShortOperand(rec, 6, rec.Bit(3, 0))));
        }
        return 0;
    case 2:
        if (width != 0) systemHost->SetReadCount(mainReadFlagRow, ReadVariable(rec.U16(4)), 0);
        return 0;
    case 3: return StoreVariable(rec.U16(4), lastMessageSerial);
    case 4: return StoreVariable(rec.U16(4), lastMessageSerial == -1 ? 256 : lastMessageReadCount);
    case 6: return StoreVariable(rec.U16(4), width);
    case 7: {
        // A counter is at most a byte wide; the shift stays defined whatever
        // the store answers.
        const int32_t bits = std::clamp(width, 0, 31);
        return StoreVariable(rec.U16(4), int32_t((uint32_t(1) << bits) - 1));
    }
    case 8: readSkipThreshold = ByteCount(ShortOperand(rec, 4, rec.Bit(3, 0))); return 0;
    default: return 0;
    }
}

}  // namespace qen
