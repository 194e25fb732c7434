// The qenlag command line: a bitmap and its "_m.bmp" mask into a ".lag"
// picture that the engine's decoder reads back, keyed directly or through
// "Config.bin".
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Endian.h"
#include "graphics/GraphUncompressUnit.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

namespace fs = std::filesystem;

// Encodes small bitmaps with the qenlag tool and reads the results back with TLADGDecode, the
// engine's own decoder, so tool and engine are checked against each other. SetUp writes a 5 x 3
// picture and, beside it, a mask under the same name with "_m" added, which the tool finds without
// being told. Pixel and mask values are computed from the position, so a test can work out what a
// sample must be. Run leaves the tool's messages in err.txt, where notes on successful runs are
// looked up too.
class QenlagTool : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = (fs::path(QEN_BINARY_DIR) / "qenlag").string();
        if (!fs::exists(tool_)) GTEST_SKIP() << "qenlag not built";
        TBitmap picture(5, 3, pf24bit), mask(5, 3, pf8bit);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                // The three colour bytes differ, so swapped channels show up. The largest factor
                // is 4 + 4 * 2 + 1 = 13, which keeps each byte below 256 and gives the value
                // checked at pixel (4, 2).
                picture.Canvas()->SetPixel(x, y, TColor(0x010203 * (x + 4 * y + 1)));
                // The columns get 0, 60, 120, 180 and 240, all within a byte; column 3 is the 180
                // that the tests look for.
                mask.ScanLine(y)[x] = uint8_t(x * 60);
            }
        Write("bg.bmp", WriteBmp(picture));
        Write("bg_m.bmp", WriteBmp(mask));
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir_.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }
    int Run(const std::string& args) const {
        const std::string command = "\"" + tool_ + "\" " + args + " 2> \"" + (dir_ / "err.txt") + "\"";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) const { return "\"" + (dir_ / name) + "\""; }

    test::TempFolder dir_;
    std::string tool_;
};

TEST_F(QenlagTool, EncodesThePictureWithItsMaskFile) {
    ASSERT_EQ(Run("--key lagkey " + Path("bg.bmp") + " " + Path("bg.lag")), 0) << dir_.ReadFile("err.txt");
    TLADGDecode decoder;
    TBitmap image, mask;
    // Decoding with a different key has to fail first; otherwise the success on the next line
    // would not show that the key was applied.
    EXPECT_FALSE(decoder.Decode(dir_ / "bg.lag", 0, 0, true, "", image, &mask)) << "scrambled";
    ASSERT_TRUE(decoder.Decode(dir_ / "bg.lag", 0, 0, true, "lagkey", image, &mask)) << decoder.LastError();
    EXPECT_EQ(decoder.Info().width, 5);
    EXPECT_TRUE(decoder.Info().maskDecoded);
    EXPECT_EQ(image.Canvas()->Pixel(4, 2), TColor(0x010203 * 13));
    EXPECT_EQ(mask.ScanLine(1)[3], 180);

    // The file bg_m.bmp is still there, so the missing mask below is the work of --no-mask.
    ASSERT_EQ(Run("--no-mask --stored " + Path("bg.bmp") + " " + Path("plain.lag")), 0);
    ASSERT_TRUE(decoder.Decode(dir_ / "plain.lag", 0, 0, true, "", image, &mask)) << decoder.LastError();
    EXPECT_FALSE(decoder.Info().maskDecoded);
    // The top bit of the big-endian word at byte 32 has to be clear in a picture written with
    // --stored. The pointer is used within one expression, so even a temporary string from
    // ReadFile is still alive when it is read.
    EXPECT_EQ(ReadBE32(reinterpret_cast<const uint8_t*>(dir_.ReadFile("plain.lag").data()) + 32) >> 31, 0u);
}

