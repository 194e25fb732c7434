/*
 * Keeps global and local names in one fixed block of bytes and moves values when the names change
 * places. The block starts with four 16-bit counts, followed by the global rows and then the local
 * rows. LoadValueTableNames clears the whole block, so SetLocalNames has to come after it.
 * NormaliseValueTable brings a block with fewer rows to the current layout, which the name getters
 * and RemapByName rely on.
 */
#include "script/ValueTable.h"

#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "data/LittleString.h"

namespace qen {

using namespace value_table;

namespace {

constexpr size_t kGlobalRowsAt = 0, kLocalRowsAt = 2, kGlobalInUseAt = 4, kLocalInUseAt = 6;

// Copies a name into a row, cut to 31 bytes on a character boundary.
void PutName(uint8_t* row, std::string_view name) {
    // Clearing the row first supplies the terminator and removes what is left of a longer name.
    std::memset(row, 0, kRowSize);
    std::memcpy(row, name.data(), Cp932CutLength(name, kRowSize - 1));
}

// The length is bounded, so a full row without a zero doesn't run on into the next. The view
// points into the table and is valid only as long as it.
std::string_view RowName(const uint8_t* row) {
    const char* text = reinterpret_cast<const char*>(row);
    return std::string_view(text, strnlen(text, kRowSize - 1));
}

}  // namespace

void LoadValueTableNames(ValueTableSpan table, std::span<const uint8_t> text) {
    std::fill(table.begin(), table.end(), uint8_t(0));
    WriteLE16(&table[kGlobalRowsAt], kGlobalRows);
    WriteLE16(&table[kLocalRowsAt], kLocalRows);
    int count = 0;
    size_t i = 0;
    while (i < text.size() && count < kGlobalRows) {
        // Any byte below 32 separates names, and a run of them makes no empty name: "hp", CR, LF,
        // "mp" fills rows 0 and 1. A space is part of a name.
        if (text[i] < 32) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && text[i] >= 32) ++i;
        PutName(&table[kGlobalNamesAt + size_t(count) * kRowSize],
                std::string_view(reinterpret_cast<const char*>(&text[start]), i - start));
        ++count;
    }
    WriteLE16(&table[kGlobalInUseAt], uint16_t(count));
}

void SetLocalNames(ValueTableSpan table, const std::vector<std::string>& names) {
    WriteLE16(&table[kLocalRowsAt], kLocalRows);
    std::fill_n(table.begin() + kLocalNamesAt, kLocalRows * kRowSize, uint8_t(0));
    int count = 0;
    for (const std::string& name : names) {
        // An empty name ends the list, so "a", "", "b" stores only "a".
        if (count == kLocalRows || name.empty()) break;
        PutName(&table[kLocalNamesAt + size_t(count) * kRowSize], name);
        ++count;
    }
    WriteLE16(&table[kLocalInUseAt], uint16_t(count));
}

bool NormaliseValueTable(ValueTableSpan table) {
    const int globalRows = ReadLE16(&table[kGlobalRowsAt]);
    const int localRows = ReadLE16(&table[kLocalRowsAt]);
    if (globalRows > kGlobalRows || localRows > kLocalRows) return false;
    // With fewer global rows, the local rows start earlier than kLocalNamesAt. They are copied out
    // before the fill because the old and new places can overlap.
    if (globalRows < kGlobalRows) {
        const int moved = std::min<int>(ReadLE16(&table[kLocalInUseAt]), localRows);
        const size_t from = kGlobalNamesAt + size_t(globalRows) * kRowSize;
        std::vector<uint8_t> locals(table.begin() + from, table.begin() + from + size_t(moved) * kRowSize);
        std::fill(table.begin() + from, table.end(), uint8_t(0));
        std::copy(locals.begin(), locals.end(), table.begin() + kLocalNamesAt);
        WriteLE16(&table[kLocalInUseAt], uint16_t(moved));
    }
    WriteLE16(&table[kGlobalRowsAt], kGlobalRows);
    WriteLE16(&table[kLocalRowsAt], kLocalRows);
    // The getters limit the counts to the row capacity, so the stored counts end up in range as
    // well.
    WriteLE16(&table[kGlobalInUseAt], uint16_t(GlobalNamesInUse(table)));
    WriteLE16(&table[kLocalInUseAt], uint16_t(LocalNamesInUse(table)));
    return true;
}

int GlobalNamesInUse(ConstValueTableSpan table) {
    return std::min<int>(ReadLE16(&table[kGlobalInUseAt]), kGlobalRows);
}
int LocalNamesInUse(ConstValueTableSpan table) { return std::min<int>(ReadLE16(&table[kLocalInUseAt]), kLocalRows); }

// i is not checked; callers keep it below GlobalNamesInUse.
std::string_view GlobalName(ConstValueTableSpan table, int i) {
    return RowName(&table[kGlobalNamesAt + size_t(i) * kRowSize]);
}
std::string_view LocalName(ConstValueTableSpan table, int i) {
    return RowName(&table[kLocalNamesAt + size_t(i) * kRowSize]);
}

// Moves each value from its name's index in the saved table to that name's index in the current
// one. With saved names a, b, current names b, c and values 5, 7, the result is 7, 0: a is gone
// and c is new.
void RemapByName(ConstValueTableSpan saved, ConstValueTableSpan current, bool globals, std::span<int32_t> values) {
    const int savedCount = globals ? GlobalNamesInUse(saved) : LocalNamesInUse(saved);
    const int currentCount = globals ? GlobalNamesInUse(current) : LocalNamesInUse(current);
    // Without names on either side there is nothing to match by, so the values stay where they are
    // instead of being zeroed.
    if (savedCount == 0 || currentCount == 0) return;
    auto name = [globals](ConstValueTableSpan t, int i) { return globals ? GlobalName(t, i) : LocalName(t, i); };
    const std::vector<int32_t> old(values.begin(), values.end());
    std::fill(values.begin(), values.end(), 0);
    // A current row is used once, so duplicate names pair up in order, the first with the first
    // and the second with the second.
    std::vector<bool> taken(size_t(currentCount), false);
    const int limit = std::min<int>(savedCount, int(values.size()));
    for (int i = 0; i < limit; ++i) {
        const std::string_view n = name(saved, i);
        if (n.empty()) continue;
        for (int a = 0; a < currentCount && a < int(values.size()); ++a) {
            if (taken[size_t(a)] || !SjisSameText(n, name(current, a))) continue;
            taken[size_t(a)] = true;
            values[size_t(a)] = old[size_t(i)];
            break;
        }
    }
}

}  // namespace qen
