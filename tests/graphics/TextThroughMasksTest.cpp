// Lines of text drawn through the 1-bit scratch mask into pictures, plain and
// anti-jagged, checked by shape (ink inside the cell, advance per character,
// nothing outside the clip) and against the scratch mask they came from; and
// the 1-bit frame utilities.
#include "graphics/OrgFontDrawUnit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/BlendTables.h"
#include "platform/Cp932.h"
#include "platform/FontRenderer.h"
#include "platform/PixelCodec.h"
#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Get32;
using test::Picture;
using test::Set32;

// Text takes two steps: SetTextFont or SetTextFontDouble prepares the canvas of a 1-bit scratch
// mask, then DrawTextMasked or DrawTextAntiJag draws the line into that mask and carries it over
// to the target inside a clip. The ink colour comes from the target's canvas font, not from the
// font that was set up. In a mask a 0 bit is ink. The tests fill targets with one paper value and
// look for pixels that differ, or work out the expected pixels from the mask left behind by the
// draw. The later tests build small pictures and masks by hand and need no font.
constexpr uint32_t kPaper = 0x7F102030;  // fourth byte 0x7F, so a write of it shows
constexpr TColor kInk = RGB(0xE0, 0x40, 0x08);
// The red and blue bytes swap places against kInk, which holds red lowest. Plain drawing writes
// the fourth byte as 0 over the paper's 0x7F; anti-jagged drawing keeps the 0x7F.
constexpr uint32_t kInkPixel = 0x00E04008;  // bytes 08 40 E0 00

// The drawing functions take CP932 bytes, in which kanji and kana need two bytes but half-width
// katakana need one. Several tests depend on that difference.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A negative height asks for the character height, a positive one for the height of the whole
// cell.
TFont Gothic(int32_t height) {
    TFont f;
    f.Name = Sjis("ＭＳ ゴシック");  // fixed pitch: half-width 8, full-width 16 at -16
    f.Height = height;
    return f;
}

// Black is a 0 bit and white a 1 bit, so ink is tested against 0.
bool MaskInk(const TBitmap& b, int32_t x, int32_t y) { return ReadRaw(b.ScanLine(y), pf1bit, x) == 0; }

// The box around the pixels of a 32-bit picture that differ from paper.
struct Box {
    // The limits start reversed so that the first Add sets all four. A box without pixels keeps
    // them, so count has to be looked at before the edges mean anything.
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int64_t count = 0;
    void Add(int32_t x, int32_t y) {
        // Right and bottom are exclusive, hence the + 1; right - left is then the width in pixels.
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1),
        bottom = std::max(bottom, y + 1), ++count;
    }
};

// Reads four bytes per pixel, so it fits 32-bit pictures only. A change of the fourth byte alone
// counts too.
Box Changed(const TBitmap& b, uint32_t paper = kPaper) {
    Box box;
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (Get32(b, x, y) != paper) box.Add(x, y);
    return box;
}

class TextThroughMasks : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, so no test meets the textMask that was
    // not created.
    void SetUp() override {
        if (!FontFamilyInstalled("IPAGothic")) GTEST_SKIP() << "the Japanese fonts are not installed";
        // Anti-jagged text uses two mask pixels per output pixel each way, so this mask holds 400
        // x 200 of plain text but 200 x 100 of smooth text.
        textMask = std::make_unique<TBitmap>(400, 200, pf1bit);
    }
    // A 32-bit target of paper with the ink colour as its canvas font colour.
    std::unique_ptr<TBitmap> Target(int32_t w, int32_t h, TPixelFormat format = pf32bit) {
        // Only the 32-bit target is filled with paper; other formats start as the new bitmap
        // comes.
        auto b = format == pf32bit ? Picture(w, h, kPaper) : std::make_unique<TBitmap>(w, h, format);
        b->Canvas()->Font.Color = kInk;
        return b;
    }
    std::unique_ptr<TBitmap> textMask;
};

