#pragma once
// The sound settings dialog: the mutes of the sound kinds, the CD drive, and
// a line naming the sound system's version. The game's configuration names
// the rows and hides those it does not want; the rows left share the row
// area evenly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "platform/DialogForm.h"
#include "script/QenScriptUnit.h"

namespace qen {

// The group box's row area: its top and height inside the box.
inline constexpr int32_t kSoundRowAreaTop = 20;
inline constexpr int32_t kSoundRowAreaHeight = 120;

class TSoundConfigForm {
public:
    using Mutes = std::array<uint8_t, QENScript::kMuteCount>;
    // cdDrives: the roots ("X:\") of the machine's CD-ROM drives in the
    // system's order.
    TSoundConfigForm(const ConfigBlock& config, Mutes& mutes, std::string& cdDriveText, uint32_t directXVersion,
                     std::vector<std::string> cdDrives);

    DialogForm form;

    void FormShow();
    void OKClick();
    void DefCDClick();
    // A row's top inside the group box.
    int32_t RowTop(std::string_view control) const;

private:
    const ConfigBlock& config_;
    Mutes& mutes_;
    std::string& cdDriveText_;
    uint32_t directXVersion_;
    std::vector<std::string> cdDrives_;
};

// The DirectX line: "DirectX：未インストール" for version 0, else the version
// read from the word's nibbles (0x0800 "8.0", 0x0601 "6.01").
std::string DirectXLine(uint32_t versionWord);

}  // namespace qen
