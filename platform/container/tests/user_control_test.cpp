// A user control hosted headless on a fake container: its lifecycle, the
// input events the container makes of window messages, keys and focus.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/container/tests/ProbeControl.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"
#include "testing/PixelCompare.h"

namespace {

using containertest::Only;
using containertest::ProbeControl;
using Log = std::vector<std::u16string>;

const std::initializer_list<std::u16string_view> kLifecycle = {
    u"Initialize", u"InitProperties", u"ReadProperties", u"Resize", u"Show", u"Paint", u"Hide", u"Terminate"};

class Hosted : public ::testing::Test {
protected:
    void SetUp() override { host = std::make_shared<testsupport::FakeContainer>(); }
    void TearDown() override {
        if (host->Loaded()) {
            host->Unload();
        }
        host.reset();
        headless.Pump();
    }
    ProbeControl& Add(std::u16string_view name, double left = 300, double top = 300, double width = 1500,
                      double height = 600) {
        return host->Controls().Add<ProbeControl>(name, {left, top, width, height});
    }
    void ShowHost() {
        host->Show();
        headless.Pump();
    }

    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host;
};

TEST_F(Hosted, ANewControlInitialisesResizesShowsAndPaintsThenHidesAndTerminates) {
    ProbeControl& p = Add(u"probe");
    ShowHost();
    EXPECT_EQ(Only(p.log, kLifecycle), (Log{u"Initialize", u"InitProperties", u"Resize", u"Show", u"Paint"}));
    EXPECT_EQ(p.Caption(), u"probe"); // InitProperties took the ambient display name
    p.log.clear();
    host->Controls().Remove(p);
    EXPECT_EQ(p.log, (Log{u"Hide", u"Terminate"}));
    EXPECT_FALSE(IsWindow(p.hWnd()));
}

TEST_F(Hosted, AControlWithStoredSettingsReadsThemInPlaceOfInitProperties) {
    container::PropertyBag bag;
    bag.WriteProperty(u"Caption", std::u16string(u"保存的标题"), u"");
    host->SetStored(u"probe", bag);
    ProbeControl& p = Add(u"probe");
    ShowHost();
    EXPECT_EQ(Only(p.log, kLifecycle), (Log{u"Initialize", u"ReadProperties", u"Resize", u"Show", u"Paint"}));
    EXPECT_EQ(p.Caption(), u"保存的标题");

    p.SetCaption(u"new");
    host->SaveAll();
    ASSERT_NE(host->Stored(u"probe"), nullptr);
    EXPECT_EQ(host->Stored(u"probe")->ReadProperty(u"Caption", u""), u"new");
}

TEST_F(Hosted, TheAmbientComesFromTheContainer) {
    host->SetUserMode(false);
    ProbeControl& p = Add(u"cmdOK");
    EXPECT_FALSE(p.Ambient().UserMode());
    EXPECT_EQ(p.Ambient().DisplayName(), u"cmdOK");
    EXPECT_FALSE(p.Ambient().DisplayAsDefault());
    p.SetDefault(true);
    EXPECT_TRUE(p.Ambient().DisplayAsDefault());
    EXPECT_EQ(p.Ambient().Font()->Name(), host->Font()->Name());
    EXPECT_EQ(p.Extender().Parent(), host.get());
    EXPECT_EQ(p.Container(), host.get());
}

TEST_F(Hosted, PropertyChangedReachesTheContainerButNeverFromPainting) {
    ProbeControl& p = Add(u"probe");
    p.onPaint = [&] { p.PropertyChanged(u"Painted"); };
    ShowHost();
    p.SetCaption(u"x");
    headless.Pump();
    EXPECT_EQ(host->ChangedProperties(), (Log{u"probe.Caption"}));
}

TEST_F(Hosted, PressAndReleaseInsideClicksAndAReleaseOutsideDoesNot) {
    ProbeControl& p = Add(u"probe");
    int hostClicks = 0;
    p.Click = [&] { ++hostClicks; };
    ShowHost();
    p.log.clear();
    headless.Click(p.hWnd(), 10, 8);
    headless.Pump();
    EXPECT_EQ(Only(p.log, {u"Mouse", u"Click"}), (Log{u"MouseDown 1 150,120", u"MouseUp 1", u"Click"}));
    EXPECT_EQ(hostClicks, 1);

    p.log.clear();
    headless.Advance(1000); // no double click
    headless.MouseDown(p.hWnd(), 10, 8);
    headless.MouseMove(p.hWnd(), 300, 300);
    headless.MouseUp(p.hWnd(), 300, 300);
    headless.Pump();
    EXPECT_EQ(Only(p.log, {u"Mouse", u"Click"}), (Log{u"MouseDown 1 150,120", u"MouseUp 1"}));
    EXPECT_EQ(hostClicks, 1);
}

TEST_F(Hosted, ADoubleClickGivesDblClickForTheSecondPressAndNoSecondClick) {
    ProbeControl& p = Add(u"probe");
    ShowHost();
    p.log.clear();
    headless.Click(p.hWnd(), 5, 5);
    headless.Click(p.hWnd(), 5, 5);
    headless.Pump();
    EXPECT_EQ(Only(p.log, {u"Mouse", u"Click", u"DblClick"}),
              (Log{u"MouseDown 1 75,75", u"MouseUp 1", u"Click", u"DblClick", u"MouseUp 1"}));
}

TEST_F(Hosted, KeysGiveKeyDownKeyPressKeyUpAndAHandlerSwallowsWithZero) {
    ProbeControl& p = Add(u"probe");
    p.KeyPress = [](int16_t& ascii) {
        if (ascii == 'x') {
            ascii = 0;
        }
    };
    ShowHost();
    p.SetFocus();
    p.log.clear();
    headless.TypeText(u"axb");
    headless.Pump();
    EXPECT_EQ(p.typed, u"ab");
    EXPECT_EQ(Only(p.log, {u"Key"}),
              (Log{u"KeyDown 65", u"KeyPress 97", u"KeyUp 65", u"KeyDown 88", u"KeyPress 0", u"KeyUp 88",
                   u"KeyDown 66", u"KeyPress 98", u"KeyUp 66"}));
}

// A child window that is not a control of ours (as an edit inside a user
// control is): it keeps the characters it receives.
std::u16string& InnerText() {
    static std::u16string text;
    return text;
}
LRESULT InnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CHAR) {
        InnerText().push_back(static_cast<char16_t>(w));
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

TEST_F(Hosted, KeyPreviewSeesTheKeysOfAWindowInsideAndCanChangeOrSwallowThem) {
    InnerText().clear();
    ProbeControl& p = Add(u"box");
    p.SetKeyPreview(true);
    p.KeyPress = [](int16_t& ascii) {
        if (ascii == 'x') {
            ascii = 0; // swallowed before the inner window sees it
        } else if (ascii == 'a') {
            ascii = 'b'; // the inner window gets the changed character
        }
    };
    WNDCLASSEXW c;
    c.lpfnWndProc = InnerProc;
    c.lpszClassName = u"InnerTest";
    RegisterClassExW(&c);
    HWND inner = CreateWindowExW(0, u"InnerTest", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, p.hWnd(), HMENU{},
                                 HINSTANCE{}, nullptr);
    ShowHost();
    SetFocus(inner);
    headless.TypeText(u"axy");
    headless.Pump();
    EXPECT_EQ(InnerText(), u"by");
    EXPECT_EQ(p.typed, u"by"); // the preview saw each key, as changed
}

// A fresh window manager gives the same handle values again: the container
// must not take a window of the new state for one it watched in the old.
TEST(HostedAcrossResets, AWindowInsideIsWatchedInEveryWindowManagerState) {
    struct Life {
        HWND inner;
        HWND focusAfterTab;
        HWND second;
        Log secondLog;
    };
    auto live = [] {
        display::Headless headless;
        auto host = std::make_shared<testsupport::FakeContainer>();
        ProbeControl& a = host->Controls().Add<ProbeControl>(u"a", {0, 0, 1500, 600});
        ProbeControl& b = host->Controls().Add<ProbeControl>(u"b", {0, 700, 1500, 600});
        WNDCLASSEXW c;
        c.lpfnWndProc = InnerProc;
        c.lpszClassName = u"InnerTest";
        RegisterClassExW(&c);
        HWND inner = CreateWindowExW(0, u"InnerTest", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, a.hWnd(),
                                     HMENU{}, HINSTANCE{}, nullptr);
        host->Show();
        headless.Pump();
        SetFocus(inner);
        headless.Pump();
        b.log.clear();
        headless.PressKey(VK_TAB);
        headless.Pump();
        Life life{inner, GetFocus(), b.hWnd(), Only(b.log, {u"EnterFocus"})};
        host->Unload();
        host.reset();
        headless.Pump();
        return life;
    };
    Life first = live();
    Life second = live();
    ASSERT_EQ(second.inner, first.inner) << "the fresh state repeats the handle values";
    for (const Life& life : {first, second}) {
        EXPECT_EQ(life.focusAfterTab, life.second) << "Tab from the window inside goes to the next control";
        EXPECT_EQ(life.secondLog, (Log{u"EnterFocus"}));
    }
}

TEST_F(Hosted, TabAndShiftTabFollowTabIndexSkipStopsOffAndRaiseEnterAndExitFocus) {
    ProbeControl& a = Add(u"a", 0, 0);
    ProbeControl& b = Add(u"b", 0, 700);
    ProbeControl& c = Add(u"c", 0, 1400);
    ProbeControl& d = Add(u"d", 0, 2100);
    c.SetTabIndex(0); // order: c a b d
    d.SetTabStop(false);
    EXPECT_EQ(a.TabIndex(), 1);
    ShowHost();
    EXPECT_EQ(GetFocus(), c.hWnd()); // the form's first tab stop has the focus
    a.log.clear();
    c.log.clear();
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_EQ(GetFocus(), a.hWnd());
    EXPECT_EQ(Only(c.log, {u"ExitFocus"}), (Log{u"ExitFocus"}));
    // The Tab itself is the form's: no KeyDown or KeyPress reaches a control.
    EXPECT_EQ(Only(a.log, {u"EnterFocus", u"KeyDown", u"KeyPress"}), (Log{u"EnterFocus"}));
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_EQ(GetFocus(), b.hWnd());
    headless.PressKey(VK_TAB); // d does not stop the tab: back to c
    headless.Pump();
    EXPECT_EQ(GetFocus(), c.hWnd());
    headless.KeyDown(VK_SHIFT);
    headless.PressKey(VK_TAB);
    headless.KeyUp(VK_SHIFT);
    headless.Pump();
    EXPECT_EQ(GetFocus(), b.hWnd());
}

TEST_F(Hosted, AnAccessKeyClicksItsControl) {
    ProbeControl& a = Add(u"a");
    ProbeControl& b = Add(u"b", 300, 1200);
    b.SetAccessKeys(u"s");
    int clicks = 0;
    b.Click = [&] { ++clicks; };
    ShowHost();
    a.SetFocus();
    headless.KeyDown(VK_MENU);
    headless.PressKey('S');
    headless.KeyUp(VK_MENU);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetFocus(), b.hWnd());
}

