/*
 * Connects window handles to the surfaces, containers and controls behind them, and builds focus
 * events, key routing and deferred work on that map. Windows are registered by handle;
 * ControlsAround climbs from a window through its parents, and both FocusTracker and
 * KeyboardRouter work on that chain. Foreign child windows join in through a subclass that reports
 * their focus and keys. Posted work and delayed releases wait in queues until a message to a
 * hidden window runs them. The state is kept per thread, and ForgetWindows empties it when the
 * window manager is reset.
 */
#include "platform/container/ContainerRuntime.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/base/Text.h"
#include "platform/container/Control.h"
#include "platform/container/Surface.h"
#include "platform/controls/Controls.h"

namespace container {

namespace runtime {

namespace {

// One window can have both a surface and a container; either pointer may be null.
struct WindowEntry {
    Surface* surface = nullptr;
    ControlContainer* container = nullptr;
};

// Each thread has its own map and queues, so work posted on a thread is run by that thread's
// message loop.
thread_local std::unordered_map<uint64_t, WindowEntry> windows;

constexpr UINT WM_RUNPOSTED = WM_APP + 0x2A1;
constexpr const char16_t* ServicesClass = u"FerlanContainerServices";

// An object kept alive until its busy test says that no handler of it is running; an empty test
// counts as not busy.
struct Released {
    std::shared_ptr<void> keep;
    std::function<bool()> busy;
};

thread_local HWND services;
thread_local bool messagePosted = false;
thread_local std::vector<std::function<void()>> pending;
thread_local std::vector<Released> waiting;

LRESULT ServicesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RUNPOSTED) {
        RunPosted();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void PostWakeUp() {
    // Must come before the flag is read, since creating a new services window resets it.
    HWND h = ServicesWindow();
    if (!messagePosted && h) {
        // One message serves everything queued so far. If posting fails the flag stays false and
        // the next call tries again.
        messagePosted = PostMessageW(h, WM_RUNPOSTED, 0, 0) != FALSE;
    }
}

} // namespace

void RegisterWindow(HWND hwnd, Surface* surface, ControlContainer* container) {
    if (!hwnd) {
        return;
    }
    WindowEntry& e = windows[hwnd.value];
    // A null argument leaves the stored pointer alone, so surface and container can be registered
    // in separate calls.
    if (surface) {
        e.surface = surface;
    }
    if (container) {
        e.container = container;
    }
}

void UnregisterWindow(HWND hwnd) {
    windows.erase(hwnd.value);
}

Surface* SurfaceOf(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    auto it = windows.find(hwnd.value);
    if (it == windows.end()) {
        return nullptr;
    }
    // Handle values can be used again, so an entry whose window is gone is dropped instead of
    // being returned.
    if (!IsWindow(hwnd)) {
        windows.erase(it); // the window manager was reset under us
        return nullptr;
    }
    return it->second.surface;
}

ControlContainer* ContainerOf(HWND hwnd) {
    // SurfaceOf also removes dead entries, so the lookup below finds an existing one and adds
    // nothing. A window without a surface gives null even if a container was registered.
    if (!SurfaceOf(hwnd)) {
        return nullptr;
    }
    return windows[hwnd.value].container;
}

Control* ControlOfWindow(HWND hwnd) {
    // The cast gives null both for an unknown window and for a surface that is not a control.
    return dynamic_cast<Control*>(SurfaceOf(hwnd));
}

// Returns the controls from the innermost outwards, ending at the first window that is not a
// child.
std::vector<Control*> ControlsAround(HWND hwnd) {
    std::vector<Control*> chain;
    // A container control holds what is inside it for the host: its window
    // is around theirs, but it is not a control they are part of.
    const Control* holder = nullptr;
    for (HWND w = hwnd; w && IsWindow(w);) {
        if (Control* c = ControlOfWindow(w)) {
            if (c != holder) {
                chain.push_back(c);
            }
            // Updated even when the control was skipped, so holders nested in one another are left
            // out level by level.
            holder = c->ContainerControl();
        }
        if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) {
            break;
        }
        w = GetAncestor(w, GA_PARENT);
    }
    return chain;
}

ControlContainer* RootContainerOf(HWND hwnd) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    return top ? ContainerOf(top) : nullptr;
}

