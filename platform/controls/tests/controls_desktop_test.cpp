// The built-in controls on a real desktop: Xvfb with the SDL backend, input
// from xdotool, and screenshots of the real screen beside the test
// (controls_*.png), checked by probed pixels. Skipped only where no X server
// can be started (the clipboard test also where xclip, which stands for
// another program, is not installed).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/controls/UiService.h"
#include "platform/user/WindowManager.h"
#include "testing/Desktop.h"
#include "testing/InputScript.h"
#include "testing/PixelCompare.h"
#include "testing/TestFolder.h"
#include "testing/UiDriver.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

LRESULT FormProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

// The `n`-th child of a class (and caption, when given).
HWND ChildOf(HWND parent, const WCHAR* cls, int n = 0, const WCHAR* caption = nullptr) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetClassNameOf(c) == cls && (!caption || GetWindowTextOf(c) == caption) && n-- == 0) {
            return c;
        }
    }
    return HWND{};
}

// A visible top-level window of a class.
HWND TopOf(const WCHAR* cls) {
    for (HWND h : user::WindowManager::Instance().TopLevelWindows()) {
        if (GetClassNameOf(h) == cls && IsWindowVisible(h)) {
            return h;
        }
    }
    return HWND{};
}

class ControlsDesktop : public ::testing::Test {
protected:
    // The desktop the test runs on (no window manager unless a test asks for one).
    virtual testsupport::DesktopOptions Desktop() const { return {}; }
    void SetUp() override {
        if (!desk.Start(Desktop())) {
            GTEST_SKIP() << "No desktop for the controls test: " << desk.Why();
        }
        WNDCLASSEXW c;
        c.lpfnWndProc = FormProc;
        c.lpszClassName = u"ControlsDesktopForm";
        c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        RegisterClassExW(&c);
        form =
            CreateWindowExW(0, u"ControlsDesktopForm", u"Ferlan controls", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            100, 80, 520, 360, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        ShowWindow(form, SW_SHOW);
        ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form) != FALSE; }));
        desk.PumpUntilIdle();
    }
    void TearDown() override {
        xdotools.clear();
        if (IsWindow(form)) {
            DestroyWindow(form);
        }
        desk.Stop();
    }
    HWND Child(const WCHAR* cls, std::u16string_view text, DWORD style, RECT r, int id) {
        std::u16string t(text);
        HWND h = CreateWindowExW(0, cls, t.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.Width(),
                                 r.Height(), form, ChildId(static_cast<UINT_PTR>(id)), HINSTANCE{}, nullptr);
        SendMessageW(h, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).value), TRUE);
        return h;
    }
    // xdotool started without waiting, for input that a modal loop of the
    // test's own thread takes in.
    void XdotoolLater(std::vector<std::string> args) {
        args.insert(args.begin(), testsupport::FindProgram("xdotool"));
        auto p = std::make_unique<testsupport::ChildProcess>();
        ASSERT_TRUE(p->Start(args, true));
        xdotools.push_back(std::move(p));
    }
    static std::string N(int v) { return std::to_string(v); }
    bool Focused(std::u16string_view title) { return desk.FocusedWindowTitle() == base::Utf16ToUtf8(title); }
    COLORREF At(const gdi::Bitmap& b, int x, int y) { return testsupport::Probe(b, x, y); }
    // The metrics of the font the children are given.
    static TEXTMETRICW GuiFontMetrics(HWND h) {
        TEXTMETRICW tm{};
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        return tm;
    }

    testsupport::DesktopSession desk;
    HWND form;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> xdotools;
};

