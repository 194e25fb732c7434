// The SDL backend: one window whose client area is the stage, drawn from a
// streaming texture that holds the last presented frame.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Cp932.h"
#include "platform/TBitmap.h"
#include "platform/sdl/SdlMessageDlg.h"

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
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Init() {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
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
            // No vertical sync: the engine paces its frames by the clock, and a
            // present that waits for the display would stretch every effect.
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            if (!renderer_) return false;
            dialogs_.SetOwner(window_);
        } else {
            SDL_SetWindowSize(window_, width, height);
        }
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) return false;
        SDL_RenderSetLogicalSize(renderer_, width, height);  // input arrives in client pixels
        width_ = width;
        height_ = height;
        pixels_.assign(size_t(width) * size_t(height), 0xFF000000u);
        Show(Rect(0, 0, width, height));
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
        while (SDL_PollEvent(&ev)) Translate(ev, out);
    }

    void WaitForInput(uint32_t timeoutMs) override { SDL_WaitEventTimeout(nullptr, int(timeoutMs)); }

    void Present(const TBitmap& frame, const TRect& area) override {
        if (!texture_) return;
        const int bytes = frame.PixelFormat() == pf32bit ? 4 : frame.PixelFormat() == pf24bit ? 3 : 0;
        if (bytes == 0) return;
        TRect r = area;
        r.Left = std::max(r.Left, 0);
        r.Top = std::max(r.Top, 0);
        r.Right = std::min({r.Right, width_, frame.Width()});
        r.Bottom = std::min({r.Bottom, height_, frame.Height()});
        if (r.IsEmpty()) return;
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const uint8_t* src = frame.ScanLine(y) + size_t(r.Left) * bytes;
            uint32_t* dst = &pixels_[size_t(y) * size_t(width_) + size_t(r.Left)];
            for (int32_t x = r.Left; x < r.Right; ++x, src += bytes)
                *dst++ = 0xFF000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
        }
        Show(r);
    }

    bool IsDown(uint16_t vk) const override {
        SDL_PumpEvents();
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        switch (vk) {
        case VK_LBUTTON: return buttons & SDL_BUTTON_LMASK;
        case VK_RBUTTON: return buttons & SDL_BUTTON_RMASK;
        case VK_MBUTTON: return buttons & SDL_BUTTON_MMASK;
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
    void Show(const TRect& r) {
        const SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
        SDL_UpdateTexture(texture_, &rect, &pixels_[size_t(r.Top) * size_t(width_) + size_t(r.Left)],
                          int(width_ * 4));
        Redraw();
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
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED && texture_) {
                Redraw();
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
    std::vector<uint32_t> pixels_;
    std::string caption_ = "QenEngine";
    bool keys_[256] = {};
    TPoint cursor_;
    SdlMessageDlg dialogs_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace qen
