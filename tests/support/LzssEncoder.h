#pragma once
// Writers of LZSS streams in the engine's block-codec format, for the archive
// packer, fixtures and tests. The engine itself never compresses.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qen {

// Builds a stream item by item, for hand-made cases with exact ring positions.
class LzssStreamBuilder {
public:
    void Literal(uint8_t byte);
    // A match of `length` bytes (3..18) from ring position `ringPos` (0..4095).
    void Match(unsigned ringPos, unsigned length);
    // Appends raw bytes (a dangling flag byte, a cut match, ...).
    void Raw(std::initializer_list<uint8_t> bytes);
    const std::vector<uint8_t>& bytes() const { return out_; }

private:
    void StartItem();

    std::vector<uint8_t> out_;
    size_t flagAt_ = 0;
    int bit_ = 8;
};

// Compresses with real matches: hash chains over the last 4,096 bytes, the
// longest match found within `maxChain` candidates.
std::vector<uint8_t> LzssCompress(std::span<const uint8_t> data, int maxChain = 64);
// Every byte as a literal.
std::vector<uint8_t> LzssStoreLiterals(std::span<const uint8_t> data);

}  // namespace qen
