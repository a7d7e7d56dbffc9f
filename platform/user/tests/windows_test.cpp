/*
 * Checks the life of windows in the headless window manager: handles, focus, destruction, the
 * window tree, hit testing, placement and painting. Tests build small trees through the fixture,
 * act on them with ordinary window calls, then compare returned state or the messages that reached
 * the windows. Per-window handlers let a test step into the middle of an operation, to veto, alter
 * or interrupt it. Where earlier messages would disturb a count, the queue is pumped or the log
 * cleared first.
 */
#include <gtest/gtest.h>

#include "platform/user/WindowManager.h"
#include "platform/user/tests/Recorder.h"

using namespace usertest;

namespace {

class Windows : public Fixture {};

TEST_F(Windows, StaleHandleStaysDeadWhenItsSlotIsReused) {
    HWND first = Top(0, 0, 50, 50);
    ASSERT_TRUE(IsWindow(first));
    ASSERT_TRUE(DestroyWindow(first));
    HWND second = Top(0, 0, 50, 50);
    ASSERT_TRUE(IsWindow(second));
    // The low 32 bits name the slot and come back with the new window. The handles still compare
    // unequal, so the difference lies in the upper bits, and that is what keeps the old handle
    // dead.
    EXPECT_EQ(first.value & 0xFFFFFFFFu, second.value & 0xFFFFFFFFu) << "the slot should be reused";
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(first == second);
    // Every call on the dead handle fails quietly.
    EXPECT_EQ(SendMessageW(first, WM_USER, 1, 2), 0);
    EXPECT_FALSE(PostMessageW(first, WM_USER, 0, 0));
    EXPECT_EQ(SetWindowLongPtrW(first, GWLP_USERDATA, 7), 0);
    // The write through the dead handle must not land in the window that now occupies the slot.
    EXPECT_EQ(GetWindowLongPtrW(second, GWLP_USERDATA), 0);
    EXPECT_FALSE(GetDC(first));
    EXPECT_FALSE(SetWindowPos(first, HWND_TOP, 0, 0, 1, 1, 0));
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_FALSE(SetTimer(first, 1, 10, nullptr));
    EXPECT_FALSE(SetPropW(first, u"x", HANDLE{1}));
}

TEST_F(Windows, HidingAChildThatHoldsTheFocusGivesTheFocusToItsParent) {
    HWND top = Top(0, 0, 100, 100);
    HWND panel = Child(top, 0, 0, 80, 80);
    HWND field = Child(panel, 5, 5, 20, 20);
    SetFocus(field);
    headless.Pump();
    Log().clear();
    // The panel is hidden, not the field that holds the focus. The panel cannot take the focus
    // itself, so it passes to the panel's parent, and WM_KILLFOCUS names that window in wParam.
    EXPECT_TRUE(ShowWindow(panel, SW_HIDE));
    EXPECT_EQ(GetFocus(), top) << "the parent of the hidden window";
    EXPECT_EQ(LogOf(field, {WM_KILLFOCUS}),
              (std::vector<Msg>{{field, WM_KILLFOCUS, static_cast<WPARAM>(top.value), 0}}));
    headless.PressKey('A');
    headless.Pump();
    EXPECT_TRUE(LogOf(field, {WM_KEYDOWN}).empty()) << "no keys for a hidden window";
}

TEST_F(Windows, DestroyingATreeSendsDestroyTopDownAndNcDestroyBottomUp) {
    HWND top = Top(0, 0, 100, 100);
    HWND a = Child(top, 0, 0, 10, 10);
    HWND b = Child(a, 0, 0, 5, 5);
    HWND c = Child(top, 20, 0, 10, 10);
    std::vector<Msg> seen;
    int stillWindows = 0;
    for (HWND h : {top, a, b, c}) {
        SetWindowLongPtrW(h, GWLP_USERDATA, 99);
        Handlers()[h] = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_DESTROY || m == WM_NCDESTROY) {
                // The parameters are stored as zero so that the comparison below rests on window
                // and message alone.
                seen.push_back({w, m, 0, 0});
                // Until its WM_NCDESTROY is handled the window is still a window.
                stillWindows += IsWindow(w) && GetWindowLongPtrW(w, GWLP_USERDATA) == 99;
                EXPECT_FALSE(DestroyWindow(w)) << "already on its way";
            }
            return std::nullopt;
        };
    }
    ASSERT_TRUE(DestroyWindow(top));
    // The walk is depth first: the branch of a, including b, is finished before c hears anything.
    // The top window gets the first WM_DESTROY and the last WM_NCDESTROY.
    std::vector<Msg> expected = {{top, WM_DESTROY}, {a, WM_DESTROY}, {b, WM_DESTROY},   {b, WM_NCDESTROY},
                                 {a, WM_NCDESTROY}, {c, WM_DESTROY}, {c, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    // Four windows with two messages each, and in each of the eight the window was still valid and
    // kept its user data.
    EXPECT_EQ(stillWindows, 8);
    for (HWND h : {top, a, b, c}) {
        EXPECT_FALSE(IsWindow(h));
    }
}

TEST_F(Windows, DestroyFromInsideItsOwnHandlerWaitsUntilTheHandlerReturns) {
    HWND top = Top(0, 0, 100, 100);
    HWND child = Child(top, 0, 0, 10, 10);
    std::vector<std::string> trace;
    Handlers()[child] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            // Destroys the parent while the child's handler is still on the stack. The teardown of
            // the child has to wait, or the rest of this handler would work on a dead window; the
            // trace shows WM_DESTROY only after "handler ends".
            DestroyWindow(GetParent(h));
            trace.push_back(IsWindow(h) ? "alive after DestroyWindow" : "gone");
            SetWindowLongPtrW(h, GWLP_USERDATA, 5); // still safe to use
            trace.push_back("handler ends");
            return 0;
        }
        if (m == WM_DESTROY) {
            trace.push_back("WM_DESTROY");
        }
        return std::nullopt;
    };
    SendMessageW(child, WM_USER, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"alive after DestroyWindow", "handler ends", "WM_DESTROY"}));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(Windows, CreateFailsWhenTheProcedureRefusesAndForUnknownClasses) {
    EXPECT_FALSE(
        CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{}, nullptr));
    HWND dead;
    WNDCLASSEXW c;
    c.lpszClassName = u"Refuses";
    c.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Answering WM_CREATE with -1 refuses the window, so the create call returns an empty
        // handle.
        return m == WM_CREATE ? -1 : DefWindowProcW(h, m, w, l);
    };
    ASSERT_TRUE(RegisterClassExW(&c));
    EXPECT_FALSE(RegisterClassExW(&c)) << "a class name is registered once";
    EXPECT_FALSE(
        CreateWindowExW(0, u"refuses", u"", WS_POPUP, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{}, nullptr));
    EXPECT_FALSE(IsWindow(dead));
    EXPECT_FALSE(Child(HWND{}, 0, 0, 1, 1)) << "a child needs a live parent";
}

