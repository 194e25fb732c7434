/*
 * Runs single typing commands, assembled from text, and compares the result code, the calls that
 * reached the message fake and the number of boxes shown.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/LittleString.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

TEST(TypingOperands, Phrases) {
    struct Case {
        const char* what;
        const char* buffer;  // string buffer 2
        const char* text;
        CommandResult want;
        std::vector<std::string> calls;
        size_t boxes;
    };
    // Blank lines and lines with nothing before the tab are skipped without using up a number, so
    // "ta" becomes phrase 2. Four phrases are the limit: a fifth line gives result 3 and a box
    // after four were passed on, and no start follows. A fixed count of 5 fails before any phrase
    // is passed on.
    const Case cases[] = {
        {"lines", "ka\tKA\n\nsa\n\tnone\nta\tTA", "typephrase b:0x80 b:0x01 b:0 b:0 b:0 b:0 b:2", 0,
         {"phrase 0 \"ka\" \"KA\"", "phrase 1 \"sa\" none", "phrase 2 \"ta\" \"TA\"", "start 3 1"}, 0},
        {"five lines", "a\nb\nc\nd\ne", "typephrase b:0x80 b:0x01 b:0 b:0 b:0 b:0 b:2", 3,
         {"phrase 0 \"a\" none", "phrase 1 \"b\" none", "phrase 2 \"c\" none", "phrase 3 \"d\" none"}, 1},
        {"fixed, five", "", "typephrase b:5 b:0", 3, {}, 1},
        {"fixed, inline and buffer", "x\ty",
         "typephrase b:2 b:0x22 b:len(0) b:0 b:0 b:0 b:len(1) b:2 | \"ka\" \"KA\"", 0,
         {"phrase 0 \"ka\" \"KA\"", "phrase 1 \"x\" \"y\"", "start 2 1"}, 0},
        {"problem inline", "", "typeproblem b:len(0) b:len(1) b:0 | \"yomi\" \"\"", 0, {"problem \"yomi\" none"}, 0},
    };
    for (const auto& c : cases) {
        // A new rig for each row, so calls and boxes do not add up across cases.
        ScriptRig rig;
        LittleString& s = *rig.script->stringBuffers[2];
        std::strcpy(s.text(), c.buffer);
        rig.LoadMain(AssembleScript(c.text));
        EXPECT_EQ(rig.script->ExecuteCommand(), c.want) << c.what;
        EXPECT_EQ(rig.messages.calls, c.calls) << c.what;
        EXPECT_EQ(rig.Boxes().size(), c.boxes) << c.what;
    }
}

}  // namespace
}  // namespace qen
