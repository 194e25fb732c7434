// The choice window in the running main window: rows added by the game's
// first script, the wait, the pointer and the keys that pick a row, both
// looks and their hit tests.
#include <gtest/gtest.h>

#include "script/WaitCodes.h"
#include "tests/ui/UiGame.h"
#include "ui/ChoiceTexts.h"

namespace qen {
namespace {

using test::SolidPicture;
using test::UiGame;

// Each call yields a whole script line with its newline, so calls can be chained with + and
// anything can follow.
std::string Add(const std::string& text) { return "choiceadd b:0 b:len | \"" + text + "\"\n"; }
// The chosen row goes to g1. The second line sets g2, so g2 is 1 only once the script has gone
// past the choice. There is no closing newline, so it has to come last in a script.
constexpr char kShow[] = "choiceshow v:g1\nlet g2 1";

TEST(ChoiceWindow, NoRowsGoOnAtOnce) {
    // Starting g1 at 5 proves that the -1 below was written by choiceshow and is not an untouched
    // variable.
    UiGame g("let g1 5\n" + std::string(kShow));
    g.rig.Run(50);
    EXPECT_EQ(g.Global(1), -1);
    EXPECT_EQ(g.Global(2), 1);
}

TEST(ChoiceWindow, RowsAndTheirLimits) {
    std::string init;
    // Nine rows are one more than the window keeps. The first game clears them again; the second
    // runs only these lines.
    for (int i = 0; i < 9; ++i) init += Add("row" + std::to_string(i));
    // 70 bytes of double-byte characters: cut to 62, never inside one.
    init += "choiceclear\n" + Add("-") + Add(std::string(35, 'x')) + Add("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ０１２３４５６７８");
    UiGame g(init);
    g.rig.Run(50);
    const ChoiceWindow& w = g.f().choiceWindow;
    // choiceclear has dropped the earlier rows, so numbering starts again at 0 with the separator.
    ASSERT_EQ(w.count, 3);
    EXPECT_EQ(w.items[0].enabled, 0) << "a separator";
    EXPECT_EQ(w.items[1].enabled, 1);
    // 62 bytes are 31 whole double-byte characters of the 35 given; the stored length has to agree
    // with the text.
    EXPECT_EQ(w.items[2].text.size(), 62u);
    EXPECT_EQ(w.items[2].length, 62);

    UiGame full(init.substr(0, init.find("choiceclear")));
    full.rig.Run(50);
    EXPECT_EQ(full.f().choiceWindow.count, 8) << "a ninth row is ignored";
}

TEST(ChoiceWindow, PointerHoversAndPicks) {
    UiGame g(Add("Yes") + Add("-") + Add("No") + kShow);
    g.rig.Run(50);
    TForm1& f = g.f();
    ChoiceWindow& w = f.choiceWindow;
    ASSERT_EQ(f.script.waitState, kWaitChoice);
    ASSERT_EQ(f.choiceWindowShown, 1);
    const int32_t pitch = f.script.choiceRowPitch;
    // Every row position below is a multiple of the pitch, so a pitch of 0 would put all rows on
    // one spot.
    ASSERT_GT(pitch, 0);
    EXPECT_EQ(w.listRect.Height(), 3 * pitch);
    EXPECT_EQ(w.windowRect.Left, w.listRect.Left - 16);
    const int32_t x = w.listRect.Left + 5;
    // Gives the middle of row i. With a pitch of 20, row 2 lies 2 * 20 + 10 = 50 pixels below the
    // list's top.
    auto row = [&](int i) { return w.listRect.Top + pitch * i + pitch / 2; };
    g.Send({headless::MouseMove(x, row(1))});
    EXPECT_EQ(w.selected, -1) << "a separator is not hovered";
    g.Send({headless::MouseMove(x, row(2))});
    EXPECT_EQ(w.selected, 2);
    g.Send(headless::Click(x, row(2)));
    // The result is the row's place in the table with separators counted, so "No" gives 2 although
    // it is the second row that can be picked.
    EXPECT_EQ(g.Global(1), 2);
    EXPECT_EQ(g.Global(2), 1);
    EXPECT_EQ(w.chosenText, "No");
    EXPECT_EQ(f.choiceWindowShown, 0);
}

TEST(ChoiceWindow, DrawnWindowShowsItsFillAndHighlight) {
    // Opaque fill (red) and highlight (blue).
    // The box stands above the message area.
    UiGame g("msgdef b:1 b:0x0F w:10 w:320 w:630 w:470\n"
             "choicestyle b:0 b:1 b:255 b:0 b:0 b:255\nchoicestyle b:0 b:3 b:0 b:0 b:255 b:255\n" + Add("A") +
             Add("B") + kShow);
    g.rig.Run(50);
    ASSERT_EQ(g.f().messageWindow.area, Rect(10, 320, 630, 470));
    ChoiceWindow& w = g.f().choiceWindow;
    const TRect r = w.windowRect;
    EXPECT_EQ(r.Bottom, 320 - 8) << "the gap above the message area";
    EXPECT_EQ(r.Left, 10 + 48) << "the margin from the message area's left edge";
    g.f().messageWindowShown = 1;  // the choice window is drawn with the message window
    g.f().RedrawRect(0, r);
    // TColor has red in its low byte, so 0x0000FF is the red of the first style. The point lies in
    // the margin left of the list, where no row text can cover it.
    EXPECT_EQ(g.Pixel(r.Left + 8, r.Bottom - 5), 0x0000FFu) << "the fill inside the frame";
    const int32_t pitch = g.f().script.choiceRowPitch;
    // Row 1 starts one pitch below the list's top. This point is used twice: here it must select
    // nothing, and below it must show the bar, because the bar is drawn wider than the area that
    // reacts to the pointer.
    g.Send({headless::MouseMove(w.listRect.Right + 4, w.listRect.Top + pitch + 2)});
    ASSERT_EQ(w.selected, -1) << "beside the list: no row";
    // Right is the first column outside the list, so Right - 1 is the last one that still hits.
    g.Send({headless::MouseMove(w.listRect.Right - 1, w.listRect.Top + pitch + 2)});
    ASSERT_EQ(w.selected, 1);
    EXPECT_EQ(g.Pixel(w.listRect.Right + 4, w.listRect.Top + pitch + 2), 0xFF0000u) << "the highlight bar";
}

TEST(ChoiceWindow, AHiddenMessageWindowShowsForTheChoice) {
    UiGame g("let sys:0xE019 1\n" + Add("A") + kShow);
    g.rig.Run(50);
    SystemSettings& st = g.f().script.settings;
    // Showing the choice has to clear the hidden flag the script set one step before. Bit 0x80 is
    // set while the choice is open and must go when the flag is put back.
    EXPECT_EQ(st.messageWindowHidden, 0);
    EXPECT_NE(st.rightClickOptions & 0x80, 0);
    // PickChoice takes no row, so the selection is set by hand first.
    g.f().choiceWindow.selected = 0;
    g.f().PickChoice();
    EXPECT_EQ(st.messageWindowHidden, 1) << "hidden again when the choice closes";
    EXPECT_EQ(st.rightClickOptions & 0x80, 0);

    UiGame keep("let sys:0xE01A 3\nlet sys:0xE019 1\n" + Add("A") + kShow);
    keep.rig.Run(50);
    EXPECT_EQ(keep.f().script.settings.messageWindowHidden, 1) << "options bit 1 leaves it hidden";
}

// A 100 x 40 row picture: normal frame green on the left, selected blue.
std::map<std::string, std::vector<uint8_t>> Chip() { return {{"chip", SolidPicture(200, 40, {0x00FF00, 0xFF0000})}}; }
// The fourth operand is the number of frames the picture is cut into: 200 / 2 gives the 100 pixels
// checked as chipWidth.
constexpr char kChip[] = "choicearea b:2 b:0x80 b:0 b:2 b:len b:0 l:0 ref:2 | \"chip\"\n";

TEST(ChoiceWindow, PictureRows) {
    UiGame g(std::string(kChip) + "choicearea b:1 b:0x0F w:4 w:4 w:4 w:4\nlet sys:0xE03D 1\n" + Add("A") + Add("-") +
                 Add("B") + kShow,
             Chip());
    g.rig.Run(50);
    // The message after << is evaluated only when the check fails, so Boxes()[0] is not read from
    // an empty list.
    ASSERT_TRUE(g.Boxes().empty()) << g.Boxes()[0];
    ChoiceWindow& w = g.f().choiceWindow;
    ASSERT_EQ(w.layout.valid, 1);
    ASSERT_EQ(g.f().script.settings.pictureChoice, 1);
    EXPECT_EQ(w.layout.chipWidth, 100);
    // Area (120, 40)-(520, 280): the rows spread to 40 + 32 apart, centred.
    EXPECT_EQ(w.layout.itemPitch, 72);
    // Three rows with two gaps take 3 * 40 + 2 * 32 = 184 of the area's 240 pixels. Half of the
    // remaining 56 is 28, so the first top is 40 + 28 = 68; across, 120 + (400 - 100) / 2 = 270.
    EXPECT_EQ(w.layout.itemRects[0], Rect(270, 68, 370, 108));
    EXPECT_EQ(w.layout.drawn[1], 0) << "a separator has no row";
    g.f().messageWindowShown = 1;  // the choice window is drawn with the message window
    g.f().RedrawRect(0, w.windowRect);
    EXPECT_EQ(g.Pixel(272, 70), 0x00FF00u);
    // Row 2 starts at 68 + 2 * 72 = 212, and the pointer is 10 pixels inside it.
    g.Send({headless::MouseMove(300, 68 + 144 + 10)});
    EXPECT_EQ(w.selected, 2);
    EXPECT_EQ(g.Pixel(272, 68 + 144 + 2), 0xFF0000u) << "the selected frame";
    // This is where row 1 would be. The separator keeps its place in the spacing but cannot be
    // selected, so the selection of row 2 ends.
    g.Send({headless::MouseMove(300, 68 + 72 + 10)});
    EXPECT_EQ(w.selected, -1);
}

TEST(ChoiceWindow, PictureRowsHitTestWithAnyGap) {
    // Rows are 40 high, so a gap of -39 leaves a pitch of 1, -40 would leave 0 and -1000 a
    // negative one. The pitch has to be held at 1 or more.
    for (int gap : {-1000, -40, -39, 0, 10000}) {
        UiGame g(std::string(kChip) + "let sys:0xE03F " + std::to_string(gap) + "\nlet sys:0xE03D 1\n" + Add("A") +
                     Add("B") + Add("C") + kShow,
                 Chip());
        g.rig.Run(50);
        ChoiceWindow& w = g.f().choiceWindow;
        EXPECT_GE(w.layout.itemPitch, 1) << gap;
        for (int y = 0; y < 480; y += 7) w.HitTest(300, y);  // no row past the table, no division by 0
        const TRect first = w.layout.itemRects[0];
        // Any row will do: at a pitch of 1 the rows overlap almost wholly, so a later row can also
        // cover this point.
        EXPECT_EQ(w.HitTest(first.Left + 1, first.Top + 1) >= 0, true) << gap;
    }
}

TEST(ChoiceWindow, NewAreaTurnsThePictureLookOff) {
    // The picture look has to be switched on before the second choicearea, or the 0 below would
    // prove nothing.
    UiGame g(std::string(kChip) + "let sys:0xE03D 1\nchoicearea b:0 b:0x0F w:0 w:0 w:640 w:480", Chip());
    g.rig.Run(50);
    EXPECT_EQ(g.f().script.settings.pictureChoice, 0);
    EXPECT_EQ(g.f().choiceWindow.layout.valid, 1);
}

TEST(ChoiceWindow, RowPictureErrors) {
    // The picture exists here, so the box can only come from the count of 3. The second game has a
    // valid count and no picture.
    UiGame count("choicearea b:2 b:0 b:0 b:3 b:len b:0 l:0 ref:2 | \"chip\"", Chip());
    count.rig.Run(50);
    ASSERT_EQ(count.Boxes().size(), 1u);
    EXPECT_EQ(count.Boxes()[0], kChipGlyphCountText);
    UiGame missing("choicearea b:2 b:0 b:0 b:2 b:len b:0 l:0 ref:2 | \"none\"");
    missing.rig.Run(50);
    ASSERT_EQ(missing.Boxes().size(), 1u);
    EXPECT_EQ(missing.Boxes()[0], kChipLoadFailedText);
}

}  // namespace
}  // namespace qen
