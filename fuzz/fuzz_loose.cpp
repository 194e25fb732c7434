// Loose-mode mounting over a game tree made from the input, then every file
// looked up, opened, sought, read, sized and located through the file layer
// by its name in other letter cases and with "\" separators, with stale hints,
// and the players' size hints taken from the folders. What a read hands out
// must be as long as the file the lookup answered with.
//
// Byte 0: bit 0 the mount mode ("G" switch), bit 1 a "Config.bin" from the
// input (else a valid one), bit 2 the data under "Inst_Top" only. Then records
// until the input ends: a folder byte (one of the game's folders, in varied
// letter cases), a name piece (8-bit length) and the file's bytes (16-bit
// length).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/QenFileReadUnit.h"
#include "tests/support/FuzzHarness.h"

namespace {

using namespace qen;

struct Folder {
    const char* disk;  // below the game folder
    ResourceType type;
    const char* prefix;  // what a name in it is looked up with, from Top
};
constexpr Folder kFolders[] = {
    {"Top", resource_type::kTop, ""},
    {"Top/script", resource_type::kScripts, ""},
    {"TOP/Graph", resource_type::kPictures, ""},
    {"Top/sound", resource_type::kType3, ""},
    {"top/patterns", resource_type::kDissolvePatterns, ""},
    {"Top/anime", resource_type::kAnimations, ""},
    {"Top/voice", resource_type::kType6, ""},
    {"Top/PATTERN", resource_type::kFadePatterns, ""},
    {"Ex_data", resource_type::kExData, ""},
    {"Top/graph/sub", resource_type::kPictures, "sub\\"},
    {"Top", resource_type::kPictures, "..\\"},
    {"Inst_Top", resource_type::kTop, ""},
};

std::string FlipCase(std::string name) {
    for (char& c : name)
        if (std::isalpha(static_cast<unsigned char>(c))) c = char(c ^ 0x20);
    return name;
}

void ReadBack(QENFileEng& file, ResourceType type, const std::string& name) {
    FileRef hint = FileRef::Of(type, 5);
    int index = 7;
    const bool found = file.Find(type, &hint, &index, nullptr, name);
    QEN_FUZZ_CHECK(index == 7);  // loose mode writes no index
    const int64_t size = file.Size(type, &hint, name);
    QEN_FUZZ_CHECK(found == (size >= 0));
    FileRef located = hint;
    int64_t entrySize = 1;
    std::string path = name;
    QEN_FUZZ_CHECK(file.EntryLocation(type, &located, entrySize, path) == 0 && entrySize == 0);
    std::vector<uint8_t> stream;
    QEN_FUZZ_CHECK(!file.ReadToStream(type, &hint, stream, name));
    const FileHandle h = file.Open(type, &hint, kOpenRead, name);
    if (h == kNoFile) return;
    QEN_FUZZ_CHECK(!file.IsCompressed(h, nullptr) && file.OriginalSize(h) == 0);
    const int64_t end = file.Seek(h, 0, 2);
    QEN_FUZZ_CHECK(end == size);
    QEN_FUZZ_CHECK(file.Seek(h, 0, 0) == 0);
    std::vector<uint8_t> got(size_t(std::max<int64_t>(end, 0)) + 1);
    const int64_t n = file.Read(h, got.data(), int64_t(got.size()));
    QEN_FUZZ_CHECK(n == end);
    file.Close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::FuzzedBytes in(data, size);
    const uint8_t flags = in.U8();
    test::FuzzGame game;
    if (flags & 2) {
        game.Put(flags & 4 ? "Inst_Top/Config.bin" : "Top/Config.bin", in.Piece());
    } else {
        game.PutLooseConfig();
    }
    struct Put {
        const Folder* folder;
        std::string name;
    };
    std::vector<Put> put;
    while (!in.Empty() && put.size() < 32) {
        const Folder& folder = kFolders[in.U8() % std::size(kFolders)];
        std::string name = in.Text(in.U8());
        const auto bytes = in.Piece();
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
        game.Put(std::string(folder.disk) + "/" + name, bytes);
        put.push_back({&folder, name});
    }

    ConfigBlock config;
    auto file = game.Mount(flags & 1 ? kMountArchiveOrTop : kMountDefault, &config);
    if (!file) return 0;
    QEN_FUZZ_CHECK(!file->IsPacked());
    for (ResourceType type = 0; type < 10; ++type) file->FolderForType(type);
    for (const Put& p : put) {
        const std::string lookedUp = std::string(p.folder->prefix) + p.name;
        ReadBack(*file, p.folder->type, lookedUp);
        ReadBack(*file, p.folder->type, FlipCase(lookedUp));
    }
    uint32_t pans[4], slp[1];
    file->PanBufferSizes(4, pans);
    file->SlpBufferSize(1, slp);
    file->GetMaxAlphaPatternSize();
    return 0;
}
