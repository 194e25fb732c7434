// The harness the file-layer fuzz targets share (the check-word mending and
// the in-memory game), and the seed corpora of the mount, loose-mode and
// extraction targets, written into the build folder and replayed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/PackReader.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/FuzzHarness.h"
#include "tests/support/PackWriter.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;
using test::FuzzCorpus;
using test::FuzzInputWriter;
using test::NamedFile;

// Gives the same bytes for the same size and seed. i * 7 alone would repeat every 256 bytes; i /
// 13 breaks that up: with seed 1, byte 0 is 1 and byte 256 is 1 + 1,792 + 19, stored as 20.
Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7 + i / 13);
    return b;
}

// Every table filled: scripts, pictures, sounds, animations, fade patterns and fonts.
std::vector<std::pair<size_t, NamedFile>> WholeGame() {
    std::vector<std::pair<size_t, NamedFile>> entries;
    for (NamedFile& f : test::SmallPictures()) entries.push_back({resource_type::kPictures, std::move(f)});
    entries.push_back({resource_type::kScripts, {"Main.bsd", Pattern(300, 1)}});
    entries.push_back({resource_type::kScripts, {"main2.bsd", Pattern(40, 2)}});
    entries.push_back({resource_type::kType3, {"bgm.ogg", Pattern(90, 3)}});
    entries.push_back({resource_type::kAnimations, {"a.PAN", Pattern(70, 4)}});
    entries.push_back({resource_type::kFadePatterns, {"f.afb", Pattern(300, 5)}});
    entries.push_back({resource_type::kFadePatterns, {"s.slp", Pattern(60, 6)}});
    entries.push_back({resource_type::kExtractable, {"font0.ttf", Pattern(50, 7)}});
    return entries;
}

// Locates the header, alters a check input byte, then mends the same buffer. The failing mount in
// the middle matters: without it the test would pass even if the change had no effect.
TEST(MendPackCheckWord, LetsAChangedCheckInputMount) {
    Bytes archive = test::BuildFuzzArchive(WholeGame());
    ASSERT_FALSE(archive.empty());
    PackLayoutInfo layout;
    {
        // Where the header lies: the chain says it.
        MemoryPackSource source(archive);
        PackReader reader(source, FormatSettings{});
        PackHeader header;
        ASSERT_TRUE(reader.ReadPackHeader(header));
        layout.header = reader.chain()->headerOffset;
    }
    // The stored header is XORed with a keystream, so bits flipped here are the same bits flipped
    // in the unscrambled byte.
    archive[layout.header + pack_header::kCheckInput + 1] ^= 0x5A;  // a mutation of the scrambled check input
    {
        test::FuzzGame game;
        game.PutArchive(archive);
        EXPECT_EQ(game.Mount(), nullptr) << "the check word no longer matches";
    }
    ASSERT_TRUE(test::MendPackCheckWord(archive));
    test::FuzzGame game;
    game.PutArchive(archive);
    auto file = game.Mount();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsPacked());
    FileRef ref = FileRef::Of(resource_type::kScripts);
    // The entry is stored as Main.bsd, so the lookup must also ignore case.
    EXPECT_TRUE(file->Find(resource_type::kScripts, &ref, nullptr, &ref, "MAIN.BSD"));

    // Forty bytes are fewer than the 104 of a header alone, so mending must return false.
    Bytes cut(archive.begin(), archive.begin() + 40);
    EXPECT_FALSE(test::MendPackCheckWord(cut)) << "no whole header: left alone";
}

// The first game sits in an inner block so that it is destroyed before the second is made. The
// second must find the picture gone and, with neither configuration nor archive, fail to mount.
TEST(FuzzGame, EachInputStartsFromAnEmptyTree) {
    {
        test::FuzzGame game;
        game.PutLooseConfig();
        game.Put("Top/graph/a.bmp", std::string("BM"));
        ASSERT_NE(game.Mount(), nullptr);
    }
    test::FuzzGame game;
    EXPECT_FALSE(Files().Exists(test::FuzzGame::Path("Top/graph/a.bmp")));
    EXPECT_EQ(game.Mount(), nullptr);
}

