// The picture loader over a fixture game in both data modes, and the picture
// and layer commands through assembled scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/QenFileReadUnit.h"
#include "graphics/StageSurfaces.h"
#include "platform/FileSystem.h"
#include "tests/graphics/PixelFixtures.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/LagEncoder.h"
#include "tests/support/PackWriter.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::Get32;
using test::Get8;
using test::TempFolder;

constexpr char kKey[] = "pictureKey";
// 画像ファイルの読み込みに失敗しました
constexpr char kLoadFailedText[] =
    "\x89\xe6\x91\x9c\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd";

// Building from the iterator range keeps zero bytes, which a C string would end at.
std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A 24-bit picture: blue = 10x, green = 20y, red = r; mask x * 19 when asked.
LagImage Gradient(int32_t w, int32_t h, uint8_t r, bool mask) {
    LagImage img;
    img.width = w, img.height = h;
    // Components wrap modulo 256 in the 90-row picture: row 89 gives 1780, stored as 244.
    // GradientAt wraps the same way, so the two formulas must be changed together.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img.pixels.insert(img.pixels.end(), {uint8_t(10 * x), uint8_t(20 * y), r});
    // Column 13 gives 247, the last value that fits. The masked pictures are 13 and 6 columns
    // wide, so their mask values rise from left to right without wrapping.
    if (mask)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) img.mask.push_back(uint8_t(19 * x));
    return img;
}

// Packs the expected pixel as 0xRRGGBB, the form Get32 returns once its top byte is masked off:
// column 3, row 2 with red 200 is 0xC8281E.
uint32_t GradientAt(int32_t x, int32_t y, uint8_t r) {
    return uint32_t(r) << 16 | uint32_t(uint8_t(20 * y)) << 8 | uint32_t(uint8_t(10 * x));
}

LagImage Solid(int32_t w, int32_t h, uint32_t rgb) {
    LagImage img;
    img.width = w, img.height = h;
    for (int32_t i = 0; i < w * h; ++i)
        img.pixels.insert(img.pixels.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
    return img;
}

std::vector<uint8_t> SolidBmp(int32_t w, int32_t h, uint32_t rgb, TPixelFormat format = pf24bit) {
    TBitmap b(w, h, format);
    TCanvas& c = *b.Canvas();
    // RGB takes red first, so the bytes of 0xRRGGBB are handed over from the top down.
    c.Brush.Color = RGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    c.FillRect(Rect(0, 0, w, h));
    return WriteBmp(b);
}

// The fixture game's pictures, written into Top/graph.
std::vector<std::pair<std::string, std::string>> Pictures() {
    LagOptions keyed;
    keyed.key = kKey;
    LagOptions strip = keyed;
    strip.viRecord = true;
    strip.segments = 3;
    strip.viX = 2;
    strip.viY = 3;
    // Kept in a variable because the "cut.lag" picture below is the first half of these same
    // bytes.
    const std::vector<uint8_t> whole = EncodeLag(Gradient(20, 10, 200, false), keyed);
    std::vector<uint8_t> halfMask;
    {
        // Only the left five columns are painted black; the right five stay as the new bitmap has
        // them. Tests therefore probe a column on either side of 5.
        TBitmap m(10, 6, pf1bit);  // white: transparent
        TCanvas& c = *m.Canvas();
        c.Brush.Color = clBlack;
        c.FillRect(Rect(0, 0, 5, 6));
        halfMask = WriteBmp(m);
    }
    std::vector<uint8_t> keyedBmp;
    {
        TBitmap b(8, 4, pf24bit);
        TCanvas& c = *b.Canvas();
        c.Brush.Color = RGB(0, 0, 255);
        c.FillRect(Rect(0, 0, 8, 4));
        // Three different component values make a mix-up of red, green and blue visible. Only
        // column 0 has this colour, so it alone may become transparent under the matching key.
        c.Brush.Color = RGB(0x22, 0x11, 0x33);
        c.FillRect(Rect(0, 0, 1, 4));
        keyedBmp = WriteBmp(b);
    }
    // The names matter to the tests. "both" exists as .lag in blue and .bmp in red to show which
    // one is found first, "pic" and "badmask" have a companion ending in _m, and "nokey" is
    // encoded with a key that the configuration does not hold.
    return {
        {"bg.lag", Str(whole)},
        {"ov.lag", Str(EncodeLag(Gradient(13, 8, 50, true), keyed))},
        {"both.lag", Str(EncodeLag(Solid(4, 4, 0x0000FF), keyed))},
        {"both.bmp", Str(SolidBmp(4, 4, 0xFF0000))},
        {"pic.bmp", Str(SolidBmp(10, 6, 0x00FF00))},
        {"pic_m.bmp", Str(halfMask)},
        {"keyed.bmp", Str(keyedBmp)},
        {"strip.lag", Str(EncodeLag(Gradient(6, 9, 90, true), strip))},
        {"tall.lag", Str(EncodeLag(Gradient(2, 90, 10, false), keyed))},
        {"odd.lag", Str(EncodeLag(Gradient(35, 27, 70, false), keyed))},
        // Broken ones.
        {"cut.lag", Str(std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)))},
        {"nokey.lag", Str(EncodeLag(Gradient(20, 10, 200, false), LagOptions{.key = "other"}))},
        {"bad.bmp", "BM not a bitmap at all"},
        {"badmask.bmp", Str(SolidBmp(4, 4, 0x00FF00))},
        {"badmask_m.bmp", "BM broken mask"},
    };
}

