/*
 * Measures and draws Shift-JIS text with FreeType, on faces that fontconfig picks. A TFont is
 * resolved to a font file, the file is opened as a face, and the face is given a pixel size with
 * its metrics; characters then become 1-bit glyphs that measuring and drawing share. One
 * FontEngine caches the result of each step, and the free functions hold its mutex while they use
 * what it returned. Adding or removing a private font empties these caches, since a name may then
 * resolve to another file. Without a usable face, measuring gives zeros and drawing leaves the
 * bitmap alone.
 */
#include "platform/FontRenderer.h"

#include "platform/Cp932.h"
#include "platform/GameNameResolver.h"
#include "platform/PixelCodec.h"
#include "platform/TBitmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace qen {
namespace {

// A negative height is the em size in pixels, a positive one the whole cell from ascent to
// descent, so this default asks for a 12-pixel em.
constexpr int32_t kDefaultHeight = -12;   // a font of height 0
constexpr int32_t kLargestHeight = 1024;  // larger requests are drawn at this size
constexpr size_t kGlyphCacheLimit = 8192;
constexpr FT_Fixed kItalicShear = 0x366A;  // about 0.21: the slant of a synthesised italic

// The installed face a game's Japanese face name stands for: mincho or
// gothic, proportional when the name says so (a "P" before the style word,
// full-width or not, or a UI face).
std::string JapaneseStandIn(const std::string& utf8Name) {
    // Folding changes ASCII letters only, so the Japanese words and the full-width P below are
    // searched for in their UTF-8 form.
    const std::string name = FoldAsciiCase(utf8Name);
    const bool mincho = name.find("mincho") != std::string::npos || name.find("明朝") != std::string::npos;
    const bool proportional = name.find("\xEF\xBC\xB0") != std::string::npos ||  // full-width P
                              name.find("pgothic") != std::string::npos || name.find("pmincho") != std::string::npos ||
                              name.find("p明朝") != std::string::npos || name.find("pゴシック") != std::string::npos ||
                              name.find("ui gothic") != std::string::npos;
    const bool named = mincho || name.find("gothic") != std::string::npos ||
                       name.find("ゴシック") != std::string::npos;
    if (mincho) return proportional ? "IPAPMincho" : "IPAMincho";
    // "MS Gothic" ends here with the fixed face. "MS PGothic" goes on to the proportional one, and
    // so does "Arial", which names neither style.
    if (named && !proportional) return "IPAGothic";
    return "IPAPGothic";
}

// The answer to a name and style. An empty file means that nothing matched, and Face() then
// returns null.
struct Resolved {
    std::string file;
    int index = 0;
    std::string family;
    bool synthBold = false;    // bold asked for
    bool synthItalic = false;  // italic asked for
};

// A face at one pixel size, with its metrics in whole pixels. face and size are borrowed: Reset()
// frees them, so no SizedFont may be used after it.
struct SizedFont {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    uint32_t id = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t aveCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t underlineOffset = 0;  // rows below the baseline
    int32_t underlineThickness = 1;
    int32_t strikeOffset = 0;     // rows above the baseline
    int32_t strikeThickness = 1;
    bool synthBold = false;
    bool synthItalic = false;
    std::string family;
};

// left is the distance from the pen to the first column, top the height of the first row above the
// baseline. A glyph that failed to load keeps its zeros, so it draws nothing and takes no room.
struct Glyph {
    int32_t left = 0;
    int32_t top = 0;
    int32_t advance = 0;
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> bits;  // (width + 7) / 8 bytes a row, leftmost pixel in the high bit
    int32_t RowBytes() const { return (width + 7) / 8; }
};

class FontEngine {
public:
    static FontEngine& Instance() {
        static FontEngine engine;
        return engine;
    }

    // The methods do not lock; their callers do, and keep the lock until they are done with the
    // results of Sized() and GlyphFor(). It is not recursive, so code that holds it must not call
    // the public text functions.
    std::mutex mutex;

