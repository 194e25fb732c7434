// A value table from arbitrary bytes as a slot brings it (normalised, then
// used to move values by name against a name list made from the same bytes),
// and the bytes as the text of "valuetable.vtb". Nothing may read outside
// the table.
#include <algorithm>
#include <array>
#include <cstdint>

#include "script/ValueTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    std::array<uint8_t, value_table::kSize> saved{};
    std::copy_n(data, std::min(size, saved.size()), saved.begin());
    std::array<uint8_t, value_table::kSize> current{};
    LoadValueTableNames(current, {data, size});
    if (GlobalNamesInUse(current) > value_table::kGlobalRows) __builtin_trap();
    if (!NormaliseValueTable(saved)) return 0;
    std::array<int32_t, value_table::kGlobalRows> globals{};
    std::array<int32_t, value_table::kLocalRows> locals{};
    for (size_t i = 0; i < globals.size(); ++i) globals[i] = int32_t(i);
    RemapByName(saved, current, true, globals);
    RemapByName(saved, current, false, locals);
    return 0;
}
