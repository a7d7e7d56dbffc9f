// The macro list window, headless: its rows from base_Macros, the grid's
// settings, the layout rule, and the remark link's copy as the grid raises it.
#include <gtest/gtest.h>

#include <memory>

#include "app/core/mdlMain.h"
#include "app/reports/frmMacroVariable.h"
#include "app/reports/tests/ReportFixture.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/Tavorin.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/container/Screen.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"

namespace ferlan::test {
namespace {

// A clipboard that can be made to refuse writes.
class TestClipboard : public tavorin::ClipboardObject {
public:
    // A refusal is silent, here and in SetText: nothing is thrown or returned, so code that copies
    // can notice it only by reading the text back.
    void Clear() override {
        if (!refuse)
            text.clear();
    }
    void SetText(std::u16string_view t) override {
        if (!refuse)
            text = t;
    }
    std::u16string GetText() override { return text; }
    std::u16string text = u"旧内容";
    bool refuse = false;
};

// One clipboard serves the whole process: the first call creates and registers it, later calls
// return the same object. Its text and its refuse flag therefore carry over from one test to the
// next.
TestClipboard& Clipboard() {
    static std::shared_ptr<TestClipboard> clipboard = [] {
        auto c = std::make_shared<TestClipboard>();
        tavorin::mdlDeclare::SetGlobalUniClipboard(c);
        return c;
    }();
    return *clipboard;
}

class MacroWindowTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // Text measures then do not depend on the fonts of the machine. The setting outlives the
        // test, so TearDown switches it off again.
        gdi::SetFixedMetricFonts(true);
        mdlMain::ApplyTheme(1);
        ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
        // Called for its side effect: the test clipboard is registered before a window can copy
        // anything.
        Clipboard();
    }
    void TearDown() override {
        for (container::Form* f : container::Forms())
            f->Unload();
        headless.Pump();
        gdi::SetFixedMetricFonts(false);
        ReportTest::TearDown();
    }
    // The grid's event for the link of row n, raised as the grid raises it.
    void ClickLink(frmMacroVariable& w, int32_t n) {
        tavorin::SuperNodes* nodes = w.xSg.MainNodes();
        int16_t button = 1, shift = 0;
        w.xSg.Events().MouseUpInNodeRemarksRegion(nodes, nodes->Nodes(n), button, shift, u"复制", int16_t{0},
                                                  u"复制");
    }
    display::Headless headless;
};

TEST_F(MacroWindowTest, OneRowPerMacroInOrderWithItsLink) {
    // Moves this macro to the front, so its place in row 1 below shows that the rows follow
    // OrderNo.
    model_.Execute(u"UPDATE base_Macros SET OrderNo = 0 WHERE Macro = '{页码}'");
    frmMacroVariable w(model_, messages_);
    w.Load();
    EXPECT_EQ(w.Caption(), u"宏变量");
    EXPECT_TRUE(w.xSg.FlatMode());
    EXPECT_FALSE(w.xSg.DrawBorder());
    EXPECT_TRUE(w.xSg.MaximizedToParent());
    EXPECT_TRUE(w.xSg.AutoAddSubNodes());
    EXPECT_EQ(w.xSg.AlertMarkColor(), 255);
    EXPECT_TRUE(w.xSg.DrawMainNodeRemarkTextsOnlyOnHighLight());
    tavorin::SuperNodes& nodes = *w.xSg.MainNodes();
    EXPECT_EQ(nodes.FixedColTitle(), u"序号");
    EXPECT_EQ(nodes.FixedColWidth(), 480);
    EXPECT_EQ(nodes.AutoFillOrderNosAtFixedCol(), 1);
    EXPECT_EQ(nodes.TreeTitle(), u"宏变量名称");
    EXPECT_EQ(nodes.TreeWidth(), 3000);
    EXPECT_EQ(nodes.GetColKey(1), u"Desc");
    EXPECT_EQ(nodes.FlexibleColIndex(), 1);
    // The expected rows come from the database after the update, so the comparison follows
    // whatever macros the model holds.
    const std::vector<mdlReport::MacroRow> rows = mdlReport::ReadMacros(model_, true);
    ASSERT_EQ(nodes.Count(), static_cast<int32_t>(rows.size()));
    EXPECT_EQ(nodes.Node_Text(1), u"{页码}"); // rows count from 1
    // Rows count from 1 and the vector from 0, hence n - 1: row 1 is compared with rows[0].
    for (int32_t n = 1; n <= nodes.Count(); ++n) {
        EXPECT_EQ(nodes.Node_Text(n), rows[static_cast<std::size_t>(n - 1)].Macro);
        EXPECT_EQ(nodes.SubItem_Text(n, 1), rows[static_cast<std::size_t>(n - 1)].Desc);
        EXPECT_EQ(nodes.Node_FormattedRemarksText(n), u"复制^0^复制^1");
    }
    // The pointer must be back to its default once loading is over.
    EXPECT_EQ(container::Screen.MousePointer(), container::vbDefault);

    // The positions below are checked only after the window is shown and its messages have run,
    // since Load alone does not settle the layout.
    w.Show();
    headless.Pump();
    // The layout is measured from the window's edges: the grid ends 900 above the bottom, and the
    // button's right edge lies 240 from the right and its top 645 above the bottom, each to within
    // 15.
    EXPECT_NEAR(w.xSg.Height(), w.ScaleHeight() - 900, 15);
    EXPECT_NEAR(w.cmdClose.Left() + w.cmdClose.Width(), w.ScaleWidth() - 240, 15);
    EXPECT_NEAR(w.cmdClose.Top(), w.ScaleHeight() - 645, 15);
}

TEST_F(MacroWindowTest, TheLinkCopiesTheMacroAndSaysSo) {
    frmMacroVariable w(model_, messages_);
    w.Load();
    // Set explicitly because the clipboard is shared between tests.
    Clipboard().refuse = false;
    ClickLink(w, 2);
    EXPECT_EQ(Clipboard().text, u"{标段名称}");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].prompt, u"成功复制“{标段名称}”！");
    EXPECT_EQ(messages_.shown[0].title, u"提示消息");
    EXPECT_EQ(messages_.shown[0].icon, IconStyle::Information);

    // The second click is refused, so the clipboard must still hold the macro of row 2 and the
    // message must report the failure, not a success.
    Clipboard().refuse = true;
    ClickLink(w, 3);
    EXPECT_EQ(Clipboard().text, u"{标段名称}");
    // Messages add up over the test, so the one for the second click is at index 1.
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[1].prompt, u"复制失败！");
    EXPECT_EQ(messages_.shown[1].title, u"提示消息");
    // Put back for the tests that follow, which use the same clipboard object.
    Clipboard().refuse = false;
}

TEST_F(MacroWindowTest, TheCloseButtonClosesTheWindow) {
    frmMacroVariable w(model_, messages_);
    w.Show();
    headless.Pump();
    w.cmdClose.Click();
    headless.Pump();
    // The window object still exists as a local, but it must no longer be among the open forms.
    for (container::Form* f : container::Forms())
        EXPECT_NE(f, &w);
}

} // namespace
} // namespace ferlan::test
