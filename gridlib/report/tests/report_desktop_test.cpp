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
#include "platform/container/Form.h"
#include "platform/container/Label.h"
#include "testing/Desktop.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;
constexpr int32_t Main = 4;

TEST(ReportDesktop, APageWithItsAreaARealClickPicksACellAndTheZoomLabelZoomsIn) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the report control test: " << desk.Why();
    mdlThemeColor::ThemeName.clear();
    mdlThemeColor::Office2016Style = false;
    mdlThemeColor::RecalcThemeColors();
    container::RegisterControlClass<UltoReport>(u"RamoraLib.UltoReport");

    auto form = std::make_shared<container::Form>();
    form->SetCaption(u"Ferlan report preview");
    form->SetBorderStyle(container::vbFixedSingle);
    form->Move(600, 600, 10800, 9600);
    const container::PropertyBag empty;
    auto& zoomIn = form->Controls().Add<container::Label>(u"lblZoom", {150, 60, 900, 300}, &empty);
    zoomIn.SetCaption(u"放大");
    auto& control = form->Controls().Add(u"RamoraLib.UltoReport", u"xReport",
                                         {0, 420, form->ScaleWidth(), form->ScaleHeight() - 420}, &empty);
    auto* report = dynamic_cast<UltoReport*>(&control);
    ASSERT_NE(report, nullptr);
    UltoReport& r = *report;

    RPTPages& doc = r.Pages();
    for (int k = 0; k < 3; ++k) {
        const int32_t p = AddFilledPage(doc, 5, 4);
        for (int32_t c = 0; c < 4; ++c)
            doc.SetColWidth(p, Main, c, 2400);
        for (int32_t row = 0; row < 5; ++row)
            doc.SetRowHeight(p, Main, row, 600);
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

} // namespace
} // namespace tavorin::testing
