/*
 * Checks DirectBmpControl, a view that reads and writes the rows of a TBitmap in place. Most tests
 * fill small bitmaps with known stored values, attach views to them, run one operation and compare
 * raw pixels, including those that must stay untouched. Copies, blends, fills and fades are
 * checked for clipping, for the depth pairs they accept and for exact rounding. Blends and
 * conversions also run with DirectMmxAvailable off and on, which must not change a byte; that
 * switch is global, so tests that set it put HasMmx() back at their end. The last part draws
 * textured quadrilaterals whose texels name their own position.
 */
#include "graphics/DirectBmpControl.h"

#include "platform/PixelCodec.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace qen {
namespace {

// Attach takes the first and last row, both included, hence Height() - 1. The view points into the
// bitmap, so the bitmap must outlive it.
void AttachAll(DirectBmpControl& view, TBitmap& bitmap) {
    ASSERT_TRUE(view.Attach(bitmap, 0, bitmap.Height() - 1));
}

// Raw and SetRaw work on the stored value, such as a palette index or a 5-6-5 word, with no
// conversion to a colour. That lets one table of numbers serve several depths.
uint32_t Raw(const TBitmap& b, int32_t x, int32_t y) { return ReadRaw(b.ScanLine(y), b.PixelFormat(), x); }
void SetRaw(TBitmap& b, int32_t x, int32_t y, uint32_t v) { WriteRaw(b.ScanLine(y), b.PixelFormat(), x, v); }

// A bitmap whose every pixel holds one stored value.
struct Filled : TBitmap {
    Filled(int32_t w, int32_t h, TPixelFormat format, uint32_t value) : TBitmap(w, h, format) {
        for (int32_t y = 0; y < h; ++y) FillRaw(ScanLine(y), format, 0, w, value);
    }
};

// All bytes of a bitmap, padding included.
std::vector<uint8_t> Bytes(const TBitmap& b) {
    std::vector<uint8_t> out;
    // RowBytes covers the padding as well, so comparing two results also catches writes past the
    // last pixel of a row.
    for (int32_t y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.RowBytes());
    return out;
}

TEST(DirectBmpControl, AttachDerivesTheFormatAndRowLength) {
    struct Case {
        TPixelFormat format;
        int32_t width;
        uint8_t bits, formatClass, bytes, perByte;
        uint32_t pixelMask, rowLength;
        int32_t paletteSize;
    };
    // Row lengths round up to 4 bytes: 33 pixels take 33 bits, so 8 bytes at 1 bit; 17 bytes, so
    // 20, at 4 bits; and 99 bytes, so 100, at 24 bits. The 15-bit format reports 15 bits but takes
    // 2 bytes. FormatClass is 3 for both 1-bit and 24-bit, so it does not identify a format by
    // itself.
    const Case cases[] = {
        {pf1bit, 33, 1, 3, 1, 8, 1, 8, 2},
        {pf4bit, 33, 4, 1, 1, 2, 15, 20, 16},
        {pf8bit, 33, 8, 0, 1, 1, 255, 36, 256},
        {pf15bit, 3, 15, 2, 2, 1, 0x7FFF, 8, 0},
        {pf16bit, 2, 16, 2, 2, 1, 0xFFFF, 4, 0},
        {pf24bit, 33, 24, 3, 3, 1, 0xFFFFFF, 100, 0},
        {pf32bit, 5, 32, 4, 4, 1, 0xFFFFFFFF, 20, 0},
    };
    for (const Case& c : cases) {
        TBitmap b(c.width, 2, c.format);
        DirectBmpControl view;
        ASSERT_TRUE(view.Attach(b, 0, 1));
        EXPECT_EQ(view.BitsPerPixel(), c.bits) << c.bits;
        EXPECT_EQ(view.FormatClass(), c.formatClass) << c.bits;
        EXPECT_EQ(view.BytesPerPixel(), c.bytes) << c.bits;
        EXPECT_EQ(view.PixelsPerByte(), c.perByte) << c.bits;
        EXPECT_EQ(view.PixelMask(), c.pixelMask) << c.bits;
        EXPECT_EQ(view.RowLength(), c.rowLength) << c.bits;
        EXPECT_EQ(view.PaletteSize(), c.paletteSize) << c.bits;
        EXPECT_EQ(view.Bounds(), Rect(0, 0, c.width, 2));
        // The row pointer is the bitmap's own scan line, not a copy.
        EXPECT_EQ(view.Row(1), b.ScanLine(1));
    }
}

TEST(DirectBmpControl, PalettesAreGreyRamps) {
    TBitmap one(1, 1, pf1bit), four(1, 1, pf4bit), eight(1, 1, pf8bit);
    DirectBmpControl a, b, c;
    AttachAll(a, one);
    AttachAll(b, four);
    AttachAll(c, eight);
    EXPECT_EQ(a.PaletteEntry(0), 0u);
    EXPECT_EQ(a.PaletteEntry(1), 0xFFFFFFu);
    // Entry i of the 4-bit ramp is i * 16 in each channel, so 14 gives 0xE0. The last entry is the
    // exception: it is 0xFF rather than 0xF0, so the ramp ends in full white.
    EXPECT_EQ(b.PaletteEntry(1), 0x101010u);
    EXPECT_EQ(b.PaletteEntry(14), 0xE0E0E0u);
    EXPECT_EQ(b.PaletteEntry(15), 0xFFFFFFu);
    EXPECT_EQ(c.PaletteEntry(77), 0x4D4D4Du);
}

TEST(DirectBmpControl, CallersRowTableMustHoldTheBitmap) {
    TBitmap b(4, 5, pf32bit);
    uint8_t marker = 0;
    // Four entries for five rows. Attach must refuse before it writes anything, which the marker
    // pointers show.
    std::vector<uint8_t*> table(4, &marker);
    DirectBmpControl shortView(table);
    EXPECT_FALSE(shortView.Attach(b, 0, 4));
    for (uint8_t* p : table) EXPECT_EQ(p, &marker);  // left as it was

    table.assign(5, nullptr);
    DirectBmpControl view(table);
    ASSERT_TRUE(view.Attach(b, -3, 100));  // cut to the bitmap's rows
    // The row pointers appear in the caller's vector, so the view works with that storage and the
    // vector has to stay in place while the view is used.
    for (int y = 0; y < 5; ++y) EXPECT_EQ(table[size_t(y)], b.ScanLine(y));
}

// Only the rows given to Attach are reached, whatever rectangle comes.
TEST(DirectBmpControl, OperationsStayInsideTheAttachedRows) {
    Filled b(3, 6, pf32bit, 0);
    DirectBmpControl view;
    ASSERT_TRUE(view.Attach(b, 2, 3));
    // Attach counts its last row in, while a rectangle's bottom is left out: rows 2 and 3 become
    // top 2 and bottom 4.
    EXPECT_EQ(view.Reachable(), Rect(0, 2, 3, 4));
    EXPECT_TRUE(view.FillRect(Rect(0, 0, 3, 6), 0x01020304));
    EXPECT_TRUE(view.FadeAlpha(Rect(0, 0, 3, 6), 0x80));
    DirectBmpControl::FillRows(view, 0, 5, 0x11);
    Filled src(3, 6, pf32bit, 0xFFAABBCC);
    DirectBmpControl source;
    AttachAll(source, src);
    // The copy comes last and replaces what the fill, the fade and FillRows left in rows 2 and 3.
    // The zeros expected in the other rows therefore cover all four operations.
    view.CopyFrom(Rect(0, 0, 3, 6), source, Rect(0, 0, 3, 6));
    for (int y = 0; y < 6; ++y) {
        const bool inside = y == 2 || y == 3;
        EXPECT_EQ(Raw(b, 1, y), inside ? 0xFFAABBCCu : 0u) << "row " << y;
    }
}

// One source pixel copied into one destination pixel, by depth pair.
TEST(DirectBmpControl, CopyFromConvertsByDepthPair) {
    struct Case {
        const char* what;
        TPixelFormat dest;
        uint32_t before;
        TPixelFormat source;
        uint32_t pixel;
        uint32_t want;
    };
    // Pairs that convert nothing must leave the old value, so their value before differs from the
    // source pixel. Going from 32 to 8 bits takes the top byte, 0x7F of 0x7F123456, and not a grey
    // made from the colour. Going from 24 to 32 bits leaves the top byte of the destination alone,
    // so 0xAB000000 becomes 0xAB030201.
    const Case cases[] = {
        {"32 <- 32 as it is", pf32bit, 0, pf32bit, 0x11223344, 0x11223344},
        {"24 <- 24 as it is", pf24bit, 0, pf24bit, 0x112233, 0x112233},
        {"16 <- 16 as it is", pf16bit, 0, pf16bit, 0xBEEF, 0xBEEF},
        {"15 <- 15 as it is", pf15bit, 0, pf15bit, 0x1234, 0x1234},
        {"8 <- 8 as it is", pf8bit, 0, pf8bit, 0x99, 0x99},
        {"1 <- 1 nothing", pf1bit, 0, pf1bit, 1, 0},
        {"4 <- 4 nothing", pf4bit, 3, pf4bit, 9, 3},
        {"24 <- 8 through the grey ramp", pf24bit, 0, pf8bit, 7, 0x070707},
        {"24 <- 32 drops the alpha byte", pf24bit, 0, pf32bit, 0xAA112233, 0x112233},
        {"32 <- 8 through the ramp, alpha 255", pf32bit, 0, pf8bit, 0x42, 0xFF424242},
        {"32 <- 24 keeps the destination alpha", pf32bit, 0xAB000000, pf24bit, 0x030201, 0xAB030201},
        {"8 <- 32 takes the alpha byte", pf8bit, 0, pf32bit, 0x7F123456, 0x7F},
        {"24 <- 16 nothing", pf24bit, 0x010101, pf16bit, 0xFFFF, 0x010101},
        {"32 <- 15 nothing", pf32bit, 0x01010101, pf15bit, 0x7FFF, 0x01010101},
        {"8 <- 24 nothing", pf8bit, 5, pf24bit, 0xFFFFFF, 5},
        {"32 <- 1 nothing", pf32bit, 9, pf1bit, 1, 9},
        {"16 <- 15 nothing", pf16bit, 9, pf15bit, 0x7FFF, 9},
    };
    for (const Case& c : cases) {
        Filled d(2, 1, c.dest, c.before);
        Filled s(1, 1, c.source, c.pixel);
        DirectBmpControl dv, sv;
        AttachAll(dv, d);
        AttachAll(sv, s);
        // Column 1 is the target so that column 0 can show a stray write; at 1 and 4 bits both
        // pixels share one byte.
        dv.CopyFrom(Rect(1, 0, 2, 1), sv, Rect(0, 0, 1, 1));
        EXPECT_EQ(Raw(d, 1, 0), c.want) << c.what;
        EXPECT_EQ(Raw(d, 0, 0), c.before) << c.what;
    }
}

// The clipping shared by the copy and the blends: rectangles of different
// sizes line up at their top-left corners and are cut to both views.
TEST(DirectBmpControl, PairClippingMovesBothRectangles) {
    struct Case {
        const char* what;
        TRect dest, source;
        int32_t dx, dy, sx, sy, w, h;  // the region expected to change
    };
    // In the first case the source loses its two columns left of 0, so the destination start moves
    // from 0 to 2 and two columns remain. With a left edge of INT32_MIN, the cut moves the other
    // rectangle by 2^31 columns, far past its view, so nothing is left. The width of such a
    // rectangle doesn't fit in 32 bits either, and must not wrap into a small one.
    const Case cases[] = {
        {"source starts left of its view", Rect(0, 0, 4, 2), Rect(-2, 0, 2, 2), 2, 0, 0, 0, 2, 2},
        {"destination starts left of its view", Rect(-1, 0, 3, 1), Rect(0, 0, 4, 1), 0, 0, 1, 0, 3, 1},
        {"source starts above its view", Rect(1, 1, 3, 4), Rect(0, -1, 2, 2), 1, 2, 0, 0, 2, 2},
        {"ends past the source", Rect(0, 0, 4, 4), Rect(6, 2, 10, 6), 0, 0, 6, 2, 2, 2},
        {"ends past the destination", Rect(6, 3, 10, 5), Rect(0, 0, 4, 2), 6, 3, 0, 0, 2, 1},
        {"the smaller rectangle wins", Rect(0, 0, 3, 3), Rect(2, 1, 7, 2), 0, 0, 2, 1, 3, 1},
        {"wholly outside", Rect(8, 0, 10, 1), Rect(0, 0, 2, 1), 0, 0, 0, 0, 0, 0},
        {"inverted", Rect(3, 0, 1, 1), Rect(0, 0, 2, 1), 0, 0, 0, 0, 0, 0},
        {"extreme coordinates", Rect(INT32_MIN, 0, INT32_MAX, 1), Rect(0, 0, 8, 1), 0, 0, 0, 0, 0, 0},
        {"extreme source", Rect(0, 0, 8, 4), Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 0, 0, 0, 0, 0, 0},
    };
    TBitmap src(8, 4, pf32bit);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) SetRaw(src, x, y, 0x01000000u * uint32_t(1 + x + 8 * y) | 0x00FFFFFF);
    DirectBmpControl sv;
    AttachAll(sv, src);
    // Pass 0 copies and pass 1 blends at alpha 255, which must reach the same region. The blend
    // turns each of these pixels into 0xFFFFFFFF, so it is the copy that shows which source pixel
    // arrived.
    for (int op = 0; op < 2; ++op) {
        for (const Case& c : cases) {
            Filled dst(8, 4, pf32bit, 0);
            DirectBmpControl dv;
            AttachAll(dv, dst);
            if (op == 0)
                dv.CopyFrom(c.dest, sv, c.source);
            else
                EXPECT_TRUE(dv.BlendConstant(c.dest, sv, c.source, 255));
            for (int32_t y = 0; y < 4; ++y) {
                for (int32_t x = 0; x < 8; ++x) {
                    const bool in = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
                    uint32_t want = 0;
                    // Read only inside the region, which keeps the source coordinates within the
                    // bitmap.
                    if (in) want = Raw(src, c.sx + x - c.dx, c.sy + y - c.dy);
                    if (in && op == 1) want |= 0xFF000000;  // the blend sets alpha 255
                    EXPECT_EQ(Raw(dst, x, y), want) << c.what << (op ? " (blend)" : " (copy)") << " at " << x
                                                    << "," << y;
                }
            }
        }
    }
}

