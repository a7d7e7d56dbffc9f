// The unit manager on a real desktop (Xvfb with the SDL backend), tried as its
// user would: the main window over a project of three units, with the button
// icons the build draws into the program folder; a real click on the status
// bar's unit manager button opens it, a real click on the second unit's name
// and typed keys rename it (the typed key opens the name's editor), Enter
// commits and a real click on "提交" confirms;
// the tab shows the new name and the project is changed. Then the status bar's
// add button asks a name typed for real, and the caption bar's properties
// button takes a typed project name. Screenshots are left beside the test
// (appui_unit_buttons_desktop.png, appui_unit_manager_desktop.png,
// appui_unit_renamed_desktop.png, appui_unit_name_desktop.png,
// appui_properties_desktop.png).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/core/mdlMain.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmCCName.h"
#include "app/ui/frmProperty.h"
#include "app/ui/frmUnits.h"
#include "flatctls/editors/xATextBox.h"
#include "flatctls/editors/xATextBoxA.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/c32Icon.h"
#include "gridlib/services/cText.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "testing/Desktop.h"
#include "testing/ModalFormDriver.h"

namespace ferlan::test {
namespace {

using namespace std::chrono_literals;

bool ClickAt(testsupport::DesktopSession& desk, POINT p) {
    return desk.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

// The middle of a windowed control, on the screen.
POINT Middle(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(h, &p);
    return p;
}

// The middle of a button of the window's caption or status bar, on the screen.
POINT ButtonPoint(frmMain& w, std::u16string_view key) {
    tavorin::CommonButtons& b = w.xPad().CommonButtons();
    const int32_t i = b.GetButtonIndexByKey(key);
    POINT p{b.AbsoluteLeftByPixel(i) + b.Width(i) / 30, b.AbsoluteTopByPixel(i) + b.Height(i) / 30};
    ClientToScreen(w.xPad().hWnd(), &p);
    return p;
}

class UnitManagerDesktop : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        saved_ = AppDialogs();
        AppMain::SetConnections(DatabaseFromSql("model.sql"), DatabaseFromSql("infoprices.sql"));
        handler_ = frmMain::SetLastWindowHandler([] {});
        // The button icons, as the build draws them into the program folder.
        const std::filesystem::path styles = root_ / "app" / "ccdata" / "Styles";
        std::filesystem::create_directories(styles);
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FERLAN_PROGRAM_DIR) /
                                                                     "ccdata" / "Styles"))
            if (entry.path().extension() == ".ico")
                std::filesystem::copy_file(entry.path(), styles / entry.path().filename());
    }
    void TearDown() override {
        frmMain::SetLastWindowHandler(handler_);
        AppDialogs() = saved_;
        FolderTest::TearDown();
    }

private:
    MainWindowDialogs saved_;
    std::function<void()> handler_;
};

