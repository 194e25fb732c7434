// The variable viewer's model: its rows from "valuetable.vtb" and the
// script's names block, the values after each refresh, and edits.
#include <gtest/gtest.h>

#include "script/SavedStateMessages.h"
#include "script/VariableViewer.h"
#include "tests/script/SaveRig.h"

namespace qen::test {
namespace {

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(VariableViewer, GlobalRowsFromTheNameList) {
    TVarListForm form;
    // Line ends separate the names, and the control character behind "last" is dropped from the
    // row.
    form.FillGlobalNames(true, Text("flag\r\ncount\r\nlast\x01\r\n"));
    ASSERT_EQ(form.Globals().rows.size(), 3u);
    EXPECT_EQ(form.Globals().rows[2].name, "last");
    EXPECT_EQ(form.Globals().rows[0].value, "0");
    // A list that is present but empty gives no rows and disables the table; with no list at all,
    // all 512 globals appear under a placeholder name.
    form.FillGlobalNames(true, {});
    EXPECT_TRUE(form.Globals().rows.empty());
    EXPECT_FALSE(form.Globals().enabled);
    form.FillGlobalNames(false, {});
    ASSERT_EQ(form.Globals().rows.size(), 512u);
    EXPECT_EQ(form.Globals().rows[511].name, kViewerGlobalPlaceholderText);
}

TEST(VariableViewer, LocalsValuesAndEdits) {
    SaveRig r;
    ScriptBytes b;
    b.Assign(0x6000, 1);
    std::vector<uint8_t> file = b.File(1, {"hp", "mp"});
    file[15] = 4;  // four locals, two of them named
    r.StartMain(file);
    // Values are set before Refresh because the rows show what the script held at that moment.
    r.s().params.current.locals[3] = -7;
    r.s().globals()[1] = 12;
    TVarListForm form;
    form.FillGlobalNames(true, Text("a\nb\nc\n"));
    form.Refresh(r.s(), "Main");
    EXPECT_EQ(form.ScriptFileName(), "Main");
    ASSERT_EQ(form.Locals().rows.size(), 4u);
    EXPECT_EQ(form.Locals().rows[1].name, "mp");
    EXPECT_EQ(form.Locals().rows[2].name, kViewerLocalPlaceholderText);
    EXPECT_EQ(form.Locals().rows[3].value, "-7");
    EXPECT_EQ(form.Globals().rows[1].value, "12");

    // Text that is not wholly a number is refused, and the variable keeps 12 instead of taking the
    // leading digits.
    EXPECT_FALSE(form.Edit(r.s(), true, 1, "12a"));
    EXPECT_EQ(r.s().globals()[1], 12);
    EXPECT_FALSE(form.Edit(r.s(), true, 3, "5"));  // a global beyond the rows is not shown
    EXPECT_TRUE(form.Edit(r.s(), true, 1, "40"));
    EXPECT_EQ(r.s().globals()[1], 40);
    // The flag chooses the table: true edits a global, false a local of the running script.
    EXPECT_TRUE(form.Edit(r.s(), false, 0, "-2"));
    EXPECT_EQ(r.s().params.current.locals[0], -2);
}

TEST(VariableViewer, TheRunLoopShowsAndRefreshesItWhileTheTraceIsOn) {
    SaveRig r;
    r.StartMain(ScriptBytes().Assign(2, 9).Assign(2, 10).File());
    r.save->CreateVariableViewer();
    r.Init();
    ASSERT_NE(r.save->Viewer(), nullptr);
    EXPECT_EQ(r.save->Viewer()->Globals().rows.size(), 512u);  // no name list in this game
    r.s().variableViewerOn = true;
    // Both assignments to g2 run in this one step and the refresh comes after them, so the row
    // shows 10 and not 9.
    r.s().RunStep();
    EXPECT_TRUE(r.save->ViewerShown());
    EXPECT_EQ(r.save->Viewer()->Globals().rows[2].value, "10");
    r.s().variableViewerOn = false;
    // Switching the trace off hides the viewer without another run step.
    EXPECT_FALSE(r.save->ViewerShown());
}

}  // namespace
}  // namespace qen::test