std::u16string ClassNameOf(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails the raw name is used. Freeing a null result is harmless.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    std::size_t colon = name.rfind("::");
    if (colon != std::string::npos) {
        // Keeps what follows the last scope, so container::ComboBox becomes ComboBox.
        name = name.substr(colon + 2);
    }
    return base::Utf8ToUtf16(name);
}

HWND ServicesWindow() {
    if (services && IsWindow(services)) {
        return services;
    }
    // First use, or the window manager was started afresh.
    messagePosted = false;
    WNDCLASSEXW existing;
    if (!GetClassInfoExW(HINSTANCE{}, ServicesClass, &existing)) {
        WNDCLASSEXW c;
        c.lpfnWndProc = ServicesProc;
        c.lpszClassName = ServicesClass;
        RegisterClassExW(&c);
    }
    // Stored before the PostWakeUp below, which calls this function again and returns at the first
    // test once the window stands.
    services = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, ServicesClass, u"", WS_POPUP, 0, 0, 0, 0,
                               HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    if (!pending.empty() || !waiting.empty()) {
        PostWakeUp();
    }
    return services;
}

void DeferRelease(std::shared_ptr<void> keep, std::function<bool()> busy) {
    waiting.push_back({std::move(keep), std::move(busy)});
    PostWakeUp();
}

void Post(std::function<void()> work) {
    pending.push_back(std::move(work));
    PostWakeUp();
}

