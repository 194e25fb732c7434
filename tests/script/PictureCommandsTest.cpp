/*
 * Runs the script's picture commands and checks how their operands are decoded. Script text is
 * assembled, loaded into a fresh rig and executed one command at a time, while RecordingPictures
 * turns the handler calls it receives into lines of text. Comparing those lines shows which
 * handler was reached and with which values. Two further tests cover the default transition speed,
 * which the script object keeps itself, and inline names whose length runs past the end of the
 * code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

// Records each call as text; every handler gives `result`.
class RecordingPictures : public PictureServices {
public:
    std::vector<std::string> calls;
    CommandResult result = 0;

    CommandResult CmdLoadPicture(QENScript& s, const CommandRecord& rec) override {
        calls.push_back("LoadPicture " + std::to_string(rec.U8(2)));
        // This handler gets the raw record, so it must step over the inline name itself; otherwise
        // the next command would be read from the name's bytes. A failed skip gives 3, the
        // structure error.
        return SkipInlineData(s, rec) != 0 ? 3 : result;
    }
    // The mode tells the two commands that share this handler apart: "update" arrives with 1 and
    // "screen" with 0.
    CommandResult CmdUpdateScreen(QENScript&, const CommandRecord& rec, int mode) override {
        return Add("UpdateScreen code " + std::to_string(rec.U8(2)) + " mode " + std::to_string(mode));
    }
    CommandResult CmdOpeGraph(QENScript&, uint32_t ref, std::string_view name, bool mask) override {
        return Add("OpeGraph " + Hex(ref) + " " + std::string(name) + (mask ? " mask" : ""));
    }
    CommandResult LoadPictureBuffer(QENScript&, int buffer, uint32_t ref, int32_t count, std::string_view name) override {
        return Add("LoadPictureBuffer " + std::to_string(buffer) + " " + Hex(ref) + " " + std::to_string(count) + " " +
                   std::string(name));
    }
    // The parameters have y before x, but the text prints x first, as the script does: the
    // operands w:-10 w:20 become "-10,20".
    CommandResult ShowPictureBufferSegment(QENScript&, int buffer, bool atPlace, int32_t y, int32_t x,
                                           int32_t segment) override {
        return Add("ShowSegment " + std::to_string(buffer) + (atPlace ? " at " : " own ") + std::to_string(x) + "," +
                   std::to_string(y) + " segment " + std::to_string(segment));
    }
    CommandResult CmdFillScreenRect(QENScript&, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha,
                                    uint32_t colour) override {
        return Add("FillScreenRect " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                   std::to_string(h) + " alpha " + std::to_string(alpha) + " " + Hex(colour));
    }
    CommandResult CmdSetDisplayArea(QENScript&, int32_t l, int32_t t, int32_t w, int32_t h) override {
        return Add("DisplayArea " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) + "x" +
                   std::to_string(h));
    }
    CommandResult CmdClearLayers(QENScript&, int code) override { return Add("ClearLayers " + std::to_string(code)); }

private:
    CommandResult Add(std::string call) {
        calls.push_back(std::move(call));
        return result;
    }
    // A reference prints as one number with its last part in the lowest byte, so ref:0x10/2 gives
    // 00001002.
    static std::string Hex(uint32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "%08X", v);
        return b;
    }
};

TEST(PictureOperands, DecodeTable) {
    struct Case {
        const char* text;
        std::vector<std::string> calls;
        CommandResult result;  // of the command, the handlers giving 7
    };
    // The flag byte chooses between literal operands (bit set) and variables (bit clear). For
    // picbuffer, bit 7 loads and bit 6 gives a place; 0x41 sets bits 6 and 0, so the segment is
    // the literal 2 while the place comes from g1 and g2. For fillrect and displayarea, 0x0F makes
    // the four numbers literal and 0x00 reads them from variables.
    const Case cases[] = {
        {"update b:3 b:2 w:0x0102 b:0 b:0", {"UpdateScreen code 3 mode 1"}, 7},
        {"screen b:3 b:2 w:0x0102 b:0 b:0", {"UpdateScreen code 3 mode 0"}, 7},
        {"picture b:2 b:len ref:2 | \"bg\"", {"LoadPicture 2"}, 7},
        // Default speed only when byte 3 is 0.
        {"screen b:112 b:0 w:0 b:0 b:9", {}, 0},
        {"screen b:112 b:1 w:0 b:0 b:9", {}, 0},
        {"screen b:113 b:len w:0 w:0 w:0 w:0 ref:0x10/2 | \"og\"", {"OpeGraph 00001002 og"}, 7},
        {"screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | \"og\"", {"OpeGraph 00000002 og mask"}, 7},
        {"picbuffer b:0x81 b:5 w:3 b:0 b:len ref:2 | \"strip\"", {"LoadPictureBuffer 5 00000002 3 strip"}, 7},
        {"picbuffer b:0x80 b:6 v:g1 b:0 b:len ref:2 | \"strip\"", {"LoadPictureBuffer 6 00000002 -4 strip"}, 7},
        {"picbuffer b:0x47 b:5 w:2 w:0 w:-10 w:20", {"ShowSegment 5 at -10,20 segment 2"}, 7},
        {"picbuffer b:0x41 b:5 w:2 w:0 v:g1 v:g2", {"ShowSegment 5 at -4,9 segment 2"}, 7},
        {"picbuffer b:0x01 b:6 w:1", {"ShowSegment 6 own 0,0 segment 1"}, 7},
        {"picbuffer b:0x00 b:6 v:g2", {"ShowSegment 6 own 0,0 segment 9"}, 7},
        // Red, green, blue, alpha; x, y, width, height; the colour goes blue-green-red.
        {"fillrect b:0x11 b:0x22 b:0x33 b:128 b:0x0F b:0 w:-1 w:2 w:30 w:40",
         {"FillScreenRect -1,2 30x40 alpha 128 00332211"}, 0},
        {"fillrect b:1 b:2 b:3 b:255 b:0x00 b:0 v:g1 v:g2 v:g1 v:g2", {"FillScreenRect -4,9 -4x9 alpha 255 00030201"}, 0},
        {"displayall", {"DisplayArea 0,0 640x480"}, 7},
        {"displayarea b:0x0F b:0 w:-8 w:16 w:320 w:200", {"DisplayArea -8,16 320x200"}, 7},
        {"displayarea b:0x00 b:0 v:g1 v:g2 v:g2 v:g2", {"DisplayArea -4,9 9x9"}, 7},
        {"clearlayers b:3", {"ClearLayers 3"}, 7},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        RecordingPictures pictures;
        // 7 differs from success and from the structure error, so a row shows whether the command
        // passes on its handler's result. The fillrect rows expect 0 because that command drops
        // it.
        pictures.result = 7;
        ConfigBlock config;
        config.stageWidth = 640;
        config.stageHeight = 480;
        rig.script->pictures = &pictures;
        rig.script->configBlock = &config;
        // A negative value shows that variables reach the handlers with their sign.
        rig.Global(1) = -4;
        rig.Global(2) = 9;
        // The appended assignment is a probe: g3 becomes 1 only if the first command left the
        // cursor exactly at the next record.
        rig.LoadMain(AssembleScript(std::string(c.text) + "\nlet g3 1"));
        EXPECT_EQ(rig.script->ExecuteCommand(), c.result) << c.text;
        EXPECT_EQ(pictures.calls, c.calls) << c.text;
        // The next command starts behind the record and its inline name.
        EXPECT_EQ(rig.script->ExecuteCommand(), 0) << c.text;
        EXPECT_EQ(rig.Global(3), 1) << c.text;
    }
}

// The last byte holds the new speed and byte 3 decides whether it is taken. The first command
// offers 9 with byte 3 at 1, so 4 stays; the second offers 3 with byte 3 at 0.
TEST(PictureOperands, DefaultTransitionSpeed) {
    ScriptRig rig;
    rig.script->defaultTransitionSpeed = 4;
    rig.LoadMain(AssembleScript("screen b:112 b:1 w:0 b:0 b:9\nscreen b:112 b:0 w:0 b:0 b:3"));
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->defaultTransitionSpeed, 4) << "byte 3 not 0 changes nothing";
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->defaultTransitionSpeed, 3);
}

// The length is written as 40 with no name behind the record. The command has to notice this
// before it calls a handler, hence the empty call list.
TEST(PictureOperands, InlineNamesPastTheCodeAreStructureErrors) {
    for (const char* text : {"screen b:113 b:40 w:0 w:0 w:0 w:0 ref:2", "picbuffer b:0x80 b:5 w:1 b:0 b:40 ref:2"}) {
        ScriptRig rig;
        RecordingPictures pictures;
        rig.script->pictures = &pictures;
        rig.LoadMain(AssembleScript(text));
        EXPECT_EQ(rig.script->ExecuteCommand(), 3) << text;
        EXPECT_TRUE(pictures.calls.empty()) << text;
    }
}

}  // namespace
}  // namespace qen
