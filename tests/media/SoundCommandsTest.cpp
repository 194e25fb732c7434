// The sound commands run by the script engine over a loose game folder, on
// the unpaced null sink: play, stop and fade, the ".ogg" fallback, missing
// files, remembered sounds, levels and pan, mutes, fade times, the system
// and typing-game sounds.
#include <gtest/gtest.h>

#include <cstring>

#include "data/QenFileReadUnit.h"
#include "media/SoundUnit.h"
#include "platform/Clock.h"
#include "tests/media/SoundFixtures.h"
#include "tests/media/SoundRig.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::Layout;

// Keeps each report as kind, space, name, so a test can check both which file was missing and
// which extension was tried.
class MaterialShell : public test::RecordingShell {
public:
    std::vector<std::string> missing;
    void ReportMissingMaterial(QENScript&, std::string_view name, std::string_view kind) override {
        missing.push_back(std::string(kind) + " " + std::string(name));
    }
};

// Records the names only and ignores the file reference, which is enough to count uses and see
// their spelling.
class CountingHost : public SystemValueHost {
public:
    std::vector<std::string> counted;
    void IncrementAccessCount(const FileRefBytes&, std::string_view name) override { counted.emplace_back(name); }
};

std::string Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(ReadFileBytes(path, b, 1 << 24));
    return std::string(b.begin(), b.end());
}

// A loose game with sounds in "sound" (type 3) and "voice" (type 6), a script
// rig whose media service is a sound unit on the unpaced null sink.
struct CommandRig {
    // Members are built in this order and destroyed in reverse. The clock is in place before
    // anything that might ask the time, and the sound folder exists before the file engine that
    // takes its path.
    ScopedManualClock clock{1000};
    test::SoundRig sounds;  // the folder and a recording sink
    QENFileEng files{sounds.dir / "game/Top/"};
    test::ScriptRig rig;
    MaterialShell shell;
    CountingHost host;
    SoundUnit unit;

    CommandRig() {
        // Parents come before children, since each call makes one folder.
        for (const char* f : {"game", "game/Top", "game/Top/sound", "game/Top/voice"}) sounds.dir.MakeFolder(f);
        std::array<uint8_t, kConfigBlockSize> config;
        EXPECT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, config));
        // The configuration has to be on disk before the mount below.
        sounds.dir.WriteFile("game/Top/Config.bin", std::string(config.begin(), config.end()));
        sounds.WriteWave("game/Top/sound/se.wav", Layout(1, 22050, 16), SynthTone({600}, 22050, 1, 4410, 9000));
        sounds.WriteWave("game/Top/sound/click.wav", Layout(1, 22050, 16), SynthTone({900}, 22050, 1, 441, 9000));
        sounds.WriteWave("game/Top/voice/line.wav", Layout(1, 22050, 16), SynthTone({300}, 22050, 1, 11025, 9000));
        sounds.dir.WriteFile("game/Top/sound/bgm.ogg", Bytes(test::SoundFixture("stereo44k.ogg")));
        sounds.dir.WriteFile("game/Top/sound/broken.wav", "RIFF\x20\0\0\0WAVEfmt \x10\0\0\0garbage");
        NoteFileSystemChange();
        ConfigBlock block;
        EXPECT_TRUE(files.Mount(sounds.dir / "game", block, kMountDefault));
        // The sound unit plays on the rig's device.
        unit.sound.device = std::move(sounds.sound.device);
        // The device has just been moved out of the sound rig into the unit, so tests must not
        // load through the rig's Device() any more. The sink stays with the rig and still receives
        // the mix.
        unit.SetFiles(&files);
        // The script holds plain pointers to these members and does not own them.
        rig.script->media = &unit;
        rig.script->shell = &shell;
        rig.script->systemHost = &host;
        rig.script->userVolumes = {100, 100, 100};
    }
    // The unit is declared last and so is destroyed first. The script is pointed back at the rig's
    // own media service beforehand, and both streams are stopped while the files and the device
    // they use still exist.
    ~CommandRig() {
        rig.script->media = &rig.media;
        unit.voiceStream.Stop();
        unit.musicStream.Stop();
    }
    QENScript& s() { return *rig.script; }
    // Replaces the main script and executes a single command. Sounds, mutes and remembered names
    // live outside the script text, so successive calls build on each other.
    CommandResult Run(const std::string& text) {
        rig.LoadMain(AssembleScript(text));
        return rig.script->ExecuteCommand();
    }
    // Channels 1 and 2 are voice and music, 3 and 4 the effects; any other number reads channel
    // 4's record. strnlen stops at the end of the field in case a name fills it without a
    // terminator.
    std::string RememberedName(int channel) {
        const auto& r = s().params.current;
        const RecordedFile& f = channel == 1 ? r.voiceSound : channel == 2 ? r.musicSound
                              : channel == 3 ? r.channel3Sound : r.channel4Sound;
        return std::string(f.name.data(), strnlen(f.name.data(), f.name.size()));
    }
    // Voice and music are fed in the background, so their state is settled only after this wait of
    // up to 5,000 ms each. If the voice times out, the music is not waited for. The effects need
    // no wait.
    bool WaitStreams() { return unit.voiceStream.WaitFeederIdle(5000) && unit.musicStream.WaitFeederIdle(5000); }
};

