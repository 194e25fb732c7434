/*
 * Checks the script assembler and disassembler against hand-written bytes, against expected
 * messages and against each other. Tables of cases go through AssembleScript, and CodeOf cuts out
 * the code section where header and name table do not matter; AssembleScriptText is called where a
 * failure's line and message are compared. ExpectRoundTrip assembles the disassembler's output
 * again and wants the same bytes, first for chosen scripts and at the end for random records. The
 * short readable spellings are tied to the typed ones by comparing the files both give.
 */
#include "tests/support/ScriptAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Endian.h"
#include "tests/support/ScriptDisassembler.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

// Byte 7 is the version, right after the seven characters of "--SCR--". Any value but 2 counts as
// the 20-byte header.
size_t HeaderSize(const Bytes& file) { return file.at(7) == 2 ? 48 : 20; }

// The code of a compiled script, without header and name table.
Bytes CodeOf(const Bytes& file) {
    const size_t header = HeaderSize(file);
    // Both header versions keep the code size at offset 8, big-endian. It leaves out the name
    // table, which starts where the code ends.
    const uint32_t size = ReadBE32(&file.at(8));
    // The end is not checked against the file, so the size field has to be right.
    return Bytes(file.begin() + long(header), file.begin() + long(header + size));
}

TEST(ScriptAssembler, EncodesRecordsOfEachOperandForm) {
    // A record starts with its length and its opcode. The length covers the operands but not the
    // inline data after the bar: in the picture case 8 bytes are length, opcode, layer, name
    // length and a four-byte reference, and 'b' 'g' 0 follow uncounted. A text written without a
    // bar is an operand and does count, which makes the userdata record 6 + 6 = 12 bytes.
    struct Case {
        const char* text;
        Bytes code;
    };
    // The prefix sets the width: b is one byte, w and v two, t three, l four, all big-endian, and
    // wle is a little-endian word. lv puts a variable reference into a four-byte slot, so lv:l2
    // gives 0 0 0x60 2. In len|0x8000 the flag is combined with the length: three bytes of text
    // give 0x80 3.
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
    // Labels stand for offsets from the start of the code, not of the file. The first record takes
    // 8 bytes and the second 7, so mid is 8 and bottom is 15, whether the field has two, three or
    // four bytes.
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
    // len(n) counts the inline items from 0 in the order written. "ka" and "kana" give 3 and 5
    // with their terminators, the empty u: text gives 0 and "x" gives 2. In the escape case \x81
    // is one raw byte that is not converted, and \0 adds a zero ahead of the terminator, 9 bytes
    // in all.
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
    // After the version come the code size 4, the number of names 2 and, at offset 16, the flags
    // 3. The table's own length word is 5: two bytes of CP932 and a zero, then 'b' and a zero.
    const Bytes want = {'-', '-', 'S', 'C', 'R', '-', '-', 1, 0, 0, 0, 4, 0, 0, 0, 2, 3, 0, 0, 0,  //
                        4, 155, 0, 0,                                                              //
                        0, 0, 0, 5, 0x96, 0xBC, 0, 'b', 0};
    EXPECT_EQ(file, want);
    // .locals overrides the count taken from the names; a raw table replaces them
    const Bytes raw = AssembleScript(".locals 9\n.nametable hex:4142\n.trailer hex:FF\n");
    EXPECT_EQ(ReadBE32(&raw[12]), 9u);
    // There is no code here, so the table follows the header directly. Its length 2 covers only
    // the raw bytes, and the trailer comes after it uncounted.
    EXPECT_EQ(Bytes(raw.begin() + 20, raw.end()), (Bytes{0, 0, 0, 2, 'A', 'B', 0xFF}));
}

