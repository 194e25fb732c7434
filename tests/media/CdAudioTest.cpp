// CD audio on a fake drive: ops 54 and 57 through the script engine, the
// end notice with and without looping, mutes and nesting; the drive table's
// labels and the game-disc search.
#include <gtest/gtest.h>

#include "data/ConfigBlock.h"
#include "media/MediaUnit.h"
#include "script/QenScriptUnit.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

// Runs script commands against a scripted CD device and checks both what reached the device and
// what the script remembers. CdRig hands a FakeCd to a MediaUnit, points the script engine at that
// unit, and keeps a raw pointer to read the recorded calls afterwards. Run assembles one command,
// loads it as the main script and executes it; State does the same with op 57 and reads the answer
// from variable 1. The drive table tests skip the script and feed FakeDrives straight into
// ScanDrives and FindGameDisc.
class FakeCd : public CdDevice {
public:
    bool present = true;
    bool opened = false;
    std::string openedOn;
    std::vector<std::string> calls;
    bool Open(const std::string& drive) override {
        openedOn = drive, opened = true;
        return true;
    }
    void Close() override { opened = false; }
    // Tracks up to 9 exist and all last 3:20.10, which is where the expected "play 3 to 3:20.10"
    // comes from; a higher number stands for a track the disc lacks.
    std::optional<Tmsf> TrackLength(int track) override {
        if (track > 9) return std::nullopt;
        return Tmsf{uint8_t(track), 3, 20, 10};
    }
    bool Play(const Tmsf& from, const Tmsf& to) override {
        calls.push_back("play " + std::to_string(from.track) + " to " + std::to_string(to.minutes) + ":" +
                        std::to_string(to.seconds) + "." + std::to_string(to.frames));
        return true;
    }
    bool Stop() override {
        calls.push_back("stop");
        return true;
    }
    int MediaPresent() override { return present ? 1 : 0; }
    uint32_t Id() const override { return 7; }
};

class FakeDrives : public DriveTable {
public:
    std::vector<DriveInfo> drives;
    std::vector<std::string> files;
    std::vector<std::string> readable;
    std::vector<DriveInfo> List() override { return drives; }
    bool VolumeInfoOk(const std::string& root) override {
        return std::find(readable.begin(), readable.end(), root) != readable.end();
    }
    // Paths match by exact text, so a test must list them just as the search builds them:
    // "D:G_KEY.DAT" here, but "F:\\" for the volume check.
    bool FileExists(const std::string& path) override {
        return std::find(files.begin(), files.end(), path) != files.end();
    }
};

struct CdRig {
    test::ScriptRig rig;
    MediaUnit unit;
    FakeCd* fake = nullptr;
    CdRig() {
        auto f = std::make_unique<FakeCd>();
        fake = f.get();
        unit.UseCdDevice(std::move(f));
        rig.script->media = &unit;
    }
    // Members die in reverse order, so unit goes before rig; the script must stop pointing at unit
    // before that happens.
    ~CdRig() { rig.script->media = &rig.media; }
    CommandResult Run(const std::string& text) {
        rig.LoadMain(AssembleScript(text));
        return rig.script->ExecuteCommand();
    }
    int32_t State() {
        EXPECT_EQ(Run("op57 v:g1"), 0);
        return rig.script->ReadVariable(1);
    }
};

// op 54: [4] literal flag, [5] loop byte, [6..7] track.
std::string Track(int track, int loop) { return "op54 b:0 b:0 b:1 b:" + std::to_string(loop) + " w:" + std::to_string(track); }

TEST(CdAudio, PlayLoopStopAndRemember) {
    struct Row {
        const char* what;
        int loop;
        bool loops;
        uint8_t mode;
    };
    // Loop byte 0 leaves the choice to the device default and ends up the same as 2: looping,
    // remembered as mode 2. Byte 1 plays once and is remembered as mode 0.
    for (const Row& r : {Row{"device default (loop)", 0, true, 2}, Row{"once", 1, false, 0}, Row{"loop", 2, true, 2}}) {
        CdRig c;
        EXPECT_EQ(c.State(), -1) << r.what;  // nothing opened yet
        EXPECT_EQ(c.Run(Track(3, r.loop)), 0) << r.what;
        EXPECT_EQ(c.fake->calls.back(), "play 3 to 3:20.10") << r.what;
        EXPECT_EQ(c.unit.cd.loop, r.loops) << r.what;
        EXPECT_EQ(c.rig.script->params.current.cdTrack, 3) << r.what;
        EXPECT_EQ(c.rig.script->params.current.cdLoopMode, r.mode) << r.what;
        EXPECT_EQ(c.State(), 1) << r.what;
        // Starts at a value the notice doesn't produce here, so the check proves OnNotify wrote
        // it: 1 when the track starts over, 2 when it has ended.
        int result = -1;
        EXPECT_TRUE(c.unit.cd.IsDevice(7));
        c.unit.cd.OnNotify(result);
        EXPECT_EQ(result, r.loops ? 1 : 2) << r.what;
        EXPECT_EQ(c.State(), r.loops ? 1 : 0) << r.what;
    }
    CdRig c;
    c.Run(Track(2, 2));
    EXPECT_EQ(c.Run(Track(0, 0)), 0);
    EXPECT_EQ(c.fake->calls.back(), "stop");
    EXPECT_EQ(c.rig.script->params.current.cdTrack, 0);
    c.fake->present = false;
    EXPECT_EQ(c.State(), -1);  // no disc
    EXPECT_EQ(c.Run(Track(12, 1)), 0);  // a track the disc lacks: nothing plays
    EXPECT_EQ(c.fake->calls.back(), "stop");
}

