#pragma once
// Where a command record keeps the lengths of the inline data that follows it,
// so that a tool can walk a script's code command by command.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qen {

struct InlineLengthField {
    size_t pos;         // in the record
    int width;          // 1, 2 or 4 bytes
    bool littleEndian;
    uint32_t mask;      // the bits of the field that hold the length

    uint32_t Read(std::span<const uint8_t> record) const;
};

// The length fields of the record's inline items, in the order the items follow
// it. Fields that would lie outside the record are left out.
std::vector<InlineLengthField> InlineLengthFields(std::span<const uint8_t> record);

}  // namespace qen
