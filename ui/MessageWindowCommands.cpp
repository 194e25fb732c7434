// The commands that shape the message window: its frames, area, font,
// colours and insets, its parts (code 127), a part's frame (125), showing the
// window (126) and the Faceplate with its reservations (105).
#include <algorithm>
#include <cstdlib>

#include "script/QenScriptUnit.h"
#include "shell/QenEngineUnit.h"
#include "ui/MissingPicture.h"
#include "ui/RecordText.h"
#include "ui/SjisText.h"
#include "ui/UiMessages.h"

namespace qen {

namespace {

FileRefBytes FileRefAt(const CommandRecord& rec, uint32_t i) {
    return FileRefBytes{rec.U8(i), rec.U8(i + 1), rec.U8(i + 2), rec.U8(i + 3)};
}

CommandResult Refuse(QENScript& s, std::string_view text) {
    ShowScriptError(s, text);
    return 3;
}

}  // namespace

// The text ends at a zero byte, at the field's width or at the record's end, whichever comes
// first; passing it through a RecordName then holds it to what such a field gives back.
std::string BoundedRecordText(const CommandRecord& rec, uint32_t i, uint32_t width) {
    std::string out;
    const uint32_t end = std::min<uint32_t>(i + width, rec.Length());
    for (uint32_t k = i; k < end && rec.U8(k) != 0; ++k) out += char(rec.U8(k));
    RecordName field{};
    SetRecordName(field, out);
    return GetRecordName(field);
}

// ---------------------------------------------------------------------------
// Code 127: frames, area, font, colours, insets
// ---------------------------------------------------------------------------

CommandResult TForm1::CmdMessageFrame(QENScript& s, const CommandRecord& rec) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(11), name)) return 3;
    // Bits 0 and 1 of byte 10 tell ShortOperand how to read x and y; bit 7 picks the back frame.
    const int32_t x = s.ShortOperand(rec, 6, rec.Bit(10, 0));
    const int32_t y = s.ShortOperand(rec, 8, rec.Bit(10, 1));
    const bool back = rec.Bit(10, 7);
    FileRefBytes ref = FileRefAt(rec, 12);
    uint32_t colour = 0;
    uint8_t maskFlag = QENScript::UnpackColourKey(rec.U32(16), colour) ? 1 : 0;
    int32_t w = 0, h = 0;
    MessageWindowGeometry& g = messageWindow;
    if (!s.LoadPicture(ref, name, back ? 8 : 7, 0, 0, w, h, maskFlag, colour, nullptr)) {
        // A frame that did not load stays unloaded, and the game hears of it.
        (back ? g.backFrameLoaded : g.frontFrameLoaded) = 0;
        return PictureMissing(s, name, std::string(kMessageFrameLoadFailedText) + std::string(name) + kUiNameCloseText);
    }
    (back ? g.backFrameRect : g.frontFrameRect) = Bounds(x, y, w, h);
    // The frame rect has to be set first, since LoadMessageFrame crops picture and mask to its
    // size.
    LoadMessageFrame(!back);
    // A frame given after the area takes its place, source and over-text
    // flag at once rather than at the next layout.
    if (!g.area.IsEmpty()) LayoutMessageWindow();
    return 0;
}

CommandResult TForm1::CmdMessageArea(QENScript& s, int32_t l, int32_t t, int32_t r, int32_t b) {
    messageWindow.area = Rect(l, t, r, b);
    if (l >= r || t >= b) return Refuse(s, kMessageAreaInvalidText);
    LayoutMessageWindow();
    return 0;
}

CommandResult TForm1::CmdMessageFont(QENScript& s, const CommandRecord& rec) {
    const uint8_t style = rec.U8(4) & 0x0F;
    const int32_t pixels = rec.U8(5);
    TFont font = messageMemo.font;
    font.Name = BoundedRecordText(rec, 6, 32);
    font.Style = style;
    // Points from pixels: 24 pixels at 96 per inch are 24 * 72 / 96 = 18 points.
    font.SetSize(pixels * 72 / kScreenPixelsPerInch);
    SetMessageFont(font);
    // Must follow SetMessageFont, which doubles the rounded point size. Starting from the pixels
    // rounds once: at 96 per inch, 25 pixels give 18 points and doubled 36, but 25 * 144 / 96
    // gives 37.
    messageMemo.antiJagFont.SetSize(pixels * 144 / kScreenPixelsPerInch);
    namePlate.style = style;
    s.settings.typingDelay = rec.U8(38);
    s.settings.scrollDelay = rec.U8(39);
    for (TBitmap* b : {WorkBitmap.get(), ChoiceTextMask.get()})
        if (b) b->Canvas()->Font = font;
    namePlate.font = font;
    // A pitch byte of 0 makes MessageLineHeight take the font height; writing it here also drops
    // the height it derived from the earlier font.
    messageWindow.linePitch = rec.U8(3);
    namePlate.fontGiven = 1;
    TurnNamePlateOnWhenComplete();

    // The choice rows follow the message font.
    ChoiceWindow::SetChoicePitch(s, std::abs(font.Height), rec.U8(3));
    return 0;
}

