// The main window on the headless screen: its caption and status buttons,
// the status values and their places, the maximised state, the routing of
// keys and menu ids, the menus, the close query, and the project files'
// bad input.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/core/SqlExtensions.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmTheme.h"
#include "app/ui/frmValue.h"
#include "app/ui/mdlWindows.h"
#include "app/ui/tests/MainWindowFixture.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xAComboxA.h"
#include "gridlib/services/SuitePalette.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Files.h"
#include "platform/cmdbars/Skin.h"
#include "platform/container/Screen.h"
#include "platform/controls/UiService.h"
#include "platform/db/Factory.h"
#include "testing/ScopedEnv.h"
#include "testing/ScriptedPopups.h"

namespace ferlan::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// --- load ------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, LoadBuildsTheCaptionAndStatusButtons) {
    // The button list counts from 1, so the loop runs up to and including Count(). ElementsAre
    // then checks order as well as content, which matters because the places below follow from the
    // order in the list.
    auto w = NewWindow();
    tavorin::CommonButtons& b = Buttons(*w);
    std::vector<std::u16string> keys;
    for (int32_t i = 1; i <= b.Count(); ++i)
        keys.push_back(b.Key(i));
    // Infoprices in the caption bar and InfoPrice in the status bar are two separate keys that
    // differ by one letter at the end and in case. They run different commands, so neither can be
    // replaced by the other.
    EXPECT_THAT(keys, ElementsAre(u"SystemClose", u"SystemMax", u"SystemRestore", u"SystemMin", u"FileName", u"Help",
                                  u"Theme", u"Print", u"Property", u"Infoprices", u"Refresh", u"Export", u"Import",
                                  u"Add", u"SaveAs", u"Save", u"Open", u"New", u"AddUnit", u"DelUnit",
                                  u"ManageUnits", u"Status", u"Tax", u"Value", u"Percent", u"InfoPrice"));
    EXPECT_EQ(b.Caption(Index(*w, u"FileName")), u"[未保存]");
    EXPECT_EQ(b.Caption(Index(*w, u"Status")), u"就绪");
    // The command buttons from the right: the first row's right edge 120
    // twips in, each further one directly to the left of the one before.
    EXPECT_EQ(b.Left(Index(*w, u"Help")), 120 + 840);
    // Left is measured from the right edge to the button's own left side, so it includes the
    // button's width: Help ends at 120 + 840 = 960 and Theme at 1800. New is the thirteenth
    // command button from the right; with eleven buttons of 840 and two of 1020 it lands at 120 +
    // 9240 + 2040 = 11400.
    EXPECT_EQ(b.Left(Index(*w, u"Theme")), 120 + 840 + 840);
    EXPECT_EQ(b.Left(Index(*w, u"New")), 120 + 840 * 11 + 1020 * 2);
    EXPECT_EQ(b.HorzEdgeAlign(Index(*w, u"Help")), 2);
    EXPECT_EQ(b.Parameter(Index(*w, u"Save")), u"Button");
    EXPECT_EQ(b.TipText(Index(*w, u"Save")), u"保存文件");
    EXPECT_EQ(b.Parameter(Index(*w, u"FileName")), u"Status");
    // The status bar: centred in the 600-twip band, measured from the bottom.
    for (const char16_t* key : {u"AddUnit", u"Status", u"Tax", u"InfoPrice"}) {
        // Measured from the bottom, a top of 450 leaves 150 twips of the 600-twip band above the
        // button. A centred button therefore has 150 below it too and is 300 high.
        EXPECT_EQ(b.Top(Index(*w, key)), 450) << base::Utf16ToUtf8(key);
        EXPECT_EQ(b.VertEdgeAlign(Index(*w, key)), 2);
    }
    EXPECT_EQ(b.TipText(Index(*w, u"ManageUnits")), u"单元管理");
    EXPECT_EQ(w->xPad().TopMargin(), 1650);
    EXPECT_EQ(w->xPad().BottomMargin(), 600);
    EXPECT_TRUE(w->xSg().Editable());
    EXPECT_EQ(mdlMain::MainWindows().Count(), 1);
}

// Reads real pixels instead of properties, so it needs a finished paint: the first Pump lets the
// window draw, and the assertion on Painted stops the test before unpainted pixels are compared.
TEST_F(MainWindowTest, TheBandsArePaintedInTheCaptionBarColourAndTheGridLiesBetweenThem) {
    auto w = NewWindow();
    headless->Pump();
    ASSERT_TRUE(w->Painted());
    const HWND pad = w->xPad().hWnd();
    RECT client{};
    GetClientRect(pad, &client);
    // Dark theme: the caption band RGB(24,27,42) at 98% over the pad's own background.
    const COLORREF caption = headless->PixelAt(pad, client.right / 2, 5);
    // The 2% of background that shows through can shift a channel by about 5 at most (255 * 0.02 =
    // 5.1), so a tolerance of 6 holds whatever colour the pad has behind the band.
    EXPECT_NEAR(GetRValue(caption), 24, 6);
    EXPECT_NEAR(GetGValue(caption), 27, 6);
    EXPECT_NEAR(GetBValue(caption), 42, 6);
    // The rectangle's bottom is exclusive and the status band is 600 / 15 = 40 pixels high, so
    // three pixels up from the bottom is well inside it.
    const COLORREF status = headless->PixelAt(pad, client.right / 2, client.bottom - 3);
    EXPECT_NEAR(GetBValue(status), 42, 6);
    // Painted again by the system (the window uncovered, say): the same bands.
    InvalidateRect(pad, nullptr, TRUE);
    headless->Pump();
    EXPECT_EQ(headless->PixelAt(pad, client.right / 2, 5), caption);
    RECT grid{};
    GetWindowRect(w->xSg().hWnd(), &grid);
    POINT origin{0, 0};
    ClientToScreen(pad, &origin);
    // Margins are in twips and window rectangles in pixels, at 15 twips to the pixel. The grid
    // starts at 1650 / 15 = 110 pixels plus one, so at 111, and ends exactly where the 40 pixels
    // of the status band begin.
    EXPECT_EQ(grid.top - origin.y, 1650 / 15 + 1);
    EXPECT_EQ(grid.bottom - origin.y, client.bottom - 600 / 15);
}

// ApplyTheme is called without any window, so what it changes is shared by the whole process: the
// skin of the command bars, the grid's theme colours and the suite palette. Each library keeps a
// theme name of its own, so each is checked separately; one left behind would mix two themes on
// the screen.
TEST_F(MainWindowTest, ApplyThemeRestylesTheLibraries) {
    struct Style {
        int32_t style;
        const char16_t* name;
        int32_t grid, multi;
        bool thin;
    };
    // Light first, then dark: the dark values hold exactly afterwards.
    for (const Style& s : {Style{0, u"ZARAR", RGB(216, 224, 232), RGB(192, 192, 255), false},
                           Style{1, u"LEAD", RGB(78, 82, 109), RGB(95, 98, 119), true}}) {
        // The settings checked against plain constants below must come out the same for both
        // styles, so they are asserted in both rounds and not only after the last one. The row
        // height of 330 twips is 22 pixels.
        AppMain::ApplyTheme(s.style);
        EXPECT_EQ(mdlMain::ThemeStyle(), s.style);
        EXPECT_EQ(cmdbars::SkinTheme(), s.name);
        EXPECT_EQ(tavorin::mdlThemeColor::ThemeName, s.name);
        EXPECT_EQ(tavorin::mdlSuitePalette::SuiteThemeName, s.name);
        EXPECT_EQ(tavorin::mdlThemeColor::GlobalGridColor, s.grid);
        EXPECT_EQ(tavorin::mdlThemeColor::GlobalMultiSelectedBackColor, s.multi);
        EXPECT_EQ(tavorin::mdlThemeColor::GlobalThinFocusRectLine, s.thin);
        EXPECT_TRUE(tavorin::mdlThemeColor::GlobalDontDrawFixedColBackColor);
        EXPECT_TRUE(tavorin::mdlThemeColor::GlobalDontDrawHeaderBackColor);
        EXPECT_FALSE(tavorin::mdlThemeColor::Office2016Style);
        EXPECT_TRUE(tavorin::mdlThemeColor::GlobalFlatMode);
        EXPECT_TRUE(tavorin::mdlThemeColor::GlobalHighLightMode);
        EXPECT_TRUE(tavorin::mdlThemeColor::GlobalNoVertGridLines);
        EXPECT_EQ(tavorin::mdlThemeColor::GlobalRowHeight, 330);
    }
}

