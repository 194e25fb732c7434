// The script disassembler over arbitrary files: whatever it lists must
// assemble back into the very same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptDisassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Most inputs would fail the magic; give them one so that the code is walked.
    std::vector<uint8_t> file = {'-', '-', 'S', 'C', 'R', '-', '-'};
    file.insert(file.end(), data, data + size);
    std::string text, error;
    if (!qen::DisassembleScript(file, text, error)) return 0;
    std::vector<uint8_t> again;
    qen::ScriptAssemblyError asmError;
    if (!qen::AssembleScriptText(text, {}, again, asmError) || again != file) __builtin_trap();
    return 0;
}
