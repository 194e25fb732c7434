// Operands of the effect commands (background fills, filters, mosaics,
// overlay order, stage redraws, shapes, morphs, layer waves and motion,
// stream lines, alpha fade patterns), decoded for the effects service.
#include "script/QenScriptUnit.h"

#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "data/LittleString.h"

namespace qen {

namespace {

// Last argument of CmdSetLayerMotion when the record gives one preset value instead of two end
// coordinates; 0x100000 lies above anything a 16-bit field can hold.
constexpr uint32_t kPresetEndPosition = 0x100000;
// Shape lists are numbered 0 to 7; code 64 checks byte 3 against this bound before it calls a
// shape method.
constexpr int kShapeListCount = 8;
// 無効な図形番号が指定されました
constexpr char kBadShapeListText[] =
    "\x96\xb3\x8c\xf8\x82\xc8\x90}\x8c`\x94\xd4\x8d\x86\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd";

// 2, 4, ... 64: the largest power of two not above n (n above 1).
int32_t MosaicBlock(int32_t n, bool keepZero) {
    // Zero survives when the caller asks for it; otherwise it becomes the smallest block, 2, as do
    // 1 and negative numbers.
    if (n == 0) return keepZero ? 0 : 2;
    if (n <= 1) return 2;
    // Doubling stops before it would pass n or 64: 50 gives 32, while 64 and 127 both give 64.
    int32_t block = 2;
    while (block * 2 <= n && block < 64) block *= 2;
    return block;
}

// Copies a zero-terminated Shift-JIS name into a field, keeping its
// terminator inside the field and never splitting a double-byte character.
void CopyNameField(const char* name, size_t nameSize, uint8_t* field, size_t fieldSize) {
    size_t n = 0;
    while (n < nameSize && name[n] != 0) {
        // A lead byte takes its trail byte along; one that is last or stands before the zero
        // counts as a single byte, so the scan cannot step over the terminator or past nameSize.
        const size_t step = IsSjisLead(name[n]) && n + 1 < nameSize && name[n + 1] != 0 ? 2 : 1;
        // One byte is kept for the terminator, so fieldSize must be at least 1. In a field of 6,
        // two double-byte characters fill 4 bytes and a third is dropped whole, since 6 exceeds 5.
        if (n + step > fieldSize - 1) break;
        n += step;
    }
    std::memcpy(field, name, n);
    // Bytes after the terminator stay as they were; the mosaic region is zeroed before its name is
    // copied in.
    field[n] = 0;
}

}  // namespace

// Byte 1 holds the mask flag, 2 the record's byte 4, 3 the block size, 4 to 11 the rectangle, 12
// to 15 the graph reference and the rest its name. Without a pending graph, byte 1 and everything
// from 12 on stay zero.
std::array<uint8_t, QENScript::kMosaicRegionSize> QENScript::BuildMosaicRegion(const CommandRecord& rec) {
    std::array<uint8_t, kMosaicRegionSize> region{};
    const uint8_t layers = rec.U8(5);
    region[2] = rec.U8(4);
    const int32_t block = FlaggedShort(rec, 6, 0) & 0x7F;
    int16_t left = int16_t(SignedShort(rec, 8, rec.Bit(3, 1)));
    int16_t top = int16_t(SignedShort(rec, 10, rec.Bit(3, 2)));
    int16_t right = int16_t(SignedShort(rec, 12, rec.Bit(3, 3)));
    int16_t bottom = int16_t(SignedShort(rec, 14, rec.Bit(3, 4)));
    if (effects->OpeGraphPending()) {
        std::memcpy(&region[12], opeGraphRef.data(), 4);
        region[1] = opeGraphMaskFlag & 1;
        CopyNameField(opeGraphName.data(), opeGraphName.size(), &region[16], kMosaicRegionSize - 16);
    }
    // The corners may come in either order: left 300 and right 100 become 100 and 300.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // The masked size is 0 to 127, so the result fits a byte; a size of 0 is kept for layer value
    // 12 and becomes 2 for the others.
    region[3] = uint8_t(MosaicBlock(block, layers == 12));
    // Little-endian: the handler keeps these 12 bytes in the save slot record
    // as they stand.
    const int16_t rect[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i) WriteLE16(&region[size_t(4 + 2 * i)], uint16_t(rect[i]));
    return region;
}

CommandResult QENScript::RunStageEffectCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    switch (rec.Code()) {
    case 50: {
        CommandResult r = 0;
        // Sub 7 is tested first, so the explicit colour flag has no effect on it; for the other
        // values that flag wins over sub.
        if (sub == 7) r = effects->CmdColourFilter(*this, 0, 0, &rec);
        else if (rec.Bit(3, 7))
            r = effects->FillBackground(*this, FlaggedShort(rec, 6, 0) & 0xFF, FlaggedShort(rec, 8, 1) & 0xFF,
                                        FlaggedShort(rec, 10, 2) & 0xFF);
        else if (sub == 0) r = effects->FillBackground(*this, 255, 255, 255);
        else if (sub == 1) r = effects->FillBackground(*this, 0, 0, 0);
        // Byte 4 selects the layers and byte 5 is the preset or blur kind, as
        // in the explicit filter record.
        else if (sub == 2) r = effects->CmdColourFilter(*this, rec.U8(5), rec.U8(4), nullptr);
        else if (sub == 4) r = effects->CmdBlurLayers(*this, rec.U8(5), rec.U8(4));
        else if (sub == 6) r = effects->CmdMosaicRegion(*this, BuildMosaicRegion(rec).data(), rec.U8(5));
        // Runs after every code 50, whatever sub was, so a pending graph does not carry over to a
        // later command. It must stay behind BuildMosaicRegion, which still needs the pending
        // state.
        effects->ClearOpeGraphPending();
        return r;
    }
    case 52:
        if (sub <= 1) params.current.overlayOrder = sub;
        return 0;
    case 61:
        // Byte 3 picks the operation, and sub is handed on as its argument where one is taken.
        switch (rec.U8(3)) {
        case 0: effects->CmdRedrawStage(*this, sub); break;
        case 1: effects->CmdRedrawStageTwin(*this, sub); break;
        case 2: effects->CmdRepaintScreen(*this); break;
        default: break;
        }
        return 0;
    case 62:
        switch (rec.U8(3)) {
        case 0: effects->CmdClearStageBlack(*this, sub); break;
        case 1: effects->CmdClearStageWhite(*this, sub); break;
        case 2: effects->CmdClearStageAtOnce(*this); break;
        default: break;
        }
        return 0;
    case 64:
        // An unknown sub ends here quietly, before the list number is checked, so it shows no
        // error.
        if (sub > 2) return 0;
        if (rec.U8(3) >= kShapeListCount) {
            ShowScriptError(*this, kBadShapeListText);
            return 3;
        }
        if (sub == 0) return effects->CmdSetShapePoints(*this, rec);
        if (sub == 1) return effects->CmdAddShapePoint(*this, rec);
        return effects->CmdClearShapePoints(*this, rec);
    case 65:
        switch (sub) {
        case 0: return effects->CmdSetMorphFrames(*this, rec);
        case 1: return effects->CmdClearMorphPoints(*this);
        case 2: return effects->CmdAddMorphPoints(*this, rec);
        case 3: return effects->CmdSetMorphParams(*this, rec);
        default: return 0;
        }
    case 66: return LayerWaveCommand(rec);
    case 67: return effects->CmdFlash(*this, sub);
    case 68: return effects->CmdQuake(*this, sub);
    case 69: return LayerMotionCommand(rec);
    case 70: return StreamLineCommand(rec);
    case 71: {
        if (sub != 0) return 0;
        std::string_view name;
        if (!TakeInlineText(rec.U8(3), name)) return 3;
        return effects->CmdLoadAlphaFadePattern(*this, rec.U32(4), name);
    }
    default: return 0;
    }
}

