// The Ogg Vorbis source on the fixtures qenogg writes: loose files and byte
// windows inside larger files, looping and play-once reads, seeks, and the
// files it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "media/CDSoundBuffer.h"
#include "media/OggStream.h"
#include "platform/FileSystem.h"
#include "tests/media/SoundFixtures.h"
#include "tests/media/SoundRig.h"

namespace qen {
namespace {

using test::SoundFixture;
using test::SoundRig;
using test::TempFolder;

// A failed read records a test failure naming the path but does not stop the caller, which then
// gets whatever the vector holds. The bytes come back as a string so that tests can pad or cut
// them with ordinary string operations before WriteFile.
std::string FileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes, 1 << 24)) << path;
    return std::string(bytes.begin(), bytes.end());
}

// Asks for the stream's total in one request, starting from wherever the stream stands, so it must
// be handed a freshly opened stream to get the whole sound.
std::vector<uint8_t> DecodeAll(cOggStream& s) {
    std::vector<uint8_t> out(size_t(s.TotalBytes()));
    EXPECT_NE(s.Read(uint32_t(out.size()), out.data()), 0);
    return out;
}

TEST(OggStream, LooseFileFormatAndTotals) {
    cOggStream s;
    ASSERT_EQ(s.Open(SoundFixture("mono22k.ogg"), 0, 0), cOggStream::kOk);
    EXPECT_EQ(s.Format().wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(s.Format().nChannels, 1);
    EXPECT_EQ(s.Format().nSamplesPerSec, 22050u);
    EXPECT_EQ(s.Format().wBitsPerSample, 16);
    EXPECT_EQ(s.Format().nBlockAlign, 2);
    // Derived values: 1 channel x 16 bits gives blocks of 2 bytes, and 22,050 blocks per second
    // gives 44,100 bytes. The 11,025 samples are therefore half a second and 22,050 bytes.
    EXPECT_EQ(s.Format().nAvgBytesPerSec, 44100u);
    EXPECT_EQ(s.TotalSamples(), 11025);
    EXPECT_EQ(s.TotalBytes(), 22050);
    EXPECT_EQ(s.SilenceByte(), 0);
    const auto pcm = DecodeAll(s);
    EXPECT_EQ(s.BytesLeft(), 0);
    int peak = 0;
    // Joins each little-endian byte pair and casts to int16_t to get the sign back: bytes 00 80
    // become 0x8000, which is -32768. Widening to int before abs matters, since +32768 does not
    // fit in 16 bits.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(pcm[i] | pcm[i + 1] << 8))));
    EXPECT_GT(peak, 8000);  // a tone, not silence
    // Positions count samples from 0, so 11,025 is one past the last. The refused seek leaves the
    // stream open, as the next seek shows.
    EXPECT_EQ(s.Seek(11025), cOggStream::kSeekFailed);
    EXPECT_EQ(s.Seek(100), cOggStream::kOk);
    EXPECT_EQ(s.Close(), cOggStream::kOk);
    EXPECT_EQ(s.Close(), cOggStream::kNotOpen);
    EXPECT_EQ(s.Seek(0), cOggStream::kNotOpen);
}

TEST(OggStream, AWindowInsideALargerFileDecodesAsTheLooseFile) {
    TempFolder dir;
    const std::string ogg = FileBytes(SoundFixture("stereo44k.ogg"));
    // The Ogg data starts at byte 1001 and is followed by 777 foreign bytes, so a mistake at
    // either edge of the window brings in an x or a y.
    dir.WriteFile("pack", std::string(1001, 'x') + ogg + std::string(777, 'y'));
    cOggStream loose, inside;
    ASSERT_EQ(loose.Open(SoundFixture("stereo44k.ogg"), 0, 0), cOggStream::kOk);
    ASSERT_EQ(inside.Open(dir / "pack", 1001, uint32_t(ogg.size())), cOggStream::kOk);
    EXPECT_EQ(inside.TotalSamples(), loose.TotalSamples());
    EXPECT_EQ(DecodeAll(inside), DecodeAll(loose));

    // The callbacks themselves: Tell counts from the window's start, reads
    // stop at its end, seeks never go before it.
    OggWindowSource src;
    // The source borrows the open stream, which must outlive it, and gets a file handle of its own
    // beside it.
    src.stream = &inside;
    src.file = Files().Open(dir / "pack", OpenMode::Read);
    ASSERT_NE(src.file, kNoFile);
    // A newly opened file stands at byte 0, inside the x padding. This seek has to come before the
    // first read: position 0 of the window is byte 1001 of the pack.
    ASSERT_EQ(OggWindowSeek(&src, 0, SEEK_SET), 0);
    EXPECT_EQ(OggWindowTell(&src), 0);
    char buf[16];
    ASSERT_EQ(OggWindowRead(buf, 1, 4, &src), 4u);
    EXPECT_EQ(std::string(buf, 4), "OggS");
    // SEEK_END refers to the window's end, 777 bytes before the end of the pack. A read of 16 from
    // there could physically succeed, so the count of 3 shows the window's limit at work.
    ASSERT_EQ(OggWindowSeek(&src, -3, SEEK_END), 0);
    EXPECT_EQ(OggWindowRead(buf, 1, 16, &src), 3u);  // never the bytes behind the window
    EXPECT_EQ(OggWindowRead(buf, 1, 16, &src), 0u);
    EXPECT_EQ(OggWindowRead(buf, 0, 16, &src), 0u);
    // One before the window would be byte 1000 of the pack, a real position in the file, yet it is
    // refused.
    EXPECT_EQ(OggWindowSeek(&src, -1, SEEK_SET), -1);
    EXPECT_EQ(OggWindowSeek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(OggWindowClose(&src), 0);
}

TEST(OggStream, LoopingWrapsWithoutAGapAndPlayOnceEndsInSilence) {
    cOggStream whole;
    ASSERT_EQ(whole.Open(SoundFixture("mono22k.ogg"), 0, 0), cOggStream::kOk);
    // One complete pass from a separate stream serves as the reference for both kinds of reading
    // below.
    const auto pcm = DecodeAll(whole);

    cOggStream s;
    ASSERT_EQ(s.Open(SoundFixture("mono22k.ogg"), 0, 0), cOggStream::kOk);
    // Two and a half passes in one request.
    std::vector<uint8_t> looped((pcm.size() * 5 / 2) & ~size_t(1));
    // One pass is 22,050 bytes, so the request is 55,125 rounded down to 55,124, which keeps it on
    // a 16-bit sample boundary. The call has to wrap twice within itself.
    ASSERT_TRUE(s.ReadLooping(uint32_t(looped.size()), looped.data()));
    for (size_t i = 0; i < looped.size(); ++i)
        ASSERT_EQ(looped[i], pcm[i % pcm.size()]) << "byte " << i;
    EXPECT_FALSE(s.ended);

    // The same object is opened again without a Close, and reading starts over from the first
    // sample.
    ASSERT_EQ(s.Open(SoundFixture("mono22k.ogg"), 0, 0), cOggStream::kOk);
    s.playOnce = true;
    // The 0x55 filling makes the check for zeros meaningful: the 300 bytes after the sound must be
    // written as silence, not just left alone.
    std::vector<uint8_t> once(pcm.size() + 300, 0x55);
    ASSERT_TRUE(s.ReadLooping(uint32_t(once.size()), once.data()));
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), once.begin()));
    for (size_t i = pcm.size(); i < once.size(); ++i) ASSERT_EQ(once[i], 0) << i;
    EXPECT_TRUE(s.ended);
    std::vector<uint8_t> after(64, 0x55);
    // Reading on after the end still succeeds and delivers pure silence, so a caller has to look
    // at ended to learn that the sound is over.
    ASSERT_TRUE(s.ReadLooping(64, after.data()));
    EXPECT_EQ(after, std::vector<uint8_t>(64, 0));
}

