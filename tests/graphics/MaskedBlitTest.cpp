/*
 * Tests MaskedBlit by drawing a picture whose pixels encode their own position onto a one-colour
 * destination and comparing each destination pixel with a simple per-pixel model. Picture, Mask
 * and Destination build the inputs, and ExpectBlit holds the model. Hand-written cases pin down
 * the row splits and clipping, and seeded random rounds cover combinations of them. The tests that
 * compare both code paths switch the global MmxAvailable, so they save it first and must put it
 * back before they end.
 */
#include "graphics/MaskedBlit.h"

#include "graphics/BlendTables.h"

#include "platform/PixelCodec.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace qen {
namespace {

uint32_t Raw(const TBitmap& b, int32_t x, int32_t y) { return ReadRaw(b.ScanLine(y), b.PixelFormat(), x); }

// A picture whose pixel (x, y) names its position, alpha byte included.
struct Picture : TBitmap {
    Picture(int32_t w, int32_t h) : TBitmap(w, h, pf32bit) {
        // Using x + 1 keeps the low byte nonzero in column 0. It fits in that byte up to a width
        // of 255, well above the widths used here.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                WriteRaw(ScanLine(y), pf32bit, x, 0x80000000u | uint32_t(y) << 8 | uint32_t(x + 1));
    }
};

// A 1-bit mask whose rows all hold the given bytes.
struct Mask : TBitmap {
    Mask(int32_t w, int32_t h, std::vector<uint8_t> bytes) : TBitmap(w, h, pf1bit) {
        // Surplus bytes are dropped. Row bytes beyond the given ones keep what the TBitmap
        // constructor left there.
        for (int32_t y = 0; y < h; ++y)
            for (size_t i = 0; i < bytes.size() && i < RowBytes(); ++i) ScanLine(y)[i] = bytes[i];
    }
};

// The top byte differs from the 0x80 in Picture, so an untouched pixel can't pass for a copied
// one.
constexpr uint32_t kBackground = 0x5A5A5A5A;

struct Destination : TBitmap {
    Destination(int32_t w, int32_t h) : TBitmap(w, h, pf32bit) {
        for (int32_t y = 0; y < h; ++y) FillRaw(ScanLine(y), pf32bit, 0, w, kBackground);
    }
};

// What the blit must give, pixel by pixel: the picture where the destination,
// the picture and the mask all hold the pixel and its mask bit is 0.
void ExpectBlit(const TBitmap& dest, int32_t x, int32_t y, const TRect& r, const TBitmap* mask,
                const TBitmap& picture, const std::string& what) {
    // Walking the destination rather than the source also catches stray writes outside the
    // rectangle. The destination must have been all kBackground before the blit.
    for (int32_t dy = 0; dy < dest.Height(); ++dy)
        for (int32_t dx = 0; dx < dest.Width(); ++dx) {
            // Maps a destination pixel back to its source pixel. The sum is 64-bit because a Left
            // of INT32_MIN minus a positive x would overflow 32 bits.
            const int64_t sx = int64_t(r.Left) + dx - x, sy = int64_t(r.Top) + dy - y;
            uint32_t want = kBackground;
            const bool inRect = sx >= r.Left && sx < r.Right && sy >= r.Top && sy < r.Bottom;
            const bool inSource = sx >= 0 && sy >= 0 && sx < picture.Width() && sy < picture.Height() &&
                                  (!mask || (sx < mask->Width() && sy < mask->Height()));
            // The bounds are tested first, so ReadRaw never sees a position outside the mask.
            if (inRect && inSource &&
                (!mask || ReadRaw(mask->ScanLine(int32_t(sy)), pf1bit, int32_t(sx)) == 0))
                want = Raw(picture, int32_t(sx), int32_t(sy));
            // ASSERT_EQ leaves only this function on a failure; the calling test runs on.
            ASSERT_EQ(Raw(dest, dx, dy), want) << what << " at " << dx << "," << dy;
        }
}

// The row splits of the blit: lead pixels, whole mask bytes through the
// nibble routines, tail pixels, the narrow span inside one byte.
TEST(MaskedBlit, CopiesWhereTheMaskBitIsZero) {
    struct Case {
        const char* what;
        std::vector<uint8_t> mask;
        TRect source;
        int32_t x;
        std::vector<int32_t> drawnColumns;  // destination columns of row 0
    };
    // Bit 7 of a mask byte is its leftmost column. For left 3 width 21, 0x0A has zeros at source
    // columns 3, 5 and 7, giving destination 0, 2 and 4; 0x0F gives 5 to 8, and 0x81 gives 14 to
    // 19.
    const Case cases[] = {
        {"byte 0x00 copies all eight", {0x00}, Rect(0, 0, 8, 1), 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"byte 0xFF copies none", {0xFF}, Rect(0, 0, 8, 1), 0, {}},
        {"byte 0x5A copies 0, 2, 5, 7", {0x5A}, Rect(0, 0, 8, 1), 0, {0, 2, 5, 7}},
        {"narrow: left 5 width 2 uses bits 2 and 1", {0x04}, Rect(5, 0, 7, 1), 0, {1}},
        {"left 0 width 13: a byte, then 5 tail pixels", {0xF0, 0x50}, Rect(0, 0, 13, 1), 0, {4, 5, 6, 7, 8, 10, 12}},
        {"left 3 width 21: 5 lead pixels, two bytes", {0x0A, 0x0F, 0x81}, Rect(3, 0, 24, 1), 0,
         {0, 2, 4, 5, 6, 7, 8, 14, 15, 16, 17, 18, 19}},
        {"x = -3 skips three source columns", {0x00, 0x00}, Rect(0, 0, 10, 1), -3, {0, 1, 2, 3, 4, 5, 6}},
        {"cut at the right edge", {0x00, 0x00, 0x00}, Rect(0, 0, 24, 1), 20, {20, 21, 22, 23}},
        {"wholly outside", {0x00}, Rect(0, 0, 8, 1), 24, {}},
        {"wholly outside on the left", {0x00}, Rect(0, 0, 8, 1), -8, {}},
        {"source left of the picture is cut", {0x00}, Rect(-4, 0, 4, 1), 0, {4, 5, 6, 7}},
        {"source past the picture is cut", {0x00, 0x00, 0x00}, Rect(20, 0, 30, 1), 0, {0, 1, 2, 3}},
        {"extreme rectangle", {0x00}, Rect(INT32_MIN, 0, INT32_MAX, 1), 0, {}},
    };
    Picture picture(24, 2);
    const bool saved = MmxAvailable;
    for (const bool fast : {false, true}) {
        MmxAvailable = fast;
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (fast ? " (fast)" : " (plain)");
            Mask mask(24, 2, c.mask);
            Destination dest(24, 2);
            EXPECT_TRUE(MaskedBlit(dest, c.x, 0, c.source, &mask, picture));
            // The hand-listed columns check row 0 independently of the model in ExpectBlit, which
            // then covers row 1 as well.
            for (int32_t x = 0; x < 24; ++x) {
                bool drawn = false;
                for (int32_t d : c.drawnColumns) drawn |= d == x;
                const uint32_t want = drawn ? Raw(picture, c.source.Left + x - c.x, 0) : kBackground;
                EXPECT_EQ(Raw(dest, x, 0), want) << what << " column " << x;
            }
            ExpectBlit(dest, c.x, 0, c.source, &mask, picture, what);
        }
    }
    MmxAvailable = saved;
}

