#include <gtest/gtest.h>

#include "data/Gfsr521.h"
#include "tests/script/ScriptRig.h"

namespace qen {
namespace {

using test::ScriptBytes;
using test::ScriptRig;
using B = ScriptBytes;

TEST(VariableCommands, AssignCopyArithmetic) {
    ScriptRig rig;
    ScriptBytes s;
    s.Assign(0, 7);                                                   // g0 = 7
    s.Rec(1, {B::Ref(0x6001), B::Var(0)});                            // l1 = g0
    s.Rec(2, {B::Byte(kOpMul), B::Byte(0x82), B::Ref(2), {0, 0}, B::Var(0), B::Imm(6)});  // g2 = g0 * 6
    s.Rec(2, {B::Byte(kOpSub), B::Byte(0x01), B::Var(2), B::Imm(2)});                   // g2 -= 2
    s.Rec(2, {B::Byte(kOpDiv), B::Byte(0x83), B::Ref(3), {0, 0}, B::Imm(INT32_MIN), B::Imm(-1)});
    rig.LoadMain(s);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Global(0), 7);
    EXPECT_EQ(rig.script->mainCursor.locals[1], 7);
    EXPECT_EQ(rig.Global(2), 40);
    EXPECT_EQ(rig.Global(3), INT32_MIN);
}

TEST(VariableCommands, OutOfRangeReferencesStoreNothing) {
    ScriptRig rig;
    auto before = rig.script->params.current;
    ScriptBytes s;
    s.Assign(512, 1).Assign(0x5FFF, 1).Assign(0x6040, 1).Assign(0x7FFF, 1);
    s.Rec(1, {B::Ref(0), B::Var(600)});
    rig.LoadMain(s);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Global(0), 0);
    EXPECT_EQ(rig.script->params.current.locals, before.locals);
    EXPECT_EQ(rig.script->params.current.faceplateFile, before.faceplateFile);
}

TEST(VariableCommands, BitOperations) {
    struct Case {
        uint8_t sub;
        int32_t own, value, bit, want;
    };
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
        ScriptBytes s;
        s.Rec(3, {B::Byte(c.sub), B::Byte(3), B::Ref(5), {0, 0}, B::Imm(c.value), B::Imm(c.bit)});
        rig.LoadMain(s);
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
    const Case cases[] = {
        {true, {5, 9, 9, 2}, {1, 2, 9, 2}, 2},
        {false, {5, 9, 9, 2}, {3, 9, 9, 2}, 1},
        {false, {4, 4, 4}, {0, 1, 2}, 3},
        {true, {}, {}, 0},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        ScriptBytes s;
        std::vector<uint8_t> refs;
        for (size_t i = 0; i < c.values.size(); ++i) refs.insert(refs.end(), {0, uint8_t(10 + i)});
        s.Rec(4, {B::Byte(c.maximum ? 0x80 : 0), B::Byte(uint8_t(c.values.size())), {0, 0}, B::Ref(1), refs});
        rig.LoadMain(s);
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
        uint8_t flags;
        int32_t operand;  // target reference, or the immediate source of 0x80
        int32_t wantTarget, wantEntry2;
    };
    // Table: globals 20, 21, 22 (values 100, 101, 102); target global 5 (= 3).
    const Case cases[] = {
        {0x40, 1, 0, 5, 101, 102},
        {0x80, 2, 1, 55, 3, 55},   // writes through the table
        {0x80, 2, 0, 5, 3, 3},     // the source is the variable named there
        {kOpAdd, 2, 0, 5, 105, 102},
        {0x40, 3, 0, 5, 3, 102},   // index = n: nothing happens
        {0x40, -1, 0, 5, 3, 102},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        ScriptBytes s;
        s.Rec(5, {B::Byte(c.flags), B::Byte(0), B::Byte(c.mode), B::Byte(3), B::Ref(7),
                  c.flags ? B::Imm(c.operand) : B::Var(uint16_t(c.operand)), {0, 20, 0, 21, 0, 22}});
        rig.LoadMain(s);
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
    ScriptBytes s;
    for (int i = 0; i < 200; ++i) s.Rec(6, {B::Ref(uint16_t(i)), B::Byte(3), {0, 0, 0}, B::Imm(10), B::Imm(3)});
    rig.LoadMain(s);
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
    ScriptBytes s;
    s.Rec(134, {B::Byte(2), B::Byte(1), B::Imm(5), B::Var(9)});
    // A count above the eight slot info words writes only those eight.
    std::vector<uint8_t> many;
    for (int i = 0; i < 20; ++i) { auto v = B::Imm(i + 1); many.insert(many.end(), v.begin(), v.end()); }
    s.Rec(134, {B::Byte(20), B::Byte(0xFF), many});
    s.Rec(140, {B::Byte(0), B::Byte(0), B::Ref(1), {0, 0x0F}, B::Imm(2), B::Imm(3), B::Imm(4), B::Imm(0x1FF)});
    s.Rec(140, {B::Byte(1), B::Byte(0), B::Ref(2), {0, 0x0F}, B::Imm(2), B::Imm(3), B::Imm(4), B::Imm(0x1FF)});
    rig.LoadMain(s);
    rig.Global(9) = 66;
    rig.Global(2) = 9;
    auto& rec = rig.script->params.current;
    ASSERT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rec.slotInfo[0], 5);
    EXPECT_EQ(rec.slotInfo[1], 66);
    const auto after = rec;
    ASSERT_EQ(rig.script->ExecuteCommand(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rec.slotInfo[size_t(i)], i + 1);
    EXPECT_EQ(rec.warpX, after.warpX);
    EXPECT_EQ(rec.playTime, after.playTime);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(uint32_t(rig.Global(1)), 0xFF020304u);
    EXPECT_EQ(rig.Global(2), 0);
}

}  // namespace
}  // namespace qen