TEST(OggStream, RefusedFiles) {
    TempFolder dir;
    const std::string ogg = FileBytes(SoundFixture("mono22k.ogg"));
    dir.WriteFile("garbage.ogg", std::string(5000, 'g'));
    dir.WriteFile("empty.ogg", "");
    // The first 200 bytes begin like a proper Ogg file but do not hold enough of it to open. The
    // result is the same code as for plain garbage.
    dir.WriteFile("headers.ogg", ogg.substr(0, 200));
    cOggStream s;
    // A file that cannot be opened has a different code from one that opens but is no Ogg stream.
    // One object serves all the attempts, so a refusal must leave it fit for the next Open.
    EXPECT_EQ(s.Open(dir / "missing.ogg", 0, 0), cOggStream::kNotOpened);
    EXPECT_EQ(s.Open(dir / "garbage.ogg", 0, 0), cOggStream::kNotOgg);
    EXPECT_EQ(s.Open(dir / "empty.ogg", 0, 0), cOggStream::kNotOgg);
    EXPECT_EQ(s.Open(dir / "headers.ogg", 0, 0), cOggStream::kNotOgg);
    // A window that cuts the stream short is still read safely: it opens with
    // what it holds or is refused.
    dir.WriteFile("cut.ogg", ogg);
    // The file on disk is complete; only the window length, 60% of it, cuts the stream.
    const int r = s.Open(dir / "cut.ogg", 0, uint32_t(ogg.size() * 6 / 10));
    if (r == cOggStream::kOk) {
        EXPECT_LE(s.TotalSamples(), 11025);
        std::vector<uint8_t> out(size_t(s.TotalBytes()));
        // The result is not checked, because a shortened stream may fail part way. What counts is
        // that the call returns.
        s.Read(uint32_t(out.size()), out.data());
    } else {
        EXPECT_EQ(r, cOggStream::kNotOgg);
    }
}

TEST(OggStream, WholeLoadIntoABuffer) {
    SoundRig rig;
    CDSoundBuffer b;
    ASSERT_TRUE(b.LoadFile(rig.Device(), true, 0, 0, SoundFixture("stereo44k.ogg")));
    EXPECT_EQ(b.sourceKind, CDSoundBuffer::kOgg);
    EXPECT_EQ(b.frequency, 44100u);
    // 110,250 sample frames of 2 channels x 2 bytes are 441,000 bytes, 2.5 seconds at 44,100 Hz.
    EXPECT_EQ(b.buffer->Bytes(), 110250u * 4);
    // Starts with the Ogg page signature, so a check of the first four bytes alone would let it
    // through.
    rig.dir.WriteFile("bad.ogg", "OggS not really");
    EXPECT_FALSE(b.LoadFile(rig.Device(), true, 0, 0, rig.dir / "bad.ogg"));
}

}  // namespace
}  // namespace qen
