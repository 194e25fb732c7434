#pragma once
// CD audio: one track of the disc played from its start to its end, looped
// on its end notice when asked; and the search for the game disc by the
// player's drive setting, the configured volume label or a disc-check file.
#include <array>
#include <cstdint>
#include <string>

#include "platform/CdDevice.h"

namespace qen {

struct ConfigBlock;

class CDAudio {
public:
    explicit CDAudio(CdDevice* device) : device_(device) {}
    ~CDAudio() { Close(); }
    CDAudio(const CDAudio&) = delete;
    CDAudio& operator=(const CDAudio&) = delete;

    uint32_t deviceId = 0;  // 0 = closed
    bool opened = false;
    bool loop = false;
    bool defaultLoop = true;  // the loop a command leaves open
    int32_t currentTrack = 0;  // 0 = none
    std::string alias;        // "GAME-CD:" and the drive, at most 63 characters

    // Another device; the open one is closed first.
    void SetDevice(CdDevice* device) {
        Close();
        device_ = device;
    }
    bool Open(const std::string& drive);
    bool Close();
    bool PlayTrack(int32_t track, bool loopIt, bool keep);
    bool Stop();
    // On the end of the track: replays it when looping (result 1, or 0 when
    // that failed), else stops (result 2). True.
    bool OnNotify(int& result);
    bool IsDevice(uint32_t id) const { return opened && id == deviceId; }
    // 1 no disc in the drive, 0 a disc, -1 the device cannot tell.
    int NoDisc();

private:
    CdDevice* device_;
};

// Drive A to Z: its type (0 = no drive) and volume label.
struct DriveEntry {
    uint32_t type = 0;
    std::string label;
};
using DriveEntries = std::array<DriveEntry, 26>;

DriveEntries ScanDrives(DriveTable& drives);
// The game disc's root ("X:\") or "" when none is found.
std::string FindGameDisc(const DriveEntries& table, DriveTable& drives, const std::string& driveText,
                         const ConfigBlock& config);
// The text with a trailing path delimiter.
std::string WithTrailingDelimiter(const std::string& text);

}  // namespace qen
