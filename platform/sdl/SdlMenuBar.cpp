/*
 * Lays out and paints a menu bar by hand through an ImGui draw list, using ImGui for fonts and
 * shapes but none of its widgets. Bind ties a private context to the window's renderer, and until
 * that succeeds Draw does nothing. Draw first runs Layout, which stores the caption texts and
 * pixel boxes; HitTest and Covered read those same boxes, so they answer for the last frame drawn.
 * Methods that switch the current ImGui context put the caller's back before returning.
 */
#include "platform/sdl/SdlMenuBar.h"

#include <imgui.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/sdl/ImGuiJapaneseFont.h"

namespace qen {

namespace {

constexpr float kFontSize = 14.0f;
constexpr int kTopPad = 8;        // on each side of a top caption
constexpr int kItemHeight = 20;
constexpr int kLineHeight = 8;    // a separator's row
constexpr int kCheckColumn = 22;  // the check mark's room left of a caption

constexpr ImU32 Rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }
const ImU32 kFace = Rgb(240, 240, 240), kText = Rgb(0, 0, 0), kGrey = Rgb(150, 150, 150),
            kHot = Rgb(0, 120, 215), kHotText = Rgb(255, 255, 255), kFocus = Rgb(204, 228, 247),
            kEdge = Rgb(160, 160, 160), kPanel = Rgb(250, 250, 250);

}  // namespace