CommandResult TForm1::CmdMessageColours(QENScript& /*s*/, const CommandRecord& rec) {
    auto bgr = [&](uint32_t i) { return uint32_t(rec.U8(i)) | uint32_t(rec.U8(i + 1)) << 8 | uint32_t(rec.U8(i + 2)) << 16; };
    // The top byte is the fill's alpha, 0 for no fill. Below it the colour has its first record
    // byte lowest, so the hex bytes 10, 20, 30 become 302010. Nothing is redrawn here; new colours
    // show with the next draw.
    messageWindow.fillColour = uint32_t(rec.U8(4)) << 24 | bgr(9);
    messageWindow.textColour = 0xFF000000u | bgr(5);
    return 0;
}

CommandResult TForm1::CmdMessageInset(QENScript&, bool, int32_t l, int32_t t, int32_t r, int32_t b) {
    messageWindow.textInset = {l, t, r, b};
    LayoutMessageWindow();
    return 0;
}

CommandResult TForm1::CmdMessageInsets(QENScript&, const int32_t (&text)[4], const int32_t (&fill)[4]) {
    messageWindow.textInset = {text[0], text[1], text[2], text[3]};
    messageWindow.fillInset = {fill[0], fill[1], fill[2], fill[3]};
    LayoutMessageWindow();
    return 0;
}

// ---------------------------------------------------------------------------
// Parts (code 127 subs 5, 7 and 8), a part's frame (125), the window (126)
// ---------------------------------------------------------------------------

CommandResult TForm1::CmdMessagePart(QENScript& s, const CommandRecord& rec) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(19), name)) return 3;
    PartDefinition d;
    // Read as signed, so byte 255 is part -1, the Faceplate, and 254 is -2, the infoplate.
    d.part = int8_t(rec.U8(18));
    d.initial = rec.U8(3);
    d.sideBySide = rec.Bit(4, 7);
    // At least 1, because DefineMessagePart divides the sheet by it.
    d.frameCount = std::max<int32_t>(1, rec.U8(5));
    d.colourKey = rec.U32(8);
    d.x = int16_t(s.ShortOperand(rec, 12, rec.Bit(4, 0)));
    d.y = int16_t(s.ShortOperand(rec, 14, rec.Bit(4, 1)));
    d.keyCode = rec.U8(17);
    d.file = FileRefAt(rec, 20);
    d.name = name;
    return DefineMessagePart(s, d);
}

ButtonRecord* TForm1::MessagePartRecord(int part) {
    if (part >= 0 && part <= kLastButtonPart) return &messageParts[size_t(part)];
    if (part == -1) return &messageParts[kFaceplatePart];
    if (part == -2) return &infoplate;
    return nullptr;
}

CommandResult TForm1::DefineMessagePart(QENScript& s, const PartDefinition& d) {
    ButtonRecord* rec = MessagePartRecord(d.part);
    if (!rec) return Refuse(s, kUnsupportedPartText);
    ButtonRecord& b = *rec;
    // Reset before the load, so a part whose picture fails to load keeps a null picture, which
    // SetButtonFrame and the layer draw test. Its old contents are gone in either case.
    b = ButtonRecord{};
    b.id = d.part;
    b.frameCount = d.frameCount;
    b.framesSideBySide = d.sideBySide ? 1 : 0;
    b.position = TPoint{d.x, d.y};
    b.frameWidth = b.frameHeight = -1;
    // Buttons take picture slots from 13000 on, part 2 thus 13002; the Faceplate takes 15000 and
    // the infoplate 15001.
    const int32_t target = d.part >= 0 ? 13000 + d.part : (d.part == -1 ? 15000 : 15001);
    FileRefBytes ref = d.file;
    int32_t w = 0, h = 0;
    const bool loaded = s.LoadPictureKeyed(ref, d.name, d.colourKey, target, &w, &h);
    const PictureSlotServices::Kept* kept = loaded ? pictureSlots->KeptFor(target) : nullptr;
    if (!kept || !kept->picture) {
        return PictureMissing(s, d.name, d.part == -2   ? kInfoplateLoadFailedText
                                         : d.part == -1 ? kFaceplateLoadFailedText
                                                        : kMessagePartLoadFailedText);
    }
    // Plain pointers to pictures that the slot services own: they are good only while the slot
    // keeps its picture.
    b.picture = kept->picture.get();
    b.mask = kept->mask.get();
    // Until here w and h are the whole sheet's size: three frames side by side on 120 pixels are
    // 40 wide each. A remainder is dropped.
    if (b.framesSideBySide) w /= b.frameCount;
    else h /= b.frameCount;
    b.frameWidth = w;
    b.frameHeight = h;
    b.clickable = 1;
    b.currentFrame = 0;
    b.destination = Bounds(d.x, d.y, w, h);
    b.source = Rect(0, 0, w, h);
    b.keyCode = d.keyCode;
    b.pressOffset = TPoint{1, 1};
    // For the Faceplate and infoplate, initial is a frame number plus 1, with 0 for hidden: 3
    // shows frame 2. A number past the last frame leaves the part visible at frame 0, as
    // SetButtonFrame refuses it.
    if (d.part < 0) {
        b.clickSound = 0;
        b.visible = d.initial != 0 ? 1 : 0;
        if (d.initial != 0) SetButtonFrame(b, d.initial - 1);
        if (d.part == -2) {
            LayoutInfoplateTexts();
        } else {
            faceplateFile = d.file;
            faceplateName = std::string(CutAtCharacter(d.name, 31));
        }
        return 0;
    }
    // For a button the same byte is its click sound, and the button starts visible.
    b.clickSound = d.initial;
    b.visible = 1;
    b.stateFrame = 0;
    // Needs the destination set above; without a new area, the hover test could miss the button.
    ComputeButtonArea();
    if (d.part == kMuteButtonPart) UpdateMuteButton(false);
    return 0;
}

