// Compiled scripts laid out by hand (not by the assembler), version 1 and 2,
// read loose and from an archive where they are stored compressed: where the
// loader puts the code, how much of it, the local-variable names and the
// message chain of a version-2 main script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/QenFileReadUnit.h"
#include "platform/FileSystem.h"
#include "script/ScriptFile.h"
#include "shell/QenFileScriptSource.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::ScriptRig;
using test::TempFolder;

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A message command (code 12) of 12 bytes: no text (length 0 in bytes 2-3),
// its serial in bytes 4-7 and the next message of the chain in bytes 9-11.
void PutMessage(std::vector<uint8_t>& code, uint32_t serial, uint32_t next) {
    code.insert(code.end(), {12, 12, 0, 0});
    PutBE32(code, serial);
    code.push_back(0);
    code.insert(code.end(), {uint8_t(next >> 16), uint8_t(next >> 8), uint8_t(next)});
}

// A command the engine steps over: an operation code above the last one.
void PutFiller(std::vector<uint8_t>& code, uint8_t length, int seed) {
    code.push_back(length);
    code.push_back(200);
    for (int i = 2; i < length; ++i) code.push_back(uint8_t(seed * 7 + i * 13));
}

// Offsets of the three chained messages in SceneCode, their serials, and
// where the chain starts.
constexpr uint32_t kFirst = 8, kSecond = 32, kThird = 44;
constexpr uint32_t kSerials[] = {0x11110001, 0x22220002, 0x33330003};

std::vector<uint8_t> SceneCode() {
    std::vector<uint8_t> code;
    PutFiller(code, 8, 0);                       // 0
    PutMessage(code, kSerials[0], kSecond);      // 8
    PutFiller(code, 12, 1);                      // 20: not in the chain
    PutMessage(code, kSerials[1], kThird);       // 32
    PutMessage(code, kSerials[2], 0xFFFFFF);     // 44: the last
    // Enough varied bytes that the archive stores the file compressed.
    for (int i = 0; i < 400; ++i) PutFiller(code, 8, i + 2);
    return code;
}

struct HandHeader {
    uint8_t versionByte = 1;
    uint32_t localCount = 0;
    uint8_t flags = 0;
    uint32_t chainStart = 0;  // version 2
    uint32_t readFlagRow = 0; // version 2
};

// Magic, version byte, big-endian code size and local count, flags, three
// unused bytes; version 2 adds an unread word, the chain start, the read-flag
// row and 16 unread bytes. Then the code, the name table's length and names.
std::vector<uint8_t> HandBuiltScript(const HandHeader& h, const std::vector<uint8_t>& code,
                                     const std::vector<std::string>& names) {
    std::vector<uint8_t> f = {'-', '-', 'S', 'C', 'R', '-', '-', h.versionByte};
    PutBE32(f, uint32_t(code.size()));
    PutBE32(f, h.localCount);
    f.push_back(h.flags);
    f.insert(f.end(), {0xEE, 0xEE, 0xEE});  // unused
    if (h.versionByte == 2) {
        PutBE32(f, 0xEEEEEEEE);  // not read
        PutBE32(f, h.chainStart);
        PutBE32(f, h.readFlagRow);
        f.insert(f.end(), 16, 0xEE);
    }
    f.insert(f.end(), code.begin(), code.end());
    std::vector<uint8_t> table;
    for (const auto& n : names) {
        table.insert(table.end(), n.begin(), n.end());
        table.push_back(0);
    }
    PutBE32(f, uint32_t(table.size()));
    f.insert(f.end(), table.begin(), table.end());
    return f;
}

const std::string kKanjiName = "\x93\xfa\x96\x7b";  // 日本 in Shift-JIS

struct SceneFile {
    const char* name;
    HandHeader header;
    std::vector<std::string> storedNames;
    std::vector<std::string> wantNames;
    uint32_t wantCodeStart;
    bool wantChain;
};

std::vector<SceneFile> SceneFiles() {
    return {
        // Three names counted; a fourth behind them is not one of them.
        {"SceneV1", {1, 3, 0x01, 0, 0}, {"count", kKanjiName, "z", "extra"}, {"count", kKanjiName, "z"}, 20, false},
        // Any version byte but 2 is version 1, whatever lies at 24.
        {"SceneV3", {3, 5, 0x00, 0, 0}, {"a", "", "b"}, {"a"}, 20, false},
        {"SceneV2", {2, 2, 0xFE, kFirst, 7}, {"x", "yy"}, {"x", "yy"}, 48, true},
    };
}