// The grid holds the keyboard from the start and keeps it over a caption
// button's command: the bars only carry buttons.
TEST_F(MainWindowTest, TheGridHasTheKeysAtStartAndAfterACaptionButton) {
    auto w = OpenWindow(SampleFile());
    std::vector<int16_t> keys;
    // The handler writes to keys by reference. Locals are destroyed in reverse order, so probe
    // goes before keys and before the window whose event it listens to; keep the declarations in
    // this order.
    auto probe = w->xSg().Events().KeyDown.Connect([&](int16_t& code, int16_t&) { keys.push_back(code); });
    headless->PressKey(VK_DOWN);
    headless->Pump();
    EXPECT_THAT(keys, ElementsAre(VK_DOWN)) << "the first key is the grid's";

    const int32_t property = Index(*w, u"Property");
    tavorin::CommonButtons& b = Buttons(*w);
    // Places are asked from the button list in pixels because Click takes client pixels; the 10
    // added on each axis moves the point from the corner into the button.
    headless->Click(w->xPad().hWnd(), b.AbsoluteLeftByPixel(property) + 10, b.AbsoluteTopByPixel(property) + 10);
    headless->Pump();
    // This has to hold before the second key is sent: if the click had missed the button, the grid
    // would simply never have lost the keyboard and the last check would prove nothing.
    ASSERT_THAT(dialogs.calls, ElementsAre(u"ShowProperty"));
    headless->PressKey(VK_UP);
    headless->Pump();
    EXPECT_THAT(keys, ElementsAre(VK_DOWN, VK_UP)) << "the key after the button's command is the grid's";
}

// --- status values ------------------------------------------------------------------------------------

struct StatusCase {
    // One row of values as the project's main table holds them, with the four captions expected
    // from them. The captions show sums of the paired fields, tax0 + tax1 and bill0 + bill1, so a
    // case should give both parts to prove that neither is dropped.
    const char* name;
    double rate, tax0, tax1, bill0, bill1, band;
    const char16_t* period;
    const char16_t* area;
    StatusValues shown;
};

// TEST_P needs a fixture that also carries the parameter interface. Deriving from the window
// fixture adds that while keeping its helpers and its headless screen.
class StatusValuesTest : public MainWindowTest, public ::testing::WithParamInterface<StatusCase> {};

// Walks the four status buttons from the right edge leftwards and keeps two running positions:
// left in twips, as the button list stores it, and rightPixel in pixels, as the buttons are placed
// on the screen. The two must agree for the buttons to touch.
TEST_P(StatusValuesTest, CaptionsWidthsAndPlacesFromTheRight) {
    const StatusCase& c = GetParam();
    auto w = NewWindow();
    // The question marks are bound in order, so the values must stand in the same order as the
    // columns. There is no WHERE clause: the update reaches each row of CCMain, whichever unit is
    // current.
    w->DataConn().Execute(u"UPDATE CCMain SET CCTaxRate=?, CCTax0=?, CCTax1=?, BillTotal0=?, BillTotal1=?, "
                          u"CCPercent=?, CCInfoPricePeriod=?, CCInfoPriceArea=?",
                          {c.rate, c.tax0, c.tax1, c.bill0, c.bill1, c.band, std::u16string(c.period),
                           std::u16string(c.area)});
    // The statement above goes straight to the database and the window is not told, so the
    // captions change only once SetValueProc has read the values again.
    w->SetValueProc();
    headless->Pump();
    tavorin::CommonButtons& b = Buttons(*w);
    // The array order is the order on the screen from the right, and the loop relies on it. The
    // pointers lead into the test's parameter, which outlives the loop.
    const std::pair<const char16_t*, const std::u16string*> order[] = {{u"Tax", &c.shown.Tax},
                                                                        {u"Value", &c.shown.Value},
                                                                        {u"Percent", &c.shown.Percent},
                                                                        {u"InfoPrice", &c.shown.InfoPrice}};
    int32_t left = 0;
    int32_t rightPixel = 0;
    RECT client{};
    GetClientRect(w->xPad().hWnd(), &client);
    rightPixel = client.right;
    for (const auto& [key, caption] : order) {
        const int32_t i = Index(*w, key);
        EXPECT_EQ(b.Caption(i), *caption);
        int32_t cx = 0, cy = 0;
        b.GetButtonFitableSize(i, cx, cy);
        // While left is still 0 the button is the outermost one and gets 240 twips beyond its
        // fitting size; the later ones get 120. With fitting sizes of 1500 and 1800, for example,
        // the widths are 1740 and 1920, and the Left values 1740 and 3660.
        EXPECT_EQ(b.Width(i), cx + (left == 0 ? 240 : 120)) << base::Utf16ToUtf8(key);
        left += b.Width(i);
        EXPECT_EQ(b.Left(i), left) << base::Utf16ToUtf8(key);
        // Side by side from the right edge leftwards, without gaps.
        const int32_t right = b.AbsoluteLeftByPixel(i) + static_cast<int32_t>(std::lround(b.Width(i) / 15.0));
        // Left and Width are turned into pixels separately, each with its own rounding, so
        // neighbouring edges may differ by one pixel.
        EXPECT_NEAR(right, rightPixel, 1) << base::Utf16ToUtf8(key);
        // The left edge of this button becomes the right edge the next one has to reach.
        rightPixel = b.AbsoluteLeftByPixel(i);
    }
}

