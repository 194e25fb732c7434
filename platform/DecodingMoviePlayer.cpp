// The decoding movie player: demuxing, decoding, scaling and resampling
// through the codec libraries. This is the one file that includes them.
//
// The movie's bytes come through a custom I/O context over a MovieByteWindow,
// so nothing outside the movie's window is ever read, and the demuxer may open
// no other file or address of its own. Everything runs on the caller's
// thread: Advance decodes the pictures that are due by the program's clock
// and keeps the sound buffer a little ahead of its play cursor.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/Clock.h"
#include "platform/DirectSound.h"
#include "platform/MoviePlayer.h"

namespace qen {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// The movie files of the games are AVI and MPEG programs or streams.
constexpr const char* kFormats = "avi,mpeg,mpegvideo";
constexpr int kMaxSide = 4096;
constexpr uint32_t kSoundRate = 44100;
constexpr uint32_t kSoundBytes = kSoundRate * 4;       // one second, 16-bit stereo
constexpr uint32_t kSoundLeadBytes = kSoundRate / 4 * 4;  // keep a quarter second written ahead
// Packets read ahead for the sound before the picture needs them; a movie
// whose sound lags further than this behind its pictures plays it late.
constexpr size_t kMaxQueuedPackets = 512;
constexpr int64_t kMaxPictureGapMs = 10000;
// Decoded sound waiting for the buffer, in samples: eight seconds. A movie
// whose sound runs that far ahead of its pictures loses the excess.
constexpr size_t kMaxPendingSamples = size_t(kSoundRate) * 2 * 8;

int ReadWindow(void* opaque, uint8_t* buffer, int size) {
    auto* window = static_cast<MovieByteWindow*>(opaque);
    const int64_t n = window->Read(buffer, size_t(std::max(size, 0)));
    if (n < 0) return AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : int(n);
}

int64_t SeekWindow(void* opaque, int64_t offset, int whence) {
    auto* window = static_cast<MovieByteWindow*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return window->Size();
    case SEEK_SET: return window->Seek(offset, SeekOrigin::Begin);
    case SEEK_CUR: return window->Seek(offset, SeekOrigin::Current);
    case SEEK_END: return window->Seek(offset, SeekOrigin::End);
    default: return -1;
    }
}

// A movie names no other file: references to other files or addresses
// (playlists, nested containers) are refused.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

class DecodingMoviePlayer final : public MoviePlayer {
public:
    explicit DecodingMoviePlayer(IDirectSound* sound) : sound_(sound) {
        // A damaged movie is reported through the engine's error box; the
        // libraries' running notes about it would only clutter the console.
        av_log_set_level(AV_LOG_ERROR);
    }
    ~DecodingMoviePlayer() override { Close(); }

    MovieOpenResult Open(const MovieSource& source, std::string& error) override;
    void Close() override;
    bool IsOpen() const override { return format_ != nullptr; }
    void Play() override;
    void Pause() override;
    bool Playing() const override { return playing_; }
    bool Paused() const override { return paused_; }
    void Rewind() override;
    void SetDisplaySize(int32_t width, int32_t height) override;
    MovieStep Advance() override;
    const TBitmap* Picture() const override { return hasPicture_ ? &picture_ : nullptr; }
    uint32_t FrameRateMilli() const override { return frameRateMilli_; }

private:
    MovieOpenResult OpenStreams(std::string& error);
    bool OpenDecoder(int stream, AVCodecContext*& context, std::string& error);
    bool OpenSound();
    void CloseStreams();
    // Reads one packet into its stream's queue; false at the end of data.
    bool ReadPacket();
    // The next picture into next_; false when the pictures are over.
    bool DecodeNextPicture();
    void DecodeSoundPacket(AVPacket* packet);
    void FeedSound();
    void WriteSound(const int16_t* samples, uint32_t bytes);
    void ConvertPicture();
    int64_t PictureTimeMs(const AVFrame* frame) const;
    // When the picture after the shown one is due: its own time, unless that
    // runs backwards or leaps (damaged timestamps), then one frame later.
    int64_t DueMs(const AVFrame* frame) const {
        const int64_t t = PictureTimeMs(frame);
        return t < lastPictureMs_ || t > lastPictureMs_ + kMaxPictureGapMs ? lastPictureMs_ + frameMs_ : t;
    }
    uint32_t ElapsedMs() const { return playing_ ? shownMs_ + (timeGetTime() - startMs_) : shownMs_; }