TEST(DirectBmpControl, CopyWithinOneBitmapIsSafeWhenTheRectanglesOverlap) {
    const struct {
        int32_t dx, dy;
    } moves[] = {{1, 1}, {-1, -1}, {2, 0}, {0, -2}, {-1, 2}};
    // The moves go both ways along both axes, so no single copying order suits them all: moving by
    // (1, 1) from the top row down would overwrite row 2 before it is read. Moves of two also push
    // the target past an edge, as (0, -2) does with rows -1 to 2, so clipping and overlap meet.
    for (const auto& m : moves) {
        TBitmap b(6, 6, pf24bit), copy(6, 6, pf24bit);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x) SetRaw(b, x, y, uint32_t(0x10000 * y + x + 1));
        copy.Assign(b);
        TBitmap expected(6, 6, pf24bit);
        expected.Assign(b);
        // Expected: the same copy taken from a separate bitmap.
        DirectBmpControl e, c, v1, v2;
        AttachAll(e, expected);
        AttachAll(c, copy);
        e.CopyFrom(Rect(1 + m.dx, 1 + m.dy, 5 + m.dx, 5 + m.dy), c, Rect(1, 1, 5, 5));
        AttachAll(v1, b);
        AttachAll(v2, b);
        // Two separate views of one bitmap: the overlap shows in the row memory, not in the view
        // objects being the same.
        v1.CopyFrom(Rect(1 + m.dx, 1 + m.dy, 5 + m.dx, 5 + m.dy), v2, Rect(1, 1, 5, 5));
        EXPECT_EQ(Bytes(b), Bytes(expected)) << m.dx << "," << m.dy;
    }
}

