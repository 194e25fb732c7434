// The SDL backend: one window whose client area is the stage, under the
// window's menu bar. Presented rectangles go into a copy of the stage laid
// out as the engine's 32-bit pixels (blue, green, red, fourth byte) and from
// there into the window's own surface (the system's framebuffer), 1:1 under
// the bar or scaled in full screen over the backdrop, and only the changed
// rectangles are sent to the display. The menu bar is drawn into the same
// surface with Dear ImGui through a software renderer.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/Cp932.h"
#include "platform/MenuBarState.h"
#include "platform/TBitmap.h"
#include "platform/sdl/SdlMenuBar.h"
#include "platform/sdl/SdlMessageDlg.h"
#include "platform/sdl/SdlDialogWindow.h"
#include "platform/sdl/SdlFolderDialog.h"
#include "platform/sdl/SdlToolWindow.h"

namespace qen {
namespace {

TShiftState ShiftFromSdl(Uint16 mod, Uint32 buttons) {
    TShiftState s = 0;
    if (mod & KMOD_SHIFT) s |= ssShift;
    if (mod & KMOD_CTRL) s |= ssCtrl;
    if (mod & KMOD_ALT) s |= ssAlt;
    if (buttons & SDL_BUTTON_LMASK) s |= ssLeft;
    if (buttons & SDL_BUTTON_RMASK) s |= ssRight;
    if (buttons & SDL_BUTTON_MMASK) s |= ssMiddle;
    return s;
}

bool ButtonFromSdl(Uint8 sdlButton, TMouseButton& out) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: out = mbLeft; return true;
    case SDL_BUTTON_RIGHT: out = mbRight; return true;
    case SDL_BUTTON_MIDDLE: out = mbMiddle; return true;
    default: return false;  // extra buttons have no place in the engine
    }
}

