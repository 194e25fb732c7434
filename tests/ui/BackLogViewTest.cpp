// The back log on the running main window: code 75's command table, the
// view opened by a script (input swapped, the script held), its scrolling by
// keys, wheel and buttons over real Japanese text, the log parts picture and
// the hostile operands.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/headless/HeadlessBackend.h"
#include "platform/VirtualKeys.h"
#include "script/BackLogStore.h"
#include "script/WaitCodes.h"
#include "tests/ui/UiGame.h"
#include "tests/ui/UiRig.h"

namespace qen {
namespace {

using test::Sjis;
using test::UiRig;

// Each test writes a short script in assembler text, starts a whole game with it through LogGame
// and then reads what the script left behind: global variables, string buffers, message boxes, the
// store and the view's settings. The scripts often set a global in their last line, so its value
// tells whether they ran through, are held by the open view or ended in an error. View tests feed
// keys, wheel and mouse to the form and check positions, button frames and screen pixels.
const std::string kFace = "hex:" + std::string(64, '0');
// An endless wait loop, placed behind every test script so that the script keeps running instead
// of reaching its end.
constexpr char kYield[] = "idle: wait b:5 b:0 w:0 w:0\njump @idle";

std::string AddText(const std::string& utf8) { return "backlog b:6 b:0x81 b:0 b:len w:0 | \"" + utf8 + "\"\n"; }

// A 640 x 480 stage with a back log of 64 KiB; skip mode lets messages pass.
struct LogGame {
    // The configuration is changed here because the game is only started later, by Start; the
    // tests change nothing in it after that.
    explicit LogGame(const std::string& script) : u("let sys:0xE013 1\n" + script + "\n" + kYield) {
        u.game.config.backLogSize = 65536;
    }
    TForm1& Start() {
        TForm1& f = u.Start();
        // Gives the script time to reach its idle loop, an error or the open view, so callers can
        // check results at once.
        u.rig.Run(100);
        return f;
    }
    // Dereferences the form's store pointer, so call it only after the game has started.
    BackLogStore& Store() { return *u.f().LogStore(); }
    std::string Entry(uint32_t k) { return std::string(BackLogStore::EntryText(Store().GetLogEntry(k))); }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : u.rig.boxes().Shown()) texts.push_back(b.text);
        return texts;
    }
    UiRig u;
};

TEST(BackLogCommands, SwitchesStoreAndQueries) {
    // The expected values follow the script step by step. Three entries give g1 = 3; deleting with
    // -1 leaves g2 = 2. One of the next two messages is kept, so g5 = 3, and the stopped log keeps
    // g6 at 3. Switching the log off brings g7 to 0.
    LogGame g("backlog b:0 b:0\n" + AddText("一つ目") + AddText("二つ目") + AddText("三つ目") +
              "backlog b:13 b:0 w:0 v:g1\n"         // count: 3
              "backlog b:7 b:0x81 w:0 w:5 l:1\n"    // buffer 5 := entry 1
              "backlog b:7 b:0x81 w:0 w:6 l:9\n"    // buffer 6 := "" (no entry 9)
              "backlog b:15 b:1 l:5\n"              // only -1 acts
              "backlog b:15 b:1 l:-1\n"             // three become two
              "backlog b:13 b:0 w:0 v:g2\n"
              "backlog b:12 b:0x80 w:0 v:g3\n"      // the configured size
              "backlog b:12 b:1 l:99999999\n"       // drop chunk: at most half the size
              "backlog b:11 b:0 w:0 v:g4\n"         // bytes in use
              "backlog b:2 b:0\n"                   // the next message is left out
              "msgplain \"飛ばされる\"\n"
              "msgplain \"記録される\"\n"
              "backlog b:13 b:0 w:0 v:g5\n"
              "backlog b:3 b:0\n"                   // stopped
              "msgplain \"止まっている\"\n"
              "backlog b:4 b:0\n"                   // resumed
              "backlog b:13 b:0 w:0 v:g6\n"
              "backlog b:1 b:0\n"                   // off: the store is freed
              + AddText("消えた") +
              "backlog b:13 b:0 w:0 v:g7\n"
              "let g8 1");
    TForm1& f = g.Start();
    // The last command sets g8, so this ASSERT comes first: without it, the zeros of a script that
    // stopped early could pass for results.
    ASSERT_EQ(g.u.Global(8), 1) << "the script ran to its end";
    EXPECT_EQ(g.u.Global(1), 3);
    // Entries are counted from 0, so entry 1 is the second text added.
    EXPECT_EQ(f.script.StringBufferText(5), Sjis("二つ目"));
    EXPECT_EQ(f.script.StringBufferText(6), "");
    EXPECT_EQ(g.u.Global(2), 2);
    EXPECT_EQ(g.u.Global(3), 65536);
    // 99999999 is far above the limit and is cut to half of the 65536 bytes.
    EXPECT_EQ(f.script.backLog.dropChunk, 32768u);
    EXPECT_EQ(g.u.Global(4), 2 * 16) << "two entries of 8 + 8 bytes";
    EXPECT_EQ(g.u.Global(5), 3) << "one of the two messages is logged";
    EXPECT_EQ(g.u.Global(6), 3) << "nothing is logged while stopped";
    EXPECT_EQ(g.u.Global(7), 0);
    EXPECT_FALSE(g.Store().HasBuffer());
    EXPECT_EQ(f.script.backLog.on, 0);
    // No box means that asking for the missing entry 9 and the delete with 5 are quietly accepted,
    // not treated as script errors.
    EXPECT_TRUE(g.Boxes().empty());
}

