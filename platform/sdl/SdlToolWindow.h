#pragma once
// The tool window of the SDL backend: a second SDL window drawn with Dear
// ImGui, with its own ImGui context so that nothing else's state is touched.
#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/ToolWindow.h"
#include "platform/sdl/SdlImGuiWindow.h"

namespace qen {

class SdlToolWindow {
public:
    SdlToolWindow() = default;
    SdlToolWindow(const SdlToolWindow&) = delete;
    SdlToolWindow& operator=(const SdlToolWindow&) = delete;

    // Shown with content (the window made at first use), hidden with none.
    void Show(const ToolWindowContent* content);
    // True when ev belongs to the tool window (it was handled here).
    bool Handle(const SDL_Event& ev);
    // One frame of the window while it is shown.
    void Draw();
    std::vector<ToolWindowEdit> TakeEdits();

private:
    bool Open();
    void DrawList(int index, float height);

    SdlImGuiWindow window_;
    std::optional<ToolWindowContent> content_;
    std::vector<ToolWindowEdit> edits_;
    // The row being edited and its text.
    int editList_ = -1;
    int editRow_ = -1;
    char editText_[32] = {};
};

}  // namespace qen
