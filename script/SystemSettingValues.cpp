// The settings among the system values, 0xE000..0xE054: what a read gives,
// and what a write stores, clamps and does at once.
#include <algorithm>

#include "data/LittleString.h"
#include "script/QenScriptUnit.h"
#include "script/SystemValueTables.h"

namespace qen {

namespace {

// The screen update's transition code that composes the stage and shows
// nothing else.
constexpr uint32_t kComposeOnly = 2;

// Any non-zero number counts as set, negative ones too.
uint8_t Flag(int32_t v) { return v != 0 ? 1 : 0; }
// Stricter than Flag: 2 or -1 gives 0, so the two cannot be swapped without changing what scripts
// store.
uint8_t IsOne(int32_t v) { return v == 1 ? 1 : 0; }
// The low 16 bits as a signed number, before the 16-bit settings clamp.
int32_t Cut16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }
// Exchanges the lowest and third bytes and keeps the other two: 0x00112233 becomes 0x00332211.
// Applying it twice gives the input back, which is why the read and the write of 0xE035 share it.
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }
// -1, 0 or 1 as given; anything else -1 when negative, else 1.
int32_t Alignment(int32_t v) { return v >= -1 && v <= 1 ? v : (v < 0 ? -1 : 1); }

// ---------------------------------------------------------------------------
// Layer positions, 0xE020..0xE02B: four codes per layer (background,
// overlay 1, overlay 2): centre x, centre y (the background) or distance from
// the stage bottom (the overlays), left edge, top edge.
// ---------------------------------------------------------------------------
constexpr int kLayerCodes[3] = {1, 5, 6};
// The order is the code's offset within its group of four, so it must match the numbering of the
// codes.
enum LayerAxis { kCentreX, kCentreYOrBottom, kLeft, kTop };

// Both bounds are excluded: -19999 to 19999 pass. Values outside are ignored for the edges and
// choose a default place for the centre and bottom codes.
bool InPositionRange(int32_t v) { return v > -20000 && v < 20000; }

// The offset from 0xE020 splits into layer and axis: 0xE026 is offset 6, so layer 1 and axis 2,
// its left edge. The result comes from the host's present rectangle, not from the positions in the
// save slot record.
int32_t ReadLayerPosition(QENScript& s, uint16_t code) {
    const int layer = (code - 0xE020) / 4;
    const LayerGeometry g = s.systemHost->Layer(layer);
    switch ((code - 0xE020) % 4) {
    case kCentreX: return g.left + (g.right - g.left) / 2;
    case kCentreYOrBottom:
        // An overlay's distance is measured up from the stage height, so it also changes when
        // stageHeight does.
        return layer == 0 ? g.top + (g.bottom - g.top) / 2 : s.stageHeight - g.bottom;
    case kLeft: return g.left;
    default: return g.top;
    }
}

// Turns each axis into the layer's left or top edge, stores that in the save slot record, then has
// the host rebuild the rectangles. One call changes one coordinate; the other keeps its recorded
// value.
void WriteLayerPosition(QENScript& s, uint16_t code, int32_t v) {
    const int layer = (code - 0xE020) / 4;
    const int axis = (code - 0xE020) % 4;
    SystemValueHost& host = *s.systemHost;
    const LayerGeometry g = host.Layer(layer);
    // References into the record, x and y side by side for each layer, so the assignments below
    // change the saved state directly.
    int16_t& x = s.params.current.layerPositions[size_t(layer) * 2];
    int16_t& y = s.params.current.layerPositions[size_t(layer) * 2 + 1];
    const bool inRange = InPositionRange(v);
    switch (axis) {
    case kLeft:
        // An edge out of range leaves the record alone and skips the host call too.
        if (!inRange) return;
        x = int16_t(v);
        break;
    case kTop:
        if (!inRange) return;
        y = int16_t(v);
        break;
    case kCentreX:
        // A centre becomes a left edge: with width 200, v = 400 gives 300. Out of range, the layer
        // is centred on the display: width 800 gives (800 - 200) / 2 = 300.
        x = int16_t(inRange ? v - g.width / 2 : (host.DisplayWidth() - g.width) / 2);
        break;
    default:
        // The background works from its vertical centre, the overlays from the stage bottom. At
        // stage height 600 and layer height 200, a distance of 50 gives top 350; out of range the
        // layer rests on the bottom, at top 400.
        if (layer == 0)
            y = int16_t(inRange ? v - g.height / 2 : (host.DisplayHeight() - g.height) / 2);
        else
            y = int16_t(inRange ? s.stageHeight - v - g.height : s.stageHeight - g.height);
        break;
    }
    // Comes after the record is updated. The host takes its own layer codes 1, 5 and 6 here, not
    // the index 0 to 2, and the size is the one read before the change.
    host.SetLayerRects(kLayerCodes[layer], g.width, g.height);
}

