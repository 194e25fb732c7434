// Op 64: the point lists of the iris polygons. The script checks the list
// number before any of these run.
#include <algorithm>

#include "effects/EffectMessages.h"
#include "effects/StageEffects.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr uint32_t kFirstPointByte = 6;

ShapePointList* ListOf(std::array<ShapePointList, kShapeListCount>& lists, const CommandRecord& rec) {
    const size_t n = rec.U8(3);
    return n < lists.size() ? &lists[n] : nullptr;
}

}  // namespace

CommandResult StageEffects::CmdSetShapePoints(QENScript& s, const CommandRecord& rec) {
    ShapePointList* list = ListOf(shapeLists_, rec);
    if (!list) return 0;
    const uint32_t count = rec.U16(4);
    // The points come from the record itself, so they must lie inside it.
    if (count > kShapeListPoints || kFirstPointByte + 2 * count > rec.Length()) {
        ShowScriptError(s, kBadShapeDataText);
        return 3;
    }
    list->count = uint16_t(count);
    for (uint32_t i = 0; i < 2 * count; ++i) list->points[i] = rec.U8(kFirstPointByte + i);
    return 0;
}

CommandResult StageEffects::CmdAddShapePoint(QENScript& s, const CommandRecord& rec) {
    ShapePointList* list = ListOf(shapeLists_, rec);
    if (!list) return 0;
    const uint16_t x = rec.U16(8), y = rec.U16(10);
    const int32_t px = rec.Bit(4, 0) ? x : s.ReadVariable(x);
    const int32_t py = rec.Bit(4, 1) ? y : s.ReadVariable(y);
    if (list->count >= kShapeListPoints) return 0;
    list->points[2 * size_t(list->count)] = uint8_t(px);
    list->points[2 * size_t(list->count) + 1] = uint8_t(py);
    ++list->count;
    return 0;
}

CommandResult StageEffects::CmdClearShapePoints(QENScript&, const CommandRecord& rec) {
    ShapePointList* list = ListOf(shapeLists_, rec);
    if (list) list->points.fill(0);
    return 0;
}

}  // namespace qen
