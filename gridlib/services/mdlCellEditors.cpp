/*
 * Builds the child controls of the cell editors and sizes their drop-down lists. Text is measured
 * in whole pixels on a temporary screen-compatible context and handed out in twips; the list
 * routines turn twips back into pixels, because the window calls expect them. The Lintavo children
 * are created by registered name from one set of design settings, with the class registration done
 * on demand. No state is kept here between calls.
 */
#include "gridlib/services/mdlCellEditors.h"

#include <algorithm>
#include <memory>

#include "platform/base/Numbers.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/InputState.h"
#include "platform/container/ScaleUnits.h"
#include "platform/controls/Controls.h"
#include "unictls/Lintavo.h"

namespace tavorin::mdlCellEditors {

namespace {

using container::Axis;

// The length is passed explicitly, so the text needs no terminating NUL. The previous font is
// selected back before the context is deleted, and the surface's font handle is not deleted here.
// A failed measurement leaves the size at 0 by 0.
SIZE MeasurePixels(container::Surface& surface, std::u16string_view text) {
    HDC screen = GetDC(HWND{});
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, surface.FontHandle());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    ReleaseDC(HWND{}, screen);
    return size;
}

// The editors' children are Lintavo's registered classes; they are
// registered here on first use, as an installed library's would be.
container::Control& AddLintavo(container::ControlCollection& controls, std::u16string_view progId,
                               std::u16string_view name, const container::PropertyBag& design) {
    // Creation by name needs the class to be registered; the test keeps the registration from
    // running again for every later child.
    if (!container::IsRegisteredClass(progId)) {
        lintavo::Library().DllRegisterServer();
    }
    return controls.Add(progId, name, {}, &design);
}

container::PropertyBag DesignSettings() {
    // A new font object for each call, so two children never start out sharing one.
    auto font = std::make_shared<container::StdFont>();
    font->SetName(u"宋体");
    font->SetSize(9);
    font->SetCharset(134);
    container::PropertyBag bag;
    bag.WriteProperty(u"UseSelfDefinedColor", true);
    bag.WriteProperty(u"Font", font);
    bag.WriteProperty(u"ForeColor", int32_t{0});
    return bag;
}

} // namespace

container::StdFontPtr ChangedFont(const container::StdFontPtr& font,
                                  const std::function<void(container::StdFont&)>& change) {
    // The change is made on a clone, so whoever still holds the given font sees no difference. An
    // empty `change` throws std::bad_function_call.
    container::StdFontPtr copy = font ? font->Clone() : std::make_shared<container::StdFont>();
    change(*copy);
    return copy;
}

int32_t TextWidthTwips(container::Surface& surface, std::u16string_view text) {
    // At 96 dpi a pixel is 15 twips, so a text 40 pixels wide gives 600.
    return base::CLng(MeasurePixels(surface, text).cx * container::TwipsPerPixel(Axis::X));
}

int32_t TextHeightTwips(container::Surface& surface, std::u16string_view text) {
    return base::CLng(MeasurePixels(surface, text).cy * container::TwipsPerPixel(Axis::Y));
}

int32_t PixelTwips(Axis axis) {
    return base::CLng(container::TwipsPerPixel(axis));
}

void PostActivateClick(HWND hwnd) {
    // Posted, not sent: the call returns at once and the click is handled when the thread's
    // message loop reaches it, press before release.
    PostMessageW(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
}

void SetListRows(container::ComboBox& combo, container::Surface& measuring, int32_t rows) {
    // With a "J" 12 pixels high a row is 16 pixels, and 8 rows make a height of 128. MoveWindow
    // sets place and size together, so the combo's present place and width are passed along.
    const int32_t row = base::CLng(TextHeightTwips(measuring, u"J") * PixelsPerTwip(Axis::Y) + 4);
    MoveWindow(combo.hWnd(), base::CLng(combo.Left() * PixelsPerTwip(Axis::X)),
               base::CLng(combo.Top() * PixelsPerTwip(Axis::Y)),
               base::CLng(combo.Width() * PixelsPerTwip(Axis::X)), row * rows, TRUE);
}

void FitListWidth(container::ComboBox& combo, container::Surface& measuring) {
    const double k = PixelsPerTwip(Axis::X);
    int32_t widest = 0;
    const int32_t count = combo.ListCount();
    for (int32_t i = 0; i < count; ++i) {
        widest = std::max(widest, TextWidthTwips(measuring, combo.List(i)));
    }
    // A list long enough for a scroll bar loses the bar's width to it: the
    // entries must fit beside the bar.
    const int32_t bar = count > 8 ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // At 96 dpi, a combo of 1500 twips (100 pixels) and a widest entry of 1560 (104 pixels) need
    // no change without a bar, since 104 >= 104. With 9 entries and a 17-pixel bar, 104 < 121 and
    // the list is set to 104 + 4 + 17 = 125 pixels.
    if (combo.Width() * k + 4 >= widest * k + bar) {
        return;
    }
    SendMessageW(combo.hWnd(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(base::CLng(widest * k + 4 + bar)), 0);
}

bool ListDropped(const container::ComboBox& combo) {
    return SendMessageW(combo.hWnd(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

bool IsListToggleKey(int16_t KeyCode, int16_t Shift) {
    const bool alt = (Shift & container::vbAltMask) != 0;
    // VK_F1 + 3 is F4. It counts only without Alt, so Alt+F4 stays free to close the window; the
    // arrows count only with Alt, so plain Up and Down keep their usual use. Shift and Ctrl make
    // no difference.
    return alt ? KeyCode == VK_UP || KeyCode == VK_DOWN : KeyCode == VK_F1 + 3;
}

void DropList(const container::ComboBox& combo, bool open) {
    SendMessageW(combo.hWnd(), CB_SHOWDROPDOWN, open ? TRUE : FALSE, 0);
}

container::ComboBox& AddHiddenCombo(container::ControlCollection& controls, std::u16string_view name) {
    container::ComboBox& combo = controls.Add<container::ComboBox>(name);
    combo.SetVisible(false);
    combo.SetMousePointer(container::vbArrow);
    // A combo placed with a width takes its box's height.
    combo.SetWidth(1215);
    return combo;
}

lintavo::UniTextBox& AddTextBox(container::ControlCollection& controls, std::u16string_view name) {
    // The cast to a reference throws std::bad_cast if the name is registered for another class, so
    // a mismatch shows at creation.
    return dynamic_cast<lintavo::UniTextBox&>(
        AddLintavo(controls, u"Lintavo.UniTextBox", name, DesignSettings()));
}

lintavo::UniLabel& AddLabel(container::ControlCollection& controls, std::u16string_view name) {
    auto& label =
        dynamic_cast<lintavo::UniLabel&>(AddLintavo(controls, u"Lintavo.UniLabel", name, DesignSettings()));
    // A caption or a tip inside an editor is no Tab stop of its own.
    label.SetTabStop(false);
    return label;
}

} // namespace tavorin::mdlCellEditors
