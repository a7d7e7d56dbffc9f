// A headless screen with a form that hears its controls' notifications, for
// the tests of the built-in controls. Fonts are the fixed-metric test face
// (narrow characters 6 pixels, wide ones 12, line height 12) unless a test
// asks for the real ones.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/controls/Controls.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"

namespace controlstest {

struct Note {
    HWND control;
    WORD code = 0;
};

class ControlsTest : public ::testing::Test {
public:
    std::vector<Note> notes;
    // What the form answers to WM_CTLCOLOR* (0: the default), and the
    // windows that asked it (lParam).
    HBRUSH colorBrush;
    COLORREF colorText = 0;
    std::vector<HWND> colorAskers;

protected:
    explicit ControlsTest(bool fixedFonts = true);
    ~ControlsTest() override;

    HWND Make(const WCHAR* cls, DWORD style, RECT r, std::u16string_view text = u"", int id = 1);
    // Notifications (WM_COMMAND codes) the form heard from one control.
    int Count(HWND control, WORD code) const;
    std::vector<WORD> CodesOf(HWND control) const;
    void ForgetNotes() { notes.clear(); }
    void PutClipboard(std::u16string_view text);
    std::u16string ClipboardText();

    display::Headless headless;
    HWND form;

private:
    bool fixed_;
};

} // namespace controlstest
