/*
 * Turns recipe text into checked drawing steps and then paints those steps into pixel buffers.
 * Parsing goes line by line: a "picture" line opens a new entry, and later lines are added to the
 * newest entry until the next one opens. Each step is checked against a table of shapes, so the
 * painter reads its arguments by index without checking them again. Painting starts from zeroed
 * buffers and applies the steps in written order, so later shapes cover earlier ones. Colour and
 * mask share the same drawing code and differ in the number of channels.
 */
#include "tools/qendemo/PictureRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qen::demo {

namespace {

// The message in ParseHead spells this limit out as 4096, so the two have to change together. At
// the limit the colour buffer takes 4096 * 4096 * 3 bytes, which is 48 MiB.
constexpr int32_t kMaxSide = 4096;
constexpr int64_t kMaxNumber = 100000;  // positions and sizes stay far from int overflow

// Per shape: the number of arguments, which of them are colours (or mask
// values), and which are sizes that must be above 0.
struct ShapeForm {
    const char* name;
    size_t count;
    // Both lists hold argument positions counted from 0 after the shape's name, the same positions
    // Draw uses to index the step's args.
    std::vector<size_t> colours;
    std::vector<size_t> sizes;
};

// Built once on first use and never changed, so the pointers FindShape hands out stay valid. A new
// shape needs an entry here and a branch in Draw that agrees on the argument order.
const std::vector<ShapeForm>& ShapeForms() {
    static const std::vector<ShapeForm> forms = {
        {"fill", 1, {0}, {}},
        {"rect", 5, {4}, {2, 3}},
        {"vgradient", 6, {4, 5}, {2, 3}},
        {"hgradient", 6, {4, 5}, {2, 3}},
        {"disc", 4, {3}, {2}},
        {"ring", 5, {4}, {2, 3}},
        {"diamond", 5, {4}, {2, 3}},
        {"checker", 7, {5, 6}, {2, 3, 4}},
        {"waves", 7, {5, 6}, {2, 3, 4}},
    };
    return forms;
}

const ShapeForm* FindShape(const std::string& name) {
    for (const ShapeForm& f : ShapeForms())
        if (name == f.name) return &f;
    return nullptr;
}

// Takes a whole decimal number and nothing after it. The empty word is refused first because
// strtoll would stop at its terminator and let it pass as 0. A number too long for 64 bits comes
// back from strtoll as the largest or smallest value, which the range test then refuses.
bool ParseInteger(const std::string& word, int64_t& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || v < -kMaxNumber || v > kMaxNumber) return false;
    value = v;
    return true;
}

// Exactly six hex digits, so the conversion cannot overflow and a "0x" prefix fails on its "x".
// "FF8000" becomes 0xFF8000, which Mix later splits into 255, 128 and 0.
bool ParseColour(const std::string& word, int64_t& value) {
    if (word.size() != 6 || !std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(uint8_t(c)); }))
        return false;
    value = std::strtoll(word.c_str(), nullptr, 16);
    return true;
}

// A path below "Top": plain components of letters, digits, "_", "-" and ".",
// none of them "." or "..", ending in ".lag" or ".bmp".
bool ValidPath(const std::string& path) {
    // The trailing slash needs its own test, because getline reports no empty last part for "a/".
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!std::isalnum(uint8_t(c)) && c != '_' && c != '-' && c != '.') return false;
    }
    // The comparison is exact, so ".BMP" is refused, and a path of only four characters has no
    // room for a name before its extension.
    const std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
    return ext == ".lag" || ext == ".bmp";
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    // Without a "#", find gives npos and substr keeps the whole line. Splitting on white space
    // also drops the carriage return of a CR LF line.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Expects at least one word, and a fresh step because the arguments are appended. For "mask disc