// Two codes per layer, width then height: 0xE02F is offset 3, so the height of layer 1.
int32_t LayerSize(QENScript& s, uint16_t code) {
    const LayerGeometry g = s.systemHost->Layer((code - 0xE02C) / 2);
    return (code - 0xE02C) % 2 == 0 ? g.width : g.height;
}

// ---------------------------------------------------------------------------
// The message window's own settings and the redraws they cause.
// ---------------------------------------------------------------------------
void WriteRightClickOptions(QENScript& s, int32_t v) {
    SystemSettings& set = s.settings;
    // Bits 0, 1 and 7 are kept; the rest are dropped, so a read may give back less than was
    // written.
    set.rightClickOptions = uint8_t(v & 0x83);
    // Clearing bit 0 while the message window is hidden also brings the window back, with a
    // redraw.
    if ((v & 1) == 0 && set.messageWindowHidden) {
        set.messageWindowHidden = 0;
        s.systemHost->RedrawMessageArea();
    }
}

void WriteMessageLayerOff(QENScript& s, int32_t v) {
    // The script value means "off" while the field means "drawn", so the sense is turned round
    // here and again in the read.
    const uint8_t drawn = v == 0 ? 1 : 0;
    // Writing the present state again causes no redraw.
    if (drawn == s.settings.messageWindowDrawn) return;
    s.settings.messageWindowDrawn = drawn;
    s.systemHost->RedrawMessageArea();
}

// While read skip is forced, skip mode and its page setting go to the saved
// pair that the next click wait puts back.
void WriteSkipMode(SystemSettings& set, int32_t v) {
    (set.readSkipForced ? set.savedSkipMode : set.skipMode) = Flag(v);
}

// Stored the other way round: 1 stores 0 and anything else stores 1. The read turns it back, but
// from skipPageAtOnce, so a value written while read skip is forced does not show until the saved
// pair returns.
void WriteSkipPageAtOnce(SystemSettings& set, int32_t v) {
    (set.readSkipForced ? set.savedSkipPageAtOnce : set.skipPageAtOnce) = v != 1 ? 1 : 0;
}

// The CD's default repeat; a remembered track of the main script takes the
// new repeat mark too.
void WriteCdDefaultLoop(QENScript& s, int32_t v) {
    s.systemHost->SetCdDefaultLoop(v != 0);
    SaveSlotRecord& r = s.params.current;
    // A track number of 0 means there is nothing to mark, and nested scripts leave the record
    // alone.
    if (r.cdTrack != 0 && s.params.nestingCount == 0) r.cdLoopMode = v != 0 ? 2 : 0;
}

void WriteAntiJagWidth(QENScript& s, int32_t v) {
    // The low 16 bits are taken unsigned, so the recorded offset runs from -10000 to 55535; a
    // factor of 10000 gives offset 0.
    const uint32_t factor = uint32_t(v) & 0xFFFF;
    s.antiJagWidthFactor = factor;
    s.params.current.antiJagOffset = int32_t(factor) - 10000;
}

void WriteUserVolume(QENScript& s, uint16_t code, int32_t v) {
    // The cut to 16 bits comes before the clamp: 65586 becomes 50, and 40000 becomes negative and
    // so 0, not 100.
    s.userVolumes[size_t(code - 0xE032)] = int16_t(std::clamp(Cut16(v), 0, 100));
    // Follows the store, so the refresh runs with the new volume in place.
    s.RefreshChannelVolume(code);
}

void WriteChoiceMargin(QENScript& s, int32_t v) {
    // At most half the client width at the time of the write: 800 wide limits 500 to 400. A later
    // change of width does not adjust the stored margin.
    const int32_t half = s.systemHost->ClientWidth() / 2;
    s.settings.choiceMargin = v < 0 ? 0 : std::min(v, half);
}

