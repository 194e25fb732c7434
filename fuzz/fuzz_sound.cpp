// Sound files as they come from a game's data: a wave (first byte even) read
// through the chunk walker, or an Ogg Vorbis stream (odd) opened inside a byte
// window and decoded for up to a second, looping and once. Whatever they
// hold, reads stay inside the file and fill exactly what was asked.
#include "media/CWaveFile.h"
#include "media/OggStream.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

char g_folder[] = "/tmp/qen-fuzz-sound-XXXXXX";

void RemoveWorkFolder() {
    ::unlink((std::string(g_folder) + "/sound").c_str());
    ::rmdir(g_folder);
}

const std::string& WorkFile() {
    static const std::string path = [] {
        if (!mkdtemp(g_folder)) std::abort();
        std::atexit(RemoveWorkFolder);
        return std::string(g_folder) + "/sound";
    }();
    return path;
}

// The file: 3 bytes before the sound, the sound, 5 bytes behind it.
void Put(const uint8_t* data, size_t size) {
    std::ofstream out(WorkFile(), std::ios::binary | std::ios::trunc);
    out.write("pre", 3);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.write("after", 5);
}

void ReadWave(uint32_t size) {
    qen::CWaveFile w;
    if (!w.Open(WorkFile(), 3, size) || !w.Reset()) return;
    std::vector<uint8_t> out(std::min<uint32_t>(w.Format().nAvgBytesPerSec, 1 << 16) + 7);
    w.ReadLooping(uint32_t(out.size()), out.data());
    w.playOnce = true;
    w.ReadLooping(uint32_t(out.size()), out.data());
    w.Read(uint32_t(out.size()), out.data());
}

void ReadOgg(uint32_t size) {
    qen::cOggStream s;
    if (s.Open(WorkFile(), 3, size) != qen::cOggStream::kOk) return;
    std::vector<uint8_t> out(s.Format().nAvgBytesPerSec);
    s.ReadLooping(uint32_t(out.size()), out.data());
    s.playOnce = true;
    s.ReadLooping(uint32_t(out.size()), out.data());
    s.Seek(s.TotalSamples() / 2);
    s.Read(uint32_t(out.size()), out.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    Put(data + 1, size - 1);
    if (data[0] % 2 == 0) ReadWave(uint32_t(size - 1));
    else ReadOgg(uint32_t(size - 1));
    return 0;
}
