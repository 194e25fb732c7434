#pragma once
// Starts the real main window headless on a fixture game: a loose "Top" tree
// (or an archive) made with the project's writers, a private home with its
// own configuration, documents and runtime folders, the manual clock, and the
// headless backend whose boxes and frames the test reads back.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/QenEngineUnit.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/TempFolder.h"

namespace qen::test {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = std::string(old);
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A main script that yields every step and never ends (a write of a system
// value that asks the run step to stop).
inline constexpr char kIdleLoop[] = "loop: let sys:0xE001 0\njump @loop";

// The rows of the choice window: which are enabled and, when given, their texts.
template <typename Flags>
void SetChoiceRows(ChoiceWindow& w, const Flags& enabled, std::vector<std::string> texts = {}) {
    size_t i = 0;
    for (auto e : enabled) w.items[i++].enabled = uint8_t(e);
    for (size_t j = 0; j < texts.size(); ++j) w.items[j].text = texts[j];
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct FixtureGame {
    ConfigBlock config = SampleConfig();
    // Script name (without ".bsd") -> assembler text. An empty map entry
    // value is an empty script.
    std::map<std::string, std::string> scripts = {
        {"GameMenu", ""}, {"GameBodyScript", ""}, {"GameInit", "quit"},
    };
    bool writeConfig = true;
};

class ShellRig {
public:
    ShellRig()
        : clock_(1000),
          home_("HOME", root_.path()),
          config_("XDG_CONFIG_HOME", root_ / "config"),
          runtime_("XDG_RUNTIME_DIR", root_ / "run") {
        root_.MakeFolder("config");
        root_.MakeFolder("run");
        root_.MakeFolder("Documents");
        root_.MakeFolder("game");
        auto b = MakeHeadlessBackend();
        backend_ = static_cast<HeadlessBackend*>(b.get());
        Application().Reset(std::move(b));
        Application().Title = "QenEngine";
    }
    ~ShellRig() {
        form.reset();
        Application().Reset(MakeHeadlessBackend());
    }
    ShellRig(const ShellRig&) = delete;
    ShellRig& operator=(const ShellRig&) = delete;

    const TempFolder& root() const { return root_; }
    std::string gameFolder() const { return root_ / "game"; }
    std::string registryFile() const { return root_ / "config/qenengine/registry"; }
    HeadlessBackend& backend() { return *backend_; }
    HeadlessMessageDlg& boxes() { return backend_->Boxes(); }
    TApplication& app() { return Application(); }

    void WriteGame(const FixtureGame& game) {
        root_.MakeFolder("game/Top");
        const std::string scripts = "game/Top/" + game.config.folderNames[1];
        root_.MakeFolder(scripts);
        if (game.writeConfig) {
            std::array<uint8_t, kConfigBlockSize> bytes{};
            WriteConfigBlock(game.config, FormatSettings{}, bytes);
            root_.WriteFile("game/Top/Config.bin", std::string(bytes.begin(), bytes.end()));
        }
        for (const auto& [name, text] : game.scripts) {
            const std::vector<uint8_t> code = AssembleScript(text);
            root_.WriteFile(scripts + "/" + name + ".bsd", std::string(code.begin(), code.end()));
        }
    }

    // The game folder packed as it stands into "packed/QENDatas.pck" of the
    // rig's folder; that folder's path ("" when packing failed).
    std::string PackGame() {
        PackWriter writer;
        std::vector<uint8_t> pack;
        if (!PackTopTree(gameFolder(), FormatSettings{}, writer) || !writer.Build(pack)) return {};
        root_.MakeFolder("packed");
        root_.WriteFile("packed/QENDatas.pck", std::string(pack.begin(), pack.end()));
        return root_ / "packed";
    }

    // The constructor and the create event, as the program entry runs them;
    // params follow "/d <game folder>".
    TForm1& Start(std::vector<std::string> params = {}, const std::string& folder = {}) {
        const std::string data = folder.empty() ? gameFolder() : folder;
        ProgramArguments args;
        args.exePath = root_ / "bin/qenengine";
        args.startFolder = root_.path();
        args.params = {"/d", data};
        args.params.insert(args.params.end(), params.begin(), params.end());
        form = std::make_unique<TForm1>(app(), args, data);
        form->FormCreate();
        return *form;
    }

    // The message loop as the program entry runs it: the main window's first
    // show (none comes when no main window was set), then clock time ms (or
    // until the program ends). True when the program ended.
    bool Run(uint32_t ms = 1000) {
        if (!shown_) {
            shown_ = true;
            if (WindowEvents* main = app().MainWindow()) main->OnShow();
            if (app().Terminated()) return true;
        }
        app().RunFor(ms);
        return app().Terminated();
    }

    std::unique_ptr<TForm1> form;

private:
    TempFolder root_;
    ScopedManualClock clock_;
    ScopedEnv home_;
    ScopedEnv config_;
    ScopedEnv runtime_;
    HeadlessBackend* backend_ = nullptr;
    bool shown_ = false;
};

}  // namespace qen::test
