#pragma once
// Writes ".PAN" part animations for tests, benchmarks, fuzz seeds and the
// demo game: header, parts with their frames, the image table and the
// images, optionally LZSS-compressed.
#include <cstdint>
#include <vector>

namespace qen {

struct PanFrameRecipe {
    uint16_t image = 0;
    uint16_t longest = 1, shortest = 1;
    bool catchUpStop = false;
};

struct PanPartRecipe {
    uint8_t loops = 0;
    int16_t x = 0, y = 0;
    std::vector<PanFrameRecipe> frames;
};

struct PanImageRecipe {
    // rowBytes x height bytes, pixels blue, green, red, alpha.
    std::vector<uint8_t> pixels;
    uint16_t rowBytes = 0;  // 0: width x 4
    bool compressed = false;
    bool opaque = false;
};

struct PanRecipe {
    uint16_t width = 0, height = 0;
    int16_t originX = 0, originY = 0;
    std::vector<PanPartRecipe> parts;
    std::vector<PanImageRecipe> images;
};

// A filled image of the recipe's size: every pixel (b, g, r, a).
PanImageRecipe SolidPanImage(const PanRecipe& recipe, uint8_t b, uint8_t g, uint8_t r, uint8_t a);

std::vector<uint8_t> WritePan(const PanRecipe& recipe);

}  // namespace qen
