// The report page control's state: defaults, the property bag, the document
// it holds, its life in design and run mode, and the page placement with the
// scroll ranges.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/Tavorin.h"
#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/container/Dispatch.h"
#include "platform/gdi/DeviceContext.h"
#include "testing/UiDriver.h"

namespace tavorin::testing {
namespace {

using Control = ReportTest;

// MakeReport goes through an empty property bag, so each value read here is the fallback the
// control uses when a key is absent. The index values of -1 mean that no page, region or pressed
// cell is active yet. The hook and the scroll bars exist because the host is in run mode; the
// design mode test below shows the opposite.
TEST_F(Control, AnEmptyBagGivesTheDefaultsAndARunTimeControlHasItsHookAndBars) {
    UltoReport& r = MakeReport();
    EXPECT_EQ(r.Zoom(), 1.0f);
    EXPECT_TRUE(r.CanDragRuler());
    EXPECT_TRUE(r.DrawFocusRegion());
    EXPECT_TRUE(r.DisplayToolTipWindow());
    EXPECT_TRUE(r.DrawPageMargin());
    EXPECT_TRUE(r.DrawBasePageIndex());
    EXPECT_TRUE(r.Enabled());
    EXPECT_EQ(r.ToolTipsWindowMaxWidth(), 398);
    EXPECT_EQ(r.WaterMarkEscapement(), 300);
    EXPECT_EQ(r.ScrollBarMinMaxButtonStyle(), xScrollBarMinMaxButtonBoth);
    EXPECT_FALSE(r.DrawAllLinesWhenMultiLine());
    EXPECT_FALSE(r.DrawEndEllipsisWhenSingleLine());
    EXPECT_FALSE(r.ShowPageRuler());
    EXPECT_FALSE(r.Editable());
    EXPECT_FALSE(r.ShrinkToFit());
    EXPECT_EQ(r.WaterMarkString(), u"");
    EXPECT_EQ(r.PageBrowseStyle(), xPageBrowseNormal);
    EXPECT_EQ(r.PageDataSource(), xDataSourceInsideMemory);
    EXPECT_EQ(r.BindingPosition(), xBindingPositionAuto);
    EXPECT_EQ(r.ActivePageIndexBase0(), -1);
    EXPECT_EQ(r.ActiveRegionIndexBase0(), -1);
    EXPECT_EQ(r.ActiveMouseDownRow(), -1);
    EXPECT_EQ(r.ActiveMouseDownCol(), -1);
    ASSERT_NE(r.HookObject(), nullptr);
    EXPECT_TRUE(r.HookObject()->ControlHooked());
    ASSERT_NE(r.ScrollBars(), nullptr);
    EXPECT_TRUE(r.ScrollBars()->CanBeUsed());
    EXPECT_TRUE(r.ScrollBars()->ShowMinMaxArrow(efsHorizontal));
    EXPECT_TRUE(r.ScrollBars()->ShowMinMaxArrow(efsVertical));
    // The small change is in twips: 6 pixels at 15 twips each make 90.
    EXPECT_EQ(r.ScrollBars()->SmallChange(efsVertical), 90); // 6 pixels
}

// Here the control is placed directly on the host with Hosted instead of MakeReport. The hook and
// the bars must therefore not depend on properties having been read from a bag.
TEST_F(Control, AControlPlacedWithoutStoredPropertiesAlsoGetsItsHookAndBarsAtRunTime) {
    // The host is made larger than the 6000 x 4500 control, so that the control lies wholly inside
    // it.
    host->Move(0, 0, 7000, 6000);
    UltoReport& r = Hosted<UltoReport>(u"xReport", {0, 0, 6000, 4500});
    EXPECT_NE(r.HookObject(), nullptr);
    ASSERT_NE(r.ScrollBars(), nullptr);
    EXPECT_TRUE(r.ScrollBars()->CanBeUsed());
}

// Each of the nineteen values set here differs from the default checked in the first test. A key
// that is not written, or not read back, therefore shows up as a default in the second control. A
// property added to the bag needs a non-default value here too, or its loss goes unnoticed.
TEST_F(Control, TheNineteenKeysComeBackAndTheBindingPositionGoesIntoTheDocument) {
    UltoReport& r = MakeReport();
    r.SetZoom(0.75f);
    r.SetDrawAllLinesWhenMultiLine(true);
    r.SetDrawEndEllipsisWhenSingleLine(true);
    r.SetWaterMarkString(u"样张");
    r.SetShowPageRuler(true);
    r.SetCanDragRuler(false);
    r.SetDrawFocusRegion(false);
    r.SetEditable(true);
    r.SetEnabled(false);
    r.SetToolTipsWindowMaxWidth(500);
    r.SetDisplayToolTipWindow(false);
    r.SetDrawPageMargin(false);
    r.SetDrawBasePageIndex(false);
    r.SetPageBrowseStyle(xPageBrowseMouseClickZoom);
    r.SetShrinkToFit(true);
    r.SetWaterMarkEscapement(450);
    r.SetPageDataSource(xDataSourceOutsideConnection);
    r.SetBindingPosition(xBindingPositionTop);
    r.SetScrollBarMinMaxButtonStyle(xScrollBarMinMaxButtonVert);
    // SaveAll writes the properties into the host's store, from which Stored gives the bag under
    // the control's name; the pointer is null if nothing was stored for it.
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"xReport");
    ASSERT_NE(saved, nullptr);
    // The binding position is stored as its number, 2 for xBindingPositionTop, so that number is
    // part of the saved format.
    EXPECT_EQ(saved->ReadProperty(u"BindingPosition").ToLong(), 2);