// `sound` with flags, loop operand, fade slot, resource type and name.
std::string Sound(int flags, int loop, int fade, int type, const std::string& name) {
    // The low bits of flags choose the channel, 0x80 only loads, and 0x40 plays what is loaded.
    // Loop 0 repeats, while 1 and 2 play once. Sound(3, 0, 0, 3, "se") becomes: sound b:3 b:len
    // b:1 b:0 w:0 ref:3 | "se".
    return "sound b:" + std::to_string(flags) + " b:len b:1 b:" + std::to_string(fade) + " w:" + std::to_string(loop) +
           " ref:" + std::to_string(type) + " | \"" + name + "\"";
}

TEST(SoundCommands, PlayOnTheFourChannels) {
    struct Row {
        const char* what;
        std::string command;
        CommandResult result;
        int channel;
        bool playing;
        const char* remembered;
        int rememberedLoop;
    };
    // Result 1 means the play was accepted and 0 that nothing was started. The name is kept
    // exactly as the script wrote it: "line.xyz" finds line.wav but is remembered with its own
    // ending. Even the file that does not decode is remembered.
    const Row rows[] = {
        {"a name found only as .ogg", Sound(2, 0, 0, 3, "bgm"), 1, 2, true, "bgm", 0},
        {"voice once, not remembered", Sound(1, 1, 0, 6, "line"), 1, 1, true, "", 0},
        {"voice once, remembered", Sound(1, 2, 0, 6, "line.xyz"), 1, 1, true, "line.xyz", 2},
        {"effect looping", Sound(3, 0, 0, 3, "se"), 1, 3, true, "se", 0},
        {"effect once, remembered with its loop", Sound(4, 2, 0, 3, "se"), 1, 4, true, "se", 2},
        {"load only", Sound(0x83, 0, 0, 3, "se"), 0, 3, false, "se", 0},
        {"a file that does not decode", Sound(3, 0, 0, 3, "broken"), 0, 3, false, "broken", 0},
    };
    for (const Row& r : rows) {
        // A new rig per row, so no sound or name carries over from the row before.
        CommandRig c;
        EXPECT_EQ(c.Run(r.command), r.result) << r.what;
        ASSERT_TRUE(c.WaitStreams());
        EXPECT_EQ(c.unit.IsSoundPlaying(r.channel), r.playing) << r.what;
        // State 1 is plain playing and 0 is silent; fades have states of their own.
        EXPECT_EQ(c.unit.GetSoundState(c.s(), r.channel), r.playing ? 1 : 0) << r.what;
        EXPECT_EQ(c.RememberedName(r.channel), r.remembered) << r.what;
        if (*r.remembered) {
            const auto& m = c.s().params.current;
            // The music has its own field, and the other three share an array without a gap for
            // it: channel 1 is entry 0, channel 3 entry 1, channel 4 entry 2.
            const uint8_t loop = r.channel == 2 ? m.musicPlayMode : m.soundPlayMode[r.channel == 1 ? 0 : r.channel - 2];
            EXPECT_EQ(loop, r.rememberedLoop) << r.what;
        }
        // No row may raise a message, not even the undecodable file; a missing one does.
        EXPECT_TRUE(c.rig.Boxes().empty()) << r.what;
    }
}

