// Text on the installed Japanese fonts: face names to faces, cell metrics,
// advances per character, and 1-bit rendering checked by shape.
#include "platform/FontRenderer.h"

#include "platform/Cp932.h"
#include "platform/PixelCodec.h"
#include "platform/TBitmap.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>

namespace qen {
namespace {

// Face names and text are passed in code page 932. The call to value() throws if a literal cannot
// be converted, so a bad test string does not go unnoticed.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A negative height sets the character height and a positive one the height of the whole cell,
// leading included.
TFont FontOf(const char* utf8Name, int32_t height, TFontStyles style = 0) {
    TFont f;
    f.Name = Sjis(utf8Name);
    f.Height = height;
    f.Style = style;
    return f;
}

// In a 1-bit bitmap a 0 bit is ink and a 1 bit is the white background.
bool Ink(const TBitmap& b, int32_t x, int32_t y) { return ReadRaw(b.ScanLine(y), pf1bit, x) == 0; }

// A skip in SetUp keeps the test body from running, so a machine without these fonts reports
// skipped tests and not failures.
class FontRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FontFamilyInstalled("IPAGothic") || !FontFamilyInstalled("IPAMincho"))
            GTEST_SKIP() << "the Japanese fonts are not installed";
    }
};

// The Windows face names, in Japanese or English, lead to the matching installed face. An
// installed name stays as it is, and an unknown or empty one falls back to the proportional
// gothic.
TEST_F(FontRenderer, FaceNamesMapToTheInstalledJapaneseFaces) {
    struct Case { const char* name; const char* family; };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},    {"MS Gothic", "IPAGothic"},        {"MS PMincho", "IPAPMincho"},
        {"MS UI Gothic", "IPAPGothic"},   {"IPAMincho", "IPAMincho"},        {"IPA明朝", "IPA明朝"},
        {"No Such Face", "IPAPGothic"},   {"", "IPAPGothic"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvedFontFamily(FontOf(c.name, -16)), c.family) << c.name;

    EXPECT_TRUE(FontFamilyInstalled(Sjis("IPAゴシック")));
    EXPECT_TRUE(FontFamilyInstalled("ipapgothic"));
    // This query looks at installed names without the mapping above, so a face name that can be
    // drawn through a substitute still counts as absent.
    EXPECT_FALSE(FontFamilyInstalled(Sjis("ＭＳ ゴシック")));
    EXPECT_FALSE(FontFamilyInstalled(""));
}

TEST_F(FontRenderer, HeightsGiveTheCellOrTheCharacterHeight) {
    const TTextMetric em = GetTextMetrics(FontOf("IPAGothic", -16));
    EXPECT_EQ(em.tmHeight, em.tmAscent + em.tmDescent);
    // At height -16 the characters take 16 pixels, and what the cell has beyond that is the
    // internal leading.
    EXPECT_EQ(em.tmInternalLeading, em.tmHeight - 16);
    EXPECT_GE(em.tmInternalLeading, 0);
    EXPECT_GT(em.tmAscent, em.tmDescent);
    const TTextMetric cell = GetTextMetrics(FontOf("IPAGothic", 20));
    EXPECT_EQ(cell.tmHeight, 20);

    TFont points;
    points.SetSize(12);
    // Points become pixels at 96 per inch: 12 * 96 / 72 = 16, stored negative as a character
    // height.
    EXPECT_EQ(points.Height, -16);
    EXPECT_EQ(points.Size(), 12);
    points.SetSize(9);
    EXPECT_EQ(points.Height, -12);
    // The exact result is -8.25, rounded to the nearest whole number.
    EXPECT_EQ(MulDiv(-11, 72, 96), -8);
}

