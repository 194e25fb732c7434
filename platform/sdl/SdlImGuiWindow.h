#pragma once
// A window of its own beside the game's, drawn with Dear ImGui in its own
// context (so that no other window's ImGui state is touched): the tool
// window and the modal dialogs use one each.
#include <SDL.h>

#include <functional>

struct ImGuiContext;

namespace qen {

class SdlImGuiWindow {
public:
    SdlImGuiWindow() = default;
    ~SdlImGuiWindow();
    SdlImGuiWindow(const SdlImGuiWindow&) = delete;
    SdlImGuiWindow& operator=(const SdlImGuiWindow&) = delete;

    // Made hidden on first use, its text in a Japanese face of fontSize
    // pixels, in ImGui's light colours when asked; false when the system
    // refuses it.
    bool Open(int width, int height, Uint32 flags, float fontSize = 14.0f, bool lightStyle = false);
    bool IsOpen() const { return context_ != nullptr; }
    SDL_Window* Window() const { return window_; }
    // Whether the event is one of this window's input or window events.
    bool Owns(const SDL_Event& ev) const;
    // Hands the event to ImGui.
    void Feed(const SDL_Event& ev);
    // One frame: build() lays out the widgets; the window is cleared in the
    // dialog grey first.
    void Frame(const std::function<void()>& build);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ImGuiContext* context_ = nullptr;
};

}  // namespace qen