TEST(SoundCommands, LoadOnlyThenPlayTheLoadedSound) {
    CommandRig c;
    // 0x82 is load-only (0x80) on channel 2. The result is 0 because nothing starts.
    EXPECT_EQ(c.Run(Sound(0x82, 0, 0, 3, "bgm")), 0);
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_FALSE(c.unit.IsSoundPlaying(2));
    // 0x42 is play-loaded (0x40) on the same channel, with an empty name.
    EXPECT_EQ(c.Run(Sound(0x42, 0, 0, 3, "")), 1);
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_TRUE(c.unit.IsSoundPlaying(2));
    EXPECT_EQ(c.RememberedName(2), "bgm");  // a play that names nothing keeps it
    // Each load counts one use, by the name the script gave.
    EXPECT_EQ(c.host.counted, (std::vector<std::string>{"bgm"}));
    // With this option bit set, the effect still plays but its use is not counted.
    c.s().optionBits = 0x08;
    EXPECT_EQ(c.Run(Sound(3, 0, 0, 3, "se")), 1);
    EXPECT_EQ(c.host.counted.size(), 1u);
}

TEST(SoundCommands, MissingFilesAndBadChannels) {
    CommandRig c;
    // Result 3 is an error that also raises a message box. The box shows just the last part of the
    // path.
    EXPECT_EQ(c.Run(Sound(3, 0, 0, 3, "gone\\\\nothere")), 3);
    ASSERT_EQ(c.rig.Boxes().size(), 1u);
    // 音声ファイル'nothere'が見つかりません
    EXPECT_EQ(c.rig.LastBox(), "\x89\xb9\x90\xba\x83t\x83@\x83" "C\x83\x8b'nothere'\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1");
    EXPECT_EQ(c.Run("syssound b:1 b:len ref:3 | \"nothere\""), 3);
    EXPECT_EQ(c.Run("typesound b:0 b:len ref:3 | \"nothere\""), 3);
    // With this flag set, a missing file goes to the shell's report and the command returns 0,
    // with no box.
    c.s().materialCheckFlag = 1;
    EXPECT_EQ(c.Run(Sound(3, 0, 0, 3, "nothere")), 0);
    EXPECT_EQ(c.Run("syssound b:1 b:len ref:3 | \"nothere\""), 0);
    // The ending reported depends on the command: sound names .ogg, the fallback it tries last,
    // while syssound names .wav.
    EXPECT_EQ(c.shell.missing, (std::vector<std::string>{"SOUND nothere.ogg", "SOUND nothere.wav"}));
    // Still the three boxes from before the flag was set.
    EXPECT_EQ(c.rig.Boxes().size(), 3u);
    // A channel above 4 is an error even while the material check flag is on.
    EXPECT_EQ(c.Run(Sound(5, 0, 0, 3, "se")), 3);
    // 無効な音声チャンネル指定です
    EXPECT_EQ(c.rig.LastBox(), "\x96\xb3\x8c\xf8\x82\xc8\x89\xb9\x90\xba\x83`\x83\x83\x83\x93\x83l\x83\x8b\x8ew\x92\xe8\x82\xc5\x82\xb7");
}

