// Clipboard, dropped files, the move loop, the caret, cursors, system
// information and the message loop itself.
#include <cstring>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/user/DragDrop.h"
#include "platform/user/WindowManager.h"
#include "platform/user/tests/Recorder.h"

using namespace usertest;

namespace {

// The client area of top starts at (100, 100) on the screen, the offset behind the coordinate sums
// in these tests. The log is cleared after the first Pump, so messages from creating and showing
// the window don't count.
class Services : public Fixture {
protected:
    void SetUp() override {
        top = Top(100, 100, 200, 200);
        headless.Pump();
        Log().clear();
    }
    HWND top;
};

// Allocates one unit more than the text for the ending zero, which c_str supplies: a text of 1
// unit takes 4 bytes. The block is moveable, so it has to be locked to get an address. Under the
// Win32 contract a successful SetClipboardData takes the handle over, and the caller must not free
// it then.
HGLOBAL TextBlock(const std::u16string& text) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    auto* p = static_cast<char16_t*>(GlobalLock(g));
    std::memcpy(p, text.c_str(), (text.size() + 1) * 2);
    GlobalUnlock(g);
    return g;
}

// Copies the text out before unlocking, so the result doesn't depend on the block afterwards. A
// handle that can't be locked gives an empty string, and the handle itself stays with the
// clipboard.
std::u16string ReadUnicode(HANDLE h) {
    auto* p = static_cast<const char16_t*>(GlobalLock(h));
    std::u16string s = p ? std::u16string(p) : std::u16string();
    GlobalUnlock(h);
    return s;
}

TEST_F(Services, ClipboardTextInBothFormsAndWithTheDesktop) {
    EXPECT_FALSE(EmptyClipboard()) << "not open";
    ASSERT_TRUE(OpenClipboard(top));
    EXPECT_FALSE(OpenClipboard(top)) << "open once at a time";
    // Emptying is what makes the window that opened the clipboard its owner, as GetClipboardOwner
    // confirms after the close.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardData(CF_UNICODETEXT, TextBlock(u"材料\t12.5")));
    EXPECT_TRUE(CloseClipboard());
    // The text has reached the desktop by the time CloseClipboard returns; no Pump is needed.
    EXPECT_EQ(headless.Backend().ClipboardText(), std::optional<std::u16string>(u"材料\t12.5"));
    EXPECT_EQ(GetClipboardOwner(), top);

    // Only the Unicode form was set; CF_TEXT is offered as a conversion of it, and comes out in
    // GBK below.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(OpenClipboard(HWND{}));
    HANDLE ansi = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(ansi);
    auto* bytes = static_cast<const char*>(GlobalLock(ansi));
    EXPECT_EQ(std::string(bytes), base::Utf16ToGbk(u"材料\t12.5"));
    GlobalUnlock(ansi);
    // Passing 0 starts the enumeration, and the format that was really set comes first.
    EXPECT_EQ(EnumClipboardFormats(0), CF_UNICODETEXT);
    CloseClipboard();

    // Another program copies: the next open sees its text.
    headless.Backend().SetDesktopClipboard(u"外部");
    ASSERT_TRUE(OpenClipboard(HWND{}));
    EXPECT_EQ(ReadUnicode(GetClipboardData(CF_UNICODETEXT)), u"外部");
    EXPECT_FALSE(GetClipboardData(CF_ENHMETAFILE));
    CloseClipboard();
    EXPECT_FALSE(SetClipboardData(CF_UNICODETEXT, TextBlock(u"x"))) << "closed";
}

