// The player's settings: read once at start, written once at quit, from the
// registry stand-in or the game's ini file.
#include <algorithm>
#include <ctime>

#include "data/Journal.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/RegistryStore.h"
#include "platform/UserFolders.h"
#include "platform/PathComponents.h"
#include "shell/ExitStatus.h"
#include "shell/QenEngineUnit.h"
#include "shell/SettingsIniSearch.h"
#include "shell/ShareRegIni.h"

namespace qen {

namespace {

constexpr char kRomajiSection[] = "Rome_Table";
constexpr size_t kSavePathLimit = 259;
constexpr size_t kCdDriveTextLimit = 34;

constexpr const char* kRomajiKeys[kRomajiSlotCount] = {
    "ktbl_si",  "ktbl_ti",  "ktbl_tu",  "ktbl_hu",  "ktbl_ji",  "ktbl_sya", "ktbl_syu", "ktbl_sye",
    "ktbl_syo", "ktbl_cha", "ktbl_chu", "ktbl_che", "ktbl_cho", "ktbl_ja",  "ktbl_ju",  "ktbl_je",
    "ktbl_jo",  "ktbl_la",  "ktbl_li",  "ktbl_lu",  "ktbl_le",  "ktbl_lo",  "ktbl_xya", "ktbl_xyu",
    "ktbl_xyo", "ktbl_xtu", "ktbl_xka", "ktbl_xke", "ktbl_twu",
};

// The six mute flags in the order of their keys.
struct MuteKey {
    const char* key;
    QENScript::Mute flag;
};
constexpr MuteKey kMuteKeys[] = {
    {"voice_mute", QENScript::kMuteVoice},   {"bgm_mute", QENScript::kMuteMusic},
    {"se_mute", QENScript::kMuteEffects},    {"sound_mute", QENScript::kMuteAll},
    {"music_mute", QENScript::kMuteCd},      {"system_mute", QENScript::kMuteSystem},
};
constexpr const char* kVolumeKeys[3] = {"user_voice_vol", "user_bgm_vol", "user_se_vol"};

// The mute calls after the load, in their order, with the sound code's class
// of each flag.
struct MuteClass {
    QENScript::Mute flag;
    int muteClass;
};
constexpr MuteClass kMuteClasses[] = {
    {QENScript::kMuteVoice, 2}, {QENScript::kMuteMusic, 3}, {QENScript::kMuteEffects, 1},
    {QENScript::kMuteCd, -1},   {QENScript::kMuteSystem, 4},
};

std::string RegistryKeyPath(const ConfigBlock& config) { return "SOFTWARE\\" + config.brandKey; }

bool RowHidden(const ConfigBlock& config, size_t row) { return config.soundDialogRows[row].hide != 0; }

void Warn(const std::string& line) {
    ReportToStderr(line);
    if (JournalIsOn()) JournalWriteLine(Utf8ToCp932Lossy(line));
}

// A settings file that exists but cannot be used would be read as empty and
// refuse every save for ever. It is moved aside whole, under its name with a
// time stamp, and the player is told; the settings start afresh and are
// written at quit. Nothing is deleted.
void MoveUnusableSettingsAside(const std::string& path) {
    if (!Files().IsFile(path)) return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string aside = path + ".unreadable-" + stamp;
    for (int n = 2; Files().Exists(aside); ++n) aside = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    if (!Files().Rename(path, aside)) {
        Warn(path + ": cannot be read and cannot be moved aside; the settings will not be saved");
        return;
    }
    Warn(path + ": cannot be read; kept as " + aside + "; fresh settings will be written at quit");
}

}  // namespace

void TForm1::ApplyMuteTieRule(QENScript& s) {
    auto& m = s.mutes;
    if (RowHidden(config, kRowSoundEffectMute)) m[QENScript::kMuteEffects] = 0;
    if (RowHidden(config, kRowSystemSoundMute)) m[QENScript::kMuteSystem] = m[QENScript::kMuteEffects];
    if (RowHidden(config, kRowVoiceMute)) m[QENScript::kMuteVoice] = m[QENScript::kMuteEffects];
    const bool cdHidden = RowHidden(config, kRowCdMusicMute);
    if (RowHidden(config, kRowWaveMusicMute))
        m[QENScript::kMuteMusic] = cdHidden ? m[QENScript::kMuteEffects] : m[QENScript::kMuteCd];
    if (cdHidden) {
        if (RowHidden(config, kRowWaveMusicMute)) m[QENScript::kMuteMusic] = m[QENScript::kMuteEffects];
        else m[QENScript::kMuteCd] = m[QENScript::kMuteMusic];
    }
}

void TForm1::ApplyChangedMutes(QENScript& s, const std::array<uint8_t, QENScript::kMuteCount>& before) {
    for (const MuteClass& c : kMuteClasses)
        if (s.mutes[c.flag] != before[c.flag]) s.media->CmdSetMute(s, c.muteClass, s.mutes[c.flag] != 0);
}

void TForm1::LoadSettingsStore(QENScript& s) {
    const std::string& general = config.gameKey;
    const bool iniMode = config.settingsStore != 0;
    const std::string romaji = iniMode ? std::string(kRomajiSection) : general;
    ShareRegIni store;
    if (iniMode) {
        s.settingsIniPath = FindSettingsIniFile(IniPlaces(), IniSearchMode::ExistingOnly);
        // The store opens only a file it can read.
        if (!s.settingsIniPath.empty() && !store.OpenIni(s.settingsIniPath)) {
            MoveUnusableSettingsAside(s.settingsIniPath);
            s.settingsIniPath = FindSettingsIniFile(IniPlaces(), IniSearchMode::ExistingOnly);
            if (!s.settingsIniPath.empty()) store.OpenIni(s.settingsIniPath);
        }
    } else {
        // A store that cannot be read is moved aside and the settings start
        // afresh; one that only refuses the key is left as it is.
        if (!store.OpenRegistry(RegistryKeyPath(config), registryStoreFile)) {
            RegistryStore probe(registryStoreFile);
            if (!probe.Load()) {
                MoveUnusableSettingsAside(probe.FilePath());
                store.OpenRegistry(RegistryKeyPath(config), registryStoreFile);
            }
        }
    }

    s.userVolumes = {100, 100, 100};
    s.params.fullScreenSetting = 0;
    s.params.windowLeft = (screenWidth - int32_t(config.stageWidth)) >> 1;
    s.params.windowTop = (screenHeight - int32_t(config.stageHeight)) >> 1;

    std::string savePath;
    if (store.IsOpen()) {
        try {
            savePath = store.ReadString(general, "SaveDataPath", "");
            s.params.windowLeft = store.ReadInteger(general, "FormLeft", 0);
            s.params.windowTop = store.ReadInteger(general, "FormTop", 0);
            s.params.fullScreenSetting = store.ReadBool(general, "FullscreenFlag", false) ? 1 : 0;
            if (!config.romajiKeysNotStored) {
                try {
                    for (int i = 0; i < kRomajiSlotCount; ++i) {
                        const std::string v = store.ReadString(romaji, kRomajiKeys[i], "");
                        // Seven bytes and the terminator fill a slot.
                        if (v.empty() || v.size() >= kRomajiSlotBytes) continue;
                        romajiTable[size_t(i)].fill(0);
                        std::copy(v.begin(), v.end(), romajiTable[size_t(i)].begin());
                    }
                    doubledConsonantOption = store.ReadBool(romaji, "ktbl_tt", true) ? 1 : 0;
                    singleNOption = store.ReadBool(romaji, "ktbl_nn", true) ? 1 : 0;
                } catch (const std::exception&) {
                }
            }
            cdDriveText = store.ReadString(general, "CD_Alias", "");
            // A drive text too long for its field is dropped rather than cut.
            if (cdDriveText.size() > kCdDriveTextLimit) cdDriveText.clear();
            const auto before = s.mutes;
            for (const MuteKey& k : kMuteKeys) s.mutes[k.flag] = store.ReadBool(general, k.key, false) ? 1 : 0;
            ApplyMuteTieRule(s);
            ApplyChangedMutes(s, before);
            for (int i = 0; i < 3; ++i)
                s.userVolumes[size_t(i)] = int16_t(store.ReadInteger(general, kVolumeKeys[i], 100));
        } catch (const std::exception&) {
        }
    }
    store.Close();

    for (int16_t& v : s.userVolumes) v = std::clamp<int16_t>(v, 0, 100);
    // A stored path too long for its field would be cut to some other place:
    // the default stands instead.
    if (savePath.size() > kSavePathLimit) {
        if (JournalIsOn()) JournalWriteLine("SaveDataPath too long; default used");
        savePath.clear();
    }
    if (savePath.empty()) {
        savePath = DefaultSavePath();
        CreateSaveFilesWhenMissing(savePath);
    }
    s.params.savePath = savePath;
}

void TForm1::SaveSettings(QENScript& s) { WriteSettingsStore(s); }

bool TForm1::WriteSettingsStore(QENScript& s) {
    const std::string& general = config.gameKey;
    const bool iniMode = config.settingsStore != 0;
    const std::string romaji = iniMode ? std::string(kRomajiSection) : general;
    ShareRegIni store;
    if (iniMode) {
        if (s.settingsIniPath.empty())
            s.settingsIniPath = FindSettingsIniFile(IniPlaces(), IniSearchMode::Create);
        if (s.settingsIniPath.empty() || !store.OpenIni(s.settingsIniPath)) return false;
    } else if (!store.OpenRegistry(RegistryKeyPath(config), registryStoreFile)) {
        return false;
    }

    // The player may have moved the window since start; in full screen it
    // sits at the screen's corner and the place to keep is the one it will
    // come back to.
    if (!display.IsFullScreen()) {
        const TPoint at = app.GetBackend().WindowPosition();
        Left = at.x;
        Top = at.y;
    }
    s.params.windowLeft = display.IsFullScreen() ? display.SavedLeft() : Left;
    s.params.windowTop = display.IsFullScreen() ? display.SavedTop() : Top;
    s.params.fullScreenSetting = display.IsFullScreen() ? 1 : 0;

    bool complete = true;
    try {
        store.WriteString(general, "SaveDataPath", s.params.savePath);
        store.WriteInteger(general, "FormLeft", s.params.windowLeft);
        store.WriteInteger(general, "FormTop", s.params.windowTop);
        store.WriteBool(general, "FullscreenFlag", s.params.fullScreenSetting != 0);
        if (!config.romajiKeysNotStored) {
            for (int i = 0; i < kRomajiSlotCount; ++i) {
                const auto& slot = romajiTable[size_t(i)];
                const std::string text(slot.data(), std::find(slot.begin(), slot.end(), '\0'));
                store.WriteString(romaji, kRomajiKeys[i], text);
            }
            store.WriteBool(romaji, "ktbl_tt", doubledConsonantOption != 0);
            store.WriteBool(romaji, "ktbl_nn", singleNOption != 0);
        }
        store.WriteString(general, "CD_Alias", cdDriveText);
        for (const MuteKey& k : kMuteKeys) store.WriteBool(general, k.key, s.mutes[k.flag] != 0);
        for (int i = 0; i < 3; ++i) store.WriteInteger(general, kVolumeKeys[i], s.userVolumes[size_t(i)]);
    } catch (const std::exception&) {
        complete = false;
    }
    // What was written before a failure is kept; the failure is reported.
    const bool written = store.Close();
    if (!complete || !written) Warn("the settings could not be written");
    return complete && written;
}

SettingsIniPlaces TForm1::IniPlaces() const {
    SettingsIniPlaces p;
    p.fileName = SettingsIniFileName(config.brandKey, config.gameKey);
    p.documentsFolder = DocumentsFolder();
    p.dataFolder = dataFolder;
    p.systemFolder = ConfigFolder();
    if (config.documentsSubfolderFlag) p.subfolder = Cp932ToUtf8(config.documentsSubfolder).value_or("");
    return p;
}

std::string TForm1::DefaultSavePath() const {
    std::string folder = DocumentsFolder();
    if (config.documentsSubfolderFlag)
        folder = JoinPath(folder, Cp932ToUtf8(config.documentsSubfolder).value_or(""));
    std::string name = Cp932ToUtf8(config.gameKey).value_or("");
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return JoinPath(folder, name + ".dat");
}

}  // namespace qen