struct Game {
    TempFolder dir;
    std::string loose, packed;
    ConfigBlock config;
    Game() {
        config = SampleConfig();
        // Must be set before the block is written, so that the stored configuration and the
        // encoded pictures agree on the key.
        config.pictureKey = kKey;
        std::array<uint8_t, kConfigBlockSize> stored;
        EXPECT_TRUE(WriteConfigBlock(config, FormatSettings{}, stored));
        // Parents come before their children, so each folder is made inside one that exists.
        for (const char* f : {"loose", "loose/Top", "loose/Top/graph", "loose/Top/script", "packed"}) dir.MakeFolder(f);
        dir.WriteFile("loose/Top/Config.bin", std::string(stored.begin(), stored.end()));
        for (const auto& [name, bytes] : Pictures()) dir.WriteFile("loose/Top/graph/" + name, bytes);
        NoteFileSystemChange();
        std::string error;
        // Packing comes last because it takes the finished loose tree as its source; both modes
        // then serve the same configuration and pictures.
        EXPECT_TRUE(PackTopTreeToFile(dir / "loose", dir / "packed/QENDatas.pck", &error)) << error;
        loose = dir / "loose";
        packed = dir / "packed";
    }
    std::unique_ptr<QENFileEng> Mount(bool pack) {
        const std::string& data = pack ? packed : loose;
        auto file = std::make_unique<QENFileEng>(data + "/Top/");
        ConfigBlock c;
        EXPECT_TRUE(file->Mount(data, c, kMountDefault));
        // Without this check a pack run that fell back to loose files would pass without testing
        // the archive.
        EXPECT_EQ(file->IsPacked(), pack);
        return file;
    }
};

Game& SharedGame() {
    // Built on first use and shared by all rigs, so the encoding and packing run once. Tests
    // should treat it as read-only; a Rig changes its own copy of the configuration.
    static Game game;
    return game;
}

// A script object on a 32 x 24 stage, its pictures from the fixture game.
struct Rig {
    explicit Rig(bool pack) : files(SharedGame().Mount(pack)) {
        // A copy, because the stage size is cut down to 32 x 24 for this rig alone.
        config = SharedGame().config;
        config.stageWidth = 32;
        config.stageHeight = 24;
        s.configBlock = &config;
        s.pictureFiles = files.get();
        stage.CreateStage(nullptr, &s, 32, 24, 32, 24, nullptr);
        s.CmdSetDisplayArea(0, 0, 32, 24);
    }
    bool Load(const std::string& name, int32_t target, int32_t x = 0, int32_t y = 0, uint8_t mask = 0,
              uint32_t key = 0) {
        // The reference carries no index, only the resource type, so the name decides which
        // picture is loaded.
        FileRefBytes ref{0, 0, 0, resource_type::kPictures};
        // The mask flag goes in as a request and comes back telling whether the loaded picture has
        // a mask. The preset 0xEE in ownStrip shows that a later 0 was really written by the
        // loader.
        maskFlag = mask;
        ownStrip = 0xEE;
        return s.LoadPicture(ref, name, target, x, y, w, h, maskFlag, key, &ownStrip);
    }

    // Members are built in this order: the script must exist before the reference s binds to it.
    test::ScriptRig script;
    QENScript& s = *script.script;
    std::unique_ptr<QENFileEng> files;
    ConfigBlock config;
    StageSurfaces stage;
    int32_t w = 0, h = 0;
    uint8_t maskFlag = 0, ownStrip = 0;
};

// The parameter picks the data mode: false mounts the loose folder, true the archive.
class PictureLoader : public testing::TestWithParam<bool> {};