// After the program gave the desktop its text, another program's text is
// taken at the next open however little it differs (the same length with one
// unit changed, one unit more or less), and the program's own text, still on
// the desktop or gone from it, leaves the clipboard as it is.
TEST_F(Services, AnotherProgramsTextIsTakenHoweverLittleItDiffers) {
    const std::u16string mine = u"材料\t12.5\r\n钢筋\t4850";
    struct Case {
        const char* label;
        std::optional<std::u16string> desktop;
        std::u16string seen;
    };
    // Each row gives the text on the desktop after the program's own copy, and what a reader
    // should then get. An empty optional means the desktop holds no text, in which case the
    // program's own text remains readable.
    const Case cases[] = {
        {"one unit changed", u"材料\t12.5\r\n钢筋\t4851", u"材料\t12.5\r\n钢筋\t4851"},
        {"one unit more", mine + u"0", mine + u"0"},
        {"one unit less", mine.substr(0, mine.size() - 1), mine.substr(0, mine.size() - 1)},
        {"the program's own", mine, mine},
        {"none on the desktop", std::nullopt, mine},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenClipboard(top));
        // Makes top the owner again in each round, so a case that handed the clipboard to another
        // program doesn't affect the next one.
        EmptyClipboard();
        ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, TextBlock(mine)));
        CloseClipboard();
        // Has to follow CloseClipboard, which puts the program's own text on the desktop and would
        // replace this one.
        headless.Backend().SetDesktopClipboard(c.desktop);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_UNICODETEXT), TRUE) << c.label;
        ASSERT_TRUE(OpenClipboard(HWND{}));
        EXPECT_EQ(ReadUnicode(GetClipboardData(CF_UNICODETEXT)), c.seen) << c.label;
        CloseClipboard();
        // Taking foreign text also ends the program's ownership. The last two rows read back their
        // own text, so top stays the owner there.
        EXPECT_EQ(GetClipboardOwner(), c.seen == mine ? top : HWND{}) << c.label;
    }
}

// A text block goes to the desktop up to its first zero unit, wherever that
// lies in the block (or whole when it has none); a unit with one zero byte is
// no end.
TEST_F(Services, TheDesktopTakesAUnicodeBlockUpToItsFirstZeroUnit) {
    // Mixes units whose low byte is zero (U+0100, U+3000) with units whose high byte is zero (the
    // letters, U+00FF, U+0001), so a search that looks at single bytes would stop too early.
    const std::u16string units = u"a\u0100b\u00FFc\u3000d\u0001ef";
    // The loop runs one past the last index on purpose: in that round no zero is written and the
    // whole text is expected. With zero at 0 the desktop gets an empty text, and with zero at 3
    // the first three units.
    for (std::size_t zero = 0; zero <= units.size(); ++zero) {
        std::u16string block = units;
        if (zero < block.size())
            block[zero] = u'\0';
        // Sized to the units alone, with no ending zero added, so in the last round the size of
        // the block is what ends the text.
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, block.size() * 2);
        std::memcpy(GlobalLock(g), block.data(), block.size() * 2);
        GlobalUnlock(g);
        ASSERT_TRUE(OpenClipboard(top));
        EmptyClipboard();
        ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, g));
        CloseClipboard();
        EXPECT_EQ(headless.Backend().ClipboardText(), std::optional<std::u16string>(units.substr(0, zero)))
            << "zero at " << zero;
    }
}

