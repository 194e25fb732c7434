// The picture and layer commands: load a picture into a layer (48), picture
// buffers (63), screen updates (45, 49), the OpeGraph picture, a filled
// rectangle on the screen (116), the display area (120, 121) and layer
// clearing (129), as the dispatcher hands them to the stage. Loading changes nothing on the screen; a screen update
// shows it. What a main script loads is recorded in the save slot record, so
// that a loaded game can put it back.
#include <algorithm>
#include <optional>
#include <span>

#include "data/LittleString.h"
#include "data/QenFileReadUnit.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

// 画像ファイルの読み込みに失敗しました
constexpr char kPictureLoadFailedText[] =
    "\x89\xe6\x91\x9c\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd";
// 不正な画像バッファーが指定されました
constexpr char kBadBufferText[] =
    "\x95s\x90\xb3\x82\xc8\x89\xe6\x91\x9c\x83o\x83" "b\x83t\x83@\x81[\x82\xaa\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xdc"
    "\x82\xb5\x82\xbd";
// 画像表示の更新に失敗しました。メモリが逼迫しているか、システムが不安定になっています
constexpr char kUpdateFailedText[] =
    "\x89\xe6\x91\x9c\x95\x5c\x8e\xa6\x82\xcc\x8dX\x90V\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B\x83\x81\x83\x82\x83\x8a\x82\xaa\x95N\x94\x97\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x82\xa9\x81"
    "A\x83V\x83X\x83" "e\x83\x80\x82\xaa\x95s\x88\xc0\x92\xe8\x82\xc9\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// OpeGraphで指定した画像の読み込みに失敗しました
constexpr char kOpeGraphFailedText[] =
    "OpeGraph\x82\xc5\x8ew\x92\xe8\x82\xb5\x82\xbd\x89\xe6\x91\x9c\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9"
    "\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// The kind of material named in a report of a missing picture.
constexpr char kGraphKind[] = "GRAPH";

// Stands for "no count was given" when a companion picture is tried by itself. LoadPictureBuffer
// recognises the value and then treats a failed load as no error.
constexpr int32_t kAutomaticCount = 0x7FFFFFFF;
// Option bit 2: loaded pictures are not counted in the access counts.
constexpr uint32_t kNoPictureAccessCounts = 1u << 2;
// As a centre operand whose flag bit is set, this means the default place: the middle of the stage
// across, the bottom edge down.
constexpr int32_t kCentreMark = 32005;
// From this count upwards, codes 5 and 6 do not look for a companion picture.
constexpr int32_t kCompanionCountLimit = 1024;
// In the transition code this bit lets byte 6 of the update record choose white; without it the
// colour is 0.
constexpr uint8_t kTwoPhaseBit = 4;
// A speed byte of this value is replaced by defaultTransitionSpeed.
constexpr uint8_t kDefaultSpeedMark = 5;

FileRefBytes RefAt(const CommandRecord& rec, uint32_t i) {
    return FileRefBytes{rec.U8(i), rec.U8(i + 1), rec.U8(i + 2), rec.U8(i + 3)};
}

