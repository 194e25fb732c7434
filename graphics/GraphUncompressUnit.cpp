#include "graphics/GraphUncompressUnit.h"

#include "data/ByteReader.h"
#include "data/Endian.h"
#include "data/LzssCode.h"
#include "data/ZlibCode.h"
#include "graphics/BlockWorker.h"
#include "graphics/PictureLimits.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace qen {

// Where the picture's bytes come from: a file, or memory.
class LadgSource {
public:
    virtual ~LadgSource() = default;
    virtual uint64_t Length() const = 0;
    // Exactly n bytes at offset, or false.
    virtual bool ReadAt(uint64_t offset, void* out, size_t n) = 0;
};

namespace {

class FileSource : public LadgSource {
public:
    FileSource(FileHandle handle, uint64_t length) : handle_(handle), length_(length) {}
    uint64_t Length() const override { return length_; }
    bool ReadAt(uint64_t offset, void* out, size_t n) override {
        auto* to = static_cast<uint8_t*>(out);
        while (n > 0) {
            const int64_t got = Files().ReadAt(handle_, offset, to, n);
            if (got <= 0) return false;
            to += got;
            offset += uint64_t(got);
            n -= size_t(got);
        }
        return true;
    }

private:
    FileHandle handle_;
    uint64_t length_;
};

class MemorySource : public LadgSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Length() const override { return bytes_.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t n) override {
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        if (n) std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
};

class ScopedFile {
public:
    explicit ScopedFile(const std::string& path) : handle_(Files().Open(path, OpenMode::Read)) {}
    ~ScopedFile() {
        if (handle_ != kNoFile) Files().Close(handle_);
    }
    FileHandle handle() const { return handle_; }

private:
    FileHandle handle_;
};

// One block's buffers and what loading and unpacking it gave.
struct LadgBlockSlot {
    uint8_t* block = nullptr;  // the unpacked bytes of a deflated block
    uint8_t* work = nullptr;   // the block's stored bytes
    uint32_t number = 0;
    size_t stored = 0;
    bool deflated = false;
    bool advanced = false;     // its bytes were read: the stream moved past it
    uint64_t after = 0;        // where the next block starts
    const char* error = nullptr;
    const uint8_t* data = nullptr;
    size_t length = 0;
};

// The row stream: the blocks one after another, unscrambled and inflated.
// With a worker the next block is unscrambled and inflated on it while the
// rows of the current one are decoded; the blocks are read, and every error
// is reported, in the same order as without.
class RowStream {
public:
    RowStream(LadgSource& source, const LadgHeader& header, uint64_t start, uint64_t end, std::string_view key,
              LadgBlockSlot* slots, BlockWorker* worker)
        : source_(source), header_(header), pos_(start), end_(end), key_(key), slots_(slots), worker_(worker) {}
    ~RowStream() {
        if (worker_) worker_->Wait();
    }

    // n bytes of the stream into out, reading blocks as needed.
    bool Read(uint8_t* out, size_t n) {
        while (n > 0) {
            if (avail_ == 0 && !NextBlock()) return false;
            const size_t take = std::min(n, avail_);
            std::memcpy(out, cur_, take);
            cur_ += take;
            avail_ -= take;
            out += take;
            n -= take;
        }
        return true;
    }

    uint64_t Position() const { return pos_; }
    const char* Error() const { return error_; }

private:
    bool Stop(const char* why) {
        error_ = why;
        return false;
    }

    // Reads block `number` at `at` into the slot and checks it; the slot's
    // error tells what failed.
    void Load(LadgBlockSlot& slot, uint32_t number, uint64_t at) {
        slot.number = number;
        slot.advanced = false;
        slot.error = nullptr;
        if (at >= end_ || end_ - at < 4) {
            slot.error = "the picture data ended inside a row";
            return;
        }
        uint8_t word[4];
        if (!source_.ReadAt(at, word, 4)) {
            slot.error = "a block head could not be read";
            return;
        }
        const uint32_t sizeWord = ReadBE32(word);
        slot.deflated = sizeWord & kLadgDeflatedBit;
        slot.stored = sizeWord & ~kLadgDeflatedBit;
        // A stored block is its own unpacked data, so it can be no larger than one.
        if (slot.stored > (slot.deflated ? kLadgMaxDeflatedBlock : kLadgBlockSize)) {
            slot.error = "a block is longer than the format allows";
            return;
        }
        if (slot.stored > end_ - at - 4) {
            slot.error = "a block runs past the end of the picture";
            return;
        }
        if (!source_.ReadAt(at + 4, slot.work, slot.stored)) {
            slot.error = "a block could not be read";
            return;
        }
        slot.advanced = true;
        slot.after = at + 4 + slot.stored;
        if (header_.Scrambled() && key_.empty()) slot.error = "the picture is scrambled and the game has no picture key";
    }

