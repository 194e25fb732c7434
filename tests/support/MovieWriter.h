#pragma once
// Writes small movies for tests, benchmarks and the demo: synthesised
// pictures (a gradient with a bright square crossing it) and a sine tone,
// encoded as an AVI file (MPEG-4 part 2 pictures, 16-bit PCM sound), or as
// an MPEG-1 program stream without sound, through the codec libraries.
#include <cstdint>
#include <string>
#include <vector>

namespace qen {

struct MovieRecipe {
    int width = 160;
    int height = 120;
    int framesPerSecond = 10;
    int frames = 10;
    int toneHz = 440;        // 0: no sound stream
    int soundRate = 22050;   // mono
    bool mpegProgram = false;  // MPEG-1 pictures only (rates 24, 25, 30...)
};

// False with a reason when the movie cannot be written.
bool WriteMovie(const std::string& path, const MovieRecipe& recipe, std::string* error = nullptr);
// The same movie's bytes (written through a temporary file); empty on failure.
std::vector<uint8_t> MovieBytes(const MovieRecipe& recipe);

}  // namespace qen
