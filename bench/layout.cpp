// A full-screen redraw of a busy layout screen (64 buttons and 48 captions
// with their own text, plain and anti-jagged) in the headless main window,
// beside the same redraw with the layout hidden (the stage copy and the
// presentation alone) in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tests/shell/ShellRig.h"
#include "tests/support/BmpWriter.h"

namespace qen {
namespace {

// The fixture game: a 2-frame 40 x 20 button picture, every button and
// caption of the tables laid out in a grid, then an idle loop.
std::string LayoutScript(bool antiJag) {
    std::string s = antiJag ? "let sys:0xE006 1\n" : "";
    for (int i = 0; i < 64; ++i)
        s += "layoutbutton b:0x87 b:2 l:0 w:" + std::to_string(i) + " w:" + std::to_string(10 + (i % 8) * 78) +
             " w:" + std::to_string(10 + (i / 8) * 30) + " b:len b:0 ref:2 | \"button\"\n";
    for (int i = 0; i < 48; ++i) {
        const std::string id = std::to_string(100 + i);
        s += "layoutcaption b:16 b:18 w:" + std::to_string(10 + (i % 6) * 104) + " w:" +
             std::to_string(260 + (i / 6) * 26) + " w:100 w:22 w:" + id +
             " b:0x1F b:0 b:0 b:255 b:255 b:255 b:2 b:0 b:0 b:0\n";
        s += "captiontext b:1 b:0 w:" + id + " w:len | \"Caption " + std::to_string(i) + "\"\n";
    }
    return s + "update 0\n" + test::kIdleLoop;
}

struct LayoutScreen {
    test::ShellRig rig;
    explicit LayoutScreen(bool antiJag) {
        test::FixtureGame game;
        game.scripts["GameInit"] = LayoutScript(antiJag);
        rig.WriteGame(game);
        rig.root().MakeFolder("game/Top/" + game.config.folderNames[2]);
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(80, 20);
        b.Canvas()->Brush.Color = 0x4080C0;
        b.Canvas()->FillRect(Rect(0, 0, 80, 20));
        const std::vector<uint8_t> bytes = WriteBmp(b);
        rig.root().WriteFile("game/Top/" + game.config.folderNames[2] + "/button.bmp",
                             std::string(bytes.begin(), bytes.end()));
        rig.Start();
        rig.Run(100);
    }
};

void BM_RedrawScreen(benchmark::State& state, bool antiJag, bool layout) {
    LayoutScreen screen(antiJag);
    TForm1& f = *screen.rig.form;
    if (f.layoutLayer.tables.captionCount != 48 || f.layoutLayer.tables.buttonCount != 64) {
        state.SkipWithError("the layout was not built");
        return;
    }
    f.layoutShown = layout ? 1 : 0;
    const TRect all = Rect(0, 0, f.ClientWidth(), f.ClientHeight());
    for (auto _ : state) {
        f.RedrawRect(0, all);
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(BM_RedrawScreen, layout_hidden, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawScreen, plain_captions, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawScreen, antijag_captions, true, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qen
