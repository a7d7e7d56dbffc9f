// Forms headless: modal showing with its nested loop, QueryUnload, unloading
// from inside handlers, DoEvents, the loaded-forms list and the screen pointer.
#include <gtest/gtest.h>

#include "platform/container/Form.h"
#include "platform/container/Screen.h"
#include "platform/container/tests/ProbeControl.h"
#include "platform/display/Headless.h"
#include "testing/ModalFormDriver.h"
#include "testing/PictureBytes.h"

namespace {

using containertest::ProbeControl;
using testsupport::ModalFormDriver;
using Log = std::vector<std::u16string>;

// A small dialog that logs its load and unload events in order, so that a test can compare the
// whole sequence. iReturn starts at 2 and the button sets 6, which shows whether the button's
// handler ran.
class frmAsk : public container::Form {
public:
    int16_t iReturn = 2;
    bool refuseCloseBox = false;
    Log events;
    ProbeControl& cmdYes = Controls().Add<ProbeControl>(u"cmdYes", {300, 300, 1155, 375});

    frmAsk() {
        SetBorderStyle(container::vbFixedDialog);
        // The handler stores the result before unloading, so the caller finds it in iReturn once
        // Show returns.
        cmdYes.Click = [this] {
            iReturn = 6;
            Unload();
        };
    }

protected:
    void Form_Load() override { events.push_back(u"Load"); }
    // The mode tells who asks: the tests log 0 for WM_CLOSE and 1 for Unload called from code. A
    // nonzero cancel keeps the form open, and Form_Unload is then not raised.
    void Form_QueryUnload(int16_t& cancel, int16_t mode) override {
        events.push_back(u"QueryUnload " + base::CStr(int64_t{mode}));
        // Only the close box is refused; the button's own Unload still gets through, otherwise a
        // modal Show would not return.
        if (refuseCloseBox && mode == container::vbFormControlMenu) {
            cancel = 1;
        }
    }
    void Form_Unload(int16_t&) override { events.push_back(u"Unload"); }
};

// Each test gets its own Headless, so windows and handles start afresh with every test.
class Forms : public ::testing::Test {
protected:
    // Runs while the Headless member still exists, so forms a test left loaded can unload and the
    // pump can deliver their remaining messages.
    void TearDown() override {
        for (container::Form* f : container::Forms()) {
            f->Unload();
        }
        headless.Pump();
    }
    display::Headless headless;
};

TEST_F(Forms, AModalFormDisablesTheOwnerAndShowReturnsOnlyOnceItClosed) {
    auto owner = std::make_shared<frmAsk>();
    owner->Show();
    auto ask = std::make_shared<frmAsk>();
    bool ownerDisabledMeanwhile = false;
    bool codeAfterShowRan = false;
    ModalFormDriver driver;
    // The answer has to be registered before Show, because a modal Show blocks; the handler runs
    // from inside its loop.
    driver.Answer<frmAsk>(
        [&](frmAsk& f) {
            // Both halves are needed: the owner is disabled while the dialog itself still takes
            // input.
            ownerDisabledMeanwhile = !IsWindowEnabled(owner->hWnd()) && IsWindowEnabled(f.hWnd());
            EXPECT_FALSE(codeAfterShowRan);
            headless.Click(f.cmdYes.hWnd(), 5, 5); // the modal loop delivers it
        },
        ModalFormDriver::Close::Leave);
    ask->Show(container::vbModal);
    // Set only after Show returns; the handler checks that it is still false while the dialog is
    // up.
    codeAfterShowRan = true;

    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_EQ(ask->iReturn, 6);
    EXPECT_FALSE(ask->Loaded());
    // The form was loaded once, and mode 1 shows that the button's Unload closed it, not the close
    // box.
    EXPECT_EQ(ask->events, (Log{u"Load", u"QueryUnload 1", u"Unload"}));
    EXPECT_TRUE(IsWindowEnabled(owner->hWnd()));
    EXPECT_EQ(GetActiveWindow(), owner->hWnd());
    // The unloaded dialog has left the list even though this test still holds a pointer to it.
    EXPECT_EQ(container::Forms(), (std::vector<container::Form*>{owner.get()}));
    EXPECT_EQ(driver.Shown(), (Log{u"frmAsk"}));
}

TEST_F(Forms, QueryUnloadWithCancelKeepsTheModalFormOpen) {
    auto ask = std::make_shared<frmAsk>();
    ask->refuseCloseBox = true;
    ModalFormDriver driver;
    driver.Answer<frmAsk>(
        [&](frmAsk& f) {
            PostMessageW(f.hWnd(), WM_CLOSE, 0, 0); // the close box: refused
            headless.Click(f.cmdYes.hWnd(), 5, 5);  // then the button
        },
        ModalFormDriver::Close::Leave);
    ask->Show(container::vbModal);
    // The refused close leaves "QueryUnload 0" with no "Unload" after it; the click then adds
    // "QueryUnload 1" and "Unload".
    EXPECT_EQ(ask->events, (Log{u"Load", u"QueryUnload 0", u"QueryUnload 1", u"Unload"}));
    EXPECT_EQ(ask->iReturn, 6);
}

TEST_F(Forms, TheDriverSetsResultFieldsAndClosesForCommandsThatAsk) {
    ModalFormDriver driver;
    // With no Close argument the driver closes the form itself after the handler, so the handler
    // only has to set the result.
    driver.Answer<frmAsk>([](frmAsk& f) { f.iReturn = 7; });
    auto ask = std::make_shared<frmAsk>();
    ask->Show(container::vbModal);
    EXPECT_EQ(ask->iReturn, 7);
    EXPECT_FALSE(ask->Loaded());
    EXPECT_TRUE(driver.Unexpected().empty());
    EXPECT_THROW(ask->Show(), base::ErrorInfo); // an unloaded form is not shown again (364)
}

TEST_F(Forms, AFormThatUnloadsItselfFromItsButtonIsLetGoOnlyAfterTheClick) {
    std::weak_ptr<frmAsk> weak;
    frmAsk* raw = nullptr;
    {
        auto f = std::make_shared<frmAsk>();
        weak = f;
        raw = f.get();
        // Captures the raw pointer on purpose: a shared_ptr held in the form's own button would
        // keep the form alive for good, and the weak pointer would not expire.
        f->cmdYes.Click = [raw] {
            raw->Unload();
            container::DoEvents(); // pumps while this handler still runs
            raw->iReturn = 6;      // the form must still be here
        };
        f->Show();
    } // only the list of loaded forms keeps it
    ASSERT_FALSE(weak.expired());
    headless.Click(raw->cmdYes.hWnd(), 5, 5);
    // The form is let go once the click's handler has returned and the queue has been pumped, not
    // inside the handler's own DoEvents.
    headless.Pump();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(container::Forms().empty());
}

TEST_F(Forms, DoEventsInsideAHandlerWhoseWindowGoesAwayIsSafe) {
    auto f = std::make_shared<frmAsk>();
    f->Show();
    ProbeControl& p = f->Controls().Add<ProbeControl>(u"gone", {300, 900, 600, 300});
    // Kept in a local because the handler still needs the handle after the control has been
    // removed.
    HWND window = p.hWnd();
    p.Click = [&] {
        f->Controls().Remove(p);
        PostMessageW(window, WM_USER, 0, 0); // to a window that is going
        container::DoEvents();
        p.log.push_back(u"after"); // the control is let go later, not now
    };
    headless.Pump();
    headless.Click(window, 2, 2);
    headless.Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(f->Controls().Find(u"gone"), nullptr);
}

TEST_F(Forms, TheLoadedFormsAreListedInLoadOrder) {
    auto a = std::make_shared<frmAsk>();
    auto b = std::make_shared<frmAsk>();
    // b is loaded first although a was constructed first, so the list below can only match if it
    // follows load order.
    b->Load();
    EXPECT_EQ(a->events, Log{}); // a was never loaded
    HWND h = a->hWnd();          // asking for the window loads it
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(container::Forms(), (std::vector<container::Form*>{b.get(), a.get()}));
    b->Unload();
    EXPECT_EQ(container::Forms(), (std::vector<container::Form*>{a.get()}));
    // DoEvents returns the number of loaded forms; only a is left.
    EXPECT_EQ(container::DoEvents(), 1);
}

TEST_F(Forms, CentredOnTheScreenAndMovedInTwips) {
    auto f = std::make_shared<frmAsk>();
    f->SetStartUpPosition(container::vbStartUpScreen);
    // A pixel is 15 twips here, so 4800 / 15 = 320 and 3600 / 15 = 240. The start-up position
    // overrides the 0, 0 given here: the window opens at 480, 392.
    f->Move(0, 0, 4800, 3600); // 320 x 240 pixels
    f->Show();
    RECT r;
    GetWindowRect(f->hWnd(), &r);
    EXPECT_EQ(r.left, (1280 - 320) / 2);
    EXPECT_EQ(r.top, (1024 - 240) / 2);
    EXPECT_DOUBLE_EQ(f->Width(), 4800);
    // Once the form is showing, Move places it directly: 1500 / 15 = 100 and 750 / 15 = 50.
    f->Move(1500, 750);
    GetWindowRect(f->hWnd(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    // A fixed dialog has a caption but neither minimise nor maximise box.
    LONG_PTR style = GetWindowLongPtrW(f->hWnd(), GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
}

TEST_F(Forms, AModelessFormReturnsAtOnceAndTakesTopmostIconAndWindowState) {
    auto f = std::make_shared<frmAsk>();
    f->SetTopMost(true);
    picturebytes::IconImage image;
    image.spec.width = 16;
    image.spec.height = 16;
    image.spec.bpp = 32;
    image.spec.heightFactor = 2;
    image.pixel = [](int, int) { return 0xFF3060u; };
    image.transparent = [](int, int) { return false; };
    f->SetIcon(container::LoadPictureFromBytes(picturebytes::MakeIconFile({image})));
    f->Show(); // modeless: back here while it shows
    EXPECT_TRUE(IsWindowVisible(f->hWnd()));
    EXPECT_TRUE(GetWindowLongPtrW(f->hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The window must hand out the very handle of the form's picture, not merely some icon.
    EXPECT_EQ(static_cast<uint64_t>(SendMessageW(f->hWnd(), WM_GETICON, ICON_SMALL, 0)),
              f->Icon()->IconHandle().value);
    f->SetWindowState(container::vbMaximized);
    EXPECT_EQ(f->WindowState(), container::vbMaximized);
    f->SetWindowState(container::vbNormal);
    EXPECT_EQ(f->WindowState(), container::vbNormal);
}

TEST_F(Forms, AFormMaximizedBeforeItShowsOpensOverTheWorkAreaAndRestoresToItsPlace) {
    auto f = std::make_shared<frmAsk>();
    // frmAsk's constructor makes a fixed dialog, so the border is changed before the form is
    // maximised.
    f->SetBorderStyle(container::vbSizable);
    f->Move(600, 600, 4500, 3000);
    // Set before the window shows, so the place given to Move has to be remembered as the one to
    // restore to.
    f->SetWindowState(container::vbMaximized);
    f->Show();
    RECT work{}, r{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(f->hWnd(), &r);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
    f->SetWindowState(container::vbNormal);
    // The tolerance of 15 twips is one pixel, which allows for rounding between the two units.
    EXPECT_NEAR(f->Width(), 4500, 15);
    EXPECT_NEAR(f->Left(), 600, 15);
    f->Unload();
}

TEST_F(Forms, TheScreenPointerIsRememberedAndRestored) {
    container::Screen.SetMousePointer(container::vbHourglass);
    {
        // Takes note of the hourglass when constructed and puts it back at the end of the scope,
        // whatever was set in between.
        container::SavedMousePointer saved;
        container::Screen.SetMousePointer(container::vbDefault);
        EXPECT_EQ(container::Screen.MousePointer(), container::vbDefault);
    }
    EXPECT_EQ(container::Screen.MousePointer(), container::vbHourglass);
    EXPECT_EQ(headless.Backend().CurrentCursor(), LoadCursorW(HINSTANCE{}, IDC_WAIT));
    // Screen is global and outlives this test, so the default pointer is put back for the tests
    // that follow.
    container::Screen.SetMousePointer(container::vbDefault);
}

// A fresh window manager gives the same handle values again: a form of the
// old state, whenever it goes, must not reach the windows of the new one, and
// the handlers of a form that a finished test let go do not run any more.
namespace across {

using Shared = std::shared_ptr<Log>;

// Logs its Terminate where the test can still read it after the control went.
class Ending : public ProbeControl {
public:
    // Shared so that a test can copy the pointer first and still read the log after the control is
    // destroyed.
    Shared out = std::make_shared<Log>();

protected:
    void UserControl_Terminate() override { out->push_back(u"Terminate"); }
};

class frmHeld : public container::Form {
public:
    Ending& probe = Controls().Add<Ending>(u"probe", {0, 0, 1500, 600});
};

// A window that belongs to no form. Created first in a fresh state, it receives the handle value
// the old form had, which both tests rely on.
HWND PlainWindow() {
    WNDCLASSEXW c;
    c.lpfnWndProc = DefWindowProcW;
    c.lpszClassName = u"PlainAcrossResets";
    RegisterClassExW(&c);
    return CreateWindowExW(0, u"PlainAcrossResets", u"", WS_POPUP, 0, 0, 100, 100, HWND{}, HMENU{},
                           HINSTANCE{}, nullptr);
}

TEST(FormsAcrossResets, AFormDestroyedAfterTheResetLeavesTheNewWindowsAlone) {
    // Declared outside the block so that the form outlives the first Headless and is destroyed
    // only by the reset below, under the second one.
    std::unique_ptr<frmHeld> old;
    Shared ended;
    HWND oldWindow;
    {
        display::Headless headless;
        old = std::make_unique<frmHeld>();
        old->Show();
        headless.Pump();
        oldWindow = old->hWnd();
        ended = old->probe.out;
    }
    display::Headless headless;
    HWND plain = PlainWindow();
    // The precondition of the whole test: with different handle values, a stray destroy by the old
    // form would go unnoticed.
    ASSERT_EQ(plain, oldWindow) << "the fresh state repeats the handle values";
    // The list was emptied with the old state, even though the form object itself still exists.
    EXPECT_EQ(container::Forms(), std::vector<container::Form*>{});
    // The destructor runs with a stale handle that now names the plain window; it must neither
    // destroy that window nor raise Terminate.
    old.reset();
    EXPECT_TRUE(IsWindow(plain));
    EXPECT_EQ(*ended, Log{}) << "no handler of the old state's form runs";
    DestroyWindow(plain);
}

TEST(FormsAcrossResets, AShownFormLetGoWithoutUnloadIsForgottenAtTheReset) {
    std::weak_ptr<frmHeld> old;
    Shared ended;
    HWND oldWindow;
    {
        display::Headless headless;
        auto form = std::make_shared<frmHeld>();
        form->Show();
        headless.Pump();
        oldWindow = form->hWnd();
        ended = form->probe.out;
        // Locals go in reverse order, so form is released before headless; from then on only the
        // list of loaded forms keeps the object.
        old = form; // the test lets it go; the loaded forms keep it
    }
    EXPECT_TRUE(old.expired()) << "nothing holds a form of a window manager state that has gone";
    EXPECT_EQ(*ended, Log{});

    // A modal form of the new state does not disable a window that happens to
    // have the old form's handle value.
    display::Headless headless;
    HWND plain = PlainWindow();
    ASSERT_EQ(plain, oldWindow);
    testsupport::ModalFormDriver driver;
    bool plainEnabled = false;
    // The flag starts false, so it also proves that the handler ran while the modal form was up.
    driver.Answer<frmAsk>([&](frmAsk&) { plainEnabled = IsWindowEnabled(plain) != FALSE; });
    auto ask = std::make_shared<frmAsk>();
    ask->Show(container::vbModal);
    EXPECT_TRUE(plainEnabled);
    EXPECT_TRUE(IsWindowEnabled(plain));
    DestroyWindow(plain);
}

} // namespace across

} // namespace
