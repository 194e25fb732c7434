#pragma once
// Texts that command records carry in fixed fields.
#include <cstdint>
#include <string>

#include "script/CommandRecord.h"

namespace qen {

// A zero-terminated name of at most width bytes at byte i of the record, never
// past the record's end, kept to what a 32-byte name field holds (never half
// a two-byte character).
std::string BoundedRecordText(const CommandRecord& rec, uint32_t i, uint32_t width);

}  // namespace qen
