// The message-window settings commands: codes 127 (area, insets, font,
// parts), 125, 126 and 105, record bytes against the fields they set, their
// results and their error boxes.
#include <gtest/gtest.h>

#include "script/WaitCodes.h"
#include "tests/support/BmpWriter.h"
#include "tests/ui/UiRig.h"
#include "ui/UiMessages.h"

namespace qen {
namespace {

using test::Sjis;
using test::UiRig;

// The record only points into the vector, so the vector must outlive it. Tests change bytes in the
// same vector and build a new record for the next call.
CommandRecord Record(const std::vector<uint8_t>& bytes) { return CommandRecord{bytes.data(), uint32_t(bytes.size())}; }

// One window serves all four cases, so each call must replace what the one before it set. Pitch 0
// lets the command choose the row pitch: 16 pixels give 24, but 48 pixels give 48. The expected
// margins agree with half the space the font leaves in the row, and at least 1: (24 - 16) / 2 = 4,
// (20 - 16) / 2 = 2, while spare rows of 1 and 0 both give 1.
TEST(MessageWindowCommands, FontSetsTheChoicePitchAndMargin) {
    struct Case {
        uint8_t pitch, pixels;
        int32_t choicePitch, choiceMargin;
    };
    // 16 pixels is 12 points, and 12 points is 16 pixels again.
    const Case cases[] = {{0, 16, 24, 4}, {20, 16, 20, 2}, {17, 16, 17, 1}, {0, 48, 48, 1}};
    UiRig u;
    TForm1& f = u.StartLaidOut();
    for (const Case& c : cases) {
        std::vector<uint8_t> rec(40, 0);
        // Byte 0 repeats the record's length and byte 1 is the command code. Byte 4, the style,
        // stays 0 here.
        rec[0] = 40, rec[1] = 127, rec[2] = 2, rec[3] = c.pitch, rec[5] = c.pixels, rec[38] = 30, rec[39] = 7;
        EXPECT_EQ(f.CmdMessageFont(f.script, Record(rec)), 0);
        EXPECT_EQ(f.script.choiceRowPitch, c.choicePitch) << int(c.pitch) << " " << int(c.pixels);
        EXPECT_EQ(f.script.choiceMarginPx, c.choiceMargin) << int(c.pitch) << " " << int(c.pixels);
        // The window keeps the raw pitch byte, even 0; only the choice rows get a worked-out
        // pitch.
        EXPECT_EQ(f.messageWindow.linePitch, c.pitch);
        EXPECT_EQ(f.script.settings.typingDelay, 30);
        EXPECT_EQ(f.script.settings.scrollDelay, 7);
    }
    // A face name without its terminator is cut to what the field holds.
    std::vector<uint8_t> rec(40, 'A');
    // Bytes 6 to 39 stay 'A', so no zero byte ends the face name anywhere in the record.
    rec[0] = 40, rec[1] = 127, rec[2] = 2, rec[3] = 0, rec[4] = 1, rec[5] = 16;
    f.CmdMessageFont(f.script, Record(rec));
    EXPECT_EQ(f.messageMemo.font.Name, std::string(31, 'A'));
    EXPECT_EQ(f.messageMemo.font.Style, fsBold);
}

TEST(MessageWindowCommands, AreaAndInsets) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    QENScript& s = f.script;
    // Left and right are both 10, so the width is zero.
    EXPECT_EQ(f.CmdMessageArea(s, 10, 20, 10, 100), 3) << "an empty area";
    EXPECT_EQ(f.messageWindow.area, Rect(10, 20, 10, 100)) << "stored all the same";
    ASSERT_EQ(u.rig.boxes().Shown().size(), 1u);
    EXPECT_EQ(u.rig.boxes().Shown()[0].text, kMessageAreaInvalidText);
    EXPECT_EQ(f.CmdMessageArea(s, 10, 20, 210, 120), 0);
    const int32_t text[4] = {5, 6, 7, 8}, fill[4] = {1, 2, 3, 4};
    f.CmdMessageInsets(s, text, fill);
    // Insets run left, top, right, bottom and move each edge inwards from the area: 10 + 5, 20 +
    // 6, 210 - 7, 120 - 8.
    EXPECT_EQ(f.messageWindow.textRect, Rect(15, 26, 203, 112));
    EXPECT_EQ(f.messageWindow.fillRect, Rect(11, 22, 207, 116));
    f.CmdMessageInset(s, false, 0, 0, 0, 0);
    EXPECT_EQ(f.messageWindow.textRect, Rect(10, 20, 210, 120));
    EXPECT_EQ(f.messageWindow.fillRect, Rect(11, 22, 207, 116)) << "the short form keeps the fill inset";
}

TEST(MessageWindowCommands, PartsFromTheirPictures) {
    UiRig u("msgdef b:5 b:3 b:0x03 b:0 w:0 l:0 w:10 w:20 b:0 b:0x71 b:5 b:len ref:2 | \"part\"\n"
            "msgdef b:5 b:0 b:0x83 b:2 w:0 l:0 w:50 w:60 b:0 b:0 b:0xFF b:len ref:2 | \"part\"\n"
            "msgpartframe b:11 b:0\n");
    TBitmap picture(40, 30, pf32bit);
    u.rig.root().MakeFolder("game/Top");
    u.rig.root().MakeFolder("game/Top/graph");
    const std::vector<uint8_t> bmp = WriteBmp(picture);
    // The picture must be on disk before the script runs, because msgdef loads it by its bare
    // name.
    u.rig.root().WriteFile("game/Top/graph/part.bmp", std::string(bmp.begin(), bmp.end()));
    TForm1& f = u.Start();
    u.rig.Run(100);
    const ButtonRecord& part = f.messageParts[5];
    ASSERT_TRUE(part.picture);
    EXPECT_EQ(part.frameCount, 1) << "a frame count of 0 is taken as 1";
    // The size comes from the 40 x 30 picture: 10 + 40 and 20 + 30.
    EXPECT_EQ(part.destination, Rect(10, 20, 50, 50));
    EXPECT_EQ(part.clickSound, 3);
    EXPECT_EQ(part.keyCode, 0x71);
    EXPECT_TRUE(part.visible);
    // The hidden part 11 reaches to 70, 90 but adds nothing to the button area.
    EXPECT_EQ(f.buttonArea, part.destination);
    // The second msgdef names part 0xFF, which is stored at index 11.
    const ButtonRecord& face = f.messageParts[11];
    ASSERT_TRUE(face.picture);
    EXPECT_FALSE(face.visible) << "byte 3 = 0: a hidden Faceplate";
    EXPECT_EQ(face.frameCount, 2);
    EXPECT_EQ(face.destination, Rect(50, 60, 70, 90)) << "two frames side by side";
    EXPECT_EQ(f.faceplateName, "part");
    // Code 125 for part 11 refuses; the game ends.
    ASSERT_EQ(u.rig.boxes().Shown().size(), 1u);
    EXPECT_EQ(u.rig.boxes().Shown()[0].text, kUnsupportedPartText);
}

// The idle loop after the msgdef keeps the script from just running out, so the end must come from
// the failed load.
TEST(MessageWindowCommands, AMissingPartPictureEndsTheGameWithItsBox) {
    UiRig u("msgdef b:5 b:0 b:0x03 b:1 w:0 l:0 w:10 w:20 b:0 b:0 b:1 b:len ref:2 | \"nothere\"\n" +
            std::string(test::kIdleLoop));
    TForm1& f = u.Start();
    EXPECT_TRUE(u.rig.Run(100));
    ASSERT_EQ(u.rig.boxes().Shown().size(), 1u);
    EXPECT_EQ(u.rig.boxes().Shown()[0].text, kMessagePartLoadFailedText);
    EXPECT_FALSE(f.messageParts[1].picture);
}

TEST(MessageWindowCommands, FaceplateReservations) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    QENScript& s = f.script;
    // Reservation 1: key 0x80000000, at (7, 9), frames 0..3 side by side.
    std::vector<uint8_t> rec = {20, 105, 7, 0x87, 0x80, 0, 0, 0, 0, 7, 0, 9, 0, 0, 0, 2, 0, 1, 3, 0};
    EXPECT_EQ(f.CmdFaceplateReserve(s, Record(rec)), 0);
    const SaveSlotRecord& r = s.params.current;
    // Byte 18 gives the last frame, 3, and the bit 0x80 is set beside it. The key and the
    // coordinates are read high byte first, so bytes 8 and 9, 0 and 7, give x = 7.
    EXPECT_EQ(r.faceplateFrames[1], 0x83);
    EXPECT_EQ(r.faceplateId[1], int32_t(0x80000000u));
    EXPECT_EQ(r.faceplateX[1], 7);
    EXPECT_EQ(r.faceplateY[1], 9);
    rec[17] = 4;
    EXPECT_EQ(f.CmdFaceplateReserve(s, Record(rec)), 3) << "reservation 4 is out of range";
    EXPECT_EQ(u.rig.boxes().Shown().back().text, kFaceplateReserveRangeText);
    // Slot 2 is still empty, so a write from the nested call would show; slot 1 already holds
    // 0x83.
    rec[17] = 2;
    s.params.nestingCount = 1;
    EXPECT_EQ(f.CmdFaceplateReserve(s, Record(rec)), 0);
    EXPECT_EQ(r.faceplateFrames[2], 0) << "ignored inside a nested script";
    s.params.nestingCount = 0;
}

// Both calls return 1, whether they hide or show. Visibility needs the command's own state and the
// player's setting together, so the last check fails to show a window the script has just shown.
TEST(MessageWindowCommands, ShowingTheWindowRepaints) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    EXPECT_EQ(f.CmdMessageWindowShow(f.script, false), 1);
    EXPECT_FALSE(f.MessageWindowVisible());
    EXPECT_EQ(f.CmdMessageWindowShow(f.script, true), 1);
    EXPECT_TRUE(f.MessageWindowVisible());
    f.script.settings.messageWindowHidden = 1;
    EXPECT_FALSE(f.MessageWindowVisible()) << "hidden by the player";
}

}  // namespace
}  // namespace qen
