#pragma once
// Writer of stream-line files (".slp"): the 128-byte big-endian header, the
// palette and the body of palette indices.
#include <cstdint>
#include <vector>

namespace qen::test {

struct SlpRecipe {
    uint8_t direction = 0;
    uint8_t version = 0;
    uint8_t depth = 8;
    uint8_t packed = 0;
    uint16_t pictureWidth = 0, pictureHeight = 0, windowWidth = 0, windowHeight = 0;
    uint16_t step = 1, speed = 1;
    uint8_t keyFlags = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;
    int32_t x = 0, y = 0;
    uint16_t visibleWidth = 0, visibleHeight = 0;
    uint16_t extra = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    uint16_t rowLength = 0, rows = 0;
    std::vector<uint8_t> body;  // rows x row length indices
    int64_t bodySizeDelta = 0;  // the body-size field is the body's size + this
    int paletteCountDelta = 0;  // the count written is the palette's size + this
};
std::vector<uint8_t> WriteSlp(const SlpRecipe& recipe);

// A picture of width x height whose index at (x, y) is (x + y) mod count,
// with count grey palette entries; the window is the whole height and a
// quarter of the width.
SlpRecipe StripeSlp(uint16_t width, uint16_t height, uint16_t step, int count);

}  // namespace qen::test
