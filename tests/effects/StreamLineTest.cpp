// Stream lines: the header checks on hand-laid bytes, the loader's messages
// for hostile files, the motion under the manual clock, the colour key, the
// parameters of op 70 and the drawing in the stage composition.
#include <gtest/gtest.h>

#include "data/Endian.h"
#include "data/QenFileReadUnit.h"
#include "effects/EffectMessages.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/effects/GameFolderRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/StreamLineWriter.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

// Fields wider than a byte are laid high byte first, so most lines set just the low byte and leave
// the zeros of h in front of it. The extra word shows the order: 0x12 then 0x34 must read back as
// 0x1234.
TEST(StreamLineHeaderTest, HandLaidHeader) {
    // A 4 x 2 picture, window 2 x 2, three palette entries.
    std::array<uint8_t, kSlpHeaderBytes> h{};
    h[0] = 's', h[1] = 'c', h[2] = 'd', h[3] = 0;
    h[4] = 1;                                                // direction: rightwards
    h[6] = 8;                                                // palettised
    h[9] = 4, h[11] = 2;                                     // picture 4 x 2
    h[13] = 2, h[15] = 2;                                    // window 2 x 2
    h[17] = 1, h[19] = 3;                                    // step 1, speed 3
    // Body size must agree with the rows set below: 2 rows of 4 bytes make 8.
    h[27] = 8;                                               // body size 8
    h[28] = 0x80, h[29] = 1, h[30] = 2, h[31] = 3;           // key on, colour 010203
    h[33] = 4, h[35] = 2;                                    // rows of 4 bytes, 2 rows
    // Four bytes in two's complement, 0xFFFFFFF6, which must come back as -10 and not as a huge
    // positive place.
    h[36] = 0xFF, h[37] = 0xFF, h[38] = 0xFF, h[39] = 0xF6;  // x = -10
    h[43] = 20;                                              // y = 20
    h[45] = 100, h[47] = 1;                                  // visible 100 x 1
    h[49] = 3;                                               // three palette entries
    h[50] = 0x12, h[51] = 0x34;                              // extra word
    // Header 128, palette 3 entries of 4 bytes = 12, body 8: 148 bytes, the one file size that
    // this header allows.
    const int64_t size = 128 + 12 + 8;
    StreamLineHeader out;
    // A null result means the header was accepted; otherwise the result is the message to show.
    ASSERT_EQ(CheckStreamLineHeader(h, size, out), nullptr);
    EXPECT_EQ(out.direction, 1);
    EXPECT_EQ(out.pictureWidth, 4);
    EXPECT_EQ(out.windowHeight, 2);
    EXPECT_EQ(out.speed, 3);
    EXPECT_EQ(out.keyFlags, 0x80);
    EXPECT_EQ(out.keyBlue, 3);
    EXPECT_EQ(out.x, -10);
    EXPECT_EQ(out.y, 20);
    EXPECT_EQ(out.visibleWidth, 100);
    EXPECT_EQ(out.paletteCount, 3);
    EXPECT_EQ(out.extra, 0x1234);
    // One byte more than the header says; a wrong magic; version 1.
    EXPECT_EQ(CheckStreamLineHeader(h, size + 1, out), kSlpStructureText);
    // The size is the right one again, so the magic is the only fault in this call.
    h[2] = 'x';
    EXPECT_EQ(CheckStreamLineHeader(h, size, out), kSlpBadMagicText);
    // Puts the magic back before spoiling the version, so that the version is now the only fault.
    h[2] = 'd', h[3] = 1;
    EXPECT_EQ(CheckStreamLineHeader(h, size, out), kSlpBadVersionText);
}

class SlpRig : public test::GameFolderRig {
protected:
    // Room for the small 16 x 4 pictures, but not for the 128 x 40 one, which needs 5,120 bytes at
    // one byte a pixel.
    void Configure(ConfigBlock& c) override { c.streamLineBufferSize = 4096; }
    // Mounts the game as it now is and makes the stream line's buffer.
    void Prepare() {
        Mount();
        effects.AllocStreamLineBuffer(script);
    }
    // Takes the name without its extension: "good" finds good.slp. The tests expect 0 for success
    // and 3 for an error that was shown in a box.
    CommandResult Load(const std::string& name) {
        return effects.CmdLoadStreamLine(script, resource_type::kFadePatterns, name);
    }
};