TEST_F(TextThroughMasks, FontSetUpGivesBlackOpaqueTextAndDoublesThePointSize) {
    TFont font = Gothic(-16);
    // Red must not survive the set-up: the mask has just two values, and ink has to become its
    // black.
    font.Color = RGB(255, 0, 0);
    font.Style = fsBold;
    SetTextFont(*textMask, font);
    // A reference to the live canvas, so the checks in the loop below see each later set-up.
    const TCanvas& c = *textMask->Canvas();
    EXPECT_EQ(c.Font.Color, clBlack);
    EXPECT_EQ(c.Font.Height, -16);
    EXPECT_EQ(c.Font.Style, fsBold);
    EXPECT_EQ(c.Font.Name, font.Name);
    EXPECT_EQ(c.TextFlags, ETO_OPAQUE);

    struct Case { int32_t height, doubled; };
    // The doubling is done in whole points. At 96 pixels per inch, 11 pixels are 8.25 points,
    // taken as 8; 16 points are 21.3 pixels, hence -21 and not -22. The height -12 is exactly 9
    // points and gives -24.
    const Case cases[] = {{-16, -32}, {-11, -21}, {-12, -24}, {20, 40}};  // 8 points of -11 double to 16
    for (const Case& k : cases) {
        SetTextFontDouble(*textMask, Gothic(k.height));
        EXPECT_EQ(c.Font.Height, k.doubled) << k.height;
        EXPECT_EQ(c.Font.Color, clBlack);
        EXPECT_EQ(c.TextFlags, ETO_OPAQUE);
    }
}

TEST_F(TextThroughMasks, ASingleByteFirstCharacterClearsTheOpaqueFlag) {
    auto target = Target(200, 40);
    struct Case { const char* text; int flags; };
    // Only the first byte decides: half-width katakana clear the flag like Latin letters, and the
    // last text keeps it although it has an A inside, because its bracket is a double-byte
    // character.
    const Case cases[] = {{"漢字", ETO_OPAQUE}, {"Ab", 0}, {"0", 0}, {"ｱｲ", 0}, {"「A」", ETO_OPAQUE}};
    for (const Case& k : cases) {
        // Set up again for each text, since a flag cleared by one line would stay cleared for the
        // next.
        SetTextFont(*textMask, Gothic(-16));
        DrawTextMasked(*textMask, *target, Rect(0, 0, 200, 40), 0, 0, Sjis(k.text));
        EXPECT_EQ(textMask->Canvas()->TextFlags, k.flags) << k.text;
    }
}

TEST_F(TextThroughMasks, PlainInkLiesInTheCellOfEachCharacterInTheColour) {
    const TFont font = Gothic(-16);
    const TTextMetric metric = GetTextMetrics(font);
    struct Case { const char* text; };
    const Case cases[] = {{"A"}, {"g"}, {"0"}, {"W"}, {"漢"}, {"字"}, {"あ"}, {"鬱"}};
    for (const Case& k : cases) {
        const std::string text = Sjis(k.text);
        const int32_t advance = TextExtent(font, text).cx;
        // A lead byte marks a two-byte, full-width character. The pitch is fixed, so the advance
        // is 16 or 8 exactly.
        EXPECT_EQ(advance, IsCp932LeadByte(uint8_t(text[0])) ? 16 : 8) << k.text;
        auto target = Target(120, 60);
        SetTextFont(*textMask, font);
        // The clip leaves the cell whole: it starts at (30, 12), well inside (10, 5), and ends at
        // 46 at most, short of 110.
        DrawTextMasked(*textMask, *target, Rect(10, 5, 110, 55), 30, 12, text);
        const Box box = Changed(*target);
        // Stops here when nothing was drawn, as the edges of an empty box would make the checks
        // below meaningless.
        ASSERT_GT(box.count, 3) << k.text;
        EXPECT_GE(box.left, 30) << k.text;
        EXPECT_LE(box.right, 30 + advance) << k.text;
        EXPECT_GE(box.top, 12) << k.text;
        EXPECT_LE(box.bottom, 12 + metric.tmHeight) << k.text;
        std::set<uint32_t> values;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 120; ++x) values.insert(Get32(*target, x, y));
        // Exactly two values may occur: a third would mean a blended edge or a fourth byte that
        // was not written as 0.
        EXPECT_EQ(values, (std::set<uint32_t>{kPaper, kInkPixel})) << k.text;
    }
}

