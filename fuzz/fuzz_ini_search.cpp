// The settings ini file's search, with the brand key, game key and subfolder
// from the input (a game's configuration gives them) over folders that exist
// or not and files already there or not. Whatever the keys, the file found or
// made is the one name in one of the places, never a path that leaves them.
//
// Byte 0: bits 0-2 which of the documents, data and configuration folders
// exist, bits 3-5 whether the file is already in each, bit 6 the create mode.
// Then the brand key, the game key and the subfolder (8-bit lengths).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Cp932.h"
#include "shell/SettingsIniSearch.h"
#include "tests/support/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    test::FuzzedBytes in(data, size);
    const uint8_t flags = in.U8();
    const std::string brand = in.Text(in.U8()), gameKey = in.Text(in.U8()), subfolder = in.Text(in.U8());

    test::FuzzGame game;
    SettingsIniPlaces places;
    places.fileName = SettingsIniFileName(brand, gameKey);
    places.documentsFolder = "/home/player/Documents";
    places.dataFolder = test::kFuzzGameFolder;
    // The search makes the configuration folder on disk: it lies below this run's own folder.
    places.systemFolder = test::FuzzRunFolder("ini") + "/config";
    places.subfolder = Cp932ToUtf8(subfolder).value_or("");
    const std::string folders[] = {
        places.subfolder.empty() ? places.documentsFolder : JoinPath(places.documentsFolder, places.subfolder),
        places.dataFolder,
        places.subfolder.empty() ? places.systemFolder : JoinPath(places.systemFolder, places.subfolder),
    };
    for (int i = 0; i < 3; ++i) {
        if (flags & (1 << i)) game.fs().AddFolder(folders[i]);
        if (flags & (8 << i) && !places.fileName.empty()) game.fs().AddFile(JoinPath(folders[i], places.fileName), "");
    }
    game.fs().AddFolder(places.systemFolder);  // MakeFolders makes it on disk and asks the tree

    const std::string found =
        FindSettingsIniFile(places, flags & 64 ? IniSearchMode::Create : IniSearchMode::ExistingOnly);
    if (!found.empty()) {
        QEN_FUZZ_CHECK(places.fileName.find('/') == std::string::npos);
        bool inAPlace = false;
        for (const std::string& folder : folders)
            inAPlace |= test::MemoryFileSystem::Normal(found) == test::MemoryFileSystem::Normal(JoinPath(folder, places.fileName));
        QEN_FUZZ_CHECK(inAPlace);
    }
    return 0;
}
