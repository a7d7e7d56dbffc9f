// The drawing surface of a user control (persistent drawing, Cls, the pen of
// DrawStyle, the mouse pointer) and the traits a control sets for itself.
#include <gtest/gtest.h>

#include "platform/container/Screen.h"
#include "platform/container/tests/ProbeControl.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"

namespace {

using containertest::Only;
using containertest::ProbeControl;
using Log = std::vector<std::u16string>;

// Holds the headless display and a fake container for the tests that put probe controls on it,
// pump the queued messages and then read back pixels, focus, cursor or the probe's log. The
// display is a plain member, so it exists before SetUp makes the host and is still there when
// TearDown unloads and releases the host. The last pump handles what the unload has left in the
// queue.
class Surfaces : public ::testing::Test {
protected:
    void SetUp() override { host = std::make_shared<testsupport::FakeContainer>(); }
    void TearDown() override {
        host->Unload();
        host.reset();
        headless.Pump();
    }
    // Sets the traits before the control is sited, a moment that Controls().Add leaves no room
    // for. The cast back to T holds because the object was made as a T just above.
    template <class T = ProbeControl>
    T& Sited(std::u16string_view name, container::ControlTraits traits, container::Placement at) {
        auto c = std::make_shared<T>();
        c->SetControlTraits(traits);
        return static_cast<T&>(host->Controls().Site(c, name, -1, nullptr, at));
    }
    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host;
};

TEST_F(Surfaces, AutoRedrawKeepsWhatWasDrawnWithoutPaintAndClsClearsIt) {
    ProbeControl& p = host->Controls().Add<ProbeControl>(u"p", {0, 0, 600, 600}); // 40 x 40
    p.SetBackColor(RGB(255, 255, 255));
    p.SetAutoRedraw(true);
    host->Show();
    headless.Pump();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{5, 5, 15, 15};
    // FillRect leaves out the right and bottom edges, so pixels 5 to 14 turn red: (10, 10) lies
    // inside and (30, 30) outside.
    FillRect(p.hDC(), &r, red); // drawn outside any paint
    DeleteObject(red);
    // No pump follows before the pixels are read, so Refresh itself has to bring the drawing to
    // the window.
    p.Refresh();
    EXPECT_EQ(headless.PixelAt(p.hWnd(), 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(headless.PixelAt(p.hWnd(), 30, 30), RGB(255, 255, 255));
    InvalidateRect(p.hWnd(), nullptr, TRUE); // a repaint shows the kept picture
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(p.hWnd(), 10, 10), RGB(255, 0, 0));
    // With AutoRedraw on, neither showing, refreshing nor invalidating raises Paint; the window is
    // filled from the kept picture.
    EXPECT_TRUE(Only(p.log, {u"Paint"}).empty());
    p.Cls();
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(p.hWnd(), 10, 10), RGB(255, 255, 255));
}

TEST_F(Surfaces, TheDCCarriesTheForeColourAsADottedPenAndAHollowBrush) {
    ProbeControl& p = host->Controls().Add<ProbeControl>(u"p", {0, 0, 600, 600});
    p.paintColor = RGB(255, 255, 255);
    p.SetForeColor(RGB(0, 0, 0));
    p.SetDrawStyle(container::vbDot);
    // The handler selects no pen or brush, so Rectangle draws with those the control has put in
    // its DC.
    p.onPaint = [&] { Rectangle(p.hDC(), 0, 0, 40, 40); };
    host->Show();
    headless.Pump();
    int ink = 0;
    for (int x = 0; x < 20; ++x) {
        ink += headless.PixelAt(p.hWnd(), x, 0) == RGB(0, 0, 0) ? 1 : 0;
    }
    // Of the 20 pixels counted a solid pen would ink all and a missing one none; the wide bounds
    // leave the exact dot pattern open.
    EXPECT_GT(ink, 3);                                                 // dots along the top edge
    EXPECT_LT(ink, 17);                                                // with gaps between them
    EXPECT_EQ(headless.PixelAt(p.hWnd(), 20, 20), RGB(255, 255, 255)); // not filled
}

TEST_F(Surfaces, TheMousePointerShowsOverTheControlAndTheScreenPointerWins) {
    ProbeControl& p = host->Controls().Add<ProbeControl>(u"p", {0, 0, 600, 600});
    p.SetMousePointer(container::vbSizeWE);
    host->Show();
    headless.Pump();
    headless.MouseMove(p.hWnd(), 10, 10);
    headless.Pump();
    EXPECT_EQ(headless.Backend().CurrentCursor(), LoadCursorW(HINSTANCE{}, IDC_SIZEWE));
    container::Screen.SetMousePointer(container::vbHourglass);
    // The pointer moves again so that the cursor is chosen anew, now with the screen's pointer
    // ahead of the control's own.
    headless.MouseMove(p.hWnd(), 12, 12);
    headless.Pump();
    EXPECT_EQ(headless.Backend().CurrentCursor(), LoadCursorW(HINSTANCE{}, IDC_WAIT));
    // Screen is a global that outlives this fixture; left as an hourglass it would override the
    // pointer in later tests.
    container::Screen.SetMousePointer(container::vbDefault);
}

TEST_F(Surfaces, TraitsKeepControlsFromTheFocusFromTheScreenOrDockThem) {
    using container::ControlTraits;
    ProbeControl& plain = host->Controls().Add<ProbeControl>(u"plain", {0, 0, 600, 300});
    ProbeControl& noFocus = Sited(u"noFocus", ControlTraits::CannotGetFocus, {0, 600, 600, 300});
    ProbeControl& noActivate = Sited(u"noActivate", ControlTraits::NoUIActivate, {0, 1200, 600, 300});
    ProbeControl& hidden = Sited(u"hidden", ControlTraits::InvisibleAtRuntime, {0, 1800, 600, 300});
    ProbeControl& bar = Sited(u"bar", ControlTraits::Alignable, {0, 0, 600, 450});
    bar.SetAlign(container::vbAlignBottom);
    // Only a control with the Alignable trait can be docked; plain was added without it, so the
    // write throws.
    EXPECT_THROW(plain.SetAlign(container::vbAlignTop), base::ErrorInfo);
    host->Show();
    headless.Pump();

    EXPECT_FALSE(IsWindowVisible(hidden.hWnd())); // never shown at run time
    EXPECT_TRUE(Only(hidden.log, {u"Show"}).empty());
    RECT client, r;
    GetClientRect(host->ContainerWindow(), &client);
    GetClientRect(bar.hWnd(), &r);
    EXPECT_EQ(r.right, client.right); // docked along the whole bottom edge
    // The bar keeps its height of 450 twips, 30 pixels at 15 twips each, so its top lies 30 pixels
    // above the client bottom.
    EXPECT_DOUBLE_EQ(bar.Top(), container::PixelsToTwips(client.bottom - 30, container::Axis::Y));

    plain.SetFocus();
    headless.Click(noActivate.hWnd(), 3, 3);
    headless.Pump();
    EXPECT_EQ(GetFocus(), plain.hWnd()); // a press on a no-activate control leaves the focus
    // The order is that of adding: plain, noFocus, noActivate. NoUIActivate stops a press from
    // moving the focus but not Tab.
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_EQ(GetFocus(), noActivate.hWnd()); // Tab skips the control that cannot take the focus
    EXPECT_THROW(noFocus.SetFocus(), base::ErrorInfo);
}

TEST_F(Surfaces, ARefreshFromInsidePaintPaintsAgainLaterNotInside) {
    ProbeControl& p = host->Controls().Add<ProbeControl>(u"p", {0, 0, 600, 600});
    int depth = 0, deepest = 0, paints = 0;
    p.onPaint = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        // Only the first paint asks for another; a Refresh in every paint would keep the repaints
        // coming without end.
        if (++paints == 1) {
            p.Refresh();
        }
        --depth;
    };
    host->Show();
    headless.Pump();
    // A nested paint would raise depth to 2 before the outer call lowered it. The two paints are
    // the one from showing and the one Refresh asked for.
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(paints, 2);
}

} // namespace
