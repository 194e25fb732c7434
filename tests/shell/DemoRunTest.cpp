// The bundled demo game played headless from start to end, built from demo/
// by tools/qendemo: which input ends each wait, and what its pictures leave
// in the layers and on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/StageSurfaces.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MoviePlayer.h"
#include "platform/VirtualKeys.h"
#include "script/BackLogStore.h"
#include "script/WaitCodes.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

namespace fs = std::filesystem;
using test::ShellRig;

const std::string kTool = std::string(QEN_BINARY_DIR) + "/qendemo";
// Longer than any of the demo's transitions at its speeds.
constexpr uint32_t kTransitionMs = 4000;

// Builds the demo so that the rig's game folder holds the archive, or only
// the loose "Top" tree.
bool BuildDemoInto(ShellRig& rig, bool packed) {
    std::error_code ec;
    fs::current_path(rig.root().path(), ec);  // the engine leaves the working folder in a game folder
    const std::string out = rig.root() / (packed ? "game" : "built");
    const std::string command = "\"" + kTool + "\" \"" + QEN_SOURCE_DIR + "/demo\" \"" + out + "\" >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    if (!packed) fs::rename(out + "/loose/Top", rig.gameFolder() + "/Top", ec);
    NoteFileSystemChange();
    return !ec;
}

