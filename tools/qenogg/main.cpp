// qenogg: writes an Ogg Vorbis file of synthesised tones and chords, for the
// test fixtures and the demo game's music. It links the Vorbis encoder only
// (never the engine, whose decoder shares the encoder library's names).
//
//   qenogg OUT.ogg RATE CHANNELS SEGMENTS [AMPLITUDE]
//
// SEGMENTS: comma-separated "HZ[+HZ...]/SECONDS" (0 Hz = a rest). The same
// arguments give the same bytes.
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/qenogg/ToneSegments.h"

namespace {

using qen::tones::Segment;

bool WritePages(ogg_stream_state& os, FILE* f, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, size_t(page.header_len), f) != size_t(page.header_len)) return false;
        if (std::fwrite(page.body, 1, size_t(page.body_len), f) != size_t(page.body_len)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: qenogg OUT.ogg RATE CHANNELS HZ[+HZ...]/SECONDS[,...] [AMPLITUDE]\n");
        return 2;
    }
    const long rate = std::atol(argv[2]);
    const int channels = std::atoi(argv[3]);
    std::vector<Segment> segments;
    if (rate < 8000 || rate > 96000 || channels < 1 || channels > 2 || !qen::tones::ParseSegments(argv[4], segments)) {
        std::fprintf(stderr, "qenogg: bad arguments\n");
        return 2;
    }
    const double amplitude = argc > 5 ? std::atof(argv[5]) : 0.5;
    const std::vector<float> mono = qen::tones::Synthesise(segments, rate, amplitude);

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
        std::fprintf(stderr, "qenogg: the encoder refused the format\n");
        return 1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x51454E);  // a fixed serial number: the same bytes every build

    FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "qenogg: cannot write %s\n", argv[1]);
        return 1;
    }
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    bool ok = WritePages(os, f, true);

    const long chunk = 4096;
    for (size_t at = 0; ok; at += size_t(chunk)) {
        const long n = at >= mono.size() ? 0 : long(std::min<size_t>(size_t(chunk), mono.size() - at));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i) {
                // The right channel a little quieter, so that the two differ.
                buffer[0][i] = mono[at + size_t(i)];
                if (channels == 2) buffer[1][i] = mono[at + size_t(i)] * 0.8f;
            }
        }
        vorbis_analysis_wrote(&vd, int(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                ok = ok && WritePages(os, f, false);
            }
        }
        if (n == 0) break;
    }
    ok = ok && WritePages(os, f, true);
    ok = std::fclose(f) == 0 && ok;
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) {
        std::fprintf(stderr, "qenogg: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