// Short covers the plain ends: 12.3 + 0.2 shows as 12.5, the whole rate as 9% without decimals,
// and an empty period and area as the text for not set. Long covers three decimals (123456.125 +
// 0.5 = 123456.625), a large total that must not turn into exponent form (98765432.25 + 1), and
// period and area joined by a comma. The names become part of the test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusValuesTest,
    ::testing::Values(
        StatusCase{"Short", 9, 12.3, 0.2, 1234.5, 0, 5, u"", u"",
                   {u"税金(9%)：12.5元", u"调差总价：1234.5元", u"控制涨幅：±5%", u"信息价：<未设置>"}},
        StatusCase{"Long", 12.5, 123456.125, 0.5, 98765432.25, 1, 7.5, u"2024年3月", u"北京市海淀区中关村科技园区",
                   {u"税金(12.5%)：123456.625元", u"调差总价：98765433.25元", u"控制涨幅：±7.5%",
                    u"信息价：2024年3月,北京市海淀区中关村科技园区"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The long text comes before the short one on purpose: the button has to shrink again as well as
// grow, and a width that only ever grew would pass with the order reversed.
TEST_F(MainWindowTest, StatusTakesItsFittingWidthAndTheFileNameButtonFollowsTheWindow) {
    auto w = NewWindow();
    tavorin::CommonButtons& b = Buttons(*w);
    const int32_t s = Index(*w, u"Status");
    w->status(u"正在粘贴并进行计算, 请耐心等候...");
    int32_t cx = 0, cy = 0;
    b.GetButtonFitableSize(s, cx, cy);
    EXPECT_EQ(b.Caption(s), u"正在粘贴并进行计算, 请耐心等候...");
    EXPECT_EQ(b.Width(s), cx + 240);
    w->status(u"就绪");
    b.GetButtonFitableSize(s, cx, cy);
    EXPECT_EQ(b.Width(s), cx + 240);
    // The file name button takes its width from the window, not from its caption: the full width
    // less 240 twips.
    EXPECT_EQ(b.Width(Index(*w, u"FileName")), static_cast<int32_t>(w->ScaleWidth()) - 240);
}

// --- maximised and restored ------------------------------------------------------------------------------

TEST_F(MainWindowTest, MaximiseAndRestoreStateMachine) {
    // The steps further down form one chain, each starting from the state the step before it left
    // behind. Moving, adding or removing a step changes what the later ones test.
    auto w = NewWindow();
    // The expected place is worked out here independently of CentredRestoreRect. With a work area
    // starting at 0 and 28800 twips wide, for example, Left is (28800 - 18000) / 2 = 5400.
    const TwipsRect area = frmMain::WorkArea();
    const TwipsRect centred = frmMain::CentredRestoreRect(area, 18000, 9996);
    EXPECT_EQ(centred, (TwipsRect{base::CLng((area.Width - 18000 - area.Left) / 2.0),
                                  base::CLng((area.Height - 9996 - area.Top) / 2.0), 18000, 9996}));
    auto place = [&] {
        return TwipsRect{static_cast<int32_t>(std::lround(w->Left())), static_cast<int32_t>(std::lround(w->Top())),
                         static_cast<int32_t>(std::lround(w->Width())), static_cast<int32_t>(std::lround(w->Height()))};
    };
    // The two buttons take turns: exactly one of them is visible at a time, restore while
    // maximised and maximise otherwise. Both are checked after each step, since showing one does
    // not by itself hide the other.
    auto maxShown = [&] { return !Buttons(*w).Invisible(Index(*w, u"SystemMax")); };
    auto restoreShown = [&] { return !Buttons(*w).Invisible(Index(*w, u"SystemRestore")); };

    // Load: shown maximised over the work area.
    EXPECT_TRUE(w->Maximized());
    EXPECT_EQ(place(), area);
    EXPECT_TRUE(restoreShown());
    EXPECT_FALSE(maxShown());
    EXPECT_FALSE(w->xPad().DrawBorder());
    // The window has never been in its normal state yet, but the rectangle to return to must
    // already be set, or the first restore would have nowhere to go.
    EXPECT_EQ(w->RestoreRect(), centred);

    // An empty at means that the place is not compared. The steps that leave the window minimised
    // use it, because a minimised window does not stand at either rectangle.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool maximized;
        std::optional<TwipsRect> at;
    };
    // Both are client pixels. The top margin is 1650 / 15 = 110 pixels, so 30 lies in the band at
    // the top and 400 far below it.
    const int captionY = 30, bodyY = 400;
    // Minimising comes last but one because Maximized has to stay true while the window is an
    // icon, so that it can come back maximised. The final step then shows that SetMaximized(false)
    // leaves such a window as it is.
    const std::vector<Step> steps = {
        {"restore button", [&] { w->RunButtonKey(u"SystemRestore"); }, false, centred},
        {"double click below the caption bar", [&] { headless->MouseDown(w->xPad().hWnd(), 300, bodyY);
                                                     // Two presses at the same point with no time passed
                                                     // between them count as a double click. Here they
                                                     // must change nothing; the same four calls at
                                                     // captionY maximise the window.
                                                     headless->MouseUp(w->xPad().hWnd(), 300, bodyY);
                                                     headless->MouseDown(w->xPad().hWnd(), 300, bodyY);
                                                     headless->MouseUp(w->xPad().hWnd(), 300, bodyY); },
         false, centred},
        {"double click on the caption bar", [&] { headless->MouseDown(w->xPad().hWnd(), 300, captionY);
                                                  headless->MouseUp(w->xPad().hWnd(), 300, captionY);
                                                  headless->MouseDown(w->xPad().hWnd(), 300, captionY);
                                                  headless->MouseUp(w->xPad().hWnd(), 300, captionY); },
         true, area},
        {"maximise while maximised", [&] { w->RunButtonKey(u"SystemMax"); }, true, area},
        {"minimise", [&] { w->RunButtonKey(u"SystemMin"); }, true, std::nullopt},
        {"restore while minimised does nothing", [&] { w->SetMaximized(false); }, true, std::nullopt},
    };
    for (const Step& s : steps) {
        s.act();
        headless->Pump();
        EXPECT_EQ(w->Maximized(), s.maximized) << s.what;
        EXPECT_EQ(restoreShown(), s.maximized) << s.what;
        EXPECT_EQ(maxShown(), !s.maximized) << s.what;
        EXPECT_EQ(w->xPad().DrawBorder(), !s.maximized) << s.what;
        if (s.at) {
            // The window stands on whole pixels.
            EXPECT_NEAR(place().Left, s.at->Left, 15) << s.what;
            // The tolerance of 15 is one pixel in twips. It is needed because 9996 twips are 666.4
            // pixels, a size no window can have exactly.
            EXPECT_NEAR(place().Top, s.at->Top, 15) << s.what;
            EXPECT_NEAR(place().Width, s.at->Width, 15) << s.what;
            EXPECT_NEAR(place().Height, s.at->Height, 15) << s.what;
        }
    }
    // The last step must not have brought the window back, which the loop's own checks would not
    // show because they skip the place of a minimised window.
    EXPECT_TRUE(IsIconic(w->hWnd()));
}

TEST_F(MainWindowTest, TheWindowIsMaximisedWhileItLoadsAndShowingItKeepsThePlace) {
    // Laid out over the work area while hidden, as its project is read, so
    // that showing it only maps it; the grid spans the body at once.
    auto w = std::make_shared<frmMain>();
    // The steps are taken by hand, not through NewWindow, because the state between Load and Show
    // is what is tested. The store gets its new project first, so that Load has one to read.
    w->Store().CreateNew();
    w->Load();
    const TwipsRect area = frmMain::WorkArea();
    auto place = [&] {
        return TwipsRect{
            static_cast<int32_t>(std::lround(w->Left())), static_cast<int32_t>(std::lround(w->Top())),
            static_cast<int32_t>(std::lround(w->Width())), static_cast<int32_t>(std::lround(w->Height()))};
    };
    auto gridWidth = [&] {
        RECT grid{};
        GetWindowRect(w->xSg().hWnd(), &grid);
        return grid.right - grid.left;
    };
    EXPECT_FALSE(IsWindowVisible(w->hWnd()));
    EXPECT_TRUE(w->Maximized());
    EXPECT_EQ(place(), area);
    EXPECT_FALSE(w->xPad().DrawBorder());
    // Taken before Show and compared again after it: a different width would mean the grid was
    // laid out a second time when the window appeared.
    const LONG hiddenGridWidth = gridWidth();
    EXPECT_EQ(hiddenGridWidth, std::lround(area.Width / container::Screen.TwipsPerPixelX()));
    w->Show();
    headless->Pump();
    EXPECT_TRUE(IsWindowVisible(w->hWnd()));
    EXPECT_TRUE(w->Maximized());
    EXPECT_EQ(place(), area);
    EXPECT_EQ(gridWidth(), hiddenGridWidth);
    EXPECT_TRUE(w->Painted());
}

TEST_F(MainWindowTest, AWorkAreaChangeRefitsAMaximisedWindowOnly) {
    // The headless screen's work area stays put: the window is moved off it
    // first, and the system's notice of a change brings it back.
    auto w = NewWindow();
    // SendMessageW returns only after the window procedure has handled the notice; the Pump after
    // it runs whatever the handler posted for later.
    const TwipsRect area = frmMain::WorkArea();
    auto notice = [&] {
        SendMessageW(w->hWnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        headless->Pump();
    };
    // Moving the window does not end its maximised state: the flag stays set while the place is
    // wrong, which is exactly the mismatch the notice has to repair.
    w->Move(300, 300, 9000, 6000);
    notice();
    EXPECT_TRUE(w->Maximized());
    EXPECT_EQ(std::lround(w->Left()), area.Left);
    EXPECT_EQ(std::lround(w->Width()), area.Width);
    EXPECT_EQ(std::lround(w->Height()), area.Height);
    // Restoring places the window itself, so the move has to come after it. From here on the
    // notice must leave the chosen place alone.
    w->SetMaximized(false);
    w->Move(300, 300, 9000, 6000);
    notice();
    EXPECT_FALSE(w->Maximized());
    EXPECT_EQ(std::lround(w->Left()), 300);
    EXPECT_EQ(std::lround(w->Width()), 9000);
}

// --- routing ---------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, EveryRoutedKeyReachesItsProcedure) {
    // Runs each key through RunButtonKey and then asks a check of its own whether the right
    // procedure was reached: a dialog recorded by the fixture, a form shown, a file dialog opened
    // or a change in the data.
    auto w = NewWindow();
    using D = MainWindowDialogs;
    bool themeAsked = false;
    // The comma notes the call and then returns false, the answer for a theme that was not
    // changed, so the remaining cases run with the windows as they are.
    AppDialogs().ShowTheme = [&](frmMain&) { return themeAsked = true, false; };
    struct KeyCase {
        const char16_t* key;
        std::function<bool()> reached;
    };
    // The returned lambda outlives this call, so name is captured by value; a reference to the
    // parameter would dangle by the time the case is checked. The recorders and the fixture stay
    // by reference, so that the check sees their state after the command has run.
    const auto dialog = [&](std::u16string name) { return [&, name] { return !dialogs.calls.empty() && dialogs.calls.back() == name; }; };
    const auto number = [&](std::u16string caption) { return [&, caption] { return !asked.empty() && asked.back() == caption; }; };
    // Compares pointers to members, so it tells which entry of the dialogs table was called, not
    // merely that one was.
    const auto out = [&](std::function<void(frmMain&)> D::*entry) { return [&, entry] { return !outside.empty() && outside.back() == entry; }; };
    const std::u16string unit = w->Session().GetCurrentCCKey();
    // Counted before any case runs, so that New can be recognised by exactly one more loaded
    // window.
    const std::size_t before = frmMain::LoadedWindows().size();
    // Order matters here. Open, Save and SaveAs expect one, two and three file dialogs in total,
    // so they must run in this sequence and no earlier case may open one. The last key is written
    // in mixed case to show that the lookup ignores case.
    const std::vector<KeyCase> cases = {
        {u"Add", number(u"行数")},
        {u"Import", [&] { return !forms->Shown().empty() && forms->Shown().back() == u"frmImport"; }},
        {u"Export", out(&D::ExportProc)},
        {u"InfoPrice", [&] { return !forms->Shown().empty() && forms->Shown().back() == u"frmInfoPrice"; }},
        {u"Infoprices", out(&D::ShowInfoPricesProc)},
        {u"Percent", number(u"控制涨幅(%)")},
        {u"Tax", number(u"税率(%)")},
        {u"Value", dialog(u"ShowSum:" + unit)},
        {u"AddUnit", dialog(u"AskUnitName:")},
        {u"ManageUnits", dialog(u"ManageUnits")},
        {u"Property", dialog(u"ShowProperty")},
        {u"DelUnit", [&] { return !boxes.empty(); }},
        {u"Theme", [&] { return themeAsked; }},
        {u"Open", [&] { return ui->FileDialogs().size() == 1 && ui->FileDialogs().back().kind == controls::FileDialogKind::Open; }},
        {u"Save", [&] { return ui->FileDialogs().size() == 2 && ui->FileDialogs().back().kind == controls::FileDialogKind::Save; }},
        {u"SaveAs", [&] { return ui->FileDialogs().size() == 3; }},
        {u"New", [&] { return frmMain::LoadedWindows().size() == before + 1; }},
        {u"rEfReSh", [&] { return w->DataConn().ExecuteScalar(u"SELECT COUNT(*) FROM CCPrices WHERE Percent=7").AsLong() == 0; }},
    };
    for (const KeyCase& c : cases) {
        EXPECT_TRUE(w->RunButtonKey(c.key)) << base::Utf16ToUtf8(c.key);
        headless->Pump();
        EXPECT_TRUE(c.reached()) << base::Utf16ToUtf8(c.key);
    }
    // An unknown key is refused, and so is FileName: it is a button of the list but has no command
    // behind it. The return value is the only sign a caller gets.
    EXPECT_FALSE(w->RunButtonKey(u"NoSuchKey"));
    EXPECT_FALSE(w->RunButtonKey(u"FileName"));
    // Every key of the caption bar's button list is routed ("Print" and
    // "Help" open their menus when a mouse button goes down).
    db::Recordset rows =
        AppMain::ModelConnection().OpenRecordset(u"SELECT Key FROM base_Buttons WHERE Key NOT IN ('Print', 'Help')");
    // The button list comes from the model database and the routing from the code. Comparing the
    // two makes a button row added without a procedure fail here, where otherwise it would be a
    // button that does nothing.
    const std::vector<std::u16string> routed = frmMain::RoutedKeys();
    for (; !rows.Eof(); rows.MoveNext())
        EXPECT_NE(std::find(routed.begin(), routed.end(), rows.Item(0).Value().AsText()), routed.end());
}

TEST_F(MainWindowTest, TheRefreshKeyRecomputesEveryRowAndTheTotals) {
    // The sample is stored with a BillTotal0 of 0, which is checked first; otherwise a total that
    // had been right all along would look like the work of the refresh.
    auto w = OpenWindow(SampleFile());
    const std::u16string unit = w->Session().GetCurrentCCKey();
    EXPECT_EQ(w->DataConn().ExecuteScalar(u"SELECT BillTotal0 FROM CCMain WHERE CCKey=?", {unit}).AsDouble(), 0);
    EXPECT_TRUE(w->RunButtonKey(u"Refresh"));
    EXPECT_DOUBLE_EQ(w->DataConn().ExecuteScalar(u"SELECT BillTotal0 FROM CCMain WHERE CCKey=?", {unit}).AsDouble(),
                     84513.4);
    // The caption shows both bill totals together, so it stands 115713.4 - 84513.4 = 31200 above
    // the BillTotal0 checked before.
    EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"Value")), u"调差总价：115713.4元");
}