TEST_P(PictureLoader, BackgroundAndOverlayTargets) {
    Rig r(GetParam());
    ASSERT_TRUE(r.Load("bg", 1));
    EXPECT_EQ(r.w, 20);
    EXPECT_EQ(r.h, 10);
    EXPECT_EQ(r.maskFlag, 0);
    EXPECT_EQ(r.ownStrip, 0);
    EXPECT_EQ(r.stage.BackImage->Width(), 20);
    EXPECT_EQ(Get32(*r.stage.BackImage, 3, 2) & 0xFFFFFF, GradientAt(3, 2, 200));

    ASSERT_TRUE(r.Load("ov", 3));
    EXPECT_EQ(r.maskFlag, 1);
    // Overlays round sizes up to a multiple of four, so 13 columns become 16, while the 8 rows
    // stay.
    EXPECT_EQ(r.stage.OverlayImage->Width(), 16);
    EXPECT_EQ(r.stage.OverlayImage->Height(), 8);
    EXPECT_EQ(Get32(*r.stage.OverlayImage, 12, 7) & 0xFFFFFF, GradientAt(12, 7, 50));
    // The mask value of column 5 is 19 * 5 = 95, on every row.
    EXPECT_EQ(Get8(*r.stage.OverlayMaskImage, 5, 1), 95);
    EXPECT_EQ(Get8(*r.stage.OverlayMaskImage, 14, 1), 0) << "the padding stays transparent";

    // A picture without a mask shows whole in an overlay.
    ASSERT_TRUE(r.Load("bg", 4));
    EXPECT_EQ(r.stage.OverlayImage2->Width(), 20);
    EXPECT_EQ(Get8(*r.stage.OverlayMaskImage2, 19, 9), 255);
    // The 10 rows were rounded up to 12, and the source rectangle covers the rounded size.
    EXPECT_EQ(r.stage.Overlay2SourceRect, Rect(0, 0, 20, 12));

    // Code 0 clears both overlays first.
    ASSERT_TRUE(r.Load("bg", 0));
    EXPECT_EQ(r.stage.OverlayImage->Width(), 32);
    EXPECT_EQ(Get8(*r.stage.OverlayMaskImage, 5, 1), 0);
    EXPECT_EQ(r.stage.OverlayImage2->Width(), 16) << "overlay 2 cut to half the screen";
}