void RunPosted() {
    // Cleared before any work runs, so that work posted meanwhile gets a message of its own.
    messagePosted = false;
    std::vector<std::function<void()>> work;
    // The swap empties the queue first: work that posts more work adds to the next turn and cannot
    // disturb this loop.
    work.swap(pending);
    std::exception_ptr failure;
    for (auto& w : work) {
        try {
            w();
        } catch (...) {
            // One failing piece of work does not stop the rest or the releases; the first
            // exception is rethrown at the very end.
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    // Objects whose handlers are still running stay for a later turn; the
    // surfaces wake the services up again when their handlers return.
    std::vector<Released> keep;
    std::vector<Released> now;
    // Taken out of the shared list because destroying an object may call DeferRelease and add to
    // it.
    now.swap(waiting);
    for (auto& r : now) {
        if (r.busy && r.busy()) {
            keep.push_back(std::move(r));
        }
    }
    now.clear(); // releases here, which may defer more
    // Busy objects go back without a wake-up, since posting one here would spin until their
    // handlers end; HandlersFinished does it instead.
    for (auto& r : keep) {
        waiting.push_back(std::move(r));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void HandlersFinished() {
    if (!waiting.empty()) {
        PostWakeUp();
    }
}

} // namespace runtime

// --- focus ------------------------------------------------------------------------------

class FocusTracker {
public:
    struct Held {
        Control* control;
        HWND window;
    };
    static thread_local HWND last;
    static thread_local std::vector<Held> chain;

    static bool Valid(const Held& h) {
        // The window lookup comes first: the control pointer is followed only if its window still
        // leads to that same control.
        return runtime::ControlOfWindow(h.window) == h.control && !h.control->IsTerminated();
    }

    static void Note(HWND hwnd) {
        // No window means that the focus went elsewhere, and the chain stays as it is. Losing and
        // gaining focus both report the same new window, so the second report ends here.
        if (!hwnd || hwnd == last) {
            return;
        }
        std::vector<Held> old;
        for (const Held& h : chain) {
            if (Valid(h)) {
                old.push_back(h);
            }
        }
        std::vector<Held> now;
        for (Control* c : runtime::ControlsAround(hwnd)) {
            now.push_back({c, c->hWnd()});
        }
        // Stored before any event is raised, because a handler may move the focus and enter this
        // function again.
        last = hwnd;
        chain = now;
        auto in = [](const std::vector<Held>& v, Control* c) {
            return std::any_of(v.begin(), v.end(), [&](const Held& h) { return h.control == c; });
        };
        // Moving from text box A to B inside the same container control gives A leaving and B
        // entering, while the container, present in both chains, gets no event.
        std::vector<Held> leaving, entering;
        for (const Held& h : old) {
            if (!in(now, h.control)) {
                leaving.push_back(h);
            }
        }
        for (const Held& h : now) {
            if (!in(old, h.control)) {
                entering.push_back(h);
            }
        }
        // Leaving, innermost first: ExitFocus, then LostFocus to the host.
        for (const Held& h : leaving) {
            if (!Valid(h)) {
                continue;
            }
            Control::BusyScope busy(*h.control);
            h.control->FocusLeft();
            // FocusLeft may have ended the control, so it is checked again before the second
            // event.
            if (Valid(h)) {
                h.control->LostFocus();
            }
        }
        // Entering: EnterFocus outermost first, then GotFocus innermost first.
        for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
            if (Valid(*it)) {
                Control::BusyScope busy(*it->control);
                it->control->FocusEntered();
            }
        }
        for (const Held& h : entering) {
            if (Valid(h)) {
                Control::BusyScope busy(*h.control);
                h.control->GotFocus();
            }
        }
    }

    static void Forget(const Control* c) {
        std::erase_if(chain, [&](const Held& h) { return h.control == c; });
    }

    static void ForgetAll() {
        // Without this a new window that got the same handle value would look as if it already had
        // the focus.
        last = HWND{};
        chain.clear();
    }

    static std::vector<Control*> Chain() {
        std::vector<Control*> out;
        for (const Held& h : chain) {
            if (Valid(h)) {
                out.push_back(h.control);
            }
        }
        return out;
    }
};

thread_local HWND FocusTracker::last;
thread_local std::vector<FocusTracker::Held> FocusTracker::chain;

// --- keys -------------------------------------------------------------------------------

class KeyboardRouter {
public:
    // The character of a key handled at its key-down (Tab, Enter, Esc), whose
    // WM_CHAR goes nowhere.
    static thread_local WPARAM swallowChar;

    // Lists the controls Tab stops at, in order. One without TabStop is left out together with all
    // it contains.
    static void Collect(ControlContainer& container, std::vector<Control*>& seq) {
        for (Control* c : container.Controls().InTabOrder()) {
            if (!c->TabStop() || c->IsTerminated() || !c->ShownNow()) {
                continue;
            }
            if (ControlContainer* inner = c->AsContainer()) {
                std::size_t before = seq.size();
                if (c->hWnd() && IsWindowEnabled(c->hWnd())) {
                    Collect(*inner, seq);
                }
                // A container with stops inside is represented by them. One without any may still
                // be a stop itself.
                if (seq.size() > before) {
                    continue;
                }
            }
            if (c->CanTakeFocus()) {
                seq.push_back(c);
            }
        }
    }

    static Control* Next(HWND from, bool previous, bool move) {
        ControlContainer* root = runtime::RootContainerOf(from);
        if (!root) {
            return nullptr;
        }
        std::vector<Control*> seq;
        Collect(*root, seq);
        if (seq.empty()) {
            return nullptr;
        }
        std::ptrdiff_t n = static_cast<std::ptrdiff_t>(seq.size());
        std::ptrdiff_t at = -1;
        // The real focus wins over the window passed in, which only serves when nothing has the
        // focus.
        HWND focus = GetFocus() ? GetFocus() : from;
        // Goes from the innermost control outwards, so the closest one that is a tab stop counts
        // as the current place.
        for (Control* c : runtime::ControlsAround(focus)) {
            auto it = std::find(seq.begin(), seq.end(), c);
            if (it != seq.end()) {
                at = it - seq.begin();
                break;
            }
        }
        // Adding n before the second remainder keeps the index positive: with 3 stops, going back
        // from 0 gives -1, then 2. With no current stop it begins at the last or the first.
        std::ptrdiff_t next = at < 0 ? (previous ? n - 1 : 0) : ((at + (previous ? -1 : 1)) % n + n) % n;
        Control* target = seq[static_cast<std::size_t>(next)];
        // With move false the caller only learns which control would be next.
        if (move) {
            ::SetFocus(target->hWnd());
        }
        return target;
    }

    // The surfaces around `target`, outermost first.
    static std::vector<Surface*> SurfacesAround(HWND target) {
        std::vector<Surface*> out;
        for (HWND w = target; w && IsWindow(w);) {
            if (Surface* s = runtime::SurfaceOf(w)) {
                // Inserting at the front turns the climb from child to parent into the
                // outermost-first order that key preview needs.
                out.insert(out.begin(), s);
            }
            if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) {
                break;
            }
            w = GetAncestor(w, GA_PARENT);
        }
        return out;
    }

    // Enter: the default-or-cancel control around the focus, else the form's
    // default button, unless a control around the focus owns Enter; Esc: its
    // cancel button (controls with DefaultCancel only).
    static Control* DefaultOrCancel(HWND target, bool enter) {
        auto able = [](Control* c) { return Has(c->Traits(), ControlTraits::DefaultCancel); };
        if (enter) {
            // This climb is for Enter only; Esc goes straight to the search from the root. A
            // control that is itself a button is taken before OwnsEnter is looked at.
            for (Control* c : runtime::ControlsAround(target)) {
                if (able(c) && Reachable(c)) {
                    return c;
                }
                if (Has(c->Traits(), ControlTraits::OwnsEnter)) {
                    return nullptr;
                }
            }
        }
        ControlContainer* root = runtime::RootContainerOf(target);
        return root ? FindWhere(*root,
                                [&](Control* c) { return able(c) && (enter ? c->Default() : c->Cancel()); })
                    : nullptr;
    }

    // Alive, shown and enabled.
    static bool Reachable(Control* c) { return !c->IsTerminated() && c->ShownNow() && c->EnabledInPlace(); }

    // The first reachable control in tab order, depth first, that `pred` takes.
    template <class Pred>
    static Control* FindWhere(ControlContainer& container, const Pred& pred) {
        for (Control* c : container.Controls().InTabOrder()) {
            // An unreachable container hides its whole content from the search.
            if (!Reachable(c)) {
                continue;
            }
            if (pred(c)) {
                return c;
            }
            if (ControlContainer* inner = c->AsContainer()) {
                if (Control* f = FindWhere(*inner, pred)) {
                    return f;
                }
            }
        }
        return nullptr;
    }

    // Every control, depth first in tab order.
    static void AllInTabOrder(ControlContainer& container, std::vector<Control*>& out) {
        for (Control* c : container.Controls().InTabOrder()) {
            out.push_back(c);
            if (ControlContainer* inner = c->AsContainer()) {
                AllInTabOrder(*inner, out);
            }
        }
    }

    // The first control after `from` in tab order that Tab would stop at,
    // from the start again after the last.
    static Control* FocusableAfter(ControlContainer& root, Control* from) {
        std::vector<Control*> stops, all;
        Collect(root, stops);
        // Every control is needed here, because the starting one, such as a label, is usually not
        // among the stops.
        AllInTabOrder(root, all);
        auto at = std::find(all.begin(), all.end(), from);
        if (at == all.end() || stops.empty()) {
            return nullptr;
        }
        const std::size_t n = all.size(), i = static_cast<std::size_t>(at - all.begin());
        // Starts at 1 and ends before n, so the starting control is never its own answer. For
        // label, text box, button in tab order, the label leads to the text box.
        for (std::size_t k = 1; k < n; ++k) {
            Control* c = all[(i + k) % n];
            if (std::find(stops.begin(), stops.end(), c) != stops.end()) {
                return c;
            }
        }
        return nullptr;
    }

    static bool AccessKey(HWND target, char16_t ch) {
        ControlContainer* root = runtime::RootContainerOf(target);
        if (!root) {
            return false;
        }
        const char16_t upper = base::ToUpper(ch);
        Control* found = FindWhere(*root, [upper](Control* c) {
            // Both sides are put in upper case, so the access key works whatever the Shift state.
            return base::UCase(c->AccessKeys()).find(upper) != std::u16string::npos;
        });
        if (!found) {
            return false;
        }
        Control::BusyScope busy(*found);
        if (found->CanTakeFocus()) {
            found->SetFocus();
        } else if (Control* next = FocusableAfter(*root, found)) {
            // A control that never takes the focus (a label) hands it to the
            // control that follows it in tab order.
            next->SetFocus();
        }
        // Moving the focus runs handlers that may have ended the control.
        if (!found->IsTerminated()) {
            found->AccessKey(static_cast<int16_t>(ch));
        }
        return true;
    }

    // Raises the key event of one surface; false when the surface went away.
    static void Raise(Surface* s, UINT message, int16_t& code, int16_t& shift) {
        // The code is passed by reference so that a handler can change it or set it to 0;
        // character messages carry no shift state.
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            s->SurfaceKeyDown(code, shift);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            s->SurfaceKeyUp(code, shift);
            break;
        default:
            s->SurfaceKeyPress(code);
            break;
        }
    }

    static bool WantsAllKeys(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
        MSG msg{};
        msg.hwnd = target;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        // The message is sent along so that the window can answer for this very key and not only
        // in general.
        return (SendMessageW(target, WM_GETDLGCODE, wParam, PointerParam(&msg)) & DLGC_WANTALLKEYS) != 0;
    }

    // Returns true when the key is used up. Otherwise wParam may hold a code that a handler has
    // replaced, and the caller passes that one on.
    static bool Route(HWND target, UINT message, WPARAM& wParam, LPARAM lParam) {
        int16_t shift = ShiftState();
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
            // Each new key-down drops a leftover character, so it cannot swallow a later,
            // unrelated one.
            swallowChar = 0;
            const bool plain = !(shift & (vbCtrlMask | vbAltMask));
            // Tab is used up only if there is a control to go to; with Ctrl or Alt held it goes on
            // as an ordinary key.
            if (wParam == VK_TAB && plain && Next(target, (shift & vbShiftMask) != 0, true)) {
                swallowChar = '\t';
                return true;
            }
            // The focused window is asked first, as a dialog asks it: a
            // control that wants every key (a combo while its list is open, a
            // multi-line edit that takes Enter) gets Enter and Esc itself.
            if ((wParam == VK_RETURN || wParam == VK_ESCAPE) && plain && message == WM_KEYDOWN &&
                !WantsAllKeys(target, message, wParam, lParam)) {
                const bool enter = wParam == VK_RETURN;
                if (Control* button = DefaultOrCancel(target, enter)) {
                    swallowChar = enter ? '\r' : 0x1B;
                    Control::BusyScope busy(*button);
                    button->AccessKey(enter ? 13 : 27);
                    return true;
                }
            }
        } else if (message == WM_CHAR && swallowChar && wParam == swallowChar) {
            swallowChar = 0;
            return true;
        } else if (message == WM_SYSCHAR) {
            // A character typed with Alt only looks for an access key; if none matches, the
            // window's own handling gets it.
            return AccessKey(target, static_cast<char16_t>(wParam));
        }
        std::vector<Surface*> surfaces = SurfacesAround(target);
        Surface* own = runtime::SurfaceOf(target);
        int16_t code = static_cast<int16_t>(wParam);
        for (Surface* s : surfaces) {
            // The target's own surface is left for last, so it gets the event once even if it
            // previews keys.
            if (s == own || !s->KeyPreview()) {
                continue;
            }
            Raise(s, message, code, shift);
            // A code of 0 means that a handler has eaten the key. If the target is gone, there is
            // nobody left to pass it to.
            if (code == 0 || !IsWindow(target)) {
                return true;
            }
        }
        if (own) {
            Raise(own, message, code, shift);
            if (code == 0 || !IsWindow(target)) {
                return true;
            }
        }
        // Going through the unsigned type matters for characters from 0x8000 up: 0xAC00 is
        // negative as int16_t and would otherwise widen to a huge value.
        wParam = static_cast<WPARAM>(static_cast<uint16_t>(code));
        return false;
    }
};