// The sample's rows carry the shipped information prices of their unit's
// period and area: another period or area changes them, choosing the
// sample's own again brings back its prices and its totals.
TEST_F(MainWindowTest, ChoosingTheSamplesPeriodAgainRestoresItsInformationPrices) {
    // The extensions are added before the connection is moved into SetConnections, since prices no
    // longer holds it afterwards. Both happen before the window opens, so that the window works on
    // these databases from the start.
    db::Connection prices = DatabaseFromSql("infoprices.sql");
    AddSqlExtensions(prices); // the dialog's area list sorts by pinyin
    AppMain::SetConnections(DatabaseFromSql("model.sql"), std::move(prices));
    auto w = OpenWindow(SampleFile());
    ProjectSession& session = w->Session();
    const std::u16string unit = session.GetCurrentCCKey();
    const std::u16string period = session.GetCCValue(unit, u"CCInfoPricePeriod").AsText();
    const std::u16string area = session.GetCCValue(unit, u"CCInfoPriceArea").AsText();
    using Prices = std::vector<std::vector<double>>;
    // Reads the unit's rows in SortedNo order, so that two snapshots can be compared row by row.
    // Each row holds the code first and then its three prices; index 1 is the StdInfoPrice used
    // further down.
    const auto unitPrices = [&] {
        Prices out;
        db::Recordset rs = w->DataConn().OpenRecordset(
            u"SELECT DH, StdInfoPrice, CurrentInfoPrice, CurrentPrice FROM CCPrices WHERE CCKey='" + unit +
            u"' ORDER BY SortedNo");
        for (; !rs.Eof(); rs.MoveNext())
            out.push_back({rs.Item(0).Value().AsDouble(), rs.Item(1).Value().AsDouble(), rs.Item(2).Value().AsDouble(),
                           rs.Item(3).Value().AsDouble()});
        return out;
    };
    const Prices sample = unitPrices();
    ASSERT_FALSE(sample.empty());
    for (const std::vector<double>& row : sample) {
        // The code comes back as a double like the other columns, while the price lookup takes a
        // whole number.
        const double shipped = session.GetInfoPrice(period, area, static_cast<int32_t>(row[0]));
        EXPECT_NE(shipped, 0) << "code " << row[0] << " has a shipped price in " << base::Utf16ToUtf8(period);
        // The first element is compared with itself, so only the three prices are tested: all of
        // them have to equal the shipped price exactly. The check before it rules out a price of
        // 0, with which empty columns could match.
        EXPECT_THAT(row, ElementsAre(row[0], shipped, shipped, shipped)) << "code " << row[0];
    }
    // The totals stored in the sample are not computed yet, so the caption is taken after a
    // refresh; only then can it be compared with the captions after a change of period or area.
    ASSERT_TRUE(w->RunButtonKey(u"Refresh"));
    const std::u16string totals = Buttons(*w).Caption(Index(*w, u"Value"));

    // The form handler below captures this by reference. Setting it before the InfoPrice key is
    // pressed decides what the dialog will choose next.
    std::pair<std::u16string, std::u16string> choice;
    // The dialog's lists: the entry of that text is chosen.
    const auto pick = [](quensel::xAComboxA& list, const std::u16string& text) {
        // Compares by text because the position of an entry depends on the sorting of the list. If
        // no entry matches, the selection stays as it was and the assertion after the loop reports
        // it. An assertion in a lambda leaves only the lambda, not the test.
        for (int32_t i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == text)
                list.SetListIndex(i);
        ASSERT_EQ(list.Text(), text);
    };
    // A driver of its own: the fixture's cancels the price dialog; any other
    // form (a message box) would be unexpected.
    forms.reset();
    // The old driver is released in a step of its own first: a plain assignment would build the
    // new driver while the old one was still in place.
    forms = std::make_unique<testsupport::ModalFormDriver>();
    forms->Answer<frmInfoPrice>([&](frmInfoPrice& f) {
        pick(f.cboPeriod, choice.first);
        pick(f.cboArea, choice.second);
        f.cmdOk.Click();
    });
    // One pair changes only the period and the other only the area, so a price lookup that ignored
    // one of the two would be caught.
    const std::pair<std::u16string, std::u16string> others[] = {{u"2026年01月", area}, {period, u"重庆"}};
    for (const auto& other : others) {
        const std::string name = base::Utf16ToUtf8(other.first + u"," + other.second);
        choice = other;
        ASSERT_TRUE(w->RunButtonKey(u"InfoPrice"));
        headless->Pump();
        ASSERT_EQ(session.GetCCValue(unit, u"CCInfoPricePeriod").AsText(), other.first) << name;
        const Prices changed = unitPrices();
        ASSERT_EQ(changed.size(), sample.size());
        // Each row must change, not just some: a row keeping its price would mean that the choice
        // did not reach it.
        for (std::size_t i = 0; i < sample.size(); ++i)
            EXPECT_NE(changed[i][1], sample[i][1]) << name << ": row " << i + 1 << " takes that choice's price";
        EXPECT_NE(Buttons(*w).Caption(Index(*w, u"Value")), totals) << name;

        // Returning to the sample's own choice within the loop means the second pair also starts
        // from the original prices, not from those of the first pair.
        choice = {period, area};
        ASSERT_TRUE(w->RunButtonKey(u"InfoPrice"));
        headless->Pump();
        // Exact equality of doubles is right here, because the prices are copied from the same
        // shipped rows again and not computed.
        EXPECT_EQ(unitPrices(), sample) << "back from " << name;
        EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"Value")), totals) << "back from " << name;
    }
    EXPECT_TRUE(forms->Unexpected().empty());
}