TEST(MaskedBlit, RowsAreCutToTheDestination) {
    Picture picture(8, 6);
    Mask mask(8, 6, {0x00});
    const struct {
        int32_t y;
        TRect source;
    } cases[] = {{-2, Rect(0, 0, 8, 6)}, {3, Rect(0, 0, 8, 6)}, {5, Rect(0, 0, 8, 1)}, {-6, Rect(0, 0, 8, 6)}};
    for (const auto& c : cases) {
        Destination dest(8, 5);
        MaskedBlit(dest, 0, c.y, c.source, &mask, picture);
        ExpectBlit(dest, 0, c.y, c.source, &mask, picture, "y " + std::to_string(c.y));
    }
}

TEST(MaskedBlit, WithoutAMaskCopiesThePlainRectangle) {
    Picture picture(6, 3);
    Destination dest(5, 4);
    // Only source columns 1 to 3 fit, in destination columns 2 to 4; the other two are cut at the
    // right edge.
    EXPECT_TRUE(MaskedBlit(dest, 2, 1, Rect(1, 0, 6, 3), nullptr, picture));
    ExpectBlit(dest, 2, 1, Rect(1, 0, 6, 3), nullptr, picture, "no mask");
    EXPECT_EQ(Raw(dest, 2, 1), 0x80000002u);  // alpha byte copied
}

