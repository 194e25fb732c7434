// The part-animation commands run by the script engine over a loose game
// folder: loads and the cache regions, play and the end of a part, parts,
// frames, loops, hide, move and the queries, op 47, and the load failures.
#include <gtest/gtest.h>

#include "data/QenFileReadUnit.h"
#include "media/MediaUnit.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PanWriter.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

class MaterialShell : public test::RecordingShell {
public:
    std::vector<std::string> missing;
    void ReportMissingMaterial(QENScript&, std::string_view name, std::string_view kind) override {
        missing.push_back(std::string(kind) + " " + std::string(name));
    }
};

// A 4x2 animation of `frames` one-tick frames showing images 0, 1, ...
// (part 1 of three frames at offset 30, 40).
std::vector<uint8_t> Pan(int frames, uint8_t loops, int16_t originX = 5) {
    PanRecipe recipe;
    recipe.width = 4, recipe.height = 2, recipe.originX = originX, recipe.originY = 6;
    PanPartRecipe part{loops, 10, 20, {}};
    for (int i = 0; i < frames; ++i) part.frames.push_back({uint16_t(i), 1, 1, false});
    recipe.parts.push_back(part);
    recipe.parts.push_back(PanPartRecipe{0, 30, 40, {{0, 1, 1, false}, {1, 1, 1, false}, {2, 1, 1, false}}});
    for (int i = 0; i < std::max(frames, 3); ++i) recipe.images.push_back(SolidPanImage(recipe, uint8_t(i + 1), 0, 0, 255));
    return WritePan(recipe);
}

struct AnimRig {
    ScopedManualClock clock{1000};
    test::TempFolder dir;
    QENFileEng files{dir / "game/Top/"};
    test::ScriptRig rig;
    MaterialShell shell;
    ConfigBlock block;
    MediaUnit unit;
    PartAnimations& anims = unit.animations;
    TBitmap target{64, 64, pf32bit};
    int opens = 0;

    explicit AnimRig(uint32_t bufferSize = 4 * 0x10000) {
        for (const char* f : {"game", "game/Top", "game/Top/anime"}) dir.MakeFolder(f);
        ConfigBlock config = SampleConfig();
        config.panBufferSize = bufferSize;
        std::array<uint8_t, kConfigBlockSize> bytes;
        EXPECT_TRUE(WriteConfigBlock(config, FormatSettings{}, bytes));
        dir.WriteFile("game/Top/Config.bin", std::string(bytes.begin(), bytes.end()));
        Write("eye", Pan(3, 1));
        Write("flame", Pan(4, 0));
        NoteFileSystemChange();
        EXPECT_TRUE(files.Mount(dir / "game", block, kMountDefault));
        anims.files = &files;
        anims.player.target = &target;
        rig.script->shell = &shell;
        rig.script->configBlock = &block;
        rig.script->media = &unit;
        unit.AllocAnimationBuffer(*rig.script);
    }
    ~AnimRig() { rig.script->media = &rig.media; }
    void Write(const std::string& name, const std::vector<uint8_t>& b) {
        dir.WriteFile("game/Top/anime/" + name + ".PAN", std::string(b.begin(), b.end()));
        NoteFileSystemChange();
    }
    CommandResult Run(const std::string& text) {
        rig.LoadMain(AssembleScript(text));
        return rig.script->ExecuteCommand();
    }
    int SlotOf(int32_t id) { return anims.FindAnimSlot(*rig.script, id, false); }
    const AnimationSlot& Slot(int32_t id) { return anims.player.slots[size_t(SlotOf(id))]; }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            Clock::Set(timeGetTime() + 67);
            anims.player.Tick();
        }
    }
};

// anim 0: load id at (x, y), release flag, name.
std::string Load(int id, int x, int y, const std::string& name, int release = 0) {
    return "anim b:0 b:7 w:" + std::to_string(id) + " w:" + std::to_string(x) + " w:" + std::to_string(y) + " b:" +
           std::to_string(release) + " b:len ref:5 | \"" + name + "\"";
}
// anim sub with an immediate id and further typed operands.
std::string Sub(int sub, int id, const std::string& rest = "", int flags = 0x07) {
    return "anim b:" + std::to_string(sub) + " b:" + std::to_string(flags) + " w:" + std::to_string(id) + " " + rest;
}

TEST(AnimationCommands, RegionsFromTheConfiguration) {
    AnimRig c(1000000);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.anims.regions[i].offset, 250000u * i);
        EXPECT_EQ(c.anims.regions[i].size, 250000u);
    }
    AnimRig none(0);  // no size given: the four largest files, each rounded up to 64 KB
    EXPECT_EQ(none.anims.regions[0].size, 0x10000u);
}

