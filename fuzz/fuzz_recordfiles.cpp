// The save folder's record files from arbitrary bytes: the first byte picks
// the kind (access counts in either mode, read flags with a registry, the
// back-log store, a user data file), the rest is the file. Every operation
// then runs over what was read. Nothing may read outside the file or the
// buffers made from it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz/ScratchFolder.h"
#include "platform/FileSystem.h"
#include "script/AccessCounts.h"
#include "script/BackLogStore.h"
#include "script/ReadFlagStore.h"
#include "script/UserDataFile.h"

namespace {

const std::string& Folder() { return qen::fuzz::ScratchFolder(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 5;
    const std::string path = Folder() + "/record";
    if (!WriteFileAtomic(path, data + 1, size - 1)) return 0;
    switch (kind) {
    case 0: case 1: {
        AccessCountTable table;
        table.SetFile(path, 0x1234, kind == 0);
        table.Update({0, 0, 1, 2}, "name.lag", 1, 1);
        table.Get({0, 0, 1, 2}, "name");
        table.Update({0, 0, 2, 2}, "other", 0, 0);
        break;
    }
    case 2: {
        // The registry of three scripts; the file as the record file.
        uint8_t registry[32 + 120] = {'S', 'T', 'M', 'P', 0, 0, 0, 3};
        registry[32 + 3] = 100;
        registry[72 + 3] = 200, registry[72 + 7] = 1;
        registry[112 + 3] = 50, registry[112 + 7] = 2;
        ReadFlagStore flags;
        flags.Build({registry, sizeof registry}, path);
        for (int32_t row = -1; row < 4; ++row) {
            flags.LoadBlock(row);
            for (int32_t p : {-1, 0, 5, 99, 100, 200, 201}) {
                flags.Increment(row, p);
                flags.Set(row, 300, p);
                flags.Get(row, p);
            }
        }
        flags.Flush();
        break;
    }
    case 3: {
        BackLogStore log;
        log.InitBackLog(4096, 512);
        log.SetRecordFiles(Folder() + "/log", 0x1234);
        std::rename(path.c_str(), log.RecordFilePath(0).c_str());
        log.LoadBackLog(0);
        for (uint32_t k = 0; k <= log.count && k < 64; ++k)
            if (uint8_t* e = log.GetLogEntry(k)) BackLogStore::EntryText(e);
        uint32_t offsets[64];
        log.ListLogEntryOffsets(offsets, 64);
        log.AppendToLastLogEntry("more");
        log.AppendLogEntry("text");
        log.RemoveNewestEntry();
        break;
    }
    default: {
        UserDataFile file;
        if (file.Open(path) != 30) break;
        std::string text;
        for (int i = 0; i < 8; ++i) {
            file.ReadInts(size_t(1 + i % 8), [](size_t, int32_t) {});
            file.ReadText(text);
        }
        break;
    }
    }
    return 0;
}
