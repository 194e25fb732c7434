#pragma once
// The font of the SDL backend's Dear ImGui windows: one with the Japanese
// characters that captions and names are written in, when installed.
namespace qen {

// Adds it to the current ImGui context's atlas at this pixel size; false
// when none is installed (ImGui's own font is used then).
bool AddJapaneseImGuiFont(float size);

}  // namespace qen