TEST_F(ControlsDesktop, TheSaveDialogTakesATypedNameAndAsksBeforeOverwriting) {
    const testsupport::TestFolder folder("ferlan_controls_desktop");
    const fs::path root = folder.Path();
    std::ofstream(root / "exists.tc") << "x";
    testsupport::UiDriver ui;
    ui.PassToWindows(testsupport::UiKind::All);
    controls::FileDialogOptions o;
    o.Title = u"保存文件";
    o.Filter = u"调差文件(*.tc)|*.tc";
    o.DefaultExt = u"tc";
    o.InitialDir = base::FromPath(root);
    o.Flags = 0x806;
    auto nameField = [&] { return ChildOf(GetActiveWindow(), WC_EDIT, 1); };
    {
        testsupport::InputScript script;
        script.ThenWhen(
            [&] { return GetWindowTextOf(GetActiveWindow()) == u"保存文件" && Focused(u"保存文件"); },
            [&] {
                XdotoolLater({"type", "--delay", "40", "project"});
            });
        script.ThenWhen([&] { return GetWindowTextOf(nameField()) == u"project"; },
                        [&] {
                            desk.PumpUntilIdle();
                            EXPECT_TRUE(desk.SaveScreenshot("controls_save_dialog.png"));
                            XdotoolLater({"key", "Return"});
                        });
        controls::FileDialogResult r = controls::ShowFileDialog(form, controls::FileDialogKind::Save, o);
        EXPECT_FALSE(r.Failure) << (r.Failure ? base::Utf16ToUtf8(r.Failure->Description()) : "");
        EXPECT_EQ(r.Path, base::FromPath(root / "project.tc"));
    }
    {
        testsupport::InputScript script;
        HWND prompt;
        script.ThenWhen(
            [&] { return GetWindowTextOf(GetActiveWindow()) == u"保存文件" && Focused(u"保存文件"); },
            [&] {
                XdotoolLater({"type", "--delay", "40", "exists"});
            });
        script.ThenWhen([&] { return GetWindowTextOf(nameField()) == u"exists"; },
                        [&] {
                            XdotoolLater({"key", "Return"});
                        });
        script.ThenWhen(
            [&] {
                prompt = GetActiveWindow();
                return ui.MessageBoxes().size() == 1 && ChildOf(prompt, WC_BUTTON, 0, u"是(&Y)") &&
                       Focused(u"保存文件");
            },
            [&] {
                desk.PumpUntilIdle();
                EXPECT_TRUE(desk.SaveScreenshot("controls_overwrite_prompt.png"));
                XdotoolLater({"key", "y"});
            });
        controls::FileDialogResult r = controls::ShowFileDialog(form, controls::FileDialogKind::Save, o);
        EXPECT_EQ(r.Path, base::FromPath(root / "exists.tc"));
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        EXPECT_EQ(ui.MessageBoxes()[0].text, u"exists.tc 已存在。\r\n要替换它吗？");
    }
}

