// The message window's framed pictures and plates: frame selection, hover,
// the button area, the system buttons, the name plate's speaker line and face
// recipe, and the layer drawn by exact pixels on a small window.
#include <gtest/gtest.h>

#include "graphics/BlendKernels.h"
#include "script/WaitCodes.h"
#include "tests/ui/UiRig.h"

namespace qen {
namespace {

using test::Sjis;
using test::UiRig;

// A strip of count frames of 16 x 16, stacked or side by side, each frame
// filled with its own grey (frame n: 0x10 * (n + 1)), and a mask opaque
// everywhere but the top-left pixel of each frame.
struct Strip {
    // Builds picture and mask with the same layout, so one frame rectangle serves both: frame 2 of
    // a stacked strip covers rows 32 to 47 in each.
    Strip(int count, bool sideBySide) {
        const int w = sideBySide ? 16 * count : 16, h = sideBySide ? 16 : 16 * count;
        picture = std::make_unique<TBitmap>(w, h, pf32bit);
        mask = std::make_unique<TBitmap>(w, h, pf1bit);
        for (int n = 0; n < count; ++n) {
            const TRect r = sideBySide ? Bounds(16 * n, 0, 16, 16) : Bounds(0, 16 * n, 16, 16);
            const uint8_t g = uint8_t(0x10 * (n + 1));
            // The same grey goes in all three channels, so the channel order of TColor cannot
            // matter: frame 0 reads back as 0x101010.
            FillRectAlpha(*picture, r, TColor(g | g << 8 | g << 16), 255);
            // In the mask black is solid and white is open. The one white pixel per frame lets a
            // test tell a hit on the mask from a hit on the rectangle.
            mask->Canvas()->Brush.Color = clBlack;
            mask->Canvas()->FillRect(r);
            mask->Canvas()->SetPixel(r.Left, r.Top, clWhite);
        }
    }
    // Lends the bitmaps to the record as raw pointers while the strip keeps ownership. A record
    // that belongs to the form must be reset before the strip is destroyed. The count and layout
    // must be those the strip was built with.
    void Into(ButtonRecord& b, int count, bool sideBySide, TPoint at) const {
        // Starting from an empty record drops whatever an earlier use left, such as the current
        // frame.
        b = ButtonRecord{};
        b.picture = picture.get();
        b.mask = mask.get();
        b.frameCount = count;
        b.framesSideBySide = sideBySide;
        b.frameWidth = b.frameHeight = 16;
        b.clickable = b.visible = 1;
        b.destination = Bounds(at.x, at.y, 16, 16);
        b.source = Rect(0, 0, 16, 16);
    }
    std::unique_ptr<TBitmap> picture, mask;
};

// Reads a 32-bit pixel, stored as blue, green, red, into 0xRRGGBB, the reverse of TColor's order.
// The fourth byte is ignored, and x and y must lie inside the bitmap.
uint32_t Rgb(const TBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(MessageParts, SetButtonFrameSelectsTheFrameOrRefuses) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    Strip stacked(4, false), beside(3, true);
    ButtonRecord b;
    struct Case {
        int frame;
        bool ok;
        uint8_t visible;
        int32_t current;
        TRect source;
    };
    stacked.Into(b, 4, false, {0, 0});
    // The rows run in order on one record, so a refused or hiding call is checked against what the
    // row before it left. Stacked frame n starts at row 16 * n, so frame 3 is 48 to 64.
    const Case vertical[] = {
        {3, true, 1, 3, Rect(0, 48, 16, 64)},
        {4, false, 1, 3, Rect(0, 48, 16, 64)},    // the frame count: no change
        {-1, true, 0, 3, Rect(0, 48, 16, 64)},    // hidden, its frame kept
        {0, true, 1, 0, Rect(0, 0, 16, 16)},
    };
    for (const Case& c : vertical) {
        EXPECT_EQ(f.SetButtonFrame(b, c.frame), c.ok) << c.frame;
        EXPECT_EQ(b.visible, c.visible) << c.frame;
        EXPECT_EQ(b.currentFrame, c.current) << c.frame;
        EXPECT_EQ(b.source, c.source) << c.frame;
    }
    beside.Into(b, 3, true, {0, 0});
    EXPECT_TRUE(f.SetButtonFrame(b, 2));
    // Side by side the offset moves to x: frame 2 starts at 2 * 16 = 32 and the rows stay 0 to 16.
    EXPECT_EQ(b.source, Rect(32, 0, 48, 16));
    ButtonRecord empty;
    EXPECT_FALSE(f.SetButtonFrame(empty, 0)) << "no picture, no frame";
}

TEST(MessageParts, HoverFramesFollowThePointerInsideTheButtonArea) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    Strip strip(4, false);
    ButtonRecord& icon = f.messageParts[0];
    strip.Into(icon, 4, false, {100, 100});
    // The area is worked out from the parts, so this comes after the icon is placed. The result is
    // the icon's own rectangle, so no other part adds to it here.
    f.ComputeButtonArea();
    EXPECT_EQ(f.buttonArea, Rect(100, 100, 116, 116));
    f.UpdateButtonHover(105, 105);
    EXPECT_EQ(icon.currentFrame, 1) << "hovered";
    EXPECT_TRUE(f.hoverActive);
    // This point is inside the icon's rectangle but falls on mask pixel (0, 0), the open one;
    // (105, 105) falls on (5, 5), which is solid.
    f.UpdateButtonHover(100, 100);
    EXPECT_EQ(icon.currentFrame, 0) << "the mask's open pixel does not hit";
    // Hover again first, so that the hidden window below starts with a hovered frame to reset.
    f.UpdateButtonHover(105, 105);
    // Hidden window: no new hover, but the shown one is still reset.
    f.script.settings.messageWindowHidden = 1;
    f.UpdateButtonHover(300, 300);
    EXPECT_EQ(icon.currentFrame, 0);
    EXPECT_FALSE(f.hoverActive);
    f.UpdateButtonHover(105, 105);
    EXPECT_EQ(icon.currentFrame, 0);
    // The strip is declared after the rig and so is destroyed before it. Clearing the part keeps
    // the form from holding pointers to freed bitmaps.
    icon = ButtonRecord{};
}

TEST(MessageParts, SystemButtonsFollowTheirBodyItems) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    Strip strip(1, false);
    for (int p = 3; p <= 10; ++p) strip.Into(f.messageParts[size_t(p)], 1, false, {16 * p, 0});
    // Part p goes with body item p - 3: parts 3 and 10 have items 0 and 7, which are defined,
    // while part 4 has item 1, which is not.
    f.script.bodyItemDefined = {1, 0, 0, 0, 0, 0, 0, 1};
    // The option is off in the first pass, when part 4 still has the visible flag the strip gave
    // it.
    for (const bool option : {false, true}) {
        f.script.settings.plainScriptFlag = option;
        f.EnableSystemButtons(true);
        EXPECT_EQ(f.messageParts[3].clickable, 1);
        EXPECT_EQ(f.messageParts[4].clickable, 0);
        EXPECT_EQ(f.messageParts[4].visible, option ? 0 : 1) << "hidden only with the option";
        EXPECT_EQ(f.messageParts[10].clickable, 1);
        f.EnableSystemButtons(false);
        EXPECT_EQ(f.messageParts[3].clickable, 0);
    }
    for (int p = 3; p <= 10; ++p) f.messageParts[size_t(p)] = ButtonRecord{};
}