std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(ScriptFileLayout, HandBuiltFilesLooseAndCompressed) {
    TempFolder t;
    for (const char* folder : {"loose", "loose/Top", "loose/Top/script", "packed"}) t.MakeFolder(folder);
    std::array<uint8_t, kConfigBlockSize> config;
    ASSERT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, config));
    t.WriteFile("loose/Top/Config.bin", std::string(config.begin(), config.end()));
    const std::vector<uint8_t> code = SceneCode();
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& s : SceneFiles()) {
        files[s.name] = HandBuiltScript(s.header, code, s.storedNames);
        t.WriteFile(std::string("loose/Top/script/") + s.name + ".bsd", AsText(files[s.name]));
    }
    // Version 1 may be a menu script too.
    t.WriteFile("loose/Top/script/GameMenu.bsd", AsText(files["SceneV1"]));
    NoteFileSystemChange();
    std::string error;
    ASSERT_TRUE(PackTopTreeToFile(t / "loose", t / "packed/QENDatas.pck", &error)) << error;

    for (const bool packed : {false, true}) {
        const std::string data = t / (packed ? "packed" : "loose");
        QENFileEng fileLayer(data + "/Top/");
        ConfigBlock block;
        ASSERT_TRUE(fileLayer.Mount(data, block, kMountDefault));
        QenFileScriptSource source(fileLayer);
        FileRefBytes probe = {0, 0, 0, 1};
        ASSERT_TRUE(source.Open(probe, "SceneV2.bsd"));
        int shift = 0;
        EXPECT_EQ(source.IsCompressed(&shift), packed);
        source.Close();

        for (const auto& s : SceneFiles()) {
            const std::string what = std::string(s.name) + (packed ? " packed" : " loose");
            ScriptRig rig;
            QENScript& q = *rig.script;
            q.scriptFiles = &source;
            ASSERT_TRUE(q.StartScript({0, 0, 0, 1}, s.name, nullptr, 0, false)) << what;
            const ScriptCursor& c = q.mainCursor;
            EXPECT_EQ(c.codeBase, q.mainScriptBuffer + s.wantCodeStart) << what;
            EXPECT_EQ(c.codeSize, code.size()) << what;
            EXPECT_EQ(c.localCount, s.header.localCount) << what;
            EXPECT_EQ(std::vector<uint8_t>(c.codeBase, c.codeBase + c.codeSize), code) << what;

            const std::vector<uint8_t>& file = files[s.name];
            const std::span<const uint8_t> read(q.mainScriptBuffer, file.size());
            ScriptFileHeader header;
            ASSERT_EQ(ParseScriptHeader(read, header), ScriptHeaderStatus::kOk) << what;
            EXPECT_EQ(ReadLocalNames(read, header), s.wantNames) << what;

            EXPECT_EQ(q.settings.readSkipNoTransition, s.header.flags & 1) << what;
            EXPECT_EQ(q.settings.readSkipTestNext, (s.header.flags >> 1) & 1) << what;
            EXPECT_EQ(q.mainReadFlagRow, s.wantChain ? int32_t(s.header.readFlagRow) : -1) << what;

            struct Probe { uint32_t offset; int32_t want; };
            const Probe probes[] = {
                {0, int32_t(kSerials[0])},      {kFirst, int32_t(kSerials[0])},
                {kFirst + 1, int32_t(kSerials[1])}, {kSecond, int32_t(kSerials[1])},
                {kSecond + 1, int32_t(kSerials[2])}, {kThird, int32_t(kSerials[2])},
                {kThird + 1, -1},               {3000, -1},
            };
            for (const auto& p : probes)
                EXPECT_EQ(q.FindMessageSerial(p.offset), s.wantChain ? p.want : -1) << what << " at " << p.offset;
            EXPECT_TRUE(rig.Boxes().empty()) << what;
        }

        // The same version-1 file as menu 0: code behind the 20-byte header.
        ScriptRig rig;
        rig.script->scriptFiles = &source;
        ASSERT_EQ(rig.script->LoadMenuScript(0), 0) << packed;
        const ScriptCursor& menu = rig.script->menuCursors[0];
        EXPECT_EQ(menu.codeBase, rig.script->menuScriptBuffers[0] + 20) << packed;
        EXPECT_EQ(menu.codeSize, code.size()) << packed;
        EXPECT_EQ(menu.localCount, 3u) << packed;
    }
}

// A version-2 chain whose start word has all ones in its low 24 bits names
// no message, whatever its top byte holds.
TEST(ScriptFileLayout, ChainStartOfNoneInLow24Bits) {
    for (const uint32_t none : {0x00FFFFFFu, 0xFFFFFFFFu, 0x12FFFFFFu}) {
        ScriptRig rig;
        rig.files.Add("Scene", HandBuiltScript({2, 0, 0, none, 0}, SceneCode(), {}));
        ASSERT_TRUE(rig.script->StartScript({0, 0, 0, 1}, "Scene", nullptr, 0, false));
        EXPECT_EQ(rig.script->FindMessageSerial(0), -1) << std::hex << none;
        EXPECT_EQ(rig.script->FindMessageSerial(kThird), -1) << std::hex << none;
    }
}

}  // namespace
}  // namespace qen