TEST_F(TextThroughMasks, ALineAdvancesCharacterByCharacter) {
    // Each character of the line inks only its own advance, and every one inks.
    const TFont font = Gothic(-16);
    const std::string text = Sjis("Ab漢字xかな");
    // One entry per character, not per byte. For this line they are 8, 8, 16, 16, 8, 16 and 16,
    // together 88.
    const std::vector<int32_t> widths = CharacterWidths(font, text);
    auto target = Target(300, 40);
    SetTextFont(*textMask, font);
    DrawTextMasked(*textMask, *target, Rect(0, 0, 300, 40), 4, 4, text);
    // Walks along with the advances, so after the loop it is the end of the line, 4 + 88 = 92,
    // which no ink may pass.
    int32_t left = 4;
    for (size_t i = 0; i < widths.size(); ++i) {
        int inked = 0;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = left; x < left + widths[i]; ++x) inked += Get32(*target, x, y) != kPaper;
        EXPECT_GT(inked, 3) << "character " << i;
        left += widths[i];
    }
    EXPECT_LE(Changed(*target).right, left);
    EXPECT_EQ(left - 4, TextExtent(font, text).cx);
}

TEST_F(TextThroughMasks, NothingOutsideTheClipChanges) {
    // The line starts left of the clip and runs past it and past the scratch
    // mask: the clip gets exactly what a wider clip gives inside it.
    const TFont font = Gothic(-16);
    // 200 letters of 8 pixels make 1600, far beyond both the 400 pixel mask and the 500 pixel
    // target.
    const std::string text = Sjis(std::string(200, 'W').append("終").c_str());
    const TRect clip = Rect(20, 8, 90, 24);
    auto wide = Target(500, 40), narrow = Target(500, 40);
    SetTextFont(*textMask, font);
    DrawTextMasked(*textMask, *wide, Rect(0, 0, 500, 40), 5, 10, text);
    // Uses the same mask again without clearing it in between, so nothing left there by the wider
    // draw may show up inside the clip.
    DrawTextMasked(*textMask, *narrow, clip, 5, 10, text);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 500; ++x) {
            const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
            ASSERT_EQ(Get32(*narrow, x, y), inside ? Get32(*wide, x, y) : kPaper) << x << "," << y;
        }
    // Two untouched pictures would also pass the comparison, so some ink is required.
    EXPECT_GT(Changed(*narrow).count, 20);
}

TEST_F(TextThroughMasks, ClipsAtThePictureEdges) {
    // A clip hanging over every edge of a small picture paints what the same
    // line gives on a larger picture at the same place.
    const TFont font = Gothic(-16);
    const std::string text = Sjis("漢字テスト");
    // Every coordinate of the large picture is shifted by this, which turns the negative clip
    // corner (-15, -9) into (15, 21), well inside its 100 x 72 pixels.
    const int32_t off = 30;
    auto big = Target(40 + 2 * off, 12 + 2 * off), small = Target(40, 12);
    SetTextFont(*textMask, font);
    DrawTextMasked(*textMask, *big, Rect(-15 + off, -9 + off, 70 + off, 30 + off), -10 + off, -4 + off, text);
    // The line starts 10 columns left of the picture and 4 rows above it, so its first character
    // is cut on two sides.
    DrawTextMasked(*textMask, *small, Rect(-15, -9, 70, 30), -10, -4, text);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(Get32(*small, x, y), Get32(*big, x + off, y + off)) << x << "," << y;
    EXPECT_GT(Changed(*small).count, 10);
}

