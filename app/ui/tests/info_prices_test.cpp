// The information-price browser, headless, over the sample price database:
// periods and areas at load, the prices of a period and area (rows without
// an area included) on a posted click, the search with its cleaning and its
// wildcards, the search history read from and written to the settings file,
// and the opening from the main window's command set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/SqlExtensions.h"
#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frm.h"
#include "app/ui/frmInfoPrices.h"
#include "app/ui/tests/MainWindowFixture.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAComboxA.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/IniFile.h"
#include "platform/container/Screen.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/ModalFormDriver.h"

namespace ferlan {
namespace {

using Texts = std::vector<std::u16string>;

// Combo entries count from 0, unlike the grid nodes read by NodeTexts, which count from 1. The two
// loops differ for that reason.
Texts Items(const quensel::xAComboxA& list) {
    Texts out;
    for (int32_t i = 0; i < list.ListCount(); ++i)
        out.push_back(list.List(i));
    return out;
}

// Reads the grid top to bottom with node indexes from 1 to Count() inclusive, so comparing the
// result checks order as well as content. An empty grid gives an empty vector.
Texts NodeTexts(tavorin::Ramora& grid) {
    Texts out;
    tavorin::SuperNodes& nodes = *grid.MainNodes();
    for (int32_t i = 1; i <= nodes.Count(); ++i)
        out.push_back(nodes.Node_Text(i));
    return out;
}

// Each test gets a project folder, a headless display and its own price database. The windows
// under test read that database through AppMain, so SetUp must finish before Open() is called.
class InfoPricesTest : public test::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Switched on before the display and any window exist, and switched off in TearDown only
        // after the display is gone, so no window of a test sees the setting change.
        gdi::SetFixedMetricFonts(true);
        headless = std::make_unique<display::Headless>();
        AppMain::ApplyTheme(1);
        db::Connection prices = test::DatabaseFromSql("infoprices.sql");
        AddSqlExtensions(prices);
        AppMain::SetConnections(test::DatabaseFromSql("model.sql"), prices);
        // A modal frm that the driver answers leaves its title in `boxes`. A test that ends with
        // `boxes` empty therefore shows that no such message came up along the way.
        driver.Answer<frm>([this](frm& box) { boxes.push_back(box.Title); });
    }
    void TearDown() override {
        // Windows left open by a test, such as those ShowInfoPrices opens without handing back a
        // pointer, are unloaded here. This and the Pump after it must come before
        // headless.reset(), while the display they live on still exists.
        for (container::Form* f : container::Forms())
            f->Unload();
        headless->Pump();
        headless.reset();
        gdi::SetFixedMetricFonts(false);
        // The Screen object outlives the test, so its pointer is put back for the next one.
        container::Screen.SetMousePointer(container::vbDefault);
        FolderTest::TearDown();
    }
    // The same connection the browser queries, so rows a test inserts or deletes here are what the
    // window lists.
    db::Connection& Prices() { return AppMain::InfoPriceConnection(); }

