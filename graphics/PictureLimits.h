#pragma once
// The largest picture any reader of the engine accepts. Pictures land in the
// stage layers, the picture buffers (a strip of several stage-high segments)
// and the layout slots; none of them needs more than this, and a corrupt size
// must be refused before it turns into a huge allocation.
#include <cstdint>

namespace qen {

inline constexpr int32_t kMaxPictureSide = 8192;
// 32 Mi pixels: 128 MiB as a 32-bit bitmap.
inline constexpr int64_t kMaxPicturePixels = int64_t(8192) * 4096;

inline bool PictureSizeAllowed(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

}  // namespace qen
