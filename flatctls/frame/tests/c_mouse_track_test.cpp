// The mouse tracker on headless windows: hover and leave by the system call,
// the common-controls call and the capture emulation, held buttons and keys,
// the automatic choice of the method, and an object without a window.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flatctls/frame/cMouseTrack.h"
#include "flatctls/frame/tests/WindowServicesSupport.h"

namespace quensel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Any object with a window and a parent.
struct Tracked : container::Object, container::HasHwnd, container::HasParent {
    HWND window;
    container::Object* parent = nullptr;
    HWND hWnd() const override { return window; }
    container::Object* Parent() const override { return parent; }
    std::u16string TypeName() const override { return u"Tracked"; }
};

// Each test gets a fresh tracker that is not yet attached. Its events go into one list as text, so
// a single comparison checks their kind, number and order.
class MouseTrack : public ServiceWindows {
protected:
    void SetUp() override {
        ServiceWindows::SetUp();
        top = TopWindow(100, 100, 300, 200);
        // The child covers x 20 to 119 and y 20 to 99 of the top window's client area, so the
        // point (250,150) of the top window, which the tests use for leaving, is outside it.
        child = ChildWindow(top, 20, 20, 100, 80);
        headless.Pump();
        form.window = top;
        control.window = child;
        control.parent = &form;
        mt = std::make_unique<cMouseTrack>();
        // The text is button, shift, then the position cut to whole numbers: "hover 1 2 10,12"
        // means button 1 and shift 2 at (10,12) of the child.
        mt->MouseHover = [this](int32_t& b, int32_t& s, float& x, float& y) {
            events.push_back("hover " + std::to_string(b) + " " + std::to_string(s) + " " +
                             std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
        };
        mt->MouseLeave = [this] { events.push_back("leave"); };
    }
    void TearDown() override {
        // The tracker goes first, while the list its handlers write to still exists: events is
        // declared after mt, so plain member destruction would end the list before the tracker.
        mt.reset();
        BYTE none[256] = {};
        // Clears any key or button still held, so that it cannot show up in a later test's hover.
        SetKeyboardState(none);
    }
    static POINT OnScreen(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return p;
    }
    // The first Pump delivers the pending mouse move before the clock advances, so that the rest
    // starts from there; the second delivers what fell due in the meantime.
    void Rest() {
        headless.Pump();
        headless.Advance(2000);
        headless.Pump();
    }

    HWND top, child;
    Tracked form, control;
    std::unique_ptr<cMouseTrack> mt;
    std::vector<std::string> events;
};

class SystemMethods : public MouseTrack, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SystemMethods, HoverAfterARestThenLeaveOnce) {
    mt->AttachMouseTracking(&control, GetParam());
    EXPECT_EQ(mt->Method(), GetParam());
    headless.MouseMove(child, 30, 40);
    headless.Pump();
    mt->StartMouseTracking();
    EXPECT_TRUE(mt->Tracking());
    Rest();
    EXPECT_THAT(events, ElementsAre("hover 0 0 30,40"));
    EXPECT_FALSE(mt->Tracking());
    // The hover ended the period, so the leave needs a new start.
    mt->StartMouseTracking();
    headless.MouseMove(top, 250, 150);
    // A long rest outside the child must bring just the one leave and no second hover.
    Rest();
    EXPECT_THAT(events, ElementsAre("hover 0 0 30,40", "leave"));
    EXPECT_FALSE(mt->Tracking());
}

TEST_P(SystemMethods, AHoverWithTheLeftButtonAndCtrlDown) {
    mt->AttachMouseTracking(&control, GetParam());
    headless.KeyDown(VK_CONTROL);
    headless.MouseDown(child, 10, 12);
    headless.Pump();
    mt->StartMouseTracking();
    Rest();
    EXPECT_THAT(events, ElementsAre("hover 1 2 10,12"));
    headless.MouseUp(child, 10, 12);
    headless.KeyUp(VK_CONTROL);
}

