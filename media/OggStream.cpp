/*
 * Decodes an Ogg Vorbis stream to PCM with Tremor, giving the decoder four callbacks that present
 * a byte window of a file as if it were a whole file. Open fixes the window and the start position
 * before it hands the source over; after that the callbacks share and move that one position. Read
 * and ReadLooping pull PCM out of the decoder and count it off bytesLeft_, which decides where a
 * loop wraps. Clearing the decoder, in Close or in the destructor, also closes the file.
 */
#include "media/OggStream.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qen {

// Works like fread and returns whole items, cut to what is left of the window: with 10 bytes left,
// a request for 5 items of 4 bytes reads 2 items, 8 bytes.
size_t OggWindowRead(void* buffer, size_t size, size_t count, void* source) {
    auto* s = static_cast<OggWindowSource*>(source);
    if (!s || !s->stream || size == 0) return 0;
    const uint64_t start = s->stream->WindowOffset(), length = s->stream->WindowLength();
    // The values are unsigned, so a position before the window must be ruled out before the
    // subtraction, which would otherwise wrap.
    if (s->position < start || s->position - start >= length) return 0;
    const uint64_t room = length - (s->position - start);
    const size_t items = size_t(std::min<uint64_t>(count, room / size));
    if (items == 0) return 0;
    const int64_t got = Files().ReadAt(s->file, s->position, buffer, items * size);
    if (got <= 0) return 0;
    s->position += uint64_t(got);
    return size_t(got) / size;
}

// Offsets count from the window, but the stored position is absolute. With a window of 500 bytes
// at 1000, SEEK_END with 0 stores 1500; OggWindowTell then gives 500, the length the decoder
// measures. A target past the end is accepted, and the next read there returns 0.
int OggWindowSeek(void* source, int64_t offset, int whence) {
    auto* s = static_cast<OggWindowSource*>(source);
    if (!s || !s->stream) return -1;
    const int64_t start = int64_t(s->stream->WindowOffset()), length = int64_t(s->stream->WindowLength());
    int64_t target = 0;
    switch (whence) {
    case SEEK_SET: target = start + offset; break;
    case SEEK_END: target = start + length + offset; break;
    case SEEK_CUR: target = int64_t(s->position) + offset; break;
    default: return -1;
    }
    if (target < start) return -1;
    s->position = uint64_t(target);
    return 0;
}

int OggWindowClose(void* source) {
    auto* s = static_cast<OggWindowSource*>(source);
    // Several paths end here, so a file already closed counts as success.
    if (!s || s->file == kNoFile) return 0;
    const bool ok = Files().Close(s->file);
    s->file = kNoFile;
    return ok ? 0 : -1;
}

long OggWindowTell(void* source) {
    auto* s = static_cast<OggWindowSource*>(source);
    if (!s || !s->stream || s->position < s->stream->WindowOffset()) return 0;
    return long(s->position - s->stream->WindowOffset());
}

namespace {

// The thunks carry the decoder's own callback types, since ogg_int64_t need not be the same type
// as int64_t.
size_t ReadThunk(void* p, size_t size, size_t n, void* src) { return OggWindowRead(p, size, n, src); }
int SeekThunk(void* src, ogg_int64_t offset, int whence) { return OggWindowSeek(src, offset, whence); }
int CloseThunk(void* src) { return OggWindowClose(src); }
long TellThunk(void* src) { return OggWindowTell(src); }

}  // namespace

// The callbacks find the window through this pointer, so the object must stay at one address.
cOggStream::cOggStream() : decoder_(std::make_unique<OggVorbis_File>()) { source_.stream = this; }

cOggStream::~cOggStream() {
    if (open_) ov_clear(decoder_.get());
    OggWindowClose(&source_);
}

