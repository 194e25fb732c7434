// The sound commands: play, stop and fade the four channels, levels and pan,
// mutes, fade times, the system and typing-game sounds, and the sound states
// that waits and queries read. The sounds the main script starts are
// remembered in the save-slot record so that loading a game restarts them.
#include <algorithm>
#include <cstring>

#include "data/Journal.h"
#include "data/LittleString.h"
#include "data/QenFileReadUnit.h"
#include "media/SoundUnit.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"

namespace qen {
namespace {

// 音声ファイル'...'が見つかりません
constexpr char kMissingHead[] = "\x89\xb9\x90\xba\x83t\x83@\x83" "C\x83\x8b'";
constexpr char kMissingTail[] = "'\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// 無効な音声チャンネル指定です
constexpr char kBadChannel[] = "\x96\xb3\x8c\xf8\x82\xc8\x89\xb9\x90\xba\x83`\x83\x83\x83\x93\x83l\x83\x8b\x8ew\x92\xe8\x82\xc5\x82\xb7";
constexpr char kSoundKind[] = "SOUND";
// Uses of sounds are not counted in the access counts while this option bit is set.
constexpr uint32_t kNoSoundAccessCounts = 0x08;
// Volumes are hundredths of a decibel below full, as DirectSound counts them: -10000 is silence
// and 0 is full volume. ApplyChannelLevels adds a product of 0 to 10000 to this.
constexpr int kSilent = -10000;

// The class of a channel's mute flag and user volume.
QENScript::Mute MuteOf(int channel) {
    return channel == 1 ? QENScript::kMuteVoice : channel == 2 ? QENScript::kMuteMusic : QENScript::kMuteEffects;
}
int UserVolumeIndex(int channel) { return channel == 1 ? 0 : channel == 2 ? 1 : 2; }

// The remembered sound of a channel in the current save-slot record and its
// loop operand.
RecordedFile& Remembered(QENScript& s, int channel) {
    auto& r = s.params.current;
    return channel == 1 ? r.voiceSound : channel == 2 ? r.musicSound : channel == 3 ? r.channel3Sound : r.channel4Sound;
}
uint8_t& RememberedLoop(QENScript& s, int channel) {
    auto& r = s.params.current;
    // Music has a field of its own; the others share an array, with voice at 0, channel 3 at 1 and
    // channel 4 at 2.
    return channel == 2 ? r.musicPlayMode : r.soundPlayMode[channel == 1 ? 0 : size_t(channel - 2)];
}

// A name goes into the record's 32-byte field cut to 31 bytes, never through
// the middle of a double-byte character.
void Remember(QENScript& s, int channel, const FileRefBytes& ref, std::string_view name, int loop) {
    RecordedFile& f = Remembered(s, channel);
    f.fileRef = ref;
    f.name.fill(0);
    size_t n = 0;
    while (n < name.size() && name[n] != '\0') {
        const size_t width = IsSjisLead(name[n]) && n + 1 < name.size() ? 2 : 1;
        // With 30 bytes taken and a double-byte character next, 32 is over 31, so the copy ends at
        // 30. The zero fill above leaves a terminator in place.
        if (n + width > f.name.size() - 1) break;
        n += width;
    }
    std::memcpy(f.name.data(), name.data(), n);
    RememberedLoop(s, channel) = uint8_t(loop);
}

// Only the name is cleared; the file reference and the loop operand keep their old values.
void Forget(QENScript& s, int channel) { Remembered(s, channel).name.fill(0); }

FileRef AsFileRef(const FileRefBytes& b) {
    FileRef r;
    r.bytes = b;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Looking sounds up
// ---------------------------------------------------------------------------

bool SoundUnit::Locate(const FileRefBytes& ref, const std::string& name, Location& out) {
    if (!files) return false;
    FileRef r = AsFileRef(ref);
    if (!files->Find(r.type(), &r, nullptr, &r, name)) return false;
    out.path = name;
    out.offset = files->EntryLocation(r.type(), &r, out.size, out.path);
    // The loaders take 32-bit offsets and sizes, so a location that the casts would cut short, or
    // a negative one, counts as not found.
    return out.offset >= 0 && out.offset <= UINT32_MAX && out.size >= 0 && out.size <= UINT32_MAX;
}

CommandResult SoundUnit::Missing(QENScript& script, const std::string& lookedFor, std::string_view scriptName) {
    if (script.materialCheckFlag) {
        script.shell->ReportMissingMaterial(script, lookedFor, kSoundKind);
        return 0;
    }
    script.ReportError(std::string(kMissingHead) + BareFileName(scriptName) + kMissingTail);
    return 3;
}

bool SoundUnit::LoadWhole(CDSoundBuffer& b, const Location& at, bool isOgg) {
    return b.LoadFile(sound.device.get(), isOgg, uint32_t(at.size), uint32_t(at.offset), at.path);
}

// Only the low seven bits choose the slot, and a number over 4 falls back to slot 0: 0x83 gives
// slot 3, 0x85 gives slot 0. Callers take a plain 0 as no fade, so 0x80 fades with the time of
// slot 0.
uint32_t SoundUnit::FadeDuration(const QENScript& script, int fadeSlot) const {
    int slot = fadeSlot & 0x7F;
    if (slot > 4) slot = 0;
    return script.fadeTimeSlots[size_t(slot)];
}

// ---------------------------------------------------------------------------
// Play and stop
// ---------------------------------------------------------------------------

CommandResult SoundUnit::CmdPlaySound(QENScript& script, const CommandRecord& rec) {
    // Bit 7 loads without starting, bit 6 says that no file is named, and the low six bits are the
    // channel. 0x42 starts what channel 2 already holds; 0x81 only loads channel 1.
    const uint8_t flags = rec.U8(2);
    std::string_view name;
    if (!script.TakeInlineText(rec.U8(3), name)) return 3;
    const int loop = script.ShortOperand(rec, 6, rec.Bit(4, 0));
    const FileRefBytes ref = {rec.U8(8), rec.U8(9), rec.U8(10), rec.U8(11)};
    return PlaySound(script, ref, name, rec.U8(5), loop, !(flags & 0x80), !(flags & 0x40), flags & 0x3F);
}

// Looks the file up, updates the remembered sound, loads and then starts. Returns 3 after an error
// box, 1 when a start was asked for, even if a mute kept it silent, and 0 for a load alone, a
// sound that did not decode or a file missing in material-check mode.
CommandResult SoundUnit::PlaySound(QENScript& script, const FileRefBytes& ref, std::string_view name, int fadeSlot,
                                   int loop, bool play, bool fileGiven, int channel) {
    Location at;
    bool isOgg = false;
    std::string lookedFor;
    if (fileGiven) {
        // The extension in the script does not matter: .wav is tried first, then .ogg, and isOgg
        // tells the loader which one was found.
        lookedFor = ReplaceExtension(name, ".wav");
        if (!Locate(ref, lookedFor, at)) {
            lookedFor = ReplaceExtension(name, ".ogg");
            isOgg = true;
            if (!Locate(ref, lookedFor, at)) return Missing(script, lookedFor, name);
        }
    }
    // This comes before the mute test and the load, so a muted sound is remembered too and
    // CmdSetMute can start the music later. At a nonzero nesting count the record is left alone.
    if (script.params.nestingCount == 0) {
        if (channel == 1 || channel == 2) {
            // A play from the loaded sound that names nothing keeps what is
            // remembered: the sound playing is still the one remembered.
            if (loop == 1) Forget(script, channel);
            else if (fileGiven || !name.empty()) Remember(script, channel, ref, name, loop);
        } else if ((channel == 3 || channel == 4) && fileGiven) {
            // Loop operand 1 is stored here too; RestoreSounds passes over such a sound by its
            // operand.
            Remember(script, channel, ref, name, loop);
        }
    }
    CDSoundBuffer* b = Channel(channel);
    if (!b) {
        script.ReportError(kBadChannel);
        return 3;
    }
    // Skip mode silences by channel bit: channel 3 tests bit 2. The channel is known to be 1 to 4
    // here, which the shift needs.
    const bool muted = script.mutes[MuteOf(channel)] ||
                       (script.settings.skipMode && (script.settings.skipSilentChannels >> (channel - 1) & 1));
    if (fileGiven) {
        CDSStreamBuffer* stream = channel <= 2 ? static_cast<CDSStreamBuffer*>(b) : nullptr;
        const bool loaded = stream ? stream->OpenFile(sound.device.get(), isOgg, uint32_t(at.size),
                                                      uint32_t(at.offset), at.path)
                                   : LoadWhole(*b, at, isOgg);
        // A sound that exists but does not decode leaves the channel silent;
        // the game goes on.
        if (!loaded) {
            if (JournalIsOn()) JournalWriteLine("[Sound Load \"" + lookedFor + "\" Failed!!]");
            return 0;
        }
        if (!(script.optionBits & kNoSoundAccessCounts)) script.systemHost->IncrementAccessCount(ref, name);
    }
    // A muted sound has still been loaded, so a later command that names no file can start it.
    if (!muted && play && b->buffer) {
        const auto& att = script.params.current.soundAttenuation;
        // Each channel has a left and a right byte, so channel 3 reads bytes 4 and 5. The levels
        // must come before the fade, since ApplyChannelLevels cancels a fade in progress.
        ApplyChannelLevels(script, channel, att[size_t(channel - 1) * 2], att[size_t(channel - 1) * 2 + 1]);
        const uint32_t bit = 1u << (channel - 1);
        if (fadeSlot != 0) {
            if (b->BeginFadeIn(FadeDuration(script, fadeSlot), timeGetTime())) fadeMask |= bit;
            else fadeMask &= ~bit;
        }
        if (channel <= 2) static_cast<CDSStreamBuffer*>(b)->Play(loop == 0);
        else b->buffer->Play(0, 0, loop == 0 ? DSBPLAY_LOOPING : 0);
    }
    return play ? 1 : 0;
}

CommandResult SoundUnit::RestoreSounds(QENScript& script) {
    // Music first, then the voice and the effects; a sound played once
    // without being remembered (loop operand 1) is not restarted.
    for (int channel : {2, 1, 3, 4}) {
        // A copy, not a reference: PlaySound writes the same record through Remember, which clears
        // the name field before filling it.
        const RecordedFile f = Remembered(script, channel);
        const int loop = RememberedLoop(script, channel);
        if (!f.IsRecorded() || loop == 1) continue;
        const std::string name(f.name.data(), strnlen(f.name.data(), f.name.size()));
        const CommandResult r = RestoreSound(script, channel, f.fileRef, name, loop);
        if (r != 0 && r != 1) return r;
    }
    return 0;
}

CommandResult SoundUnit::RestoreSound(QENScript& script, int channel, const FileRefBytes& ref, std::string_view name,
                                      int playMode) {
    // Started at once, without the fade it may have had when first played.
    return PlaySound(script, ref, name, 0, playMode, true, true, channel);
}

// The channel must be 1 to 4, as the buffer is used without a null test; CmdStopSound sees to
// that.
void SoundUnit::StopChannel(QENScript& script, int channel, int fadeSlot) {
    CDSoundBuffer* b = Channel(channel);
    const uint32_t bit = 1u << (channel - 1);
    if (fadeSlot == 0) {
        if (channel <= 2) {
            static_cast<CDSStreamBuffer*>(b)->Stop();
        } else {
            b->EndFadeIfSetUp();
            if (b->buffer) b->buffer->Stop();
        }
    } else if (b->buffer && b->BeginFadeOut(FadeDuration(script, fadeSlot), timeGetTime())) {
        fadeMask |= bit;
    } else {
        fadeMask &= ~bit;
    }
    // The sound is forgotten as soon as the stop is asked for, even while it still fades out, so a
    // record saved during the fade does not restart it.
    if (script.params.nestingCount == 0) Forget(script, channel);
}

CommandResult SoundUnit::CmdStopSound(QENScript& script, int channel, int fadeSlot) {
    if (channel == 0) {
        for (int c = 1; c <= 4; ++c) StopChannel(script, c, fadeSlot);
    } else if (channel >= 1 && channel <= 4) {
        StopChannel(script, channel, fadeSlot);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Levels, states, fade times
// ---------------------------------------------------------------------------

void SoundUnit::ApplyChannelLevels(QENScript& script, int channel, int leftAttenuation, int rightAttenuation) {
    CDSoundBuffer* b = Channel(channel);
    if (!b) return;
    // The record stores signed bytes; a level out of 0..100 (a damaged save)
    // is taken at its nearest end.
    const int l = std::clamp(100 - int(int8_t(leftAttenuation)), 0, 100);
    const int r = std::clamp(100 - int(int8_t(rightAttenuation)), 0, 100);
    // The louder side sets the volume and the pan lowers the other. Left 80 and right 40 give
    // level 80 and pan -(100 - 50) * 80 = -4000, negative being towards the left. The divisor is
    // the larger of two unequal values from 0 up, so it is never 0.
    int level = l, pan = 0;
    if (r < l) pan = -(100 - r * 100 / l) * l;
    else if (r > l) level = r, pan = (100 - l * 100 / r) * r;
    const int user = std::clamp<int>(script.userVolumes[size_t(UserVolumeIndex(channel))], 0, 100);
    // Level 50 with user volume 80 gives 4000 - 10000 = -6000; either one at 0 gives silence.
    const int32_t volume = level * user + kSilent;
    b->CancelFade(volume);
    if (b->buffer && SUCCEEDED(b->buffer->SetVolume(volume))) b->buffer->SetPan(pan);
}

CommandResult SoundUnit::CmdSetSoundLevels(QENScript& script, const CommandRecord& rec) {
    const int channel = rec.U8(3);
    const int left = std::clamp(script.ShortOperand(rec, 8, rec.Bit(4, 0)), 0, 100);
    const int right = std::clamp(script.ShortOperand(rec, 10, rec.Bit(4, 1)), 0, 100);
    auto& att = script.params.current.soundAttenuation;
    // Channel 0 sets all four, and a number over 4 matches none. The record is written even when
    // nothing is loaded, since PlaySound reads it when a sound starts.
    for (int c = 1; c <= 4; ++c) {
        if (channel != 0 && channel != c) continue;
        // Stored as attenuation: level 70 becomes 30.
        att[size_t(c - 1) * 2] = uint8_t(100 - left);
        att[size_t(c - 1) * 2 + 1] = uint8_t(100 - right);
        ApplyChannelLevels(script, c, 100 - left, 100 - right);
    }
    return 1;
}

CommandResult SoundUnit::CmdGetSoundLevels(QENScript& script, const CommandRecord& rec) {
    const int channel = rec.U8(3);
    // Other channel numbers have no levels: the variables stay as they are.
    if (channel < 1 || channel > 4) return 0;
    const auto& att = script.params.current.soundAttenuation;
    // A byte of 200 reads as -56 and would give 156, so it is reported as 100.
    const auto level = [&](size_t i) { return std::clamp(100 - int(int8_t(att[i])), 0, 100); };
    script.StoreVariable(rec.U16(8), level(size_t(channel - 1) * 2));
    if (!rec.Bit(4, 6)) script.StoreVariable(rec.U16(10), level(size_t(channel - 1) * 2 + 1));
    return 0;
}

CommandResult SoundUnit::CmdSoundStatus(QENScript& script, const CommandRecord& rec) {
    script.StepSoundFades();
    const int channel = rec.U8(3);
    int32_t percent = 0, state = 0;
    if (const CDSoundBuffer* b = Channel(channel)) {
        const SoundFade f = b->Fade();
        if (f.stepCount == 0) {
            percent = 100;
            state = b->IsPlaying() ? 1 : 0;
        } else if (f.direction == 1) {
            state = 3;
            // With 3 of 12 steps done, a fade-out reports 75 and a fade-in 25. The 64-bit
            // arithmetic keeps the multiplication by 100 from overflowing.
            percent = std::max<int64_t>(0, 100 - int64_t(f.lastStep) * 100 / f.stepCount);
        } else {
            state = 2;
            percent = std::min<int64_t>(100, int64_t(f.lastStep) * 100 / f.stepCount);
        }
    }
    script.StoreVariable(rec.U16(8), percent);
    if (!rec.Bit(4, 6)) script.StoreVariable(rec.U16(10), state);
    return 0;
}

CommandResult SoundUnit::CmdSetFadeTime(QENScript& script, int slot, int32_t time) {
    if (slot < 0 || slot > 4) return 0;
    // Rounded down to a multiple of 8, with a floor of 512: 1005 becomes 1000, while 100 or a
    // negative time becomes 512.
    script.fadeTimeSlots[size_t(slot)] = uint32_t(std::max<int32_t>(time & ~7, 512));
    return 0;
}

// ---------------------------------------------------------------------------
// Mutes
// ---------------------------------------------------------------------------

CommandResult SoundUnit::CmdSetMute(QENScript& script, int muteClass, bool on) {
    // Class -1 is the CD alone, 0 the other four classes, -2 both together, and 1 to 4 are
    // effects, voice, music and system.
    auto& m = script.mutes;
    if (muteClass == -1 || muteClass == -2) {
        m[QENScript::kMuteCd] = on ? 1 : 0;
        const auto& r = script.params.current;
        if (!on && r.cdTrack != 0) script.media->CmdCdAudio(script, r.cdTrack, r.cdLoopMode);
    }
    if (muteClass == 0 || muteClass == 3 || muteClass == -2) {
        if (on) {
            if (muteClass != 3) {
                // CmdStopSound also forgets these sounds at nesting count 0, so unmuting does not
                // bring them back.
                CmdStopSound(script, 1, 0);
                CmdStopSound(script, 3, 0);
                CmdStopSound(script, 4, 0);
            }
            // Stopping the stream directly goes round Forget; the unmuting branch below needs the
            // record to start the music again.
            musicStream.Stop();  // the remembered music stays
        } else {
            const RecordedFile music = script.params.current.musicSound;
            if (music.IsRecorded()) {
                // PlaySound tests this flag, so it has to be cleared before the call and not just
                // in the switch below.
                m[QENScript::kMuteMusic] = 0;
                const std::string name(music.name.data(), strnlen(music.name.data(), music.name.size()));
                PlaySound(script, music.fileRef, name, 0, script.params.current.musicPlayMode, true, true, 2);
            }
        }
    }
    if (muteClass == 2 && on) CmdStopSound(script, 1, 0);
    const uint8_t v = on ? 1 : 0;
    switch (muteClass) {
    case 0:
    case -2:
        m[QENScript::kMuteSystem] = m[QENScript::kMuteMusic] = m[QENScript::kMuteVoice] = m[QENScript::kMuteEffects] = v;
        break;
    case 1: m[QENScript::kMuteEffects] = v; break;
    case 2: m[QENScript::kMuteVoice] = v; break;
    case 3: m[QENScript::kMuteMusic] = v; break;
    case 4: m[QENScript::kMuteSystem] = v; break;
    default: break;
    }
    // Set as soon as one of the four classes is muted, not only when all are; the CD mute does not
    // count.
    m[QENScript::kMuteAll] =
        (m[QENScript::kMuteEffects] || m[QENScript::kMuteMusic] || m[QENScript::kMuteVoice] || m[QENScript::kMuteSystem])
            ? 1
            : 0;
    if (updateMuteButton) updateMuteButton(true);
    return 1;
}

// ---------------------------------------------------------------------------
// System and typing-game sounds
// ---------------------------------------------------------------------------

CommandResult SoundUnit::CmdLoadSystemSound(QENScript& script, const CommandRecord& rec) {
    const int slot = rec.U8(2);
    std::string_view name;
    if (!script.TakeInlineText(rec.U8(3), name)) return 3;
    if (slot > 7) return 0;
    CDSoundBuffer& b = systemSounds[size_t(slot)];
    // A zero in byte 3 frees the slot. The test has to come before the lookup, which could report
    // a missing file.
    if (rec.U8(3) == 0) {
        b.ReleaseBuffer();
        return 0;
    }
    const FileRefBytes ref = {rec.U8(4), rec.U8(5), rec.U8(6), rec.U8(7)};
    const std::string lookedFor = ReplaceExtension(name, ".wav");
    Location at;
    if (!Locate(ref, lookedFor, at)) return Missing(script, lookedFor, name);
    LoadWhole(b, at, false);  // a sound that does not load is silent
    return 0;
}

CommandResult SoundUnit::CmdLoadTypingSound(QENScript& script, int kind, uint32_t fileRef, std::string_view name) {
    // The reference is unpacked from the highest byte down: 0x01020304 becomes 1, 2, 3, 4.
    const FileRefBytes ref = {uint8_t(fileRef >> 24), uint8_t(fileRef >> 16), uint8_t(fileRef >> 8), uint8_t(fileRef)};
    const std::string lookedFor = ReplaceExtension(name, ".wav");
    Location at;
    if (!Locate(ref, lookedFor, at)) return Missing(script, lookedFor, name);
    // Key hits alternate: the first load goes to buffer 0, the second to 1, and a third replaces
    // 0. An unknown kind has no target and returns 0, though a missing file is reported before
    // that.
    CDSoundBuffer* target = kind == 0 ? &keyHitSounds[keyHitCount & 1] : kind == 1 ? &missSound
                                                                       : kind == 2 ? &systemSounds[0]
                                                                                   : nullptr;
    if (!target || !LoadWhole(*target, at, false)) return 0;
    if (kind == 0 && target->buffer) {
        // The count moves only after a successful load, so a failed one leaves the same buffer
        // next in turn.
        ++keyHitCount;
        keyHitLoaded = 1;
        twoKeyHitsLoaded = keyHitCount > 1 ? 1 : 0;
    } else if (kind == 1) {
        missLoaded = target->buffer ? 1 : 0;
    } else if (kind == 2) {
        slot0Loaded = target->buffer ? 1 : 0;
    }
    return 0;
}

}  // namespace qen
