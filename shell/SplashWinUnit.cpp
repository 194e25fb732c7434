/*
 * Loads a start-up logo, its mask and a line of text, and shows them composed in a window.
 * FormCreate must run first to make the black background, then FormShow, which loads from the pack
 * or from loose files and works out the positions, and then ShowOn. Compose layers background,
 * logo and text in that order. The blending relies on a 32-bit logo and an 8-bit mask whose bytes
 * are grey levels, which both loaders provide.
 */
#include "shell/SplashWinUnit.h"

#include <algorithm>
#include <array>

#include "data/PackReader.h"
#include "graphics/BlendKernels.h"
#include "graphics/BlendTables.h"
#include "graphics/BmpReader.h"
#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "platform/GameNameResolver.h"
#include "shell/ShellMessages.h"

namespace qen {

namespace {

constexpr int32_t kTextLineHeight = 12;
constexpr int32_t kLogoAreaLimit = 240;
constexpr TColor kOutlineColour = 0xC0C0C0;  // silver
// ＭＳ Ｐゴシック
constexpr char kSplashFontFace[] = "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N";

void FillBlack(TBitmap& b) {
    for (int32_t y = 0; y < b.Height(); ++y) std::fill_n(b.ScanLine(y), b.RowBytes(), uint8_t(0));
}

// The text ends at the first zero byte; with none, the whole array is taken, so a message that
// fills it needs no terminator.
std::string TextOf(const std::array<uint8_t, kPackMessageSize>& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

}  // namespace

TSplash::TSplash(const ProgramArguments& args)
    : dataFolder_(FindDataFolderSwitch(args)), text_(kSplashDefaultText), settings_(args.formatSettings) {}

void TSplash::FormCreate() {
    capture_.SetSize(kClientWidth, kClientHeight);
    FillBlack(capture_);
    captureRect_ = Bounds(0, 0, kClientWidth, kClientHeight);
    work_.SetSize(0, 0);
    // An empty logo_ makes Compose skip the logo step until a loader has filled it.
    logo_.SetSize(0, 0);
    mask_.SetSize(0, 0);
}

void TSplash::FormShow(const std::string& exeFolder) {
    const std::string folder = dataFolder_.empty() ? exeFolder : dataFolder_;
    // Set again before loading, because the loaders replace the text only when they find a
    // message.
    text_ = kSplashDefaultText;
    mmx_ = HasMmx();
    const ResolvedName pack = ResolveGameName(folder, "QENDatas.pck");
    // The pack's presence alone decides. A pack that cannot be opened or holds no usable logo does
    // not lead on to the loose files.
    if (pack.ok && pack.exists && Files().IsFile(pack.path)) LoadFromPack(pack.path);
    else LoadLoose(folder);
    // Must follow the loaders, since they set paintBox_ to the logo's size.
    work_.SetSize(paintBox_.Width(), paintBox_.Height());
    DrawMessage();
}

// A logo larger than the window gets a negative left or top: ten pixels too wide gives -5.
// ComposeLogo skips the parts that fall outside.
void TSplash::CentrePaintBox() {
    paintBox_ = Bounds((kClientWidth - logo_.Width()) >> 1, (kClientHeight - logo_.Height()) >> 1, logo_.Width(),
                       logo_.Height());
}

void TSplash::LoadFromPack(const std::string& packPath) {
    auto source = OpenPackFile(packPath);
    if (!source) return;
    PackReader reader(*source, settings_);
    PackLogo logo;
    // The reader checks the pixels and the mask against the block's size: a
    // logo that does not fit is not read, a mask that does not fit is dropped.
    if (reader.ReadPackLogo(logo) && logo.width > 0 && logo.height > 0) {
        logo_.SetSize(logo.width, logo.height);
        for (int32_t y = 0; y < logo.height; ++y) {
            // Source rows are packed at three bytes a pixel, the bitmap uses four. Pixel 5 goes
            // from bytes 15 to 17 into bytes 20 to 22, and byte 23 is cleared.
            const uint8_t* src = logo.pixels.data() + size_t(y) * logo.width * 3;
            uint8_t* dst = logo_.ScanLine(y);
            for (int32_t x = 0; x < logo.width; ++x) {
                dst[4 * x] = src[3 * x];
                dst[4 * x + 1] = src[3 * x + 1];
                dst[4 * x + 2] = src[3 * x + 2];
                dst[4 * x + 3] = 0;
            }
        }
        mask_.SetSize(logo.width, logo.height);
        // Makes the mask one byte a pixel before bytes are written to it; the copies and fills
        // below count on that.
        MakeGrey8(mask_, false);
        if (logo.hasMask) {
            const auto bytes = logo.mask();
            mask_.SetSize(logo.maskWidth, logo.maskHeight);
            for (int32_t y = 0; y < logo.maskHeight; ++y)
                std::copy_n(bytes.data() + size_t(y) * logo.maskWidth, logo.maskWidth, mask_.ScanLine(y));
        } else {
            for (int32_t y = 0; y < mask_.Height(); ++y) std::fill_n(mask_.ScanLine(y), mask_.Width(), uint8_t(255));
        }
        CentrePaintBox();
    }
    PackHeader header;
    // Read even when the logo was refused. A message that starts with a zero byte gives an empty
    // text, and Compose then draws none.
    if (reader.ReadPackHeader(header)) text_ = TextOf(header.message);
}

// Logo, mask and message are looked up separately, so one that is missing does not stop the
// others.
void TSplash::LoadLoose(const std::string& folder) {
    const ResolvedName logoName = ResolveGameName(folder, "top\\QENLogo.bmp");
    if (logoName.ok && logoName.exists && ReadBmpFile(logoName.path, 0, logo_)) {
        // The blend steps four bytes a pixel through the logo, whatever depth the file had.
        logo_.SetPixelFormat(pf32bit);
        CentrePaintBox();
    } else {
        logo_.SetSize(0, 0);
    }
    const ResolvedName maskName = ResolveGameName(folder, "top\\QENLogo_m.bmp");
    if (maskName.ok && maskName.exists && ReadBmpFile(maskName.path, 0, mask_)) {
        // Only ever widened or heightened to the logo's size; the added part
        // stays transparent.
        const int32_t w = mask_.Width(), h = mask_.Height();
        MakeGrey8(mask_, false);
        if (w < logo_.Width() || h < logo_.Height()) {
            // The larger of each dimension is taken, so nothing is cropped. A 100 x 50 mask for a
            // 120 x 40 logo becomes 120 x 50, and columns 100 to 119 are zeroed.
            mask_.SetSize(std::max(w, logo_.Width()), std::max(h, logo_.Height()));
            for (int32_t y = 0; y < mask_.Height(); ++y) {
                uint8_t* row = mask_.ScanLine(y);
                for (int32_t x = 0; x < mask_.Width(); ++x)
                    if (x >= w || y >= h) row[x] = 0;
            }
        }
    } else {
        mask_.SetSize(logo_.Width(), logo_.Height());
        MakeGrey8(mask_, false);
        for (int32_t y = 0; y < mask_.Height(); ++y) std::fill_n(mask_.ScanLine(y), mask_.Width(), uint8_t(255));
    }
    const ResolvedName msg = ResolveGameName(folder, "top\\Splash.msg");
    std::array<uint8_t, kPackMessageSize> bytes{};
    if (msg.ok && msg.exists && ReadSplashMessage(msg.path, bytes)) text_ = TextOf(bytes);
}

// Turns a bitmap into 8-bit grey in place, so that a pixel's byte is its level and can serve as a
// mask value. With roundWidth the width goes up to a multiple of eight: 13 becomes (13 + 7) / 8 *
// 8 = 16, while 16 stays.
void TSplash::MakeGrey8(TBitmap& bitmap, bool roundWidth) {
    int32_t width = bitmap.Width();
    if (roundWidth && width % 8 != 0) width = (width + 7) / 8 * 8;
    if (bitmap.PixelFormat() != pf8bit) {
        // Each pixel's grey level becomes its byte.
        TBitmap colour;
        // The colours are read from a copy, because changing the bitmap's own format would replace
        // them before they could be averaged.
        colour.Assign(bitmap);
        colour.SetPixelFormat(pf32bit);
        bitmap.SetPixelFormat(pf8bit);
        for (int32_t y = 0; y < colour.Height(); ++y) {
            // A plain average of the three channels, so their order does not matter: 255, 0, 0
            // gives 85.
            const uint8_t* src = colour.ScanLine(y);
            uint8_t* dst = bitmap.ScanLine(y);
            for (int32_t x = 0; x < colour.Width(); ++x)
                dst[x] = uint8_t((src[4 * x] + src[4 * x + 1] + src[4 * x + 2]) / 3);
        }
    } else {
        // An 8-bit picture's indices become the grey of their palette entries.
        const auto pal = bitmap.Palette();
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            uint8_t* row = bitmap.ScanLine(y);
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                // An index past the end of the palette has no colour to look up and keeps its
                // value.
                if (row[x] >= pal.size()) continue;
                const TPaletteEntry& e = pal[row[x]];
                row[x] = uint8_t((e.peRed + e.peGreen + e.peBlue) / 3);
            }
        }
    }
    if (width != bitmap.Width()) bitmap.SetWidth(width);
    // Set last, because the 8-bit branch still looks its colours up in the old palette.
    bitmap.SetPalette(GreyPalette256());
}

