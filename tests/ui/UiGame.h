#pragma once
// The real main window on a fixture game whose "GameInit" is the test's
// script (followed by an idle loop) and whose pictures are solid-coloured
// bitmaps, for the choice window and layout layer tests.
#include <map>
#include <string>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "tests/shell/ShellRig.h"
#include "tests/support/BmpWriter.h"

namespace qen::test {

// A 24-bit picture file of one colour (0x00BBGGRR); stripes of further
// colours split it into equal frames from the left (or from the top).
inline std::vector<uint8_t> SolidPicture(int32_t width, int32_t height, std::vector<TColor> frames,
                                         bool stacked = false) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(width, height);
    const int32_t n = int32_t(frames.size());
    for (int32_t i = 0; i < n; ++i) {
        b.Canvas()->Brush.Color = frames[size_t(i)];
        b.Canvas()->FillRect(stacked ? Rect(0, i * height / n, width, (i + 1) * height / n)
                                     : Rect(i * width / n, 0, (i + 1) * width / n, height));
    }
    return WriteBmp(b);
}

struct UiGame {
    // pictures: name (without ".bmp") -> picture, in the picture folder.
    explicit UiGame(const std::string& init, const std::map<std::string, std::vector<uint8_t>>& pictures = {}) {
        game.scripts["GameInit"] = init + "\n" + kIdleLoop;
        rig.WriteGame(game);
        rig.root().MakeFolder("game/Top/" + game.config.folderNames[2]);
        for (const auto& [name, bytes] : pictures) {
            rig.root().WriteFile("game/Top/" + game.config.folderNames[2] + "/" + name + ".bmp",
                                 std::string(bytes.begin(), bytes.end()));
        }
        rig.Start();
    }
    TForm1& f() { return *rig.form; }
    int32_t Global(int n) { return f().script.globals()[size_t(n)]; }
    // The screen's pixel as 0x00BBGGRR.
    TColor Pixel(int32_t x, int32_t y) { return rig.backend().Frame().Canvas()->Pixel(x, y) & 0xFFFFFF; }
    void Send(const std::vector<InputEvent>& events) {
        rig.backend().Inject(events);
        rig.Run(50);
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : rig.boxes().Shown()) texts.push_back(b.text);
        return texts;
    }
    ShellRig rig;
    FixtureGame game;
};

}  // namespace qen::test
