#pragma once
// Small pictures for the pixel kernel tests: 32-bit pixels read and written as
// 0xAARRGGBB (the little-endian value of the bytes blue, green, red, fourth),
// masks as bytes, random fills from a fixed seed, and a switch of the kernels'
// form that is undone at the end of a scope.
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/BlendTables.h"
#include "platform/TBitmap.h"

namespace qen::test {

inline std::unique_ptr<TBitmap> Picture(int32_t width, int32_t height, uint32_t fill = 0,
                                        TPixelFormat format = pf32bit) {
    auto bitmap = std::make_unique<TBitmap>(width, height, format);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap->ScanLine(y);
        if (format == pf32bit)
            for (int32_t x = 0; x < width; ++x) std::memcpy(row + 4 * x, &fill, 4);
        else
            std::memset(row, int(fill & 0xFF), bitmap->RowBytes());
    }
    return bitmap;
}

inline std::unique_ptr<TBitmap> Mask(int32_t width, int32_t height, uint8_t fill = 0) {
    auto bitmap = Picture(width, height, fill, pf8bit);
    bitmap->SetPalette(GreyPalette256());
    return bitmap;
}

inline uint32_t Get32(const TBitmap& b, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, b.ScanLine(y) + 4 * x, 4);
    return v;
}

inline void Set32(TBitmap& b, int32_t x, int32_t y, uint32_t v) { std::memcpy(b.ScanLine(y) + 4 * x, &v, 4); }

inline uint8_t Get8(const TBitmap& b, int32_t x, int32_t y) { return b.ScanLine(y)[x]; }
inline void Set8(TBitmap& b, int32_t x, int32_t y, uint8_t v) { b.ScanLine(y)[x] = v; }

// Every byte of every row (padding included), for whole-picture comparisons.
inline std::vector<uint8_t> Bytes(const TBitmap& b) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.RowBytes());
    return out;
}

inline void FillRandom(TBitmap& b, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (int32_t y = 0; y < b.Height(); ++y) {
        uint8_t* row = b.ScanLine(y);
        for (size_t i = 0; i < b.RowBytes(); ++i) row[i] = uint8_t(byte(random));
    }
}

inline std::unique_ptr<TBitmap> Copy(const TBitmap& b) {
    auto out = std::make_unique<TBitmap>();
    out->Assign(b);
    return out;
}

// Sets MmxAvailable for the scope's life.
class KernelForm {
public:
    explicit KernelForm(bool fast) : saved_(MmxAvailable) { MmxAvailable = fast; }
    ~KernelForm() { MmxAvailable = saved_; }
    KernelForm(const KernelForm&) = delete;
    KernelForm& operator=(const KernelForm&) = delete;

private:
    bool saved_;
};

}  // namespace qen::test
