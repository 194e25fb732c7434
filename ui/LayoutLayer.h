#pragma once
// The layout layer: script-built screens (title and menu screens) of a
// background picture, parts, picture buttons, captions and fill areas over
// the stage, the commands that build them, the pointer commands, and the
// drawing, hit tests and hover feedback the main window asks of it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/TBitmap.h"
#include "platform/TFont.h"
#include "platform/TRect.h"
#include "script/services/LayoutServices.h"
#include "ui/LayoutTables.h"
#include "ui/TypingTextSource.h"

namespace qen {

class TForm1;

// Picture target codes of the layout's pictures.
inline constexpr int32_t kLayoutBackgroundTarget = 10000;
inline constexpr int32_t kLayoutPartTarget = 11000;
inline constexpr int32_t kLayoutButtonTarget = 12000;

class LayoutLayer : public LayoutServices {
public:
    explicit LayoutLayer(TForm1& form);

    LayoutTables tables;
    // The four caption font slots; a slot's face can be changed by a script.
    std::array<TFont, kCaptionFontSlots> captionFonts;
    TypingTextSource* typing = &neutralTyping_;
    // Pointer samples of the mouse-travel command (client coordinates).
    TPoint currentSample, previousSample;

    // Commands.
    CommandResult ClearLayout(QENScript& s, int kind, int32_t id, bool one) override;
    CommandResult CmdLayoutBackground(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLayoutPart(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLayoutButton(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLayoutCaption(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLayoutFillArea(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLayoutLevel(QENScript& s, int mode) override;
    CommandResult CmdCaptionFont(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdCaptionText(QENScript& s, int32_t id, const char* text, const CommandRecord& rec) override;
    CommandResult CmdCaptionColours(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdAlignCaption(QENScript& s, int32_t id, int32_t reference) override;
    CommandResult CmdShowLayoutItem(QENScript& s, int kind, bool visible, int32_t id) override;
    CommandResult CmdFillAreaRect(QENScript& s, int32_t id, const int32_t (&rect)[4], bool redraw, uint8_t alpha,
                                  uint32_t colour, uint8_t mode) override;
    CommandResult CmdGlyph(QENScript& s, int32_t id, int32_t frame, bool redraw, int mode) override;
    CommandResult CmdGlyphSegment(QENScript& s, int32_t id, int mode) override;
    CommandResult CmdGetButtonFrame(QENScript& s, int32_t id, uint16_t dest) override;
    CommandResult CmdSetRightClickButton(QENScript& s, int32_t id) override;
    CommandResult CmdMouse(QENScript& s, const CommandRecord& rec) override;
    int32_t FindLayoutButton(int32_t id) override { return tables.FindButton(id); }
    int32_t FindLayoutPart(int32_t id) override { return tables.FindPart(id); }
    ThumbnailSlotView ThumbnailSlot(bool isButton, int32_t index) override;
    void SetShownThumbnail(bool isButton, int32_t index, uint8_t shown) override;
    void SamplePointer() override;
    int32_t MouseTravelDistance() override;
    int32_t MouseTravelX() override;
    int32_t MouseTravelY() override;
    bool AnyLayoutButtonClickable() override { return tables.CountClickableButtons() > 0; }
    void ClearPendingLayout() override;

    // Removes every item of at least this level (0: everything).
    void ClearLayoutLevel(QENScript& s, uint32_t level);
    // Everything removed; the layer hidden; auto-show on.
    void ClearAll();

    // Where the picture loader hands the layout's pictures; false for a
    // target that is not the layout's or names no slot.
    bool StorePicture(int32_t target, std::unique_ptr<TBitmap>& picture, std::unique_ptr<TBitmap>& mask);

    // The whole layer into a 32-bit target, limited to clip.
    void Draw(TBitmap& target, const TRect& clip);
    // One caption inside rect (client coordinates, within its destination).
    void DrawCaption(TBitmap& target, const CaptionRecord& caption, const TRect& rect);
    // The item id under the point by kind, -1 when none.
    int32_t HitTestLayout(int32_t x, int32_t y, int kind);
    // Hover feedback of layout button index: whether its frame changed (the
    // caller redraws it then).
    bool HoverButton(int32_t index, bool hovered);
    // Caption B's left offset set to where caption A's text begins; false
    // after the error box for an unknown id.
    bool AlignCaptionToCaption(QENScript& s, int32_t idA, int32_t idB);

    // The line at text up to the next LF (or the end) into line; the position
    // after it, or npos when text is already at its end.
    static size_t NextTextLine(std::string_view text, size_t at, std::string& line);

private:
    // The font of a caption at its pixel size (doubled for anti-jag).
    TFont CaptionFont(const CaptionRecord& caption, bool doubled) const;
    std::string BoundText(const CaptionRecord& caption, bool pendingRomaji) const;
    void DrawItems(TBitmap& target, const TRect& clip, int32_t (&from)[4], int32_t (&to)[4]);
    void DrawOwnText(TBitmap& target, const CaptionRecord& c, const TRect& r, const TRect& local, bool antiJag);
    void AfterButtonRemoved(int32_t index);
    void Push();
    void Pop(QENScript& s);
    void ResetWhenEmpty();

    TForm1& form_;
    TypingTextSource neutralTyping_;
};

}  // namespace qen