TEST(DirectBmpControl, BlendConstantMixesByOneWeight) {
    struct Case {
        const char* what;
        TPixelFormat dest;
        uint32_t before;
        TPixelFormat source;
        uint32_t pixel;
        uint8_t alpha;
        bool result;
        uint32_t want;
    };
    // The expected values fit a weight out of 256 equal to alpha plus 1 from 128 up: 64 stays 64,
    // 128 becomes 129 and 255 becomes 256, a full copy. At 129, red 100 towards 200 gives 100 +
    // 12900 / 256 = 150 (0x96), and blue 250 towards 48 gives 148 (0x94), rounded down. A refused
    // pair returns false and leaves the pixel.
    const Case cases[] = {
        {"alpha 0 touches nothing", pf32bit, 0x12345678, pf32bit, 0xFFFFFFFF, 0, true, 0x12345678},
        {"alpha 0 even on an 8-bit destination", pf8bit, 9, pf32bit, 0, 0, true, 9},
        {"alpha 255 copies and sets alpha 255", pf32bit, 0x00000000, pf32bit, 0x00C8640A, 255, true, 0xFFC8640A},
        {"alpha 128 weighs 129", pf32bit, 0x00640AFA, pf32bit, 0x11C80A30, 128, true, 0xFF960A94},
        {"24-bit destination has no alpha byte", pf24bit, 0x640AFA, pf24bit, 0xC80A30, 128, true, 0x960A94},
        {"alpha 64 into 24 from 32", pf24bit, 0x6464FA, pf32bit, 0x00C8C80A, 64, true, 0x7D7DBE},
        {"8-bit source through the grey ramp", pf24bit, 0x000000, pf8bit, 77, 255, true, 0x4D4D4D},
        {"8-bit destination refused", pf8bit, 9, pf32bit, 0xFFFFFFFF, 255, false, 9},
        {"16-bit destination refused", pf16bit, 9, pf32bit, 0xFFFFFFFF, 255, false, 9},
        {"16-bit source refused", pf32bit, 9, pf16bit, 0xFFFF, 255, false, 9},
        {"1-bit source refused", pf24bit, 9, pf1bit, 1, 255, false, 9},
    };
    for (const Case& c : cases) {
        Filled d(1, 1, c.dest, c.before);
        Filled s(1, 1, c.source, c.pixel);
        DirectBmpControl dv, sv;
        AttachAll(dv, d);
        AttachAll(sv, s);
        EXPECT_EQ(dv.BlendConstant(Rect(0, 0, 1, 1), sv, Rect(0, 0, 1, 1), c.alpha), c.result) << c.what;
        EXPECT_EQ(Raw(d, 0, 0), c.want) << c.what;
    }
    // Nothing to do is a success even for a destination that could not blend.
    TBitmap d(1, 1, pf8bit), s(1, 1, pf32bit);
    DirectBmpControl dv, sv;
    AttachAll(dv, d);
    AttachAll(sv, s);
    // The target lies outside the 1 x 1 view, so it is cut to nothing before the depth could
    // matter.
    EXPECT_TRUE(dv.BlendConstant(Rect(5, 5, 6, 6), sv, Rect(0, 0, 1, 1), 255));
}

