// The information-price browser on a real desktop (Xvfb with the SDL
// backend), tried as its user would: the program starts on the sample
// project, a real click on the main window's "Infoprices" button opens the
// browser beside it; a real click on a period lists its prices, a search
// typed into the search box and Enter lists the matching ones, a click on
// another period changes the list. Screenshots are left beside the test
// (appui_info_prices_desktop_search.png, appui_info_prices_desktop_period.png).
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/core/SqlExtensions.h"
#include "app/core/mdlFunction.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frmInfoPrices.h"
#include "app/ui/frmMain.h"
#include "app/ui/tests/ProgramDesktop.h"
#include "flatctls/editors/xAComboxA.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Text.h"
#include "platform/container/TextBox.h"
#include "testing/Desktop.h"

namespace ferlan::test {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::u16string>;

Texts NodeTexts(tavorin::Ramora& grid) {
    Texts out;
    tavorin::SuperNodes& nodes = *grid.MainNodes();
    for (int32_t i = 1; i <= nodes.Count(); ++i)
        out.push_back(nodes.Node_Text(i));
    return out;
}

// The titles of the period and area (rows without an area included) that
// hold `part` in any letter case, in code order.
Texts Expected(std::u16string_view period, std::u16string_view area, std::u16string_view part) {
    Texts out;
    for (db::Recordset rs = AppMain::InfoPriceConnection().OpenRecordset(
             u"SELECT Title FROM Prices WHERE Period=? AND (Area=? OR Area='') AND instr(upper(Title), ?)>0 "
             u"ORDER BY DH",
             {std::u16string(period), std::u16string(area), std::u16string(part)});
         !rs.Eof(); rs.MoveNext())
        out.push_back(rs.Item(0).Value().AsText());
    return out;
}

class InfoPricesDesktop : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        saved_ = AppDialogs();
        db::Connection prices = DatabaseFromSql("infoprices.sql");
        AddSqlExtensions(prices);
        AppMain::SetConnections(DatabaseFromSql("model.sql"), prices);
        handler_ = frmMain::SetLastWindowHandler([] {});
    }
    void TearDown() override {
        frmMain::SetLastWindowHandler(handler_);
        AppDialogs() = saved_;
        FolderTest::TearDown();
    }
    std::u16string MakeSample() {
        auto w = frmMain::CreateNewProject();
        w->DataConn().Execute(SampleProjectScript());
        const std::u16string path = Project(u"sample.tc");
        w->Store().Save(path);
        w->SetIsDirty(false);
        w->Unload();
        return path;
    }

private:
    MainWindowDialogs saved_;
    std::function<void()> handler_;
};

POINT PeriodCentre(frmInfoPrices& b, int32_t n) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    b.xSg0.Geometry().GetNodeTextBoxRect(*b.xSg0.MainNodes(), n, x1, y1, x2, y2);
    POINT p{(x1 + x2) / 2, (y1 + y2) / 2};
    ClientToScreen(b.xSg0.hWnd(), &p);
    return p;
}