    IDirectSound* sound_;
    MovieSource source_;
    MovieByteWindow window_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    AVFrame* current_ = nullptr;  // the picture shown
    AVFrame* next_ = nullptr;     // the picture after it, when hasNext_
    AVFrame* soundFrame_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::deque<AVPacket*> videoPackets_;
    bool hasNext_ = false;
    bool dataEnded_ = false;
    bool videoFlushed_ = false;
    bool picturesEnded_ = false;
    bool endReported_ = false;
    int64_t startPts_ = 0;
    uint32_t frameMs_ = 40;
    uint32_t frameRateMilli_ = 0;
    int64_t lastPictureMs_ = 0;

    TBitmap picture_;
    bool hasPicture_ = false;
    int32_t displayWidth_ = 0;
    int32_t displayHeight_ = 0;

    bool playing_ = false;
    bool paused_ = false;
    uint32_t startMs_ = 0;
    uint32_t shownMs_ = 0;

    std::unique_ptr<IDirectSoundBuffer> soundBuffer_;
    std::vector<int16_t> pendingSound_;  // resampled, not yet in the buffer
    size_t pendingStart_ = 0;            // samples of pendingSound_ already written
    uint64_t soundWritten_ = 0;          // bytes written into the ring
    uint64_t soundPlayed_ = 0;           // bytes the play cursor passed
    uint32_t lastPlayCursor_ = 0;
};

MovieOpenResult DecodingMoviePlayer::Open(const MovieSource& source, std::string& error) {
    Close();
    if (!window_.Open(source)) {
        error = "the movie's bytes cannot be read";
        return MovieOpenResult::kUnreadable;
    }
    source_ = source;
    const MovieOpenResult r = OpenStreams(error);
    if (r != MovieOpenResult::kOpened) Close();
    return r;
}

MovieOpenResult DecodingMoviePlayer::OpenStreams(std::string& error) {
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer) io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, &window_, ReadWindow, nullptr, SeekWindow);
    if (!io_) {
        av_free(buffer);
        error = "out of memory";
        return MovieOpenResult::kUnplayable;
    }
    format_ = avformat_alloc_context();
    if (!format_) {
        error = "out of memory";
        return MovieOpenResult::kUnplayable;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->io_open = RefuseNestedOpen;
    format_->format_whitelist = av_strdup(kFormats);
    if (int r = avformat_open_input(&format_, nullptr, nullptr, nullptr); r < 0) {
        error = "not a movie: " + ErrorText(r);  // format_ is freed and nulled on failure
        return MovieOpenResult::kUnplayable;
    }
    if (int r = avformat_find_stream_info(format_, nullptr); r < 0) {
        error = "no stream information: " + ErrorText(r);
        return MovieOpenResult::kUnplayable;
    }
    videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream_ < 0) {
        error = "the movie has no pictures";
        return MovieOpenResult::kUnplayable;
    }
    if (!OpenDecoder(videoStream_, video_, error)) return MovieOpenResult::kUnplayable;
    if (video_->width <= 0 || video_->height <= 0 || video_->width > kMaxSide || video_->height > kMaxSide) {
        error = "picture size out of range";
        return MovieOpenResult::kUnplayable;
    }
    const AVStream* v = format_->streams[videoStream_];
    startPts_ = v->start_time != AV_NOPTS_VALUE ? v->start_time : 0;
    const AVRational rate = v->avg_frame_rate.num > 0 ? v->avg_frame_rate : v->r_frame_rate;
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 1000) {
        frameRateMilli_ = uint32_t(av_q2d(rate) * 1000 + 0.5);
        frameMs_ = std::max<uint32_t>(1, uint32_t(1000.0 / av_q2d(rate) + 0.5));
    }
    audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    std::string ignored;
    if (audioStream_ >= 0 && !(sound_ && OpenDecoder(audioStream_, audio_, ignored) && OpenSound())) {
        // The pictures play without their sound.
        if (audio_) avcodec_free_context(&audio_);
        audioStream_ = -1;
    }
    current_ = av_frame_alloc();
    next_ = av_frame_alloc();
    soundFrame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!current_ || !next_ || !soundFrame_ || !packet_) {
        error = "out of memory";
        return MovieOpenResult::kUnplayable;
    }
    if (!DecodeNextPicture()) {
        error = "the movie has no picture that decodes";
        return MovieOpenResult::kUnplayable;
    }
    std::swap(current_, next_);
    hasNext_ = DecodeNextPicture();
    lastPictureMs_ = PictureTimeMs(current_);
    ConvertPicture();
    return MovieOpenResult::kOpened;
}