TEST_F(FontRenderer, AdvancesPerCharacter) {
    const TFont fixed = FontOf("ＭＳ ゴシック", -16);
    const std::string text = Sjis("Ab漢字");
    const std::vector<int32_t> widths = CharacterWidths(fixed, text);
    // One width per character, not per byte: the text has 6 bytes but 4 characters. At this size
    // they are 8, 8, 16 and 16 pixels wide.
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_EQ(widths[2], 2 * widths[0]) << "full-width is twice half-width in a fixed face";
    EXPECT_EQ(widths[2], 16);
    const TTextSize extent = TextExtent(fixed, text);
    EXPECT_EQ(extent.cx, std::accumulate(widths.begin(), widths.end(), 0));
    EXPECT_EQ(extent.cy, GetTextMetrics(fixed).tmHeight);

    const TFont proportional = FontOf("ＭＳ Ｐゴシック", -16);
    EXPECT_LT(TextExtent(proportional, "iiii").cx, TextExtent(proportional, "WWWW").cx);
    EXPECT_EQ(TextExtent(fixed, "iiii").cx, TextExtent(fixed, "WWWW").cx);

    // A synthesised bold widens each character by one pixel.
    const std::vector<int32_t> bold = CharacterWidths(FontOf("ＭＳ ゴシック", -16, fsBold), text);
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_EQ(bold[i], widths[i] + 1) << i;
    EXPECT_TRUE(TextExtent(fixed, "").cx == 0);
}

TEST_F(FontRenderer, OneBitRenderStaysInsideTheCells) {
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐ明朝"}) {
        const TFont font = FontOf(face, -16);
        const std::string text = Sjis("Ag漢字");
        TBitmap b(200, 40, pf1bit);  // white: background
        const int32_t x0 = 10, y0 = 5;
        DrawTextInk(b, font, x0, y0, text);
        const TTextMetric m = GetTextMetrics(font);
        const std::vector<int32_t> widths = CharacterWidths(font, text);
        // Holds the left edge of each cell and, at the end, the right edge of the last. In the
        // fixed face that is 10, 18, 26, 42 and 58.
        std::vector<int32_t> starts{x0};
        for (int32_t w : widths) starts.push_back(starts.back() + w);

        std::vector<int> inkPerCharacter(widths.size(), 0);
        bool belowBaseline = false;
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t x = 0; x < b.Width(); ++x) {
                if (!Ink(b, x, y)) continue;
                ASSERT_GE(y, y0) << face;
                ASSERT_LT(y, y0 + m.tmHeight) << face;
                // One pixel of overhang is allowed at either side of the line, but none above or
                // below the cell.
                ASSERT_GE(x, x0 - 1) << face;
                ASSERT_LE(x, starts.back() + 1) << face;
                if (y >= y0 + m.tmAscent) belowBaseline = true;
                // Counts ink by cell, so a character that was left out or drawn in its neighbour's
                // place shows up as a low count.
                for (size_t i = 0; i < widths.size(); ++i)
                    if (x >= starts[i] && x < starts[i + 1]) ++inkPerCharacter[i];
            }
        for (size_t i = 0; i < widths.size(); ++i) EXPECT_GT(inkPerCharacter[i], 3) << face << " character " << i;
        EXPECT_GT(inkPerCharacter[2], inkPerCharacter[0]) << face << ": a kanji has more strokes than A";
        EXPECT_TRUE(belowBaseline) << face << ": g descends below the baseline";
    }
}

TEST_F(FontRenderer, StylesColoursAndClipping) {
    TBitmap b(100, 30, pf32bit);
    TFont font = FontOf("ＭＳ ゴシック", -16, fsUnderline);
    font.Color = RGB(255, 0, 0);
    // Spaces leave no ink of their own, so a red pixel can come from the underline alone.
    const std::string spaces = "    ";
    b.Canvas()->TextOut(4, 2, spaces);
    const TTextMetric m = GetTextMetrics(font);
    int underlineRows = 0;
    for (int32_t y = 0; y < 30; ++y) {
        int red = 0;
        for (int32_t x = 0; x < 100; ++x) red += b.Canvas()->Pixel(x, y) == RGB(255, 0, 0);
        // The red font has not been given to the canvas yet, so the text above was drawn with the
        // canvas's own font.
        EXPECT_EQ(red, 0) << "the canvas font is not the one drawn with";
    }
    b.Canvas()->Font = font;
    b.Canvas()->TextOut(4, 2, spaces);
    // TextOut moves the pen to the end of the text and leaves its height unchanged.
    EXPECT_EQ(b.Canvas()->PenPos, (TPoint{4 + TextExtent(font, spaces).cx, 2}));
    for (int32_t y = 0; y < 30; ++y) {
        int red = 0;
        for (int32_t x = 0; x < 100; ++x) red += b.Canvas()->Pixel(x, y) == RGB(255, 0, 0);
        if (red) {
            // The row must have as many red pixels as the text is wide, without gaps between the
            // characters.
            EXPECT_EQ(red, TextExtent(font, spaces).cx) << "an underline spans the text, row " << y;
            EXPECT_GT(y, 2 + m.tmAscent - 1);
            EXPECT_LT(y, 2 + m.tmHeight);
            ++underlineRows;
        }
    }
    EXPECT_GE(underlineRows, 1);

    // Opaque text fills its cell with the brush first.
    b.Canvas()->Brush.Color = RGB(0, 255, 0);
    b.Canvas()->TextFlags = ETO_OPAQUE;
    b.Canvas()->Font.Style = 0;
    b.Canvas()->TextOut(50, 2, "i");
    // The top left corner of the cell is free of the letter's strokes, so it shows the brush
    // colour.
    EXPECT_EQ(b.Canvas()->Pixel(50, 2), RGB(0, 255, 0));

    // Text partly or wholly outside the bitmap draws what falls inside.
    TBitmap small(8, 8, pf1bit);
    // These calls have no expectation after them; they must come back without failing. The last
    // uses a very large glyph to reach the clipping on an 8 by 8 bitmap.
    DrawTextInk(small, FontOf("IPAGothic", -16, fsBold | fsItalic | fsStrikeOut), -5, -5, Sjis("漢字"));
    DrawTextInk(small, FontOf("IPAGothic", -16), 1000, 1000, "A");
    DrawTextInk(small, FontOf("IPAGothic", -5000), -100, -100, "A");
}