bool ClickAt(testsupport::DesktopSession& desk, POINT p) {
    return desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

frmInfoPrices* OpenBrowser() {
    for (container::Form* f : container::Forms())
        if (auto* b = dynamic_cast<frmInfoPrices*>(f))
            return b;
    return nullptr;
}

TEST_F(InfoPricesDesktop, ARealClickOpensTheBrowserATypedSearchAndAnotherPeriodChangeTheList) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the information-price browser test: " << desk.Why();
    const std::u16string path = MakeSample();
    InstallAppDialogs();
    frmMain* started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramOn(desk, path, started));
    frmMain& w = *started;

    ASSERT_TRUE(ClickAt(desk, ButtonCentre(w, u"Infoprices")));
    frmInfoPrices* b = nullptr;
    ASSERT_TRUE(
        desk.PumpUntil([&] { return (b = OpenBrowser()) && IsWindowVisible(b->hWnd()) != FALSE; }, 10000ms))
        << "the click opens the browser";
    desk.PumpUntilIdle();
    EXPECT_TRUE(IsWindowEnabled(w.hWnd())) << "the main window does not wait for it";
    EXPECT_EQ(b->WindowState(), container::vbMaximized);
    EXPECT_EQ(GetActiveWindow(), b->hWnd());
    ASSERT_EQ(b->xSg0.MainNodes()->Count(), 4);
    EXPECT_EQ(b->cboArea.Text(), u"安徽");

    // A period, then a search typed into the search box and Enter.
    ASSERT_TRUE(ClickAt(desk, PeriodCentre(*b, 2)));
    const Texts all = Expected(u"2025年12月", u"安徽", u"");
    ASSERT_TRUE(desk.PumpUntil([&] { return NodeTexts(b->xSg) == all; }, 8000ms))
        << "the period lists its prices";
    desk.PumpUntilIdle();
    RECT r{};
    GetClientRect(b->cboSearch.hWnd(), &r);
    POINT box{r.right / 2, r.bottom / 2};
    ClientToScreen(b->cboSearch.hWnd(), &box);
    ASSERT_TRUE(ClickAt(desk, box));
    const bool focused =
        desk.PumpUntil([&] { return IsChild(b->cboSearch.hWnd(), GetFocus()) != FALSE; }, 8000ms);
    ASSERT_TRUE(focused) << "the click puts the caret in the box";
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "60", "pvc"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return b->cboSearch.Text() == u"pvc"; }, 8000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    const Texts pvc = Expected(u"2025年12月", u"安徽", u"PVC");
    ASSERT_FALSE(pvc.empty());
    ASSERT_LT(pvc.size(), all.size());
    ASSERT_TRUE(desk.PumpUntil([&] { return NodeTexts(b->xSg) == pvc; }, 8000ms))
        << "Enter lists the matches";
    EXPECT_EQ(b->cboSearch.List(0), u"pvc");
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("appui_info_prices_desktop_search.png"));

    // Another period: its prices, the search filter dropped.
    ASSERT_TRUE(ClickAt(desk, PeriodCentre(*b, 4)));
    const Texts october = Expected(u"2025年10月", u"安徽", u"");
    ASSERT_TRUE(desk.PumpUntil([&] { return NodeTexts(b->xSg) == october; }, 8000ms))
        << "the list follows the period";
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("appui_info_prices_desktop_period.png"));

    b->Unload();
    desk.PumpUntilIdle();
    EXPECT_EQ(mdlFunction::ReadIniString(u"InfoPrices", u"SearchStr1", u""), u"pvc");
    w.SetIsDirty(false);
    w.Unload();
    desk.PumpUntilIdle();
}

// Chinese typed into the search box (an editable flat combo) at 20 ms a
// character arrives whole, as in a text box. The characters are given keys
// of their own first: xdotool's own way with characters the keyboard map
// lacks loses some of them in any X program at that speed (see
// HoldCharacters), which is not the box's to mend.
TEST_F(InfoPricesDesktop, ChineseTypedFastIntoTheSearchBoxArrivesWhole) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the information-price browser test: " << desk.Why();
    const std::u16string path = MakeSample();
    InstallAppDialogs();
    frmMain* started = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramOn(desk, path, started));
    frmMain& w = *started;
    ASSERT_TRUE(ClickAt(desk, ButtonCentre(w, u"Infoprices")));
    frmInfoPrices* b = nullptr;
    ASSERT_TRUE(
        desk.PumpUntil([&] { return (b = OpenBrowser()) && IsWindowVisible(b->hWnd()) != FALSE; }, 10000ms));
    desk.PumpUntilIdle();
    RECT r{};
    GetClientRect(b->cboSearch.hWnd(), &r);
    POINT box{r.right / 2, r.bottom / 2};
    ClientToScreen(b->cboSearch.hWnd(), &box);
    ASSERT_TRUE(ClickAt(desk, box));
    ASSERT_TRUE(desk.PumpUntil([&] { return IsChild(b->cboSearch.hWnd(), GetFocus()) != FALSE; }, 8000ms));
    desk.PumpUntilIdle();

    const std::u16string typed = u"水泥钢筋水泥钢筋水泥钢筋";
    ASSERT_TRUE(desk.HoldCharacters(typed));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "20", base::Utf16ToUtf8(typed)}));
    EXPECT_TRUE(desk.PumpUntil([&] { return b->cboSearch.Text() == typed; }, 8000ms))
        << base::Utf16ToUtf8(b->cboSearch.Text());
    desk.PumpUntilIdle();
    EXPECT_EQ(b->cboSearch.Text(), typed);
    EXPECT_TRUE(IsChild(b->cboSearch.hWnd(), GetFocus())) << "the box keeps the keyboard";

    b->Unload();
    w.SetIsDirty(false);
    w.Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace ferlan::test
