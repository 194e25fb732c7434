#pragma once
// The demo's sounds, synthesised at build time from "sounds.txt": waves by
// the project's wave writer, Ogg Vorbis streams by tools/qenogg.
//
//   FOLDER NAME wave|ogg RATE CHANNELS SEGMENTS
//
// FOLDER is the folder under "Top" (for example "sound" or "voice"), NAME
// the file name without its extension, SEGMENTS the tones and chords in
// qenogg's form ("262+330+392/2,220/0.5"). '#' starts a comment line.
#include <string>
#include <vector>

namespace qen::demo {

struct SoundRecipe {
    std::string folder;
    std::string name;
    bool ogg = false;
    long rate = 0;
    int channels = 0;
    std::string segments;
};

// False with "LINE: reason" in error.
bool ParseSoundRecipes(const std::string& text, std::vector<SoundRecipe>& out, std::string& error);

// Writes each sound under top; oggWriter is the qenogg program.
bool WriteSounds(const std::vector<SoundRecipe>& recipes, const std::string& top, const std::string& oggWriter,
                 std::string& error);

}  // namespace qen::demo