// The highest byte comes first: 0x01020304 gives {1, 2, 3, 4}, the same order as four record bytes
// read by RefAt.
FileRefBytes RefOf(uint32_t word) {
    return FileRefBytes{uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}

// The background's recorded effects: its colour fill, filter, blur and mosaic.
void ClearBackgroundEffects(SaveSlotRecord& r) {
    // Only one element of the fill and one of the mosaic are zeroed; the other elements keep their
    // old values.
    r.colourFill[0] = 0;
    r.backgroundFilter = r.backgroundBlur = 0;
    r.backgroundMosaic[3] = 0;
}

// Forgets what the record holds of a layer: its picture, its recorded
// effects, and (when asked) its position; an overlay also its buffer.
void ForgetBackground(SaveSlotRecord& r, bool position) {
    // A zero first byte empties the name, and the file reference beside it stays.
    r.backgroundPicture.name[0] = 0;
    ClearBackgroundEffects(r);
    if (position) r.layerPositions[0] = r.layerPositions[1] = 0;
}

// Any overlay number but 1 means the second. Positions lie in pairs of x and y: 0 and 1 for the
// background, 2 and 3 for the first overlay, 4 and 5 for the second.
void ForgetOverlay(SaveSlotRecord& r, int overlay, bool position) {
    const bool first = overlay == 1;
    (first ? r.overlay1Picture : r.overlay2Picture).name[0] = 0;
    (first ? r.overlay1Buffer : r.overlay2Buffer) = PictureBufferRecord{};
    (first ? r.overlay1Filter : r.overlay2Filter) = 0;
    (first ? r.overlay1Blur : r.overlay2Blur) = 0;
    (first ? r.overlay1Mosaic : r.overlay2Mosaic)[3] = 0;
    if (position) r.layerPositions[size_t(first ? 2 : 4)] = r.layerPositions[size_t(first ? 3 : 5)] = 0;
}

void RecordPicture(RecordedFile& f, const FileRefBytes& ref, std::string_view name) {
    f.fileRef = ref;
    SetRecordName(f.name, name);
}

// Placement halves round down (towards minus infinity), so a picture larger
// than the screen by an odd amount sits one pixel further left or up.
int32_t Half(int32_t v) { return v >> 1; }

// The name a picture command without a name stands for: the archive entry at
// the reference's cached index, its extension dropped, so that the loader
// finds it (".lag" or ".bmp") and the command records and counts it by name.
// Loose data has no index: a reference alone finds nothing there.
std::optional<std::string> NameAtReference(const QENFile* files, const FileRefBytes& ref) {
    FileRef r;
    r.bytes = ref;
    // The index counts from 1 and 0 means none, hence the subtraction below. The last byte of the
    // reference picks the table.
    if (!files || !files->IsPacked() || r.hint() == 0) return std::nullopt;
    const PackDirTable* table = files->Table(ref[3]);
    if (!table || r.hint() - 1 >= table->entries.size()) return std::nullopt;
    const std::string& entry = table->entries[r.hint() - 1].name;
    size_t dot = std::string::npos;
    // Two-byte characters are stepped over whole, so a trail byte is not tested as a character.
    // The last dot counts: "a.b.bmp" gives "a.b".
    for (size_t i = 0; i < entry.size(); ++i) {
        if (IsSjisLead(entry[i]) && i + 1 < entry.size()) ++i;
        else if (entry[i] == '.') dot = i;
    }
    // A dot in first place would leave an empty name, which counts as not found.
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return entry.substr(0, dot);
}

// Copies rect of source into dest at (x, y), picture and mask alike.
void CopyBand(TBitmap& dest, int32_t x, int32_t y, const TBitmap& source, const TRect& rect) {
    dest.Canvas()->CopyRect(Bounds(x, y, rect.Width(), rect.Height()), *source.Canvas(), rect);
}

}  // namespace

// Reads the position from the save slot record, so a caller placing a picture must store its
// position first. Several codes share a layer: 0 and 1 the background, 2, 3 and 5 the first
// overlay, 4 and 6 the second.
void QENScript::SetLayerRects(int code, int32_t width, int32_t height) {
    if (!stage) return;
    const auto& p = params.current.layerPositions;
    size_t at = 0;
    switch (code) {
    case 0: case 1: at = 0; break;
    case 2: case 3: case 5: at = 2; break;
    case 4: case 6: at = 4; break;
    default: return;
    }
    stage->SetLayerRects(code, width, height, p[at], p[at + 1]);
}