TEST_F(Hosted, EnterAndEscClickTheDefaultAndCancelControlsThatMayBeThem) {
    ProbeControl& field = Add(u"field");
    ProbeControl& ok = Add(u"ok", 300, 1200);
    ProbeControl& cancel = Add(u"cancel", 2000, 1200);
    ProbeControl& plain = Add(u"plain", 300, 2000);
    ok.SetControlTraits(container::ControlTraits::DefaultCancel);
    cancel.SetControlTraits(container::ControlTraits::DefaultCancel);
    ok.SetDefault(true);
    cancel.SetCancel(true);
    ShowHost();
    field.SetFocus();
    headless.PressKey(VK_RETURN);
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_EQ(Only(ok.log, {u"Click"}), (Log{u"Click"}));
    EXPECT_EQ(Only(cancel.log, {u"Click"}), (Log{u"Click"}));
    EXPECT_EQ(field.typed, u""); // the keys went to the buttons only
    EXPECT_EQ(GetFocus(), field.hWnd());

    // A focused control that may be a default button takes Enter itself.
    cancel.SetFocus();
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(Only(cancel.log, {u"Click"}).size(), 2u);
    EXPECT_EQ(Only(ok.log, {u"Click"}).size(), 1u);

    // A control without the trait is never the default button.
    ok.SetDefault(false);
    plain.SetDefault(true);
    field.SetFocus();
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(field.typed, u"\r");
    EXPECT_TRUE(Only(plain.log, {u"Click"}).empty());
}

