#pragma once
// A view of one bitmap's pixels through a table of row pointers, with raster
// operations that work straight on those rows: a clipped copy between views
// that converts the pixel format, blends by one constant weight or by each
// source pixel's alpha byte, fills, alpha fades and textured quadrilaterals.
//
// A view is built on the caller's stack, attached to a bitmap for one or two
// operations and dropped; it never owns the bitmap, and it must not outlive a
// resize of it. Only the rows given to Attach are reachable: every operation
// clips its rectangles to those rows and to the width of every view it
// touches before it reads or writes a pixel.
#include "graphics/BlendTables.h"
#include "platform/TBitmap.h"
#include "platform/TRect.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qen {

// The weights this unit's blends read: the kernels' own tables.
inline const std::array<WeightEntry, 256>& DirectWeightTable = WeightTable;
inline const std::array<WeightEntry, 256>& DirectInverseWeightTable = InverseWeightTable;

// This unit's choice between the plain and the fast form of its 24-bit alpha
// blend, taken from HasMmx when the program starts; tests flip it.
extern bool DirectMmxAvailable;

// One corner of a quadrilateral: its number (0 top left, 1 top right,
// 2 bottom left, 3 bottom right as the cells of a grid) and where it lies.
struct QuadCorner {
    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// True when a comes before b: by y, then by x.
bool CompareQuadCorners(const QuadCorner& a, const QuadCorner& b);

class DirectBmpControl {
public:
    // A view that allocates its own row table.
    DirectBmpControl();
    // A view over a row table of the caller's; it serves bitmaps of at most
    // rows.size() rows.
    explicit DirectBmpControl(std::span<uint8_t*> rows);
    DirectBmpControl(const DirectBmpControl&) = delete;
    DirectBmpControl& operator=(const DirectBmpControl&) = delete;
    ~DirectBmpControl() = default;

    // Set before attaching: rows are padded to a multiple of mask + 1 bytes.
    void SetRowAlignmentMask(int32_t mask) { rowAlignmentMask_ = mask; }

    // Attaches to rows first to last of the bitmap (cut to the bitmap). False
    // when a caller's row table is too short for the bitmap (the table is left
    // as it was) or the format is not one the view serves.
    bool Attach(TBitmap& bitmap, int32_t first, int32_t last);
    // The two steps of attaching: the size, format and row table, then the
    // palette and the row length.
    bool SetFormat(int32_t width, int32_t height, TPixelFormat format, int32_t capacity, uint8_t** rows);
    void SetupPalette();

    // Copies sourceRect of source to destRect of this view, converting the
    // pixel format where the pair is one the view converts.
    void CopyFrom(const TRect& destRect, const DirectBmpControl& source, const TRect& sourceRect);
    // Mixes the source in with one weight; false for a destination below 24
    // bits or a source that is not 8, 24 or 32 bits.
    bool BlendConstant(const TRect& destRect, const DirectBmpControl& source, const TRect& sourceRect,
                       uint8_t alpha);
    // Mixes a 32-bit source in by each pixel's alpha byte (or its inverse),
    // scaled by the global alpha on a 32-bit destination. Other sources are
    // copied.
    void BlendAlpha(const TRect& destRect, const DirectBmpControl& source, uint8_t globalAlpha, bool invert,
                    const TRect& sourceRect);
    // Stores the pixel value into the rectangle of a 24- or 32-bit view.
    bool FillRect(const TRect& rect, uint32_t value);
    // Moves every 8-bit pixel, or the alpha byte of every 32-bit pixel, of the
    // rectangle towards value, the more the lower it is (255 stays 255).
    bool FadeAlpha(const TRect& rect, uint8_t value);
    // Draws the convex quadrilateral with the destination corners, each pixel
    // taking the source texel that the texture points map to it. A null clip
    // means the whole view. Always 0.
    int DrawTexturedQuad(const DirectBmpControl& source, const std::array<TPoint, 4>& texture, bool exactEnd,
                         const TRect* clip, const std::array<TPoint, 4>& corners);
    // Sets every byte of rows first to last (cut to the view) to value.
    static void FillRows(DirectBmpControl& view, int32_t first, int32_t last, uint8_t value);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const TRect& Bounds() const { return bounds_; }
    uint32_t RowLength() const { return rowLength_; }
    uint32_t PixelMask() const { return pixelMask_; }
    uint8_t BitsPerPixel() const { return bitsPerPixel_; }
    uint8_t FormatClass() const { return formatClass_; }
    uint8_t BytesPerPixel() const { return bytesPerPixel_; }
    uint8_t PixelsPerByte() const { return pixelsPerByte_; }
    int32_t PaletteSize() const { return paletteSize_; }
    // Entry i as the bytes blue, green, red, 0 of a 32-bit pixel.
    uint32_t PaletteEntry(int i) const { return palette_[size_t(i) & 255]; }
    // The part of the view whose rows are attached: (0, first, width, last + 1).
    const TRect& Reachable() const { return reachable_; }
    // Row y; the caller keeps y inside Reachable().
    uint8_t* Row(int32_t y) const { return rows_[y]; }

private:
    uint32_t rowLength_ = 0;
    int32_t rowAlignmentMask_ = 3;
    uint32_t pixelMask_ = 0;
    uint8_t bitsPerPixel_ = 0;
    uint8_t formatClass_ = 0;
    uint8_t bytesPerPixel_ = 0;
    uint8_t pixelsPerByte_ = 0;
    bool ownsRowTable_ = true;
    int32_t width_ = 0;
    int32_t height_ = 0;
    TRect bounds_{};
    TRect reachable_{};
    int32_t capacity_ = 0;
    int32_t paletteSize_ = 0;
    TBitmap* bitmap_ = nullptr;
    std::vector<uint8_t*> ownedRows_;
    uint8_t** rows_ = nullptr;
    std::array<uint32_t, 256> palette_{};
};

}  // namespace qen
