// The save file: its layout checked against bytes laid out by hand, slot
// round trips, refused slot numbers, hostile files, failures at every write
// and a writer killed at random points.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "data/Endian.h"
#include "data/KnuthRandom.h"
#include "script/SaveFileFormat.h"
#include "script/SavedStateMessages.h"
#include "script/ValueTable.h"
#include "tests/script/SaveRig.h"
#include "tests/support/FaultyFileSystem.h"

namespace qen::test {
namespace {

using namespace save_format;

constexpr size_t kSlot = 87644;

SaveFileHeader HeaderOfBytes(const std::vector<uint8_t>& b) {
    SaveFileHeader h;
    std::copy_n(b.begin(), 464, h.bytes.begin());
    return h;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at + n));
}

TEST(SaveFileLayout, NewFileMatchesBytesLaidOutByHand) {
    SaveRig r;
    r.topFiles["valuetable.vtb"] = {'f', 'l', 'a', 'g', '\r', '\n', 'c', 'o', 'u', 'n', 't', '\r', '\n'};
    ASSERT_TRUE(r.save->CreateSaveFile(r.folder.path()));
    const std::vector<uint8_t> f = r.SaveBytes();
    ASSERT_EQ(f.size(), 464 + 4 * kSlot);  // three slots and the extra slot

    std::vector<uint8_t> header(464, 0);
    const uint8_t head[] = {'Q', 'E', 'N', 'e', 0x78, 0x56, 0x34, 0x12};
    std::copy(std::begin(head), std::end(head), header.begin());
    header[272] = 0xD0, header[273] = 0x01;                     // 464
    header[274] = 0x54, header[275] = 0x0E;                     // 3,668
    header[276] = 0x54, header[277] = 0x0E, header[278] = 0x01; // 69,204
    header[280] = 0x08, header[281] = 0x48;                     // 18,440
    header[460] = 3;
    header[463] = 3;
    EXPECT_EQ(Slice(f, 0, 464), header);

    for (int n = 0; n < 4; ++n) {
        const size_t at = 464 + n * kSlot;
        EXPECT_EQ(Slice(f, at, 3668), std::vector<uint8_t>(3668, 0)) << "slot " << n;
        const std::vector<uint8_t> table = Slice(f, at + 3668, 18440);
        // 512 global rows, 64 local rows, 2 global names, no local names.
        EXPECT_EQ(Slice(table, 0, 8), (std::vector<uint8_t>{0, 2, 64, 0, 2, 0, 0, 0})) << "slot " << n;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&table[8])), "flag");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&table[40])), "count");
        EXPECT_EQ(Slice(f, at + 3668 + 18440, 65536), std::vector<uint8_t>(65536, 0));
    }
}

TEST(SaveFileCreation, AnExistingFileIsAdoptedNeverWrittenOver) {
    SaveRig r;
    r.Init();
    r.s().globals()[0] = 42;
    ASSERT_TRUE(r.save->WriteSlot(1, false));
    const std::vector<uint8_t> saved = r.SaveBytes();

    EXPECT_TRUE(r.save->CreateSaveFile(r.folder.path()));
    EXPECT_EQ(r.SaveBytes(), saved);
    // A file that is not this game's save file is refused and kept.
    SaveRig other(SaveRig::kSlots, 0x0BADF00D);
    other.rig.script->params.savePath = r.path();
    EXPECT_FALSE(other.save->CreateSaveFile(r.folder.path()));
    r.folder.WriteFile("demo.dat", "not a save file at all");
    EXPECT_FALSE(r.save->CreateSaveFile(r.folder.path()));
    EXPECT_EQ(r.folder.ReadFile("demo.dat"), "not a save file at all");
    // An empty file (a creation cut short) is taken over.
    r.folder.WriteFile("demo.dat", "");
    EXPECT_TRUE(r.save->CreateSaveFile(r.folder.path()));
    EXPECT_EQ(r.SaveBytes().size(), 464 + 4 * kSlot);
}