TEST_F(TextThroughMasks, AnEmptyLineDrawsNothingAndLeavesTheScratchMaskAlone) {
    // A pattern that changes from byte to byte, so that clearing the mask, even to a single value,
    // would be noticed.
    for (int32_t y = 0; y < textMask->Height(); ++y)
        for (size_t i = 0; i < textMask->RowBytes(); ++i) textMask->ScanLine(y)[i] = uint8_t(0x5A + y + i);
    const std::vector<uint8_t> before = test::Bytes(*textMask);
    auto target = Target(60, 30);
    SetTextFont(*textMask, Gothic(-16));
    DrawTextMasked(*textMask, *target, Rect(0, 0, 60, 30), 0, 0, "");
    SetTextFontDouble(*textMask, Gothic(-16));
    DrawTextAntiJag(*textMask, *target, Rect(0, 0, 60, 30), 0, 0, "");
    EXPECT_EQ(test::Bytes(*textMask), before);
    EXPECT_EQ(Changed(*target).count, 0);
    // With no first character there is nothing to clear the flag, so it stays as the set-up left
    // it.
    EXPECT_EQ(textMask->Canvas()->TextFlags, ETO_OPAQUE);
}

TEST_F(TextThroughMasks, OtherFormatsGetTheMaskBlackOnWhite) {
    // 24-bit: the plain line is the 32-bit line's ink in black on white over
    // the clip; outside the clip the picture stays.
    const TFont font = Gothic(-16);
    const std::string text = Sjis("Aあ漢");
    const TRect clip = Rect(3, 2, 50, 22);
    auto colour = Target(60, 30), grey = Target(60, 30, pf24bit);
    // A colour that is neither black nor white, so that untouched pixels outside the clip can be
    // told from those the mask wrote.
    grey->Canvas()->Brush.Color = RGB(1, 2, 3);
    grey->Canvas()->FillRect(Rect(0, 0, 60, 30));
    SetTextFont(*textMask, font);
    DrawTextMasked(*textMask, *colour, clip, 5, 3, text);
    DrawTextMasked(*textMask, *grey, clip, 5, 3, text);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
            // The 32-bit picture tells where the ink is. Unlike there, the pixels between the
            // strokes do not stay as they were but turn white inside the clip.
            const TColor want = !inside ? RGB(1, 2, 3) : Get32(*colour, x, y) == kPaper ? clWhite : clBlack;
            ASSERT_EQ(grey->Canvas()->Pixel(x, y), want) << x << "," << y;
        }
}

// The weight a 2x2 cell of the scratch mask at output pixel (x, y) gives.
int32_t CellWeight(const TBitmap& mask, int32_t x, int32_t y) {
    int index = 0;
    // Reads the cell from top left over top right and bottom left to bottom right, with the first
    // as the highest bit and white as 1. A full cell of ink gives index 0 and an empty one 15; ink
    // at the top left alone gives 0111, which is 7.
    for (int k = 0; k < 4; ++k) index = index << 1 | !MaskInk(mask, 2 * x + (k & 1), 2 * y + (k >> 1));
    return CoverageWeights[size_t(index)];
}

