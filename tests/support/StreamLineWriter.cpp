/*
 * Builds a stream-line picture file in memory from a recipe and supplies a ready recipe with
 * diagonal stripes. WriteSlp copies the fields as given, without checking them against each other,
 * so a test can describe a header that disagrees with its data. A caller can alter what StripeSlp
 * returns before writing it.
 */
#include "tests/support/StreamLineWriter.h"

#include "data/Endian.h"

namespace qen::test {

std::vector<uint8_t> WriteSlp(const SlpRecipe& s) {
    std::vector<uint8_t> out(128, 0);
    out[0] = 's', out[1] = 'c', out[2] = 'd', out[3] = s.version;
    out[4] = s.direction;
    out[6] = s.depth;
    out[7] = s.packed;
    WriteBE16(&out[8], s.pictureWidth);
    WriteBE16(&out[10], s.pictureHeight);
    WriteBE16(&out[12], s.windowWidth);
    WriteBE16(&out[14], s.windowHeight);
    WriteBE16(&out[16], s.step);
    WriteBE16(&out[18], s.speed);
    // Only the field changes, not the body written: 100 bytes with a delta of -1 are announced as
    // 99.
    WriteBE32(&out[24], uint32_t(int64_t(s.body.size()) + s.bodySizeDelta));
    out[28] = s.keyFlags, out[29] = s.keyRed, out[30] = s.keyGreen, out[31] = s.keyBlue;
    WriteBE16(&out[32], s.rowLength);
    WriteBE16(&out[34], s.rows);
    WriteBE32(&out[36], uint32_t(s.x));
    WriteBE32(&out[40], uint32_t(s.y));
    WriteBE16(&out[44], s.visibleWidth);
    WriteBE16(&out[46], s.visibleHeight);
    WriteBE16(&out[48], uint16_t(int(s.palette.size()) + s.paletteCountDelta));
    WriteBE16(&out[50], s.extra);
    for (uint32_t c : s.palette) {
        out.resize(out.size() + 4);
        WriteBE32(&out[out.size() - 4], c);
    }
    out.insert(out.end(), s.body.begin(), s.body.end());
    return out;
}

SlpRecipe StripeSlp(uint16_t width, uint16_t height, uint16_t step, int count) {
    SlpRecipe s;
    s.pictureWidth = s.rowLength = width;
    s.pictureHeight = s.rows = height;
    s.windowWidth = uint16_t(width / 4);
    s.windowHeight = height;
    s.step = step;
    for (int i = 0; i < count; ++i) s.palette.push_back(uint32_t(i) * 0x010101u);
    // With width 4 and count 3 the first rows are 0 1 2 0 and 1 2 0 1. An index is one byte, so
    // count has to stay within 1 to 256.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.body.push_back(uint8_t((x + y) % count));
    return s;
}

}  // namespace qen::test