TEST(SaveFileSlots, RoundTripRestoresRecordVariablesAndStrings) {
    SaveRig r;
    r.StartMain(ScriptBytes().Cmd(0, {0, 0, 0, 0, 0, 1}).File(1, {"hp", "mp"}));
    r.Init();
    QENScript& s = r.s();
    s.globals()[0] = 7;
    s.globals()[511] = -3;
    s.params.current.locals[1] = 99;
    SetRecordName(s.params.current.title, "Chapter 2");
    s.params.current.slotInfo[3] = 1234;
    s.SetStringBuffer(0, "hello");
    s.SetStringBuffer(63, std::string(1023, 'x'));
    ASSERT_TRUE(r.save->WriteSlot(2, false));

    const std::vector<uint8_t> f = r.SaveBytes();
    EXPECT_EQ(ReadLE32(&f[8]), 1u << 2);
    const int32_t stamp = int32_t(ReadLE32(&f[464 + 2 * kSlot + 3664]));
    // The string block is scrambled with the slot's stamp unless it is 0.
    std::vector<uint8_t> buffer0 = Slice(f, 464 + 2 * kSlot + 3668 + 18440, 1024);
    ScrambleStringBuffer(buffer0, stamp);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer0.data())), "hello");

    s.globals().fill(0);
    s.params.current.locals.fill(0);
    s.SetStringBuffer(0, "changed");
    SetRecordName(s.params.current.title, "");
    ASSERT_TRUE(r.save->ReadSlot(2));
    EXPECT_EQ(s.globals()[0], 7);
    EXPECT_EQ(s.globals()[511], -3);
    EXPECT_EQ(s.params.current.locals[1], 99);
    EXPECT_EQ(GetRecordName(s.params.current.title), "Chapter 2");
    EXPECT_EQ(s.StringBufferText(0), "hello");
    EXPECT_EQ(s.StringBufferText(63), std::string(1023, 'x'));
    EXPECT_EQ(r.save->SlotTitle(2), "Chapter 2");
    EXPECT_EQ(r.save->SlotTables()[2].info[3], 1234);
    // The value table in the slot names the main script's locals.
    EXPECT_EQ(LocalName(ConstValueTableSpan(s.params.valueTable.get(), 18440), 1), "mp");
}

TEST(SaveFileSlots, SlotNumbersOutsideTheFileWriteOnlyTheDump) {
    struct Case { int slot; bool extra; bool written; uint32_t bit; };
    const Case cases[] = {
        {0, false, true, 1u}, {2, false, true, 4u}, {0, true, true, 0x80000000u},
        {3, false, false, 0}, {-2, false, false, 0}, {31, false, false, 0}, {300, false, false, 0},
        {1, true, false, 0},
    };
    for (const Case& c : cases) {
        SaveRig r;
        r.Init();
        const std::vector<uint8_t> before = r.SaveBytes();
        EXPECT_EQ(r.save->WriteSlot(c.slot, c.extra), c.written) << c.slot << " " << c.extra;
        const std::vector<uint8_t> after = r.SaveBytes();
        EXPECT_EQ(ReadLE32(&after[8]), c.bit) << c.slot;
        const bool dumped = Files().Exists(r.folder / "em_demo.Emd");
        EXPECT_EQ(dumped, !c.written) << c.slot;
        if (!c.written) {
            EXPECT_EQ(after, before) << c.slot;
        }
        if (c.extra && c.written) {
            EXPECT_EQ(after.size(), 464 + 4 * kSlot);
        }
    }
}

TEST(SaveFileSlots, TheMemorySlotIsWhatTheNextSaveWrites) {
    SaveRig r;
    r.Init();
    QENScript& s = r.s();
    s.globals()[5] = 1;
    s.SetStringBuffer(2, "kept");
    ASSERT_TRUE(r.save->WriteSlot(-1, false));
    EXPECT_EQ(s.params.memorySlotFlag, 1);
    s.globals()[5] = 2;
    s.SetStringBuffer(2, "later");
    ASSERT_TRUE(r.save->WriteSlot(0, false));
    EXPECT_EQ(s.params.memorySlotFlag, 0);
    EXPECT_EQ(s.globals()[5], 2);  // the live state stays
    ASSERT_TRUE(r.save->ReadSlot(0));
    EXPECT_EQ(s.globals()[5], 1);
    EXPECT_EQ(s.StringBufferText(2), "kept");
}

