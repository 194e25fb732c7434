/*
 * Turns the bytes of a Windows bitmap into a TBitmap, checking everything it can before the target
 * is touched. Read has ReadHeaders validate the fields, then checks the extent of the palette and
 * pixels, and only then resizes the bitmap. FormatFor picks the target format and sets generic_,
 * which decides whether rows are copied whole or widened pixel by pixel; run-length data takes its
 * own path through DecodeRunLengths. Each refusal goes through Fail, and ReadBmpFile puts the path
 * in front of that reason.
 */
#include "graphics/BmpReader.h"

#include "data/ByteReader.h"
#include "data/Endian.h"
#include "graphics/PictureLimits.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

namespace qen {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kCoreHeaderSize = 12;

// The largest file worth reading: the largest picture at 32 bits, its headers
// and a full palette.
constexpr uint64_t kMaxBmpFileBytes = uint64_t(kMaxPicturePixels) * 4 + (1 << 16);

// The defaults matter: a 12-byte header has no compression, colour count or masks, so it reads as
// uncompressed with a full palette.
struct BmpInfo {
    bool core = false;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows run top-down
    uint16_t planes = 0;
    uint16_t bits = 0;
    uint32_t compression = 0;
    uint32_t colours = 0;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
};

// Counting the set bits gives the width only for a contiguous mask, which MasksValid has ensured
// for bit fields. Mask 0x7E0 gives shift 5 and width 6.
Channel ChannelOf(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask) {
        c.shift = std::countr_zero(mask);
        c.width = std::popcount(mask);
    }
    return c;
}

// A channel's value widened to 8 bits by repeating its top bits.
uint8_t Widen(uint32_t value, const Channel& c) {
    // A picture without an alpha mask gets 0 in its fourth bytes here.
    if (c.width == 0) return 0;
    uint32_t v = (value & c.mask) >> c.shift;
    // Wide channels keep their top 8 bits: the 10-bit value 1023 becomes 1023 >> 2 = 255.
    if (c.width >= 8) return uint8_t(v >> (c.width - 8));
    uint32_t out = 0;
    int have = 0;
    // For the 5-bit value 22 the first pass gives 22, the second 22 * 32 + 22 = 726 with 10 bits
    // held, and 726 >> 2 = 181. Zero stays 0 and a full channel reaches 255.
    while (have < 8) {
        out = (out << c.width) | v;
        have += c.width;
    }
    return uint8_t(out >> (have - 8));
}

bool ContiguousMask(uint32_t mask) {
    if (mask == 0) return false;
    const uint32_t shifted = mask >> std::countr_zero(mask);
    // A solid run of ones plus one shares no bit with itself: 0x3F & 0x40 is 0, while 5 & 6 is 4
    // and is refused. A full 32-bit mask wraps to 0 and passes.
    return (shifted & (shifted + 1)) == 0;
}

// Holds only a view of the bytes, which must stay alive during Read; error_ may be null.
class BmpParser {
public:
    BmpParser(std::span<const uint8_t> bytes, std::string* error) : bytes_(bytes), error_(error) {}

