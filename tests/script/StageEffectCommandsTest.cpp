/*
 * Runs short scripts of stage effect commands and checks what reaches the rig's effects service,
 * not what is drawn. AssembleScript turns the text into a program, the rig runs it, and the
 * service keeps its calls as strings and the last mosaic region and wave values as raw data for
 * the tests to read. Table rows take a new rig each, because the call list belongs to the rig. The
 * last test steps command by command to see the state between commands.
 */
#include <gtest/gtest.h>

#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

// Runs an assembled script to its end; the effects service's calls.
std::vector<std::string> Calls(ScriptRig& rig, const std::string& text) {
    rig.LoadMain(AssembleScript(text));
    // A command that stops the script early is reported here with its text, but the call list is
    // still returned, so the caller's own comparison runs too.
    EXPECT_EQ(rig.Run(), 0) << text;
    return rig.effects.calls;
}

TEST(StageEffectOperands, MosaicRegion) {
    struct Case {
        const char* text;  // bgfilter b:6 b:flags b:shape b:layers w:block w:left w:top w:right w:bottom
        uint8_t block;
        int16_t left, top, right, bottom;
    };
    // The expected block is the power of two at or below the low 7 bits: 50 gives 32, and 200 &
    // 127 = 72 gives 64. 0 and 1 give 2, yet 0 with layer byte 12 stays 0. The last row has its
    // corners swapped: 300, -5, 100, -20 must come out as 100, -20, 300, -5.
    const Case cases[] = {
        {"bgfilter b:6 b:0x1F b:3 b:1 w:50 w:0 w:0 w:10 w:10", 32, 0, 0, 10, 10},
        {"bgfilter b:6 b:0x1F b:3 b:1 w:127 w:0 w:0 w:10 w:10", 64, 0, 0, 10, 10},
        {"bgfilter b:6 b:0x1F b:3 b:1 w:200 w:0 w:0 w:10 w:10", 64, 0, 0, 10, 10},  // low 7 bits: 72
        {"bgfilter b:6 b:0x1F b:3 b:12 w:0 w:0 w:0 w:10 w:10", 0, 0, 0, 10, 10},
        {"bgfilter b:6 b:0x1F b:3 b:1 w:0 w:0 w:0 w:10 w:10", 2, 0, 0, 10, 10},
        {"bgfilter b:6 b:0x1F b:3 b:1 w:1 w:300 w:-5 w:100 w:-20", 2, 100, -20, 300, -5},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        Calls(rig, c.text);
        const auto& r = rig.effects.lastRegion;
        ASSERT_EQ(r.size(), QENScript::kMosaicRegionSize) << c.text;
        EXPECT_EQ(r[2], 3) << c.text;
        EXPECT_EQ(r[3], c.block) << c.text;
        // Little-endian, as the save slot record keeps the first 12 bytes.
        const int16_t rect[4] = {int16_t(r[5] << 8 | r[4]), int16_t(r[7] << 8 | r[6]), int16_t(r[9] << 8 | r[8]),
                                 int16_t(r[11] << 8 | r[10])};
        EXPECT_EQ(rect[0], c.left) << c.text;
        EXPECT_EQ(rect[1], c.top) << c.text;
        EXPECT_EQ(rect[2], c.right) << c.text;
        EXPECT_EQ(rect[3], c.bottom) << c.text;
        EXPECT_EQ(r[16], 0) << c.text;
    }
}

TEST(StageEffectOperands, MosaicTakesTheOpeGraphNameCutToItsField) {
    ScriptRig rig;
    rig.effects.opeGraph = true;
    rig.script->opeGraphRef = {0, 0, 9, 2};
    rig.script->opeGraphMaskFlag = 1;
    // 30 ASCII bytes, then a double-byte character that would end at byte 32.
    std::string name(30, 'a');
    name += "\x82\xa0";
    std::copy(name.begin(), name.end(), rig.script->opeGraphName.begin());
    Calls(rig, "bgfilter b:6 b:0x1F b:3 b:5 w:8 w:0 w:0 w:1 w:1");
    const auto& r = rig.effects.lastRegion;
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 12, r.begin() + 16), (std::vector<uint8_t>{0, 0, 9, 2}));
    // The name starts at byte 16 and is read up to its zero byte. The double-byte character is
    // dropped whole; a lone 0x82 would show up as a 31st byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16])), std::string(30, 'a'));
    EXPECT_FALSE(rig.effects.opeGraph) << "every form of code 50 clears the OpeGraph flag";
}

TEST(StageEffectOperands, Families) {
    struct Case {
        const char* text;
        std::vector<std::string> calls;
    };
    // ref:3/7 is logged as 775 = 3 * 256 + 7, and the word 0x1FF as the colour value 255. An empty
    // list means that the command ends normally without a service call.
    const Case cases[] = {
        {"bgfilter b:0 b:0", {"fill 255 255 255"}},
        {"bgfilter b:1 b:0", {"fill 0 0 0"}},
        {"bgfilter b:9 b:0x87 w:0 w:0x1FF w:2 w:3", {"fill 255 2 3"}},
        {"layerwave b:0x11 b:2 b:0x0F b:1 w:30 w:1 w:-2 w:3 w:4", {"wave 1 2 30"}},
        {"layermotion b:0 b:0x29", {}},
        {"layermotion b:0x07 b:0x82 w:40 b:6 b:0 w:-3 w:4", {"motion 8 2 40 6 -3 4"}},
        {"layermotion b:0x84 b:0x93 w:40 b:6 b:0 w:7 w:4", {"motion 9 3 40 6 7 1048576"}},
        {"alphafade b:0 b:len ref:3/7 | \"fade\"", {"afb 775 fade"}},
        {"shape b:0 b:7", {"shape 7"}},
        // Byte 4 the layer selection, byte 5 the preset or blur kind.
        {"bgfilter b:2 b:0 b:5 b:3", {"filter 3 5"}},
        {"bgfilter b:4 b:0 b:6 b:7", {"blur 7 6"}},
        {"bgfilter b:7 b:0 b:1 b:1 w:0 w:0 w:0", {"filter 0 0 record"}},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        EXPECT_EQ(Calls(rig, c.text), c.calls) << c.text;
    }
    ScriptRig rig;
    Calls(rig, "layerwave b:0x12 b:1 b:0x0F b:1 w:30 w:1 w:-2 w:3 w:4");
    // Four operands fill eight values: in this form the second set repeats the first.
    EXPECT_EQ(std::vector<int32_t>(rig.effects.lastValues, rig.effects.lastValues + 8),
              (std::vector<int32_t>{1, -2, 3, 4, 1, -2, 3, 4}));
}

TEST(StageEffectOperands, OverlayOrderAndShapeListLimit) {
    ScriptRig rig;
    rig.LoadMain(AssembleScript("overlayorder b:1\noverlayorder b:2\nshape b:1 b:8"));
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->params.current.overlayOrder, 1);
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    // 2 is ignored without an error, so the 1 stored before stays.
    EXPECT_EQ(rig.script->params.current.overlayOrder, 1);
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
    EXPECT_EQ(rig.LastBox(), "\x96\xb3\x8c\xf8\x82\xc8\x90\x7d\x8c\x60\x94\xd4\x8d\x86\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd");
}

}  // namespace
}  // namespace qen
