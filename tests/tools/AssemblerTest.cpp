#include "tests/support/ScriptAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Endian.h"
#include "tests/support/ScriptDisassembler.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

size_t HeaderSize(const Bytes& file) { return file.at(7) == 2 ? 48 : 20; }

// The code of a compiled script, without header and name table.
Bytes CodeOf(const Bytes& file) {
    const size_t header = HeaderSize(file);
    const uint32_t size = ReadBE32(&file.at(8));
    return Bytes(file.begin() + long(header), file.begin() + long(header + size));
}

TEST(ScriptAssembler, EncodesRecordsOfEachOperandForm) {
    struct Case {
        const char* text;
        Bytes code;
    };
    const Case cases[] = {
        {"let v:g1 l:10", {8, 0, 0, 1, 0, 0, 0, 10}},
        {"copy v:l3 w:0 v:0xC003", {8, 1, 0x60, 3, 0, 0, 0xC0, 3}},
        {"jeq b:1 b:0 lv:l2 l:-3 l:0x10", {16, 28, 1, 0, 0, 0, 0x60, 2, 0xFF, 0xFF, 0xFF, 0xFD, 0, 0, 0, 0x10}},
        {"return", {4, 20, 0, 0}},          // padded to the shortest record
        {"op7", {4, 7, 0, 0}},
        {"200 b:1", {4, 200, 1, 0}},
        {"RANDOM v:g2 b:3 b:0 w:0 l:1 l:6", {16, 6, 0, 2, 3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 6}},
        {"picture b:3 b:len ref:2 | \"bg\"", {8, 48, 3, 3, 0, 0, 0, 2, 'b', 'g', 0}},
        {"picture b:3 b:0 ref:7/2", {8, 48, 3, 0, 0, 0, 7, 2}},
        {"msg w:len|0x8000 | \"\xE3\x81\x82\"", {4, 10, 0x80, 3, 0x82, 0xA0, 0}},  // あ
        {"skip w:0 l:len | hex:AABB", {8, 84, 0, 0, 0, 0, 0, 2, 0xAA, 0xBB}},
        {"strmeasure b:1 b:1 b:1 b:0 b:1 b:0 wle:len w:0 w:0 | hex:010203", {14, 93, 1, 1, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 1, 2, 3}},
        {"userdata b:0 b:0 v:g5 \"a.dat\"", {12, 168, 0, 0, 0, 5, 'a', '.', 'd', 'a', 't', 0}},
        {"op90 t:0x123456 wle:0x1234 u:\"ab\" b:-1", {10, 90, 0x12, 0x34, 0x56, 0x34, 0x12, 'a', 'b', 0xFF}},
        {"data hex:0213 \"x\"", {2, 0x13, 'x', 0}},  // raw bytes, no record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CodeOf(AssembleScript(c.text)), c.code);
    }
}

TEST(ScriptAssembler, ResolvesLabelsForwardAndBackwardInEachWidth) {
    const Bytes file = AssembleScript(
        "top:\n"
        "    jump w:0 @bottom      ; forward\n"
        "mid: op99 w:@mid t:@bottom\n"
        "bottom: call w:0 @top     ; backward\n");
    EXPECT_EQ(CodeOf(file), (Bytes{8, 18, 0, 0, 0, 0, 0, 15,  //
                                   7, 99, 0, 8, 0, 0, 15,    //
                                   8, 19, 0, 0, 0, 0, 0, 0}));
}

