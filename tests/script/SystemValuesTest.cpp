/*
 * Checks what a script object answers when numbered system values are read and what changes when
 * they are written, together with the play clocks and version packing. The fixture hangs recording
 * fakes on the script, so a write can be followed from StoreVariable to a stored setting, to a
 * call on a neighbour, or to both. A read is answered from the script's own fields or from a fake.
 * Tables of codes and values carry many of the cases, and row order matters where a read empties a
 * counter. The timing tests use a manual clock, which makes elapsed time exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/BlendTables.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"
#include "tests/script/ScriptRig.h"

namespace qen {
namespace {

// A main window stand-in: fixed answers, and a record of what was asked of it.
class FakeHost : public SystemValueHost {
public:
    // Client and display sizes start out equal, so a test that must tell them apart has to change
    // one pair first.
    int32_t clientWidth = 640, clientHeight = 480, displayWidth = 640, displayHeight = 480;
    LayerGeometry layers[3];
    TypingCounters typing;
    InfoplateStatus plate;
    int32_t wheel = 0, left = 0, right = 0;
    std::vector<std::vector<int32_t>> readCountAsks;  // {row, position}
    bool packMode = false, messageShown = false, cdLoop = false, choicePicture = false;

    std::vector<std::vector<int32_t>> layerRects;  // {code, width, height}
    // The -1 in smoothedMemo means SelectSmoothedMemo has not been called; a call leaves 0 or 1.
    int redraws = 0, smoothedMemo = -1;

    int32_t ClientWidth() override { return clientWidth; }
    int32_t ClientHeight() override { return clientHeight; }
    int32_t DisplayWidth() override { return displayWidth; }
    int32_t DisplayHeight() override { return displayHeight; }
    int32_t DirectXVersion() override { return 0x700; }
    bool PackMode() override { return packMode; }
    int32_t OsVersionCode() override { return 0x40005; }
    int32_t OsBuildNumber() override { return 2195; }
    // Hands over the count and zeroes it, as the two click counters below do, so a second read
    // gives 0.
    int32_t TakeWheelNotches() override { return std::exchange(wheel, 0); }
    int32_t TakeLeftClicks() override { return std::exchange(left, 0); }
    int32_t TakeRightClicks() override { return std::exchange(right, 0); }
    TypingCounters Typing() override { return typing; }
    // Empties the field inside typing itself, so later copies returned by Typing() show 0 as well.
    int32_t TakeCompletedAlternatives() override { return std::exchange(typing.completedAlternatives, 0); }
    InfoplateStatus Infoplate() override { return plate; }
    int32_t GetReadCount(int32_t row, int32_t position) override {
        readCountAsks.push_back({row, position});
        // The remainder ties the answer to the position (100 gives 2, 101 gives 3), so a test can
        // tell which message was asked about.
        return position % 7;
    }
    LayerGeometry Layer(int index) override { return layers[index]; }
    void SetLayerRects(int code, int32_t w, int32_t h) override { layerRects.push_back({code, w, h}); }
    bool MessageWindowShown() override { return messageShown; }
    void SelectSmoothedMemo(bool smoothed) override { smoothedMemo = smoothed; }
    void RedrawMessageArea() override { ++redraws; }
    bool ChoicePictureLoaded() override { return choicePicture; }
    bool CdDefaultLoop() override { return cdLoop; }
    void SetCdDefaultLoop(bool on) override { cdLoop = on; }
};

// The neighbours the settings writes reach, recording what they were asked.
class FakeShell : public ShellServices {
public:
    bool fullScreen = false;
    std::vector<uint32_t> backWindows;
    bool IsFullScreen() override { return fullScreen; }
    void SetFullScreen(bool full) override { fullScreen = full; }
    void ShowBackWindow(uint32_t flags) override { backWindows.push_back(flags); }
};

class FakeMessages : public MessageServices {
public:
    // Has to be set before CmdMessageWindowShow runs, because that method writes through it; the
    // fixture's Attach does this.
    FakeHost* host = nullptr;
    std::vector<int32_t> shownPages;
    CommandResult CmdMessageWindowShow(QENScript&, bool show) override {
        // This is the flag FakeHost::MessageWindowShown returns, so a value written to 0xE001 can
        // be read back through the host.
        host->messageShown = show;
        return 0;
    }
    CommandResult CmdInfoplatePage(QENScript&, int16_t page) override {
        shownPages.push_back(page);
        return 0;
    }
};

class FakeEffects : public EffectServices {
public:
    // Holds the first argument of each UpdateStage call; an empty list proves that no stage update
    // was asked for.
    std::vector<uint32_t> updates;
    bool UpdateStage(uint32_t code, uint32_t, int, uint32_t, int) override {
        updates.push_back(code);
        return true;
    }
};

class FakeMedia : public MediaServices {
public:
    // Indexed by channel number. Zero stands for a silent channel, and a test sets other values to
    // make a channel count as sounding.
    int soundState[5] = {0, 0, 0, 0, 0};
    std::vector<std::vector<int>> applied;  // {channel, left, right}
    int GetSoundState(QENScript&, int channel) override { return soundState[channel]; }
    void ApplyChannelLevels(QENScript&, int channel, int left, int right) override {
        applied.push_back({channel, left, right});
    }
};

// Owns the fakes and one script wired to them. The script is declared last, so it is destroyed
// first, while the fakes it points to still exist.
class SystemValuesTest : public ::testing::Test {
protected:
    void SetUp() override { Attach(*script); }
    // The service pointers live on the script object, so each newly made script needs this call
    // before it is used with the fakes.
    void Attach(QENScript& s) {
        s.systemHost = &host;
        s.shell = &shell;
        s.message = &messages;
        s.effects = &effects;
        s.media = &media;
        messages.host = &host;
    }
    int32_t Read(uint16_t code) { return script->ReadSystemValue(code); }
    // The result is the yield request: 1 when the script should give way after the write, 0 when
    // it can run on.
    int32_t Write(uint16_t code, int32_t v) { return script->StoreVariable(code, v); }

    FakeHost host;
    FakeShell shell;
    FakeMessages messages;
    FakeEffects effects;
    FakeMedia media;
    std::unique_ptr<QENScript> script = std::make_unique<QENScript>();
};

TEST_F(SystemValuesTest, UnknownCodesReadMinusOneAndIgnoreWrites) {
    for (uint16_t code : {0xC00C, 0xC03D, 0xD000, 0xDFFF, 0xE055, 0xFFFF, 0x8000, 0xA000, 0xBFFF})
        EXPECT_EQ(Read(code), -1) << std::hex << code;
    const auto before = script->params.current.ToBytes();
    // Read-only codes are mixed with unknown ones here: 0xC002, 0xC010, 0xE02C and 0xE031 give
    // real answers in other tests, yet a write to them must change nothing.
    for (uint16_t code : {0xC002, 0xC010, 0xE02C, 0xE031, 0xE055, 0xA000, 0xBFFF}) {
        EXPECT_EQ(Write(code, 12345), 0) << std::hex << code;
        // The direct entry point has to refuse the same codes as StoreVariable does.
        EXPECT_EQ(script->WriteSystemValue(code, 12345), 0) << std::hex << code;
    }
    // Comparing the serialized record catches a stray write to any field that ToBytes covers,
    // without naming the fields.
    EXPECT_EQ(script->params.current.ToBytes(), before);
    EXPECT_TRUE(host.layerRects.empty());
}

TEST_F(SystemValuesTest, OnlyFullScreenAndMessageWindowAskForAYield) {
    // Any nonzero value should count as on, so 5 is written and 1 is read back.
    EXPECT_EQ(Write(0xE000, 5), 1);
    EXPECT_TRUE(shell.fullScreen);
    EXPECT_EQ(Read(0xE000), 1);
    EXPECT_EQ(Write(0xE001, 1), 1);
    EXPECT_EQ(Read(0xE001), 1);
    // Hiding the window asks for a yield just as showing it does: the request depends on the code,
    // not on the value.
    EXPECT_EQ(Write(0xE001, 0), 1);
    EXPECT_FALSE(host.messageShown);
    // The sweep includes the read-only codes 0xE02C to 0xE031, which must also return 0.
    for (uint16_t code = 0xE002; code <= 0xE054; ++code) EXPECT_EQ(Write(code, 1), 0) << std::hex << code;
}

TEST_F(SystemValuesTest, StartValues) {
    struct Case { uint16_t code; int32_t want; };
    // Several of these are also the values that the write test below expects when an unusable
    // value is replaced, such as 4 for 0xE010 and 2 for 0xE019. Changing a default may therefore
    // affect both tables.
    const Case cases[] = {
        {0xE002, 1}, {0xE004, 10125}, {0xE009, 0}, {0xE00A, 0}, {0xE00B, 0}, {0xE00C, 1}, {0xE00E, '@'},
        {0xE00F, 0}, {0xE010, 4}, {0xE013, 0}, {0xE014, 0}, {0xE015, 0}, {0xE016, 0}, {0xE017, 0},
        {0xE018, 0}, {0xE019, 2}, {0xE01A, 1}, {0xE01B, 0}, {0xE01C, 0}, {0xE01D, 0}, {0xE036, 400},
        {0xE037, 400}, {0xE038, 48}, {0xE039, 8}, {0xE03A, 1}, {0xE03B, 0}, {0xE03C, 0xFFFFFF},
        {0xE03D, 0}, {0xE03E, 0}, {0xE03F, 32}, {0xE040, 0}, {0xE041, 1}, {0xE043, 0}, {0xE044, '|'},
        {0xE045, 0}, {0xE046, 0}, {0xE048, 1}, {0xE049, 0}, {0xE04D, 0}, {0xE04E, 10}, {0xE04F, 10},
        {0xE050, 1}, {0xE051, 0}, {0xE052, 0}, {0xE053, 0}, {0xE054, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.code), c.want) << std::hex << c.code;
}

// Each row on a fresh script object: write one value, read it back.
TEST_F(SystemValuesTest, WritesStoreClampAndReplace) {
    // Some codes look at just the low 16 bits, taken as signed. 0x10032 becomes 50 and 0x10064
    // becomes 100. 70000 becomes 70000 - 65536 = 4464, which fits 0xE037 but is cut to 100 by
    // 0xE034. 0x18000 leaves 0x8000, or -32768, which 0xE03F raises to its lower limit of -1000.
    struct Case { uint16_t code; int32_t write, readBack; };
    // Unsuitable values are handled in different ways. Levels and positions are clamped, as when
    // 0xE038 turns 500 into 320. Choices fall back to a fixed value: 6 for 0xE019 gives 2, not the
    // nearest valid choice. Bit sets lose their unknown bits, so 0xFF for 0xE01A leaves 0x83 and
    // 0x1234 for 0xE04E leaves 0x234. On/off codes differ too: 9 turns 0xE009 on, while 0xE015
    // accepts 1 alone and reads 2 as off. 0xE00C and 0xE03E keep the sign, and 0xE040 widens 1 and
    // -1 to 2 and -2.
    const Case cases[] = {
        {0xE002, 0, 0},
        {0xE004, 0x12710, 10000},
        {0xE005, 5, 1},
        {0xE008, -1, 1},
        {0xE009, 9, 1},
        {0xE00B, 7, 0}, {0xE00B, 3, 3}, {0xE00B, -1, 0},
        {0xE00C, -5, -1}, {0xE00C, 0, 0}, {0xE00C, 9, 1},
        {0xE00E, 'x', 'x'}, {0xE00E, 200, '@'}, {0xE00E, -1, '@'}, {0xE00E, 0x17F, '@'},
        {0xE010, 8, 4}, {0xE010, 16, 16}, {0xE010, 0, 0},
        {0xE011, 300, 255}, {0xE011, -3, 0}, {0xE012, 256, 255},
        {0xE013, 3, 1},
        {0xE014, -1, -1},
        {0xE015, 1, 1}, {0xE015, 0, 0}, {0xE015, 2, 0},
        {0xE016, 2, 0}, {0xE016, 1, 1}, {0xE017, 1, 1},
        {0xE018, 12345, 12345},
        {0xE019, 3, 3}, {0xE019, 1, 1}, {0xE019, 6, 2},
        {0xE01A, 0xFF, 0x83},
        {0xE01B, 4, 1},
        {0xE01D, 4, 1},
        {0xE01E, 300, 300}, {0xE01E, -1, 480},
        {0xE01F, 20000, 10000}, {0xE01F, -20000, -10000},
        {0xE032, 150, 100}, {0xE032, -1, 0}, {0xE033, 0x10032, 50}, {0xE034, 70000, 100},
        {0xE035, 0x112233, 0x112233},
        {0xE036, 20000, 16000}, {0xE036, -5, 0}, {0xE036, 0x10064, 100}, {0xE037, 70000, 4464},
        {0xE038, 500, 320}, {0xE038, -1, 0}, {0xE038, 100, 100},
        {0xE039, -500, -400}, {0xE039, 500, 400},
        {0xE03A, 0, 0},
        {0xE03B, 2, 0}, {0xE03B, 1, 1},
        {0xE03C, 0x12345678, 0x345678},
        {0xE03D, 1, 0},  // no choice picture loaded
        {0xE03E, 3, 1}, {0xE03E, -7, -1}, {0xE03E, -1, -1},
        {0xE03F, 20000, 10000}, {0xE03F, -2000, -1000}, {0xE03F, 0x18000, -1000},
        {0xE040, 1, 2}, {0xE040, -1, -2}, {0xE040, -2, -2}, {0xE040, 2, 2},
        {0xE041, 2, 0},
        {0xE042, 5, 1},
        {0xE044, 0x1FF, 0x7F},
        {0xE048, 5, 1}, {0xE048, -1, 0},
        {0xE04A, 0x1F, 0xF},
        {0xE04B, -2, -2},
        {0xE04D, 7, 3},
        {0xE04E, 0x1234, 0x234}, {0xE04F, -1, 0xFFF},
        {0xE050, 1, 1}, {0xE050, 0, 0},
        {0xE051, 1, 1}, {0xE054, 3, 0},
    };
    for (const auto& c : cases) {
        // A fallback could be mistaken for a value left by the row before, so the script is
        // renewed. The fakes are shared by all rows and keep their state.
        script = std::make_unique<QENScript>();
        Attach(*script);
        EXPECT_EQ(Write(c.code, c.write), 0) << std::hex << c.code << " := " << std::dec << c.write;
        EXPECT_EQ(Read(c.code), c.readBack) << std::hex << c.code << " := " << std::dec << c.write;
    }
}

TEST_F(SystemValuesTest, SettingsKeptInTheSlotRecord) {
    Write(0xE004, 10500);
    // The record holds the distance from 10000, so 10500 is kept as 500, while antiJagWidthFactor
    // takes the full number.
    EXPECT_EQ(script->params.current.antiJagOffset, 500);
    EXPECT_EQ(script->antiJagWidthFactor, 10500u);
    Write(0xE005, 1);
    // The choice also goes to the host at once, not just into the record.
    EXPECT_EQ(host.smoothedMemo, 1);
    Write(0xE007, 1);
    // 0xE005 and 0xE007 set elements 0 and 2 and must leave the other two alone.
    const std::array<uint8_t, 4> smooth = {1, 0, 1, 0};
    EXPECT_EQ(script->params.current.smoothText, smooth);
    // A loaded slot brings its own values.
    script->params.current.smoothText = {0, 1, 0, 0};
    // Reads have to look at the record each time; a copy kept from the writes above would still
    // answer 1 here.
    EXPECT_EQ(Read(0xE005), 0);
    EXPECT_EQ(Read(0xE006), 1);
    Write(0xE035, 0x112233);
    // The colour is held with its bytes in reverse order, 0x112233 as 0x332211, although a read of
    // 0xE035 gives the written form back.
    EXPECT_EQ(script->movieBackdropColour, 0x332211u);
}

TEST_F(SystemValuesTest, CdRepeatMarksTheRememberedTrackOfTheMainScript) {
    // A reference, so the checks below see what the writes do to the live record.
    SaveSlotRecord& r = script->params.current;
    Write(0xE003, 1);
    EXPECT_TRUE(host.cdLoop);
    EXPECT_EQ(Read(0xE003), 1);
    EXPECT_EQ(r.cdLoopMode, 0);  // no track remembered
    r.cdTrack = 3;
    // With a track remembered, turning repeat on marks it with mode 2, whatever nonzero value was
    // written.
    Write(0xE003, 7);
    EXPECT_EQ(r.cdLoopMode, 2);
    // In a nested script the write still reaches the host's default, but the remembered track
    // keeps its mode.
    script->params.nestingCount = 1;
    Write(0xE003, 0);
    EXPECT_FALSE(host.cdLoop);
    EXPECT_EQ(r.cdLoopMode, 2);
    script->params.nestingCount = 0;
    Write(0xE003, 0);
    EXPECT_EQ(r.cdLoopMode, 0);
}

TEST_F(SystemValuesTest, SkipSettingsGoToTheSavedPairWhileReadSkipIsForced) {
    // While this flag is set, the live skip values must stay at 0, so a write to 0xE013 is parked
    // in savedSkipMode.
    script->settings.readSkipForced = 1;
    Write(0xE013, 1);
    Write(0xE015, 1);
    EXPECT_EQ(Read(0xE013), 0);
    EXPECT_EQ(Read(0xE015), 0);
    EXPECT_EQ(script->settings.savedSkipMode, 1);
    EXPECT_EQ(script->settings.savedSkipPageAtOnce, 0);
}

TEST_F(SystemValuesTest, MessageWindowRedraws) {
    Write(0xE019, 1);  // hidden, no pause
    Write(0xE01A, 0x03);  // bit 0 set: stays hidden
    EXPECT_EQ(host.redraws, 0);
    // With bit 0 clear, the hidden state ends: 0xE019 drops from 1 to 0 and one redraw is asked
    // for.
    Write(0xE01A, 0x02);
    EXPECT_EQ(Read(0xE019), 0);
    EXPECT_EQ(host.redraws, 1);
    Write(0xE01A, 0x00);  // not hidden any more: nothing to redraw
    EXPECT_EQ(host.redraws, 1);

    // The 5 is stored as 1. That differs from the starting 0, so the drawn flag is cleared and a
    // redraw follows. Writing 1 next is no change and must not redraw.
    Write(0xE01C, 5);
    EXPECT_EQ(Read(0xE01C), 1);
    EXPECT_EQ(script->settings.messageWindowDrawn, 0);
    EXPECT_EQ(host.redraws, 2);
    Write(0xE01C, 1);  // unchanged
    EXPECT_EQ(host.redraws, 2);
    Write(0xE01C, 0);
    EXPECT_EQ(host.redraws, 3);
    EXPECT_EQ(Read(0xE01C), 0);
}

TEST_F(SystemValuesTest, ImmediateEffects) {
    // The starting value is already 1, so this write must not cause a stage update.
    Write(0xE002, 1);  // unchanged
    EXPECT_TRUE(effects.updates.empty());
    Write(0xE002, 2);
    EXPECT_EQ(effects.updates, (std::vector<uint32_t>{2}));  // compose only

    // The stored levels go over as attenuations (100 less the level).
    script->params.current.soundAttenuation = {10, 20, 30, 40, 50, 60, 70, 80};
    // States 1 and 3 both count as sounding; channel 2 stays at 0, so no levels may be sent for
    // it.
    media.soundState[1] = 1;
    media.soundState[3] = 3;
    media.soundState[4] = 1;
    Write(0xE032, 50);
    Write(0xE033, 50);  // channel 2 is silent
    Write(0xE034, 50);
    // Each sounding channel gets its own pair from the record: channel 1 has elements 0 and 1,
    // channel 3 has 4 and 5, channel 4 has 6 and 7. The 50 just written does not appear in these
    // pairs.
    const std::vector<std::vector<int>> applied = {{1, 10, 20}, {3, 50, 60}, {4, 70, 80}};
    EXPECT_EQ(media.applied, applied);

    host.plate.pageCount = 3;
    host.plate.currentPage = 1;
    // With three pages the valid numbers are 0 to 2, so 3 and -1 must be dropped without a call.
    for (int32_t page : {2, 3, -1, 0}) Write(0xE047, page);
    EXPECT_EQ(messages.shownPages, (std::vector<int32_t>{2, 0}));
    // The read comes from the host's plate. FakeMessages records page requests without changing
    // that plate, so it still says 1.
    EXPECT_EQ(Read(0xE047), 1);

    // Without a loaded picture the same write reads back 0, as the table of writes shows.
    host.choicePicture = true;
    Write(0xE03D, 1);
    EXPECT_EQ(Read(0xE03D), 1);
    Write(0xE03C, 1);  // the edge colour leaves the picture-style choice alone
    EXPECT_EQ(Read(0xE03D), 1);
    Write(0xE03D, 2);
    EXPECT_EQ(Read(0xE03D), 0);

    Write(0xE04A, 0x13);
    // The shell gets the flags after masking: 0x13 loses bit 4 and arrives as 3.
    EXPECT_EQ(shell.backWindows, (std::vector<uint32_t>{3}));
}

TEST_F(SystemValuesTest, LayerPositions) {
    // The order is left, top, right, bottom, width, height. Layer 1 shows it: 10 + 200 = 210 and
    // 20 + 300 = 320.
    host.layers[0] = {0, 0, 800, 600, 800, 600};
    host.layers[1] = {10, 20, 210, 320, 200, 300};
    host.layers[2] = {0, 0, 0, 0, 0, 0};
    const auto& pos = script->params.current.layerPositions;
    Write(0xE01E, 480);

    Write(0xE020, 30000);  // out of range: centred on the display
    // Centring gives (640 - 800) / 2 = -80.
    EXPECT_EQ(pos[0], -80);
    Write(0xE021, 100);
    // This code sets the vertical centre, while the record holds the top edge: 100 - 600 / 2 =
    // -200.
    EXPECT_EQ(pos[1], -200);
    Write(0xE022, 30000);  // an edge ignores it
    EXPECT_EQ(pos[0], -80);
    Write(0xE022, -19999);
    EXPECT_EQ(pos[0], -19999);
    Write(0xE024, 100);
    // The horizontal centre of layer 1, 100 - 200 / 2 = 0.
    EXPECT_EQ(pos[2], 0);
    Write(0xE025, 0);  // bottom edge on the stage bottom
    // The value is the gap between the bottom edge and the stage bottom, so the top edge is 480 -
    // 0 - 300 = 180; a gap of 30 gives 150.
    EXPECT_EQ(pos[3], 180);
    // Out of range, but not ignored as it is for 0xE022: the layer ends up where a gap of 0 puts
    // it, and the host is still called.
    Write(0xE025, 20000);
    EXPECT_EQ(pos[3], 180);
    Write(0xE025, 30);
    EXPECT_EQ(pos[3], 150);
    Write(0xE02B, -5);
    EXPECT_EQ(pos[5], -5);
    // Nine layer writes make eight calls, because the ignored 30000 for 0xE022 makes none. Layers
    // 0, 1 and 2 go by the codes 1, 5 and 6.
    const std::vector<std::vector<int32_t>> calls = {
        {1, 800, 600}, {1, 800, 600}, {1, 800, 600}, {5, 200, 300},
        {5, 200, 300}, {5, 200, 300}, {5, 200, 300}, {6, 0, 0},
    };
    EXPECT_EQ(host.layerRects, calls);

    struct Case { uint16_t code; int32_t want; };
    // Reads use the host's geometry, not the positions stored above, so 0xE022 gives 0 and not
    // -19999. Centres are midpoints, (10 + 210) / 2 = 110, and 0xE025 is the gap 480 - 320 = 160.
    const Case reads[] = {
        {0xE020, 400}, {0xE021, 300}, {0xE022, 0}, {0xE023, 0},
        {0xE024, 110}, {0xE025, 160}, {0xE026, 10}, {0xE027, 20},
        {0xE02C, 800}, {0xE02D, 600}, {0xE02E, 200}, {0xE02F, 300}, {0xE030, 0}, {0xE031, 0},
    };
    for (const auto& c : reads) EXPECT_EQ(Read(c.code), c.want) << std::hex << c.code;
}

TEST_F(SystemValuesTest, Information) {
    ScopedManualClock clock(1000);
    Clock::OverrideLocalTime(LocalDateTime{2026, 12, 31, 13, 45, 59, 0, 4});
    // MmxAvailable outlives this test, so its value is kept here and put back at the end.
    const bool mmx = MmxAvailable;
    MmxAvailable = true;
    // Six different numbers, so a code that picks the wrong entry shows up; 0xC00D, for example,
    // must find element 4.
    script->mutes = {10, 11, 12, 13, 14, 15};
    host.packMode = true;
    host.typing = {7, 9, 2, 30, {1, 2, 3, 4}, 2, 0x5};
    SaveSlotRecord& r = script->params.current;
    r.argumentCount = 2;
    // All five can be read whatever argumentCount says: 0xC01C gives the fifth, 15, with a count
    // of 2.
    r.arguments = {11, 12, 13, 14, 15};
    r.colourFill = {1, 0x10, 0x20, 0x30};
    r.backgroundFilter = 3;
    r.faceplateFrames = {0x81, 0, 0, 0};
    script->programVersion = PackFileVersion("1.9.1.0");
    script->infoplateRedrawFlag = 1;
    script->lastMessageReadCount = 4;
    host.plate = {true, false, 6, 0};

    struct Case { uint16_t code; int32_t want; };
    const Case cases[] = {
        {0xC000, 1}, {0xC001, 129}, {0xC002, 13 * 3600 + 45 * 60 + 59},
        {0xC006, int32_t(29 | 45 << 5 | 13 << 11 | 31 << 16 | 12 << 21 | 25u << 25)},
        {0xC007, 640}, {0xC008, 480}, {0xC009, 0x700}, {0xC00A, 1}, {0xC00B, 1}, {0xC00C, -1},
        {0xC00D, 14}, {0xC00E, 11}, {0xC00F, 12}, {0xC010, 10}, {0xC011, 15}, {0xC012, 1},
        {0xC013, 7}, {0xC014, 5}, {0xC015, 2}, {0xC016, 30},
        {0xC017, 2}, {0xC018, 11}, {0xC01C, 15},
        {0xC01D, 0x30201001}, {0xC01E, 0x00030000}, {0xC01F, 0x81},
        {0xC020, 1}, {0xC023, 4}, {0xC024, 5}, {0xC025, 0}, {0xC02B, 0},
        {0xC02C, 5}, {0xC02C, 0}, {0xC024, 0},
        {0xC02D, 2}, {0xC02E, 0}, {0xC02F, 1009}, {0xC030, 1000}, {0xC031, 0x40005}, {0xC032, 2195},
        {0xC033, 1}, {0xC034, 0}, {0xC035, 1}, {0xC036, 6}, {0xC03B, 4}, {0xC03C, 256},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.code), c.want) << std::hex << c.code;
    host.plate.visible = true;
    EXPECT_EQ(Read(0xC034), 1);
    // A missing picture outranks the visible flag, which is still true here, and gives -2.
    host.plate.hasPicture = false;
    EXPECT_EQ(Read(0xC034), -2);
    MmxAvailable = false;
    EXPECT_EQ(Read(0xC00A), 0);
    MmxAvailable = mmx;
}

// 0xC03C: the read count of the first message of the main script's chain at
// or after its current offset, whichever script runs.
TEST_F(SystemValuesTest, ReadCountOfTheNextMessage) {
    // The rig supplies a script that can load bytes; Attach then points it at this fixture's host,
    // whose log is checked below.
    test::ScriptRig rig;
    Attach(*rig.script);
    test::ScriptBytes b;
    // Two messages (code 12): serial in bytes 4-7, the next link in 9-11.
    b.Bytes({12, 12, 0, 0, 0, 0, 0, 100, 0, 0, 0, 16})
        .Cmd(18, {0, 0})
        .Bytes({12, 12, 0, 0, 0, 0, 0, 101, 0, 0xFF, 0xFF, 0xFF});
    // The first message takes 12 bytes and the command after it 4, so the second starts at 16, the
    // number in the first one's link. Links and serials have their high byte first, and 0xFFFFFF
    // ends the chain.
    rig.LoadMain(b);
    QENScript& s = *rig.script;
    s.messageChainStart = 0;
    s.mainReadFlagRow = 3;
    // Makes another cursor the current one, to prove that the search still starts from mainCursor.
    s.currentCursor = &s.bodyCursor;
    struct Case { uint32_t offset; int32_t want; };
    // A message exactly at the offset counts, so 0 and 16 find the messages starting there, while
    // 1 is already past the first. At 17 none is left and the answer is 256.
    const Case cases[] = {{0, 100 % 7}, {1, 101 % 7}, {16, 101 % 7}, {17, 256}};
    for (const auto& c : cases) {
        s.mainCursor.currentOffset = c.offset;
        EXPECT_EQ(s.ReadSystemValue(0xC03C), c.want) << c.offset;
    }
    // Three entries for four reads: when no message is found, the host must not be asked.
    const std::vector<std::vector<int32_t>> asks = {{3, 100}, {3, 101}, {3, 101}};
    EXPECT_EQ(host.readCountAsks, asks);
    // A start of -1 means there is no chain, so even offset 0 gives 256.
    s.messageChainStart = -1;
    s.mainCursor.currentOffset = 0;
    EXPECT_EQ(s.ReadSystemValue(0xC03C), 256);
}

TEST_F(SystemValuesTest, InputCountersResetWhenRead) {
    host.wheel = 3;
    host.left = 2;
    host.right = 1;
    const uint16_t codes[] = {0xC038, 0xC039, 0xC03A};
    // Three different counts, so codes that were swapped would fail.
    const int32_t first[] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Read(codes[i]), first[i]);
        EXPECT_EQ(Read(codes[i]), 0);
    }
}

TEST(PlayClock, RunsOnAcrossMidnight) {
    ScopedManualClock clock;
    Clock::OverrideLocalTime(LocalDateTime{2026, 12, 31, 23, 59, 59, 500, 4});
    auto script = std::make_unique<QENScript>();
    script->playClock.Start();
    // 1,200 ms pass, read below as 1 second, 120 hundredths and 12 tenths. Time of day alone would
    // run backwards here, so the date has to be part of the sum.
    Clock::OverrideLocalTime(LocalDateTime{2027, 1, 1, 0, 0, 0, 700, 5});
    EXPECT_EQ(script->ReadSystemValue(0xC003), 1);
    EXPECT_EQ(script->ReadSystemValue(0xC004), 120);
    EXPECT_EQ(script->ReadSystemValue(0xC005), 12);
}

// Op 74 restarts the clock only when its byte 2 is 0.
TEST(PlayClock, RestartCommand) {
    ScopedManualClock clock;
    Clock::OverrideLocalTime(LocalDateTime{2026, 12, 31, 10, 0, 0, 0, 4});
    test::ScriptRig rig;
    rig.script->playClock.Start();
    test::ScriptBytes b;
    // The first command has 1 in byte 2 and must leave the clock at 5 seconds; the second has 0
    // and restarts it. At four bytes each, they leave the cursor at 8.
    b.Cmd(74, {1, 0}).Cmd(74, {0, 0});
    rig.LoadMain(b);
    Clock::OverrideLocalTime(LocalDateTime{2026, 12, 31, 10, 0, 5, 0, 4});
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->ReadSystemValue(0xC003), 5);
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->ReadSystemValue(0xC003), 0);
    EXPECT_EQ(rig.script->mainCursor.currentOffset, 8u);
}

TEST(PlayTime, CountsWholeSecondsAndKeepsTheRest) {
    // Start near the top of the 32-bit timer so the count crosses the wrap.
    ScopedManualClock clock(0xFFFFFE00u);
    auto script = std::make_unique<QENScript>();
    EXPECT_EQ(script->ReadSystemValue(0xC037), 0);
    // The start is 512 ms below the wrap, so this step crosses it, and the difference must be
    // taken in unsigned arithmetic.
    Clock::Advance(600);
    EXPECT_EQ(script->ReadSystemValue(0xC037), 0);
    Clock::Advance(600);
    EXPECT_EQ(script->ReadSystemValue(0xC037), 1);
    // The 200 ms left over from 1,200 make up a full second with these 800. If each read dropped
    // the rest, the count would still be 1.
    Clock::Advance(800);  // 2,000 ms in all
    EXPECT_EQ(script->ReadSystemValue(0xC037), 2);
    Clock::Advance(1500);
    EXPECT_EQ(script->ReadSystemValue(0xC037), 3);
    Clock::Advance(500);
    EXPECT_EQ(script->ReadSystemValue(0xC037), 4);

    // Counting goes on from 100 at the current tick, so the next second is full only after 1,000
    // ms more.
    script->RestartPlayTime(100);
    Clock::Advance(999);
    EXPECT_EQ(script->UpdatePlayTime(), 100);
    Clock::Advance(1);
    EXPECT_EQ(script->UpdatePlayTime(), 101);
}

TEST(PlayTime, SlotWrites) {
    ScopedManualClock clock(5000);
    auto script = std::make_unique<QENScript>();
    Clock::Advance(2500);
    // The memory slot records the time but leaves the counters as they were.
    EXPECT_EQ(script->TakeSlotPlayTime(true), 2);
    EXPECT_EQ(script->lastSaveTime, 7500u);
    EXPECT_EQ(script->playSeconds, 0);
    EXPECT_EQ(script->playBase, 5000u);
    Clock::Advance(600);
    // The earlier call left the base at 5000, so this one covers all 3,100 ms. It counts 3 seconds
    // and moves the base on by 3,000.
    EXPECT_EQ(script->TakeSlotPlayTime(false), 3);
    EXPECT_EQ(script->keptPlaySeconds, 0);
    EXPECT_EQ(script->playSeconds, 3);
    EXPECT_EQ(script->playBase, 8000u);  // the 100 ms rest is kept
}

TEST(FileVersion, PacksOneBytePerPart) {
    struct Case { const char* text; uint32_t want; };
    // Each part shifts the earlier ones up by 8 bits, so short versions are not padded: "2.10" is
    // 0x020A. A fifth part pushes the first out of the 32 bits. In "1.300", 300 is 0x12C and
    // leaves 0x2C. A trailing dot adds no part, and letters are skipped.
    const Case cases[] = {
        {"1.9.1.0", 0x01090100}, {"1.9.1.0.", 0x01090100}, {"", 0}, {"2.10", 0x020A},
        {"1.300", 0x012C},  // a part keeps its low 8 bits
        {"1.2.3.4.5", 0x02030405},  // only the last four parts remain
        {"v1.2b", 0x0102},
    };
    for (const auto& c : cases) EXPECT_EQ(PackFileVersion(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace qen
