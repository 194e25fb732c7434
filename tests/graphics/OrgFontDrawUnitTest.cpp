/*
 * Checks that PaintMonoMask paints one colour where a 1-bit mask holds a 0 bit and leaves the
 * other destination pixels alone. Bitmaps with a known background are attached to DirectBmpControl
 * views, painted through those views and then read back from the bitmaps themselves, so writes
 * outside a view show up too. A table of one-row cases pins byte edges, clipping and failures. A
 * random test then compares larger pictures with a slow rule that repeats the clipping in 64 bits
 * and decides pixel by pixel.
 */
#include "graphics/OrgFontDrawUnit.h"

#include "platform/PixelCodec.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace qen {
namespace {

// Differs from kInk in each of its four bytes, so a pixel that was written only in part matches
// neither value and shows as '?' in the table test.
constexpr uint32_t kBackground = 0x5A5A5A5A;
// TColor keeps red in the low byte while the 32-bit pixel keeps blue there, so the painter has to
// swap the two ends.
constexpr TColor kColour = 0x00332211;  // blue 0x33, green 0x22, red 0x11
constexpr uint32_t kInk = 0x00112233;   // as a pixel: bytes 33 22 11 00

struct Destination : TBitmap {
    Destination(int32_t w, int32_t h) : TBitmap(w, h, pf32bit) {
        for (int32_t y = 0; y < h; ++y) FillRaw(ScanLine(y), pf32bit, 0, w, kBackground);
    }
};

// Each row gets the same bytes. Bytes past the row size are dropped, and an empty list leaves the
// rows for the caller to fill.
struct Mask : TBitmap {
    Mask(int32_t w, int32_t h, std::vector<uint8_t> bytes) : TBitmap(w, h, pf1bit) {
        for (int32_t y = 0; y < h; ++y)
            for (size_t i = 0; i < bytes.size() && i < RowBytes(); ++i) ScanLine(y)[i] = bytes[i];
    }
};

uint32_t Raw(const TBitmap& b, int32_t x, int32_t y) { return ReadRaw(b.ScanLine(y), b.PixelFormat(), x); }

struct Painted {
    bool result;
    std::vector<uint32_t> row0;  // destination row 0 afterwards
};

Painted Paint(const std::vector<uint8_t>& maskBytes, int32_t maskWidth, int32_t destWidth, const TRect& d,
              const TRect& s) {
    Destination dest(destWidth, 1);
    Mask mask(maskWidth, 1, maskBytes);
    DirectBmpControl dv, mv;
    EXPECT_TRUE(dv.Attach(dest, 0, 0));
    EXPECT_TRUE(mv.Attach(mask, 0, 0));
    // PaintMonoMask runs while this initialiser is evaluated, so the loop below reads the row
    // after painting.
    Painted out{PaintMonoMask(dv, mv, kColour, d, s), {}};
    for (int32_t x = 0; x < destWidth; ++x) out.row0.push_back(Raw(dest, x, 0));
    return out;
}

TEST(PaintMonoMask, PaintsTheInkBitsInOneColour) {
    struct Case {
        const char* what;
        std::vector<uint8_t> mask;
        int32_t maskWidth, destWidth;
        TRect d, s;
        bool result;
        std::string painted;  // one letter per destination column: x painted, . left
    };
    // The leftmost column is the top bit of a byte. In the partial-byte case 0x5A 0x3C is 01011010
    // 00111100: columns 3 to 13 read 1 1 0 1 0 0 0 1 1 1 1, and the zeros paint destination
    // columns 2, 4, 5 and 6. With the destination at -2, mask column 2 meets column 0, so 0x0F has
    // just two zeros left to paint.
    const Case cases[] = {
        {"mask column 3 lands on destination column 10", {0x00, 0x00}, 16, 16, Rect(10, 0, 14, 1),
         Rect(3, 0, 7, 1), true, "..........xxxx.."},
        {"a destination wider than the view stops at its edge", {0x00, 0x00}, 16, 8, Rect(4, 0, 40, 1),
         Rect(0, 0, 16, 1), true, "....xxxx"},
        {"byte 0xFF leaves eight pixels", {0xFF}, 8, 8, Rect(0, 0, 8, 1), Rect(0, 0, 8, 1), true, "........"},
        {"byte 0x00 paints eight", {0x00}, 8, 8, Rect(0, 0, 8, 1), Rect(0, 0, 8, 1), true, "xxxxxxxx"},
        {"lead and tail bits of partial bytes", {0x5A, 0x3C}, 16, 16, Rect(0, 0, 11, 1), Rect(3, 0, 14, 1), true,
         "..x.xxx........."},
        {"inside one byte", {0xA5}, 8, 8, Rect(2, 0, 5, 1), Rect(1, 0, 4, 1), true, "..x.x..."},
        {"destination left of the view moves the mask on", {0x0F}, 8, 8, Rect(-2, 0, 6, 1), Rect(0, 0, 8, 1),
         true, "xx......"},
        {"mask left of its view moves the destination on", {0x00}, 8, 8, Rect(0, 0, 8, 1), Rect(-3, 0, 5, 1),
         true, "...xxxxx"},
        {"size 0 paints nothing and succeeds", {0x00}, 8, 8, Rect(8, 0, 12, 1), Rect(0, 0, 4, 1), true,
         "........"},
        {"a negative size fails", {0x00}, 8, 8, Rect(10, 0, 12, 1), Rect(0, 0, 2, 1), false, "........"},
        {"extreme rectangles fail without painting", {0x00}, 8, 8, Rect(INT32_MIN, 0, INT32_MAX, 1),
         Rect(0, 0, 8, 1), false, "........"},
    };
    for (const Case& c : cases) {
        const Painted p = Paint(c.mask, c.maskWidth, c.destWidth, c.d, c.s);
        EXPECT_EQ(p.result, c.result) << c.what;
        std::string got;
        for (uint32_t v : p.row0) got += v == kInk ? 'x' : v == kBackground ? '.' : '?';
        EXPECT_EQ(got, c.painted) << c.what;
    }
}

TEST(PaintMonoMask, RefusesOtherFormats) {
    TBitmap d24(8, 1, pf24bit), m8(8, 1, pf8bit), d32(8, 1, pf32bit), m1(8, 1, pf1bit);
    DirectBmpControl v24, v8, v32, v1;
    // Attaching must succeed first; otherwise a false result below could come from an empty view
    // instead of the format.
    ASSERT_TRUE(v24.Attach(d24, 0, 0) && v8.Attach(m8, 0, 0) && v32.Attach(d32, 0, 0) && v1.Attach(m1, 0, 0));
    EXPECT_FALSE(PaintMonoMask(v24, v1, kColour, Rect(0, 0, 8, 1), Rect(0, 0, 8, 1)));
    EXPECT_FALSE(PaintMonoMask(v32, v8, kColour, Rect(0, 0, 8, 1), Rect(0, 0, 8, 1)));
}

// Random masks and rectangles against the bit rule, over views that hold
// only some rows of their bitmaps.
TEST(PaintMonoMask, MatchesTheBitRuleOnRandomMasks) {
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        const int32_t mw = 1 + int32_t(random() % 40), mh = 1 + int32_t(random() % 5);
        Mask mask(mw, mh, {});
        for (int32_t y = 0; y < mh; ++y)
            for (size_t i = 0; i < mask.RowBytes(); ++i) {
                const uint32_t r = random();
                // About a third of the bytes are 0x00 and a third 0xFF, so fully painted and fully
                // skipped bytes turn up often; random bytes alone would give each once in 256.
                mask.ScanLine(y)[i] = uint8_t(r % 3 == 0 ? 0x00 : r % 3 == 1 ? 0xFF : r >> 8);
            }
        const int32_t dw = 1 + int32_t(random() % 40), dh = 1 + int32_t(random() % 5);
        Destination dest(dw, dh);
        // Rectangles start up to 3 columns or 2 rows before the bitmap and may end beyond it or be
        // empty. The cast comes before the subtraction so that the start can be negative.
        auto randomRect = [&](int32_t w, int32_t h) {
            const int32_t l = int32_t(random() % (w + 6)) - 3, t = int32_t(random() % (h + 4)) - 2;
            return Rect(l, t, l + int32_t(random() % 45), t + int32_t(random() % 6));
        };
        const TRect d = randomRect(dw, dh), s = randomRect(mw, mh);
        const int32_t firstRow = int32_t(random() % dh);
        DirectBmpControl dv, mv;
        ASSERT_TRUE(dv.Attach(dest, firstRow, dh - 1));
        ASSERT_TRUE(mv.Attach(mask, 0, mh - 1));
        const bool result = PaintMonoMask(dv, mv, kColour, d, s);

        // The clipping, one axis at a time, as the painter's rule states it.
        auto axis = [](int64_t d0, int64_t d1, int64_t dLow, int64_t dHigh, int64_t s0, int64_t s1, int64_t sHigh,
                       int64_t& dx, int64_t& sx) {
            // Both starts move together, which keeps dx - sx constant. With d0 = -2 and s0 = -3
            // the first step gives dx 0, sx -1 and the second dx 1, sx 0.
            dx = d0, sx = s0;
            if (dx < dLow) sx += dLow - dx, dx = dLow;
            if (sx < 0) dx -= sx, sx = 0;
            return std::min({d1 - dx, s1 - sx, dHigh - dx, sHigh - sx});
        };
        int64_t dx, sx, dy, sy;
        const int64_t w = axis(d.Left, d.Right, 0, dw, s.Left, s.Right, mw, dx, sx);
        const int64_t h = axis(d.Top, d.Bottom, firstRow, dh, s.Top, s.Bottom, mh, dy, sy);
        // A size of 0 counts as success; only a negative one is a failure.
        ASSERT_EQ(result, w >= 0 && h >= 0) << "round " << round;
        for (int32_t y = 0; y < dh; ++y)
            for (int32_t x = 0; x < dw; ++x) {
                // With a size of 0 or less nothing is inside, so a refused call must leave the
                // whole bitmap, including rows above firstRow, at the background.
                const bool in = x >= dx && x < dx + w && y >= dy && y < dy + h;
                const bool ink =
                    in && ReadRaw(mask.ScanLine(int32_t(sy + y - dy)), pf1bit, int32_t(sx + x - dx)) == 0;
                ASSERT_EQ(Raw(dest, x, y), ink ? kInk : kBackground) << "round " << round << " at " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace qen