TEST(MaskedBlit, OtherFormatsDrawNothing) {
    Picture picture(8, 1);
    Mask mask(8, 1, {0x00});
    TBitmap grey(8, 1, pf8bit);
    Destination dest(8, 1);
    // An unsupported format still returns true, so only the pixels show that nothing was drawn.
    EXPECT_TRUE(MaskedBlit(dest, 0, 0, Rect(0, 0, 8, 1), &grey, picture));
    TBitmap d24(8, 1, pf24bit);
    EXPECT_TRUE(MaskedBlit(d24, 0, 0, Rect(0, 0, 8, 1), &mask, picture));
    // An x of 100 puts the rectangle outside the destination, so the model expects background
    // everywhere.
    ExpectBlit(dest, 100, 0, Rect(0, 0, 8, 1), nullptr, picture, "8-bit mask");
    // Relies on a new 24-bit bitmap being white; a copied pixel would read 0x000001 here.
    EXPECT_EQ(Raw(d24, 0, 0), 0xFFFFFFu);
}

// Random masks, offsets and sizes against the rule, mask bit 0 copies, in
// both forms.
TEST(MaskedBlit, MatchesTheBitRuleOnRandomMasks) {
    // The fixed seed lets a failing round be repeated with the same build.
    std::mt19937 random(11);
    const bool saved = MmxAvailable;
    for (int round = 0; round < 600; ++round) {
        MmxAvailable = round % 2 == 1;
        const int32_t pw = 1 + int32_t(random() % 45), ph = 1 + int32_t(random() % 4);
        Picture picture(pw, ph);
        Mask mask(pw + int32_t(random() % 3), ph, {});
        for (int32_t y = 0; y < ph; ++y)
            for (size_t i = 0; i < mask.RowBytes(); ++i) {
                const uint32_t r = random();
                // Whole bytes of 0x00 and 0xFF as often as mixed ones.
                mask.ScanLine(y)[i] = uint8_t(r % 3 == 0 ? 0x00 : r % 3 == 1 ? 0xFF : r >> 8);
            }
        Destination dest(1 + int32_t(random() % 40), 1 + int32_t(random() % 5));
        // The source may start up to two columns left of the picture, have zero width, or run past
        // the right and bottom edges.
        const int32_t sx = int32_t(random() % pw) - 2, sy = int32_t(random() % ph);
        const TRect source = Rect(sx, sy, sx + int32_t(random() % 48), sy + 1 + int32_t(random() % 4));
        const int32_t x = int32_t(random() % 50) - 10, y = int32_t(random() % 7) - 2;
        MaskedBlit(dest, x, y, source, &mask, picture);
        ExpectBlit(dest, x, y, source, &mask, picture, "round " + std::to_string(round));
        // Leaves by break, not return, so that MmxAvailable is still restored below.
        if (HasFailure()) break;
    }
    MmxAvailable = saved;
}

}  // namespace
}  // namespace qen