TEST(DirectBmpControl, BlendAlphaMixesBySourceAlpha) {
    struct Case {
        const char* what;
        TPixelFormat dest;
        uint32_t before;
        uint32_t pixel;  // 32-bit source, alpha in the top byte
        uint8_t global;
        bool invert;
        uint32_t want;
    };
    // A 24-bit destination uses the source alpha alone, and a global alpha matters there only when
    // it is 0. A 32-bit destination multiplies the two weights: 200 and 200 become 201 * 200 / 256
    // = 157. Global 1 with alpha 200 comes to 0, and the pixel then keeps even its old alpha byte,
    // while global 1 with alpha 255 has weight 1 and sets alpha to 255. Inversion uses 255 -
    // alpha, so 100 becomes 155 and weighs 156.
    const Case cases[] = {
        {"24: alpha 0 leaves the pixel", pf24bit, 0x640AFA, 0x00C80A30, 255, false, 0x640AFA},
        {"24: alpha 255 copies", pf24bit, 0x640AFA, 0xFFC80A30, 255, false, 0xC80A30},
        {"24: alpha 128 weighs 129", pf24bit, 0x640AFA, 0x80C80A30, 255, false, 0x960A94},
        {"24: the global alpha does not scale", pf24bit, 0x640AFA, 0x80C80A30, 1, false, 0x960A94},
        {"24: inverted alpha 0 copies", pf24bit, 0x640AFA, 0x00C80A30, 255, true, 0xC80A30},
        {"24: inverted alpha 255 leaves", pf24bit, 0x640AFA, 0xFFC80A30, 255, true, 0x640AFA},
        {"24: inverted alpha 100 weighs 156", pf24bit, 0x640AFA, 0x64C80A30, 255, true, 0xA00A7E},
        {"24: global 0 does nothing", pf24bit, 0x640AFA, 0xFFC80A30, 0, false, 0x640AFA},
        {"32 global 255: blends, alpha 255", pf32bit, 0x00640AFA, 0x80C80A30, 255, false, 0xFF960A94},
        {"32 global 255: alpha 0 keeps the pixel", pf32bit, 0x12640AFA, 0x00C80A30, 255, false, 0x12640AFA},
        {"32 global 128 alpha 255: weight 129", pf32bit, 0x00640AFA, 0xFFC80A30, 128, false, 0xFF960A94},
        {"32 global 200 alpha 200: weight 157", pf32bit, 0x00640AFA, 0xC8C80A30, 200, false, 0xFFA10A7E},
        {"32 global 1 alpha 255: weight 1, alpha 255", pf32bit, 0x00FF0000, 0xFFFF00FF, 1, false, 0xFFFF0000},
        {"32 global 1 alpha 200: too light, left", pf32bit, 0x00640AFA, 0xC8C80A30, 1, false, 0x00640AFA},
        {"32 global 0 does nothing", pf32bit, 0x00640AFA, 0xFFC80A30, 0, false, 0x00640AFA},
        {"8-bit destination left", pf8bit, 7, 0xFFC80A30, 255, false, 7},
    };
    for (const bool fast : {false, true}) {
        // Selects the form that BlendAlpha runs, so both are held to the same table.
        DirectMmxAvailable = fast;
        for (const Case& c : cases) {
            Filled d(1, 1, c.dest, c.before);
            Filled s(1, 1, pf32bit, c.pixel);
            DirectBmpControl dv, sv;
            AttachAll(dv, d);
            AttachAll(sv, s);
            // The argument order differs from BlendConstant: here the alpha and the inversion come
            // before the source rectangle.
            dv.BlendAlpha(Rect(0, 0, 1, 1), sv, c.global, c.invert, Rect(0, 0, 1, 1));
            EXPECT_EQ(Raw(d, 0, 0), c.want) << c.what << (fast ? " (fast)" : " (plain)");
        }
    }
    // The switch outlives this test, so it goes back to what the processor supports.
    DirectMmxAvailable = HasMmx();
}