TEST(BackLogCommands, DropChunkAtStartFollowsTheSize) {
    struct Case {
        uint32_t size, want;
    };
    // The share grows with the size at first: 4096 is a sixteenth of 64 KiB, 32768 an eighth of
    // 256 KiB and 262144 a quarter of 1 MiB. It does not go on that way: for 4 MiB the chunk is
    // 0x50000, or 327680 bytes, less than a twelfth.
    const Case cases[] = {{0, 0}, {65536, 4096}, {262144, 32768}, {1048576, 262144}, {4194304, 0x50000}};
    for (const Case& c : cases) EXPECT_EQ(DefaultLogDropChunk(c.size), c.want) << c.size;
}

TEST(BackLogCommands, FontColoursAndRectangles) {
    LogGame g("backlog b:20 b:0 b:0 b:24 " + kFace + " b:0 b:0\n"
              "backlog b:21 b:0 b:100 b:255 b:255 b:255 b:0 b:0x10 b:0x20 b:0x30\n"
              "backlog b:16 b:0x0F w:10 w:20 w:300 w:400\n"
              "backlog b:17 b:0x0F w:5 w:6 w:7 w:8\n"  // margins inside the area
              "let g1 1");
    TForm1& f = g.Start();
    ASSERT_EQ(g.u.Global(1), 1);
    // The font command gives 0 for line height and spacing, so both are derived: size 24 gives a
    // line of 36, and 36 gives a spacing of 54, one and a half times each.
    EXPECT_EQ(f.logView.lineHeight, 36);
    EXPECT_EQ(f.logView.lineStep, 36);
    EXPECT_EQ(f.logView.entrySpacing, 54);
    EXPECT_EQ(f.logView.textColour, 0xFFFFFFu);
    // Alpha is in the top byte, 100 = 0x64, followed by blue, green and red; the operands came in
    // the order red, green, blue.
    EXPECT_EQ(f.logView.areaColour, 0x64302010u);
    EXPECT_EQ(f.logView.barColour, 0x7C302010u) << "bar alpha 224 - 100";
    EXPECT_EQ(f.logView.area, Rect(10, 20, 300, 400));
    // The area operands are edges, not a width and height. The margins then move each edge
    // inwards: 10 + 5, 20 + 6, 300 - 7 and 400 - 8.
    EXPECT_EQ(f.logView.textRect, Rect(15, 26, 293, 392));
}