// Loads first and records afterwards, so that a failed load leaves the save slot record as it was.
// The result is 0 to go on and 3 after an error.
CommandResult QENScript::CmdLoadPicture(const CommandRecord& rec) {
    const int code = rec.U8(2);
    std::string_view name;
    if (!TakeInlineText(rec.U8(3), name)) return 3;
    if (!stage) return 0;
    FileRefBytes ref = RefAt(rec, 4);
    // The inline text stays valid, but keep the name whole.
    std::string kept(name);
    // If the reference names no archive entry either, the name stays empty and the loader has the
    // reference alone to go by.
    if (kept.empty()) kept = NameAtReference(pictureFiles, ref).value_or("");

    int32_t w = 0, h = 0;
    uint8_t maskFlag = 0, ownStrip = 0;
    if (!LoadPicture(ref, kept, code, 0, 0, w, h, maskFlag, 0, &ownStrip)) {
        // In material check mode a missing picture is reported and the script runs on.
        if (shell->MaterialCheckMode()) {
            shell->ReportMissingMaterial(*this, kept, kGraphKind);
            return 0;
        }
        ShowScriptError(*this, kPictureLoadFailedText);
        return 3;
    }
    // Codes above 6 do not go to a layer, so nothing is placed or recorded for them.
    if (code <= 6) {
        const CommandResult placed = PlaceLoadedPicture(rec, code, ref, kept, w, h, ownStrip);
        if (placed != 0) return placed;
    }
    // Reached only when loading and placing have both succeeded, so failed pictures are not
    // counted.
    if (!(optionBits & kNoPictureAccessCounts)) systemHost->IncrementAccessCount(ref, kept);
    return 0;
}

// For each layer the order is: forget the old entries, store the position, record the picture, set
// the rectangles. The strip buffer comes last, because its first segment is drawn onto the
// finished overlay.
CommandResult QENScript::PlaceLoadedPicture(const CommandRecord& rec, int code, const FileRefBytes& ref,
                                            const std::string& kept, int32_t w, int32_t h, uint8_t ownStrip) {
    const bool longForm = rec.Length() >= 16;
    const int32_t sw = stage->DispImageBounds.Width(), sh = stage->DispImageBounds.Height();
    const bool main = params.nestingCount == 0;
    SaveSlotRecord& r = params.current;
    // Only a main script changes the recorded positions. In a nested script SetLayerRects works
    // with those already in the record.
    auto setPosition = [&](size_t at, int32_t x, int32_t y) {
        if (!main) return;
        r.layerPositions[at] = int16_t(x);
        r.layerPositions[at + 1] = int16_t(y);
    };
    int32_t count = 1;
    int bufferCode = 0;
    switch (code) {
    case 0: case 1:
        // Code 0 also drops both overlays from the record, while code 1 leaves them there.
        if (main && code == 0) ForgetOverlay(r, 1, true), ForgetOverlay(r, 2, true);
        // A 1024 x 601 picture on an 800 x 600 stage goes to x = -112 and y = -1, before
        // backgroundOffset is added.
        setPosition(0, Half(sw - w), Half(sh - h) + backgroundOffset);
        if (main) RecordPicture(r.backgroundPicture, ref, kept), ClearBackgroundEffects(r);
        SetLayerRects(code, w, h);
        break;
    case 2:
        // Forgetting with positions zeroes both overlay pairs, so it has to come before
        // setPosition.
        if (main) ForgetOverlay(r, 1, true), ForgetOverlay(r, 2, true);
        // Centred across, with its lower edge on the bottom of the stage.
        setPosition(2, Half(sw - w), stageHeight - h);
        if (main) RecordPicture(r.overlay1Picture, ref, kept);
        SetLayerRects(code, w, h);
        bufferCode = 5;
        break;
    default: {
        const bool first = code == 3 || code == 5;
        // The first overlay is centred on a quarter of the width, the second on three quarters. On
        // an 800 wide stage a picture 300 wide gets x = 50 or x = 450.
        int32_t x = first ? Half(Half(sw) - w) : 3 * (sw >> 2) - Half(w);
        int32_t y = stageHeight - h;
        if (code >= 5) {
            if (longForm) {
                // The long form gives the picture's horizontal centre and the height of its lower
                // edge above the stage's bottom. With sw = 800, stageHeight = 600, a 300 x 500
                // picture, the centre mark for x and 20 for y, the result is (250, 80).
                const int32_t cx = SignedShort(rec, 8, rec.Bit(14, 0));
                const int32_t cy = SignedShort(rec, 10, rec.Bit(14, 1));
                const int32_t bigX = rec.Bit(14, 0) && cx == kCentreMark ? Half(sw) : cx;
                const int32_t bigY = rec.Bit(14, 1) && cy == kCentreMark ? 0 : cy;
                x = bigX - Half(w);
                y = stageHeight - bigY - h;
            } else {
                x = Half(sw - w);
            }
            count = ShortOperand(rec, 12, rec.Bit(14, 2));
        }
        setPosition(first ? 2 : 4, x, y);
        if (main) {
            // The position was stored just above, so this call must not clear it.
            ForgetOverlay(r, first ? 1 : 2, false);
            RecordPicture(first ? r.overlay1Picture : r.overlay2Picture, ref, kept);
            // The order is 1 when the first overlay is loaded while the second has a recorded
            // picture. Loading the second always sets it back to 0.
            r.overlayOrder = first && r.overlay2Picture.IsRecorded() ? 1 : 0;
        }
        SetLayerRects(code, w, h);
        bufferCode = first ? 5 : 6;
        break;
    }
    }

    // Backgrounds have no strip buffer and end here.
    if (bufferCode != 0) {
        CommandResult result = 0;
        // The picture brings its own strip, so the same file fills the buffer and no companion is
        // looked for.
        if (ownStrip) {
            result = LoadPictureBuffer(bufferCode, ref, count, kept);
        } else {
            // Builds the companion's name: "chara\A.bmp" becomes "chara\A_V". A backslash forgets
            // earlier dots, so that a dot in a folder name is not taken for the extension. Lead
            // bytes are skipped because a Shift-JIS trail byte can equal a backslash.
            const std::string companion = [&] {
                std::string base(kept);
                size_t dot = std::string::npos;
                for (size_t i = 0; i < base.size(); ++i) {
                    if (IsSjisLead(base[i]) && i + 1 < base.size()) ++i;
                    else if (base[i] == '.') dot = i;
                    else if (base[i] == '\\') dot = std::string::npos;
                }
                return base.substr(0, dot) + "_V";
            }();
            const bool automatic = code <= 4;
            bool found = false;
            if (pictureFiles && (automatic || count < kCompanionCountLimit)) {
                static constexpr const char* kExtensions[] = {".bmp", ".lag"};
                // Codes 2 to 4 skip the first extension and try ".lag" alone; codes 5 and 6 try
                // ".bmp" and then ".lag".
                for (const char* ext : std::span(kExtensions).subspan(automatic ? 1 : 0)) {
                    // Find gets a pointer to the reference, so each attempt starts with a new one.
                    FileRef fr = FileRef::Of(resource_type::kPictures);
                    if (pictureFiles->Find(resource_type::kPictures, &fr, nullptr, nullptr, companion + ext)) {
                        found = true;
                        break;
                    }
                }
            }
            // No companion is no error: the overlay then simply has no segments and the result
            // stays 0.
            if (found)
                result = LoadPictureBuffer(bufferCode, FileRefBytes{0, 0, 0, resource_type::kPictures},
                                           automatic ? kAutomaticCount : std::max(count, 1), companion);
        }
        return result;
    }
    return 0;
}

