/*
 * Assembles RIFF/WAVE files as byte strings and synthesises samples to put in them. SynthTone
 * makes the samples, PcmBytes turns them into little-endian bytes, and WaveFileBytes wraps those
 * in nested chunks built by RiffChunk. The layout only fills header fields; the sample bytes are
 * not converted to match it.
 */
#include "tests/support/WaveWriter.h"

#include <algorithm>
#include <cmath>

namespace qen {
namespace {

void Le32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
}
void Le16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}

}  // namespace

std::string RiffChunk(const char id[4], const std::string& body) {
    std::string s(id, 4);
    // The size leaves out the pad byte: a body of 3 says 3 but the chunk takes 12 bytes.
    Le32(s, uint32_t(body.size()));
    s += body;
    if (body.size() & 1) s += '\0';
    return s;
}

std::string WaveFileBytes(const WaveLayout& w, const std::vector<uint8_t>& pcm) {
    std::string fmt;
    const uint16_t block = uint16_t(w.channels * w.bits / 8);
    Le16(fmt, w.formatTag);
    Le16(fmt, w.channels);
    Le32(fmt, w.rate);
    Le32(fmt, w.rate * block);
    Le16(fmt, block);
    Le16(fmt, w.bits);
    // The extra size counts what follows this word, so a fmtSize of 40 stores 22.
    if (w.fmtSize >= 18) Le16(fmt, uint16_t(w.fmtSize - 18));
    // Below 16 this cuts the fields short; above, it fills up with zeros.
    fmt.resize(w.fmtSize < 16 ? w.fmtSize : std::max<size_t>(w.fmtSize, fmt.size()), '\0');
    std::string body = "WAVE";
    for (const auto& c : w.chunksBefore) body += c;
    body += RiffChunk("fmt ", fmt);
    for (const auto& c : w.chunksBetween) body += c;
    body += RiffChunk("data", std::string(pcm.begin(), pcm.end()));
    return RiffChunk("RIFF", body);
}

std::vector<int16_t> SynthTone(const std::vector<double>& hertz, uint32_t rate, uint16_t channels, uint32_t frames,
                               int amplitude) {
    std::vector<int16_t> out(size_t(frames) * channels);
    const double kTwoPi = 6.283185307179586;
    // Half the frames is the limit, so the two fades cannot overlap. At 22050 Hz the ramp is 220
    // frames; when it comes to 0, the checks below skip the division.
    const uint32_t ramp = std::min<uint32_t>(rate / 100, frames / 2);  // 10 ms
    for (uint32_t i = 0; i < frames; ++i) {
        double v = 0;
        for (double h : hertz) v += std::sin(kTwoPi * h * double(i) / double(rate));
        // The mean of the sines stays within -1 to 1, so a chord is no louder than amplitude
        // allows.
        if (!hertz.empty()) v /= double(hertz.size());
        double env = 1.0;
        if (ramp > 0 && i < ramp) env = double(i) / ramp;
        if (ramp > 0 && frames - 1 - i < ramp) env = double(frames - 1 - i) / ramp;
        const auto s = int16_t(std::lround(v * env * amplitude));
        for (uint16_t c = 0; c < channels; ++c) out[size_t(i) * channels + c] = s;
    }
    return out;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        out.push_back(uint8_t(uint16_t(s) & 0xFF));
        out.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return out;
}

}  // namespace qen