TEST(SoundCommands, StopsFadesAndTheRememberedName) {
    CommandRig c;
    ASSERT_EQ(c.Run(Sound(3, 0, 0, 3, "se")), 1);
    ASSERT_EQ(c.Run(Sound(4, 0, 0, 3, "se")), 1);
    // Stop at once (no name, fade slot 0).
    EXPECT_EQ(c.Run("sound b:3 b:0 b:0 b:0"), 1);
    EXPECT_FALSE(c.unit.IsSoundPlaying(3));
    // A stop at the top level also forgets the name, so a save made now would not bring the sound
    // back.
    EXPECT_EQ(c.RememberedName(3), "");
    // Inside a nested script the sound stops but stays remembered.
    c.s().params.nestingCount = 1;
    EXPECT_EQ(c.Run("sound b:4 b:0 b:0 b:0"), 1);
    EXPECT_FALSE(c.unit.IsSoundPlaying(4));
    EXPECT_EQ(c.RememberedName(4), "se");
    // Back to the top level before the fades below.
    c.s().params.nestingCount = 0;
    // Op 51 sub 2 always fades, here over slot 0's 4,096 ms.
    ASSERT_EQ(c.Run(Sound(3, 0, 0, 3, "se")), 1);
    EXPECT_EQ(c.Run("soundlevel b:2 b:3 b:0"), 1);
    // One bit per channel: channel 3 is 1 << 2, which is 4.
    EXPECT_EQ(c.unit.fadeMask, 4u);
    // State 3 is fading out. Asking for channel 0 covers the channels together and gives the same
    // answer here.
    EXPECT_EQ(c.unit.GetSoundState(c.s(), 3), 3);
    EXPECT_EQ(c.unit.GetSoundState(c.s(), 0), 3);
    // Half of 4,096 ms is step 16 of 32, a volume of -5000. As a level from 0 to 100 that reads
    // 50.
    Clock::Advance(2048);
    EXPECT_EQ(c.Run("soundlevel b:4 b:3 b:0 b:0 w:0 v:g1 v:g2"), 0);
    EXPECT_EQ(c.rig.Global(1), 50);
    EXPECT_EQ(c.rig.Global(2), 3);
    // The fade is now at its end. The test does not step it by hand; running the next command is
    // enough for the sound to count as stopped and its mask bit to clear.
    Clock::Advance(2048);
    EXPECT_EQ(c.Run("soundstate v:g3 b:3 b:0"), 0);
    EXPECT_EQ(c.rig.Global(3), 0);
    EXPECT_EQ(c.unit.fadeMask, 0u);
    int32_t v = 1;
    c.unit.effect3.buffer->GetVolume(&v);
    EXPECT_EQ(v, 0);  // the pre-fade volume is back for the next play
    // A fade-in from slot 1 (8,064 ms).
    ASSERT_EQ(c.Run(Sound(3, 0, 1, 3, "se")), 1);
    EXPECT_EQ(c.unit.fadeMask, 4u);
    c.unit.effect3.buffer->GetVolume(&v);
    // A fade-in begins from silence, whatever level it is heading for.
    EXPECT_EQ(v, -10000);
    // 4,032 ms is 31.5 steps of 128 ms, of which 31 count. 10,000 x 31 / 63 is 4,920, so the
    // volume is about -5080 and the level reads 49. State 2 is fading in.
    Clock::Advance(4032);
    EXPECT_EQ(c.Run("soundlevel b:4 b:3 b:0 b:0 w:0 v:g1 v:g2"), 0);
    EXPECT_EQ(c.rig.Global(1), 49);  // step 31 of 63
    EXPECT_EQ(c.rig.Global(2), 2);
}