// Without a source alpha there is nothing to blend by, so the copy rules hold: 24 into 32 bits
// keeps the destination's 0xAB, and the global alpha has no effect.
TEST(DirectBmpControl, BlendAlphaCopiesASourceThatIsNot32Bits) {
    Filled d(1, 1, pf32bit, 0xAB000000), s(1, 1, pf24bit, 0x030201);
    DirectBmpControl dv, sv;
    AttachAll(dv, d);
    AttachAll(sv, s);
    dv.BlendAlpha(Rect(0, 0, 1, 1), sv, 0, false, Rect(0, 0, 1, 1));  // even at global alpha 0
    EXPECT_EQ(Raw(d, 0, 0), 0xAB030201u);
}

// The two forms of the 24-bit alpha blend give the same bytes, padding
// included, on random pictures of odd sizes and offsets.
TEST(DirectBmpControl, BlendAlphaFastFormMatchesPlainForm) {
    // A fixed seed gives the same pictures on each run, so the round number in a failure is enough
    // to find it again.
    std::mt19937 random(5);
    auto fill = [&](TBitmap& b) {
        for (int32_t y = 0; y < b.Height(); ++y)
            for (size_t i = 0; i < b.RowBytes(); ++i) b.ScanLine(y)[i] = uint8_t(random());
    };
    for (int round = 0; round < 60; ++round) {
        const int32_t w = 1 + int32_t(random() % 37), h = 1 + int32_t(random() % 9);
        // The extra columns and rows leave room for the shifted rectangles below. Source and
        // target rectangles can differ in width, and the narrower one decides.
        TBitmap src(w + 3, h + 1, pf32bit), plain(w + 2, h, pf24bit), fast(w + 2, h, pf24bit);
        fill(src);
        // Alpha bytes of 0 and 255 often, to reach both ends of the weights.
        for (int32_t y = 0; y < src.Height(); ++y)
            for (int32_t x = 0; x < src.Width(); ++x)
                if (random() % 3 == 0) src.ScanLine(y)[4 * x + 3] = random() % 2 ? 0 : 255;
        fill(plain);
        // Both targets need the same starting bytes, since the blend reads them and the padding is
        // compared as well.
        fast.Assign(plain);
        const bool invert = round % 2 == 1;
        // The left edge of 0, 1 or 2 pixels starts the 24-bit row at byte 0, 3 or 6, so the fast
        // form meets different alignments.
        const TRect dr = Rect(int32_t(random() % 3), 0, w + 2, h);
        const TRect sr = Rect(int32_t(random() % 4), 1, w + 3, h + 1);
        DirectBmpControl sv, pv, fv;
        AttachAll(sv, src);
        AttachAll(pv, plain);
        AttachAll(fv, fast);
        DirectMmxAvailable = false;
        pv.BlendAlpha(dr, sv, 255, invert, sr);
        DirectMmxAvailable = true;
        fv.BlendAlpha(dr, sv, 255, invert, sr);
        ASSERT_EQ(Bytes(fast), Bytes(plain)) << "round " << round << " width " << w;
    }
    DirectMmxAvailable = HasMmx();
}

// The 32-bit blends and the format conversions, plain against fast, on
// random pictures and rectangles: every byte the same.
TEST(DirectBmpControl, FastFormsOf32BitBlendsAndConversionsMatchPlainForms) {
    std::mt19937 random(9);
    auto fill = [&](TBitmap& b) {
        for (int32_t y = 0; y < b.Height(); ++y)
            for (size_t i = 0; i < b.RowBytes(); ++i) b.ScanLine(y)[i] = uint8_t(random());
        if (b.PixelFormat() == pf32bit)
            for (int32_t y = 0; y < b.Height(); ++y)
                for (int32_t x = 0; x < b.Width(); ++x)
                    if (random() % 3 == 0) b.ScanLine(y)[4 * x + 3] = random() % 2 ? 0 : 255;
    };
    struct Op {
        TPixelFormat dest, source;
        int kind;  // 0 BlendAlpha, 1 BlendConstant, 2 CopyFrom
    };
    // The five pairs take turns by round, so 200 rounds give 40 to each. The last one extracts the
    // alpha byte into an 8-bit picture.
    const Op ops[] = {{pf32bit, pf32bit, 0}, {pf32bit, pf32bit, 1}, {pf24bit, pf32bit, 2},
                      {pf32bit, pf24bit, 2}, {pf8bit, pf32bit, 2}};
    for (int round = 0; round < 200; ++round) {
        const Op& op = ops[round % 5];
        const int32_t w = 1 + int32_t(random() % 41), h = 1 + int32_t(random() % 7);
        TBitmap src(w + 3, h + 1, op.source), plain(w + 2, h, op.dest), fast(w + 2, h, op.dest);
        fill(src);
        fill(plain);
        fast.Assign(plain);
        const TRect dr = Rect(int32_t(random() % 3), 0, w + 2, h);
        const TRect sr = Rect(int32_t(random() % 4), 1, w + 3, h + 1);
        // About a quarter of the rounds use 255, which single random bytes would rarely reach.
        // CopyFrom ignores both this value and the inversion.
        const uint8_t alpha = random() % 4 == 0 ? 255 : uint8_t(random());
        const bool invert = random() % 2;
        // The plain form writes to one bitmap and the fast form to the other, with the same
        // source, rectangles and alpha.
        for (const bool form : {false, true}) {
            DirectBmpControl sv, dv;
            AttachAll(sv, src);
            AttachAll(dv, form ? fast : plain);
            DirectMmxAvailable = form;
            if (op.kind == 0) dv.BlendAlpha(dr, sv, alpha, invert, sr);
            else if (op.kind == 1) dv.BlendConstant(dr, sv, sr, alpha);
            else dv.CopyFrom(dr, sv, sr);
        }
        ASSERT_EQ(Bytes(fast), Bytes(plain)) << "round " << round << " op " << round % 5 << " alpha " << int(alpha);
    }
    DirectMmxAvailable = HasMmx();
}

