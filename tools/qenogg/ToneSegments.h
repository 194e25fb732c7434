#pragma once
// Tones and chords as text, shared by tools/qenogg and the demo builder:
// comma-separated segments "HZ[+HZ...]/SECONDS" (0 Hz = a rest), synthesised
// as sines, the later notes of a chord quieter, each segment faded in and
// out over 20 ms. Header-only: qenogg links nothing of the engine.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace qen::tones {

struct Segment {
    std::vector<double> hertz;
    double seconds = 0;
};

inline bool ParseSegments(const std::string& text, std::vector<Segment>& out) {
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(at, comma - at);
        const size_t slash = part.find('/');
        if (slash == std::string::npos) return false;
        Segment s;
        s.seconds = std::atof(part.c_str() + slash + 1);
        size_t p = 0;
        while (p < slash) {
            size_t plus = part.find('+', p);
            if (plus == std::string::npos || plus > slash) plus = slash;
            const double hz = std::atof(part.substr(p, plus - p).c_str());
            if (hz < 0 || hz > 20000) return false;
            if (hz > 0) s.hertz.push_back(hz);
            p = plus + 1;
        }
        if (!(s.seconds > 0 && s.seconds <= 600)) return false;
        out.push_back(s);
        at = comma + 1;
    }
    return !out.empty();
}

// Samples in -amplitude..amplitude (amplitude at most 1).
inline std::vector<float> Synthesise(const std::vector<Segment>& segments, long rate, double amplitude) {
    std::vector<float> out;
    const double kTwoPi = 6.283185307179586;
    for (const Segment& s : segments) {
        const long frames = long(s.seconds * double(rate));
        const long ramp = std::min(rate / 50, frames / 2);
        for (long i = 0; i < frames; ++i) {
            double v = 0;
            for (size_t k = 0; k < s.hertz.size(); ++k)
                v += std::sin(kTwoPi * s.hertz[k] * double(i) / double(rate)) / double(k + 1);
            if (!s.hertz.empty()) v /= double(s.hertz.size());
            double env = 1;
            if (ramp > 0 && i < ramp) env = double(i) / double(ramp);
            if (ramp > 0 && frames - 1 - i < ramp) env = double(frames - 1 - i) / double(ramp);
            out.push_back(float(v * env * amplitude));
        }
    }
    return out;
}

}  // namespace qen::tones
