#pragma once
// Picture recipes: a small text description of a picture (gradients, shapes
// and patterns drawn one over the other) and the painter that turns it into
// pixels. The demo game's pictures are made this way, so that its sources
// hold no image files.
//
//   picture PATH WIDTH HEIGHT [mask|mask1]
//       starts a picture; PATH is relative to the game's "Top" folder and its
//       extension (".lag" or ".bmp") chooses the format. "mask" gives the
//       picture an opacity mask (the ".lag" mask plane, or an 8-bit grey
//       "_m.bmp" beside a ".bmp"); "mask1" a 1-bit "_m.bmp" (".bmp" only).
//   SHAPE ...            draws on the picture; colours are RRGGBB
//   mask SHAPE ...       draws on the mask; values are opacities 0-255
//                        (the mask starts transparent)
//
// Shapes (positions and sizes in pixels, X Y the top-left corner):
//   fill C
//   rect X Y W H C
//   vgradient X Y W H C1 C2      C1 at the top row, C2 at the bottom row
//   hgradient X Y W H C1 C2      C1 at the left column, C2 at the right one
//   disc CX CY R C               edges smoothed over one pixel
//   ring CX CY R WIDTH C         outer radius R
//   diamond CX CY RX RY C
//   checker X Y W H CELL C1 C2   squares of CELL pixels, C1 at the top-left
//   waves X Y W H R C1 C2        overlapping rows of concentric half circles
//                                of radius R in alternating bands
// A "#" starts a comment; blank lines are ignored.
#include <cstdint>
#include <string>
#include <vector>

namespace qen::demo {

enum class MaskKind { None, Opacity, OneBit };

// One drawing step, its numbers as written (colours as 0xRRGGBB).
struct RecipeStep {
    int line = 0;
    bool onMask = false;
    std::string shape;
    std::vector<int64_t> args;
};

struct PictureRecipe {
    int line = 0;
    std::string path;  // relative to "Top", "/" separated
    int32_t width = 0, height = 0;
    MaskKind mask = MaskKind::None;
    std::vector<RecipeStep> steps;
};

// False with "LINE: reason" in error for a line that is not a recipe.
bool ParsePictureRecipes(const std::string& text, std::vector<PictureRecipe>& out, std::string& error);

// The painted picture: red, green, blue per pixel, rows from the top; the
// mask one opacity per pixel (empty without a mask).
struct PaintedPicture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> mask;
};

PaintedPicture PaintRecipe(const PictureRecipe& recipe);

}  // namespace qen::demo
