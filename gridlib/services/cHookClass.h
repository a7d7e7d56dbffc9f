// cHookClass: the grid library's window-message hook object.
//
// A control of the library hands the object itself (anything with an hWnd())
// and, optionally, its parent form's window; the object then joins both
// windows' subclass chains and turns a fixed set of their messages into events.
// Every message is passed on afterwards; the object never swallows one.
//
//   auto hook = cHookClass::Create();
//   hook->MouseDown = [&](int16_t& button, int16_t& shift, float& x, float& y) { ... };
//   hook->AttachMessages(*this, HWND{}, false);
//   hook->StartHook();
//
// At most one hook object serves a window: a window that already carries one
// is left alone and gives the second object no events. Mouse positions are the
// cursor's client position when the message is handled. Button is the sum of 1
// (left), 2 (right) and 4 (middle); Shift of 1 (Shift), 2 (Ctrl) and 4 (Alt).
// The object is shared-owned (Create), so that it lives until a message it is
// dispatching has been passed on, even when a handler releases it; it ends its
// hook when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "platform/container/Event.h"
#include "platform/user/User.h"

namespace tavorin {

class cHookClass : public std::enable_shared_from_this<cHookClass> {
    struct Key {};

public:
    static std::shared_ptr<cHookClass> Create();
    explicit cHookClass(Key) {}
    ~cHookClass();
    cHookClass(const cHookClass&) = delete;
    cHookClass& operator=(const cHookClass&) = delete;

    // Forgets earlier registrations, takes the control's window from its hWnd()
    // and registers the control's messages and, when `hParentWnd` is given, the
    // parent's show, setting-change and private 0x0500 messages. Nothing is
    // subclassed until StartHook. The flag is accepted and ignored.
    template <class Control>
    void AttachMessages(Control& objTo, HWND hParentWnd, bool attachKeybdMsg) {
        AttachWindows(objTo.hWnd(), hParentWnd, attachKeybdMsg);
    }
    void AttachWindows(HWND controlWnd, HWND hParentWnd, bool attachKeybdMsg);
    // Empties the registrations; the subclassing is not touched.
    void DetachMessages();
    // Subclasses the registered windows unless already hooked; a window that
    // carries another hook object is left alone.
    void StartHook();
    // Leaves the windows it subclassed.
    void EndHook();
    // Stops ParentWindowShow; the other parent events continue.
    void DeleteParentShowWindowMsg();

    bool ControlHooked() const { return controlLink_.Attached(); }
    bool ParentHooked() const { return parentLink_.Attached(); }

    // --- events, in declaration order ------------------------------------------------
    container::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    container::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    container::Event<int16_t&, int16_t&, float&, float&> MouseHover;
    container::Event<> MouseLeave;
    container::Event<float&, float&> MouseEnter;
    container::Event<> Activate;
    container::Event<> Deactivate;
    container::Event<> Paint;
    container::Event<> LostFocus;
    container::Event<> GotFocus;
    container::Event<int32_t> MouseWheel;
    container::Event<int16_t&, int16_t&> KeyDown;
    container::Event<int16_t&, int16_t&> KeyUp;
    container::Event<int16_t&, int16_t&, float&, float&> DblClick;
    container::Event<int16_t> ImeStartCompositionEx;
    container::Event<> ScreenWorkAreaChange;
    container::Event<> ParentWindowShow;
    container::Event<HWND, WPARAM, LPARAM> RecieveParentUserMessage;

private:
    static LRESULT WindowProc(const std::weak_ptr<cHookClass>& self, HWND hwnd, UINT msg, WPARAM wParam,
                              LPARAM lParam);
    bool Registered(UINT msg, HWND hwnd) const;
    void Register(UINT msg, HWND hwnd);
    void HookWindow(HWND hwnd, user::Subclass& link);
    void UnhookWindow(user::Subclass& link);
    void Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    POINT CursorInClient() const;
    void RaiseMouse(const container::Event<int16_t&, int16_t&, float&, float&>& event, int16_t button,
                    int16_t shift);

    std::set<std::pair<UINT, uint64_t>> messageFilter_;
    HWND controlWnd_;
    HWND parentWnd_;
    bool tracking_ = false;
    user::Subclass controlLink_;
    user::Subclass parentLink_;
};

} // namespace tavorin