// A broken file is refused and changes nothing in the running game.
TEST(SaveFileHostile, BrokenFilesAreRefusedWithoutChangingTheGame) {
    SaveRig base;
    base.Init();
    base.s().globals()[0] = 11;
    ASSERT_TRUE(base.save->WriteSlot(0, false));
    const std::vector<uint8_t> good = base.SaveBytes();

    struct Case { const char* what; std::function<void(std::vector<uint8_t>&)> spoil; };
    const Case cases[] = {
        {"cut at 3", [](auto& f) { f.resize(3); }},
        {"cut at 463", [](auto& f) { f.resize(463); }},
        {"cut inside slot 0", [](auto& f) { f.resize(464 + 100); }},
        {"other magic", [](auto& f) { f[3] = 'x'; }},
        {"other game", [](auto& f) { f[4] ^= 1; }},
        {"slot not used", [](auto& f) { WriteLE32(&f[8], 0); }},
        {"local rows above 64", [](auto& f) { WriteLE16(&f[464 + 3668], 100); WriteLE16(&f[464 + 3668 + 2], 70); }},
        {"global rows above 512", [](auto& f) { WriteLE16(&f[464 + 3668], 600); }},
    };
    for (const Case& c : cases) {
        SaveRig r;
        r.Init();
        std::vector<uint8_t> f = good;
        c.spoil(f);
        r.folder.WriteFile("demo.dat", std::string(f.begin(), f.end()));
        r.s().globals()[0] = 5;
        r.s().SetStringBuffer(0, "live");
        EXPECT_FALSE(r.save->ReadSlot(0)) << c.what;
        EXPECT_EQ(r.s().globals()[0], 5) << c.what;
        EXPECT_EQ(r.s().StringBufferText(0), "live") << c.what;
        EXPECT_EQ(r.SaveBytes(), f) << c.what;
    }
}

TEST(SaveFileHostile, StringBuffersWithoutTerminatorStopAtTheirCapacity) {
    SaveRig r;
    r.Init();
    ASSERT_TRUE(r.save->WriteSlot(0, false));
    std::vector<uint8_t> f = r.SaveBytes();
    WriteLE32(&f[464 + 3664], 0);  // plain strings
    std::fill_n(f.begin() + 464 + 3668 + 18440, 1024, uint8_t('A'));
    r.folder.WriteFile("demo.dat", std::string(f.begin(), f.end()));
    ASSERT_TRUE(r.save->ReadSlot(0));
    EXPECT_EQ(r.s().StringBufferText(0), std::string(1023, 'A'));
}

TEST(SaveFileOpen, OpenSaveDataReportsEachBrokenKind) {
    struct Case { const char* what; std::string bytes; const char* text; };
    const Case cases[] = {
        {"short", "QE", kSaveFileBrokenText},
        {"header cut", "QENe" + std::string(100, '\0'), kSaveFileBrokenText},
        {"unknown magic", "ABCD" + std::string(500, '\0'), kUnknownSaveFileText},
        {"bad old layout", "QENd", kConvertFailedText},
    };
    for (const Case& c : cases) {
        SaveRig r;
        r.folder.WriteFile("demo.dat", c.bytes);
        EXPECT_EQ(r.save->OpenSaveData(r.s()), -1) << c.what;
        ASSERT_FALSE(r.rig.Boxes().empty()) << c.what;
        EXPECT_EQ(r.rig.Boxes().back(), c.text) << c.what;
        EXPECT_EQ(r.folder.ReadFile("demo.dat"), c.bytes) << c.what;
    }
}

TEST(SaveFileOpen, AMissingFolderOffersAChoiceAndAdoptsWhatIsThere) {
    SaveRig r;
    r.Init();
    r.s().globals()[1] = 77;
    ASSERT_TRUE(r.save->WriteSlot(1, false));
    // The setting points somewhere gone; the player picks the old folder.
    r.s().params.savePath = r.folder / "gone/demo.dat";
    r.chosenFolders = {r.folder.path()};
    EXPECT_EQ(r.save->OpenSaveData(r.s()), 2);
    EXPECT_EQ(r.warnings, std::vector<std::string>{kSaveFolderMissingText});
    EXPECT_EQ(r.s().params.savePath, r.path());
    r.s().globals()[1] = 0;
    ASSERT_TRUE(r.save->ReadSlot(1));
    EXPECT_EQ(r.s().globals()[1], 77);
    // Cancelled: the error box and -1.
    r.s().params.savePath = r.folder / "gone/demo.dat";
    EXPECT_EQ(r.save->OpenSaveData(r.s()), -1);
    EXPECT_EQ(r.rig.Boxes().back(), kNoSaveFolderText);
}