    // Unscrambles and inflates a loaded block; touches only the slot.
    void Unpack(LadgBlockSlot& slot) const {
        if (header_.Scrambled()) UnscrambleBlock(slot.work, slot.stored, key_, slot.number);
        if (!slot.deflated) {
            slot.data = slot.work;
            slot.length = slot.stored;
            return;
        }
        const size_t capacity = slot.number == header_.lastBlock ? header_.lastBlockSize : kLadgBlockSize;
        size_t length = slot.stored;
        if (!ZlibCode('d', capacity, slot.block, slot.work, length)) slot.error = "a block does not inflate";
        slot.data = slot.block;
        slot.length = length;
    }

    // Loads the block and, unless that failed, hands its unpacking to the worker.
    void Prefetch(LadgBlockSlot& slot, uint32_t number, uint64_t at) {
        Load(slot, number, at);
        if (!slot.error) worker_->Start([this, &slot] { Unpack(slot); });
    }

    bool NextBlock() {
        LadgBlockSlot& slot = slots_[worker_ ? blockNumber_ % 2 : 0];
        const bool first = blockNumber_ == 0;
        if (!worker_ || first) {
            Load(slot, blockNumber_, pos_);
            // The worker takes the second block while this thread inflates the first.
            if (worker_ && !slot.error) Prefetch(slots_[1], 1, slot.after);
            if (!slot.error) Unpack(slot);
        } else {
            worker_->Wait();  // the block was loaded, and handed to the worker unless it failed
        }
        if (slot.advanced) pos_ = slot.after;
        if (slot.error) return Stop(slot.error);
        if (worker_ && !first) {
            // The other slot's bytes were all read out: it takes the next block.
            Prefetch(slots_[(blockNumber_ + 1) % 2], blockNumber_ + 1, pos_);
        }
        cur_ = slot.data;
        avail_ = slot.length;
        ++blockNumber_;
        return true;
    }

    LadgSource& source_;
    const LadgHeader& header_;
    uint64_t pos_;
    const uint64_t end_;
    std::string_view key_;
    LadgBlockSlot* const slots_;
    BlockWorker* const worker_;
    const uint8_t* cur_ = nullptr;
    size_t avail_ = 0;
    uint32_t blockNumber_ = 0;
    const char* error_ = nullptr;
};

TPixelFormat ImageFormat(int depth, bool to32) {
    switch (depth) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    default: return to32 ? pf32bit : pf24bit;
    }
}

bool ValidDepth(int depth) { return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24; }

// Colour bytes of one decoded row.
size_t ColourValues(const LadgHeader& h) {
    switch (h.Depth()) {
    case 16: return size_t(2) * h.width;
    case 24: return size_t(3) * h.width;
    default: return h.rowBytes;
    }
}

