// The report page control on a real desktop (Xvfb with the SDL backend), on a
// form that makes it by name: a three-page document at zoom 0.5 with a
// watermark and an active area. The screen shows page, shadow, grid line and
// the area's tint; a real click on a cell is picked with the control's hit
// tests (as a host does through the control's window hook), and a real click
// on the form's "放大" label zooms in (report_desktop.png beside the test).
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/report/UltoReport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"
#include "platform/container/Form.h"
#include "platform/container/Label.h"
#include "testing/Desktop.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;
constexpr int32_t Main = 4;

// A form in the default theme, with the control's class registered by name.
std::shared_ptr<container::Form> MakeForm(std::u16string_view caption) {
    mdlThemeColor::ThemeName.clear();
    mdlThemeColor::Office2016Style = false;
    mdlThemeColor::RecalcThemeColors();
    container::RegisterControlClass<UltoReport>(u"RamoraLib.UltoReport");
    auto form = std::make_shared<container::Form>();
    form->SetCaption(caption);
    form->SetBorderStyle(container::vbFixedSingle);
    form->Move(600, 600, 10800, 9600);
    return form;
}

// The control made by name below a 420-twip strip of the form.
UltoReport* AddReport(container::Form& form) {
    const container::PropertyBag empty;
    auto& control = form.Controls().Add(u"RamoraLib.UltoReport", u"xReport",
                                        {0, 420, form.ScaleWidth(), form.ScaleHeight() - 420}, &empty);
    return dynamic_cast<UltoReport*>(&control);
}

// A page whose Main region has 5 rows of 600 twips by 4 columns of 2400.
int32_t AddPage(RPTPages& doc) {
    const int32_t p = AddFilledPage(doc, 5, 4);
    for (int32_t c = 0; c < 4; ++c)
        doc.SetColWidth(p, Main, c, 2400);
    for (int32_t row = 0; row < 5; ++row)
        doc.SetRowHeight(p, Main, row, 600);
    return p;
}