TEST_F(FontRenderer, PrivateFontsComeFromFiles) {
    const char* candidates[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"};
    std::string font;
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) font = c;
    if (font.empty()) GTEST_SKIP() << "no font file to copy";
    test::TempFolder folder;
    std::filesystem::copy_file(font, folder / "private.ttf");
    folder.WriteFile("junk.ttf", "not a font");
    EXPECT_FALSE(AddPrivateFont(folder / "junk.ttf"));
    EXPECT_FALSE(AddPrivateFont(folder / "missing.ttf"));
    EXPECT_TRUE(AddPrivateFont(folder / "private.ttf"));
    // The fixture already asks for this family, so these two lines check that it can still be
    // found and measured with a private copy added.
    EXPECT_TRUE(FontFamilyInstalled("IPAGothic"));
    EXPECT_GT(TextExtent(FontOf("IPAGothic", -16), "A").cx, 0);
    EXPECT_TRUE(RemovePrivateFont(folder / "private.ttf"));
    // A file that has been removed is no longer registered, so a second removal fails.
    EXPECT_FALSE(RemovePrivateFont(folder / "private.ttf"));
}

// Steps of 3 from -20 to 10 meet all eight bit positions within a byte, where the 1-bit drawing
// has to shift its masks differently.
TEST_F(FontRenderer, OneBitInkMatchesTheInkOfOtherFormats) {
    // The same line at every bit offset, hanging over either edge, plain and
    // bold, black and white ink: 1-bit rows get exactly the pixels a 32-bit
    // picture gets.
    const std::string text = Sjis("Wg漢字あ、");
    for (TFontStyles style : {TFontStyles(0), TFontStyles(fsBold)})
        for (TColor colour : {clBlack, clWhite})
            for (int32_t x = -20; x < 12; x += 3) {
                TFont font = FontOf("ＭＳ Ｐゴシック", -17, style);
                font.Color = colour;
                TBitmap mono(70, 24, pf1bit), full(70, 24, pf32bit);
                // White ink needs black paper, so in that pass the 1-bit drawing has to set bits
                // where black ink clears them.
                const TColor paper = colour == clBlack ? clWhite : clBlack;
                for (TBitmap* b : {&mono, &full}) {
                    b->Canvas()->Brush.Color = paper;
                    b->Canvas()->FillRect(Rect(0, 0, 70, 24));
                    DrawTextInk(*b, font, x, 2, text);
                }
                int inked = 0;
                for (int32_t py = 0; py < 24; ++py)
                    for (int32_t px = 0; px < 70; ++px) {
                        const bool ink = full.Canvas()->Pixel(px, py) == colour;
                        ASSERT_EQ(mono.Canvas()->Pixel(px, py) == colour, ink) << px << "," << py << " x " << x;
                        inked += ink;
                    }
                // Two empty pictures would also agree, so each position must show a real amount of
                // ink.
                EXPECT_GT(inked, 20) << x;
            }
}

}  // namespace
}  // namespace qen
