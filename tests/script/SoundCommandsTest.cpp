#include <gtest/gtest.h>

#include "data/ConfigBlock.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

TEST(SoundOperands, StatesStopsAndSettings) {
    ScriptRig rig;
    rig.LoadMain(AssembleScript(R"(
        soundstate v:g1 b:2 b:0
        soundstate v:g2 b:2 b:3
        soundlevel b:2 b:4 b:1
        sound b:0x02 b:0 b:0 b:3
        fadetime b:0 b:0x82 l:500
        discpath b:1 b:len | "movies"
        soundlevel b:5
)"));
    rig.Global(2) = 77;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.Global(1), 3);
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.Global(2), 77) << "byte 5 = 3 stores nothing";
    EXPECT_EQ(rig.script->ExecuteCommand(), 1);
    EXPECT_EQ(rig.script->ExecuteCommand(), 1);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.media.calls, (std::vector<std::string>{"stop 4 129", "stop 2 3", "fade 2 500"}));
    EXPECT_EQ(rig.script->movieSubfolder, "movies\\");
}

TEST(SoundOperands, MovieRectangle) {
    struct Case {
        bool open;
        const char* rect;
        CommandResult want;
        std::vector<int32_t> shown;
    };
    const Case cases[] = {
        {false, "w:1 w:2 w:30 w:40", 0, {}},
        {true, "w:1 w:2 w:30 w:40", 1, {1, 2, 30, 40}},
        {true, "w:5 w:2 w:5 w:40", 1, {0, 0, 0, 0}},  // empty: the whole stage (no window: 0 x 0)
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        rig.media.movieOpen = c.open;
        rig.LoadMain(AssembleScript(std::string("movie b:4 b:0x0F ") + c.rect));
        EXPECT_EQ(rig.script->ExecuteCommand(), c.want) << c.rect;
        EXPECT_EQ(rig.media.movieRect, c.shown) << c.rect;
    }
}

// An empty rectangle shows the movie over the configured stage, as the
// display-area command takes it, whatever the display picture's size.
TEST(SoundOperands, EmptyMovieRectangleIsTheConfiguredStage) {
    struct SmallDisplay : SystemValueHost {
        int32_t DisplayWidth() override { return 320; }
        int32_t DisplayHeight() override { return 200; }
    } host;
    ConfigBlock config;
    config.stageWidth = 800;
    config.stageHeight = 600;
    ScriptRig rig;
    rig.script->systemHost = &host;
    rig.script->configBlock = &config;
    rig.media.movieOpen = true;
    rig.LoadMain(AssembleScript("movie b:4 b:0x0F w:5 w:2 w:5 w:40"));
    EXPECT_EQ(rig.script->ExecuteCommand(), 1);
    EXPECT_EQ(rig.media.movieRect, (std::vector<int32_t>{0, 0, 800, 600}));
    EXPECT_EQ(rig.script->movieRect, (std::array<int32_t, 4>{0, 0, 800, 600})) << "kept for the next open";
}

// The movie subfolder gets a delimiter unless its last character is one; a
// double-byte character whose second byte is 0x5C is not.
TEST(SoundOperands, MovieSubfolderDelimiterByCharacters) {
    struct Case {
        std::string text, want;
    };
    const Case cases[] = {
        {"movies", "movies\\"},
        {"movies\\", "movies\\"},
        {"\x95\x5c", "\x95\x5c\\"},          // 表
        {"a\x83\x5c", "a\x83\x5c\\"},        // ソ
        {"\x94\x5c\\", "\x94\x5c\\"},      // 能 and a delimiter
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        std::string hex;
        for (unsigned char ch : c.text) {
            static const char* digits = "0123456789ABCDEF";
            hex += digits[ch >> 4];
            hex += digits[ch & 15];
        }
        rig.LoadMain(AssembleScript("discpath b:1 b:len | hex:" + hex));
        EXPECT_EQ(rig.Run(), 0);
        EXPECT_EQ(rig.script->movieSubfolder, c.want) << hex;
    }
}

// Part animation sub-codes 0 to 14 reach the media unit; any other gives 0
// without a call.
TEST(SoundOperands, AnimationSubCodesAboveFourteenDoNothing) {
    ScriptRig rig;
    rig.LoadMain(AssembleScript("anim b:14 b:0\nanim b:15 b:0\nanim b:200 b:0"));
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.media.calls, std::vector<std::string>{"anim 14"});
}

}  // namespace
}  // namespace qen