TEST(ReportDesktop, APageWithItsAreaARealClickPicksACellAndTheZoomLabelZoomsIn) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the report control test: " << desk.Why();
    auto form = MakeForm(u"Ferlan report preview");
    const container::PropertyBag empty;
    auto& zoomIn = form->Controls().Add<container::Label>(u"lblZoom", {150, 60, 900, 300}, &empty);
    zoomIn.SetCaption(u"放大");
    UltoReport* report = AddReport(*form);
    ASSERT_NE(report, nullptr);
    UltoReport& r = *report;

    RPTPages& doc = r.Pages();
    for (int k = 0; k < 3; ++k) {
        const int32_t p = AddPage(doc);
        doc.SetText(p, Main, 0, 0, k == 0 ? u"材料价差汇总表" : u"单位工程");
        doc.SetRegion_GridColor(p, Main, RGB(0, 0, 160));
        doc.SetRegion_BorderLineWidthBymm(p, Main, 0.5f);
        doc.RecalcLayout(p);
    }
    r.SetZoom(0.5f);
    r.SetWaterMarkString(u"样张");
    r.SetActivePageIndexBase0(0);
    r.SetActiveRegionIndexBase0(Main);
    r.SetActiveCorners(1, 1, 2, 2);
    r.SetActiveArea(0, Main, 1, 1, 2, 2);

    // The host picks the cell under a press through the control's hit tests.
    r.HookObject()->MouseDown = [&](int16_t&, int16_t&, float& x, float& y) {
        const float tx = x / r.PixelsPerTwipX(), ty = y / r.PixelsPerTwipY();
        const int32_t page = r.HitTestPage(ty);
        const int32_t region = r.HitTestRegion(page, tx, ty);
        if (region < 0)
            return;
        const auto row = r.HitTestRow(page, region, ty), col = r.HitTestCol(page, region, tx);
        if (!row.found || !col.found)
            return;
        r.SetActivePageIndexBase0(page);
        r.SetActiveRegionIndexBase0(region);
        r.SetActiveCorners(row.index, col.index, row.index, col.index);
        r.SetActiveArea(page, region, row.index, col.index, row.index, col.index);
        r.Refresh();
    };
    zoomIn.Click = [&] {
        r.SetPageZoom(r.Zoom() + 0.25f, static_cast<float>(r.Width() / 2),
                      static_cast<float>(r.Height() / 2));
        r.Refresh();
    };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    r.Refresh();
    desk.PumpUntilIdle();
    ASSERT_TRUE(r.ScrollBars()->Visible(efsVertical)) << "three pages do not fit";

    auto screen = [&](int32_t x, int32_t y) {
        POINT pt{x, y};
        ClientToScreen(r.hWnd(), &pt);
        return pt;
    };
    auto probe = [&](const gdi::Bitmap& shot, int32_t x, int32_t y) {
        const POINT pt = screen(x, y);
        return testsupport::Probe(shot, pt.x, pt.y);
    };
    {
        std::unique_ptr<gdi::Bitmap> shot = desk.CaptureScreen();
        ASSERT_NE(shot, nullptr);
        const RECT tinted = r.GetCellPixelRect(0, Main, 2, 2);
        const RECT anchor = r.GetCellPixelRect(0, Main, 1, 1);
        const RECT plain = r.GetCellPixelRect(0, Main, 4, 3);
        EXPECT_EQ(probe(*shot, tinted.left + 6, tinted.bottom - 4), RGB(182, 202, 234));
        EXPECT_EQ(probe(*shot, anchor.right - 8, anchor.bottom - 4), RGB(255, 255, 255));
        EXPECT_EQ(probe(*shot, plain.left + 6, plain.bottom - 4), RGB(255, 255, 255));
        // The grid line under the cell, and the shadow right of the page.
        EXPECT_EQ(probe(*shot, plain.left + 6, plain.top), RGB(0, 0, 160));
        const int32_t pageRight = base::CLng((r.PagesLeft() + 16839.9f * 0.5f) * r.PixelsPerTwipX());
        EXPECT_EQ(probe(*shot, pageRight, plain.top + 4),
                  static_cast<COLORREF>(ScaleColor(mdlThemeColor::GlobalBorderColor, 168)));
        EXPECT_TRUE(desk.SaveScreenshot("report_desktop_area.png"));
    }

    const RECT target = r.GetCellPixelRect(0, Main, 3, 2);
    const POINT click = screen((target.left + target.right) / 2, (target.top + target.bottom) / 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(click.x), std::to_string(click.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return r.ActiveMouseDownRow() == 3; }, 8000ms));
    EXPECT_EQ(r.ActiveFromRow(), 3);
    EXPECT_EQ(r.ActiveToRow(), 3);
    EXPECT_EQ(r.ActiveFromCol(), 2);
    EXPECT_EQ(r.ActiveToCol(), 2);

    // The label draws on the form: 150, 60 twips and 60 x 20 pixels.
    POINT label{10 + 20, 4 + 10};
    ClientToScreen(form->hWnd(), &label);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(label.x), std::to_string(label.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return r.Zoom() == 0.75f; }, 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("report_desktop.png"));
    form->Unload();
    desk.PumpUntilIdle();
    container::UnregisterClassName(u"RamoraLib.UltoReport");
}