TEST_F(SlpRig, HostileFilesGetTheirMessageAndLeaveNothingLoaded) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* text;
    };
    // Starts from a recipe that loads and lets the caller spoil it before the bytes are written,
    // so each case carries a single fault.
    auto stripe = [](auto edit) {
        test::SlpRecipe s = test::StripeSlp(16, 4, 2, 4);
        edit(s);
        return test::WriteSlp(s);
    };
    // The byte is added after writing, so the header still states the old size and the file is one
    // longer.
    Bytes longer = test::WriteSlp(test::StripeSlp(16, 4, 2, 4));
    longer.push_back(0);
    const Case cases[] = {
        {"one byte long", longer, kSlpStructureText},
        {"palette of 300", stripe([](auto& s) { s.palette.resize(300); }), kSlpStructureText},
        {"body size off", stripe([](auto& s) { s.bodySizeDelta = -1; }), kSlpStructureText},
        {"picture wider than rows", stripe([](auto& s) { s.pictureWidth = 17; }), kSlpStructureText},
        {"picture taller than body", stripe([](auto& s) { s.pictureHeight = 5; }), kSlpStructureText},
        {"window wider than picture", stripe([](auto& s) { s.windowWidth = 17; }), kSlpStructureText},
        {"packed body", stripe([](auto& s) { s.packed = 1; }), kSlpStructureText},
        {"version 1", stripe([](auto& s) { s.version = 1; }), kSlpBadVersionText},
        {"bigger than the buffer",
         [] {
             // Sound in structure, so the buffer size is all that can refuse it: 128 x 40 = 5,120
             // bytes against 4,096.
             test::SlpRecipe s = test::StripeSlp(128, 40, 2, 4);
             return test::WriteSlp(s);
         }(),
         kSlpBufferTooSmallText},
        {"short", Bytes{'s', 'c', 'd', 0}, kSlpHeaderReadFailedText},
    };
    Write("good.slp", test::WriteSlp(test::StripeSlp(16, 4, 2, 4)));
    // Each file is named after its case text, which is also what Load gets below. All of them must
    // exist before Prepare mounts the folder.
    for (const Case& c : cases) Write(std::string(c.what) + ".slp", c.bytes);
    Prepare();
    for (const Case& c : cases) {
        // A good line is loaded again in every round; without it, the checks that nothing stays
        // loaded would pass with nothing there to drop.
        ASSERT_EQ(Load("good"), 0);
        EXPECT_TRUE(effects.Stream().Loaded());
        EXPECT_TRUE(script.params.current.streamLineFile.IsRecorded());
        EXPECT_EQ(Load(c.what), 3) << c.what;
        EXPECT_EQ(LastBox(), c.text) << c.what;
        EXPECT_FALSE(effects.Stream().Loaded()) << c.what;
        EXPECT_FALSE(script.params.current.streamLineFile.IsRecorded()) << c.what;
    }
    EXPECT_EQ(Load("missing"), 3);
    EXPECT_EQ(LastBox(), kSlpOpenFailedText);
    // With this flag set, the same missing file gives 0 instead of 3.
    script.materialCheckFlag = 1;
    EXPECT_EQ(Load("missing"), 0);
}

TEST_F(SlpRig, NoBufferIsAnError) {
    // Has to come before Prepare, which makes the buffer from this setting.
    config.streamLineBufferSize = kStreamLineNone;
    Prepare();
    EXPECT_FALSE(effects.Stream().HasBuffer());
    // This test writes no good.slp, yet the message expected is the one about the buffer, so the
    // buffer must be checked before the file is opened.
    EXPECT_EQ(Load("good"), 3);
    EXPECT_EQ(LastBox(), kSlpNoBufferText);
}