TEST_F(Windows, TreeDataTextAndProperties) {
    HWND top = Top(100, 50, 200, 100, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND child = Child(top, 10, 20, 30, 40, WS_CHILD | WS_VISIBLE, 42);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetDlgItem(top, 42), child);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), top);
    EXPECT_EQ(GetClassNameOf(child), u"Rec");
    EXPECT_TRUE(IsChild(top, child));
    RECT r;
    GetClientRect(top, &r);
    EXPECT_EQ(r, (RECT{0, 0, 198, 98})) << "a border takes one pixel on each side";
    GetWindowRect(child, &r);
    // The top window starts at 100, 50 and its border takes one pixel, so its client area starts
    // at 101, 51. Adding the child's 10, 20 gives 111, 71, and its size of 30 by 40 gives 141,
    // 111.
    EXPECT_EQ(r, (RECT{111, 71, 141, 111}));
    POINT p{0, 0};
    ClientToScreen(child, &p);
    EXPECT_EQ(p, (POINT{111, 71}));
    // Takes the client origin away again: 111 - 101 = 10 and 71 - 51 = 20, the child's position in
    // its parent.
    ScreenToClient(top, &p);
    EXPECT_EQ(p, (POINT{10, 20}));

    EXPECT_TRUE(SetWindowTextW(top, u"标题"));
    EXPECT_EQ(GetWindowTextOf(top), u"标题");
    EXPECT_EQ(GetWindowTextLengthW(top), 2);

    // Set through the narrow call and read through the wide one in another case, so both forms
    // must lead to the same entry. Removing it hands back the stored value.
    EXPECT_TRUE(SetPropA(child, "12#3C", HANDLE{77}));
    EXPECT_EQ(GetPropW(child, u"12#3c").value, 77u) << "property names ignore case";
    EXPECT_EQ(RemovePropW(child, u"12#3C").value, 77u);
    EXPECT_FALSE(GetPropW(child, u"12#3C"));

    EXPECT_TRUE(user::SetWindowSlot(child, "hook", 5));
    ASSERT_NE(user::GetWindowSlot(child, "hook"), nullptr);
    // The slot holds a std::any, so the cast must name the stored type exactly; a different type
    // would throw.
    EXPECT_EQ(std::any_cast<int>(*user::GetWindowSlot(child, "hook")), 5);

    SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP);
    HWND other = Top(0, 0, 10, 10);
    // SetParent returns the previous parent. The child takes its control id along, so the old
    // parent no longer finds 42.
    EXPECT_EQ(SetParent(child, other), top);
    EXPECT_EQ(GetParent(child), other);
    EXPECT_FALSE(GetDlgItem(top, 42));
}

