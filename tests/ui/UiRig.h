#pragma once
// The real main window, headless, on a game whose first script idles, with
// the message window laid out for the message tests: an area of 400 x 30 at
// (0, 0) with no insets and a line pitch of 10 (three lines a page), no
// delays, skip mode off.
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "tests/shell/ShellRig.h"

namespace qen::test {

inline std::string Sjis(std::string_view utf8) { return Utf8ToCp932Lossy(utf8); }

struct UiRig {
    explicit UiRig(const std::string& init = kIdleLoop) {
        game.scripts["GameInit"] = init;
    }
    // Writes the game and starts the window (before any script ran).
    TForm1& Start() {
        rig.WriteGame(game);
        rig.Start();
        return *rig.form;
    }
    // Starts the game, lets its first script begin, and lays the window out.
    TForm1& StartLaidOut() {
        Start();
        rig.Run(20);
        TForm1& f = *rig.form;
        f.messageWindowShown = 1;
        f.messageWindow.area = Rect(0, 0, 400, 30);
        f.LayoutMessageWindow();
        f.messageWindow.linePitch = 10;
        SystemSettings& set = f.script.settings;
        set.typingDelay = set.scrollDelay = 0;
        set.skipMode = 0;
        set.skipPageAtOnce = 1;
        set.messageWindowHidden = 0;
        return f;
    }
    TForm1& f() { return *rig.form; }
    int32_t Global(int n) { return rig.form->script.globals()[size_t(n)]; }

    ShellRig rig;
    FixtureGame game;
};

}  // namespace qen::test