TEST(DirectBmpControl, FillRectWritesTheValueInsideTheView) {
    Filled b24(4, 2, pf24bit, 0), b32(4, 2, pf32bit, 0);
    TBitmap b8(4, 2, pf8bit);
    DirectBmpControl v24, v32, v8;
    AttachAll(v24, b24);
    AttachAll(v32, b32);
    AttachAll(v8, b8);
    // The rectangle is cut to columns 0 and 1 of row 1. A 24-bit pixel keeps the low three bytes,
    // 0x332211, and drops 0xAA.
    EXPECT_TRUE(v24.FillRect(Rect(-5, 1, 2, 9), 0xAA332211));
    EXPECT_TRUE(v32.FillRect(Rect(3, -1, 10, 1), 0xAA332211));
    // An 8-bit view is refused, though the rectangle fits and the value would be a valid index.
    EXPECT_FALSE(v8.FillRect(Rect(0, 0, 4, 2), 1));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(Raw(b24, x, y), (x < 2 && y == 1) ? 0x332211u : 0u) << x << "," << y;
            EXPECT_EQ(Raw(b32, x, y), (x == 3 && y == 0) ? 0xAA332211u : 0u) << x << "," << y;
        }
}

TEST(DirectBmpControl, FadeAlphaMovesValuesTowardsTheTarget) {
    struct Case {
        uint8_t target, before, after;
    };
    // Each result fits a mix of the target and the old value, weighted by the old value itself,
    // plus 1 from 128 up, out of 256. For target 128, 64 gives 128 - 64 * 64 / 256 = 112, and 200
    // gives 128 + 72 * 201 / 256 = 184. So 0 becomes the target and 255 stays as it is, whatever
    // the target.
    const Case cases[] = {
        {128, 0, 128}, {128, 64, 112}, {128, 255, 255}, {128, 200, 184}, {128, 128, 128},
        {0, 64, 16},   {0, 200, 157},  {255, 0, 255},   {255, 64, 207},  {255, 200, 211},
    };
    for (const Case& c : cases) {
        // The same alpha is tried as an 8-bit pixel and as the top byte of a 32-bit one, where the
        // colour 0x123456 must survive.
        Filled b8(2, 1, pf8bit, c.before), b32(2, 1, pf32bit, c.before * 0x01000000u | 0x123456);
        DirectBmpControl v8, v32;
        AttachAll(v8, b8);
        AttachAll(v32, b32);
        // The rectangle is cut to column 1; column 0 shows whether the fade strayed to the left.
        EXPECT_TRUE(v8.FadeAlpha(Rect(1, 0, 5, 1), c.target));
        EXPECT_TRUE(v32.FadeAlpha(Rect(1, 0, 5, 1), c.target));
        EXPECT_EQ(Raw(b8, 1, 0), c.after) << int(c.target) << " " << int(c.before);
        EXPECT_EQ(Raw(b8, 0, 0), c.before);
        EXPECT_EQ(Raw(b32, 1, 0), c.after * 0x01000000u | 0x123456) << int(c.target) << " " << int(c.before);
    }
    TBitmap b24(1, 1, pf24bit);
    DirectBmpControl v24;
    AttachAll(v24, b24);
    // A 24-bit pixel has no alpha to fade, so the call reports failure.
    EXPECT_FALSE(v24.FadeAlpha(Rect(0, 0, 1, 1), 0));
}

TEST(DirectBmpControl, FillRowsCutsTheRowsToTheView) {
    Filled b(3, 480, pf24bit, 0);
    DirectBmpControl view;
    AttachAll(view, b);
    // Both row numbers lie outside the view and are cut to 0 and 479. Whole rows are filled: three
    // 24-bit pixels take 9 bytes of a 12-byte row, so the last byte checked is padding.
    DirectBmpControl::FillRows(view, -5, 10000, 0x5A);
    for (int32_t y = 0; y < 480; ++y) ASSERT_EQ(b.ScanLine(y)[b.RowBytes() - 1], 0x5A) << y;  // padding too
    DirectBmpControl::FillRows(view, 7, 6, 0);  // last before first: nothing
    EXPECT_EQ(b.ScanLine(6)[0], 0x5A);
    // Both ends are included, so rows 2 and 3 are cleared while rows 1 and 4 keep 0x5A.
    DirectBmpControl::FillRows(view, 2, 3, 0);
    EXPECT_EQ(Raw(b, 2, 1), 0x5A5A5Au);
    EXPECT_EQ(Raw(b, 2, 3), 0u);
    EXPECT_EQ(Raw(b, 0, 4), 0x5A5A5Au);
}

// Texel (x, y) of the test texture: a value that names its position.
uint32_t Texel(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x); }

struct Texture : TBitmap {
    Texture(int32_t w, int32_t h) : TBitmap(w, h, pf32bit) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) SetRaw(*this, x, y, Texel(x, y));
    }
};

// One pixel expected in the target, with the texel it should show.
struct Drawn {
    int32_t x, y;
    uint32_t texel;
};

// Looks at the whole bitmap: a pixel missing from the list must still be 0, so stray pixels fail
// as well as absent ones.
void ExpectOnly(const TBitmap& b, const std::vector<Drawn>& drawn, const char* what) {
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) {
            uint32_t want = 0;
            for (const Drawn& d : drawn)
                if (d.x == x && d.y == y) want = d.texel;
            EXPECT_EQ(Raw(b, x, y), want) << what << " at " << x << "," << y;
        }
}