TEST_F(Windows, WindowRegionLimitsHitTests) {
    HWND top = Top(100, 100, 200, 200);
    HWND child = Child(top, 0, 0, 100, 100);
    // The region is in the child's own coordinates and belongs to the window once set, so it is
    // not deleted here, unlike the copy made below.
    SetWindowRgn(child, CreateEllipticRgn(0, 0, 100, 100), TRUE);
    EXPECT_EQ(WindowFromPoint({150, 150}), child);
    // This is 2, 2 inside the child, about 68 from the centre at 50, 50, while the ellipse reaches
    // only 50.
    EXPECT_EQ(WindowFromPoint({102, 102}), top) << "the corner lies outside the ellipse";
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(child, copy), COMPLEXREGION);
    DeleteObject(copy);
    // An empty region handle lifts the limit, and the corner belongs to the child again.
    SetWindowRgn(child, HRGN{}, TRUE);
    EXPECT_EQ(WindowFromPoint({102, 102}), child);
    EXPECT_EQ(WindowFromPoint({5, 5}), GetDesktopWindow());
}

TEST_F(Windows, ZOrderDecidesWhoGetsThePointAndHiddenOrDisabledChildrenAreSkipped) {
    HWND top = Top(0, 0, 100, 100);
    HWND a = Child(top, 0, 0, 50, 50);
    HWND b = Child(top, 25, 25, 50, 50);
    // The point lies in both children, since a covers 0 to 50 and b covers 25 to 75 in each
    // direction. Only their order decides.
    EXPECT_EQ(WindowFromPoint({30, 30}), a) << "the first child is on top";
    // The two flags make the zero position and size count for nothing, so only the order changes.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint({30, 30}), b);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    ShowWindow(b, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(b));
    EXPECT_EQ(WindowFromPoint({30, 30}), a);
    EnableWindow(a, FALSE);
    // With b still hidden and a now disabled, the point falls through to the parent.
    EXPECT_EQ(WindowFromPoint({30, 30}), top);
}

