// Operands of the choice, layout, plate, back-log, menu and message-window
// commands, decoded for the message and interface windows (and the menu bar
// of the shell). Ids, slots and item numbers go to the handlers unchanged:
// the handler that owns them checks them.
#include "script/QenScriptUnit.h"

#include <string>

#include "data/LittleString.h"

namespace qen {

namespace {

// Handlers take zero-terminated texts, null for none. Only an inline text of
// length 0 is none; an inline text that starts with a zero byte, and any
// string buffer's text (even an empty or missing buffer), is a text.
struct HandlerText {
    // An owned copy, which supplies the terminating zero that a string_view lacks. The pointer
    // from get() is good only while this object lives.
    std::string text;
    bool present = false;
    // The record's length decides, not the bytes: length 0 gives null, while length 3 with a
    // leading zero byte gives a pointer to an empty string.
    static HandlerText Inline(std::string_view t, uint32_t length) { return {std::string(t), length != 0}; }
    static HandlerText Buffer(std::string_view t) { return {std::string(t), true}; }
    const char* get() const { return present ? text.c_str() : nullptr; }
};

}  // namespace

// Finds a text operand in one of three ways: inline in the script (both flags set), in a buffer
// found through GetStringBufferNumber (textFlag alone), or in a buffer whose number is given
// directly or held in a variable (textFlag clear). It is false only when the inline text cannot be
// taken, and the callers then return 3.
bool QENScript::GetStringBufferOperand(uint16_t number, bool textFlag, uint32_t inlineLength, bool immediate,
                                       std::string_view& text) {
    text = {};
    if (textFlag && immediate) return TakeInlineText(inlineLength, text);
    int32_t n = 0;
    if (textFlag) {
        n = GetStringBufferNumber(number, true);
        if (n == -1) {
            waitState = 3;
            return true;
        }
    } else {
        // The mask keeps the number inside the buffer array whatever the variable holds: -1
        // selects the last buffer.
        n = (immediate ? int32_t(number) : ReadVariable(number)) & (kStringBufferCount - 1);
    }
    // A missing buffer leaves the text empty and still counts as success.
    if (stringBuffers[size_t(n)]) text = stringBuffers[size_t(n)]->view();
    return true;
}

// Reads four consecutive 16-bit operands, each with its own flag. With i = 12 and k = 4 they come
// from offsets 12, 14, 16 and 18 under flags 4 to 7.
void QENScript::FlaggedRect(const CommandRecord& rec, uint32_t i, unsigned k, int32_t (&out)[4]) {
    for (unsigned j = 0; j < 4; ++j) out[j] = FlaggedShort(rec, i + 2 * j, k + j);
}

CommandResult QENScript::RunChoiceCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    switch (rec.Code()) {
    case 39: {
        std::string_view text;
        // Bit 7 of the subcommand byte says where the text comes from; the other seven bits go to
        // the handler as a number of their own.
        const bool fromBuffer = sub & 0x80;
        const bool ok = fromBuffer ? GetStringBufferOperand(rec.U16(4), rec.Bit(6, 7), 0, false, text)
                                   : TakeInlineText(rec.U8(3), text);
        if (!ok) return 3;
        const HandlerText t = fromBuffer ? HandlerText::Buffer(text) : HandlerText::Inline(text, rec.U8(3));
        return message->CmdChoiceAdd(*this, sub & 0x7F, t.get());
    }
    case 40: return message->CmdChoiceShow(*this, rec.U16(2));
    case 42: {
        int32_t a[4], b[4];
        switch (sub) {
        case 0:
            FlaggedRect(rec, 4, 0, a);
            message->CmdChoiceArea(*this, a[0], a[1], a[2], a[3]);
            return 0;
        case 1:
            FlaggedRect(rec, 4, 0, a);
            // Twelve bytes are the four-byte head and one set of four shorts. A longer record
            // carries a second set at 12, so the length must be checked before that set is read.
            if (rec.Length() == 12) return message->CmdChoiceInset(*this, true, a[0], a[1], a[2], a[3]);
            FlaggedRect(rec, 12, 4, b);
            return message->CmdChoiceInsets(*this, a, b);
        case 2: return message->CmdMenuPictChip(*this, rec);
        default: return 0;
        }
    }
    default: return 0;
    }
}

