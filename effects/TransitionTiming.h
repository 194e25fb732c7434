#pragma once
// The pace of a screen update: how many steps a transition takes and how
// long each lasts, looked up by transition class, type and speed. What a step
// counts is each transition's own (frames, a strip or a cell in pixels,
// seconds for the morph).
#include <cstdint>

namespace qen {

// Speed of a screen update: 0 normal, 1 and 2 slower, 3 and 4 faster; any
// other value takes the default pace.
using TransitionSpeed = int;

struct TransitionTiming {
    int32_t steps = 32;
    int32_t ms = 80;
    bool operator==(const TransitionTiming&) const = default;
};

// The transition classes of a screen-update code (code & 0xF8).
inline constexpr int kBlendClass = 8;
inline constexpr int kWipeClass = 16;
inline constexpr int kSlideClass = 24;
inline constexpr int kTintClass = 32;
inline constexpr int kTileBreakClass = 64;

// Class 8 types above this name a dissolve pattern when any of these bits is
// set, else a shape iris.
inline constexpr uint32_t kLastNamedBlend = 16;
inline constexpr uint32_t kDissolvePatternBits = 0x7000;

TransitionTiming GetTransitionTiming(int transitionClass, uint32_t type, TransitionSpeed speed);

}  // namespace qen