TEST_F(Hosted, EnterInAControlThatOwnsItStaysThereWhileEscStillReachesTheCancelButton) {
    ProbeControl& editor = Add(u"editor");
    ProbeControl& ok = Add(u"ok", 300, 1200);
    ProbeControl& cancel = Add(u"cancel", 2000, 1200);
    editor.SetControlTraits(container::ControlTraits::OwnsEnter);
    ok.SetControlTraits(container::ControlTraits::DefaultCancel);
    cancel.SetControlTraits(container::ControlTraits::DefaultCancel);
    ok.SetDefault(true);
    cancel.SetCancel(true);
    ShowHost();
    editor.SetFocus();
    headless.PressKey(VK_RETURN);
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_EQ(editor.typed, u"\r");
    EXPECT_TRUE(Only(ok.log, {u"Click"}).empty());
    EXPECT_EQ(Only(cancel.log, {u"Click"}), (Log{u"Click"}));
}

TEST_F(Hosted, AWindowlessControlPaintsOnTheContainerAndTakesOnlyThePointsItHits) {
    auto w = std::make_shared<ProbeControl>(); // windowless before it is sited
    w->MakeWindowless();
    w->hitLeftHalfOnly = true;
    w->paintColor = RGB(10, 200, 40);
    auto& flat =
        static_cast<ProbeControl&>(host->Controls().Site(w, u"flat", -1, nullptr, {300, 300, 1500, 600}));
    ShowHost();
    EXPECT_FALSE(flat.hWnd());
    HWND surface = host->ContainerWindow();
    EXPECT_EQ(headless.PixelAt(surface, 25, 25), RGB(10, 200, 40));
    EXPECT_NE(headless.PixelAt(surface, 125, 25), RGB(10, 200, 40));
    flat.log.clear();
    headless.Click(surface, 30, 30); // left half: hit
    headless.Advance(1000);
    headless.Click(surface, 110, 30); // right half: the container's
    headless.Pump();
    EXPECT_EQ(Only(flat.log, {u"Click", u"MouseDown"}), (Log{u"MouseDown 1 150,150", u"Click"}));
}