CommandResult QENScript::LayerWaveCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    const int layer = rec.U8(3);
    // The operand's flag sits in byte 4 here but in byte 5 for the setting forms, where byte 4
    // holds one flag for each value.
    if (sub == 0x10) return effects->CmdStartLayerWave(*this, layer, ShortOperand(rec, 6, rec.Bit(4, 0)));
    if (sub != 0x11 && sub != 0x12) return 0;
    const int32_t duration = ShortOperand(rec, 6, rec.Bit(5, 0));
    // Eight shorts after an 8-byte head make 24 bytes; a record of another length is read as four
    // values.
    const int count = rec.Length() == 24 ? 8 : 4;
    int32_t values[8];
    for (int i = 0; i < count; ++i)
        values[i] = SignedShort(rec, uint32_t(8 + 2 * i), rec.Bit(4, unsigned(i)));
    // Four values serve for both halves, so all eight entries are filled before the array is
    // passed on.
    if (count == 4)
        for (int i = 0; i < 4; ++i) values[4 + i] = values[i];
    return effects->CmdSetLayerWave(*this, sub == 0x11, layer, duration, values);
}

CommandResult QENScript::LayerMotionCommand(const CommandRecord& rec) {
    const uint8_t selector = rec.U8(3);
    const uint8_t flags = rec.U8(2);
    // The low nibble is the operation and, for 2, 3 and 5, the high nibble is the layer: 0x12 is
    // operation 2 on layer 1.
    switch (selector & 0x0F) {
    case 0: return effects->CmdStartLayerMotion(*this, false);
    case 4: return effects->CmdStartLayerMotion(*this, true);
    // Byte 2 holds two numbers here instead of flags: 0x21 passes 1, then 2.
    case 1: return effects->CmdCopyLayerMotion(*this, flags & 0x0F, flags >> 4);
    case 2: case 3: case 5: {
        const int layer = selector >> 4;
        const int32_t duration = ShortOperand(rec, 4, rec.Bit(2, 2));
        // With bit 7 set, the field at 8 is one unsigned value and the field at 10 is not read.
        if (flags & 0x80)
            return effects->CmdSetLayerMotion(*this, layer, selector & 0x0F, duration, rec.U8(6), rec.U16(8),
                                              int32_t(kPresetEndPosition));
        return effects->CmdSetLayerMotion(*this, layer, selector & 0x0F, duration, rec.U8(6),
                                          SignedShort(rec, 8, rec.Bit(2, 0)), SignedShort(rec, 10, rec.Bit(2, 1)));
    }
    case 6: return effects->CmdQueryLayerMotion(*this, rec.U16(6));
    case 7: return effects->CmdEndLayerMotion(*this, rec.U16(6) == 0);
    default: return 0;
    }
}

