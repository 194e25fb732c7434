/*
 * Runs scripts that set, join, compare, format and measure the numbered string buffers, and checks
 * the texts, globals, result code and message boxes they leave. Most tests are tables: Check hands
 * a row to BufferRun, which seeds the rig, runs the program once and keeps the result, and then
 * compares the state with the row. Tests about long texts and bad formats use the rig directly,
 * since they look at stored lengths or run on after a stop. The last one compares running a
 * command with merely passing over it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/LittleString.h"
#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::PassAndRunEnd;
using test::RunAndPassOverFirstCommand;
using test::ScriptRig;

// 無効な文字列バッファーが指定されました
const std::string kInvalidBuffer = "\x96\xb3\x8c\xf8\x82\xc8\x95\xb6\x8e\x9a\x97\xf1\x83o\x83" "b\x83t\x83@\x81[\x82\xaa\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd";
// 無効なオプションが指定されました
const std::string kStructureError = kStructureErrorText;
const std::string kInvalidOption = "\x96\xb3\x8c\xf8\x82\xc8\x83I\x83v\x83V\x83\x87\x83\x93\x82\xaa\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd";

// A rig with its configuration, seeded and run once by the constructor. result belongs to that
// first run; a test that calls rig.Run() again must look at the new return value itself.
struct BufferRun {
    ScriptRig rig;
    ConfigBlock config;
    CommandResult result = 0;

    explicit BufferRun(const std::string& text, const std::vector<std::pair<int, std::string>>& buffers = {},
                 const std::vector<std::pair<int, int32_t>>& globals = {}) {
        config.gameTitle = "Title";
        config.gameKey = "KEY";
        config.saveSlotCount = 10;
        // The script gets a pointer, so config is a member and lives on for runs a test makes
        // after the constructor.
        rig.script->configBlock = &config;
        // Buffers and globals are filled before the script is loaded, so the rows depend on
        // LoadMain leaving both as they are.
        for (const auto& [n, t] : buffers) rig.script->SetStringBuffer(n, t);
        for (const auto& [n, v] : globals) rig.Global(n) = v;
        rig.LoadMain(AssembleScript(text));
        result = rig.Run();
    }
    std::string Buffer(int n) const { return std::string(rig.script->StringBufferText(n)); }
};

// One row: a program, the buffers and globals before it, then what it leaves.
struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<int, std::string>> buffersBefore;
    std::vector<std::pair<int, int32_t>> globalsBefore;
    CommandResult result;
    // Just the buffers and globals listed are compared, so an empty list here checks nothing.
    // boxes is compared whole: an empty list there demands that no box was shown.
    std::vector<std::pair<int, std::string>> buffersAfter;
    std::vector<std::pair<int, int32_t>> globalsAfter;
    std::vector<std::string> boxes;
};

void Check(const Case& c) {
    BufferRun r(c.text, c.buffersBefore, c.globalsBefore);
    EXPECT_EQ(r.result, c.result) << c.what;
    for (const auto& [n, t] : c.buffersAfter) EXPECT_EQ(r.Buffer(n), t) << c.what << ": buffer " << n;
    for (const auto& [n, v] : c.globalsAfter) EXPECT_EQ(r.rig.Global(n), v) << c.what << ": g" << n;
    EXPECT_EQ(r.rig.Boxes(), c.boxes) << c.what;
}

TEST(StringBufferCommands, SetJoinCompareAndEngineTexts) {
    // The two trail bytes differ by 0x20, as an ASCII letter pair does, so a comparison folding
    // byte by byte would call the characters equal. In that row g7 starts at 5, which tells a
    // stored 0 from a target never written.
    const std::string ka = "\x83\x41", ti = "\x83\x61";  // ア and チ: trail bytes 'A' and 'a'
    // Numbers from a variable or an immediate wrap at 64 (65 names buffer 1, 66 buffer 2), while a
    // direct number of 64 or more brings a box. A bad target then stops with 3, but a bad source
    // counts as empty and the script goes on. In strjoin, 0xEB takes A as the left part and 0xE3
    // the target's old text, hence "oldB" without an A. Kind 1 puts CR LF between the parts, kind
    // 2 leaves the right part out. With saveSlotCount 10 the slots are 0 to 9, so 10 and -1 give
    // an empty text.
    const Case cases[] = {
        {"set from an inline text", "strset b:0xC1 b:len w:5 w:0 | \"hello\"\nlet g1 1", {}, {}, 0,
         {{5, "hello"}}, {{1, 1}}, {}},
        {"a variable holding 65 names buffer 1", "strset b:0x80 b:0 w:6 v:g1", {{1, "one"}}, {{1, 65}}, 0,
         {{6, "one"}}, {}, {}},
        {"an immediate number is taken modulo 64", "strset b:0x81 b:0 w:6 w:66", {{2, "two"}}, {}, 0,
         {{6, "two"}}, {}, {}},
        {"a direct target 65 is refused", "strset b:0xC1 b:len w:65 w:0 | \"x\"", {}, {}, 3, {}, {}, {kInvalidBuffer}},
        {"a direct source 70 gives the empty text and goes on", "strset b:0xC0 b:0 w:7 w:70\nlet g1 1",
         {{7, "old"}}, {}, 0, {{7, ""}}, {{1, 1}}, {kInvalidBuffer}},
        {"self-assignment keeps the text", "strset b:0xC0 b:0 w:2 w:2", {{2, "keep"}}, {}, 0, {{2, "keep"}}, {}, {}},
        {"an inline text without terminator stays inside its length",
         "strset b:0xC1 b:3 w:5 w:0 | u:\"abc\"\nlet g1 7", {}, {}, 0, {{5, "abc"}}, {{1, 7}}, {}},
        {"join with CR LF", "strjoin b:0xEB b:1 w:3 w:0 w:0 b:len b:len | \"A\" \"B\"", {}, {}, 0,
         {{3, "A\r\nB"}}, {}, {}},
        {"join kind 2 from A", "strjoin b:0xEB b:2 w:3 w:0 w:0 b:len b:len | \"A\" \"B\"", {}, {}, 0,
         {{3, "A"}}, {}, {}},
        {"join kind 2 keeps the old text", "strjoin b:0xE3 b:2 w:3 w:0 w:0 b:len b:len | \"A\" \"B\"",
         {{3, "old"}}, {}, 0, {{3, "old"}}, {}, {}},
        {"join appends to the old text", "strjoin b:0xE3 b:0 w:3 w:0 w:0 b:len b:len | \"A\" \"B\"",
         {{3, "old"}}, {}, 0, {{3, "oldB"}}, {}, {}},
        {"join of a buffer with itself", "strjoin b:0xE8 b:0 w:4 w:4 w:4 b:0 b:0", {{4, "x"}}, {}, 0,
         {{4, "xx"}}, {}, {}},
        {"join to an invalid target", "strjoin b:0x80 b:0 w:64 w:0 w:0 b:0 b:0", {}, {}, 3, {}, {}, {kInvalidBuffer}},
        {"compare folds ASCII case", "strcmp b:0xC3 b:0 v:g7 w:0 w:0 b:0 b:4 | \"aBC\" \"Abc\"", {}, {}, 0, {},
         {{7, 1}}, {}},
        {"compare of different texts", "strcmp b:0xC3 b:0 v:g7 w:0 w:0 b:0 b:4 | \"abc\" \"abd\"", {}, {{7, 5}},
         0, {}, {{7, 0}}, {}},
        {"compare never folds a trail byte", "strcmp b:0xC0 b:0 v:g7 w:1 w:2 b:0 b:0", {{1, ka}, {2, ti}},
         {{7, 5}}, 0, {}, {{7, 0}}, {}},
        {"compare of equal double-byte texts", "strcmp b:0xC0 b:0 v:g7 w:1 w:2 b:0 b:0",
         {{1, ka + "x"}, {2, ka + "X"}}, {}, 0, {}, {{7, 1}}, {}},
        {"engine text: title", "strengine b:0x81 b:0 w:8 w:0", {}, {}, 0, {{8, "Title"}}, {}, {}},
        {"engine text: key", "strengine b:0x81 b:1 w:8 w:0", {}, {}, 0, {{8, "KEY"}}, {}, {}},
        {"engine text: slot past the count", "strengine b:0x81 b:2 w:8 w:10", {{8, "x"}}, {}, 0, {{8, ""}}, {}, {}},
        {"engine text: negative slot from a variable", "strengine b:0x80 b:2 w:8 v:g1", {{8, "x"}}, {{1, -1}}, 0,
         {{8, ""}}, {}, {}},
        {"engine text: other kinds", "strengine b:0x81 b:9 w:8 w:0", {}, {}, 0, {{8, "Unknow Option"}}, {}, {}},
    };
    for (const auto& c : cases) Check(c);
}

TEST(StringBufferCommands, LongTextsAreCutAtTheBuffer) {
    const std::string long2000(2000, 'x');
    BufferRun r("strset b:0xC1 b:0 w:5 w:0\n");  // an empty inline text
    EXPECT_EQ(r.Buffer(5), "");
    // 2,000 bytes through a format argument (inline texts have one length byte).
    BufferRun big("strset b:0xC0 b:0 w:9 w:1\nstrjoin b:0xE8 b:0 w:9 w:9 w:9 b:0 b:0\n", {{1, std::string(1000, 'x')}});
    // Buffer 1 is copied to 9, which is then joined to itself: 1000 + 1000 bytes, of which 1,023
    // stay. The length field has to agree with the text.
    EXPECT_EQ(big.Buffer(9), std::string(1023, 'x'));
    EXPECT_EQ(big.rig.script->stringBuffers[9]->length(), 1023u);
    // The cut counts bytes and may leave a lone lead byte.
    BufferRun cut("strjoin b:0xE8 b:0 w:9 w:1 w:2 b:0 b:0\nstrmeasure b:0 b:1 b:1 b:0 b:1 b:0 w:0 v:g3 w:9",
            {{1, std::string(1022, 'a')}, {2, "\x82\xa0"}});
    // 1022 + 2 = 1024 is one byte too many, so just the lead byte 0x82 fits. strmeasure then
    // counts 1022 letters and that byte.
    EXPECT_EQ(cut.Buffer(9), std::string(1022, 'a') + "\x82");
    EXPECT_EQ(cut.rig.Global(3), 1023) << "the lone lead byte counts as one character";

    // A length field past the buffer (a bad restored slot) never lets an
    // append write past it.
    ScriptRig bad;
    bad.script->SetStringBuffer(4, "abc");
    bad.script->stringBuffers[4]->setLength(5000);
    bad.LoadMain(AssembleScript("strjoin b:0xA2 b:0 w:4 w:0 w:0 b:0 b:len | \"B\""));
    EXPECT_EQ(bad.Run(), 0);
    // 3 + 1 = 4: the append starts behind the text that is really there and sets the length anew,
    // instead of starting from 5000.
    EXPECT_EQ(bad.script->stringBuffers[4]->length(), 4u);
    EXPECT_EQ(std::string(bad.script->StringBufferText(4)), "abcB");
}

TEST(StringBufferCommands, Format) {
    // Inline texts stand in the order arguments first, format last, which is why the format's
    // length is len(1) when an argument has a text of its own. An argument is an immediate number
    // (0x01), a variable's value (0x00), an inline text (0xC1), a direct buffer (0xC0) or the
    // buffer a variable names (0x40, 66 giving 2). -2 prints as FFFFFFFE, its 32-bit pattern. The
    // huge width pads on the left, so the cut keeps 1,023 spaces and loses the digit. Rows refused
    // with 3 must leave "old" in place.
    const Case cases[] = {
        {"numbers and a text", "strformat b:0x80 b:3 w:9 w:len(1) b:0 b:0x01 w:42 b:0x00 v:g1 b:0xC1 w:len(0) | "
                               "\"name\" \"%d/%x:%s\"",
         {}, {{1, -2}}, 0, {{9, "42/FFFFFFFE:name"}}, {}, {}},
        {"a text from a buffer", "strformat b:0x80 b:1 w:9 w:len b:0 b:0xC0 w:4 | \"<%5s>\"", {{4, "ab"}}, {}, 0,
         {{9, "<   ab>"}}, {}, {}},
        {"a text from a variable's buffer", "strformat b:0x80 b:1 w:9 w:len b:0 b:0x40 v:g1 | \"%s\"", {{2, "v"}},
         {{1, 66}}, 0, {{9, "v"}}, {}, {}},
        {"no arguments and no format", "strformat b:0x80 b:0 w:9 w:0", {{9, "old"}}, {}, 0, {{9, ""}}, {}, {}},
        {"more arguments than the record holds", "strformat b:0x80 b:2 w:9 w:0 b:0 b:0x01 w:1", {{9, "old"}}, {}, 3,
         {{9, "old"}}, {}, {kStructureError}},
        {"a huge width is cut at the buffer", "strformat b:0x80 b:1 w:9 w:len b:0 b:0x01 w:1 | \"%100000d\"", {},
         {}, 0, {{9, std::string(1023, ' ')}}, {}, {}},
        {"an invalid text argument", "strformat b:0x80 b:1 w:9 w:len b:0 b:0xC0 w:99 | \"%s\"", {{9, "old"}}, {},
         3, {{9, "old"}}, {}, {kInvalidBuffer}},
        {"an invalid target", "strformat b:0x80 b:0 w:64 w:0", {}, {}, 3, {}, {}, {kInvalidBuffer}},
        {"self-reference keeps the text", "strformat b:0x80 b:1 w:9 w:len b:0 b:0xC0 w:9 | \"%s!\"", {{9, "me"}},
         {}, 0, {{9, "me!"}}, {}, {}},
        {"more than eight arguments", "strformat b:0x80 b:9 w:9 w:0", {{9, "old"}}, {}, 3, {{9, "old"}}, {},
         {"\x82\xa0\x82\xe8\x82\xa6\x82\xc8\x82\xa2\x83R\x83}\x83\x93\x83h\x8f\xee\x95\xf1\x82\xf0\x94\xad\x8c\xa9"
          "\x82\xb5\x82\xdc\x82\xb5\x82\xbd"}},
    };
    for (const auto& c : cases) Check(c);
}

TEST(StringBufferCommands, HostileFormatsLeaveTheTargetAndGoOn) {
    // The one argument is the text "t": these formats ask for more arguments, for another type,
    // for index 1 when there is just 0, or use a specifier that is not accepted.
    for (const char* format : {"%n", "%s %s %s", "%d", "%p", "%1:s"}) {
        BufferRun r(std::string("strformat b:0x80 b:1 w:9 w:len(1) b:0 b:0xC1 w:len(0) | \"t\" \"") + format +
                  "\"\nlet g1 1",
              {{9, "old"}});
        // A bad format gives 1, not the 3 of a bad buffer number, so the script can be run on and
        // reaches the let command.
        EXPECT_EQ(r.result, 1) << format << ": the step ends after the box";
        EXPECT_EQ(r.Buffer(9), "old") << format;
        // Stops this test before Boxes()[0] would read from an empty list.
        ASSERT_EQ(r.rig.Boxes().size(), 1u) << format;
        EXPECT_EQ(r.rig.Boxes()[0], std::string("Format '") + format + "' invalid or incompatible with argument");
        // The next step goes on behind the command and its inline texts.
        EXPECT_EQ(r.rig.Run(), 0) << format;
        EXPECT_EQ(r.rig.Global(1), 1) << format;
    }
}

TEST(StringBufferCommands, Measure) {
    // The backslashes are doubled so that the assembler, not the C++ compiler, turns the escapes
    // into bytes: four bytes, two characters.
    const std::string twoKanji = "\\x82\\xa0\\x82\\xa2";
    // The fourth byte chooses the unit: 0 counts characters, 1 bytes, and 2 is refused. "ab" and
    // one double-byte character make 3 characters. Counting the bytes of an empty text leaves the
    // target alone, so g10 keeps its 77 and a script cannot rely on getting 0. With 0xC1 the
    // target word is itself the number of the global, so 12 means g12 and 64 is out of range.
    const Case cases[] = {
        {"characters", "strmeasure b:1 b:1 b:1 b:0 b:1 b:0 w:0 v:g10 w:len | \"" + twoKanji + "\"", {}, {}, 0, {},
         {{10, 2}}, {}},
        {"bytes", "strmeasure b:1 b:1 b:1 b:1 b:1 b:0 w:0 v:g10 w:len | \"" + twoKanji + "\"", {}, {}, 0, {},
         {{10, 4}}, {}},
        {"bytes of an empty text store nothing", "strmeasure b:0 b:1 b:1 b:1 b:1 b:0 w:0 v:g10 w:5", {},
         {{10, 77}}, 0, {}, {{10, 77}}, {}},
        {"characters of a buffer", "strmeasure b:0 b:1 b:1 b:0 b:1 b:0 w:0 v:g10 w:5", {{5, "ab\x82\xa0"}}, {}, 0,
         {}, {{10, 3}}, {}},
        {"the target as a buffer number names that global", "strmeasure b:0 b:1 b:1 b:0 b:0xC1 b:0 w:0 w:12 w:5",
         {{5, "abc"}}, {}, 0, {}, {{12, 3}}, {}},
        {"an invalid buffer-number target", "strmeasure b:0 b:1 b:1 b:0 b:0xC1 b:0 w:0 w:64 w:5", {}, {}, 3, {},
         {}, {kInvalidBuffer}},
        {"an unknown option", "strmeasure b:0 b:1 b:1 b:2 b:1 b:0 w:0 v:g10 w:5", {}, {}, 3, {}, {},
         {kInvalidOption}},
        // Two operands named, one in the record: refused before anything is read.
        {"more operands than the record holds", "strmeasure b:0 b:1 b:1 b:0 b:2 b:0 w:0 v:g10 w:5", {}, {{10, 77}},
         3, {}, {{10, 77}}, {kStructureError}},
    };
    for (const auto& c : cases) Check(c);
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// The definition pass steps over the inline texts of these commands exactly
// as running them consumes them, in the forms whose texts are inline.
TEST(StringBufferCommands, DefinitionPassAgrees) {
    const char* forms[] = {
        "strset b:0xC1 b:len w:5 w:0 | \"text\"",
        "strjoin b:0xEB b:1 w:3 w:0 w:0 b:len b:len | \"A\" \"BB\"",
        "strcmp b:0x81 b:0 v:g7 w:0 w:1 b:0 b:len | \"abc\"",
        "strformat b:0x80 b:1 w:9 w:len b:0 b:0x01 w:42 | \"%d\"",
        "strmeasure b:1 b:1 b:1 b:0 b:1 b:0 wle:len(0) v:g10 w:len(0) | \"abc\"",
        "msgbox b:0x02 b:0x40 w:0 b:0 b:len | \"notice\"",
        "msgbox b:0x53 b:3 v:g5 b:0 b:len | \"question\"",
    };
    for (const char* form : forms) {
        // The extra let command puts something behind the inline texts. A pass that stepped over
        // too few or too many bytes would end at another place than the run and take text for
        // commands.
        const PassAndRunEnd end = RunAndPassOverFirstCommand(AssembleScript(std::string(form) + "\nlet g0 1"));
        EXPECT_EQ(end.run, end.pass) << form;
        // rfind with position 0 tests for a prefix. Only the msgbox forms may show a box; one from
        // another form would mean that the command was refused, and equal ends would then say
        // little about its texts.
        EXPECT_TRUE(end.boxes.empty() || std::string(form).rfind("msgbox", 0) == 0) << form;
    }
}

}  // namespace
}  // namespace qen