// Controls added later lie above the earlier ones, as a form designer puts
// them: drawn over them and hit first where they overlap; ZOrder moves one to
// the front or the back. Windowed controls and windowless ones alike.
class Stacking : public Hosted, public ::testing::WithParamInterface<bool> {
protected:
    ProbeControl& AddStacked(std::u16string_view name, double left, double top, COLORREF color) {
        auto p = std::make_shared<ProbeControl>();
        if (GetParam()) {
            p->MakeWindowless();
        }
        p->paintColor = color;
        return static_cast<ProbeControl&>(
            host->Controls().Site(p, name, -1, nullptr, {left, top, 1500, 600}));
    }
    // Clicks the overlap (container pixels 90, 45) and tells who took it.
    std::u16string ClickOverlap(ProbeControl& a, ProbeControl& b) {
        a.log.clear();
        b.log.clear();
        headless.Advance(1000);
        headless.Click(host->ContainerWindow(), 90, 45);
        headless.Pump();
        std::u16string who;
        who += Only(a.log, {u"Click"}).empty() ? u"" : a.Name();
        who += Only(b.log, {u"Click"}).empty() ? u"" : b.Name();
        return who;
    }
};

TEST_P(Stacking, ALaterControlLiesAboveAnEarlierOneAndZOrderMovesThem) {
    const COLORREF red = RGB(200, 30, 30), green = RGB(10, 200, 40);
    ProbeControl& first = AddStacked(u"first", 300, 300, red);     // pixels (20, 20)-(120, 60)
    ProbeControl& second = AddStacked(u"second", 900, 450, green); // pixels (60, 30)-(160, 70)
    ShowHost();
    HWND surface = host->ContainerWindow();
    if (!GetParam()) {
        EXPECT_EQ(GetWindow(second.hWnd(), GW_HWNDNEXT), first.hWnd()) << "the later window is above";
    }
    EXPECT_EQ(headless.PixelAt(surface, 90, 45), green);
    EXPECT_EQ(ClickOverlap(first, second), u"second");

    first.ZOrder(container::vbBringToFront);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(surface, 90, 45), red);
    EXPECT_EQ(ClickOverlap(first, second), u"first");

    first.ZOrder(container::vbSendToBack);
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(surface, 90, 45), green);
    EXPECT_EQ(ClickOverlap(first, second), u"second");
}

