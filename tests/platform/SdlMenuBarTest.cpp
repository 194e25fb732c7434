// The SDL backend's menu bar and full screen on SDL's offscreen video
// driver: the bar drawn above the stage, its drop-down opened from the
// keyboard, the full-screen bar and the backdrop around the scaled stage.
#include <gtest/gtest.h>

#include "platform/Backend.h"
#include "platform/TBitmap.h"
#include "platform/TMainMenu.h"
#include "tests/platform/OffscreenSdl.h"

namespace qen {
namespace {

TEST(SdlMenuBar, DrawsTheBarItsDropDownAndFullScreen) {
    test::OffscreenSdl sdl;
    if (!sdl.backend) GTEST_SKIP() << "no SDL video driver";
    Backend* backend = sdl.backend.get();
    TMainMenu menu;
    TMenuItem& top = menu.Items.Add();
    top.Caption = "\x83Q\x81[\x83\x80";  // ゲーム
    for (const char* c : {"\x83Z\x81[\x83u", "-", "\x8fI\x97\xb9"}) top.Add().Caption = c;
    top.Items(0).Checked = true;
    top.Items(2).Enabled = false;
    backend->SetMenuBar(&menu);
    TBitmap frame(320, 240, pf32bit);
    backend->Present(frame, Rect(0, 0, 320, 240));
    std::vector<InputEvent> events;
    backend->Poll(events);
    EXPECT_FALSE(backend->MenuLoopActive());

    backend->FocusMenuBar();
    backend->Poll(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::MenuLoop);
    EXPECT_TRUE(backend->MenuLoopActive());
    EXPECT_EQ(backend->MenuItemAt(0, 0, 2), &top.Items(2));
    top.Caption = "Game";  // a changed caption is drawn at the next poll
    backend->Poll(events);

    TBitmap backdrop(256, 256, pf32bit);
    backend->ShowBackdrop(&backdrop);
    if (backend->SetFullScreen(true)) {
        EXPECT_FALSE(backend->MenuLoopActive()) << "the switch ends the menu loop";
        backend->ShowMenuOverlay(&menu);
        EXPECT_TRUE(backend->MenuOverlayShown());
        backend->Present(frame, Rect(0, 0, 320, 240));
        backend->Poll(events);
        backend->ShowMenuOverlay(nullptr);
        EXPECT_TRUE(backend->SetFullScreen(false));
    }
    backend->ShowBackdrop(nullptr);
    backend->SetMenuBar(nullptr);
    backend->Poll(events);
}

}  // namespace
}  // namespace qen
