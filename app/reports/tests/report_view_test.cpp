// The preview window headless: the reports and their order, the tool bar,
// navigation, the browse toggles, the zoom commands with their update
// states and PageZoom, and a report that cannot be built.
#include <gtest/gtest.h>

#include "app/core/mdlFunction.h"
#include "app/reports/tests/ReportViewFixture.h"
#include "platform/cmdbars/Internal.h"
#include "platform/user/User.h"

namespace ferlan::test {
namespace {

using namespace ReportViewCommand;
using tavorin::RegionTitle3;

// Gives one string per page, the page's PageID, a colon and cell (0, 0) of its RegionTitle3, such
// as "2:单元：正线路基". Comparing the whole list checks page order, the report behind each page and the
// unit in one step.
std::vector<std::u16string> UnitTitles(tavorin::RPTPages& doc) {
    std::vector<std::u16string> t;
    for (int32_t p = 0; p < doc.PagesCount(); ++p)
        t.push_back(base::CStr(int64_t{doc.Page_PageID(p)}) + u":" + doc.Text(p, RegionTitle3, 0, 0));
    return t;
}

// The expected list is grouped by report first and by unit second. The first unit's report 2 runs
// to two pages, hence the repeated entry, and a unit without pages for a report is simply absent:
// 桥梁工程 shows up under 3 but not under 2.
TEST_F(ReportViewTest, AllReportsTheSummaryThenEveryUnitsSelfBoughtThenOwnerSuppliedPages) {
    ThreeUnits();
    frmReportView& w = Open();
    EXPECT_FALSE(w.BuildFailed());
    EXPECT_EQ(w.Caption(), u"报表预览及打印");
    EXPECT_EQ(w.Reports().Count(), 3);
    ASSERT_NE(w.Reports().Item(2), nullptr);
    EXPECT_EQ(w.Reports().Item(2)->ReportName, u"自购材料价差调整明细表");
    // An identifier that is not in the list gives null instead of raising.
    EXPECT_EQ(w.Reports().Item(9), nullptr);
    const std::vector<std::u16string> want = {u"1:第三标段",       u"2:单元：正线路基", u"2:单元：正线路基",
                                              u"2:单元：站场工程", u"3:单元：正线路基", u"3:单元：桥梁工程"};
    EXPECT_EQ(UnitTitles(w.xRpt.Pages()), want);
    EXPECT_EQ(w.xRpt.Pages().Orientation(), tavorin::xRPTLandScape);
    EXPECT_TRUE(w.xRpt.ShrinkToFit());
    EXPECT_EQ(w.xRpt.PageBrowseStyle(), tavorin::xPageBrowseHandMove);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ReportViewTest, AUnitKeyBuildsOnlyThatUnitsReports) {
    ThreeUnits();
    frmReportView& w = Open(u"A");
    EXPECT_EQ(w.Reports().Count(), 2);
    // Naming a unit leaves the summary, report 1, out of the list altogether, so only reports 2
    // and 3 remain.
    EXPECT_EQ(w.Reports().Item(1), nullptr);
    for (const auto& r : w.Reports())
        EXPECT_EQ(r->CCKey, u"A");
    const std::vector<std::u16string> want = {u"2:单元：正线路基", u"2:单元：正线路基", u"3:单元：正线路基"};
    EXPECT_EQ(UnitTitles(w.xRpt.Pages()), want);
}

TEST_F(ReportViewTest, TheToolBarHoldsItsControlsInOrderWithPicturesAndStyles) {
    ThreeUnits();
    frmReportView& w = Open();
    std::vector<int32_t> ids;
    for (const auto& c : w.ToolBar().Controls())
        ids.push_back(c->Id());
    // The ids are written as plain numbers, not as ReportViewCommand names, so renumbering a
    // command fails here as well as moving a control. The order is that of the bar, not of the
    // numbers: 1014 comes last.
    EXPECT_EQ(ids, (std::vector<int32_t>{1001, 1002, 1010, 1011, 1012, 1013, 1004, 1005, 1006, 1007, 1008, 1009, 1015,
                                         1016, 1014}));
    for (int32_t id : {1001, 1002, 1010, 1011, 1012, 1013, 1004, 1005, 1006, 1007, 1008})
        EXPECT_NE(w.CommandBars.Icons().Image(id), nullptr) << id;
    EXPECT_EQ(Tool(Print).Style(), cmdbars::ButtonStyle::IconAndCaption);
    EXPECT_EQ(Tool(Export).ToolTipText(), u"将报表导出到Excel。");
    EXPECT_EQ(Tool(FirstPage).Style(), cmdbars::ButtonStyle::Automatic);
    EXPECT_TRUE(Tool(FirstPage).BeginGroup());
    EXPECT_TRUE(Tool(HandMove).BeginGroup());
    cmdbars::CommandBarControl& slider = Tool(Slider);
    EXPECT_EQ(slider.Type(), cmdbars::ControlType::ScrollBar);
    // The slider counts in percent, so 25 to 400 matches the zoom limits 0.25 and 4.
    EXPECT_EQ(slider.Min(), 25);
    EXPECT_EQ(slider.Max(), 400);
    // The zoom command depends on this tag: once it is cleared, a moved slider no longer changes
    // the zoom.
    EXPECT_EQ(slider.Tag(), u"SLIDER");
    EXPECT_EQ(slider.Width(), 218);
    EXPECT_FALSE(Tool(Progress).Visible());
    EXPECT_EQ(Tool(Progress).Width(), 168);
    EXPECT_EQ(Tool(Progress).Height(), 6);
    // The page control fills what the bar leaves free.
    int32_t l = 0, t = 0, r = 0, b = 0;
    w.CommandBars.GetClientRect(l, t, r, b);
    // A top above zero shows that the bar really takes room. Without this check the comparisons
    // below would also hold for a page control that covers the whole window.
    EXPECT_GT(t, 0);
    EXPECT_EQ(w.xRpt.Top(), t);
    EXPECT_EQ(w.xRpt.Height(), b - t);
    EXPECT_EQ(w.xRpt.Width(), r - l);
}

// Page indexes start at 0, so the last one is PagesCount() - 1.
TEST_F(ReportViewTest, NavigationMovesThePagesAndDoesNothingAtTheEnds) {
    ThreeUnits();
    frmReportView& w = Open();
    const int32_t last = w.xRpt.Pages().PagesCount() - 1;
    EXPECT_EQ(w.CurrentPageIndex(), 0);
    Run(PreviousPage);
    EXPECT_EQ(w.CurrentPageIndex(), 0);
    Run(LastPage);
    EXPECT_EQ(w.CurrentPageIndex(), last);
    Run(NextPage);
    EXPECT_EQ(w.CurrentPageIndex(), last);
    // Stepping back from the end lands on last - 1, which also proves that the ignored NextPage
    // did not push a hidden position past the last page.
    Run(PreviousPage);
    EXPECT_EQ(w.CurrentPageIndex(), last - 1);
    Run(FirstPage);
    EXPECT_EQ(w.CurrentPageIndex(), 0);
    Run(NextPage);
    EXPECT_EQ(w.CurrentPageIndex(), 1);
}

TEST_F(ReportViewTest, APostedClickOnTheLastPageButtonRunsIt) {
    ThreeUnits();
    frmReportView& w = Open();
    // Mouse messages carry client coordinates, so the control's rectangle within the bar window is
    // used without conversion to the screen. The three messages only wait in the queue until Pump
    // dispatches them.
    const RECT r = cmdbars::detail::ControlRect(w.ToolBar().Window(), Tool(LastPage));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(w.ToolBar().Window(), WM_MOUSEMOVE, 0, at);
    PostMessageW(w.ToolBar().Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(w.ToolBar().Window(), WM_LBUTTONUP, 0, at);
    headless.Pump();
    EXPECT_EQ(w.CurrentPageIndex(), w.xRpt.Pages().PagesCount() - 1);
}

TEST_F(ReportViewTest, TheBrowseTogglesFollowTheBrowseStyle) {
    ThreeUnits();
    frmReportView& w = Open();
    // Checked is brought in line with the browse style by the update handler, so the handler is
    // called before each look at a button's state.
    w.CommandBars_Update(Tool(HandMove));
    EXPECT_TRUE(Tool(HandMove).Checked());
    // The preview opens with the hand on, so running the command once switches it off and leaves
    // the normal style.
    Run(HandMove);
    EXPECT_EQ(w.xRpt.PageBrowseStyle(), tavorin::xPageBrowseNormal);
    Run(ClickZoom);
    EXPECT_EQ(w.xRpt.PageBrowseStyle(), tavorin::xPageBrowseMouseClickZoom);
    // The control holds a single browse style, so choosing click-zoom ends the hand. Both buttons
    // are updated to show that exactly one of them is checked.
    w.CommandBars_Update(Tool(HandMove));
    w.CommandBars_Update(Tool(ClickZoom));
    EXPECT_FALSE(Tool(HandMove).Checked());
    EXPECT_TRUE(Tool(ClickZoom).Checked());
    // The hand switched on while click-zoom is on: the hand wins, the update unchecks zoom.
    Run(HandMove);
    EXPECT_EQ(w.xRpt.PageBrowseStyle(), tavorin::xPageBrowseHandMove);
    w.CommandBars_Update(Tool(ClickZoom));
    EXPECT_FALSE(Tool(ClickZoom).Checked());
}

TEST_F(ReportViewTest, TheSliderZoomsWithoutStoringAndTheLabelShowsThePercentage) {
    ThreeUnits();
    frmReportView& w = Open();
    // 77 is a marker that no zoom in this test produces. If the slider stored its value, 250 would
    // be read back below.
    mdlFunction::WriteIniLong(u"System", u"PageZoom", 77);
    cmdbars::CommandBarControl& slider = Tool(Slider);
    slider.SetPos(250);
    Run(Slider);
    EXPECT_FLOAT_EQ(w.xRpt.Zoom(), 2.5f);
    EXPECT_EQ(mdlFunction::ReadIniString(u"System", u"PageZoom", u""), u"77");
    w.CommandBars_Update(Tool(ZoomLabel));
    EXPECT_EQ(Tool(ZoomLabel).Caption(), u"250%");
    // The position is changed without running the command, so the zoom is still 2.5 and the update
    // must move the thumb back to 250.
    slider.SetPos(100);
    w.CommandBars_Update(slider);
    EXPECT_EQ(slider.Pos(), 250);
    // Without the slider's tag the move is not a zoom.
    slider.SetTag(u"");
    slider.SetPos(50);
    Run(Slider);
    EXPECT_FLOAT_EQ(w.xRpt.Zoom(), 2.5f);
}

TEST_F(ReportViewTest, TheFitAndHundredPercentCommandsZoomAndStorePageZoom) {
    ThreeUnits();
    frmReportView& w = Open();
    Run(FitWidth);
    // Landscape pages fit a little narrower than the plain fit (18 pixels less).
    EXPECT_LE(w.xRpt.Zoom(), w.xRpt.FitWidthZoom());
    // The lower bound keeps the landscape allowance small: a zoom 0.05 or more below the plain fit
    // fails.
    EXPECT_GT(w.xRpt.Zoom(), w.xRpt.FitWidthZoom() - 0.05f);
    // The stored number is compared with the zoom in effect after the command, not with the plain
    // fit, because the two can differ for landscape pages.
    EXPECT_EQ(mdlFunction::ReadIniString(u"System", u"PageZoom", u""),
              base::CStr(int64_t{PageZoomValue(w.xRpt.Zoom())}));
    Run(FitHeight);
    // The zoom stays within 0.25 .. 4.
    const float height = std::max(w.xRpt.FitHeightZoom(), 0.25f);
    // In a low window the plain fit can fall below 0.25, so the expected value is raised to the
    // limit before it is compared.
    EXPECT_FLOAT_EQ(w.xRpt.Zoom(), height);
    EXPECT_EQ(mdlFunction::ReadIniString(u"System", u"PageZoom", u""), base::CStr(int64_t{PageZoomValue(height)}));
    Run(Zoom100);
    EXPECT_FLOAT_EQ(w.xRpt.Zoom(), 1.0f);
    EXPECT_EQ(mdlFunction::ReadIniString(u"System", u"PageZoom", u""), u"100");
}

// These fractions are exact in binary, so they are true halves: 87.5 goes up to 88 and 62.5 goes
// down to 62, where rounding halves up would give 63. Captions keep at least two digits, so 5
// percent reads "05%".
TEST(ReportViewZoom, StoredValuesAndCaptionsRoundHalvesToEven) {
    EXPECT_EQ(PageZoomValue(0.875f), 88);
    EXPECT_EQ(PageZoomValue(0.625f), 62);
    EXPECT_EQ(PageZoomValue(2.5f), 250);
    EXPECT_EQ(ZoomCaption(1.0f), u"100%");
    EXPECT_EQ(ZoomCaption(0.25f), u"25%");
    EXPECT_EQ(ZoomCaption(0.05f), u"05%");
    EXPECT_EQ(ZoomCaption(0.875f), u"88%");
}

TEST_F(ReportViewTest, AMissingTemplateShowsTheErrorBoxAndTheWindowCloses) {
    ThreeUnits();
    // Only report 2's template is removed; the other reports could still be built, yet one missing
    // file is enough to end the preview.
    std::filesystem::remove(root_ / "app" / "ccdata" / "Report" / Entry(2).FileName);
    ShowReportView(model_, Data(), u"", messages_);
    ASSERT_EQ(messages_.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the rest of the title is left open.
    EXPECT_EQ(messages_.shown[0].title.rfind(u"Error[", 0), 0u) << "the error box";
    EXPECT_NE(messages_.shown[0].prompt.find(Entry(2).FileName), std::u16string::npos);
    EXPECT_TRUE(container::Forms().empty()) << "the preview closed";
}

// Identifier 3 is added before 1 and stays first, so iteration follows insertion and not the key.
// A second 3 raises and leaves the count at 2. Removing an absent identifier raises too, whereas
// Item answers null for one.
TEST(ReportList, KeyedByIdentifierInTheOrderAdded) {
    cReports list;
    list.Add(3, u"C", u"c.page", 0, 1);
    list.Add(1, u"A", u"a.page", 0, 1);
    EXPECT_THROW(list.Add(3, u"again", u"", 0, 0), base::ErrorInfo);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ((*list.begin())->ReportID, 3);
    EXPECT_EQ(list.Item(1)->FileName, u"a.page");
    EXPECT_THROW(list.Remove(2), base::ErrorInfo);
    list.Remove(3);
    EXPECT_EQ(list.Item(3), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace ferlan::test