// Fills the strip buffer of overlay 1 (code 5) or overlay 2 (code 6) and starts its record afresh.
// The loader works on a copy of the reference, and the record takes the reference as it was passed
// in.
CommandResult QENScript::LoadPictureBuffer(int code, const FileRefBytes& ref, int32_t count, std::string_view name) {
    if (count < 0) count = 1;
    if (code != 5 && code != 6) {
        ShowScriptError(*this, kBadBufferText);
        return 3;
    }
    const std::string kept(name);
    FileRefBytes r = ref;
    int32_t w = 0, h = 0;
    uint8_t maskFlag = 0;
    if (!LoadBufferPicture(r, kept, code == 5 ? 13 : 14, count, 0, w, h, maskFlag, 0, nullptr)) {
        // A companion that was merely tried may fail silently; one asked for with a count may not.
        if (count == kAutomaticCount) return 0;
        ShowScriptError(*this, kPictureLoadFailedText);
        return 3;
    }
    const size_t k = code == 5 ? 0 : 1;
    PictureBufferRecord& b = k == 0 ? params.current.overlay1Buffer : params.current.overlay2Buffer;
    const bool vi = LastViRecord[0] == 'v';
    // A picture with a "v" record states its own number of segments, taken as at least 1.
    // Otherwise the number is the one the loader laid the buffer out with.
    b.segmentCount = int16_t(vi ? std::max<int32_t>(LastViRecord[2], 1) : bufferSegments[k]);
    b.segmentShown = 0;
    // Marks the strip as not yet placed. ShowPictureBufferSegment tests x for -1 to know that it
    // must fix the place and save what lies there.
    b.x = b.y = -1;
    RecordPicture(b.file, ref, kept);
    if (vi) {
        auto be32 = [&](size_t at) {
            // Four bytes, highest first: 0, 0, 1, 44 give 300.
            return int32_t(uint32_t(LastViRecord[at]) << 24 | uint32_t(LastViRecord[at + 1]) << 16 |
                           uint32_t(LastViRecord[at + 2]) << 8 | LastViRecord[at + 3]);
        };
        // The place is known from the picture, so it is fixed at once, and segment 0 leaves the
        // overlay looking as before. The vertical value is passed first, as the parameters are
        // ordered y, x.
        return ShowPictureBufferSegment(code, true, be32(8), be32(4), 0);
    }
    return 0;
}