TEST(ScriptAssembler, ChainsTrackedMessagesInVersionTwo) {
    // "next" asks the assembler to fill in the position of the following tracked message; the text
    // itself never names one.
    const char* text =
        ".version 2\n"
        ".row 7\n"
        "    let v:g0 l:0\n"
        "    msgtracked w:len l:100 b:0 next l:0 | \"a\"\n"
        "    msgtracked w:len l:101 b:1 next l:0 | \"b\"\n";
    const Bytes file = AssembleScript(text);
    // The 48-byte header, 8 bytes for let, two messages of a 16-byte record with 2 bytes of text,
    // and the length word of an empty name table.
    ASSERT_EQ(file.size(), 48u + 8 + 2 * 18 + 4);
    EXPECT_EQ(file[7], 2);
    EXPECT_EQ(ReadBE32(&file[24]), 8u);  // the first tracked message
    EXPECT_EQ(ReadBE32(&file[28]), 7u);
    const Bytes code = CodeOf(file);
    // The link sits 9 bytes into the record, behind length, opcode, text length, number and one
    // flag byte. The first message starts at 8 and takes 18 bytes, so its link is 26.
    EXPECT_EQ(Bytes(code.begin() + 8 + 9, code.begin() + 8 + 12), (Bytes{0, 0, 26}));
    // The last message has no successor and gets all ones in the three-byte field.
    EXPECT_EQ(Bytes(code.begin() + 26 + 9, code.begin() + 26 + 12), (Bytes{0xFF, 0xFF, 0xFF}));

    // The option overrides the text's version; without messages the chain is empty.
    EXPECT_EQ(AssembleScript(text, uint8_t(1)).size(), 20u + 8 + 2 * 18 + 4);
    const Bytes none = AssembleScript("end", uint8_t(2));
    EXPECT_EQ(none.size(), 48u + 4 + 4);
    EXPECT_EQ(ReadBE32(&none[24]), 0xFFFFFFFFu);
    // .chain sets the start by hand, even where no tracked message exists: x lies behind the four
    // bytes of the first end.
    EXPECT_EQ(ReadBE32(&AssembleScript(".version 2\n.chain @x\nend\nx: end")[24]), 4u);
}

TEST(ScriptAssembler, ReportsErrorsWithTheirLine) {
    const std::string tooLong(255, 'a');  // with its terminator 256 bytes
    struct Case {
        std::string text;
        int line;
        const char* message;
    };
    // A label is reported where it goes wrong: an undefined one at its use and a doubled one at
    // its second definition. Sizes are tried just past their limits: 254 operand bytes plus length
    // and opcode make 256, one more than the length byte holds. The msg text is refused at 0x4001
    // bytes, well before a 16-bit field would be full. Offset 8 in the .header case already
    // belongs to the code size.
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
        // This entry point returns false and fills in the error, so line and message can be
        // compared apart.
        EXPECT_FALSE(AssembleScriptText(c.text, {}, out, error));
        EXPECT_EQ(error.line, c.line);
        // Only a part of the message has to match, so its wording can grow around the expected
        // piece.
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
    // AssembleScript raises the same kind of error as an exception, whose text puts the line
    // number in front.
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
    // A failed ASSERT leaves only this helper and not the test that called it. The helper hands
    // nothing back either, so tests that look at the text disassemble once more.
    std::string text, error;
    ASSERT_TRUE(DisassembleScript(file, text, error)) << error;
    Bytes again;
    ScriptAssemblyError asmError;
    // No option is passed, so the version has to come back from the text itself.
    ASSERT_TRUE(AssembleScriptText(text, {}, again, asmError)) << asmError.Describe() << "\n" << text;
    EXPECT_EQ(again, file) << text;
}

