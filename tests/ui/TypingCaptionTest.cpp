// Layout captions bound to the typing game: op 82 sets the captions' binding
// bytes, and a bound caption shows what the player has typed so far.
#include <gtest/gtest.h>

#include "tests/ui/UiGame.h"
#include "ui/LayoutTables.h"
#include "ui/LayoutTexts.h"

namespace qen::test {
namespace {

constexpr TColor kRed = 0x0000FF;

// Caption id at x, y (200 x 20) with red text and no background.
std::string RedCaption(int id, int x, int y) {
    return "layoutcaption b:16 b:18 w:" + std::to_string(x) + " w:" + std::to_string(y) + " w:200 w:20 w:" +
           std::to_string(id) + " b:0x1F b:0 b:0 b:255 b:0 b:0 b:0 b:255 b:0 b:0";
}

int32_t RedPixels(UiGame& g, int32_t top) {
    int32_t n = 0;
    for (int32_t y = top; y < top + 20; ++y)
        for (int32_t x = 10; x < 210; ++x) n += g.Pixel(x, y) == kRed;
    return n;
}

TEST(TypingCaptions, BoundCaptionShowsTheTypedRomaji) {
    // Caption 7 shows the romaji to type (kind 2), caption 8 what was typed
    // (kind 3), both of alternative 0; caption 9 is bound twice and keeps
    // the last binding written.
    UiGame g(RedCaption(7, 10, 10) + "\n" + RedCaption(8, 10, 40) + "\n" + RedCaption(9, 10, 70) +
             "\nupdate b:0 b:0 w:0 b:0 b:0\n"
             "typecaption b:1 b:7\ntypecaption b:2 b:8\ntypecaption b:0x10 b:9\ntypecaption b:0x04 b:9\n"
             "typeproblem b:len b:len b:0 | \"サクラ\" \"桜\"\n"
             "poll: typequery v:g1 b:0 b:0\njeq g1 0 @poll");
    g.rig.Run(50);
    TForm1& f = g.f();
    ASSERT_TRUE(f.TypingMode());
    const LayoutTables& t = f.layoutLayer.tables;
    EXPECT_EQ(t.captions[0].binding, 0x02);
    EXPECT_EQ(t.captions[1].binding, 0x03);
    EXPECT_EQ(t.captions[2].binding, 0x11) << "alternative 1's display text was written after kind 5 of alternative 0";
    EXPECT_EQ(f.typingRects[0], Rect(10, 10, 210, 90));
    EXPECT_GT(RedPixels(g, 10), 0) << "the romaji to type is shown";
    EXPECT_EQ(RedPixels(g, 40), 0) << "nothing typed yet";

    for (char k : std::string("sak")) {
        char c = k;
        f.OnKeyPress(c);
    }
    EXPECT_EQ(f.layoutLayer.typing->CaptionText(3, 0, false), "sak");
    const int32_t typed = RedPixels(g, 40);
    EXPECT_GT(typed, 0) << "the typed romaji is drawn as soon as the keys are judged";
    char c = 'u';
    f.OnKeyPress(c);
    EXPECT_GT(RedPixels(g, 40), typed);

    // A caption text command for the typed-romaji caption empties what was typed.
    f.layoutLayer.CmdCaptionText(f.script, 8, "x", CommandRecord{});
    EXPECT_EQ(f.typing.typedRomaji, "");
}

TEST(TypingCaptions, UnknownCaptionIsRefused) {
    UiGame g(RedCaption(7, 10, 10) + "\ntypecaption b:2 b:5\nlet g1 1");
    g.rig.Run(50);
    ASSERT_EQ(g.Boxes().size(), 1u);
    EXPECT_EQ(g.Boxes()[0], kNoSuchCaptionText);
    EXPECT_EQ(g.Global(1), 0) << "the refused command ends the script";
    EXPECT_EQ(g.f().layoutLayer.tables.captions[0].binding, 0);
    EXPECT_EQ(g.f().script.settings.typingKanaSeparators, 0);
}

}  // namespace
}  // namespace qen::test
