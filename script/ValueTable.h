#pragma once
// The value table: the names of the 512 global variables and of the main
// script's 64 locals, written into every save slot beside their values so
// that a slot from an older build of a game still puts each value into the
// variable of the same name. 18,440 bytes, little-endian, the same in memory
// and in a slot.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

namespace value_table {
inline constexpr size_t kSize = 18440;
inline constexpr int kGlobalRows = 512;
inline constexpr int kLocalRows = 64;
inline constexpr size_t kRowSize = 32;
inline constexpr size_t kGlobalNamesAt = 8;
inline constexpr size_t kLocalNamesAt = kGlobalNamesAt + kGlobalRows * kRowSize;  // 16,392
}  // namespace value_table

using ValueTableSpan = std::span<uint8_t, value_table::kSize>;
using ConstValueTableSpan = std::span<const uint8_t, value_table::kSize>;

// Zeroes the table, sets the row counts and fills the global rows in order
// from the text of "valuetable.vtb" (names separated by any byte below 32).
// Names are cut to 31 bytes on a character boundary; names past 512 are
// dropped.
void LoadValueTableNames(ValueTableSpan table, std::span<const uint8_t> vtbText);
// Clears the local rows and fills them from the main script's names (at most
// 64; an empty name ends the list).
void SetLocalNames(ValueTableSpan table, const std::vector<std::string>& names);

// Brings a table read from a slot into today's shape: a table with fewer than
// 512 global rows has its local rows moved to their place. False (the slot
// cannot be read) when its counts do not fit the table.
bool NormaliseValueTable(ValueTableSpan table);

// Names in use (clamped to the rows a table has).
int GlobalNamesInUse(ConstValueTableSpan table);
int LocalNamesInUse(ConstValueTableSpan table);
// Row i of the global or local names, up to its terminator (never past 31 bytes).
std::string_view GlobalName(ConstValueTableSpan table, int i);
std::string_view LocalName(ConstValueTableSpan table, int i);

// Moves values by name after a load: value i of `values` was saved under the
// saved table's name i; it goes to the row of the same name among the current
// names (single-byte letters compared without case; each current row takes
// one value). Values whose names are gone are dropped, new names start at 0.
// When either side names nothing the values stay where they are, so a game
// that ships no names keeps its values.
void RemapByName(ConstValueTableSpan saved, ConstValueTableSpan current, bool globals, std::span<int32_t> values);

}  // namespace qen