    bool Read(TBitmap& bitmap) {
        BmpInfo info;
        size_t tableAt = 0;
        if (!ReadHeaders(info, tableAt)) return false;
        const TPixelFormat format = FormatFor(info);
        // Valid only after FormatFor, which sets generic_.
        const bool direct = !generic_;

        // A colour count of 0 means the full palette, 16 entries at 4 bits. Above 8 bits the count
        // is ignored.
        const uint32_t paletteCount = info.bits <= 8 ? (info.colours ? info.colours : 1u << info.bits) : 0;
        if (info.bits <= 8 && paletteCount > (1u << info.bits))
            return Fail("its palette is larger than its depth allows");
        const size_t entrySize = info.core ? 3 : 4;
        const size_t paletteEnd = tableAt + size_t(paletteCount) * entrySize;
        if (paletteEnd > bytes_.size()) return Fail("its palette is cut short");

        const uint32_t offBits = ReadLE32(10);
        // An offset of 0 is taken to mean that the pixels follow the headers and palette directly.
        const size_t pixelsAt = offBits ? offBits : paletteEnd;
        if (pixelsAt < paletteEnd) return Fail("its pixel data overlaps its headers");
        const int64_t rows = info.height < 0 ? -int64_t(info.height) : info.height;
        // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31)
        // / 32 = 4 words, so 16 bytes.
        const uint64_t stride = (uint64_t(info.width) * info.bits + 31) / 32 * 4;
        const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
        // The first test keeps the subtraction from wrapping. Run-length data has no size known
        // beforehand, so DecodeRunLengths checks its bounds as it goes.
        if (pixelsAt > bytes_.size() || (!rle && stride * uint64_t(rows) > bytes_.size() - pixelsAt))
            return Fail("its pixel data is cut short");

        try {
            // Emptied first, so that the format changes while there are no pixels and the full
            // size is requested only in the new format.
            bitmap.SetSize(0, 0);
            bitmap.SetPixelFormat(format);
            bitmap.SetSize(info.width, int32_t(rows));
        } catch (const EInvalidGraphicOperation&) {
            return Fail("no bitmap of its size can be made");
        } catch (const std::bad_alloc&) {
            return Fail("no bitmap of its size can be made");
        }
        if (paletteCount) bitmap.SetPalette(ReadPalette(tableAt, paletteCount, entrySize));
        if (rle) return DecodeRunLengths(info, bytes_.subspan(pixelsAt), bitmap);

        const Channel channels[4] = {ChannelOf(info.masks[0]), ChannelOf(info.masks[1]), ChannelOf(info.masks[2]),
                                     ChannelOf(info.masks[3])};
        for (int64_t r = 0; r < rows; ++r) {
            const uint8_t* src = bytes_.data() + pixelsAt + size_t(r) * stride;
            uint8_t* scan = bitmap.ScanLine(int32_t(info.height < 0 ? r : rows - 1 - r));
            if (direct) {
                // The smaller of the two row lengths keeps the copy inside both the source row and
                // the scan line.
                std::memcpy(scan, src, std::min<size_t>(stride, bitmap.RowBytes()));
                continue;
            }
            for (int32_t x = 0; x < info.width; ++x) {
                const uint32_t v = info.bits == 16 ? ReadLE16(src + 2 * x) : qen::ReadLE32(src + 4 * x);
                // The bitmap holds blue, green, red, alpha, while the masks are in red, green,
                // blue, alpha order, hence the swapped indices.
                scan[4 * x] = Widen(v, channels[2]);
                scan[4 * x + 1] = Widen(v, channels[1]);
                scan[4 * x + 2] = Widen(v, channels[0]);
                scan[4 * x + 3] = Widen(v, channels[3]);
            }
        }
        return true;
    }

private:
    bool Fail(const char* why) {
        if (error_) *error_ = why;
        return false;
    }

    // Does no bounds check; the caller must first make sure that four bytes exist at this
    // position. It hides the free function of the same name, which therefore needs its qen::
    // prefix inside this class.
    uint32_t ReadLE32(size_t at) const { return qen::ReadLE32(bytes_.data() + at); }

    bool ReadHeaders(BmpInfo& info, size_t& tableAt) {
        // These 18 bytes cover the signature, the pixel offset at 10 and the header size at 14,
        // all read without further checks.
        if (bytes_.size() < kBmpFileHeaderSize + 4) return Fail("it is too short for a bitmap");
        if (bytes_[0] != 'B' || bytes_[1] != 'M') return Fail("it is not a bitmap file");
        const uint32_t headerSize = ReadLE32(kBmpFileHeaderSize);
        const bool known = headerSize == kCoreHeaderSize || headerSize == 40 || headerSize == 52 ||
                           headerSize == 56 || headerSize == 108 || headerSize == 124;
        if (!known) return Fail("its header is of an unknown kind");
        if (kBmpFileHeaderSize + headerSize > bytes_.size()) return Fail("its header is cut short");
        // Starts behind the size field already read and ends with the header, so no field can be
        // taken from the palette.
        ByteReader r(bytes_.subspan(kBmpFileHeaderSize + 4, headerSize - 4));
        info.core = headerSize == kCoreHeaderSize;
        if (info.core) {
            // Sizes are unsigned 16-bit here, so such a picture never runs top-down.
            info.width = r.le16();
            info.height = r.le16();
            info.planes = r.le16();
            info.bits = r.le16();
        } else {
            info.width = int32_t(r.le32());
            info.height = int32_t(r.le32());
            info.planes = r.le16();
            info.bits = r.le16();
            info.compression = r.le32();
            r.skip(12);  // image size and resolution: the bytes themselves are the measure
            info.colours = r.le32();
            r.skip(4);
            if (headerSize >= 52)
                for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i) info.masks[i] = r.le32();
        }
        if (r.failed()) return Fail("its header is cut short");
        tableAt = kBmpFileHeaderSize + headerSize;