TEST(NamePlate, SpeakerLinesSplitAtTheLastSeparator) {
    struct Case {
        const char* line;  // UTF-8
        const char* name;
        const char* faceTag;
    };
    // Only the last separator splits, so "a|b|@1 2" keeps a bar in its name. In the last row the
    // text after the line feed goes into neither the name nor the tag.
    const Case cases[] = {
        {"ミナ", "ミナ", ""},
        {"ミナ|@2 5", "ミナ", "@2 5"},
        {"a|b|@1 2", "a|b", "@1 2"},
        {"", "", ""},
        {"ミナ|\n本文", "ミナ", ""},
    };
    UiRig u;
    TForm1& f = u.StartLaidOut();
    for (const Case& c : cases) {
        std::string name;
        EXPECT_TRUE(f.SetNamePlate(Sjis(c.line), false, &name)) << c.line;
        EXPECT_EQ(name, Sjis(c.name)) << c.line;
        EXPECT_EQ(f.namePlate.faceTag, Sjis(c.faceTag)) << c.line;
    }
    // A face tag is cut to 63 bytes, never through a two-byte character.
    f.SetNamePlate("x|" + std::string(62, 'a') + Sjis("亜"), false, nullptr);
    // 62 letters and a two-byte character make 64 bytes. A cut at 63 would leave half the
    // character, so all of it goes and 62 bytes remain.
    EXPECT_EQ(f.namePlate.faceTag, std::string(62, 'a'));
}