// Gives the bitmap the format and at least the size; the bitmap layer throws
// when it cannot.
bool Prepare(TBitmap& bitmap, TPixelFormat format, int32_t width, int32_t height) {
    try {
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(std::max(bitmap.Width(), width), std::max(bitmap.Height(), height));
        return true;
    } catch (const EInvalidGraphicOperation&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Rows of every format but 32-bit pixels (see WritePixelRow32).
void WriteColourRow(const LadgHeader& h, const uint8_t* row, uint8_t* scan, size_t scanBytes) {
    const size_t w = h.width;
    switch (h.Depth()) {
    case 16: {
        const uint8_t* high = row;
        const uint8_t* low = row + w;
        for (size_t j = 0; j < w; ++j) {
            scan[2 * j] = low[j];
            scan[2 * j + 1] = high[j];
        }
        break;
    }
    case 24: {
        const uint8_t* r = row;
        const uint8_t* g = row + w;
        const uint8_t* b = row + 2 * w;
        for (size_t j = 0; j < w; ++j) {
            scan[3 * j] = b[j];
            scan[3 * j + 1] = g[j];
            scan[3 * j + 2] = r[j];
        }
        break;
    }
    default:
        // The row's colour bytes are the scanline's; a header that claims more
        // than the scanline holds gets the scanline's worth.
        std::memcpy(scan, row, std::min<size_t>(h.rowBytes, scanBytes));
        break;
    }
}

}  // namespace

static_assert(std::endian::native == std::endian::little, "32-bit pixels are written as host words");

bool ParseLadgHeader(std::span<const uint8_t, kLadgHeaderSize> bytes, LadgHeader& h) {
    ByteReader r(bytes);
    h.version = r.be16();
    const uint8_t l = r.u8(), a = r.u8();
    h.width = r.be16();
    h.height = r.be16();
    h.rowBytes = r.be16();
    h.format = r.u8();
    h.flags = r.u8();
    r.skip(4);
    h.dataSize = r.be32();
    h.lastBlockSize = r.be32();
    h.lastBlock = r.be16();
    h.strip = r.u8();
    r.skip(1);
    h.extensionSize = r.be32();
    return !r.failed() && l == 'L' && a == 'A';
}

void WriteLadgHeader(const LadgHeader& h, std::span<uint8_t, kLadgHeaderSize> out) {
    std::fill(out.begin(), out.end(), 0);
    uint8_t* p = out.data();
    WriteBE16(p, h.version);
    p[2] = 'L';
    p[3] = 'A';
    WriteBE16(p + 4, h.width);
    WriteBE16(p + 6, h.height);
    WriteBE16(p + 8, h.rowBytes);
    p[10] = h.format;
    p[11] = h.flags;
    WriteBE32(p + 16, h.dataSize);
    WriteBE32(p + 20, h.lastBlockSize);
    WriteBE16(p + 24, h.lastBlock);
    p[26] = h.strip;
    WriteBE32(p + 28, h.extensionSize);
}

namespace {

// Each byte of a 2-bit run expanded to its four values, and of a 4-bit run to
// its two, as they lie in memory.
struct SmallNumberTables {
    uint8_t two[256][4];
    uint8_t four[256][2];
    SmallNumberTables() {
        for (int b = 0; b < 256; ++b) {
            for (int k = 0; k < 4; ++k) two[b][k] = uint8_t(int8_t(uint8_t(b << (2 * k))) >> 6);
            for (int k = 0; k < 2; ++k) four[b][k] = uint8_t(int8_t(uint8_t(b << (4 * k))) >> 4);
        }
    }
};
const SmallNumberTables kSmallNumbers;

inline uint8_t SixBit(uint32_t bits) { return uint8_t(int((bits & 63) ^ 32) - 32); }

// Values of one run whose bits are all present; returns how many were made.
size_t UnpackRun(unsigned kind, const uint8_t* from, size_t left, size_t n, uint8_t* to, size_t& used) {
    size_t made = 0;
    switch (kind) {
    case 0: {  // 2-bit numbers, four to a byte from the high bits down
        made = std::min(n, left * 4);
        const size_t groups = made / 4;
        for (size_t g = 0; g < groups; ++g) std::memcpy(to + 4 * g, kSmallNumbers.two[from[g]], 4);
        for (size_t k = groups * 4; k < made; ++k) to[k] = kSmallNumbers.two[from[groups]][k & 3];
        used = (made + 3) / 4;
        break;
    }
    case 1: {  // 4-bit numbers, high nibble first
        made = std::min(n, left * 2);
        const size_t groups = made / 2;
        for (size_t g = 0; g < groups; ++g) std::memcpy(to + 2 * g, kSmallNumbers.four[from[g]], 2);
        if (made & 1) to[made - 1] = kSmallNumbers.four[from[groups]][0];
        used = (made + 1) / 2;
        break;
    }
    case 2: {  // 6-bit numbers, four to three bytes, big-endian bit order
        made = std::min(n, left * 8 / 6);
        const size_t groups = made / 4;
        for (size_t g = 0; g < groups; ++g) {
            const uint8_t* p = from + 3 * g;
            const uint32_t bits = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            to[4 * g] = SixBit(bits >> 18);
            to[4 * g + 1] = SixBit(bits >> 12);
            to[4 * g + 2] = SixBit(bits >> 6);
            to[4 * g + 3] = SixBit(bits);
        }
        for (size_t k = groups * 4; k < made; ++k) {
            const size_t bit = k * 6, byte = bit >> 3;
            const uint32_t pair = (uint32_t(from[byte]) << 8) | (byte + 1 < left ? from[byte + 1] : 0);
            to[k] = SixBit(pair >> (10 - (bit & 7)));
        }
        used = (made * 6 + 7) / 8;
        break;
    }
    default:  // bytes as they are
        made = std::min(n, left);
        std::memcpy(to, from, made);
        used = made;
        break;
    }
    return made;
}

#if defined(__SSE2__)
// Data bytes of a run of n values whose bits are all present.
inline size_t RunBytes(unsigned kind, size_t n) {
    switch (kind) {
    case 0: return (n + 3) / 4;
    case 1: return (n + 1) / 2;
    case 2: return (n * 6 + 7) / 8;
    default: return n;
    }
}

// How far the fast form of a run may read past its data and write past its
// values.
constexpr size_t kRunOverRead = 16;
constexpr size_t kRunOverWrite = 32;

// Signed small numbers from their low bits: (v ^ sign) - sign.
inline __m128i SignExtend(__m128i v, __m128i sign) { return _mm_sub_epi8(_mm_xor_si128(v, sign), sign); }

// A whole run, 16 or 32 values at a time; reads and writes run past it by at
// most the bounds above.
void UnpackRunFast(unsigned kind, const uint8_t* from, size_t n, uint8_t* to) {
    switch (kind) {
    case 0: {
        const __m128i three = _mm_set1_epi8(3), sign = _mm_set1_epi8(2);
        for (size_t k = 0; k < n; k += 32, from += 8, to += 32) {
            const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
            const __m128i a = _mm_and_si128(_mm_srli_epi16(x, 6), three);
            const __m128i b = _mm_and_si128(_mm_srli_epi16(x, 4), three);
            const __m128i c = _mm_and_si128(_mm_srli_epi16(x, 2), three);
            const __m128i d = _mm_and_si128(x, three);
            const __m128i ab = _mm_unpacklo_epi8(a, b), cd = _mm_unpacklo_epi8(c, d);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), SignExtend(_mm_unpacklo_epi16(ab, cd), sign));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), SignExtend(_mm_unpackhi_epi16(ab, cd), sign));
        }
        break;
    }
    case 1: {
        const __m128i fifteen = _mm_set1_epi8(15), sign = _mm_set1_epi8(8);
        for (size_t k = 0; k < n; k += 32, from += 16, to += 32) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i high = _mm_and_si128(_mm_srli_epi16(x, 4), fifteen);
            const __m128i low = _mm_and_si128(x, fifteen);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), SignExtend(_mm_unpacklo_epi8(high, low), sign));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), SignExtend(_mm_unpackhi_epi8(high, low), sign));
        }
        break;
    }
    case 2:
        for (size_t k = 0; k < n; k += 4, from += 3, to += 4) {
            const uint32_t bits = (uint32_t(from[0]) << 16) | (uint32_t(from[1]) << 8) | from[2];
            const uint32_t four = uint32_t(SixBit(bits >> 18)) | (uint32_t(SixBit(bits >> 12)) << 8) |
                                  (uint32_t(SixBit(bits >> 6)) << 16) | (uint32_t(SixBit(bits)) << 24);
            std::memcpy(to, &four, 4);  // little-endian host: the first value lowest
        }
        break;
    default:
        for (size_t k = 0; k < n; k += 16) std::memcpy(to + k, from + k, 16);
        break;
    }
}