TEST_F(TextThroughMasks, AntiJaggedTextBlendsEachPixelByItsCoverage) {
    const TFont font = Gothic(-16);
    const std::string text = Sjis("Ag漢字、");
    const TRect clip = Rect(6, 4, 100, 30);
    // Both forms of the kernel must give the same pixels, bit for bit.
    for (bool fast : {false, true}) {
        test::KernelForm form(fast);
        auto target = Target(110, 36);
        SetTextFontDouble(*textMask, font);
        DrawTextAntiJag(*textMask, *target, clip, 8, 6, text);
        std::set<int32_t> weights;
        for (int32_t y = 0; y < 36; ++y)
            for (int32_t x = 0; x < 110; ++x) {
                const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                // The mask's origin is the clip's corner and not the picture's: pixel (8, 6) with
                // the clip at (6, 4) is read from the cell at mask pixel (4, 4).
                const int32_t c = inside ? CellWeight(*textMask, x - clip.Left, y - clip.Top) : 0;
                weights.insert(c);
                uint32_t want = kPaper;
                if (c != 0) {
                    // The fourth byte is carried over from the paper; only the three colour bytes
                    // are blended.
                    want = kPaper & 0xFF000000;
                    for (int k = 0; k < 3; ++k) {
                        const uint32_t p = (kPaper >> (8 * k)) & 0xFF, q = (kInkPixel >> (8 * k)) & 0xFF;
                        // The weights run to 256, so the shift by 8 divides exactly at full ink.
                        // For blue at weight 128, (48 * 128 + 8 * 128) >> 8 gives 28.
                        want |= ((p * (256 - c) + q * c) >> 8) << (8 * k);
                    }
                }
                ASSERT_EQ(Get32(*target, x, y), want) << x << "," << y << " fast " << fast;
            }
        // Full ink gives the colour itself, and the edges take the partial weights.
        EXPECT_TRUE(weights.count(256) && weights.count(63) && weights.count(128) && weights.count(192));
        const Box box = Changed(*target);
        EXPECT_GE(box.left, 8);
        // The extent is measured with the doubled font on the mask's canvas, so it is halved; the
        // 1 allows for an odd last column.
        EXPECT_LE(box.right, 8 + TextExtent(textMask->Canvas()->Font, text).cx / 2 + 1);
        EXPECT_GE(box.top, 6);
    }
}

TEST_F(TextThroughMasks, AntiJaggedTextIsAboutAsWideAsPlainText) {
    const TFont font = Gothic(-16);
    const std::string text = Sjis("漢字かなカナ");
    auto plain = Target(200, 30), smooth = Target(200, 30);
    SetTextFont(*textMask, font);
    DrawTextMasked(*textMask, *plain, Rect(0, 0, 200, 30), 2, 2, text);
    SetTextFontDouble(*textMask, font);
    DrawTextAntiJag(*textMask, *smooth, Rect(0, 0, 200, 30), 2, 2, text);
    const Box a = Changed(*plain), b = Changed(*smooth);
    // The glyphs are rasterised at two different sizes, so their edges may differ slightly after
    // halving, and 2 pixels of play are allowed.
    EXPECT_NEAR(a.left, b.left, 2);
    EXPECT_NEAR(a.right, b.right, 2);
    EXPECT_NEAR(a.top, b.top, 2);
    EXPECT_NEAR(a.bottom, b.bottom, 2);
}

TEST_F(TextThroughMasks, AntiJaggedTextIntoOtherFormatsIsAHalfSizeBlackCopy) {
    const std::string text = Sjis("Ab漢字");
    const TRect clip = Rect(4, 2, 80, 22);
    auto target = Target(90, 30, pf24bit);
    SetTextFontDouble(*textMask, Gothic(-16));
    DrawTextAntiJag(*textMask, *target, clip, 5, 3, text);
    int black = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 90; ++x) {
            const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
            // Shrinking keeps black where any pixel of the cell is ink.
            const bool ink = inside && CellWeight(*textMask, x - clip.Left, y - clip.Top) != 0;
            // The target was never filled, so white outside the clip is the colour a new 24-bit
            // bitmap has. Partial weights play no part here: a pixel is either black or white.
            const TColor p = target->Canvas()->Pixel(x, y);
            ASSERT_EQ(p, ink ? clBlack : clWhite) << x << "," << y;
            black += ink;
        }
    EXPECT_GT(black, 20);
}

