// The container's machinery behind forms and controls (not for use outside
// platform/container and its test support).
//
//   - The window registry: from a window handle to the surface and the
//     container that own it. Entries leave when the window goes or the owner
//     ends, so a stale handle (or a slot reused with a new generation) finds
//     nothing. When the window manager is reset, every surface forgets its
//     window and every form its place among the loaded forms, without a
//     handler being raised: a fresh state gives the same handle values to
//     other windows, which nothing of the old state may reach.
//   - The services window: a hidden window that receives the container's
//     posted work — releasing objects whose handlers have finished
//     (DeferRelease), flushing DCs handed out outside painting, and timers.
//   - The focus tracker: raises EnterFocus / ExitFocus of user controls and
//     GotFocus / LostFocus of the controls the focus enters and leaves.
//   - The keyboard router: Tab and Shift+Tab, access keys, Enter and Esc for
//     the default and cancel buttons, and KeyPreview.
//   - Foreign child windows (an edit inside a user control) are watched for
//     focus and keys through a subclass link.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/user/User.h"

namespace container {

class Control;
class ControlContainer;
class Form;
class Surface;

namespace runtime {

// --- the window registry ---------------------------------------------------------

void RegisterWindow(HWND hwnd, Surface* surface, ControlContainer* container);
void UnregisterWindow(HWND hwnd);
Surface* SurfaceOf(HWND hwnd);
ControlContainer* ContainerOf(HWND hwnd);
// The control whose own window `hwnd` is; null for any other window.
Control* ControlOfWindow(HWND hwnd);
// The controls around a window, innermost first (the window's own included).
std::vector<Control*> ControlsAround(HWND hwnd);
// The container whose window is the top-level window of `hwnd`.
ControlContainer* RootContainerOf(HWND hwnd);

// The surface lets go of its window without touching it (its window manager
// state goes).
void ForgetSurface(Surface& surface);
// The forms that only the loaded forms held when their window manager state
// went: the runtime lets them go once every surface forgot its window.
std::vector<std::shared_ptr<Form>> TakeForgottenForms();

// The class name of a dynamic type without its namespaces ("FlatButton").
std::u16string ClassNameOf(const std::type_info& type);

// --- the services window ---------------------------------------------------------

HWND ServicesWindow();
// Keeps `keep` until `busy` answers false at a turn of the message loop.
void DeferRelease(std::shared_ptr<void> keep, std::function<bool()> busy);
// Runs `work` at the next turn of the message loop (posted to the services window).
void Post(std::function<void()> work);
// Runs what is due now (DoEvents and the modal loops call it, as does the
// services window when its message comes).
void RunPosted();
// A window procedure of a surface returned to the message loop: objects
// waiting for their handlers are looked at again.
void HandlersFinished();

// --- focus and keys ----------------------------------------------------------------

// The focus went to `hwnd` (null: out of the program; nothing changes then).
void NoteFocus(HWND hwnd);
// Forgets a control that ends (it gets no more focus events).
void ForgetControl(const Control* control);
// The controls that hold the focus now, innermost first.
std::vector<Control*> FocusChain();

// WM_KEYDOWN, WM_KEYUP, WM_CHAR and their WM_SYS... forms.
bool IsKeyMessage(UINT message);
// A key message for `target`; true when it was handled here and must not go
// on. `wParam` may come back changed (a KeyPress handler changed KeyAscii).
bool RouteKey(HWND target, UINT message, WPARAM& wParam, LPARAM lParam);
// The next (or previous) control of the tab order of the form of `from`,
// null when there is none; with `move` the focus goes there.
Control* NextTabControl(HWND from, bool previous, bool move);

// Watches a child window that is not ours for focus and keys.
void WatchForeignChild(HWND child);

} // namespace runtime
} // namespace container
