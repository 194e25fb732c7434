// The SDL backend's tool window on SDL's offscreen video driver: shown,
// drawn while events are polled, brought up to date and hidden again.
#include <gtest/gtest.h>

#include "platform/Backend.h"
#include "tests/platform/OffscreenSdl.h"

namespace qen {
namespace {

TEST(SdlToolWindow, ShowsDrawsAndHides) {
    test::OffscreenSdl sdl;
    if (!sdl.backend) GTEST_SKIP() << "no SDL video driver";
    Backend* backend = sdl.backend.get();
    ToolWindowContent content;
    content.caption = "\u5909\u6570\u30ea\u30b9\u30c8";
    content.note = "GameInit";
    content.lists[0].label = "locals";
    content.lists[0].rows = {{"hp", "10"}, {"mp", "-3"}};
    content.lists[1].label = "globals";
    content.lists[1].enabled = false;
    for (int i = 0; i < 512; ++i) content.lists[1].rows.push_back({"g" + std::to_string(i), "0"});
    std::vector<InputEvent> events;
    for (int frame = 0; frame < 3; ++frame) {
        content.lists[0].rows[0][1] = std::to_string(frame);
        backend->ShowToolWindow(&content);
        backend->Poll(events);
    }
    EXPECT_TRUE(backend->TakeToolWindowEdits().empty());
    backend->ShowToolWindow(nullptr);
    backend->Poll(events);
}

}  // namespace
}  // namespace qen
