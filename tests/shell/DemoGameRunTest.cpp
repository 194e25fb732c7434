// The bundled demo game played headless from start to end, loose and packed:
// it starts "GameInit", waits for a click, then for a click or a key, and
// ends the game in order with its settings written. The frames shown are
// checked by their pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/FileSystem.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::ShellRig;

TEST(DemoGame, PlaysToItsEnd) {
    ShellRig rig;
    const std::string out = rig.root() / "demo";
    const std::string command = std::string("\"") + QEN_BINARY_DIR + "/qendemo\" \"" + QEN_SOURCE_DIR + "/demo\" \"" +
                                out + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::string& folder : {out + "/loose", out}) {
        SCOPED_TRACE(folder);
        ShellRig play;
        play.Start({}, folder);
        EXPECT_FALSE(play.Run(300)) << "the title waits for a click";
        EXPECT_EQ(play.form->script.waitState, 0x100000F);
        // The moon of the title and the gold diamond left of it.
        EXPECT_EQ(play.backend().PixelAt(560, 190), 0xF4E3B0u);
        EXPECT_EQ(play.backend().PixelAt(200, 330), 0xC9A24Au);
        play.backend().Inject(headless::Click(400, 300));
        EXPECT_FALSE(play.Run(300)) << "the second picture waits for a click or a key";
        EXPECT_EQ(play.form->script.waitState, 0x1000011);
        // The dawn's sun where the diamond was.
        EXPECT_EQ(play.backend().PixelAt(200, 330), 0xFFF1C8u);
        play.backend().Inject(headless::KeyStroke(VK_ESCAPE));
        EXPECT_TRUE(play.Run(300)) << "the game ends";
        EXPECT_EQ(play.form->Tag, 1);
        EXPECT_TRUE(play.boxes().Shown().empty());
        EXPECT_TRUE(Files().Exists(play.registryFile())) << "settings written at quit";
    }
}

}  // namespace
}  // namespace qen