TEST_F(QenlagTool, TakesTheKeyFromTheConfigurationBlock) {
    std::array<uint8_t, kConfigBlockSize> config{};
    ASSERT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, config));
    Write("Config.bin", std::vector<uint8_t>(config.begin(), config.end()));
    ASSERT_EQ(Run("--config " + Path("Config.bin") + " " + Path("bg.bmp") + " " + Path("bg.lag")), 0)
        << dir_.ReadFile("err.txt");
    TLADGDecode decoder;
    TBitmap image;
    // The key is not on the tool's command line here; decoding with the sample's pictureKey shows
    // that it was taken out of Config.bin.
    EXPECT_TRUE(decoder.Decode(dir_ / "bg.lag", 0, 0, true, SampleConfig().pictureKey, image, nullptr))
        << decoder.LastError();
}

TEST_F(QenlagTool, TakesAThirtyTwoBitPicturesAlphaAsItsMask) {
    for (const bool anyAlpha : {true, false}) {
        TBitmap picture(5, 3, pf32bit);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                // A 32-bit pixel takes 4 bytes in the order blue, green, red, alpha. The values
                // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, which as a TColor, with red in the low
                // byte, read 0x0A141E.
                uint8_t* p = picture.ScanLine(y) + 4 * x;
                p[0] = 10, p[1] = 20, p[2] = 30, p[3] = anyAlpha ? uint8_t(x * 60) : 0;
            }
        Write("alpha.bmp", WriteBmp(picture));
        ASSERT_EQ(Run(Path("alpha.bmp") + " " + Path("alpha.lag")), 0) << dir_.ReadFile("err.txt");
        // The tool reports its use of the alpha channel although it succeeds, so the message must
        // be there exactly when a pixel has alpha other than 0.
        EXPECT_EQ(dir_.ReadFile("err.txt").find("alpha channel is the mask") != std::string::npos, anyAlpha);
        TLADGDecode decoder;
        TBitmap image, mask;
        ASSERT_TRUE(decoder.Decode(dir_ / "alpha.lag", 0, 0, true, "", image, &mask)) << decoder.LastError();
        EXPECT_EQ(decoder.Info().maskDecoded, anyAlpha) << "alpha bytes all 0 are no alpha";
        if (anyAlpha) EXPECT_EQ(mask.ScanLine(1)[3], 180);
        EXPECT_EQ(image.Canvas()->Pixel(2, 1), TColor(0x0A141E));
    }
    // A mask file wins over the alpha channel.
    TBitmap opaque(5, 3, pf8bit);
    for (int32_t y = 0; y < 3; ++y) std::fill_n(opaque.ScanLine(y), 5, uint8_t(255));
    Write("alpha_m.bmp", WriteBmp(opaque));
    ASSERT_EQ(Run(Path("alpha.bmp") + " " + Path("alpha.lag")), 0) << dir_.ReadFile("err.txt");
    EXPECT_EQ(dir_.ReadFile("err.txt").find("alpha"), std::string::npos);
    TLADGDecode decoder;
    TBitmap image, mask;
    ASSERT_TRUE(decoder.Decode(dir_ / "alpha.lag", 0, 0, true, "", image, &mask)) << decoder.LastError();
    EXPECT_EQ(mask.ScanLine(1)[3], 255);
}

TEST_F(QenlagTool, RefusesBadInput) {
    dir_.WriteFile("broken.bmp", "BM not really");
    // The file starts with the BM signature but has no valid header, so the refusal must come from
    // reading further than the first two bytes.
    EXPECT_EQ(Run(Path("broken.bmp") + " " + Path("out.lag")), 1);
    EXPECT_NE(dir_.ReadFile("err.txt").find("broken.bmp"), std::string::npos);
    // A file that can't be used as configuration gives 1; a wrong option value or a missing output
    // name, below, gives 2.
    EXPECT_EQ(Run("--config " + Path("bg.bmp") + " " + Path("bg.bmp") + " " + Path("out.lag")), 1);
    EXPECT_EQ(Run("--rows sideways " + Path("bg.bmp") + " " + Path("out.lag")), 2);
    EXPECT_EQ(Run(Path("bg.bmp")), 2);
}

}  // namespace
}  // namespace qen
