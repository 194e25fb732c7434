#pragma once
// The menu bar of the SDL window, drawn with Dear ImGui (its own context) in
// the window's renderer: the strip of top captions, the open drop-down with
// check marks, grey items and separator lines, and the highlight of the item
// the keyboard or pointer is on. It also finds what lies under a point of the
// window, from the places it last drew.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/MenuBarState.h"

struct ImGuiContext;

namespace qen {

class SdlMenuBar {
public:
    SdlMenuBar() = default;
    ~SdlMenuBar();
    SdlMenuBar(const SdlMenuBar&) = delete;
    SdlMenuBar& operator=(const SdlMenuBar&) = delete;

    // Draws with renderer from now on (its context made at the first call);
    // Unbind lets go of the renderer's textures before it goes.
    bool Bind(SDL_Renderer* renderer);
    void Unbind();
    // The strip's height in window pixels.
    int Height() const { return kHeight; }
    // Draws menu across `width` pixels at the window's top, as state has it.
    void Draw(const TMainMenu& menu, const MenuBarState& state, int width, int windowHeight);

    struct Hit {
        bool onMenu = false;  // over the strip or the open drop-down
        bool inDropDown = false;
        int top = -1;
        int item = -1;        // in the open drop-down; -1 on the strip
    };
    Hit HitTest(int x, int y) const;
    // The window rectangle the last drawing covered: the strip and the open
    // drop-down.
    SDL_Rect Covered() const;

private:
    static constexpr int kHeight = 20;
    struct Box {
        int x0, y0, x1, y1;
        bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    void Layout(const TMainMenu& menu, const MenuBarState& state, int width);

    SDL_Renderer* renderer_ = nullptr;
    ImGuiContext* context_ = nullptr;
    Box strip_{0, 0, 0, 0};
    std::vector<Box> tops_;
    Box dropDown_{0, 0, 0, 0};
    std::vector<Box> items_;
    int open_ = -1;  // the top whose drop-down items_ lays out
    std::vector<std::string> topTexts_, itemTexts_;  // UTF-8
};

}  // namespace qen
