/*
 * Loads the first listed Japanese font that can be opened into ImGui's atlas.
 */
#include "platform/sdl/ImGuiJapaneseFont.h"

#include <imgui.h>

#include <cstdio>

namespace qen {

namespace {

constexpr const char* kJapaneseFonts[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

}  // namespace

bool AddJapaneseImGuiFont(float size) {
    ImGuiIO& io = ImGui::GetIO();
    for (const char* path : kJapaneseFonts) {
        // Opened only to test that the file is there. If loading it then fails, the result is
        // false and later paths are not tried.
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            return io.Fonts->AddFontFromFileTTF(path, size, nullptr, io.Fonts->GetGlyphRangesJapanese()) != nullptr;
        }
    }
    return false;
}

}  // namespace qen
