#include "script/ScriptFile.h"

#include <gtest/gtest.h>

#include "tests/script/ScriptBytes.h"

namespace qen {
namespace {

using test::ScriptBytes;

TEST(ScriptFileHeader, VersionsAndClamping) {
    ScriptBytes s;
    s.Cmd(156, {0, 0});
    ScriptFileHeader h;

    auto v1 = s.File(1, {"a", "b"});
    ASSERT_EQ(ParseScriptHeader(v1, h), ScriptHeaderStatus::kOk);
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(h.headerSize, 20u);
    EXPECT_EQ(h.codeSize, 4u);
    EXPECT_EQ(h.localCount, 2u);
    EXPECT_EQ(h.chainStart, ScriptFileHeader::kNoChain);

    auto v2 = s.File(2, {}, 0x10);
    ASSERT_EQ(ParseScriptHeader(v2, h), ScriptHeaderStatus::kOk);
    EXPECT_EQ(h.version, 2);
    EXPECT_EQ(h.headerSize, 48u);
    EXPECT_EQ(h.chainStart, 0x10u);

    // Any version byte other than 2 is version 1.
    auto v3 = s.File(3);
    ASSERT_EQ(ParseScriptHeader(v3, h), ScriptHeaderStatus::kOk);
    EXPECT_EQ(h.version, 1);

    // A code size beyond the file: the file was cut short.
    auto big = s.File(1, {}, 0xFFFFFFFF, 100000);
    EXPECT_EQ(ParseScriptHeader(big, h), ScriptHeaderStatus::kTruncated);
    EXPECT_EQ(h.codeSize, big.size() - 20) << "never past the bytes present";
}

TEST(ScriptFileHeader, RejectsShortAndBadFiles) {
    ScriptFileHeader h;
    auto v2 = ScriptBytes().File(2);
    const std::vector<uint8_t> three = {'-', '-', 'S'};
    EXPECT_EQ(ParseScriptHeader(three, h), ScriptHeaderStatus::kTooShort);
    EXPECT_EQ(ParseScriptHeader(std::span(v2).first(30), h), ScriptHeaderStatus::kTooShort);
    // The version is known from the eighth byte on, before any length check.
    for (size_t n : {8, 12, 19}) {
        EXPECT_EQ(ParseScriptHeader(std::span(v2).first(n), h), ScriptHeaderStatus::kTooShort) << n;
        EXPECT_EQ(h.version, 2) << n;
    }
    auto bad = ScriptBytes().File(1);
    bad[2] = 'X';
    EXPECT_EQ(ParseScriptHeader(bad, h), ScriptHeaderStatus::kBadMagic);
}

TEST(ScriptFileNames, ReadsUpToCountOrEmptyName) {
    ScriptFileHeader h;
    auto f = ScriptBytes().Cmd(156, {0, 0}).File(1, {"x", "yy", "", "z"});
    ASSERT_EQ(ParseScriptHeader(f, h), ScriptHeaderStatus::kOk);
    EXPECT_EQ(ReadLocalNames(f, h), (std::vector<std::string>{"x", "yy"}));
    // A table cut off by the end of the file gives what is there.
    f.resize(f.size() - 4);
    EXPECT_EQ(ReadLocalNames(f, h), (std::vector<std::string>{"x", "yy"}));
}

// Message records (code 12) of 12 bytes: serial in 4..7, next link in 9..11.
std::vector<uint8_t> Message(uint32_t serial, uint32_t next) {
    return {12, 12, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
            0, uint8_t(next >> 16), uint8_t(next >> 8), uint8_t(next)};
}

TEST(FindMessageSerial, FollowsTheChain) {
    std::vector<uint8_t> code;
    auto add = [&](const std::vector<uint8_t>& r) { code.insert(code.end(), r.begin(), r.end()); };
    add(Message(100, 12));        // 0
    add(Message(101, 36));        // 12
    add({4, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 24: not in the chain
    add(Message(102, 0xFFFFFF));  // 36
    struct Case { uint32_t chain, offset; int32_t want; };
    const Case cases[] = {
        {0, 0, 100}, {0, 1, 101}, {0, 12, 101}, {0, 13, 102}, {0, 36, 102},
        {0, 37, -1},                        // past the last message
        {ScriptFileHeader::kNoChain, 0, -1},  // version 1: no chain
        {24, 0, -1},                        // chain start on another command
        {500, 0, -1},                       // chain start outside the code
        {500, 600, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindMessageSerialInCode(code, c.chain, c.offset), c.want) << c.chain << " " << c.offset;
}

TEST(FindMessageSerial, StopsOnBackwardChainAndOutOfCodeLink) {
    std::vector<uint8_t> loop = Message(1, 12);
    auto back = Message(2, 0);
    loop.insert(loop.end(), back.begin(), back.end());
    EXPECT_EQ(FindMessageSerialInCode(loop, 0, 20), -1);
    auto far = Message(3, 4000);
    EXPECT_EQ(FindMessageSerialInCode(far, 0, 5), -1);
    EXPECT_EQ(FindMessageSerialInCode(std::span(far).first(8), 0, 0), -1);  // cut record
}

}  // namespace
}  // namespace qen
