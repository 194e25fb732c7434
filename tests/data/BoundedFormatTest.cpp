#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "data/BoundedFormat.h"

namespace qen {
namespace {

using Args = std::vector<FormatArg>;

FormatArg N(int32_t n) { return FormatArg::Of(n); }
FormatArg T(const char* t) { return FormatArg::Of(std::string_view(t)); }

TEST(BoundedFormat, Conversions) {
    struct Case {
        const char* format;
        Args args;
        const char* want;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"plain", {N(1)}, "plain"},                  // arguments left over are ignored
        {"%d", {N(-42)}, "-42"},
        {"%d", {N(INT32_MIN)}, "-2147483648"},
        {"%5d|", {N(42)}, "   42|"},
        {"%-5d|", {N(42)}, "42   |"},
        {"%.4d", {N(-7)}, "-0007"},                  // zeros after the sign
        {"%6.3d", {N(5)}, "   005"},
        {"%05d", {N(3)}, "    3"},                   // no zero flag: "05" is a width
        {"%u", {N(-1)}, "4294967295"},
        {"%x", {N(255)}, "FF"},
        {"%X", {N(-1)}, "FFFFFFFF"},
        {"%.4x", {N(10)}, "000A"},
        {"%s and %s", {T("a"), T("b")}, "a and b"},
        {"%4s|%-4s|", {T("ab"), T("cd")}, "  ab|cd  |"},
        {"%.2s", {T("abcdef")}, "ab"},
        {"%.3s", {T("\x82\xa0\x82\xa2")}, "\x82\xa0"},  // never half a character
        {"%*d", {N(4), N(7)}, "   7"},
        {"%*d|", {N(-4), N(7)}, "7   |"},             // a negative width justifies left
        {"%.*d", {N(3), N(7)}, "007"},
        {"%1:s %0:s %s", {T("a"), T("b")}, "b a b"},  // an index, then on from there
        {"100%%", {}, "100%"},
        {"%d%%%s", {N(5), T("x")}, "5%x"},
        {"\x81\x93%d", {N(1)}, "\x81\x93" "1"},       // a double-byte character passes through
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(BoundedFormat(c.format, c.args, 1023, out)) << c.format;
        EXPECT_EQ(out, c.want) << c.format;
    }
}

TEST(BoundedFormat, MismatchesAreRefused) {
    struct Case {
        const char* format;
        Args args;
    };
    const Case cases[] = {
        {"%d %d", {N(1)}},       // too many conversions
        {"%s", {N(1)}},          // a number for a text
        {"%d", {T("x")}},        // a text for a number
        {"%x", {T("x")}},
        {"%*d", {T("x"), N(1)}}, // a text as a width
        {"%n", {N(1)}},          // never a write through an argument
        {"%f", {N(1)}},
        {"%e %g %m %p", {N(1), N(1), N(1), N(1)}},
        {"%2:d", {N(1), N(2)}},  // an index past the arguments
        {"%-1:d", {N(1), N(2)}},
        {"%q", {N(1)}},          // unknown
        {"50%", {}},             // unfinished
        {"%5", {N(1)}},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_FALSE(BoundedFormat(c.format, c.args, 1023, out)) << c.format;
    }
}

TEST(BoundedFormat, OutputStaysInsideTheBound) {
    const Args one = {N(1)};
    struct Case {
        const char* format;
        Args args;
        size_t capacity;
        size_t want;
    };
    const Case cases[] = {
        {"%10000d", one, 1023, 1023},
        {"%99999999999999999999d", one, 1023, 1023},  // the width saturates
        {"%-10000d", one, 1023, 1023},
        {"%.100000d", one, 16, 16},
        {"%*d", {N(INT32_MIN), N(1)}, 64, 64},
        {"%s%s%s", {T("abcdef"), T("ghij"), T("k")}, 8, 8},
        {"abc", {}, 0, 0},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(BoundedFormat(c.format, c.args, c.capacity, out)) << c.format;
        EXPECT_EQ(out.size(), c.want) << c.format;
    }
    std::string out;
    ASSERT_TRUE(BoundedFormat("%-10000d", one, 1023, out));
    EXPECT_EQ(out.substr(0, 2), "1 ");
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// The printf dialect against the C library's own printf, on formats written
// here (never on data). A "%c" of 0 ends the text, as it ends a C string.
TEST(BoundedPrintf, AgreesWithTheCLibrary) {
    const char* formats[] = {"%d", "%i", "%5d|", "%-5d|", "%05d", "%+d", "% d", "%+05d", "%.3d", "%8.3d", "%-8.3d|",
                             "%.0d", "%u", "%x", "%X", "%#x", "%#X", "%#o", "%o", "%08X", "%#010x", "%hd", "%hu",
                             "%hhd", "%hhu", "%c", "%3c|", "%-3c|", "[%d%%]", "%.0x", "%#.0o", "%0-5d|", "%+ d"};
    const int32_t values[] = {0, 1, -1, 42, -42, 65, 255, 65535, 70000, INT32_MAX, INT32_MIN};
    for (const char* f : formats) {
        for (const int32_t v : values) {
            char want[256];
            std::snprintf(want, sizeof want, f, v);
            std::string out;
            const int32_t args[] = {v};
            ASSERT_TRUE(BoundedPrintf(f, args, 1023, out)) << f;
            EXPECT_EQ(out, want) << f << " with " << v;
        }
    }
    // Widths and precisions from arguments.
    for (const int32_t w : {-6, 0, 6}) {
        char want[64];
        std::snprintf(want, sizeof want, "%*d|%.*d", w, 7, w, 7);
        std::string out;
        const int32_t args[] = {w, 7, w, 7};
        ASSERT_TRUE(BoundedPrintf("%*d|%.*d", args, 1023, out));
        EXPECT_EQ(out, want) << w;
    }
}

TEST(BoundedPrintf, LongIsThirtyTwoBitsAndMismatchesAreRefused) {
    std::string out;
    const int32_t one[] = {-5};
    ASSERT_TRUE(BoundedPrintf("%ld %lu", std::span<const int32_t>(std::vector<int32_t>{-5, -5}), 1023, out));
    EXPECT_EQ(out, "-5 4294967291");
    for (const char* f : {"%s", "%n", "%p", "%f", "%e", "%g", "%lld", "%d %d", "%", "%5", "%q", "%I64d"})
        EXPECT_FALSE(BoundedPrintf(f, one, 1023, out)) << f;
}

TEST(BoundedPrintf, OutputStaysInsideTheBound) {
    const int32_t one[] = {1};
    for (const char* f : {"%100000d", "%-100000d", "%0100000d", "%.100000d", "%99999999999999999999d"}) {
        std::string out;
        EXPECT_TRUE(BoundedPrintf(f, one, 1023, out)) << f;
        EXPECT_EQ(out.size(), 1023u) << f;
    }
    std::string out;
    EXPECT_TRUE(BoundedPrintf("abcdef%d", one, 4, out));
    EXPECT_EQ(out, "abcd");
}

}  // namespace
}  // namespace qen