// The running sum inside 16 bytes, plus the sum so far in every byte of carry.
inline __m128i RunningSum16(__m128i x, __m128i carry) {
    x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
    return _mm_add_epi8(x, carry);
}

// The last byte of x in every byte.
inline __m128i LastByteEverywhere(__m128i x) {
    const __m128i high = _mm_shufflehi_epi16(_mm_unpackhi_epi8(x, x), 0xFF);
    return _mm_unpackhi_epi64(high, high);
}
#endif

}  // namespace

size_t UnpackRowDeltas(const uint8_t* in, size_t length, uint8_t* out, size_t valueCount) {
    size_t at = 0, count = 0;
    while (at < length && count < valueCount) {
        const uint8_t op = in[at++];
        if (at == length) return 0;
        const size_t n = size_t(op & 63) + 1;
        if (n > valueCount - count) return 0;
#if defined(__SSE2__)
        // Away from the ends of the input and of the values a run is unpacked
        // whole, in pieces that may run past it.
        const size_t need = RunBytes(op >> 6, n);
        if (need + kRunOverRead <= length - at && n + kRunOverWrite <= valueCount - count) {
            UnpackRunFast(op >> 6, in + at, n, out + count);
            at += need;
            count += n;
            continue;
        }
#endif
        size_t used = 0;
        const size_t made = UnpackRun(op >> 6, in + at, length - at, n, out + count, used);
        at += used;
        count += made;
        if (made < n) break;  // the input ended inside the run
    }
    return count;
}