// The help command hands the program folder's help document to the
// desktop's program in a session of its own, which runs on by itself; where the
// desktop has no such program nothing is reported.
TEST_F(MainWindowTest, TheHelpCommandOpensTheHelpDocumentWithTheDesktopsProgram) {
    namespace fs = std::filesystem;
    // The path under the test's root where the help command looks for the document. Any content
    // will do, since only the path is handed on.
    const fs::path document = root_ / "app" / "ccdata" / "调差软件帮助文件.docx";
    fs::create_directories(document.parent_path());
    std::ofstream(document) << "document";
    // A stand-in for the desktop's program: it writes what it was given, its
    // process id and its session's id.
    const fs::path bin = root_ / "bin", opened = root_ / "opened";
    fs::create_directories(bin);
    // The script writes three lines: its first argument, its process id and field 6 of its stat
    // entry under /proc, which on Linux is the session id. It writes to a .part file and renames
    // it at the end, so the loop below can never see a half-written result under the final name.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$1\" $$ "
                                       "\"$(cut -d' ' -f6 /proc/$$/stat)\" > \"" +
                                           opened.string() + ".part\"\nmv \"" + opened.string() + ".part\" \"" +
                                           opened.string() + "\"\n";
    // A file made by ofstream is not executable, and a search along PATH would pass over it.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    auto w = NewWindow();
    {
        // The script's folder stands first so that it is found before any installed xdg-open; the
        // system folders follow because the script itself needs cut and mv. The block puts the old
        // PATH back as soon as the command has run.
        testsupport::ScopedEnv path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
        EXPECT_TRUE(w->RunMenuCommand(9801));
    }
    // The program runs on by itself and the window gives no sign of its end, so the test looks for
    // the result file every 20 milliseconds and gives up after 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(opened) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(opened)) << "the desktop's program was started";
    std::ifstream in(opened);
    std::string file, pid, session;
    std::getline(in, file);
    std::getline(in, pid);
    std::getline(in, session);
    EXPECT_EQ(file, document.string());
    // getsid(0) is the session of the test process. A child started in the ordinary way would
    // inherit it and report the same number.
    EXPECT_NE(session, std::to_string(::getsid(0))) << "the program runs in a session of its own";

    // With a PATH that leads to no programs the start must fail. The command still counts as run,
    // so the return value is true, and no message box may appear.
    testsupport::ScopedEnv none("PATH", (root_ / "nothing").c_str());
    EXPECT_TRUE(w->RunMenuCommand(9801));
    EXPECT_TRUE(BoxTitles().empty());
}

TEST_F(MainWindowTest, EveryRoutedMenuIdReachesItsProcedure) {
    auto w = OpenWindow(SampleFile());
    bool about = false;
    AppDialogs().ShowAbout = [&](frmMain&) { about = true; };
    const std::u16string unit = w->Session().GetCurrentCCKey();
    // A selected first row for the row commands.
    w->xSg().MainNodes()->SetNode_Selected(1, true);
    const int64_t rows = w->Session().MainNodes().Count();
    struct IdCase {
        int32_t id;
        std::function<bool()> reached;
    };
    const auto dialog = [&](std::u16string name) { return [&, name] { return !dialogs.calls.empty() && dialogs.calls.back() == name; }; };
    const auto boxCount = [&](std::size_t n) { return [&, n] { return boxes.size() == n; }; };
    // The cases build on each other. 1102 and 1103 lead to the same dialog, so the second is
    // recognised by a count of two calls; 9016 takes back the colour that 9015 set, with -1
    // standing for none; 66603 adds a third tab and 66605 brings the number down to two again.
    // 66602 comes last and is recognised by the only message box so far.
    const std::vector<IdCase> cases = {
        {1102, dialog(u"AskQuantityRatio")},
        {1103, [&] { return dialogs.calls.size() == 2 && dialogs.calls.back() == u"AskQuantityRatio"; }},
        {9015, [&] { return w->DataConn().ExecuteScalar(u"SELECT BackcolorBK FROM CCPrices WHERE RecordKey='S1-01'").AsLong() == 0x00FF00; }},
        {9016, [&] { return w->DataConn().ExecuteScalar(u"SELECT BackcolorBK FROM CCPrices WHERE RecordKey='S1-01'").AsLong() == -1; }},
        {1800, [&] { return w->Session().MainNodes().Count() == rows + 1; }},
        {8801, dialog(u"ShowReportView:")},
        {8802, dialog(u"ShowReportView:" + unit)},
        {8803, dialog(u"ShowReportStyle")},
        {9802, [&] { return about; }},
        {66601, dialog(u"AskUnitName:")},
        {66604, [&] { return dialogs.calls.back().starts_with(u"AskUnitName:路基工程"); }},
        {66603, [&] { return w->xSg().TabsCount() == 3; }},
        {66605, [&] { return w->xSg().TabsCount() == 2; }},
        {66602, boxCount(1)},
    };
    for (const IdCase& c : cases) {
        // Each id is given the colour, though it shows only for 9015, which stores it in the row.
        EXPECT_TRUE(w->RunMenuCommand(c.id, 0x00FF00)) << c.id;
        headless->Pump();
        EXPECT_TRUE(c.reached()) << c.id;
    }
    // The submenu entries run nothing of their own.
    EXPECT_FALSE(w->RunMenuCommand(1101));
    // Both ids belong to entries that only open a further menu, so the router has to answer false
    // for them, as it would for an id it does not know.
    EXPECT_FALSE(w->RunMenuCommand(9014));
    EXPECT_THAT(frmMain::RoutedMenuIds(),
                ElementsAre(1102, 1103, 1800, 1801, 1803, 1804, 1805, 1806, 8801, 8802, 8803, 9015, 9016, 9801, 9802,
                            66601, 66602, 66603, 66604, 66605));
}

// Compares the built menus with fixed lists, so a changed caption, order or separator shows up
// here. The hyphens in the lists are the separators.
TEST_F(MainWindowTest, TheFourMenusHoldTheirIdsAndCaptions) {
    auto w = NewWindow();
    cmdbars::ContextMenus& menus = w->CommandBarsFrame().ContextMenus();
    ASSERT_EQ(menus.Count(), 4);
    const std::vector<std::pair<int32_t, std::u16string>> ids = {
        {401, u"模板编辑菜单"}, {402, u"单元管理菜单"}, {403, u"报表菜单"}, {404, u"帮助菜单"}};
    // Menus count from 1 and the vector from 0, hence the i - 1.
    for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(menus.Item(i).BarID(), ids[static_cast<std::size_t>(i - 1)].first);
        EXPECT_EQ(menus.Item(i).Title(), ids[static_cast<std::size_t>(i - 1)].second);
    }
    using testsupport::ScriptedPopups;
    EXPECT_THAT(ScriptedPopups::VisibleCaptions(menus.Item(1)),
                ElementsAre(u"复制          Ctrl + C", u"粘贴          Ctrl + V", u"-", u"插入行", u"删除行", u"-",
                            u"行上移        Ctrl + ↑", u"行下移        Ctrl + ↓", u"-", u"按总数量比例设置核算数量",
                            u"行背景色"));
    EXPECT_THAT(ScriptedPopups::VisibleCaptions(menus.Item(2)),
                ElementsAre(u"添加新单元", u"删除当前单元", u"-", u"复制副本", u"重命名", u"隐藏当前单元"));
    EXPECT_THAT(ScriptedPopups::VisibleCaptions(menus.Item(3)),
                ElementsAre(u"打印所有报表", u"打印当前单元明细报表", u"-", u"报表样式定义"));
    EXPECT_THAT(ScriptedPopups::VisibleCaptions(menus.Item(4)), ElementsAre(u"关于本系统", u"查看帮助文档"));
    // The colour entry is a menu within the first menu. The two assertions stop the test before a
    // null pointer is followed; the checks after them reach through both levels.
    cmdbars::CommandBarControl* colour = menus.Item(1).FindControl(cmdbars::ControlType::Popup, 9014);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(colour->CommandBar(), nullptr);
    EXPECT_EQ(colour->CommandBar()->Title(), u"颜色区");
    EXPECT_NE(colour->CommandBar()->FindControl(cmdbars::ControlType::ColorSelector, 9015), nullptr);
    EXPECT_NE(colour->CommandBar()->FindControl(cmdbars::ControlType::Button, 9016), nullptr);
    // The id for tearing the colour bar off is the id of the entry that opens it, which ties the
    // two together.
    EXPECT_EQ(colour->CommandBar()->TearOffId(), 9014);
}