    // The match must be exact, because fontconfig otherwise answers an unknown name with the
    // nearest face it has.
    bool FamilyAvailable(const std::string& utf8Name) {
        return !utf8Name.empty() && Match(utf8Name, false, false, true).has_value();
    }

    // The size for a font, or null when no face opens. Colour, underline and strikeout are not in
    // the key because they change neither metrics nor glyphs; a height of 5000 shares the entry of
    // 1024.
    const SizedFont* Sized(const TFont& font) {
        const int32_t height = std::clamp(font.Height == 0 ? kDefaultHeight : font.Height, -kLargestHeight,
                                          kLargestHeight);
        const bool bold = font.Style & fsBold, italic = font.Style & fsItalic;
        const auto key = std::make_tuple(font.Name, height, bold, italic);
        auto it = sized_.find(key);
        if (it != sized_.end()) return it->second.get();
        const Resolved& r = Resolve(font.Name, bold, italic);
        FT_Face face = Face(r);
        std::unique_ptr<SizedFont> s;
        if (face) s = MakeSized(face, r, height);
        // A null result is stored too, so a font that cannot be opened is not tried again before
        // the next Reset(). The pointer stays valid as the map grows, as the map holds the object
        // through a unique_ptr.
        return sized_.emplace(key, std::move(s)).first->second.get();
    }

    // The key is the size's id in the high half and the glyph index in the low half. Characters
    // the face lacks have index 0 and so share its missing-glyph picture.
    const Glyph& GlyphFor(const SizedFont& s, char32_t code) {
        const FT_UInt index = FT_Get_Char_Index(s.face, code);
        const uint64_t key = (uint64_t(s.id) << 32) | index;
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        // This ends every reference returned before, so a caller must finish with one glyph before
        // it asks for the next.
        if (glyphs_.size() >= kGlyphCacheLimit) glyphs_.clear();
        return glyphs_.emplace(key, Render(s, index)).first->second;
    }

    bool AddFile(const std::string& path) {
        FT_Face face = nullptr;
        if (!library_ || FT_New_Face(library_, path.c_str(), 0, &face) != 0) return false;
        FT_Done_Face(face);
        if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str())))
            return false;
        privateFiles_.push_back(path);
        Reset();
        return true;
    }

    bool RemoveFile(const std::string& path) {
        auto it = std::find(privateFiles_.begin(), privateFiles_.end(), path);
        if (it == privateFiles_.end()) return false;
        privateFiles_.erase(it);
        // fontconfig can only drop all of the program's own fonts at once, so the remaining ones
        // are added again.
        FcConfigAppFontClear(FcConfigGetCurrent());
        for (const std::string& other : privateFiles_)
            FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(other.c_str()));
        Reset();
        return true;
    }

