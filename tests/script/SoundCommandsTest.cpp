#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qen