CommandResult TForm1::CmdMessagePartFrame(QENScript& s, int part, int frame) {
    if (part < 0 || part > kLastButtonPart) return Refuse(s, kUnsupportedPartText);
    SetButtonFrame(messageParts[size_t(part)], frame);
    // The mute state has the last word: UpdateMuteButton picks the frame again, even after a
    // negative frame hid the button.
    if (part == kMuteButtonPart) UpdateMuteButton(false);
    return 0;
}

CommandResult TForm1::CmdMessagePartState(QENScript& s, int button, int frame) {
    if (button < kFirstSystemButtonPart || button > kLastButtonPart) return Refuse(s, kUnsupportedPartText);
    ButtonRecord& b = messageParts[size_t(button)];
    // -1 is kept as a value of its own; other numbers outside the sheet become 0, so with three
    // frames 3 is stored as 0.
    b.stateFrame = frame >= -1 && frame < b.frameCount ? frame : 0;
    return 0;
}

CommandResult TForm1::CmdMessageWindowShow(QENScript&, bool show) {
    messageWindowShown = show ? 1 : 0;
    DispImagePaint();
    return 1;
}

// ---------------------------------------------------------------------------
// Code 105: the Faceplate
// ---------------------------------------------------------------------------

CommandResult TForm1::CmdFaceplateFrame(QENScript&, int frame) {
    ButtonRecord& face = messageParts[kFaceplatePart];
    if (!face.picture || frame < 0 || frame >= face.frameCount) return 0;
    SetFaceplateFrame(frame);
    if (face.visible) RedrawRect(0, face.destination);
    return 0;
}

void TForm1::SetFaceplateFrame(int frame) {
    ButtonRecord& face = messageParts[kFaceplatePart];
    // SetButtonFrame also turns the part visible, so the flag is kept and put back: a hidden
    // Faceplate can change frames unseen.
    const uint8_t visible = face.visible;
    SetButtonFrame(face, frame);
    face.visible = visible;
}

CommandResult TForm1::CmdFaceplateShow(QENScript&, bool shown) {
    SetFaceplateVisible(shown, true);
    return 1;
}

CommandResult TForm1::CmdFaceplateShownQuery(QENScript& s, const CommandRecord& rec) {
    return s.StoreVariable(rec.U16(6), messageParts[kFaceplatePart].visible ? 1 : 0);
}

CommandResult TForm1::CmdFaceplateFrameQuery(QENScript& s, const CommandRecord& rec) {
    return s.StoreVariable(rec.U16(6), messageParts[kFaceplatePart].currentFrame);
}

CommandResult TForm1::CmdFaceplateReserve(QENScript& s, const CommandRecord& rec) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(19), name)) return 3;
    // The cast makes a negative slot a huge number, so one test refuses both ends: -1 becomes
    // 4294967295.
    const uint32_t slot = uint32_t(s.FlaggedShort(rec, 16, 2));
    if (slot > 3) return Refuse(s, kFaceplateReserveRangeText);
    // A reservation from a nested script is dropped without an error; only the outermost level
    // writes the save record.
    if (s.params.nestingCount != 0) return 0;
    // Only the save record changes; the Faceplate shown now is untouched. A frame byte of 5 with
    // the side-by-side bit set is stored as 0x85.
    SaveSlotRecord& r = s.params.current;
    // The frame byte's low seven bits give the last frame; bit 7 says the
    // frames lie side by side.
    r.faceplateFrames[slot] = uint8_t((rec.U8(18) & 0x7F) | (rec.Bit(3, 7) ? 0x80 : 0));
    r.faceplateId[slot] = int32_t(rec.U32(4));
    r.faceplateFile[slot] = FileRefAt(rec, 12);
    SetRecordName(r.faceplateName[slot], name);
    r.faceplateX[slot] = int16_t(s.FlaggedShort(rec, 8, 0));
    r.faceplateY[slot] = int16_t(s.FlaggedShort(rec, 10, 1));
    return 0;
}

}  // namespace qen
