#pragma once
// A ".PAN" part animation, checked once when it is loaded: the header, the
// parts with their frames and the image table, all big-endian in the file.
// Every offset, count and size is validated here, so that playing and drawing
// never read outside the loaded bytes; the bytes themselves are not changed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qen {

// Images are decoded into a slot buffer of this size.
inline constexpr uint32_t kPanImageBufferSize = 0x40000;

struct PanFrame {
    uint16_t image = 0;
    uint16_t longest = 0;   // ticks of 1/15 s
    uint16_t shortest = 0;
    bool catchUpStop = false;  // a late clock does not skip past this frame
};

struct PanPart {
    uint8_t loops = 0;  // 0 = endless
    int16_t x = 0, y = 0;
    std::vector<PanFrame> frames;
};

struct PanImage {
    size_t pixels = 0;         // offset of the pixel data in the file
    uint16_t rowBytes = 0;
    uint32_t unpackedSize = 0;
    uint32_t packedSize = 0;
    bool compressed = false;
    bool opaque = false;
};

struct PanData {
    std::span<const uint8_t> bytes;
    int32_t width = 0, height = 0;
    int16_t originX = 0, originY = 0;
    std::vector<PanPart> parts;
    std::vector<PanImage> images;
};

// The animation in bytes (which must outlive the result), or nullopt when
// the data is not a well-formed ".PAN": no "AP", no parts, a part without
// frames, a frame naming a missing image, an offset or size outside the data,
// or an image whose rows do not fit its pixel data or the slot buffer.
std::optional<PanData> PreparePan(std::span<const uint8_t> bytes);

}  // namespace qen