CommandResult QENScript::StreamLineCommand(const CommandRecord& rec) {
    switch (rec.U8(2)) {
    case 0: return effects->CmdStreamLineOn(*this);
    case 1: return effects->CmdStreamLineOff(*this);
    case 2: return effects->ResetStreamLine(*this);
    case 3: {
        std::string_view name;
        if (!TakeInlineText(rec.U8(3), name)) return 3;
        return effects->CmdLoadStreamLine(*this, rec.U32(4), name);
    }
    case 4: {
        int32_t values[8];
        values[0] = rec.U8(5);
        // Seven shorts at offsets 6 to 18, with bit i of byte 3 as the flag of short i; byte 5
        // comes first as values[0].
        for (unsigned i = 0; i < 7; ++i) values[i + 1] = ShortOperand(rec, 6 + 2 * i, rec.Bit(3, i));
        return effects->CmdSetStreamLine(*this, values);
    }
    case 5: return effects->CmdSetStreamLineDirection(*this, rec.U8(6));
    // The operand wraps to 0..3, so 5 gives 1; case 5 passes its byte on unmasked.
    case 6: return effects->CmdSetStreamLineDirection(*this, (ShortOperand(rec, 6, rec.Bit(3, 0)) & 0xFF) & 3);
    case 7: return effects->CmdSetStreamLineStep(*this, ShortOperand(rec, 6, rec.Bit(3, 0)));
    case 9: return effects->CmdSetStreamLineSpeed(*this, ShortOperand(rec, 6, rec.Bit(3, 0)));
    case 10: return effects->CmdSetStreamLineExtra(*this, ShortOperand(rec, 6, rec.Bit(3, 0)));
    case 8:
        return effects->CmdSetStreamLineRect(*this, ShortOperand(rec, 4, rec.Bit(3, 0)), ShortOperand(rec, 6, rec.Bit(3, 1)),
                                             ShortOperand(rec, 8, rec.Bit(3, 2)), ShortOperand(rec, 10, rec.Bit(3, 3)));
    case 11: return effects->CmdQueryStreamLine(*this, rec);
    default: return 0;
    }
}

}  // namespace qen
