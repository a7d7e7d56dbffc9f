// The popup client on a fake form: its hit-test answers over the client area,
// the caption and the borders, a real drag of the form by its client area,
// the activation events, two clients on one form, the form's destruction, and
// its stored setting and design-time look.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flatctls/frame/acPopupClient.h"
#include "flatctls/Quensel.h"
#include "flatctls/frame/mdlSubclass.h"
#include "testing/HostedFixture.h"

namespace quensel::testing {
namespace {

using ::testing::ElementsAre;

class PopupClient : public testsupport::HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        // A sizable border gives the form the caption and edges that Probe aims at.
        host->SetBorderStyle(container::vbSizable);
        host->Move(1500, 1500, 6000, 4500);
    }
    // Set the user mode and any stored properties before calling this, as the control is created
    // and the form shown here. Pumping lets the resulting messages finish before the test goes on.
    acPopupClient& Add(std::u16string_view name = u"acPopup") {
        auto& c = host->Controls().Add<acPopupClient>(name, {0, 0, 480, 480});
        host->Show();
        headless.Pump();
        return c;
    }
    HWND Form() const { return host->hWnd(); }
    // The answer to a hit test with the pointer at a point of the form's window.
    LRESULT HitAt(POINT screen) {
        // The pointer really moves as well, so code that asks for the cursor position finds the
        // same point that the message carries.
        headless.MouseMoveScreen(screen);
        headless.Pump();
        return SendMessageW(Form(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    }
    struct Points {
        POINT client, caption, border;
    };
    // Screen points worked out from the form's current place. The caption point lies halfway
    // between the window's top and the client area's top: with tops of 100 and 130 its y is 115.
    // The border point sits on the window's left edge, beside the client area.
    Points Probe() const {
        RECT w;
        GetWindowRect(Form(), &w);
        POINT origin{0, 0};
        ClientToScreen(Form(), &origin);
        return {{origin.x + 20, origin.y + 20}, {origin.x + 40, (w.top + origin.y) / 2}, {w.left, origin.y + 30}};
    }
    // Outlives the form, whose unloading may still raise events.
    std::vector<std::string> events;
    // Reads the message map's own "C" property, its count of attachments over all messages. A
    // missing property reads as 0, which is how a fully released window looks.
    size_t Attachments() const {
        return GetPropA(Form(), ("C" + std::to_string(Form().value)).c_str()).value;
    }
};

// Compares the form's answers before, during and after the control's life. While it is attached,
// the setting changes the answer in the client area alone; the caption and border points give
// HTCLIENT either way.
TEST_F(PopupClient, HitTestsAnswerCaptionOnlyInsideTheClientArea) {
    host->Show();
    headless.Pump();
    const Points p = Probe();
    ASSERT_GT(p.client.y, p.caption.y) << "the form has a caption";
    // Without the control the form answers as usual.
    EXPECT_EQ(HitAt(p.client), HTCLIENT);
    EXPECT_EQ(HitAt(p.caption), HTCAPTION);
    // Recorded rather than spelled out, so the last check can ask for the same answer once the
    // control is gone.
    const LRESULT ownBorder = HitAt(p.border);
    EXPECT_NE(ownBorder, HTCLIENT);

    acPopupClient& c = Add();
    struct Case {
        bool move;
        POINT at;
        LRESULT answer;
    };
    for (const Case& k : {Case{true, p.client, HTCAPTION}, Case{true, p.caption, HTCLIENT},
                          Case{true, p.border, HTCLIENT}, Case{false, p.client, HTCLIENT},
                          Case{false, p.caption, HTCLIENT}, Case{false, p.border, HTCLIENT}}) {
        SCOPED_TRACE(std::to_string(k.move) + " " + std::to_string(k.at.x) + "," + std::to_string(k.at.y));
        c.SetMoveOnFormMouseDown(k.move);
        EXPECT_EQ(HitAt(k.at), k.answer);
    }
    // Removing the control must give up its attachments, after which the form's own procedure
    // answers again.
    host->Controls().Remove(c);
    EXPECT_EQ(Attachments(), 0u);
    EXPECT_EQ(HitAt(p.caption), HTCAPTION);
    EXPECT_EQ(HitAt(p.border), ownBorder);
}

TEST_F(PopupClient, ADragInTheClientAreaMovesTheForm) {
    Add();
    RECT before;
    GetWindowRect(Form(), &before);
    // The press is hit-tested as caption, so it starts a move of the window. Going from 30,30 to
    // 70,50 must shift the form by 40 and 20 pixels.
    headless.MouseDown(Form(), 30, 30);
    headless.MouseMove(Form(), 70, 50);
    headless.MouseUp(Form(), 70, 50);
    headless.Pump();
    RECT after;
    GetWindowRect(Form(), &after);
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 20);
}

// Four messages give three entries, because activating the form with WA_ACTIVE raises neither of
// the two events watched here.
TEST_F(PopupClient, ActivationEvents) {
    acPopupClient& c = Add();
    c.AppActivate = [&](bool& state) { events.push_back(state ? "app on" : "app off"); };
    c.DeactivateForm = [&] { events.push_back("deactivate"); };
    SendMessageW(Form(), WM_ACTIVATEAPP, 0, 0);
    SendMessageW(Form(), WM_ACTIVATEAPP, 1, 0);
    SendMessageW(Form(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageW(Form(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_THAT(events, ElementsAre("app off", "app on", "deactivate"));
    // The current message is not reset when a dispatch ends, so the last one sent can still be
    // read here.
    EXPECT_EQ(mdlSubclass::CurrentMessage(), static_cast<UINT>(WM_ACTIVATE));
}

// The dispatcher calls the newest client first and keeps the result of the last call, so the older
// client's answer stands. Swapping the two settings shows that it is age that decides, not the
// value.
TEST_F(PopupClient, OfTwoClientsTheOlderAnswers) {
    acPopupClient& older = Add(u"acOlder");
    acPopupClient& newer = Add(u"acNewer");
    older.SetMoveOnFormMouseDown(false);
    newer.SetMoveOnFormMouseDown(true);
    EXPECT_EQ(HitAt(Probe().client), HTCLIENT);
    older.SetMoveOnFormMouseDown(true);
    newer.SetMoveOnFormMouseDown(false);
    EXPECT_EQ(HitAt(Probe().client), HTCAPTION);
}

TEST_F(PopupClient, TheFormsDestroyRemovesEveryAttachment) {
    acPopupClient& c = Add();
    ASSERT_TRUE(c.Attached());
    ASSERT_TRUE(c.MouseTracker() && c.MouseTracker()->TrackedWindow() == c.hWnd());
    // A value the check cannot accept, so the test fails if the procedure below never sees
    // WM_DESTROY.
    size_t atDestroy = 99;
    // Built while the form still has its window, because the property name contains the handle.
    const std::string count = "C" + std::to_string(Form().value);
    user::Subclass below(Form(), [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        // The rest of the chain handles the message first, so the count read afterwards shows what
        // remains once the form is done.
        LRESULT r = DefSubclassProc(h, m, w, l);
        if (m == WM_DESTROY) {
            atDestroy = GetPropA(h, count.c_str()).value;
        }
        return r;
    });
    DestroyWindow(Form());
    EXPECT_FALSE(c.Attached());
    EXPECT_FALSE(c.MouseTracker());
    EXPECT_EQ(atDestroy, 0u); // once the form has handled its destroy, nothing of the control is left
}

TEST_F(PopupClient, AtDesignTimeNothingIsSubclassedAndTheFaceIsASquare) {
    // Must come before Add, since the control is already attached when Add returns in user mode.
    host->SetUserMode(false);
    acPopupClient& c = Add();
    EXPECT_FALSE(c.Attached());
    EXPECT_EQ(Attachments(), 0u);
    EXPECT_EQ(c.BackColor(), static_cast<OLE_COLOR>(0x80000000u | COLOR_ACTIVECAPTION));
    // A size that is not square must spring back to 480 by 480.
    c.Move(0, 0, 2000, 1000);
    EXPECT_EQ(c.Width(), 480);
    EXPECT_EQ(c.Height(), 480);
}

TEST_F(PopupClient, TheStoredSettingAndItsNotice) {
    container::PropertyBag bag;
    // The last argument is the default. False differs from it, so the value is really stored and
    // the control cannot pass by starting from True.
    bag.WriteProperty(u"MoveOnFormMouseDown", false, true);
    host->SetStored(u"acPopup", bag);
    acPopupClient& c = Add();
    EXPECT_FALSE(c.MoveOnFormMouseDown());
    EXPECT_TRUE(c.Attached());
    // Drops earlier notices, so the list compared next holds the change made by the setter alone.
    host->ClearChangedProperties();
    c.SetMoveOnFormMouseDown(true);
    EXPECT_THAT(host->ChangedProperties(), ElementsAre(u"acPopup.MoveOnFormMouseDown"));
    c.SetMoveOnFormMouseDown(false);
    host->SaveAll();
    // Read with the default True, so a False here can come only from the saved bag.
    bool stored = host->Stored(u"acPopup")->ReadProperty(u"MoveOnFormMouseDown", true);
    EXPECT_FALSE(stored);
}

// The left press and release must add nothing, and the right pair exactly one entry. The event
// reports twips at 15 to the pixel, so the point 2,3 arrives as 30,45.
TEST_F(PopupClient, APressOfAnotherButtonOnTheControlIsARightClick) {
    acPopupClient& c = Add();
    c.RightClick = [&](float& x, float& y) {
        events.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    };
    SendMessageW(c.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 3));
    SendMessageW(c.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 3));
    SendMessageW(c.hWnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 3));
    SendMessageW(c.hWnd(), WM_RBUTTONUP, 0, MAKELPARAM(2, 3));
    EXPECT_THAT(events, ElementsAre("30,45"));
}

TEST_F(PopupClient, HostsMakeItByName) {
    // Registration comes first, so that the host can find the control by its program name.
    ASSERT_EQ(quensel::Library().DllRegisterServer(), S_OK);
    auto& c = host->Controls().Add(u"Quensel.acPopupClient", u"acByName");
    EXPECT_EQ(c.TypeName(), u"acPopupClient");
}

} // namespace
} // namespace quensel::testing
