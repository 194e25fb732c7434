// The splash window: its "/d" folder, the logo and text from the archive or
// the loose files, the blend through the mask and the text's place.
#include <gtest/gtest.h>

#include "graphics/BlendTables.h"
#include "shell/ShellMessages.h"
#include "shell/SplashWinUnit.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

// A bitmap of one byte value (8-bit ones with the grey palette).
std::unique_ptr<TBitmap> Solid(int32_t w, int32_t h, TPixelFormat f, uint8_t value) {
    // RowBytes covers the whole row, so in a 32-bit bitmap the fourth byte of a pixel takes the
    // value too, which lets a test see whether a blend touches it. With the grey palette an 8-bit
    // pixel's index is also its grey level.
    auto b = std::make_unique<TBitmap>(w, h, f);
    for (int32_t y = 0; y < h; ++y) std::fill_n(b->ScanLine(y), b->RowBytes(), value);
    if (f == pf8bit) b->SetPalette(GreyPalette256());
    return b;
}

TEST(Splash, BlendThroughTheMask) {
    struct Case {
        uint8_t mask, logo, under, want;
    };
    // The two weights add up to 256, which the shift by 8 divides out. For mask 128 that is 129 *
    // 200 + 127 * 10 = 27070, and 27070 >> 8 = 105. The end rows must give the logo and the
    // background exactly.
    const Case cases[] = {
        {255, 200, 10, 200},                         // opaque: the logo
        {0, 200, 10, 10},                            // transparent: what lay under it
        {128, 200, 10, (129 * 200 + 127 * 10) >> 8}, // weight 129 of 256
    };
    for (const Case& c : cases) {
        auto destOwn = Solid(4, 4, pf32bit, c.under);
        TBitmap& dest = *destOwn;
        auto maskOwn = Solid(4, 4, pf8bit, c.mask);
        TBitmap& mask = *maskOwn;
        auto logoOwn = Solid(4, 4, pf32bit, c.logo);
        TBitmap& logo = *logoOwn;
        const TRect r = Bounds(0, 0, 4, 4);
        ASSERT_TRUE(TSplash::BlendLogo(dest, r, mask, r, logo, r));
        // Byte 1 is a colour byte of the row's first pixel, byte 3 its fourth byte. The logo's
        // fourth byte equals c.logo, so a blend that copied it would fail the second check.
        EXPECT_EQ(dest.ScanLine(2)[1], c.want) << "mask " << int(c.mask);
        EXPECT_EQ(dest.ScanLine(2)[3], c.under) << "the fourth byte is kept";
    }
}

TEST(Splash, BlendClipsToTheSmallestAndShiftsNegativeOrigins) {
    auto destOwn = Solid(8, 8, pf32bit, 0);
    TBitmap& dest = *destOwn;
    auto maskOwn = Solid(3, 2, pf8bit, 255);  // smaller than the logo
    TBitmap& mask = *maskOwn;
    auto logoOwn = Solid(8, 8, pf32bit, 90);
    TBitmap& logo = *logoOwn;
    // The rectangles ask for 8 by 8, but the mask bitmap holds 3 by 2, so the blend has to stop
    // after columns 0 to 2 of rows 0 and 1. The checks read column 2, column 3 and row 2.
    ASSERT_TRUE(TSplash::BlendLogo(dest, Bounds(0, 0, 8, 8), mask, Bounds(0, 0, 8, 8), logo, Bounds(0, 0, 8, 8)));
    EXPECT_EQ(dest.ScanLine(1)[4 * 2], 90);
    EXPECT_EQ(dest.ScanLine(1)[4 * 3], 0) << "outside the mask: not blended";
    EXPECT_EQ(dest.ScanLine(2)[0], 0);
    // A left of -2 moves all three rectangles right by 2.
    auto d2Own = Solid(8, 8, pf32bit, 0);
    TBitmap& d2 = *d2Own;
    auto m2Own = Solid(8, 8, pf8bit, 255);
    TBitmap& m2 = *m2Own;
    // Bounds takes left, top, width and height, so this target spans columns -2 to 1. After the
    // shift two columns remain, 0 and 1, although the mask and logo rectangles are 4 wide.
    ASSERT_TRUE(TSplash::BlendLogo(d2, Bounds(-2, 0, 4, 1), m2, Bounds(0, 0, 4, 1), logo, Bounds(0, 0, 4, 1)));
    EXPECT_EQ(d2.ScanLine(0)[0], 90);
    EXPECT_EQ(d2.ScanLine(0)[4 * 1], 90);
    EXPECT_EQ(d2.ScanLine(0)[4 * 2], 0) << "the width is the smallest after the move";
    EXPECT_FALSE(TSplash::BlendLogo(d2, Bounds(0, 0, 4, 4), m2, Bounds(9, 0, 4, 4), logo, Bounds(0, 0, 4, 4)));
}