TEST(CdAudio, MutedAndNested) {
    CdRig c;
    c.rig.script->mutes[QENScript::kMuteCd] = 1;
    c.Run(Track(4, 2));
    EXPECT_TRUE(c.fake->calls.empty());
    EXPECT_EQ(c.rig.script->params.current.cdTrack, 4);  // remembered for the unmute
    c.rig.script->mutes[QENScript::kMuteCd] = 0;
    // Inside a nested script the track still plays, but the remembered one stays 4, the value from
    // the outer level.
    c.rig.script->params.nestingCount = 1;
    c.Run(Track(5, 2));
    EXPECT_EQ(c.fake->calls.back(), "play 5 to 3:20.10");
    EXPECT_EQ(c.rig.script->params.current.cdTrack, 4);
    c.rig.script->params.nestingCount = 0;
}

TEST(CdAudio, OpensOnTheChosenDriveUnderItsAlias) {
    CdRig c;
    c.unit.cdDriveText = "Q:";
    c.Run(Track(1, 1));
    EXPECT_EQ(c.fake->openedOn, "Q:");
    EXPECT_EQ(c.unit.cd.alias, "GAME-CD:Q:");
    CDAudio plain(c.unit.cdDevice.get());
    // The prefix "GAME-CD:" and 100 letters make 108 characters; the alias is cut to 63.
    ASSERT_TRUE(plain.Open(std::string(100, 'x')));
    EXPECT_EQ(plain.alias.size(), 63u);
    // The machine's own device opens nothing: op 57 says no disc.
    CDAudio none(nullptr);
    EXPECT_FALSE(none.Open(""));
    EXPECT_EQ(none.NoDisc(), -1);
}

TEST(CdAudio, DriveLabelsAndTheGameDisc) {
    FakeDrives d;
    // Entries land at letter minus 'A', in either case: 'c' goes to 2, 'D' to 3, 'G' to 6. The
    // label is the display name without its last five characters, " (C:)".
    d.drives = {{'c', 3, "System (C:)"}, {'D', 5, "GAMEDISC (D:)"}, {'E', 5, "GAMEDISC (E:)"}, {'F', 5, "(F:)"},
                {'G', 5, std::string(21, 'L') + " (G:)"}, {'7', 5, "BAD (7:)"}};
    const DriveEntries table = ScanDrives(d);
    EXPECT_EQ(table[2].label, "System");
    EXPECT_EQ(table[3].label, "GAMEDISC");
    EXPECT_EQ(table[5].label, "");  // five characters: no label
    EXPECT_EQ(table[6].label, "");  // 26 characters: no label
    ConfigBlock config;
    // Lower case on purpose: the label comparison ignores case.
    config.discVolumeLabel = "gamedisc";
    EXPECT_EQ(FindGameDisc(table, d, "", config), "D:\\");  // the first drive with the label
    EXPECT_EQ(FindGameDisc(table, d, "/media/cd", config), "/media/cd/");
    // A path given by the caller wins over the search and isn't checked against the table; X:
    // isn't in it. It just gains a closing separator of its own style.
    EXPECT_EQ(FindGameDisc(table, d, "X:", config), "X:\\");
    config.discVolumeLabel.clear();
    config.gameKey = "KEY";
    EXPECT_EQ(FindGameDisc(table, d, "", config), "");
    // Without a label the drives are searched for a file named after the game key. D has it but
    // fails the volume check, so the search moves on to F.
    d.files = {"D:G_KEY.DAT", "F:G_KEY.DAT"};
    d.readable = {"F:\\"};  // D has no disc in it
    EXPECT_EQ(FindGameDisc(table, d, "", config), "F:\\");
}

TEST(CdAudio, DiscPathCommand) {
    CdRig c;
    ConfigBlock config;
    c.rig.script->configBlock = &config;
    EXPECT_EQ(c.Run("op72 b:0 b:len | \"E:\\\\movies\""), 0);
    EXPECT_EQ(c.rig.script->gameDiscRoot, "E:\\movies\\");
    // An empty path replaces the root stored by the first command, so a search that finds nothing
    // leaves no old folder behind.
    EXPECT_EQ(c.Run("op72 b:0 b:len | \"\""), 0);
    EXPECT_EQ(c.rig.script->gameDiscRoot, "");  // searched: no disc
}

}  // namespace
}  // namespace qen
