#pragma once
// A script rig that also records what nested scripts do to their
// neighbours: menu and button switches, layout levels, record-store calls. Scripts are written in the assembler's text.
#include <string>
#include <utility>
#include <vector>

#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen::test {

// Calls on the neighbours, as one line each, in order.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string s) { calls.push_back(std::move(s)); }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class NestingShell : public RecordingShell {
public:
    explicit NestingShell(CallLog& log) : log_(log) {}
    void EnableMenus(bool on) override { log_.Add(on ? "menus on" : "menus off"); }
    void EnableSystemButtons(bool on) override { log_.Add(on ? "buttons on" : "buttons off"); }
    void StartMenuDisableTimer() override { log_.Add("menu lock timer"); }

private:
    CallLog& log_;
};

class NestingMessages : public RecordingMessages {
public:
    explicit NestingMessages(CallLog& log) : log_(log) {}
    CommandResult CmdLayoutLevel(QENScript&, int mode) override {
        log_.Add(mode == 0 ? "layout push" : "layout pop");
        return 0;
    }

private:
    CallLog& log_;
};

class NestingHost : public SystemValueHost {
public:
    explicit NestingHost(CallLog& log) : log_(log) {}
    struct Access {
        FileRefBytes ref;
        std::string name;
    };
    std::vector<Access> accesses;
    void IncrementAccessCount(const FileRefBytes& ref, std::string_view name) override {
        accesses.push_back({ref, std::string(name)});
    }
    void LoadReadFlagBlock(int32_t row) override { log_.Add("read flags row " + std::to_string(row)); }
    void FlushReadFlags() override { log_.Add("read flags flushed"); }

private:
    CallLog& log_;
};

// The file layer fills in the cached index of a reference it has looked up.
class IndexingScriptFiles : public MemoryScriptFiles {
public:
    bool Open(FileRefBytes& ref, std::string_view entry) override {
        if (!MemoryScriptFiles::Open(ref, entry)) return false;
        ref[2] = 7;
        return true;
    }
};

struct NestingRig : ScriptRig {
    CallLog log;
    NestingShell nestingShell{log};
    NestingMessages nestingMessages{log};
    NestingHost host{log};
    IndexingScriptFiles indexingFiles;

    NestingRig() {
        script->shell = &nestingShell;
        script->message = &nestingMessages;
        script->layout = &nestingMessages;
        script->systemHost = &host;
        script->scriptFiles = &indexingFiles;
    }

    void AddScript(const std::string& name, std::string_view text) { indexingFiles.Add(name, AssembleScript(text)); }
    // Starts a script as the main script, as the start-up does with "GameInit".
    void StartMain(const std::string& name, std::string_view text) {
        AddScript(name, text);
        ASSERT_TRUE(script->StartScript({0, 0, 0, 1}, name, nullptr, 0, false)) << LastBox();
        log.Take();
    }
    // Runs `n` run steps as the idle pass does (fewer when the game ends).
    void Steps(int n) {
        for (int i = 0; i < n && !nestingShell.QuitFlag(); ++i) script->RunStep();
    }
};

}  // namespace qen::test