// A save goes through a journal: a short write or a failing open at any
// point of the journal leaves the save file exactly as it was; one while the
// file itself is written is finished from the journal before the next read.
TEST(SaveFileFaults, AFailureAtEveryWriteLeavesTheFileWhole) {
    SaveRig r;
    r.Init();
    r.s().globals()[0] = 1;
    ASSERT_TRUE(r.save->WriteSlot(0, false));
    ASSERT_TRUE(r.save->WriteSlot(2, false));
    const std::vector<uint8_t> before = r.SaveBytes();
    const std::string journal = "demo.dat.jnl";
    FaultyFileSystem faulty;
    ScopedFileSystem scope(faulty);
    // The journal: a 12-byte head, the slot's entry, the header's entry and an
    // 8-byte check; the last limit cuts it one byte short.
    const uint64_t journalLimits[] = {0, 1, 12, 24, 24 + 3668, 24 + kSlot, 24 + kSlot + 12 + 100, 24 + kSlot + 12 + 463,
                                      24 + kSlot + 12 + 464 + 7};
    for (const uint64_t limit : journalLimits) {
        faulty.Clear();
        faulty.FailWritesAfter(journal, limit);
        r.s().globals()[0] = int32_t(limit) + 2;
        EXPECT_FALSE(r.save->WriteSlot(1, false)) << limit;
        faulty.Clear();
        EXPECT_FALSE(Files().Exists(r.folder / journal)) << limit;
        EXPECT_EQ(r.SaveBytes(), before) << limit;
        EXPECT_FALSE(r.save->SlotTables()[1].used) << limit;
    }
    faulty.FailOpen(journal);
    EXPECT_FALSE(r.save->WriteSlot(1, false));
    faulty.Clear();
    EXPECT_EQ(r.SaveBytes(), before);

    const uint64_t fileLimits[] = {0, 1, 100, 3668, 3668 + 18440, kSlot - 1, kSlot, kSlot + 100};
    for (const uint64_t limit : fileLimits) {
        faulty.Clear();
        faulty.FailWritesAfter("demo.dat", limit);
        r.s().globals()[0] = int32_t(limit) + 1000;
        EXPECT_TRUE(r.save->WriteSlot(1, false)) << limit;  // kept in the journal
        faulty.Clear();
        ASSERT_TRUE(r.save->ReadSlot(1)) << limit;  // finished before the read
        EXPECT_EQ(r.s().globals()[0], int32_t(limit) + 1000) << limit;
        EXPECT_FALSE(Files().Exists(r.folder / journal)) << limit;
        const std::vector<uint8_t> after = r.SaveBytes();
        EXPECT_EQ(ReadLE32(&after[8]), 7u) << limit;
        EXPECT_EQ(Slice(after, 464, kSlot), Slice(before, 464, kSlot)) << limit;
        EXPECT_EQ(Slice(after, 464 + 2 * kSlot, 2 * kSlot), Slice(before, 464 + 2 * kSlot, 2 * kSlot)) << limit;
    }
}

// A journal that cannot be read for the moment is kept: the save it holds
// is finished at the next try, not dropped.
TEST(SaveFileFaults, AJournalThatCannotBeReadNowIsKeptForTheNextTry) {
    SaveRig r;
    r.Init();
    r.s().globals()[0] = 77;
    FaultyFileSystem faulty;
    ScopedFileSystem scope(faulty);
    faulty.FailWritesAfter("demo.dat", 0);  // the journal is whole, the file not written
    ASSERT_TRUE(r.save->WriteSlot(1, false));
    faulty.Clear();
    faulty.FailOpen("demo.dat.jnl");
    EXPECT_FALSE(r.save->ReadSlot(1));
    faulty.Clear();
    EXPECT_TRUE(Files().Exists(r.folder / "demo.dat.jnl"));
    r.s().globals()[0] = 0;
    ASSERT_TRUE(r.save->ReadSlot(1));
    EXPECT_EQ(r.s().globals()[0], 77);
    EXPECT_FALSE(Files().Exists(r.folder / "demo.dat.jnl"));
}