INSTANTIATE_TEST_SUITE_P(Methods, SystemMethods, ::testing::Values(0, 1));

TEST_F(MouseTrack, CaptureLeavesOnceNoButtonIsHeldOutside) {
    mt->AttachMouseTracking(&control, 2);
    EXPECT_EQ(mt->Method(), 2);
    headless.MouseMove(child, 30, 40);
    headless.Pump();
    mt->StartMouseTracking();
    EXPECT_EQ(GetCapture(), child);

    // Dragging out with the button down keeps the period.
    headless.MouseDown(child, 30, 40);
    // The child holds the capture, so it still gets this move although the point lies over the top
    // window. With a button down the tracker must not take it for a leave.
    headless.MouseMoveScreen(OnScreen(top, 250, 150));
    headless.Pump();
    EXPECT_THAT(events, IsEmpty());
    EXPECT_TRUE(mt->Tracking());
    // The release outside ends it.
    headless.MouseUp(top, 250, 150);
    headless.Pump();
    EXPECT_THAT(events, ElementsAre("leave"));
    EXPECT_FALSE(mt->Tracking());
    EXPECT_NE(GetCapture(), child);
}

TEST_F(MouseTrack, CaptureArmsAgainOnAReleaseInsideAndLeavesOnAPlainMoveOut) {
    mt->AttachMouseTracking(&control, 2);
    headless.MouseMove(child, 30, 40);
    headless.Pump();
    mt->StartMouseTracking();
    // After a press and release on the child the capture must be with the child again, because
    // without it the later move over the top window would not reach it.
    headless.Click(child, 30, 40);
    headless.Pump();
    EXPECT_TRUE(mt->Tracking());
    EXPECT_EQ(GetCapture(), child);
    EXPECT_THAT(events, IsEmpty());
    headless.MouseMoveScreen(OnScreen(top, 250, 150));
    headless.Pump();
    EXPECT_THAT(events, ElementsAre("leave"));
    EXPECT_NE(GetCapture(), child);
}