TEST(AnimationCommands, LoadingTheSameFileAgainReadsNothing) {
    AnimRig c;
    ASSERT_EQ(c.Run(Load(5, 0, 0, "eye.pan")), 1);
    const int region = c.anims.entries[size_t(c.SlotOf(5))].region;
    EXPECT_EQ(region, 4);  // the highest free region first
    ASSERT_EQ(c.Run(Sub(1, 5)), 1);
    c.Ticks(1);
    EXPECT_EQ(c.Slot(5).frameNumber, 1);
    // The same file again: frame 0 of part 0, stopped, moved; no file read.
    c.Write("eye", Pan(3, 1, 99));
    ASSERT_EQ(c.Run(Load(5, 7, 8, "EYE")), 1);
    EXPECT_EQ(c.Slot(5).frameNumber, 0);
    EXPECT_FALSE(c.Slot(5).running);
    EXPECT_EQ(c.Slot(5).area, Rect(7, 8, 11, 10));
    EXPECT_EQ(c.Slot(5).data->originX, 5);  // still the data read first
    // Another file under the id: the old slot is released and its region freed.
    ASSERT_EQ(c.Run(Load(5, 0, 0, "flame")), 1);
    EXPECT_EQ(c.anims.player.usedMask, 1);
    EXPECT_EQ(c.anims.entries[0].region, 4);
    EXPECT_EQ(c.anims.regions[3].name, "flame");
    // A second id on the same file shares its region; releasing one keeps it.
    ASSERT_EQ(c.Run(Load(6, 0, 0, "flame")), 1);
    EXPECT_EQ(c.anims.entries[size_t(c.SlotOf(6))].region, 4);
    ASSERT_EQ(c.Run(Sub(10, 5)), 1);
    EXPECT_TRUE(c.anims.regions[3].inUse);
    ASSERT_EQ(c.Run(Sub(10, 6)), 1);
    EXPECT_FALSE(c.anims.regions[3].inUse);
    EXPECT_TRUE(c.rig.Boxes().empty());
}

TEST(AnimationCommands, ReleaseAtEndFreesTheSlotAfterTheLastDraw) {
    AnimRig c;
    ASSERT_EQ(c.Run(Load(2, 0, 0, "eye", 1)), 1);
    ASSERT_EQ(c.Run(Sub(1, 2)), 1);
    c.anims.player.Draw(Rect(0, 0, 64, 64));
    Clock::Set(timeGetTime() + 300);  // a late clock skips to the end
    c.anims.player.Tick();
    EXPECT_EQ(c.anims.player.usedMask, 1);  // the last image is still to be drawn
    c.anims.player.Draw(Rect(0, 0, 64, 64));
    EXPECT_EQ(c.anims.player.usedMask, 0);
    EXPECT_EQ(c.anims.entries[0].id, -1);
    EXPECT_FALSE(c.anims.regions[3].inUse);
}

TEST(AnimationCommands, IsPlaying) {
    AnimRig c;
    const std::string ask = "animplaying b:0 b:1 w:-1 v:g1";
    ASSERT_EQ(c.Run(ask), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), -2);  // nothing ever loaded
    ASSERT_EQ(c.Run(Load(3, 0, 0, "flame")), 1);
    ASSERT_EQ(c.Run("animplaying b:0 b:1 w:3 v:g1"), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), 0);
    ASSERT_EQ(c.Run(Sub(1, 3)), 1);
    ASSERT_EQ(c.Run("animplaying b:0 b:1 w:3 v:g1"), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), 1);
    ASSERT_EQ(c.Run("animplaying b:0 b:1 w:9 v:g1"), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), -2);
    ASSERT_EQ(c.Run(Sub(10, -1)), 1);
    ASSERT_EQ(c.Run(ask), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), 0);
}