// Segment 0 is the overlay's own content, saved on the first call, so showing it removes the
// strip's picture again. Segments from 1 up are the bands below it in the buffer.
CommandResult QENScript::ShowPictureBufferSegment(int code, bool usePlace, int32_t y, int32_t x, int32_t segment) {
    if (segment < 0) segment = 0;
    if (usePlace) {
        // Clamping to 0 also keeps a given place apart from the -1 that means "not placed".
        x = std::max(x, 0);
        y = std::max(y, 0);
    } else {
        x = y = 0;
    }
    if (code != 5 && code != 6) {
        ShowScriptError(*this, kBadBufferText);
        return 3;
    }
    if (!stage) return 0;
    const size_t k = code == 5 ? 0 : 1;
    PictureBufferRecord& b = k == 0 ? params.current.overlay1Buffer : params.current.overlay2Buffer;
    // The record's count comes from the picture, the buffer's from how it
    // was laid out; a segment beyond either is not there to show.
    if (b.segmentCount <= 0 || b.segmentCount < segment || bufferSegments[k] < segment) return 0;
    TBitmap& overlay = k == 0 ? *stage->OverlayImage : *stage->OverlayImage2;
    TBitmap& overlayMask = k == 0 ? *stage->OverlayMaskImage : *stage->OverlayMaskImage2;
    TBitmap& buffer = k == 0 ? *stage->PictureBuffer1 : *stage->PictureBuffer2;
    TBitmap& bufferMask = k == 0 ? *stage->PictureBuffer1Mask : *stage->PictureBuffer2Mask;
    const int32_t seg = segmentHeights[k];
    b.segmentShown = int16_t(segment);
    // Only the first call sets the place; x and y of later calls are ignored until the buffer is
    // loaded again. The saving must come before the drawing below, or band 0 would hold a segment
    // in place of the bare overlay.
    if (b.x == -1) {
        b.x = int16_t(x);
        b.y = int16_t(y);
        const TRect under = Bounds(x, y, buffer.Width(), seg);
        CopyBand(buffer, 0, 0, overlay, under);
        CopyBand(bufferMask, 0, 0, overlayMask, under);
    }
    // With segments 120 high, segment 2 is rows 240 to 359 of the buffer.
    const TRect band = Bounds(0, segment * seg, buffer.Width(), seg);
    CopyBand(overlay, b.x, b.y, buffer, band);
    CopyBand(overlayMask, b.x, b.y, bufferMask, band);
    return 0;
}