uint16_t VirtualKeyFromSdl(const SDL_Keysym& k) {
    // Printable keys' keycodes are the layout's character for the key.
    const uint32_t layoutChar = (k.sym & SDLK_SCANCODE_MASK) ? 0 : uint32_t(k.sym);
    return VirtualKeyFromKey(layoutChar < 0x80 ? layoutChar : 0, uint32_t(k.scancode));  // scancodes are HID usages
}

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override {
        dialog_.reset();
        toolWindow_.reset();
        menuBar_.reset();  // its textures belong to the menu's renderer
        if (menuRenderer_) SDL_DestroyRenderer(menuRenderer_);
        if (backdrop_) SDL_FreeSurface(backdrop_);
        if (stage_) SDL_FreeSurface(stage_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Init() {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The window's surface as the system's own framebuffer (shared memory
        // on X11), whose changed rectangles alone are sent to the display; a
        // surface through a renderer sends the whole window each time.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The stage scaled in full screen keeps its pixels sharp.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        // The engine's own handlers take the quit signals (QuitSignals).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            SDL_Log("video: %s", SDL_GetError());
            return false;
        }
        SDL_StopTextInput();  // key-press characters come from the keys, without composition
        return true;
    }

    std::string_view Name() const override { return "sdl"; }

    bool OpenWindow(int32_t width, int32_t height) override {
        if (width <= 0 || height <= 0) return false;
        if (!window_) {
            window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
            if (!window_) return false;
            dialogs_.SetOwner(window_);
        } else {
            SDL_SetWindowSize(window_, width, height);
        }
        width_ = width;
        height_ = height;
        barHeight_ = 0;
        boundSurface_ = nullptr;
        if (stage_) SDL_FreeSurface(stage_);
        stage_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        if (!stage_) return false;
        SDL_FillRect(stage_, nullptr, 0);
        if (!Surface()) return false;
        Redraw();
        return true;
    }

    void SetMenuBar(TMainMenu* menu) override {
        menu_.SetWindowMenu(menu);
        Redraw();
    }
    void ShowMenuOverlay(TMainMenu* menu) override {
        if (menu == nullptr && !menu_.OverlayShown()) return;
        menu_.ShowOverlay(menu);
        Redraw();
    }
    bool MenuOverlayShown() const override { return menu_.OverlayShown(); }
    void FocusMenuBar() override {
        menu_.Focus();
        Redraw();
    }
    bool MenuLoopActive() const override { return menu_.Active(); }
    TMenuItem* MenuItemAt(int which, int top, int item) override { return menu_.ItemAt(which, top, item); }

    bool SetFullScreen(bool on) override {
        if (!window_) return false;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        fullScreen_ = on;
        boundSurface_ = nullptr;
        menu_.Close();
        UpdateBarHeight();
        Redraw();
        return true;
    }

    void ShowBackdrop(const TBitmap* picture) override {
        backdropShown_ = false;
        if (picture && picture->PixelFormat() == pf32bit && picture->Width() > 0 && picture->Height() > 0) {
            if (backdrop_ && (backdrop_->w != picture->Width() || backdrop_->h != picture->Height())) {
                SDL_FreeSurface(backdrop_);
                backdrop_ = nullptr;
            }
            if (!backdrop_)
                backdrop_ = SDL_CreateRGBSurfaceWithFormat(0, picture->Width(), picture->Height(), 32, SDL_PIXELFORMAT_RGB888);
            if (backdrop_) {
                for (int32_t y = 0; y < picture->Height(); ++y)
                    std::memcpy(static_cast<uint8_t*>(backdrop_->pixels) + size_t(y) * size_t(backdrop_->pitch),
                                picture->ScanLine(y), size_t(picture->Width()) * 4);
                backdropShown_ = true;
            }
        }
        Redraw();
    }

    void MoveWindow(int32_t left, int32_t top) override {
        if (window_) SDL_SetWindowPosition(window_, left, top);
    }

    TPoint WindowPosition() const override {
        int x = 0, y = 0;
        if (window_) SDL_GetWindowPosition(window_, &x, &y);
        return TPoint{x, y};
    }

    void SetCaption(std::string_view cp932) override {
        caption_ = Cp932ToUtf8Lossy(cp932);
        if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
    }

    void Poll(std::vector<InputEvent>& out) override {
        menu_.Validate();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (dialog_ && dialog_->Handle(ev)) continue;
            if (!toolWindow_->Handle(ev)) Translate(ev, out);
            menu_.TakeEvents(out);
        }
        menu_.TakeEvents(out);
        toolWindow_->Draw();
        // The engine changes its menus between polls (rebuilt, greyed,
        // checked) and the player moves through them: the bar shows it.
        if (MenuSignature() != shownSignature_) Redraw();
        if (dialog_) dialog_->Draw();
    }

    void ShowDialog(DialogForm* form) override {
        dialog_.reset();
        if (form) dialog_ = std::make_unique<SdlDialogWindow>(window_, *form);
    }

    void ShowToolWindow(const ToolWindowContent* content) override { toolWindow_->Show(content); }
    std::vector<ToolWindowEdit> TakeToolWindowEdits() override { return toolWindow_->TakeEdits(); }
    void ChooseFolder(FolderChooser& chooser) override { RunSdlFolderDialog(chooser, window_); }

    void WaitForInput(uint32_t timeoutMs) override {
        // An open dialog is drawn again at a frame's pace (hover, a list that opens).
        constexpr uint32_t kDialogFrameMs = 16;
        if (dialog_ && timeoutMs > kDialogFrameMs) timeoutMs = kDialogFrameMs;
        SDL_WaitEventTimeout(nullptr, int(timeoutMs));
    }

    void Present(const TBitmap& frame, const TRect& area) override { PresentAreas(frame, std::span(&area, 1)); }

    void PresentAreas(const TBitmap& frame, std::span<const TRect> areas) override {
        const int bytes = frame.PixelFormat() == pf32bit ? 4 : frame.PixelFormat() == pf24bit ? 3 : 0;
        if (bytes == 0 || !window_ || !stage_) return;
        SDL_Surface* surface = Surface();
        if (!surface) return;
        rects_.clear();
        for (const TRect& area : areas) {
            TRect r = area;
            r.Left = std::max(r.Left, 0);
            r.Top = std::max(r.Top, 0);
            r.Right = std::min({r.Right, width_, frame.Width()});
            r.Bottom = std::min({r.Bottom, height_, frame.Height()});
            if (r.IsEmpty()) continue;
            CopyToStage(frame, r, bytes);
            rects_.push_back(ShowStageRect(*surface, r));
        }
        if (rects_.empty()) return;
        // A drop-down or the full-screen bar lies over the stage: drawn again
        // over what came.
        if (DrawnBar() && (fullScreen_ || menu_.OpenTop() >= 0)) rects_.push_back(DrawMenu(*surface));
        // One display update for the whole frame.
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }

    bool IsDown(uint16_t vk) const override {
        switch (vk) {
        case VK_LBUTTON: return MouseButtons() & SDL_BUTTON_LMASK;
        case VK_RBUTTON: return MouseButtons() & SDL_BUTTON_RMASK;
        case VK_MBUTTON: return MouseButtons() & SDL_BUTTON_MMASK;
        case VK_SHIFT: return SDL_GetModState() & KMOD_SHIFT;
        case VK_CONTROL: return SDL_GetModState() & KMOD_CTRL;
        case VK_MENU: return SDL_GetModState() & KMOD_ALT;
        default: return vk < 256 && keys_[vk];
        }
    }

    TPoint CursorPos() const override { return cursor_; }
    void WarpCursor(TPoint client) override {
        const SDL_Rect stage = StageRect();
        if (window_ && width_ > 0 && height_ > 0)
            SDL_WarpMouseInWindow(window_, stage.x + client.x * stage.w / width_, stage.y + client.y * stage.h / height_);
        cursor_ = client;
    }

    ScreenInfo Screen() const override {
        SDL_DisplayMode mode{};
        ScreenInfo info;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            info.width = mode.w;
            info.height = mode.h;
            info.bitsPerPixel = int(SDL_BITSPERPIXEL(mode.format));
            if (info.bitsPerPixel == 24 && SDL_BYTESPERPIXEL(mode.format) == 4) info.bitsPerPixel = 32;
        }
        return info;
    }

    MessageDlgBackend& Dialogs() override { return dialogs_; }

