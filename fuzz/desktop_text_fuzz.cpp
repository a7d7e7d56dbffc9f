// Text from the desktop on arbitrary bytes: the X clipboard's text (UTF-8, as
// the SDL backend gets it: a C string) turned into the program's text, read
// from the program's clipboard in both forms, pasted into a one-line and a
// multi-line edit control and into the Unicode text box; and the same bytes as
// the file name of a desktop drop event, as the window that accepts drops
// reads it. The program's text is well-formed UTF-16 with every LF after a CR;
// what a paste puts in is the clipboard's text (a one-line edit its first
// line), cut at most to the control's limit; a dropped name arrives whole (an
// empty one, which the list cannot hold, as a drop of no names).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/base/Text.h"
#include "platform/controls/Controls.h"
#include "platform/display/Headless.h"
#include "platform/display/SdlBackend.h"
#include "platform/user/DragDrop.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"
#include "testing/FakeContainer.h"
#include "unictls/UniTextBox.h"

using fuzzsupport::Require;

namespace {

HDROP& LastDrop() {
    static HDROP drop;
    return drop;
}

LRESULT FormProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DROPFILES) {
        LastDrop() = HDROP{static_cast<uint64_t>(w)};
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

std::u16string WindowText(HWND h) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(h)), u'\0');
    WCHAR* buffer = reinterpret_cast<WCHAR*>(text.data());
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, buffer, static_cast<int>(text.size()) + 1)));
    return text;
}

// What a paste into an empty control leaves: the clipboard's text, cut to the
// control's limit at most.
void CheckPasted(const std::u16string& got, const std::u16string& clip, const char* rule) {
    Require(got.size() <= clip.size() && clip.compare(0, got.size(), got) == 0, rule);
}

void CheckProgramText(std::string_view utf8, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        Require(text[i] != u'\n' || (i > 0 && text[i - 1] == u'\r'), "every line of the program's text ends in CR LF");
    Require(base::Utf8ToUtf16(base::Utf16ToUtf8(text)) == text, "the program's text is well-formed UTF-16");
    if (base::IsValidUtf8(utf8) && utf8.find('\r') == std::string_view::npos)
        Require(display::ToDesktopText(text) == utf8, "the desktop gets back the text it gave");
}

void Exercise(std::string_view utf8) {
    const std::u16string text = display::FromDesktopText(utf8);
    CheckProgramText(utf8, text);

    display::Headless headless(gdi::Size{320, 240});
    WNDCLASSEXW c;
    c.lpfnWndProc = FormProc;
    c.lpszClassName = u"FuzzDesktopForm";
    RegisterClassExW(&c);
    HWND form = CreateWindowExW(0, u"FuzzDesktopForm", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND{},
                                HMENU{}, HINSTANCE{}, nullptr);
    SetActiveWindow(form);
    headless.Pump();

    // Another program copied the text: the program reads it in both forms.
    headless.Backend().SetDesktopClipboard(text);
    Require(OpenClipboard(form), "the clipboard opens");
    const HANDLE unicode = GetClipboardData(CF_UNICODETEXT);
    std::u16string read;
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(unicode))) {
        read = p;
        GlobalUnlock(unicode);
    }
    const HANDLE ansi = GetClipboardData(CF_TEXT);
    if (const auto* p = static_cast<const char*>(GlobalLock(ansi))) {
        (void)std::string(p);
        GlobalUnlock(ansi);
    }
    CloseClipboard();
    Require(read == text.substr(0, text.find(u'\0')), "the program reads the desktop's text");

    HWND single = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, form,
                                  ChildId(1), HINSTANCE{}, nullptr);
    HWND multi = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 30,
                                 200, 100, form, ChildId(2), HINSTANCE{}, nullptr);
    SendMessageW(single, WM_PASTE, 0, 0);
    SendMessageW(multi, WM_PASTE, 0, 0);
    headless.Pump();
    CheckPasted(WindowText(single), read.substr(0, read.find_first_of(u"\r\n")),
                "a one-line edit takes the clipboard's first line");
    CheckPasted(WindowText(multi), read, "a multi-line edit takes the clipboard's text");
    DestroyWindow(single);
    DestroyWindow(multi);

    {
        auto host = std::make_shared<testsupport::FakeContainer>();
        lintavo::UniTextBox& box = host->Controls().Add<lintavo::UniTextBox>(u"Text1", {300, 300, 2400, 375});
        host->Show();
        headless.Pump();
        if (box.hEditWnd()) {
            SendMessageW(box.hEditWnd(), WM_PASTE, 0, 0);
            headless.Pump();
            CheckPasted(box.Text(), read.substr(0, read.find_first_of(u"\r\n")),
                        "the text box takes the clipboard's first line");
        }
        host->Unload();
        headless.Pump();
    }

    // The bytes as a dropped file's name (the event's C string).
    DragAcceptFiles(form, TRUE);
    LastDrop() = HDROP{};
    const std::u16string name = base::Utf8ToUtf16(utf8);
    user::WindowManager::Instance().InjectDropFiles({name}, {10, 10});
    headless.Pump();
    if (const HDROP drop = LastDrop()) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        std::u16string got(length, u'\0');
        DragQueryFileW(drop, 0, reinterpret_cast<WCHAR*>(got.data()), length + 1);
        // An empty name cannot stand in the list (it would end it): such a
        // drop lists nothing.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
        Require(count == (name.empty() ? 0u : 1u) && (name.empty() || got == name), "a dropped name arrives whole");
        DragFinish(drop);
    }
    DestroyWindow(form);
    headless.Pump();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Exercise(bytes.substr(0, bytes.find('\0')));
    return 0;
}