TEST_F(TextThroughMasks, AClipLargerThanTheScratchMaskIsCut) {
    // The scratch mask holds twice 40 x 20 here; a clip of the whole picture
    // paints only what the mask holds, plain and anti-jagged.
    auto small = std::make_unique<TBitmap>(80, 40, pf1bit);
    // Eight full-width characters take 128 pixels, more than the mask is wide in either mode, so
    // the cut has to show.
    const std::string text = Sjis("漢字漢字漢字漢字");
    for (bool antiJag : {false, true}) {
        auto target = Target(200, 100);
        if (antiJag) {
            SetTextFontDouble(*small, Gothic(-16));
            DrawTextAntiJag(*small, *target, Rect(0, 0, 200, 100), 0, 2, text);
        } else {
            SetTextFont(*small, Gothic(-16));
            DrawTextMasked(*small, *target, Rect(0, 0, 200, 100), 0, 2, text);
        }
        const Box box = Changed(*target);
        EXPECT_GT(box.count, 10) << antiJag;
        // The clip starts at (0, 0), so the limits are the mask's own size, halved for the
        // anti-jagged case because each output pixel uses a 2 x 2 cell.
        EXPECT_LE(box.right, antiJag ? 40 : 80) << antiJag;
        EXPECT_LE(box.bottom, antiJag ? 20 : 40) << antiJag;
    }
}

TEST_F(TextThroughMasks, PositionsAndClipsAtTheLimitsDrawNothing) {
    const std::string text = Sjis("漢字AB");
    struct Case { TRect clip; int32_t x, y; };
    // The first clip is wider than a 32-bit integer can express, so right minus left would
    // overflow. The others put the position or the clip at an end of the range, where adding an
    // advance or an offset would overflow.
    const Case cases[] = {
        {Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), INT32_MAX, INT32_MAX},
        {Rect(0, 0, 50, 20), INT32_MIN, 0},
        {Rect(0, 0, 50, 20), 0, INT32_MAX},
        {Rect(INT32_MAX - 10, 0, INT32_MAX, 20), INT32_MAX - 5, 2},
        {Rect(40, 10, 20, 5), 0, 0},  // turned inside out
    };
    for (const Case& k : cases)
        for (bool antiJag : {false, true}) {
            // A fresh target for each draw, so ink from one case cannot be blamed on another.
            auto target = Target(60, 30);
            if (antiJag) {
                SetTextFontDouble(*textMask, Gothic(-16));
                DrawTextAntiJag(*textMask, *target, k.clip, k.x, k.y, text);
            } else {
                SetTextFont(*textMask, Gothic(-16));
                DrawTextMasked(*textMask, *target, k.clip, k.x, k.y, text);
            }
            EXPECT_EQ(Changed(*target).count, 0) << k.x << "," << k.y << " anti-jagged " << antiJag;
        }
}

TEST(DrawMonoMask, PaintsTheMaskRowsOntoTheDestinationRows) {
    // Mask rows 3 to 5 onto destination rows 1 to 3, the last row included.
    auto dest = Picture(16, 6, kPaper);
    TBitmap mask(16, 8, pf1bit);
    // 0x0F has its upper four bits at 0, which inks columns 0 to 3 of rows 3 and 5. Row 4 stays
    // white, so a draw that is off by one row or turned upside down gives a different picture.
    for (int32_t y = 0; y < 8; ++y) mask.ScanLine(y)[0] = mask.ScanLine(y)[1] = uint8_t(y == 3 || y == 5 ? 0x0F : 0xFF);
    ASSERT_TRUE(DrawMonoMask(*dest, mask, Rect(2, 1, 10, 4), Rect(0, 3, 8, 6), kInk));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // Mask column 0 lands on destination column 2, so the ink covers 2 to 5. White mask
            // pixels leave the paper as it is.
            const bool ink = (y == 1 || y == 3) && x >= 2 && x < 6;
            EXPECT_EQ(Get32(*dest, x, y), ink ? kInkPixel : kPaper) << x << "," << y;
        }
    // A reversed width is refused, whereas the zero width on the next line succeeds without
    // drawing.
    EXPECT_FALSE(DrawMonoMask(*dest, mask, Rect(2, 1, 1, 4), Rect(0, 3, 8, 6), kInk));
    EXPECT_TRUE(DrawMonoMask(*dest, mask, Rect(2, 1, 2, 4), Rect(0, 3, 8, 6), kInk));
}