TEST(MountFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_mount");
    corpus.Write("whole-game", test::BuildFuzzArchive(WholeGame()));
    corpus.Write("whole-game-stored", test::BuildFuzzArchive(WholeGame(), false));
    corpus.Write("pictures", test::BuildFuzzArchive({{resource_type::kPictures, test::SmallPictures()[1]}}));
    corpus.Write("empty", Bytes{});
    corpus.Replay();
}

TEST(LooseFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_loose");
    FuzzInputWriter tree;
    // An input opens with a byte of options, followed by records of folder number, name and
    // content. The seeds that bring their own configuration have bit 1 set (2 and 6) and put the
    // block right after that byte.
    tree.U8(0);
    struct Record {
        uint8_t folder;
        const char* name;
        size_t size;
    };
    // bg.lag and BG.LAG share a folder and differ only in case, with sizes one byte apart. The
    // 70,000-byte piece is longer than a 16-bit length could count.
    for (const Record r : {Record{1, "Main.bsd", 30}, Record{2, "bg.lag", 20}, Record{2, "BG.LAG", 21},
                           Record{5, "a.pan", 70000}, Record{5, "b.PAN", 10}, Record{7, "f.afb", 300},
                           Record{7, "s.slp", 40}, Record{8, "font0.ttf", 20}, Record{9, "x.bmp", 5},
                           Record{10, "up.bmp", 6}, Record{4, "p.bmp", 3}})
        tree.U8(r.folder).Name(r.name).Piece(Pattern(r.size, r.folder));
    corpus.Write("tree", tree.Out());
    corpus.Write("inst-top", FuzzInputWriter().U8(1).U8(11).Name("x").Piece("y").Out());
    // A configuration from the input: a valid one, then cut short.
    std::array<uint8_t, kConfigBlockSize> stored;
    // The array starts uninitialised, so the seeds below may use it only once this write has
    // succeeded.
    ASSERT_TRUE(WriteConfigBlock(test::FuzzConfig(), FormatSettings{}, stored));
    corpus.Write("own-config", FuzzInputWriter().U8(2).Piece(stored).U8(2).Name("a.bmp").Piece("BM").Out());
    corpus.Write("short-config", FuzzInputWriter().U8(2).Piece(std::span(stored).first(100)).Out());
    corpus.Write("inst-config", FuzzInputWriter().U8(6).Piece(stored).U8(1).Name("m.bsd").Piece("z").Out());
    corpus.Replay();
}

TEST(ExtractFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_extract");
    // Each input is an options byte, the key, then pairs of name and content. Ordinary font names
    // stand beside '..', which names a folder, and 'a:b', which holds a colon.
    for (uint8_t flags : {0, 1, 3}) {
        FuzzInputWriter in;
        in.U8(flags).Name("qentest");
        in.Name("font0.ttf").Piece(Pattern(2000, 1));
        in.Name("FONT1.TTC").Piece(Pattern(10, 2));
        in.Name("..").Piece("x");
        in.Name("a:b").Piece("x");
        in.Name("\x83\x5c.ttf").Piece(Pattern(5, 3));  // a trail byte that is a backslash
        corpus.Write("fonts" + std::to_string(flags), in.Out());
    }
    // Here the edge case is in the key itself: one climbs to parent folders, the next is empty.
    corpus.Write("hostile-key", FuzzInputWriter().U8(1).Name("../../etc").Name("f.ttf").Piece("x").Out());
    corpus.Write("empty-key", FuzzInputWriter().U8(0).Name("").Name("f.ttf").Piece("x").Out());
    corpus.Replay();
}

}  // namespace
}  // namespace qen
