#pragma once
// The choice window: up to eight rows the player picks one of, with the
// mouse or the keys, while the script waits; the picked row's index goes to
// the script's variable. Two looks: a drawn rounded box with a text list
// above the message window, or one picture ("Menu Pict Chip", a normal and a
// selected frame) per row, laid out in the choice area.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/TBitmap.h"
#include "platform/TFont.h"
#include "platform/TRect.h"
#include "script/services/ChoiceServices.h"

namespace qen {

class TForm1;

inline constexpr int kChoiceItemLimit = 8;
// Picture target code of the row picture.
inline constexpr int32_t kChoiceChipTarget = 13500;
// At most this many bytes of a row's text are kept.
inline constexpr size_t kChoiceTextBytes = 63;

struct ChoiceItem {
    std::string text;
    int32_t value = 0;       // kept, not used by the choice
    uint8_t enabled = 0;     // 0 for a separator ("-")
    uint16_t length = 0;
    uint32_t colour = 0xFFFFFF;
};

// Where the rows of the picture look lie; cleared by a new row picture.
struct ChoicePictureLayout {
    uint8_t valid = 0;
    uint8_t sideBySide = 0;
    uint8_t hasSelectedFrame = 0;
    uint8_t frameCount = 2;
    uint8_t keptByte = 0;
    int32_t itemPitch = 1;
    std::array<uint8_t, kChoiceItemLimit> drawn{};
    int32_t chipWidth = -1, chipHeight = -1;
    int32_t textWidth = 0, textHeight = 0;
    std::array<TRect, 2> frameSources{};
    TRect box;
    std::array<TRect, kChoiceItemLimit> itemRects{};
    std::array<TRect, kChoiceItemLimit> textSources{};
    std::array<TRect, kChoiceItemLimit> textRects{};
    std::array<TRect, kChoiceItemLimit> glyphRects{};
};

class ChoiceWindow : public ChoiceServices {
public:
    explicit ChoiceWindow(TForm1& form);

    // The rows and the selection.
    int32_t count = 0;
    int32_t selected = -1;
    std::array<ChoiceItem, kChoiceItemLimit> items;
    std::string chosenText;
    uint8_t clickSound = 0;

    // Geometry.
    TRect area = Rect(120, 40, 520, 280);
    TRect windowRect;
    TRect listRect;
    TRect listSource;
    uint8_t doubleSize = 0;
    // Margins inside a row: for its text, and for the fill under the picture.
    TRect textInset, pictureInset;
    ChoicePictureLayout layout;
    std::unique_ptr<TBitmap> chipPicture, chipMask;
    // The font of the rows (face and style; the size follows the message font).
    TFont font;

    CommandResult CmdChoiceClear(QENScript& s) override;
    CommandResult CmdChoiceAdd(QENScript& s, int value, const char* text) override;
    CommandResult CmdChoiceShow(QENScript& s, uint16_t dest) override;
    CommandResult CmdChoiceColour(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdChoiceFont(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdChoiceArea(QENScript& s, int32_t l, int32_t t, int32_t r, int32_t b) override;
    CommandResult CmdChoiceInset(QENScript& s, bool copy, int32_t l, int32_t t, int32_t r, int32_t b) override;
    CommandResult CmdChoiceInsets(QENScript& s, const int32_t (&text)[4], const int32_t (&picture)[4]) override;
    CommandResult CmdMenuPictChip(QENScript& s, const CommandRecord& rec) override;

    // The line pitch and margin of the rows from a font height (pitch 0:
    // automatic).
    static void SetChoicePitch(QENScript& s, int32_t fontHeight, int32_t pitch);

    bool StorePicture(std::unique_ptr<TBitmap>& picture, std::unique_ptr<TBitmap>& mask);
    void LayoutChoiceWindow();
    void LayoutChoiceItems();
    void RenderChoiceItemTexts();
    void RenderChoiceList();
    void Draw(TBitmap& target);
    int32_t HitTest(int32_t x, int32_t y) const;
    void UpdateHover(int32_t x, int32_t y);
    void Close();
    // Up (-1) or Down (+1) with wrap-around over the enabled rows.
    void MoveCursor(int step);

private:
    bool PictureStyle() const;
    void DrawList(TBitmap& target);
    void DrawPictures(TBitmap& target);
    void PaintText(TBitmap& target, const TRect& dest, const TRect& source);

    TForm1& form_;
};

}  // namespace qen