TEST(NamePlate, FaceTagsPickReservedFaceplates) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    Strip strip(3, true);
    ButtonRecord& face = f.messageParts[11];
    SaveSlotRecord& r = f.script.params.current;
    // Reservation 2: the Faceplate's own picture, frames 0..2.
    strip.Into(face, 3, true, {10, 10});
    r.faceplateFrames[2] = 2 | 0x80;
    r.faceplateFile[2] = {0, 0, 0, 2};
    SetRecordName(r.faceplateName[2], "Face");
    // File and name match reservation 2, the name differing only in case, so a tag for it picks a
    // frame of the picture already in the part.
    f.faceplateFile = {0, 0, 0, 2};
    f.faceplateName = "face";
    struct Case {
        const char* recipe;  // UTF-8, after the separator
        int32_t frame;
    };
    // The rows share one face and run in order. A tag that is refused must leave the frame of the
    // row before, so the expected 1 or 2 there is a leftover, not a choice.
    const Case cases[] = {
        {"@2 1", 1},
        {"@2", 1},          // one number: no change
        {"@2 3", 1},        // past the last frame: no change
        {"@9 0", 1},        // no such reservation
        {"表@2 2", 2},      // text before the at sign
        {"　2 0", 2},       // 81 40: an at sign's byte only as a trail byte
        {"@ 2 , 0 ", 0},    // anything between the numbers is skipped
    };
    for (const Case& c : cases) {
        f.SetNamePlate(Sjis(std::string("ミナ|") + c.recipe), false, nullptr);
        EXPECT_EQ(face.currentFrame, c.frame) << c.recipe;
    }
    face = ButtonRecord{};
}

// A window of 100 x 50 at (10, 10): text 10 pixels inside, the fill 4.
void SmallWindow(TForm1& f, uint32_t fillColour) {
    // With these insets the fill covers x 14 to 105 and y 14 to 55. The colour's top byte is its
    // opacity and its low byte is red. The layout call comes last because it works from the fields
    // set here.
    MessageWindowGeometry& g = f.messageWindow;
    g.area = Rect(10, 10, 110, 60);
    g.textInset = {10, 10, 10, 10};
    g.fillInset = {4, 4, 4, 4};
    g.fillColour = fillColour;
    f.LayoutMessageWindow();
}

TEST(MessageWindowLayer, FillFrameTextAndPartsByExactPixels) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    SmallWindow(f, 0xFF000080);  // opaque, red 0x80
    Strip strip(1, false);
    ButtonRecord& part = f.messageParts[5];
    // The part covers x 90 to 105 and y 40 to 55, the fill's lower right corner, so its open pixel
    // must show the fill and not the green behind.
    strip.Into(part, 1, false, {90, 40});
    TBitmap target(200, 100, pf32bit);
    FillRectAlpha(target, Rect(0, 0, 200, 100), TColor(0x00FF00), 255);
    f.DrawMessageWindowLayer(target, Rect(0, 0, 200, 100), nullptr);
    EXPECT_EQ(Rgb(target, 13, 13), 0x00FF00u) << "outside the fill";
    EXPECT_EQ(Rgb(target, 14, 14), 0x800000u) << "the fill's corner";
    EXPECT_EQ(Rgb(target, 105, 30), 0x800000u) << "the fill's right edge";
    EXPECT_EQ(Rgb(target, 106, 30), 0x00FF00u);
    EXPECT_EQ(Rgb(target, 91, 41), 0x101010u) << "the part over the fill";
    EXPECT_EQ(Rgb(target, 90, 40), 0x800000u) << "the part's open pixel";
    // Clipped to a rect, nothing outside it changes.
    TBitmap clipped(200, 100, pf32bit);
    FillRectAlpha(clipped, Rect(0, 0, 200, 100), TColor(0x00FF00), 255);
    // The clip's right edge is exclusive: column 49 is the last one drawn, and the part at x 90 is
    // left out entirely.
    f.DrawMessageWindowLayer(clipped, Rect(0, 0, 50, 100), nullptr);
    EXPECT_EQ(Rgb(clipped, 49, 20), 0x800000u);
    EXPECT_EQ(Rgb(clipped, 50, 20), 0x00FF00u);
    EXPECT_EQ(Rgb(clipped, 91, 41), 0x00FF00u);
    // The window-buttons flag clear: nothing of the window is drawn.
    f.script.settings.messageWindowDrawn = 0;
    TBitmap bare(200, 100, pf32bit);
    FillRectAlpha(bare, Rect(0, 0, 200, 100), TColor(0x00FF00), 255);
    f.DrawMessageWindowLayer(bare, Rect(0, 0, 200, 100), nullptr);
    EXPECT_EQ(Rgb(bare, 20, 20), 0x00FF00u);
    f.script.settings.messageWindowDrawn = 1;
    part = ButtonRecord{};
}

