// What the SDL backend asks of an X display directly, where SDL has no call
// for it (or one that answers from its own cache): where the keyboard focus
// and the pointer are, keeping a window manager from focusing
// a window when it is mapped, raising windows without activating them, and
// the owner of a window (so that a window manager keeps it above its owner),
// and the shape of a window (its window region, through the Shape extension:
// what lies outside it shows the desktop beneath and takes no input); and
// the pointer's buttons as the server holds them, against what waits unread
// in the connection SDL reads.
//
// Every call does nothing, or answers false, for a window that is not an X
// window (SDL running on another video driver).
#pragma once

#include <vector>

#include "platform/gdi/Region.h"

struct SDL_Window;
union SDL_Event;

namespace display::x11 {

bool IsX11(SDL_Window* window);
// Where the pointer is on the screen, asked of the X server of the window
// (false: not an X window).
bool PointerPosition(SDL_Window* window, int& x, int& y);
// The X keyboard focus is on this window.
bool HasInputFocus(SDL_Window* window);
// On: a window manager does not focus the window when it is mapped
// (_NET_WM_USER_TIME 0); off takes the hint away again.
void SetFocusOnMap(SDL_Window* window, bool focus);
// Raises the windows so that they end in this order, frontmost first, above
// the others; nothing takes the focus.
void RaiseInOrder(const std::vector<SDL_Window*>& frontmostFirst);
// The pointer as the X server has it now: where it is on the screen and
// which of the buttons 1 (left), 2 (middle) and 3 (right) are down.
struct PointerNow {
    int x = 0;
    int y = 0;
    bool down[4] = {}; // by button number; [0] unused
};
// Asks the server of the window (one round trip: every event it sent before
// its answer waits in the connection's queue afterwards). False: not an X
// window.
bool QueryPointer(SDL_Window* window, PointerNow& now);
// The first press or release of `button` (1..3) that waits unread in the
// queue of the window's connection.
enum class ButtonQueued { Nothing, Press, Release };
ButtonQueued FirstButtonQueued(SDL_Window* window, int button);
// Puts a release of `button` at screen point (x, y) at the head of the
// queue of the window's connection, as if the server had sent it to the
// window: the next read takes it first.
void PutBackRelease(SDL_Window* window, int button, int x, int y);
// The press of button 1..3 that an SDL_SYSWMEVENT carries (SDL sends it
// before it reads the press itself): the button and the screen place; false
// for any other event.
bool PressOf(const SDL_Event& e, int& button, int& x, int& y);
// Waits up to `timeoutMs` for events on the window's connection, returning
// at once when some wait in its queue; false (without waiting): not an X
// window.
bool WaitForEvents(SDL_Window* window, int timeoutMs);
// The window belongs to `owner` (null: to nobody), for the window manager.
void SetOwner(SDL_Window* window, SDL_Window* owner);
// From now on a lost connection to the X server (the server ended) ends the
// program at once with a line on standard error: nothing can be shown or
// asked any more, and the windows' own ends would only talk to the dead
// connection. A single request that fails is written out and passed over.
void HandleServerErrors();
// The window shows only inside `region` (window coordinates); null shows the
// whole window again. Nothing where the server has no Shape extension.
void SetShape(SDL_Window* window, const gdi::Region* region);

} // namespace display::x11
