/*
 * Readies a fake form for each editor test and reads sizes and list state back through GDI and
 * window messages. The constructor and destructor both reset the theme, so a theme set by one test
 * does not reach the next. Text is measured in pixels and multiplied by 15, the twips in a pixel
 * at 96 dots per inch.
 */
#include "gridlib/services/tests/CellEditorTestSupport.h"

#include <ostream>

#include "gridlib/services/clsThemeColor.h"
#include "platform/controls/Controls.h"

namespace tavorin::testing {

EditorTest::EditorTest() : host(std::make_shared<testsupport::FakeContainer>()) {
    clsThemeColor().SetTavorinThemeColor(u"");
}

EditorTest::~EditorTest() {
    if (host->Loaded()) {
        host->Unload();
    }
    // The form is released before the last pump, so messages left by its teardown are handled
    // while the headless member still exists; members are destroyed after this body.
    host.reset();
    headless.Pump();
    clsThemeColor().SetTavorinThemeColor(u"");
}

void EditorTest::Show() {
    host->Show();
    headless.Pump();
}

Place PlaceOf(const container::Control& c) {
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

void PrintTo(const Place& p, std::ostream* os) {
    *os << "(" << p.left << ", " << p.top << ", " << p.width << " x " << p.height << ")";
}

namespace {

SIZE Measure(std::u16string_view face, double size, std::u16string_view text) {
    container::StdFont font;
    font.SetName(face);
    font.SetSize(size);
    LOGFONTW lf = font.ToLogFont();
    HFONT handle = CreateFontIndirectW(&lf);
    HDC screen = GetDC(HWND{});
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, handle);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    // A font still selected in a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, previous);
    DeleteDC(dc);
    ReleaseDC(HWND{}, screen);
    DeleteObject(handle);
    return extent;
}

} // namespace

int TextHeightTwips(std::u16string_view face, double size, std::u16string_view text) {
    return Measure(face, size, text).cy * 15;
}

int TextWidthTwips(std::u16string_view face, double size, std::u16string_view text) {
    return Measure(face, size, text).cx * 15;
}

bool Dropped(const container::ComboBox& combo) {
    return SendMessageW(combo.hWnd(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

RECT DroppedRect(const container::ComboBox& combo) {
    RECT r{};
    SendMessageW(combo.hWnd(), CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&r));
    return r;
}

int DroppedWidth(const container::ComboBox& combo) {
    return static_cast<int>(SendMessageW(combo.hWnd(), CB_GETDROPPEDWIDTH, 0, 0));
}

} // namespace tavorin::testing