thread_local WPARAM KeyboardRouter::swallowChar = 0;

namespace runtime {

void NoteFocus(HWND hwnd) {
    FocusTracker::Note(hwnd);
}

void ForgetControl(const Control* control) {
    FocusTracker::Forget(control);
}

std::vector<Control*> FocusChain() {
    return FocusTracker::Chain();
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

bool RouteKey(HWND target, UINT message, WPARAM& wParam, LPARAM lParam) {
    return KeyboardRouter::Route(target, message, wParam, lParam);
}

Control* NextTabControl(HWND from, bool previous, bool move) {
    return KeyboardRouter::Next(from, previous, move);
}

namespace {
thread_local std::unordered_map<uint64_t, user::Subclass> watched;

LRESULT WatchForeign(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (IsKeyMessage(m)) {
        WPARAM key = w;
        if (RouteKey(h, m, key, l)) {
            return 0;
        }
        // The handlers may have destroyed the window; if it still stands, it gets the key as they
        // left it.
        return IsWindow(h) ? DefSubclassProc(h, m, key, l) : 0;
    }
    switch (m) {
    case WM_SETFOCUS: {
        // The window's own handling comes first, so the focus events run after it has taken the
        // focus in.
        LRESULT r = DefSubclassProc(h, m, w, l);
        NoteFocus(h);
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = DefSubclassProc(h, m, w, l);
        // For this message wParam is the window that gets the focus next, or null if there is
        // none.
        NoteFocus(HwndFromParam(w));
        return r;
    }
    default:
        return DefSubclassProc(h, m, w, l);
    }
}
} // namespace

void WatchForeignChild(HWND child) {
    // Entries of dead windows go first, as a new window with the same handle value would be taken
    // for one already watched.
    std::erase_if(watched, [](const auto& kv) { return !IsWindow(HWND{kv.first}); });
    // Subclassing a window twice would raise its key events twice.
    if (!child || watched.count(child.value)) {
        return;
    }
    watched.emplace(child.value, user::Subclass(child, WatchForeign));
}

namespace {

// Everything kept here by window handle belongs to one window manager state:
// a fresh state gives the same handle values to other windows. The watched
// windows leave their chains while the old state still stands.
//
// The surfaces forget their windows (forms unload, controls end, with no
// handler raised); then the forms that only the loaded forms held, the
// objects waiting for their release and the work posted to the old state's
// message loop go, while the old state still stands: nothing of it waits to
// run in the new one.
void ForgetWindows() {
    // Must come first: dropping the subclasses needs the old windows.
    watched.clear();
    std::vector<Surface*> surfaces;
    for (const auto& [h, e] : windows) {
        // A surface may be registered for several windows but is to be forgotten once.
        if (e.surface && std::find(surfaces.begin(), surfaces.end(), e.surface) == surfaces.end()) {
            surfaces.push_back(e.surface);
        }
    }
    // Emptied before the surfaces are told, so that lookups made on the way no longer find them.
    windows.clear();
    FocusTracker::ForgetAll();
    KeyboardRouter::swallowChar = 0;
    for (Surface* s : surfaces) {
        ForgetSurface(*s);
    }
    std::vector<std::shared_ptr<Form>> forms = TakeForgottenForms();
    forms.clear();
    // Letting go may defer more: until nothing is left.
    while (!waiting.empty() || !pending.empty()) {
        std::vector<Released> released;
        // Swapped into locals that die at the end of each pass: the objects are released and the
        // work is dropped without being run.
        released.swap(waiting);
        std::vector<std::function<void()>> work;
        work.swap(pending);
    }
    // Cleared again in case letting go has registered windows meanwhile.
    windows.clear();
    services = HWND{};
    messagePosted = false;
}

// The initializer registers the handler when the program starts; the value itself only gives it a
// place to run.
const bool forgetsAtReset = [] {
    user::AddResetHandler(&ForgetWindows);
    return true;
}();

} // namespace

} // namespace runtime
} // namespace container