// Routes a command by its code, then mostly by byte 2. Operands are decoded here because their
// offsets and flag bits differ from form to form. Codes and subcommands not listed do nothing and
// return 0.
CommandResult QENScript::RunWindowCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    switch (rec.Code()) {
    case 75: return BackLogCommand(rec);
    case 94: return sub == 0 ? message->CmdSetRightClickButton(*this, FlaggedShort(rec, 4, 0)) : 0;
    case 95: return message->ClearLayout(*this, sub, FlaggedShort(rec, 6, 0), rec.Bit(3, 7));
    case 102: return message->CmdLayoutLevel(*this, sub);
    case 105:
        switch (sub) {
        case 1: return message->CmdFaceplateFrame(*this, FlaggedShort(rec, 6, 0));
        case 2: return message->CmdFaceplateShow(*this, true);
        case 3: return message->CmdFaceplateShow(*this, false);
        case 4: return message->CmdFaceplateShow(*this, FlaggedShort(rec, 6, 0) != 0);
        case 5: return message->CmdFaceplateShownQuery(*this, rec);
        case 6: return message->CmdFaceplateFrameQuery(*this, rec);
        case 7: return message->CmdFaceplateReserve(*this, rec);
        default: return 0;
        }
    case 106: return NamePlateCommand(rec);
    case 107: return InfoplateCommand(rec);
    case 108:
        return sub == 0 ? message->CmdAlignCaption(*this, FlaggedShort(rec, 4, 0), FlaggedShort(rec, 6, 1)) : 0;
    case 109:
        return message->CmdShowLayoutItem(*this, rec.U8(6), rec.U8(3) == 1, ShortOperand(rec, 4, rec.Bit(2, 0)));
    case 112: {
        // The flags are in byte 2, beside the bits that choose the form.
        auto operand = [&](uint32_t i, unsigned k) { return ShortOperand(rec, i, rec.Bit(2, k)); };
        // Bit 0 belongs to the id and bits 1 to 4 to the rectangle, which leaves bits 5 to 7 of
        // the same byte to choose the form.
        const int32_t id = operand(4, 0);
        // Without bit 5 the colour and alpha fill bytes 8 to 11 and push the rectangle to 12; with
        // it the rectangle starts at 8.
        const uint32_t at = (sub & 0x20) ? 8 : 12;
        int32_t rect[4];
        for (unsigned j = 0; j < 4; ++j) rect[j] = operand(at + 2 * j, 1 + j);
        uint32_t colour = 0;
        uint8_t alpha = 0;
        if (!(sub & 0x20)) {
            // Bytes 0x12, 0x34, 0x56 make the colour 0x123456.
            colour = uint32_t(rec.U8(8)) << 16 | uint32_t(rec.U8(9)) << 8 | rec.U8(10);
            alpha = rec.U8(11);
        } else if (!(sub & 0x80)) {
            // One variable holds both parts, alpha in the top byte: 0x80FF0000 gives alpha 128 and
            // colour 0xFF0000.
            const uint32_t v = uint32_t(ReadVariable(rec.U16(6)));
            alpha = uint8_t(v >> 24);
            colour = v & 0xFFFFFF;
        } else {
            // This form has no colour of its own, so colour stays 0. Bit 6 forces alpha to 255,
            // otherwise byte 7 supplies it.
            alpha = (sub & 0x40) ? 255 : rec.U8(7);
        }
        return message->CmdFillAreaRect(*this, id, rect, rec.U8(3) == 1, alpha, colour, sub);
    }
    case 113:
        return message->CmdGlyph(*this, ShortOperand(rec, 6, rec.Bit(2, 0)), ShortOperand(rec, 4, rec.Bit(2, 1)),
                                 rec.Bit(2, 7), rec.U8(3));
    case 114: {
        const int32_t id = ShortOperand(rec, 4, rec.Bit(2, 0));
        std::string_view text;
        // Bit 7 is tested before bit 5, so a record with both set is taken as a buffer text and
        // not as a colour command.
        if (sub & 0x80) {
            if (!GetStringBufferOperand(rec.U16(6), rec.Bit(2, 6), 0, false, text)) return 3;
            // The temporary HandlerText lives until the call returns, so the pointer must not be
            // used after that.
            return message->CmdCaptionText(*this, id, HandlerText::Buffer(text).get(), rec);
        }
        if (sub & 0x20) return message->CmdCaptionColours(*this, rec);
        if (!TakeInlineText(rec.U16(6), text)) return 3;
        return message->CmdCaptionText(*this, id, HandlerText::Inline(text, rec.U16(6)).get(), rec);
    }
    case 117:
        if (sub == 0) return message->CmdGetButtonFrame(*this, FlaggedShort(rec, 4, 0), rec.U16(6));
        if (sub == 1) return message->CmdGlyphSegment(*this, FlaggedShort(rec, 6, 0), rec.U8(4));
        return 0;
    case 123: {
        const int32_t item = ShortOperand(rec, 4, rec.Bit(2, 0));
        const int32_t kind = ShortOperand(rec, 6, rec.Bit(2, 1));
        // A record shorter than 12 bytes has no menu operand and means menu 0.
        const int32_t menu = rec.Length() >= 12 ? ShortOperand(rec, 8, rec.Bit(2, 2)) : 0;
        shell->SetMenuItemState(menu, item, kind);
        return 0;
    }
    // The last byte is signed: 255 reaches the handler as -1.
    case 125: return message->CmdMessagePartFrame(*this, sub, int8_t(rec.U8(3)));
    case 126: return message->CmdMessageWindowShow(*this, sub != 0);
    case 127: return MessageWindowCommand(rec);
    default: return 0;
    }
}

