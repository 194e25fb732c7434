// Writes the seed corpora of the picture fuzz targets into the build folder
// and replays them through the targets' binaries.
#include "tests/support/BmpWriter.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/FuzzHarness.h"
#include "tests/support/LagEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qen {
namespace {

using test::FuzzCorpus;

// The palette has 768 bytes at depths 1, 4 and 8 alike, whatever number of colours the depth can
// address.
LagImage Gradient(int depth, int32_t width, int32_t height, bool mask) {
    LagImage image;
    image.depth = depth;
    image.width = width;
    image.height = height;
    image.pixels.resize(LagPixelRowBytes(depth, width) * size_t(height));
    // The cast wraps the value modulo 256: byte 52 is 260 + 7 = 267, stored as 11.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t(i * 5 + i / 7);
    if (mask) image.mask.assign(size_t(width) * size_t(height), 200);
    if (depth <= 8) image.palette.assign(768, 0x40);
    return image;
}

TEST(PictureFuzzCorpus, LagSeedsReplay) {
    const FuzzCorpus corpus("fuzz_lag");
    LagOptions scrambled;
    scrambled.key = "FuzzKey";
    scrambled.blocks = LagBlocks::Mixed;
    LagOptions strip;
    strip.viRecord = true;
    strip.segments = 2;
    strip.rows = LagRows::Raw;
    strip.blocks = LagBlocks::Stored;
    corpus.Write("rgb-mask", EncodeLag(Gradient(24, 21, 6, true)));
    corpus.Write("rgb-scrambled", EncodeLag(Gradient(24, 9, 4, false), scrambled));
    corpus.Write("hi-colour-strip", EncodeLag(Gradient(16, 8, 6, false), strip));
    corpus.Write("palette-8", EncodeLag(Gradient(8, 12, 3, true)));
    // Three rows do not divide evenly into the two segments that the strip options ask for, unlike
    // the six rows of the 16-bit seed.
    corpus.Write("palette-4", EncodeLag(Gradient(4, 12, 3, false), strip));
    // 19 one-bit pixels end inside the third byte of a row.
    corpus.Write("palette-1", EncodeLag(Gradient(1, 19, 3, false)));
    // Stored blocks carry no checksum, so mutations of them reach the rows.
    LagOptions stored;
    stored.blocks = LagBlocks::Stored;
    corpus.Write("rgb-mask-stored", EncodeLag(Gradient(24, 13, 5, true), stored));
    corpus.Write("palette-8-mask-stored", EncodeLag(Gradient(8, 7, 4, true), stored));
    // Starts as a copy, so the blocks stay stored while the key and the row coding change.
    LagOptions storedKeyed = stored;
    storedKeyed.key = "FuzzKey";
    storedKeyed.rows = LagRows::SumPackedLzss;
    corpus.Write("rgb-mask-stored-keyed", EncodeLag(Gradient(24, 6, 9, true), storedKeyed));
    LagOptions storedStrip = strip;
    storedStrip.ownStrip = true;
    corpus.Write("hi-colour-mask-strip", EncodeLag(Gradient(16, 5, 10, true), storedStrip));
    corpus.Replay();
}

TEST(PictureFuzzCorpus, BmpSeedsReplay) {
    const FuzzCorpus corpus("fuzz_bmp");
    // The first option is the size of the BMP info header: 12 for the core header, 124 for version
    // 5.
    const struct { TPixelFormat format; BmpWriteOptions options; const char* name; } seeds[] = {
        {pf1bit, {}, "1-bit"}, {pf4bit, {12, false, false, 0}, "4-bit-core"},
        {pf8bit, {40, true, false, 16}, "8-bit-top-down"}, {pf15bit, {}, "16-bit"},
        {pf16bit, {124, false, true, 0}, "16-bit-565-v5"}, {pf24bit, {}, "24-bit"},
        {pf32bit, {56, false, true, 0}, "32-bit-fields"},
    };
    for (const auto& s : seeds) {
        // With 7 columns the 1-bit and 4-bit rows end inside a byte, and a 24-bit row of 21 bytes
        // needs padding to 24.
        TBitmap b(7, 3, s.format);
        corpus.Write(s.name, WriteBmp(b, s.options));
    }
    // A run-length 8-bit picture: header of a 4 x 2 bitmap, then runs.
    std::vector<uint8_t> rle = WriteBmp(TBitmap(4, 2, pf8bit));
    // Bytes 10 and 11 are the low half of the little-endian pixel data offset, so the cut keeps
    // the headers and palette and drops the plain pixels.
    rle.resize(size_t(rle[10]) | size_t(rle[11]) << 8);
    // Byte 30 is the low byte of the compression field; 1 means 8-bit run-length coding.
    rle[30] = 1;
    // Three pixels of 5 and one of 7 fill the first row, and 0 0 ends it. Then 0 3 announces three
    // literal pixels 1 2 3 with a 0 to pad them to an even count, and 0 1 ends the bitmap.
    for (uint8_t b : {3, 5, 1, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}) rle.push_back(b);
    corpus.Write("8-bit-run-length", rle);
    corpus.Replay();
}

TEST(PictureFuzzCorpus, LoaderSeedsReplay) {
    const FuzzCorpus corpus("fuzz_loader");
    const auto pictures = test::SmallPictures();
    const auto find = [&](const std::string& name) -> const std::vector<uint8_t>& {
        for (const auto& p : pictures)
            if (p.first == name) return p.second;
        // An unknown name fails the test but still returns an existing element, so the reference
        // stays valid.
        ADD_FAILURE() << name;
        return pictures[0].second;
    };
    struct Seed {
        const char* name;
        uint8_t flags;  // 1 archive, 2 ".bmp", 4 mask file, 8 compressed
        const char* picture;
        const char* mask;
        uint32_t key;
    };
    // Flag 4 and a mask name must go together, since the mask piece is appended only for a name.
    // 15 sets all four flags, 9 is a compressed archive without a mask.
    const Seed seeds[] = {
        {"lag-loose", 0, "ov.lag", nullptr, 0},
        {"lag-archive", 9, "bg.lag", nullptr, 0x80FFFFFF},
        {"strip-archive", 1, "strip.lag", nullptr, 0},
        {"bmp-mask-loose", 6, "pic.bmp", "pic_m.bmp", 0},
        {"bmp-mask-archive", 15, "pic.bmp", "pic_m.bmp", 0},
        {"bmp-grey-mask", 7, "grey.bmp", "grey_m.bmp", 0},
        {"bmp-keyed", 2, "plain.bmp", nullptr, 0x800000FF},
    };
    for (const Seed& s : seeds) {
        test::FuzzInputWriter in;
        // The pieces have no names in the input, so their order here is part of the format that
        // the seeds follow.
        in.U8(s.flags).U32(s.key).U16(3).U16(2).Piece(find(s.picture));
        if (s.mask) in.Piece(find(s.mask));
        corpus.Write(s.name, in.Out());
    }
    corpus.Replay();
}

}  // namespace
}  // namespace qen