// Only places the text line; DrawText paints it. The line ends eight pixels above the bottom of
// the logo area, which counts as at least 240 pixels high and centred, so a small logo does not
// pull the text upwards. With a bottom of 300 the line runs from 280 to 292.
void TSplash::DrawMessage() {
    const int32_t bottom = paintBox_.Height() > kLogoAreaLimit ? paintBox_.Bottom
                                                               : ((kClientHeight - kLogoAreaLimit) >> 1) + kLogoAreaLimit;
    const int32_t top = bottom - kTextLineHeight - 8;
    label_ = Bounds(0, top, kClientWidth, kTextLineHeight);
}

// Blends the logo over the destination by the mask's weights, clipped to what the three rectangles
// and bitmaps share. A destination left of -5 with the others at 0 gives dx = 5: the destination
// starts at 0, mask and logo at 5, and the width shrinks by 5 because the right edges stay.
bool TSplash::BlendLogo(TBitmap& destination, TRect d, const TBitmap& mask, TRect m, const TBitmap& logo, TRect l) {
    // Negative lefts and tops move all three rectangles together.
    const int32_t dx = -std::min({d.Left, m.Left, l.Left, 0});
    const int32_t dy = -std::min({d.Top, m.Top, l.Top, 0});
    d.Left += dx, m.Left += dx, l.Left += dx;
    d.Top += dy, m.Top += dy, l.Top += dy;
    int32_t w = std::min({d.Right - d.Left, m.Right - m.Left, l.Right - l.Left});
    w = std::min({w, destination.Width() - d.Left, mask.Width() - m.Left, logo.Width() - l.Left});
    int32_t h = std::min({d.Bottom - d.Top, m.Bottom - m.Top, l.Bottom - l.Top});
    h = std::min({h, destination.Height() - d.Top, mask.Height() - m.Top, logo.Height() - l.Top});
    // A size of zero is no failure: the loops draw nothing and the result is true.
    if (w < 0 || h < 0) return false;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* dst = destination.ScanLine(d.Top + y) + 4 * d.Left;
        const uint8_t* lg = logo.ScanLine(l.Top + y) + 4 * l.Left;
        const uint8_t* mk = mask.ScanLine(m.Top + y) + m.Left;
        for (int32_t x = 0; x < w; ++x) {
            // The weight counts in 256ths. With weight 64, logo 200 and destination 100 the result
            // is (64 * 200 + 192 * 100) >> 8 = 125. The weight must not exceed 256, or the
            // unsigned 256 - wt would wrap.
            const uint32_t wt = BlendWeight(mk[x]);
            for (int c = 0; c < 3; ++c)
                dst[4 * x + c] = uint8_t((wt * lg[4 * x + c] + (256 - wt) * dst[4 * x + c]) >> 8);
        }
    }
    return true;
}

