// Writes the seed corpora of the saved-state fuzz targets (made by the
// engine's own writers) and replays them through the targets' binaries.
#include <gtest/gtest.h>

#include "data/Endian.h"
#include "script/AccessCounts.h"
#include "script/BackLogStore.h"
#include "script/ReadFlagStore.h"
#include "script/UserDataFile.h"
#include "script/ValueTable.h"
#include "tests/script/SaveRig.h"
#include "tests/support/FuzzCorpus.h"

namespace qen::test {
namespace {

// Makes a save, four record files and a value table with the engine's own code, then stores them,
// some cut or patched, as seeds for three fuzz targets. Bytes reads a finished file back, and Kind
// puts a selector byte before it because the record files share one target. Each corpus is
// replayed only after its last seed is written.
std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    ReadFileBytes(path, b, 1 << 26);
    return b;
}

// The leading byte tells the formats apart: 1 counts, 2 read flags, 3 back log, 4 user data. The
// file follows unchanged.
std::vector<uint8_t> Kind(uint8_t kind, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> seed{kind};
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

TEST(SavedStateFuzzCorpus, WritesSeedsAndReplaysThem) {
    SaveRig r(3, 1);
    r.config.gameKey = "fuzz";
    r.s().params.savePath = r.folder / "fuzz.dat";
    r.Init();
    r.s().globals()[3] = 9;
    r.s().SetStringBuffer(1, "text");
    // Must succeed before going on: the cuts below need at least 464 bytes of save.
    ASSERT_TRUE(r.save->WriteSlot(1, false));
    const std::vector<uint8_t> save = Bytes(r.folder / "fuzz.dat");
    const FuzzCorpus saves("fuzz_savefile");
    saves.Write("valid", save);
    saves.Write("header-only", std::span(save).first(464));
    std::vector<uint8_t> old(276 + 2976, 0);
    old[0] = 'Q', old[1] = 'E', old[2] = 'N', old[3] = 'd', old[272] = 1;
    saves.Write("old-layout", old);
    // Keeps the real first 464 bytes, patches two fields there and zero-fills the rest: 464 + 3 *
    // 150 + 3 * 18440 = 56234 bytes, with 150 also the value patched in at 276.
    std::vector<uint8_t> smaller(save.begin(), save.begin() + 464);
    WriteLE16(&smaller[274], 100);
    WriteLE32(&smaller[276], 150);
    smaller.resize(464 + 3 * 150 + 3 * 18440, 0);
    saves.Write("smaller-sizes", smaller);
    saves.Replay();

    const FuzzCorpus records("fuzz_recordfiles");
    AccessCountTable counts;
    counts.SetFile(r.folder / "c.aks", 0x1234, false);
    counts.Update({0, 0, 0, 2}, "pic.lag", 1, 1);
    counts.Save();
    records.Write("counts", Kind(1, Bytes(r.folder / "c.aks")));
    // A 32-byte head and three 40-byte rows, at 32, 72 and 112, make 152 bytes.
    std::vector<uint8_t> registry(32 + 120, 0);
    registry[0] = 'S', registry[1] = 'T', registry[2] = 'M', registry[3] = 'P', registry[7] = 3;
    registry[32 + 3] = 100, registry[72 + 3] = 200, registry[72 + 7] = 1, registry[112 + 3] = 50, registry[112 + 7] = 2;
    ReadFlagStore flags;
    flags.Build(registry, r.folder / "f.aks");
    records.Write("read-flags", Kind(2, Bytes(r.folder / "f.aks")));
    BackLogStore log;
    log.InitBackLog(4096, 512);
    log.SetRecordFiles(r.folder / "log", 0x1234);
    log.AppendLogEntry("one");
    log.AppendLogEntry("two");
    log.SaveBackLog(0);
    records.Write("back-log", Kind(3, Bytes(log.RecordFilePath(0))));
    UserDataFile user;
    user.Create(r.folder / "u.dat", [] { return 7u; });
    const int32_t values[] = {1, 2};
    user.WriteInts(values);
    user.WriteText("words");
    records.Write("user-data", Kind(4, Bytes(r.folder / "u.dat")));
    records.Replay();

    const FuzzCorpus tables("fuzz_valuetable");
    std::array<uint8_t, 18440> table{};
    LoadValueTableNames(table, std::vector<uint8_t>{'a', '\n', 'b', '\n'});
    SetLocalNames(table, {"x", "y"});
    tables.Write("table", table);
    // Patched only after the first seed is written, so the seeds differ in no more than their
    // first two bytes.
    WriteLE16(&table[0], 10);
    tables.Write("short-table", table);
    tables.Write("names", std::string_view("alpha\r\nbeta\r\n\x83\x41\r\n"));
    tables.Replay();
}

}  // namespace
}  // namespace qen::test