private:
    FontEngine() {
        FcInit();
        // With a null library, Face() returns null for every font, and the text functions take
        // their paths without a font.
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~FontEngine() {
        // The faces must be closed while the library still exists.
        Reset();
        if (library_) FT_Done_FreeType(library_);
    }

    // Forgets everything derived from the installed fonts. The sized fonts point into the faces,
    // so they are dropped before the faces are closed.
    void Reset() {
        glyphs_.clear();
        sized_.clear();
        resolved_.clear();
        for (auto& [key, face] : faces_) FT_Done_Face(face);  // its sizes go with it
        faces_.clear();
    }

    // Asks fontconfig for the best face for a Japanese text. With exact set, the answer counts
    // only if the face really carries the family name, compared without ASCII case; otherwise any
    // face that has a file will do.
    std::optional<Resolved> Match(const std::string& family, bool bold, bool italic, bool exact) {
        FcPattern* pattern = FcPatternCreate();
        if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // Both substitutions have to be made before FcFontMatch, which expects a pattern completed
        // by the configuration and the defaults.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return std::nullopt;
        Resolved r;
        bool same = false;
        FcChar8* text = nullptr;
        // A face can list several family names, often an English and a Japanese one, so all are
        // compared. The name that was asked for is reported if it is among them, else the first.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &text) == FcResultMatch; ++i) {
            const std::string name = reinterpret_cast<const char*>(text);
            if (i == 0) r.family = name;
            if (FoldAsciiCase(name) == FoldAsciiCase(family)) {
                same = true;
                r.family = name;
            }
        }
        // The text belongs to the match, so it is copied before the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) r.file = reinterpret_cast<const char*>(text);
        FcPatternGetInteger(match, FC_INDEX, 0, &r.index);
        FcPatternDestroy(match);
        if (r.file.empty() || (exact && !same)) return std::nullopt;
        // fontconfig reports a synthesised style as the style asked for;
        // whether the face has it is the file's business (see MakeSized).
        r.synthBold = bold;
        r.synthItalic = italic;
        return r;
    }

    const Resolved& Resolve(const std::string& sjisName, bool bold, bool italic) {
        const auto key = std::make_tuple(sjisName, bold, italic);
        auto it = resolved_.find(key);
        if (it != resolved_.end()) return it->second;
        const std::string utf8 = Cp932ToUtf8Lossy(sjisName);
        std::optional<Resolved> r;
        if (!utf8.empty()) r = Match(utf8, bold, italic, true);
        const std::string standIn = JapaneseStandIn(utf8);
        if (!r) r = Match(standIn, bold, italic, true);
        if (!r) r = Match(standIn, bold, italic, false);
        if (!r) r = Match("", bold, italic, false);
        return resolved_.emplace(key, r.value_or(Resolved{})).first->second;
    }

    // Sizes and styles that resolve to the same file and index share one face, so its active size
    // and transform must be set before each use.
    FT_Face Face(const Resolved& r) {
        if (!library_ || r.file.empty()) return nullptr;
        const auto key = std::make_pair(r.file, r.index);
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library_, r.file.c_str(), r.index, &face) != 0) face = nullptr;
        if (face) faces_.emplace(key, face);
        return face;
    }

    std::unique_ptr<SizedFont> MakeSized(FT_Face face, const Resolved& r, int32_t height) {
        auto s = std::make_unique<SizedFont>();
        s->face = face;
        s->id = ++lastId_;
        // A style asked for that the face itself lacks is synthesised.
        s->synthBold = r.synthBold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        s->synthItalic = r.synthItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
        s->family = r.family;
        // A face without scalable outlines can report 0 units; 1000 keeps the divisions below
        // defined.
        const double units = face->units_per_EM ? face->units_per_EM : 1000;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // The cell runs from the Windows ascent to the Windows descent, as
        // the engine's layout expects; fonts without them use their own.
        double winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
        // Ascent and descent come from the same source, so the two are not mixed. FreeType's
        // descender is negative below the baseline, hence the sign.
        double winDescent = os2 && os2->usWinAscent ? os2->usWinDescent : -face->descender;
        // An empty cell would make the division for positive heights fail.
        if (winAscent + winDescent <= 0) winAscent = units, winDescent = 0;
        double ppem, scale;
        // With 1000 units, ascent 880 and descent 220, height -16 gives a 16-pixel em, ascent 14,
        // descent 4 and so a cell of 18. Height 16 gives an em of about 14.5 pixels, ascent 13 and
        // descent 3.
        if (height < 0) {
            ppem = -height;
            scale = ppem / units;
            s->ascent = int32_t(std::lround(winAscent * scale));
            s->descent = int32_t(std::lround(winDescent * scale));
        } else {
            scale = height / (winAscent + winDescent);
            ppem = scale * units;
            s->ascent = int32_t(std::lround(winAscent * scale));
            // Taking the rest instead of rounding again makes ascent and descent add up to exactly
            // the height asked for.
            s->descent = height - s->ascent;
        }
        s->internalLeading = std::max(0, s->ascent + s->descent - int32_t(std::lround(ppem)));
        s->aveCharWidth = os2 ? int32_t(std::lround(os2->xAvgCharWidth * scale)) : int32_t(std::lround(ppem / 2));
        s->maxCharWidth = int32_t(std::lround(face->max_advance_width * scale));
        s->underlineThickness = std::max(1, int32_t(std::lround(face->underline_thickness * scale)));
        // FreeType gives the position as negative below the baseline. At least one pixel keeps the
        // line off the baseline at small sizes.
        s->underlineOffset = std::max(1, int32_t(std::lround(-face->underline_position * scale)));
        if (os2 && os2->yStrikeoutSize > 0) {
            s->strikeThickness = std::max(1, int32_t(std::lround(os2->yStrikeoutSize * scale)));
            s->strikeOffset = int32_t(std::lround(os2->yStrikeoutPosition * scale));
        } else {
            s->strikeThickness = s->underlineThickness;
            s->strikeOffset = s->ascent / 3;
        }
        // Each SizedFont gets its own FT_Size, so several heights can live on one face. A new size
        // is not active by itself, and FT_Set_Char_Size changes the active one.
        if (FT_New_Size(face, &s->size) != 0) return nullptr;
        FT_Activate_Size(s->size);
        // At 72 dpi a point is a pixel, so the size is the em in 64ths of a pixel: 14.545 becomes
        // 931, which keeps fractional sizes.
        if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(ppem * 64)), 72, 72) != 0) return nullptr;
        return s;
    }

    Glyph Render(const SizedFont& s, FT_UInt index) {
        Glyph g;
        // Another height of the same face may have been used last.
        FT_Activate_Size(s.size);
        // Moves each point right by about 0.21 of its height above the baseline: 10 pixels up
        // shifts by about 2.
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        FT_Set_Transform(s.face, s.synthItalic ? &shear : nullptr, nullptr);
        FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
        // The transform acts on outlines only, so an embedded bitmap would come out upright.
        if (s.synthItalic) flags |= FT_LOAD_NO_BITMAP;
        const bool loaded = FT_Load_Glyph(s.face, index, flags) == 0;
        // The face is shared with upright fonts, so the slant must not stay set, not even after a
        // failed load.
        FT_Set_Transform(s.face, nullptr, nullptr);
        if (!loaded) return g;
        const FT_GlyphSlot slot = s.face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        // Advances are in 64ths of a pixel and are rounded: 480, which is 7.5 pixels, gives 8. The
        // extra pixel makes room for the second strike of a synthesised bold.
        g.advance = int32_t((slot->advance.x + 32) >> 6) + (s.synthBold ? 1 : 0);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int32_t(b.width);
        g.rows = int32_t(b.rows);
        // The zeros matter: grey glyphs only set bits, and any other pixel format leaves the glyph
        // blank.
        g.bits.assign(size_t(g.RowBytes()) * size_t(g.rows), 0);
        for (int32_t y = 0; y < g.rows; ++y) {
            // With a negative pitch the rows are stored bottom first, so the top row is the last
            // one in the buffer.
            const uint8_t* src = b.buffer + (b.pitch >= 0 ? y : y - g.rows + 1) * b.pitch;
            uint8_t* dst = g.bits.data() + size_t(y) * g.RowBytes();
            if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
                std::copy(src, src + g.RowBytes(), dst);
            } else if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Grey values from 128 up become ink, as text is drawn without smoothing.
                for (int32_t x = 0; x < g.width; ++x)
                    if (src[x] >= 128) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
        }
        return g;
    }

    FT_Library library_ = nullptr;
    // Not set back by Reset(), so later sizes get new ids.
    uint32_t lastId_ = 0;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
    std::map<std::tuple<std::string, bool, bool>, Resolved> resolved_;
    std::map<std::tuple<std::string, int32_t, bool, bool>, std::unique_ptr<SizedFont>> sized_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    // Kept because RemoveFile() has to add the remaining files again.
    std::vector<std::string> privateFiles_;
};

