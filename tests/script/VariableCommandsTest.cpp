/*
 * Runs assembled script snippets through ScriptRig and checks what the variable commands leave in
 * globals, locals and the slot info words. Each test assembles its text, loads it as the main
 * script, presets the globals it reads, then executes one command or runs to the end. Presets
 * differ from the expected results where a store has to be told apart from no store. The table
 * tests build a new rig for each row, so no value carries over from one row to the next.
 */
#include <gtest/gtest.h>

#include "data/Gfsr521.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

std::string N(int64_t v) { return std::to_string(v); }

void Load(ScriptRig& rig, const std::string& text) { rig.LoadMain(AssembleScript(text)); }

TEST(VariableCommands, AssignCopyArithmetic) {
    ScriptRig rig;
    Load(rig, R"(
        let v:g0 l:7
        copy v:l1 lv:g0
        calc b:2 b:0x82 v:g2 w:0 lv:g0 l:6            ; g2 = g0 * 6
        calc b:1 b:0x01 lv:g2 l:2                     ; g2 -= 2
        calc b:3 b:0x83 v:g3 w:0 l:-2147483648 l:-1   ; INT_MIN / -1
)");
    // g2 is worked out in two commands: 7 * 6 = 42, then 42 - 2 = 40. INT_MIN / -1 has no 32-bit
    // result, so the quotient stays INT_MIN and must not trap.
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Global(0), 7);
    EXPECT_EQ(rig.script->mainCursor.locals[1], 7);
    EXPECT_EQ(rig.Global(2), 40);
    EXPECT_EQ(rig.Global(3), INT32_MIN);
}

TEST(VariableCommands, OutOfRangeReferencesStoreNothing) {
    ScriptRig rig;
    const auto before = rig.script->params.current;
    // Global indices end at 511 and local ones at 63, so 512 and 0x6040 are the first references
    // past each end. Reading 600 gives 0, which the copy leaves in g0.
    Load(rig, R"(
        let v:512 l:1
        let v:0x5FFF l:1
        let v:0x6040 l:1
        let v:0x7FFF l:1
        copy v:g0 lv:600
)");
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Global(0), 0);
    EXPECT_EQ(rig.script->params.current.locals, before.locals);
    // A field outside the variable arrays is compared as well, so a store that lands there would
    // show.
    EXPECT_EQ(rig.script->params.current.faceplateFile, before.faceplateFile);
}

TEST(VariableCommands, BitOperations) {
    struct Case {
        uint8_t sub;
        int32_t own, value, bit, want;
    };
    // Sub-codes 1, 2 and 4 work on the operand and store the result in g5: 4 with bit 0 set is 5,
    // 7 with bit 1 cleared is 5. Sub-codes 3 and 5 change bit 2 of g5 itself, and the operand
    // picks the direction: for sub-code 3, 5 sets it and 0 clears it; for sub-code 5, 1 clears it
    // and 0 sets it.
    const Case cases[] = {
        {0, 9, int32_t(0x80000000), 31, 1},
        {0, 9, int32_t(0x80000000), 63, 1},  // bit 63 tests bit 31
        {0, 9, 1, 3, 0},
        {1, 9, 4, 0, 5},
        {2, 9, 7, 1, 5},
        {4, 9, 7, 1, 5},
        {3, 0xF, 0, 2, 0xB},  // clears in its own value
        {3, 0x1, 5, 2, 0x5},
        {5, 0xF, 1, 2, 0xB},
        {5, 0x1, 0, 2, 0x5},
        {6, 9, 1, 2, 9},      // unknown sub-code: nothing stored
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        Load(rig, "bit b:" + N(c.sub) + " b:3 v:g5 w:0 l:" + N(c.value) + " l:" + N(c.bit));
        rig.Global(5) = c.own;
        EXPECT_EQ(rig.script->ExecuteCommand(), 0);
        EXPECT_EQ(rig.Global(5), c.want) << "sub " << int(c.sub) << " value " << c.value << " bit " << c.bit;
    }
}

TEST(VariableCommands, FindExtreme) {
    struct Case {
        bool maximum;
        std::vector<int32_t> values;
        std::vector<int32_t> wantRefs;  // the referenced variables afterwards
        int32_t wantCount;
    };
    // The zero-based positions of the extreme values overwrite the first referenced variables, and
    // the rest keep their values. For the maximum of 5, 9, 9, 2 the ties at 1 and 2 go into g10
    // and g11, while g12 and g13 keep 9 and 2.
    const Case cases[] = {
        {true, {5, 9, 9, 2}, {1, 2, 9, 2}, 2},
        {false, {5, 9, 9, 2}, {3, 9, 9, 2}, 1},
        {false, {4, 4, 4}, {0, 1, 2}, 3},
        {true, {}, {}, 0},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        std::string text = "extreme b:" + N(c.maximum ? 0x80 : 0) + " b:" + N(int64_t(c.values.size())) + " w:0 v:g1";
        for (size_t i = 0; i < c.values.size(); ++i) text += " v:g" + N(int64_t(10 + i));
        Load(rig, text);
        // With 77 here first, the 0 of the empty list proves that the count is stored even when
        // nothing was searched.
        rig.Global(1) = 77;
        for (size_t i = 0; i < c.values.size(); ++i) rig.Global(int(10 + i)) = c.values[i];
        EXPECT_EQ(rig.script->ExecuteCommand(), 0);
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(rig.Global(int(10 + i)), c.wantRefs[i]) << i;
        EXPECT_EQ(rig.Global(1), c.wantCount);
    }
}