bool DecodingMoviePlayer::OpenDecoder(int stream, AVCodecContext*& context, std::string& error) {
    const AVCodecParameters* parameters = format_->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        error = "no decoder for the movie's codec";
        return false;
    }
    context = avcodec_alloc_context3(codec);
    if (!context || avcodec_parameters_to_context(context, parameters) < 0) {
        error = "the codec's parameters are refused";
        return false;
    }
    context->thread_count = 1;
    if (int r = avcodec_open2(context, codec, nullptr); r < 0) {
        error = "the decoder does not open: " + ErrorText(r);
        return false;
    }
    return true;
}

bool DecodingMoviePlayer::OpenSound() {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (audio_->sample_rate <= 0 || audio_->sample_rate > 384000 || audio_->ch_layout.nb_channels <= 0) return false;
    if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, int(kSoundRate), &audio_->ch_layout,
                            audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler_) < 0)
        return false;
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM, f.nChannels = 2, f.nSamplesPerSec = kSoundRate;
    f.nAvgBytesPerSec = kSoundRate * 4, f.nBlockAlign = 4, f.wBitsPerSample = 16;
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = kSoundBytes;
    desc.lpwfxFormat = &f;
    return SUCCEEDED(sound_->CreateSoundBuffer(desc, soundBuffer_));
}

void DecodingMoviePlayer::Close() {
    CloseStreams();
    window_.Close();
    picture_.SetSize(0, 0);
    hasPicture_ = false;
    playing_ = paused_ = false;
    shownMs_ = 0;
}

