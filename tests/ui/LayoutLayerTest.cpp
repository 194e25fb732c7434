// The layout layer in the running main window: commands assembled into the
// game's first script build, change and remove items; frames show the paint
// order; the pointer ends the button waits.
#include <gtest/gtest.h>

#include "script/WaitCodes.h"
#include "tests/ui/UiGame.h"
#include "ui/LayoutTexts.h"

namespace qen {
namespace {

using test::SolidPicture;
using test::UiGame;

// TColor runs blue, green, red from the high byte down, so pure red is 0x0000FF and pure blue
// 0xFF0000.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Typed records of the layout commands (names below the picture folder).
std::string Part(int id, int x, int y, const std::string& name, int flags = 7) {
    // The numbers are written as they come, without a range check, so tests can pass negative
    // positions and very large ids.
    return "layoutpart w:" + std::to_string(id) + " w:" + std::to_string(x) + " w:" + std::to_string(y) +
           " w:0 b:" + std::to_string(flags) + " b:len ref:2 l:0 | \"" + name + "\"";
}
std::string Button(int id, int x, int y, int frames, const std::string& name, int flags = 0x87) {
    // Here the flags and the frame count come before the id and the place, unlike in a part. The
    // frames lie side by side: "twin" is 80 wide, so 2 frames are 40 each.
    return "layoutbutton b:" + std::to_string(flags) + " b:" + std::to_string(frames) + " l:0 w:" +
           std::to_string(id) + " w:" + std::to_string(x) + " w:" + std::to_string(y) + " b:len b:0 ref:2 | \"" +
           name + "\"";
}
std::string Fill(int id, int x, int y, int w, int h) {
    // This only makes the area at its place; the colour comes from a later fillarea with the same
    // id.
    return "layoutfill b:0x1F b:0 w:" + std::to_string(id) + " w:0 w:" + std::to_string(x) + " w:" +
           std::to_string(y) + " w:" + std::to_string(w) + " w:" + std::to_string(h);
}
// Filled over the whole area in colour r, g, b at alpha.
std::string FillRect(int id, int w, int h, int r, int g, int b, int alpha) {
    return "fillarea b:0x1F b:0 w:" + std::to_string(id) + " w:0 b:" + std::to_string(r) + " b:" +
           std::to_string(g) + " b:" + std::to_string(b) + " b:" + std::to_string(alpha) + " w:0 w:0 w:" +
           std::to_string(w) + " w:" + std::to_string(h);
}
std::string Caption(int id, int x, int y, int w, int h, TColor text, TColor back) {
    // Picks one byte of a colour as an operand. kRed at shifts 0, 8 and 16 gives 255, 0, 0, so the
    // command gets red, green, blue in that order.
    auto c = [](TColor v, int shift) { return " b:" + std::to_string((v >> shift) & 0xFF); };
    // The colours come last, text before background. Passing the same colour twice gives a caption
    // without a background.
    return "layoutcaption b:16 b:18 w:" + std::to_string(x) + " w:" + std::to_string(y) + " w:" + std::to_string(w) +
           " w:" + std::to_string(h) + " w:" + std::to_string(id) + " b:0x1F b:0 b:0" + c(text, 0) + c(text, 8) +
           c(text, 16) + " b:0" + c(back, 0) + c(back, 8) + c(back, 16);
}
std::string ClearById(int kind, int id) { return "layoutclear b:" + std::to_string(kind) + " b:0x81 w:0 w:" + std::to_string(id); }
// Brings a pending layout onto the screen. A test that reads pixels needs it; one that only looks
// at the tables can do without.
constexpr char kShow[] = "update b:0 b:0 w:0 b:0 b:0";
// Eight choice rows.
std::string Add8() {
    std::string s;
    for (int i = 0; i < 8; ++i) s += "choiceadd b:0 b:len | \"row\"\n";
    return s;
}

std::map<std::string, std::vector<uint8_t>> Pictures() {
    // Each frame of "twin" has its own colour, so a single pixel tells which frame is drawn: green
    // is frame 0, blue is frame 1.
    return {{"red", SolidPicture(40, 40, {kRed})},
            {"twin", SolidPicture(80, 20, {kGreen, kBlue})},
            {"bg", SolidPicture(640, 480, {kGrey})}};
}

TEST(LayoutLayer, ButtonsLieAboveParts) {
    // The part is made after the button, on the same place: the button is
    // still drawn over it; the fill area and the caption lie above both.
    UiGame g(Button(1, 100, 100, 2, "twin") + "\n" + Part(2, 100, 100, "red") + "\n" + Fill(3, 130, 100, 10, 10) +
                 "\n" + FillRect(3, 10, 10, 255, 255, 255, 255) + "\n" + Caption(4, 100, 115, 5, 5, kBlue, kRed) +
                 "\n" + kShow,
             Pictures());
    g.rig.Run(100);
    ASSERT_TRUE(g.Boxes().empty()) << g.Boxes()[0];
    const LayoutTables& t = g.f().layoutLayer.tables;
    ASSERT_EQ(t.buttonCount, 1);
    EXPECT_EQ(t.buttons[0].frameWidth, 40) << "two frames side by side";
    // Two frames make one group: the first is the normal look, the second the hovered one.
    EXPECT_EQ(t.buttons[0].segmentSize, 2);
    EXPECT_EQ(g.f().layoutShown, 1) << "the update shows a pending layout";
    // All four points lie inside the part, which spans 100 to 140 both ways. The button covers
    // rows 100 to 119, the fill area 10 x 10 pixels from (130, 100) and the caption 5 x 5 from
    // (100, 115), so (105, 130) is the only point where the part is bare.
    EXPECT_EQ(g.Pixel(105, 105), kGreen) << "button frame 0 over the part";
    EXPECT_EQ(g.Pixel(135, 105), kWhite) << "the fill area";
    EXPECT_EQ(g.Pixel(102, 117), kRed) << "the caption's background";
    EXPECT_EQ(g.Pixel(105, 130), kRed) << "the part below the button's frame";
}

TEST(LayoutLayer, PushedScreenLiesAboveTheBaseScreen) {
    // On one level a caption lies above a part. The push between the two must outweigh that, or
    // the pixel would show the caption's blue.
    UiGame g(Caption(1, 0, 0, 20, 20, kWhite, kBlue) + "\nlayoutlevel b:0 b:0\n" + Part(2, 0, 0, "red") + "\n" + kShow,
             Pictures());
    g.rig.Run(100);
    EXPECT_EQ(g.Pixel(5, 5), kRed) << "the pushed part over the base caption";
    EXPECT_EQ(g.f().layoutLayer.tables.parts[0].level, 1);
}

TEST(LayoutLayer, HoverShowsTheNextFrameOfItsGroup) {
    UiGame g(Button(1, 100, 100, 2, "twin") + "\n" + kShow, Pictures());
    g.rig.Run(100);
    g.Send({headless::MouseMove(110, 110)});
    EXPECT_EQ(g.f().layoutLayer.tables.buttons[0].currentFrame, 1);
    EXPECT_EQ(g.f().hoveredLayoutButton, 0);
    EXPECT_EQ(g.Pixel(110, 110), kBlue);
    // Leaving the button has to undo three things together: the frame, the hovered index and the
    // pixels on the screen.
    g.Send({headless::MouseMove(300, 300)});
    EXPECT_EQ(g.f().layoutLayer.tables.buttons[0].currentFrame, 0);
    EXPECT_EQ(g.f().hoveredLayoutButton, -1);
    EXPECT_EQ(g.Pixel(110, 110), kGreen);
}

TEST(LayoutLayer, HoverBySegmentSize) {
    struct Case {
        int32_t segment, frame, visible;
        bool changed;
        int32_t frameAfter, hovered;
    };
    // The hover frame is the second of its group. With groups of two, frame 3 lies in the group 2
    // to 3 and is already the hover frame, so nothing changes. With groups of three, frame 3 opens
    // the group 3 to 5 and becomes 4, while frame 2 is the last of the group 0 to 2 and stays.
    const Case cases[] = {
        {1, 0, 1, false, 0, -1},  // one frame per state: no hover frame
        {2, 0, 1, true, 1, 0},
        {2, 3, 1, false, 3, 0},   // already the hovered frame of group 2
        {3, 2, 1, false, 2, -1},  // the selected frame of a group of three stays
        {3, 3, 1, true, 4, 0},
        {2, 0, 0, true, 0, -1},   // hidden: the caller redraws it away
    };
    // Six frames, so that the frame numbers up to 4 used in the cases exist.
    UiGame g(Button(1, 0, 0, 6, "twin"), Pictures());
    g.rig.Run(50);
    for (const Case& c : cases) {
        ButtonRecord& b = g.f().layoutLayer.tables.buttons[0];
        // One button serves all cases, so each sets every field it depends on. The hovered index
        // is left over from the case before: a -1 that follows a 0 also shows that the call resets
        // it.
        b.segmentSize = c.segment;
        b.currentFrame = c.frame;
        b.visible = uint8_t(c.visible);
        EXPECT_EQ(g.f().HoverLayoutButton(0, true), c.changed) << "segment " << c.segment << " frame " << c.frame;
        EXPECT_EQ(b.currentFrame, c.frameAfter) << "segment " << c.segment << " frame " << c.frame;
        EXPECT_EQ(g.f().hoveredLayoutButton, c.hovered) << "segment " << c.segment << " frame " << c.frame;
    }
}

// One 8 x 8 button at (10, 10) with a mask whose left half hits.
struct MaskedButton {
    ButtonRecord b;
    TBitmap mask;
    MaskedButton(int32_t id, bool clickable = true, bool visible = true) {
        mask.SetPixelFormat(pf1bit);
        mask.SetSize(8, 8);
        // The highest bit of a byte is the leftmost pixel, so 0x0F has its 0 bits in columns 0 to
        // 3 and its 1 bits in columns 4 to 7.
        for (int32_t y = 0; y < 8; ++y) mask.ScanLine(y)[0] = 0x0F;  // 0 bits hit
        b.id = id;
        b.clickable = clickable;
        b.visible = visible;
        b.destination = Rect(10, 10, 18, 18);
        b.source = Rect(0, 0, 8, 8);
        // The record points into this object. Copies of b share the mask, so the MaskedButton has
        // to live as long as any of them is tested.
        b.mask = &mask;
    }
};

TEST(LayoutLayer, ButtonHitTests) {
    // An empty script is enough: the hit test gets its button table as an argument and only the
    // setting is read from the game.
    UiGame g("");
    g.rig.Run(20);
    MaskedButton lower(0), upper(1), hidden(2, true, false), dead(3, false, true);
    struct Case {
        const char* what;
        // Listed from the bottom up: of two buttons on one place, the later one is hit.
        std::vector<ButtonRecord> buttons;
        int32_t x, y;
        bool noMaskTest;
        int32_t want;
    };
    // Without a mask the whole rectangle counts, including the right half that the mask leaves
    // out.
    ButtonRecord unmasked = lower.b;
    unmasked.mask = nullptr;
    // The button starts at x = 10, so x = 11 is mask column 1, which hits, and x = 16 is column 6,
    // which misses. Its last column is 17, so 18 is already outside.
    const Case cases[] = {
        {"mask pixel hits", {lower.b}, 11, 11, false, 0},
        {"mask pixel misses", {lower.b}, 16, 11, false, -1},
        {"no-mask setting", {lower.b}, 16, 11, true, 0},
        {"no mask at all", {unmasked}, 16, 11, false, 0},
        {"right edge is outside", {unmasked}, 18, 11, false, -1},
        {"topmost first", {lower.b, upper.b}, 11, 11, false, 1},
        {"hidden passes through", {lower.b, hidden.b}, 11, 11, false, 0},
        {"unclickable passes through", {lower.b, dead.b}, 11, 11, false, 0},
    };
    for (const Case& c : cases) {
        // Set to 0 as well as to 1, so the one case that turns the mask off has no effect on those
        // after it.
        g.f().script.settings.layoutHitByRect = c.noMaskTest ? 1 : 0;
        EXPECT_EQ(g.f().HitTestButtons(c.x, c.y, c.buttons.data(), int32_t(c.buttons.size())), c.want) << c.what;
    }
}

TEST(LayoutLayer, RemovalsKeepTheTablesPacked) {
    UiGame g(Part(1, 0, 0, "red") + "\n" + Part(2, 50, 0, "red") + "\n" + Part(3, 100, 0, "red") + "\n" +
                 Button(7, 0, 100, 2, "twin") + "\n" + Button(8, 100, 100, 2, "twin") + "\n" + ClearById(2, 2),
             Pictures());
    g.rig.Run(50);
    LayoutLayer& l = g.f().layoutLayer;
    ASSERT_EQ(l.tables.partCount, 2);
    // Part 3 has moved from slot 2 to slot 1 with all its fields, and the slot it left must not
    // keep its picture pointer.
    EXPECT_EQ(l.tables.parts[1].id, 3);
    EXPECT_EQ(l.tables.parts[1].destination.Left, 100);
    EXPECT_EQ(l.tables.parts[2].picture, nullptr) << "the freed slot is cleared";
    // The hovered and the pressed button follow a removal below them.
    g.f().hoveredLayoutButton = 1;
    g.f().pressedLayoutButton = 1;
    // Button 7 sits at index 0, so button 8 moves from index 1 to 0. Both indexes in the form have
    // to go down with it, or they would point past the end of the table.
    l.ClearLayout(g.f().script, kLayoutButtonKind, 7, true);
    EXPECT_EQ(l.tables.buttonCount, 1);
    EXPECT_EQ(g.f().hoveredLayoutButton, 0);
    EXPECT_EQ(g.f().pressedLayoutButton, 0);
    // The record holds a plain pointer to a picture owned by a second table. Both tables have to
    // move together, or the button would be left with a picture that is not its own.
    EXPECT_EQ(l.tables.buttons[0].picture, l.tables.buttonPictures[0].picture.get());
    // This time the pressed button itself goes, so there is no index to follow and the press is
    // dropped.
    l.ClearLayout(g.f().script, kLayoutButtonKind, 8, true);
    EXPECT_EQ(g.f().pressedLayoutButton, -1);
    // Kind 4 names buttons one by one only.
    l.ClearLayout(g.f().script, kLayoutButtonKind, 0, false);
    // A removal by level with the button kind must not spill over to other items: both parts are
    // still there.
    EXPECT_EQ(l.tables.partCount, 2);
}

TEST(LayoutLayer, RemovingTheLastItemResetsTheLayer) {
    UiGame g("layoutlevel b:0 b:0\n" + Part(1, 0, 0, "red") + "\n" + kShow + "\n" + ClearById(2, 1), Pictures());
    g.rig.Run(100);
    const LayoutLayer& l = g.f().layoutLayer;
    // With no item left, the pushed level has to go back to 0 too, without a pop from the script;
    // otherwise the next items would be made on level 1.
    EXPECT_EQ(l.tables.level, 0u);
    EXPECT_EQ(g.f().layoutShown, 0);
    EXPECT_EQ(g.f().layoutPending, 0);
}

TEST(LayoutLayer, GameEndClearsAPendingLayout) {
    UiGame shown(Part(1, 0, 0, "red") + "\n" + kShow, Pictures());
    shown.rig.Run(50);
    shown.f().layoutPending = 0;  // as if shown long ago
    shown.f().layoutLayer.ClearPendingLayout();
    EXPECT_EQ(shown.f().layoutLayer.tables.partCount, 1) << "nothing pending: kept";
    // Only this flag differs from the half above, so it alone decides whether the layout goes.
    shown.f().layoutPending = 1;
    shown.f().script.EndGame();
    EXPECT_EQ(shown.f().layoutLayer.tables.partCount, 0);
    EXPECT_EQ(shown.f().layoutShown, 0);
}

TEST(LayoutLayer, SecondPushKeepsTheBaseButtonsClickable) {
    // Each push takes the buttons below it out of use, and the pop has to bring back the state the
    // base button had before the first push, not the one it had between the two.
    UiGame g(Button(1, 0, 0, 2, "twin") + "\nlayoutlevel b:0 b:0\n" + Button(2, 100, 0, 2, "twin") +
                 "\nlayoutlevel b:0 b:0\n" + Button(3, 200, 0, 2, "twin") + "\nlayoutlevel b:1 b:0",
             Pictures());
    g.rig.Run(50);
    const LayoutTables& t = g.f().layoutLayer.tables;
    EXPECT_EQ(t.buttonCount, 1) << "one pop removes every pushed item";
    EXPECT_EQ(t.buttons[0].clickable, 1) << "the base button is clickable again";
    EXPECT_EQ(t.level, 0u);
}

TEST(LayoutLayer, TableLimitsAreErrors) {
    std::string init;
    // The loop runs to the limit inclusive, one area too many. Each has its own id, so each needs
    // a slot of its own.
    for (int i = 0; i <= kLayoutFillAreaLimit; ++i) init += Fill(i, 0, 0, 1, 1) + "\n";
    UiGame g(init);
    g.rig.Run(50);
    EXPECT_EQ(g.f().layoutLayer.tables.fillAreaCount, kLayoutFillAreaLimit);
    ASSERT_EQ(g.Boxes().size(), 1u);
    EXPECT_EQ(g.Boxes()[0], kLayoutFillAreaFullText);
}

TEST(LayoutLayer, CaptionFontSlotAboveThreeIsRefused) {
    // Slots run from 0 to 3, so 4 is the first bad one. The refusal must not leave a half-made
    // caption behind, which is why the count is checked along with the box.
    UiGame g("layoutcaption b:16 b:18 w:0 w:0 w:10 w:10 w:1 b:0x1F b:4");
    g.rig.Run(50);
    EXPECT_EQ(g.f().layoutLayer.tables.captionCount, 0);
    ASSERT_EQ(g.Boxes().size(), 1u);
    EXPECT_EQ(g.Boxes()[0], kBadCaptionFontText);
}

TEST(LayoutLayer, CaptionTexts) {
    struct Case {
        const char* script;  // the caption text command
        const char* want;
    };
    // The second operand is the number of arguments. In the last case the first pass uses eight
    // values and turns %% into %, which leaves "12345678%d"; the second pass then puts in the 9.
    const Case cases[] = {
        {"captiontext b:1 b:0 w:1 w:len | \"100%\"", "100%"},  // no arguments: taken as it is
        {"captiontext b:1 b:1 w:1 w:len b:0 b:1 w:42 b:0 | \"x=%d\"", "x=42"},
        {"captiontext b:1 b:1 w:1 w:len b:0 b:0 v:g5 b:0 | \"[%03d]\"", "[007]"},
        // Formats no number can satisfy keep the text as written.
        {"captiontext b:1 b:1 w:1 w:len b:0 b:1 w:42 b:0 | \"%s%n\"", "%s%n"},
        // The ninth argument formats what the first pass produced.
        {"captiontext b:1 b:9 w:1 w:len b:0 b:1 w:1 b:0 b:1 w:2 b:0 b:1 w:3 b:0 b:1 w:4 b:0 b:1 w:5 b:0 b:1 w:6 "
         "b:0 b:1 w:7 b:0 b:1 w:8 b:0 b:1 w:9 b:0 | \"%d%d%d%d%d%d%d%d%%d\"",
         "123456789"},
    };
    for (const Case& c : cases) {
        // g5 is set for the case that reads a variable: 7 through %03d gives 007. The caption has
        // to exist before its text command, which finds it by id.
        UiGame g("let g5 7\n" + Caption(1, 0, 0, 100, 20, kWhite, kWhite) + "\n" + c.script);
        g.rig.Run(50);
        const CaptionRecord& cap = g.f().layoutLayer.tables.captions[0];
        ASSERT_TRUE(cap.text.has_value()) << c.script;
        EXPECT_EQ(*cap.text, c.want) << c.script;
    }
}

TEST(LayoutLayer, TextLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A newline ends a line rather than parting two: "a\n" is one line with no empty one after it,
    // and an empty text has no line at all.
    const Case cases[] = {
        {"a\n\nb", {"a", "", "b"}},
        {"a\n", {"a"}},
        {"", {}},
        {std::string(2000, 'x'), {std::string(2000, 'x')}},  // no line buffer to overrun
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        std::string line;
        // Each call puts one line into line and returns where to go on. npos means that no line
        // was found, so line is taken only after that test.
        for (size_t at = LayoutLayer::NextTextLine(c.text, 0, line); at != std::string_view::npos;
             at = LayoutLayer::NextTextLine(c.text, at, line))
            got.push_back(line);
        EXPECT_EQ(got, c.lines) << c.text.substr(0, 10);
    }
}

TEST(LayoutLayer, GlyphRedrawsOnlyWhenTheFrameChanges) {
    // Hidden by frame -1, then shown again at the frame it kept: no redraw,
    // so the command goes on (0) rather than yielding (1) — g1 counts steps.
    UiGame g(Button(1, 0, 0, 2, "twin") + "\nglyph b:0x83 b:4 w:-1 w:1\nlet g1 1\nglyph b:0x83 b:4 w:0 w:1\n"
                 "let g2 1\nglyph b:0x83 b:6 w:1 w:1\nlet g3 1",
             Pictures());
    g.rig.Run(50);
    // The first glyph command hides the button, the second shows it at the unchanged frame 0 and
    // the third moves it to frame 1.
    const ButtonRecord& b = g.f().layoutLayer.tables.buttons[0];
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.currentFrame, 1);
    EXPECT_EQ(b.clickable, 1);
    // g3 is set by the last script line, so all three commands have finished within the run.
    EXPECT_EQ(g.Global(3), 1);
}

TEST(LayoutLayer, ButtonPollEndsAfterOneStepWithoutAClick) {
    UiGame none("let g1 5\nmouse b:128 b:0 v:g1\nlet g2 1");
    none.rig.Run(50);
    EXPECT_EQ(none.Global(1), -1) << "no button: the poll goes on at once";
    EXPECT_EQ(none.Global(2), 1);

    // The script loops by itself: a poll without a click writes -1 and jeq jumps back to @wait. g2
    // can become 1 only after a poll returned something else.
    UiGame g(Button(1, 100, 100, 2, "twin") + "\n" + kShow + "\nwait: mouse b:128 b:0 v:g1\njeq g1 -1 @wait\nlet g2 1",
             Pictures());
    g.rig.Run(100);
    EXPECT_EQ(g.Global(2), 0);
    g.Send(headless::Click(110, 110));
    EXPECT_EQ(g.Global(1), 1) << "the click on the button ends the poll with its id";
    EXPECT_EQ(g.Global(2), 1);
}

TEST(LayoutLayer, ButtonWaitEndsOnAReleaseOverTheButton) {
    UiGame g(Button(4, 100, 100, 2, "twin") + "\n" + kShow + "\nwait button g1\nlet g2 1", Pictures());
    g.rig.Run(100);
    EXPECT_EQ(g.f().script.waitState, kWaitLayoutButton);
    // The press starts on the button, but the pointer is dragged off before the release. That must
    // not count as a click, and the press has to be forgotten so that a later release cannot
    // complete it.
    g.Send({headless::MouseDown(110, 110), headless::MouseMove(300, 300), headless::MouseUp(300, 300)});
    EXPECT_EQ(g.Global(2), 0) << "released away from the button";
    EXPECT_EQ(g.f().pressedLayoutButton, -1);
    EXPECT_EQ(g.f().script.waitState, kWaitLayoutButton);
    // A cancelled press also has to leave the button at the place where it was made.
    EXPECT_EQ(g.f().layoutLayer.tables.buttons[0].destination.Left, 100);
    g.Send(headless::Click(110, 110));
    EXPECT_EQ(g.Global(1), 4);
    EXPECT_EQ(g.Global(2), 1);
}

TEST(LayoutLayer, MouseHitTestsByKind) {
    // All four items start at (0, 0) and cover the pointer at (2, 3), so each answer depends only
    // on the kind asked for. The caption is hidden by layoutshow before the tests.
    UiGame g(Part(1, 0, 0, "red") + "\n" + Button(2, 0, 0, 2, "twin") + "\n" + Fill(3, 0, 0, 50, 50) + "\n" +
                 Caption(4, 0, 0, 5, 5, kWhite, kWhite) + "\nlayoutshow b:1 b:0 w:4 b:5\n"
                 "mouse b:2 b:0 v:g1\nmouse b:3 b:0 v:g2\nmouse b:4 b:0 v:g3\nmouse b:5 b:0 v:g4\n"
                 "mouse b:6 b:0 v:g5\nmouse b:7 b:0 v:g6\nmouse b:1 b:0 v:g7 v:g8",
             Pictures());
    // The pointer has to be in place before the run, because the script asks for it in its first
    // steps.
    g.rig.backend().WarpCursor(TPoint{2, 3});
    g.rig.Run(50);
    // g1 to g6 take the ids found for the first operands 2 to 7, and g7 and g8 the pointer's own
    // position. Operands 3 and 4 both find the button.
    EXPECT_EQ(g.Global(1), 1);
    EXPECT_EQ(g.Global(2), 2);
    EXPECT_EQ(g.Global(3), 2);
    EXPECT_EQ(g.Global(4), 4) << "a hidden caption is still found";
    EXPECT_EQ(g.Global(5), 3);
    // Nothing answers to the last kind, and a miss is -1 because 0 can be a real id.
    EXPECT_EQ(g.Global(6), -1);
    EXPECT_EQ(g.Global(7), 2);
    EXPECT_EQ(g.Global(8), 3);
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// Counts the pixels of the colour in rows [top, bottom) of x in [left, right).
int Count(UiGame& g, TColor colour, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    int n = 0;
    // Right and bottom are left out, so bands that touch, such as rows 10 to 28 and 28 to 46,
    // share no pixel and can be added up.
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) n += g.Pixel(x, y) == colour;
    return n;
}

TEST(LayoutCaptions, OwnTextLinesInkAndBackground) {
    // Lines 18 pixels apart: "I", an empty line, "I"; red on blue.
    const std::string init = Caption(1, 10, 10, 100, 54, kRed, kBlue) + "\ncaptiontext b:1 b:0 w:1 w:len | \"III\\n\\nIII\"\n" + kShow;
    // The caption starts at y = 10 and lines are 18 apart, so they start at 10, 28 and 46, and the
    // third ends at 64, the caption's lower edge.
    UiGame plain(init);
    plain.rig.Run(100);
    EXPECT_GT(Count(plain, kRed, 10, 110, 10, 28), 10) << "the first line";
    EXPECT_EQ(Count(plain, kRed, 10, 110, 28, 46), 0) << "the empty line";
    EXPECT_GT(Count(plain, kRed, 10, 110, 46, 64), 10) << "the third line";
    const int all = 100 * 54;
    EXPECT_EQ(Count(plain, kRed, 10, 110, 10, 64) + Count(plain, kBlue, 10, 110, 10, 64), all)
        << "plain text paints only its two colours";
    EXPECT_EQ(plain.Pixel(9, 9), 0u) << "nothing outside the caption";

    UiGame smooth("let sys:0xE006 1\n" + init);
    smooth.rig.Run(100);
    // A blended edge pixel is neither pure red nor pure blue, so it drops out of both counts and
    // the sum falls below 100 * 54 = 5400.
    const int pure = Count(smooth, kRed, 10, 110, 10, 64) + Count(smooth, kBlue, 10, 110, 10, 64);
    EXPECT_LT(pure, all) << "anti-jagged text blends its edges";
    // The empty line has no edges to blend, so all its 1800 pixels keep a pure colour.
    EXPECT_EQ(Count(smooth, kRed, 10, 110, 28, 46) + Count(smooth, kBlue, 10, 110, 28, 46), 100 * 18);

    UiGame clear(Caption(1, 10, 10, 100, 54, kRed, kRed) + "\ncaptiontext b:1 b:0 w:1 w:len | \"III\"\n" + kShow);
    clear.rig.Run(100);
    // (100, 60) is inside the caption but below its only line, so what shows there is the black
    // window behind it.
    EXPECT_EQ(clear.Pixel(100, 60), 0u) << "equal colours: no background";
    EXPECT_GT(Count(clear, kRed, 10, 110, 10, 28), 10);
}

TEST(LayoutCaptions, AlignmentTakesTheLeftmostLine) {
    // Caption 1 is centred and caption 2 takes over its left edge. If "abcdef" were 48 pixels wide
    // it would start at (200 - 48) / 2 = 76, and the shorter "ab" further right, so the longest
    // line decides.
    UiGame g("layoutcaption b:16 b:18 w:0 w:0 w:200 w:40 w:1 b:0x1F b:0 b:0 b:255 b:255 b:255 b:2\n"
             "captiontext b:1 b:0 w:1 w:len | \"ab\\nabcdef\"\n" +
             Caption(2, 0, 50, 200, 20, kWhite, kWhite) + "\ncaptionalign b:0 b:3 w:1 w:2\nlet g1 1");
    g.rig.Run(50);
    TFont f;
    f.Name = g.f().CaptionFontNames[0];
    // The size is in points: 16 pixels at 96 dots per inch are 12. Measuring with the caption's
    // own face and size keeps the test independent of the fonts installed.
    f.SetSize(16 * 72 / 96);
    const int32_t wide = TextExtent(f, "abcdef").cx;
    const CaptionRecord& b = g.f().layoutLayer.tables.captions[1];
    EXPECT_EQ(b.leftOffset, (200 - wide) / 2);
    // The target stays left-aligned; its position is carried by the offset alone.
    EXPECT_EQ(b.alignment, 0);
    EXPECT_EQ(g.Global(1), 1);

    UiGame unknown(Caption(1, 0, 0, 200, 20, kWhite, kWhite) + "\ncaptionalign b:0 b:3 w:1 w:9\nlet g2 1");
    unknown.rig.Run(50);
    EXPECT_EQ(unknown.Global(2), 0) << "an unknown caption ends the game";
    ASSERT_EQ(unknown.Boxes().size(), 1u);
    EXPECT_EQ(unknown.Boxes()[0], kAlignUnknownCaptionText);
}

TEST(LayoutCaptions, FontSlotFaces) {
    // g1 starts at 7, so the 0 below has been written by the failed search. The second command
    // names slot 4, which does not exist, and stops the script before g3 is set.
    UiGame g("let g1 7\ncaptionfont b:0 b:0 v:g1 b:2 b:len | \"No Such Face At All\"\n"
             "captionfont b:0 b:0 v:g2 b:4 b:len | \"x\"\nlet g3 1");
    g.rig.Run(50);
    EXPECT_EQ(g.Global(1), 0) << "not found";
    EXPECT_EQ(g.f().layoutLayer.captionFonts[2].Name, g.f().CaptionFontNames[2]) << "back to the slot's own face";
    EXPECT_EQ(g.Global(3), 0);
    ASSERT_EQ(g.Boxes().size(), 1u);
    EXPECT_EQ(g.Boxes()[0], kBadCaptionFontText);
}

TEST(LayoutPointer, TravelAndWarp) {
    UiGame g("mousetravel b:0 b:0 w:0 w:0\nmousetravel b:1 b:0 w:0 v:g1\nmousetravel b:2 b:0 w:0 v:g2\n"
             "mousetravel b:3 b:0 w:0 v:g3\n"
             "mouse b:224 b:3 w:700 w:-5\nmouse b:1 b:0 v:g4 v:g5\n"
             "mouse b:224 b:3 w:20 w:30\nmouse b:224 b:0x80 w:0 w:0\nmouse b:1 b:0 v:g6 v:g7\nmouse b:192 b:0 v:g8");
    g.rig.backend().WarpCursor(TPoint{3, 4});
    g.rig.Run(50);
    // The results are in hundredths of a pixel: from (0, 0) to (3, 4) is a distance of 5, hence
    // 500, with 300 across and 400 down.
    EXPECT_EQ(g.Global(1), 500) << "from (0, 0), the first sample";
    EXPECT_EQ(g.Global(2), 300);
    EXPECT_EQ(g.Global(3), 400);
    // The script asked for (700, -5). In a window 640 wide the last column is 639, and a negative
    // row becomes 0.
    EXPECT_EQ(g.Global(4), 639) << "the warp stays within the window";
    EXPECT_EQ(g.Global(5), 0);
    // The second warp gives 0, 0 with the flag 0x80. It has to go back to (20, 30) instead of
    // taking those numbers.
    EXPECT_EQ(g.Global(6), 20) << "the last warp position again";
    EXPECT_EQ(g.Global(7), 30);
    EXPECT_EQ(g.Global(8), 0) << "no button down";
    // Kept in the save slot record as given, before the clamp.
    EXPECT_EQ(g.f().script.params.current.warpX, 20);
    EXPECT_EQ(g.f().script.params.current.warpY, 30);
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// The typing game's texts as a bound caption asks for them.
class FixedTypingTexts : public TypingTextSource {
public:
    std::string CaptionText(int kind, int alternative, bool) override {
        // Only one pair of kind and alternative has a text, so a caption that asks with the two
        // swapped would draw nothing.
        return kind == 2 && alternative == 1 ? "III" : "";
    }
    std::vector<std::string> written;
    void SetCaptionText(int kind, int alternative, std::string_view text) override {
        // Keeps each call as one string, so a test can compare number, order and contents in one
        // step.
        written.push_back(std::to_string(kind) + " " + std::to_string(alternative) + " " + std::string(text));
    }
};

// The leftmost column with the colour in rows [top, bottom), -1 when none.
int32_t FirstInk(UiGame& g, TColor colour, int32_t top, int32_t bottom) {
    // Columns are the outer loop, so the first match is the leftmost one whatever its row.
    for (int32_t x = 0; x < 640; ++x)
        for (int32_t y = top; y < bottom; ++y)
            if (g.Pixel(x, y) == colour) return x;
    return -1;
}

TEST(LayoutCaptions, LeftOffsetMovesOnlyBoundText) {
    FixedTypingTexts typing;  // outlives the window that points at it
    UiGame g(Caption(1, 10, 10, 200, 20, kRed, kRed) + "\n" + Caption(2, 10, 40, 200, 20, kRed, kRed) +
             "\ncaptiontext b:1 b:0 w:2 w:len | \"III\"\n" + kShow);
    LayoutLayer& l = g.f().layoutLayer;
    // The layer gets a plain pointer, set before the run so that the texts are there for the first
    // frame.
    l.typing = &typing;
    g.rig.Run(50);
    CaptionRecord& bound = l.tables.captions[0];
    // The low half of the byte is the kind and the high half the alternative, so 0x12 reads as 2
    // and 1.
    bound.binding = 0x12;  // kind 2 (romaji), alternative 1
    bound.leftOffset = 30;
    // Both captions get the same offset and show the same text; the binding is the only difference
    // that can move one of them.
    l.tables.captions[1].leftOffset = 30;
    // The fields were changed directly, past the commands that would repaint, so the window has to
    // be drawn again by hand.
    g.f().RedrawRect(0, Rect(0, 0, 640, 480));
    const int32_t boundInk = FirstInk(g, kRed, 10, 30), ownInk = FirstInk(g, kRed, 40, 60);
    // Also rules out -1, the answer for no ink at all, which would make the difference below
    // meaningless.
    ASSERT_GE(ownInk, 10);
    EXPECT_LT(ownInk, 10 + 30) << "own text starts at the caption's left edge";
    // The letters begin a little inside their cell. Both texts are "III", so that gap drops out of
    // the difference and exactly the 30 remains.
    EXPECT_EQ(boundInk - ownInk, 30) << "bound text starts at the left offset";

    // A caption text for a bound caption reaches the typing state too.
    l.CmdCaptionText(g.f().script, 1, "abc", CommandRecord{});
    // Exactly one call is expected, with the kind and alternative taken apart again from the
    // binding.
    EXPECT_EQ(typing.written, std::vector<std::string>{"2 1 abc"});
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// Odd operands from a script: drawn, hit-tested and removed without a
// fault (the sanitizers watch), and ids past 31,000 are never found again.
TEST(LayoutLayer, OddOperandsStayInBounds) {
    // Among the operands are parts across the window's edges, negative sizes, 255 arguments
    // announced but none given, an 80-pixel picture cut into 200 frames, which leaves less than a
    // pixel for each, frame numbers far out of range and a row pitch of 0.
    UiGame g(Part(40000, -30, -30, "red") + "\n" + Part(40000, 630, 470, "red") + "\n" +
                 "layoutcaption b:16 b:0 w:5 w:5 w:300 w:300 w:1 b:0x1F b:0 b:0xFF b:255 b:0 b:0 b:2\n"
                 "captiontext b:1 b:255 w:1 w:len | \"%d\\n%d\\n\\n\"\n" +
                 "layoutcaption b:200 b:250 w:-50 w:-50 w:-10 w:-10 w:2 b:0x1F b:3\n" + Fill(3, 10, 10, -5, -5) +
                 "\n" + FillRect(3, 2000, 2000, 1, 2, 3, 128) + "\n" + Button(4, 600, 460, 200, "twin") + "\n" +
                 "glyph b:0x83 b:4 w:1000 w:4\nglyph b:0x83 b:4 w:-30000 w:4\n" + kShow +
                 "\nmouse b:7 b:0 v:g1\nlayoutclear b:2 b:0x81 w:0 w:40000\n"
                 "choicestyle b:1 b:0 w:0 b:0 b:0 b:0\n" + Add8() + "choiceshow v:g2",
             Pictures());
    g.rig.Run(100);
    // Moves over the button with the tiny frames and then over the items in the top left corner,
    // so the hover code meets the odd values as well.
    g.Send({headless::MouseMove(605, 465), headless::MouseMove(5, 5)});
    const LayoutTables& t = g.f().layoutLayer.tables;
    EXPECT_EQ(t.partCount, 2) << "an id past 31,000 makes a new part each time and is never found";
    EXPECT_EQ(g.Global(1), -1);
    EXPECT_TRUE(g.Boxes().empty());
    // The choice is the last command, so reaching its wait shows that no command before it stopped
    // the script.
    EXPECT_EQ(g.f().script.waitState, kWaitChoice);
    // Finding a row means dividing by the pitch, so 0 has to be caught before that.
    EXPECT_EQ(g.f().choiceWindow.HitTest(200, 200), -1) << "a zero row pitch hits nothing";
}

}  // namespace
}  // namespace qen
