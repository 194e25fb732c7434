/*
 * Steps through the code by each record's length plus the inline length InlineDataLength gives for
 * it, and stops at the first command that does not fit; the spans in the result point into the
 * caller's code.
 */
#include "tests/support/ScriptCommandWalk.h"

#include "script/CommandRecord.h"
#include "script/InlineData.h"

namespace qen {

ScriptCommandWalk WalkScriptCommands(std::span<const uint8_t> code) {
    ScriptCommandWalk walk;
    for (uint32_t at = 0; at < code.size();) {
        const CommandRecord rec{code.data() + at, uint32_t(code.size() - at)};
        const uint32_t length = rec.Length();
        if (length < CommandRecord::kMinLength || length > rec.avail) {
            walk.brokenAt = at;
            break;
        }
        const uint32_t inlineLength = InlineDataLength(rec);
        // Cannot wrap, since length was checked against avail above.
        if (inlineLength > rec.avail - length) {
            walk.brokenAt = at;
            break;
        }
        walk.commands.push_back({at, code.subspan(at, length), code.subspan(at + length, inlineLength)});
        at += length + inlineLength;
    }
    return walk;
}

}  // namespace qen