TEST(SoundCommands, LevelsAndPan) {
    struct Row {
        int left, right, user;
        int32_t volume, pan;
    };
    // The louder side sets the volume and the difference sets the pan, both times 100. Levels 100
    // and 50 give volume 0 and pan (50 - 100) x 100 = -5000. A user level of 80 scales full volume
    // down to -2000.
    const Row rows[] = {
        {100, 50, 100, 0, -5000}, {50, 50, 100, -5000, 0}, {50, 100, 100, 0, 5000},
        {1, 100, 100, 0, 9900},   {0, 0, 100, -10000, 0},  {100, 100, 80, -2000, 0},
        {150, 0, 100, 0, -10000},  // clamped to 100
    };
    for (const Row& r : rows) {
        CommandRig c;
        ASSERT_EQ(c.Run(Sound(3, 0, 0, 3, "se")), 1);
        // Entry 2 is the user's level for the effects. It is set before the command, which works
        // it into the volume it applies.
        c.s().userVolumes[2] = int16_t(r.user);
        // The levels travel as unsigned 16-bit operands, hence the casts.
        c.Run("soundlevel b:0 b:3 b:3 b:0 b:0 b:0 w:" + std::to_string(uint16_t(r.left)) + " w:" +
              std::to_string(uint16_t(r.right)));
        int32_t v = 1, p = 1;
        c.unit.effect3.buffer->GetVolume(&v);
        c.unit.effect3.buffer->GetPan(&p);
        EXPECT_EQ(v, r.volume) << r.left << " " << r.right << " " << r.user;
        EXPECT_EQ(p, r.pan) << r.left << " " << r.right << " " << r.user;
    }
    CommandRig c;
    c.Run("soundlevel b:0 b:0 b:3 b:0 b:0 b:0 w:70 w:20");  // channel 0: all four
    for (int i = 0; i < 4; ++i) {
        // The record holds attenuation, 100 minus the level, as left and right pairs: 70 is stored
        // as 30 and 20 as 80.
        EXPECT_EQ(c.s().params.current.soundAttenuation[size_t(2 * i)], 30);
        EXPECT_EQ(c.s().params.current.soundAttenuation[size_t(2 * i + 1)], 80);
    }
    // Sub-command 1 turns the stored attenuation back into levels. No sound has been loaded, so
    // they come from the record.
    EXPECT_EQ(c.Run("soundlevel b:1 b:2 b:0 b:0 w:0 v:g1 v:g2"), 0);
    EXPECT_EQ(c.rig.Global(1), 70);
    EXPECT_EQ(c.rig.Global(2), 20);
}

TEST(SoundCommands, FadeTimes) {
    struct Row {
        int slot;
        int32_t ms;
        uint32_t want;
    };
    // Times below 512 ms, negative ones included, are raised to 512, and 1,001 is rounded down to
    // 1,000. There are slots 0 to 4; the wanted value of the slot 5 row is not used.
    const Row rows[] = {{0, 1000, 1000}, {1, 100, 512}, {2, 1001, 1000}, {4, -5, 512}, {5, 3000, 0}};
    for (const Row& r : rows) {
        CommandRig c;
        // Kept for the bad slot, where the whole array must come out unchanged.
        const auto before = c.s().fadeTimeSlots;
        c.Run("fadetime b:0 b:" + std::to_string(0x80 | r.slot) + " l:" + std::to_string(r.ms));
        if (r.slot <= 4) EXPECT_EQ(c.s().fadeTimeSlots[size_t(r.slot)], r.want) << r.ms;
        else EXPECT_EQ(c.s().fadeTimeSlots, before);
    }
}