// Tried as a user would: a click picks a cell of an Editable control, typing
// "123" and then "合计" fills its editor and a click outside stores the text;
// a drag on the ruler widens a column; the wheel and a click on the bar
// scroll the pages (report_desktop_input.png beside the test).
TEST(ReportDesktop, TypingIntoACellARulerDragTheWheelAndTheBar) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the report control test: " << desk.Why();
    auto form = MakeForm(u"Ferlan region editor");
    UltoReport* report = AddReport(*form);
    ASSERT_NE(report, nullptr);
    UltoReport& r = *report;
    RPTPages& doc = r.Pages();
    for (int k = 0; k < 3; ++k) {
        const int32_t p = AddPage(doc);
        doc.SetFontSize(p, Main, 2, 1, 12);
        doc.RecalcLayout(p);
    }
    r.SetEditable(true);
    r.SetZoom(0.75f);
    r.SetShowPageRuler(true);
    std::vector<int32_t> widened;
    r.Events().EndHorzRulerDragging = [&](int32_t col) { widened.push_back(col); };
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    r.Refresh();
    desk.PumpUntilIdle();
    ASSERT_TRUE(r.ScrollBars()->Visible(efsVertical));

    auto screen = [&](HWND w, int32_t x, int32_t y) {
        POINT pt{x, y};
        ClientToScreen(w, &pt);
        return std::vector<std::string>{"mousemove", std::to_string(pt.x), std::to_string(pt.y)};
    };
    auto clickAt = [&](HWND w, int32_t x, int32_t y, const char* button = "1") {
        std::vector<std::string> args = screen(w, x, y);
        args.insert(args.end(), {"click", button});
        return desk.Xdotool(args);
    };

    // Pick row 2, column 1 and type.
    const RECT cell = r.GetCellPixelRect(0, Main, 2, 1);
    ASSERT_TRUE(clickAt(r.hWnd(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    ASSERT_TRUE(desk.PumpUntil([&] { return r.ActiveFromRow() == 2 && r.ActiveFromCol() == 1; }, 8000ms));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", "123"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return r.cTxt()->Text() == u"123"; }, 8000ms)) << "editor opened by typing";
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", "合计"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return r.cTxt()->Text() == u"123合计"; }, 8000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("report_desktop_editing.png"));
    // A click on the form's caption strip, outside the control, ends the edit.
    ASSERT_TRUE(clickAt(form->hWnd(), 300, 10));
    ASSERT_TRUE(desk.PumpUntil([&] { return r.ActiveEditor() == 0; }, 8000ms));
    EXPECT_EQ(doc.Text(0, Main, 2, 1), u"123合计");
    desk.PumpUntilIdle();

    // Drag column 0's right edge on the horizontal ruler 40 pixels right.
    const float edge = (doc.ColLeft(0, Main, 0) + doc.ColWidth(0, Main, 0)) * r.Zoom() + r.PagesLeft();
    const int32_t ex = base::CLng(edge * r.PixelsPerTwipX());
    const float before = doc.ColWidth(0, Main, 0);
    std::vector<std::string> drag = screen(r.hWnd(), ex, 10);
    drag.insert(drag.end(), {"mousedown", "1"});
    ASSERT_TRUE(desk.Xdotool(drag));
    ASSERT_TRUE(desk.PumpUntil([&] { return r.ColDragging(); }, 8000ms));
    for (int step = 1; step <= 4; ++step) {
        std::vector<std::string> move = screen(r.hWnd(), ex + 10 * step, 10);
        ASSERT_TRUE(desk.Xdotool(move));
        desk.PumpUntilIdle();
    }
    ASSERT_TRUE(desk.Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return !widened.empty(); }, 8000ms));
    EXPECT_EQ(widened, std::vector<int32_t>{0});
    EXPECT_NEAR(doc.ColWidth(0, Main, 0), before + 40 * 15 / 0.75f, 15 / 0.75f + 1);
    desk.PumpUntilIdle();

    // The wheel and a press on the bar below its thumb scroll the pages.
    const float top0 = r.FirstPageTop();
    ASSERT_TRUE(clickAt(r.hWnd(), 300, 200, "5"));
    ASSERT_TRUE(desk.PumpUntil([&] { return r.FirstPageTop() < top0; }, 8000ms)) << "the wheel";
    const float top1 = r.FirstPageTop();
    HWND bar = r.ScrollBars()->hWnd(efsVertical);
    RECT br{};
    GetClientRect(bar, &br);
    ASSERT_TRUE(clickAt(bar, (br.right - br.left) / 2, br.bottom - 40));
    ASSERT_TRUE(desk.PumpUntil([&] { return r.FirstPageTop() < top1; }, 8000ms)) << "the bar";
    EXPECT_FLOAT_EQ(r.FirstPageTop(), r.RulerOffsetY() + 60 - r.ScrollBars()->Value(efsVertical));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("report_desktop_input.png"));
    form->Unload();
    desk.PumpUntilIdle();
    container::UnregisterClassName(u"RamoraLib.UltoReport");
}

} // namespace
} // namespace tavorin::testing
