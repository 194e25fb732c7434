#pragma once
// The saveable part of the script object: the live save slot record, the copy
// the memory slot keeps, the nesting count, the value table and the settings
// that sit beside the slots (save path, window position, full screen).
#include <cstdint>
#include <memory>
#include <string>

#include "script/SaveSlotRecord.h"

namespace qen {

class QENScript;

struct OParams {
    static constexpr size_t kValueTableSize = 18440;
    // The 64 string buffers of 1,024 bytes kept with the memory slot, plus 16.
    static constexpr size_t kMemorySlotStringBlockSize = 65552;

    explicit OParams(QENScript* owner);
    OParams(const OParams&) = delete;
    OParams& operator=(const OParams&) = delete;

    // The main script's wait state while nested scripts run.
    int32_t parkedWait = 0;
    // The live saveable state; the globals and the main script's locals are
    // used in place, so a save copies nothing.
    SaveSlotRecord current;
    SaveSlotRecord memorySlotCopy;
    // Nested scripts running above the main script; while not 0, commands
    // leave the record alone.
    uint8_t nestingCount = 0;
    // Names of the variables, 18,440 bytes, zeroed at construction.
    std::unique_ptr<uint8_t[]> valueTable;
    std::string mainScriptFileName;
    FileRefBytes mainScriptFileRef{};
    uint8_t memorySlotFlag = 0;
    // Allocated on first use.
    std::unique_ptr<uint8_t[]> memorySlotStringBlock;
    // Settings kept beside the slots, not in them.
    std::string savePath;       // "SaveDataPath"
    int32_t windowLeft = 0;     // "FormLeft"
    int32_t windowTop = 0;      // "FormTop"
    uint8_t fullScreenSetting = 0;  // "FullscreenFlag"
    QENScript* owner = nullptr;
};

}  // namespace qen