TEST(SoundCommands, MutesStopAndRestartTheMusic) {
    CommandRig c;
    ASSERT_EQ(c.Run(Sound(2, 0, 0, 3, "bgm")), 1);
    ASSERT_EQ(c.Run(Sound(3, 0, 0, 3, "se")), 1);
    ASSERT_TRUE(c.WaitStreams());
    int buttonUpdates = 0;
    // Counts the calls of the button callback, one for each of the four mute commands up to the
    // check below.
    c.unit.updateMuteButton = [&](bool) { ++buttonUpdates; };
    EXPECT_EQ(c.Run("mute b:3 b:1"), 0);
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_FALSE(c.unit.IsSoundPlaying(2));
    EXPECT_TRUE(c.unit.IsSoundPlaying(3));  // muting the music leaves the effects
    EXPECT_EQ(c.RememberedName(2), "bgm");
    EXPECT_EQ(c.s().mutes[QENScript::kMuteMusic], 1);
    // The overall flag is set although the effects still play, so it cannot be read as everything
    // being silent.
    EXPECT_EQ(c.s().mutes[QENScript::kMuteAll], 1);
    // A muted play still returns 1, so the result does not tell whether anything can be heard.
    EXPECT_EQ(c.Run(Sound(2, 0, 0, 3, "bgm")), 1);  // muted: loaded, not started
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_FALSE(c.unit.IsSoundPlaying(2));
    // Lifting the mute starts the music without another sound command.
    EXPECT_EQ(c.Run("mute b:3 b:0"), 0);
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_TRUE(c.unit.IsSoundPlaying(2));
    EXPECT_EQ(c.s().mutes[QENScript::kMuteAll], 0);
    // All sounds: everything stops; the remembered music comes back with the unmute.
    EXPECT_EQ(c.Run("mute b:0 b:1"), 0);
    ASSERT_TRUE(c.WaitStreams());
    // Channel 0 asks about the channels together.
    EXPECT_FALSE(c.unit.IsSoundPlaying(0));
    EXPECT_EQ(c.s().mutes[QENScript::kMuteSystem], 1);
    EXPECT_EQ(c.Run("mute b:0 b:0"), 0);
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_TRUE(c.unit.IsSoundPlaying(2));
    // The looping effect does not return with the unmute; a script has to start it again.
    EXPECT_FALSE(c.unit.IsSoundPlaying(3));
    EXPECT_EQ(buttonUpdates, 4);
    // Muted effects keep new effects from starting.
    c.Run("mute b:1 b:1");
    EXPECT_EQ(c.Run(Sound(3, 0, 0, 3, "se")), 1);
    EXPECT_FALSE(c.unit.IsSoundPlaying(3));
}

TEST(SoundCommands, SystemAndTypingSounds) {
    CommandRig c;
    EXPECT_EQ(c.Run("syssound b:1 b:len ref:3 | \"click\""), 0);
    ASSERT_NE(c.unit.systemSounds[1].buffer, nullptr);
    // Empties the recording so that the peak below can come only from the click.
    c.sounds.sink->TakeRecording();
    c.unit.PlaySystemSound(1);
    // The click has 441 samples at 22,050 Hz, which is 20 ms or 882 frames at 44,100 Hz: exactly
    // its length.
    c.sounds.sink->Render(882);
    const auto mixed = c.sounds.sink->TakeRecording();
    int peak = 0;
    for (int16_t s : mixed) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 4000);
    EXPECT_FALSE(c.unit.systemSounds[1].IsPlaying());  // played once
    // With no name given, the command clears the slot.
    EXPECT_EQ(c.Run("syssound b:1 b:0 ref:3"), 0);
    EXPECT_EQ(c.unit.systemSounds[1].buffer, nullptr);
    // A slot that does not exist is ignored without an error.
    EXPECT_EQ(c.Run("syssound b:9 b:len ref:3 | \"click\""), 0);  // no such slot

    EXPECT_EQ(c.Run("typesound b:0 b:len ref:3 | \"click\""), 0);
    EXPECT_EQ(c.unit.keyHitCount, 1);
    EXPECT_EQ(c.unit.twoKeyHitsLoaded, 0);
    // A second key-hit sound goes beside the first instead of replacing it, and the flag records
    // that there are now two to choose from.
    EXPECT_EQ(c.Run("typesound b:0 b:len ref:3 | \"se\""), 0);
    EXPECT_NE(c.unit.keyHitSounds[0].buffer, nullptr);
    EXPECT_NE(c.unit.keyHitSounds[1].buffer, nullptr);
    EXPECT_EQ(c.unit.twoKeyHitsLoaded, 1);
    EXPECT_EQ(c.Run("typesound b:1 b:len ref:3 | \"se\""), 0);
    EXPECT_EQ(c.unit.missLoaded, 1);
    EXPECT_EQ(c.Run("typesound b:2 b:len ref:3 | \"se\""), 0);
    EXPECT_EQ(c.unit.slot0Loaded, 1);
    // Sub-command 3 is accepted with result 0 as well.
    EXPECT_EQ(c.Run("typesound b:3 b:len ref:3 | \"se\""), 0);
}