// 10 10 5 255" the shape is word 1, at ends as 2, and the remaining four words match the form's
// count.
bool ParseStep(const std::vector<std::string>& words, int line, RecipeStep& step, std::string& why) {
    size_t at = 0;
    step.line = line;
    step.onMask = words[0] == "mask";
    if (step.onMask) ++at;
    if (at >= words.size()) {
        why = "a mask step needs a shape";
        return false;
    }
    step.shape = words[at++];
    const ShapeForm* form = FindShape(step.shape);
    if (!form) {
        why = "unknown shape '" + step.shape + "'";
        return false;
    }
    if (words.size() - at != form->count) {
        why = step.shape + " takes " + std::to_string(form->count) + " values";
        return false;
    }
    for (size_t i = 0; i < form->count; ++i) {
        const std::string& w = words[at + i];
        // The same position is read in two ways: as RRGGBB on the picture, as a decimal opacity on
        // the mask. So "fill 255" fails for having three digits, while "mask fill 255" is fully
        // opaque.
        const bool colour = std::find(form->colours.begin(), form->colours.end(), i) != form->colours.end();
        int64_t v = 0;
        if (colour && !step.onMask) {
            if (!ParseColour(w, v)) {
                why = "'" + w + "' is not a colour RRGGBB";
                return false;
            }
        } else if (!ParseInteger(w, v) || (colour && (v < 0 || v > 255))) {
            why = "'" + w + "' is not " + (colour ? "an opacity 0-255" : "a whole number");
            return false;
        }
        // Draw divides by several of these values (the diamond's radii, the checker's cell, the
        // waves' radius), so a zero must not get past this point.
        if (std::find(form->sizes.begin(), form->sizes.end(), i) != form->sizes.end() && v <= 0) {
            why = step.shape + " needs sizes above 0";
            return false;
        }
        step.args.push_back(v);
    }
    return true;
}

bool ParseHead(const std::vector<std::string>& words, int line, PictureRecipe& recipe, std::string& why) {
    recipe = PictureRecipe{};
    recipe.line = line;
    int64_t w = 0, h = 0;
    // The word count is tested first, since words[2] and words[3] exist only once it holds.
    if (words.size() < 4 || words.size() > 5 || !ParseInteger(words[2], w) || !ParseInteger(words[3], h)) {
        why = "picture needs PATH WIDTH HEIGHT [mask|mask1]";
        return false;
    }
    if (!ValidPath(words[1])) {
        why = "'" + words[1] + "' is not a plain path ending in .lag or .bmp";
        return false;
    }
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        why = "a picture is 1 to 4096 pixels wide and high";
        return false;
    }
    recipe.path = words[1];
    recipe.width = int32_t(w);
    recipe.height = int32_t(h);
    if (words.size() == 5) {
        const bool bmp = recipe.path.ends_with(".bmp");
        if (words[4] == "mask") recipe.mask = MaskKind::Opacity;
        else if (words[4] == "mask1" && bmp) recipe.mask = MaskKind::OneBit;
        else {
            why = "'" + words[4] + "' is not a mask kind (mask, or mask1 for a .bmp)";
            return false;
        }
    }
    return true;
}

// Drawing on one plane: 3 channels (red, green, blue) or 1 (opacity).
class Plane {
public:
    // Keeps a reference to bytes, so the vector must outlive the plane, keep its size, and hold
    // width * height * channels bytes for every pixel drawn.
    Plane(std::vector<uint8_t>& bytes, int32_t width, int32_t height, int channels)
        : bytes_(bytes), width_(width), height_(height), channels_(channels) {}

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // Mixes value into the pixel by coverage 0..256.
    void Mix(int32_t x, int32_t y, int64_t value, int coverage) {
        // Pixels off the plane are dropped here, so a caller's clipping saves time but is not
        // needed for correct indexing.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
        uint8_t* p = &bytes_[(size_t(y) * size_t(width_) + size_t(x)) * size_t(channels_)];
        for (int c = 0; c < channels_; ++c) {
            const int v = channels_ == 1 ? int(value) : int(value >> (16 - 8 * c)) & 0xFF;
            // A weighted mean with 128 added for rounding. Coverage 256 stores v exactly; coverage
            // 128 of 255 over 0 gives (255 * 128 + 128) >> 8 = 128.
            p[c] = uint8_t((p[c] * (256 - coverage) + v * coverage + 128) >> 8);
        }
    }

private:
    std::vector<uint8_t>& bytes_;
    int32_t width_, height_;
    int channels_;
};

// The rows and columns of a rectangle that lie on the plane.
struct Span {
    int32_t x0, y0, x1, y1;  // x1, y1 exclusive
};

// Each edge is clamped on its own in 64 bits before narrowing. On a plane 100 wide, x = -10 and w
// = 30 give columns 0 to 19; a rectangle wholly outside gets equal edges, and the loops over it do
// nothing.
Span Clip(const Plane& p, int64_t x, int64_t y, int64_t w, int64_t h) {
    return {int32_t(std::clamp<int64_t>(x, 0, p.width())), int32_t(std::clamp<int64_t>(y, 0, p.height())),
            int32_t(std::clamp<int64_t>(x + w, 0, p.width())), int32_t(std::clamp<int64_t>(y + h, 0, p.height()))};
}

