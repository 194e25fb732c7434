#pragma once
// CD audio and the machine's drives, as the engine needs them: a CD audio
// device that opens on a drive, plays one track from its start to its end
// and reports the end, and a table of drives with their types and display
// names. These machines have neither: the defaults open nothing and list no
// drive, so no track ever plays and no game disc is found unless the player
// names one. Tests put fakes in their place.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qen {

// A position on an audio disc: track, minutes, seconds, frames.
struct Tmsf {
    uint8_t track = 0, minutes = 0, seconds = 0, frames = 0;
};

class CdDevice {
public:
    virtual ~CdDevice() = default;
    // drive "" is the default device. False when no device opens.
    virtual bool Open(const std::string& /*drive*/) { return false; }
    virtual void Close() {}
    virtual std::optional<Tmsf> TrackLength(int /*track*/) { return std::nullopt; }
    // Plays from..to; the end arrives later as a notice of this device.
    virtual bool Play(const Tmsf& /*from*/, const Tmsf& /*to*/) { return false; }
    virtual bool Stop() { return false; }
    // 1 a disc is present, 0 none, -1 the device cannot tell.
    virtual int MediaPresent() { return -1; }
    virtual uint32_t Id() const { return 0; }
};

inline constexpr uint32_t kDriveCdRom = 5;

struct DriveInfo {
    char letter = 'A';
    uint32_t type = 0;  // 0 = no drive, 5 = CD-ROM
    std::string displayName;  // the label, a blank and the drive in parentheses
};

class DriveTable {
public:
    virtual ~DriveTable() = default;
    virtual std::vector<DriveInfo> List() { return {}; }
    // A disc is readable in the drive at root ("X:\").
    virtual bool VolumeInfoOk(const std::string& /*root*/) { return false; }
    virtual bool FileExists(const std::string& /*path*/) { return false; }
};

// The machine's CD audio device and drives.
std::unique_ptr<CdDevice> OpenSystemCdDevice();
DriveTable& SystemDrives();

}  // namespace qen
