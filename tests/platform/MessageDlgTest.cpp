/*
 * Checks that message boxes can be answered and inspected without a screen. A scoped guard
 * installs a headless backend, MessageDlg and MessageBeep then go to it, and it records each call
 * and supplies the answer. ModalResultOf, which maps a button to its result, is checked by itself.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/headless/HeadlessMessageDlg.h"

namespace qen {
namespace {

TEST(HeadlessMessageDlg, AnswersFromTheQueueThenWithTheFirstButton) {
    HeadlessMessageDlg boxes;
    ScopedMessageDlgBackend use(boxes);
    boxes.QueueAnswer(mrNo);
    EXPECT_EQ(MessageDlg("q", mtConfirmation, MsgDlgButton(mbYes) | MsgDlgButton(mbNo)), mrNo);
    // The one queued answer was used up above, so the first offered button, Yes, decides.
    EXPECT_EQ(MessageDlg("q", mtConfirmation, MsgDlgButton(mbYes) | MsgDlgButton(mbNo)), mrYes);
    EXPECT_EQ(MessageDlg("c", mtWarning, mbOKCancel), mrOk);
    // With no buttons there is no first one to fall back on, so the result is mrNone.
    EXPECT_EQ(MessageDlg("n", mtCustom, 0), mrNone);
    MessageBeep(BeepKind::Error);
    ASSERT_EQ(boxes.Shown().size(), 4u);
    EXPECT_EQ(boxes.Shown()[2].kind, mtWarning);
    EXPECT_EQ(boxes.Shown()[2].buttons, mbOKCancel);
    EXPECT_EQ(boxes.Shown()[3].text, "n");
    ASSERT_EQ(boxes.Beeps().size(), 1u);
    EXPECT_EQ(boxes.Beeps()[0], BeepKind::Error);
}

TEST(HeadlessMessageDlg, CaptionAndInstalledBackend) {
    HeadlessMessageDlg outer;
    {
        ScopedMessageDlgBackend use(outer);
        HeadlessMessageDlg inner;
        {
            ScopedMessageDlgBackend nested(inner);
            EXPECT_EQ(&MessageDlgs(), &inner);
            MessageBoxWithCaption("t", "Game", mtError, MsgDlgButton(mbOK));
        }
        // Guards nest: the end of the inner one brings back the backend that was installed before
        // it, not the default.
        EXPECT_EQ(&MessageDlgs(), &outer);
        ASSERT_EQ(inner.Shown().size(), 1u);
        EXPECT_EQ(inner.Shown()[0].caption, "Game");
        EXPECT_EQ(inner.Shown()[0].kind, mtError);
        MessageDlg("plain", mtInformation, MsgDlgButton(mbOK));
        // One entry only: the box shown under the nested guard went to inner alone.
        ASSERT_EQ(outer.Shown().size(), 1u);
        EXPECT_EQ(outer.Shown()[0].caption, "");
    }
    EXPECT_NE(&MessageDlgs(), &outer);
}

TEST(MessageDlg, ModalResultsOfTheButtons) {
    const std::pair<TMsgDlgBtn, int> rows[] = {
        {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel},
        {mbAbort, mrAbort}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll},
    };
    for (const auto& [button, result] : rows) EXPECT_EQ(ModalResultOf(button), result) << "button " << button;
}

}  // namespace
}  // namespace qen
