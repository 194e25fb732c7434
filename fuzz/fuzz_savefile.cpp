// An arbitrary save file: the check at start (with the conversions of the
// older layouts), the slot tables, every slot read, a slot write over it,
// and the two conversions straight from the bytes. Nothing may read outside
// the file or the buffers made from it; a refused file must be left as it is.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "data/ConfigBlock.h"
#include "fuzz/ScratchFolder.h"
#include "platform/FileSystem.h"
#include "platform/MessageDlg.h"
#include "script/QenScriptUnit.h"
#include "script/SaveData.h"
#include "script/SaveFileFormat.h"

namespace {

class SilentDialogs : public qen::MessageDlgBackend {
public:
    int Show(const qen::MessageBoxRequest&) override { return qen::mrOk; }
    void Beep(qen::BeepKind) override {}
};

const std::string& Folder() { return qen::fuzz::ScratchFolder(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    static SilentDialogs dialogs;
    SetMessageDlgBackend(&dialogs);
    const std::array<uint8_t, save_format::kValueTableSize> table{};
    const std::span<const uint8_t> bytes(data, size);
    ConvertOldSaveFile(bytes, 1, 3, table);
    UpgradeSaveFile(bytes, 3, table);

    const std::string path = Folder() + "/fuzz.dat";
    if (!WriteFileAtomic(path, data, size)) return 0;
    ConfigBlock config;
    config.saveSlotCount = 3;
    config.gameDataId = 1;
    config.gameKey = "fuzz";
    auto script = std::make_unique<QENScript>();
    script->configBlock = &config;
    script->params.savePath = path;
    SaveData save(*script, SaveDataEnvironment{});
    script->savedState = &save;
    save.InitSaveData();
    for (int n = -1; n <= 4; ++n) save.ReadSlot(n);
    save.WriteSlot(1, false);
    save.ReadSlot(1);
    SetMessageDlgBackend(nullptr);
    return 0;
}
