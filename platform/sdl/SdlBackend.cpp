// The SDL backend: one window whose client area is the stage. Frames go
// straight into the window's own surface when its pixels are laid out as the
// engine's 32-bit ones (blue, green, red, fourth byte), and only the changed
// rectangles are sent to the display; otherwise through a streaming texture
// of that layout, uploaded rectangle by rectangle without a repack.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Cp932.h"
#include "platform/TBitmap.h"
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
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Init() {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The window's surface as the system's own framebuffer (shared memory
        // on X11), whose changed rectangles alone are sent to the display; a
        // surface through a renderer sends the whole window each time.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
        if (!WindowSurface() && !OpenRenderer()) return false;
        TBitmap black(width, height, pf32bit);
        const TRect all = Rect(0, 0, width, height);
        PresentAreas(black, std::span(&all, 1));
        return true;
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
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (dialog_ && dialog_->Handle(ev)) continue;
            if (!toolWindow_->Handle(ev)) Translate(ev, out);
        }
        toolWindow_->Draw();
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
        if (bytes == 0 || !window_) return;
        SDL_Surface* surface = WindowSurface();
        if (!surface && !texture_) return;
        rects_.clear();
        for (const TRect& area : areas) {
            TRect r = area;
            r.Left = std::max(r.Left, 0);
            r.Top = std::max(r.Top, 0);
            r.Right = std::min({r.Right, width_, frame.Width()});
            r.Bottom = std::min({r.Bottom, height_, frame.Height()});
            if (r.IsEmpty()) continue;
            if (surface) CopyToSurface(*surface, frame, r, bytes);
            else UploadToTexture(frame, r, bytes);
            rects_.push_back(SDL_Rect{r.Left, r.Top, r.Width(), r.Height()});
        }
        if (rects_.empty()) return;
        // One display update for the whole frame.
        if (surface) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
        else Redraw();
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
        if (window_) SDL_WarpMouseInWindow(window_, client.x, client.y);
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
    // The window's own surface when its pixels have the engine's layout.
    SDL_Surface* WindowSurface() {
        if (renderer_) return nullptr;  // the two ways to draw do not mix
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000 || s->format->Gmask != 0xFF00 ||
            s->format->Bmask != 0xFF || s->w < width_ || s->h < height_)
            return nullptr;
        return s;
    }

    bool OpenRenderer() {
        // No vertical sync: the engine paces its frames by the clock, and a
        // present that waits for the display would stretch every effect.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        if (texture_) SDL_DestroyTexture(texture_);
        // XRGB: in memory blue, green, red, an ignored byte, as the frames.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!texture_) return false;
        SDL_RenderSetLogicalSize(renderer_, width_, height_);  // input arrives in client pixels
        return true;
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

    void CopyToSurface(SDL_Surface& surface, const TBitmap& frame, const TRect& r, int bytes) {
        if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return;
        auto* base = static_cast<uint8_t*>(surface.pixels);
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            std::memcpy(base + size_t(y) * size_t(surface.pitch) + size_t(r.Left) * 4, Row32(frame, y, r, bytes),
                        size_t(r.Width()) * 4);
        if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    }

    void UploadToTexture(const TBitmap& frame, const TRect& r, int bytes) {
        const SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
        if (bytes == 4) {
            SDL_UpdateTexture(texture_, &rect, frame.ScanLine(r.Top) + size_t(r.Left) * 4, int(frame.RowBytes()));
            return;
        }
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const SDL_Rect row{r.Left, y, r.Width(), 1};
            SDL_UpdateTexture(texture_, &row, Row32(frame, y, r, bytes), r.Width() * 4);
        }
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

    void Redraw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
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
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                if (texture_) Redraw();
                else if (WindowSurface()) SDL_UpdateWindowSurface(window_);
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
            out.push_back(e);
            if (down) {
                if (const char ch = KeyPressCharFor(vk, e.shift)) {
                    InputEvent press;
                    press.type = InputEvent::Type::KeyPress;
                    press.ch = ch;
                    out.push_back(press);
                }
            }
            break;
        }
        case SDL_MOUSEMOTION:
            cursor_ = TPoint{ev.motion.x, ev.motion.y};
            e.type = InputEvent::Type::MouseMove;
            e.x = ev.motion.x;
            e.y = ev.motion.y;
            e.shift = ShiftFromSdl(SDL_GetModState(), ev.motion.state);
            out.push_back(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            TMouseButton button;
            if (!ButtonFromSdl(ev.button.button, button)) break;
            cursor_ = TPoint{ev.button.x, ev.button.y};
            const TShiftState shift = ShiftFromSdl(SDL_GetModState(), 0);
            if (ev.type == SDL_MOUSEBUTTONDOWN) {
                AppendMousePress(out, button, ev.button.clicks, ev.button.x, ev.button.y, shift);
            } else {
                e.type = InputEvent::Type::MouseUp;
                e.button = button;
                e.x = ev.button.x;
                e.y = ev.button.y;
                e.shift = shift;
                out.push_back(e);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.y == 0) break;  // vertical notches only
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
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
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