TEST(BackLogCommands, DefaultsComeFromTheStage) {
    LogGame g("let g1 1");
    TForm1& f = g.Start();
    // 640 x 480, the default parts 72 x 480: w = 24, u = 80.
    EXPECT_EQ(f.logView.area, Rect(0, 0, 616, 480));
    EXPECT_EQ(f.logView.textRect, Rect(8, 8, 608, 472));
    EXPECT_EQ(f.logView.buttonArea, Rect(616, 0, 640, 480));
    EXPECT_EQ(f.logButtons[kLogButtonHome - 1].destination, Rect(616, 0, 640, 40));
    EXPECT_EQ(f.logButtons[kLogButtonClose - 1].destination, Rect(616, 400, 640, 480));
    // The default picture is drawn, not blank: its frames differ.
    std::set<uint32_t> colours;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 72; x += 2) colours.insert(uint32_t(f.LogPartsBitmap->Canvas()->Pixel(x, y)));
    EXPECT_GT(colours.size(), 5u);
}

TEST(BackLogCommands, HostileOperands) {
    struct Case {
        const char* name;
        std::string command;
        const char* box;
    };
    // Parts 0 and 8 are refused by number. Part 1 passes that check and fails later, because no
    // parts picture has been loaded.
    const Case cases[] = {
        {"entry into buffer 70", "backlog b:7 b:0x81 w:0 w:70 l:0", "無効な文字列バッファーが指定されました"},
        {"part 0", "backlog b:19 b:0 w:0 w:0 b:0x1F b:0 w:0 w:24 w:3", "Log Formatコマンドで未サポートのパーツが指定されました"},
        {"part 8", "backlog b:19 b:0 w:0 w:0 b:0x1F b:8 w:0 w:24 w:3", "Log Formatコマンドで未サポートのパーツが指定されました"},
        {"parts never loaded", "backlog b:19 b:0 w:0 w:0 b:0x1F b:1 w:0 w:24 w:30", "指定されたログパーツは設定値が不正です"},
        {"missing parts picture", "backlog b:18 b:len l:0 ref:2 | \"nothing\"", "ログパーツのベース画像の読み込みに失敗しました"},
    };
    for (const Case& c : cases) {
        LogGame g("backlog b:0 b:0\n" + c.command + "\nlet g1 1");
        g.Start();
        EXPECT_EQ(g.u.Global(1), 0) << c.name << ": the error ends the script";
        // An ASSERT, since the next line takes element 0 of the list.
        ASSERT_EQ(g.Boxes().size(), 1u) << c.name;
        EXPECT_EQ(g.Boxes()[0], Sjis(c.box)) << c.name;
    }
}

// Twelve entries of Japanese text on a 24-pixel line, a view 240 pixels high.
std::string ManyEntries() {
    // Sets lines of 24 pixels with 12 between entries. The 0x8F form of command 17 gives the text
    // rectangle itself, 20, 20 to 220, 260, so 200 by 240 pixels; the 0x0F form used elsewhere
    // gives margins.
    std::string s = "backlog b:0 b:0\nbacklog b:20 b:24 b:0 b:16 " + kFace + " b:12 b:0\n" +
                    "backlog b:21 b:0 b:200 b:255 b:255 b:255 b:0 b:0 b:0 b:0\n" +
                    "backlog b:17 b:0x8F w:20 w:20 w:220 w:260\n";
    const char* lines[] = {"夜が明けると、港町の空は淡い橙色に染まった。", "潮の香りを運ぶ風が坂道を上っていく。",
                           "ミナ\\nおはよう！　今日は試運転の日だよ。"};
    for (int i = 0; i < 12; ++i) s += AddText(lines[i % 3]);
    return s;
}

