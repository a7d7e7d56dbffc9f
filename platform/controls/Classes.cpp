// The registration of the built-in classes with every window manager state,
// and MessageBeep through the UI service.
#include "platform/base/IgnoredFailure.h"
#include "platform/controls/Internal.h"
#include "platform/controls/MenuSession.h"
#include "platform/controls/UiService.h"

namespace controls {

namespace {

void Register(const WCHAR* name, WNDPROC proc, UINT style, UINT_PTR cursor) {
    WNDCLASSEXW c;
    // CS_GLOBALCLASS makes the class usable from any module, not only the one that registered it.
    c.style = style | CS_GLOBALCLASS;
    c.lpfnWndProc = proc;
    c.lpszClassName = name;
    c.hCursor = LoadCursorW(HINSTANCE{}, cursor);
    RegisterClassExW(&c);
}

// An exception ends here and the result is TRUE all the same, so the caller of MessageBeep sees no
// failure.
BOOL BeepThroughService(UINT type) {
    try {
        Ui().Beep(type);
    } catch (...) {
        // A beep that fails is no beep.
        base::TraceIgnoredFailure();
    }
    return TRUE;
}

// Runs during static initialisation, so both callbacks are in place without a call from elsewhere.
const bool registered = [] {
    user::SetMessageBeepHandler(&BeepThroughService);
    user::AddSystemClasses(&RegisterControlClasses);
    return true;
}();

} // namespace

void RegisterControlClasses() {
    (void)registered;
    using namespace detail;
    // CS_DBLCLKS turns the second press of a fast pair into WM_LBUTTONDBLCLK, which the button and
    // the combo box handle like a first press.
    Register(WC_EDIT, EditProc, CS_DBLCLKS, IDC_IBEAM);
    Register(WC_BUTTON, ButtonProc, CS_DBLCLKS, IDC_ARROW);
    Register(WC_STATIC, StaticProc, 0, IDC_ARROW);
    Register(WC_LISTBOX, ListBoxProc, CS_DBLCLKS, IDC_ARROW);
    Register(WC_COMBOBOX, ComboBoxProc, CS_DBLCLKS, IDC_ARROW);
    Register(WC_COMBOLBOX, ComboLBoxProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
    Register(WC_MENU, MenuSession::WindowProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
    Register(WC_DIALOG, DialogProc, CS_DBLCLKS, IDC_ARROW);
}

} // namespace controls