void RowRunningSum(uint8_t* bytes, size_t length) {
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a prefix sum inside the vector in four
    // shift-and-add steps, then the sum so far added to every byte.
    __m128i carry = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i x = RunningSum16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), x);
        carry = LastByteEverywhere(x);
    }
#endif
    for (i = std::max<size_t>(i, 1); i < length; ++i) bytes[i] = uint8_t(bytes[i] + bytes[i - 1]);
}

namespace {

// The sum of n bytes, mod 256: where the running sum over them ends.
uint8_t ByteTotal(const uint8_t* bytes, size_t n) {
    size_t i = 0;
    uint32_t total = 0;
#if defined(__SSE2__)
    __m128i sums = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)),
                                                 _mm_setzero_si128()));
    total = uint32_t(_mm_cvtsi128_si32(sums)) + uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; i < n; ++i) total += bytes[i];
    return uint8_t(total);
}

// A 24-bit row with all its values as 32-bit pixels 0x00RRGGBB and, when
// `maskScan` is given, its mask plane, in one pass. With `summed` the row's
// running sum is undone on the way: it runs through the planes one after
// another, so each plane starts from the total of the planes before it.
void WritePixelRow32(const uint8_t* row, size_t w, bool summed, uint8_t* scan, uint8_t* maskScan) {
    const uint8_t* red = row;
    const uint8_t* green = row + w;
    const uint8_t* blue = row + 2 * w;
    const uint8_t* opacity = row + 3 * w;
    uint8_t cr = 0, cg = 0, cb = 0, cm = 0;
    if (summed) {
        cg = ByteTotal(red, w);
        cb = uint8_t(cg + ByteTotal(green, w));
        cm = uint8_t(cb + ByteTotal(blue, w));
    }
    size_t j = 0;
#if defined(__SSE2__)
    __m128i vr = _mm_set1_epi8(char(cr)), vg = _mm_set1_epi8(char(cg)), vb = _mm_set1_epi8(char(cb)),
            vm = _mm_set1_epi8(char(cm));
    const __m128i zero = _mm_setzero_si128();
    for (; j + 16 <= w; j += 16) {
        __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + j));
        __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + j));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + j));
        if (summed) {
            r = RunningSum16(r, vr);
            g = RunningSum16(g, vg);
            b = RunningSum16(b, vb);
            vr = LastByteEverywhere(r);
            vg = LastByteEverywhere(g);
            vb = LastByteEverywhere(b);
        }
        const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i r0Low = _mm_unpacklo_epi8(r, zero), r0High = _mm_unpackhi_epi8(r, zero);
        __m128i* to = reinterpret_cast<__m128i*>(scan + 4 * j);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(bgLow, r0Low));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bgLow, r0Low));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bgHigh, r0High));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bgHigh, r0High));
        if (maskScan) {
            __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(opacity + j));
            if (summed) {
                m = RunningSum16(m, vm);
                vm = LastByteEverywhere(m);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(maskScan + j), m);
        }
    }
    if (summed && j) {
        cr = uint8_t(_mm_cvtsi128_si32(vr));
        cg = uint8_t(_mm_cvtsi128_si32(vg));
        cb = uint8_t(_mm_cvtsi128_si32(vb));
        cm = uint8_t(_mm_cvtsi128_si32(vm));
    }