TEST(ScriptAssembler, ConvertsTextsToCp932WithTheirLengths) {
    struct Case {
        const char* text;
        Bytes code;
    };
    const Case cases[] = {
        // こんにちは: five double-byte characters and the terminator
        {"msg w:len | \"\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\"",
         {4, 10, 0, 11, 0x82, 0xB1, 0x82, 0xF1, 0x82, 0xC9, 0x82, 0xBF, 0x82, 0xCD, 0}},
        // half-width katakana ｱ is one byte; u: leaves the terminator out
        {"menuitem b:len | u:\"\xEF\xBD\xB1\"", {4, 122, 1, 0, 0xB1}},
        {"menuitem b:len | \"a\\nb\\t\\\"\\\\\\x81\\0\"", {4, 122, 9, 0, 'a', '\n', 'b', '\t', '"', '\\', 0x81, 0, 0}},
        // lengths named by item: two phrases, readings at 4 and 5, displays at 8 and 9
        {"typephrase b:2 b:0 b:len(0) b:len(2) w:0 b:len(1) b:len(3) | \"ka\" u:\"\" \"kana\" \"x\"",
         {10, 79, 2, 0, 3, 5, 0, 0, 0, 2, 'k', 'a', 0, 'k', 'a', 'n', 'a', 0, 'x', 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CodeOf(AssembleScript(c.text)), c.code);
    }
}

TEST(ScriptAssembler, WritesVersionOneHeaderAndNameTable) {
    const Bytes file = AssembleScript(
        ".flags 3\n"
        ".name \"\xE5\x90\x8D\"\n"  // 名
        ".name \"b\"\n"
        "end\n");
    const Bytes want = {'-', '-', 'S', 'C', 'R', '-', '-', 1, 0, 0, 0, 4, 0, 0, 0, 2, 3, 0, 0, 0,  //
                        4, 155, 0, 0,                                                              //
                        0, 0, 0, 5, 0x96, 0xBC, 0, 'b', 0};
    EXPECT_EQ(file, want);
    // .locals overrides the count taken from the names; a raw table replaces them
    const Bytes raw = AssembleScript(".locals 9\n.nametable hex:4142\n.trailer hex:FF\n");
    EXPECT_EQ(ReadBE32(&raw[12]), 9u);
    EXPECT_EQ(Bytes(raw.begin() + 20, raw.end()), (Bytes{0, 0, 0, 2, 'A', 'B', 0xFF}));
}

TEST(ScriptAssembler, ChainsTrackedMessagesInVersionTwo) {
    const char* text =
        ".version 2\n"
        ".row 7\n"
        "    let v:g0 l:0\n"
        "    msgtracked w:len l:100 b:0 next l:0 | \"a\"\n"
        "    msgtracked w:len l:101 b:1 next l:0 | \"b\"\n";
    const Bytes file = AssembleScript(text);
    ASSERT_EQ(file.size(), 48u + 8 + 2 * 18 + 4);
    EXPECT_EQ(file[7], 2);
    EXPECT_EQ(ReadBE32(&file[24]), 8u);  // the first tracked message
    EXPECT_EQ(ReadBE32(&file[28]), 7u);
    const Bytes code = CodeOf(file);
    EXPECT_EQ(Bytes(code.begin() + 8 + 9, code.begin() + 8 + 12), (Bytes{0, 0, 26}));
    EXPECT_EQ(Bytes(code.begin() + 26 + 9, code.begin() + 26 + 12), (Bytes{0xFF, 0xFF, 0xFF}));

    // The option overrides the text's version; without messages the chain is empty.
    EXPECT_EQ(AssembleScript(text, uint8_t(1)).size(), 20u + 8 + 2 * 18 + 4);
    const Bytes none = AssembleScript("end", uint8_t(2));
    EXPECT_EQ(none.size(), 48u + 4 + 4);
    EXPECT_EQ(ReadBE32(&none[24]), 0xFFFFFFFFu);
    EXPECT_EQ(ReadBE32(&AssembleScript(".version 2\n.chain @x\nend\nx: end")[24]), 4u);
}

TEST(ScriptAssembler, ReportsErrorsWithTheirLine) {
    const std::string tooLong(255, 'a');  // with its terminator 256 bytes
    struct Case {
        std::string text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"end\n  frobnicate b:1", 2, "unknown opcode 'frobnicate'"},
        {"op256", 1, "unknown opcode"},
        {"let v:g1 x:5", 1, "unknown type 'x'"},
        {"let v:g1 l", 1, "no type"},
        {"let v:q1 l:5", 1, "bad variable"},
        {"let v:g1 b:256", 1, "does not fit 1 bytes"},
        {"let v:g1 l:0x100000000", 1, "bad number"},
        {"end\nend\njump w:0 @nowhere", 3, "undefined label 'nowhere'"},
        {"a:\nend\na: end", 3, "label 'a' defined twice"},
        {"menuitem b:len | \"" + tooLong + "\"", 1, "too long for its length field"},
        {"msg w:len | \"" + std::string(0x4000, 'a') + "\"", 1, "too long for its length field"},
        {"menuitem b:len(1) | \"a\"", 1, "len(1) names no inline item"},
        {"\n\nmsg w:len | \"abc", 3, "unterminated text"},
        {"menuitem b:len | \"\\q\"", 1, "unknown escape"},
        {"op9 hex:" + std::string(2 * 254, '0'), 1, "longer than 255"},
        {".bogus 1", 1, "unknown directive"},
        {".header 8 hex:00", 1, "unused bytes"},
        {"op9 w:@x\n" + std::string(".version 2\n") + "end", 1, "undefined label 'x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        Bytes out;
        ScriptAssemblyError error;
        EXPECT_FALSE(AssembleScriptText(c.text, {}, out, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
    try {
        AssembleScript("end\nbad");
        FAIL() << "no exception";
    } catch (const ScriptAssemblyFailure& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_STREQ(e.what(), "line 2: unknown opcode 'bad'");
    }
}

// assemble -> disassemble -> assemble gives the same bytes
void ExpectRoundTrip(const Bytes& file) {
    std::string text, error;
    ASSERT_TRUE(DisassembleScript(file, text, error)) << error;
    Bytes again;
    ScriptAssemblyError asmError;
    ASSERT_TRUE(AssembleScriptText(text, {}, again, asmError)) << asmError.Describe() << "\n" << text;
    EXPECT_EQ(again, file) << text;
}

TEST(ScriptDisassembler, RoundTripsEveryForm) {
    const Bytes file = AssembleScript(
        ".version 2\n"
        ".flags 1\n"
        ".row 3\n"
        ".name \"\xE5\x90\x8D\"\n"
        "start: let v:g1 l:-5\n"
        "    copy v:l3 w:0 v:0xC003\n"
        "    msgtracked w:len l:1 b:1 next l:0 | \"\xE3\x81\x82\\n\\x01\"\n"
        "    msg w:len|0x8000 w:0 w:1 | u:\"tail\"\n"
        "    msgplain w:0x4005\n"
        "    jtrue b:2 b:4 lv:g2 l:7 @start\n"
        "    call w:0 @sub\n"
        "    jump w:0 l:0x10000\n"  // a target that is no command
        "    typephrase b:2 b:0 b:len(0) b:len(2) w:0 b:len(1) b:len(3) | \"ka\" u:\"\" \"kana\" \"x\"\n"
        "    strformat b:0 b:1 w:3 w:len(1) b:0 b:0xC1 w:len(0) | \"arg\" \"%s\"\n"
        "    skip w:0 l:len | hex:00FF81\n"
        "    picture b:3 b:len ref:2 | \"bg01\"\n"
        "sub: return\n"
        "    msgtracked w:0x4001 l:2 b:0 t:@sub l:0\n"
        "    op200 b:7\n");
    ExpectRoundTrip(file);

    std::string text, error;
    ASSERT_TRUE(DisassembleScript(file, text, error));
    EXPECT_NE(text.find("jtrue b:2 b:4 lv:g2 l:7 @L_0000"), std::string::npos) << text;
    EXPECT_NE(text.find("msgtracked w:len w:0 w:1 b:1 next w:0 w:0 | \"\xE3\x81\x82\\n\\x01\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("| u:\"tail\""), std::string::npos) << text;
    EXPECT_NE(text.find("skip b:0 b:0 l:len | hex:00FF81"), std::string::npos) << text;
}

TEST(ScriptDisassembler, KeepsBytesItCannotReadAsCommands) {
    Bytes file = AssembleScript(
        ".header 17 hex:010203\n"
        ".locals 2\n"
        ".nametable hex:41004200FF\n"
        ".trailer hex:DEAD\n"
        "    picture b:3 b:len ref:2 | hex:8790\n"  // a CP932 character without a unique round trip
        "    data hex:0399AABBCC\n");              // length byte 3: the rest is raw
    ExpectRoundTrip(file);

    // inline data that would run past the code: the record stays as it is
    ExpectRoundTrip(AssembleScript("picture b:3 b:200 ref:2\nend"));
}

TEST(ScriptDisassembler, RejectsFilesThatAreNoScript) {
    struct Case {
        Bytes file;
        const char* message;
    };
    Bytes shortCode = AssembleScript("end");
    WriteBE32(&shortCode[8], 1000);
    Bytes noTable = AssembleScript("end");
    noTable.resize(noTable.size() - 2);
    const Case cases[] = {
        {{'-', '-', 'S', 'C', 'R', '-'}, "magic"},
        {Bytes(20, 0), "magic"},
        {shortCode, "code size"},
        {noTable, "name table"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_FALSE(DisassembleScript(c.file, text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace qen