TEST_F(MainWindowTest, ThePrintButtonOpensTheReportMenuBelowItAndAChoiceRuns) {
    auto w = OpenWindow(SampleFile());
    testsupport::ScriptedPopups popups;
    // The choice is set up in advance because the menu opens on the press itself and there is no
    // later moment at which the test could pick an entry.
    popups.Choose(8803);
    bool poppingDuring = false;
    dialogs.calls.clear();
    const int32_t print = Index(*w, u"Print");
    tavorin::CommonButtons& b = Buttons(*w);
    const int x = b.AbsoluteLeftByPixel(print) + 10, y = b.AbsoluteTopByPixel(print) + 10;
    // The flag is true only while the menu is open, so it is read from within the command, at the
    // moment the choice is carried out. After the click it would be too late.
    auto probe = w->CommandBarsFrame().Execute.Connect([&](cmdbars::CommandBarControl&) {
        poppingDuring = w->xPad().InCommonButtonContextMenuPopping();
    });
    headless->MouseDown(w->xPad().hWnd(), x, y);
    headless->Pump();
    headless->MouseUp(w->xPad().hWnd(), x, y);
    headless->Pump();
    ASSERT_EQ(popups.Menus().size(), 1u);
    EXPECT_EQ(popups.Menus()[0].barId, 403);
    // The menu hangs 180 twips, or 12 pixels, below the button. The sum is made in twips and
    // divided once; a button 840 high, for example, gives (840 + 180) / 15 = 68 pixels below its
    // top. The popup's place is in screen pixels, hence the conversion.
    POINT below{b.AbsoluteLeftByPixel(print), b.AbsoluteTopByPixel(print) + (b.Height(print) + 180) / 15};
    ClientToScreen(w->xPad().hWnd(), &below);
    EXPECT_NEAR(popups.Menus()[0].at.x, below.x, 1);
    EXPECT_NEAR(popups.Menus()[0].at.y, below.y, 1);
    EXPECT_TRUE(poppingDuring);
    // When the menu has closed, neither the popping flag nor the pressed button may stay behind,
    // although the release of the mouse arrives only after the menu is gone.
    EXPECT_FALSE(w->xPad().InCommonButtonContextMenuPopping());
    EXPECT_EQ(w->xPad().PressedCommonButton(), 0);
    EXPECT_THAT(dialogs.calls, ElementsAre(u"ShowReportStyle"));
}

TEST_F(MainWindowTest, TheProgramsDialogsAnswerTheWindowsCommands) {
    auto w = NewWindow();
    // Puts the program's own dialogs in place of the recording ones the window was created with,
    // so the commands below open real forms, which the form driver answers.
    InstallAppDialogs();
    std::u16string caption;
    double preset = 0;
    // Acts as the user: it first notes what the form was opened with, then enters a number and
    // confirms. Without retOk the form would count as cancelled.
    forms->Answer<frmValue>([&](frmValue& f) {
        caption = f.WindowCaption;
        preset = f.Value;
        f.Value = 12.5;
        f.retOk = true;
    });
    forms->Answer<frmTheme>([](frmTheme& f) { f.retOk = false; });
    forms->Answer<frmAbout>({});
    double number = 0;
    EXPECT_TRUE(w->AskNumber(u"税率(%)", 9, number));
    EXPECT_EQ(caption, u"税率(%)");
    EXPECT_EQ(preset, 9);
    EXPECT_EQ(number, 12.5);
    EXPECT_TRUE(w->RunButtonKey(u"Theme"));
    EXPECT_TRUE(w->RunMenuCommand(9802));
    // The list is compared as a whole, so it also shows that no form was opened twice and that
    // nothing else appeared in between.
    EXPECT_EQ(forms->Shown(), (std::vector<std::u16string>{u"frmValue", u"frmTheme", u"frmAbout"}));
    // The splash: shown at once, closed by the next main window's load.
    AppDialogs().ShowSplash();
    // The splash is not answered through the form driver; it stays open beside the running program
    // until something closes it, here the loading of the second window.
    ASSERT_NE(SplashWindow(), nullptr);
    auto second = NewWindow();
    EXPECT_EQ(SplashWindow(), nullptr);
}

TEST_F(MainWindowTest, AThemeChangeRestylesEveryOpenWindow) {
    auto first = NewWindow();
    auto second = NewWindow();
    // The handler changes the shared theme itself and returns true. That answer is what makes the
    // command restyle the windows; false would leave them as they are.
    AppDialogs().ShowTheme = [](frmMain&) {
        mdlMain::ApplyTheme(0);
        return true;
    };
    first->RunButtonKey(u"Theme");
    headless->Pump();
    const mdlMain::ThemeValues light = mdlMain::ThemeValuesFor(0);
    // The command was given to the first window only, so the second is the real test. Properties
    // and a painted pixel are both checked, because a window can have the new colours and still
    // show the old picture.
    for (frmMain* w : {first.get(), second.get()}) {
        EXPECT_EQ(Buttons(*w).ForeColor(Index(*w, u"Save")), light.WindowForeColor);
        EXPECT_EQ(Buttons(*w).ActiveForeColor(Index(*w, u"Tax")), light.BorderColor);
        const COLORREF caption = headless->PixelAt(w->xPad().hWnd(), 400, 5);
        EXPECT_NEAR(GetRValue(caption), 237, 6);
        EXPECT_NEAR(GetBValue(caption), 250, 6);
    }
    EXPECT_EQ(cmdbars::SkinTheme(), u"ZARAR");
}

// --- close query ----------------------------------------------------------------------------------------

TEST_F(MainWindowTest, CloseQueryOfAChangedProject) {
    const std::u16string path = SampleFile();
    // The file's time of change is enough to tell whether it was written, without opening it.
    const auto written = [&] { return std::filesystem::last_write_time(base::ToPath(path)); };
    struct CloseCase {
        const char* name;
        int16_t answer;
        std::optional<std::u16string> saveAs; // the save dialog's answer for a never saved project
        bool closes;
        bool writes;
    };
    // First, Second and Cancel are the three buttons of the query: save, do not save, stay. The
    // case that writes comes last, so the ones before it open the file in its original state.
    const std::vector<CloseCase> cases = {
        {"取消 keeps the window", MessageResult::Cancel, std::nullopt, false, false},
        {"否 closes without writing", MessageResult::Second, std::nullopt, true, false},
        {"是 writes the file and closes", MessageResult::First, std::nullopt, true, true},
    };
    for (const CloseCase& c : cases) {
        auto w = OpenWindow(path);
        // A change made directly in the database does not mark the project as changed, so the flag
        // is set by hand; without it the window would close without asking.
        w->DataConn().Execute(u"UPDATE CCPrices SET CurrentPrice=4200 WHERE RecordKey='S1-01'");
        w->SetIsDirty(true);
        const auto before = written();
        // The answer is laid down before the command, since the box appears and is answered while
        // the command is running.
        AnswerBox(c.answer);
        const std::size_t shown = boxes.size();
        w->RunButtonKey(u"SystemClose");
        headless->Pump();
        ASSERT_EQ(boxes.size(), shown + 1) << c.name;
        EXPECT_EQ(boxes.back().text, u"文件内容已修改，是否保存？");
        EXPECT_EQ(boxes.back().caption, u"文件修改存盘…");
        EXPECT_EQ(boxes.back().buttons, 3);
        EXPECT_EQ(w->Loaded(), !c.closes) << c.name;
        EXPECT_EQ(written() != before, c.writes) << c.name;
        // A window that stayed open must still count as changed. It is then cleared and unloaded,
        // so that it closes without a further query and the next case starts with no window left
        // over.
        if (!c.closes) {
            EXPECT_TRUE(w->IsDirty());
            w->SetIsDirty(false);
            w->Unload();
        }
    }
    // A store of its own reads the file from disk, so the price found is the one that was saved
    // and not one held by a window.
    ProjectStore reopened(AppMain::ModelConnection(), mdlMain::DatabaseKey());
    bool upgraded = false;
    reopened.OpenFile(path, upgraded);
    EXPECT_EQ(reopened.DataConn().ExecuteScalar(u"SELECT CurrentPrice FROM CCPrices WHERE RecordKey='S1-01'").AsDouble(),
              4200);
    // The sample's own window, and the three windows of the cases.
    EXPECT_EQ(processEnds, 4);
}

TEST_F(MainWindowTest, TheSystemCloseCommandAsksAsTheCloseButtonDoes) {
    auto w = OpenWindow(SampleFile());
    const HWND h = w->hWnd();
    // The window procedure has to be the program's own from loading on, because the close command
    // arrives there as a message and not through a button.
    EXPECT_EQ(ProcFromParam(GetWindowLongPtrW(h, GWLP_WNDPROC)), &mdlWindows::MainWindowProc);
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    // Comparing the masked style with the whole mask requires both bits; a plain test for non-zero
    // would pass with only one of them.
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX), WS_SYSMENU | WS_MINIMIZEBOX);
    // Installing the procedure again would record it as its own predecessor, and each message
    // handed on would come back to it without end. The second call must therefore do nothing.
    mdlWindows::SubclassMainWindow(h); // a second time changes nothing
    EXPECT_EQ(ProcFromParam(GetWindowLongPtrW(h, GWLP_WNDPROC)), &mdlWindows::MainWindowProc);

    w->SetIsDirty(true);
    AnswerBox(MessageResult::Cancel);
    const std::size_t shown = boxes.size();
    // The result 0 says that the message was handled. Passed on to the default handling as well,
    // it would close the window in spite of the answer to the query.
    EXPECT_EQ(SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    headless->Pump();
    ASSERT_EQ(boxes.size(), shown + 1) << "the close query";
    EXPECT_EQ(boxes.back().text, u"文件内容已修改，是否保存？");
    EXPECT_TRUE(w->Loaded()) << "取消 keeps the window";
    AnswerBox(MessageResult::Second);
    SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    headless->Pump();
    EXPECT_FALSE(w->Loaded()) << "否 closes it";
}