    // The second control gets the saved bag at creation. It has a name of its own because the
    // first one is still on the host.
    UltoReport& q = host->Controls().Add<UltoReport>(u"xReport2", {0, 0, 6000, 4500}, saved);
    EXPECT_EQ(q.Zoom(), 0.75f);
    EXPECT_TRUE(q.DrawAllLinesWhenMultiLine());
    EXPECT_TRUE(q.DrawEndEllipsisWhenSingleLine());
    EXPECT_EQ(q.WaterMarkString(), u"样张");
    EXPECT_TRUE(q.ShowPageRuler());
    // No ruler offset was set on the first control. The 300 twips must follow from ShowPageRuler
    // being loaded, so reading the key has to apply its effect and not just store the flag.
    EXPECT_EQ(q.RulerOffsetX(), 300);
    EXPECT_EQ(q.RulerOffsetY(), 300);
    EXPECT_FALSE(q.CanDragRuler());
    EXPECT_FALSE(q.DrawFocusRegion());
    EXPECT_TRUE(q.Editable());
    EXPECT_FALSE(q.Enabled());
    EXPECT_EQ(q.ToolTipsWindowMaxWidth(), 500);
    EXPECT_FALSE(q.DisplayToolTipWindow());
    EXPECT_FALSE(q.DrawPageMargin());
    EXPECT_FALSE(q.DrawBasePageIndex());
    EXPECT_EQ(q.PageBrowseStyle(), xPageBrowseMouseClickZoom);
    EXPECT_TRUE(q.ShrinkToFit());
    EXPECT_EQ(q.WaterMarkEscapement(), 450);
    EXPECT_EQ(q.PageDataSource(), xDataSourceOutsideConnection);
    // This is read from the document and not from the control: the loaded position has to reach
    // the RPTPages object the new control holds.
    EXPECT_EQ(q.Pages().BindingPosition(), xBindingPositionTop);
    EXPECT_EQ(q.ScrollBarMinMaxButtonStyle(), xScrollBarMinMaxButtonVert);
    // The loaded style must also reach the scroll bars: with the vertical style the horizontal bar
    // loses its arrows and the vertical bar keeps them.
    EXPECT_FALSE(q.ScrollBars()->ShowMinMaxArrow(efsHorizontal));
    EXPECT_TRUE(q.ScrollBars()->ShowMinMaxArrow(efsVertical));
}

TEST(ReportRegistration, TheLibraryMakesTheControlByItsName) {
    container::ObjectFactory factory;
    // Clients ask for the control by this exact program name, so renaming it breaks them even if
    // the class itself is unchanged.
    ASSERT_EQ(Library().DllGetClassObject(u"RamoraLib.UltoReport", &factory), S_OK);
}

// The addresses are compared, not the contents: two calls must give the same object, and after
// SetPages the control must use the very object it was given, not a copy of it.
TEST_F(Control, PagesIsOneObjectMadeOnFirstUseAndReplaceable) {
    UltoReport& r = MakeReport();
    RPTPages* first = &r.Pages();
    EXPECT_EQ(first->PagesCount(), 0);
    EXPECT_EQ(&r.Pages(), first);
    auto other = std::make_shared<RPTPages>();
    r.SetPages(other);
    EXPECT_EQ(&r.Pages(), other.get());
}

// SetZoom only stores the value, while SetPageZoom holds it between 0.25 and 4, as the view tests
// check. ShowWindowCenterPage serves as the sign of a redraw: it stays at 0 after the message
// queue is pumped and is raised once by the explicit Refresh. Callers of SetZoom must therefore
// refresh for themselves.
TEST_F(Control, ZoomSetDirectlyIsNotClampedAndNothingRepaints) {
    UltoReport& r = MakeReport();
    int centre = 0;
    // ShowWindowCenterPage reports a page, so the document needs one before the event can be
    // counted.
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.Events().ShowWindowCenterPage = [&](int32_t) { ++centre; };
    r.SetZoom(10);
    headless.Pump();
    EXPECT_EQ(r.Zoom(), 10.0f);
    EXPECT_EQ(centre, 0);
    r.Refresh();
    EXPECT_EQ(centre, 1);
}

// The lower limit of 1200 twips, or 80 pixels, holds for both directions: a height of 800 and a
// width of 900 are each raised to it, while the other dimension is large enough to stay clear of
// the limit.
TEST_F(Control, AHeightUnder1200TwipsBecomes1200) {
    UltoReport& r = MakeReport();
    r.Move(0, 0, 6000, 800);
    EXPECT_EQ(r.ScaleHeight(), 1200);
    r.Move(0, 0, 900, 3000);
    EXPECT_EQ(r.ScaleWidth(), 1200);
}

TEST_F(Control, InDesignModeTheControlShowsTheThemeDarkColourAndHasNoHookOrBars) {
    // The mode is switched before MakeReport, so the control is already in design mode when it is
    // created and never makes its hook or its bars. Code that uses HookObject or ScrollBars has to
    // expect null in this mode.
    host->SetUserMode(false);
    UltoReport& r = MakeReport();
    // Even with a page in the document the background stays the dark theme colour.
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    host->Refresh();
    headless.Pump();
    EXPECT_EQ(r.BackColor(), static_cast<OLE_COLOR>(mdlThemeColor::GlobalDarkColor));
    EXPECT_EQ(r.HookObject(), nullptr);
    EXPECT_EQ(r.ScrollBars(), nullptr);
}

// Late bound clients connect by number, so the order of the names matters: the numbers used below
// are the positions in this list counted from 1, with CustomPaintBackGroundBK as 9 and
// ShowWindowCenterPage as 12. Inserting a name in the middle would shift the ones after it.
TEST_F(Control, TheEventsHaveTheirDispatchIdsAndALateBoundSinkAnswersByReference) {
    UltoReport& r = MakeReport(200, 150);
    const container::DispatchTable& t = *r.Members();
    EXPECT_EQ(t.EventNames(),
              (std::vector<std::u16string>{
                  u"ActivePageSelected", u"MouseUp", u"MouseDown", u"EndHorzRulerDragging",
                  u"EndVertRulerDragging", u"BeforeTextEditted", u"TextChange", u"DblClick",
                  u"CustomPaintBackGroundBK", u"PaintOutsideConnectionDataScource", u"BeforePaintEmptyPage",
                  u"ShowWindowCenterPage", u"MouseHoverOnCell", u"ClearText"}));
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    std::vector<int32_t> centre;
    // The sink gets its arguments as an array of variants; the first one here is the page number,
    // counted from 0.
    container::Connection c1 = t.ConnectEvent(
        r, container::DISPID{12}, [&](std::span<container::Variant> a) { centre.push_back(a[0].ToLong()); });
    // Argument 5 is the last of the event's six, after the DC and four numbers. What the sink
    // writes there must travel back to the control, or the control would go on to fill the
    // background itself.
    container::Connection c2 = t.ConnectEvent(r, container::DISPID{9}, [&](std::span<container::Variant> a) {
        a[5] = container::Variant(true); // bSuccess: the host painted the background
    });
    r.Refresh();
    EXPECT_EQ(centre, std::vector<int32_t>{0});
    // Pixel 3 lies at 45 twips, inside the 60 twip gap left before a page that is too large for
    // the view. It therefore shows the background and not the page, and it must not be dark once
    // the host has claimed the painting.
    EXPECT_NE(headless.PixelAt(r.hWnd(), 3, 3), static_cast<COLORREF>(mdlThemeColor::GlobalDarkColor));
}

TEST_F(Control, CommandsAreReachedByName) {
    UltoReport& r = MakeReport(400, 300);
    for (int i = 0; i < 4; ++i)
        r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.Refresh();
    // The zoom of 9 comes out as 4, which shows that the call by name runs the clamping command
    // and not the plain Zoom property.
    container::CallByName(r, u"SetPageZoom", container::VbMethod,
                          {container::Variant(9.0f), container::Variant(0.0f), container::Variant(0.0f)});
    EXPECT_EQ(r.Zoom(), 4.0f);
    container::CallByName(r, u"ScrollEnd", container::VbMethod);
    EXPECT_EQ(r.ScrollBars()->Value(efsVertical), static_cast<float>(r.ScrollBars()->Max(efsVertical)));
    // No cells are active, so Merge has nothing to join and gives 0.
    EXPECT_EQ(container::CallByName(r, u"Merge", container::VbMethod).ToLong(), 0);
    EXPECT_EQ(container::CallByName(r, u"FitWidthZoom", container::VbGet).ToSingle(), r.FitWidthZoom());
}

// The table is checked both ways, from name to id and back to the same name. A member missing from
// the table gives DISPID_UNKNOWN, and two members sharing an id make the set smaller than the
// list. A new member of the interface has to be added to the list by hand to be covered.
TEST_F(Control, EveryMemberOfTheInterfaceIsReachedByNameAndId) {
    UltoReport& r = MakeReport(200, 150);
    const container::DispatchTable& t = *r.Members();
    const char16_t* const members[] = {
        u"Zoom", u"DrawAllLinesWhenMultiLine", u"DrawEndEllipsisWhenSingleLine", u"WaterMarkString",
        u"WaterMarkEscapement", u"CanDragRuler", u"DrawFocusRegion", u"Editable", u"ToolTipsWindowMaxWidth",
        u"DisplayToolTipWindow", u"ShrinkToFit", u"DrawPageMargin", u"DrawBasePageIndex", u"PageDataSource",
        u"Pages", u"ActivePageIndexBase0", u"ActiveRegionIndexBase0", u"ActiveFromRow", u"ActiveToRow",
        u"ActiveFromCol", u"ActiveToCol", u"ActiveMouseDownRow", u"ActiveMouseDownCol", u"ActiveMouseUpRow",
        u"ActiveMouseUpCol", u"ShowPageRuler", u"Enabled", u"PageBrowseStyle", u"BindingPosition",
        u"ScrollBarMinMaxButtonStyle", u"RefreshScrollBarStatus", u"PaintTextCharLine", u"PaintTextArrayLine",
        u"PageComposingTextEx", u"PageComposingTextByDefault", u"InsertComposingTexts", u"EnsurePageVisible",
        u"SelectAll", u"GetCellRect", u"NotifyEdittingDone", u"ShowToolTipText", u"hWnd", u"Refresh", u"Merge",
        u"DisMerge", u"PrintReport", u"MakePageVertCenterAlign", u"MakePageHorzCenterAlign",
        u"CompensatedOffSetL", u"CompensatedOffsetT", u"ZoomFitHeight", u"ZoomFitWidth", u"ZoomFitPage",
        u"FitHeightZoom", u"FitWidthZoom", u"FitPageZoom", u"InsertCols", u"InsertRows", u"DeleteCols",
        u"DeleteRows", u"ClearActiveArea", u"HaveActiveCells", u"SavePageToFileNumber", u"LoadPageFromFileNumber",
        u"SavePagesToFileNumber", u"LoadPagesFromFileNumber", u"SavePageToFileName", u"LoadPageFromFileName",
        u"LoadPageFromFileName_OmitPredefinedPara", u"SavePagesToFileName", u"LoadPagesFromFileName",
        u"SaveRegionToFileName", u"LoadRegionFromFileName", u"LoadExternalPages", u"SetPageZoom",
        u"ScrollPageDn", u"ScrollPageUp", u"ScrollHome", u"ScrollEnd"};
    std::set<container::DISPID> ids;
    for (const char16_t* name : members) {
        const container::DISPID id = t.IdOfName(name);
        // The name is narrowed to a std::string for the failure message only; this works because
        // the member names are plain ASCII.
        EXPECT_NE(id, container::DISPID_UNKNOWN) << std::string(name, name + std::char_traits<char16_t>::length(name));
        EXPECT_EQ(t.NameOfId(id), name);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), std::size(members)) << "every member has an id of its own";
    // A few of them called by name.
    container::Variant pages = container::CallByName(r, u"Pages", container::VbGet);
    EXPECT_EQ(pages.TypeName(), u"RPTPages");
    EXPECT_EQ(container::WindowHandleOf(t.Invoke(r, t.IdOfName(u"hWnd"), container::VbGet, {})), r.hWnd());
    // The argument goes in a named vector and not a temporary list, as the member takes it by name
    // like the rest.
    std::vector<container::Variant> dontDraw{container::Variant(true)};
    EXPECT_FALSE(container::CallByName(r, u"NotifyEdittingDone", container::VbMethod, dontDraw).ToBoolean())
        << "no editor was open";
    // Another document is held first, so that setting the old one by name makes a visible
    // difference.
    auto other = std::make_shared<RPTPages>();
    r.SetPages(other);
    container::CallByName(r, u"Pages", container::VbSet, {pages});
    EXPECT_NE(r.SharedPages(), other) << "the document given by name replaces the held one";
}