// The characters of a Shift-JIS line: a lead byte and its trail byte are one.
template <typename F>
void ForEachCharacter(std::string_view sjis, F&& f) {
    // The pair 0x83 0x5C reaches f as the one code 0x835C. A lead byte at the very end has no
    // partner and is passed on alone.
    for (size_t i = 0; i < sjis.size();) {
        const uint8_t b = uint8_t(sjis[i]);
        if (IsCp932LeadByte(b) && i + 1 < sjis.size()) {
            f(Cp932CharToUtf32(uint16_t((b << 8) | uint8_t(sjis[i + 1]))));
            i += 2;
        } else {
            f(Cp932CharToUtf32(b));
            ++i;
        }
    }
}

// Fills columns x0 up to but not including x1, clipped to the bitmap: -3 to 10 on a width of 8
// fills columns 0 to 7.
void FillRows(TBitmap& bitmap, uint32_t value, int32_t x0, int32_t x1, int32_t y0, int32_t rows) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, bitmap.Width());
    if (x1 <= x0) return;
    for (int32_t y = std::max(y0, 0); y < std::min(y0 + rows, bitmap.Height()); ++y)
        FillRaw(bitmap.ScanLine(y), bitmap.PixelFormat(), x0, x1 - x0, value);
}

}  // namespace

