#pragma once
// TSplash: the first window of the program. It takes the data folder from the
// "/d" switch, and shows the game's logo blended through its opacity mask
// over what lay behind the window, with one line of start-up text below it,
// while the main window's constructor does the slow start-up work.
//
// The desktop behind a window cannot be read on every system, so the screen
// copy is black here; the blend over it is kept so that a logo's soft edges
// look as they were drawn.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/TBitmap.h"
#include "platform/TRect.h"
#include "shell/CommandLine.h"

namespace qen {

class Backend;

class TSplash {
public:
    static constexpr int32_t kClientWidth = 475;
    static constexpr int32_t kClientHeight = 314;

    // Reads "/d" (the last pair wins; a relative folder is made absolute).
    explicit TSplash(const ProgramArguments& args);

    // The screen copy and the three bitmaps.
    void FormCreate();
    // Loads the logo, the mask and the start-up text from folder (the splash
    // data folder, else the executable's folder) and lays them out.
    void FormShow(const std::string& exeFolder);
    // The client area as it shows: the screen copy with the logo over it.
    void Compose(TBitmap& out);
    // Shows the window through the backend and paints it at once.
    void ShowOn(Backend& backend);

    // destination = (w(mask) x logo + (256 - w) x destination) >> 8 per colour
    // byte over the area the three rectangles share after clipping; false
    // when nothing is left.
    static bool BlendLogo(TBitmap& destination, TRect destinationRect, const TBitmap& mask, TRect maskRect,
                          const TBitmap& logo, TRect logoRect);
    // An 8-bit grey form of bitmap (entry i of the palette is grey i).
    static void MakeGrey8(TBitmap& bitmap, bool roundWidth);
    void DrawMessage();

    const std::string& DataFolder() const { return dataFolder_; }
    const std::string& Text() const { return text_; }  // Shift-JIS
    TRect PaintBoxBounds() const { return paintBox_; }
    TRect LabelBounds() const { return label_; }
    const TBitmap& Logo() const { return logo_; }
    const TBitmap& Mask() const { return mask_; }
    bool UseMmx() const { return mmx_; }

private:
    void LoadFromPack(const std::string& packPath);
    void LoadLoose(const std::string& folder);
    void CentrePaintBox();
    void ComposeLogo(TBitmap& out);
    void DrawText(TBitmap& out) const;

    TBitmap work_;
    TBitmap logo_;
    TBitmap mask_;
    TBitmap capture_;
    TRect captureRect_;
    bool mmx_ = false;
    std::string dataFolder_;
    std::string text_;
    TRect paintBox_ = Bounds(-2, 21, 320, 180);
    TRect label_ = Bounds(1, 224, 320, 12);
    FormatSettings settings_;
};

}  // namespace qen