INSTANTIATE_TEST_SUITE_P(WindowedAndWindowless, Stacking, ::testing::Bool());

// A control added inside a container control (a group box) is placed in its
// client area: its window is a child of the box's, it is drawn over the
// box's face and takes the clicks there, and it moves, hides and is disabled
// with the box; it stays the form's control.
class Inside : public Hosted {
protected:
    // The box at pixels (20, 20)-(220, 120) of the form, in blue.
    ProbeControl& AddBox() {
        ProbeControl& box = Add(u"box", 300, 300, 3000, 1500);
        box.SetControlTraits(container::ControlTraits::ContainerForChildren);
        box.paintColor = kBlue;
        return box;
    }
    // A red control at pixels (10, 20)-(110, 60) of the box (windowless on request).
    ProbeControl& AddInside(ProbeControl& box, std::u16string_view name, bool windowless = false) {
        auto p = std::make_shared<ProbeControl>();
        if (windowless) {
            p->MakeWindowless();
        }
        return static_cast<ProbeControl&>(
            host->Controls().Site(p, name, -1, nullptr, {150, 300, 1500, 600, &box}));
    }
    // Clicks at form pixels: true when `inside` took the click (and the box none).
    bool ClickTakenBy(ProbeControl& inside, ProbeControl& box, int x, int y) {
        inside.log.clear();
        box.log.clear();
        headless.Advance(1000);
        headless.Click(host->ContainerWindow(), x, y);
        headless.Pump();
        return !Only(inside.log, {u"Click"}).empty() && Only(box.log, {u"Click"}).empty();
    }
    static constexpr COLORREF kBlue = RGB(30, 60, 200), kRed = RGB(200, 30, 30);
};

TEST_F(Inside, AControlInsideLivesInTheBoxsWindowAndMovesHidesAndIsDisabledWithIt) {
    ProbeControl& box = AddBox();
    ProbeControl& in = AddInside(box, u"inside");
    ProbeControl& other = Add(u"other", 3600, 300, 900, 600);
    in.SetAccessKeys(u"k");
    ShowHost();
    EXPECT_EQ(in.Container(), static_cast<container::ControlContainer*>(&box));
    EXPECT_EQ(in.ContainerControl(), &box);
    EXPECT_EQ(in.Parent(), host.get()) << "the form's control";
    EXPECT_EQ(host->Controls().Find(u"inside"), &in);
    EXPECT_EQ(GetAncestor(in.hWnd(), GA_PARENT), box.hWnd());
    HWND form = host->ContainerWindow();
    EXPECT_EQ(headless.PixelAt(form, 35, 45), kRed);
    EXPECT_EQ(headless.PixelAt(form, 25, 25), kBlue);
    EXPECT_TRUE(ClickTakenBy(in, box, 35, 45));

    box.Move(600, 600); // pixels (40, 40): what is inside goes along
    headless.Pump();
    EXPECT_EQ(headless.PixelAt(form, 55, 65), kRed);
    EXPECT_TRUE(ClickTakenBy(in, box, 55, 65));

    // Disabled with the box: no click, no tab stop, no access key.
    box.SetEnabled(false);
    other.SetFocus();
    EXPECT_FALSE(ClickTakenBy(in, box, 55, 65));
    headless.KeyDown(VK_MENU);
    headless.PressKey('K');
    headless.KeyUp(VK_MENU);
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_TRUE(Only(in.log, {u"Click", u"EnterFocus"}).empty());
    box.SetEnabled(true);

    in.log.clear();
    box.SetVisible(false);
    headless.Pump();
    EXPECT_FALSE(IsWindowVisible(in.hWnd()));
    EXPECT_EQ(Only(in.log, {u"Hide"}), (Log{u"Hide"}));
    box.SetVisible(true);
    headless.Pump();
    EXPECT_TRUE(IsWindowVisible(in.hWnd()));
    EXPECT_EQ(headless.PixelAt(form, 55, 65), kRed);
}

