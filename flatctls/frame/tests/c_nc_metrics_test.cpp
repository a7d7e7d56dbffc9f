// Non-client metrics and the size and move notifier on headless windows: the
// metrics before and after reading, the fonts made from them, a real drag of a
// window's edge whose rectangle the Sizing handler rewrites, activation, and a
// notifier released without Detach.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flatctls/frame/cNCMetrics.h"
#include "flatctls/frame/cSizeMoveHelper.h"
#include "flatctls/frame/tests/WindowServicesSupport.h"

namespace quensel::testing {
namespace {

using ::testing::ElementsAre;

TEST(NCMetrics, EverythingIsZeroUntilRead) {
    display::Headless headless;
    cNCMetrics m;
    for (int32_t v : {m.CaptionHeight(), m.CaptionWIdth(), m.MenuHeight(), m.MenuWidth(), m.ScrollHeight(),
                      m.ScrollWidth(), m.SMCaptionHeight(), m.SMCaptionWIdth(), m.BorderWidth()}) {
        EXPECT_EQ(v, 0);
    }
    // A font from the all-zero record still exists.
    HFONT f = m.Font(0, efnCaption);
    EXPECT_TRUE(f);
    // The caller owns the font that Font returns and has to delete it.
    DeleteObject(f);
}

TEST(NCMetrics, TheGettersGiveTheSystemsValues) {
    display::Headless headless;
    cNCMetrics m;
    ASSERT_TRUE(m.GetMetrics());
    NONCLIENTMETRICSA system;
    ASSERT_TRUE(SystemParametersInfoUser(SPI_GETNONCLIENTMETRICS, 0, &system, 0));
    // The scroll bar sizes are checked against GetSystemMetrics, a source apart from the record
    // used for the remaining values.
    EXPECT_EQ(m.ScrollWidth(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(m.ScrollHeight(), GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(m.CaptionHeight(), system.iCaptionHeight);
    EXPECT_EQ(m.CaptionWIdth(), system.iCaptionWidth);
    EXPECT_EQ(m.MenuHeight(), system.iMenuHeight);
    EXPECT_EQ(m.MenuWidth(), system.iMenuWidth);
    EXPECT_EQ(m.SMCaptionHeight(), system.iSmCaptionHeight);
    EXPECT_EQ(m.SMCaptionWIdth(), system.iSmCaptionWidth);
    EXPECT_EQ(m.BorderWidth(), system.iBorderWidth);
    // Zero is what an unread object gives, so this rules out a match of zeros on both sides.
    EXPECT_GT(m.CaptionHeight(), 0);
}

TEST(NCMetrics, FontsAreMadeFromTheStoredRecordsAndSevenGivesNone) {
    display::Headless headless;
    cNCMetrics m;
    ASSERT_TRUE(m.GetMetrics());
    // The icon title font is not part of the non-client metrics record, so the expected values
    // need a call of their own.
    LOGFONTA icon;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, 0, &icon, 0));
    NONCLIENTMETRICSA system;
    SystemParametersInfoUser(SPI_GETNONCLIENTMETRICS, 0, &system, 0);
    struct Expect {
        int32_t number;
        LONG height;
        LONG weight;
    };
    for (const Expect& e : {Expect{efnIconTitle, icon.lfHeight, icon.lfWeight},
                            Expect{efnCaption, system.lfCaptionFont.lfHeight, system.lfCaptionFont.lfWeight},
                            Expect{efnMenu, system.lfMenuFont.lfHeight, system.lfMenuFont.lfWeight},
                            Expect{efnMessage, system.lfMessageFont.lfHeight, system.lfMessageFont.lfWeight}}) {
        SCOPED_TRACE(e.number);
        HFONT f = m.Font(123, e.number);
        ASSERT_TRUE(f);
        LOGFONTA got;
        // Reads the record back from the font itself, so the check covers the font that was made.
        ASSERT_GT(GetObjectA(f, sizeof got, &got), 0);
        EXPECT_EQ(got.lfHeight, e.height);
        EXPECT_EQ(got.lfWeight, e.weight);
        DeleteObject(f);
    }
    EXPECT_FALSE(m.Font(0, 7));
    EXPECT_FALSE(m.Font(0, 0));
}

class SizeMove : public ServiceWindows {
protected:
    void SetUp() override {
        ServiceWindows::SetUp();
        // WS_THICKFRAME gives the window the sizing border that the drag test takes hold of.
        wnd = TopWindow(100, 100, 200, 150, WS_POPUP | WS_THICKFRAME | WS_VISIBLE);
        headless.Pump();
        helper = std::make_unique<cSizeMoveHelper>();
        helper->EnterSizeMove = [this] { events.push_back("enter"); };
        helper->ExitSizeMove = [this] { events.push_back("exit"); };
        helper->Activate = [this](bool byMouse) { events.push_back(byMouse ? "activate mouse" : "activate"); };
        helper->Deactivate = [this] { events.push_back("deactivate"); };
        helper->Sizing = [this](int32_t& l, int32_t& t, int32_t& w, int32_t& h) {
            events.push_back("sizing " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) +
                             "x" + std::to_string(h));
            // The arguments are left, top, width and height by reference. The handler sets the
            // width alone, so the right edge must end up 300 from the left.
            w = 300;
        };
        helper->Moving = [this](int32_t& l, int32_t& t, int32_t&, int32_t&) {
            events.push_back("moving");
            // Only the position changes here, so the whole rectangle has to shift with its size
            // kept.
            l = 10;
            t = 20;
        };
    }
    HWND wnd;
    std::unique_ptr<cSizeMoveHelper> helper;
    std::vector<std::string> events;
};

TEST_F(SizeMove, ADragOfTheRightEdgeTakesTheHandlersWidth) {
    helper->Attach(wnd);
    RECT before;
    GetWindowRect(wnd, &before);
    RECT client;
    GetClientRect(wnd, &client);
    // The right side of a RECT is exclusive, so right - 1 = 299 is the last pixel column, on the
    // sizing border. The mouse calls take client coordinates, hence the conversion below.
    POINT edge{before.right - 1, (before.top + before.bottom) / 2};
    ScreenToClient(wnd, &edge);
    headless.MouseDown(wnd, edge.x, edge.y);
    headless.MouseMove(wnd, edge.x + 40, edge.y);
    headless.MouseUp(wnd, edge.x + 40, edge.y);
    headless.Pump();
    RECT after;
    GetWindowRect(wnd, &after);
    // The move by 40 proposes a width of 200 + 40 = 240, which the handler sees. It answers 300,
    // so the right edge lands at 100 + 300 = 400 instead of 340.
    ASSERT_THAT(events, ElementsAre("enter", "sizing 100,100 240x150", "exit"));
    EXPECT_EQ(after.left, 100);
    EXPECT_EQ(after.right, 400);
    EXPECT_EQ(after.bottom - after.top, 150);
}

TEST_F(SizeMove, SizingRewritesTheRectangleWhicheverEdgeIsDragged) {
    helper->Attach(wnd);
    // Goes through all eight edges and corners. The handler's width gives right = 50 + 300 = 350
    // with left unchanged, even when the left edge is the one dragged.
    for (WPARAM e = WMSZ_LEFT; e <= WMSZ_BOTTOMRIGHT; ++e) {
        SCOPED_TRACE(e);
        RECT r{50, 60, 250, 160};
        SendMessageW(wnd, WM_SIZING, e, PointerParam(&r));
        EXPECT_EQ(r.left, 50);
        EXPECT_EQ(r.top, 60);
        EXPECT_EQ(r.right, 350);
        EXPECT_EQ(r.bottom, 160);
    }
    RECT m{50, 60, 250, 160};
    SendMessageW(wnd, WM_MOVING, 0, PointerParam(&m));
    // The width of 200 and the height of 100 are kept: right is 10 + 200 = 210 and bottom is 20 +
    // 100 = 120.
    EXPECT_EQ(m.left, 10);
    EXPECT_EQ(m.top, 20);
    EXPECT_EQ(m.right, 210);
    EXPECT_EQ(m.bottom, 120);
}

TEST_F(SizeMove, ActivationByClickByKeyboardAndDeactivation) {
    helper->Attach(wnd);
    EXPECT_FALSE(helper->Active());
    SendMessageW(wnd, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_TRUE(helper->Active());
    // The window is already active, yet this raises Activate again, now with byMouse false.
    SendMessageW(wnd, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageW(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(helper->Active());
    EXPECT_THAT(events, ElementsAre("activate mouse", "activate", "deactivate"));
}

TEST_F(SizeMove, DetachStopsTheEventsAndTheWindowsDestroyDetaches) {
    helper->Attach(wnd);
    const std::string count = "C" + std::to_string(wnd.value);
    EXPECT_EQ(GetPropA(wnd, count.c_str()).value, 7u);
    helper->Detach();
    EXPECT_EQ(GetPropA(wnd, count.c_str()).value, 0u);
    // Detach keeps the handle, so Window() still names the window it served.
    EXPECT_EQ(helper->Window(), wnd);
    SendMessageW(wnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(events.empty());
    helper->Attach(wnd);
    // This link notes the property's value when WM_DESTROY gets to it. The newest link is called
    // first, so the helper is attached once more afterwards and must have detached by the time the
    // message comes here.
    user::Subclass below(wnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_DESTROY) {
            events.push_back("count at destroy " + std::to_string(GetPropA(h, count.c_str()).value));
        }
        return DefSubclassProc(h, m, w, l);
    });
    helper->Attach(wnd); // above the test's link
    DestroyWindow(wnd);
    // The helper still reports the deactivation that the destroy causes, and reports it once
    // although Attach ran twice.
    EXPECT_THAT(events, ElementsAre("deactivate", "count at destroy 0"));
}

// Released without Detach: the window's messages reach no dead object.
TEST_F(SizeMove, ANotifierReleasedWhileAttachedGetsNoFurtherCalls) {
    helper->Attach(wnd);
    helper.reset();
    EXPECT_EQ(GetPropA(wnd, ("C" + std::to_string(wnd.value)).c_str()).value, 0u);
    // A live Sizing handler would move the right edge to 50 + 300 = 350, so an unchanged 250 shows
    // that no handler ran.
    RECT r{50, 60, 250, 160};
    SendMessageW(wnd, WM_SIZING, WMSZ_RIGHT, PointerParam(&r));
    SendMessageW(wnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(r.right, 250);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace quensel::testing
