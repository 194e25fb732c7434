// Operands of the picture, screen-update, fill, display-area and layer
// commands, decoded for the stage. Buffer and layer codes go to the handlers
// unchanged: the handler that owns them checks them.
#include "script/QenScriptUnit.h"

#include "data/ConfigBlock.h"

namespace qen {

namespace {

constexpr uint8_t kDefaultSpeedSub = 112;
constexpr uint8_t kOpeGraphSub = 113;
constexpr uint8_t kOpeGraphMaskSub = 114;

}  // namespace

// Most operands carry a flag bit: set, the 16-bit field is the value itself; clear, it names a
// variable whose value is read.
CommandResult QENScript::RunPictureCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    switch (rec.Code()) {
    case 45: return pictures->CmdUpdateScreen(*this, rec, 1);
    case 48: return pictures->CmdLoadPicture(*this, rec);
    case 49:
        if (sub == kDefaultSpeedSub) {
            // A non-zero byte 3 leaves the default speed as it was; the command still gives 0.
            if (rec.U8(3) == 0) defaultTransitionSpeed = rec.U8(7);
            return 0;
        }
        if (sub == kOpeGraphSub || sub == kOpeGraphMaskSub) {
            std::string_view name;
            // Taking the text also moves the cursor past it, so the next command is found behind
            // the name; false comes after an error box, hence 3.
            if (!TakeInlineText(rec.U8(3), name)) return 3;
            return pictures->CmdOpeGraph(*this, rec.U32(12), name, sub == kOpeGraphMaskSub);
        }
        return pictures->CmdUpdateScreen(*this, rec, 0);
    case 63: {
        const int buffer = rec.U8(3);
        const int32_t count = ShortOperand(rec, 4, rec.Bit(2, 0));
        // Bit 7 is tested before bit 6, so a record with both set loads the buffer and shows
        // nothing.
        if (sub & 0x80) {
            std::string_view name;
            if (!TakeInlineText(rec.U8(7), name)) return 3;
            return pictures->LoadPictureBuffer(*this, buffer, rec.U32(8), count, name);
        }
        // The row goes before the column here: y comes from byte 10 and x from byte 8. Without bit
        // 6 no place is given and both are passed as 0.
        if (sub & 0x40)
            return pictures->ShowPictureBufferSegment(*this, buffer, true, SignedShort(rec, 10, rec.Bit(2, 2)),
                                                      SignedShort(rec, 8, rec.Bit(2, 1)), count);
        return pictures->ShowPictureBufferSegment(*this, buffer, false, 0, 0, count);
    }
    case 116: {
        // The lowest byte comes first in the record: bytes 2 to 4 of 11, 22, 33 hex give 0x332211.
        // Byte 2 being colour, the immediate flags sit in byte 6.
        const uint32_t colour = uint32_t(rec.U8(4)) << 16 | uint32_t(rec.U8(3)) << 8 | rec.U8(2);
        // Immediate positions are sign-extended, sizes are not: 0xFFFF is -1 as a position but
        // 65535 as a width.
        pictures->CmdFillScreenRect(*this, SignedShort(rec, 8, rec.Bit(6, 0)), SignedShort(rec, 10, rec.Bit(6, 1)),
                                    ShortOperand(rec, 12, rec.Bit(6, 2)), ShortOperand(rec, 14, rec.Bit(6, 3)),
                                    rec.U8(5), colour);
        return 0;
    }
    case 120:
        // The whole stage, from the configuration; until one is installed the area has size 0 by
        // 0.
        return pictures->CmdSetDisplayArea(*this, 0, 0, configBlock ? configBlock->stageWidth : 0,
                                           configBlock ? configBlock->stageHeight : 0);
    case 121:
        return pictures->CmdSetDisplayArea(*this, SignedShort(rec, 4, rec.Bit(2, 0)), SignedShort(rec, 6, rec.Bit(2, 1)),
                                           ShortOperand(rec, 8, rec.Bit(2, 2)), ShortOperand(rec, 10, rec.Bit(2, 3)));
    case 129: return pictures->CmdClearLayers(*this, sub);
    default: return 0;
    }
}

}  // namespace qen