TEST_F(MouseTrack, CaptureLeavesWhenTheParentIsActivatedOrDeactivated) {
    mt->AttachMouseTracking(&control, 2);
    headless.MouseMove(child, 30, 40);
    headless.Pump();
    mt->StartMouseTracking();
    // SendMessageW returns after the window has handled the message, so the events can be checked
    // without a Pump.
    SendMessageW(top, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_THAT(events, ElementsAre("leave"));
    EXPECT_FALSE(mt->Tracking());
    EXPECT_NE(GetCapture(), child);
    SendMessageW(top, WM_ACTIVATE, WA_INACTIVE, 0); // no period: nothing more
    EXPECT_THAT(events, ElementsAre("leave"));
}

TEST_F(MouseTrack, StartingTwiceArmsOnePeriod) {
    mt->AttachMouseTracking(&control, 2);
    headless.MouseMove(child, 30, 40);
    headless.Pump();
    mt->StartMouseTracking();
    // Giving up the capture by hand makes a second arming visible: had the next start done its
    // work again, GetCapture() would be the child.
    ReleaseCapture();
    mt->StartMouseTracking();
    EXPECT_TRUE(mt->Tracking());
    EXPECT_NE(GetCapture(), child);
}

struct ChoiceCase {
    const char* name;
    cMouseTrack::SystemVersion system;
    int32_t method;
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, OfTheMethod) {
    EXPECT_EQ(cMouseTrack::ChooseMethod(GetParam().system), GetParam().method);
}

using V = cMouseTrack::SystemVersion::Version;
// {2, 4} and {1, 5} give method 0 without a common-controls version. The others go by that
// version: 4.72 and 5.0 give method 1, while 4.71 or none gives method 2, so 4.71 and 4.72 mark
// the boundary.
INSTANTIATE_TEST_SUITE_P(
    Systems, Choice,
    ::testing::Values(ChoiceCase{"Nt4", {2, 4, std::nullopt}, 0}, ChoiceCase{"Nt3", {2, 3, V{4, 72}}, 1},
                      ChoiceCase{"Version5", {1, 5, std::nullopt}, 0},
                      ChoiceCase{"Common471", {1, 4, V{4, 71}}, 2}, ChoiceCase{"Common472", {1, 4, V{4, 72}}, 1},
                      ChoiceCase{"Common5", {1, 4, V{5, 0}}, 1}, ChoiceCase{"NoCommon", {1, 4, std::nullopt}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseTrack, TheAutomaticChoiceHereIsTheSystemCallAndOtherNumbersAreKept) {
    mt->AttachMouseTracking(&control, -1);
    EXPECT_EQ(mt->Method(), 0);
    // Attached again without a detach. 7 is none of the methods 0 to 2, yet Method() returns it
    // unchanged and the hover below shows that a period still works.
    mt->AttachMouseTracking(&control, 7);
    EXPECT_EQ(mt->Method(), 7);
    headless.MouseMove(child, 5, 6);
    headless.Pump();
    mt->StartMouseTracking();
    Rest();
    EXPECT_THAT(events, ElementsAre("hover 0 0 5,6"));
}

// Without a tracked window nothing is armed, so a later attachment can still
// start a period.
TEST_F(MouseTrack, WithoutAWindowStartDoesNothing) {
    Tracked none;
    mt->AttachMouseTracking(&none, -1);
    EXPECT_FALSE(mt->TrackedWindow());
    mt->StartMouseTracking();
    EXPECT_FALSE(mt->Tracking());
    mt->AttachMouseTracking(&control, -1);
    headless.MouseMove(child, 5, 6);
    headless.Pump();
    mt->StartMouseTracking();
    EXPECT_TRUE(mt->Tracking());
    Rest();
    EXPECT_THAT(events, ElementsAre("hover 0 0 5,6"));
}

TEST_F(MouseTrack, TheTrackedWindowsDestroyDetaches) {
    mt->AttachMouseTracking(&control, 2);
    const std::string h = std::to_string(child.value);
    // The window property named "C" plus the handle in decimal is nonzero while the window is
    // watched. Method 2 sets it on the parent too, for its activation.
    EXPECT_NE(GetPropA(child, ("C" + h).c_str()).value, 0u);
    EXPECT_NE(GetPropA(top, ("C" + std::to_string(top.value)).c_str()).value, 0u);
    DestroyWindow(child);
    EXPECT_FALSE(mt->TrackedWindow());
    // The parent's activation is no longer watched.
    EXPECT_EQ(GetPropA(top, ("C" + std::to_string(top.value)).c_str()).value, 0u);
}

TEST_F(MouseTrack, AttachingAgainByAnotherMethodLeavesNothingOfTheFirst) {
    mt->AttachMouseTracking(&control, 2);
    mt->AttachMouseTracking(&control, 0);
    const std::string h = std::to_string(child.value);
    // After the change the entry for 512 is gone, the one for 673 stands at 1 and the child's
    // count is 3, with no remainder of method 2 in it. The parent is no longer watched either.
    EXPECT_EQ(GetPropA(child, (h + "#512C").c_str()).value, 0u);
    EXPECT_EQ(GetPropA(child, (h + "#673C").c_str()).value, 1u);
    EXPECT_EQ(GetPropA(child, ("C" + h).c_str()).value, 3u);
    EXPECT_EQ(GetPropA(top, ("C" + std::to_string(top.value)).c_str()).value, 0u);
}

TEST_F(MouseTrack, EndingTheObjectDetachesEverything) {
    mt->AttachMouseTracking(&control, 0);
    // There is no DetachMouseTracking before this, so ending the object has to bring the child's
    // count back to zero by itself.
    mt.reset();
    EXPECT_EQ(GetPropA(child, ("C" + std::to_string(child.value)).c_str()).value, 0u);
}

} // namespace
} // namespace quensel::testing
