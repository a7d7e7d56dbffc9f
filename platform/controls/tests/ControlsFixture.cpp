/*
 * Builds the form window that control tests run on and records what its child controls send it.
 * The constructor registers the form's class and creates the form after making the fixture the
 * current one; the window procedure, which gets no object pointer, finds the fixture through that
 * static and appends to its lists. Tests create children with Make, drive them, then query the
 * recorded notes or exchange text through the clipboard helpers.
 */
#include "platform/controls/tests/ControlsFixture.h"

namespace controlstest {

namespace {

// Returned by reference so that the constructor and destructor can assign to it; while it is null,
// FormProc leaves everything to DefWindowProcW.
ControlsTest*& Current() {
    static ControlsTest* current = nullptr;
    return current;
}

LRESULT FormProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ControlsTest* t = Current();
    if (t && m == WM_COMMAND) {
        // lParam holds the control's handle and the high word of wParam the notification code.
        t->notes.push_back({HwndFromParam(l), HIWORD(w)});
        return 0;
    }
    if (t && (m == WM_CTLCOLOREDIT || m == WM_CTLCOLORSTATIC || m == WM_CTLCOLORLISTBOX)) {
        t->colorAskers.push_back(HwndFromParam(l));
        // Without a brush the request is still recorded, but the default colours apply.
        if (t->colorBrush) {
            SetTextColor(HDC{static_cast<uint64_t>(w)}, t->colorText);
            return static_cast<LRESULT>(t->colorBrush.value);
        }
    }
    return DefWindowProcW(h, m, w, l);
}

} // namespace

ControlsTest::ControlsTest(bool fixedFonts) : fixed_(fixedFonts) {
    gdi::SetFixedMetricFonts(fixedFonts);
    // Must come before CreateWindowExW, which already calls FormProc while it runs.
    Current() = this;
    WNDCLASSEXW c;
    c.lpfnWndProc = FormProc;
    c.lpszClassName = u"ControlsForm";
    c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    RegisterClassExW(&c);
    form = CreateWindowExW(0, u"ControlsForm", u"", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, HWND{},
                           HMENU{}, HINSTANCE{}, nullptr);
    SetActiveWindow(form);
    headless.Pump();
}

ControlsTest::~ControlsTest() {
    Current() = nullptr;
    if (fixed_) {
        gdi::SetFixedMetricFonts(false);
    }
}

HWND ControlsTest::Make(const WCHAR* cls, DWORD style, RECT r, std::u16string_view text, int id) {
    // A string_view need not end in a null, so a terminated copy is passed on.
    std::u16string t(text);
    HWND h = CreateWindowExW(0, cls, t.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.Width(),
                             r.Height(), form, ChildId(static_cast<UINT_PTR>(id)), HINSTANCE{}, nullptr);
    headless.Pump();
    return h;
}

int ControlsTest::Count(HWND control, WORD code) const {
    int n = 0;
    for (const Note& note : notes) {
        n += note.control == control && note.code == code;
    }
    return n;
}

std::vector<WORD> ControlsTest::CodesOf(HWND control) const {
    std::vector<WORD> out;
    for (const Note& note : notes) {
        if (note.control == control) {
            out.push_back(note.code);
        }
    }
    return out;
}

void ControlsTest::PutClipboard(std::u16string_view text) {
    ASSERT_TRUE(OpenClipboard(form));
    EmptyClipboard();
    // Two bytes per UTF-16 unit and one unit for the terminator: "ab" takes 6 bytes.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    auto* p = static_cast<char16_t*>(GlobalLock(g));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(g);
    // Once this succeeds the clipboard owns the block, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, g);
    CloseClipboard();
}

std::u16string ControlsTest::ClipboardText() {
    std::u16string out;
    if (!OpenClipboard(form)) {
        return out;
    }
    HANDLE d = GetClipboardData(CF_UNICODETEXT);
    // A failed open or lock gives an empty string, which a caller cannot tell from empty text.
    if (auto* p = static_cast<const char16_t*>(GlobalLock(d))) {
        out = p;
        GlobalUnlock(d);
    }
    CloseClipboard();
    return out;
}

} // namespace controlstest