TEST(StreamLineMotion, LeftwardsLoopsFromItsStart) {
    ScopedManualClock clock{5000};
    StreamLine line;
    line.Allocate(16);
    StreamLineHeader h;
    // A 640-pixel extent in steps of 8 gives 640 / 8 = 80 frames, and the leftward run starts one
    // step short of the end, at 640 - 8 = 632.
    h.pictureWidth = 640, h.pictureHeight = 1, h.windowWidth = 1, h.windowHeight = 1, h.step = 8, h.speed = 0;
    line.Take(h, {});
    ASSERT_TRUE(line.Setup(Clock::Now()));
    EXPECT_EQ(line.FrameCount(), 80);
    EXPECT_EQ(line.OffsetX(), 632);
    EXPECT_EQ(line.Period(), 10u);  // speed 0 counts as 1
    bool changed = false;
    // At 10 ms a frame, 35 ms hold three whole periods, so the offset falls by 3 x 8 to 608; the
    // odd 5 ms move nothing.
    Clock::Set(5000 + 35);
    EXPECT_TRUE(line.Step(Clock::Now(), false, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(line.OffsetX(), 632 - 3 * 8);
    // After the last frame the line ends, restarts and steps from 632 again.
    Clock::Set(5000 + 800);
    EXPECT_FALSE(line.Step(Clock::Now(), false, changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(line.Ended());
    line.Restart();
    // The clock still reads 5800. Restart must make the count begin anew here, as counting from
    // 5000 would end the line again at once.
    EXPECT_TRUE(line.Step(Clock::Now(), false, changed));
    EXPECT_EQ(line.OffsetX(), 632);
    EXPECT_FALSE(line.Ended());
    // A place far past any stage is set up without overflow.
    h.x = 0x7FFFFFFF;
    line.Take(h, {});
    EXPECT_TRUE(line.Setup(Clock::Now()));
    EXPECT_GT(line.Visible().Left, 1 << 20);
    // A step of 0, or one beyond the extent, leaves the line without motion.
    h.step = 0;
    line.Take(h, {});
    EXPECT_FALSE(line.Setup(Clock::Now()));
    // One pixel more than the 640-pixel picture.
    h.step = 641;
    line.Take(h, {});
    EXPECT_FALSE(line.Setup(Clock::Now()));
}

TEST(StreamLineMotion, ColourKeyFromThePalette) {
    StreamLine line;
    StreamLineHeader h;
    h.pictureWidth = 4, h.pictureHeight = 1, h.windowWidth = 1, h.windowHeight = 1, h.step = 1, h.depth = 8;
    h.keyFlags = 0x80, h.keyRed = 0x11, h.keyGreen = 0x22, h.keyBlue = 0x33;
    h.paletteCount = 3;
    // The key colour 11 22 33 packs to 0x112233. It stands here twice, and a duplicate must not
    // upset the search.
    const uint32_t palette[] = {0x112233, 0, 0x112233};
    line.Take(h, palette);
    ASSERT_TRUE(line.Setup(0));
    EXPECT_TRUE(line.KeyOn());
    // Off by one in blue alone: the key flag is still set, but without an exact match in the
    // palette the key stays off.
    const uint32_t none[] = {0x112234, 0, 0};
    line.Take(h, none);
    ASSERT_TRUE(line.Setup(0));
    EXPECT_FALSE(line.KeyOn());
}

TEST_F(SlpRig, ParametersQueryAndDrawing) {
    test::SlpRecipe recipe = test::StripeSlp(16, 4, 2, 4);
    // Rightwards motion starts at offset 0, so the first stripes of the picture are the ones drawn
    // below.
    recipe.direction = 1;
    recipe.keyFlags = 0x80;  // key black: index 0 is transparent
    Write("good.slp", test::WriteSlp(recipe));
    Prepare();
    ASSERT_EQ(Load("good"), 0);
    // Sub 4 with (1, 4, 10, 20, 300, 40, 5, 7), then sub 11 into globals 0..7.
    const int32_t values[8] = {1, 4, 10, 20, 300, 40, 5, 7};
    effects.CmdSetStreamLine(script, values);
    // Length 20, op 70, sub 11, then from byte 4 eight two-byte numbers of the globals that
    // receive the values: 4 + 8 x 2 = 20.
    uint8_t rec[20] = {20, 70, 11, 0};
    for (int i = 0; i < 8; ++i) WriteBE16(&rec[4 + 2 * i], uint16_t(i));
    effects.CmdQueryStreamLine(script, CommandRecord{rec, sizeof rec});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(script.params.current.globals[size_t(i)], values[i]) << i;
    // Drawn at (1, 2) while shown: window 4 x 4 at offset 0, index 0 skipped.
    const int32_t place[8] = {1, 2, 1, 2, 0, 0, 1, 0};
    effects.CmdSetStreamLine(script, place);
    effects.CmdStreamLineOn(script);
    EXPECT_TRUE(effects.Stream().running);
    // Every background pixel encodes its own place, so a transparent pixel can be told from one
    // drawn wrongly or shifted.
    test::FillCoded(*stage.BackImage, test::kNewTag);
    ASSERT_TRUE(effects.UpdateStage(0, 0, 0, 0, 0));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            // The stripes run diagonally through four indices. At (1, 2) the index is 3 and the
            // pixel 0x030303; at (2, 2) it is 0, so the background at stage (3, 4) shows through.
            const uint32_t index = uint32_t(x + y) % 4;
            const uint32_t want = index == 0 ? test::Coded(x + 1, y + 2, test::kNewTag) : index * 0x010101u;
            EXPECT_EQ(test::Pixel(*stage.NewStage, x + 1, y + 2), want) << x << "," << y;
        }
    // Column 5 is the first one right of the window, which covers 1 to 4. The picture is 16 wide,
    // so this proves that drawing stops at the window.
    EXPECT_EQ(test::Pixel(*stage.NewStage, 5, 2), test::Coded(5, 2, test::kNewTag));
    // Off freezes it (still drawn); reset removes it.
    effects.CmdStreamLineOff(script);
    EXPECT_FALSE(effects.Stream().running);
    EXPECT_TRUE(effects.Stream().shown);
    effects.ResetStreamLine(script);
    EXPECT_FALSE(effects.Stream().shown);
    EXPECT_FALSE(script.params.current.streamLineFile.IsRecorded());
}

}  // namespace
}  // namespace qen