#endif
    for (; j < w; ++j) {
        uint8_t r = red[j], g = green[j], b = blue[j];
        if (summed) {
            r = cr = uint8_t(cr + r);
            g = cg = uint8_t(cg + g);
            b = cb = uint8_t(cb + b);
        }
        const uint32_t pixel = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        std::memcpy(scan + 4 * j, &pixel, 4);  // little-endian host: bytes B, G, R, 0
        if (maskScan) maskScan[j] = summed ? (cm = uint8_t(cm + opacity[j])) : opacity[j];
    }
}

}  // namespace

void UnscrambleBlock(uint8_t* bytes, size_t length, std::string_view key, uint32_t blockNumber) {
    const size_t m = key.size();
    if (m == 0) return;
    size_t p = blockNumber % m;
    for (size_t i = 0; i < length; ++i) {
        bytes[i] ^= uint8_t((i + p) & 0xFF) ^ uint8_t(key[p]);
        if (++p == m) p = 0;
    }
}

std::string_view LadgKey(std::string_view keyText) {
    const size_t zero = keyText.find('\0');
    if (zero != std::string_view::npos) keyText = keyText.substr(0, zero);
    return keyText.substr(0, std::min(keyText.size(), kLadgKeyLength));
}

TLADGDecode::TLADGDecode()
    : block_(new uint8_t[kLadgBlockSize]()), work_(new uint8_t[kLadgMaxDeflatedBlock + 4]()) {
    LzssReserveBuffers();
    ZlibReserveBuffers();
}

TLADGDecode::~TLADGDecode() {
    LzssFreeReservedBuffers();
    ZlibFreeReservedBuffers();
}

bool TLADGDecode::ReserveSecondSlot() {
    if (!block2_) block2_.reset(new (std::nothrow) uint8_t[kLadgBlockSize]);
    if (!work2_) work2_.reset(new (std::nothrow) uint8_t[kLadgMaxDeflatedBlock + 4]);
    return block2_ && work2_;
}

bool TLADGDecode::Fail(const std::string& why) {
    if (error_.empty()) error_ = path_ + ": " + why;
    return false;
}

bool TLADGDecode::Decode(const std::string& path, uint64_t offset, uint64_t size, bool to32, std::string_view key,
                         TBitmap& image, TBitmap* mask) {
    info_ = LadgInfo{};
    error_.clear();
    path_ = path;
    ScopedFile file(path);
    if (file.handle() == kNoFile) return Fail("cannot be opened");
    const int64_t length = Files().Size(file.handle());
    if (length < 0) return Fail("cannot be opened");
    FileSource source(file.handle(), uint64_t(length));
    return Run(source, offset, size, to32, key, image, mask);
}

bool TLADGDecode::DecodeBytes(std::span<const uint8_t> bytes, bool to32, std::string_view key, TBitmap& image,
                              TBitmap* mask) {
    info_ = LadgInfo{};
    error_.clear();
    path_ = "(memory)";
    MemorySource source(bytes);
    return Run(source, 0, 0, to32, key, image, mask);
}

bool TLADGDecode::HasViRecord(const std::string& path, uint64_t offset) {
    ScopedFile file(path);
    if (file.handle() == kNoFile) return false;
    uint8_t bytes[kLadgHeaderSize];
    if (Files().ReadAt(file.handle(), offset, bytes, sizeof bytes) != int64_t(sizeof bytes)) return false;
    LadgHeader header;
    return ParseLadgHeader(std::span<const uint8_t, kLadgHeaderSize>(bytes), header) && header.HasViRecord();
}

