#pragma once
// The effects rig with a loose game folder behind it: a 16 x 12 stage's
// configuration, the pattern folder (alpha fade patterns and stream lines)
// and the file layer mounted on it, with the error boxes the loaders show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/QenFileReadUnit.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/effects/EffectsRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/TempFolder.h"

namespace qen::test {

class GameFolderRig : public EffectsRig {
protected:
    void SetUp() override {
        EffectsRig::SetUp();
        for (const char* f : {"game", "game/Top", "game/Top/pattern"}) root.MakeFolder(f);
        config = SampleConfig();
        config.stageWidth = 16;
        config.stageHeight = 12;
        Configure(config);
        std::array<uint8_t, kConfigBlockSize> stored{};
        ASSERT_TRUE(WriteConfigBlock(config, FormatSettings{}, stored));
        root.WriteFile("game/Top/Config.bin", std::string(stored.begin(), stored.end()));
        script.configBlock = &config;
        HeadlessBackend::Of(Application().GetBackend())->Boxes().Clear();
    }
    // Changes to the configuration before it is written.
    virtual void Configure(ConfigBlock&) {}
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        root.WriteFile("game/Top/pattern/" + name, std::string(bytes.begin(), bytes.end()));
        NoteFileSystemChange();
    }
    // Mounts the game as it now is.
    void Mount() {
        files = std::make_unique<QENFileEng>(root / "game/Top");
        ConfigBlock mounted;
        ASSERT_TRUE(files->Mount(root / "game", mounted, kMountDefault));
        effects.BuildDissolvePatterns(*files);
    }
    std::string LastBox() {
        const auto& shown = HeadlessBackend::Of(Application().GetBackend())->Boxes().Shown();
        return shown.empty() ? "" : shown.back().text;
    }

    TempFolder root;
    ConfigBlock config;
    std::unique_ptr<QENFileEng> files;
};

}  // namespace qen::test