TEST_P(PictureLoader, OtherTargets) {
    Rig r(GetParam());
    ASSERT_TRUE(r.Load("pic", 7));
    EXPECT_EQ(r.maskFlag, 1);
    EXPECT_EQ(r.stage.FrameFrontBitmap->PixelFormat(), pf32bit);
    EXPECT_EQ(r.stage.FrameFrontMask->Width(), 10);
    EXPECT_EQ(r.stage.FrameFrontMask->Canvas()->Pixel(1, 1), clBlack);
    EXPECT_EQ(r.stage.FrameFrontMask->Canvas()->Pixel(8, 1), clWhite);
    ASSERT_TRUE(r.Load("bg", 8));
    EXPECT_EQ(r.stage.FrameBackMask->Canvas()->Pixel(19, 9), clBlack) << "no mask: all drawn";

    // Gives the base stage a colour other than black, so that the black found outside the picture
    // must come from the load.
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 32; ++x) test::Set32(*r.stage.BaseStage, x, y, 0x123456);
    ASSERT_TRUE(r.Load("bg", 9, -10000, 5));
    // An x of -10000 puts the picture at column 0, while the y of 5 is used as it is.
    EXPECT_EQ(Get32(*r.stage.BaseStage, 0, 5) & 0xFFFFFF, GradientAt(0, 0, 200));
    EXPECT_EQ(Get32(*r.stage.BaseStage, 25, 1) & 0xFFFFFF, 0u) << "black outside the picture";

    ASSERT_TRUE(r.Load("ov", 10));
    // Here the width stays 13: the rounding of the overlays does not apply.
    EXPECT_EQ(r.stage.OpeGraphBitmap->Width(), 13);
    EXPECT_EQ(r.stage.OpeGraphBitmap->PixelFormat(), pf8bit);
    ASSERT_TRUE(r.Load("ov", 11));
    EXPECT_EQ(Get8(*r.stage.OpeGraphBitmap, 5, 0), 95) << "the mask";

    ASSERT_TRUE(r.Load("strip", 13));
    EXPECT_EQ(r.ownStrip, 0);
    // Nine rows in three segments are 3 rows each; the spare segment lies on top, so the buffer
    // has 12 rows and picture row 0 sits at buffer row 3.
    EXPECT_EQ(r.h, 12) << "three segments of 3 rows and the spare";
    EXPECT_EQ(r.s.segmentHeights[0], 3);
    EXPECT_EQ(r.s.LastViRecord[2], 3);
    EXPECT_EQ(Get32(*r.stage.PictureBuffer1, 1, 3) & 0xFFFFFF, GradientAt(1, 0, 90));
    EXPECT_EQ(Get8(*r.stage.PictureBuffer1Mask, 1, 3), 19);

    struct BufferCase {
        int32_t count, segment, height, lastRow;
    };
    // For this target the x argument carries the segment count. 90 rows by 4 give 22 each with two
    // rows left over, so the last row kept is 4 * 22 - 1 = 87 and the buffer has 5 * 22 = 110
    // rows. A count of -2 acts as one segment: 90 rows and a spare 90.
    for (const BufferCase c : {BufferCase{3, 30, 120, 89}, BufferCase{4, 22, 110, 87}, BufferCase{-2, 90, 180, 89}}) {
        ASSERT_TRUE(r.Load("tall", 14, c.count));
        EXPECT_EQ(r.s.segmentHeights[1], c.segment) << c.count;
        EXPECT_EQ(r.h, c.height) << c.count;
        EXPECT_EQ(r.stage.PictureBuffer2->Height(), c.height) << c.count;
        EXPECT_EQ(Get32(*r.stage.PictureBuffer2, 0, c.segment + c.lastRow) & 0xFFFF00, GradientAt(0, c.lastRow, 10) & 0xFFFF00)
            << c.count;
    }

    // The refused codes lie next to accepted ones: 13 and 14 load above, and 11005, 10001 and
    // 12003 load below.
    for (int32_t code : {12, 15, 5000, 9999, 11048, 12064, 13012})
        EXPECT_FALSE(r.Load("bg", code)) << code;

    ASSERT_TRUE(r.Load("ov", 11005));
    const auto* part = r.stage.pictureSlots->KeptFor(11005);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->picture->Width(), 13);
    ASSERT_NE(part->mask, nullptr);
    // The 8-bit mask plane of "ov" is reduced to one bit per pixel in a slot, unlike in an
    // overlay.
    EXPECT_EQ(part->mask->PixelFormat(), pf1bit);
    FileRefBytes ref{0, 0, 0, resource_type::kPictures};
    ASSERT_TRUE(r.s.LoadPictureKeyed(ref, "keyed", 0x80112233u, 10001, nullptr, nullptr));
    EXPECT_EQ(r.stage.pictureSlots->KeptFor(10001)->mask, nullptr) << "the layout background keeps no mask";
    ASSERT_TRUE(r.s.LoadPictureKeyed(ref, "keyed", 0x80112233u, 12003, nullptr, nullptr));
    const TBitmap& keyMask = *r.stage.pictureSlots->KeptFor(12003)->mask;
    EXPECT_EQ(keyMask.Canvas()->Pixel(0, 0), clWhite) << "the key colour is transparent";
    EXPECT_EQ(keyMask.Canvas()->Pixel(1, 0), clBlack);
}