TEST(SoundCommands, RememberedNamesAreCutToTheirField) {
    CommandRig c;
    // 40 bytes: the record keeps 31 and the terminator; a double-byte
    // character that would straddle the end is left out whole.
    const std::string name = "\x82\xa0" + std::string(28, 'a') + "\x82\xa0" + std::string(8, 'b');
    // The record is filled even though no file has this name. The second double-byte character
    // would take bytes 30 and 31, but only bytes 0 to 30 may hold text, so 30 bytes remain.
    c.unit.PlaySound(c.s(), {0, 0, 0, 3}, name, 0, 0, false, false, 2);
    EXPECT_EQ(c.RememberedName(2), "\x82\xa0" + std::string(28, 'a'));
    // Here the character starts at byte 31, past the limit, so the full 31 single bytes are kept.
    c.unit.PlaySound(c.s(), {0, 0, 0, 3}, std::string(31, 'x') + "\x82\xa0", 0, 0, false, false, 2);
    EXPECT_EQ(c.RememberedName(2), std::string(31, 'x'));
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

TEST(SoundCommands, ALoadedGameRestartsItsRememberedSounds) {
    CommandRig c;
    ASSERT_EQ(c.Run(Sound(2, 0, 0, 3, "bgm")), 1);
    ASSERT_EQ(c.Run(Sound(1, 1, 0, 6, "line")), 1);  // once, not remembered
    ASSERT_EQ(c.Run(Sound(3, 2, 0, 3, "se")), 1);    // once, remembered
    ASSERT_EQ(c.Run(Sound(4, 1, 0, 3, "se")), 1);    // remembered, but not restored
    // Copied by value before the stop, which clears the remembered names in the live record.
    const SaveSlotRecord saved = c.s().params.current;
    c.Run("sound b:0 b:0 b:0 b:0");
    ASSERT_TRUE(c.WaitStreams());
    ASSERT_FALSE(c.unit.IsSoundPlaying(0));
    // Puts the record back as loading a save would, while the channels are still silent.
    c.s().params.current = saved;
    EXPECT_EQ(c.unit.RestoreSounds(c.s()), 0);
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_TRUE(c.unit.IsSoundPlaying(2));
    EXPECT_FALSE(c.unit.IsSoundPlaying(1));
    // Play mode 2 is restored, while channel 4's mode 1 is not, though its name is in the record.
    EXPECT_TRUE(c.unit.IsSoundPlaying(3));
    EXPECT_FALSE(c.unit.IsSoundPlaying(4));
    // A remembered sound whose file has gone ends the load with its error.
    c.s().params.current = saved;
    // Five bytes, so the terminator is copied too and the longer name replaces "se" cleanly.
    std::memcpy(c.s().params.current.channel3Sound.name.data(), "gone", 5);
    EXPECT_EQ(c.unit.RestoreSounds(c.s()), 3);
}

// The save loader restores each remembered sound through the media service.
TEST(SoundCommands, TheSaveLoaderRestartsASoundThroughTheService) {
    CommandRig c;
    // Called through the interface, as the loader does, rather than on the unit directly.
    MediaServices& media = c.unit;
    // Takes the channel, file reference, name and loop mode as a save holds them. Result 1 means
    // started, as with the sound command.
    EXPECT_EQ(media.RestoreSound(c.s(), 2, {0, 0, 0, 3}, "bgm", 0), 1);
    ASSERT_TRUE(c.WaitStreams());
    EXPECT_TRUE(c.unit.IsSoundPlaying(2));
    EXPECT_EQ(c.RememberedName(2), "bgm") << "remembered again for the next save";
    EXPECT_EQ(media.RestoreSound(c.s(), 3, {0, 0, 0, 3}, "gone", 0), 3) << "its error ends the load";
}

}  // namespace
}  // namespace qen
