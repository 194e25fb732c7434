/*
 * Checks the rules beneath the script's variable commands: the 32-bit operator arithmetic, the
 * decoding of a 16-bit variable reference, and the loads and stores made through one. The first
 * two are tested as plain tables without a script, the last on a new QENScript for each test. A
 * reference decodes to a kind and an index, and a local index then goes to the block of whichever
 * cursor is current.
 */
#include <gtest/gtest.h>

#include <climits>

#include "script/QenScriptUnit.h"

namespace qen {
namespace {

TEST(ApplyOperator, Table) {
    struct Case { int32_t a; int32_t op; int32_t b; int32_t want; };
    // Results wrap to 32 bits, as 0x10000 * 0x10000 gives 0. Dividing by 0 or taking the remainder
    // by 0 returns the left operand, and quotients round toward zero. Shift counts use their low
    // five bits: 33 shifts by 1, and 32 leaves -8 as it was. Tests and comparisons give exactly 0
    // or 1, and an unknown code such as 19 returns the left operand.
    const Case cases[] = {
        {2, kOpAdd, 3, 5},
        {INT_MAX, kOpAdd, 1, INT_MIN},
        {INT_MIN, kOpSub, 1, INT_MAX},
        {5, kOpSub, 7, -2},
        {-3, kOpMul, 4, -12},
        {0x10000, kOpMul, 0x10000, 0},
        {INT_MIN, kOpMul, -1, INT_MIN},
        {7, kOpDiv, 2, 3},
        {-7, kOpDiv, 2, -3},
        {7, kOpDiv, 0, 7},
        {INT_MIN, kOpDiv, -1, INT_MIN},
        {INT_MIN, kOpDiv, 0, INT_MIN},
        {9, kOpDiv, -1, -9},
        {-7, kOpMod, 2, -1},
        {7, kOpMod, -2, 1},
        {7, kOpMod, 0, 7},
        {INT_MIN, kOpMod, -1, 0},
        {0x0F0F, kOpAnd, 0x00FF, 0x000F},
        {0x0F00, kOpOr, 0x00F0, 0x0FF0},
        {0xFF, kOpXor, 0x0F, 0xF0},
        {0xFF, kOpAndNot, 0x0F, 0xF0},
        {1, kOpShl, 33, 2},
        {1, kOpShl, 31, INT_MIN},
        {-1, kOpShl, 4, -16},
        {-8, kOpShr, 1, -4},
        {-8, kOpShr, 32, -8},
        {INT_MIN, kOpShr, 31, -1},
        {1, kOpTestBits, 2, 0},
        {3, kOpTestBits, 2, 1},
        {0, kOpLogicalOr, 5, 1},
        {0, kOpLogicalOr, 0, 0},
        {4, kOpEq, 4, 1},
        {4, kOpNe, 4, 0},
        {-1, kOpLt, 0, 1},
        {0, kOpLe, 0, 1},
        {0, kOpGt, -1, 1},
        {-1, kOpGe, 0, 0},
        {42, 19, 7, 42},
        {42, -1, 7, 42},
        {42, 255, 7, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QENScript::ApplyOperator(c.a, c.op, c.b), c.want) << c.a << " op " << c.op << " " << c.b;
}

TEST(VariableRef, Decoding) {
    struct Case { uint16_t raw; VariableRef::Kind kind; uint16_t index; };
    // Only references from 0x6000 to 0x7FFF are locals, with that base removed: 0x7FFF gives
    // 0x1FFF. Below them the whole raw value is the global index, so 0x2005 does not alias global
    // 5. System values keep their raw number too.
    const Case cases[] = {
        {0x0005, VariableRef::Kind::Global, 5},
        {0x2005, VariableRef::Kind::Global, 0x2005},
        {0x4005, VariableRef::Kind::Global, 0x4005},
        {0x6005, VariableRef::Kind::Local, 5},
        {0x7FFF, VariableRef::Kind::Local, 0x1FFF},
        {0x8000, VariableRef::Kind::SystemValue, 0x8000},
        {0xC010, VariableRef::Kind::SystemValue, 0xC010},
        {0xE000, VariableRef::Kind::SystemValue, 0xE000},
    };
    for (const auto& c : cases) {
        VariableRef v{c.raw};
        EXPECT_EQ(v.kind(), c.kind) << std::hex << c.raw;
        EXPECT_EQ(v.index(), c.index) << std::hex << c.raw;
    }
    EXPECT_TRUE(VariableRef{0xE000}.writableSystemValue());
    EXPECT_TRUE(VariableRef{0xA000}.writableSystemValue());
    EXPECT_FALSE(VariableRef{0xC010}.writableSystemValue());
}

class VariablesTest : public ::testing::Test {
protected:
    std::unique_ptr<QENScript> script = std::make_unique<QENScript>();
};

TEST_F(VariablesTest, GlobalsAndLocalsOfTheCurrentCursor) {
    EXPECT_EQ(script->StoreVariable(0x0005, 11), 0);
    EXPECT_EQ(script->params.current.globals[5], 11);
    EXPECT_EQ(script->StoreVariable(0x6005, 22), 0);
    EXPECT_EQ(script->params.current.locals[5], 22);
    EXPECT_EQ(script->ReadVariable(0x6005), 22);

    // A nested script's store changes its own locals, not the main script's.
    script->currentCursor = &script->bodyCursor;
    // The same reference 0x6005 now reaches the body cursor's block, because the current cursor
    // decides whose locals are meant. Globals are shared, so 0x0005 still reads 11.
    script->StoreVariable(0x6005, 33);
    EXPECT_EQ(script->ReadVariable(0x6005), 33);
    EXPECT_EQ(script->params.current.locals[5], 22);
    EXPECT_EQ(script->localBlocks[QENScript::kBodyLocals][5], 33);
    EXPECT_EQ(script->ReadVariable(0x0005), 11);
}

TEST_F(VariablesTest, ReferencesOutsideTheVariablesReadZeroAndWriteNothing) {
    // Comparing the record's bytes catches a stray write in any field they cover, not just in the
    // variables. The stored -1 would stand out among zeros.
    const auto before = script->params.current.ToBytes();
    const uint16_t refs[] = {0x0200, 0x2005, 0x4005, 0x5FFF, 0x6040, 0x7FFF};
    for (uint16_t ref : refs) {
        EXPECT_EQ(script->StoreVariable(ref, -1), 0) << std::hex << ref;
        EXPECT_EQ(script->ReadVariable(ref), 0) << std::hex << ref;
    }
    EXPECT_EQ(script->params.current.ToBytes(), before);
    for (const auto& block : script->localBlocks)
        for (int32_t v : block) EXPECT_EQ(v, 0);
    // 0x01FF and 0x603F are the last valid references, global 511 and local 63. Each is one below
    // a refused reference in the list above.
    EXPECT_EQ(script->StoreVariable(0x01FF, 7), 0);
    EXPECT_EQ(script->params.current.globals[511], 7);
    EXPECT_EQ(script->StoreVariable(0x603F, 8), 0);
    EXPECT_EQ(script->params.current.locals[63], 8);
}

}  // namespace
}  // namespace qen