// The journal stays beside the file between saves and is written over in
// place; a shorter one over a longer one is read by its own length, by a
// reader that did not write it. The journal goes when the save data does.
TEST(SaveFileFaults, TheJournalIsWrittenOverInPlaceAndRetiredAtTheEnd) {
    auto r = std::make_unique<SaveRig>();
    r->Init();
    ASSERT_TRUE(r->save->WriteSlot(1, false));
    const std::string journal = r->folder / "demo.dat.jnl";
    const int64_t slotJournal = Files().SizeOf(journal);
    EXPECT_GT(slotJournal, int64_t(kSlot));
    {
        FaultyFileSystem faulty;
        ScopedFileSystem scope(faulty);
        faulty.FailWritesAfter("demo.dat", 0);  // the journal is whole, the file not written
        EXPECT_EQ(r->save->CmdCommonData(r->s(), {true, 5, 4321, 0}), 0);
    }
    EXPECT_EQ(Files().SizeOf(journal), slotJournal);  // written over, not cut
    EXPECT_EQ(ReadLE32(&r->SaveBytes()[16 + 4 * 5]), 0u);
    // Another process opens the folder: it finishes the short journal.
    SaveRig other;
    other.s().params.savePath = r->path();
    other.save->InitSaveData();
    EXPECT_EQ(ReadLE32(&r->SaveBytes()[16 + 4 * 5]), 4321u);
    EXPECT_FALSE(Files().Exists(journal));
    EXPECT_TRUE(other.save->SlotTables()[1].used);
    ASSERT_TRUE(r->save->WriteSlot(2, false));
    EXPECT_TRUE(Files().Exists(journal));
    const std::string folder = r->folder.path();
    r->save.reset();
    EXPECT_FALSE(Files().Exists(folder + "/demo.dat.jnl"));
    EXPECT_TRUE(Files().Exists(folder + "/demo.dat"));
}

// A writer killed anywhere in a save leaves the old file or the new one,
// never a mix: the other slots and the header stay whole.
TEST(SaveFileFaults, AWriterKilledAtRandomPointsLosesNothing) {
    SaveRig r;
    r.Init();
    r.s().globals()[0] = 5;
    ASSERT_TRUE(r.save->WriteSlot(0, false));
    const std::vector<uint8_t> before = r.SaveBytes();
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                r.s().globals()[1] = i;
                r.save->WriteSlot(1 + i % 2, false);
            }
        }
        usleep(useconds_t(1000 + random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(r.save->ReadSlot(0)) << round;  // a save cut short is finished or dropped first
        const std::vector<uint8_t> after = r.SaveBytes();
        ASSERT_EQ(after.size(), before.size()) << round;
        EXPECT_EQ(Slice(after, 0, 8), Slice(before, 0, 8)) << round;
        // Slots 1 and 2 hold an old or a new save, each whole.
        for (const int n : {1, 2}) {
            if (ReadLE32(&after[8]) >> n & 1) {
                EXPECT_TRUE(r.save->ReadSlot(n)) << round;
            }
        }
        EXPECT_EQ(Slice(after, 12, 464 - 12), Slice(before, 12, 464 - 12)) << round;
        EXPECT_EQ(Slice(after, 464, kSlot), Slice(before, 464, kSlot)) << round;
        EXPECT_EQ(Slice(after, 464 + 3 * kSlot, kSlot), Slice(before, 464 + 3 * kSlot, kSlot)) << round;
        EXPECT_EQ(ReadLE32(&after[8]) & 1, 1u) << round;
    }
}

TEST(SaveFileScrambler, StringBlockKeySequence) {
    // Stamp 0 leaves the bytes plain; any other stamp XORs each whole word
    // with key, key + addend, ... where key is the generator's first output.
    std::vector<uint8_t> plain(1024, 0);
    std::vector<uint8_t> b = plain;
    ScrambleStringBuffer(b, 0);
    EXPECT_EQ(b, plain);
    for (const int32_t stamp : {1, -1, -40000, 2147483647}) {
        b = plain;
        ScrambleStringBuffer(b, stamp);
        KnuthRandom k{stamp};
        const uint32_t key = uint32_t(k.Next());
        EXPECT_EQ(ReadLE32(&b[0]), key) << stamp;
        EXPECT_EQ(ReadLE32(&b[4]), key + kStringScramblerAddend) << stamp;
        EXPECT_EQ(ReadLE32(&b[1020]), key + 255 * kStringScramblerAddend) << stamp;
        ScrambleStringBuffer(b, stamp);
        EXPECT_EQ(b, plain) << stamp;
    }
    // A 6-byte buffer changes only its first word.
    std::vector<uint8_t> six(6, 0);
    ScrambleRecordFile(six, 77);
    EXPECT_EQ(six[4], 0);
    EXPECT_EQ(six[5], 0);
    ScrambleRecordFile(six, 77);
    EXPECT_EQ(six, std::vector<uint8_t>(6, 0));
}