TEST_F(Services, DroppedFilesArriveAsWmDropFilesForWindowsThatAcceptThem) {
    HWND target = Child(top, 0, 0, 100, 100);
    headless.Pump();
    // The drop point (120, 130) lies in the child, which covers (100, 100)-(200, 200) on the
    // screen. Nobody accepts files yet, and this drop is lost, not kept for later: top gets a
    // single WM_DROPFILES in the end.
    user::WindowManager::Instance().InjectDropFiles({u"/tmp/a.tc", u"/tmp/价格.xls"}, {120, 130});
    headless.Pump();
    EXPECT_TRUE(LogOf(target, {WM_DROPFILES}).empty()) << "not accepting files";
    // The parent accepts and the child still doesn't, so the same point now leads to the parent.
    DragAcceptFiles(top, TRUE);
    user::WindowManager::Instance().InjectDropFiles({u"/tmp/a.tc", u"/tmp/价格.xls"}, {120, 130});
    headless.Pump();
    auto drops = LogOf(top, {WM_DROPFILES});
    ASSERT_EQ(drops.size(), 1u);
    // The message carries the drop handle in wParam; it stays usable until DragFinish.
    HDROP drop{static_cast<uint64_t>(drops[0].wParam)};
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    WCHAR name[64];
    // The length leaves out the ending zero: 5 units for the folder, 2 for the name and 4 for the
    // extension make 11. With a buffer of 5 below, 4 units fit beside the zero.
    EXPECT_EQ(DragQueryFileW(drop, 1, name, 64), 11u);
    EXPECT_EQ(std::u16string(name), u"/tmp/价格.xls");
    EXPECT_EQ(DragQueryFileW(drop, 1, name, 5), 4u) << "cut to the buffer";
    EXPECT_EQ(DragQueryFileW(drop, 2, name, 64), 0u);
    POINT p;
    EXPECT_TRUE(DragQueryPoint(drop, &p));
    // The point is relative to the client area of the window that got the message: 120 - 100 and
    // 130 - 100.
    EXPECT_EQ(p, (POINT{20, 30}));
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(Services, ACaptionPressMovesTheWindowInAMoveLoopWithWritableRectangles) {
    HWND framed = Top(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    headless.Pump();
    Handlers()[framed] = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_MOVING) {
            // lParam points at the rectangle the loop is about to use, so changing it in place
            // changes where the window goes. Shifting the rectangle instead of setting its top
            // keeps the size.
            RECT* r = LParamAs<RECT>(l);
            if (r->top < 40) { // the window keeps itself below y 40
                OffsetRect(r, 0, 40 - r->top);
            }
        }
        return std::nullopt;
    };
    Log().clear();
    POINT grab{150, 60}; // on the caption
    auto& wm = user::WindowManager::Instance();
    // All the input is queued before the Pump. Dispatching the press enters the move loop, which
    // takes the remaining moves and the release from the queue itself; without a queued release it
    // would have nothing to end it.
    wm.InjectMouseMove(grab);
    wm.InjectMouseButton(user::MouseButton::Left, true, grab);
    wm.InjectMouseMove({180, 80});
    wm.InjectMouseMove({200, 30});
    wm.InjectMouseButton(user::MouseButton::Left, false, {200, 30});
    headless.Pump();
    RECT r;
    GetWindowRect(framed, &r);
    // From the grab point the last move is +50, -30, which puts the window at (100, 20). The
    // handler pushes it down by 20, giving (100, 40)-(400, 240).
    EXPECT_EQ(r, (RECT{100, 40, 400, 240}));
    auto loop = LogOf(framed, {WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE, WM_NCLBUTTONDOWN});
    // One press, one enter, one WM_MOVING for each of the two moves, and one exit.
    ASSERT_EQ(loop.size(), 5u);
    EXPECT_EQ(loop[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(loop[0].wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(loop[1].message, WM_ENTERSIZEMOVE);
    EXPECT_EQ(loop[4].message, WM_EXITSIZEMOVE);
    EXPECT_FALSE(GetCapture());
}

TEST_F(Services, ReleaseCaptureThenNcLButtonDownStartsTheSameLoop) {
    HWND borderless = Top(0, 0, 100, 100);
    headless.Pump();
    auto& wm = user::WindowManager::Instance();
    wm.InjectMouseMove({10, 10});
    wm.InjectMouseButton(user::MouseButton::Left, true, {10, 10});
    headless.Pump();
    // The press was already dispatched as an ordinary click. The move and release must be queued
    // before the SendMessageW below, because that call runs the move loop and returns when the
    // loop is over.
    wm.InjectMouseMove({30, 15});
    wm.InjectMouseButton(user::MouseButton::Left, false, {30, 15});
    ReleaseCapture();
    SendMessageW(borderless, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 10));
    RECT r;
    GetWindowRect(borderless, &r);
    // The pointer went from (10, 10) to (30, 15), so the window moves by 20 and 5.
    EXPECT_EQ(r, (RECT{20, 5, 120, 105}));
}

TEST_F(Services, CaretBlinksOnTheVirtualClock) {
    HWND w = Child(top, 0, 0, 100, 100);
    headless.Pump();
    // Taken after the Pump, so it is the painted background. The caret at (9, 5), 2 wide and 16
    // high, covers x 9 to 10 and y 5 to 20, and so the tested pixel (10, 10).
    COLORREF before = headless.PixelAt(w, 10, 10);
    ASSERT_TRUE(CreateCaret(w, HBITMAP{}, 2, 16));
    SetCaretPos(9, 5);
    ShowCaret(w);
    EXPECT_NE(headless.PixelAt(w, 10, 10), before) << "shown at once";
    headless.Advance(GetCaretBlinkTime());
    EXPECT_EQ(headless.PixelAt(w, 10, 10), before) << "blinked off";
    headless.Advance(GetCaretBlinkTime());
    EXPECT_NE(headless.PixelAt(w, 10, 10), before);
    headless.Advance(2 * GetCaretBlinkTime());
    EXPECT_NE(headless.PixelAt(w, 10, 10), before) << "a longer advance blinks at each step: off, then on";
    InvalidateRect(w, nullptr, TRUE);
    headless.Pump();
    EXPECT_NE(headless.PixelAt(w, 10, 10), before) << "a repaint puts the caret back";
    HideCaret(w);
    EXPECT_EQ(headless.PixelAt(w, 10, 10), before);
    POINT p;
    // Hiding the caret leaves its position in place; destroying its window below is what makes the
    // query fail.
    EXPECT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p, (POINT{9, 5}));
    DestroyWindow(w);
    EXPECT_FALSE(GetCaretPos(&p)) << "the caret ends with its window";
}

// A loop whose only business is a blinking caret (a modal dialog with a
// focused edit) waits for its next real event, and the virtual clock stays
// where the test left it.
TEST(CaretIdle, ABlinkingCaretKeepsNoLoopFromGoingIdle) {
    // Gives up after many waits on the clock, so that a loop that would spin on
    // them fails here instead of running on.
    struct Bounded : display::HeadlessBackend {
        int timedWaits = 0;
        // Counts only waits that have a time limit and passes the first 100 on to the base class.
        // An unlimited wait goes straight through, since that is where the idle handler gets its
        // turn.
        bool Wait(std::optional<uint64_t> timeoutMs) override {
            if (timeoutMs && ++timedWaits > 100) {
                return false;
            }
            return HeadlessBackend::Wait(timeoutMs);
        }
    };
    auto owned = std::make_unique<Bounded>();
    // Ownership moves to the window manager in the next step, so this reference is how the test
    // still reaches its backend. It is valid until the next Reset.
    Bounded& backend = *owned;
    user::WindowManager::Reset(std::move(owned));
    // Puts a default window manager back on every way out, including the early return of a failed
    // ASSERT, so that later tests don't run on this backend.
    struct Restore {
        ~Restore() { user::WindowManager::Reset(); }
    } restore;
    WNDCLASSEXW c;
    c.lpfnWndProc = DefWindowProcW;
    c.lpszClassName = u"CaretIdle";
    RegisterClassExW(&c);
    HWND w = CreateWindowExW(0, u"CaretIdle", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND{}, HMENU{},
                             HINSTANCE{}, nullptr);
    ASSERT_TRUE(CreateCaret(w, HBITMAP{}, 2, 16));
    ShowCaret(w);
    MSG m;
    // Empties the queue of what creating and showing the window left behind; otherwise GetMessageW
    // below would return one of those messages without going idle.
    while (PeekMessageW(&m, HWND{}, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&m);
    }
    const uint64_t start = backend.Now();
    int asked = 0;
    // Runs when the loop has nothing else to do. Posting a message and returning true lets the
    // wait end with that message, so one call is enough.
    backend.SetIdleHandler([&] {
        ++asked;
        PostMessageW(w, WM_USER, 0, 0);
        return true;
    });
    BOOL got = FALSE;
    EXPECT_NO_THROW(got = GetMessageW(&m, HWND{}, 0, 0));
    EXPECT_TRUE(got);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(asked, 1);
    // An unmoved clock and no timed waits together show that the loop went idle without first
    // waiting for the caret's next blink.
    EXPECT_EQ(backend.Now(), start);
    EXPECT_EQ(backend.timedWaits, 0);
    // Without anything to offer, the wait could never end: it says so.
    backend.SetIdleHandler({});
    EXPECT_THROW(GetMessageW(&m, HWND{}, 0, 0), base::ErrorInfo);
    EXPECT_EQ(backend.Now(), start);
}

TEST_F(Services, StockCursorsAndTheClassCursor) {
    HCURSOR arrow = LoadCursorW(HINSTANCE{}, IDC_ARROW);
    HCURSOR beam = LoadCursorW(HINSTANCE{}, IDC_IBEAM);
    ASSERT_TRUE(arrow);
    ASSERT_TRUE(beam);
    // Loading a stock cursor again gives the same handle, which makes comparing handles with
    // GetCursor meaningful.
    EXPECT_EQ(LoadCursorW(HINSTANCE{}, IDC_ARROW), arrow);
    EXPECT_EQ(user::StockCursorId(beam), IDC_IBEAM);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(beam, &info));
    EXPECT_EQ(info.xHotspot, 16u);
    // GetIconInfo hands its caller two bitmaps, and the caller has to delete them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Sets a cursor other than the class's first, so that finding the arrow afterwards proves the
    // mouse move changed it.
    SetCursor(beam);
    headless.MouseMove(top, 5, 5);
    headless.Pump();
    EXPECT_EQ(GetCursor(), arrow) << "the class cursor is set on WM_SETCURSOR";
    EXPECT_EQ(headless.Backend().CurrentCursor(), arrow);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{105, 105}));
}

