// An archive from arbitrary bytes, its header check word mended so that the
// fuzzer steers what lies behind it, mounted as the game's "QENDatas.pck" and
// read through the file layer: every entry found with its own, another and no
// hint, opened, sought, read, sized and located, read to a stream, and every
// picture decoded from its window of the archive. What the file layer hands
// out must be the entry's own bytes, never its neighbours'.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/QenFileReadUnit.h"
#include "graphics/BmpReader.h"
#include "graphics/GraphUncompressUnit.h"
#include "tests/support/FuzzHarness.h"

namespace {

using namespace qen;

bool EndsWith(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() && EqualsAsciiFolded(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

// Find with a hint: a hit names an entry whose name matches, and hands out its index.
void FindWithHint(QENFile& file, ResourceType type, uint32_t hint, const PackDirEntry& e) {
    FileRef ref = FileRef::Of(type, hint), out;
    int index = -2;
    const bool found = file.Find(type, &ref, &index, &out, e.name);
    if (!found) {
        QEN_FUZZ_CHECK(index == -1);
        return;
    }
    const PackDirTable& table = *file.Table(type);
    QEN_FUZZ_CHECK(index >= 0 && size_t(index) < table.entries.size());
    QEN_FUZZ_CHECK(EqualsAsciiFolded(table.entries[size_t(index)].name, e.name));
    QEN_FUZZ_CHECK(out.hint() == uint32_t(index) + 1);
}

void ReadEntry(QENFileEng& file, const std::vector<uint8_t>& archive, ResourceType type, size_t i,
               const PackDirEntry& e) {
    const FileRef ref = FileRef::Of(type, uint32_t(i) + 1);
    FileRef sized = ref;
    QEN_FUZZ_CHECK(file.Size(type, &sized, e.name) == int64_t(e.storedSize));
    FileRef located = ref;
    int64_t size = 0;
    std::string path = e.name;
    QEN_FUZZ_CHECK(file.EntryLocation(type, &located, size, path) == int64_t(e.offset) && size == int64_t(e.storedSize));

    const FileHandle h = file.Open(type, &ref, kOpenRead, e.name);
    QEN_FUZZ_CHECK(h != kNoFile);
    int shift = 0;
    QEN_FUZZ_CHECK(file.IsCompressed(h, &shift) == e.compressed);
    QEN_FUZZ_CHECK(file.OriginalSize(h) == e.unpackedSize);
    QEN_FUZZ_CHECK(file.Seek(h, 0, 2) == int64_t(e.storedSize));
    QEN_FUZZ_CHECK(file.Seek(h, -1, 0) == 0);
    QEN_FUZZ_CHECK(file.Seek(h, int64_t(e.storedSize) + 9, 1) == int64_t(e.storedSize));
    uint8_t past;
    QEN_FUZZ_CHECK(file.Read(h, &past, 1) == 0);
    const int64_t half = int64_t(e.storedSize / 2);
    QEN_FUZZ_CHECK(file.Seek(h, half, 0) == half);
    std::vector<uint8_t> bytes(e.storedSize - size_t(half));
    QEN_FUZZ_CHECK(file.Read(h, bytes.data(), int64_t(bytes.size()) + 100) == int64_t(bytes.size()));
    QEN_FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), archive.begin() + e.offset + half));
    file.Close(h);
    QEN_FUZZ_CHECK(file.Read(h, &past, 1) == -1);

    FileRef streamed = ref;
    std::vector<uint8_t> stream;
    if (file.ReadToStream(type, &streamed, stream, e.name)) {
        if (e.compressed) QEN_FUZZ_CHECK(stream.size() == e.unpackedSize);
        else QEN_FUZZ_CHECK(std::equal(stream.begin(), stream.end(), archive.begin() + e.offset, archive.begin() + e.offset + e.storedSize));
    }

    // A picture is decoded from its window, which ends with the entry.
    if (EndsWith(e.name, ".lag")) {
        TLADGDecode decoder;
        TBitmap image, mask;
        decoder.Decode(path, e.offset, e.storedSize, true, test::kFuzzPictureKey, image, &mask);
    } else if (EndsWith(e.name, ".bmp") && !stream.empty()) {
        TBitmap bitmap;
        ReadBmp(stream, bitmap);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive(data, data + size);
    test::MendPackCheckWord(archive);
    test::FuzzGame game;
    game.PutArchive(archive);
    auto file = game.Mount();
    if (!file) return 0;
    QEN_FUZZ_CHECK(file->IsPacked());

    for (ResourceType type = 0; type < 9; ++type) {
        const PackDirTable* table = file->Table(type);
        if (!table) continue;
        const size_t n = std::min<size_t>(table->entries.size(), 64);
        for (size_t i = 0; i < n; ++i) {
            const PackDirEntry& e = table->entries[i];
            FindWithHint(*file, type, 0, e);
            FindWithHint(*file, type, uint32_t((i + 1) % table->entries.size()) + 1, e);
            FindWithHint(*file, type, uint32_t(table->entries.size()) + 7, e);
            FileRef own = FileRef::Of(type, uint32_t(i) + 1);
            int index = -2;
            if (!file->Find(type, &own, &index, nullptr, e.name)) continue;  // a name too long to look up
            QEN_FUZZ_CHECK(index == int(i));
            ReadEntry(*file, archive, type, i, e);
        }
    }
    // Every slot taken: the next open fails, and closing gives them back.
    if (const PackDirTable* t = file->Table(1); t && !t->entries.empty() && t->entries[0].name.size() < 40) {
        std::vector<FileHandle> open;
        const FileRef ref = FileRef::Of(1, 1);
        for (size_t k = 0; k < kOpenFileSlotCount; ++k) open.push_back(file->Open(1, &ref, kOpenRead, t->entries[0].name));
        QEN_FUZZ_CHECK(file->Open(1, &ref, kOpenRead, t->entries[0].name) == kNoFile);
        for (FileHandle h : open) file->Close(h);
    }
    uint32_t pans[4], slp[1];
    file->PanBufferSizes(4, pans);
    file->SlpBufferSize(1, slp);
    file->GetMaxAlphaPatternSize();
    return 0;
}