// Pixels of colour in rect of a 32-bit bitmap.
int CountColour(const TBitmap& b, const TRect& r, uint32_t rgb) {
    // Counts exact matches only, so the blended edge pixels of smoothed text are not counted.
    // Right and bottom are exclusive, and the rect must lie inside the bitmap.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += Rgb(b, x, y) == rgb;
    return n;
}

TEST(NamePlate, TheNameIsDrawnInItsBoxPlainAndAntiJagged) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    QENScript& s = f.script;
    const int32_t box[4] = {10, 10, 120, 30}, margins[4] = {4, 4, 4, 4};
    f.CmdNamePlateArea(s, box, margins);
    std::vector<uint8_t> font(40, 0);
    // Byte 0 is the record's own length and must agree with the size of the vector, here 40 and in
    // the colours below 12.
    font[0] = 40, font[1] = 106, font[2] = 5, font[5] = 20;
    f.CmdNamePlateFont(s, CommandRecord{font.data(), uint32_t(font.size())});
    // Fill opaque blue, name white.
    const std::vector<uint8_t> colours = {12, 106, 6, 0, 255, 255, 255, 255, 0, 0, 0, 255};
    f.CmdNamePlateColours(s, CommandRecord{colours.data(), uint32_t(colours.size())});
    ASSERT_TRUE(f.namePlate.on) << "area, font and colours given";
    for (const uint8_t antiJag : {0, 1}) {
        s.settings.namePlateSmoothText = antiJag;
        // The name is set again after the setting changes, so the check holds whether the text is
        // rendered when set or when drawn.
        ASSERT_TRUE(f.SetNamePlate(Sjis("ミナ"), false, nullptr));
        TBitmap target(200, 60, pf32bit);
        FillRectAlpha(target, Rect(0, 0, 200, 60), clBlack, 255);
        f.DrawNamePlate(target, Rect(0, 0, 200, 60));
        EXPECT_EQ(Rgb(target, 11, 11), 0x0000FFu) << "the box's fill, anti-jag " << int(antiJag);
        EXPECT_EQ(Rgb(target, 9, 9), 0x000000u);
        EXPECT_GT(CountColour(target, f.namePlate.inner, 0xFFFFFF), 10) << "the name, anti-jag " << int(antiJag);
        // These are the left 4 pixels of the box, its margin, where no name pixel may fall.
        EXPECT_EQ(CountColour(target, Rect(10, 10, 14, 40), 0xFFFFFF), 0) << "nothing in the margin";
    }
}

