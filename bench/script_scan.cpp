// The walks over a whole script: the message-chain search of the read counts
// (a 20,000-message chain, asked near its end) and the definition pass over a
// menu script of nearly 256 KiB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "script/QenScriptUnit.h"
#include "tests/support/ScriptAssembler.h"

namespace {

using qen::QENScript;

// Loads an assembled script into a slot's buffer and points the cursor at it. The copy is not
// bounded here, so the caller must keep the file within the buffer.
void Place(QENScript& script, qen::ScriptCursor& cursor, uint8_t* buffer, const std::vector<uint8_t>& file) {
    std::memcpy(buffer, file.data(), file.size());
    qen::ScriptFileHeader header;
    script.SetUpSlotCursor(cursor, buffer, uint32_t(file.size()), header);
}

void BM_FindMessageSerialNearChainEnd(benchmark::State& state) {
    auto script = std::make_unique<QENScript>();
    std::string text = ".version 2\n";
    for (int i = 0; i < 20000; ++i) text += "msgtracked w:0x4000 l:" + std::to_string(i) + " b:0 next\n";
    Place(*script, script->mainCursor, script->mainScriptBuffer, qen::AssembleScript(text));
    script->messageChainStart = 0;
    // Read after Place, which sets codeSize. The offset lies 40 bytes before the end of the code,
    // so a search from chain start 0 has almost the whole chain to walk.
    const uint32_t nearEnd = script->mainCursor.codeSize - 40;
    for (auto _ : state) benchmark::DoNotOptimize(script->FindMessageSerial(nearEnd));
}
BENCHMARK(BM_FindMessageSerialNearChainEnd);

void BM_DefinitionPassOverAFullMenu(benchmark::State& state) {
    auto script = std::make_unique<QENScript>();
    std::string text;
    // 46 items with 700 assignments each make 32,246 commands. Raising either count grows the file
    // that Place copies, which is already close to 256 KiB.
    for (int i = 0; i < 46; ++i) {
        text += "menuitem b:len | \"item\"\n";
        for (int j = 0; j < 700; ++j) text += "let v:g1 l:2\n";
    }
    Place(*script, script->menuCursors[0], script->menuScriptBuffers[0], qen::AssembleScript(text));
    state.counters["code bytes"] = double(script->menuCursors[0].codeSize);
    script->menuItemCounts[0] = 0;
    for (auto _ : state) {
        // Each pass needs the cursor rewound and the item count cleared, or it would start from
        // the state the previous pass left and not repeat the same work.
        script->menuCursors[0].currentOffset = 0;
        script->menuItemCounts[0] = 0;
        script->currentCursor = &script->menuCursors[0];
        benchmark::DoNotOptimize(script->DefineMenuItems(0, "GameMenu"));
        // Puts the main cursor back, so the script is not left pointing at the menu between
        // passes.
        script->currentCursor = &script->mainCursor;
    }
}
BENCHMARK(BM_DefinitionPassOverAFullMenu)->Unit(benchmark::kMillisecond);

}  // namespace