// A control added on the form is moved into the box later: from then on it
// is the box's as if it had been added there, and it can be moved out again.
TEST_F(Inside, AControlMovedInsideLaterBelongsToTheBoxAndCanComeOutAgain) {
    ProbeControl& box = AddBox();
    ProbeControl& in = Add(u"later", 150, 300, 1500, 600); // pixels (10, 20) of the form
    in.paintColor = kRed;
    ProbeControl& other = Add(u"other", 3600, 300, 900, 600);
    ShowHost();
    host->Controls().MoveInside(in, &box);
    headless.Pump();
    EXPECT_EQ(in.Container(), static_cast<container::ControlContainer*>(&box));
    EXPECT_EQ(GetAncestor(in.hWnd(), GA_PARENT), box.hWnd());
    HWND form = host->ContainerWindow();
    EXPECT_EQ(headless.PixelAt(form, 35, 45), kRed) << "placed in the box's client area";
    box.SetVisible(false);
    headless.Pump();
    EXPECT_FALSE(IsWindowVisible(in.hWnd()));
    box.SetVisible(true);
    headless.Pump();

    host->Controls().MoveInside(in, nullptr);
    headless.Pump();
    EXPECT_EQ(in.Container(), static_cast<container::ControlContainer*>(host.get()));
    EXPECT_EQ(GetAncestor(in.hWnd(), GA_PARENT), form);
    EXPECT_EQ(headless.PixelAt(form, 15, 25), kRed);

    // Only into a container control of the same controls, never into itself.
    EXPECT_THROW(host->Controls().MoveInside(in, &other), base::ErrorInfo);
    host->Controls().MoveInside(in, &box);
    EXPECT_THROW(host->Controls().MoveInside(box, &box), base::ErrorInfo);
    EXPECT_EQ(in.Container(), static_cast<container::ControlContainer*>(&box));
}

TEST_F(Inside, AWindowlessControlInsideIsDrawnOverTheFaceAndTakesItsClicks) {
    ProbeControl& box = AddBox();
    ProbeControl& flat = AddInside(box, u"flat", true);
    ShowHost();
    EXPECT_FALSE(flat.hWnd());
    EXPECT_EQ(headless.PixelAt(box.hWnd(), 15, 25), kRed);
    EXPECT_EQ(headless.PixelAt(box.hWnd(), 5, 25), kBlue);
    EXPECT_TRUE(ClickTakenBy(flat, box, 35, 45));
    EXPECT_FALSE(ClickTakenBy(flat, box, 25, 25));
    box.SetVisible(false);
    headless.Pump();
    EXPECT_FALSE(flat.ShownNow());
}