CommandResult QENScript::CmdUpdateScreen(const CommandRecord& rec, int mode) {
    const uint8_t code = rec.U8(2);
    // Code 2 updates directly: the remembered record, the read-text test and the pending OpeGraph
    // picture are all left alone.
    if (code == 2) {
        effects->UpdateStage(2, 0, 0, 0, mode);
        return 1;
    }
    // Code 1 repeats the last remembered update; the others replace it with their own eight bytes.
    // The default speed is filled in before storing, so a repeat uses the speed that was resolved
    // then.
    if (code != 1) {
        for (uint32_t i = 0; i < 8; ++i) ScreenUpdateRecord[i] = rec.U8(i);
        if (ScreenUpdateRecord[3] == kDefaultSpeedMark) ScreenUpdateRecord[3] = defaultTransitionSpeed;
    }
    const uint8_t kept = ScreenUpdateRecord[2];
    const uint32_t colour = (kept & kTwoPhaseBit) && ScreenUpdateRecord[6] == 1 ? 0xFFFFFF : 0;
    // Already-read text may skip the effect: the last message's read count
    // above the threshold shows the change at once.
    bool suppressed = false;
    // The test needs a row of read flags, counters with a width, and the main script; a nested
    // script's updates are not suppressed.
    if (mainReadFlagRow >= 0 && systemHost->ReadFlagCounterWidth() != 0 && params.nestingCount == 0) {
        // A count over 255 is turned into -1, which is not above a threshold of 0 or more. With a
        // threshold of 1, counts from 2 to 255 suppress the effect.
        auto above = [&](int32_t count) { return (count > 255 ? -1 : count) > readSkipThreshold; };
        if (settings.readSkipNoTransition && lastMessageSerial != -1) {
            suppressed = above(lastMessageReadCount);
        } else if (settings.readSkipTestNext) {
            // Here the message that FindMessageSerial gives for the current command decides, not
            // the last one shown. A negative serial means there is none, and the effect is kept.
            const int32_t serial = FindMessageSerial(currentCursor->commandOffset);
            if (serial >= 0) suppressed = above(systemHost->GetReadCount(mainReadFlagRow, serial));
        }
    }
    // Two bytes, high one first: 1 and 2 give type 258.
    const uint32_t type = uint32_t(ScreenUpdateRecord[4]) << 8 | ScreenUpdateRecord[5];
    // Suppressing replaces the transition code by 0 for this call alone. ScreenUpdateRecord keeps
    // the real code for a later repeat.
    const bool ok = effects->UpdateStage(suppressed ? 0 : kept, type, ScreenUpdateRecord[3], colour, mode);
    // Cleared before the result is looked at, so a failed update does not leave the picture
    // pending.
    effects->ClearOpeGraphPending();
    if (!ok) {
        ShowScriptError(*this, kUpdateFailedText);
        return 3;
    }
    return 1;
}

CommandResult QENScript::CmdFillScreenRect(int32_t x, int32_t y, int32_t width, int32_t height, int red,
                                           int green, int blue, int alpha) {
    // Each colour part and the alpha are cut to their low eight bits, so 256 becomes 0.
    if (stage)
        stage->PresentFilledRect(x, y, width, height, RGB(uint8_t(red), uint8_t(green), uint8_t(blue)),
                                 uint8_t(alpha));
    return 0;
}

CommandResult QENScript::CmdSetDisplayArea(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!stage) return 0;
    // The stage surfaces hold at most the work surfaces' size: a larger (or
    // negative) area from a script is cut to what they hold.
    width = std::clamp(width, 0, stage->workWidth);
    // A height of -5 becomes 0, and one above workHeight becomes workHeight. The left and top
    // values are passed on unchanged.
    height = std::clamp(height, 0, stage->workHeight);
    stage->DispImageBounds = Bounds(left, top, width, height);
    // Overlays are placed upwards from stageHeight, so it must follow the new area before the next
    // picture is loaded. The background offset starts again from 0.
    stageHeight = int16_t(height);
    backgroundOffset = 0;
    stage->CreateStageBitmaps(width, height);
    return 0;
}

CommandResult QENScript::CmdClearLayers(int code) {
    // Code 0 clears everything, 1 the background, 2 both overlays, 3 and 5 the first overlay, 4
    // and 6 the second. Other codes do nothing.
    if (!stage || code > 6 || code < 0) return 0;
    const bool main = params.nestingCount == 0;
    SaveSlotRecord& r = params.current;
    const bool background = code <= 1;
    const bool first = code == 0 || code == 2 || code == 3 || code == 5;
    const bool second = code == 0 || code == 2 || code == 4 || code == 6;
    const bool bothOverlays = first && second;
    if (first || second) stage->ClearOverlayLayers(bothOverlays ? 2 : (first ? 3 : 4), nullptr, nullptr, nullptr, nullptr);
    if (main) {
        // A position is forgotten only when both overlays go; clearing one of them keeps its place
        // in the record.
        if (first) ForgetOverlay(r, 1, bothOverlays);
        if (second) ForgetOverlay(r, 2, bothOverlays);
    }
    if (background) {
        stage->ClearBackgroundLayer();
        if (main) ForgetBackground(r, true);
    }
    return 0;
}

