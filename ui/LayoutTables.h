#pragma once
// The tables of the layout layer: the script-built screen of one background
// picture, parts (plain pictures), layout buttons, captions (text boxes) and
// fill areas. Items of each kind lie packed at the front of their array in
// creation order, so a later item lies above an earlier one; scripts find
// them by an id of their own choosing.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/TBitmap.h"
#include "platform/TColor.h"
#include "platform/TRect.h"
#include "shell/ButtonRecord.h"

namespace qen {

inline constexpr int kLayoutCaptionLimit = 48;
inline constexpr int kLayoutButtonLimit = 64;
inline constexpr int kLayoutPartLimit = 48;
inline constexpr int kLayoutFillAreaLimit = 48;
// Ids a script can give; any other id is never found.
inline constexpr int32_t kLayoutIdLimit = 31000;
// The caption binding table: typing display kinds 1 to 5 by alternatives 0 to 3.
inline constexpr int kBindingKinds = 5;
inline constexpr int kBindingAlternatives = 4;
inline constexpr int kCaptionFontSlots = 4;

// What a layout command or hit test names by number.
enum LayoutItemKind : int {
    kLayoutEverything = 0,
    kLayoutBackground = 1,
    kLayoutPartKind = 2,
    kLayoutButtonShape = 3,  // buttons by their rectangle alone
    kLayoutButtonKind = 4,   // buttons as the player hits them
    kLayoutCaptionKind = 5,
    kLayoutFillAreaKind = 6,
};

struct PartRecord {
    uint16_t id = 0;
    uint8_t visible = 0;
    uint8_t thumbnailSlot = 0;      // the picture is twice as high; thumbnails go in the upper half
    uint8_t shownThumbnail = 255;   // 255 = none
    uint8_t level = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    TRect destination;
    TRect source;
    std::unique_ptr<TBitmap> picture;  // 32-bit; null after a failed load
    std::unique_ptr<TBitmap> mask;     // 1-bit; null = opaque everywhere
};

struct CaptionRecord {
    uint16_t id = 0;
    uint8_t fontSlot = 0;
    uint8_t alignment = 0;   // 0 left, 1 right, other centred
    uint8_t pixelSize = 0;
    uint8_t lineStep = 0;
    // 0: the caption shows its own text; else low nibble the typing display
    // kind 1 to 5, high nibble the typing alternative 0 to 3.
    uint8_t binding = 0;
    uint8_t visible = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    TRect destination;
    TRect source;
    TColor textColour = 0;
    TColor backColour = 0;    // equal to the text colour: no background
    int16_t leftOffset = 0;   // where a bound, left-aligned text starts
    uint8_t level = 0;
    uint8_t style = 0;        // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    std::optional<std::string> text;  // lines separated by LF
};

struct FillAreaRecord {
    uint16_t id = 0;
    uint8_t level = 0;
    uint8_t alpha = 0;        // 0 draws nothing, 255 opaque
    TColor colour = 0;
    TRect filled;             // what is drawn; empty at creation
    TRect area;               // as created: hit tests and redraws use it
};

// The pictures of a layout button; the record points at them.
struct OwnedPicture {
    std::unique_ptr<TBitmap> picture;
    std::unique_ptr<TBitmap> mask;
};

struct LayoutTables {
    int16_t captionCount = 0;
    int16_t buttonCount = 0;
    int16_t partCount = 0;
    int16_t fillAreaCount = 0;
    uint8_t backgroundPresent = 0;
    uint8_t backgroundLevel = 0;
    std::unique_ptr<TBitmap> background;
    std::array<CaptionRecord, kLayoutCaptionLimit> captions;
    std::array<ButtonRecord, kLayoutButtonLimit> buttons;
    std::array<OwnedPicture, kLayoutButtonLimit> buttonPictures;
    std::array<PartRecord, kLayoutPartLimit> parts;
    std::array<FillAreaRecord, kLayoutFillAreaLimit> fillAreas;
    // Caption indices (-1 = none) by typing display kind - 1 and alternative;
    // rebuilt from the captions' binding bytes whenever a caption goes, so
    // that no entry outlives its caption.
    std::array<std::array<int32_t, kBindingAlternatives>, kBindingKinds> bindings;
    uint32_t level = 0;
    // Counts and clickable flags kept by a level push.
    int16_t savedCaptionCount = 0;
    int16_t savedButtonCount = 0;
    int16_t savedPartCount = 0;
    int16_t savedFillAreaCount = 0;
    std::array<uint8_t, kLayoutButtonLimit> savedClickable{};

    LayoutTables() { ClearBindings(); }

    // Array index of the first item with the id, -1 when none (and for any
    // id outside 0..31,000).
    int32_t FindCaption(int32_t id) const;
    int32_t FindButton(int32_t id) const;
    int32_t FindPart(int32_t id) const;
    int32_t FindFillArea(int32_t id) const;
    // Buttons both clickable and visible.
    int32_t CountClickableButtons() const;
    bool Empty() const;

    // Removing one item moves the later ones down and clears the last slot.
    void RemoveCaption(int32_t index);
    void RemoveButton(int32_t index);
    void RemovePart(int32_t index);
    void RemoveFillArea(int32_t index);
    void RemoveBackground();
    // Everything gone: counts, items, level, saved state.
    void Reset();

    void ClearBindings();
    void RebuildBindings();
};

}  // namespace qen
