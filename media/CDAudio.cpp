/*
 * Plays one CD track at a time on a CdDevice and finds the drive that holds the game disc. Playing
 * needs a successful Open first. PlayTrack stores the track and the loop choice, and OnNotify
 * reads both back when the track ends. The disc search is separate: ScanDrives fills a table by
 * drive letter, which FindGameDisc searches from A on when the player has set no drive.
 */
#include "media/CDAudio.h"

#include <cctype>

#include "data/ConfigBlock.h"
#include "data/LittleString.h"

namespace qen {
namespace {

constexpr char kAliasHead[] = "GAME-CD:";
constexpr size_t kAliasLimit = 63;
// A display name is the label, a blank and "(X:)".
constexpr size_t kDisplaySuffix = 5, kDisplayLimit = 26;

}  // namespace

bool CDAudio::Open(const std::string& drive) {
    if (!device_) return false;
    alias = drive.empty() ? std::string() : (kAliasHead + drive).substr(0, kAliasLimit);
    if (!device_->Open(drive)) return false;
    deviceId = device_->Id();
    opened = true;
    return true;
}

bool CDAudio::Close() {
    if (opened) {
        Stop();
        device_->Close();
    }
    deviceId = 0;
    opened = false;
    return true;
}

bool CDAudio::PlayTrack(int32_t track, bool loopIt, bool keep) {
    if (!opened) return false;
    // Stop looks at the old currentTrack, so it has to run before the new number is stored.
    if (!keep) Stop();
    currentTrack = track;
    loop = loopIt;
    if (track < 1 || track > 255) return false;
    const auto length = device_->TrackLength(track);
    if (!length) return false;
    const Tmsf from{uint8_t(track), 0, 0, 0};
    // Both positions count from the track's own start: track 2 with a length of 3:10:00 plays from
    // 2/0:00:00 to 2/3:10:00.
    const Tmsf to{uint8_t(track), length->minutes, length->seconds, length->frames};
    return device_->Play(from, to);
}

bool CDAudio::Stop() {
    if (!opened) return false;
    // Track 0 means there is nothing to stop, so a repeated Stop does not reach the device.
    if (currentTrack != 0) {
        device_->Stop();
        currentTrack = 0;
    }
    return true;
}

bool CDAudio::OnNotify(int& result) {
    if (loop) {
        result = PlayTrack(currentTrack, true, true) ? 1 : 0;
    } else {
        Stop();
        result = 2;
    }
    return true;
}

int CDAudio::NoDisc() {
    if (!opened) return -1;
    const int present = device_->MediaPresent();
    return present < 0 ? -1 : present == 0 ? 1 : 0;
}

DriveEntries ScanDrives(DriveTable& drives) {
    DriveEntries table{};
    for (const DriveInfo& d : drives.List()) {
        const int letter = std::tolower(static_cast<unsigned char>(d.letter)) - 'a';
        if (letter < 0 || letter > 25) continue;
        DriveEntry& e = table[size_t(letter)];
        e.type = d.type;
        e.label.clear();
        const size_t n = d.displayName.size();
        // "GAME (D:)" has 9 characters and gives the label "GAME"; names of 5 or fewer, or of 26
        // or more, leave it empty.
        if (n > kDisplaySuffix && n < kDisplayLimit) e.label = d.displayName.substr(0, n - kDisplaySuffix);
    }
    return table;
}

std::string WithTrailingDelimiter(const std::string& text) {
    if (text.empty() || text.back() == '\\' || text.back() == '/') return text;
    // "/cd" becomes "/cd/", while "D:" becomes "D:\".
    return text + (text.front() == '/' ? "/" : "\\");
}

std::string FindGameDisc(const DriveEntries& table, DriveTable& drives, const std::string& driveText,
                         const ConfigBlock& config) {
    if (!driveText.empty()) return WithTrailingDelimiter(driveText);
    const auto root = [](size_t i) { return std::string(1, char('A' + i)) + ":\\"; };
    // A configured label decides alone: without a match the disc-check file is not tried.
    if (!config.discVolumeLabel.empty()) {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].type != 0 && !table[i].label.empty() && SjisSameText(table[i].label, config.discVolumeLabel))
                return root(i);
        return "";
    }
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].type != kDriveCdRom) continue;
        const std::string check = std::string(1, char('A' + i)) + ":G_" + config.gameKey + ".DAT";
        if (drives.VolumeInfoOk(root(i)) && drives.FileExists(check)) return root(i);
    }
    return "";
}

}  // namespace qen