        if (info.planes != 1) return Fail("it has more than one plane");
        const uint16_t b = info.bits;
        if (b != 1 && b != 4 && b != 8 && b != 24 && (info.core || (b != 16 && b != 32)))
            return Fail("its colour depth is not supported");
        if (info.compression == kBiBitfields) {
            if (b != 16 && b != 32) return Fail("bit fields are given for a depth that has none");
            // With a 40-byte header the three masks follow it, so the palette position moves past
            // them; longer headers hold the masks themselves.
            if (headerSize == 40) {
                if (tableAt + 12 > bytes_.size()) return Fail("its bit fields are cut short");
                for (int i = 0; i < 3; ++i) info.masks[i] = ReadLE32(tableAt + 4 * i);
                tableAt += 12;
            }
            if (!MasksValid(info)) return Fail("its bit fields are not valid");
        } else if (info.compression == kBiRle8 || info.compression == kBiRle4) {
            if (b != (info.compression == kBiRle8 ? 8 : 4)) return Fail("its run-length form does not suit its depth");
            if (info.height < 0) return Fail("run-length bitmaps cannot run top-down");
        } else if (info.compression != kBiRgb) {
            return Fail("its compression is not supported");
        } else {
            info.masks[3] = 0;
        }
        // INT32_MIN is refused because its negation, the row count, does not fit the int32_t that
        // SetSize is given.
        if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) return Fail("its size is not valid");
        const int64_t rows = info.height < 0 ? -int64_t(info.height) : info.height;
        if (!PictureSizeAllowed(info.width, rows)) return Fail("it is larger than the engine accepts");
        return true;
    }

    // Run-length pixels (4- and 8-bit, bottom-up): runs and escapes; pixels
    // the data skips stay index 0, and nothing is written outside the picture.
    bool DecodeRunLengths(const BmpInfo& info, std::span<const uint8_t> data, TBitmap& bitmap) {
        const bool four = info.compression == kBiRle4;
        const TPixelFormat format = four ? pf4bit : pf8bit;
        for (int32_t y = 0; y < bitmap.Height(); ++y) std::memset(bitmap.ScanLine(y), 0, bitmap.RowBytes());
        const int32_t width = info.width, height = info.height;
        int64_t x = 0, row = 0;  // row counts from the bottom; both only grow
        auto put = [&](uint32_t index) {
            // Pixels outside are dropped but x still advances, so a run that is too long does not
            // wrap into the next row.
            if (x < width && row < height)
                WriteRawPixel(bitmap.ScanLine(int32_t(height - 1 - row)), format, int32_t(x), index);
            ++x;
        };
        size_t at = 0;
        while (at + 2 <= data.size()) {
            const uint8_t count = data[at], value = data[at + 1];
            at += 2;
            if (count) {
                // In the 4-bit form the two halves of the byte alternate, high half first: count 5
                // with value 0x12 gives 1, 2, 1, 2, 1.
                for (unsigned k = 0; k < count; ++k) put(four ? (k & 1 ? value & 15 : value >> 4) : value);
                continue;
            }
            if (value == 0) {  // end of line
                x = 0;
                ++row;
            } else if (value == 1) {  // end of bitmap
                return true;
            } else if (value == 2) {  // move right and up
                // Leaving the loop here ends in the failure below, as for any data that stops
                // early.
                if (at + 2 > data.size()) break;
                x += data[at];
                row += data[at + 1];
                at += 2;
            } else {  // a run of `value` indices as they are, padded to a 16-bit boundary
                const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
                if (at + bytes > data.size()) break;
                for (unsigned k = 0; k < value; ++k)
                    put(four ? (k & 1 ? data[at + k / 2] & 15 : data[at + k / 2] >> 4) : data[at + k]);
                // Skips the padding too: 5 indices at 4 bits take 3 bytes, and (3 + 1) & ~1 moves
                // on by 4.
                at += (bytes + 1) & ~size_t(1);
            }
            // The test is not >=, because an end of line after the top row makes row equal to
            // height while the end mark is still to come.
            if (row > height) return true;  // everything further lies outside the picture
        }
        return Fail("its run-length data ends without its end mark");
    }

    // Two 4-bit pixels share a byte, the even x in the high half: x = 4 and x = 5 both fall in
    // byte 2. The other half is kept, and index must be below 16 there.
    static void WriteRawPixel(uint8_t* row, TPixelFormat format, int32_t x, uint32_t index) {
        if (format == pf8bit) {
            row[x] = uint8_t(index);
        } else {
            uint8_t& byte = row[x >> 1];
            byte = (x & 1) ? uint8_t((byte & 0xF0) | index) : uint8_t((byte & 0x0F) | (index << 4));
        }
    }

    // Red, green and blue must each have a mask, since ContiguousMask refuses 0; only alpha may be
    // missing. Masks must fit the pixel's depth and not share bits.
    static bool MasksValid(const BmpInfo& info) {
        const uint64_t limit = info.bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        uint32_t seen = 0;
        for (int i = 0; i < 4; ++i) {
            const uint32_t m = info.masks[i];
            if (m == 0 && i == 3) continue;  // no alpha channel
            if (!ContiguousMask(m) || m > limit || (m & seen)) return false;
            seen |= m;
        }
        return true;
    }

    // Besides choosing the format, sets generic_ when the file's layout matches no bitmap format
    // and the pixels must be rebuilt as 32-bit.
    TPixelFormat FormatFor(const BmpInfo& info) {
        generic_ = false;
        switch (info.bits) {
        case 1: return pf1bit;
        case 4: return pf4bit;
        case 8: return pf8bit;
        case 24: return pf24bit;
        case 16:
            if (info.compression == kBiRgb) return pf15bit;
            if (info.masks[0] == 0x7C00 && info.masks[1] == 0x3E0 && info.masks[2] == 0x1F && !info.masks[3])
                return pf15bit;
            if (info.masks[0] == 0xF800 && info.masks[1] == 0x7E0 && info.masks[2] == 0x1F && !info.masks[3])
                return pf16bit;
            generic_ = true;
            return pf32bit;
        // Only 32 bits arrives here, as ReadHeaders has refused other depths.
        default:
            if (info.compression == kBiRgb) return pf32bit;
            if (info.masks[0] == 0xFF0000 && info.masks[1] == 0xFF00 && info.masks[2] == 0xFF &&
                (info.masks[3] == 0 || info.masks[3] == 0xFF000000u))
                return pf32bit;
            generic_ = true;
            return pf32bit;
        }
    }

    // Read has already checked that count entries fit in the bytes. Four-byte entries have their
    // last byte ignored.
    std::vector<TPaletteEntry> ReadPalette(size_t at, uint32_t count, size_t entrySize) const {
        std::vector<TPaletteEntry> entries(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = bytes_.data() + at + size_t(i) * entrySize;
            entries[i] = TPaletteEntry{p[2], p[1], p[0], 0};  // stored blue, green, red
        }
        return entries;
    }

    std::span<const uint8_t> bytes_;
    std::string* error_;
    bool generic_ = false;
};

}  // namespace

