/*
 * Checks the operands of the readflag command, whose first byte selects what it does. Rows run
 * against a host that logs reads and changes of counts, and the test then compares that log, the
 * destination variable and the read-skip threshold. The script object supplies the row and the
 * facts about the last message, while the host supplies the counter width, where 0 means there is
 * no table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

// A read-flag store of one width whose counts are 10 + position; every change
// is recorded.
class ReadFlagHost : public SystemValueHost {
public:
    int32_t width = 4;
    std::vector<std::string> calls;
    // With g1 at 6 as the position, the result is 10 + 6 = 16, a value that no other row expects
    // in g5.
    int32_t GetReadCount(int32_t row, int32_t position) override {
        calls.push_back("get " + std::to_string(row) + " " + std::to_string(position));
        return 10 + position;
    }
    void SetReadCount(int32_t row, int32_t position, int32_t count) override {
        calls.push_back("set " + std::to_string(row) + " " + std::to_string(position) + " " + std::to_string(count));
    }
    int32_t ReadFlagCounterWidth() override { return width; }
};

TEST(ReadFlagOperands, DecodeTable) {
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::string> calls;
        int32_t g5;  // the destination afterwards (9 before)
        int32_t threshold;
    };
    // Codes 0, 1 and 2 get, set and clear a count, and with width 0 they do not reach the host's
    // counts. Code 7 gives the largest count the width can hold: 4 bits give 15 and 8 bits give
    // 255. Code 8 sets the threshold, capped at 255, and code 5 changes nothing.
    const Case cases[] = {
        {"readflag b:0 b:0 v:g1 v:g5", 4, {"get 2 6"}, 16, 255},
        {"readflag b:0 b:0 v:g1 v:g5", 0, {}, 256, 255},              // no table: 256
        {"readflag b:1 b:1 v:g1 w:300", 4, {"set 2 6 255"}, 9, 255},   // above 255 is 255
        {"readflag b:1 b:1 v:g1 w:7", 4, {"set 2 6 7"}, 9, 255},
        {"readflag b:1 b:0 v:g1 v:g2", 4, {"set 2 6 255"}, 9, 255},   // -1 as unsigned
        {"readflag b:1 b:1 v:g1 w:7", 0, {}, 9, 255},
        {"readflag b:2 b:0 v:g1", 4, {"set 2 6 0"}, 9, 255},
        {"readflag b:2 b:0 v:g1", 0, {}, 9, 255},
        {"readflag b:3 b:0 v:g5", 4, {}, 33, 255},
        {"readflag b:4 b:0 v:g5", 4, {}, 3, 255},
        {"readflag b:6 b:0 v:g5", 4, {}, 4, 255},
        {"readflag b:6 b:0 v:g5", 0, {}, 0, 255},
        {"readflag b:7 b:0 v:g5", 4, {}, 15, 255},
        {"readflag b:7 b:0 v:g5", 8, {}, 255, 255},
        {"readflag b:7 b:0 v:g5", 0, {}, 0, 255},
        {"readflag b:8 b:1 w:40", 4, {}, 9, 40},
        {"readflag b:8 b:1 w:1000", 4, {}, 9, 255},
        {"readflag b:8 b:0 v:g1", 4, {}, 9, 6},
        {"readflag b:5 b:0 v:g5", 4, {}, 9, 255},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        ReadFlagHost host;
        host.width = c.width;
        rig.script->systemHost = &host;
        // The script's own row goes into the calls, which is why they read "set 2 6 ..." though
        // the command names no row.
        rig.script->mainReadFlagRow = 2;
        rig.script->lastMessageSerial = 33;
        rig.script->lastMessageReadCount = 3;
        rig.Global(1) = 6;
        rig.Global(2) = -1;
        rig.Global(5) = 9;
        rig.LoadMain(AssembleScript(c.text));
        EXPECT_EQ(rig.script->ExecuteCommand(), 0) << c.text;
        EXPECT_EQ(host.calls, c.calls) << c.text << " width " << c.width;
        EXPECT_EQ(rig.Global(5), c.g5) << c.text << " width " << c.width;
        EXPECT_EQ(rig.script->readSkipThreshold, c.threshold) << c.text;
    }
}

// A serial of -1 means no message has been shown. Code 4 then gives 256 and ignores the stored
// count of 3, while code 3 hands out the -1 itself.
TEST(ReadFlagOperands, LastMessageCountWithoutALastMessage) {
    ScriptRig rig;
    rig.script->lastMessageSerial = -1;
    rig.script->lastMessageReadCount = 3;
    rig.LoadMain(AssembleScript("readflag b:4 b:0 v:g5\nreadflag b:3 b:0 v:g6"));
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Global(5), 256);
    EXPECT_EQ(rig.Global(6), -1);
}

}  // namespace
}  // namespace qen