TEST_F(ControlsDesktop, AnEditWithASelectionADroppedListAndAMenuOnTheScreen) {
    HWND edit = Child(WC_EDIT, u"hello world", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                      RECT::FromSize(20, 20, 220, 26), 1);
    HWND combo = Child(WC_COMBOBOX, u"", WS_TABSTOP | CBS_DROPDOWNLIST, RECT::FromSize(280, 20, 180, 170), 2);
    for (const char16_t* s : {u"钢筋 HRB400", u"水泥 P.O42.5", u"砂", u"碎石", u"沥青", u"柴油"}) {
        SendMessageW(combo, CB_ADDSTRING, 0, PointerParam(s));
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    desk.PumpUntilIdle();

    // A drag with the real mouse selects "hello".
    auto screenOf = [](HWND h, int index) {
        LRESULT p = SendMessageW(h, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        POINT pt{GET_X_LPARAM(p), GET_Y_LPARAM(p) + 6};
        ClientToScreen(h, &pt);
        return pt;
    };
    POINT a = screenOf(edit, 0), b = screenOf(edit, 5);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(a.x), N(a.y), "mousedown", "1", "mousemove", N((a.x + b.x) / 2),
                              N(b.y), "mousemove", N(b.x), N(b.y), "mouseup", "1"}));
    DWORD s0 = 0, s1 = 0;
    EXPECT_TRUE(desk.PumpUntil([&] {
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s0), reinterpret_cast<LPARAM>(&s1));
        return s0 == 0 && s1 == 5;
    }));
    desk.PumpUntilIdle();
    TEXTMETRICW tm = GuiFontMetrics(edit);
    // The highlight shows in the bottom row of the line, under the letters.
    POINT mid = screenOf(edit, 2);
    mid.y = mid.y - 6 + tm.tmHeight - 1;
    auto shot = desk.CaptureScreen();
    ASSERT_TRUE(shot);
    EXPECT_EQ(testsupport::ColorText(At(*shot, mid.x, mid.y)),
              testsupport::ColorText(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_TRUE(desk.SaveScreenshot("controls_edit_selection.png"));

    // A click on the combo drops its list below it.
    RECT box;
    GetWindowRect(combo, &box);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(box.left + 20), N(box.top + box.Height() / 2), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    RECT list{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&list));
    EXPECT_EQ(list.top, box.bottom);
    EXPECT_EQ(GetActiveWindow(), form) << "the list does not take the activation";
    auto listDrawn = [&] {
        shot = desk.CaptureScreen();
        return shot && At(*shot, list.left, list.top + list.Height() / 2) == GetSysColor(COLOR_WINDOWFRAME) &&
               At(*shot, list.left + 4, list.top + 2) == GetSysColor(COLOR_HIGHLIGHT);
    };
    EXPECT_TRUE(desk.PumpUntil(listDrawn, 8000ms)) << "list border and the current row's highlight";
    EXPECT_TRUE(desk.SaveScreenshot("controls_combo_list.png"));
    int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    ASSERT_TRUE(
        desk.Xdotool({"mousemove", N(list.left + 30), N(list.top + 1 + 3 * row + row / 2), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] {
        return SendMessageW(combo, CB_GETCURSEL, 0, 0) == 3 && !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0);
    }));
    EXPECT_EQ(GetWindowTextOf(combo), u"碎石");

    // A menu at a screen point, its separator drawn, an entry clicked.
    auto item = [](std::u16string caption, UINT id) {
        controls::PopupMenuItem it;
        it.Caption = std::move(caption);
        it.Id = id;
        return it;
    };
    std::vector<controls::PopupMenuItem> items = {item(u"剪切(&T)", 1), item(u"复制(&C)", 2), item(u"-", 0),
                                                  item(u"全选(&A)", 3)};
    items[0].Shortcut = u"Ctrl+X";
    items[1].Shortcut = u"Ctrl+C";
    POINT at{200, 200};
    int rowHeight = tm.tmHeight + 8;
    int separatorY = at.y + 3 + 2 * rowHeight + 3;
    int selectAllY = at.y + 3 + 2 * rowHeight + 7 + rowHeight / 2;
    testsupport::InputScript script;
    script.ThenWhen(
        [&] {
            if (!TopOf(WC_MENU)) {
                return false;
            }
            shot = desk.CaptureScreen();
            return shot && At(*shot, at.x + 40, separatorY) == GetSysColor(COLOR_BTNSHADOW) &&
                   At(*shot, at.x + 40, separatorY + 1) == GetSysColor(COLOR_BTNHIGHLIGHT);
        },
        [&] {
            EXPECT_TRUE(desk.SaveScreenshot("controls_menu.png"));
            EXPECT_EQ(GetActiveWindow(), form) << "the menu does not take the activation";
            XdotoolLater({"mousemove", N(at.x + 40), N(selectAllY), "click", "1"});
        });
    std::optional<controls::MenuChoice> c = controls::ShowPopupMenu(form, items, at);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Id, 3u);
}

class ControlsDesktopWithWm : public ControlsDesktop {
protected:
    testsupport::DesktopOptions Desktop() const override { return {.windowManager = true}; }
};

// The user of the menu test: thread timers, not an input script, since the
// menu loop must end with no timer of a test left to wake it.
struct DesktopClickUser {
    static inline DesktopClickUser* current = nullptr;
    std::function<void()> watch; // every 50 ms until it stops itself
    UINT_PTR watchTimer = 0, guardTimer = 0;
    bool stuck = false;