TEST_P(PictureLoader, LookupOrderAndMasks) {
    Rig r(GetParam());
    // The name asks for the bitmap outright, yet the blue pixel shows that the .lag picture is
    // tried first.
    ASSERT_TRUE(r.Load("both.bmp", 1));
    EXPECT_EQ(Get32(*r.stage.BackImage, 0, 0) & 0xFFFFFF, 0x0000FFu) << "the .lag picture wins";

    // No mask was requested, so the returned flag of 1 comes from finding "pic_m.bmp" beside the
    // picture.
    ASSERT_TRUE(r.Load("pic.bmp", 3));
    EXPECT_EQ(r.maskFlag, 1);
    EXPECT_EQ(Get32(*r.stage.OverlayImage, 1, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Get8(*r.stage.OverlayMaskImage, 1, 1), 255);
    EXPECT_EQ(Get8(*r.stage.OverlayMaskImage, 8, 1), 0);
    EXPECT_EQ(Get32(*r.stage.OverlayImage, 8, 1) & 0xFFFFFF, 0u) << "masked pixels keep the cleared layer";

    // With a key colour the mask file is not looked at; a .lag mask plane
    // overrides the key.
    ASSERT_TRUE(r.Load("pic", 1, 0, 0, 1, 0x00FF00));
    EXPECT_EQ(r.maskFlag, 1);
    ASSERT_TRUE(r.Load("ov", 1, 0, 0, 1, 0));
    EXPECT_EQ(r.maskFlag, 1);
    ASSERT_TRUE(r.Load("bg", 1, 0, 0, 0, 0));
    EXPECT_EQ(r.maskFlag, 0);
}

TEST_P(PictureLoader, BrokenPicturesFailCleanly) {
    Rig r(GetParam());
    // In order: a truncated picture, a wrong key, an unreadable bitmap, a sound bitmap with an
    // unreadable mask file, and no file. The mask case shows that a broken mask fails the whole
    // load.
    for (const char* name : {"cut", "nokey", "bad", "badmask", "missing"}) {
        // Sizes other than 0 go in, so the 0 checked afterwards shows that a failed load resets
        // the size.
        r.w = r.h = 7;
        EXPECT_FALSE(r.Load(name, 1)) << name;
        EXPECT_EQ(r.w, 0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, PictureLoader, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pack" : "Loose"; });

TEST(ColourKey, UnpacksRotatedBytes) {
    uint32_t colour = 0;
    // The top byte 0x80 marks a key as present. Below it the bytes are green 0x11, red 0x22 and
    // blue 0x33, not the usual red, green, blue; with 0x7F on top the key is refused.
    EXPECT_TRUE(QENScript::UnpackColourKey(0x80112233u, colour));
    EXPECT_EQ(colour, RGB(0x22, 0x11, 0x33));
    EXPECT_FALSE(QENScript::UnpackColourKey(0x7F112233u, colour));
    EXPECT_EQ(colour, RGB(0x22, 0x11, 0x33));
}

// ---------------------------------------------------------------------------
// The commands, through assembled scripts (loose data).
// ---------------------------------------------------------------------------

CommandResult RunText(Rig& r, const std::string& text) {
    // Only the script is replaced. Stage, record and settings stay as they are, so several calls
    // on one rig build on each other.
    r.script.LoadMain(AssembleScript(text));
    return r.script.Run();
}

TEST(PictureCommands, LoadPictureRecordsAndPlacesLayers) {
    Rig r(false);
    const SaveSlotRecord& rec = r.s.params.current;
    ASSERT_EQ(RunText(r, "picture b:0 b:len ref:2 | \"bg\""), 0) << r.script.LastBox();
    EXPECT_EQ(GetRecordName(rec.backgroundPicture.name), "bg");
    // The 20 x 10 picture is centred on the 32 x 24 stage: (32 - 20) / 2 = 6 and (24 - 10) / 2 =
    // 7. Entries 0 and 1 hold the background position, 2 and 3 overlay 1, 4 and 5 overlay 2.
    EXPECT_EQ(rec.layerPositions[0], 6);
    EXPECT_EQ(rec.layerPositions[1], 7);
    EXPECT_EQ(r.stage.BackDestRect, Rect(6, 7, 26, 17));

    ASSERT_EQ(RunText(r, "picture b:4 b:len ref:2 | \"ov\"\npicture b:3 b:len ref:2 | \"bg\""), 0);
    EXPECT_EQ(rec.overlayOrder, 1) << "overlay 1 loaded last lies on top";
    // Code 3 centres the picture on the left half of the stage and stands it on the bottom edge;
    // code 4 centres on column 24, three quarters across.
    EXPECT_EQ(rec.layerPositions[2], (16 - 20) / 2);
    EXPECT_EQ(rec.layerPositions[3], 24 - 10);
    EXPECT_EQ(rec.layerPositions[4], 3 * 8 - 13 / 2);
    ASSERT_EQ(RunText(r, "picture b:4 b:len ref:2 | \"ov\""), 0);
    EXPECT_EQ(rec.overlayOrder, 0);

    // Code 5 in the long form: centred, bottom on the stage bottom.
    ASSERT_EQ(RunText(r, "picture b:5 b:len ref:2 w:32005 w:32005 w:1 b:7 b:0 | \"ov\""), 0);
    EXPECT_EQ(rec.layerPositions[2], 16 - 6);
    EXPECT_EQ(rec.layerPositions[3], 24 - 8);
    // The destination uses the picture's real width of 13, not the 16 columns of the rounded
    // overlay image.
    EXPECT_EQ(r.stage.Overlay1DestRect, Rect(10, 16, 23, 24));

    // Clearing overlay 1 keeps its position.
    ASSERT_EQ(RunText(r, "clearlayers b:5"), 0);
    EXPECT_FALSE(rec.overlay1Picture.IsRecorded());
    EXPECT_EQ(rec.layerPositions[2], 10);
    ASSERT_EQ(RunText(r, "clearlayers b:0"), 0);
    EXPECT_FALSE(rec.backgroundPicture.IsRecorded());
    EXPECT_EQ(rec.layerPositions[0], 0);
}

TEST(PictureCommands, PlacementOfLargerPicturesRoundsDown) {
    // A 35 x 27 picture on the 32 x 24 stage: the odd excess halves towards
    // minus infinity.
    struct Case {
        const char* text;
        size_t at;
        int16_t x, y;
    };
    // Division in C++ drops the fraction towards zero, so (32 - 35) / 2 would give -1 where -2 is
    // wanted, and (16 - 35) / 2 would give -9 instead of -10. In the last case x = -3 is the
    // centre, which puts the left edge at -3 - 17 = -20.
    const Case cases[] = {
        {"picture b:0 b:len ref:2 | \"odd\"", 0, -2, -2},
        {"picture b:2 b:len ref:2 | \"odd\"", 2, -2, 24 - 27},
        {"picture b:3 b:len ref:2 | \"odd\"", 2, -10, 24 - 27},
        {"picture b:4 b:len ref:2 | \"odd\"", 4, 3 * 8 - 17, 24 - 27},
        {"picture b:5 b:len ref:2 | \"odd\"", 2, -2, 24 - 27},
        {"picture b:6 b:len ref:2 w:-3 w:0 w:1 b:3 b:0 | \"odd\"", 4, -3 - 17, 24 - 27},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the position recorded by one load from reaching the next.
        Rig r(false);
        ASSERT_EQ(RunText(r, c.text), 0) << c.text << r.script.LastBox();
        EXPECT_EQ(r.s.params.current.layerPositions[c.at], c.x) << c.text;
        EXPECT_EQ(r.s.params.current.layerPositions[c.at + 1], c.y) << c.text;
    }
}

TEST(PictureCommands, NestedScriptsLeaveTheRecordAlone) {
    Rig r(false);
    SaveSlotRecord& rec = r.s.params.current;
    rec.layerPositions[2] = 3;
    rec.layerPositions[3] = 4;
    // A nesting count above 0 makes the load draw at the recorded place 3,4 without writing the
    // picture into the record.
    r.s.params.nestingCount = 1;
    ASSERT_EQ(RunText(r, "picture b:3 b:len ref:2 | \"bg\""), 0);
    EXPECT_FALSE(rec.overlay1Picture.IsRecorded());
    EXPECT_EQ(r.stage.Overlay1DestRect, Rect(3, 4, 23, 14)) << "the recorded position is used";
}

TEST(PictureCommands, FailedLoadsShowTheErrorBox) {
    for (const char* name : {"missing", "cut", "bad"}) {
        Rig r(false);
        EXPECT_EQ(RunText(r, std::string("picture b:1 b:len ref:2 | \"") + name + "\""), 3) << name;
        EXPECT_EQ(r.script.LastBox(), kLoadFailedText) << name;
    }
    Rig r(false);
    // "strip" is a sound picture, so the failure comes from the operands and not from loading it.
    EXPECT_EQ(RunText(r, "picbuffer b:0x80 b:7 w:1 b:0 b:len ref:2 | \"strip\""), 3);
    EXPECT_NE(r.script.LastBox(), kLoadFailedText) << "a bad buffer code has its own text";
}

TEST(PictureCommands, PictureBufferSegmentsComeAndGo) {
    Rig r(false);
    const SaveSlotRecord& rec = r.s.params.current;
    ASSERT_EQ(RunText(r, "picture b:3 b:len ref:2 | \"bg\""), 0);
    // Taken before the buffer is drawn, to compare with after segment 0 has put the area back.
    const uint32_t under = Get32(*r.stage.OverlayImage, 2, 3);
    ASSERT_EQ(RunText(r, "picbuffer b:0x80 b:5 w:0 b:0 b:len ref:2 | \"strip\""), 0) << r.script.LastBox();
    EXPECT_EQ(rec.overlay1Buffer.segmentCount, 3);
    // The place 2,3 comes from viX and viY in the encoded picture, not from an operand of the
    // command.
    EXPECT_EQ(rec.overlay1Buffer.x, 2) << "placed where its record says";
    EXPECT_EQ(rec.overlay1Buffer.y, 3);
    EXPECT_EQ(GetRecordName(rec.overlay1Buffer.file.name), "strip");
    // Draws segment 2 and offers 9,9 as a new place, which is ignored. Segment 1 holds picture
    // rows 0 to 2, so segment 2 begins with row 3.
    ASSERT_EQ(RunText(r, "picbuffer b:0x47 b:5 w:2 w:0 w:9 w:9"), 0);
    EXPECT_EQ(rec.overlay1Buffer.x, 2) << "the first place stays";
    EXPECT_EQ(Get32(*r.stage.OverlayImage, 2, 3) & 0xFFFFFF, GradientAt(0, 3, 90)) << "segment 2 starts at row 3";
    ASSERT_EQ(RunText(r, "picbuffer b:0x01 b:5 w:0"), 0);
    EXPECT_EQ(Get32(*r.stage.OverlayImage, 2, 3), under) << "segment 0 brings back the area under it";
    // The buffer has three segments, so 4 is out of range; the command still succeeds and leaves
    // the overlay unchanged.
    ASSERT_EQ(RunText(r, "picbuffer b:0x01 b:5 w:4"), 0) << "beyond the buffer: nothing drawn";
    EXPECT_EQ(Get32(*r.stage.OverlayImage, 2, 3), under);
}

TEST(PictureCommands, DisplayAreaUpdateFillAndOpeGraph) {
    Rig r(false);
    ASSERT_EQ(RunText(r, "displayarea b:0x0F b:0 w:4 w:2 w:20 w:16"), 0);
    EXPECT_EQ(r.stage.DispImageBounds, Rect(4, 2, 24, 18));
    EXPECT_EQ(r.stage.NewStage->Width(), 20);
    EXPECT_EQ(r.s.stageHeight, 16);
    // Both sizes end at the limit: 30000 is cut down to it, and -5 does not collapse to an empty
    // area.
    ASSERT_EQ(RunText(r, "displayarea b:0x0F b:0 w:0 w:0 w:30000 w:-5"), 0);
    EXPECT_EQ(r.stage.DispImageBounds.Width(), kWorkSurfaceSide) << "cut to the work surfaces";
    EXPECT_EQ(r.stage.DispImageBounds.Height(), kWorkSurfaceSide);
    ASSERT_EQ(RunText(r, "displayall"), 0);
    EXPECT_EQ(r.stage.NewStage->Width(), 32);

    r.s.defaultTransitionSpeed = 9;
    // The result 1 stops the script at a screen update; a further Run would go on behind it. A
    // speed other than 5 is used as given, as the update tests show.
    EXPECT_EQ(RunText(r, "screen b:3 b:5 w:0x0102 b:1 b:0"), 1);
    EXPECT_EQ(r.s.ScreenUpdateRecord[3], 9) << "speed 5 takes the default speed";
    EXPECT_EQ(RunText(r, "fillrect b:255 b:0 b:0 b:255 b:0x0F b:0 w:0 w:0 w:4 w:4"), 0);

    const std::string longName(50, 'x');
    EXPECT_EQ(RunText(r, "screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | \"" + longName + "\""), 3)
        << "no such picture";
    // The name is stored before the load fails, and 37 of its 50 characters are kept in front of
    // the closing zero.
    EXPECT_EQ(std::string(r.s.opeGraphName.data()), std::string(37, 'x')) << "the name field is filled bounded";
    EXPECT_EQ(RunText(r, "screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | \"ov\""), 0) << r.script.LastBox();
    // The qualified name calls the EffectServices version directly, past an override in the
    // recording class.
    EXPECT_TRUE(r.script.effects.EffectServices::OpeGraphPending());
    // 95 is the mask value of column 5, whose blue is 50, so the bitmap holds the mask and not the
    // picture.
    EXPECT_EQ(Get8(*r.stage.OpeGraphBitmap, 5, 0), 95);
}

struct ReadFlagHost : SystemValueHost {
    int32_t readCount = 0;
    std::vector<std::string> counted;
    int32_t ReadFlagCounterWidth() override { return 8; }
    int32_t GetReadCount(int32_t, int32_t) override { return readCount; }
    // Keeps just the names in call order; the tests compare the whole list, so a missing or
    // doubled count shows.
    void IncrementAccessCount(const FileRefBytes&, std::string_view name) override { counted.emplace_back(name); }
};

struct UpdateLog : test::RecordingEffects {
    std::vector<std::string> updates;
    bool UpdateStage(uint32_t code, uint32_t type, int speed, uint32_t colour, int mode) override {
        updates.push_back(std::to_string(code) + " " + std::to_string(type) + " " + std::to_string(speed) + " " +
                          std::to_string(colour) + " " + std::to_string(mode));
        // Code 9 stands in for an update that fails, which lets a test reach the error path of the
        // command.
        return code != 9;
    }
};

TEST(PictureCommands, ScreenUpdatesKeepTheirRecordAndSkipEffectsForReadText) {
    Rig r(false);
    ReadFlagHost host;
    UpdateLog effects;
    r.s.systemHost = &host;
    r.s.effects = &effects;
    r.s.defaultTransitionSpeed = 3;
    // The first line asks for speed 5 and gets the default 3. "screen b:1" has zeros for operands
    // but repeats the recorded 6, 258, 3 and white, with mode 0 in place of 1. "screen b:2" uses
    // its own values. Each update stops the script, so two more runs are needed.
    ASSERT_EQ(RunText(r, "update b:6 b:5 w:0x0102 b:1 b:0\nscreen b:1 b:0 w:0 b:0 b:0\nscreen b:2 b:0 w:0 b:0 b:0"), 1);
    r.script.Run();
    r.script.Run();
    EXPECT_EQ(effects.updates, (std::vector<std::string>{"6 258 3 16777215 1", "6 258 3 16777215 0", "2 0 0 0 0"}));

    // The last message was read more often than the threshold: no effect.
    effects.updates.clear();
    r.s.mainReadFlagRow = 0;
    r.s.settings.readSkipNoTransition = 1;
    r.s.lastMessageSerial = 4;
    // A read count of 2 is above the threshold of 1, so code 6 is replaced by 0. In the second
    // call the count equals the threshold and the effect stays.
    r.s.lastMessageReadCount = 2;
    r.s.readSkipThreshold = 1;
    EXPECT_EQ(RunText(r, "screen b:6 b:1 w:0x0102 b:0 b:0"), 1);
    r.s.lastMessageReadCount = 1;
    EXPECT_EQ(RunText(r, "screen b:6 b:1 w:0x0102 b:0 b:0"), 1);
    EXPECT_EQ(effects.updates, (std::vector<std::string>{"0 258 1 0 0", "6 258 1 0 0"}));

    effects.updates.clear();
    EXPECT_EQ(RunText(r, "screen b:9 b:1 w:0 b:0 b:0"), 3);
    // The failed update was tried once and not repeated.
    EXPECT_EQ(effects.updates.size(), 1u);
    EXPECT_FALSE(effects.EffectServices::OpeGraphPending());
}

TEST(PictureCommands, LoadedPicturesAreCountedUnlessTheOptionSaysNot) {
    Rig r(false);
    ReadFlagHost host;
    r.s.systemHost = &host;
    ASSERT_EQ(RunText(r, "picture b:1 b:len ref:2 | \"bg\""), 0);
    // Bit 2 switches the counting off: "ov" loads without error but is missing from the list.
    r.s.optionBits = 1u << 2;
    ASSERT_EQ(RunText(r, "picture b:1 b:len ref:2 | \"ov\""), 0);
    EXPECT_EQ(host.counted, std::vector<std::string>{"bg"});
}

TEST(PictureCommands, PicturesForOtherTargetsAreCountedToo) {
    Rig r(false);
    ReadFlagHost host;
    r.s.systemHost = &host;
    ASSERT_EQ(RunText(r, "picture b:9 b:len ref:2 | \"bg\"\npicture b:7 b:len ref:2 | \"ov\""), 0)
        << r.script.LastBox();
    r.script.Run();
    EXPECT_EQ(host.counted, (std::vector<std::string>{"bg", "ov"})) << "the base stage and a frame count as well";
    EXPECT_FALSE(r.s.params.current.backgroundPicture.IsRecorded()) << "but nothing is recorded for them";
}

// Without a name the reference's cached index names the archive entry; the
// command then goes on by that entry's name.
TEST(PictureCommands, AReferenceAloneNamesTheArchiveEntry) {
    Rig packed(true);
    const PackDirTable* table = packed.files->Table(resource_type::kPictures);
    ASSERT_NE(table, nullptr);
    uint32_t ov = 0;
    while (ov < table->entries.size() && table->entries[ov].name != "ov.lag") ++ov;
    // The search may run off the end, so the index is checked before it is used in a reference.
    ASSERT_LT(ov, table->entries.size());
    ReadFlagHost host;
    packed.s.systemHost = &host;
    // Indexes in a reference count from 1, and 0 means there is none. The number after the slash
    // is the resource type, and b:0 gives the name a length of 0.
    const std::string byIndex = "picture b:3 b:0 ref:" + std::to_string(ov + 1) + "/2";
    ASSERT_EQ(RunText(packed, byIndex), 0) << packed.script.LastBox();
    const SaveSlotRecord& rec = packed.s.params.current;
    // The record holds the name of the entry without ".lag", just as a load by name would write
    // it.
    EXPECT_EQ(GetRecordName(rec.overlay1Picture.name), "ov");
    EXPECT_EQ(rec.layerPositions[2], (16 - 13) / 2);
    EXPECT_EQ(Get8(*packed.stage.OverlayMaskImage, 5, 0), 95) << "the picture's own mask came along";
    EXPECT_EQ(host.counted, std::vector<std::string>{"ov"});

    // No index, an index past the table, or loose data (which has no index):
    // nothing is found and the load fails as for a missing picture.
    const std::string pastTheTable = "picture b:3 b:0 ref:" + std::to_string(table->entries.size() + 1) + "/2";
    for (const auto& [pack, text] : std::vector<std::pair<bool, std::string>>{
             {true, "picture b:3 b:0 ref:2"}, {true, pastTheTable}, {false, byIndex}}) {
        Rig r(pack);
        EXPECT_EQ(RunText(r, text), 3) << text;
        EXPECT_EQ(r.script.LastBox(), kLoadFailedText) << text;
    }
}

}  // namespace
}  // namespace qen