TEST_F(MainWindowTest, AnsweringYesClosesOnlyAfterASuccessfulSave) {
    // Tries the same close three times on one window. The first two attempts must leave the
    // window, its changes and its unsaved state untouched, or the third would have nothing to
    // write.
    auto w = NewWindow();
    w->DataConn().Execute(u"UPDATE CCMain SET CCName='改过'");
    w->SetIsDirty(true);
    // A never saved project: the save dialog is cancelled.
    AnswerBox(MessageResult::First);
    ui->CancelFileDialog();
    w->RunButtonKey(u"SystemClose");
    headless->Pump();
    EXPECT_TRUE(w->Loaded());
    EXPECT_TRUE(w->IsDirty());
    // The save fails: the target's folder does not exist.
    AnswerBox(MessageResult::First);
    // Answers are used in the order in which they are given: the first one for the close query,
    // then the path for the save dialog, and the second for the box that reports the failure.
    ui->AnswerFileDialog(Project(u"missing/folder/x.tc"));
    AnswerBox(MessageResult::First); // the error box
    w->RunButtonKey(u"SystemClose");
    headless->Pump();
    EXPECT_TRUE(w->Loaded());
    EXPECT_TRUE(w->IsDirty());
    // A save that failed must not leave the new path behind as the file name, otherwise the next
    // save would go there without asking.
    EXPECT_EQ(w->FileName(), u"");
    EXPECT_EQ(boxes.back().caption, u"Error[frmMain SaveProc]");
    EXPECT_EQ(w->DataConn().ExecuteScalar(u"SELECT CCName FROM CCMain").AsText(), u"改过");
    // Two attempts have ended with the window still open, so the process may not have been told to
    // end.
    EXPECT_EQ(processEnds, 0);
    // Now a writable target: written, then closed.
    AnswerBox(MessageResult::First);
    ui->AnswerFileDialog(Project(u"named.tc"));
    w->RunButtonKey(u"SystemClose");
    headless->Pump();
    EXPECT_FALSE(w->Loaded());
    EXPECT_TRUE(base::FileExists(base::ToPath(Project(u"named.tc"))));
    EXPECT_EQ(processEnds, 1);
}

TEST_F(MainWindowTest, TheProcessEndsWhenTheLastMainWindowCloses) {
    auto first = NewWindow();
    auto second = NewWindow();
    // The count of main windows decides when the process ends: with 2 open, the first close brings
    // it to 1 and nothing ends; the second brings it to 0 and the end is signalled exactly once.
    EXPECT_EQ(mdlMain::MainWindows().Count(), 2);
    first->RunButtonKey(u"SystemClose");
    headless->Pump();
    EXPECT_EQ(processEnds, 0);
    EXPECT_EQ(mdlMain::MainWindows().Count(), 1);
    second->RunButtonKey(u"SystemClose");
    headless->Pump();
    EXPECT_EQ(processEnds, 1);
    EXPECT_EQ(mdlMain::MainWindows().Count(), 0);
}

// --- project files ------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, AStartPathThatIsNoProjectGivesANewProjectAfterTheErrorBox) {
    // Two kinds of unusable path run through the same checks: one where there is no file at all,
    // and one where there is a file without a database in it.
    const std::u16string garbage = Project(u"garbage.tc");
    std::ofstream(base::ToPath(garbage)) << "not a database";
    for (const std::u16string& path : {Project(u"nowhere.tc"), garbage}) {
        const std::size_t shown = boxes.size();
        auto w = OpenWindow(path);
        // Exactly one box may appear. The failed path must not stay as the file name either, or a
        // later save would go to it without asking.
        ASSERT_EQ(boxes.size(), shown + 1);
        EXPECT_EQ(boxes.back().caption, u"Error[frmMain OpenFile]");
        EXPECT_EQ(w->FileName(), u"");
        EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"FileName")), u"[未保存]");
        EXPECT_EQ(w->xSg().TabsCount(), 1);
        EXPECT_EQ(w->DataConn().ExecuteScalar(u"SELECT CCName FROM CCMain").AsText(), u"<未命名>");
        EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"Status")), u"就绪");
    }
}

// A start path with something behind it that is no file to read (a pipe the
// open would wait on, a device, a folder) or a name too long for a file is
// refused with what it is, never as a file that does not exist.
TEST_F(MainWindowTest, AStartPathThatIsNoFileToReadSaysWhatItIs) {
    const std::u16string pipe = Project(u"pipe.tc"), folder = Project(u"folder.tc"),
                         tooLong = Project(std::u16string(253, u'a') + u".tc");
    // A pipe without a writer would block an ordinary open for reading, so the kind of file has to
    // be found out before it is opened; a test that hangs here points to that order.
    ASSERT_EQ(::mkfifo(base::ToPath(pipe).c_str(), 0644), 0);
    std::filesystem::create_directories(base::ToPath(folder));
    // /dev/zero never reaches an end, so it too must be refused before reading. The long name has
    // 253 + 3 = 256 characters, one more than the 255 bytes that Linux file systems commonly
    // allow.
    for (const auto& [path, says] : {std::pair{pipe, u" is not a regular file: it is a pipe"},
                                     std::pair{std::u16string(u"/dev/zero"), u" is not a regular file: it is a device"},
                                     std::pair{folder, u" is a folder, not a file"},
                                     std::pair{tooLong, u" cannot be opened: its name is too long"}}) {
        SCOPED_TRACE(base::Utf16ToUtf8(path));
        const std::size_t shown = boxes.size();
        auto w = OpenWindow(path);
        ASSERT_EQ(boxes.size(), shown + 1);
        // Looks for the path followed directly by the reason, so the message must name the file
        // concerned; other text around it is allowed.
        EXPECT_NE(boxes.back().text.find(path + says), std::u16string::npos) << base::Utf16ToUtf8(boxes.back().text);
        EXPECT_EQ(w->FileName(), u"");
        EXPECT_EQ(w->DataConn().ExecuteScalar(u"SELECT CCName FROM CCMain").AsText(), u"<未命名>");
    }
}

// A start file that only the open's whole check finds damaged (an index whose
// entries no longer match its column): the grid was filled while the check
// ran, and the window ends as for any failed open, the error box shown and a
// new empty project in the grid.
TEST_F(MainWindowTest, AStartFileThatFailsTheWholeCheckGivesANewProjectAfterTheErrorBox) {
    const std::u16string path = SampleFile(u"damaged.tc");
    {
        // This connection lives only in the block, so the file is released before the window opens
        // it.
        db::Connection c = db::Factory().NewConnection();
        c.OpenDatabase(path, mdlMain::DatabaseKey());
        // SQLite refuses changes to its schema table unless this is switched on.
        c.Execute(u"PRAGMA writable_schema = 1");
        // Only the definition of the index is changed, not its stored entries: they still hold DH
        // values while the schema now says SortedNo. The tables themselves read normally, so the
        // damage shows only when index and table are compared. The result of 1 proves that the
        // index was found and altered.
        ASSERT_EQ(c.Execute(u"UPDATE sqlite_master SET sql = replace(sql, '(DH)', '(SortedNo)') "
                            u"WHERE name = 'CCPrices_idx_DH'"),
                  1);
    }
    const std::size_t shown = boxes.size();
    auto w = OpenWindow(path);
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_EQ(boxes.back().caption, u"Error[frmMain OpenFile]");
    EXPECT_NE(boxes.back().text.find(u"damaged.tc is damaged"), std::u16string::npos);
    EXPECT_EQ(w->FileName(), u"");
    EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"FileName")), u"[未保存]");
    EXPECT_EQ(w->xSg().TabsCount(), 1);
    EXPECT_EQ(w->DataConn().ExecuteScalar(u"SELECT CCName FROM CCMain").AsText(), u"<未命名>");
    // The rows that were already shown must be gone again, not only the file name, since the grid
    // had been filled before the check failed.
    EXPECT_EQ(w->Session().MainNodes().Count(), 0);
    EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"Status")), u"就绪");
}

TEST_F(MainWindowTest, AFailedOpenInAReusedWindowKeepsItsFileName) {
    const std::u16string garbage = Project(u"garbage.tc");
    std::ofstream(base::ToPath(garbage)) << "not a database";
    auto w = NewWindow();
    ui->AnswerFileDialog(garbage);
    w->RunButtonKey(u"Open");
    headless->Pump();
    // The untouched window is used for the open, and a failure must neither add a window nor close
    // this one.
    EXPECT_EQ(frmMain::LoadedWindows().size(), 1u);
    EXPECT_EQ(w->FileName(), u"");
    EXPECT_EQ(boxes.back().caption, u"Error[frmMain OpenFile]");
    // A later save asks for a name instead of replacing the unreadable file.
    ui->CancelFileDialog();
    w->RunButtonKey(u"Save");
    EXPECT_EQ(ui->FileDialogs().back().kind, controls::FileDialogKind::Save);
    std::ifstream in(base::ToPath(garbage));
    std::string text;
    // The garbage file must still hold its text, which shows that neither the failed open nor the
    // save after it wrote to it.
    std::getline(in, text);
    EXPECT_EQ(text, "not a database");
}