// An error thrown from a host's event handler must not escape from the redraw. The control catches
// it and shows one message box built from the error's number, description and source. Caption and
// text are compared exactly, line breaks included.
TEST_F(Control, APaintFailureShowsTheControlsOwnErrorBox) {
    testsupport::UiDriver ui;
    UltoReport& r = MakeReport(200, 150);
    r.Events().CustomPaintBackGroundBK = [](HDC&, int32_t, int32_t, int32_t, int32_t, bool&) {
        throw base::ErrorInfo(5, u"无效的过程调用", u"宿主");
    };
    // Counted after the control is made, so that only objects left over from the failed redraw can
    // change the number.
    const std::size_t objects = gdi::LiveGdiObjectCount();
    EXPECT_NO_THROW(r.Refresh());
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].caption, u"Errer Code:UserControl_Paint");
    EXPECT_EQ(ui.MessageBoxes()[0].text,
              u"绘制部件时发生异常！\r\n\r\n错误代码： 5\r\n错误描述： 无效的过程调用\r\n源 ： 宿主");
    EXPECT_EQ(ui.MessageBoxes()[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects) << "the failed redraw released its objects";
}

// --- page placement and scroll ranges ---------------------------------------------------------------

struct PlacementCase {
    const char* name;
    float pageWidth, pageHeight;
    bool horz, vert;
    int32_t max0, max1; // -1: not checked (bar hidden)
    float left, top;
};

