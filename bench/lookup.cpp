// Entry lookup in a 10,000-entry archive table: a valid FileRef hint, a name
// lookup (hint 0), a stale hint, and a missing name, beside the case-folded
// linear scan a lookup by name would cost without the name index. Also the
// mount of that archive (header, directory and configuration).
#include "data/QenFileReadUnit.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qen;

// Stays below 100,000, so that the five digits of EntryName keep every name the same length.
constexpr int kEntries = 10000;

// Zero-padded and partly upper case: 42 gives Picture00042.BMP, whose lower-case twin in the
// fixture matches only when case is folded.
std::string EntryName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Picture%05d.BMP", i);
    return name;
}

// The folder is declared before the file, so it is destroyed after it and the archive outlives its
// reader.
struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<QENFile> file;
    std::vector<std::string> names;  // as scripts write them: other case

    Fixture() {
        std::array<uint8_t, kConfigBlockSize> config;
        WriteConfigBlock(SampleConfig(), FormatSettings{}, config);
        PackWriter writer;
        writer.SetConfig(config);
        for (int i = 0; i < kEntries; ++i) {
            writer.Add(2, {EntryName(i), {uint8_t(i)}, false});
            std::string lower = EntryName(i);
            // The cast to uint8_t keeps the argument of std::tolower in its valid range even where
            // char is signed.
            for (char& c : lower) c = char(std::tolower(uint8_t(c)));
            names.push_back(lower);
        }
        std::vector<uint8_t> archive;
        writer.Build(archive);
        folder.WriteFile("QENDatas.pck", std::string(archive.begin(), archive.end()));
        NoteFileSystemChange();
        file = Mount();
    }
    std::unique_ptr<QENFile> Mount() const {
        auto f = std::make_unique<QENFile>(folder / "Top/");
        ConfigBlock config;
        // Aborts rather than returning a null pointer, so no row can time lookups in an archive
        // that failed to mount.
        if (!f->Mount(folder.path(), config, kMountDefault)) std::abort();
        return f;
    }
};

// Built on the first call and kept for the process. Callers fetch it before their timed loop, so
// writing the archive is not measured.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_FindHinted(benchmark::State& state) {
    Fixture& f = Shared();
    int i = 0;
    for (auto _ : state) {
        // A hint is the entry index plus one, because 0 stands for no hint: entry 0 gets 1, entry
        // 9999 gets 10000.
        FileRef ref = FileRef::Of(2, uint32_t(i) + 1);
        benchmark::DoNotOptimize(f.file->Find(2, &ref, nullptr, &ref, f.names[size_t(i)]));
        // 7919 shares no factor with 10,000, so the walk (0, 7919, 5838, 3757) visits every entry
        // once before it repeats.
        i = (i + 7919) % kEntries;
    }
}

void BM_FindByName(benchmark::State& state) {
    Fixture& f = Shared();
    int i = 0;
    for (auto _ : state) {
        // Made anew on each pass: Find is given its address, and a ref it had filled in would turn
        // the next pass into a hinted one.
        FileRef ref = FileRef::Of(2);
        benchmark::DoNotOptimize(f.file->Find(2, &ref, nullptr, &ref, f.names[size_t(i)]));
        i = (i + 7919) % kEntries;
    }
}

void BM_FindStaleHint(benchmark::State& state) {
    Fixture& f = Shared();
    int i = 0;
    for (auto _ : state) {
        // Names the entry after the wanted one. The modulo wraps entry 9999 to hint 1, so the hint
        // is wrong but never out of range.
        FileRef ref = FileRef::Of(2, uint32_t((i + 1) % kEntries) + 1);
        benchmark::DoNotOptimize(f.file->Find(2, &ref, nullptr, &ref, f.names[size_t(i)]));
        i = (i + 7919) % kEntries;
    }
}

void BM_FindMissing(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(f.file->Find(2, nullptr, nullptr, nullptr, "nothing.bmp"));
}

// Reference: the first-match scan from entry 0 with ASCII case folded.
void BM_LinearFoldedScan(benchmark::State& state) {
    Fixture& f = Shared();
    const PackDirTable& table = *f.file->Table(2);
    int i = 0;
    for (auto _ : state) {
        size_t found = 0;
        // The bound is tested first, so a name that is not found ends the scan without reading
        // past the table.
        while (found < table.entries.size() && !EqualsAsciiFolded(table.entries[found].name, f.names[size_t(i)]))
            ++found;
        benchmark::DoNotOptimize(found);
        i = (i + 7919) % kEntries;
    }
}

void BM_Mount(benchmark::State& state) {
    Fixture& f = Shared();
    // The returned file is a temporary, so each pass also pays for destroying it.
    for (auto _ : state) benchmark::DoNotOptimize(f.Mount());
}

BENCHMARK(BM_FindHinted);
BENCHMARK(BM_FindByName);
BENCHMARK(BM_FindStaleHint);
BENCHMARK(BM_FindMissing);
BENCHMARK(BM_LinearFoldedScan);
BENCHMARK(BM_Mount)->Unit(benchmark::kMillisecond);

}  // namespace
