// Writes the seed corpus of the settings fuzz target into the build folder and
// replays it through the target's binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qen {
namespace {

namespace fs = std::filesystem;

void WriteSeed(const fs::path& folder, const std::string& name, char kind, const std::string& file) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.put(kind);
    out.write(file.data(), std::streamsize(file.size()));
}

TEST(SettingsFuzzCorpus, WritesSeedsAndReplaysThem) {
    const fs::path folder = fs::path(QEN_BINARY_DIR) / "corpus" / "fuzz_settings";
    fs::create_directories(folder);
    const char ini = 0, registry = 1;
    WriteSeed(folder, "ini-empty", ini, "");
    WriteSeed(folder, "ini-game", ini, "[GameKey]\r\nFormLeft=10\r\n[Rome_Table]\r\nktbl_si=shi\r\n");
    WriteSeed(folder, "ini-odd", ini, "[S\nk\n=x\n[s]\r\nK = ' q '\r\n\r\n;c\n[\x83\x5c]\nk=\x83");
    WriteSeed(folder, "ini-binary", ini, std::string("\0\r\r\n[\0]=\xff\n", 11));
    WriteSeed(folder, "reg-empty", registry, "");
    WriteSeed(folder, "reg-store", registry,
              "QenEngine registry 1\n[SOFTWARE\\B\\G]\n\"a\"=d:0000000A\n\"b\"=s:x%25%0D\n");
    WriteSeed(folder, "reg-damaged", registry,
              "QenEngine registry 1\r\n\"o\"=d:1\n[%]\n[A\\\\]\n\"x\"=s:%G0\n[\x83]\n\"\"=s:\n");
    WriteSeed(folder, "reg-foreign", registry, "[x]\n");

    const fs::path target = fs::path(QEN_BINARY_DIR) / "fuzz_settings";
    if (!fs::exists(target)) GTEST_SKIP() << "fuzz target not built";
    const std::string command = "\"" + target.string() + "\" -runs=0 \"" + folder.string() + "\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace qen
