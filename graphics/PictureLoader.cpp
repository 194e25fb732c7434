// The picture loader: every picture of the game data reaches the engine here.
// A name is looked up as ".lag" first and ".bmp" second, decoded into the
// script object's two scratch bitmaps with its mask (its own mask plane, a
// "_m.bmp" mask beside it, or one made from a key colour), and delivered to
// the destination its target code names.
#include <algorithm>
#include <cstring>
#include <exception>

#include "data/ConfigBlock.h"
#include "data/LittleString.h"
#include "data/QenFileReadUnit.h"
#include "graphics/BmpReader.h"
#include "graphics/GraphUncompressUnit.h"
#include "graphics/MaskedBlit.h"
#include "graphics/PictureLimits.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

// Deliver turns this position into 0, in x and y separately, for target codes below 256.
constexpr int32_t kPositionDefault = -10000;
// Passed as x to the buffer loader, this asks for the segment count to come from the picture's own
// "vi" record instead of from the caller.
constexpr int32_t kAutomaticSegments = 0x7FFFFFFF;
// These counts bound the slot codes in SlotNumberInRange: with 48 parts, 11047 is the last
// accepted code of the 11000 range and 11048 is refused.
constexpr int32_t kLayoutPartCount = 48;
constexpr int32_t kLayoutButtonCount = 64;
constexpr int32_t kMessagePartCount = 12;

// Where a decoded picture comes from, for the ".bmp" reader.
struct PictureEntry {
    // Chooses the decoder in Run: DecodeLag when true, DecodeBmp when false.
    bool lag = false;
    ResourceType type = 0;
    std::string entryName;  // the name with its extension as found
    std::string path;       // the archive, or the loose file
    // Negative when the entry was found but could not be located; Find and DecodeBmp both treat
    // that as a failure.
    int64_t offset = 0;
    int64_t size = 0;
};

FileRef AsFileRef(const FileRefBytes& b) {
    FileRef r;
    r.bytes = b;
    return r;
}