    bool busy = false; // a screenshot pumps messages: no tick runs inside another
    static void Watch(HWND, UINT, UINT_PTR, DWORD) {
        if (current && current->watch && !current->busy) {
            current->busy = true;
            current->watch();
            current->busy = false;
        }
    }
    // Five seconds after the click: a menu still open has waited for input it
    // will never get; it is ended so that the test fails instead of hanging.
    static void Guard(HWND, UINT, UINT_PTR, DWORD) {
        if (!current) {
            return;
        }
        KillTimer(HWND{}, current->guardTimer);
        current->guardTimer = 0;
        if (TopOf(WC_MENU)) {
            current->stuck = true;
            user::WindowManager::Instance().InjectKey(VK_ESCAPE, 1, true);
            user::WindowManager::Instance().InjectKey(VK_ESCAPE, 1, false);
        }
    }
    void Stop() {
        KillTimer(HWND{}, watchTimer);
        watchTimer = 0;
    }
    DesktopClickUser() {
        current = this;
        watchTimer = SetTimer(HWND{}, 0, 50, &Watch);
    }
    ~DesktopClickUser() {
        KillTimer(HWND{}, watchTimer);
        KillTimer(HWND{}, guardTimer);
        current = nullptr;
    }
};

// With a window manager, a click on the desktop takes the activation from the
// program: an open menu ends at once without a choice (it waited for our own
// input before), and the form's caption shows it inactive.
TEST_F(ControlsDesktopWithWm, AClickOnTheDesktopEndsAMenuWithoutAChoice) {
    auto item = [](std::u16string caption, UINT id) {
        controls::PopupMenuItem it;
        it.Caption = std::move(caption);
        it.Id = id;
        return it;
    };
    controls::PopupMenuItem sub = item(u"导出(&E)", 0);
    sub.Items = {item(u"Excel", 11), item(u"PDF", 12)};
    std::vector<controls::PopupMenuItem> items = {item(u"复制(&C)", 1), sub, item(u"全选(&A)", 3)};
    ASSERT_TRUE(desk.PumpUntil([&] { return GetActiveWindow() == form && Focused(u"Ferlan controls"); }));
    POINT at{200, 200};
    RECT formRect, first{};
    GetWindowRect(form, &formRect);
    std::optional<controls::MenuChoice> c;
    bool clicked = false, stuck = false;
    {
        DesktopClickUser user;
        int ticks = 0;
        user.watch = [&] {
            if (++ticks > 200) { // 10 s: the menu never showed as expected
                user.Stop();
                user.guardTimer = SetTimer(HWND{}, 0, 1, &DesktopClickUser::Guard);
                return;
            }
            int open = 0;
            for (HWND h : user::WindowManager::Instance().TopLevelWindows()) {
                open += GetClassNameOf(h) == WC_MENU && IsWindowVisible(h);
            }
            if (open == 1 && !first.right) {
                // The pointer rests on the submenu's entry, so that two levels open.
                GetWindowRect(TopOf(WC_MENU), &first);
                XdotoolLater({"mousemove", N(first.left + 30), N(first.top + first.Height() / 2)});
                return;
            }
            auto shot = open == 2 ? desk.CaptureScreen() : nullptr;
            if (shot &&
                At(*shot, first.left + 8, first.top + first.Height() / 2) == GetSysColor(COLOR_HIGHLIGHT)) {
                user.Stop();
                EXPECT_TRUE(desk.SaveScreenshot("controls_menu_before_desktop_click.png"));
                XdotoolLater({"mousemove", N(formRect.right + 150), N(formRect.bottom + 150), "click", "1"});
                clicked = true;
                user.guardTimer = SetTimer(HWND{}, 0, 5000, &DesktopClickUser::Guard);
            }
        };
        c = controls::ShowPopupMenu(form, items, at);
        stuck = user.stuck;
    }
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(stuck) << "the menu stayed open after the click on the desktop";
    EXPECT_FALSE(c);
    EXPECT_FALSE(TopOf(WC_MENU));
    EXPECT_FALSE(GetActiveWindow());
    EXPECT_TRUE(desk.PumpUntilIdle());
    EXPECT_TRUE(desk.SaveScreenshot("controls_menu_desktop_click.png"));
    auto shot = desk.CaptureScreen();
    ASSERT_TRUE(shot);
    // Nothing of the menu is left on the screen.
    EXPECT_EQ(At(*shot, first.left + 8, first.top + first.Height() / 2), GetSysColor(COLOR_BTNFACE));
}