TEST_F(Services, SystemMetricsAndParameters) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, (RECT{0, 0, 1280, 984}));
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoUser(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    NONCLIENTMETRICSA ncm;
    ASSERT_TRUE(SystemParametersInfoUser(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    // The two values differ by one pixel: SM_CYCAPTION counts a border line that iCaptionHeight
    // leaves out.
    EXPECT_EQ(ncm.iCaptionHeight + 1, GetSystemMetrics(SM_CYCAPTION));
    // The A form of the structure holds the face name as GBK bytes, so it is converted before
    // comparing.
    EXPECT_EQ(base::GbkToUtf16(ncm.lfCaptionFont.lfFaceName), u"宋体");
    // The second argument is 0 in the next call, and a cbSize that doesn't fit the structure makes
    // it fail.
    ncm.cbSize = 100;
    EXPECT_FALSE(SystemParametersInfoUser(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
}

TEST_F(Services, NestedLoopsQuitAndAWaitThatCouldNeverEnd) {
    PostMessageW(top, WM_USER, 1, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, HWND{}, 0, 0));
    EXPECT_EQ(m.message, WM_USER) << "posted messages come before the quit";
    // GetMessageW returns false for the quit and puts the exit code in wParam. That uses the quit
    // up, so the next call finds an empty queue and no idle handler, and throws instead of
    // hanging.
    EXPECT_FALSE(GetMessageW(&m, HWND{}, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_THROW(GetMessageW(&m, HWND{}, 0, 0), base::ErrorInfo);
    int answered = 0;
    headless.Backend().SetIdleHandler([&] {
        ++answered;
        PostMessageW(top, WM_USER, 2, 0);
        return true;
    });
    ASSERT_TRUE(GetMessageW(&m, HWND{}, 0, 0));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_EQ(answered, 1);
}

TEST_F(Services, AWindowClosedFromAHandlerPumpingANestedLoopGoesWhenTheHandlerEnds) {
    HWND form = Top(0, 0, 50, 50);
    std::vector<std::string> trace;
    Handlers()[form] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            PostMessageW(h, WM_CLOSE, 0, 0);
            // The nested loop handles the WM_CLOSE while the window's own WM_USER handler is still
            // running. The window outlives this call, so the handler can go on using its handle.
            headless.Pump(); // as DoEvents does
            trace.push_back(IsWindow(h) ? "still here" : "gone");
            return 0;
        }
        if (m == WM_DESTROY) {
            trace.push_back("destroyed");
        }
        return std::nullopt;
    };
    SendMessageW(form, WM_USER, 0, 0);
    // No Pump comes between the send and this check, so the delayed destruction must be done by
    // the time SendMessageW returns.
    EXPECT_EQ(trace, (std::vector<std::string>{"still here", "destroyed"}));
    EXPECT_FALSE(IsWindow(form));
}

// Logs each call with the x it was given, in screen coordinates. On entry it offers more than it
// later settles on, COPY and LINK, to show that the source's limits are applied to a target's
// answer.
struct RecordingTarget : user::DropTarget {
    std::vector<std::string> calls;
    DWORD DragEnter(const user::DragData& d, DWORD, POINT p, DWORD) override {
        calls.push_back("enter " + std::to_string(p.x) + (d.formats.count(CF_UNICODETEXT) ? " text" : ""));
        return user::DROPEFFECT_COPY | user::DROPEFFECT_LINK;
    }
    DWORD DragOver(DWORD, POINT p, DWORD) override {
        calls.push_back("over " + std::to_string(p.x));
        return user::DROPEFFECT_COPY;
    }
    void DragLeave() override { calls.push_back("leave"); }
    DWORD Drop(const user::DragData&, DWORD, POINT p, DWORD) override {
        calls.push_back("drop " + std::to_string(p.x));
        return user::DROPEFFECT_COPY;
    }
};

struct Feedback : user::DropSource {
    std::vector<DWORD> effects;
    void GiveFeedback(DWORD e) override { effects.push_back(e); }
};

TEST_F(Services, AnInProcessDragEntersMovesOverAndDropsOnTheTarget) {
    HWND other = Top(400, 100, 100, 100);
    // Shared, so the test can still read the calls after handing the target over.
    auto target = std::make_shared<RecordingTarget>();
    ASSERT_TRUE(user::RegisterDragDrop(other, target));
    EXPECT_FALSE(user::RegisterDragDrop(other, target)) << "one target per window";
    headless.Pump();
    headless.MouseDown(top, 10, 10);
    headless.Pump();
    // The press is already dispatched; these moves and the release stay queued until DoDragDrop
    // runs its own loop and takes them. Queued after that call they would come too late.
    headless.MouseMove(other, 5, 5);
    headless.MouseMove(other, 6, 5);
    headless.MouseUp(other, 6, 5);
    user::DragData data;
    // The letter and its ending zero as little-endian 16-bit units.
    data.formats[CF_UNICODETEXT] = {'a', 0, 0, 0};
    Feedback source;
    DWORD effect = 0;
    EXPECT_EQ(user::DoDragDrop(data, source, user::DROPEFFECT_COPY | user::DROPEFFECT_MOVE, &effect),
              user::DRAGDROP_S_DROP);
    EXPECT_EQ(effect, user::DROPEFFECT_COPY);
    // The window starts at x 400, so the client positions 5 and 6 arrive as 405 and 406. The first
    // move onto it counts as the entry, the second as a move over it.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"enter 405 text", "over 406", "drop 406"}));
    // The target's COPY and LINK cut down to the allowed COPY and MOVE leave COPY.
    EXPECT_EQ(source.effects, (std::vector<DWORD>{0, user::DROPEFFECT_COPY, user::DROPEFFECT_COPY}))
        << "the LINK the target offered is not allowed";
    EXPECT_FALSE(GetCapture());

    target->calls.clear();
    headless.MouseDown(top, 10, 10);
    headless.Pump();
    headless.MouseMove(other, 5, 5);
    // Escape ends the drag while the button is still down: the target gets a leave in place of a
    // drop, and the effect is none. The release further down then brings the button back up.
    headless.PressKey(VK_ESCAPE);
    EXPECT_EQ(user::DoDragDrop(data, source, user::DROPEFFECT_COPY, &effect), user::DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, user::DROPEFFECT_NONE);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"enter 405 text", "leave"}));
    headless.MouseUp(other, 5, 5);
    headless.Pump();
    DestroyWindow(other);
    EXPECT_FALSE(user::RevokeDragDrop(other));
}

