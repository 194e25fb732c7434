#pragma once
// Writers of the pattern formats: alpha fade patterns (".afb"), dissolve
// patterns (".pdat"), the dissolve list "dissNames.tbl" and the archive's
// dissolve-pattern block.
#include <cstdint>
#include <string>
#include <vector>

namespace qen::test {

struct AfbRecipe {
    uint16_t width = 0;   // cells: half the stage
    uint16_t height = 0;
    std::vector<std::vector<uint8_t>> frames;  // width x height bytes each
    std::vector<uint8_t> order;                // empty: 0, 1, 2, ...
    uint8_t parameter = 0;
    uint8_t version = 0;
    int frameCountDelta = 0;    // the count written is frames + this
    int64_t totalSizeDelta = 0; // the size field written is the real size + this
};
std::vector<uint8_t> WriteAfb(const AfbRecipe& recipe);

// A pattern whose weights rise from the left edge (0) to the right (255)
// over frames, one frame at a time: frame f is weight 255 where
// x <= (f + 1) * width / frames.
AfbRecipe SweepAfb(uint16_t width, uint16_t height, int frames);

struct PdatRecipe {
    uint8_t mode = 0;  // 0 1-bit, 1 weights
    uint8_t rows = 0;
    uint8_t bytesPerRow = 0;
    std::vector<std::vector<uint8_t>> frames;  // rows x bytesPerRow bytes each
    std::string identifier = "Pattern";
    int frameCountOverride = -1;  // written instead of frames.size() when >= 0
};
// bigEndianCount: the archive's form.
std::vector<uint8_t> WritePdat(const PdatRecipe& recipe, bool bigEndianCount = false);

std::vector<uint8_t> WriteDissNames(const std::vector<std::string>& names);

// The archive's dissolve-pattern table (without the block's own size word):
// big-endian count, (size, offset) per entry, the records. An empty record
// is an entry of size 0.
std::vector<uint8_t> WritePackDissolveTable(const std::vector<std::vector<uint8_t>>& records);

}  // namespace qen::test