// The X clipboard's text as another program reads it.
std::string OtherProgramReads(testsupport::DesktopSession& desk) {
    const testsupport::TestFolder folder("controls_desktop_clipboard");
    const std::string file = (folder.Path() / "clipboard.txt").string();
    if (!desk.Shell("xclip -o -selection clipboard > '" + file + "'")) {
        return "(nothing)";
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text typed through xdotool (digits with a decimal point, Chinese through the
// text input), selection with Shift and the arrows, and Ctrl+C / Ctrl+V / Ctrl+X
// exchanging text with another program through the X clipboard.
TEST_F(ControlsDesktop, TypedTextGoesToAndComesFromOtherProgramsThroughTheClipboard) {
    if (testsupport::FindProgram("xclip").empty()) {
        GTEST_SKIP() << "xclip is not installed";
    }
    HWND edit =
        Child(WC_EDIT, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, RECT::FromSize(20, 20, 260, 24), 1);
    desk.PumpUntilIdle();
    auto text = [&] { return GetWindowTextOf(edit); };
    auto textIs = [&](std::u16string_view want) {
        return desk.PumpUntil([&] { return text() == want; }, 8000ms);
    };
    POINT inside{10, 12};
    ClientToScreen(edit, &inside);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(inside.x), N(inside.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }, 8000ms));

    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "12.50 "}));
    ASSERT_TRUE(desk.Xdotool({"key", "KP_3", "KP_Decimal", "KP_5"}));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "80", " 钢筋"}));
    EXPECT_TRUE(textIs(u"12.50 3.5 钢筋"));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("controls_edit_typed.png"));

    // Shift+Left twice selects the Chinese word; Ctrl+C gives it to the others.
    ASSERT_TRUE(desk.Xdotool({"key", "shift+Left", "shift+Left", "ctrl+c"}));
    desk.PumpUntilIdle();
    DWORD s0 = 0, s1 = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s0), reinterpret_cast<LPARAM>(&s1));
    EXPECT_EQ(s0, 10u);
    EXPECT_EQ(s1, 12u);
    EXPECT_EQ(OtherProgramReads(desk), "钢筋");

    // Text another program put on the clipboard replaces the selection.
    ASSERT_TRUE(desk.Shell("printf '%s' 'HRB400 螺纹钢' | xclip -selection clipboard -i"));
    ASSERT_TRUE(desk.Xdotool({"key", "ctrl+v"}));
    EXPECT_TRUE(textIs(u"12.50 3.5 HRB400 螺纹钢"));

    // Cut and undo, then Home and Delete.
    ASSERT_TRUE(desk.Xdotool({"key", "shift+Home", "ctrl+x"}));
    EXPECT_TRUE(textIs(u""));
    EXPECT_EQ(OtherProgramReads(desk), "12.50 3.5 HRB400 螺纹钢");
    ASSERT_TRUE(desk.Xdotool({"key", "ctrl+z", "Home", "Delete"}));
    EXPECT_TRUE(textIs(u"2.50 3.5 HRB400 螺纹钢"));
}