bool ReadBmp(std::span<const uint8_t> bytes, TBitmap& bitmap, std::string* error) {
    return BmpParser(bytes, error).Read(bitmap);
}

bool ReadBmpFile(const std::string& path, uint64_t offset, TBitmap& bitmap, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    FileSystem& fs = Files();
    const FileHandle h = fs.Open(path, OpenMode::Read);
    if (h == kNoFile) return fail("cannot be opened");
    const int64_t size = fs.Size(h);
    std::vector<uint8_t> bytes;
    bool read = false;
    // The order matters: a negative size is ruled out before the cast, and an offset past the end
    // before the subtraction.
    if (size >= 0 && uint64_t(size) >= offset && uint64_t(size) - offset <= kMaxBmpFileBytes) {
        try {
            bytes.resize(size_t(uint64_t(size) - offset));
            size_t got = 0;
            // ReadAt may deliver less than asked, so reading goes on until the buffer is full; an
            // early end or an error leaves read false.
            while (got < bytes.size()) {
                const int64_t n = fs.ReadAt(h, offset + got, bytes.data() + got, bytes.size() - got);
                if (n <= 0) break;
                got += size_t(n);
            }
            read = got == bytes.size();
        } catch (const std::bad_alloc&) {
            read = false;
        }
    }
    // Reached on every outcome above, including a failed allocation, so the handle is closed
    // before any return.
    fs.Close(h);
    if (!read) return fail("cannot be read");
    // A local reason is used so that fail can add the path, and so that error may be null.
    std::string why;
    if (!ReadBmp(bytes, bitmap, &why)) return fail(why);
    return true;
}

}  // namespace qen
