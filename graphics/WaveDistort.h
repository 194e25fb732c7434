#pragma once
// The wave distortion behind the wave transitions and the layer waves: a copy
// of a 32-bit picture in which every row is shifted sideways and every column
// up or down by cosine tables, the picture wrapping around at its edges.
#include <cstdint>

#include "graphics/DirectBmpControl.h"
#include "platform/TRect.h"

namespace qen {

// The ten values of one wave. The per-row sideways shift and the per-column
// vertical shift use phase1, the per-row vertical and per-column sideways
// shifts phase2. Entry i of a table of N entries (N the picture's height for
// the row tables, its width for the column tables) is
// amplitude * cos(frequency * (phase + pi * i / N)) pixels.
struct WaveShape {
    double rowSidewaysAmplitude = 0;
    double columnVerticalAmplitude = 0;
    double rowSidewaysFrequency = 0;
    double columnVerticalFrequency = 0;
    double phase1 = 0;
    double rowVerticalAmplitude = 0;
    double columnSidewaysAmplitude = 0;
    double rowVerticalFrequency = 0;
    double columnSidewaysFrequency = 0;
    double phase2 = 0;
};

// Direction of the wave's progression, set by its callers before each call:
// bit 0 runs the column tables from the right (i / N becomes (N - i) / N),
// bit 1 the row tables from the bottom. Starts at 0.
extern int32_t WaveDirection;

// Writes the source's width x height pixels, displaced, from the destination
// rectangle's top-left corner: destination (Left + x, Top + y) takes source
// (Left + sx, Top + sy) with sx = x + the row's and column's sideways shifts
// and sy = y + their vertical shifts (16.16 fixed point, rounded down), both
// wrapped into the source's size. Source coordinates past the view wrap
// around it too, and destination pixels outside the destination view's
// attached rows are not written. False, drawing nothing, unless both views
// are 32-bit and every row of the source is attached.
bool WaveDistort(DirectBmpControl& destination, const TRect& destinationRect, const DirectBmpControl& source,
                 const TRect& sourceRect, const WaveShape& shape);

}  // namespace qen