bool FontFamilyInstalled(std::string_view sjisName) {
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    return e.FamilyAvailable(Cp932ToUtf8Lossy(sjisName));
}

std::string ResolvedFontFamily(const TFont& font) {
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    const SizedFont* s = e.Sized(font);
    return s ? s->family : std::string();
}

bool AddPrivateFont(const std::string& path) {
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    return e.AddFile(path);
}

bool RemovePrivateFont(const std::string& path) {
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    return e.RemoveFile(path);
}

TTextMetric GetTextMetrics(const TFont& font) {
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    TTextMetric m;
    const SizedFont* s = e.Sized(font);
    if (!s) return m;
    m.tmAscent = s->ascent;
    m.tmDescent = s->descent;
    m.tmHeight = s->ascent + s->descent;
    m.tmInternalLeading = s->internalLeading;
    m.tmAveCharWidth = s->aveCharWidth;
    m.tmMaxCharWidth = s->maxCharWidth;
    return m;
}

// Gives one entry per character even when there is no font, so that the indexes still fit the
// text; the word wrap pairs them by position.
std::vector<int32_t> CharacterWidths(const TFont& font, std::string_view sjis) {
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    std::vector<int32_t> widths;
    const SizedFont* s = e.Sized(font);
    ForEachCharacter(sjis, [&](char32_t c) { widths.push_back(s ? e.GlyphFor(*s, c).advance : 0); });
    return widths;
}

// An empty line still has the height of the cell, but a width of 0.
TTextSize TextExtent(const TFont& font, std::string_view sjis) {
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    TTextSize size;
    const SizedFont* s = e.Sized(font);
    if (!s) return size;
    size.cy = s->ascent + s->descent;
    ForEachCharacter(sjis, [&](char32_t c) { size.cx += e.GlyphFor(*s, c).advance; });
    return size;
}