bool TLADGDecode::Run(LadgSource& source, uint64_t offset, uint64_t size, bool to32, std::string_view keyText,
                      TBitmap& image, TBitmap* mask) {
    const uint64_t total = source.Length();
    if (offset > total) return Fail("the picture lies past the end of the file");
    const uint64_t limit = size ? std::min(size, total - offset) : total - offset;
    uint8_t head[kLadgHeaderSize];
    if (limit < kLadgHeaderSize || !source.ReadAt(offset, head, sizeof head))
        return Fail("the header is cut short");
    LadgHeader header;
    if (!ParseLadgHeader(std::span<const uint8_t, kLadgHeaderSize>(head), header))
        return Fail("not a picture of this format");

    info_.width = header.width;
    info_.height = header.height;
    info_.paletteFlag = header.HasPalette() ? 256 : 0;
    info_.depth = uint16_t(header.Depth());
    info_.dataSizeKnown = header.dataSize != 0;
    info_.flags = uint8_t((header.HasViRecord() ? 1 : 0) | (header.OwnStrip() ? 2 : 0));

    // A picture inside an archive entry ends with the entry even when its
    // header claims more.
    const uint64_t end = offset + (header.dataSize ? std::min<uint64_t>(header.dataSize, limit) : limit);
    if (end - offset < kLadgHeaderSize) return Fail("its data size is smaller than its header");
    if (header.HasViRecord()) {
        uint8_t vi[kLadgViRecordSize];
        if (header.extensionSize < kLadgViRecordSize) return Fail("the \"vi\" record does not fit its extension");
        if (end - offset < kLadgHeaderSize + kLadgViRecordSize || !source.ReadAt(offset + kLadgHeaderSize, vi, 16))
            return Fail("the \"vi\" record is cut short");
        if (vi[0] != 'v' || vi[1] != 'i') return Fail("the \"vi\" record lacks its magic");
        info_.vi.magic[0] = vi[0];
        info_.vi.magic[1] = vi[1];
        info_.vi.segments = vi[2];
        info_.vi.x = int32_t(ReadBE32(vi + 4));
        info_.vi.y = int32_t(ReadBE32(vi + 8));
    }
    if (header.extensionSize > end - offset - kLadgHeaderSize) return Fail("the extension runs past the picture");

    uint64_t position = offset + kLadgHeaderSize + header.extensionSize;
    const bool ok = DecodeRows(source, header, position, end, to32, LadgKey(keyText), image, mask, position);
    info_.endOffset = header.dataSize ? offset + header.dataSize : position;
    return ok;
}

