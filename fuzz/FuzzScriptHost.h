#pragma once
// A fresh script object for one fuzz input: its own game in memory, an
// archive of small pictures mounted behind the picture commands, a small
// stage, and error boxes answered at once. Nothing survives the input.
#include <functional>
#include <memory>
#include <vector>

#include "data/ConfigBlock.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"
#include "tests/support/FuzzHarness.h"
#include "tests/support/MemoryScriptFiles.h"

namespace qen::test {

class FuzzScriptHost {
public:
    static constexpr int32_t kStageWidth = 32, kStageHeight = 24;

    // The small pictures' archive.
    static void PutPictureArchive(FuzzGame& game) {
        static const std::vector<uint8_t> archive = [] {
            std::vector<std::pair<size_t, NamedFile>> entries;
            for (NamedFile& f : SmallPictures()) entries.push_back({resource_type::kPictures, std::move(f)});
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
        stage.CreateStage(nullptr, script.get(), kStageWidth, kStageHeight, kStageWidth, kStageHeight, nullptr);
        script->CmdSetDisplayArea(0, 0, kStageWidth, kStageHeight);
    }

    FuzzGame game;
    ConfigBlock config;
    std::unique_ptr<QENFileEng> files;
    MemoryScriptFiles scripts;
    std::unique_ptr<QENScript> script;
    StageSurfaces stage;
};

}  // namespace qen::test