TEST_F(Services, TabOrderFollowsZOrderAndSkipsHiddenDisabledAndNonStops) {
    HWND a = Child(top, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // The panel is no tab stop itself, but the search goes into it, so b comes between a and c.
    HWND panel = Child(top, 0, 20, 100, 50, WS_CHILD | WS_VISIBLE);
    HWND b = Child(panel, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    HWND hidden = Child(panel, 20, 0, 10, 10, WS_CHILD | WS_TABSTOP);
    HWND off = Child(top, 0, 80, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
    HWND c = Child(top, 0, 100, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    (void)hidden;
    (void)off;
    SetFocus(a);
    // The call moves the focus as well as returning the control, so each following call starts
    // from where the last one ended. The hidden and the disabled child are passed over on the way
    // to c.
    EXPECT_EQ(user::FocusNextControl(GetFocus(), false), b);
    EXPECT_EQ(user::FocusNextControl(GetFocus(), false), c);
    EXPECT_EQ(user::FocusNextControl(GetFocus(), false), a) << "wraps";
    // With true the search goes backwards, and from the first control it wraps to the last.
    EXPECT_EQ(user::FocusNextControl(GetFocus(), true), c);
    EXPECT_EQ(GetFocus(), c);
}

TEST_F(Services, ARefreshFromInsideItsOwnPaintIsLeftForLaterInsteadOfRecursing) {
    int paints = 0;
    Handlers()[top] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) {
            return std::nullopt;
        }
        ++paints;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        // Comes after EndPaint, so the new invalid area isn't cleared by the paint in progress.
        // The check for the first paint keeps the window from invalidating itself again at each
        // repaint.
        if (paints == 1) {
            InvalidateRect(h, nullptr, FALSE);
            UpdateWindow(h);
        }
        return 0;
    };
    InvalidateRect(top, nullptr, FALSE);
    UpdateWindow(top);
    // The inner UpdateWindow did not paint, but the area stayed invalid, and the Pump below
    // delivers the second paint.
    EXPECT_EQ(paints, 1);
    headless.Pump();
    EXPECT_EQ(paints, 2);
}

TEST_F(Services, DraggingAThickFrameSizesWithWritableRectangles) {
    HWND framed = Top(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    headless.Pump();
    Handlers()[framed] = [](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        // wParam names the edge being dragged, and lParam points at the proposed rectangle, which
        // the loop reads back after the message.
        if (m == WM_SIZING && w == WMSZ_RIGHT) {
            RECT* r = LParamAs<RECT>(l);
            r->right = std::min(r->right, 400); // no wider than x 400
        }
        return std::nullopt;
    };
    auto& wm = user::WindowManager::Instance();
    // The window's right edge is at 350, so x 348 lies on the 4-pixel frame, 2 pixels inside the
    // edge.
    wm.InjectMouseMove({348, 150});
    wm.InjectMouseButton(user::MouseButton::Left, true, {348, 150});
    wm.InjectMouseMove({380, 150});
    wm.InjectMouseMove({500, 150});
    wm.InjectMouseButton(user::MouseButton::Left, false, {500, 150});
    headless.Pump();
    RECT r;
    GetWindowRect(framed, &r);
    // Keeping the 2 pixels from the grab, the last move would put the edge at 502; the handler
    // holds it at 400, and the other three sides don't move.
    EXPECT_EQ(r, (RECT{50, 50, 400, 250}));
    EXPECT_EQ(LogOf(framed, {WM_SIZING}).size(), 2u);
}

TEST_F(Services, SettingChangesReachEveryTopLevelWindow) {
    HWND other = Top(0, 0, 10, 10);
    user::WindowManager::Instance().InjectSettingChange(SPI_SETWORKAREA_NOTIFY);
    // The setting arrives as wParam, 47. The log is read without a Pump, so the messages must be
    // delivered during the call.
    EXPECT_EQ(LogOf(top, {WM_SETTINGCHANGE}), (std::vector<Msg>{{top, WM_SETTINGCHANGE, 47, 0}}));
    EXPECT_EQ(LogOf(other, {WM_SETTINGCHANGE}).size(), 1u);
}

TEST_F(Services, AClientAreaThatAnswersHtCaptionDragsItsWindow) {
    HWND popup = Top(0, 0, 100, 100);
    Handlers()[popup] = [](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_NCHITTEST) {
            // Asks the default procedure first and changes just the client answer, so any other
            // hit result is passed on as it was.
            LRESULT hit = DefWindowProcW(h, m, w, l);
            return hit == HTCLIENT ? HTCAPTION : hit;
        }
        return std::nullopt;
    };
    headless.Pump();
    auto& wm = user::WindowManager::Instance();
    wm.InjectMouseMove({50, 50});
    wm.InjectMouseButton(user::MouseButton::Left, true, {50, 50});
    wm.InjectMouseMove({70, 90});
    wm.InjectMouseButton(user::MouseButton::Left, false, {70, 90});
    headless.Pump();
    RECT r;
    GetWindowRect(popup, &r);
    // The pointer moved by 20 and 40. The press became a caption press, which is why no
    // WM_LBUTTONDOWN is logged.
    EXPECT_EQ(r, (RECT{20, 40, 120, 140}));
    EXPECT_TRUE(LogOf(popup, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(LogOf(popup, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}).size(), 2u);
}

TEST_F(Services, TheProgramsActivationComesAndGoesWithWmActivateApp) {
    EXPECT_EQ(LogOf(top, {WM_ACTIVATEAPP}).size(), 0u) << "already active since it was shown";
    // A null window stands for the activation leaving the program, after which GetActiveWindow
    // gives null.
    user::WindowManager::Instance().InjectActivate(HWND{});
    EXPECT_EQ(LogOf(top, {WM_ACTIVATEAPP}), (std::vector<Msg>{{top, WM_ACTIVATEAPP, FALSE, 0}}));
    EXPECT_FALSE(GetActiveWindow());
    user::WindowManager::Instance().InjectActivate(top);
    auto app = LogOf(top, {WM_ACTIVATEAPP, WM_ACTIVATE});
    // Both messages arrive once for the leaving and once for the return. On the return
    // WM_ACTIVATEAPP comes before WM_ACTIVATE, and the focus is back on top at the end.
    ASSERT_EQ(app.size(), 4u);
    EXPECT_EQ(app[2], (Msg{top, WM_ACTIVATEAPP, TRUE, 0}));
    EXPECT_EQ(app[3].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(GetFocus(), top);
}

} // namespace