// The name with its extension (after the last dot of its last path part)
// replaced by ext; walks Shift-JIS characters so a trail byte is never taken
// for a separator or a dot.
std::string ReplaceExtension(std::string_view name, std::string_view ext) {
    // Position of the last dot seen since the last separator; npos means there is no extension and
    // ext is simply appended.
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        // A lead byte that ends the name has no trail byte to skip, so it is handled as an
        // ordinary character.
        if (IsSjisLead(name[i]) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (name[i] == '.') dot = i;
        else if (name[i] == '\\' || name[i] == '/') dot = std::string_view::npos;
    }
    std::string out(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
    out += ext;
    return out;
}

// Widens the bitmap to (width with its low 3 bits cleared) + 8, the new
// columns white.
bool PadWidthTo8(TBitmap& b) {
    // A width of 13 becomes 16, but 16 becomes 24, because at least one column is added in every
    // case. PlacePicture therefore calls this only when the picture width is not a multiple of 8.
    const int32_t old = b.Width();
    try {
        TCanvas& c = *b.Canvas();
        const TBrush kept = c.Brush;
        c.Brush = TBrush{clWhite, bsSolid};
        b.SetWidth((old & ~7) + 8);
        c.FillRect(Rect(old, 0, b.Width(), b.Height()));
        c.Brush = kept;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A copy of rect (0, 0, w, h) of source in the format.
std::unique_ptr<TBitmap> CopyAs(const TBitmap& source, int32_t w, int32_t h, TPixelFormat format) {
    // The canvas copy does the pixel format conversion. Allocation can throw, and nothing is
    // caught here, so callers have to be ready for it.
    auto b = std::make_unique<TBitmap>(w, h, format);
    b->Canvas()->CopyRect(Rect(0, 0, w, h), *source.Canvas(), Rect(0, 0, w, h));
    return b;
}

// Copies rect (0, 0, width, height) of picture and mask to (x, y) of a layer
// and its 8-bit mask (or null).
bool PlacePicture(int32_t x, int32_t y, int32_t width, int32_t height, TBitmap& dest, TBitmap* destMask,
                  TBitmap& picture, TBitmap* mask, bool maskFlag) {
    // Three cases follow. An 8-bit mask lets the picture be copied whole, with its opacity going
    // to the layer mask; a 1-bit mask draws through MaskedBlit; no mask copies the picture and
    // blackens the rest of the layer. The work bitmaps may be widened in place on the way.
    const TRect d = Bounds(x, y, width, height);
    TRect s = Rect(0, 0, width, height);
    const bool hasMask = maskFlag && mask;
    if (hasMask && mask->PixelFormat() == pf8bit) {
        dest.Canvas()->CopyRect(d, *picture.Canvas(), s);
    } else if (hasMask) {
        // Picture and mask are padded together so that they stay the same shape for the blit. For
        // width 13 the source rectangle grows to (13 + 7) & ~7 = 16; the added mask columns are
        // white, which is the transparent value of a 1-bit mask.
        if (width % 8 != 0) {
            if (!PadWidthTo8(picture) || !PadWidthTo8(*mask)) return false;
            s.Right = (width + 7) & ~7;
        }
        // The masked copy draws 32-bit pictures only.
        std::unique_ptr<TBitmap> wide;
        const TBitmap* from = &picture;
        if (picture.PixelFormat() != pf32bit) {
            // The copy takes s.Right rather than width, so that it includes any padding columns
            // the blit will read.
            wide = CopyAs(picture, s.Right, height, pf32bit);
            from = wide.get();
        }
        MaskedBlit(dest, x, y, s, mask, *from);
    } else {
        // The four margins are the strips above, left of, right of and below the picture. A
        // 640x480 picture at (80, 60) on an 800x600 layer leaves (0,0,800,60), (0,60,80,540),
        // (720,60,800,540) and (0,540,800,600). This happens only without a mask; masked pictures
        // leave their surroundings alone.
        const int32_t w = dest.Width(), h = dest.Height();
        for (const TRect& margin : {Rect(0, 0, w, d.Top), Rect(0, d.Top, d.Left, d.Bottom),
                                    Rect(d.Right, d.Top, w, d.Bottom), Rect(0, d.Bottom, w, h)})
            if (!margin.IsEmpty()) FillBlack(dest, margin);
        dest.Canvas()->CopyRect(d, *picture.Canvas(), s);
    }
    if (!destMask) return true;
    if (!hasMask) {
        // A picture without a mask shows whole: its area of the layer mask
        // becomes opaque.
        TCanvas& c = *destMask->Canvas();
        const TBrush kept = c.Brush;
        c.Brush = TBrush{clWhite, bsSolid};
        c.FillRect(d);
        c.Brush = kept;
    } else if (mask->PixelFormat() == pf8bit) {
        // The grey values are copied as they are, so they replace the layer mask under the
        // picture, unlike the 1-bit case, which only adds opaque pixels.
        destMask->Canvas()->CopyRect(d, *mask->Canvas(), Rect(0, 0, width, height));
    } else {
        // 1-bit: opaque where the bit is 0, the layer mask kept elsewhere.
        TRect r;
        // The loop below writes through row pointers, which do not clip as a canvas does, so the
        // area is cut to the layer mask first. A picture wholly outside it counts as success.
        if (!IntersectRects(&r, d, Rect(0, 0, destMask->Width(), destMask->Height()))) return true;
        // The mask's own size is a second limit, since its rows are read directly too.
        r.Right = std::min(r.Right, x + mask->Width());
        r.Bottom = std::min(r.Bottom, y + mask->Height());
        for (int32_t yy = r.Top; yy < r.Bottom; ++yy) {
            const uint8_t* bits = mask->ScanLine(yy - y);
            uint8_t* row = destMask->ScanLine(yy);
            for (int32_t xx = r.Left; xx < r.Right; ++xx) {
                const int32_t c = xx - x;
                // Bits run from the high end of each byte: column 10 is in byte 1, at shift 7 - 2
                // = 5.
                if (((bits[c >> 3] >> (7 - (c & 7))) & 1) == 0) row[xx] = 255;
            }
        }
    }
    return true;
}

// A Windows bitmap of the entry into the bitmap: in pack mode the whole
// entry from the pictures table, in loose mode the file from the offset.
bool LoadBmpPicture(QENFile& files, const PictureEntry& e, FileRef& ref, TBitmap& bitmap, int32_t& width,
                    int32_t& height) {
    // Exceptions from reading or decoding become a plain false, and the size is then reported as 0
    // x 0.
    bool ok = false;
    try {
        if (files.IsPacked()) {
            std::vector<uint8_t> stream;
            ok = files.ReadToStream(resource_type::kPictures, &ref, stream, e.entryName) && ReadBmp(stream, bitmap);
        } else {
            ok = ReadBmpFile(e.path, uint64_t(e.offset), bitmap);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    width = ok ? bitmap.Width() : 0;
    height = ok ? bitmap.Height() : 0;
    return ok;
}

// The record tables the slot codes index; false for a number past its table.
bool SlotNumberInRange(int32_t target) {
    // Codes outside the three ranges pass, 10000 to 10999 among them; for those the result of
    // StorePicture decides.
    if (target >= 11000 && target < 12000) return target - 11000 < kLayoutPartCount;
    if (target >= 12000 && target < 13000) return target - 12000 < kLayoutButtonCount;
    if (target >= 13000 && target < 13500) return target - 13000 < kMessagePartCount;
    return true;
}

}  // namespace

void QENScript::LadgDecoderDelete::operator()(TLADGDecode* d) const { delete d; }

// Bit 31 says whether a key is wanted; colour is written either way. The low three bytes are
// rotated, the lowest moving to the top: 0x80112233 gives true and 0x331122, which MakeKeyMask
// matches against red 0x22, green 0x11, blue 0x33.
bool QENScript::UnpackColourKey(uint32_t colourKey, uint32_t& colour) {
    const uint32_t low = colourKey & 0xFFFFFF;
    colour = ((low >> 8) | (low << 16)) & 0xFFFFFF;
    return (colourKey & 0x80000000u) != 0;
}

// Loads at position (0, 0) with the packed key. Either size pointer may be null, and after a
// failure both sizes are 0. Whether a mask resulted is not passed back.
bool QENScript::LoadPictureKeyed(FileRefBytes& ref, std::string_view name, uint32_t colourKey, int32_t target,
                                 int32_t* width, int32_t* height) {
    uint32_t colour = 0;
    uint8_t maskFlag = UnpackColourKey(colourKey, colour) ? 1 : 0;
    int32_t w = 0, h = 0;
    const bool ok = LoadPicture(ref, name, target, 0, 0, w, h, maskFlag, colour, nullptr);
    if (width) *width = w;
    if (height) *height = h;
    return ok;
}

namespace {

// The steps both loaders share; `automatic` is the buffer loader's count
// from the "vi" record.
struct PictureLoad {
    // The reference members are the caller's own variables, so the steps change them directly; x
    // and y are copies, which DecodeLag and Run may overwrite.
    QENScript& s;
    StageSurfaces& stage;
    QENFile& files;
    FileRefBytes& ref;
    std::string_view name;
    int32_t target;
    // For targets 13 and 14, x is the number of segments in the strip; for target 9 both are the
    // position on the stage.
    int32_t x, y;
    int32_t& width;
    int32_t& height;
    // On entry, non-zero asks for a mask made from keyColour; after decoding it says whether the
    // work mask holds a usable mask.
    uint8_t& maskFlag;
    uint32_t keyColour;
    // May be null. Only DecodeLag writes through it, so a ".bmp" picture leaves the caller's value
    // unchanged.
    uint8_t* ownStrip;

    // Both work bitmaps belong to the script object and are overwritten by each decode, so results
    // have to be copied out by Deliver before the next load.
    TBitmap& picture() { return *s.workBitmap32; }
    TBitmap& mask() { return *s.workBitmap8; }
    // A 32-bit copy of the picture, made only when a ".bmp" has a separate mask file. Source
    // prefers it while it exists, and Run drops it at the end.
    std::unique_ptr<TBitmap> placementSource;

    // The search works on a copy of ref, so a miss under both extensions leaves the caller's bytes
    // as they were. The resource type is taken from byte 3.
    bool Find(PictureEntry& e) {
        const FileRefBytes kept = ref;
        e.type = ref[3];
        for (const char* ext : {".lag", ".bmp"}) {
            ref = kept;
            e.entryName = ReplaceExtension(name, ext);
            FileRef r = AsFileRef(ref);
            if (files.Find(e.type, &r, nullptr, &r, e.entryName)) {
                e.lag = ext[1] == 'l';
                // EntryLocation receives path by reference along with the size, so it starts as
                // the entry name.
                e.path = e.entryName;
                e.offset = files.EntryLocation(e.type, &r, e.size, e.path);
                ref = r.bytes;
                // A found entry ends the search even if its location is invalid; a ".lag" that
                // cannot be located does not fall back to ".bmp".
                return e.offset >= 0;
            }
        }
        ref = kept;
        return false;
    }

    // Going through 24 bits gives three plain bytes per pixel to compare. The result follows the
    // 1-bit convention of PlacePicture: key pixels become 1, transparent, and all others 0,
    // opaque.
    void MakeKeyMask() {
        TBitmap& m = mask();
        m.SetPixelFormat(pf24bit);
        m.SetSize(width, height);
        m.Canvas()->CopyRect(Rect(0, 0, width, height), *picture().Canvas(), Rect(0, 0, width, height));
        // 1 where the pixel is the key colour: the key becomes "white" for the
        // 1-bit conversion, which keeps only white.
        const uint32_t key = keyColour & 0xFFFFFF;
        for (int32_t yy = 0; yy < height; ++yy) {
            uint8_t* p = m.ScanLine(yy);
            for (int32_t xx = 0; xx < width; ++xx, p += 3) {
                // Bytes are stored blue, green, red; this puts red in the low byte to match the
                // layout of keyColour.
                const uint32_t c = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
                const uint8_t v = c == key ? 255 : 0;
                p[0] = p[1] = p[2] = v;
            }
        }
        m.SetPixelFormat(pf1bit);
    }

    bool DecodeLag(const PictureEntry& e) {
        // Created on first use and kept in the script object for later loads; Run may already have
        // created it for the "vi" check.
        if (!s.ladgDecoder) s.ladgDecoder.reset(new TLADGDecode());
        TLADGDecode& d = *s.ladgDecoder;
        if (!d.Decode(e.path, uint64_t(e.offset), uint64_t(std::max<int64_t>(e.size, 0)), true,
                      s.configBlock ? std::string_view(s.configBlock->pictureKey) : std::string_view(), picture(),
                      &mask())) {
            width = height = 0;
            return false;
        }
        const LadgInfo& info = d.Info();
        width = info.width;
        height = info.height;
        if (ownStrip) *ownStrip = (info.flags >> 1) & 1;
        // Flag bit 0 marks a "vi" record. It is rebuilt as bytes: "vi", the segment count, a zero,
        // then x and y with the high byte first, so x = 258 is stored as 0, 0, 1, 2.
        if (info.flags & 1) {
            s.LastViRecord.fill(0);
            s.LastViRecord[0] = 'v';
            s.LastViRecord[1] = 'i';
            s.LastViRecord[2] = info.vi.segments;
            for (int i = 0; i < 4; ++i) {
                s.LastViRecord[size_t(4 + i)] = uint8_t(uint32_t(info.vi.x) >> (24 - 8 * i));
                s.LastViRecord[size_t(8 + i)] = uint8_t(uint32_t(info.vi.y) >> (24 - 8 * i));
            }
            // The recorded count stands in only when the caller gave neither x nor y, so an
            // explicit segment count wins.
            if ((target == 13 || target == 14) && x == 0 && y == 0) x = info.vi.segments;
        }
        // A mask stored in the picture takes precedence over the key colour, which is used only if
        // there is none.
        if (info.maskDecoded) {
            maskFlag = 1;
        } else if (maskFlag) {
            MakeKeyMask();
        } else {
            maskFlag = 0;
        }
        return true;
    }

    bool DecodeBmp(const PictureEntry& e) {
        FileRef r = AsFileRef(ref);
        if (!LoadBmpPicture(files, e, r, picture(), width, height)) return false;
        // Here the key colour comes first: when one is requested, the "_m.bmp" file is not looked
        // for.
        if (maskFlag) {
            MakeKeyMask();
            return true;
        }
        PictureEntry m;
        m.type = e.type;
        m.entryName = ReplaceExtension(name, "_m.bmp");
        // The mask is searched with a fresh reference of the same type, which keeps the picture's
        // own ref intact.
        FileRef mr = FileRef::Of(e.type);
        // A missing mask file is normal and gives an unmasked picture, whereas one that exists but
        // does not load fails the whole picture.
        if (!files.Find(m.type, &mr, nullptr, &mr, m.entryName)) {
            maskFlag = 0;
            return true;
        }
        m.path = m.entryName;
        m.offset = files.EntryLocation(m.type, &mr, m.size, m.path);
        int32_t mw = 0, mh = 0;
        if (m.offset < 0 || !LoadBmpPicture(files, m, mr, mask(), mw, mh)) return false;
        maskFlag = 1;
        const TPixelFormat f = mask().PixelFormat();
        if (f != pf1bit && f != pf8bit) {
            // Masks of other depths are read as grey opacity.
            mask().SetPixelFormat(pf8bit);
            mask().SetPalette(GreyPalette256());
        }
        // The mask must cover the picture: a smaller one is widened with
        // transparent pixels rather than read past its end.
        if (mw < width || mh < height) {
            TCanvas& c = *mask().Canvas();
            const TBrush kept = c.Brush;
            // The two mask depths have opposite meanings: transparent is white (bit 1) in a 1-bit
            // mask and black (opacity 0) in an 8-bit one.
            c.Brush = TBrush{mask().PixelFormat() == pf1bit ? clWhite : clBlack, bsSolid};
            // Each side takes the larger value, so a mask that is wider but too short keeps its
            // width.
            mask().SetSize(std::max(mw, width), std::max(mh, height));
            c.Brush = kept;
        }
        placementSource = CopyAs(picture(), width, height, pf32bit);
        return true;
    }

    TBitmap& Source() { return placementSource ? *placementSource : picture(); }

    bool DeliverBuffer() {
        StageSurfaces& st = stage;
        const bool first = target == 13;
        TBitmap& buffer = first ? *st.PictureBuffer1 : *st.PictureBuffer2;
        TBitmap& bufferMask = first ? *st.PictureBuffer1Mask : *st.PictureBuffer2Mask;
        // The buffer gets one segment more than the picture has, and the picture starts at the
        // second. With height 1800 and n = 3, seg is 600, the buffer is 2400 high and the strip
        // fills rows 600 to 2399. Zero or negative x means one segment.
        const int32_t n = x <= 0 ? 1 : x;
        const uint16_t seg = uint16_t(height / n);
        // Computed in 64 bits because n comes from the caller or the file; the size is checked
        // before any bitmap is resized.
        const int64_t bufferHeight = int64_t(seg) * (int64_t(n) + 1);
        if (!PictureSizeAllowed(width, bufferHeight)) return false;
        try {
            buffer.SetPixelFormat(pf32bit);
            buffer.SetSize(width, int32_t(bufferHeight));
            bufferMask.SetPixelFormat(pf8bit);
            bufferMask.SetPalette(GreyPalette256());
            bufferMask.SetSize(width, int32_t(bufferHeight));
        } catch (const std::exception&) {
            return false;
        }
        s.segmentHeights[first ? 0 : 1] = seg;
        s.bufferSegments[first ? 0 : 1] = n;
        // The caller is told the buffer's height, not the picture's. From here on height no longer
        // describes the source, so the placement uses seg * n, which also drops rows left over by
        // the division: 1801 rows in 3 segments lose the last one.
        height = int32_t(bufferHeight);
        return PlacePicture(0, seg, width, int32_t(seg) * n, buffer, &bufferMask, Source(), &mask(), maskFlag != 0);
    }

    // The number is checked before anything is copied. Slots receive their own 32-bit picture and
    // 1-bit mask, handed over by move; codes below 11000 are stored without a mask.
    bool DeliverSlot() {
        if (!SlotNumberInRange(target)) return false;
        std::unique_ptr<TBitmap> pic, m;
        try {
            pic = CopyAs(Source(), width, height, pf32bit);
            if (maskFlag && target != 10000) m = CopyAs(mask(), width, height, pf1bit);
        } catch (const std::exception&) {
            return false;
        }
        if (target < 11000) m.reset();
        return stage.pictureSlots->StorePicture(target, std::move(pic), std::move(m));
    }

    bool DeliverFrame(TBitmap& frame, TBitmap& frameMask) {
        frame.SetPixelFormat(pf32bit);
        frame.SetSize(width, height);
        frame.Canvas()->CopyRect(Rect(0, 0, width, height), *Source().Canvas(), Rect(0, 0, width, height));
        frameMask.SetPixelFormat(pf1bit);
        frameMask.SetSize(width, height);
        // Without a mask the frame mask is filled with 0 bits, which mean opaque, so the frame
        // shows whole.
        if (maskFlag) frameMask.Canvas()->CopyRect(Rect(0, 0, width, height), *mask().Canvas(), Rect(0, 0, width, height));
        else FillBlack(frameMask);
        return true;
    }

    // With maskWanted the mask itself is delivered as the image, or the picture if there is no
    // mask. The bitmap keeps its own pixel format.
    bool DeliverOpeGraph(bool maskWanted) {
        TBitmap& b = *stage.OpeGraphBitmap;
        b.SetSize(width, height);
        const TBitmap& from = maskWanted && maskFlag ? mask() : Source();
        b.Canvas()->CopyRect(Rect(0, 0, width, height), *from.Canvas(), Rect(0, 0, width, height));
        return true;
    }

    bool Deliver() {
        StageSurfaces& st = stage;
        if (target < 256) {
            if (x == kPositionDefault) x = 0;
            if (y == kPositionDefault) y = 0;
        }
        TBitmap* m = &mask();
        const bool flag = maskFlag != 0;
        switch (target) {
        case 0:
            // Code 0 is code 1 with the overlay layers cleared first.
            st.ClearOverlayLayers(2, nullptr, nullptr, nullptr, nullptr);
            [[fallthrough]];
        case 1:
            if (st.BackImage->Width() != width || st.BackImage->Height() != height) st.BackImage->SetSize(width, height);
            return PlacePicture(0, 0, width, height, *st.BackImage, nullptr, Source(), m, flag);
        case 2:
            // The clearing call must come before PlacePicture, which under a 1-bit mask writes
            // just the opaque pixels and keeps whatever else the layer holds.
            st.ClearOverlayLayers(2, &width, &height, nullptr, nullptr);
            return PlacePicture(0, 0, width, height, *st.OverlayImage, st.OverlayMaskImage.get(), Source(), m, flag);
        case 3: case 5:
            st.ClearOverlayLayers(3, &width, &height, nullptr, nullptr);
            return PlacePicture(0, 0, width, height, *st.OverlayImage, st.OverlayMaskImage.get(), Source(), m, flag);
        case 4: case 6:
            st.ClearOverlayLayers(4, nullptr, nullptr, &width, &height);
            return PlacePicture(0, 0, width, height, *st.OverlayImage2, st.OverlayMaskImage2.get(), Source(), m, flag);
        case 7: return DeliverFrame(*st.FrameFrontBitmap, *st.FrameFrontMask);
        case 8: return DeliverFrame(*st.FrameBackBitmap, *st.FrameBackMask);
        // Code 9 is the one case here that honours the position; an unmasked picture also blackens
        // the rest of the stage around it.
        case 9: return PlacePicture(x, y, width, height, *st.BaseStage, nullptr, Source(), m, flag);
        case 10: return DeliverOpeGraph(false);
        case 11: return DeliverOpeGraph(true);
        case 13: case 14: return DeliverBuffer();
        default: break;
        }
        if (target >= 10000) return DeliverSlot();
        return false;
    }

    bool Run(bool bufferOnly) {
        // A zero first byte means that this load found no "vi" record; DecodeLag fills it in again
        // if there is one.
        s.LastViRecord[0] = 0;
        PictureEntry e;
        // Why, for the report beside the error box.
        const std::string shown = "picture \"" + std::string(name) + "\"";
        if (!Find(e)) {
            s.failureDetail = shown + ": missing";
            return false;
        }
        // A ".lag" without the record is refused before decoding, leaving the work bitmaps
        // untouched and no failure text set. A ".bmp" has no such record and ends up as one
        // segment. Zeroing x and y is what lets DecodeLag put the recorded count into x.
        if (bufferOnly && x == kAutomaticSegments) {
            if (e.lag) {
                if (!s.ladgDecoder) s.ladgDecoder.reset(new TLADGDecode());
                if (!s.ladgDecoder->HasViRecord(e.path, uint64_t(e.offset))) return false;
            }
            x = 0;
            y = 0;
        }
        bool ok = false;
        bool decoded = false;
        try {
            decoded = e.lag ? DecodeLag(e) : DecodeBmp(e);
            // The buffer loader accepts only targets 13 and 14, but tests this after decoding, so
            // another code is reported as not fitting rather than as not decoding.
            ok = decoded && (!bufferOnly || target == 13 || target == 14) && Deliver();
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok)
            s.failureDetail = shown + (decoded ? ": does not fit layer code " + std::to_string(target)
                                               : ": does not decode (truncated, bad header or size)");
        placementSource.reset();
        return ok;
    }
};

// Both entry points: nothing loads before the stage and the work pictures
// exist, and a failed load reports no size.
bool RunPictureLoad(QENScript& s, FileRefBytes& ref, std::string_view name, int32_t target, int32_t x, int32_t y,
                    int32_t& width, int32_t& height, uint8_t& maskFlag, uint32_t keyColour, uint8_t* ownStrip,
                    bool bufferOnly) {
    width = height = 0;
    if (!s.stage || !s.pictureFiles || !s.workBitmap32 || !s.workBitmap8) return false;
    // The initialisers follow the member order of PictureLoad; the last one is placementSource.
    PictureLoad load{s, *s.stage, *s.pictureFiles, ref, name, target, x, y, width, height, maskFlag, keyColour,
                     ownStrip, nullptr};
    if (load.Run(bufferOnly)) return true;
    // Decoding may have set a size before delivery failed, so it is cleared again. ref and
    // maskFlag are not restored and may have changed.
    width = height = 0;
    return false;
}

}  // namespace

// Takes the full range of target codes. The automatic segment value has no special meaning here;
// for targets 13 and 14, x is still used as the count.
bool QENScript::LoadPicture(FileRefBytes& ref, std::string_view name, int32_t target, int32_t x, int32_t y,
                            int32_t& width, int32_t& height, uint8_t& maskFlag, uint32_t keyColour,
                            uint8_t* ownStrip) {
    return RunPictureLoad(*this, ref, name, target, x, y, width, height, maskFlag, keyColour, ownStrip, false);
}

// Same path restricted to the two picture buffers, and the entry point that understands
// kAutomaticSegments in x.
bool QENScript::LoadBufferPicture(FileRefBytes& ref, std::string_view name, int32_t target, int32_t x, int32_t y,
                                  int32_t& width, int32_t& height, uint8_t& maskFlag, uint32_t keyColour,
                                  uint8_t* ownStrip) {
    return RunPictureLoad(*this, ref, name, target, x, y, width, height, maskFlag, keyColour, ownStrip, true);
}

}  // namespace qen
