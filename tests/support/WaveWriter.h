#pragma once
// Writer of RIFF/WAVE sound files for fixtures, the demo and tests: PCM of any
// layout, a longer "fmt " chunk, extra chunks before the data, and tones and
// chords synthesised on the spot.
#include <cstdint>
#include <string>
#include <vector>

namespace qen {

struct WaveLayout {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint32_t fmtSize = 16;               // 18 or more adds the extra-size word and padding
    std::vector<std::string> chunksBefore;  // whole chunks (id, size, body) put before "fmt "
    std::vector<std::string> chunksBetween; // and between "fmt " and "data"
};

// The file's bytes: header, chunks, the "data" chunk with pcm (padded to an
// even size).
std::string WaveFileBytes(const WaveLayout& layout, const std::vector<uint8_t>& pcm);
// One chunk: id, little-endian size, body, pad byte when odd.
std::string RiffChunk(const char id[4], const std::string& body);

// 16-bit samples of a sine tone (or a chord of several), interleaved for
// channels, at amplitude (0..32767), with a short fade at both ends.
std::vector<int16_t> SynthTone(const std::vector<double>& hertz, uint32_t rate, uint16_t channels, uint32_t frames,
                               int amplitude);
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);

}  // namespace qen