// Decodes the back-log commands by byte 2. The meaning of byte 3 changes with the subcommand:
// operand flags in some, a plain value in 10 and 14, and a choice of form in 12.
CommandResult QENScript::BackLogCommand(const CommandRecord& rec) {
    int32_t values[4];
    switch (rec.U8(2)) {
    case 0: return message->CmdLogOn(*this);
    case 1: return message->CmdLogOff(*this);
    case 2: return message->CmdLogSkipNext(*this);
    case 3: return message->CmdLogStop(*this);
    case 4: return message->CmdLogResume(*this);
    case 5: return message->CmdLogClear(*this);
    case 6: {
        std::string_view text;
        // Bits 7 and 0 of byte 3 together mean an inline text, with its length in byte 5. The text
        // goes on as a view, so an empty one is not turned into null as it is for the other text
        // commands.
        if (!GetStringBufferOperand(rec.U16(6), rec.Bit(3, 7), rec.U8(5), rec.Bit(3, 0), text)) return 3;
        return message->CmdLogAddText(*this, text);
    }
    case 7: {
        const int32_t buffer = rec.Bit(3, 7) ? int32_t(rec.U16(6)) : ReadVariable(rec.U16(6)) & (kStringBufferCount - 1);
        return message->CmdLogGetEntry(*this, buffer, LongOperand(rec, 8, rec.Bit(3, 0)));
    }
    case 8: return message->CmdLogSave(*this);
    case 9: return message->CmdLogLoad(*this);
    case 10: return message->CmdLogView(*this, rec.U8(3) != 0);
    case 11: return message->CmdLogGetUsed(*this, rec.U16(6));
    case 13: return message->CmdLogGetCount(*this, rec.U16(6));
    case 12:
        // Bit 7 turns the command from setting the drop size into a query that takes the variable
        // reference at 6.
        if (rec.Bit(3, 7)) return message->CmdLogGetSize(*this, rec.U16(6));
        return message->CmdLogSetDropSize(*this, LongOperand(rec, 4, rec.Bit(3, 0)));
    case 14: return message->LogPlayerInput(*this, rec.U8(3));
    case 15: return message->CmdLogRemoveLast(*this, LongOperand(rec, 4, rec.Bit(3, 0)));
    case 16:
        FlaggedRect(rec, 4, 0, values);
        return message->CmdLogArea(*this, values);
    case 17:
        FlaggedRect(rec, 4, 0, values);
        return message->CmdLogTextRect(*this, rec.Bit(3, 7), values);
    case 18: return message->CmdLogParts(*this, rec);
    case 19: return message->CmdLogFormat(*this, rec);
    case 20: return message->CmdLogFont(*this, rec);
    case 21: return message->CmdLogColours(*this, rec);
    // The operand is still read because reading a variable can itself reset a system value.
    case 30: case 31: LongOperand(rec, 4, rec.Bit(3, 0)); return 0;  // read and dropped
    default: return 0;
    }
}

CommandResult QENScript::NamePlateCommand(const CommandRecord& rec) {
    switch (rec.U8(2)) {
    case 0: case 1: {
        // Taken before the plate is changed, since subcommand 1 hides it and still has to report
        // whether it was showing.
        const bool wasShown = message->NamePlateShown();
        message->SetNamePlate({}, wasShown);
        if (settings.emptyNameHidesFaceplate) message->SetFaceplateVisible(false, settings.faceplateHideRedraws != 0);
        if (rec.U8(2) == 1) {
            message->SetNamePlateShown(false);
            return wasShown ? 1 : 0;
        }
        // Asked again after the changes above, so the answer is the plate's present state and not
        // wasShown.
        return message->NamePlateShown() ? 1 : 0;
    }
    case 2: case 3: {
        std::string_view text;
        // Byte 3 has two uses: the length of an inline text for subcommand 2, and the flag that
        // tells how the buffer is named for subcommand 3.
        const bool inlineText = rec.U8(2) == 2;
        const bool ok = inlineText ? TakeInlineText(rec.U8(3), text)
                                   : GetStringBufferOperand(rec.U16(4), rec.Bit(3, 0), 0, false, text);
        if (!ok) return 3;
        const HandlerText t = inlineText ? HandlerText::Inline(text, rec.U8(3)) : HandlerText::Buffer(text);
        return message->CmdNamePlateText(*this, t.get());
    }
    case 4: {
        int32_t box[4], margins[4];
        // The two sets together take eight shorts, offsets 4 to 18, and use flags 0 to 7.
        FlaggedRect(rec, 4, 0, box);
        FlaggedRect(rec, 12, 4, margins);
        return message->CmdNamePlateArea(*this, box, margins);
    }
    case 5: return message->CmdNamePlateFont(*this, rec);
    case 6: return message->CmdNamePlateColours(*this, rec);
    default: return 0;
    }
}