TEST_F(Windows, SetWindowPosReportsTheChangeAndMovesThePixelsOfTopLevelWindows) {
    HWND top = Top(0, 0, 100, 100);
    Log().clear();
    Handlers()[top] = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGING) {
            // Replaces the requested width of 120 before the move takes effect, so the right edge
            // ends at 10 + 150 = 160 while the height stays 80.
            LParamAs<WINDOWPOS>(l)->cx = 150; // the window may change what is asked
        }
        return std::nullopt;
    };
    MoveWindow(top, 10, 20, 120, 80, TRUE);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r, (RECT{10, 20, 160, 100}));
    auto sizes = LogOf(top, {WM_SIZE, WM_MOVE});
    ASSERT_EQ(sizes.size(), 2u);
    // The move is reported before the size, and the size message carries the altered width.
    EXPECT_EQ(sizes[0].message, WM_MOVE);
    EXPECT_EQ(sizes[1].lParam, MAKELPARAM(150, 80));
    const gdi::Bitmap* pixels = headless.Pixels(top);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->Width(), 150);
    EXPECT_EQ(pixels->Height(), 80);
}

TEST_F(Windows, MaximiseToTheWorkAreaMinimiseAndRestore) {
    HWND w = Top(30, 40, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    headless.Pump();
    Log().clear();
    ShowWindow(w, SW_MAXIMIZE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r, (RECT{0, 0, 1280, 984}));
    EXPECT_TRUE(IsZoomed(w));
    auto sizes = LogOf(w, {WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    // The normal placement survives maximising: 30 + 300 = 330 and 40 + 200 = 240.
    EXPECT_EQ(r, (RECT{30, 40, 330, 240}));
    EXPECT_FALSE(IsZoomed(w));

    Log().clear();
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(LogOf(w, {WM_SIZE}), (std::vector<Msg>{{w, WM_SIZE, SIZE_MINIMIZED, 0}}));
    // Minimising the only window leaves none active; restoring it makes it active again.
    EXPECT_FALSE(GetActiveWindow());
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(GetActiveWindow(), w);

    // A double click on the caption toggles the maximised state.
    POINT caption{150, 50};
    for (int i = 0; i < 2; ++i) {
        user::WindowManager::Instance().InjectMouseMove(caption);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, true, caption);
        user::WindowManager::Instance().InjectMouseButton(user::MouseButton::Left, false, caption);
    }
    headless.Pump();
    EXPECT_TRUE(IsZoomed(w));
}

TEST_F(Windows, AFailingDestroyHandlerStillLeavesNoWindowBehind) {
    HWND top = Top(0, 0, 100, 100);
    HWND a = Child(top, 0, 0, 10, 10);
    HWND b = Child(top, 20, 0, 10, 10);
    Handlers()[a] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) {
            throw std::runtime_error("handler failed");
        }
        return std::nullopt;
    };
    // The exception reaches the caller, but only after the teardown is complete. Even b, whose
    // turn comes after the failing a, must be gone, as must the parent.
    EXPECT_THROW(DestroyWindow(top), std::runtime_error);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(Windows, AdjustWindowRectEnumWindowsAndRedrawSwitch) {
    RECT r{0, 0, 200, 100};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // The frame adds 4 on each side and at the bottom, and 26 at the top, so 200 by 100 grows to
    // 208 by 130. A window of that size gets back the client area first asked for.
    EXPECT_EQ(r, (RECT{-4, -26, 204, 104}));
    HWND w = Top(0, 0, r.right - r.left, r.bottom - r.top, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 200, 100}));

    HWND other = Top(0, 0, 10, 10);
    std::vector<HWND> tops;
    static std::vector<HWND>* out;
    // The callback has no captures and so reaches the local list through a static pointer, which
    // must be set before the enumeration starts.
    out = &tops;
    EnumWindows(
        [](HWND h, LPARAM) -> BOOL {
            out->push_back(h);
            return TRUE;
        },
        0);
    // Windows are listed from the top down, and the newer one lies above the older.
    EXPECT_EQ(tops, (std::vector<HWND>{other, w}));

    headless.Pump();
    Log().clear();
    // While redrawing is off, invalidating the window brings no WM_PAINT. Once it is on again, the
    // next invalidation leads to exactly one.
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    headless.Pump();
    EXPECT_TRUE(LogOf(w, {WM_PAINT}).empty());
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w, nullptr, TRUE);
    headless.Pump();
    EXPECT_EQ(LogOf(w, {WM_PAINT}).size(), 1u);
}

} // namespace