// Pages count from 0; a negative page is no page of the picture.
void WriteInfoplatePage(QENScript& s, int32_t v) {
    // The page is checked as a full number before it is narrowed to 16 bits, so a large value
    // cannot wrap round to a valid page.
    if (v >= 0 && v < s.systemHost->Infoplate().pageCount) s.message->CmdInfoplatePage(s, int16_t(v));
}

void WriteBackdropMode(QENScript& s, int32_t v) {
    SystemSettings& set = s.settings;
    // Four bits are kept, so 0x12 becomes mode 2, and the shell receives this masked mode.
    set.backdropMode = uint32_t(v) & 0xF;
    s.shell->ShowBackWindow(set.backdropMode);
}

void WriteLayoutCompositionMode(QENScript& s, int32_t v) {
    // Compared before the store, or the change would go unnoticed; the stage is then composed
    // again with the new mode already set.
    const bool changed = s.settings.layoutCompositionMode != v;
    s.settings.layoutCompositionMode = v;
    if (changed) s.effects->UpdateStage(kComposeOnly, 0, 0, 0, 0);
}

// A typing-segment separator must be a single-byte character.
void WriteTypingSeparator(SystemSettings& set, int32_t v) {
    // The range test comes first, so the cast to a byte loses nothing. A value that fails leaves
    // the old separator in place.
    if (v >= 0 && v <= 127 && !IsSjisLead(uint8_t(v))) set.typingSeparator = v;
}

}  // namespace

// Gives back the script's view of each setting, undoing inversions and packing done by
// WriteSettingValue. The two switches must change together, or a script that saves a value and
// writes it back would alter it.
int32_t ReadSettingValue(QENScript& s, uint16_t code) {
    const SystemSettings& set = s.settings;
    SystemValueHost& host = *s.systemHost;
    const SaveSlotRecord& record = s.params.current;
    if (code >= 0xE020 && code <= 0xE02B) return ReadLayerPosition(s, code);
    if (code >= 0xE02C && code <= 0xE031) return LayerSize(s, code);
    switch (code) {
    case 0xE000: return s.shell->IsFullScreen() ? 1 : 0;
    case 0xE001: return host.MessageWindowShown() ? 1 : 0;
    case 0xE002: return set.layoutCompositionMode;
    case 0xE003: return host.CdDefaultLoop() ? 1 : 0;
    case 0xE004: return int32_t(s.antiJagWidthFactor);
    case 0xE005: case 0xE006: case 0xE007: case 0xE008: return record.smoothText[size_t(code - 0xE005)];
    case 0xE009: return set.logSmoothText;
    case 0xE00A: return set.logChosenChoice;
    case 0xE00B: return set.logTypingKind;
    case 0xE00C: return set.logWheelDirection;
    case 0xE00D: return set.typingKanaSeparators;
    case 0xE00E: return set.typingSeparator;
    case 0xE00F: return set.animationInFrames;
    case 0xE010: return set.AnimationLevel;
    case 0xE011: return set.typingDelay;
    case 0xE012: return set.scrollDelay;
    case 0xE013: return set.skipMode;
    case 0xE014: return int32_t(set.skipSilentChannels);
    case 0xE015: return set.skipPageAtOnce == 0 ? 1 : 0;
    case 0xE016: return set.transitionsOff;
    case 0xE017: return set.clickCutsTransition;
    case 0xE018: return set.autoModeInterval;
    // Two flags in one number, the pause in bit 1 and the hidden window in bit 0: both set read as
    // 3. The write takes the same bits apart.
    case 0xE019: return set.pauseAutoWhileHidden * 2 + set.messageWindowHidden;
    case 0xE01A: return set.rightClickOptions;
    case 0xE01B: return set.runWhileHidden;
    case 0xE01C: return set.messageWindowDrawn ? 0 : 1;
    case 0xE01D: return set.layoutHitByRect;
    case 0xE01E: return s.stageHeight;
    case 0xE01F: return s.backgroundOffset;
    case 0xE032: case 0xE033: case 0xE034: return s.userVolumes[size_t(code - 0xE032)];
    case 0xE035: return int32_t(SwapRedBlue(s.movieBackdropColour));
    case 0xE036: return set.clickWaitFirstFrames;
    case 0xE037: return set.clickWaitLaterFrames;
    case 0xE038: return set.choiceMargin;
    case 0xE039: return set.choiceGap;
    case 0xE03A: return set.choiceOnLeft;
    case 0xE03B: return set.plainScriptFlag;
    case 0xE03C: return int32_t(set.EdgeLightColour);
    case 0xE03D: return set.pictureChoice;
    case 0xE03E: return set.pictureChoiceAlign;
    case 0xE03F: return set.pictureChoiceSpacing;
    case 0xE040: return set.pictureChoicePlacement;
    case 0xE041: return set.pictureChoiceTextOver;
    case 0xE042: return set.namePlateAlign;
    case 0xE043: return set.namePlateSmoothText;
    case 0xE044: return set.nameSeparator;
    case 0xE045: return set.alwaysSpeakerLine;
    case 0xE046: return set.infoplateSmoothText;
    case 0xE047: return host.Infoplate().currentPage;
    case 0xE048: return set.thumbnailCaptureMode;
    case 0xE049: return set.saveWritesThumbnail;
    case 0xE04A: return int32_t(set.backdropMode);
    case 0xE04B: return int32_t(set.backdropColour1);
    case 0xE04C: return int32_t(set.backdropColour2);
    case 0xE04D: return set.waveTransitionMode;
    case 0xE04E: return set.morphColumns;
    case 0xE04F: return set.morphRows;
    // Stored inverted like 0xE015: a stored 0 reads as 1.
    case 0xE050: return set.readSkipPageAtOnce == 0 ? 1 : 0;
    case 0xE051: return set.readSkipNoTransition;
    case 0xE052: return set.readSkipTestNext;
    case 0xE053: return set.emptyNameHidesFaceplate;
    case 0xE054: return set.faceplateHideRedraws;
    // An unknown code reads as -1, which some settings, such as the alignments, can also hold.
    default: return -1;
    }
}

