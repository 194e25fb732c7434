/*
 * Runs the script loaders against files served from memory and checks three things for each: the
 * returned code, the text of the error box, and the state left in the script object. The table
 * tests build a new ScriptRig for each case, so boxes, opened names and decode counts start from
 * nothing. ReadScriptFile gives the raw read results; LoadMenuScript, LoadBodyScript and
 * StartScript add the header checks and turn a failure into a box. The journal test needs a real
 * folder, because it reads the written lines back from disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/Journal.h"
#include "tests/support/TempFolder.h"

#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptBytes;
using test::ScriptRig;

// Two assignments of the same shape, 8 bytes each, so the header names 16 bytes of code. The
// LoadMenuScript test relies on that size and on the 20-byte header of version 1.
std::vector<uint8_t> SmallScript(uint8_t version = 1) {
    return AssembleScript("let v:g0 l:7\nlet v:g1 l:8", version);
}

TEST(ReadScriptFile, Results) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool compressed;
        uint32_t originalSize;  // compressed: 0 = the stored size
        // Makes the served read fall short by this many bytes; a single byte is enough for result
        // -3, compressed or not.
        int64_t shortBy;
        bool decodes;
        int want;
        uint32_t wantSize;
        // Tells the two -4 cases apart: a size over the buffer is refused with 0 decode calls,
        // data that does not decode fails after 1.
        int wantDecodes;
    };
    const std::vector<uint8_t> good = SmallScript();
    // The size expected from both the plain and the compressed entry. The 300000-byte case instead
    // ends at the read limit and still succeeds, so a cut at the limit is no error at this level.
    const uint32_t n = uint32_t(good.size());
    const Case cases[] = {
        {"plain", good, false, 0, 0, true, 0, n, 0},
        {"short read", good, false, 0, 1, true, -3, 0, 0},
        {"compressed", good, true, 0, 0, true, 0, n, 1},
        {"compressed, short read", good, true, 0, 1, true, -3, 0, 0},
        {"compressed, does not decode", good, true, 0, 0, false, -4, 0, 1},
        // Refused before decoding: the unpacked bytes would not fit the buffer.
        {"compressed, unpacked size over the buffer", good, true, QENScript::kScriptBufferSize + 1, 0, true, -4, 0, 0},
        {"longer than the read limit", std::vector<uint8_t>(300000, 0x11), false, 0, 0, true, 0,
         uint32_t(QENScript::kScriptReadLimit), 0},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        // Held by reference, since the settings below must reach the entry that the rig's file
        // layer will serve.
        auto& e = c.compressed ? rig.files.AddCompressed("Scene", c.bytes) : rig.files.Add("Scene", c.bytes);
        if (c.originalSize) e.originalSize = c.originalSize;
        e.readShortBy = c.shortBy;
        e.decodes = c.decodes;
        FileRefBytes ref = {0, 0, 0, 1};
        std::vector<uint8_t> buffer;
        EXPECT_EQ(rig.script->ReadScriptFile(ref, "Scene", false, buffer), c.want) << c.what;
        // A failed read must leave the buffer empty, which is why each failing case wants size 0.
        EXPECT_EQ(buffer.size(), c.wantSize) << c.what;
        EXPECT_EQ(rig.files.decodeCalls, c.wantDecodes) << c.what;
        if (c.want == 0) {
            // Compares as many bytes as the buffer holds, so the case over the read limit is
            // checked against the first part of its longer source.
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), c.bytes.begin())) << c.what;
        }
    }
}

TEST(ReadScriptFile, NamesAndReferences) {
    ScriptRig rig;
    rig.files.Add("Scene", SmallScript());
    std::vector<uint8_t> buffer;
    // The extension is replaced; an absolute-path type becomes the scripts
    // type; the name and reference given become the current script's.
    FileRefBytes ref = {0, 0, 5, 255};
    EXPECT_EQ(rig.script->ReadScriptFile(ref, "Scene.txt", true, buffer), 0);
    EXPECT_EQ(rig.files.opened.back(), "Scene.bsd");
    EXPECT_EQ(rig.files.openedTypes.back(), 1);
    EXPECT_EQ(rig.script->currentScriptName, "Scene.txt");
    // The type stays 255 here although the file was opened with type 1: the replacement serves the
    // open and does not reach the stored reference.
    EXPECT_EQ(rig.script->currentScriptFileRef, (FileRefBytes{0, 0, 5, 255}));

    // Names that could leave the scripts folder never reach the file layer.
    for (const char* bad : {"..\\Scene", "sub\\..\\..\\Scene", "\\Scene", "C:\\Scene", "/etc/Scene", "",
                            "sub\\Scene", "sub/Scene", "Scene..", "..", "C:Scene"}) {
        // A refused name and a missing file both give -1, so the result alone proves nothing. The
        // unchanged number of opens shows that the name was turned down before any open was tried.
        const size_t opens = rig.files.opened.size();
        FileRefBytes r = {0, 0, 0, 1};
        EXPECT_EQ(rig.script->ReadScriptFile(r, bad, false, buffer), -1) << bad;
        EXPECT_EQ(rig.files.opened.size(), opens) << bad;
    }
    FileRefBytes r = {0, 0, 0, 1};
    EXPECT_EQ(rig.script->ReadScriptFile(r, "Missing", false, buffer), -1);

    // A double-byte character whose second byte has a backslash's value is
    // part of a plain name: 表 is 0x95 0x5C.
    const std::string kanji = "\x95\x5c";
    rig.files.Add(kanji, SmallScript());
    EXPECT_EQ(rig.script->ReadScriptFile(r, kanji, false, buffer), 0);
    EXPECT_EQ(rig.files.opened.back(), kanji + ".bsd");
}

TEST(LoadMenuScript, Results) {
    struct Case {
        const char* what;
        int menu;
        std::vector<uint8_t> bytes;  // empty: no such file
        int want;
        const char* box;             // head of the error box, before the name
    };
    std::vector<uint8_t> badMagic = SmallScript();
    // Turns the leading "--SCR--" into "--xCR--" and leaves the rest of the file valid.
    badMagic[2] = 'x';
    std::vector<uint8_t> cutHeader = SmallScript();
    // 12 bytes hold the magic and the version but not the whole 20-byte header, so a version 1
    // file of this size counts as bad content.
    cutHeader.resize(12);
    std::vector<uint8_t> v2CutShort = SmallScript(2);
    // The magic takes bytes 0 to 6 and the version byte 7. The 8-byte case cut from this one is
    // therefore the shortest file that can still be refused for its version.
    v2CutShort.resize(30);
    const Case cases[] = {
        {"menu 0 loads", 0, SmallScript(), 0, nullptr},
        {"menu 3 loads", 3, SmallScript(), 0, nullptr},
        {"menu 0 missing is an error", 0, {}, 1, kMenuOpenFailedText},
        {"menu 2 missing ends the sequence", 2, {}, 2, nullptr},
        {"bad magic", 1, badMagic, 1, kMenuBadContentText},
        {"header cut short", 0, cutHeader, 1, kMenuBadContentText},
        {"version 2", 0, SmallScript(2), 1, kMenuBadVersionText},
        // Refused for its version before its longer header is needed.
        {"version 2 cut short", 0, v2CutShort, 1, kMenuBadVersionText},
        {"version 2 of 8 bytes", 0, std::vector<uint8_t>(v2CutShort.begin(), v2CutShort.begin() + 8), 1,
         kMenuBadVersionText},
        {"version 2 of 19 bytes", 0, std::vector<uint8_t>(v2CutShort.begin(), v2CutShort.begin() + 19), 1,
         kMenuBadVersionText},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        const std::string name = c.menu == 0 ? "GameMenu" : "GameMenu" + std::to_string(c.menu);
        // An empty case adds no entry, so the loader meets a missing file and not a file of no
        // bytes.
        if (!c.bytes.empty()) rig.files.Add(name, c.bytes);
        // A leftover value in the menu's own locals; the load has to clear it, and the check below
        // expects 0 even where the load fails.
        rig.script->localBlocks[size_t(c.menu)][5] = 99;
        EXPECT_EQ(rig.script->LoadMenuScript(c.menu), c.want) << c.what;
        const std::vector<std::string> boxes = rig.Boxes();
        if (c.box) {
            // Compares the whole list, so a second box for the same failure would fail the case
            // too.
            EXPECT_EQ(boxes, std::vector<std::string>{c.box + name + kNameCloseText}) << c.what;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what;
        }
        EXPECT_EQ(rig.script->localBlocks[size_t(c.menu)][5], 0) << c.what;
        // Loading a menu fills that menu's cursor but must not make it the current one.
        EXPECT_EQ(rig.script->currentCursor, &rig.script->mainCursor) << c.what;
        const ScriptCursor& cursor = rig.script->menuCursors[size_t(c.menu)];
        if (c.want == 0) {
            // The cursor points into the menu's own buffer, just behind the 20-byte header, so the
            // code is run where it was read.
            EXPECT_EQ(cursor.codeBase, rig.script->menuScriptBuffers[size_t(c.menu)] + 20) << c.what;
            EXPECT_EQ(cursor.codeSize, 16u) << c.what;
        } else {
            EXPECT_EQ(cursor.codeBase, nullptr) << c.what << ": a failed load leaves the cursor alone";
        }
    }
}

// A file shorter than the code its header names was cut: every loader
// refuses it as bad content instead of running up to the cut.
TEST(ScriptLoaders, TruncatedFileFailsTheLoad) {
    ScriptBytes b;
    b.Assign(0, 1);
    // The header is made to name 100000 bytes of code while the file holds a single assignment.
    const std::vector<uint8_t> cut = b.File(1, {}, 0xFFFFFFFF, 100000);
    {
        ScriptRig rig;
        rig.files.Add("GameMenu", cut);
        FileRefBytes ref = {0, 0, 0, 1};
        uint32_t size = 0;
        // The read itself succeeds, as ReadScriptFile does not compare the header with the size.
        // The cut shows only when SetUpSlotCursor is given the number of bytes read.
        ASSERT_EQ(rig.script->ReadScriptFile(ref, "GameMenu", false, rig.script->menuScriptBuffers[0],
                                             QENScript::kScriptBufferSize, size), 0);
        ScriptFileHeader header;
        EXPECT_FALSE(rig.script->SetUpSlotCursor(rig.script->menuCursors[0], rig.script->menuScriptBuffers[0], size,
                                                 header));
        EXPECT_EQ(rig.script->LoadMenuScript(0), 1);
        // One box in all, although the cursor set-up above failed as well: the box comes from
        // LoadMenuScript and not from SetUpSlotCursor.
        EXPECT_EQ(rig.Boxes(), std::vector<std::string>{kMenuBadContentText + std::string("GameMenu") + kNameCloseText});
    }
    {
        ScriptRig rig;
        rig.files.Add("GameBodyScript", cut);
        EXPECT_EQ(rig.script->LoadBodyScript(), 1);
        EXPECT_EQ(rig.LastBox(), kBodyBadContentText);
    }
    {
        ScriptRig rig;
        rig.files.Add("Next", cut);
        EXPECT_FALSE(rig.script->StartScript(FileRefBytes{0, 0, 0, 1}, "Next", nullptr, 0, false));
        EXPECT_EQ(rig.LastBox(), kScriptFileHeadText + std::string("Next") + kScriptBadContentTail);
    }
}

TEST(LoadBodyScript, Results) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int want;
        const char* box;
    };
    // Five bytes end inside the seven-byte magic, before any version byte, so the box must speak
    // of bad content and not of the version.
    std::vector<uint8_t> shortFile = {'-', '-', 'S', 'C', 'R'};
    std::vector<uint8_t> v2CutShort = SmallScript(2);
    v2CutShort.resize(30);
    const Case cases[] = {
        {"loads", SmallScript(), 0, ""},
        {"missing is an error", {}, 1, kBodyOpenFailedText},
        {"three bytes", shortFile, 1, kBodyBadContentText},
        {"version 2", SmallScript(2), 1, kBodyBadVersionText},
        {"version 2 cut short", v2CutShort, 1, kBodyBadVersionText},
        {"version 2 of 12 bytes", std::vector<uint8_t>(v2CutShort.begin(), v2CutShort.begin() + 12), 1,
         kBodyBadVersionText},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        if (!c.bytes.empty()) rig.files.Add("GameBodyScript", c.bytes);
        // An item left enabled by an earlier script; LoadBodyScript must switch it off whether or
        // not the new file loads.
        rig.script->bodyItemEnabled[2] = 1;
        EXPECT_EQ(rig.script->LoadBodyScript(), c.want) << c.what;
        EXPECT_EQ(rig.LastBox(), c.box) << c.what;
        EXPECT_EQ(rig.script->bodyItemEnabled[2], 0) << c.what;
        // The name is set for the failing cases as well, so after a failed load it no longer names
        // the script before it.
        EXPECT_EQ(rig.script->currentScriptName, "GameBodyScript") << c.what;
    }
}

TEST(FindMessageSerial, WalksTheMainScriptWhateverRuns) {
    ScriptRig rig;
    ScriptBytes b;
    // Two chained messages (code 12): serial in bytes 4-7, next link in 9-11.
    b.Raw(12, 12, {0, 0, 0, 0, 0, 0x2A, 0, 0, 0, 12});
    // The record before this one is 12 bytes long and its link holds 12, the offset where this one
    // starts. The link here is all ones, which ends the chain.
    b.Raw(12, 12, {0, 0, 0, 0, 0, 0x2B, 0, 0xFF, 0xFF, 0xFF});
    rig.LoadMain(b.File(2, {}, 0));
    rig.script->messageChainStart = 0;
    ScriptCursor other;
    // This cursor has no code, so a search that followed the current cursor would find nothing.
    rig.script->currentCursor = &other;  // a menu item asks
    EXPECT_EQ(rig.script->FindMessageSerial(0), 0x2A);
    // The search gives the first message at or after the offset: 0 meets the record at 0, 1 goes
    // on to the record at 12, and 13 lies past both and gives -1.
    EXPECT_EQ(rig.script->FindMessageSerial(1), 0x2B);
    EXPECT_EQ(rig.script->FindMessageSerial(13), -1);
    // A start of -1 means that the script has no message chain, and even offset 0 then finds
    // nothing.
    rig.script->messageChainStart = -1;
    EXPECT_EQ(rig.script->FindMessageSerial(0), -1);
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// Opened in binary mode so that the "\r\n" line ends arrive unchanged and can be compared.
std::string JournalText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(ScriptLoaderJournal, LoadLines) {
    test::TempFolder tmp;
    JournalOpen(tmp.path(), false);
    ASSERT_TRUE(JournalIsOn());
    {
        ScriptRig rig;
        rig.files.Add("GameMenu", SmallScript());
        rig.files.Add("GameMenu1", SmallScript(2));
        rig.files.Add("GameBodyScript", SmallScript(2));
        EXPECT_EQ(rig.script->LoadMenuScript(0), 0);
        EXPECT_EQ(rig.script->LoadMenuScript(1), 1);
        // A missing numbered menu just ends the sequence, so it leaves no line, unlike the missing
        // body script further down.
        EXPECT_EQ(rig.script->LoadMenuScript(2), 2);
        EXPECT_EQ(rig.script->LoadBodyScript(), 1);  // version 2: a box, no line
    }
    {
        ScriptRig rig;
        std::vector<uint8_t> v2 = SmallScript(2);
        v2.resize(12);
        rig.files.Add("GameBodyScript", v2);
        EXPECT_EQ(rig.script->LoadBodyScript(), 1);  // version 2 however short: no line either
    }
    {
        ScriptRig rig;
        EXPECT_EQ(rig.script->LoadBodyScript(), 1);
    }
    // The path is asked for while the journal is open, and the journal is closed before its file
    // is read back.
    const std::string path = JournalCurrentPath();
    JournalClose();
    const std::string text = JournalText(path);
    const std::string want = "[Menu Script Load \"GameMenu\" Success]\r\n"
                             "[Menu Script Load \"GameMenu1\" Failed!!]\r\n"
                             "[Body ErrorScript Load \"GameBodyScript\" Failed!!]\r\n";
    // The three lines are searched for as one run of text. A line from either version 2 body load
    // would fall between the second and the third and break the match.
    EXPECT_NE(text.find(want), std::string::npos) << text;
    EXPECT_EQ(text.find("GameMenu2"), std::string::npos) << text;
}

}  // namespace
}  // namespace qen
