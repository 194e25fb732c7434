/*
 * Builds pattern files in memory for tests. Each writer starts from a zero-filled header or entry
 * table, stores fields at fixed offsets and appends frames or records unchanged. Frame sizes are
 * not compared with the stated dimensions, and some recipe fields skew a count or size on purpose,
 * so a header can disagree with its data.
 */
#include "tests/support/PatternWriters.h"

#include <algorithm>
#include <cstddef>

#include "data/Endian.h"

namespace qen::test {

std::vector<uint8_t> WriteAfb(const AfbRecipe& recipe) {
    std::vector<uint8_t> out(288, 0);
    out[0] = 'a';
    out[1] = 'f';
    out[2] = recipe.version;
    // The sum is cut to one byte: 256 frames with a delta of 0 write 0.
    out[5] = uint8_t(int(recipe.frames.size()) + recipe.frameCountDelta);
    out[7] = recipe.parameter;
    WriteBE16(&out[8], recipe.width);
    WriteBE16(&out[10], recipe.height);
    // With 3 frames and an empty order the slots read 0, 1, 2, then 0 up to the header's end at
    // 288.
    for (size_t i = 0; i < 240; ++i)
        out[48 + i] = i < recipe.order.size() ? recipe.order[i] : uint8_t(i < recipe.frames.size() ? i : 0);
    for (const auto& f : recipe.frames) out.insert(out.end(), f.begin(), f.end());
    // Stored last because the size includes the frames just appended.
    WriteBE32(&out[12], uint32_t(int64_t(out.size()) + recipe.totalSizeDelta));
    return out;
}

AfbRecipe SweepAfb(uint16_t width, uint16_t height, int frames) {
    AfbRecipe s;
    s.width = width;
    s.height = height;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame(size_t(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x * frames <= (f + 1) * width) frame[size_t(y * width + x)] = 255;
        s.frames.push_back(std::move(frame));
    }
    return s;
}

std::vector<uint8_t> WritePdat(const PdatRecipe& recipe, bool bigEndianCount) {
    std::vector<uint8_t> out(80, 0);
    out[0] = 1;
    out[1] = recipe.mode;
    // At most 31 bytes are copied, so byte 75 stays 0 and ends the text before rows at 76.
    std::copy_n(recipe.identifier.begin(), std::min<size_t>(recipe.identifier.size(), 31), out.begin() + 44);
    out[76] = recipe.rows;
    out[77] = recipe.bytesPerRow;
    const uint16_t count = uint16_t(recipe.frameCountOverride >= 0 ? recipe.frameCountOverride : int(recipe.frames.size()));
    if (bigEndianCount) WriteBE16(&out[78], count);
    else WriteLE16(&out[78], count);
    for (const auto& f : recipe.frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

std::vector<uint8_t> WriteDissNames(const std::vector<std::string>& names) {
    std::vector<uint8_t> out(4 + 32 * names.size(), 0);
    WriteBE32(out.data(), uint32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        std::copy_n(names[i].begin(), std::min<size_t>(names[i].size(), 31), out.begin() + ptrdiff_t(4 + 32 * i));
    return out;
}

std::vector<uint8_t> WritePackDissolveTable(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> out(4 + 8 * records.size(), 0);
    WriteBE32(out.data(), uint32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        WriteBE32(&out[4 + 8 * i], uint32_t(records[i].size()));
        // Offsets count from the table's start: records of 5 and 3 bytes get 20 and 25.
        WriteBE32(&out[8 + 8 * i], records[i].empty() ? 0 : uint32_t(out.size()));
        out.insert(out.end(), records[i].begin(), records[i].end());
    }
    return out;
}

}  // namespace qen::test