// Returns 1 for the full-screen and message-window codes and 0 for the rest, unknown codes
// included. Values out of range are clamped, replaced or ignored without an error, so a 0 does not
// tell the caller that the value was stored.
int32_t WriteSettingValue(QENScript& s, uint16_t code, int32_t v) {
    SystemSettings& set = s.settings;
    SystemValueHost& host = *s.systemHost;
    if (code >= 0xE020 && code <= 0xE02B) {
        WriteLayerPosition(s, code, v);
        return 0;
    }
    switch (code) {
    case 0xE000: s.shell->SetFullScreen(v != 0); return 1;
    case 0xE001: s.message->CmdMessageWindowShow(s, v != 0); return 1;
    case 0xE002: WriteLayoutCompositionMode(s, v); break;
    case 0xE003: WriteCdDefaultLoop(s, v); break;
    case 0xE004: WriteAntiJagWidth(s, v); break;
    // The first of the four smoothing flags also switches the host at once; the other three are
    // just recorded.
    case 0xE005:
        s.params.current.smoothText[0] = Flag(v);
        host.SelectSmoothedMemo(v != 0);
        break;
    case 0xE006: case 0xE007: case 0xE008: s.params.current.smoothText[size_t(code - 0xE005)] = Flag(v); break;
    case 0xE009: set.logSmoothText = Flag(v); break;
    case 0xE00A: set.logChosenChoice = Flag(v); break;
    case 0xE00B: set.logTypingKind = v >= 0 && v <= 3 ? v : 0; break;
    case 0xE00C: set.logWheelDirection = v < 0 ? -1 : (v > 0 ? 1 : 0); break;
    case 0xE00D: set.typingKanaSeparators = Flag(v); break;
    case 0xE00E: WriteTypingSeparator(set, v); break;
    case 0xE00F: set.animationInFrames = Flag(v); break;
    // Levels are 0, 4 and 16; any other number becomes 4, so 8 and 100 both do.
    case 0xE010: set.AnimationLevel = v == 0 || v == 4 || v == 16 ? v : 4; break;
    case 0xE011: set.typingDelay = std::clamp(v, 0, 255); break;
    case 0xE012: set.scrollDelay = std::clamp(v, 0, 255); break;
    case 0xE013: WriteSkipMode(set, v); break;
    case 0xE014: set.skipSilentChannels = uint32_t(v); break;
    case 0xE015: WriteSkipPageAtOnce(set, v); break;
    case 0xE016: set.transitionsOff = IsOne(v); break;
    case 0xE017: set.clickCutsTransition = IsOne(v); break;
    case 0xE018: set.autoModeInterval = v; break;
    case 0xE019:
        // Sets the hidden flag without a redraw, unlike the change made through 0xE01A.
        set.messageWindowHidden = uint8_t(v & 1);
        set.pauseAutoWhileHidden = uint8_t((v >> 1) & 1);
        break;
    case 0xE01A: WriteRightClickOptions(s, v); break;
    case 0xE01B: set.runWhileHidden = Flag(v); break;
    case 0xE01C: WriteMessageLayerOff(s, v); break;
    case 0xE01D: set.layoutHitByRect = Flag(v); break;
    // A negative height means the display's height, taken at the moment of the write.
    case 0xE01E: s.stageHeight = int16_t(v < 0 ? host.DisplayHeight() : v); break;
    case 0xE01F: s.backgroundOffset = int16_t(std::clamp(v, -10000, 10000)); break;
    case 0xE032: case 0xE033: case 0xE034: WriteUserVolume(s, code, v); break;
    case 0xE035: s.movieBackdropColour = SwapRedBlue(uint32_t(v)); break;
    // Cut to 16 bits before the clamp, as for the volumes: 70000 becomes 4464, not 16000.
    case 0xE036: set.clickWaitFirstFrames = uint16_t(std::clamp(Cut16(v), 0, 16000)); break;
    case 0xE037: set.clickWaitLaterFrames = uint16_t(std::clamp(Cut16(v), 0, 16000)); break;
    case 0xE038: WriteChoiceMargin(s, v); break;
    case 0xE039: set.choiceGap = std::clamp(v, -400, 400); break;
    case 0xE03A: set.choiceOnLeft = Flag(v); break;
    case 0xE03B: set.plainScriptFlag = IsOne(v); break;
    case 0xE03C: set.EdgeLightColour = uint32_t(v) & 0xFFFFFF; break;
    // Refused with 0 while no choice picture is loaded, so the picture has to be loaded before
    // this is written.
    case 0xE03D: set.pictureChoice = v == 1 && host.ChoicePictureLoaded() ? 1 : 0; break;
    case 0xE03E: set.pictureChoiceAlign = Alignment(v); break;
    case 0xE03F: set.pictureChoiceSpacing = int16_t(std::clamp(Cut16(v), -1000, 10000)); break;
    // Values are -2, 0 and 2; others go by their sign, so 1 becomes 2 and -1 becomes -2.
    case 0xE040: set.pictureChoicePlacement = v == -2 || v == 0 || v == 2 ? v : (v < 0 ? -2 : 2); break;
    case 0xE041: set.pictureChoiceTextOver = IsOne(v); break;
    case 0xE042: set.namePlateAlign = Alignment(v); break;
    case 0xE043: set.namePlateSmoothText = Flag(v); break;
    case 0xE044: set.nameSeparator = v & 0x7F; break;
    case 0xE045: set.alwaysSpeakerLine = Flag(v); break;
    case 0xE046: set.infoplateSmoothText = Flag(v); break;
    case 0xE047: WriteInfoplatePage(s, v); break;
    case 0xE048: set.thumbnailCaptureMode = std::clamp(v, 0, 1); break;
    case 0xE049: set.saveWritesThumbnail = Flag(v); break;
    case 0xE04A: WriteBackdropMode(s, v); break;
    case 0xE04B: set.backdropColour1 = uint32_t(v); break;
    case 0xE04C: set.backdropColour2 = uint32_t(v); break;
    case 0xE04D: set.waveTransitionMode = v & 3; break;
    // Twelve bits are kept for columns and rows alike, so 4096 wraps to 0 instead of stopping at
    // 4095.
    case 0xE04E: set.morphColumns = v & 0xFFF; break;
    case 0xE04F: set.morphRows = v & 0xFFF; break;
    case 0xE050: set.readSkipPageAtOnce = v != 1 ? 1 : 0; break;
    case 0xE051: set.readSkipNoTransition = IsOne(v); break;
    case 0xE052: set.readSkipTestNext = IsOne(v); break;
    case 0xE053: set.emptyNameHidesFaceplate = IsOne(v); break;
    case 0xE054: set.faceplateHideRedraws = IsOne(v); break;
    default: break;  // 0xE02C..0xE031: sizes, not settings
    }
    return 0;
}

}  // namespace qen