TEST_F(MainWindowTest, OpenReusesAnUntouchedNewWindowAndOtherwiseOpensANewOne) {
    // The same command is given twice with the same file. The first time the window is new and
    // unchanged, so it takes the project itself; the second time it has a file name, so it is no
    // longer untouched and a second window is opened.
    const std::u16string path = SampleFile();
    auto w = NewWindow();
    ui->AnswerFileDialog(path);
    w->RunButtonKey(u"Open");
    headless->Pump();
    EXPECT_EQ(frmMain::LoadedWindows().size(), 1u);
    EXPECT_EQ(w->FileName(), path);
    EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"FileName")), path);
    EXPECT_EQ(w->xSg().TabsCount(), 2);
    ui->AnswerFileDialog(path);
    w->RunButtonKey(u"Open");
    headless->Pump();
    ASSERT_EQ(frmMain::LoadedWindows().size(), 2u);
    EXPECT_EQ(frmMain::LoadedWindows()[1]->FileName(), path);
}

// Open into the untouched window shows the file's name in the caption band at
// once: what is on the screen is what a full repaint of the band draws.
TEST_F(MainWindowTest, OpenIntoAnUntouchedWindowPaintsTheFileNameAtOnce) {
    auto w = NewWindow();
    tavorin::CommonButtons& b = Buttons(*w);
    const HWND pad = w->xPad().hWnd();
    const int32_t file = Index(*w, u"FileName");
    // Copies the pixels of the first 300 columns of the button, over its full height (twips
    // divided by 15), so two moments can be compared as a whole and not at single points that a
    // letter might miss.
    const auto band = [&] {
        std::vector<COLORREF> pixels;
        const int left = b.AbsoluteLeftByPixel(file), top = b.AbsoluteTopByPixel(file);
        for (int y = top; y < top + b.Height(file) / 15; ++y)
            for (int x = left; x < left + 300; ++x)
                pixels.push_back(headless->PixelAt(pad, x, y));
        return pixels;
    };
    ASSERT_TRUE(w->Painted());
    const std::vector<COLORREF> unsaved = band();
    ui->AnswerFileDialog(SampleFile());
    w->RunButtonKey(u"Open");
    headless->Pump();
    ASSERT_EQ(frmMain::LoadedWindows().size(), 1u);
    // This picture must be taken before the InvalidateRect, which forces the repaint it is
    // compared with. The other way round, the test could not tell whether the name had been drawn
    // at once.
    const std::vector<COLORREF> shown = band();
    InvalidateRect(pad, nullptr, TRUE);
    headless->Pump();
    EXPECT_NE(band(), unsaved) << "the name is drawn in place of \"[未保存]\"";
    EXPECT_EQ(shown, band());
}

TEST_F(MainWindowTest, AnUpgradedFileIsRecomputedHoweverItWasOpened) {
    // A project file of the first format.
    const std::u16string path = Project(u"old.tc");
    {
        db::Connection c = db::Factory().NewConnection();
        c.CreateDatabase(path, mdlMain::DatabaseKey());
        // The old format lacks columns that the window relies on, such as the unit's name and
        // totals here and Percent in the price table, so the file cannot be shown without the
        // upgrade adding them.
        c.Execute(u"CREATE TABLE CCMain (CCKey text, SortedNo integer, Version integer, CCPercent real, "
                  u"CCInfoPricePeriod text, CCInfoPriceArea text)");
        c.Execute(u"CREATE TABLE CCPrices (CCKey text, RecordKey text, SortedNo integer, OrderNo real, DH integer, "
                  u"DHClass text, Title text, Unit text, ProvideMethod text, AllQuantities real, Quantities real, "
                  u"BudgetPrice real, StdInfoPrice real, CurrentInfoPrice real, CurrentPrice real, "
                  u"CCInfoPricePeriod text, CCInfoPriceArea text)");
        c.Execute(u"INSERT INTO CCMain VALUES ('', 0, 1, 5, '', '')");
        c.Execute(u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, ProvideMethod, Quantities, "
                  u"BudgetPrice, CurrentPrice) VALUES ('', 'K1', 1, 1001501, '钢轨', '自购', 10, 100, 112)");
        // Closed explicitly, so the window finds the file complete and not in use.
        c.Close();
    }
    auto w = OpenWindow(path);
    EXPECT_EQ(w->FileName(), path);
    // The Percent column did not exist in the file, so its value can only come from the upgrade
    // followed by a recomputation: a price of 112 against a budget of 100 is a rise of 12 per
    // cent.
    EXPECT_DOUBLE_EQ(w->DataConn().ExecuteScalar(u"SELECT Percent FROM CCPrices").AsDouble(), 12);
    EXPECT_GT(w->DataConn().ExecuteScalar(u"SELECT BillTotal0 FROM CCMain").AsDouble(), 0);
    EXPECT_NE(Buttons(*w).Caption(Index(*w, u"Value")), u"调差总价：0元");
}

TEST_F(MainWindowTest, SaveWritesTheFileShowsItsNameAndClearsIsDirty) {
    auto w = NewWindow();
    w->SetIsDirty(true);
    const std::u16string path = Project(u"saved.tc");
    ui->AnswerFileDialog(path);
    // The project has no name yet, so even the plain save goes through the file dialog, where the
    // answer given above is waiting.
    EXPECT_TRUE(w->SaveProc(false));
    EXPECT_FALSE(w->IsDirty());
    EXPECT_EQ(w->FileName(), path);
    EXPECT_EQ(Buttons(*w).Caption(Index(*w, u"FileName")), path);
    EXPECT_EQ(ui->FileDialogs().back().options.Filter, u"调差文件(*.tc)|*.tc");
    EXPECT_EQ(ui->FileDialogs().back().options.DefaultExt, u"tc");
    // With a name the save asks nothing; "SaveAs" asks with the name preset.
    const std::size_t asked = ui->FileDialogs().size();
    w->SetIsDirty(true);
    EXPECT_TRUE(w->SaveProc(false));
    // The local count hides the fixture member of the same name in this test. An unchanged count
    // means that no dialog was opened for a project that has a name.
    EXPECT_EQ(ui->FileDialogs().size(), asked);
    ui->CancelFileDialog();
    // A cancelled dialog makes SaveProc return false, which a caller has to take as not saved.
    EXPECT_FALSE(w->SaveProc(true));
    EXPECT_EQ(ui->FileDialogs().back().options.FileName, path);
    // A read-only file is replaced.
    std::filesystem::permissions(base::ToPath(path), std::filesystem::perms::owner_read);
    w->SetIsDirty(true);
    // The file no longer allows writing, so a save that opened it to write into it would fail;
    // putting a new file in its place needs only the rights of the folder.
    EXPECT_TRUE(w->SaveProc(false));
    EXPECT_FALSE(w->IsDirty());
}

TEST_F(MainWindowTest, HoveringACommandButtonPaintsItsBoxAndTheFileNameNone) {
    auto w = NewWindow();
    tavorin::CommonButtons& b = Buttons(*w);
    const HWND pad = w->xPad().hWnd();
    const int32_t save = Index(*w, u"Save"), file = Index(*w, u"FileName");
    const int sx = b.AbsoluteLeftByPixel(save) + 4, sy = b.AbsoluteTopByPixel(save) + 4;
    // The colour before the pointer arrives is kept, as the hover is recognised by the difference.
    // The point lies 4 pixels inside the corner, away from the middle of the button.
    const COLORREF plain = headless->PixelAt(pad, sx, sy);
    headless->MouseMove(pad, sx, sy);
    headless->Pump();
    // The box may come up gradually, so the headless clock is moved on before the pixel is read.
    headless->Advance(600);
    const COLORREF hover = headless->PixelAt(pad, sx, sy);
    EXPECT_NE(hover, plain);
    // Red works out at about 253 * 0.88 + 24 * 0.12 = 225 when the box is fully shown, while the
    // bare band has about 24, so a limit of 200 separates the two clearly.
    EXPECT_GT(GetRValue(hover), 200); // RGB(253,244,191) at 88% over the dark band
    const int fx = b.AbsoluteLeftByPixel(file) + 200, fy = b.AbsoluteTopByPixel(file) + 2;
    const COLORREF before = headless->PixelAt(pad, fx, fy);
    headless->MouseMove(pad, fx, fy);
    headless->Pump();
    headless->Advance(600);
    // The same wait is given here, so an unchanged pixel means that no box came, not that it had
    // no time to appear.
    EXPECT_EQ(headless->PixelAt(pad, fx, fy), before);
}

} // namespace
} // namespace ferlan::test
