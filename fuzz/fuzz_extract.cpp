// Extraction of the game's fonts into the private folder, with a game key and
// entry names from the input, hostile ones among them. Whatever the names,
// a copy lands only inside the folder made for the key, directly in it, and
// is the whole entry; names that are not one plain component are refused.
// The folder itself is made on disk below a folder of this run; the copies
// go to the game's in-memory tree.
//
// Byte 0: bit 0 archive (else loose "Ex_data"), bit 1 compressed entries.
// Then the game key (8-bit length) and records: a name (8-bit length) and
// the entry's bytes (16-bit length).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/QenFileReadUnit.h"
#include "platform/Cp932.h"
#include "platform/ExtractionFolder.h"
#include "tests/support/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    test::FuzzedBytes in(data, size);
    const uint8_t flags = in.U8();
    ConfigBlock config = test::FuzzConfig();
    config.gameKey = in.Text(in.U8());
    std::vector<test::NamedFile> fonts;
    while (!in.Empty() && fonts.size() < 16) {
        std::string name = in.Text(in.U8());
        const auto bytes = in.Piece();
        fonts.push_back({name, {bytes.begin(), bytes.end()}});
    }

    // The key can only ever name one folder directly below the root.
    const std::string folder = ExtractionFolder::PathForKey(config.gameKey, test::FuzzRunFolder("extract"));
    QEN_FUZZ_CHECK(folder.compare(0, test::FuzzRunFolder("extract").size() + 1, test::FuzzRunFolder("extract") + "/") == 0 &&
          folder.find('/', test::FuzzRunFolder("extract").size() + 1) == std::string::npos);

    test::FuzzGame game;
    if (flags & 1) {
        std::vector<std::pair<size_t, test::NamedFile>> entries;
        for (const auto& f : fonts) entries.push_back({resource_type::kExtractable, f});
        const auto archive = test::BuildFuzzArchive(entries, flags & 2, config);
        if (archive.empty()) return 0;
        game.PutArchive(archive);
    } else {
        if (!game.PutLooseConfig(config)) return 0;
        for (const auto& f : fonts)
            if (!f.first.empty() && f.first.find('/') == std::string::npos) game.Put("Ex_data/" + f.first, f.second);
    }
    game.fs().AddFolder(folder);  // where the copies are written

    auto file = std::make_unique<QENFileEng>(test::FuzzGame::Path("Top/"));
    file->SetTempRoot(test::FuzzRunFolder("extract"));
    ConfigBlock mounted;
    if (!file->Mount(test::kFuzzGameFolder, mounted, kMountDefault)) return 0;

    for (const auto& f : fonts) {
        for (const std::string& name : {f.first, "../" + f.first, f.first + "\\x", std::string("."), std::string("..")}) {
            if (!file->ExtractToTemp(name)) continue;
            const auto utf8 = Cp932ToUtf8(name);
            QEN_FUZZ_CHECK(utf8 && utf8->find('/') == std::string::npos && *utf8 != "." && *utf8 != "..");
            const std::vector<uint8_t>* copy = game.fs().FileBytes(folder + "/" + *utf8);
            FileRef none;
            const ResourceType type = file->IsPacked() ? resource_type::kExtractable : resource_type::kExData;
            QEN_FUZZ_CHECK(copy && int64_t(copy->size()) == file->Size(type, &none, name));
        }
    }
    // Nothing was written anywhere but the game and the folder.
    for (const std::string& path : game.fs().AllFiles())
        QEN_FUZZ_CHECK(path.compare(0, 6, "/game/") == 0 || path.compare(0, folder.size() + 1, folder + "/") == 0);

    ExtractionFolder made;
    if (made.Open(config.gameKey, test::FuzzRunFolder("extract"))) made.RemoveAll();
    return 0;
}