namespace {

// One glyph row of width pixels into a 1-bit row of rowWidth pixels with its
// first pixel at x: eight glyph pixels a step where the step lies inside the
// row, pixel by pixel at the edges.
void InkMonoRow(uint8_t* scan, int32_t rowWidth, const uint8_t* bits, int32_t width, int32_t x, uint32_t ink) {
    for (int32_t k = 0; 8 * k < width; ++k) {
        uint8_t b = bits[k];
        // Clears the padding after the last column. With width 13 the second byte holds 5 pixels,
        // and 0xFF00 >> 5 leaves the mask 0xF8.
        if (width - 8 * k < 8) b &= uint8_t(0xFF00u >> (width - 8 * k));
        if (b == 0) continue;
        const int64_t px = int64_t(x) + 8 * k;
        if (px >= 0 && px + 8 <= rowWidth) {
            // Eight pixels at px 13 start 5 bits into byte 1: the top three go to its end, the
            // other five to the start of byte 2.
            const int shift = int(px & 7);
            const size_t at = size_t(px >> 3);
            const uint8_t high = uint8_t(b >> shift), low = uint8_t(b << (8 - shift));
            if (ink) {
                scan[at] |= high;
                // With no shift the step fills a single byte, and the next one may lie beyond the
                // row.
                if (shift) scan[at + 1] |= low;
            } else {
                scan[at] &= uint8_t(~high);
                if (shift) scan[at + 1] &= uint8_t(~low);
            }
            continue;
        }
        // The step crosses an edge of the row, so each pixel is checked before it is written.
        for (int i = 0; i < 8; ++i) {
            const int64_t p = px + i;
            if ((b & (0x80 >> i)) && p >= 0 && p < rowWidth) WriteRaw(scan, pf1bit, int32_t(p), ink);
        }
    }
}

}  // namespace

void DrawTextInk(TBitmap& bitmap, const TFont& font, int32_t x, int32_t y, std::string_view sjis) {
    if (bitmap.Empty() || sjis.empty()) return;
    FontEngine& e = FontEngine::Instance();
    std::lock_guard lock(e.mutex);
    const SizedFont* s = e.Sized(font);
    if (!s) return;
    // The colour is encoded once for the bitmap's format and then written as a raw value.
    const uint32_t ink = PixelEncoder(bitmap).Encode(BgraFromColour(font.Color));
    const TPixelFormat format = bitmap.PixelFormat();
    const int32_t baseline = y + s->ascent;
    int32_t pen = x;
    ForEachCharacter(sjis, [&](char32_t c) {
        const Glyph& g = e.GlyphFor(*s, c);
        const int passes = s->synthBold ? 2 : 1;  // a synthesised bold strikes twice, one pixel apart
        for (int32_t row = 0; row < g.rows; ++row) {
            // A glyph row can lie outside the bitmap; ScanLine() is only asked for rows that
            // exist.
            const int32_t py = baseline - g.top + row;
            if (py < 0 || py >= bitmap.Height()) continue;
            uint8_t* scan = bitmap.ScanLine(py);
            const uint8_t* bits = g.bits.data() + size_t(row) * g.RowBytes();
            if (format == pf1bit) {
                for (int pass = 0; pass < passes; ++pass)
                    InkMonoRow(scan, bitmap.Width(), bits, g.width, pen + g.left + pass, ink & 1);
                continue;
            }
            for (int32_t col = 0; col < g.width; ++col) {
                if (!(bits[col >> 3] & (0x80 >> (col & 7)))) continue;
                for (int pass = 0; pass < passes; ++pass) {
                    const int32_t px = pen + g.left + col + pass;
                    if (px >= 0 && px < bitmap.Width()) WriteRaw(scan, format, px, ink);
                }
            }
        }
        pen += g.advance;
    });
    // By now pen is the end of the text. The smaller offset keeps the line inside the cell: with
    // descent 3, thickness 1 and offset 4 it is drawn 2 rows below the baseline.
    if (font.Style & fsUnderline)
        FillRows(bitmap, ink, x, pen, std::min(baseline + s->underlineOffset, baseline + s->descent - s->underlineThickness),
                 s->underlineThickness);
    if (font.Style & fsStrikeOut) FillRows(bitmap, ink, x, pen, baseline - s->strikeOffset, s->strikeThickness);
}

}  // namespace qen

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while it parses its own configuration files; the
// leak checker is told so that it keeps watching everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The same hook for compilers that report the sanitizer through __has_feature instead of the
// macro.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
#endif