TEST(BackLogView, OpensAtTheEndAndScrollsByKeysAndWheel) {
    LogGame g(ManyEntries() + "backlog b:10 b:1\nlet g1 1");
    TForm1& f = g.Start();
    ASSERT_TRUE(f.LogViewActive());
    EXPECT_EQ(g.u.Global(1), 0) << "no script runs while the view is open";
    // A reference, so the checks further down see the position after each key or wheel turn.
    const LogViewSettings& v = f.logView;
    EXPECT_EQ(v.lineHeight, 24);
    EXPECT_EQ(v.lineStep, 24);
    // Twelve entries have 11 gaps of 12 pixels between them, 132 in all, on top of 24 for each
    // line.
    EXPECT_EQ(v.totalHeight, v.lines.TotalLines() * 24 + 11 * 12);
    EXPECT_EQ(v.position, v.maximum);
    EXPECT_EQ(v.maximum, v.totalHeight - 240);
    EXPECT_EQ(v.minimum, 0);
    // Some text lines wrap at 200 pixels: more lines than LFs.
    EXPECT_GT(v.lines.TotalLines(), 16);
    // Frame 2 is the disabled look. At the end of the log it applies to the End button, while Up
    // and Close keep frame 0.
    EXPECT_EQ(f.logButtons[kLogButtonEnd - 1].currentFrame, 2);
    EXPECT_EQ(f.logButtons[kLogButtonUp - 1].currentFrame, 0);
    EXPECT_EQ(f.logButtons[kLogButtonClose - 1].currentFrame, 0);

    // White text inside the text rectangle on the screen.
    const TRect d = f.DispImageBounds;
    int white = 0;
    for (int y = 20; y < 260; ++y)
        for (int x = 20; x < 220; ++x) white += g.u.rig.backend().PixelAt(d.Left + x, d.Top + y) == 0xFFFFFFu;
    EXPECT_GT(white, 200);

    uint16_t key = VK_UP;
    // The handler takes the key by reference and sets it to 0 when it has used it, which keeps
    // others from acting on it. A key that the view does not know comes back unchanged.
    f.OnKeyDown(key, 0);
    EXPECT_EQ(key, 0) << "consumed";
    EXPECT_EQ(v.position, v.maximum - 24);
    key = VK_PRIOR;
    f.OnKeyDown(key, 0);
    // A page is the text height less one line, 240 - 24 = 216, so one line stays in sight as the
    // reader pages.
    EXPECT_EQ(v.position, v.maximum - 24 - (240 - 24));
    key = VK_HOME;
    f.OnKeyDown(key, 0);
    EXPECT_EQ(v.position, 0);
    EXPECT_EQ(f.logButtons[kLogButtonHome - 1].currentFrame, 2);
    EXPECT_EQ(f.logButtons[kLogButtonHome - 1].clickable, 0);
    key = 'A';
    f.OnKeyDown(key, 0);
    EXPECT_EQ(key, 'A') << "other keys pass";

    // The wheel, direction 1: towards the player (negative) goes back, away
    // goes on; Ctrl pages.
    bool handled = false;
    f.OnMouseWheel(0, 120, TPoint{100, 100}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(v.position, 24);
    f.OnMouseWheel(ssCtrl, 120, TPoint{100, 100}, handled);
    // One notch without Ctrl moved a line, to 24; with Ctrl it moves a page of 216, to 240.
    EXPECT_EQ(v.position, 24 + 240 - 24);
    f.script.settings.logWheelDirection = 0;
    f.OnMouseWheel(0, 120, TPoint{100, 100}, handled);
    EXPECT_EQ(v.position, 240) << "direction 0 turns the wheel off";
    EXPECT_EQ(f.wheelCounter, 0) << "the script's wheel counter does not see the view's wheel";

    key = VK_ESCAPE;
    f.OnKeyDown(key, 0);
    EXPECT_FALSE(f.LogViewActive());
    // Closing the view only releases the script; it needs this run to get to its last command.
    g.u.rig.Run(50);
    EXPECT_EQ(g.u.Global(1), 1) << "the script goes on after the view closes";
}

TEST(BackLogView, AntiJaggedTextIsDrawnToo) {
    LogGame g("let sys:0xE009 1\n" + ManyEntries() + "backlog b:10 b:1");
    TForm1& f = g.Start();
    ASSERT_TRUE(f.LogViewActive());
    const TRect d = f.DispImageBounds;
    int light = 0, beside = 0;
    for (int y = 20; y < 260; ++y) {
        // Blended glyph edges are rarely pure white, so this counts pixels whose low byte is above
        // half instead of comparing with 0xFFFFFF.
        for (int x = 20; x < 220; ++x) light += (g.u.rig.backend().PixelAt(d.Left + x, d.Top + y) & 0xFF) > 0x80;
        for (int x = 230; x < 400; ++x) beside += (g.u.rig.backend().PixelAt(d.Left + x, d.Top + y) & 0xFF) > 0x80;
    }
    EXPECT_GT(light, 200) << "blended text inside the text rectangle";
    EXPECT_EQ(beside, 0) << "nothing right of it";
}

TEST(BackLogView, ShortLogIsBottomAlignedWithEveryScrollButtonOff) {
    LogGame g("backlog b:0 b:0\n" + AddText("短い記録。") + "backlog b:10 b:1\nlet g1 1");
    TForm1& f = g.Start();
    ASSERT_TRUE(f.LogViewActive());
    const LogViewSettings& v = f.logView;
    EXPECT_EQ(v.lines.TotalLines(), 1);
    // A text lower than the rectangle gives a negative position, which pushes it down to the
    // bottom edge. Minimum and maximum are then equal and leave nothing to scroll.
    EXPECT_LT(v.position, 0);
    EXPECT_EQ(v.position, v.minimum);
    EXPECT_EQ(v.position, v.maximum);
    // The kinds from Home to PageDown are consecutive and start at 1, while the array starts at 0.
    // Close is checked apart, as it must stay usable.
    for (int kind = kLogButtonHome; kind <= kLogButtonPageDown; ++kind)
        EXPECT_EQ(f.logButtons[size_t(kind - 1)].currentFrame, 2) << kind;
    EXPECT_EQ(f.logButtons[kLogButtonClose - 1].currentFrame, 0);
    // Line step 0 (no font command): arrows stay, the page keys move by the
    // whole text height but are clamped here.
    uint16_t key = VK_UP;
    f.OnKeyDown(key, 0);
    EXPECT_EQ(v.position, v.maximum);
}

TEST(BackLogView, PressThenRightReleaseClosesAndPutsTheButtonBack) {
    LogGame g(ManyEntries() + "backlog b:10 b:1\nlet g1 1");
    TForm1& f = g.Start();
    ASSERT_TRUE(f.LogViewActive());
    // Copied before the press, so the last check can compare the button's place with where it was.
    // These direct handler calls take stage coordinates.
    const TRect up = f.logButtons[kLogButtonUp - 1].destination;
    f.OnMouseDown(mbLeft, 0, up.Left + 5, up.Top + 5);
    // The field holds an index into logButtons, one less than the button kind.
    EXPECT_EQ(f.logView.pressed, kLogButtonUp - 1);
    f.OnMouseUp(mbRight, 0, up.Left + 5, up.Top + 5);
    EXPECT_FALSE(f.LogViewActive());
    EXPECT_EQ(f.logButtons[kLogButtonUp - 1].destination, up);
}

TEST(BackLogView, ButtonClickScrollsAndTheCloseButtonCloses) {
    LogGame g(ManyEntries() + "backlog b:10 b:1\nlet g1 1");
    TForm1& f = g.Start();
    ASSERT_TRUE(f.LogViewActive());
    const int32_t end = f.logView.position;
    const TRect d = f.DispImageBounds;
    const TRect up = f.logButtons[kLogButtonUp - 1].destination;
    // Injected input comes in through the backend in screen coordinates, so the picture's offset
    // is added, and it is handled only when the rig runs.
    g.u.rig.backend().Inject(headless::Click(d.Left + up.Left + 5, d.Top + up.Top + 5));
    g.u.rig.Run(50);
    EXPECT_EQ(f.logView.position, end - 24);
    const TRect close = f.logButtons[kLogButtonClose - 1].destination;
    g.u.rig.backend().Inject(headless::Click(d.Left + close.Left + 5, d.Top + close.Top + 5));
    g.u.rig.Run(50);
    EXPECT_FALSE(f.LogViewActive());
    EXPECT_EQ(g.u.Global(1), 1);
}

TEST(BackLogView, ViewStaysClosedWhileTheLogIsOff) {
    // The script never switches the log on. The open command must then do nothing and must not
    // hold the script, so g1 is still set.
    LogGame g("backlog b:10 b:1\nlet g1 1");
    TForm1& f = g.Start();
    EXPECT_FALSE(f.LogViewActive());
    EXPECT_EQ(g.u.Global(1), 1);
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// A log parts picture of 90 x 60, three frames side by side (red, green,
// blue), loaded through target 16000 and cut into the close button.
TEST(BackLogView, LogPartsPictureReplacesTheDefaultAndPlacesButtons) {
    LogGame g("backlog b:0 b:0\n" + AddText("記録") +
              "backlog b:21 b:0 b:128 b:255 b:255 b:255 b:0 b:0 b:0 b:0\n"
              "backlog b:18 b:len l:0x40000000 ref:2 | \"logparts\"\n"
              "backlog b:19 b:3 w:500 w:400 b:0x1F b:1 w:0 w:90 w:60\n"        // close, click sound 3
              "backlog b:19 b:0 w:0 w:0 b:0x1F b:2 w:10 w:90 w:60\n"           // strip below the picture
              "let g1 1");
    // Does the steps of LogGame::Start by hand, because the picture file has to be in the game's
    // folder before the script starts and loads it.
    g.u.rig.WriteGame(g.u.game);
    const std::string folder = "game/Top/" + g.u.game.config.folderNames[2];
    g.u.rig.root().MakeFolder(folder);
    const std::vector<uint8_t> picture = test::SolidPicture(90, 60, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    g.u.rig.root().WriteFile(folder + "/logparts.bmp", std::string(picture.begin(), picture.end()));
    g.u.rig.Start();
    g.u.rig.Run(100);
    TForm1& f = g.u.f();
    // The second placement takes its strip from row 10 with a height of 60. It would end at row 70
    // of a picture only 60 high, so it is refused and the script ends there.
    EXPECT_EQ(g.u.Global(1), 0) << "the second placement is refused";
    ASSERT_EQ(g.Boxes().size(), 1u);
    EXPECT_EQ(g.Boxes()[0], Sjis("指定されたログパーツは設定値が不正です"));
    ASSERT_TRUE(f.LogPartsBitmap);
    EXPECT_EQ(f.LogPartsBitmap->Width(), 90);
    EXPECT_EQ(f.LogPartsBitmap->Height(), 60);
    EXPECT_EQ(f.pictureSlots->KeptFor(kLogPartsTarget), nullptr) << "on the stage, not in a neutral slot";
    EXPECT_EQ(f.logView.partsLoaded, 1);
    const ButtonRecord& close = f.logButtons[kLogButtonClose - 1];
    EXPECT_EQ(close.picture, f.LogPartsBitmap.get());
    EXPECT_TRUE(close.visible);
    EXPECT_EQ(close.clickSound, 3);
    // One frame is 90 / 3 = 30 wide, so the button placed at 500, 400 ends at 530, 460. Frame 2
    // starts at column 60.
    EXPECT_EQ(close.destination, Rect(500, 400, 530, 460));
    EXPECT_EQ(close.source, Rect(60, 0, 90, 60)) << "frame 2 until the view shows it";
    EXPECT_FALSE(f.logButtons[kLogButtonUp - 1].visible) << "the others wait for their placement";

    // The view shows the close button's normal frame (red) where it was placed.
    const TRect d = f.DispImageBounds;
    // Read before the view opens, to show first that the area is drawn over the stage and at the
    // end that closing brings back the same pixel.
    const uint32_t stageBefore = g.u.rig.backend().PixelAt(d.Left + 300, d.Top + 300);
    // The script has ended with the error above, so the test opens the view itself through the
    // command's handler.
    f.CmdLogView(f.script, true);
    ASSERT_TRUE(f.LogViewActive());
    EXPECT_NE(g.u.rig.backend().PixelAt(d.Left + 300, d.Top + 300), stageBefore) << "the area's veil";
    EXPECT_EQ(g.u.rig.backend().PixelAt(d.Left + 510, d.Top + 420), 0xFF0000u);
    f.OnMouseMove(0, 510, 420);
    EXPECT_EQ(f.logView.hovered, kLogButtonClose - 1);
    EXPECT_EQ(g.u.rig.backend().PixelAt(d.Left + 510, d.Top + 420), 0x00FF00u) << "the hover frame";
    f.CmdLogView(f.script, false);
    EXPECT_FALSE(f.LogViewActive());
    EXPECT_EQ(g.u.rig.backend().PixelAt(d.Left + 300, d.Top + 300), stageBefore) << "the stage is recomposed";
}

}  // namespace
}  // namespace qen