    std::shared_ptr<frmInfoPrices> Open() {
        auto w = std::make_shared<frmInfoPrices>();
        w->Show();
        headless->Pump();
        return w;
    }
    // A click posted on the text of period row n, as the mouse gives it.
    void ClickPeriod(frmInfoPrices& w, int32_t n) {
        // The row's rectangle comes from the grid's own geometry, so the click follows changes in
        // row height or font. The centre is in client coordinates, as mouse messages carry them in
        // LPARAM.
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        w.xSg0.Geometry().GetNodeTextBoxRect(*w.xSg0.MainNodes(), n, x1, y1, x2, y2);
        const LPARAM at = MAKELPARAM((x1 + x2) / 2, (y1 + y2) / 2);
        // The messages are posted, not sent, so nothing has happened until the Pump below delivers
        // them in order. After it returns, the price list can be compared at once.
        PostMessageW(w.xSg0.hWnd(), WM_MOUSEMOVE, 0, at);
        PostMessageW(w.xSg0.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(w.xSg0.hWnd(), WM_LBUTTONUP, 0, at);
        headless->Pump();
    }
    // Presses the box's search button directly, with no message posted, so callers compare the
    // list without pumping.
    void Search(frmInfoPrices& w, std::u16string_view text) {
        w.cboSearch.SetText(text);
        w.cboSearch.SearchButtonClick();
    }
    // The titles the database has for the period and area (rows without an
    // area included) that contain `part`, in code order.
    Texts Expected(std::u16string_view period, std::u16string_view area, std::u16string_view part = u"") {
        Texts out;
        // The expected list comes from a query separate from the window's own. `instr` looks for
        // the literal text, so "%" and "_" have no special meaning here, and a wildcard case must
        // pass the plain text its matches contain. With `part` left out, the result serves as the
        // unfiltered list.
        for (db::Recordset rs = Prices().OpenRecordset(
                 u"SELECT Title FROM Prices WHERE Period=? AND (Area=? OR Area='') AND instr(Title, ?)>0 "
                 u"ORDER BY DH",
                 {std::u16string(period), std::u16string(area), std::u16string(part)});
             !rs.Eof(); rs.MoveNext())
            out.push_back(rs.Item(0).Value().AsText());
        return out;
    }
    // Replaces the whole file, and binary mode keeps the bytes exactly as given. The temporary
    // stream is closed at the end of the statement, so a window opened next reads the complete
    // content.
    static void WriteSettings(const std::string& bytes) {
        std::ofstream(mdlMain::SettingsFilePath(), std::ios::binary) << bytes;
    }
    // The default is empty, so a missing key and an empty one look the same to the caller.
    static std::u16string Setting(std::u16string_view key) {
        return mdlFunction::ReadIniString(u"InfoPrices", key, u"");
    }

    // Held by pointer so that TearDown can destroy it at a chosen moment, before the font setting
    // is reverted.
    std::unique_ptr<display::Headless> headless;
    testsupport::ModalFormDriver driver;
    // Titles of the answered message boxes, in the order they appeared.
    Texts boxes;
};

TEST_F(InfoPricesTest, LoadsPeriodsNewestFirstAndAreasInPinyinOrderWithoutAQuery) {
    auto w = Open();
    EXPECT_EQ(w->Caption(), u"主要材料价格信息");
    EXPECT_EQ(w->WindowState(), container::vbMaximized);
    // The other tests address periods by their row here: 1 is 2026年01月, 2 is 2025年12月 and 4 is
    // 2025年10月. A new period in the sample data would shift those numbers.
    EXPECT_EQ(NodeTexts(w->xSg0), (Texts{u"2026年01月", u"2025年12月", u"2025年11月", u"2025年10月"}));
    // By character code 北京 would come first. By pinyin 安徽 (an) leads, 重庆 is filed under "chong"
    // and so precedes 陕西 (shan), and 陕西 precedes 四川 (si).
    EXPECT_EQ(Items(w->cboArea), (Texts{u"安徽", u"北京", u"重庆", u"陕西", u"四川", u"新疆"}));
    EXPECT_EQ(w->cboArea.ListIndex(), 0);
    EXPECT_EQ(w->cboArea.Text(), u"安徽");
    EXPECT_EQ(w->xSg.MainNodes()->Count(), 0) << "no period is chosen yet";
    EXPECT_TRUE(Items(w->cboSearch).empty());
    tavorin::SuperNodes& prices = *w->xSg.MainNodes();
    EXPECT_EQ(prices.TreeTitle(), u"材料名称");
    EXPECT_EQ(prices.FixedColTitle(), u"序号");
    EXPECT_EQ(prices.GetColKey(1), u"DH");
    EXPECT_EQ(prices.GetColKey(4), u"Price");
    EXPECT_EQ(w->xSg0.MainNodes()->TreeTitle(), u"时期及文号");
    EXPECT_EQ(container::Screen.MousePointer(), container::vbDefault);
    EXPECT_TRUE(boxes.empty());

    // An area chosen before any period shows nothing.
    w->cboArea.SetListIndex(1);
    EXPECT_EQ(prices.Count(), 0);
}

TEST_F(InfoPricesTest, AClickOnAPeriodListsItsPricesOfTheAreaWithTheRowsWithoutArea) {
    // Code 1 puts this row at the top of the DH order, so the cell checks below can use node 1.
    // Its two prices differ, so the price column must show them as a range.
    Prices().Execute(u"INSERT INTO Prices VALUES ('2025年12月', '安徽', 1, '区间价', 't', '', 1250, 1300.5)");
    auto w = Open();
    ClickPeriod(*w, 2);
    tavorin::SuperNodes& prices = *w->xSg.MainNodes();
    const Texts anhui = Expected(u"2025年12月", u"安徽");
    // Guards the comparison below: two empty or nearly empty lists would agree without proving
    // much.
    ASSERT_GT(anhui.size(), 10u);
    EXPECT_EQ(NodeTexts(w->xSg), anhui);
    EXPECT_EQ(prices.Node_Text(1), u"区间价");
    EXPECT_EQ(prices.SubItem_Text(1, 1), u"1");
    EXPECT_EQ(prices.SubItem_Text(1, 2), u"t");
    EXPECT_EQ(prices.SubItem_Text(1, 4), u"1250～1300.5");
    // A row without an area is among them (every fifth code has one).
    const std::u16string withoutArea =
        Prices()
            .ExecuteScalar(u"SELECT Title FROM Prices WHERE Period='2025年12月' AND Area='' ORDER BY DH LIMIT 1")
            .AsText();
    EXPECT_NE(std::find(anhui.begin(), anhui.end(), withoutArea), anhui.end());

    // Another area, another period: the list follows.
    w->cboArea.SetListIndex(1);
    // The area change requeries at once, without a pump. The area then stays 北京 through the next
    // period click, which is why the last expectation combines the new period with that area.
    EXPECT_EQ(NodeTexts(w->xSg), Expected(u"2025年12月", u"北京"));
    ClickPeriod(*w, 4);
    EXPECT_EQ(NodeTexts(w->xSg), Expected(u"2025年10月", u"北京"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InfoPricesTest, EqualPricesShowOneNumber) {
    // Clears the period so that only the two rows below remain in it. Inserting them brings the
    // period back, so it still stands in row 4 when the window loads.
    Prices().Execute(u"DELETE FROM Prices WHERE Period='2025年10月'");
    Prices().Execute(u"INSERT INTO Prices VALUES ('2025年10月', '', 7, '整价', 'm', '品牌', 12.5, 12.5)");
    // Belongs to 北京 while the window opens on 安徽, so it must not be listed. The row with no area
    // must be, which leaves exactly one title.
    Prices().Execute(u"INSERT INTO Prices VALUES ('2025年10月', '北京', 8, '他处价', 'm', '', 1, 2)");
    auto w = Open();
    ClickPeriod(*w, 4);
    tavorin::SuperNodes& prices = *w->xSg.MainNodes();
    ASSERT_EQ(NodeTexts(w->xSg), (Texts{u"整价"}));
    EXPECT_EQ(prices.SubItem_Text(1, 3), u"品牌");
    EXPECT_EQ(prices.SubItem_Text(1, 4), u"12.5");
}

// `contained` is kept apart from `typed` because the two differ once quotes are dropped or
// wildcards are used.
struct SearchCase {
    const char* name;
    std::u16string typed;
    std::u16string contained; // what the listed titles contain; empty: nothing listed
    std::u16string history;   // the entry the search leaves at the top
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SearchCase. Failures then show the case name instead of raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class InfoPricesSearchTest : public InfoPricesTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(InfoPricesSearchTest, ListsTheTitlesThatMatch) {
    // Gives the semicolon case something to find. The title also holds double quotes, which are
    // stripped from typed text but stay in the stored title.
    Prices().Execute(u"INSERT INTO Prices VALUES ('2025年12月', '', 2, '钢;管 \"特\"', 't', '', 10, 10)");
    auto w = Open();
    ClickPeriod(*w, 2);
    const SearchCase& c = GetParam();
    Search(*w, c.typed);
    // This case needs its own branch, because Expected() with an empty `part` would not filter by
    // title at all.
    if (c.contained.empty())
        EXPECT_EQ(NodeTexts(w->xSg), Texts{});
    else {
        const Texts expected = Expected(u"2025年12月", u"安徽", c.contained);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(NodeTexts(w->xSg), expected);
    }
    // The history keeps the cleaned text, not the typed one, and keeps it even when nothing
    // matched: x' OR '1'='1 loses its quotes and is stored as x OR 1=1.
    EXPECT_EQ(Items(w->cboSearch), Texts{c.history});
    // "显示所有材料" drops the filter.
    w->cmdShowAll.Click();
    EXPECT_EQ(NodeTexts(w->xSg), Expected(u"2025年12月", u"安徽"));
    EXPECT_TRUE(boxes.empty());
}

// In both wildcard cases the lists must be equal, so they rely on the sample data: a title with
// 钢丝网 in the listed rows would match 钢%网 and 钢_网 but not contain 钢筋网, and the cases would fail.
INSTANTIATE_TEST_SUITE_P(
    Texts, InfoPricesSearchTest,
    ::testing::Values(SearchCase{"Plain", u"螺纹钢", u"螺纹钢", u"螺纹钢"},
                      SearchCase{"TrimmedAndQuotesDropped", u"  螺纹'钢\" ", u"螺纹钢", u"螺纹钢"},
                      SearchCase{"SemicolonSearchedAsTyped", u"钢;管", u"钢;管", u"钢;管"},
                      SearchCase{"QuoteInAStatementFindsNothingElse", u"x' OR '1'='1", u"", u"x OR 1=1"},
                      // The user's "%" and "_" are wildcards of the pattern.
                      SearchCase{"PercentIsAWildcard", u"钢%网", u"钢筋网", u"钢%网"},
                      SearchCase{"UnderscoreIsAWildcard", u"钢_网", u"钢筋网", u"钢_网"}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(InfoPricesTest, EnterInTheSearchBoxSearchesAndAnEmptyTextDoesNothing) {
    auto w = Open();
    ClickPeriod(*w, 1);
    const int32_t all = w->xSg.MainNodes()->Count();
    // Two spaces are trimmed to nothing, and an empty search must leave both the price list and
    // the history as they were.
    w->cboSearch.SetText(u"  ");
    w->cboSearch.SearchButtonClick();
    EXPECT_EQ(w->xSg.MainNodes()->Count(), all);
    EXPECT_TRUE(Items(w->cboSearch).empty());
    w->cboSearch.SetText(u"柴油");
    // 13 is the character code of Enter, the one key that starts a search from the box.
    int16_t key = 13;
    w->cboSearch.KeyPress(key);
    EXPECT_EQ(NodeTexts(w->xSg), Expected(u"2026年01月", u"安徽", u"柴油"));
    key = u'a';
    // The text is changed before the second key press, so a search started by "a" would show up as
    // a list of 汽油 titles.
    w->cboSearch.SetText(u"汽油");
    w->cboSearch.KeyPress(key);
    EXPECT_EQ(NodeTexts(w->xSg), Expected(u"2026年01月", u"安徽", u"柴油")) << "only Enter searches";
}

TEST_F(InfoPricesTest, HistoryNewestFirstRepeatedMovedUpAndTwentyWrittenAtUnload) {
    // Keys beyond those the window writes stay as they are.
    base::WritePrivateProfileString(u"InfoPrices", u"SearchStr21", u"老二十一", mdlMain::SettingsFilePath());
    base::WritePrivateProfileString(u"Other", u"SearchStr1", u"别处", mdlMain::SettingsFilePath());
    auto w = Open();
    ClickPeriod(*w, 1);
    Search(*w, u"abc");
    Search(*w, u"钢");
    Search(*w, u"ABC"); // the same text in another letter case moves up, as typed now
    EXPECT_EQ(Items(w->cboSearch), (Texts{u"ABC", u"钢"}));
    for (int i = 1; i <= 20; ++i)
        Search(*w, u"s" + base::Utf8ToUtf16(std::to_string(i)));
    // Two entries, ABC and 钢, plus the twenty of the loop.
    ASSERT_EQ(w->cboSearch.ListCount(), 22) << "the list itself may grow past twenty";
    w->cmdCancel.Click();
    headless->Pump();
    EXPECT_FALSE(w->Loaded());
    // Newest first means SearchStr1 holds s20 and SearchStr20 holds s1. ABC and 钢 stand at places
    // 21 and 22 and are not written, so the old SearchStr21 survives.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(Setting(u"SearchStr" + base::Utf8ToUtf16(std::to_string(i))),
                  u"s" + base::Utf8ToUtf16(std::to_string(21 - i)));
    EXPECT_EQ(Setting(u"SearchStr21"), u"老二十一");
    EXPECT_EQ(base::GetPrivateProfileString(u"Other", u"SearchStr1", u"", mdlMain::SettingsFilePath()), u"别处");

    // The next window reads them back, newest first, up to the first empty key.
    base::WritePrivateProfileString(u"InfoPrices", u"SearchStr4", u"", mdlMain::SettingsFilePath());
    // Reading stops at the emptied fourth key, so s17 is gone and the entries from SearchStr5 on
    // are not reached, though they are still in the file.
    auto again = Open();
    EXPECT_EQ(Items(again->cboSearch), (Texts{u"s20", u"s19", u"s18"}));
    // A short history written over a longer one leaves the keys after it.
    ClickPeriod(*again, 1);
    again->Unload();
    headless->Pump();
    EXPECT_EQ(Setting(u"SearchStr3"), u"s18");
    // Only three entries were written back this time, so the fifth key keeps its value from the
    // first window: 21 - 5 = 16.
    EXPECT_EQ(Setting(u"SearchStr5"), u"s16");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InfoPricesTest, ADamagedOrMissingHistoryGivesAnEmptyList) {
    const char damaged[] = "\xff\xfe\x00[InfoPrices\nSearchStr1\n\x01\x02=[";
    // The length is passed explicitly because the bytes include a zero, at which a plain C string
    // would end. `sizeof damaged - 1` leaves out only the terminator.
    for (const std::string& bytes : {std::string(damaged, sizeof damaged - 1),
                                     std::string("[Other]\nSearchStr1=x\n"), std::string()}) {
        WriteSettings(bytes);
        auto w = Open();
        EXPECT_TRUE(Items(w->cboSearch).empty());
        w->Unload();
        headless->Pump();
    }
    std::filesystem::remove(mdlMain::SettingsFilePath());
    auto w = Open();
    EXPECT_TRUE(Items(w->cboSearch).empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InfoPricesTest, TheMainWindowsCommandOpensABrowserWithoutWaiting) {
    // The table of dialogs is shared by the whole program, so the test puts the previous one back
    // at its end.
    const MainWindowDialogs saved = AppDialogs();
    InstallAppDialogs();
    ASSERT_TRUE(AppDialogs().ShowInfoPricesProc);
    // Two calls in a row also show that the command is not modal: the second is reached while the
    // first browser is still open.
    ShowInfoPrices();
    ShowInfoPrices();
    headless->Pump();
    std::vector<frmInfoPrices*> open;
    for (container::Form* f : container::Forms())
        if (auto* b = dynamic_cast<frmInfoPrices*>(f))
            open.push_back(b);
    ASSERT_EQ(open.size(), 2u) << "each command opens its own browser";
    EXPECT_TRUE(IsWindowVisible(open[0]->hWnd()));
    EXPECT_EQ(container::Screen.MousePointer(), container::vbDefault);
    RefreshInfoPriceBrowsers(); // repaints both, nothing else
    headless->Pump();
    EXPECT_EQ(open[1]->xSg0.MainNodes()->Count(), 4);
    AppDialogs() = saved;
}

// The theme command of a main window repaints an open browser in the new colours.
class InfoPricesThemeTest : public test::MainWindowTest {};

TEST_F(InfoPricesThemeTest, TheThemeCommandRepaintsAnOpenBrowser) {
    db::Connection prices = test::DatabaseFromSql("infoprices.sql");
    AddSqlExtensions(prices);
    // Must precede ShowInfoPrices, since the browser loads its periods from this connection when
    // it opens.
    AppMain::SetConnections(test::DatabaseFromSql("model.sql"), prices);
    auto w = NewWindow();
    ShowInfoPrices();
    headless->Pump();
    frmInfoPrices* browser = nullptr;
    for (container::Form* f : container::Forms())
        if (auto* b = dynamic_cast<frmInfoPrices*>(f))
            browser = b;
    ASSERT_NE(browser, nullptr);
    const HWND grid = browser->xSg0.hWnd();
    RECT r{};
    GetClientRect(grid, &r);
    // The point lies at half the width and 40 pixels above the bottom edge, under the four period
    // rows, so it samples the background and not text.
    const COLORREF before = headless->PixelAt(grid, r.right / 2, r.bottom - 40); // below the periods
    // Takes the place of the theme dialog and applies theme 0 directly, so the command runs
    // through without a user's choice.
    AppDialogs().ShowTheme = [](frmMain&) {
        mdlMain::ApplyTheme(0);
        return true;
    };
    w->RunButtonKey(u"Theme");
    // The repaint has to be carried out before the pixel is read again, otherwise the old colour
    // would still be there.
    headless->Pump();
    EXPECT_NE(headless->PixelAt(grid, r.right / 2, r.bottom - 40), before);
    EXPECT_TRUE(browser->Loaded());
    browser->Unload();
    headless->Pump();
}

} // namespace
} // namespace ferlan