TEST(Splash, DataFolderFromTheLastPair) {
    struct Case {
        std::vector<std::string> params;
        std::string want;
    };
    // The last complete pair wins and the switch letter matches in either case. A relative folder
    // is joined to the start folder, an absolute one is kept, and a switch without its folder
    // gives an empty string.
    const Case cases[] = {
        {{"/d", "Data"}, "/start/Data"},
        {{"/D", "/abs/game"}, "/abs/game"},
        {{"/d", "X", "/d", "Y"}, "/start/Y"},
        {{"/d"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        ProgramArguments args;
        args.params = c.params;
        args.startFolder = "/start";
        EXPECT_EQ(TSplash(args).DataFolder(), c.want) << c.params.size();
    }
}

TEST(Splash, LooseLogoMaskAndText) {
    test::TempFolder t;
    t.MakeFolder("top");
    auto logoOwn = Solid(100, 60, pf24bit, 200);
    TBitmap& logo = *logoOwn;
    const auto bmp = WriteBmp(logo);
    t.WriteFile("top/QENLogo.bmp", std::string(bmp.begin(), bmp.end()));
    auto maskOwn = Solid(50, 30, pf24bit, 255);  // smaller: widened with transparency
    TBitmap& mask = *maskOwn;
    const auto mbmp = WriteBmp(mask);
    t.WriteFile("top/QENLogo_m.bmp", std::string(mbmp.begin(), mbmp.end()));
    t.WriteFile("top/Splash.msg", "Now loading the first line of a long message\r\nsecond");

    ProgramArguments args;
    TSplash splash(args);
    splash.FormCreate();
    splash.FormShow(t.path());
    EXPECT_EQ(splash.Text(), "Now loading the first line of a");  // its first 31 bytes
    EXPECT_EQ(splash.PaintBoxBounds(), Bounds((475 - 100) >> 1, (314 - 60) >> 1, 100, 60));
    ASSERT_EQ(splash.Mask().Width(), 100);
    // Row 10, column 10 lies in the 50 by 30 mask from the file; row 40, column 80 lies in the
    // added area, where 0 hides the logo.
    EXPECT_EQ(splash.Mask().ScanLine(10)[10], 255);
    EXPECT_EQ(splash.Mask().ScanLine(40)[80], 0);
    // A logo no higher than 240: the text's bottom is 277.
    EXPECT_EQ(splash.LabelBounds().Bottom + 8, 277);

    TBitmap frame;
    splash.Compose(frame);
    const TRect box = splash.PaintBoxBounds();
    EXPECT_EQ(frame.ScanLine(box.Top + 5)[4 * (box.Left + 5)], 200) << "opaque part of the logo";
    EXPECT_EQ(frame.ScanLine(box.Top + 50)[4 * (box.Left + 90)], 0) << "the screen copy behind";
    // The text's silver outline on its line, nothing of it elsewhere.
    auto silver = [&](const TRect& r) {
        // The scan is clamped to the frame so that a label reaching past its edge can't read
        // outside the rows. The logo's bytes are 200, not 0xC0 (192), so its pixels aren't
        // counted.
        int n = 0;
        for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, frame.Height()); ++y)
            for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, frame.Width()); ++x)
                n += frame.ScanLine(y)[4 * x] == 0xC0 && frame.ScanLine(y)[4 * x + 1] == 0xC0;
        return n;
    };
    const TRect line = splash.LabelBounds();
    EXPECT_GT(silver(Rect(line.Left, line.Top - 1, line.Right, line.Bottom + 4)), 20);
    EXPECT_EQ(silver(Rect(0, line.Bottom + 4, 475, 314)), 0);
}

TEST(Splash, NothingToShowKeepsTheDesignedPlaceAndText) {
    test::TempFolder t;
    ProgramArguments args;
    TSplash splash(args);
    splash.FormCreate();
    splash.FormShow(t.path());
    EXPECT_EQ(splash.Text(), kSplashDefaultText);
    EXPECT_EQ(splash.PaintBoxBounds(), Bounds(-2, 21, 320, 180));
    EXPECT_TRUE(splash.Logo().Empty());
}

TEST(Splash, ArchiveLogoAndMessage) {
    struct Case {
        const char* what;
        uint16_t maskW, maskH;
        bool truncated;
    };
    const Case cases[] = {
        {"logo with a mask", 4, 2, false},
        {"logo without a mask", 0, 0, false},
        {"logo block shorter than its pixels", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder t;
        PackWriter w;
        w.message = "Loading";
        // 4 by 3 pixels at three bytes each make 36 bytes. The cut case stores 10 while SetLogo
        // still declares 4 by 3, so the declared size can't be filled.
        std::vector<uint8_t> pixels(size_t(4) * 3 * 3, 0x40);
        if (c.truncated) pixels.resize(10);
        std::vector<uint8_t> mask(size_t(c.maskW) * c.maskH, 0x80);
        w.SetLogo(4, 3, pixels, c.maskW, c.maskH, mask);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(w.Build(bytes));
        t.WriteFile("QENDatas.pck", std::string(bytes.begin(), bytes.end()));
        ProgramArguments args;
        TSplash splash(args);
        splash.FormCreate();
        splash.FormShow(t.path());
        EXPECT_EQ(splash.Text(), "Loading");
        // A short logo block costs the logo but not the message, and the row checks below need a
        // bitmap that has rows.
        if (c.truncated) {
            EXPECT_TRUE(splash.Logo().Empty());
            continue;
        }
        ASSERT_EQ(splash.Logo().Width(), 4);
        EXPECT_EQ(splash.Logo().ScanLine(1)[0], 0x40);
        if (c.maskW) {
            // An archive mask keeps its own height of 2 under a 3-high logo, unlike the loose
            // mask, which is widened to the logo's size.
            EXPECT_EQ(splash.Mask().Height(), 2);
            EXPECT_EQ(splash.Mask().ScanLine(0)[0], 0x80);
        } else {
            // Without a mask an opaque one stands in for the whole logo: row 2, column 3 is the
            // last pixel of 4 by 3.
            EXPECT_EQ(splash.Mask().ScanLine(2)[3], 255);
        }
    }
}

}  // namespace
}  // namespace qen