void TSplash::Compose(TBitmap& out) {
    out.SetSize(kClientWidth, kClientHeight);
    // Four bytes a pixel are copied from capture_, so FormCreate must have sized it before.
    for (int32_t y = 0; y < kClientHeight; ++y) std::copy_n(capture_.ScanLine(y), size_t(kClientWidth) * 4, out.ScanLine(y));
    if (!logo_.Empty() && !work_.Empty()) ComposeLogo(out);
    if (!text_.empty()) DrawText(out);
}

void TSplash::ComposeLogo(TBitmap& out) {
    // The logo area: the part of the screen copy under it, the logo over it.
    FillBlack(work_);
    // The rectangle starts at 0, 0 because work_, logo and mask share the logo's own coordinates;
    // paintBox_ comes in only when the result is copied out.
    const TRect area = Bounds(0, 0, paintBox_.Width(), paintBox_.Height());
    // The two blends take their arguments in different orders: logo before mask here, mask before
    // logo in BlendLogo.
    if (mmx_) BlendThroughMaskMmx(work_, area, logo_, area, mask_, area);
    else BlendLogo(work_, area, mask_, area, logo_, area);
    for (int32_t y = 0; y < work_.Height(); ++y) {
        const int32_t oy = paintBox_.Top + y;
        // Rows and columns outside the window are skipped, so a paintBox_ top of -5 drops the
        // first five rows instead of writing before the bitmap.
        if (oy < 0 || oy >= kClientHeight) continue;
        for (int32_t x = 0; x < work_.Width(); ++x) {
            const int32_t ox = paintBox_.Left + x;
            if (ox < 0 || ox >= kClientWidth) continue;
            std::copy_n(work_.ScanLine(y) + 4 * x, 4, out.ScanLine(oy) + 4 * ox);
        }
    }
}

void TSplash::DrawText(TBitmap& out) const {
    // The text centred on its line: four silver copies one pixel up, down,
    // left and right, then the black text over them.
    TCanvas& canvas = *out.Canvas();
    canvas.Font.Name = kSplashFontFace;
    // A negative height asks for the character height rather than the cell height. The font must
    // be set before TextWidth, which measures with it.
    canvas.Font.Height = -kTextLineHeight;
    const int32_t x = label_.Left + (label_.Width() - canvas.TextWidth(text_)) / 2;
    const int32_t y = label_.Top;
    canvas.Font.Color = kOutlineColour;
    const TPoint offsets[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const TPoint& o : offsets) canvas.TextOut(x + o.x, y + o.y, text_);
    canvas.Font.Color = clBlack;
    canvas.TextOut(x, y, text_);
}

// Needs FormCreate and FormShow to have run, since Compose uses the background, logo and text line
// they prepare.
void TSplash::ShowOn(Backend& backend) {
    backend.OpenWindow(kClientWidth, kClientHeight);
    TBitmap frame;
    Compose(frame);
    backend.Present(frame, Bounds(0, 0, kClientWidth, kClientHeight));
}

}  // namespace qen