void DecodingMoviePlayer::CloseStreams() {
    if (soundBuffer_) soundBuffer_->Stop();
    soundBuffer_.reset();
    pendingSound_.clear();
    pendingStart_ = 0;
    soundWritten_ = soundPlayed_ = 0;
    lastPlayCursor_ = 0;
    for (AVPacket* p : videoPackets_) av_packet_free(&p);
    videoPackets_.clear();
    av_packet_free(&packet_);
    av_frame_free(&current_);
    av_frame_free(&next_);
    av_frame_free(&soundFrame_);
    swr_free(&resampler_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_close_input(&format_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
    videoStream_ = audioStream_ = -1;
    hasNext_ = dataEnded_ = videoFlushed_ = picturesEnded_ = endReported_ = false;
    frameRateMilli_ = 0;
    frameMs_ = 40;
}

bool DecodingMoviePlayer::ReadPacket() {
    if (dataEnded_) return false;
    const int r = av_read_frame(format_, packet_);
    if (r < 0) {
        // The end of the data, or bytes that no longer parse: either way
        // the movie ends with what decoded.
        dataEnded_ = true;
        return false;
    }
    if (packet_->stream_index == videoStream_) {
        AVPacket* copy = av_packet_alloc();
        if (copy) {
            av_packet_move_ref(copy, packet_);
            videoPackets_.push_back(copy);
        }
    } else if (packet_->stream_index == audioStream_) {
        DecodeSoundPacket(packet_);
    }
    av_packet_unref(packet_);
    return true;
}

bool DecodingMoviePlayer::DecodeNextPicture() {
    if (picturesEnded_) return false;
    for (;;) {
        const int r = avcodec_receive_frame(video_, next_);
        if (r == 0) return true;
        if (r != AVERROR(EAGAIN)) break;  // the end, or a decoder that gave up
        while (videoPackets_.empty() && ReadPacket()) {}
        if (videoPackets_.empty()) {
            if (videoFlushed_) break;
            avcodec_send_packet(video_, nullptr);
            videoFlushed_ = true;
            continue;
        }
        AVPacket* p = videoPackets_.front();
        videoPackets_.pop_front();
        // A damaged packet is dropped; the decoder goes on from the next.
        avcodec_send_packet(video_, p);
        av_packet_free(&p);
    }
    picturesEnded_ = true;
    return false;
}

void DecodingMoviePlayer::DecodeSoundPacket(AVPacket* packet) {
    if (!audio_ || avcodec_send_packet(audio_, packet) < 0) return;
    while (avcodec_receive_frame(audio_, soundFrame_) == 0) {
        const int room = swr_get_out_samples(resampler_, soundFrame_->nb_samples);
        if (room > 0 && pendingSound_.size() - pendingStart_ < kMaxPendingSamples) {
            const size_t at = pendingSound_.size();
            pendingSound_.resize(at + size_t(room) * 2);
            uint8_t* out = reinterpret_cast<uint8_t*>(pendingSound_.data() + at);
            const int n = swr_convert(resampler_, &out, room, const_cast<const uint8_t**>(soundFrame_->extended_data),
                                      soundFrame_->nb_samples);
            pendingSound_.resize(at + size_t(std::max(n, 0)) * 2);
        }
        av_frame_unref(soundFrame_);
    }
}

void DecodingMoviePlayer::WriteSound(const int16_t* samples, uint32_t bytes) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    const uint32_t at = uint32_t(soundWritten_ % kSoundBytes);
    if (FAILED(soundBuffer_->Lock(at, bytes, &p1, &n1, &p2, &n2, 0))) return;
    const auto* from = reinterpret_cast<const uint8_t*>(samples);
    if (samples) {
        std::memcpy(p1, from, n1);
        if (p2) std::memcpy(p2, from + n1, n2);
    } else {
        std::memset(p1, 0, n1);
        if (p2) std::memset(p2, 0, n2);
    }
    soundBuffer_->Unlock(p1, n1, p2, n2);
    soundWritten_ += bytes;
}

void DecodingMoviePlayer::FeedSound() {
    if (!soundBuffer_) return;
    uint32_t play = 0, write = 0;
    soundBuffer_->GetCurrentPosition(&play, &write);
    soundPlayed_ += (play + kSoundBytes - lastPlayCursor_) % kSoundBytes;
    lastPlayCursor_ = play;
    // A cursor that ran past what was written (the clock jumped) finds
    // silence there; writing goes on from the cursor.
    if (soundPlayed_ > soundWritten_) soundWritten_ = soundPlayed_ - soundPlayed_ % 4;
    const uint64_t target = soundPlayed_ + kSoundLeadBytes;
    while (soundWritten_ < target) {
        const size_t pendingBytes = (pendingSound_.size() - pendingStart_) * 2;
        if (pendingBytes == 0 && !dataEnded_ && videoPackets_.size() < kMaxQueuedPackets && ReadPacket()) continue;
        const uint32_t room = uint32_t(target - soundWritten_);
        if (pendingBytes == 0) {
            // No more sound yet: silence, so the ring never plays old sound.
            WriteSound(nullptr, room);
            break;
        }
        const uint32_t n = uint32_t(std::min<uint64_t>(room, pendingBytes)) & ~3u;
        if (n == 0) break;
        WriteSound(pendingSound_.data() + pendingStart_, n);
        pendingStart_ += n / 2;
    }
    if (pendingStart_ == pendingSound_.size()) pendingSound_.clear(), pendingStart_ = 0;
}

void DecodingMoviePlayer::Play() {
    if (!IsOpen() || playing_) return;
    playing_ = true, paused_ = false;
    startMs_ = timeGetTime();
    if (soundBuffer_) {
        FeedSound();
        soundBuffer_->Play(0, 0, DSBPLAY_LOOPING);
    }
}

void DecodingMoviePlayer::Pause() {
    if (!playing_) return;
    shownMs_ = ElapsedMs();
    playing_ = false, paused_ = true;
    if (soundBuffer_) soundBuffer_->Stop();
}

void DecodingMoviePlayer::Rewind() {
    if (!IsOpen()) return;
    // Opening again is the one way back that every container allows.
    const MovieSource source = source_;
    std::string error;
    const int32_t w = displayWidth_, h = displayHeight_;
    CloseStreams();
    playing_ = paused_ = false;
    shownMs_ = 0;
    window_.Seek(0, SeekOrigin::Begin);
    if (OpenStreams(error) != MovieOpenResult::kOpened) {
        CloseStreams();
        window_.Close();
        return;
    }
    SetDisplaySize(w, h);
}

void DecodingMoviePlayer::SetDisplaySize(int32_t width, int32_t height) {
    displayWidth_ = std::clamp(width, 0, kMaxSide);
    displayHeight_ = std::clamp(height, 0, kMaxSide);
    if (IsOpen()) ConvertPicture();
}

int64_t DecodingMoviePlayer::PictureTimeMs(const AVFrame* frame) const {
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return lastPictureMs_ + frameMs_;
    const AVRational base = format_->streams[videoStream_]->time_base;
    return av_rescale_q(pts - startPts_, base, AVRational{1, 1000});
}

MovieStep DecodingMoviePlayer::Advance() {
    MovieStep step;
    if (!IsOpen() || !playing_) return step;
    FeedSound();
    const int64_t now = ElapsedMs();
    bool changed = false;
    while (hasNext_ && DueMs(next_) <= now) {
        lastPictureMs_ = DueMs(next_);
        std::swap(current_, next_);
        av_frame_unref(next_);
        hasNext_ = DecodeNextPicture();
        changed = true;
    }
    if (changed) {
        ConvertPicture();
        step.newPicture = true;
    }
    if (!hasNext_ && now >= lastPictureMs_ + frameMs_ && !endReported_) {
        // The last picture has had its time: the play is over.
        shownMs_ = uint32_t(now);
        playing_ = false;
        endReported_ = true;
        if (soundBuffer_) soundBuffer_->Stop();
        step.ended = true;
    }
    return step;
}

void DecodingMoviePlayer::ConvertPicture() {
    const int32_t w = displayWidth_ > 0 ? displayWidth_ : video_->width;
    const int32_t h = displayHeight_ > 0 ? displayHeight_ : video_->height;
    if (current_->width <= 0 || current_->height <= 0 || current_->width > kMaxSide || current_->height > kMaxSide)
        return;
    scaler_ = sws_getCachedContext(scaler_, current_->width, current_->height, AVPixelFormat(current_->format), w, h,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    if (picture_.Width() != w || picture_.Height() != h || picture_.PixelFormat() != pf32bit) {
        picture_.SetPixelFormat(pf32bit);
        picture_.SetSize(w, h);
    }
    uint8_t* rows[4] = {picture_.ScanLine(0), nullptr, nullptr, nullptr};
    // Rows are top-down with a fixed stride.
    const int stride[4] = {h > 1 ? int(picture_.ScanLine(1) - picture_.ScanLine(0)) : int(picture_.RowBytes()), 0, 0, 0};
    sws_scale(scaler_, current_->data, current_->linesize, 0, current_->height, rows, stride);
    hasPicture_ = true;
}

}  // namespace

std::unique_ptr<MoviePlayer> MakeDecodingMoviePlayer(IDirectSound* sound) {
    return std::make_unique<DecodingMoviePlayer>(sound);
}

}  // namespace qen
