// mdlSubclass: several client objects (ISubclass) sharing the subclassing of
// one window, message by message.
//
// The first attachment on a window puts the dispatcher into the window's
// subclass chain; the last detachment takes it out again, so the window runs
// exactly as before. For a message with clients the dispatcher calls the
// clients newest first and the oldest last; only the oldest client's
// MsgResponse decides how the window's own procedure (the rest of the chain)
// runs: emrPreprocess just before the oldest client (its result dropped),
// emrPostProcess after all clients (its result returned), emrConsume not at
// all. Other messages pass straight through.
//
// All bookkeeping is kept as properties of the window itself, named after the
// window handle h and message m in decimal: "h" (the window's procedure when it
// was subclassed), "Ch" (attachments over all messages), "h#mC" (clients of m)
// and "h#m#i" (the address of the i-th client of m, 1 the oldest). A property
// that exists is never 0. For speed the dispatcher reads a copy of them kept in
// a slot of the window (user::SetWindowSlot), renewed from the properties after
// every attachment and detachment.
//
// A client may detach itself or others inside its WindowProc: the pass goes on
// with the clients still attached, each called at most once. At WM_DESTROY of a
// window whose clients do not watch WM_DESTROY, the dispatcher leaves the
// window before the window handles the message.
#pragma once

#include <cstdint>
#include <functional>

#include "flatctls/frame/ISubclass.h"
#include "platform/user/User.h"

namespace quensel::mdlSubclass {

// Error numbers of AttachMessageClient; each is raised as 0x80040000 plus the
// number with the source "Quensel.WindowProc". A failed property write raises
// the run-time error 5. Every failure leaves the window as it was.
inline constexpr int32_t ErrCantSubclass = 13081;
inline constexpr int32_t ErrAlreadyHandled = 13082;
inline constexpr int32_t ErrInvalidWindow = 13083;
inline constexpr int32_t ErrExternalWindow = 13084;

// The number an error of the table above is raised with.
constexpr int32_t RaisedNumber(int32_t number) {
    return static_cast<int32_t>(0x80040000u + static_cast<uint32_t>(number));
}

// Attaches the client to message iMsg of the window; throws base::ErrorInfo.
void AttachMessageClient(ISubclass& client, HWND hWnd, UINT iMsg);
// Removes that attachment; does nothing where there is none. Never throws.
void DetachMessageClient(ISubclass& client, HWND hWnd, UINT iMsg) noexcept;
// The message most recently handed to a client on this thread (not restored
// after a nested dispatch).
UINT CurrentMessage();
// The dispatcher that subclassed windows run.
LRESULT MessageMapWindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam);

// Seams for tests: the process a window belongs to (null: the window
// manager's answer), and a failure of the n-th property write from now (0: none).
void SetWindowProcessQuery(std::function<DWORD(HWND)> query);
void FailPropertyWrite(int nth);

} // namespace quensel::mdlSubclass