bool TLADGDecode::DecodeRows(LadgSource& source, const LadgHeader& h, uint64_t rowStart, uint64_t end, bool to32,
                             std::string_view key, TBitmap& image, TBitmap* mask, uint64_t& position) {
    if (h.version == 0 || h.version > kLadgMaxVersion) return Fail("its version is not supported");
    const int depth = h.Depth();
    if (!ValidDepth(depth)) return Fail("its colour depth is not supported");
    if (h.width == 0 || h.height == 0) return Fail("it has no pixels");
    if (!PictureSizeAllowed(h.width, h.height)) return Fail("it is larger than the engine accepts");
    if (depth <= 8 && h.rowBytes < (size_t(h.width) * depth + 7) / 8)
        return Fail("its row bytes are fewer than its width needs");
    if (h.lastBlockSize > kLadgBlockSize) return Fail("its last block is larger than a block");

    // The row layout is the picture's, whoever asks: the mask plane counts
    // even when no mask bitmap wants it.
    const size_t colourValues = ColourValues(h);
    const size_t valueCount = colourValues + (h.HasMask() ? h.width : 0);
    const size_t bufferSize = size_t(2) * h.rowBytes;
    if (valueCount > bufferSize) return Fail("its rows hold more values than its row bytes allow");

    // The palette stands before the first block; it is read here, before the
    // rows, and colours a palette picture (256 entries of red, green, blue).
    std::vector<TPaletteEntry> palette;
    if (h.HasPalette()) {
        uint8_t bytes[kLadgPaletteSize];
        if (end < rowStart || end - rowStart < kLadgPaletteSize || !source.ReadAt(rowStart, bytes, sizeof bytes))
            return Fail("its palette is cut short");
        rowStart += kLadgPaletteSize;
        palette.resize(256);
        for (size_t i = 0; i < 256; ++i) palette[i] = TPaletteEntry{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], 0};
    }
    position = rowStart;

    const TPixelFormat format = ImageFormat(depth, to32);
    if (!Prepare(image, format, h.width, h.height)) return Fail("no bitmap of its size can be made");
    if (depth <= 8) {
        // Without a palette of its own the picture gets the format's default,
        // not whatever an earlier picture left in the bitmap.
        if (palette.empty()) {
            const TBitmap defaults(0, 0, format);
            palette.assign(defaults.Palette().begin(), defaults.Palette().end());
        }
        image.SetPalette(palette);
    }
    const bool maskPlane = h.HasMask() && mask;
    if (mask) {
        if (!Prepare(*mask, pf8bit, h.width, h.height)) return Fail("no mask of its size can be made");
        mask->SetPalette(GreyPalette256());
        if (!h.HasMask())
            for (int32_t y = 0; y < h.height; ++y) std::memset(mask->ScanLine(y), 255, h.width);
    }
    info_.maskDecoded = maskPlane;

    std::vector<uint8_t> first, second;
    try {
        first.resize(std::max<size_t>(bufferSize, 1));
        second.resize(std::max<size_t>(bufferSize, 1));
    } catch (const std::bad_alloc&) {
        return Fail("no row buffers can be had");
    }

    const bool pixels32 = to32 && depth == 24;
    // A picture of more than one block inflates its next block on a worker
    // while this thread decodes the rows; a single block goes straight through.
    LadgBlockSlot slots[2];
    slots[0].block = block_.get();
    slots[0].work = work_.get();
    std::optional<BlockWorker> worker;
    if (h.lastBlock >= 1 && std::thread::hardware_concurrency() > 1 && ReserveSecondSlot()) {
        slots[1].block = block2_.get();
        slots[1].work = work2_.get();
        try {
            worker.emplace();
        } catch (const std::system_error&) {
            // No thread to be had: the blocks are inflated here.
        }
    }
    RowStream stream(source, h, rowStart, end, key, slots, worker ? &*worker : nullptr);
    for (int32_t y = 0; y < h.height; ++y) {
        uint8_t rowHead[4];
        if (!stream.Read(rowHead, 4)) {
            position = stream.Position();
            return Fail(stream.Error());
        }
        const size_t n = (size_t(rowHead[0]) << 16) | (size_t(rowHead[1]) << 8) | rowHead[2];
        const uint8_t flags = rowHead[3];
        if (n > bufferSize) return Fail("row " + std::to_string(y) + " is longer than its buffer");
        if (!stream.Read(first.data(), n)) {
            position = stream.Position();
            return Fail(stream.Error());
        }
        uint8_t* row = first.data();
        uint8_t* spare = second.data();
        size_t length = n;
        if (flags & kLadgRowLzss) {
            const LzssResult r = LzssDecode({row, length}, {spare, bufferSize});
            if (r.status == LzssStatus::TooLong || r.status == LzssStatus::Failed)
                return Fail("row " + std::to_string(y) + " unpacks past its buffer");
            std::swap(row, spare);
            length = r.length;
        }
        if (flags & kLadgRowPacked) {
            length = UnpackRowDeltas(row, length, spare, valueCount);
            if (length == 0) return Fail("row " + std::to_string(y) + " has broken packed numbers");
            std::swap(row, spare);
        }
        // A row with all its values has its running sum undone while it is
        // written out (32-bit pictures); the others here.
        const bool summed = (flags & kLadgRowRunningSum) && length <= valueCount;
        const bool sumWhileWriting = summed && pixels32 && length == valueCount;
        if (summed && !sumWhileWriting) RowRunningSum(row, length);
        // A short row leaves zeros, not the bytes of an earlier row.
        if (length < valueCount) std::memset(row + length, 0, valueCount - length);

        if (pixels32) {
            WritePixelRow32(row, h.width, sumWhileWriting, image.ScanLine(y), maskPlane ? mask->ScanLine(y) : nullptr);
            continue;
        }
        WriteColourRow(h, row, image.ScanLine(y), image.RowBytes());
        if (maskPlane) std::memcpy(mask->ScanLine(y), row + colourValues, h.width);
    }
    position = stream.Position();
    return true;
}

}  // namespace qen
