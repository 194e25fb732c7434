/*
 * Parses a big-endian animation file into parts, frames and image headers, and gives up on the
 * whole file at the first check that fails. PreparePan reads the header, follows the part offsets
 * and then the image table, with one reader that is moved to each record in turn. Pixels are not
 * copied: an image keeps only their offset. The picture size has to be known before the images,
 * whose rows are checked against it.
 */
#include "media/PanData.h"

#include "data/ByteReader.h"

namespace qen {
namespace {

constexpr size_t kHeaderSize = 68;
constexpr size_t kPartHeaderSize = 32;
constexpr size_t kFrameSize = 24;
constexpr size_t kImageTableHeaderSize = 32;
constexpr size_t kImageHeaderSize = 32;

bool ReadPart(ByteReader& r, size_t at, PanPart& part) {
    if (!r.seek(at) || !r.need(kPartHeaderSize)) return false;
    part.loops = r.u8();
    r.skip(3);
    part.x = int16_t(r.be16());
    part.y = int16_t(r.be16());
    r.skip(22);
    const uint16_t count = r.be16();
    // Checked before the resize, so a false count cannot ask for more frames than the data can
    // hold.
    if (count == 0 || !r.need(size_t(count) * kFrameSize)) return false;
    part.frames.resize(count);
    for (PanFrame& f : part.frames) {
        r.skip(2);
        f.image = r.be16();
        f.longest = r.be16();
        f.shortest = r.be16();
        f.catchUpStop = r.u8() != 0;
        r.skip(15);
    }
    return !r.failed();
}

bool ReadImage(ByteReader& r, size_t at, const PanData& pan, PanImage& image) {
    if (!r.seek(at) || !r.need(kImageHeaderSize)) return false;
    image.rowBytes = r.be16();
    r.skip(2);
    image.unpackedSize = r.be32();
    image.packedSize = r.be32();
    r.skip(1);
    image.compressed = r.u8() & 1;
    r.skip(1);
    image.opaque = r.u8() & 1;
    image.pixels = at + kImageHeaderSize;
    const size_t left = r.size() - image.pixels;
    const uint64_t rows = uint64_t(pan.height) * image.rowBytes;
    // Pixels take 4 bytes: a width of 100 needs rows of at least 400 bytes, and 50 such rows an
    // unpacked size of at least 20000.
    if (uint64_t(image.rowBytes) < uint64_t(pan.width) * 4 || rows > image.unpackedSize) return false;
    // A compressed image must fit the slot buffer once unpacked, and only its packed bytes must
    // lie in the file.
    if (image.compressed) return image.unpackedSize <= kPanImageBufferSize && image.packedSize <= left;
    return image.unpackedSize <= left;
}

}  // namespace

std::optional<PanData> PreparePan(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    if (!r.need(kHeaderSize) || bytes[0] != 'A' || bytes[1] != 'P') return std::nullopt;
    PanData pan;
    pan.bytes = bytes;
    r.skip(4);
    const size_t table = r.be32();
    pan.width = r.be16();
    pan.height = r.be16();
    r.seek(22);
    pan.originX = int16_t(r.be16());
    pan.originY = int16_t(r.be16());
    r.seek(66);
    const uint16_t partCount = r.be16();
    if (partCount == 0 || !r.need(size_t(partCount) * 4)) return std::nullopt;
    std::vector<uint32_t> partOffsets(partCount);
    for (uint32_t& o : partOffsets) o = r.be32();
    pan.parts.resize(partCount);
    for (size_t i = 0; i < partCount; ++i)
        if (!ReadPart(r, partOffsets[i], pan.parts[i])) return std::nullopt;

    if (!r.seek(table) || !r.need(kImageTableHeaderSize)) return std::nullopt;
    r.skip(30);
    const uint16_t imageCount = r.be16();
    if (!r.need(size_t(imageCount) * 4)) return std::nullopt;
    std::vector<uint32_t> imageOffsets(imageCount);
    for (uint32_t& o : imageOffsets) o = r.be32();
    pan.images.resize(imageCount);
    // Image offsets count from the table, part offsets from the start of the file. The sum is
    // compared in 64 bits so that it cannot wrap.
    for (size_t i = 0; i < imageCount; ++i)
        if (uint64_t(table) + imageOffsets[i] > bytes.size() || !ReadImage(r, table + imageOffsets[i], pan, pan.images[i]))
            return std::nullopt;
    // The frames can be checked only now, since the parts are read before the image count is
    // known.
    for (const PanPart& part : pan.parts)
        for (const PanFrame& f : part.frames)
            if (f.image >= imageCount) return std::nullopt;
    return pan;
}

}  // namespace qen