CommandResult QENScript::InfoplateCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    // The slot operand is byte-valued; read only by the forms that have one
    // (a variable read can reset a system value).
    auto slot = [&] { return FlaggedShort(rec, 4, 0) & 0xFF; };
    switch (sub) {
    case 1: return message->CmdInfoplateRedraw(*this);
    case 2: case 3: {
        std::string_view text;
        const bool ok = sub == 2 ? TakeInlineText(rec.U8(7), text)
                                 : GetStringBufferOperand(rec.U16(6), rec.Bit(3, 1), 0, false, text);
        // Leaving here comes before slot() is called, so a text that could not be taken has not
        // touched the slot operand.
        if (!ok) return 3;
        const HandlerText t = sub == 2 ? HandlerText::Inline(text, rec.U8(7)) : HandlerText::Buffer(text);
        return message->CmdInfoplateText(*this, slot(), t.get());
    }
    case 4: {
        // The number is shown as decimal text, so -5 becomes "-5". The string is a named local to
        // keep its characters alive during the call.
        const std::string number = std::to_string(SignedShort(rec, 8, rec.Bit(3, 1)));
        return message->CmdInfoplateText(*this, slot(), number.c_str());
    }
    // An empty text, not null: handlers can tell the two apart.
    case 5: return message->CmdInfoplateText(*this, slot(), "");
    // The cast restores the sign of a 16-bit value: 0xFFFF becomes page -1.
    case 6: return message->CmdInfoplatePage(*this, int16_t(FlaggedShort(rec, 6, 0)));
    case 7: return message->CmdInfoplateShow(*this, rec.U8(3) == 0);
    case 9: return message->CmdInfoplateClear(*this);
    case 10:
        // Only the flag changes here; nothing is redrawn by this subcommand.
        infoplateRedrawFlag = rec.U8(3) != 0;
        return 0;
    case 11:
        return message->CmdInfoplateTextBox(*this, slot(), FlaggedShort(rec, 6, 1), FlaggedShort(rec, 8, 2),
                                            FlaggedShort(rec, 10, 3), FlaggedShort(rec, 12, 4));
    case 12: return message->CmdInfoplateTextPage(*this, slot(), rec.U8(7));
    case 13:
        // Byte 3 packs two fields, bits 5 to 7 and bits 1 to 4. A value of 0x4B gives 2 and 5; its
        // bit 0 is in neither field.
        return message->CmdInfoplateTextFont(*this, slot(), rec.U8(3) >> 5, rec.U8(7), int8_t(rec.U8(6)),
                                             (rec.U8(3) >> 1) & 0x0F);
    case 14:
        // Each colour part is cut to one byte, so 256 becomes 0 and -1 becomes 255.
        return message->CmdInfoplateTextColour(*this, slot(), FlaggedShort(rec, 6, 1) & 0xFF, FlaggedShort(rec, 8, 2) & 0xFF,
                                               FlaggedShort(rec, 10, 3) & 0xFF);
    default: return 0;
    }
}

CommandResult QENScript::MessageWindowCommand(const CommandRecord& rec) {
    int32_t a[4], b[4];
    switch (rec.U8(2)) {
    case 0: return message->CmdMessageFrame(*this, rec);
    case 2: return message->CmdMessageFont(*this, rec);
    case 3: return message->CmdMessageColours(*this, rec);
    case 1:
        FlaggedRect(rec, 4, 0, a);
        return message->CmdMessageArea(*this, a[0], a[1], a[2], a[3]);
    case 4:
        FlaggedRect(rec, 4, 0, a);
        // Same layout as the choice inset command, with one set of shorts in 12 bytes or two in a
        // longer record; here the handler's first argument is false where the choice command
        // passes true.
        if (rec.Length() == 12) return message->CmdMessageInset(*this, false, a[0], a[1], a[2], a[3]);
        FlaggedRect(rec, 12, 4, b);
        return message->CmdMessageInsets(*this, a, b);
    case 5: case 7: case 8: return message->CmdMessagePart(*this, rec);
    // Byte 3 goes on unsigned and byte 7 signed, so 255 in byte 7 arrives as -1.
    case 9: return message->CmdMessagePartState(*this, rec.U8(3), int8_t(rec.U8(7)));
    default: return 0;  // 6, the end of an item, is the dispatcher's
    }
}

}  // namespace qen
