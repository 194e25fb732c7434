// What the assembler writes, read back by the engine's own script reader,
// inline-data table and dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Endian.h"
#include "script/InlineData.h"
#include "script/ScriptFile.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptInlineData.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

std::span<const uint8_t> CodeOf(const Bytes& file, const ScriptFileHeader& h) {
    return std::span<const uint8_t>(file).subspan(h.headerSize, h.codeSize);
}

TEST(EngineReadsAssembly, HeaderAndNames) {
    struct Case {
        const char* text;
        uint8_t version;
        uint8_t flags;
        uint32_t chain;
        int32_t row;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {".flags 2\n.name \"a\"\n.name \"\xE5\x90\x8D\"\nend", 1, 2, ScriptFileHeader::kNoChain, -1,
         {"a", "\x96\xBC"}},
        {".version 2\n.row 9\nend\nmsgtracked 5 \"x\"", 2, 0, 4, 9, {}},
        {".version 2\nend", 2, 0, ScriptFileHeader::kNoChain, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes file = AssembleScript(c.text);
        ScriptFileHeader h;
        ASSERT_EQ(ParseScriptHeader(file, h), ScriptHeaderStatus::kOk);
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.headerSize, c.version == 2 ? 48u : 20u);
        EXPECT_EQ(h.codeSize, ReadBE32(&file[8]));
        EXPECT_EQ(h.codeSize, file.size() - h.headerSize - 4 - ReadBE32(&file[h.headerSize + h.codeSize]));
        EXPECT_EQ(h.flags, c.flags);
        EXPECT_EQ(h.chainStart, c.chain);
        EXPECT_EQ(h.readFlagRow, c.row);
        EXPECT_EQ(h.localCount, c.names.size());
        EXPECT_EQ(ReadLocalNames(file, h), c.names);
    }
}

TEST(EngineReadsAssembly, MessageChainThatTheAssemblerLinks) {
    const Bytes file = AssembleScript(
        ".version 2\n"
        "    let g1 0\n"                      // 0
        "    msgtracked 100 \"a\"\n"          // 8
        "    msg \"not in the chain\"\n"      // 26
        "    msgtracked 101 buf:3 g1\n"       // 47
        "    jump 0\n"                        // 67
        "    msgtracked 102 u:\"\"\n");       // 75
    ScriptFileHeader h;
    ASSERT_EQ(ParseScriptHeader(file, h), ScriptHeaderStatus::kOk);
    ASSERT_EQ(h.chainStart, 8u);
    const auto code = CodeOf(file, h);
    struct Case {
        uint32_t offset;
        int32_t serial;
    };
    const Case cases[] = {{0, 100}, {8, 100}, {9, 101}, {47, 101}, {48, 102}, {75, 102}, {76, -1}, {1000, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindMessageSerialInCode(code, h.chainStart, c.offset), c.serial) << "offset " << c.offset;
}

// The assembler's and the disassembler's view of inline data (item by item)
// must add up to what the engine skips, for every opcode and sub-code.
TEST(EngineReadsAssembly, InlineLengthsAgreeWithTheEngineTable) {
    static constexpr uint8_t kInteresting[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 0x20, 0x40, 0x60, 0x71, 0x72,
                                               0x80, 0x87, 0x8E, 0xA0, 0xC0, 0xE0, 0xFF};
    uint32_t state = 99;
    auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 24; };
    int checked = 0;
    for (int op = 0; op < 256; ++op) {
        for (int round = 0; round < 400; ++round) {
            // Long enough to hold every length field (the furthest is byte 19):
            // how a cut record reads the bytes behind it is not the question here.
            Bytes rec(20 + next() % 8);
            rec[0] = uint8_t(rec.size());
            rec[1] = uint8_t(op);
            for (size_t k = 2; k < rec.size(); ++k)
                rec[k] = next() % 4 ? kInteresting[next() % std::size(kInteresting)] : uint8_t(next());
            uint64_t ours = 0;
            for (const auto& f : InlineLengthFields(rec)) ours += f.Read(rec);
            const uint32_t engine = InlineDataLength(CommandRecord{rec.data(), uint32_t(rec.size())});
            ASSERT_EQ(ours, engine) << "opcode " << op << " record " << ::testing::PrintToString(rec);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100000);
}

// A program written in the readable forms, run by the engine's dispatcher.
TEST(EngineReadsAssembly, DispatcherRunsAnAssembledProgram) {
    test::ScriptRig rig;
    rig.LoadMain(AssembleScript(
        "      let g1 0\n"
        "      let g2 0\n"
        "loop: calc g2 add g1\n"
        "      calc g1 add 1\n"
        "      jlt g1 10 @loop\n"
        "      call @sub\n"
        "      msgtracked 7 \"%d\" g3\n"
        "      skip | hex:FFFFFFFF\n"      // data the dispatcher must not run
        "      menuitem \"caption\"\n"
        "      jtrue g3 eq 90 @done\n"
        "      let g4 -1\n"
        "done: let g5 1\n"
        "      end\n"
        "sub:  calc g3 g2 mul 2\n"
        "      indexed put l0 g3 g10 g11\n"
        "      return\n"));
    EXPECT_EQ(rig.Run(), 2);  // end outside a nested script ends the game
    EXPECT_EQ(rig.Global(1), 10);
    EXPECT_EQ(rig.Global(2), 45);
    EXPECT_EQ(rig.Global(3), 90);
    EXPECT_EQ(rig.Global(10), 90);  // local 0 is 0: the first table entry got it
    EXPECT_EQ(rig.Global(4), 0);
    EXPECT_EQ(rig.Global(5), 1);
    EXPECT_EQ(rig.messages.messages, 1);
}

}  // namespace
}  // namespace qen