TEST(VariableCommands, IndexedVariable) {
    struct Case {
        uint8_t mode;
        int32_t index;
        const char* operand;  // the target, or the source of mode 0x80
        uint8_t flags;
        int32_t wantTarget, wantEntry2;
    };
    // Table: globals 20, 21, 22 (values 100, 101, 102); target global 5 (= 3).
    const Case cases[] = {
        {0x40, 1, "lv:g5", 0, 101, 102},
        {0x80, 2, "l:55", 1, 3, 55},      // writes through the table
        {0x80, 2, "lv:g5", 0, 3, 3},      // the source is the variable named there
        {kOpAdd, 2, "lv:g5", 0, 105, 102},
        {0x40, 3, "lv:g5", 0, 3, 102},    // index = n: nothing happens
        {0x40, -1, "lv:g5", 0, 3, 102},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        Load(rig, "indexed b:" + N(c.flags) + " b:0 b:" + N(c.mode) + " b:3 v:g7 " + c.operand + " v:g20 v:g21 v:g22");
        rig.Global(5) = 3;
        rig.Global(7) = c.index;
        rig.Global(20) = 100, rig.Global(21) = 101, rig.Global(22) = 102;
        EXPECT_EQ(rig.script->ExecuteCommand(), 0);
        EXPECT_EQ(rig.Global(5), c.wantTarget) << "mode " << int(c.mode) << " index " << c.index;
        EXPECT_EQ(rig.Global(22), c.wantEntry2) << "mode " << int(c.mode) << " index " << c.index;
    }
}

TEST(VariableCommands, RandomStaysInRange) {
    ScriptRig rig;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "random v:g" + N(i) + " b:3 w:0 b:0 l:10 l:3\n";
    Load(rig, text);
    // A fixed seed makes the 200 draws repeatable, so the check that both ends turn up cannot fail
    // now and then. The bounds are given larger first, and both 3 and 10 belong to the range.
    Gfsr521Seed(1234);
    EXPECT_EQ(rig.Run(), 0);
    bool low = false, high = false;
    for (int i = 0; i < 200; ++i) {
        EXPECT_GE(rig.Global(i), 3);
        EXPECT_LE(rig.Global(i), 10);
        low |= rig.Global(i) == 3;
        high |= rig.Global(i) == 10;
    }
    EXPECT_TRUE(low && high);
}

TEST(VariableCommands, SlotInfoAndPacking) {
    ScriptRig rig;
    // A count above the eight slot info words writes only those eight.
    std::string many = "slotinfo b:20 b:0xFF";
    for (int i = 0; i < 20; ++i) many += " l:" + N(i + 1);
    Load(rig, "slotinfo b:2 b:1 l:5 lv:g9\n" + many + R"(
        pack b:0 b:0 v:g1 w:0x0F l:2 l:3 l:4 l:0x1FF
        pack b:1 b:0 v:g2 w:0x0F l:2 l:3 l:4 l:0x1FF
)");
    rig.Global(9) = 66;
    rig.Global(2) = 9;
    auto& rec = rig.script->params.current;
    ASSERT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rec.slotInfo[0], 5);
    EXPECT_EQ(rec.slotInfo[1], 66);
    // The snapshot is taken between the two commands, so a ninth word written past the array would
    // show in the neighbouring fields.
    const auto after = rec;
    ASSERT_EQ(rig.script->ExecuteCommand(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rec.slotInfo[size_t(i)], i + 1);
    EXPECT_EQ(rec.warpX, after.warpX);
    EXPECT_EQ(rec.playTime, after.playTime);
    // The packs decode properly only if the long slotinfo stepped over all twenty operands,
    // including the twelve it did not store.
    EXPECT_EQ(rig.Run(), 0);
    // Each operand gives one byte: 2, 3 and 4 fill the lower three, and 0x1FF is cut to 0xFF on
    // top.
    EXPECT_EQ(uint32_t(rig.Global(1)), 0xFF020304u);
    EXPECT_EQ(rig.Global(2), 0);
}

}  // namespace
}  // namespace qen