// A 200 x 300 pixel control: W 3000, H 4500 twips; one page at zoom 1, so
// CWd = width + 30 and CHt = height + 30; BX = BY = 270.
const PlacementCase kPlacement[] = {
    {"FitsWidthNarrowlyAndHeight", 2900, 4000, false, false, -1, -1, 50, 250},
    {"FitsWidthNarrowlyNotHeight", 2900, 5000, true, true, 320, 920, 60, 60},
    {"FitsBothWithRoom", 1000, 2500, false, false, -1, -1, 1000, 1000},
    {"FitsWidthWithRoomNotHeight", 1000, 5000, false, true, -1, 650, 865, 60},
    {"TooWideAndTooHighForTheBar", 4000, 4300, true, true, 1420, 220, 60, 60},
    {"TooWideButHighEnough", 4000, 4000, true, false, 1150, -1, 60, 115},
};

class Placement : public ReportTest, public ::testing::WithParamInterface<PlacementCase> {};

// RefreshScrollBarStatus alone must settle both the bars and the placement, as no redraw is asked
// for. The page size is set before the page is added, and the bars are read only after the
// refresh.
TEST_P(Placement, BarsMaxAndPlacement) {
    const PlacementCase& c = GetParam();
    UltoReport& r = MakeReport(200, 300);
    r.Pages().SetPageWidth(c.pageWidth);
    r.Pages().SetPageHeight(c.pageHeight);
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.RefreshScrollBarStatus();
    SuperScrollBars& bars = *r.ScrollBars();
    EXPECT_EQ(bars.Visible(efsHorizontal), c.horz);
    EXPECT_EQ(bars.Visible(efsVertical), c.vert);
    // The maximum of a hidden bar is left open by the table, so only rows with a value of 0 or
    // more are compared.
    if (c.max0 >= 0) {
        EXPECT_EQ(bars.Max(efsHorizontal), c.max0);
    }
    if (c.max1 >= 0) {
        EXPECT_EQ(bars.Max(efsVertical), c.max1);
    }
    EXPECT_FLOAT_EQ(r.PagesLeft(), c.left);
    EXPECT_FLOAT_EQ(r.FirstPageTop(), c.top);
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(kPlacement),
                         [](const auto& info) { return std::string(info.param.name); });

