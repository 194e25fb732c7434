// Writes the seed corpus of the script fuzz target into the build folder and
// replays it through the target's binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzScriptHost.h"
#include "script/ScriptFile.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/FuzzHarness.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptMnemonics.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

// The picture commands, one path a seed, over the target's pictures
// (ScriptPictures). A seed ends where its command fails, so the commands that
// fail come last, each in its own seed.
void WritePictureCommandSeeds(const test::FuzzCorpus& corpus) {
    // Every layer code, both forms of the count codes, the frames, the base
    // stage, the OpeGraph and buffer targets; then every layer cleared.
    corpus.Write("picture-every-code", AssembleScript(R"(
        picture b:0 b:len ref:2 | "wide"
        picture b:1 b:len ref:2 | "bg"
        picture b:2 b:len ref:2 | "ov"
        picture b:3 b:len ref:2 | "pic"
        picture b:4 b:len ref:2 | "grey"
        picture b:5 b:len ref:2 | "plain"
        picture b:6 b:len ref:2 | "both"
        picture b:5 b:len ref:2 w:32005 w:32005 w:1 b:7 b:0 | "ov"
        picture b:6 b:len ref:2 w:-3 w:0 w:1 b:3 b:0 | "wide"
        picture b:5 b:len ref:2 w:40 w:-9 w:2 b:0 b:0 | "grey"
        picture b:7 b:len ref:2 | "pic"
        picture b:8 b:len ref:2 | "ov"
        picture b:9 b:len ref:2 | "grey"
        picture b:10 b:len ref:2 | "bg"
        picture b:11 b:len ref:2 | "pic"
        picture b:13 b:len ref:2 | "strip"
        picture b:14 b:len ref:2 | "bg"
        picture b:0 b:len ref:2 | "bg"
        clearlayers b:1
        picture b:4 b:len ref:2 | "pic"
        picture b:3 b:len ref:2 | "plain"
        clearlayers b:2
        picture b:5 b:len ref:2 | "wide"
        clearlayers b:3
        clearlayers b:4
        clearlayers b:5
        clearlayers b:6
        clearlayers b:7
        clearlayers b:255
        clearlayers b:0
        end
)"));
    // Pictures with "_V" strips beside them: found for the automatic codes
    // (".lag" only), for the count codes ".bmp" first, none from 1024 on.
    corpus.Write("picture-companion-strips", AssembleScript(R"(
        picture b:2 b:len ref:2 | "cv"
        picbuffer b:0x01 b:5 w:1
        picture b:3 b:len ref:2 | "cv"
        picture b:4 b:len ref:2 | "cv"
        picbuffer b:0x41 b:6 w:0 w:0 w:2 w:3
        picture b:4 b:len ref:2 | "cb"
        picture b:5 b:len ref:2 w:0 w:0 w:2 b:0 b:0 | "cb"
        picbuffer b:0x01 b:5 w:1
        picbuffer b:0x01 b:5 w:2
        picture b:6 b:len ref:2 w:4 w:2 w:3 b:0 b:0 | "cv"
        picture b:5 b:len ref:2 w:0 w:0 w:2000 b:0 b:0 | "cv"
        picture b:6 b:len ref:2 w:0 w:0 w:0 b:0 b:0 | "cb"
        picture b:6 b:len ref:2 w:0 w:0 w:-5 b:0 b:0 | "cb"
        end
)"));
    // Pictures that carry their own strip, with and without a "vi" record.
    corpus.Write("picture-own-strips", AssembleScript(R"(
        picture b:2 b:len ref:2 | "own"
        picbuffer b:0x01 b:5 w:1
        picture b:3 b:len ref:2 | "own2"
        picture b:4 b:len ref:2 | "own"
        picture b:5 b:len ref:2 w:1 w:1 w:2 b:0 b:0 | "own2"
        picture b:6 b:len ref:2 w:0 w:0 w:3 b:0 b:0 | "own"
        picbuffer b:0x41 b:6 w:1 w:0 w:-4 w:50
        picbuffer b:0x01 b:6 w:3
        end
)"));
    // Picture buffers: shown before anything is loaded, loaded with and
    // without a "vi" record, segments at their own place and a given one,
    // before the first, past the last; counts from variables.
    corpus.Write("picture-buffers", AssembleScript(R"(
        picbuffer b:0x01 b:5 w:0
        picbuffer b:0x41 b:6 w:0 w:0 w:1 w:1
        picture b:3 b:len ref:2 | "bg"
        picture b:4 b:len ref:2 | "pic"
        picbuffer b:0x80 b:5 w:0 b:0 b:len ref:2 | "strip"
        picbuffer b:0x80 b:6 w:3 b:0 b:len ref:2 | "bg"
        picbuffer b:0x01 b:6 w:0
        picbuffer b:0x01 b:6 w:2
        picbuffer b:0x01 b:6 w:3
        picbuffer b:0x01 b:6 w:4
        picbuffer b:0x01 b:6 w:-2
        picbuffer b:0x47 b:5 w:1 w:0 w:-7 w:-3
        picbuffer b:0x47 b:5 w:2 w:0 w:9 w:9
        let g1 2
        let g2 -1
        picbuffer b:0x01 b:5 v:g1
        picbuffer b:0x41 b:5 v:g2 w:0 v:g1 v:g1
        picbuffer b:0x81 b:6 v:g1 b:0 b:len ref:2 | "grey"
        picbuffer b:0x81 b:5 v:g2 b:0 b:len ref:2 | "wide"
        picbuffer b:0x80 b:5 w:30000 b:0 b:len ref:2 | "plain"
        picbuffer b:0x00 b:6 w:1
        end
)"));
    // The OpeGraph picture, with and without its mask, and the update that
    // uses it; the default transition speed.
    corpus.Write("picture-opegraph", AssembleScript(R"(
        screen b:113 b:len w:0 w:0 w:0 w:0 ref:2 | "ov"
        screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | "pic"
        screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | "plain"
        screen b:113 b:len w:0 w:0 w:0 w:0 ref:2 | "wide"
        screen b:112 b:0 w:0 b:0 b:9
        screen b:112 b:1 w:0 b:0 b:4
        update b:3 b:5 w:0x0102 b:1 b:0
        end
)"));
    // Screen updates: a kept record reused, the default speed mark, the
    // two-phase white, the special code.
    corpus.Write("picture-updates", AssembleScript(R"(
        picture b:0 b:len ref:2 | "bg"
        screen b:1 b:0 w:0 b:0 b:0
        update b:6 b:5 w:0x0102 b:1 b:0
        screen b:1 b:0 w:0 b:0 b:0
        screen b:2 b:0 w:0 b:0 b:0
        update b:4 b:3 w:0x0203 b:0 b:0
        update b:2 b:0 w:0 b:0 b:0
        screen b:0 b:0 w:0 b:0 b:0
        screen b:7 b:5 w:0xFFFF b:1 b:1
        end
)"));
    // The read-text skip: a version 2 script with a read-flag row, its
    // message chain and the skip flags; the next message's count is set above
    // the threshold, then the threshold above the count.
    for (const char* flags : {"1", "2", "3"})
        corpus.Write(std::string("picture-read-skip-") + flags, AssembleScript(std::string(R"(
        .version 2
        .row 0
        .flags )") + flags + R"(
        readflag b:8 b:0 w:0
        let g1 7
        readflag b:1 b:0 v:g1 w:3
        screen b:6 b:1 w:0x0102 b:0 b:0
first:  msgtracked w:len l:7 b:0 next | "a"
        screen b:6 b:1 w:0x0102 b:0 b:0
        readflag b:8 b:0 w:300
        update b:6 b:1 w:0x0102 b:0 b:0
        msgtracked w:len l:8 b:0 next | "b"
        screen b:6 b:1 w:0x0102 b:0 b:0
        end
)"));
    // Filled rectangles and display areas: inside, across the edges, of no
    // size, from variables; pictures placed in a moved and a cut area.
    corpus.Write("picture-areas", AssembleScript(R"(
        picture b:0 b:len ref:2 | "wide"
        picture b:3 b:len ref:2 | "pic"
        fillrect b:255 b:0 b:0 b:255 b:0x0F b:0 w:0 w:0 w:4 w:4
        fillrect b:0 b:255 b:0 b:128 b:0x0F b:0 w:-5 w:-5 w:60 w:60
        fillrect b:0 b:0 b:255 b:0 b:0x0F b:0 w:30 w:20 w:0 w:-3
        let g1 -4
        let g2 9
        fillrect b:1 b:2 b:3 b:77 b:0x00 b:0 v:g1 v:g2 v:g2 v:g2
        fillrect b:1 b:2 b:3 b:77 b:0x0F b:0 w:-32768 w:32767 w:32767 w:32767
        displayarea b:0x0F b:0 w:4 w:2 w:20 w:16
        picture b:0 b:len ref:2 | "bg"
        picture b:2 b:len ref:2 | "wide"
        picture b:6 b:len ref:2 | "wide"
        displayarea b:0x0F b:0 w:-8 w:-8 w:30000 w:-5
        picture b:1 b:len ref:2 | "ov"
        displayarea b:0x00 b:0 v:g1 v:g2 v:g2 v:g2
        picture b:5 b:len ref:2 | "wide"
        fillrect b:9 b:9 b:9 b:200 b:0x0F b:0 w:0 w:0 w:9 w:9
        displayall
        picture b:4 b:len ref:2 | "wide"
        update b:3 b:2 w:0x0102 b:0 b:0
        end
)"));
    // The same commands in a menu item, where nothing goes into the record.
    corpus.Write("picture-nested", AssembleScript(R"(
        end
        menuitem "Title"
        menuitem "Pictures"
        picture b:0 b:len ref:2 | "bg"
        picture b:2 b:len ref:2 | "cv"
        picture b:3 b:len ref:2 | "pic"
        picture b:5 b:len ref:2 w:1 w:1 w:2 b:0 b:0 | "own2"
        picture b:6 b:len ref:2 w:-3 w:0 w:1 b:3 b:0 | "cb"
        picbuffer b:0x80 b:5 w:0 b:0 b:len ref:2 | "strip"
        picbuffer b:0x01 b:5 w:1
        update b:6 b:5 w:0x0102 b:1 b:0
        clearlayers b:5
        clearlayers b:0
        end
        menuitem "Last"
)"));
    // A reference alone names its archive entry: every entry of the table,
    // then one past it.
    std::string byIndex;
    const size_t count = test::ScriptPictures().size();
    for (size_t i = 1; i <= count + 1; ++i) byIndex += "picture b:3 b:0 ref:" + std::to_string(i) + "/2\n";
    corpus.Write("picture-by-reference", AssembleScript(byIndex));
    // Commands that fail, each ending its seed.
    const std::pair<const char*, const char*> failing[] = {
        {"picture-missing", "picture b:3 b:len ref:2 | \"missing\""},
        {"picture-no-such-target", "picture b:20 b:len ref:2 | \"bg\""},
        {"picture-no-name-no-index", "picture b:5 b:0 ref:2"},
        {"picture-name-past-the-code", "picture b:3 b:40 ref:2"},
        {"picture-buffer-no-such-buffer", "picbuffer b:0x80 b:7 w:1 b:0 b:len ref:2 | \"strip\""},
        {"picture-buffer-missing", "picbuffer b:0x80 b:6 w:1 b:0 b:len ref:2 | \"missing\""},
        {"picture-buffer-show-no-such-buffer", "picbuffer b:0x41 b:4 w:0 w:0 w:0 w:0"},
        {"picture-opegraph-missing", "screen b:113 b:len w:0 w:0 w:0 w:0 ref:2 | \"missing\""},
        {"picture-opegraph-long-name",
         "screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | \"a\\x82\\xa0bcdefghijklmnopqrstuvwxyz0123456789\\x82\\xa0\""},
        {"picture-opegraph-name-past-the-code", "screen b:113 b:40 w:0 w:0 w:0 w:0 ref:2"},
    };
    for (const auto& [name, text] : failing)
        corpus.Write(name, AssembleScript(std::string("picture b:1 b:len ref:2 | \"bg\"\n") + text + "\nend"));
}

TEST(ScriptFuzzCorpus, WritesSeedsAndReplaysThem) {
    const test::FuzzCorpus corpus("fuzz_script");

    corpus.Write("loop", AssembleScript(R"(
        let v:g0 l:0
top:    calc b:0 b:0x82 v:g0 w:0 lv:g0 l:1
        jlt b:2 b:0 lv:g0 l:1000 @top
        end
)"));
    corpus.Write("calls", AssembleScript(R"(
        call w:0 @sub
        runthrough b:0
        jtrue b:3 b:13 l:1 l:1 @done
sub:    call w:0 @leaf
        return
leaf:   random v:l1 b:3 w:0 b:0 l:-5 l:5
        return
done:   skip w:0 l:3 | hex:010203
        quit
)"));
    corpus.Write("messages", AssembleScript(R"(
        .version 2
first:  msgtracked w:len l:7 b:0 next | "a"
        msgtracked w:len l:8 b:0 next | "b"
        jump w:0 @first
)"));
    // Menu items, body items and the special item, calls and jumps between
    // script files (the fuzz target serves every name it asks for with the
    // same bytes).
    corpus.Write("nested", AssembleScript(R"(
        menuitem "Title"
        menuitem "Call"
        callfile "Main" 1 g1 l2
        menuitem "Deep"
        call @sub
        msgdef b:6 b:3
        gotofile "Main" 7
        msgdef b:6 b:11
sub:    let g1 1
        menuitem
        end
)"));
    // Every operation code once, with operand bytes that name small values.
    std::string every;
    for (int code = 0; code < 256; ++code)
        every += std::to_string(code) + " b:1 b:2 w:3 l:4 l:5 l:6\n";
    corpus.Write("every-code", AssembleScript(every));
    // Noise behind a valid header.
    std::mt19937 rng(7);
    Bytes noise = AssembleScript("let v:g0 l:0");
    for (int i = 0; i < 4000; ++i) noise.push_back(uint8_t(rng()));
    noise[8] = 0, noise[9] = 0, noise[10] = 0x10, noise[11] = 0;
    corpus.Write("noise", noise);
    corpus.Write("cut-header", Bytes{'-', '-', 'S', 'C', 'R', '-', '-', 2, 0, 0});
    // The picture commands over the target's archive of small pictures.
    corpus.Write("pictures", AssembleScript(R"(
        displayarea b:0x0F b:0 w:0 w:0 w:32 w:24
        picture b:0 b:len ref:2 | "bg"
        picture b:3 b:len ref:2 | "ov"
        picture b:4 b:len ref:2 | "pic"
        picture b:5 b:len ref:2 w:2 w:3 w:1 b:7 b:0 | "grey"
        picture b:7 b:len ref:2 | "both"
        picture b:8 b:len ref:2 | "plain"
        picture b:9 b:len ref:2 | "missing"
        screen b:3 b:5 w:0x0102 b:1 b:0
        screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | "ov"
        screen b:113 b:len w:0 w:0 w:0 w:0 ref:2 | "pic"
        picbuffer b:0x80 b:5 w:0 b:0 b:len ref:2 | "strip"
        picbuffer b:0x81 b:6 w:3 b:0 b:len ref:2 | "bg"
        picbuffer b:0x47 b:5 w:2 w:0 w:9 w:9
        picbuffer b:0x01 b:6 w:1
        fillrect b:255 b:0 b:0 b:128 b:0x0F b:0 w:-2 w:1 w:40 w:4
        update b:3 b:2 w:0x0102 b:0 b:0
        clearlayers b:3
        clearlayers b:0
        displayall
        end
)"));
    WritePictureCommandSeeds(corpus);
    corpus.Replay();
}

// The script target's pictures must decode from the archive behind its
// commands, or every picture command of an input stops at its first load (a
// ".lag" entry compressed in that archive once did just that).
TEST(ScriptFuzzHost, EveryPictureLoadsFromTheArchive) {
    test::FuzzScriptHost host;
    ASSERT_NE(host.files, nullptr);
    for (const auto& [entry, bytes] : test::ScriptPictures()) {
        const std::string name = entry.substr(0, entry.rfind('.'));
        FileRefBytes ref{0, 0, 0, resource_type::kPictures};
        int32_t w = 0, h = 0;
        uint8_t maskFlag = 0;
        EXPECT_TRUE(host.script->LoadPicture(ref, name, 1, 0, 0, w, h, maskFlag, 0, nullptr))
            << entry << ": " << host.script->failureDetail;
        EXPECT_GT(w, 0) << entry;
    }
}

// Operation codes and the shapes of their records, for the script target's
// dictionary: every named code with the lengths its records commonly take, and
// the header's magic.
TEST(ScriptFuzzCorpus, WritesTheDictionary) {
    const std::string path = std::string(QEN_BINARY_DIR) + "/corpus/fuzz_script.dict";
    std::string dict = "magic=\"--SCR--\"\nv2=\"--SCR--\\x02\"\n";
    char line[80];
    for (int code = 0; code < 256; ++code) {
        if (OpcodeMnemonic(code).empty()) continue;
        for (int length : {4, 6, 8, 12, 16}) {
            std::snprintf(line, sizeof line, "op%d_%d=\"\\x%02X\\x%02X\"\n", code, length, length, code);
            dict += line;
        }
    }
    // References to the pictures table and small variable operands.
    dict += "ref_pictures=\"\\x00\\x00\\x00\\x02\"\nglobal=\"\\x80\\x01\"\nlocal=\"\\xC0\\x01\"\n";
    // The pictures' names, without their extensions (as the commands give
    // them), each once.
    std::set<std::string> names;
    for (const auto& file : test::ScriptPictures()) names.insert(file.first.substr(0, file.first.rfind('.')));
    for (const std::string& name : names) dict += "name_" + name + "=\"" + name + "\\x00\"\n";
    // Whole records of the picture commands, as the commands lay them out:
    // layer codes, count forms, buffers, OpeGraph, updates, fills, areas.
    const char* records[] = {
        "picture b:3 b:3 ref:2", "picture b:0 b:0 ref:1/2", "picture b:5 b:3 ref:2 w:32005 w:32005 w:1 b:7 b:0",
        "picture b:6 b:3 ref:2 w:-3 w:0 w:2 b:0 b:0", "picbuffer b:0x80 b:5 w:0 b:0 b:6 ref:2",
        "picbuffer b:0x81 b:6 v:g1 b:0 b:3 ref:2", "picbuffer b:0x01 b:5 w:1", "picbuffer b:0x47 b:6 w:2 w:0 w:3 w:1",
        "screen b:113 b:3 w:0 w:0 w:0 w:0 ref:2", "screen b:114 b:3 w:0 w:0 w:0 w:0 ref:2",
        "screen b:112 b:0 w:0 b:0 b:3", "screen b:6 b:5 w:0x0102 b:1 b:0", "update b:3 b:2 w:0x0102 b:0 b:0",
        "screen b:1 b:0 w:0 b:0 b:0", "fillrect b:255 b:0 b:0 b:128 b:0x0F b:0 w:-2 w:1 w:40 w:4",
        "displayarea b:0x0F b:0 w:4 w:2 w:20 w:16", "displayall", "clearlayers b:2", "readflag b:8 b:0 w:0",
    };
    int n = 0;
    for (const char* text : records) {
        const Bytes file = AssembleScript(text);
        ScriptFileHeader header;
        ASSERT_EQ(ParseScriptHeader(file, header), ScriptHeaderStatus::kOk) << text;
        dict += "record" + std::to_string(n++) + "=\"";
        for (uint32_t i = 0; i < header.codeSize; ++i) {
            std::snprintf(line, sizeof line, "\\x%02X", file[header.headerSize + i]);
            dict += line;
        }
        dict += "\"\n";
    }
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(dict.c_str(), f);
    std::fclose(f);
}

TEST(VariablesFuzzCorpus, WritesSeedsAndReplaysThem) {
    const test::FuzzCorpus corpus("fuzz_variables");
    // Seven bytes a step: reference, value, operator.
    const auto step = [](test::FuzzInputWriter& w, uint16_t ref, uint32_t value, uint8_t op) {
        w.U16(ref).U32(value).U8(op);
    };
    test::FuzzInputWriter every;
    for (uint8_t op = 0; op < 20; ++op) step(every, uint16_t(op), uint32_t(op) * 0x01010101u, op);
    corpus.Write("every-operator", every.Out());
    test::FuzzInputWriter edges;
    step(edges, 0x0001, 0x80000000u, 0);  // the smallest number, divided by -1
    step(edges, 0x0001, 0xFFFFFFFFu, 3);
    step(edges, 0x0001, 0xFFFFFFFFu, 4);
    step(edges, 0x0002, 40, 9);           // shifts past the width
    step(edges, 0x0002, 0xFFFFFFE0u, 10);
    step(edges, 0x01FF, 1, 0);            // the last global, then past it
    step(edges, 0x0200, 1, 0);
    step(edges, 0x603F, 1, 0);            // the last local, then past it
    step(edges, 0x6040, 1, 0);
    step(edges, 0x8005, 7, 0);            // system values, read-only and writable
    step(edges, 0xA005, 7, 0);
    corpus.Write("edges", edges.Out());
    corpus.Replay();
}

}  // namespace
}  // namespace qen
