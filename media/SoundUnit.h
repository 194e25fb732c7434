#pragma once
// The engine's sound: the device, the four channels (1 voice and 2 music
// streamed, 3 and 4 effects whole), the typing-game sounds and the eight
// system sound slots (slot 0 and the click sounds 1 to 7), the fade mask, and
// the sound commands that drive them. The main window owns one, as the
// script engine's media service.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "media/CDSStreamBuffer.h"
#include "media/CDSoundBuffer.h"
#include "media/CDirectSound.h"
#include "script/SaveSlotRecord.h"
#include "script/services/MediaServices.h"

namespace qen {

class Backend;
class QENFile;

class SoundUnit : public MediaServices {
public:
    SoundUnit() = default;
    SoundUnit(const SoundUnit&) = delete;
    SoundUnit& operator=(const SoundUnit&) = delete;

    // Opens the device on the window at rate; false when no output opens.
    bool Open(Backend* window, uint32_t rate);
    // Where sounds are looked up (the game's file layer; null: none).
    void SetFiles(QENFile* f) { files = f; }
    // Starts system sound slot 1 to 7 once from its beginning, when it holds
    // a sound.
    void PlaySystemSound(int slot);

    // --- the media service ---
    // No part animation plays through this unit.
    bool AnimationPlaying() override { return false; }
    uint32_t FadeMask() override { return fadeMask; }
    void ClearFadeBit(uint32_t bit) override { fadeMask &= ~bit; }
    bool StepSoundFade(int channel, uint32_t nowMs) override;
    int GetSoundState(QENScript& script, int channel) override;
    CommandResult CmdPlaySound(QENScript& script, const CommandRecord& rec) override;
    CommandResult PlaySound(QENScript& script, const FileRefBytes& ref, std::string_view name, int fadeSlot, int loop,
                            bool play, bool fileGiven, int channel) override;
    CommandResult RestoreSounds(QENScript& script) override;
    CommandResult RestoreSound(QENScript& script, int channel, const FileRefBytes& ref, std::string_view name,
                               int playMode) override;
    CommandResult CmdStopSound(QENScript& script, int channel, int fadeSlot) override;
    CommandResult CmdSoundFading(QENScript& script, int channel) override;
    CommandResult CmdSoundPlaying(QENScript& script, int channel) override;
    CommandResult CmdSoundStatus(QENScript& script, const CommandRecord& rec) override;
    CommandResult CmdGetSoundLevels(QENScript& script, const CommandRecord& rec) override;
    CommandResult CmdSetSoundLevels(QENScript& script, const CommandRecord& rec) override;
    CommandResult CmdSetFadeTime(QENScript& script, int slot, int32_t time) override;
    CommandResult CmdSetMute(QENScript& script, int muteClass, bool on) override;
    CommandResult CmdLoadSystemSound(QENScript& script, const CommandRecord& rec) override;
    CommandResult CmdLoadTypingSound(QENScript& script, int kind, uint32_t fileRef, std::string_view name) override;
    void ApplyChannelLevels(QENScript& script, int channel, int left, int right) override;

    bool IsSoundFading(QENScript& script, int channel);
    bool IsSoundPlaying(int channel) const;
    // Channel 1 to 4's buffer (the streams are whole-sound buffers too).
    CDSoundBuffer* Channel(int channel);
    const CDSoundBuffer* Channel(int channel) const;

    // Members in the order they are made; released in reverse, the device last.
    CDirectSound sound;
    CDSStreamBuffer voiceStream;  // channel 1
    CDSStreamBuffer musicStream;  // channel 2
    CDSoundBuffer effect3;
    CDSoundBuffer effect4;
    std::array<CDSoundBuffer, 2> keyHitSounds;  // played in turn by the typing game
    CDSoundBuffer missSound;
    std::array<CDSoundBuffer, 8> systemSounds;
    // Bits 1, 2, 4, 8: channels 1 to 4 with a fade running.
    uint32_t fadeMask = 0;
    uint8_t keyHitLoaded = 0;
    uint8_t twoKeyHitsLoaded = 0;
    uint8_t missLoaded = 0;
    uint8_t slot0Loaded = 0;
    uint8_t keyHitCount = 0;

    QENFile* files = nullptr;
    // The main window's mute button, redrawn (true) after a mute changes.
    std::function<void(bool redraw)> updateMuteButton;

    // Where a sound lies: the archive or a loose file, the offset and size.
    struct Location {
        std::string path;
        int64_t offset = 0;
        int64_t size = 0;
    };

private:
    // Finds a sound by its name as given; false when it is missing.
    bool Locate(const FileRefBytes& ref, const std::string& name, Location& out);
    // The missing-file report: in material-check mode the name is noted and
    // the command goes on (0), else the error box (3).
    CommandResult Missing(QENScript& script, const std::string& lookedFor, std::string_view scriptName);
    bool LoadWhole(CDSoundBuffer& b, const Location& at, bool isOgg);
    void StopChannel(QENScript& script, int channel, int fadeSlot);
    uint32_t FadeDuration(const QENScript& script, int fadeSlot) const;
};

}  // namespace qen
