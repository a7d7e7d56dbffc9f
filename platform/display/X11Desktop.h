// What the SDL backend asks of an X display directly, where SDL has no call
// for it (or one that answers from its own cache): where the keyboard focus
// and the pointer are, keeping a window manager from focusing
// a window when it is mapped, raising windows without activating them, and
// the owner of a window (so that a window manager keeps it above its owner),
// and the shape of a window (its window region, through the Shape extension:
// what lies outside it shows the desktop beneath and takes no input).
//
// Every call does nothing, or answers false, for a window that is not an X
// window (SDL running on another video driver).
#pragma once

#include <vector>

#include "platform/gdi/Region.h"

struct SDL_Window;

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
// The window belongs to `owner` (null: to nobody), for the window manager.
void SetOwner(SDL_Window* window, SDL_Window* owner);
// The window shows only inside `region` (window coordinates); null shows the
// whole window again. Nothing where the server has no Shape extension.
void SetShape(SDL_Window* window, const gdi::Region* region);

} // namespace display::x11
