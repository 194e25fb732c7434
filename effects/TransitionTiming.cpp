/*
 * Looks up the pace of a transition in constant tables. The class picks a helper, the helper picks
 * a row by type, and the speed picks one of the row's five pairs of steps and milliseconds. No
 * state is kept, so the same arguments give the same pace, and UpdateStage asks once for both
 * phases of a two-phase code.
 */
#include "effects/TransitionTiming.h"

#include <array>
#include <cstddef>

namespace qen {

namespace {

using Row = std::array<TransitionTiming, 5>;

// Equal to the member defaults of TransitionTiming, so an unknown class and a speed out of range
// end at the same pace.
constexpr Row kDefaultRow = {{{32, 80}, {32, 80}, {32, 80}, {32, 80}, {32, 80}}};

// The tests climb and each relies on those before it, so their order matters. Type 9 falls to the
// "<= 10" row, and speed 1 then gives 12 steps of 120 ms.
Row BlendRow(uint32_t type) {
    if (type == 0) return {{{16, 80}, {32, 100}, {40, 80}, {16, 40}, {8, 50}}};
    if (type <= 3) return {{{16, 80}, {24, 80}, {40, 80}, {16, 40}, {8, 50}}};
    if (type == 4) return {{{32, 10}, {16, 16}, {16, 32}, {32, 10}, {48, 10}}};
    if (type <= 6) return {{{12, 40}, {12, 60}, {12, 80}, {8, 40}, {4, 40}}};
    if (type <= 10) return {{{12, 80}, {12, 120}, {12, 160}, {12, 50}, {12, 30}}};
    if (type <= 14) return {{{3, 40}, {4, 40}, {6, 40}, {2, 40}, {1, 40}}};
    if (type <= kLastNamedBlend) return {{{6, 40}, {9, 50}, {12, 60}, {4, 30}, {2, 30}}};
    if (type & kDissolvePatternBits) return {{{32, 80}, {32, 120}, {32, 160}, {32, 40}, {16, 40}}};
    return {{{32, 60}, {64, 80}, {100, 100}, {16, 40}, {8, 40}}};
}

Row WipeRow(uint32_t type) {
    switch (type) {
    case 0: return {{{8, 30}, {8, 60}, {8, 100}, {8, 15}, {8, 5}}};
    case 1: return {{{4, 50}, {16, 80}, {16, 120}, {4, 30}, {4, 10}}};
    case 2: return {{{32, 20}, {32, 30}, {32, 60}, {32, 10}, {16, 10}}};
    case 3: return {{{4, 20}, {4, 30}, {4, 60}, {6, 15}, {12, 12}}};
    case 4: return {{{2, 20}, {1, 30}, {1, 60}, {2, 15}, {4, 10}}};
    case 5: case 6: return {{{4, 50}, {16, 40}, {16, 80}, {4, 30}, {4, 10}}};
    // Types from 7 up, which RunWipeClass treats as dissolve patterns.
    default: return {{{32, 60}, {16, 80}, {32, 100}, {32, 40}, {32, 20}}};
    }
}

// In these rows steps grows at the faster speeds, whereas in the first blend row it shrinks. The
// number must be read in the unit of its own transition.
Row SlideRow(uint32_t type) {
    if (type <= 6) return {{{32, 80}, {16, 100}, {8, 100}, {40, 60}, {64, 48}}};
    if (type <= 8) return {{{8, 60}, {4, 80}, {2, 80}, {8, 30}, {24, 30}}};
    if (type <= 14) return {{{8, 20}, {4, 40}, {2, 40}, {12, 10}, {24, 10}}};
    // The overlay-2 slide-in and everything above keep the default at
    // every speed.
    return kDefaultRow;
}

}  // namespace

TransitionTiming GetTransitionTiming(int transitionClass, uint32_t type, TransitionSpeed speed) {
    // Guards the index below: a negative speed cast to size_t would land far outside the five
    // entries.
    if (speed < 0 || speed > 4) return TransitionTiming{};
    Row row = kDefaultRow;
    switch (transitionClass) {
    case kBlendClass: row = BlendRow(type); break;
    case kWipeClass: row = WipeRow(type); break;
    case kSlideClass: row = SlideRow(type); break;
    case kTintClass: row = {{{32, 80}, {32, 120}, {32, 160}, {32, 40}, {16, 40}}}; break;
    // The tile break reads only the milliseconds.
    case kTileBreakClass: row = {{{32, 40}, {32, 100}, {32, 200}, {32, 20}, {32, 10}}}; break;
    default: break;
    }
    return row[size_t(speed)];
}

}  // namespace qen
