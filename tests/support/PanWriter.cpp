/*
 * Lays out a picture animation in one byte vector: a head with part offsets, the parts with their
 * frames, then an image table and the image data. Each section is added as zeros and then filled
 * in, so fields that are not written stay 0, and offsets are patched into earlier sections once a
 * position is known. SolidPanImage makes single-colour pixels for the recipe's images.
 */
#include "tests/support/PanWriter.h"

#include "data/Endian.h"
#include "tests/support/LzssEncoder.h"

namespace qen {
namespace {

// Writes in place and does not grow the vector, so the section must have been resized first.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) { WriteBE16(out.data() + at, v); }
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { WriteBE32(out.data() + at, v); }

}  // namespace

PanImageRecipe SolidPanImage(const PanRecipe& recipe, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    PanImageRecipe image;
    for (size_t i = 0; i < size_t(recipe.width) * recipe.height; ++i) image.pixels.insert(image.pixels.end(), {b, g, r, a});
    return image;
}

std::vector<uint8_t> WritePan(const PanRecipe& recipe) {
    std::vector<uint8_t> out(68 + 4 * recipe.parts.size(), 0);
    out[0] = 'A', out[1] = 'P';
    Put16(out, 8, recipe.width);
    Put16(out, 10, recipe.height);
    Put16(out, 22, uint16_t(recipe.originX));
    Put16(out, 24, uint16_t(recipe.originY));
    Put16(out, 66, uint16_t(recipe.parts.size()));
    for (size_t p = 0; p < recipe.parts.size(); ++p) {
        const PanPartRecipe& part = recipe.parts[p];
        const size_t at = out.size();
        // Part offsets count from the start of the file: with one part, its record begins at 72.
        Put32(out, 68 + 4 * p, uint32_t(at));
        out.resize(at + 32 + 24 * part.frames.size(), 0);
        out[at] = part.loops;
        Put16(out, at + 4, uint16_t(part.x));
        Put16(out, at + 6, uint16_t(part.y));
        Put16(out, at + 30, uint16_t(part.frames.size()));
        for (size_t f = 0; f < part.frames.size(); ++f) {
            const size_t fa = at + 32 + 24 * f;
            Put16(out, fa + 2, part.frames[f].image);
            Put16(out, fa + 4, part.frames[f].longest);
            Put16(out, fa + 6, part.frames[f].shortest);
            out[fa + 8] = part.frames[f].catchUpStop ? 1 : 0;
        }
    }
    const size_t table = out.size();
    Put32(out, 4, uint32_t(table));
    out.resize(table + 32 + 4 * recipe.images.size(), 0);
    Put16(out, table + 30, uint16_t(recipe.images.size()));
    for (size_t i = 0; i < recipe.images.size(); ++i) {
        const PanImageRecipe& image = recipe.images[i];
        const size_t at = out.size();
        // Image offsets count from the image table instead. One part with one frame puts the table
        // at 128; a single image then lies at 164 and is recorded as 36.
        Put32(out, table + 32 + 4 * i, uint32_t(at - table));
        const std::vector<uint8_t> data = image.compressed ? LzssCompress(image.pixels) : image.pixels;
        out.resize(at + 32, 0);
        // A row size of 0 in the recipe means the full width at four bytes a pixel.
        Put16(out, at, image.rowBytes ? image.rowBytes : uint16_t(recipe.width * 4));
        Put32(out, at + 4, uint32_t(image.pixels.size()));
        Put32(out, at + 8, uint32_t(data.size()));
        out[at + 13] = image.compressed ? 1 : 0;
        out[at + 15] = image.opaque ? 1 : 0;
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

}  // namespace qen
