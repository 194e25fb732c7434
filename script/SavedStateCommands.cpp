// Operands of the saved-state commands, decoded for the saved-state service:
// access counts (code 73), save thumbnails (104), saving and loading (132),
// the save data check (133), slot info reads (134 with byte 2 bit 7) and the
// user data files (168). Inline names are consumed here, so that the cursor
// moves exactly as the definition pass steps.
#include "script/QenScriptUnit.h"

#include <algorithm>
#include <array>

#include "script/InlineData.h"

namespace qen {

namespace {

constexpr int kCommonDataWords = 64;
// Option bits above this have no use and are left alone.
constexpr int kLastOptionBit = 10;
// The operand counts are bounded by the arrays that receive them.
constexpr int kMaxSlotInfoWords = int(std::tuple_size_v<decltype(SlotInfoOperands::dests)>);
constexpr int kMaxUserDataInts = int(std::tuple_size_v<decltype(UserDataIntsOperands::refs)>);

// A zero-terminated text inside the record from byte `at`, never past the
// record's own length.
std::string_view RecordText(const CommandRecord& rec, uint32_t at) {
    const uint32_t end = std::min<uint32_t>(rec.Length(), rec.avail);
    return at < end ? InlineText(rec.bytes + at, end - at) : std::string_view{};
}

FileRefBytes RecordFileRef(const CommandRecord& rec, uint32_t at) {
    return {rec.U8(at), rec.U8(at + 1), rec.U8(at + 2), rec.U8(at + 3)};
}

CommandResult AccessCountCommand(QENScript& s, const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    if (sub > 4) {
        switch (sub) {
        case 5: case 6: s.savedState->SetNoNewAccessRows(s, sub == 5); return 0;
        case 7: case 8: {
            const int bit = rec.U8(3);  // here byte 3 is a bit number, not a length
            if (bit <= kLastOptionBit) {
                if (sub == 7) s.optionBits |= 1u << bit;
                else s.optionBits &= ~(1u << bit);
            }
            return 0;
        }
        case 9: s.StoreVariable(rec.U16(6), s.savedState->AccessCountTableHasRows(s) ? 1 : 0); return 0;
        default: return 0;
        }
    }
    if (sub == 1) return SkipInlineData(s, rec);  // does nothing, steps as the definition pass does

    AccessCountOperands op;
    if (!s.TakeInlineText(rec.U8(3), op.name)) return 3;
    op.fileRef = RecordFileRef(rec, sub == 0 ? 8 : 4);
    switch (sub) {
    case 0: return s.StoreVariable(rec.U16(4), s.savedState->GetAccessCount(s, op));
    case 2: s.savedState->IncrementAccessCount(s, op); return 0;
    case 3: s.savedState->ClearAccessCount(s, op); return 0;
    default: s.savedState->TouchAccessCount(s, op); return 0;
    }
}

CommandResult SnapshotCommand(QENScript& s, const CommandRecord& rec) {
    SavedStateServices& saved = *s.savedState;
    switch (rec.U8(2)) {
    case 0: saved.SetSnapshotBitmap(s, true); return 0;
    case 1: saved.SetSnapshotBitmap(s, false); return 0;
    case 2: saved.CaptureSnapshot(s, true); return 0;
    case 3: saved.CaptureSnapshot(s, false); return 0;
    case 4: return saved.WriteSnapshot(s, s.ShortOperand(rec, 6, rec.Bit(3, 0)), false);
    case 5: {
        SnapshotFolioOperands op;
        op.isButton = !rec.Bit(3, 7);
        op.id = s.ShortOperand(rec, 4, rec.Bit(3, 0));
        // Signed, so that an immediate can name -1 (none) and -2 (the capture).
        op.slot = s.SignedShort(rec, 6, rec.Bit(3, 1));
        return saved.CmdSnapshotFolio(s, op);
    }
    case 6: return saved.CmdSnapshotTint(s, rec.U8(3));
    default: return 0;
    }
}

CommandResult LoadSlotCommand(QENScript& s, const CommandRecord& rec) {
    LoadSlotOperands op;
    if (!s.TakeInlineText(rec.U8(5), op.followUpName)) return 3;
    op.slot = s.ShortOperand(rec, 6, rec.Bit(3, 0));
    op.followUpRef = RecordFileRef(rec, 8);
    return s.savedState->LoadSlot(s, op);
}

CommandResult CommonDataCommand(QENScript& s, const CommandRecord& rec) {
    // 共通データの指定範囲オーバー
    static constexpr char kCommonDataRangeText[] =
        "\x8b\xa4\x92\xca\x83\x66\x81\x5b\x83\x5e\x82\xcc\x8e\x77\x92\xe8\x94\xcd\x88\xcd\x83\x49\x81\x5b\x83\x6f\x81\x5b";
    CommonDataOperands op;
    op.write = rec.U8(4) != 0;
    const int32_t index = s.ShortOperand(rec, 6, rec.Bit(5, 0));
    // A negative index from a variable is as far outside as one above 63.
    if (index < 0 || index >= kCommonDataWords) {
        ShowScriptError(s, kCommonDataRangeText);
        return 0;
    }
    op.index = index;
    if (op.write) op.value = s.LongOperand(rec, 8, rec.Bit(5, 1));
    else op.dest = rec.U16(10);
    return s.savedState->CmdCommonData(s, op);
}

CommandResult SlotDateCommand(QENScript& s, const CommandRecord& rec) {
    SlotDateOperands op;
    op.slot = s.ShortOperand(rec, 4, rec.Bit(3, 0));
    for (size_t i = 0; i < op.dests.size(); ++i) op.dests[i] = rec.U16(uint32_t(8 + 2 * i));
    return s.savedState->CmdSlotDate(s, op);
}

CommandResult SaveLoadCommand(QENScript& s, const CommandRecord& rec) {
    SavedStateServices& saved = *s.savedState;
    switch (rec.U8(2)) {
    case 135: return LoadSlotCommand(s, rec);
    // A save reports its own failure; the game goes on either way.
    case 136: saved.CmdSaveSlot(s, s.ShortOperand(rec, 6, rec.Bit(3, 0))); return 0;
    case 137: return 2;  // the end of the game
    case 138: s.ClearVariables(true); return 0;
    case 139: return CommonDataCommand(s, rec);
    case 140: return SlotDateCommand(s, rec);
    case 141: SetRecordName(s.params.current.title, RecordText(rec, 8)); return 0;
    case 142: return SkipInlineData(s, rec);  // does nothing, steps as the definition pass does
    case 144: saved.CmdSaveSlot(s, -1); return 0;
    case 145: s.params.memorySlotFlag = 0; return 0;
    case 146: {
        PlayTimeOperands op;
        op.slot = s.SignedShort(rec, 4, rec.Bit(3, 0));  // an immediate -1 names the current play time
        op.dest = rec.U16(10);  // the low half of the big-endian long at 8
        return saved.CmdPlayTime(s, op);
    }
    case 147: return saved.CmdPlayTimeCounter(s, rec.U8(3));
    default: return 0;
    }
}

CommandResult ReadSlotInfoCommand(QENScript& s, const CommandRecord& rec) {
    SlotInfoOperands op;
    op.slot = s.ShortOperand(rec, 6, rec.Bit(3, 0));
    op.count = std::min(rec.U8(2) & 0x7F, kMaxSlotInfoWords);  // a slot holds eight words
    for (int i = 0; i < op.count; ++i) op.dests[size_t(i)] = rec.U16(uint32_t(8 + 2 * i));
    return s.savedState->CmdReadSlotInfo(s, op);
}

CommandResult UserDataCommand(QENScript& s, const CommandRecord& rec) {
    SavedStateServices& saved = *s.savedState;
    const uint8_t sub = rec.U8(2);
    const bool read = sub & 1;
    switch (sub) {
    case 0: case 1: {
        const std::string_view name = RecordText(rec, 6);
        s.userDataStatus = read ? saved.OpenUserDataFile(s, name) : saved.CreateUserDataFile(s, name);
        return s.StoreVariable(rec.U16(4), int32_t(s.userDataStatus));
    }
    case 2: case 3: {
        UserDataIntsOperands op;
        op.count = rec.U8(3);
        // A record holds at most eight references, all inside it; any other
        // count is refused and the status word stays as it was.
        if (op.count < 1 || op.count > kMaxUserDataInts || 4 + 2 * op.count > rec.Length()) return 0;
        for (int i = 0; i < op.count; ++i) op.refs[size_t(i)] = rec.U16(uint32_t(4 + 2 * i));
        s.userDataStatus = read ? saved.ReadUserDataInts(s, op) : saved.WriteUserDataInts(s, op);
        return 0;
    }
    case 4: {
        // A text from a string buffer only, never inline. A buffer named
        // directly that does not exist has had its error box: nothing is written.
        const bool direct = rec.Bit(3, 0);
        std::string_view text;
        s.GetStringBufferOperand(rec.U16(6), direct, 0, false, text);
        if (direct && rec.U16(6) >= QENScript::kStringBufferCount) return 0;
        s.userDataStatus = saved.WriteUserDataText(s, text);
        return 0;
    }
    case 5: {
        const uint16_t buffer = rec.U16(6);
        if (buffer >= QENScript::kStringBufferCount) return 0;  // no such buffer: refused
        s.userDataStatus = saved.ReadUserDataText(s, buffer);
        return 0;
    }
    case 254: case 255: return s.StoreVariable(rec.U16(6), int32_t(s.userDataStatus));
    default: return 0;
    }
}

}  // namespace

void QENScript::ClearVariables(bool locals) {
    globals().fill(0);
    if (locals && currentCursor && currentCursor->locals) std::fill_n(currentCursor->locals, kLocalCount, 0);
}

CommandResult QENScript::RunSaveCommand(const CommandRecord& rec) {
    switch (rec.Code()) {
    case 73: return AccessCountCommand(*this, rec);
    case 104: return SnapshotCommand(*this, rec);
    case 132: return SaveLoadCommand(*this, rec);
    // The save data is opened again; its error (-1, reported) reads as no slot used.
    case 133: {
        // Only -1 is the error: a mask with the extra slot's bit 31 is negative too.
        const int32_t mask = savedState->OpenSaveData(*this);
        StoreVariable(rec.U16(2), mask == -1 ? 0 : mask);
        return 0;
    }
    case 134: return ReadSlotInfoCommand(*this, rec);
    case 168: return UserDataCommand(*this, rec);
    default: return 0;
    }
}

}  // namespace qen