TEST_F(UnitManagerDesktop, ARealClickOpensTheManagerAndTypedKeysRenameAUnit) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the unit manager test: " << desk.Why();
    InstallAppDialogs();
    AppDialogs().ShowSplash = nullptr;
    AppDialogs().CloseSplash = nullptr;

    auto w = frmMain::CreateNewProject();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(w->hWnd()) != FALSE && w->Painted(); }, 10000ms));
    db::Connection& conn = w->DataConn();
    conn.Execute(u"UPDATE CCMain SET CCName='正线', SortedNo=1");
    conn.Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, Hidden) VALUES ('U2', '站场', 2, 0), "
                 u"('U3', '桥梁', 3, 0)");
    w->Session().LoadCCTabs();
    w->xSg().Refresh();
    desk.PumpUntilIdle();
    ASSERT_EQ(w->xSg().TabsCount(), 3);

    // The status bar's unit buttons carry the drawn icons.
    tavorin::CommonButtons& buttons = w->xPad().CommonButtons();
    for (const char16_t* key : {u"AddUnit", u"DelUnit", u"ManageUnits"}) {
        const int32_t i = buttons.GetButtonIndexByKey(key);
        ASSERT_GT(i, 0);
        ASSERT_TRUE(buttons.Icon32(i)) << base::Utf16ToUtf8(key);
        EXPECT_EQ(buttons.Icon32(i)->Width(0), 16) << base::Utf16ToUtf8(key);
    }
    EXPECT_TRUE(buttons.Icon32(buttons.GetButtonIndexByKey(u"Save")));
    w->xPad().Refresh();
    desk.PumpUntilIdle();
    ASSERT_TRUE(desk.SaveScreenshot("appui_unit_buttons_desktop.png"));

    testsupport::ModalFormDriver driver;
    bool renamedInGrid = false;
    driver.Answer<frmUnits>(
        [&](frmUnits& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            tavorin::SuperNodes& nodes = *f.xSg.MainNodes();
            ASSERT_EQ(nodes.Count(), 3);
            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            f.xSg.Geometry().GetNodeTextBoxRect(nodes, 2, x1, y1, x2, y2);
            POINT cell{(x1 + x2) / 2, (y1 + y2) / 2};
            ClientToScreen(f.xSg.hWnd(), &cell);
            ASSERT_TRUE(ClickAt(desk, cell));
            ASSERT_TRUE(desk.PumpUntil(
                [&] { return f.xSg.SelectedNode() && f.xSg.SelectedNode()->Index() == 2; }, 8000ms))
                << "the click selects the second unit";
            desk.PumpUntilIdle();
            // The typed keys open the name's editor over the old name.
            ASSERT_TRUE(desk.Xdotool({"type", "--delay", "60", "Yard2"}));
            tavorin::cText& box = f.xSg.cTxt();
            ASSERT_TRUE(desk.PumpUntil([&] { return box.Visible() && box.Text() == u"Yard2"; }, 8000ms))
                << "the typed keys open the editor";
            EXPECT_TRUE(desk.SaveScreenshot("appui_unit_manager_desktop.png"));
            ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
            ASSERT_TRUE(desk.PumpUntil([&] { return nodes.Node_Text(2) == u"Yard2"; }, 8000ms))
                << "Enter commits the name";
            renamedInGrid = true;
            desk.PumpUntilIdle();
            // Enter goes on to the next row's editor; Escape leaves it unchanged.
            if (box.Visible()) {
                ASSERT_TRUE(desk.Xdotool({"key", "Escape"}));
                ASSERT_TRUE(desk.PumpUntil([&] { return !box.Visible(); }, 8000ms)) << "Escape closes the editor";
            }
            EXPECT_EQ(nodes.Node_Text(3), u"桥梁");
            ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk.hWnd())));
            desk.PumpUntil([&] { return !f.Loaded(); }, 8000ms);
        },
        testsupport::ModalFormDriver::Close::Leave);

    ASSERT_TRUE(ClickAt(desk, ButtonPoint(*w, u"ManageUnits")));
    ASSERT_TRUE(desk.PumpUntil([&] { return w->xSg().TabTitle(2) == u"Yard2"; }, 15000ms))
        << "the tab shows the new name";
    desk.PumpUntilIdle();
    EXPECT_TRUE(renamedInGrid);
    EXPECT_EQ(driver.Shown(), (std::vector<std::u16string>{u"frmUnits"}));
    EXPECT_EQ(conn.ExecuteScalar(u"SELECT CCName FROM CCMain WHERE CCKey='U2'").AsText(), u"Yard2");
    EXPECT_TRUE(w->IsDirty());
    ASSERT_TRUE(desk.SaveScreenshot("appui_unit_renamed_desktop.png"));

    w->SetIsDirty(false);
    w->Unload();
    desk.PumpUntilIdle();
}

