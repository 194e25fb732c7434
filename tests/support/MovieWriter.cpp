// The test movie encoder.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/MovieWriter.h"

namespace qen {

namespace {

// Owns the FFmpeg objects of one movie, so WriteMovie can return at any step and still release
// what exists so far; the free functions accept the pointers that are still null. The two streams
// are not freed here because they belong to the format context.
struct Encoder {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Encoder() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (out) {
            // The file is closed before the context that holds its handle goes away. This also
            // flushes the last buffered bytes, so the movie is complete on disk once WriteMovie
            // has returned.
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }
};

// Hands one frame to the encoder and writes every packet it has ready. EAGAIN means it wants
// another frame and EOF that it is finished, so both count as success; a null frame starts the
// final flush, after which the encoder takes no more frames.
bool Drain(Encoder& e, AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
        const int r = avcodec_receive_packet(codec, e.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // The muxer may have chosen its own stream time base when the header was written. At 25
        // pictures a second, time 3 becomes 10800 in a stream that counts 1/90000 seconds.
        av_packet_rescale_ts(e.packet, codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the same one can
        // be used again without an unref.
        if (av_interleaved_write_frame(e.out, e.packet) < 0) return false;
    }
}

// A gradient that shifts with the frame and a light square moving across.
void DrawPicture(AVFrame* f, int index, int frames) {
    const int w = f->width, h = f->height;
    const int side = std::max(4, h / 4);
    // The square starts at the left edge and ends flush with the right one: with width 160, side
    // 30 and 10 frames, index 1 gives 14 and index 9 gives 130. A single frame would divide by
    // zero, so it stays at 0.
    const int sx = frames > 1 ? (w - side) * index / (frames - 1) : 0;
    const int sy = (h - side) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool square = x >= sx && x < sx + side && y >= sy && y < sy + side;
            // Rows are addressed through linesize, which can be larger than the width because of
            // padding. The background stays within 40 to 159, well below the square's 235.
            f->data[0][y * f->linesize[0] + x] = uint8_t(square ? 235 : 40 + (x + index * 4) % 120);
        }
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            // The two colour planes have half the width and height in 4:2:0. At height 120 this
            // plane runs from 96 in the top row to 158 in the bottom one.
            f->data[1][y * f->linesize[1] + x] = uint8_t(128 + (y * 64 / std::max(1, h / 2)) - 32);
            f->data[2][y * f->linesize[2] + x] = uint8_t(160);
        }
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool WriteMovie(const std::string& path, const MovieRecipe& recipe, std::string* error) {
    Encoder e;
    const char* container = recipe.mpegProgram ? "mpeg" : "avi";
    // The muxer is chosen by name and not from the path, so an MPEG program stream can be written
    // to a file ending in ".avi", as MovieBytes does.
    if (avformat_alloc_output_context2(&e.out, nullptr, container, path.c_str()) < 0) return Fail(error, "no muxer");
    // No version strings in the file: the same recipe gives the same bytes.
    e.out->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* mpeg4 = avcodec_find_encoder(recipe.mpegProgram ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG4);
    if (!mpeg4) return Fail(error, "no picture encoder");
    e.video = avcodec_alloc_context3(mpeg4);
    e.videoStream = avformat_new_stream(e.out, nullptr);
    if (!e.video || !e.videoStream) return Fail(error, "out of memory");
    e.video->width = recipe.width, e.video->height = recipe.height;
    e.video->pix_fmt = AV_PIX_FMT_YUV420P;
    e.video->time_base = AVRational{1, recipe.framesPerSecond};
    e.video->framerate = AVRational{recipe.framesPerSecond, 1};
    e.video->gop_size = 12;
    // Half a bit per pixel: 160 x 120 at 10 pictures a second gives 96,000 bits a second. Widening
    // the first factor keeps the product in 64 bits.
    e.video->bit_rate = int64_t(recipe.width) * recipe.height * recipe.framesPerSecond / 2;
    e.video->thread_count = 1;
    e.video->flags |= AV_CODEC_FLAG_BITEXACT;
    // Has to be set before the encoder opens, since that is when the codec headers are produced
    // for containers that store them once at the front. The parameter copy after opening then
    // passes them to the stream.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.video, mpeg4, nullptr) < 0) return Fail(error, "the picture encoder does not open");
    avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
    e.videoStream->time_base = e.video->time_base;

    // Without a tone, or in a program stream, e.audio stays null, and the later steps test that
    // pointer to leave out the sound.
    if (recipe.toneHz > 0 && !recipe.mpegProgram) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        e.audio = pcm ? avcodec_alloc_context3(pcm) : nullptr;
        e.audioStream = avformat_new_stream(e.out, nullptr);
        if (!e.audio || !e.audioStream) return Fail(error, "no PCM encoder");
        e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        e.audio->sample_rate = recipe.soundRate;
        av_channel_layout_default(&e.audio->ch_layout, 1);
        e.audio->time_base = AVRational{1, recipe.soundRate};
        if (avcodec_open2(e.audio, pcm, nullptr) < 0) return Fail(error, "the sound encoder does not open");
        avcodec_parameters_from_context(e.audioStream->codecpar, e.audio);
        e.audioStream->time_base = e.audio->time_base;
    }
    if (avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "the file cannot be written");
    if (avformat_write_header(e.out, nullptr) < 0) return Fail(error, "the header cannot be written");

    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) return Fail(error, "out of memory");
    // The sound in blocks of one picture's length, interleaved with them.
    const int block = recipe.soundRate / recipe.framesPerSecond;
    int64_t soundAt = 0;
    for (int i = 0; i < recipe.frames; ++i) {
        // One frame object serves pictures and sound in turn. Dropping the old buffer and
        // allocating a new one keeps the drawing away from data the encoder may still refer to.
        av_frame_unref(e.frame);
        e.frame->format = AV_PIX_FMT_YUV420P;
        e.frame->width = recipe.width, e.frame->height = recipe.height;
        if (av_frame_get_buffer(e.frame, 0) < 0) return Fail(error, "out of memory");
        DrawPicture(e.frame, i, recipe.frames);
        e.frame->pts = i;
        if (!Drain(e, e.video, e.videoStream, e.frame)) return Fail(error, "a picture does not encode");
        if (!e.audio) continue;
        av_frame_unref(e.frame);
        e.frame->format = AV_SAMPLE_FMT_S16;
        e.frame->sample_rate = recipe.soundRate;
        e.frame->nb_samples = block;
        av_channel_layout_default(&e.frame->ch_layout, 1);
        if (av_frame_get_buffer(e.frame, 0) < 0) return Fail(error, "out of memory");
        auto* s = reinterpret_cast<int16_t*>(e.frame->data[0]);
        // The phase is taken from the sample's place in the whole movie, so the sine runs on
        // smoothly from one block to the next.
        for (int k = 0; k < block; ++k)
            s[k] = int16_t(8000 * std::sin(2 * M_PI * recipe.toneHz * double(soundAt + k) / recipe.soundRate));
        // Sound times count samples: with 2205 samples a block, the fourth block starts at 6615.
        e.frame->pts = soundAt;
        soundAt += block;
        if (!Drain(e, e.audio, e.audioStream, e.frame)) return Fail(error, "the sound does not encode");
    }
    // Encoders can hold back pictures, so both are flushed before the trailer closes the file.
    if (!Drain(e, e.video, e.videoStream, nullptr)) return Fail(error, "the pictures do not finish");
    if (e.audio && !Drain(e, e.audio, e.audioStream, nullptr)) return Fail(error, "the sound does not finish");
    if (av_write_trailer(e.out) < 0) return Fail(error, "the index cannot be written");
    return true;
}

std::vector<uint8_t> MovieBytes(const MovieRecipe& recipe) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("qen-movie-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()) + ".avi");
    std::vector<uint8_t> bytes;
    if (WriteMovie(path.string(), recipe)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Runs after a failed write too, to clear away a partial file; the error_code form does not
    // throw when there is nothing to remove.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return bytes;
}

}  // namespace qen