uint32_t Rgb(const TBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + x * (BitsPerPixel(b.PixelFormat()) / 8);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

struct Ending {
    bool packed;
    bool byKey;  // Escape, else a click
};

class DemoRun : public testing::TestWithParam<Ending> {
protected:
    void SetUp() override {
        if (!fs::exists(kTool)) GTEST_SKIP() << "qendemo not built";
    }
};

// "GameInit": the title screen of layout buttons waits for "start" (load
// does nothing yet); the title picture waits for a mouse button, the
// transitions of "DemoTransitions", the effects of "DemoEffects", the
// shapes of "DemoShapes" and the morph of "DemoMorph" for a button each, the
// second picture for a button
// or a key; a choice of two picture rows leads to the sea or the mountain,
// which waits for a click; then "DemoMessages" plays its messages, one click
// each, and the game ends through the quit sequence.
TEST_P(DemoRun, TitleScreenPicturesChoiceMessagesEnd) {
    const Ending e = GetParam();
    ShellRig rig;
    ASSERT_TRUE(BuildDemoInto(rig, e.packed));
    rig.Start();
    EXPECT_FALSE(rig.Run(500));
    ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
    EXPECT_TRUE(rig.backend().WindowOpen());

    // The title screen: the night picture as the layout's background, the
    // emblem, and three buttons that light up under the pointer.
    TForm1& f = *rig.form;
    EXPECT_EQ(f.script.waitState, kWaitLayoutButton);
    EXPECT_EQ(f.layoutShown, 1);
    EXPECT_EQ(f.layoutLayer.tables.buttonCount, 3);
    EXPECT_EQ(rig.backend().PixelAt(560, 190), 0xF4E3B0u);  // the moon
    EXPECT_EQ(rig.backend().PixelAt(400, 150), 0x8A5A1Au);  // the emblem's centre
    EXPECT_EQ(rig.backend().PixelAt(282, 332), 0xC9A24Au);  // a button's frame
    rig.backend().Inject(headless::MouseMove(400, 425));
    EXPECT_FALSE(rig.Run(100));
    EXPECT_EQ(f.layoutLayer.tables.buttons[1].currentFrame, 1);
    EXPECT_EQ(rig.backend().PixelAt(282, 402), 0xF7E7B4u) << "the lit frame of \"load\"";
    rig.backend().Inject(headless::Click(400, 425));  // load: nothing to load yet
    EXPECT_FALSE(rig.Run(300));
    EXPECT_EQ(f.script.waitState, kWaitLayoutButton);
    rig.backend().Inject(headless::Click(400, 355));  // start
    EXPECT_FALSE(rig.Run(500));
    EXPECT_EQ(f.layoutLayer.tables.buttonCount, 0) << "the title screen goes with its script";

    EXPECT_EQ(f.script.waitState, kWaitAnyClick);
    ASSERT_TRUE(f.script.stage);
    const StageSurfaces& stage = *f.script.stage;
    EXPECT_EQ(Rgb(*stage.BackImage, 560, 190), 0xF4E3B0u);  // the title's moon in the background layer
    // The update has no transition: the screen shows it at once.
    EXPECT_EQ(rig.backend().Frame().Width(), 800);
    EXPECT_EQ(rig.backend().Frame().Height(), 600);
    EXPECT_EQ(rig.backend().PixelAt(560, 190), 0xF4E3B0u);
    EXPECT_EQ(rig.backend().PixelAt(282, 332), rig.backend().PixelAt(278, 332)) << "no button left";
    // The music streams (looping) from the start; the click waits in system
    // sound slot 1.
    SoundUnit& sound = rig.form->sound;
    EXPECT_TRUE(sound.IsSoundPlaying(2));
    EXPECT_EQ(sound.musicStream.sourceKind, CDSoundBuffer::kOgg);
    EXPECT_NE(sound.systemSounds[1].buffer, nullptr);

    // A key or a move does not end the title's wait; a click does.
    rig.backend().Inject(headless::MouseMove(300, 300));
    rig.backend().Inject(headless::KeyStroke(VK_SPACE));
    EXPECT_FALSE(rig.Run(500));
    EXPECT_EQ(f.script.waitState, kWaitAnyClick);
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(kTransitionMs));
    EXPECT_EQ(sound.effect3.sourceKind, CDSoundBuffer::kWave);  // the click
    // "DemoTransitions": the second picture dissolves in, then the title
    // comes back through the alpha fade pattern, each waiting for a click.
    ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
    EXPECT_EQ(f.script.waitState, kWaitAnyClick);
    EXPECT_EQ(rig.backend().PixelAt(10, 390), 0x3D6B4Fu);
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(kTransitionMs));
    ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
    EXPECT_EQ(f.script.waitState, kWaitAnyClick);
    EXPECT_EQ(rig.backend().PixelAt(560, 190), 0xF4E3B0u);
    // "DemoEffects": the second picture comes in through a line wipe, the
    // title returns by a push slide, then the screen flashes and shakes and
    // is left as it was.
    struct Seen {
        int32_t x, y;
        uint32_t pixel;
    };
    for (const Seen& seen : {Seen{10, 390, 0x3D6B4Fu}, Seen{560, 190, 0xF4E3B0u}, Seen{560, 190, 0xF4E3B0u}}) {
        rig.backend().Inject(headless::Click(300, 300));
        EXPECT_FALSE(rig.Run(kTransitionMs));
        ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
        EXPECT_EQ(rig.form->script.waitState, kWaitAnyClick);
        EXPECT_EQ(rig.backend().PixelAt(seen.x, seen.y), seen.pixel);
    }
    // "DemoAnimation": the glowing orb plays over the title at its origin
    // until a click.
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(500));
    ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
    EXPECT_EQ(rig.form->script.waitState, kWaitAnyClick);
    EXPECT_TRUE(rig.form->sound.animations.player.slots[0].running);
    EXPECT_EQ(rig.backend().PixelAt(400, 300), 0xFFBF55u);  // the orb's centre
    // "DemoMovie": the click lets the orb go and the movie plays in the middle
    // of the stage; its end goes on to the shapes. Headless runs play the
    // null movie; here the movie is decoded as in a window, so its moving
    // pictures reach the screen.
    MediaUnit& media = rig.form->sound;
    media.movies.makePlayer = [&media] { return MakeDecodingMoviePlayer(media.sound.device.get()); };
    const uint32_t beside = rig.backend().PixelAt(230, 300);
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(500));
    ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
    EXPECT_EQ(rig.form->script.waitState, kWaitMovieEnd);
    ASSERT_TRUE(media.movies.Shown());
    EXPECT_EQ(media.movies.DisplayRect(), Rect(240, 180, 560, 420));
    const uint32_t early = rig.backend().PixelAt(400, 300);
    EXPECT_FALSE(rig.Run(1000));
    EXPECT_EQ(rig.form->script.waitState, kWaitMovieEnd);
    EXPECT_NE(rig.backend().PixelAt(400, 300), early) << "the movie's picture moves on";
    EXPECT_EQ(rig.backend().PixelAt(230, 300), beside) << "nothing drawn beside it";
    // "DemoShapes": a polygon iris, a circle, a mosaic, a tile break and a
    // wave, each ending on its picture and waiting for a click (the first
    // comes after the movie by itself).
    bool afterMovie = true;
    for (const uint32_t scene : {1u, 0u, 1u, 0u, 1u}) {
        if (!afterMovie) rig.backend().Inject(headless::Click(300, 300));
        afterMovie = false;
        EXPECT_FALSE(rig.Run(3 * kTransitionMs));
        ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
        EXPECT_EQ(rig.form->script.waitState, kWaitAnyClick);
        if (scene) EXPECT_EQ(rig.backend().PixelAt(10, 390), 0x3D6B4Fu);
        else EXPECT_EQ(rig.backend().PixelAt(560, 190), 0xF4E3B0u);
    }
    // The emblem on overlay 2 glides to the middle of the screen.
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(kTransitionMs));
    EXPECT_EQ(rig.form->script.waitState, kWaitAnyClick);
    EXPECT_EQ(stage.Overlay2DestRect.Left, 280);
    EXPECT_EQ(stage.Overlay2DestRect.Width(), 240);
    EXPECT_EQ(rig.backend().PixelAt(400, stage.Overlay2DestRect.Top + 120), 0x8A5A1Au);
    // "DemoMorph": the title's moon rises out of the second picture's sun, a
    // morph ending on the title and waiting for a click.
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(kTransitionMs));
    ASSERT_TRUE(rig.boxes().Shown().empty()) << rig.boxes().Shown().front().text;
    EXPECT_EQ(rig.form->script.waitState, kWaitAnyClick);
    EXPECT_EQ(rig.backend().PixelAt(560, 190), 0xF4E3B0u);
    // Back in "GameInit", the second picture and its emblem cross-fade in.
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(kTransitionMs));
    EXPECT_EQ(f.script.waitState, kWaitAnyInput);
    // The music goes on.
    EXPECT_TRUE(sound.IsSoundPlaying(2));
    EXPECT_EQ(Rgb(*stage.BackImage, 10, 390), 0x3D6B4Fu);  // a square of the second picture's field
    // The emblem in overlay 2, centred at three quarters of the width with its
    // bottom on the stage's; its 1-bit mask became the layer's opacities.
    EXPECT_EQ(stage.Overlay2DestRect, Rect(480, 360, 720, 600));
    ASSERT_EQ(stage.OverlayImage2->Width(), 240);
    EXPECT_EQ(Rgb(*stage.OverlayImage2, 120, 120), 0x8A5A1Au);
    ASSERT_EQ(stage.OverlayMaskImage2->PixelFormat(), pf8bit);
    EXPECT_EQ(stage.OverlayMaskImage2->ScanLine(120)[120], 255);
    EXPECT_EQ(stage.OverlayMaskImage2->ScanLine(2)[2], 0);  // a corner stays open
    // On the screen: the emblem's centre, and beside its open corner the sky.
    EXPECT_EQ(rig.backend().PixelAt(600, 480), 0x8A5A1Au);
    EXPECT_EQ(rig.backend().PixelAt(482, 362), rig.backend().PixelAt(478, 362));

    if (e.byKey)
        rig.backend().Inject(headless::KeyStroke(VK_ESCAPE));
    else
        rig.backend().Inject(headless::Click(300, 300));
    // The choice, after its narration is typed: two picture rows in the
    // choice area (200, 160)-(600, 400), 56 high and 88 apart, centred: rows
    // at 208 and 296.
    EXPECT_FALSE(rig.Run(4000));
    EXPECT_EQ(f.script.waitState, kWaitChoice);
    ASSERT_EQ(f.choiceWindow.count, 2);
    EXPECT_EQ(f.choiceWindow.layout.itemRects[1], Rect(200, 296, 600, 352));
    if (e.byKey) {
        rig.backend().Inject(headless::KeyStroke(VK_DOWN));
        rig.backend().Inject(headless::KeyStroke(VK_DOWN));
        rig.backend().Inject(headless::KeyStroke(VK_RETURN));
    } else {
        rig.backend().Inject(headless::Click(400, 320));
    }
    EXPECT_FALSE(rig.Run(4000));
    EXPECT_EQ(f.script.globals()[2], 1) << "the second row";
    EXPECT_EQ(f.script.waitState, kWaitAnyClick);
    EXPECT_EQ(Rgb(*stage.BackImage, 10, 550), 0x26452Fu);  // the mountain's foot
    EXPECT_EQ(rig.backend().PixelAt(10, 550), 0x26452Fu);

    rig.backend().Inject(headless::Click(300, 300));

    // "DemoMessages": the narration typed into the message window over the
    // dawn, waiting for a click.
    EXPECT_FALSE(rig.Run(4000));
    EXPECT_EQ(f.script.waitState, kWaitClick);
    EXPECT_TRUE(f.messageWindowShown);
    EXPECT_EQ(f.messageMemo.lines.size(), 2u);
    EXPECT_TRUE(f.namePlate.name.empty());
    EXPECT_FALSE(f.messageParts[11].visible) << "no face without a name";
    EXPECT_TRUE(f.messageParts[0].visible) << "the click-wait icon";
    EXPECT_FALSE(f.messageParts[1].picture) << "the demo defines no text-progress icon";
    EXPECT_EQ(f.messageWindow.textRect, Rect(236, 430, 736, 576));
    EXPECT_EQ(rig.backend().PixelAt(44, 500), 0xC9A24Au) << "the window's gold frame";
    // Mina speaks: her name on the plate, her face beside the text, and a
    // line long enough to wrap.
    auto next = [&] {
        if (e.byKey) rig.backend().Inject(headless::KeyStroke(VK_RETURN));
        else rig.backend().Inject(headless::Click(300, 300));
        return rig.Run(6000);
    };
    EXPECT_FALSE(next());
    EXPECT_EQ(f.namePlate.name, Utf8ToCp932Lossy("ミナ"));
    EXPECT_EQ(sound.voiceStream.sourceKind, CDSoundBuffer::kWave) << "her voice line";
    EXPECT_TRUE(f.messageParts[11].visible);
    EXPECT_EQ(f.messageParts[11].currentFrame, 0);
    EXPECT_GE(f.messageMemo.lines.size(), 2u) << "the long line wraps";
    // Five lines on a four-line page: the page wait shows the click-wait
    // mark; the click after it scrolls the fifth line in.
    EXPECT_FALSE(next());
    EXPECT_EQ(f.script.waitState, kWaitPage);
    EXPECT_TRUE(f.messageParts[0].visible);
    EXPECT_EQ(f.messageParts[11].currentFrame, 1) << "the smiling face";
    EXPECT_FALSE(next());
    EXPECT_EQ(f.script.waitState, kWaitClick);
    EXPECT_EQ(f.messageMemo.lines.size(), 4u);
    // Skip mode runs through two messages; the last one waits again.
    EXPECT_FALSE(next());
    EXPECT_EQ(f.script.waitState, kWaitClick);
    EXPECT_EQ(f.script.settings.skipMode, 0);
    // "DemoBackLog": a message offers the back log; wheel up opens it over
    // the stage at its newest line, and wheel up again goes back one line.
    EXPECT_FALSE(next());
    EXPECT_EQ(f.script.waitState, kWaitTimedResult);
    EXPECT_FALSE(f.LogViewActive());
    rig.backend().Inject({headless::Wheel(120, 400, 500)});
    EXPECT_FALSE(rig.Run(200));
    ASSERT_TRUE(f.LogViewActive());
    const BackLogStore& log = *f.LogStore();
    EXPECT_EQ(log.count, 7u) << "every message since the log went on";
    EXPECT_EQ(f.logView.position, f.logView.maximum);
    EXPECT_GT(f.logView.lines.TotalLines(), 10);
    const int32_t newest = f.logView.position;
    rig.backend().Inject({headless::Wheel(120, 400, 500)});
    EXPECT_FALSE(rig.Run(50));
    EXPECT_EQ(f.logView.position, newest - 30);
    int white = 0;
    for (int y = 8; y < 592; y += 2)
        for (int x = 8; x < 768; x += 2) white += rig.backend().PixelAt(x, y) == 0xFFFFFFu;
    EXPECT_GT(white, 300) << "the log's white text";
    EXPECT_EQ(rig.backend().PixelAt(777, 525), 0x303848u) << "the close button of the default picture";
    // Escape closes it; the message waits for its click again.
    rig.backend().Inject(headless::KeyStroke(VK_ESCAPE));
    EXPECT_FALSE(rig.Run(100));
    EXPECT_FALSE(f.LogViewActive());
    EXPECT_EQ(f.script.waitState, kWaitTimedResult);
    // The typing challenge: three phrases typed in romaji, any spelling, one
    // wrong key in the first; then a click ends the game.
    // Typing polls redraw the whole screen each step: keep these runs short.
    // The back-log offer goes on by a click only.
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(100));
    EXPECT_TRUE(f.TypingMode());
    EXPECT_EQ(f.typing.alternatives[0].reading, Utf8ToCp932Lossy("サクラ"));
    auto type = [&](std::string_view keys) {
        for (char k : keys) rig.backend().Inject(headless::Char(k));
        return rig.Run(60);
    };
    EXPECT_FALSE(type("sa"));
    EXPECT_EQ(f.layoutLayer.typing->CaptionText(4, 0, true), Utf8ToCp932Lossy("サ"))
        << "the bound caption shows the typed kana";
    EXPECT_FALSE(type("qkura"));
    EXPECT_EQ(f.typing.alternatives[0].reading, Utf8ToCp932Lossy("トウキョウ"));
    EXPECT_FALSE(type("toukyou"));
    EXPECT_FALSE(type("arigatou"));
    EXPECT_FALSE(f.TypingMode());
    EXPECT_EQ(f.script.waitState, kWaitClick);
    EXPECT_EQ(f.script.globals()[4], 1) << "one miss in all";
    EXPECT_TRUE(next());
    EXPECT_EQ(rig.form->Tag, 1);
    EXPECT_FALSE(sound.IsSoundPlaying(0)) << "the quit stops every sound";
    EXPECT_EQ(rig.form->script.waitState, 2);
    EXPECT_TRUE(rig.boxes().Shown().empty());
    EXPECT_TRUE(Files().Exists(rig.registryFile())) << "settings written at quit";
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoRun, testing::Values(Ending{true, true}, Ending{false, false}),
                         [](const auto& info) {
                             return std::string(info.param.packed ? "Packed" : "Loose") +
                                    (info.param.byKey ? "EndedByEscape" : "EndedByClick");
                         });

}  // namespace
}  // namespace qen