TEST(ScriptDisassembler, RoundTripsEveryForm) {
    // The script mixes records that have a readable form with some that only resemble one. The
    // records ahead of sub take 148 bytes with their inline data, and 148 is 0x94, hence the label
    // L_0094 expected below.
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

    // Commands with a readable form come out in it; the others typed.
    std::string text, error;
    ASSERT_TRUE(DisassembleScript(file, text, error));
    // Generated labels carry the offset in hex. Codes turn back into words, such as operator 4
    // into mod and text length 0x4005 into buf:g5. The jump to 0x10000 hits no command, so it
    // keeps its number. The readable msgtracked has no operand for the link, so it can only stand
    // for a record whose link is the one the assembler would fill in.
    for (const char* line : {
             "L_0000:\n    let g1 -5\n",
             "    copy l3 sys:0xC003\n",
             "    msgtracked 1 \"\xE3\x81\x82\\n\\x01\" speaker\n",
             "    msg u:\"tail\" g1 append\n",
             "    msgplain buf:g5\n",
             "    jtrue g2 mod 7 @L_0000\n",
             "    call @L_0094\n",
             "    jump 0x00010000\n",
             "    strformat b:0 b:1 w:3 w:len(1) w:193 w:len(0) | \"arg\" \"%s\"\n",
             "    skip | hex:00FF81\n",
             "L_0094:\n    return\n",
             "    msgtracked b:64 b:1 w:0 w:2 b:0 t:@L_0094 w:0 w:0\n",  // the chain field is not the next message
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST(ScriptDisassembler, ScreenUpdatesAndWaitsComeOutReadable) {
    // Several records are one detail away from a readable form. The wait with b:2 and b:1 differs
    // from "wait button g4" only in its second byte, which that form writes as 0, so it has to
    // stay typed or the byte would be lost.
    const Bytes file = AssembleScript(
        "update b:6 b:5 w:0x0102 b:1 b:0\n"
        "screen b:0 b:0 w:0 b:0 b:0\n"
        "update b:1 b:0 w:0 b:0 b:9\n"
        "update b:1 b:0 w:0 b:0 b:9 b:1\n"  // a record of 9 bytes: no readable form gives it
        "wait b:10 b:1 v:g2 w:50\n"
        "wait b:3 b:0 w:0 w:0\n"
        "wait b:2 b:1 w:0 v:g4\n"
        "wait b:11 b:0 w:0 w:0\n"
        "displayarea b:0x0F b:0 w:0 w:0 w:640 w:480\n"
        "clearlayers b:0\n");
    ExpectRoundTrip(file);
    std::string text, error;
    ASSERT_TRUE(DisassembleScript(file, text, error));
    // Zeros at the end of update and screen are left out, but "update 1 0 0 0 9" needs its zeros
    // to keep the 9 in the fifth place. The typed lines pair bytes into words, so w:9 stands for
    // b:0 b:9.
    for (const char* line : {"    update 6 5 258 1\n", "    screen 0\n", "    update 1 0 0 0 9\n",
                             "    update b:1 b:0 w:0 w:9 b:1\n",
                             "    wait timed 50 g2\n", "    wait anyclick\n", "    wait b:2 b:1 w:0 w:4\n",
                             "    wait b:11 b:0 w:0 w:0\n", "    displayarea 0 0 640 480\n",
                             "    clearlayers 0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST(ScriptDisassembler, KeepsBytesItCannotReadAsCommands) {
    // The .header bytes fill offsets 17 to 19, behind the flags. The name table ends in a byte
    // without a terminator, so a list of names alone could not give it back.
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
    // targets at the very end of the code
    ExpectRoundTrip(AssembleScript("jump @e\ne:"));
    // A label may equal the code size, where no command begins. Here the code is empty and the
    // label is 0.
    ExpectRoundTrip(AssembleScript(".version 2\n.chain @e\ne:"));
}

TEST(ScriptDisassembler, RejectsFilesThatAreNoScript) {
    struct Case {
        Bytes file;
        const char* message;
    };
    // Each file is spoiled in one place only, so the message shows which check caught it.
    Bytes shortCode = AssembleScript("end");
    WriteBE32(&shortCode[8], 1000);
    Bytes noTable = AssembleScript("end");
    // The assembled file has 20 + 4 + 4 bytes; without the last two, half of the table's length
    // word is gone.
    noTable.resize(noTable.size() - 2);
    Bytes cutHeader = AssembleScript(".version 2\nend");
    // Magic and version 2 are intact, but 40 bytes are fewer than the 48 that version needs.
    cutHeader.resize(40);
    // Twenty zero bytes are long enough for a version 1 header, so it is the magic that fails and
    // not the length.
    const Case cases[] = {
        {{'-', '-', 'S', 'C', 'R', '-'}, "magic"},
        {cutHeader, "header runs past"},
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

namespace qen {
namespace {

// Each readable command gives exactly the bytes of its typed spelling.
TEST(ScriptAssembler, ReadableFormsMatchTheirTypedSpelling) {
    // Both spellings go through the assembler; the typed one spells out the flag bytes that the
    // readable one leaves to be worked out.
    struct Case {
        const char* readable;
        const char* typed;
    };
    // Flag bytes mark which operands are literal numbers, lowest bit first. "g1 5" gives 2, "1 2"
    // gives 3, and calc adds 0x80 when the destination is separate from both operands. callfile
    // also keeps its argument count from bit 5 up: 1 g3 -2 is three arguments with the first and
    // third literal, so 0x60 + 0x05 = 0x65. In a msg length 0x4000 selects a buffer, 0x2000 says
    // its number is literal and 0x8000 means append, so buf:5 is 0x6005 and buf:g5 append is
    // 0xC005.
    const Case cases[] = {
        {"let g1 10", "let v:g1 l:10"},
        {"let l3 -1", "let v:l3 l:-1"},
        {"let sys:0xE000 0x10", "let v:0xE000 l:16"},
        {"copy g511 sys:0xC003", "copy v:g511 lv:0xC003"},
        {"calc g1 g2 add 5", "calc b:0 b:0x82 v:g1 w:0 lv:g2 l:5"},
        {"calc g1 7 ge l2", "calc b:18 b:0x81 v:g1 w:0 l:7 lv:l2"},
        {"calc g1 div 0", "calc b:3 b:1 lv:g1 l:0"},
        {"calc g1 19 g2", "calc b:19 b:0 lv:g1 lv:g2"},
        {"bit 3 g4 0 31", "bit b:3 b:3 v:g4 w:0 l:0 l:31"},
        {"extreme max g9 g1 g2 g3", "extreme b:0x80 b:3 w:0 v:g9 v:g1 v:g2 v:g3"},
        {"extreme min g9", "extreme b:0 b:0 w:0 v:g9"},
        {"indexed put g0 42 g10 g11", "indexed b:1 b:0 b:0x80 b:2 v:g0 l:42 v:g10 v:g11"},
        {"indexed get g0 l5 g10", "indexed b:0 b:0 b:0x40 b:1 v:g0 lv:l5 v:g10"},
        {"indexed sub g0 l5 g10", "indexed b:0 b:0 b:1 b:1 v:g0 lv:l5 v:g10"},
        {"random g1 10 l3", "random v:g1 b:1 b:0 w:0 l:10 lv:l3"},
        {"msg \"a\"", "msg w:len | \"a\""},
        {"msg \"%d\" g1 65535 now", "msg w:len b:0 b:0 v:g1 b:0 b:1 w:65535 b:0 b:0x80 w:0 | \"%d\""},
        {"msgplain u:\"x\" append", "msgplain w:len|0x8000 | u:\"x\""},
        {"msg buf:5", "msg w:0x6005"},
        {"msg buf:g5 append", "msg w:0xC005"},
        {"msgtracked 7 \"a\" sys:0xC003 speaker now", "msgtracked w:len l:7 b:0x81 next l:0 b:0 b:0 v:0xC003 | \"a\""},
        {"msgclear", "op13"},
        {"jump 0x100", "jump w:0 l:0x100"},
        {"return", "op20 w:0"},
        {"gotofile \"a\"", "gotofile b:0 b:len ref:1 | \"a\""},
        {"callfile \"sub\" 1 g3 -2", "callfile b:0x65 b:len ref:1 l:1 lv:g3 l:-2 | \"sub\""},
        {"runthrough on", "op23 b:0"},
        {"runthrough off", "op23 b:1"},
        {"jeq g1 5 0x20", "jeq b:2 b:0 lv:g1 l:5 l:0x20"},
        {"jle 1 2 0", "op33 b:3 b:0 l:1 l:2 l:0"},
        {"jfalse l1 test 4 0", "jfalse b:2 b:11 lv:l1 l:4 l:0"},
        {"picture 3 \"bg\"", "picture b:3 b:len ref:2 | \"bg\""},
        {"picture 5 u:\"st\" -4 g7 3", "picture b:5 b:len ref:2 w:-4 v:g7 w:3 b:5 b:0 | u:\"st\""},
        {"update 0", "update b:0 b:0 w:0 b:0 b:0"},
        {"update 6 5 0x0102 1", "update b:6 b:5 w:0x0102 b:1 b:0"},
        {"screen 112 0 0", "screen b:112 b:0 w:0 b:0 b:0"},
        {"screen 112 0 0 0 9", "screen b:112 b:0 w:0 b:0 b:9"},
        {"wait click", "wait b:0 b:0 w:0 w:0"},
        {"wait clickalways", "wait b:1 b:0 w:0 w:0"},
        {"wait button g4", "wait b:2 b:0 w:0 v:g4"},
        {"wait anyclick", "wait b:3 b:0 w:0 w:0"},
        {"wait sound 2", "wait b:4 b:0 w:0 w:2"},
        {"wait input", "wait b:7 b:0 w:0 w:0"},
        {"wait seconds 3", "wait b:8 b:0 w:0 w:3"},
        {"wait motion", "wait b:9 b:0 w:0 w:0"},
        {"wait timed 50 g2", "wait b:10 b:1 v:g2 w:50"},
        {"wait timed l1 g2", "wait b:10 b:0 v:g2 v:l1"},
        {"displayarea -8 16 320 g2", "displayarea b:0x07 b:0 w:-8 w:16 w:320 v:g2"},
        {"clearlayers 3", "clearlayers b:3"},
        {"skip", "skip w:0 l:0"},
        {"skip 3", "skip w:0 l:3"},
        {"skip | hex:AABB", "skip w:0 l:len | hex:AABB"},
        {"menuitem \"File\"", "menuitem b:len | \"File\""},
        {"menuitem", "menuitem b:0"},
        {"end", "op155"},
        {"quit", "op156"},
        {"forbidden", "op181"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readable);
        // Whole files are compared, so header and name table have to agree as well as the code.
        EXPECT_EQ(AssembleScript(c.readable), AssembleScript(c.typed));
    }
}

TEST(ScriptAssembler, ReadableJumpsAndSkipsResolveLabels) {
    const Bytes code = CodeOf(AssembleScript(
        "loop: jlt g1 5 @out\n"    // 0
        "      skip @out\n"        // 16: the distance from its end (24) to out
        "      data hex:0102\n"    // 24
        "out:  call @loop\n"       // 26
        "      callfile \"s\"\n"));  // 34
    // The target follows length, opcode, two flag bytes and two four-byte operands, so it starts
    // at 12.
    EXPECT_EQ(ReadBE32(&code[12]), 26u);
    // A skip stores a distance and not a position: out is at 26 and the record ends at 24, which
    // leaves 2.
    EXPECT_EQ(ReadBE32(&code[16 + 4]), 2u);
    EXPECT_EQ(ReadBE32(&code[26 + 4]), 0u);
    // callfile is an 8-byte record at 34, followed by 's' and its terminator.
    EXPECT_EQ(code.size(), 34u + 8 + 2);
}

TEST(ScriptAssembler, ReportsBadReadableOperandsWithTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"end\nlet g1", 2, "expected: let DEST NUMBER"},
        {"let 5 5", 1, "bad variable '5'"},
        {"let g1 g2", 1, "bad number 'g2'"},
        {"copy g1 7", 1, "bad variable '7'"},
        {"let g24576 1", 1, "bad variable"},   // 0x6000 would be a local
        {"let l8192 1", 1, "bad variable"},
        {"let sys:0x7000 1", 1, "bad variable"},
        {"calc g1 g2 pow 3", 1, "bad operator 'pow'"},
        {"jeq g1 2", 1, "expected: jeq A B TARGET"},
        {"jeq g1 x @a", 1, "bad operand 'x'"},
        {"\njump @nowhere", 2, "undefined label 'nowhere'"},
        {"jump home", 1, "bad target 'home'"},
        {"msg g1", 1, "bad text 'g1'"},
        {"msg \"a\" 65536", 1, "bad argument '65536'"},
        {"msg buf:8192", 1, "bad string buffer"},
        {"msg \"a\" now now", 1, "repeated option 'now'"},
        {"msg | \"a\"", 1, "takes its text as an operand"},
        {"callfile \"s\" 1 2 3 4 5 6", 1, "bad argument count '6'"},
        {"runthrough maybe", 1, "bad mode 'maybe'"},
        {"skip @back\nback: end", 0, ""},  // fine: the label lies at the end of the command
        {"back: skip @back", 1, "lies before the end of the command"},
        {"skip 4 | hex:00", 1, "not both"},
        {"end 1", 1, "expected: end"},
        {"picture 3 \"a\" 1 2", 1, "expected: picture LAYER NAME [X Y COUNT]"},
        {"picture 3 \"a\" 1 2 65536", 1, "bad operand '65536'"},
        {"update", 1, "expected: update TRANSITION [SPEED [TYPE [COLOUR [DEFAULTSPEED]]]]"},
        {"update 1 2 3 4 5 6", 1, "expected: update"},
        {"update 1 256", 1, "bad speed '256'"},
        {"wait forever", 1, "bad wait 'forever'"},
        {"wait sound", 1, "expected: wait"},
        {"wait timed 5 7", 1, "bad variable '7'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Bytes out;
        ScriptAssemblyError error;
        const bool ok = AssembleScriptText(c.text, {}, out, error);
        EXPECT_EQ(ok, c.line == 0) << error.Describe();
        if (ok) continue;
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

// Short deterministic generator for the byte soup below.
struct Lcg {
    uint32_t state;
    // Unsigned arithmetic wraps at 32 bits, which serves as the modulus.
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    // The top byte is taken because the low bits of such a generator repeat after short cycles.
    uint8_t Byte() { return uint8_t(Next() >> 24); }
};

// Records of every opcode with random operand bytes, some shaped like the
// readable forms and some not: the disassembly must always give the bytes back.
TEST(ScriptDisassembler, RoundTripsRandomRecords) {
    // The fixed seed gives the same scripts on each run, so a failure can be repeated from the
    // script number in the trace. An added or dropped call to Byte changes all records after it.
    Lcg rng{12345};
    int readable = 0;
    for (int script = 0; script < 200; ++script) {
        Bytes code;
        for (int i = 0; i < 20; ++i) {
            // About half the opcodes come from 0 to 181 and the rest from 0 to 35, the range of
            // the length table below, so those come up more often.
            const uint8_t op = rng.Byte() % 2 ? rng.Byte() % 182 : uint8_t(rng.Byte() % 36);
            // Half the records get the length of their readable form, if any.
            static constexpr uint8_t kNatural[36] = {8, 8, 16, 16, 12, 14, 16, 0, 0, 0, 8, 8, 20, 4, 0, 0,
                                                     0, 0, 8, 8, 4, 12, 12, 4, 0, 0, 0, 0, 16, 16, 16, 16,
                                                     16, 16, 16, 16};
            // Zero means that no length is listed for the opcode.
            const size_t natural = op < 36 ? kNatural[op] : op == 84 ? 8 : 0;
            // Otherwise the length is 4 to 24 bytes, which can still hit the listed one by chance.
            const size_t length = natural && rng.Byte() % 2 ? natural : 4 + rng.Byte() % 21;
            Bytes rec(length);
            rec[0] = uint8_t(length);
            rec[1] = op;
            // About two bytes in three are 0 to 3, so that many look like plausible flags and
            // counts; wholly random bytes would seldom fit a readable form.
            for (size_t k = 2; k < length; ++k) rec[k] = rng.Byte() % 3 ? rng.Byte() % 4 : rng.Byte();
            code.insert(code.end(), rec.begin(), rec.end());
        }
        // An empty script supplies a valid header and an empty name table. The records are spliced
        // in between and the size field is set afterwards, as the assembler counted no code.
        Bytes file = AssembleScript(script % 2 ? ".version 2" : "");
        const size_t header = HeaderSize(file);
        file.insert(file.begin() + long(header), code.begin(), code.end());
        WriteBE32(&file[8], uint32_t(code.size()));
        SCOPED_TRACE(script);
        ExpectRoundTrip(file);
        std::string text, error;
        ASSERT_TRUE(DisassembleScript(file, text, error));
        for (size_t at = 0; (at = text.find("\n    ", at)) != std::string::npos; ++at) {
            // The match covers the newline and four spaces, so the command starts at + 5. On a
            // last line without a newline the count is huge and substr stops at the end of the
            // text.
            const std::string line = text.substr(at + 5, text.find('\n', at + 1) - at - 5);
            // A typed operand or a data line marks the fallback. A readable line with "b:" inside
            // its text is taken for typed too, which can only lower the count.
            const bool typed = line.find("b:") != std::string::npos || line.find("w:") != std::string::npos ||
                               line.find("data ") == 0;
            readable += !typed;
        }
    }
    // Without this the test would still pass if each record came out typed.
    EXPECT_GT(readable, 50);   // the readable forms were tried, not only the typed one
}

}  // namespace
}  // namespace qen