// Reference, mask flag and name are stored before the load, so they stay set even when it fails.
// The picture shows nothing by itself: it becomes pending for a screen update.
CommandResult QENScript::CmdOpeGraph(const FileRefBytes& ref, std::string_view name, bool maskWanted) {
    opeGraphRef = ref;
    opeGraphMaskFlag = maskWanted ? 1 : 0;
    // The name field holds 37 bytes and its terminator; a longer name is cut
    // at a whole character.
    opeGraphName.fill(0);
    size_t n = 0;
    while (n < name.size() && n + 1 < opeGraphName.size()) {
        const size_t step = IsSjisLead(name[n]) && n + 1 < name.size() ? 2 : 1;
        // With 36 bytes taken and a two-byte character next, 38 would exceed the 37 available, so
        // the name ends at 36 and no half character is left.
        if (n + step > opeGraphName.size() - 1) break;
        n += step;
    }
    std::copy_n(name.data(), n, opeGraphName.data());

    FileRefBytes r = ref;
    int32_t w = 0, h = 0;
    uint8_t maskFlag = 0;
    // Target 11 is used when a mask is wanted, target 10 when not.
    if (!LoadPicture(r, name, maskWanted ? 11 : 10, 0, 0, w, h, maskFlag, 0, nullptr)) {
        if (shell->MaterialCheckMode()) {
            shell->ReportMissingMaterial(*this, name, kGraphKind);
            return 0;
        }
        ShowScriptError(*this, kOpeGraphFailedText);
        return 3;
    }
    // Set only after a successful load; CmdUpdateScreen clears it again.
    effects->SetOpeGraphPending();
    return 0;
}

// The stage's side of the dispatcher's picture commands.
CommandResult StagePictureServices::CmdLoadPicture(QENScript& s, const CommandRecord& rec) {
    return s.CmdLoadPicture(rec);
}
CommandResult StagePictureServices::CmdUpdateScreen(QENScript& s, const CommandRecord& rec, int mode) {
    return s.CmdUpdateScreen(rec, mode);
}
CommandResult StagePictureServices::CmdOpeGraph(QENScript& s, uint32_t fileRef, std::string_view name, bool mask) {
    // The dispatcher passes references as one 32-bit word, and RefOf splits it into the bytes the
    // script's methods expect.
    return s.CmdOpeGraph(RefOf(fileRef), name, mask);
}
CommandResult StagePictureServices::LoadPictureBuffer(QENScript& s, int buffer, uint32_t fileRef, int32_t count,
                                                      std::string_view name) {
    return s.LoadPictureBuffer(buffer, RefOf(fileRef), count, name);
}
CommandResult StagePictureServices::ShowPictureBufferSegment(QENScript& s, int buffer, bool atGivenPlace, int32_t y,
                                                             int32_t x, int32_t segment) {
    return s.ShowPictureBufferSegment(buffer, atGivenPlace, y, x, segment);
}
CommandResult StagePictureServices::CmdFillScreenRect(QENScript& s, int32_t x, int32_t y, int32_t width,
                                                      int32_t height, uint8_t alpha, uint32_t colour) {
    // The packed colour holds red in its lowest byte, so 0x0000FF is pure red. Alpha comes before
    // the colour here but last in the script's own method.
    return s.CmdFillScreenRect(x, y, width, height, GetRValue(colour), GetGValue(colour), GetBValue(colour), alpha);
}
CommandResult StagePictureServices::CmdSetDisplayArea(QENScript& s, int32_t left, int32_t top, int32_t width,
                                                      int32_t height) {
    return s.CmdSetDisplayArea(left, top, width, height);
}
CommandResult StagePictureServices::CmdClearLayers(QENScript& s, int layerCode) { return s.CmdClearLayers(layerCode); }

}  // namespace qen