int cOggStream::Open(const std::string& path, uint32_t offset, uint32_t length) {
    if (open_) Close();
    ended = false;
    playOnce = false;
    source_.file = Files().Open(path, OpenMode::Read);
    if (source_.file == kNoFile) return kNotOpened;
    const int64_t fileSize = Files().Size(source_.file);
    const uint64_t size = fileSize > 0 ? uint64_t(fileSize) : 0;
    // With the offset held to the file size, the subtraction below cannot wrap: for 1000 bytes,
    // offset 900 and length 300 leave a window of 100.
    windowOffset_ = std::min<uint64_t>(offset, size);
    // A loose file comes with length 0: the whole file. A window is never
    // taken past the file's end.
    windowLength_ = length ? std::min<uint64_t>(length, size - windowOffset_) : size - windowOffset_;
    source_.position = windowOffset_;

    const ov_callbacks callbacks = {ReadThunk, SeekThunk, CloseThunk, TellThunk};
    // After a failed open the decoder does not call the close callback, so the file is closed
    // here.
    if (ov_open_callbacks(&source_, decoder_.get(), nullptr, 0, callbacks) < 0) {
        OggWindowClose(&source_);
        return kNotOgg;
    }
    // Set before the checks below, because Close and GetFormat return early while it is false.
    open_ = true;
    totalSamples_ = ov_pcm_total(decoder_.get(), -1);
    const vorbis_info* info = ov_info(decoder_.get(), -1);
    // An unseekable or broken stream reports a negative length, and the
    // mixer plays one or two channels only: neither can be played.
    if (totalSamples_ <= 0 || !info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        Close();
        return kNotOgg;
    }
    GetFormat(format_);
    bytesPerSample_ = (format_.wBitsPerSample + 7) / 8;
    silence_ = format_.wBitsPerSample == 8 ? 128 : 0;
    // Samples are counted per channel: 44100 stereo samples are 44100 * 2 * 2 = 176400 bytes.
    bytesLeft_ = totalBytes_ = totalSamples_ * bytesPerSample_ * format_.nChannels;
    return kOk;
}

int cOggStream::GetFormat(WAVEFORMATEX& format) const {
    if (!open_) return kNotOpen;
    const vorbis_info* info = ov_info(decoder_.get(), -1);
    format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = uint16_t(info ? info->channels : 0);
    format.nSamplesPerSec = uint32_t(info ? info->rate : 0);
    format.wBitsPerSample = 16;
    format.nBlockAlign = uint16_t(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    return kOk;
}

int cOggStream::Read(uint32_t n, uint8_t* destination) {
    // Silence first, so that a short decode leaves silence behind it.
    std::memset(destination, silence_, n);
    if (ended) {
        bytesLeft_ = 0;
        return 1;
    }
    if (!open_) return 0;
    uint32_t done = 0;
    int section = 0;
    // One ov_read usually returns less than was asked for, so it is repeated until the request is
    // full or the stream ends.
    while (done < n) {
        const long got = ov_read(decoder_.get(), reinterpret_cast<char*>(destination + done), int(n - done), &section);
        if (got < 0) return 0;  // a decoding error
        if (got == 0) {
            if (ov_pcm_tell(decoder_.get()) >= totalSamples_) bytesLeft_ = 0;
            return 1;
        }
        bytesLeft_ -= got;
        done += uint32_t(got);
    }
    return 1;
}

// With 1000 bytes left, a request for 1500 reads 1000, rewinds and reads 500 more from the start.
// With playOnce, ended is set before the rewind, so the last 500 bytes become silence.
bool cOggStream::ReadLooping(uint32_t n, uint8_t* destination) {
    // A stream shorter than the request wraps as often as it needs to.
    while (n > 0) {
        const int64_t left = std::max<int64_t>(bytesLeft_, 0);
        if (ended || left >= n) return Read(n, destination) != 0;
        if (left > 0 && !Read(uint32_t(left), destination)) return false;
        destination += left;
        n -= uint32_t(left);
        if (playOnce) ended = true;
        if (!Rewind()) return false;
    }
    return true;
}

bool cOggStream::Rewind() {
    if (Seek(0) != kOk) return false;
    if (!ended) bytesLeft_ = totalBytes_;
    return true;
}

// Takes a sample position below the total and leaves bytesLeft_ alone; Rewind restores that count
// itself.
int cOggStream::Seek(int64_t sample) {
    if (!open_) return kNotOpen;
    if (sample < 0 || sample >= totalSamples_ || ov_pcm_seek(decoder_.get(), sample) != 0) return kSeekFailed;
    return kOk;
}

int cOggStream::Close() {
    ended = false;
    playOnce = false;
    windowOffset_ = 0;
    if (!open_) return kNotOpen;
    open_ = false;
    // Clearing closes the file through OggWindowClose.
    if (ov_clear(decoder_.get()) != 0) return kClearFailed;
    return kOk;
}

}  // namespace qen
