// Writes the seed corpus of the settings fuzz target into the build folder and
// replays it through the target's binary.
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>

namespace qen {
namespace {

using test::FuzzCorpus;

// A seed: one byte for the kind of file, then the file.
void WriteSeed(const FuzzCorpus& corpus, const std::string& name, char kind, const std::string& file) {
    corpus.Write(name, kind + file);
}

TEST(SettingsFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_settings");
    const char ini = 0, registry = 1;
    WriteSeed(corpus, "ini-empty", ini, "");
    WriteSeed(corpus, "ini-game", ini, "[GameKey]\r\nFormLeft=10\r\n[Rome_Table]\r\nktbl_si=shi\r\n");
    WriteSeed(corpus, "ini-odd", ini, "[S\nk\n=x\n[s]\r\nK = ' q '\r\n\r\n;c\n[\x83\x5c]\nk=\x83");
    WriteSeed(corpus, "ini-binary", ini, std::string("\0\r\r\n[\0]=\xff\n", 11));
    WriteSeed(corpus, "reg-empty", registry, "");
    WriteSeed(corpus, "reg-store", registry,
              "QenEngine registry 1\n[SOFTWARE\\B\\G]\n\"a\"=d:0000000A\n\"b\"=s:x%25%0D\n");
    WriteSeed(corpus, "reg-damaged", registry,
              "QenEngine registry 1\r\n\"o\"=d:1\n[%]\n[A\\\\]\n\"x\"=s:%G0\n[\x83]\n\"\"=s:\n");
    WriteSeed(corpus, "reg-foreign", registry, "[x]\n");
    corpus.Replay();
}

}  // namespace
}  // namespace qen
