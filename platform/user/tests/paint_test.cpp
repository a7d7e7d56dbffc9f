/*
 * Checks what ends up as pixels when windows are invalidated, restacked, clipped or drawn on
 * through a held DC. Most tests build a parent and child whose WM_PAINT handlers fill with a
 * colour read from a window property, so changing the property has no visible effect until
 * something makes the window repaint. Pump delivers the pending paints; the tests then compare the
 * rectangles logged by the handlers and the pixels read from the headless backend. Those logs are
 * emptied at the end of the set-up, so the counts a test sees are its own. The last test instead
 * reads the backend's list of presents, to see what is sent to the screen.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/display/HeadlessBackend.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/WindowManager.h"
#include "platform/user/tests/Recorder.h"

using namespace usertest;

namespace display {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of the type it prints. Without it a failed comparison would show the raw bytes of each present.
void PrintTo(const HeadlessBackend::Presented& p, std::ostream* os) {
    *os << "window " << p.hwnd.value << " at (" << p.dirty.left << ", " << p.dirty.top << ")-(" << p.dirty.right
        << ", " << p.dirty.bottom << ")";
}
} // namespace display

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);

// A window that fills what it is asked to paint with its colour (a property).
Handler Painter(std::vector<RECT>* painted) {
    // The handler keeps the bare pointer, so the vector must outlive every message the window can
    // still get. A null pointer means the paints are not logged.
    return [painted](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) {
            return std::nullopt;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT all;
        GetClientRect(h, &all);
        // The colour is looked up at each paint, not when the handler is made, which lets a test
        // change it later without installing a new handler.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetPropW(h, u"colour").value));
        FillRect(dc, &all, brush); // the DC keeps it to the invalid part
        DeleteObject(brush);
        EndPaint(h, &ps);
        if (painted) {
            // The rectangle is in the client coordinates of the painted window, so a child's log
            // starts from its own corner.
            painted->push_back(ps.rcPaint);
        }
        return 0;
    };
}

class Paint : public Fixture {
protected:
    // The child covers (50, 50)-(150, 150) of the parent's client area. Properties and handlers go
    // in before the Pump, so the first paint already uses them; the logs are cleared last to drop
    // that first paint.
    void Build(DWORD topStyle) {
        top = Top(100, 100, 200, 200, topStyle);
        child = Child(top, 50, 50, 100, 100);
        SetPropW(top, u"colour", HANDLE{kRed});
        SetPropW(child, u"colour", HANDLE{kBlue});
        Handlers()[top] = Painter(&topPaints);
        Handlers()[child] = Painter(&childPaints);
        headless.Pump();
        topPaints.clear();
        childPaints.clear();
    }
    HWND top, child;
    std::vector<RECT> topPaints, childPaints;
};

TEST_F(Paint, OnlyTheInvalidRegionIsPaintedAndChildrenAreClippedOut) {
    Build(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    EXPECT_EQ(headless.PixelAt(top, 10, 10), kRed);
    EXPECT_EQ(headless.PixelAt(child, 10, 10), kBlue);

    SetPropW(top, u"colour", HANDLE{kYellow});
    // This rectangle straddles the child's corner at (50, 50): (45, 45) is parent, (55, 55) is
    // child, and (30, 30) lies outside it altogether.
    RECT r{40, 40, 60, 60};
    InvalidateRect(top, &r, TRUE);
    headless.Pump();
    EXPECT_EQ(topPaints, (std::vector<RECT>{r}));
    EXPECT_TRUE(childPaints.empty()) << "with WS_CLIPCHILDREN the child keeps its pixels";
    EXPECT_EQ(headless.PixelAt(top, 45, 45), kYellow);
    EXPECT_EQ(headless.PixelAt(top, 55, 55), kBlue) << "inside the child: clipped";
    EXPECT_EQ(headless.PixelAt(top, 30, 30), kRed) << "outside the invalid region";
}

TEST_F(Paint, WithoutClipChildrenTheOverlappedChildRepaintsAfterItsParent) {
    Build(WS_POPUP | WS_VISIBLE);
    SetPropW(top, u"colour", HANDLE{kYellow});
    RECT r{40, 40, 60, 60};
    InvalidateRect(top, &r, TRUE);
    headless.Pump();
    EXPECT_EQ(topPaints.size(), 1u);
    // The part of the child under the invalid rectangle runs from 50 to 60 in the parent, which is
    // 0 to 10 in the child's own coordinates.
    EXPECT_EQ(childPaints, (std::vector<RECT>{{0, 0, 10, 10}}));
    EXPECT_EQ(headless.PixelAt(top, 55, 55), kBlue);
    EXPECT_EQ(headless.PixelAt(top, 45, 45), kYellow);
}

TEST_F(Paint, SiblingsClipEachOtherWithClipSiblingsAndWindowRegionsClipDrawing) {
    Build(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND over = Child(top, 0, 0, 60, 60, WS_CHILD | WS_VISIBLE);
    // The two SWP flags make the zero position and size ignored, so the call changes the stacking
    // and nothing else. The raised window overlaps the child in (50, 50)-(60, 60) of the parent.
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetPropW(over, u"colour", HANDLE{kYellow});
    Handlers()[over] = Painter(nullptr);
    headless.Pump();
    SetPropW(child, u"colour", HANDLE{kRed});
    InvalidateRect(child, nullptr, TRUE);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(top, 55, 55), kYellow) << "the sibling above is clipped out";
    EXPECT_EQ(headless.PixelAt(top, 65, 65), kRed);

    // The region is in the child's coordinates, so the parent shows through at the child's (20,
    // 20). The redraw asked for with TRUE is painted at the Pump below, which is why the colour
    // set in between is the one used.
    SetWindowRgn(child, CreateRectRgn(50, 50, 100, 100), TRUE);
    SetPropW(child, u"colour", HANDLE{kBlue});
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(child, 60, 60), kBlue);
    EXPECT_EQ(headless.PixelAt(child, 20, 20), kRed) << "outside the child's region the parent shows";
}

// A change of the stacking order repaints where it shows: a child sent to the
// bottom gives the siblings it covered their pixels back, one brought to the
// top draws over them.
TEST_F(Paint, ChangingTheStackingOrderRepaintsTheOverlap) {
    Build(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND over = Child(top, 0, 0, 60, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetPropW(over, u"colour", HANDLE{kYellow});
    Handlers()[over] = Painter(nullptr);
    headless.Pump();
    ASSERT_EQ(headless.PixelAt(top, 55, 55), kYellow);
    // Now the child is above in the overlap, so (55, 55) turns blue, while (20, 20) lies outside
    // the child and stays yellow.
    SetWindowPos(over, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(top, 55, 55), kBlue) << "the child it covered shows again";
    EXPECT_EQ(headless.PixelAt(top, 20, 20), kYellow);
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(top, 55, 55), kYellow);
}

TEST_F(Paint, ValidationUpdateWindowAndRedrawWindow) {
    Build(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    InvalidateRect(top, nullptr, FALSE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
    EXPECT_EQ(u, (RECT{0, 0, 200, 200}));
    // A null rectangle validates the whole client area. With no update region left, the Pump has
    // no WM_PAINT to deliver.
    ValidateRect(top, nullptr);
    EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
    headless.Pump();
    EXPECT_TRUE(topPaints.empty());

    RECT part{0, 0, 5, 5};
    InvalidateRect(top, &part, FALSE);
    UpdateWindow(top); // paints at once, without the queue
    EXPECT_EQ(topPaints.size(), 1u);

    // RDW_UPDATENOW paints before the call returns, so the counts are checked without a Pump. The
    // child's count of 1 also shows that the parent's earlier paint left it alone.
    RedrawWindow(top, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(topPaints.size(), 2u);
    EXPECT_EQ(childPaints.size(), 1u);
}

TEST_F(Paint, WindowDCsAreClippedToTheClientAreaAndBadReleasesFailQuietly) {
    Build(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HDC dc = GetDC(child);
    ASSERT_TRUE(dc);
    // Larger than the child on all sides, so the clipping alone decides where the fill stops; (49,
    // 49) in the parent is the pixel just outside the child's corner.
    RECT everything{-50, -50, 500, 500};
    HBRUSH yellow = CreateSolidBrush(kYellow);
    FillRect(dc, &everything, yellow);
    DeleteObject(yellow);
    EXPECT_EQ(headless.PixelAt(child, 0, 0), kYellow);
    EXPECT_EQ(headless.PixelAt(top, 49, 49), kRed) << "nothing outside the child's client area";
    EXPECT_EQ(ReleaseDC(top, dc), 0) << "not a DC of that window";
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    EXPECT_EQ(ReleaseDC(child, dc), 0) << "released twice";
    PAINTSTRUCT ps{};
    EXPECT_FALSE(EndPaint(child, &ps));
    // Outside WM_PAINT, with nothing invalid, BeginPaint gives a DC that draws nothing.
    HDC none = BeginPaint(child, &ps);
    ASSERT_TRUE(none);
    EXPECT_TRUE(IsRectEmpty(&ps.rcPaint));
    EXPECT_TRUE(EndPaint(child, &ps));
    EXPECT_FALSE(EndPaint(child, &ps));
    // Counted before the DC is taken, so an equal count after DestroyWindow means the unreleased
    // DC went too.
    std::size_t dcs = gdi::LiveDCCount();
    HDC leaked = GetDC(child);
    (void)leaked;
    DestroyWindow(child);
    EXPECT_EQ(gdi::LiveDCCount(), dcs) << "the DCs of a window end with it";
}

TEST_F(Paint, TheFrameAndCaptionAreDrawnByTheLayer) {
    HWND framed = Top(10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    headless.Pump();
    const gdi::Bitmap* pixels = headless.Pixels(framed);
    ASSERT_NE(pixels, nullptr);
    RECT client;
    GetClientRect(framed, &client);
    // Width 300 - 2 * 4 = 292; height 200 - 2 * 4 - 22 = 170.
    EXPECT_EQ(client, (RECT{0, 0, 292, 170})) << "4-pixel frame, 22-pixel caption";
    COLORREF caption = gdi::ColorRefFromPixel(pixels->GetPixel(150, 12));
    EXPECT_EQ(caption, GetSysColor(COLOR_ACTIVECAPTION));
    // Hit tests take screen coordinates, and the window starts at (10, 10): (160, 25) is (150, 15)
    // inside it, in the caption, and (11, 100) is (1, 90), on the left frame.
    EXPECT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(160, 25)), HTCAPTION);
    EXPECT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(11, 100)), HTLEFT);
    EXPECT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(300, 20)), HTCLOSE);
    EXPECT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(150, 150)), HTCLIENT);
    headless.SavePng(framed, "user_frame.png");
}

// What goes to the screen while nothing happens: a blink of the caret shows
// the caret's rectangle and nothing else, and a window DC held for drawing
// outside paints (as scroll bars and tips keep one) shows only once it drew.
TEST_F(Paint, IdleTimeShowsOnlyWhatChanged) {
    Build(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    auto& presents = headless.Backend().Presents();
    using Presented = display::HeadlessBackend::Presented;
    HDC kept = GetDC(child);
    ASSERT_TRUE(kept);
    headless.Pump();
    presents.clear();
    headless.Advance(5000);
    EXPECT_EQ(presents, std::vector<Presented>{}) << "nothing drew, nothing shows";

    RECT dot{5, 5, 15, 15};
    HBRUSH brush = CreateSolidBrush(kYellow);
    FillRect(kept, &dot, brush);
    DeleteObject(brush);
    headless.Pump();
    // The present covers the child's whole client area, 50 to 150 in the top window, though the
    // dot is only 10 by 10. It is reported for the top window, not for the child.
    EXPECT_EQ(presents, (std::vector<Presented>{{top, gdi::Rect{50, 50, 150, 150}}})) << "the drawing shows";
    presents.clear();
    headless.Advance(5000);
    EXPECT_EQ(presents, std::vector<Presented>{}) << "once";

    ASSERT_TRUE(CreateCaret(child, HBITMAP{}, 2, 16));
    SetCaretPos(9, 5);
    ShowCaret(child);
    headless.Pump();
    // Drops the present made by showing the caret, so that the four blink periods below account
    // for exactly four entries.
    presents.clear();
    headless.Advance(4 * GetCaretBlinkTime());
    const Presented blink{top, gdi::Rect::FromSize(50 + 9, 50 + 5, 2, 16)};
    EXPECT_EQ(presents, std::vector<Presented>(4, blink)) << "each blink shows the caret alone";
    DestroyCaret();
    ReleaseDC(child, kept);
}

} // namespace