TEST(AnimationCommands, PartsFramesLoopsAndQueries) {
    AnimRig c;
    ASSERT_EQ(c.Run(Load(1, 0, 0, "flame")), 1);
    c.anims.player.slots[0].loopsLeft = 9;
    ASSERT_EQ(c.Run(Sub(4, 1, "w:-32001")), 0);
    EXPECT_EQ(c.Slot(1).loopsLeft, 0);  // the part's own count
    ASSERT_EQ(c.Run(Sub(7, 1, "w:2")), 1);
    EXPECT_EQ(c.Slot(1).frameNumber, 2);
    ASSERT_EQ(c.Run(Sub(7, 1, "w:50")), 1);
    EXPECT_EQ(c.Slot(1).frameNumber, 3);  // at most the last frame
    // Sub 5 without bit 7: the first frame; with it: frame + current, modulo.
    ASSERT_EQ(c.Run(Sub(5, 1, "w:1 w:0")), 0);
    EXPECT_EQ(c.Slot(1).partNumber, 1);
    EXPECT_EQ(c.Slot(1).frameNumber, 0);
    c.anims.player.slots[0].frameNumber = 1;
    ASSERT_EQ(c.Run(Sub(5, 1, "w:1 w:3", 0x87)), 0);
    EXPECT_EQ(c.Slot(1).frameNumber, 1);  // (3 + 1) mod 3
    ASSERT_EQ(c.Run(Sub(5, 1, "w:7 w:0")), 3);  // no such part
    // Move to the part's own x offset; then the queries.
    ASSERT_EQ(c.Run(Sub(11, 1, "w:0 w:-32002 w:4")), 1);
    EXPECT_EQ(c.Slot(1).area, Rect(30, 4, 34, 6));
    ASSERT_EQ(c.Run(Sub(12, 1, "w:0 v:g1 v:g2", 0x01)), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), 30);
    EXPECT_EQ(c.rig.script->ReadVariable(2), 4);
    ASSERT_EQ(c.Run(Sub(13, 1, "w:0 v:g1 v:g2", 0xC1)), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), 35);  // part offset + origin
    EXPECT_EQ(c.rig.script->ReadVariable(2), 46);
    ASSERT_EQ(c.Run(Sub(14, 1, "w:0 v:g1 v:g2", 0x01)), 0);
    EXPECT_EQ(c.rig.script->ReadVariable(1), 1);
    EXPECT_EQ(c.rig.script->ReadVariable(2), 1);
    // Hide an id never loaded: no error.
    const size_t boxes = c.rig.Boxes().size();
    ASSERT_EQ(c.Run(Sub(9, 44)), 0);
    EXPECT_EQ(c.rig.Boxes().size(), boxes);
    ASSERT_EQ(c.Run(Sub(9, 1)), 1);
    EXPECT_TRUE(c.Slot(1).hidden);
    EXPECT_TRUE(c.anims.player.allHidden);
    ASSERT_EQ(c.Run(Sub(8, -1)), 1);
    EXPECT_FALSE(c.Slot(1).hidden);
    // Finish: stopped on the last frame, the end after the next draw.
    ASSERT_EQ(c.Run(Sub(3, 1)), 1);
    EXPECT_EQ(c.Slot(1).frameNumber, 2);
    EXPECT_TRUE(c.Slot(1).endPending);
    EXPECT_EQ(c.Slot(1).imageIndex, 2u);
    ASSERT_EQ(c.Run(Sub(44, 1)), 0);  // unknown sub-commands do nothing
}

TEST(AnimationCommands, ErrorsAndLoadFailures) {
    struct Row {
        const char* what;
        std::function<void(AnimRig&)> setUp;
        std::string command;
        CommandResult result;
        const char* tail;  // the end of the box's text, "" for none
    };
    std::vector<uint8_t> bad = Pan(2, 0);
    bad[0] = 'X';
    const Row rows[] = {
        {"nothing loaded", nullptr, Sub(1, 3), 3, "\x83\x8d\x81[\x83h\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1"},
        {"unknown id", [](AnimRig& c) { c.Run(Load(1, 0, 0, "eye")); }, Sub(1, 3), 3,
         "\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd"},
        {"negative id", nullptr, Load(-3, 0, 0, "eye"), 3, "\x82\xad\x82\xbe\x82\xb3\x82\xa2"},
        {"missing file", nullptr, Load(1, 0, 0, "none"), 3, "none'\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1"},
        {"bad data", [&](AnimRig& c) { c.Write("bad", bad); }, Load(1, 0, 0, "bad.pan"), 3,
         "bad'\x82\xcc\x92\x86\x90g\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7"},
        {"too big for a region", [](AnimRig& c) { c.Write("big", std::vector<uint8_t>(0x10001, 'A')); },
         Load(1, 0, 0, "big"), 3, "\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd"},
        {"no free slot",
         [](AnimRig& c) {
             for (int i = 0; i < 4; ++i) c.Run(Load(i, 0, 0, "eye"));
         },
         Load(9, 0, 0, "flame"), 3, "'\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd"},
        {"set part on all", [](AnimRig& c) { c.Run(Load(1, 0, 0, "eye")); }, Sub(5, -1, "w:0 w:0"), 3,
         "\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd"},
    };
    for (const Row& r : rows) {
        AnimRig c;
        if (r.setUp) r.setUp(c);
        const size_t before = c.rig.Boxes().size();
        EXPECT_EQ(c.Run(r.command), r.result) << r.what;
        const auto boxes = c.rig.Boxes();
        ASSERT_EQ(boxes.size(), before + 1) << r.what;
        const std::string& text = boxes.back();
        const std::string tail = r.tail;
        EXPECT_TRUE(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            << r.what << ": " << text;
    }
    // The region of a refused file stays free; a missing file in material-check mode is listed.
    AnimRig c;
    c.Write("bad", bad);
    EXPECT_EQ(c.Run(Load(1, 0, 0, "bad")), 3);
    for (const auto& region : c.anims.regions) EXPECT_FALSE(region.inUse);
    c.rig.script->materialCheckFlag = 1;
    EXPECT_EQ(c.Run(Load(1, 0, 0, "none")), 0);
    EXPECT_EQ(c.shell.missing, (std::vector<std::string>{"ANIME none"}));
    AnimRig noBuffer(0);
    noBuffer.anims.hasBlock = false;
    EXPECT_EQ(noBuffer.Run(Load(1, 0, 0, "eye")), 3);
}

}  // namespace
}  // namespace qen
