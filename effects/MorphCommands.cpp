// Op 65: the morph shapes, the free control pairs and the morph parameters,
// and the point table they fill.
#include <algorithm>

#include "effects/MorphPointTable.h"
#include "effects/StageEffects.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr uint8_t kExplicitCorners = 100;
// Explicit corners: both shapes' eight values end at byte 40.
constexpr uint32_t kExplicitLength = 40;
constexpr uint32_t kPresetLength = 24;
constexpr uint32_t kPairBytes = 8;
constexpr uint32_t kFirstPairFlagByte = 4;

// The corners top left, top right, bottom left, bottom right as each preset
// lists them.
constexpr uint8_t kTL = 0, kTR = 1, kBL = 2, kBR = 3;
constexpr uint8_t kPresets[24][4] = {
    {kTL, kTR, kBL, kBR}, {kBL, kTL, kBR, kTR}, {kBR, kBL, kTR, kTL}, {kTR, kBR, kTL, kBL},
    {kTR, kTL, kBR, kBL}, {kBR, kTR, kBL, kTL}, {kBL, kBR, kTL, kTR}, {kTL, kBL, kTR, kBR},
    {kTL, kTR, kBR, kBL}, {kBL, kTL, kTR, kBR}, {kBR, kBL, kTL, kTR}, {kTR, kBR, kBL, kTL},
    {kTR, kTL, kBL, kBR}, {kBR, kTR, kTL, kBL}, {kBL, kBR, kTR, kTL}, {kTL, kBL, kBR, kTR},
    {kTL, kBR, kTR, kBL}, {kBL, kTR, kTL, kBR}, {kBR, kTL, kBL, kTR}, {kTR, kBL, kBR, kTL},
    {kTR, kBL, kTL, kBR}, {kBR, kTL, kTR, kBL}, {kBL, kTR, kBR, kTL}, {kTL, kBR, kBL, kTR},
};

// A 16-bit operand at byte i: the signed value itself when the flag is set,
// else a variable's value.
int32_t Operand(QENScript& s, const CommandRecord& rec, uint32_t i, bool immediate) {
    return s.SignedShort(rec, i, immediate);
}

}  // namespace

bool MorphPresetCorners(int preset, const TRect& box, std::array<TPoint, 4>& corners) {
    if (preset < 0 || preset >= 24) return false;
    const TPoint named[4] = {{box.Left, box.Top}, {box.Right, box.Top}, {box.Left, box.Bottom},
                             {box.Right, box.Bottom}};
    for (int k = 0; k < 4; ++k) corners[k] = named[kPresets[preset][k]];
    return true;
}

void StageEffects::ClearMorphPoints() { morphPoints_ = MorphPointTable{}; }

void StageEffects::SetMorphFrame(int shape, const std::array<TPoint, 4>& corners) {
    morphPoints_.count = std::max(morphPoints_.count, 4);
    for (size_t k = 0; k < 4; ++k) {
        MorphPair& pair = morphPoints_.pairs[k];
        const int16_t x = int16_t(corners[k].x), y = int16_t(corners[k].y);
        if (shape == 0) pair.oldX = x, pair.oldY = y;
        else pair.newX = x, pair.newY = y;
    }
}

bool StageEffects::AddMorphPointPair(int32_t oldX, int32_t oldY, int32_t newX, int32_t newY) {
    if (morphPoints_.count >= kMorphPairs) return false;
    if (morphPoints_.count < 4) {
        const TRect d = stage_.DispClientRect();
        const std::array<TPoint, 4> corners = {TPoint{0, 0}, TPoint{d.Width(), 0}, TPoint{0, d.Height()},
                                               TPoint{d.Width(), d.Height()}};
        SetMorphFrame(0, corners);
        SetMorphFrame(1, corners);
    }
    morphPoints_.pairs[size_t(morphPoints_.count++)] =
        MorphPair{int16_t(oldX), int16_t(oldY), int16_t(newX), int16_t(newY)};
    return true;
}

void StageEffects::SetMorphParams(int32_t radius, bool stagger, bool limit, bool attenuate) {
    // A negative radius from a variable means nothing more than its size;
    // kept at 0 or above so that its square cannot overflow.
    morphParams_ = MorphParams{std::clamp(radius, 0, kMaxMorphRadius), stagger, limit, attenuate};
}

void StageEffects::SetMorphFrameByPreset(int shape, int preset, const TRect& box) {
    std::array<TPoint, 4> corners;
    if (MorphPresetCorners(preset, box, corners)) SetMorphFrame(shape, corners);
}

CommandResult StageEffects::CmdSetMorphFrames(QENScript& s, const CommandRecord& rec) {
    const bool explicitCorners = rec.U8(4) == kExplicitCorners;
    // Every operand lies inside the record: a shorter one would take the
    // next command's bytes for corners.
    if (rec.Length() < (explicitCorners ? kExplicitLength : kPresetLength)) return s.StructureError();
    if (explicitCorners) {
        for (int shape = 0; shape < 2; ++shape) {
            const uint32_t first = 8 + 16 * uint32_t(shape), flags = 6 + uint32_t(shape);
            std::array<TPoint, 4> corners;
            for (unsigned k = 0; k < 4; ++k)
                corners[k] = TPoint{Operand(s, rec, first + 4 * k, rec.Bit(flags, 2 * k)),
                                    Operand(s, rec, first + 4 * k + 2, rec.Bit(flags, 2 * k + 1))};
            SetMorphFrame(shape, corners);
        }
        return 0;
    }
    int32_t v[8];
    for (unsigned n = 0; n < 8; ++n) v[n] = Operand(s, rec, 8 + 2 * n, rec.Bit(7, n));
    SetMorphFrameByPreset(0, rec.U8(4), Rect(v[0], v[1], v[2], v[3]));
    SetMorphFrameByPreset(1, rec.U8(5), Rect(v[4], v[5], v[6], v[7]));
    return 0;
}

CommandResult StageEffects::CmdClearMorphPoints(QENScript&) {
    ClearMorphPoints();
    return 0;
}

CommandResult StageEffects::CmdAddMorphPoints(QENScript& s, const CommandRecord& rec) {
    const uint32_t n = rec.U8(3), length = rec.Length();
    // The pairs end the record; the flag nibbles before them must not run
    // into them.
    const uint32_t flagBytes = (n + 1) / 2;
    if (length < 8 + kPairBytes * n || kFirstPairFlagByte + flagBytes > length - kPairBytes * n)
        return s.StructureError();
    const uint32_t first = length - kPairBytes * n;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t flags = uint8_t(rec.U8(kFirstPairFlagByte + i / 2) >> (i % 2 == 0 ? 0 : 4));
        const uint32_t at = first + kPairBytes * i;
        int32_t v[4];
        for (unsigned k = 0; k < 4; ++k) v[k] = Operand(s, rec, at + 2 * k, (flags >> k) & 1);
        if (!AddMorphPointPair(v[0], v[1], v[2], v[3])) break;
    }
    return 0;
}

CommandResult StageEffects::CmdSetMorphParams(QENScript& s, const CommandRecord& rec) {
    if (rec.Bit(3, 7)) {
        ResetMorphParams();
        return 0;
    }
    const int32_t radius = s.ShortOperand(rec, 4, rec.Bit(3, 0));
    const uint32_t flags = uint32_t(s.ShortOperand(rec, 6, rec.Bit(3, 1)));
    SetMorphParams(radius, (flags >> 14) & 1, (flags >> 13) & 1, (flags >> 12) & 1);
    return 0;
}

}  // namespace qen