TEST(Infoplate, SlotsShowOnTheirPageOnly) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    QENScript& s = f.script;
    Strip strip(2, false);
    strip.Into(f.infoplate, 2, false, {20, 20});
    f.infoplate.position = TPoint{20, 20};
    // The box is given relative to the infoplate: 0, 0, 16, 16 on a plate at (20, 20) becomes 20,
    // 20, 36, 36 below.
    f.CmdInfoplateTextBox(s, 3, 0, 0, 16, 16);
    f.CmdInfoplateTextFont(s, 3, 5, 12, 0, 0);  // font index 5: one of the four slots
    f.CmdInfoplateTextColour(s, 3, 255, 255, 255);
    f.CmdInfoplateTextPage(s, 3 + 16, 1);       // slot numbers wrap at 16
    // Text longer than the slot holds is cut, not refused: of 60 letters 47 stay.
    f.CmdInfoplateText(s, 3, std::string(60, 'W').c_str());
    const InfoplateTextSlot& slot = f.infoplateSlots[3];
    EXPECT_EQ(slot.text, std::string(47, 'W'));
    EXPECT_EQ(slot.fontIndex, 1);
    EXPECT_TRUE(slot.ready);
    EXPECT_EQ(slot.box, Rect(20, 20, 36, 36));
    // Pages are the strip's frames, so two frames allow pages 0 and 1. The refused call leaves the
    // slot on page 1.
    EXPECT_EQ(f.CmdInfoplateTextPage(s, 3, 2), 0) << "page 2 is past the frames";
    EXPECT_EQ(slot.page, 1);
    // Each call draws on a fresh black bitmap, so nothing carries over. The frames are grey 0x10
    // and 0x20, so white pixels can come only from the text.
    auto inked = [&] {
        TBitmap target(100, 100, pf32bit);
        FillRectAlpha(target, Rect(0, 0, 100, 100), clBlack, 255);
        f.DrawInfoplate(target, Rect(0, 0, 100, 100));
        return CountColour(target, slot.box, 0xFFFFFF);
    };
    EXPECT_EQ(inked(), 0) << "page 1's text on frame 0";
    f.CmdInfoplatePage(s, 1);
    EXPECT_GT(inked(), 5);
    EXPECT_EQ(f.Infoplate().currentPage, 1);
    f.CmdInfoplateShow(s, false);
    EXPECT_FALSE(f.infoplate.visible);
    EXPECT_EQ(f.CmdInfoplateClear(s), 1);
    // 255 marks a slot that is on no page.
    EXPECT_EQ(f.infoplateSlots[3].page, 255);
    EXPECT_EQ(f.CmdInfoplateClear(s), 0) << "nothing left to clear";
}

TEST(MessageWindowLayer, BakedIntoOverlayOneWithItsMask) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    SmallWindow(f, 0x80000080);  // half opaque
    Strip strip(1, false);
    ButtonRecord& part = f.messageParts[5];
    strip.Into(part, 1, false, {90, 40});
    EXPECT_EQ(f.BakeMessageWindow(false), 1);
    const TBitmap& mask = *f.OverlayMaskImage;
    const TBitmap& picture = *f.OverlayImage;
    // The checks below read one byte per pixel as opacity, which holds only for an 8-bit mask.
    ASSERT_EQ(mask.PixelFormat(), pf8bit);
    EXPECT_EQ(mask.ScanLine(5)[5], 0) << "outside the window";
    // An alpha of 0x80 is 128 of 255; the bounds of 100 and 160 leave room for rounding.
    EXPECT_GT(mask.ScanLine(20)[20], 100) << "the fill at its alpha";
    EXPECT_LT(mask.ScanLine(20)[20], 160);
    EXPECT_EQ(Rgb(picture, 91, 41), 0x101010u) << "a part drawn into the overlay";
    EXPECT_EQ(mask.ScanLine(41)[91], mask.ScanLine(20)[20]) << "with the fill's opacity: parts add none";
    // The Faceplate's mask makes its pixels opaque.
    strip.Into(f.messageParts[11], 1, false, {30, 30});
    f.BakeMessageWindow(false);
    // The mask is reached through the form again, not by the reference taken above, which would
    // dangle if a bake replaced the bitmap.
    EXPECT_EQ(f.OverlayMaskImage->ScanLine(31)[31], 255);
    EXPECT_EQ(f.OverlayMaskImage->ScanLine(30)[30], f.OverlayMaskImage->ScanLine(20)[20]) << "its open pixel";
    // A hidden window bakes nothing.
    f.script.settings.messageWindowHidden = 1;
    // Moved clear of the window's area, the Faceplate has its solid pixel (1, 1) at (151, 41).
    // That would read 255 if the hidden window were still baked.
    f.messageParts[11].destination = Bounds(150, 40, 16, 16);
    f.BakeMessageWindow(false);
    EXPECT_EQ(f.OverlayMaskImage->ScanLine(41)[151], 0);
    part = ButtonRecord{};
    f.messageParts[11] = ButtonRecord{};
}

}  // namespace
}  // namespace qen