TEST(SaveFileConversion, OldLayoutMovesEachFieldToItsPlace) {
    // A "QENd" file of two slots laid out by hand.
    std::vector<uint8_t> old(276 + 2 * 2976, 0);
    const uint8_t magic[] = {'Q', 'E', 'N', 'd'};
    std::copy(std::begin(magic), std::end(magic), old.begin());
    WriteLE32(&old[8], 0x2);   // slot 1 used
    WriteLE32(&old[16 + 4 * 63], 0xC0FFEE);
    old[272] = 2;
    uint8_t* rec = &old[276 + 2976];
    WriteLE16(rec, 2024);                      // year
    WriteLE32(rec + 8, 17);                    // slot info word 0
    std::copy_n("Main", 4, rec + 72 + 4);      // engine state: main script name at 384
    WriteLE32(rec + 672, 321);                 // global 0
    WriteLE32(rec + 672 + 4 * 511, 654);       // global 511
    WriteLE32(rec + 2720 + 4 * 63, 987);       // local 63
    const std::array<uint8_t, 18440> table{};
    const auto converted = ConvertOldSaveFile(old, 0x12345678, 3, table);
    ASSERT_TRUE(converted);
    const std::vector<uint8_t>& f = *converted;
    ASSERT_EQ(f.size(), 464 + 3 * kSlot);  // no extra slot yet
    EXPECT_EQ(ReadLE32(&f[4]), 0x12345678u);
    EXPECT_EQ(ReadLE32(&f[8]), 0x2u);
    EXPECT_EQ(ReadLE32(&f[16 + 4 * 63]), 0xC0FFEEu);
    EXPECT_EQ(f[463], 3);
    const size_t at = 464 + kSlot;
    EXPECT_EQ(ReadLE16(&f[at]), 2024);
    EXPECT_EQ(ReadLE32(&f[at + 40]), 17u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[at + 384])), "Main");
    EXPECT_EQ(ReadLE32(&f[at + 1108]), 321u);
    EXPECT_EQ(ReadLE32(&f[at + 1108 + 4 * 511]), 654u);
    EXPECT_EQ(ReadLE32(&f[at + 3284 + 4 * 63]), 987u);
    // The old globals do not leak into the overlay mosaic records.
    EXPECT_EQ(Slice(f, at + 980, 96), std::vector<uint8_t>(96, 0));
    // Too short for its own slot count: refused.
    old.resize(276 + 2976);
    EXPECT_FALSE(ConvertOldSaveFile(old, 0x12345678, 3, table));
}

TEST(SaveFileConversion, OpenSaveDataConvertsAnOldFileInPlace) {
    SaveRig r;
    std::vector<uint8_t> old(276 + 2976, 0);
    const uint8_t magic[] = {'Q', 'E', 'N', 'd'};
    std::copy(std::begin(magic), std::end(magic), old.begin());
    WriteLE32(&old[8], 1);
    old[272] = 1;
    WriteLE32(&old[276 + 672], 555);
    r.folder.WriteFile("demo.dat", std::string(old.begin(), old.end()));
    r.save->InitSaveData();
    EXPECT_EQ(r.s().waitState, 0);
    ASSERT_TRUE(r.save->ReadSlot(0));
    EXPECT_EQ(r.s().globals()[0], 555);
    // Then it is a file like any other: the extra slot comes when written.
    ASSERT_TRUE(r.save->WriteSlot(0, true));
    EXPECT_EQ(r.SaveBytes().size(), 464 + 4 * kSlot);
}

TEST(SaveFileConversion, SmallerSizesArePaddedLargerOnesRefused) {
    std::vector<uint8_t> old(464 + 2 * (100 + 0 + 50), 0);
    SaveFileHeader h = NewSaveFileHeader(9, 2);
    WriteLE16(&h.bytes[274], 100);
    WriteLE32(&h.bytes[276], 150);
    WriteLE32(&h.bytes[280], 0);
    WriteLE32(&h.bytes[8], 3);
    std::copy(h.bytes.begin(), h.bytes.end(), old.begin());
    old[464 + 150 + 99] = 0xAB;  // slot 1, last record byte
    old[464 + 150 + 100] = 'z';  // slot 1, first string byte
    std::array<uint8_t, 18440> table{};
    table[0] = 0xEE;
    const auto up = UpgradeSaveFile(old, 2, table);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->size(), 464 + 2 * kSlot);
    EXPECT_TRUE(HeaderOfBytes(*up).HasCurrentSizes());
    EXPECT_EQ((*up)[464 + kSlot + 99], 0xAB);
    EXPECT_EQ((*up)[464 + kSlot + 3668], 0xEE);  // no stored table: the current one
    EXPECT_EQ((*up)[464 + kSlot + 3668 + 18440], 'z');
    WriteLE16(&old[274], 4000);
    EXPECT_FALSE(UpgradeSaveFile(old, 2, table));
}

}  // namespace
}  // namespace qen::test