private:
    // Where the stage lies in the window: under the menu bar, or scaled to
    // fit the screen with its aspect kept.
    SDL_Rect StageRect() const {
        if (!fullScreen_ || !window_) return SDL_Rect{0, barHeight_, width_, height_};
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0 || width_ <= 0 || height_ <= 0) return SDL_Rect{0, 0, width_, height_};
        const double scale = std::min(double(w) / width_, double(h) / height_);
        const int sw = int(width_ * scale), sh = int(height_ * scale);
        return SDL_Rect{(w - sw) / 2, (h - sh) / 2, sw, sh};
    }

    // A window point in client pixels, clamped to the stage; false when it
    // lies outside the stage.
    bool ToClient(int wx, int wy, TPoint& client) const {
        const SDL_Rect r = StageRect();
        const bool inside = wx >= r.x && wy >= r.y && wx < r.x + r.w && wy < r.y + r.h;
        const int x = r.w > 0 ? int(int64_t(wx - r.x) * width_ / r.w) : 0;
        const int y = r.h > 0 ? int(int64_t(wy - r.y) * height_ / r.h) : 0;
        client = TPoint{std::clamp(x, 0, std::max(width_ - 1, 0)), std::clamp(y, 0, std::max(height_ - 1, 0))};
        return inside;
    }

    // The bar drawn now: the full-screen one while shown, else the window's.
    const TMainMenu* DrawnBar() const {
        if (menu_.OverlayShown()) return fullScreen_ ? menu_.Shown() : nullptr;
        return !fullScreen_ && menu_.WindowBarVisible() ? menu_.Shown() : nullptr;
    }

    // The window grows by the bar's strip so that the stage keeps its size.
    void UpdateBarHeight() {
        if (fullScreen_ || !window_) return;
        const int want = menu_.WindowBarVisible() ? menuBar_->Height() : 0;
        if (want == barHeight_) return;
        barHeight_ = want;
        SDL_SetWindowSize(window_, width_, height_ + barHeight_);
        boundSurface_ = nullptr;
    }

    uint64_t MenuSignature() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        auto item = [&mix](const TMenuItem& t) {
            mix(std::hash<std::string>{}(t.Caption) + (t.Enabled ? 1 : 0) + (t.Checked ? 2 : 0));
        };
        mix(uint64_t(menu_.FocusTop() + 1) | uint64_t(menu_.OpenTop() + 1) << 8 | uint64_t(menu_.Highlight() + 1) << 16);
        mix(menu_.OverlayShown() ? 1 : 0);
        mix(uint64_t(barHeight_) << 1 | (fullScreen_ ? 1 : 0));
        const TMainMenu* m = menu_.Shown();
        if (!m) return h;
        for (int i = 0; i < m->Items.Count(); ++i) {
            const TMenuItem& t = m->Items.Items(i);
            item(t);
            for (int j = 0; j < t.Count(); ++j) item(t.Items(j));
        }
        return h;
    }

    // Rows of 24-bit frames become 32-bit ones in scratch_.
    const uint8_t* Row32(const TBitmap& frame, int32_t y, const TRect& r, int bytes) {
        const uint8_t* src = frame.ScanLine(y) + size_t(r.Left) * size_t(bytes);
        if (bytes == 4) return src;
        scratch_.resize(size_t(r.Width()));
        for (int32_t x = 0; x < r.Width(); ++x, src += 3)
            scratch_[size_t(x)] = (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
        return reinterpret_cast<const uint8_t*>(scratch_.data());
    }

    // The buttons as the last events left them, taking in new events at most
    // once a millisecond: a wait for a button's release sees it, and key
    // queries never touch the queue.
    Uint32 MouseButtons() const {
        const Uint32 now = SDL_GetTicks();
        if (now != lastPump_) {
            lastPump_ = now;
            SDL_PumpEvents();
        }
        return SDL_GetMouseState(nullptr, nullptr);
    }

    // The window's surface, with the menu's renderer drawing into it (both
    // made again when the window's size changed).
    SDL_Surface* Surface() {
        if (!window_) return nullptr;
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return nullptr;
        if (s != boundSurface_ || !menuRenderer_) {
            menuBar_->Unbind();
            if (menuRenderer_) SDL_DestroyRenderer(menuRenderer_);
            menuRenderer_ = SDL_CreateSoftwareRenderer(s);
            if (menuRenderer_) menuBar_->Bind(menuRenderer_);
            boundSurface_ = s;
        }
        return s;
    }

    void CopyToStage(const TBitmap& frame, const TRect& r, int bytes) {
        auto* base = static_cast<uint8_t*>(stage_->pixels);
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            std::memcpy(base + size_t(y) * size_t(stage_->pitch) + size_t(r.Left) * 4, Row32(frame, y, r, bytes),
                        size_t(r.Width()) * 4);
    }

    // Client rectangle r of the stage into the window: 1:1 under the bar, or
    // scaled (each edge where the whole stage's scaling puts it). The
    // window rectangle it covers.
    SDL_Rect ShowStageRect(SDL_Surface& surface, const TRect& r) {
        SDL_Rect src{r.Left, r.Top, r.Width(), r.Height()};
        const SDL_Rect st = StageRect();
        if (!fullScreen_) {
            SDL_Rect dst{st.x + r.Left, st.y + r.Top, r.Width(), r.Height()};
            SDL_BlitSurface(stage_, &src, &surface, &dst);
            return dst;
        }
        auto edge = [](int origin, int extent, int full, int at) { return origin + int(int64_t(at) * extent / full); };
        const int x0 = edge(st.x, st.w, width_, r.Left), x1 = edge(st.x, st.w, width_, r.Right);
        const int y0 = edge(st.y, st.h, height_, r.Top), y1 = edge(st.y, st.h, height_, r.Bottom);
        SDL_Rect dst{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
        const SDL_Rect covered = dst;
        SDL_BlitScaled(stage_, &src, &surface, &dst);
        return covered;
    }

    // The bar drawn over the surface; the window rectangle it may cover.
    SDL_Rect DrawMenu(SDL_Surface& surface) {
        const TMainMenu* bar = DrawnBar();
        if (!bar || !menuRenderer_) return SDL_Rect{0, 0, 0, 0};
        menuBar_->Draw(*bar, menu_, surface.w, surface.h);
        SDL_RenderFlush(menuRenderer_);
        return menuBar_->Covered();
    }

    void Redraw() {
        if (!window_ || !stage_) return;
        UpdateBarHeight();
        SDL_Surface* surface = Surface();
        if (!surface) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        if (fullScreen_ && backdropShown_ && backdrop_) SDL_BlitScaled(backdrop_, nullptr, surface, nullptr);
        ShowStageRect(*surface, Rect(0, 0, width_, height_));
        DrawMenu(*surface);
        SDL_UpdateWindowSurface(window_);
        shownSignature_ = MenuSignature();
    }

    // A pointer event on the menu: true when the menu took it.
    bool RouteToMenu(int wx, int wy, bool press, bool release) {
        if (release) return std::exchange(menuPress_, false);
        const SdlMenuBar::Hit hit = DrawnBar() ? menuBar_->HitTest(wx, wy) : SdlMenuBar::Hit{};
        if (!menu_.Active() && !hit.onMenu) return false;
        if (hit.inDropDown && hit.item < 0) return true;  // its frame
        menu_.Pointer(hit.onMenu ? hit.top : -1, hit.item, press);
        if (press) menuPress_ = true;
        return true;
    }

    static InputEvent BackdropEvent(TMouseButton button, bool down) {
        InputEvent e;
        e.type = InputEvent::Type::Backdrop;
        e.button = button;
        e.key = down ? 1 : 0;
        return e;
    }

    void Translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
        InputEvent e;
        switch (ev.type) {
        case SDL_QUIT:
            e.type = InputEvent::Type::Close;
            out.push_back(e);
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                e.type = InputEvent::Type::Close;
                out.push_back(e);
            } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                boundSurface_ = nullptr;  // the window's surface is made again
                Redraw();
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                Redraw();
            } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                menu_.Close();  // the menu loop ends when the window loses the keyboard
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const uint16_t vk = VirtualKeyFromSdl(ev.key.keysym);
            if (vk == 0) break;
            const bool down = ev.type == SDL_KEYDOWN;
            keys_[vk] = down;
            e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.key = vk;
            e.shift = ShiftFromSdl(ev.key.keysym.mod, SDL_GetMouseState(nullptr, nullptr));
            if (menu_.Key(e)) break;
            out.push_back(e);
            if (down && !menu_.Active()) {
                if (const char ch = KeyPressCharFor(vk, e.shift)) {
                    InputEvent press;
                    press.type = InputEvent::Type::KeyPress;
                    press.ch = ch;
                    out.push_back(press);
                }
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (RouteToMenu(ev.motion.x, ev.motion.y, false, false)) break;
            TPoint at;
            ToClient(ev.motion.x, ev.motion.y, at);
            cursor_ = at;
            e.type = InputEvent::Type::MouseMove;
            e.x = at.x;
            e.y = at.y;
            e.shift = ShiftFromSdl(SDL_GetModState(), ev.motion.state);
            out.push_back(e);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            TMouseButton button;
            if (!ButtonFromSdl(ev.button.button, button)) break;
            const bool press = ev.type == SDL_MOUSEBUTTONDOWN;
            if (RouteToMenu(ev.button.x, ev.button.y, press, !press && menuPress_)) break;
            TPoint at;
            const bool onStage = ToClient(ev.button.x, ev.button.y, at);
            const uint8_t bit = uint8_t(1u << button);
            if (!press && (backdropPress_ & bit)) {
                backdropPress_ &= uint8_t(~bit);
                out.push_back(BackdropEvent(button, false));
                break;
            }
            if (!onStage) {
                // Around the scaled stage lies the backdrop: its clicks count
                // as the game's.
                if (press && fullScreen_ && backdropShown_) {
                    backdropPress_ |= bit;
                    out.push_back(BackdropEvent(button, true));
                }
                break;
            }
            cursor_ = at;
            const TShiftState shift = ShiftFromSdl(SDL_GetModState(), 0);
            if (press) {
                AppendMousePress(out, button, ev.button.clicks, at.x, at.y, shift);
            } else {
                e.type = InputEvent::Type::MouseUp;
                e.button = button;
                e.x = at.x;
                e.y = at.y;
                e.shift = shift;
                out.push_back(e);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.y == 0 || menu_.Active()) break;  // vertical notches only
            const int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            e.type = InputEvent::Type::Wheel;
            e.wheelDelta = notches * 120;
            e.x = cursor_.x;
            e.y = cursor_.y;
            e.shift = ShiftFromSdl(SDL_GetModState(), SDL_GetMouseState(nullptr, nullptr));
            out.push_back(e);
            break;
        }
        default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* stage_ = nullptr;     // the stage as last presented
    SDL_Surface* backdrop_ = nullptr;
    SDL_Surface* boundSurface_ = nullptr;  // the window surface menuRenderer_ draws into
    SDL_Renderer* menuRenderer_ = nullptr;
    bool backdropShown_ = false;
    uint8_t backdropPress_ = 0;  // buttons that went down on the backdrop
    int32_t width_ = 0;
    int32_t height_ = 0;
    int barHeight_ = 0;
    bool fullScreen_ = false;
    MenuBarState menu_;
    std::unique_ptr<SdlMenuBar> menuBar_ = std::make_unique<SdlMenuBar>();
    bool menuPress_ = false;  // a press the menu took: its release is the menu's too
    uint64_t shownSignature_ = 0;
    std::vector<uint32_t> scratch_;
    std::vector<SDL_Rect> rects_;
    mutable Uint32 lastPump_ = 0;
    std::string caption_ = "QenEngine";
    bool keys_[256] = {};
    TPoint cursor_;
    SdlMessageDlg dialogs_;
    std::unique_ptr<SdlToolWindow> toolWindow_ = std::make_unique<SdlToolWindow>();
    std::unique_ptr<SdlDialogWindow> dialog_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace qen