// A diamond mapped onto the texture as it stands: each row advances its edges
// before it draws, the last row has no width (and must not divide by it).
TEST(DirectBmpControl, TexturedQuadScansRowsBetweenItsEdges) {
    // Corner 3 lies opposite corner 0, so the ring runs 0, 1, 3, 2. The same points serve as
    // texture coordinates, which makes the expected texels easy to follow.
    const std::array<TPoint, 4> diamond = {TPoint{2, 0}, TPoint{4, 2}, TPoint{0, 2}, TPoint{2, 4}};
    Texture texture(5, 5);
    DirectBmpControl tv;
    AttachAll(tv, texture);
    struct Case {
        const char* what;
        bool exactEnd;
        std::vector<Drawn> drawn;
    };
    // Row 0 is drawn with the edges already moved to y = 1, from x = 1 up to 3, so columns 1 and 2
    // show texture row 1. With two pixels over a texture span of 2, stepping by n gives texels 1
    // and 2, and stepping by n - 1 gives 1 and 3. Row 3 has both edges at x = 2 and stays empty.
    const Case cases[] = {
        {"exact end: steps by n",
         true,
         {{1, 0, Texel(1, 1)}, {2, 0, Texel(2, 1)}, {0, 1, Texel(0, 2)}, {1, 1, Texel(1, 2)},
          {2, 1, Texel(2, 2)}, {3, 1, Texel(3, 2)}, {1, 2, Texel(1, 3)}, {2, 2, Texel(2, 3)}}},
        {"last pixel on the right edge: steps by n - 1",
         false,
         {{1, 0, Texel(1, 1)}, {2, 0, Texel(3, 1)}, {0, 1, Texel(0, 2)}, {1, 1, Texel(1, 2)},
          {2, 1, Texel(2, 2)}, {3, 1, Texel(3, 2)}, {1, 2, Texel(1, 3)}, {2, 2, Texel(3, 3)}}},
    };
    for (const Case& c : cases) {
        Filled dest(5, 5, pf32bit, 0);
        DirectBmpControl dv;
        AttachAll(dv, dest);
        EXPECT_EQ(dv.DrawTexturedQuad(tv, diamond, c.exactEnd, nullptr, diamond), 0);
        ExpectOnly(dest, c.drawn, c.what);
    }
}

TEST(DirectBmpControl, TexturedQuadOfAnUprightRectangle) {
    // Texture twice as wide as the quad: the two steps differ on every row.
    Texture texture(9, 5);
    DirectBmpControl tv;
    AttachAll(tv, texture);
    // Corners are listed left to right, top pair first. Four pixels span eight texels, and the
    // texture corners below use the same order.
    const std::array<TPoint, 4> corners = {TPoint{1, 1}, TPoint{5, 1}, TPoint{1, 5}, TPoint{5, 5}};
    const std::array<TPoint, 4> tex = {TPoint{0, 0}, TPoint{8, 0}, TPoint{0, 4}, TPoint{8, 4}};
    for (const bool exactEnd : {true, false}) {
        Filled dest(7, 7, pf32bit, 0);
        DirectBmpControl dv;
        AttachAll(dv, dest);
        dv.DrawTexturedQuad(tv, tex, exactEnd, nullptr, corners);
        std::vector<Drawn> drawn;
        // Exact end steps by 8 / 4 = 2. Otherwise the step is 8 / 3, giving 0, 2.67, 5.33 and just
        // under 8, which cut down to 0, 2, 5 and 7; the step is rounded down, so texel 8 is not
        // reached.
        const int32_t columns[2][4] = {{0, 2, 4, 6}, {0, 2, 5, 7}};
        // Rows 1 to 3 take texture rows 1 to 3; row 4 would take row 4 of a
        // five-row texture, and does.
        for (int32_t y = 1; y <= 4; ++y)
            for (int32_t i = 0; i < 4; ++i) drawn.push_back({1 + i, y, Texel(columns[exactEnd ? 0 : 1][i], y)});
        ExpectOnly(dest, drawn, exactEnd ? "exact end" : "to the right edge");
    }
}

TEST(DirectBmpControl, TexturedQuadRefusals) {
    Texture texture(4, 4);
    DirectBmpControl tv;
    AttachAll(tv, texture);
    // The sort puts the top corner's opposite second: nothing is drawn.
    const std::array<TPoint, 4> corners = {TPoint{2, 0}, TPoint{4, 3}, TPoint{0, 3}, TPoint{2, 1}};
    Filled dest(5, 5, pf32bit, 0);
    DirectBmpControl dv;
    AttachAll(dv, dest);
    // The result is 0 for drawn quads too, so the untouched bitmap is what shows the refusal.
    EXPECT_EQ(dv.DrawTexturedQuad(tv, corners, true, nullptr, corners), 0);
    ExpectOnly(dest, {}, "opposite corner second");
    // A 24-bit view takes no quadrilateral.
    Filled d24(5, 5, pf24bit, 0);
    DirectBmpControl v24;
    AttachAll(v24, d24);
    const std::array<TPoint, 4> square = {TPoint{0, 0}, TPoint{4, 0}, TPoint{0, 4}, TPoint{4, 4}};
    EXPECT_EQ(v24.DrawTexturedQuad(tv, square, true, nullptr, square), 0);
    EXPECT_EQ(Raw(d24, 1, 1), 0u);
    // Degenerate quads of no width on any row draw nothing and never divide by 0.
    const std::array<TPoint, 4> line = {TPoint{2, 0}, TPoint{2, 0}, TPoint{2, 4}, TPoint{2, 4}};
    // Left and right edge share x = 2 on every row, so no row has a pixel to divide the texture
    // span by.
    dv.DrawTexturedQuad(tv, square, true, nullptr, line);
    ExpectOnly(dest, {}, "a line");
}

