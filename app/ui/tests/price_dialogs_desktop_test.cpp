// The information-price and import dialogs on a real desktop (Xvfb with the
// SDL backend), over the sample project shown in a grid on a form: real
// clicks open the period and the area lists of frmInfoPrice, choose a row in
// each and press "提交"; the rows take the prices of the sample price
// database and the status values name the period and area. Then a block put
// on the X clipboard (xclip) is imported through frmImport with a real click
// on "提交". Screenshots are left beside the test (appui_info_price_desktop.png,
// appui_import_desktop.png, appui_import_rows_desktop.png).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/core/SqlExtensions.h"
#include "app/ui/PriceDialogWindows.h"
#include "app/ui/frmImport.h"
#include "app/ui/frmInfoPrice.h"
#include "app/ui/tests/SampleProject.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/xAComboxA.h"
#include "gridlib/Tavorin.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Form.h"
#include "testing/ControlDriver.h"
#include "testing/Desktop.h"
#include "testing/GridForm.h"
#include "testing/ModalFormDriver.h"

namespace ferlan {
namespace {

using namespace std::chrono_literals;
using tavorin::Ramora;

using testsupport::ScreenPoint;

bool ClickAt(testsupport::DesktopSession& desk, POINT p) {
    return desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

POINT Middle(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return ScreenPoint(h, r.right / 2, r.bottom / 2);
}

// Opens the list with a click on its drop button and clicks its row `row`.
void Choose(testsupport::DesktopSession& desk, quensel::xAComboxA& list, int row) {
    ASSERT_TRUE(ClickAt(desk, Middle(list.Down1().hWnd())));
    HWND combo = list.Combo1().hWnd();
    HWND drop{};
    ASSERT_TRUE(desk.PumpUntil(
        [&] {
            drop = testsupport::ComboList(combo);
            return drop && IsWindowVisible(drop);
        },
        5000ms));
    desk.PumpUntilIdle();
    SendMessageW(drop, LB_SETTOPINDEX, 0, 0);
    const auto h = static_cast<int>(SendMessageW(drop, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_TRUE(ClickAt(desk, ScreenPoint(drop, 10, 1 + row * h + h / 2)));
    ASSERT_TRUE(desk.PumpUntil([&] { return list.ListIndex() == row; }, 5000ms));
    desk.PumpUntilIdle();
}

class PriceDialogsDesktop : public test::FolderTest {};

TEST_F(PriceDialogsDesktop, RealClicksChooseThePeriodAndAreaAndImportAClipboardBlock) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the price dialogs test: " << desk.Why();
    if (testsupport::FindProgram("xclip").empty())
        GTEST_SKIP() << "xclip is not installed";
    // The import dialog's sample pictures, as the program folder holds them.
    const std::filesystem::path styles = root_ / "app" / "ccdata" / "Styles";
    std::filesystem::create_directories(styles);
    for (const char* name : {"sample_0.jpg", "sample_1.jpg"})
        std::filesystem::copy_file(std::filesystem::path(FERLAN_SOURCE_DIR) / "data/ccdata/Styles" / name,
                                   styles / name);
    tavorin::mdlThemeColor::ThemeName.clear();
    ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
    auto form = testsupport::GridForm(u"Ferlan prices", {600, 600, 12600, 5400});
    Ramora& grid = testsupport::AddGrid(*form, u"grid", {150, 150, 12000, 4500});
    grid.SetTabStyle(true);
    UnitGrid adapter(grid);
    {
        test::SampleProject project(adapter);
        project.Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {project.unit});
        project.Conn().Execute(u"UPDATE CCPrices SET DH=DH-1001+1000103 WHERE CCKey=?", {project.unit});
        db::Connection prices = test::DatabaseFromSql("infoprices.sql");
        AddSqlExtensions(prices);
        PriceDialogWindows windows(form.get());
        project.Session().SetInfoPriceConnection(prices);
        project.Session().SetPriceDialogs(&windows);
        form->Show();
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
        project.Show();
        grid.Refresh();
        desk.PumpUntilIdle();
        tavorin::SuperNodes& nodes = *grid.MainNodes();
        ASSERT_EQ(nodes.Count(), 3);
        const int32_t price = nodes.GetColIndexByColKey(u"CurrentPrice", 1);
        ASSERT_EQ(nodes.SubItem_Text(1, price), u"100");

        testsupport::ModalFormDriver driver;
        driver.Answer<frmInfoPrice>(
            [&](frmInfoPrice& f) {
                ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
                desk.PumpUntilIdle();
                Choose(desk, f.cboPeriod, 1); // 2025年12月
                Choose(desk, f.cboArea, 1);   // 北京
                EXPECT_TRUE(desk.SaveScreenshot("appui_info_price_desktop.png"));
                ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk.hWnd())));
                desk.PumpUntil([&] { return !f.Loaded(); });
            },
            testsupport::ModalFormDriver::Close::Leave);
        project.Session().SetInfoPriceProc();
        ASSERT_TRUE(project.messages.ErrorTitles().empty());
        const double expected = project.Session().GetInfoPrice(u"2025年12月", u"北京", 1000103);
        ASSERT_GT(expected, 0);
        EXPECT_EQ(project.Conn().ExecuteScalar(u"SELECT CurrentPrice FROM CCPrices WHERE RecordKey='A'").AsDouble(),
                  expected);
        EXPECT_EQ(nodes.SubItem_Text(1, price), base::CStr(expected));
        EXPECT_EQ(project.messages.values.InfoPrice, u"信息价：2025年12月,北京");

        // A block copied from a spreadsheet, imported with a real click on "提交".
        ASSERT_TRUE(desk.Shell("printf '1000601\\t水泥\\tt\\t甲供\\t5\\t5\\t400\\t0\\t410\\r\\n"
                               "1000801\\t碎石\\tm3\\t自购\\t20\\t18\\t90\\t0\\t95\\r\\n' | "
                               "xclip -selection clipboard -i"));
        driver.Answer<frmImport>(
            [&](frmImport& f) {
                ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
                desk.PumpUntilIdle();
                EXPECT_TRUE(desk.SaveScreenshot("appui_import_desktop.png"));
                ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk.hWnd())));
                desk.PumpUntil([&] { return !f.Loaded(); });
            },
            testsupport::ModalFormDriver::Close::Leave);
        project.Session().ImportProc();
        ASSERT_TRUE(project.messages.ErrorTitles().empty());
        ASSERT_EQ(nodes.Count(), 5);
        EXPECT_EQ(nodes.Node_Text(4), u"水泥");
        EXPECT_EQ(nodes.SubItem_Text(5, price), u"95");
        EXPECT_EQ(project.Conn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {project.unit}).AsLong(),
                  5);
        grid.Refresh();
        desk.PumpUntilIdle();
        EXPECT_TRUE(desk.SaveScreenshot("appui_import_rows_desktop.png"));
        adapter.Disconnect();
    }
    form->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace ferlan