// Takes the signed distance in pixels from the edge, positive inside. A pixel centre right on the
// edge gets 128, and half a pixel either way reaches 0 or 256, which makes the one-pixel
// smoothing.
int Coverage(double inside) { return int(std::lround(std::clamp(inside + 0.5, 0.0, 1.0) * 256)); }

// Mixes each 8-bit channel separately, so nothing carries from one colour into the next. From 0 to
// 255 in 4 steps, k = 1 gives (255 + 2) / 4 = 64. A gradient one pixel long has 0 steps and takes
// the first colour instead of dividing by zero.
int64_t Between(int64_t c1, int64_t c2, int64_t k, int64_t steps, int channels) {
    if (steps <= 0) return c1;
    int64_t out = 0;
    for (int c = 0; c < channels; ++c) {
        const int shift = channels == 1 ? 0 : 16 - 8 * c;
        const int64_t a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
        out |= ((a * (steps - k) + b * k + steps / 2) / steps) << shift;
    }
    return out;
}

// A disc, or a ring when inner > 0, clipped to the span.
void Round(Plane& p, const Span& clip, double cx, double cy, double r, double inner, int64_t value) {
    // One pixel is added on every side so that the smoothed edge is not cut off.
    const Span box = {std::max(clip.x0, int32_t(std::floor(cx - r - 1))), std::max(clip.y0, int32_t(std::floor(cy - r - 1))),
                      std::min(clip.x1, int32_t(std::ceil(cx + r + 1))), std::min(clip.y1, int32_t(std::ceil(cy + r + 1)))};
    for (int32_t y = box.y0; y < box.y1; ++y)
        for (int32_t x = box.x0; x < box.x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // For a ring, the nearer of its two edges decides, so both get the same smoothing.
            const double inside = inner > 0 ? std::min(r - d, d - inner) : r - d;
            p.Mix(x, y, value, Coverage(inside));
        }
}