// The backend is shut down before its context goes, since its state lives there. If this context
// was the current one, null is restored instead of a dangling pointer.
SdlMenuBar::~SdlMenuBar() {
    if (!context_) return;
    Unbind();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

// Drops the renderer backend but keeps the context with its font, so a later Bind need not load
// the font again. Repeated calls do nothing.
void SdlMenuBar::Unbind() {
    if (!context_ || !renderer_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::SetCurrentContext(previous);
    renderer_ = nullptr;
}

bool SdlMenuBar::Bind(SDL_Renderer* renderer) {
    // ImGui accepts one renderer backend per context, so the old one has to go before Init.
    Unbind();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (!context_) {
        context_ = ImGui::CreateContext();
        // CreateContext leaves an already current context in place, so the new one is selected by
        // hand before its settings are touched.
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        AddJapaneseImGuiFont(kFontSize);
    }
    ImGui::SetCurrentContext(context_);
    const bool ok = ImGui_ImplSDLRenderer_Init(renderer);
    if (ok) renderer_ = renderer;
    ImGui::SetCurrentContext(previous);
    return ok;
}

// The rectangle starts at the window's corner and bounds both boxes: a strip of 640 x 20 and a
// drop-down ending at (200, 102) give 640 x 102. A closed drop-down is all zeros and adds nothing.
SDL_Rect SdlMenuBar::Covered() const {
    const int x1 = std::max(strip_.x1, dropDown_.x1), y1 = std::max(strip_.y1, dropDown_.y1);
    return SDL_Rect{0, 0, x1, y1};
}

// Needs context_ current and a frame begun, because CalcTextSize measures with that frame's font.
// Top captions stand side by side from x = 4: one 40 pixels wide gets the box 4 to 60, and the
// next starts at 60.
void SdlMenuBar::Layout(const TMainMenu& menu, const MenuBarState& state, int width) {
    strip_ = Box{0, 0, width, kHeight};
    tops_.clear();
    topTexts_.clear();
    int x = 4;
    for (int i = 0; i < menu.Items.Count(); ++i) {
        topTexts_.push_back(Cp932ToUtf8Lossy(menu.Items.Items(i).Caption));
        const int w = int(ImGui::CalcTextSize(topTexts_.back().c_str()).x) + 2 * kTopPad;
        tops_.push_back(Box{x, 0, x + w, kHeight});
        x += w;
    }
    items_.clear();
    itemTexts_.clear();
    dropDown_ = Box{0, 0, 0, 0};
    const int open = state.OpenTop();
    open_ = -1;
    // With nothing open, items_ and dropDown_ stay empty, so Draw paints no drop-down and HitTest
    // finds none.
    if (open < 0 || open >= menu.Items.Count()) return;
    open_ = open;
    const TMenuItem& top = menu.Items.Items(open);
    int textWidth = 0;
    for (int j = 0; j < top.Count(); ++j) {
        itemTexts_.push_back(Cp932ToUtf8Lossy(top.Items(j).Caption));
        textWidth = std::max(textWidth, int(ImGui::CalcTextSize(itemTexts_.back().c_str()).x));
    }
    const int w = textWidth + 2 * kCheckColumn;
    int x0 = tops_[size_t(open)].x0;
    // A drop-down that would pass the right edge moves left, but not beyond 0: at width 640, one
    // 144 wide starting at 600 is put at 496.
    if (x0 + w > width) x0 = std::max(0, width - w);
    int y = kHeight;
    for (int j = 0; j < top.Count(); ++j) {
        const int h = top.Items(j).IsLine() ? kLineHeight : kItemHeight;
        // Rows sit one pixel inside the frame. Item, separator, item give rows 21 to 41, 41 to 49
        // and 49 to 69, in a drop-down from 20 to 70.
        items_.push_back(Box{x0 + 1, y + 1, x0 + w - 1, y + 1 + h});
        y += h;
    }
    dropDown_ = Box{x0, kHeight, x0 + w, y + 2};
}

void SdlMenuBar::Draw(const TMainMenu& menu, const MenuBarState& state, int width, int windowHeight) {
    if (!context_ || !renderer_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    io.DisplaySize = ImVec2(float(std::max(outW, 1)), float(std::max(outH, std::max(windowHeight, 1))));
    // ImGui wants a positive time step; nothing here is animated, so a fixed one will do.
    io.DeltaTime = 1.0f / 60.0f;
    // The backend goes first because it builds the font atlas, which ImGui::NewFrame needs.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    Layout(menu, state, width);
    ImDrawList& d = *ImGui::GetForegroundDrawList();
    const float textDy = (kHeight - ImGui::GetTextLineHeight()) / 2;
    d.AddRectFilled(ImVec2(0, 0), ImVec2(float(width), float(kHeight)), kFace);
    d.AddLine(ImVec2(0, kHeight - 0.5f), ImVec2(float(width), kHeight - 0.5f), Rgb(220, 220, 220));
    for (size_t i = 0; i < tops_.size(); ++i) {
        const Box& b = tops_[i];
        const bool on = int(i) == state.FocusTop();
        if (on) d.AddRectFilled(ImVec2(float(b.x0), 1), ImVec2(float(b.x1), kHeight - 1.0f), kFocus);
        const bool enabled = menu.Items.Items(int(i)).Enabled;
        d.AddText(ImVec2(float(b.x0 + kTopPad), textDy), enabled ? kText : kGrey, topTexts_[i].c_str());
    }
    if (!items_.empty()) {
        // Layout fills items_ only after checking the open index against the menu, so it is valid
        // here.
        const TMenuItem& top = menu.Items.Items(state.OpenTop());
        d.AddRectFilled(ImVec2(float(dropDown_.x0), float(dropDown_.y0)), ImVec2(float(dropDown_.x1), float(dropDown_.y1)),
                        kPanel);
        d.AddRect(ImVec2(float(dropDown_.x0), float(dropDown_.y0)), ImVec2(float(dropDown_.x1), float(dropDown_.y1)), kEdge);
        for (size_t j = 0; j < items_.size(); ++j) {
            const Box& b = items_[j];
            const TMenuItem& item = top.Items(int(j));
            if (item.IsLine()) {
                const float y = (b.y0 + b.y1) / 2.0f;
                d.AddLine(ImVec2(float(b.x0 + 4), y), ImVec2(float(b.x1 - 4), y), kEdge);
                continue;
            }
            const bool hot = int(j) == state.Highlight();
            if (hot) d.AddRectFilled(ImVec2(float(b.x0), float(b.y0)), ImVec2(float(b.x1), float(b.y1)), kHot);
            const bool usable = item.Enabled && top.Enabled;
            // The highlight colour wins over grey, so a disabled item under the highlight is still
            // drawn in white.
            const ImU32 colour = hot ? kHotText : usable ? kText : kGrey;
            const float ty = b.y0 + (kItemHeight - ImGui::GetTextLineHeight()) / 2;
            if (item.Checked) {
                const float cx = float(b.x0 + 7), cy = float(b.y0 + kItemHeight / 2);
                d.AddLine(ImVec2(cx, cy), ImVec2(cx + 3, cy + 4), colour, 2.0f);
                d.AddLine(ImVec2(cx + 3, cy + 4), ImVec2(cx + 10, cy - 4), colour, 2.0f);
            }
            d.AddText(ImVec2(float(b.x0 - 1 + kCheckColumn), ty), colour, itemTexts_[j].c_str());
        }
    }
    ImGui::Render();
    // This issues the draw calls while context_ is still current; presenting the renderer is left
    // to the caller.
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
}

// Boxes exclude their right and bottom edges, so neighbours never both match. Disabled items and
// separators are reported like others, and it is for the caller to tell them apart. The
// drop-down's frame gives item -1, and the strip beside the captions gives onMenu with top -1.
SdlMenuBar::Hit SdlMenuBar::HitTest(int x, int y) const {
    Hit hit;
    if (dropDown_.Contains(x, y)) {
        hit.onMenu = true;
        for (size_t j = 0; j < items_.size(); ++j) {
            if (items_[j].Contains(x, y)) {
                hit.item = int(j);
                break;
            }
        }
        hit.inDropDown = true;
        hit.top = open_;
        return hit;
    }
    if (!strip_.Contains(x, y)) return hit;
    hit.onMenu = true;
    for (size_t i = 0; i < tops_.size(); ++i)
        if (tops_[i].Contains(x, y)) hit.top = int(i);
    return hit;
}

}  // namespace qen
