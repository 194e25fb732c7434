// An arbitrary compiled script (".bsd"), loaded as a menu, as the body script
// and as the main script into a fresh script object, and run for a bounded
// number of commands with the neutral services but a real stage, picture
// loader over an archive of small pictures and a read-flag table, then its
// menu and body items as nested scripts. Every wait is ended at once so that
// the run goes on; an end of the game or an error stops it. Nothing may read
// or write outside the script object's buffers.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/FuzzScriptHost.h"

namespace {

constexpr int kCommandBudget = 20000;
constexpr int kItemBudget = 2000;

// Runs a started menu or body item until it returns to the main script, the
// game ends or the budget is spent; then the nesting ends in any case.
void RunItem(qen::QENScript& script) {
    for (int i = 0; i < kItemBudget && script.params.nestingCount != 0; ++i) {
        const int32_t result = script.ExecuteCommand();
        if (result == 2 || result == 3) break;
    }
    if (script.params.nestingCount != 0) script.ReturnFromNested();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qen::test::FuzzScriptHost host;
    qen::QENScript* script = host.script.get();
    const std::vector<uint8_t> bytes(data, data + size);
    host.scripts.Add("GameMenu", bytes);
    host.scripts.Add("GameBodyScript", bytes);
    host.scripts.Add("Main", bytes);

    script->LoadMenuScript(0);
    script->LoadBodyScript();

    // Started as a game starts its main script, so that the header's
    // read-flag row, message chain and read-skip flags take effect.
    if (!script->StartScript(qen::FileRefBytes{0, 0, 0, 1}, "Main", nullptr, 0, false)) return 0;
    script->runThroughFlag = 0;
    script->waitState = 0;

    for (int i = 0; i < kCommandBudget; ++i) {
        const int32_t result = script->ExecuteCommand();
        if (result == 2 || result == 3) break;
        script->FindMessageSerial(script->mainCursor.currentOffset);
    }

    // The first items of menu 0 and every body item and the special item, as
    // nested scripts above the main script.
    for (int item = 1; item < 4; ++item)
        if (script->RunMenuItem(0, item)) RunItem(*script);
    for (int item = 0; item < 8; ++item)
        if (script->RunBodyItem(item, false) == 1) RunItem(*script);
    if (script->RunBodyItem(0, true) == 1) RunItem(*script);
    return 0;
}
