#pragma once
// A script object with a save folder: a configuration of three slots, the
// save data installed, a main script started, a temporary folder for the
// files and game files ("Top") served from memory.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "platform/FileSystem.h"
#include "script/SaveData.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/TempFolder.h"

namespace qen::test {

struct SaveRig {
    static constexpr uint32_t kGameId = 0x12345678;
    static constexpr int kSlots = 3;

    ScriptRig rig;
    TempFolder folder;
    ConfigBlock config;
    std::map<std::string, std::vector<uint8_t>> topFiles;
    std::vector<std::string> warnings;
    std::vector<std::string> chosenFolders;  // answers of the folder choice, in order
    std::unique_ptr<SaveData> save;
    uint32_t stageColour = 0x00112233;

    explicit SaveRig(int slots = kSlots, uint32_t gameId = kGameId) {
        config.saveSlotCount = uint8_t(slots);
        config.gameDataId = gameId;
        config.gameKey = "demo";
        config.stageWidth = 640;
        config.stageHeight = 480;
        std::copy_n("demo", 4, config.bytes.begin() + config_offset::kGameKey);
        rig.script->configBlock = &config;
        rig.script->params.savePath = folder / "demo.dat";
        SaveDataEnvironment env;
        env.readGameFile = [this](std::string_view name, std::vector<uint8_t>& out) {
            const auto it = topFiles.find(std::string(name));
            if (it == topFiles.end()) return false;
            out = it->second;
            return true;
        };
        env.chooseFolder = [this](const std::string&) -> std::optional<std::string> {
            if (chosenFolders.empty()) return std::nullopt;
            std::string f = chosenFolders.front();
            chosenFolders.erase(chosenFolders.begin());
            return f;
        };
        env.warn = [this](std::string_view text) { warnings.emplace_back(text); };
        // The "stage": every pixel the colour a test sets.
        env.captureStage = [this](TBitmap& t, bool) {
            for (int32_t y = 0; y < t.Height(); ++y)
                for (int32_t x = 0; x < t.Width(); ++x) std::memcpy(t.ScanLine(y) + 4 * x, &stageColour, 4);
            return true;
        };
        save = std::make_unique<SaveData>(*rig.script, std::move(env));
        rig.script->savedState = save.get();
    }

    QENScript& s() { return *rig.script; }
    std::string path() const { return folder / "demo.dat"; }

    // Starts `file` as the main script "Main".
    void StartMain(const std::vector<uint8_t>& file) {
        rig.files.Add("Main", file);
        ASSERT_TRUE(s().StartScript(FileRefBytes{0, 0, 0, 1}, "Main", nullptr, 0, false));
    }

    // The save file made and the slot tables read, as at start.
    void Init() {
        ASSERT_TRUE(save->CreateSaveFile(folder.path()));
        save->InitSaveData();
        ASSERT_EQ(s().waitState, 0);
    }

    std::vector<uint8_t> FileBytes(const std::string& p) const {
        std::vector<uint8_t> out;
        ReadFileBytes(p, out, 64ull << 20);
        return out;
    }
    std::vector<uint8_t> SaveBytes() const { return FileBytes(path()); }
};

}  // namespace qen::test
