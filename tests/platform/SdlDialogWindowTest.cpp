// The SDL backend's dialog window on SDL's offscreen video driver: every kind
// of control drawn while events are polled, nothing answered by itself, and
// the window gone again.
#include <gtest/gtest.h>

#include "platform/DialogForm.h"
#include "tests/platform/OffscreenSdl.h"

namespace qen {
namespace {

// The form lives on this stack and the backend is only given its address, so the dialog is taken
// down before the test ends.
TEST(SdlDialogWindow, DrawsEveryControl) {
    test::OffscreenSdl sdl;
    if (!sdl.backend) GTEST_SKIP() << "no SDL video driver";
    Backend* backend = sdl.backend.get();
    DialogForm form;
    form.caption = "\u30b5\u30a6\u30f3\u30c9\u8a2d\u5b9a";
    form.width = 300;
    form.height = 200;
    form.defaultButton = "OK";
    form.Add({.kind = ControlKind::GroupBox, .name = "G", .caption = "group", .bounds = Bounds(4, 4, 292, 100)});
    form.Add({.kind = ControlKind::Label, .name = "L", .caption = "a\nb", .bounds = Bounds(8, 20, 200, 30)});
    form.Add({.kind = ControlKind::CheckBox, .name = "C", .caption = "check", .bounds = Bounds(8, 50, 200, 17)});
    form.Add({.kind = ControlKind::RadioGroup, .name = "R", .caption = "r", .items = {"A", "B"},
              .bounds = Bounds(8, 110, 61, 48)});
    // A disabled combo box takes the drawing path for greyed controls, which the enabled ones
    // above do not reach.
    form.Add({.kind = ControlKind::ComboBox, .name = "X", .items = {"D:\\"}, .enabled = false,
              .bounds = Bounds(100, 110, 60, 20)});
    form.Add({.kind = ControlKind::QuestionIcon, .name = "Q", .bounds = Bounds(200, 110, 32, 32)});
    form.Add({.kind = ControlKind::Button, .name = "OK", .caption = "OK", .bounds = Bounds(200, 170, 75, 25),
              .modalResult = mrOk});
    backend->ShowDialog(&form);
    std::vector<InputEvent> events;
    // Three polls give the window several frames with no input queued by the test.
    for (int frame = 0; frame < 3; ++frame) backend->Poll(events);
    // The OK button is the form's default and carries mrOk, yet without a key or click the result
    // has to stay mrNone.
    EXPECT_EQ(form.ModalResult(), mrNone);
    // Null removes the dialog, and the poll after it runs once more with no form set.
    backend->ShowDialog(nullptr);
    backend->Poll(events);
}

}  // namespace
}  // namespace qen