TEST_F(UnitManagerDesktop, TheAddButtonAsksTheNameAndThePropertiesTakeTypedText) {
    testsupport::DesktopSession desk;
    if (!desk.Start())
        GTEST_SKIP() << "No desktop for the name and properties test: " << desk.Why();
    InstallAppDialogs();
    AppDialogs().ShowSplash = nullptr;
    AppDialogs().CloseSplash = nullptr;
    auto w = frmMain::CreateNewProject();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(w->hWnd()) != FALSE && w->Painted(); }, 10000ms));
    desk.PumpUntilIdle();

    // The status bar's add button: a name typed with blanks around it.
    testsupport::ModalFormDriver driver;
    driver.Answer<frmCCName>(
        [&](frmCCName& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            ASSERT_TRUE(ClickAt(desk, Middle(f.txt.hWnd())));
            desk.PumpUntilIdle();
            ASSERT_TRUE(desk.Xdotool({"type", "--delay", "60", "  Tunnel 3  "}));
            ASSERT_TRUE(desk.PumpUntil([&] { return f.txt.Text() == u"  Tunnel 3  "; }, 8000ms));
            EXPECT_TRUE(desk.SaveScreenshot("appui_unit_name_desktop.png"));
            ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk.hWnd())));
            desk.PumpUntil([&] { return !f.Loaded(); }, 8000ms);
        },
        testsupport::ModalFormDriver::Close::Leave);
    ASSERT_TRUE(ClickAt(desk, ButtonPoint(*w, u"AddUnit")));
    ASSERT_TRUE(desk.PumpUntil([&] { return w->xSg().TabsCount() == 2; }, 15000ms)) << "the new unit's tab";
    EXPECT_EQ(w->xSg().TabTitle(2), u"Tunnel 3");
    EXPECT_EQ(w->DataConn().ExecuteScalar(u"SELECT COUNT(*) FROM CCMain WHERE CCName='Tunnel 3'").AsLong(), 1);

    // The properties button: a project name typed, the other fields kept.
    w->DataConn().Execute(u"UPDATE CCInfos SET SegmentName='S-1', BZDate='2026-01'");
    w->SetIsDirty(false);
    driver.Answer<frmProperty>(
        [&](frmProperty& f) {
            ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }));
            desk.PumpUntilIdle();
            EXPECT_EQ(f.txtSegmentName.Text(), u"S-1");
            ASSERT_TRUE(ClickAt(desk, Middle(f.txtProjectName.hWnd())));
            desk.PumpUntilIdle();
            ASSERT_TRUE(desk.Xdotool({"type", "--delay", "60", "Line A"}));
            ASSERT_TRUE(desk.PumpUntil([&] { return f.txtProjectName.Text() == u"Line A"; }, 8000ms));
            EXPECT_TRUE(desk.SaveScreenshot("appui_properties_desktop.png"));
            ASSERT_TRUE(ClickAt(desk, Middle(f.cmdOk.hWnd())));
            desk.PumpUntil([&] { return !f.Loaded(); }, 8000ms);
        },
        testsupport::ModalFormDriver::Close::Leave);
    ASSERT_TRUE(ClickAt(desk, ButtonPoint(*w, u"Property")));
    ASSERT_TRUE(desk.PumpUntil([&] { return w->IsDirty(); }, 15000ms)) << "the confirmed properties mark the project";
    db::Connection& conn = w->DataConn();
    EXPECT_EQ(conn.ExecuteScalar(u"SELECT ProjectName FROM CCInfos").AsText(), u"Line A");
    EXPECT_EQ(conn.ExecuteScalar(u"SELECT SegmentName FROM CCInfos").AsText(), u"S-1");
    EXPECT_EQ(conn.ExecuteScalar(u"SELECT BZDate FROM CCInfos").AsText(), u"2026-01");
    EXPECT_EQ(driver.Shown(), (std::vector<std::u16string>{u"frmCCName", u"frmProperty"}));

    w->SetIsDirty(false);
    w->Unload();
    desk.PumpUntilIdle();
}

} // namespace
} // namespace ferlan::test
