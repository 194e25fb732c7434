// The back-log view's default button picture: 72 x 480 pixels, three frames
// of 24 pixels side by side (normal, hovered, disabled) for each of the seven
// buttons, drawn here so that a game that brings no log parts of its own
// still has working buttons. Rows: up 0, down 80, page up 160, page down
// 240, home 320 and end 360 (40 high), close 400.
#include <cstdlib>

#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

constexpr int32_t kFrame = kLogPartsWidth / 3;

struct Shade {
    uint32_t face, edge, glyph;  // 0x00RRGGBB
};
constexpr Shade kShades[3] = {
    {0x303848, 0x5A6478, 0xE8ECF4},  // normal
    {0x4A5A78, 0x8CA0C8, 0xFFFFFF},  // hovered
    {0x26282C, 0x3A3C40, 0x6A6C70},  // disabled
};

class Painter {
public:
    explicit Painter(TBitmap& b) : b_(b) {}
    void Pixel(int32_t x, int32_t y, uint32_t rgb) {
        if (x < 0 || y < 0 || x >= b_.Width() || y >= b_.Height()) return;
        uint8_t* p = b_.ScanLine(y) + size_t(x) * 4;
        p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = 0;
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) Pixel(x, y, rgb);
    }
    // A filled triangle with its tip at (cx, tipY), `height` rows towards
    // the base (negative: the base lies above the tip).
    void Triangle(int32_t cx, int32_t tipY, int32_t height, uint32_t rgb) {
        const int32_t rows = std::abs(height), dir = height < 0 ? -1 : 1;
        for (int32_t k = 0; k < rows; ++k) Fill(cx - k, tipY + dir * k, cx + k + 1, tipY + dir * k + 1, rgb);
    }
    void Cross(int32_t cx, int32_t cy, int32_t r, uint32_t rgb) {
        for (int32_t k = -r; k <= r; ++k) {
            Fill(cx + k - 1, cy + k, cx + k + 1, cy + k + 1, rgb);
            Fill(cx + k - 1, cy - k, cx + k + 1, cy - k + 1, rgb);
        }
    }

private:
    TBitmap& b_;
};

enum class Glyph { kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kClose };

struct Row {
    int32_t top, height;
    Glyph glyph;
};
constexpr Row kRows[] = {
    {0, 80, Glyph::kUp},      {80, 80, Glyph::kDown}, {160, 80, Glyph::kPageUp}, {240, 80, Glyph::kPageDown},
    {320, 40, Glyph::kHome},  {360, 40, Glyph::kEnd}, {400, 80, Glyph::kClose},
};

void DrawGlyph(Painter& p, Glyph g, int32_t cx, int32_t cy, uint32_t rgb) {
    switch (g) {
    case Glyph::kUp: p.Triangle(cx, cy - 4, 8, rgb); break;
    case Glyph::kDown: p.Triangle(cx, cy + 4, -8, rgb); break;
    case Glyph::kPageUp: p.Triangle(cx, cy - 9, 8, rgb), p.Triangle(cx, cy + 1, 8, rgb); break;
    case Glyph::kPageDown: p.Triangle(cx, cy + 9, -8, rgb), p.Triangle(cx, cy - 1, -8, rgb); break;
    case Glyph::kHome: p.Fill(cx - 7, cy - 7, cx + 8, cy - 5, rgb), p.Triangle(cx, cy - 3, 8, rgb); break;
    case Glyph::kEnd: p.Fill(cx - 7, cy + 6, cx + 8, cy + 8, rgb), p.Triangle(cx, cy + 4, -8, rgb); break;
    case Glyph::kClose: p.Cross(cx, cy, 6, rgb); break;
    }
}

}  // namespace

std::unique_ptr<TBitmap> MakeDefaultLogParts() {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(kLogPartsWidth, kLogPartsHeight);
    Painter p(*b);
    for (const Row& r : kRows) {
        for (int frame = 0; frame < 3; ++frame) {
            const Shade& s = kShades[frame];
            const int32_t x0 = frame * kFrame;
            p.Fill(x0, r.top, x0 + kFrame, r.top + r.height, s.edge);
            p.Fill(x0 + 1, r.top + 1, x0 + kFrame - 1, r.top + r.height - 1, s.face);
            DrawGlyph(p, r.glyph, x0 + kFrame / 2, r.top + r.height / 2, s.glyph);
        }
    }
    return b;
}

}  // namespace qen