// A clip rectangle larger than the view and a quad reaching past every edge:
// only the view's pixels change, the clip's own edges hold inside it.
TEST(DirectBmpControl, TexturedQuadIsCutToClipAndView) {
    Filled texture(20, 20, pf32bit, 0xFF00FF00);
    DirectBmpControl tv;
    AttachAll(tv, texture);
    // The quad and its texture area are both 15 wide and high, and the one-coloured texture leaves
    // only the question of which pixels were written.
    const std::array<TPoint, 4> corners = {TPoint{-5, -5}, TPoint{10, -5}, TPoint{-5, 10}, TPoint{10, 10}};
    const std::array<TPoint, 4> tex = {TPoint{0, 0}, TPoint{15, 0}, TPoint{0, 15}, TPoint{15, 15}};
    Filled wide(4, 4, pf32bit, 0);
    DirectBmpControl wv;
    AttachAll(wv, wide);
    // Passing nullptr instead of a rectangle sets no clip beyond the view. This one is larger than
    // the view and must not widen what can be written.
    const TRect huge = Rect(-100, -100, 100, 100);
    wv.DrawTexturedQuad(tv, tex, true, &huge, corners);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Raw(wide, x, y), 0xFF00FF00u) << x << "," << y;

    Filled part(4, 4, pf32bit, 0);
    DirectBmpControl pv;
    AttachAll(pv, part);
    // Right and bottom are left out, so only (1, 1) and (2, 1) may change.
    const TRect inner = Rect(1, 1, 3, 2);
    pv.DrawTexturedQuad(tv, tex, true, &inner, corners);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Raw(part, x, y), (x >= 1 && x < 3 && y == 1) ? 0xFF00FF00u : 0u) << x << "," << y;
}

// Corners at the ends of the coordinate range: no overflow, no walk over
// billions of rows, only the view's pixels written, each from the texture.
TEST(DirectBmpControl, TexturedQuadOfExtremeCorners) {
    Texture texture(4, 4);
    DirectBmpControl tv;
    AttachAll(tv, texture);
    // The corners span about 4.29 billion rows, so differences between them overflow 32 bits, and
    // the rows above the view must be skipped rather than walked. They are also the texture
    // coordinates, far outside the 4 x 4 texture.
    const std::array<TPoint, 4> corners = {TPoint{0, INT32_MIN}, TPoint{INT32_MAX, 0}, TPoint{INT32_MIN, 0},
                                           TPoint{0, INT32_MAX}};
    for (const bool exactEnd : {true, false}) {
        Filled dest(4, 4, pf32bit, 0);
        DirectBmpControl dv;
        AttachAll(dv, dest);
        EXPECT_EQ(dv.DrawTexturedQuad(tv, corners, exactEnd, nullptr, corners), 0);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const uint32_t v = Raw(dest, x, y);
                // The exact picture is left open. A value must be untouched or carry the texture's
                // alpha of 0xFF, which foreign memory would be unlikely to do everywhere.
                EXPECT_TRUE(v == 0 || (v >> 24) == 0xFF) << x << "," << y;
            }
    }
}

// A quadrilateral whose opposite corner is reached before its second
// neighbour: the edge that reached it goes on to that neighbour, so the last
// rows narrow to the bottom corner instead of keeping the opposite corner's x.
TEST(DirectBmpControl, TexturedQuadFollowsTheRingPastTheOppositeCorner) {
    Filled texture(12, 12, pf32bit, 0xFFFFFFFF);
    DirectBmpControl tv;
    AttachAll(tv, texture);
    // By row the corners come in the order 0, 1, 3, 2. The right side runs (5, 0), (10, 3), (8,
    // 6), (0, 10), and the left side goes straight from (5, 0) to (0, 10).
    const std::array<TPoint, 4> corners = {TPoint{5, 0}, TPoint{10, 3}, TPoint{0, 10}, TPoint{8, 6}};
    Filled dest(12, 12, pf32bit, 0);
    DirectBmpControl dv;
    AttachAll(dv, dest);
    dv.DrawTexturedQuad(tv, corners, true, nullptr, corners);
    // Row 8 is drawn with the edges at y = 9: left at 5 - 4.5 = 0.5 and right at 8 - 3 * 2 = 2, so
    // columns 0 and 1 are filled. If the right edge stayed at x = 8, column 5 would be filled too.
    EXPECT_EQ(Raw(dest, 0, 8), 0xFFFFFFFFu);
    EXPECT_EQ(Raw(dest, 1, 8), 0xFFFFFFFFu);
    EXPECT_EQ(Raw(dest, 2, 8), 0u);
    EXPECT_EQ(Raw(dest, 5, 8), 0u);
    // Row 4 uses y = 5, where the edges stand at 2.5 and about 8.67, so column 7 is inside.
    EXPECT_EQ(Raw(dest, 7, 4), 0xFFFFFFFFu);
}

TEST(DirectBmpControl, CompareQuadCornersSortsByRowThenColumn) {
    // The values are the corner's number, its x and its y. Row 1 comes before row 2 although its x
    // of 9 is larger.
    EXPECT_TRUE(CompareQuadCorners({0, 9, 1}, {1, 0, 2}));
    EXPECT_TRUE(CompareQuadCorners({0, 1, 2}, {1, 3, 2}));
    EXPECT_FALSE(CompareQuadCorners({0, 3, 2}, {1, 1, 2}));
    // Equal positions compare as not less, whatever the corner numbers, as a strict order for
    // sorting requires.
    EXPECT_FALSE(CompareQuadCorners({0, 3, 2}, {1, 3, 2}));
}

}  // namespace
}  // namespace qen