// A line typed with the Tab key and rows pasted from a spreadsheet (Tabs
// between the cells, line ends between the rows) line up at the tab stops of a
// multi-line edit; Ctrl+A then selects everything and typing replaces it.
TEST_F(ControlsDesktop, TabbedRowsLineUpInAMultiLineEditAndCtrlAReplacesThem) {
    HWND edit = Child(WC_EDIT, u"",
                      WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                      RECT::FromSize(20, 20, 460, 120), 1);
    desk.PumpUntilIdle();
    auto textIs = [&](std::u16string_view want) {
        return desk.PumpUntil([&] { return GetWindowTextOf(edit) == want; }, 8000ms);
    };
    POINT inside{10, 10};
    ClientToScreen(edit, &inside);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(inside.x), N(inside.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == edit; }, 8000ms));

    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "HRB400"}));
    ASSERT_TRUE(desk.Xdotool({"key", "Tab"}));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "4120"}));
    ASSERT_TRUE(desk.Xdotool({"key", "Tab", "t", "Return"}));
    std::u16string rows = u"HRB400\t4120\tt\r\n";
    ASSERT_TRUE(textIs(rows));
    if (!testsupport::FindProgram("xclip").empty()) {
        ASSERT_TRUE(
            desk.Shell("printf 'P.O42.5\\t386\\tt\\nHPB300\\t4010\\tt\\n' | xclip -selection clipboard -i"));
        ASSERT_TRUE(desk.Xdotool({"key", "ctrl+v"}));
        rows += u"P.O42.5\t386\tt\r\nHPB300\t4010\tt\r\n";
        ASSERT_TRUE(textIs(rows));
    }
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("controls_edit_tabs.png"));

    // Every cell after a Tab starts at a stop: every 32 dialog units, 8 average widths.
    TEXTMETRICW tm = GuiFontMetrics(edit);
    int stop = 8 * tm.tmAveCharWidth;
    auto pos = [&](std::size_t index) {
        LRESULT p = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
        return POINT{GET_X_LPARAM(p), GET_Y_LPARAM(p)};
    };
    int row = 0;
    for (std::size_t lineStart = 0; lineStart < rows.size(); ++row) {
        std::size_t tab1 = rows.find(u'\t', lineStart), tab2 = rows.find(u'\t', tab1 + 1);
        EXPECT_EQ(pos(tab1 + 1).x, 1 + stop) << "row " << row;
        EXPECT_EQ(pos(tab2 + 1).x, 1 + 2 * stop) << "row " << row;
        lineStart = rows.find(u"\r\n", tab2) + 2;
    }
    // On the screen the first Tab's room is blank and the next cell has ink.
    auto shot = desk.CaptureScreen();
    ASSERT_TRUE(shot);
    auto screen = [&](POINT p) {
        ClientToScreen(edit, &p);
        return p;
    };
    // The pixels not of the window's colour in the first line from client x0 to x1.
    auto inkBetween = [&](int x0, int x1) {
        POINT from = screen({x0, 0}), to = screen({x1, tm.tmHeight});
        int ink = 0;
        for (int y = from.y; y < to.y; ++y) {
            for (int x = from.x; x < to.x; ++x) {
                ink += At(*shot, x, y) != GetSysColor(COLOR_WINDOW);
            }
        }
        return ink;
    };
    EXPECT_EQ(inkBetween(pos(6).x + 2, 1 + stop - 1), 0) << "the Tab after \"HRB400\"";
    EXPECT_GT(inkBetween(1 + stop, pos(8).x), 0) << "\"41\" after the Tab";

    // Ctrl+A selects the whole text (the highlight fills the Tabs' room too);
    // what is typed then replaces it.
    ASSERT_TRUE(desk.Xdotool({"key", "ctrl+a"}));
    DWORD s0 = 1, s1 = 0;
    EXPECT_TRUE(desk.PumpUntil([&] {
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s0), reinterpret_cast<LPARAM>(&s1));
        return s0 == 0 && s1 == rows.size();
    }));
    EXPECT_EQ(GetWindowTextOf(edit), rows) << "Ctrl+A types nothing";
    desk.PumpUntilIdle();
    shot = desk.CaptureScreen();
    ASSERT_TRUE(shot);
    POINT inGap = screen({1 + stop - 4, tm.tmHeight / 2});
    EXPECT_EQ(testsupport::ColorText(At(*shot, inGap.x, inGap.y)),
              testsupport::ColorText(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_TRUE(desk.SaveScreenshot("controls_edit_select_all.png"));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "40", "HRB500"}));
    EXPECT_TRUE(textIs(u"HRB500"));
}

} // namespace