// The step must have passed ParseStep, as the arguments are indexed unchecked, and channels must
// be the plane's own count.
void Draw(Plane& p, const RecipeStep& s, int channels) {
    const auto& a = s.args;
    const Span whole = {0, 0, p.width(), p.height()};
    if (s.shape == "fill" || s.shape == "rect") {
        const Span r = s.shape == "fill" ? whole : Clip(p, a[0], a[1], a[2], a[3]);
        // The colour is the last argument of both shapes: index 0 for fill, 4 for rect.
        const int64_t value = a.back();
        for (int32_t y = r.y0; y < r.y1; ++y)
            for (int32_t x = r.x0; x < r.x1; ++x) p.Mix(x, y, value, 256);
    } else if (s.shape == "vgradient" || s.shape == "hgradient") {
        const bool vertical = s.shape == "vgradient";
        const Span r = Clip(p, a[0], a[1], a[2], a[3]);
        const int64_t steps = (vertical ? a[3] : a[2]) - 1;
        for (int32_t y = r.y0; y < r.y1; ++y)
            for (int32_t x = r.x0; x < r.x1; ++x) {
                // Counted from the rectangle's own edge and not the clipped one, so a gradient
                // partly off the picture keeps its slope.
                const int64_t k = vertical ? y - a[1] : x - a[0];
                p.Mix(x, y, Between(a[4], a[5], k, steps, channels), 256);
            }
    } else if (s.shape == "disc") {
        Round(p, whole, double(a[0]), double(a[1]), double(a[2]), 0, a[3]);
    } else if (s.shape == "ring") {
        // A ring at least as wide as its radius gets an inner radius of 0, which Round draws as a
        // full disc.
        Round(p, whole, double(a[0]), double(a[1]), double(a[2]), double(std::max<int64_t>(a[2] - a[3], 0)), a[4]);
    } else if (s.shape == "diamond") {
        const double rx = double(a[2]), ry = double(a[3]);
        // This is the distance from the centre to a side, which turns 1 - t into pixels for
        // Coverage. Radii 3 and 4 give 12 / 5 = 2.4.
        const double scale = rx * ry / std::hypot(rx, ry);  // pixels per unit of the diamond's measure
        const Span r = Clip(p, a[0] - a[2] - 1, a[1] - a[3] - 1, 2 * a[2] + 3, 2 * a[3] + 3);
        for (int32_t y = r.y0; y < r.y1; ++y)
            for (int32_t x = r.x0; x < r.x1; ++x) {
                const double t = std::abs(x + 0.5 - double(a[0])) / rx + std::abs(y + 0.5 - double(a[1])) / ry;
                p.Mix(x, y, a[4], Coverage((1 - t) * scale));
            }
    } else if (s.shape == "checker") {
        // Clipping never moves the start before the rectangle's corner, so the offsets below are
        // not negative and the division and remainder count cells correctly.
        const Span r = Clip(p, a[0], a[1], a[2], a[3]);
        for (int32_t y = r.y0; y < r.y1; ++y)
            for (int32_t x = r.x0; x < r.x1; ++x)
                p.Mix(x, y, ((x - a[0]) / a[4] + (y - a[1]) / a[4]) % 2 ? a[6] : a[5], 256);
    } else if (s.shape == "waves") {
        // Rows half a radius apart, every other row shifted by a radius; each
        // scale four bands from the outside in, later rows over earlier ones.
        // Only the scales that reach the visible part are drawn.
        const Span r = Clip(p, a[0], a[1], a[2], a[3]);
        const double radius = double(a[4]), step = radius / 2;
        // Rows that end above the visible part are skipped, but the row numbers still count from
        // the top, so the odd and even shift is kept. With radius 16, Y = -100 and the top at 0,
        // the first row is floor(84 / 8) = 10.
        const int64_t firstRow = std::max<int64_t>(0, int64_t(std::floor((r.y0 - a[1] - radius) / step)));
        for (int64_t row = firstRow; double(a[1]) + double(row) * step - radius < r.y1; ++row) {
            const double cy = double(a[1]) + double(row) * step;
            const double x0 = double(a[0]) + (row % 2 ? radius : 0);
            // Skips whole periods of two radii, which leaves the pattern in place.
            const double skip = std::max(0.0, std::floor((r.x0 - radius - x0) / (2 * radius)));
            for (double cx = x0 - 2 * radius + skip * 2 * radius; cx - radius < r.x1; cx += 2 * radius)
                for (int band = 0; band < 4; ++band)
                    Round(p, r, cx, cy, radius * (4 - band) / 4, 0, band % 2 ? a[6] : a[5]);
        }
    }
}

}  // namespace

// On failure out keeps the pictures read so far, possibly with an unfinished last one, so it is of
// use only when the result is true.
bool ParsePictureRecipes(const std::string& text, std::vector<PictureRecipe>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        const std::vector<std::string> words = Words(raw);
        if (words.empty()) continue;
        std::string why;
        if (words[0] == "picture") {
            out.emplace_back();
            if (!ParseHead(words, line, out.back(), why)) {
                error = std::to_string(line) + ": " + why;
                return false;
            }
            continue;
        }
        if (out.empty()) {
            error = std::to_string(line) + ": a drawing step before the first picture";
            return false;
        }
        RecipeStep step;
        if (!ParseStep(words, line, step, why)) {
            error = std::to_string(line) + ": " + why;
            return false;
        }
        if (step.onMask && out.back().mask == MaskKind::None) {
            error = std::to_string(line) + ": the picture has no mask";
            return false;
        }
        out.back().steps.push_back(std::move(step));
    }
    return true;
}

PaintedPicture PaintRecipe(const PictureRecipe& recipe) {
    PaintedPicture out;
    out.width = recipe.width;
    out.height = recipe.height;
    const size_t pixels = size_t(recipe.width) * size_t(recipe.height);
    out.rgb.assign(pixels * 3, 0);
    // Both mask kinds are painted as full bytes here.
    if (recipe.mask != MaskKind::None) out.mask.assign(pixels, 0);
    Plane picture(out.rgb, out.width, out.height, 3);
    // Without a mask this plane covers an empty vector. Nothing is drawn on it, because the parser
    // refuses mask steps for such a picture.
    Plane mask(out.mask, out.width, out.height, 1);
    for (const RecipeStep& step : recipe.steps) {
        if (step.onMask) Draw(mask, step, 1);
        else Draw(picture, step, 3);
    }
    return out;
}

}  // namespace qen::demo