// The ruler band is 300 twips. A centred page moves by half of it, from 1000 to 1150, because the
// free room shrinks by 300 and starts 300 later. A page that has to scroll starts after the whole
// band plus the usual gap: 300 + 60 = 360.
TEST_F(Control, RulersShiftCentredPagesByHalfTheirBandAndScrolledPagesByTheWholeBand) {
    UltoReport& r = MakeReport(200, 300);
    r.Pages().SetPageWidth(1000);
    r.Pages().SetPageHeight(2500);
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.SetShowPageRuler(true);
    r.RefreshScrollBarStatus();
    EXPECT_FLOAT_EQ(r.PagesLeft(), 1150);
    EXPECT_FLOAT_EQ(r.FirstPageTop(), 1150);
    r.Pages().SetPageHeight(5000);
    r.RefreshScrollBarStatus();
    EXPECT_TRUE(r.ScrollBars()->Visible(efsVertical));
    EXPECT_FLOAT_EQ(r.FirstPageTop(), 360);
}

TEST_F(Control, ADocumentWithoutPagesHidesBothBars) {
    UltoReport& r = MakeReport(200, 300);
    // The page height stays at 50000 after the page is deleted, so the bars must vanish because
    // the page count is 0 and not because the size fits.
    r.Pages().SetPageHeight(50000);
    r.Pages().AddNewPage(xRPTPageGridRegion, u"", false, -2);
    r.RefreshScrollBarStatus();
    ASSERT_TRUE(r.ScrollBars()->Visible(efsVertical));
    r.Pages().DeletePage(0);
    r.Refresh();
    EXPECT_FALSE(r.ScrollBars()->Visible(efsVertical));
    EXPECT_FALSE(r.ScrollBars()->Visible(efsHorizontal));
}

} // namespace
} // namespace tavorin::testing
