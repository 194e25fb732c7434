/*
 * Reads the list of sounds and writes each one as a wave or Ogg Vorbis file in its folder. Parsing
 * checks the names, ranges and tones first, and writing relies on those checks. Waves are
 * synthesised in this process, while Ogg files are left to a separate program that is run once per
 * sound and waited for.
 */
#include "tools/qendemo/SoundRecipe.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <cctype>
#include <sstream>

#include "platform/FileSystem.h"
#include "tests/support/WaveWriter.h"
#include "tools/qenogg/ToneSegments.h"

// Passed on to posix_spawn, so the child gets this process's environment.
extern char** environ;

namespace qen::demo {
namespace {

// One to 24 characters with no dot or slash, so a folder or name is always a single path
// component.
bool PlainName(const std::string& s) {
    if (s.empty() || s.size() > 24) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// Runs qenogg with its arguments as given (no shell in between).
bool RunOggWriter(const std::string& program, const std::vector<std::string>& args) {
    // The pointers refer to the strings of program and args, which stay alive until the call
    // returns. argv[0] is the program by convention, and the list must end in a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Takes program as a path; posix_spawn does not search PATH.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // Waiting here means the program has ended before the next sound starts. A program ended by a
    // signal counts as a failure, like a non-zero exit code.
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool ParseSoundRecipes(const std::string& text, std::vector<SoundRecipe>& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without this, an empty line of a CR LF file would hold a "\r" and be taken for a
        // malformed sound.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        SoundRecipe r;
        std::string kind;
        if (!(words >> r.folder >> r.name >> kind >> r.rate >> r.channels >> r.segments)) {
            error = std::to_string(number) + ": a sound takes FOLDER NAME KIND RATE CHANNELS SEGMENTS";
            return false;
        }
        std::vector<tones::Segment> segments;
        if (!PlainName(r.folder) || !PlainName(r.name)) {
            error = std::to_string(number) + ": '" + r.folder + "/" + r.name + "' is not a plain name";
        } else if (kind != "wave" && kind != "ogg") {
            error = std::to_string(number) + ": '" + kind + "' is not wave or ogg";
        } else if (r.rate < 8000 || r.rate > 96000 || r.channels < 1 || r.channels > 2) {
            error = std::to_string(number) + ": the rate or channel count is out of range";
        } else if (!tones::ParseSegments(r.segments, segments)) {
            error = std::to_string(number) + ": '" + r.segments + "' is not a list of tones";
        }
        // The checks above report only through error, so callers pass it in empty.
        if (!error.empty()) return false;
        r.ogg = kind == "ogg";
        out.push_back(r);
    }
    return true;
}

bool WriteSounds(const std::vector<SoundRecipe>& recipes, const std::string& top, const std::string& oggWriter,
                 std::string& error) {
    namespace fs = std::filesystem;
    for (const SoundRecipe& r : recipes) {
        const fs::path folder = fs::path(top) / r.folder;
        std::error_code ec;
        // The error code is not looked at, as a missing folder shows up when the file is written.
        fs::create_directories(folder, ec);
        const fs::path target = folder / (r.name + (r.ogg ? ".ogg" : ".wav"));
        if (r.ogg) {
            if (!RunOggWriter(oggWriter, {target.string(), std::to_string(r.rate), std::to_string(r.channels),
                                          r.segments})) {
                error = "cannot write " + target.string() + " with " + oggWriter;
                return false;
            }
            continue;
        }
        std::vector<tones::Segment> segments;
        // The result can be ignored because ParseSoundRecipes accepted the same text.
        tones::ParseSegments(r.segments, segments);
        const std::vector<float> mono = tones::Synthesise(segments, r.rate, 0.5);
        std::vector<int16_t> samples;
        // Every mono sample is repeated once per channel, giving left, right, left, right for
        // stereo. The cast cuts off the fraction: 0.5 becomes 16383.
        for (float v : mono)
            for (int c = 0; c < r.channels; ++c) samples.push_back(int16_t(v * 32767.0f));
        WaveLayout layout;
        layout.channels = uint16_t(r.channels);
        layout.rate = uint32_t(r.rate);
        const std::string bytes = WaveFileBytes(layout, PcmBytes(samples));
        if (!WriteFileAtomic(target.string(), bytes.data(), bytes.size())) {
            error = "cannot write " + target.string();
            return false;
        }
    }
    return true;
}

}  // namespace qen::demo