TEST(MakeMono1, WidensToWholeBytesWithWhiteColumns) {
    struct Case { int32_t width; bool widen; int32_t want; };
    // 13 and 1 go up to the next multiple of 8, 16 already is one, and an empty width stays empty
    // rather than becoming one byte.
    const Case cases[] = {{13, true, 16}, {13, false, 13}, {16, true, 16}, {1, true, 8}, {0, true, 0}};
    for (const Case& k : cases) {
        auto b = Picture(k.width, 3, 0x00FFFFFF);  // white
        if (k.width > 0) {
            Set32(*b, 0, 0, 0x00000000);  // black
            Set32(*b, k.width - 1, 2, 0x00FF0000);  // red counts as ink too
        }
        // The brush has the colour of the red pixel, which must still become ink: the background
        // is white, whatever the brush says.
        b->Canvas()->Brush.Color = RGB(255, 0, 0);
        b->Canvas()->MoveTo(5, 5);
        MakeMono1(*b, k.widen);
        EXPECT_EQ(b->PixelFormat(), pf1bit);
        ASSERT_EQ(b->Width(), k.want) << k.width;
        // The pen was moved to (5, 5) above; the conversion leaves it back at the origin.
        EXPECT_EQ(b->Canvas()->PenPos, (TPoint{0, 0}));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < k.want; ++x) {
                // Added columns lie beyond k.width - 1 and so must be white. At width 1 both marks
                // fall into column 0, in rows 0 and 2.
                const bool ink = (x == 0 && y == 0) || (x == k.width - 1 && y == 2);
                EXPECT_EQ(MaskInk(*b, x, y), ink) << k.width << ": " << x << "," << y;
            }
    }
}

TEST(CropPictureAndMask, CutsToTheRectangleRoundedToWholeBytes) {
    auto picture = Picture(20, 10);
    // Red holds the row, green the column and blue the column plus 1, so each pixel is unique and
    // a shift by one shows.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) Set32(*picture, x, y, uint32_t(0x00010000 * y + 0x101 * x + 1));
    TBitmap mask(20, 10, pf1bit);
    for (int32_t y = 0; y < 10; ++y) FillRaw(mask.ScanLine(y), pf1bit, 0, 20, 0);  // all ink
    // The rectangle is 13 wide and 5 high, and the width is rounded up to 16. Output pixel (0, 0)
    // is source pixel (3, 2), which holds 0x020304.
    ASSERT_TRUE(CropPictureAndMask(*picture, mask, Rect(3, 2, 16, 7)));
    ASSERT_EQ(picture->Width(), 16);
    ASSERT_EQ(picture->Height(), 5);
    EXPECT_EQ(picture->PixelFormat(), pf32bit);
    ASSERT_EQ(mask.Width(), 16);
    ASSERT_EQ(mask.Height(), 5);
    EXPECT_EQ(mask.PixelFormat(), pf1bit);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // Columns 13 to 15 are filler from the rounding: black in the picture and background
            // in the mask, although the source had pixels there.
            const bool inside = x < 13;
            EXPECT_EQ(Get32(*picture, x, y) & 0xFFFFFF,
                      inside ? uint32_t(0x00010000 * (y + 2) + 0x101 * (x + 3) + 1) : 0u) << x << "," << y;
            EXPECT_EQ(MaskInk(mask, x, y), inside) << x << "," << y;
        }
}

