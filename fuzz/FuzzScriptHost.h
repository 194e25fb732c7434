#pragma once
// A fresh script object for one fuzz input: its own game in memory, an
// archive of small pictures mounted behind the picture commands, a small
// stage, a read-flag table, and error boxes answered at once. Nothing
// survives the input.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "data/ConfigBlock.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"
#include "tests/support/FuzzHarness.h"
#include "tests/support/MemoryScriptFiles.h"

namespace qen::test {

// A read-flag table of byte counters held in memory, so that read counts,
// the read-text skip of screen updates and the read-flag commands have a
// table to work on. A message never counted reads 0.
class FuzzReadFlags : public SystemValueHost {
public:
    int32_t GetReadCount(int32_t row, int32_t position) override {
        const auto it = counts_.find({row, position});
        return it == counts_.end() ? 0 : it->second;
    }
    void SetReadCount(int32_t row, int32_t position, int32_t count) override {
        counts_[{row, position}] = std::clamp(count, 0, 255);
    }
    int32_t ReadFlagCounterWidth() override { return 8; }

private:
    std::map<std::pair<int32_t, int32_t>, int32_t> counts_;
};

class FuzzScriptHost {
public:
    static constexpr int32_t kStageWidth = 32, kStageHeight = 24;

    // The small pictures' archive.
    static void PutPictureArchive(FuzzGame& game) {
        static const std::vector<uint8_t> archive = [] {
            std::vector<std::pair<size_t, NamedFile>> entries;
            for (NamedFile& f : ScriptPictures()) entries.push_back({resource_type::kPictures, std::move(f)});
            return BuildFuzzArchive(entries);
        }();
        game.PutArchive(archive);
    }

    // `setup` puts the game's files; without a mount the loader has no files.
    explicit FuzzScriptHost(const std::function<void(FuzzGame&)>& setup = PutPictureArchive) {
        setup(game);
        files = game.Mount(kMountDefault, &config);
        if (!files) config = FuzzConfig();
        config.stageWidth = kStageWidth;
        config.stageHeight = kStageHeight;
        script = std::make_unique<QENScript>();
        script->configBlock = &config;
        script->pictureFiles = files.get();
        script->scriptFiles = &scripts;
        script->systemHost = &readFlags;
        stage.CreateStage(nullptr, script.get(), kStageWidth, kStageHeight, kStageWidth, kStageHeight, nullptr);
        script->CmdSetDisplayArea(0, 0, kStageWidth, kStageHeight);
    }

    FuzzGame game;
    ConfigBlock config;
    std::unique_ptr<QENFileEng> files;
    MemoryScriptFiles scripts;
    FuzzReadFlags readFlags;
    std::unique_ptr<QENScript> script;
    StageSurfaces stage;
};

}  // namespace qen::test
