// The name plate (the speaker's name in its box), the face tag of a speaker
// line that picks a reserved Faceplate, and the plate commands (code 106).
#include <algorithm>

#include "graphics/BlendKernels.h"
#include "graphics/KernelClip.h"
#include "platform/Cp932.h"
#include "script/QenScriptUnit.h"
#include "shell/QenEngineUnit.h"
#include "ui/SjisText.h"
#include "ui/UiMessages.h"

namespace qen {

namespace {

constexpr size_t kFaceTagBytes = 63;

// The two numbers of a face tag "@n m" (anything between and after them is
// skipped); the at sign is looked for character by character, since 0x40 is
// also a trail byte.
bool ParseFaceTag(std::string_view recipe, int32_t& n, int32_t& m) {
    size_t i = 0;
    while (i < recipe.size() && recipe[i] != '@') i += SjisCharacterSize(recipe, i);
    if (i >= recipe.size()) return false;
    // Both calls share i, so the second number is looked for where the first one ended: "@2 5"
    // gives 2 and 5, while "@12" sets n to 12 and then fails for want of a second number. A minus
    // sign is skipped like any other filler, so results are never negative.
    auto number = [&](int32_t& out) {
        while (i < recipe.size() && (recipe[i] < '0' || recipe[i] > '9'))
            i += SjisCharacterSize(recipe, i);
        if (i >= recipe.size()) return false;
        int64_t v = 0;
        // Clamping after each digit keeps the 64-bit product from overflowing however long the
        // digit run is; the value sticks at 0x7FFFFFFF.
        for (; i < recipe.size() && recipe[i] >= '0' && recipe[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (recipe[i] - '0'), 0x7FFFFFFF);
        out = int32_t(v);
        return true;
    };
    ++i;
    return number(n) && number(m);
}

// A 1-bit picture of twice the inner rect, its width padded to a multiple of 8.
void SizeRenderedName(TBitmap& b, const TRect& inner) {
    const int32_t w = std::max(0, inner.Width()) * 2;
    // An inner width of 50 gives 100, padded to 104; the extra columns lie to the right of
    // renderedRect.
    b.SetSize((w + 7) / 8 * 8, std::max(0, inner.Height()) * 2);
}

}  // namespace

bool TForm1::SetNamePlate(std::string_view speaker, bool redraw) { return SetNamePlate(speaker, redraw, nullptr); }

bool TForm1::SetNamePlate(std::string_view line, bool redraw, std::string* nameOut) {
    NamePlateState& p = namePlate;
    const SystemSettings& set = script.settings;
    p.name.clear();
    p.faceTag.clear();
    if (!line.empty()) {
        // Only the first line of the text counts, and the last separator on it wins: with ':' as
        // separator, "A:B:@1 2" gives the name "A:B" and the tag "@1 2". Stepping by whole
        // characters keeps a trail byte from being taken for the separator.
        size_t end = 0, separator = std::string_view::npos;
        while (end < line.size() && line[end] != '\n') {
            const uint8_t b = uint8_t(line[end]);
            if (b == uint8_t(set.nameSeparator)) separator = end;
            end += SjisCharacterSize(line, end);
        }
        // Keeps the lengths below inside the line should the last character step run past its end.
        end = std::min(end, line.size());
        if (separator == std::string_view::npos) {
            p.name = std::string(line.substr(0, end));
        } else {
            p.name = std::string(line.substr(0, separator));
            p.faceTag = std::string(CutAtCharacter(line.substr(separator + 1, end - separator - 1), kFaceTagBytes));
        }
    }
    if (nameOut) *nameOut = p.name;
    if (!p.rendered) {
        try {
            // The bitmap is handed to the plate only after it has its size, so a throw leaves
            // rendered null and the next call tries again.
            auto b = std::make_unique<TBitmap>(8, 8, pf1bit);
            SizeRenderedName(*b, p.inner);
            p.rendered = std::move(b);
        } catch (const std::exception&) {
            ShowScriptError(script, kWorkAreaFailedText);
            return false;
        }
    }
    RenderPlateName();
    int32_t n = 0, m = 0;
    if (ParseFaceTag(p.faceTag, n, m)) {
        ShowReservedFaceplate(n, m);
        if (set.emptyNameHidesFaceplate) SetFaceplateVisible(true, set.faceplateHideRedraws != 0);
    }
    if (redraw) RedrawRect(0, p.box);
    return true;
}

// Draws the name black on white; the real colour comes in only when DrawNamePlate uses the picture
// as a mask. The caller must have created rendered. An empty name leaves the picture all white.
void TForm1::RenderPlateName() {
    NamePlateState& p = namePlate;
    TBitmap& b = *p.rendered;
    // Kept with the picture so that DrawNamePlate reads it at the scale it was drawn in, even if
    // the setting changes before the next render.
    p.antiJagInUse = script.settings.namePlateSmoothText;
    const int32_t scale = p.antiJagInUse ? 2 : 1;
    TCanvas& c = *b.Canvas();
    c.Font = p.font;
    // Pixels become points before scaling, so the smooth form is exactly twice the plain point
    // size. At 96 pixels per inch, 22 pixels give 1584 / 96 = 16 points, and 32 when doubled, not
    // 33.
    c.Font.SetSize(p.pixelSize72 / kScreenPixelsPerInch * scale);
    c.Font.Color = clBlack;
    c.Font.Style = p.style;
    c.TextFlags = 0;
    p.renderedRect = Rect(0, 0, std::max(0, p.inner.Width()) * scale, std::max(0, p.inner.Height()) * scale);
    c.Brush.Color = clWhite;
    c.Brush.Style = bsSolid;
    c.FillRect(Rect(0, 0, b.Width(), b.Height()));
    if (p.name.empty()) return;
    const int32_t textWidth = c.TextWidth(p.name);
    // 1 is left, -1 right, anything else centred: a 120 wide name in a 200 wide rect starts at 0,
    // 80 or 40. A centred name wider than the rect gets a negative x and loses both ends.
    const int32_t align = script.settings.namePlateAlign;
    const int32_t x = align == 1 ? 0 : align == -1 ? p.renderedRect.Right - textWidth
                                                   : (p.renderedRect.Right - textWidth) / 2;
    c.Brush.Style = bsClear;
    c.TextOut(x, 0, p.name);
}

void TForm1::DrawNamePlate(TBitmap& target, const TRect& clip) {
    const NamePlateState& p = namePlate;
    const uint8_t alpha = uint8_t(p.fillColour >> 24);
    TRect r;
    if (alpha != 0 && IntersectRects(&r, clip, p.box)) FillRectAlpha(target, r, TColor(p.fillColour & 0xFFFFFF), alpha);
    if (!p.rendered || p.name.empty() || !IntersectRects(&r, clip, p.inner)) return;
    const TColor colour = TColor(p.nameColour & 0xFFFFFF);
    // The offset into the inner rect picks the matching piece of the mask when the clip covers
    // only part of the plate. The smooth mask is double size, so an offset of 10 and a width of 30
    // read 60 columns from column 20.
    const int32_t dx = r.Left - p.inner.Left, dy = r.Top - p.inner.Top;
    if (p.antiJagInUse) {
        const TRect maskRect = Bounds(dx * 2, dy * 2, r.Width() * 2, r.Height() * 2);
        BlendAntiJagMask(target, r, *p.rendered, maskRect, colour);
    } else {
        DrawMonoMask(target, *p.rendered, r, Bounds(dx, dy, r.Width(), r.Height()), colour);
    }
}

void TForm1::TurnNamePlateOnWhenComplete() {
    NamePlateState& p = namePlate;
    // Area, font and colours may come in any order. Once all three have been given, each further
    // one passes this test too, and so clears the current name and tag.
    if (!p.areaGiven || !p.fontGiven || !p.coloursGiven) return;
    p.on = 1;
    SetNamePlate({}, false, nullptr);
}

bool TForm1::NamePlateShown() { return namePlate.on != 0; }
void TForm1::SetNamePlateShown(bool shown) { namePlate.on = shown ? 1 : 0; }

CommandResult TForm1::CmdNamePlateArea(QENScript&, const int32_t (&box)[4], const int32_t (&margins)[4]) {
    NamePlateState& p = namePlate;
    const int32_t x = box[0], y = box[1], w = std::max(0, box[2]), h = std::max(0, box[3]);
    p.box = Bounds(x, y, w, h);
    p.inner = Rect(x + margins[0], y + margins[1], x + w - margins[2], y + h - margins[3]);
    // Margins that use up the whole box, such as 60 and 50 in a width of 100, are ignored.
    if (p.inner.IsEmpty()) p.inner = p.box;
    if (p.rendered) {
        try {
            SizeRenderedName(*p.rendered, p.inner);
        } catch (const std::exception&) {
            // Dropping the picture makes the next SetNamePlate create a new one, and report the
            // error if that fails as well.
            p.rendered.reset();
        }
    }
    p.areaGiven = 1;
    TurnNamePlateOnWhenComplete();
    return 0;
}

CommandResult TForm1::CmdNamePlateFont(QENScript&, const CommandRecord& rec) {
    NamePlateState& p = namePlate;
    std::string face;
    for (uint32_t k = 8; k < rec.Length() && k < 8 + 31 && rec.U8(k) != 0; ++k) face += char(rec.U8(k));
    p.font.Name = std::string(CutAtCharacter(face, 31));
    p.pixelSize72 = int32_t(rec.U8(5)) * 72;
    p.font.SetSize(p.pixelSize72 / kScreenPixelsPerInch);
    p.style = rec.U8(4) & 0x0F;
    p.font.Style = p.style;
    p.fontGiven = 1;
    TurnNamePlateOnWhenComplete();
    return 0;
}

CommandResult TForm1::CmdNamePlateColours(QENScript&, const CommandRecord& rec) {
    auto bgr = [&](uint32_t i) { return uint32_t(rec.U8(i)) | uint32_t(rec.U8(i + 1)) << 8 | uint32_t(rec.U8(i + 2)) << 16; };
    namePlate.fillColour = uint32_t(rec.U8(4)) << 24 | bgr(9);
    namePlate.nameColour = 0xFF000000u | bgr(5);
    namePlate.coloursGiven = 1;
    TurnNamePlateOnWhenComplete();
    return 0;
}

CommandResult TForm1::CmdNamePlateText(QENScript& s, const char* text) {
    const std::string_view name = text ? std::string_view(text) : std::string_view();
    // With the plate off, the name is still stored and rendered and its face tag still acted on;
    // only the redraw is left out.
    if (!SetNamePlate(name, namePlate.on != 0, nullptr)) return 3;
    if (name.empty() && s.settings.emptyNameHidesFaceplate)
        SetFaceplateVisible(false, s.settings.faceplateHideRedraws != 0);
    return namePlate.on ? 1 : 0;
}

bool TForm1::ShowReservedFaceplate(int32_t n, int32_t m) {
    if (n < 0 || n > 3) return false;
    const SaveSlotRecord& r = script.params.current;
    const std::string name = GetRecordName(r.faceplateName[size_t(n)]);
    // The low seven bits hold the frame count less one and the top bit the side-by-side layout:
    // 0x83 means four frames side by side, with m from 0 to 3.
    const int32_t count = (r.faceplateFrames[size_t(n)] & 0x7F) + 1;
    if (name.empty() || m < 0 || m >= count) return false;
    ButtonRecord& face = messageParts[kFaceplatePart];
    // When the same picture is already loaded, switching its frame is enough and the part is not
    // defined again.
    if (face.picture && faceplateFile == r.faceplateFile[size_t(n)] && FoldCp932Case(faceplateName) == FoldCp932Case(name)) {
        SetFaceplateFrame(m);
        if (face.visible) RedrawRect(0, face.destination);
        return true;
    }
    PartDefinition d;
    d.part = -1;
    // Frame numbers are shifted by one because 0 means hidden; m is at most 127 here, so the byte
    // holds it.
    d.initial = uint8_t(m + 1);
    d.sideBySide = (r.faceplateFrames[size_t(n)] & 0x80) != 0;
    d.frameCount = count;
    d.colourKey = uint32_t(r.faceplateId[size_t(n)]);
    d.x = r.faceplateX[size_t(n)];
    d.y = r.faceplateY[size_t(n)];
    d.file = r.faceplateFile[size_t(n)];
    d.name = name;
    // Taken before the part is redefined, since its destination may change; the union then
    // repaints both the old place and the new one.
    const TRect before = face.destination;
    if (DefineMessagePart(script, d) != 0 || !face.picture) return false;
    RedrawRect(0, UnionRects(before, face.destination));
    return true;
}

}  // namespace qen