TEST(CropPictureAndMask, EmptyPicturesAndImpossibleSizes) {
    TBitmap empty, mask(8, 8, pf1bit);
    // An empty picture is refused before the mask is touched, so the mask keeps its 8 columns.
    EXPECT_FALSE(CropPictureAndMask(empty, mask, Rect(0, 0, 4, 4)));
    EXPECT_EQ(mask.Width(), 8);

    // An empty mask stays empty while the picture is cut.
    auto picture = Picture(10, 10, 0x00ABCDEF);
    TBitmap noMask;
    // 4 columns become 8 by the rounding; the 2 rows are not rounded.
    ASSERT_TRUE(CropPictureAndMask(*picture, noMask, Rect(1, 1, 5, 3)));
    EXPECT_EQ(picture->Width(), 8);
    EXPECT_EQ(picture->Height(), 2);
    EXPECT_TRUE(noMask.Empty());

    // A rectangle no bitmap can hold fails and leaves both as they were.
    auto kept = Picture(10, 10, 0x00ABCDEF);
    EXPECT_FALSE(CropPictureAndMask(*kept, mask, Rect(0, 0, INT32_MAX, INT32_MAX)));
    // The width from INT32_MIN to INT32_MAX does not fit a 32-bit integer, so a plain subtraction
    // would wrap to a small number instead of failing.
    EXPECT_FALSE(CropPictureAndMask(*kept, mask, Rect(INT32_MIN, 0, INT32_MAX, 10)));
    EXPECT_EQ(kept->Width(), 10);
    EXPECT_EQ(Get32(*kept, 9, 9), 0x00ABCDEFu);
    EXPECT_EQ(mask.Width(), 8);
}

TEST(MaskRowHasOpaqueByte, WholeBytesAndTheShortLastByte) {
    // A byte counts when all its pixels inside the width are ink, that is 0 bits, and one such
    // byte is enough. Bits past the width are ignored: with 3 pixels 0x1F passes since its upper
    // three bits are 0, while 0x20 sets the third. A width of 0 has no byte to find.
    struct Case { int32_t width; std::vector<uint8_t> row; bool want; };
    const Case cases[] = {
        {12, {0x01, 0x0F}, true},   // the leading 4 bits of the second byte are 0
        {12, {0x01, 0x1F}, false},  // one of them is background
        {8, {0x00}, true},
        {8, {0x01}, false},
        {16, {0xFF, 0x00}, true},
        {3, {0x1F}, true},
        {3, {0x20}, false},
        {7, {0x01}, true},
        {15, {0x80, 0x01}, true},
        {15, {0x80, 0x02}, false},
        {0, {0x00}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(MaskRowHasOpaqueByte(k.row.data(), k.width), k.want) << k.width;
}

TEST(MaskCoversRect, NeedsEightOpaquePixelsOnAByteOfTheRectangle) {
    // A white picture with a black run of length n at column x of row 3.
    struct Case { int32_t runAt, runLength; TRect rect; bool want; };
    // Bytes are counted from the rectangle's left edge and not the picture's. A run over columns 4
    // to 11 fills no byte when the rectangle starts at 0, but exactly the first when it starts at
    // 4.
    const Case cases[] = {
        {8, 8, Rect(0, 0, 40, 8), true},
        {8, 7, Rect(0, 0, 40, 8), false},
        {4, 8, Rect(0, 0, 40, 8), false},   // straddles two bytes
        {4, 8, Rect(4, 0, 40, 8), true},    // the rectangle's own bytes count
        {4, 8, Rect(4, 4, 40, 8), false},   // the run's row is outside
        {30, 5, Rect(0, 0, 35, 8), true},   // all of the short last byte (bits 32 to 34)
        {0, 40, Rect(0, 0, 0, 8), false},
    };
    for (const Case& k : cases) {
        auto p = Picture(40, 8, 0x00FFFFFF);
        // Any colour other than white counts as opaque, not just black.
        for (int32_t x = k.runAt; x < k.runAt + k.runLength; ++x) Set32(*p, x, 3, 0x00102030);
        EXPECT_EQ(MaskCoversRect(*p, k.rect), k.want) << k.runAt << "+" << k.runLength;
    }
    // The whole picture is ink, so the false below comes from a rectangle too large to hold and
    // not from a lack of opaque pixels.
    auto p = Picture(40, 8, 0);
    EXPECT_FALSE(MaskCoversRect(*p, Rect(0, 0, INT32_MAX, INT32_MAX)));
}

}  // namespace
}  // namespace qen