// A press on a windowless control focuses the control it is drawn on, as a
// press on that control's blank surface does; the press's capture ends when
// another window takes the mouse, so the next press reaches the control under
// the pointer.
TEST_F(Inside, APressOnAWindowlessPartFocusesItsControlAndItsCaptureEndsWithTheMouse) {
    ProbeControl& box = AddBox();
    ProbeControl& first = AddInside(box, u"first", true);
    auto made = std::make_shared<ProbeControl>();
    made->MakeWindowless();
    auto& second = static_cast<ProbeControl&>(
        host->Controls().Site(made, u"second", -1, nullptr, {150, 1050, 1500, 300, &box}));
    ProbeControl& other = Add(u"other", 3600, 300, 900, 600);
    ShowHost();
    other.SetFocus();
    headless.Pump();
    ASSERT_EQ(GetFocus(), other.hWnd());
    HWND form = host->ContainerWindow();
    headless.MouseDown(form, 35, 45); // on the first, box pixels (15, 25)
    headless.Pump();
    EXPECT_EQ(GetFocus(), box.hWnd());
    SetCapture(other.hWnd());
    headless.MouseUp(form, 35, 45); // the release goes to the other window
    headless.Pump();
    ReleaseCapture();
    first.log.clear();
    headless.Advance(1000);
    headless.Click(form, 35, 95); // on the second, box pixels (15, 75)
    headless.Pump();
    EXPECT_EQ(Only(second.log, {u"Click"}), (Log{u"Click"}));
    EXPECT_TRUE(std::none_of(first.log.begin(), first.log.end(),
                             [](const std::u16string& e) { return e.starts_with(u"MouseDown"); }));
}

TEST_F(Inside, TheTabOrderRunsByTabIndexAcrossTheFormAndTheBoxGoesWithWhatIsInIt) {
    ProbeControl& box = AddBox();
    ProbeControl& first = AddInside(box, u"first");
    ProbeControl& second = AddInside(box, u"second");
    second.Move(150, 900);
    ProbeControl& other = Add(u"other", 3600, 300, 900, 600);
    second.SetTabIndex(0); // second, other, first, box
    other.SetTabIndex(1);
    box.SetTabIndex(3);
    ShowHost();
    second.SetFocus();
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_EQ(GetFocus(), other.hWnd());
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_EQ(GetFocus(), first.hWnd());
    EXPECT_EQ(host->ActiveControl(), &first);
    EXPECT_TRUE(Only(box.log, {u"EnterFocus"}).empty()) << "the focus is the form's control's, not the box's";

    // Only a container control of the same form takes controls inside it.
    EXPECT_THROW(host->Controls().Add<ProbeControl>(u"bad", {0, 0, 300, 300, &other}), base::ErrorInfo);
    EXPECT_EQ(host->Controls().Find(u"bad"), nullptr);

    // Removing the box removes what is inside it.
    HWND firstWindow = first.hWnd();
    host->Controls().Remove(box);
    EXPECT_EQ(host->Controls().Find(u"first"), nullptr);
    EXPECT_EQ(host->Controls().Find(u"second"), nullptr);
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_EQ(host->Controls().Count(), 1);
}

struct MoveCase {
    int dpi;
    double left, top, width, height;
    RECT pixels;
};

class MoveInTwips : public Hosted, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveInTwips, LandsTheWindowAtThePixelsOfTheResolution) {
    const MoveCase& c = GetParam();
    container::ScopedScreenDpi dpi(c.dpi, c.dpi);
    ProbeControl& p = Add(u"probe");
    p.Move(c.left, c.top, c.width, c.height);
    RECT r;
    GetWindowRect(p.hWnd(), &r);
    POINT origin{0, 0};
    ClientToScreen(host->ContainerWindow(), &origin);
    RECT got{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    EXPECT_EQ(got.left, c.pixels.left);
    EXPECT_EQ(got.top, c.pixels.top);
    EXPECT_EQ(got.right, c.pixels.right);
    EXPECT_EQ(got.bottom, c.pixels.bottom);
    EXPECT_DOUBLE_EQ(p.Left(), c.left); // the extender keeps the twips
}

INSTANTIATE_TEST_SUITE_P(Dpi, MoveInTwips,
                         ::testing::Values(MoveCase{96, 1500, 300, 1440, 495, {100, 20, 196, 53}},
                                           // 22.5 and 37.5 pixels: halves to even
                                           MoveCase{96, 337.5, 562.5, 15, 15, {22, 38, 23, 39}},
                                           MoveCase{120, 1440, 720, 1440, 240, {120, 60, 240, 80}},
                                           MoveCase{120, 6, 18, 1206, 6, {0, 2, 100, 2}}));

} // namespace
