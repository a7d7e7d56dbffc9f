// Sending, posting and taking messages; the subclass chain; translation of keys.
#include <algorithm>

#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/user/CrossThread.h"
#include "platform/user/Internal.h"
#include "platform/user/Keys.h"

namespace user {

namespace {

// Counts the running handlers of a window and retries the waiting destructions when the last one
// returns. It keeps the handle rather than a pointer, because the window may be gone by the time
// the destructor runs; then there is nothing to count down.
struct DepthGuard {
    HWND h;
    explicit DepthGuard(HWND hwnd) : h(hwnd) {
        if (Window* w = S().Find(h)) {
            ++w->depth;
        }
    }
    ~DepthGuard() {
        Window* w = S().Find(h);
        if (w && --w->depth == 0 && !S().pendingDestroy.empty()) {
            try {
                RetryPendingDestroys();
            } catch (...) {
                // A handler that fails while its window is torn down must not
                // end the program from here; the window is gone all the same.
                base::TraceIgnoredFailure();
            }
        }
    }
};

// Keeps one subclass frame on the stack for the length of a send. Frames are addressed by index,
// not by reference, since a nested send pushes another frame and may move the vector's storage.
// The destructor cuts the stack back to its earlier size, also when a handler throws.
struct FrameGuard {
    std::size_t index;
    explicit FrameGuard(SubclassFrame f) {
        S().subclassFrames.push_back(std::move(f));
        index = S().subclassFrames.size() - 1;
    }
    ~FrameGuard() { S().subclassFrames.resize(index); }
};

// The procedure is read at the moment of the call, so one replaced by an earlier link already
// applies to this message. A window that is gone or has no procedure falls back to DefWindowProcW.
LRESULT CallBase(HWND h, UINT m, WPARAM w, LPARAM l) {
    Window* win = S().Find(h);
    WNDPROC proc = win ? win->proc : nullptr;
    return proc ? proc(h, m, w, l) : DefWindowProcW(h, m, w, l);
}

// Runs the links of frame `index` below position `pos`, then the window procedure.
LRESULT RunFrom(std::size_t index, std::size_t pos, UINT m, WPARAM w, LPARAM l) {
    State& s = S();
    HWND h = s.subclassFrames[index].hwnd;
    for (std::size_t i = pos; i > 0; --i) {
        // Holds its own reference, so the link and its handler outlive a removal or a frame change
        // made while the handler runs.
        std::shared_ptr<SubclassLink> link = s.subclassFrames[index].chain[i - 1];
        if (link->removed) {
            continue;
        }
        // Must be stored before the call: DefSubclassProc reads it to go on below this link. With
        // three links, the first pass runs chain[2] and stores 2; the handler's DefSubclassProc
        // then starts at position 2 and runs chain[1].
        s.subclassFrames[index].next = i - 1;
        if (link->handler) {
            return link->handler(h, m, w, l);
        }
        return link->proc(h, m, w, l, link->id, link->refData);
    }
    s.subclassFrames[index].next = 0;
    return CallBase(h, m, w, l);
}

// Only links set with SetWindowSubclass match, identified by procedure and id together. Links of
// user::Subclass are skipped; they are found by token instead.
std::shared_ptr<SubclassLink> FindLink(Window& w, SUBCLASSPROC proc, UINT_PTR id) {
    for (auto& link : w.links) {
        if (!link->removed && !link->handler && link->proc == proc && link->id == id) {
            return link;
        }
    }
    return nullptr;
}

// May run while a message is being handled, because each frame has its own copy of the chain. Set
// `removed` on a link first: that flag is what makes those copies skip it.
void DropRemoved(Window& w) {
    w.links.erase(std::remove_if(w.links.begin(), w.links.end(), [](auto& l) { return l->removed; }),
                  w.links.end());
}

} // namespace

LRESULT Send(HWND h, UINT msg, WPARAM w, LPARAM l) {
    State& s = S();
    Window* win = s.Find(h);
    if (!win) {
        return 0;
    }
    ++s.delivered;
    // Declared before the frame guard so that it is destroyed after it: the frame is off the stack
    // before waiting destructions run.
    DepthGuard depth(h);
    SubclassFrame frame;
    frame.hwnd = h;
    // The chain is copied as it stands now. A link added by a handler first sees the next message,
    // while a removed one is skipped at once through its shared flag.
    frame.chain = win->links;
    std::size_t count = frame.chain.size();
    FrameGuard guard(std::move(frame));
    // Starts at the end of the chain, so the newest link runs first.
    return RunFrom(guard.index, count, msg, w, l);
}

// Time and cursor position are those of the posting, not of the retrieval. `fromInput` stays
// false, so hooks don't run for the message when it is taken.
void Post(HWND h, UINT msg, WPARAM w, LPARAM l) {
    State& s = S();
    QueueEntry e;
    e.msg.hwnd = h;
    e.msg.message = msg;
    e.msg.wParam = w;
    e.msg.lParam = l;
    e.msg.time = static_cast<DWORD>(s.Now());
    e.msg.pt = s.cursor;
    s.posted.push_back(e);
}

// A window filter also lets through messages of its children. A range of 0 to 0 means no limit on
// the message.
bool MatchesFilter(const MSG& m, HWND filter, UINT lo, UINT hi) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
        return false;
    }
    if (lo == 0 && hi == 0) {
        return true;
    }
    return m.message >= lo && m.message <= hi;
}

namespace {

// Looks for the next message in order of priority: posted messages, input, quit, paint, then
// timers. Steps that may run other code, such as hooks or posted work, start the search again,
// since the queues and windows may have changed. It returns false only when `wait` is false.
bool Retrieve(MSG* out, HWND filter, UINT lo, UINT hi, bool remove, bool wait) {
    State& s = S();
    // Work other threads posted runs where an unfiltered loop takes its
    // messages, never in the middle of a filtered look.
    const bool runsPosted = remove && lo == 0 && hi == 0;
    for (;;) {
        s.backend->Poll();
        RetryPendingDestroys();
        // The work may have posted messages or destroyed windows, so everything is looked at
        // afresh.
        if (runsPosted && RunPostedWork() > 0) {
            continue;
        }
        bool rescan = false;
        // Posted messages first, then input in the order it came.
        for (std::deque<QueueEntry>* q : {&s.posted, &s.input}) {
            for (std::size_t i = 0; i < q->size(); ++i) {
                if ((*q)[i].raw) {
                    // Happens when an earlier, already converted entry didn't match the filter.
                    // Converting this one now would apply input out of order.
                    if (i != 0) {
                        break; // input becomes messages in order, from the front
                    }
                    // Copied and taken off the queue before the conversion, which runs hooks that
                    // may change the queue.
                    RawInput in = q->front().input;
                    q->pop_front();
                    MSG m;
                    if (ConvertInput(in, m)) {
                        QueueEntry e;
                        e.msg = m;
                        // Mouse hooks ran while the input was converted.
                        e.fromInput = !IsMouseMessage(m.message);
                        // Goes back to the front to keep its place before later input. The next
                        // scan then tests it against the filter like any other entry, and a peek
                        // that doesn't remove can still leave it there.
                        s.input.push_front(e);
                    }
                    rescan = true;
                    break;
                }
                MSG m = (*q)[i].msg;
                // The window was destroyed after the message was queued. Messages without a window
                // are kept.
                if (m.hwnd && !s.FindLive(m.hwnd)) {
                    q->erase(q->begin() + static_cast<std::ptrdiff_t>(i));
                    rescan = true;
                    break;
                }
                if (!MatchesFilter(m, filter, lo, hi)) {
                    continue;
                }
                bool input = (*q)[i].fromInput;
                // A look without removal runs no hooks and leaves the key state and `last` as they
                // are.
                if (!remove) {
                    *out = m;
                    return true;
                }
                // Erased before the hooks run: a hook that takes messages itself would otherwise
                // meet this one again, and `i` could point at another entry.
                q->erase(q->begin() + static_cast<std::ptrdiff_t>(i));
                bool swallowed = input && RunHooksFor(m, true);
                // A key taken from the queue changes the key state even when a
                // hook swallows it; else a swallowed release leaves the key down.
                if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
                    ApplyKeyMessage(m);
                }
                if (swallowed) {
                    rescan = true;
                    break;
                }
                s.last = m;
                *out = m;
                return true;
            }
            if (rescan) {
                break;
            }
        }
        if (rescan) {
            continue;
        }
        // Quit is a flag, not a queue entry, so matching messages already waiting are delivered
        // first. It stays set until a call that removes takes it; a filter whose range leaves out
        // WM_QUIT doesn't see it.
        if (s.quit && (lo == 0 && hi == 0 ? true : (WM_QUIT >= lo && WM_QUIT <= hi))) {
            MSG m;
            m.message = WM_QUIT;
            m.wParam = static_cast<WPARAM>(s.quitCode);
            m.time = static_cast<DWORD>(s.Now());
            if (remove) {
                s.quit = false;
            }
            *out = m;
            return true;
        }
        HWND paint;
        // WM_PAINT is made up here from the windows' state only when no queued message matches.
        // Taking it doesn't clear the update region, so an unpainted window would be found again.
        if (((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi)) && FindPaintWindow(filter, paint)) {
            MSG m;
            m.hwnd = paint;
            m.message = WM_PAINT;
            m.time = static_cast<DWORD>(s.Now());
            m.pt = s.cursor;
            if (remove) {
                s.last = m;
            }
            *out = m;
            return true;
        }
        uint64_t now = s.Now();
        // Hover and caret handling may post messages. The change in size reveals that, and the
        // search restarts so they are delivered ahead of timers and before any wait.
        std::size_t before = s.posted.size();
        CheckHover(now);
        CaretBlink(now);
        if (s.posted.size() != before) {
            continue;
        }
        MSG t;
        bool timersWanted = (lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi);
        if (timersWanted && TakeDueTimer(filter, t, remove)) {
            if (remove) {
                s.last = t;
            }
            *out = t;
            return true;
        }
        // Nothing is left to deliver, so what was drawn is shown before returning or going to
        // sleep.
        PresentDirty();
        if (!wait) {
            return false;
        }
        if (!s.backend->Wait(WaitLimit())) {
            // Nothing of its own can arrive; a worker's post still can.
            if (runsPosted && OutsideWorkCount() > 0) {
                WaitForPostedWork(1000);
                continue;
            }
            throw base::ErrorInfo(base::Err::InvalidProcedureCall,
                                  u"The message loop waits for input that can never arrive.", u"user");
        }
    }
}

} // namespace

} // namespace user

using namespace user;

// --- subclassing ---------------------------------------------------------------------------

BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData) {
    Window* w = S().FindLive(hwnd);
    if (!w || !proc) {
        return FALSE;
    }
    // Setting the same pair again only changes the data and keeps the link's place in the chain. A
    // chain already running sees the new data too, as it shares the link.
    if (auto link = FindLink(*w, proc, id)) {
        link->refData = refData;
        return TRUE;
    }
    DropRemoved(*w);
    auto link = std::make_shared<SubclassLink>();
    link->token = S().nextLink++;
    link->proc = proc;
    link->id = id;
    link->refData = refData;
    w->links.push_back(std::move(link));
    return TRUE;
}

BOOL GetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData) {
    Window* w = S().Find(hwnd);
    if (!w) {
        return FALSE;
    }
    auto link = FindLink(*w, proc, id);
    if (!link) {
        return FALSE;
    }
    if (refData) {
        *refData = link->refData;
    }
    return TRUE;
}

BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id) {
    Window* w = S().Find(hwnd);
    if (!w) {
        return FALSE;
    }
    auto link = FindLink(*w, proc, id);
    if (!link) {
        return FALSE;
    }
    // Flagged as well as dropped: a message being handled has its own copy of the chain and would
    // still run the link otherwise.
    link->removed = true;
    DropRemoved(*w);
    return TRUE;
}

LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    State& s = S();
    // Takes the innermost frame of this window. Frames of other windows may lie above it, when a
    // handler sent them a message that is still being handled.
    for (std::size_t i = s.subclassFrames.size(); i > 0; --i) {
        if (s.subclassFrames[i - 1].hwnd == hwnd) {
            return RunFrom(i - 1, s.subclassFrames[i - 1].next, msg, wParam, lParam);
        }
    }
    // No message of this window is being handled through Send, so there is no chain to continue
    // and the window procedure is called directly.
    if (!s.Find(hwnd)) {
        return 0;
    }
    return CallBase(hwnd, msg, wParam, lParam);
}

namespace user {

Subclass::Subclass(HWND hwnd, Handler handler) {
    ::user::Window* w = S().FindLive(hwnd);
    if (!w || !handler) {
        return;
    }
    DropRemoved(*w);
    auto link = std::make_shared<SubclassLink>();
    link->token = S().nextLink++;
    link->handler = std::move(handler);
    // The object keeps only the handle and this token, so it may outlive the window. Tokens start
    // at 1, which leaves 0 to mean not attached.
    token_ = link->token;
    hwnd_ = hwnd;
    w->links.push_back(std::move(link));
}

Subclass::~Subclass() {
    Reset();
}

// The link on the window stays as it is; only the claim to it moves. Clearing the source keeps its
// destructor from removing the link.
Subclass::Subclass(Subclass&& other) noexcept : hwnd_(other.hwnd_), token_(other.token_) {
    other.hwnd_ = HWND{};
    other.token_ = 0;
}

Subclass& Subclass::operator=(Subclass&& other) noexcept {
    // Without this test, assigning an object to itself would detach its handler.
    if (this != &other) {
        Reset();
        hwnd_ = other.hwnd_;
        token_ = other.token_;
        other.hwnd_ = HWND{};
        other.token_ = 0;
    }
    return *this;
}

// Can be called repeatedly, and after the window is gone, when only the fields are cleared. A
// handler may reset its own subclass: the running chain still holds the link.
void Subclass::Reset() {
    if (!token_) {
        return;
    }
    if (::user::Window* w = S().Find(hwnd_)) {
        for (auto& link : w->links) {
            if (link->token == token_) {
                link->removed = true;
            }
        }
        DropRemoved(*w);
    }
    hwnd_ = HWND{};
    token_ = 0;
}

bool Subclass::Attached() const {
    if (!token_) {
        return false;
    }
    ::user::Window* w = S().Find(hwnd_);
    if (!w) {
        return false;
    }
    return std::any_of(w->links.begin(), w->links.end(),
                       [&](auto& l) { return l->token == token_ && !l->removed; });
}

} // namespace user

// --- messages -------------------------------------------------------------------------------

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) {
        return 0;
    }
    if (!S().Find(hwnd)) {
        return 0;
    }
    // Calls the given procedure directly, past the subclass chain, but still counts as a running
    // handler of the window.
    DepthGuard depth(hwnd);
    return proc(hwnd, msg, wParam, lParam);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!S().FindLive(hwnd)) {
        return 0;
    }
    return Send(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted and queues a message that belongs to no window; DispatchMessageW
    // doesn't deliver such a message, so the loop has to handle it itself.
    if (hwnd && !S().FindLive(hwnd)) {
        return FALSE;
    }
    Post(hwnd, msg, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only the calling thread's own queue can be reached this way.
    if (thread != GetCurrentThreadId()) {
        return FALSE;
    }
    Post(HWND{}, msg, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // Only notes the wish to quit; Retrieve turns it into WM_QUIT once no queued message matches.
    // A second call before that replaces the exit code.
    S().quit = true;
    S().quitCode = exitCode;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        return FALSE;
    }
    // The result can be ignored: when told to wait, Retrieve either fills the message or throws.
    Retrieve(msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) {
        return FALSE;
    }
    // Unlike GetMessageW, this gives TRUE for WM_QUIT as well, so the caller must check the
    // message itself.
    return Retrieve(msg, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    State& s = S();
    // The characters come before anything else waiting: the desktop's for
    // the key, or the one the key makes here.
    std::u16string chars;
    // With this flag the text that came with the key is final: when it is empty, no character is
    // made, even if the layout here has one.
    if (msg->lPrivate & MSGF_NOTRANSLATE) {
        chars = msg->typed;
    } else if (char16_t ch = KeyToChar(static_cast<int>(msg->wParam), s.keys)) {
        chars.assign(1, ch);
    }
    if (chars.empty()) {
        return FALSE;
    }
    // Pushed in reverse because each goes to the front: for "ab", b is pushed first and a lands
    // before it.
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        QueueEntry e;
        e.msg = *msg;
        e.msg.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        e.msg.wParam = *it;
        // The copy must not carry the key's flag and text along, as it is now a character message.
        e.msg.lPrivate = 0;
        e.msg.typed.clear();
        s.posted.push_front(e);
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    State& s = S();
    if (!msg) {
        return 0;
    }
    // A timer with a callback goes straight to it and never reaches the window procedure. Without
    // one, WM_TIMER is sent like any other message.
    if (msg->message == WM_TIMER && msg->lParam) {
        if (msg->hwnd && !s.FindLive(msg->hwnd)) {
            return 0;
        }
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // A posted WM_TIMER can carry any address: call only a callback the
        // program gave to SetTimer, and drop the message otherwise.
        if (std::find(s.timerProcs.begin(), s.timerProcs.end(), proc) == s.timerProcs.end()) {
            return 0;
        }
        ++s.delivered;
        if (msg->hwnd) {
            DepthGuard depth(msg->hwnd);
            proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(s.Now()));
        } else {
            proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(s.Now()));
        }
        return 0;
    }
    Window* w = s.FindLive(msg->hwnd);
    if (!w) {
        return 0;
    }
    if (msg->message == WM_PAINT) {
        // Noted before the send, to tell afterwards whether the handler did anything about the
        // painting.
        uint32_t count = w->paintCount;
        gdi::Region before = w->update;
        // A handler may dispatch another WM_PAINT to the same window. Only the outermost one
        // clears the flag again, so it stays set until that one is done.
        bool outer = !w->painting;
        w->painting = true;
        struct Done {
            HWND h;
            bool outer;
            // Clears the flag also when the handler throws, and looks the window up again because
            // the handler may have destroyed it.
            ~Done() {
                if (Window* x = S().Find(h); x && outer) {
                    x->painting = false;
                }
            }
        } done{msg->hwnd, outer};
        LRESULT r = Send(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
        // A procedure that neither paints nor passes WM_PAINT on would be asked
        // again forever: what it left unanswered counts as painted.
        if ((w = s.FindLive(msg->hwnd)) != nullptr && w->paintCount == count && w->update == before) {
            // Reached only if BeginPaint wasn't called and the region is unchanged. A handler that
            // validated part of it, or invalidated more, keeps what is left for the next WM_PAINT.
            w->update = gdi::Region();
            w->erase = false;
            w->internalPaint = false;
        }
        return r;
    }
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
    WindowManager& wm = WindowManager::Instance();
    State& s = S();
    s.backend->Poll();
    while (!wm.HasPending()) {
        auto due = WaitLimit();
        // A timer, hover or blink is due already, so there is something to look for without
        // waiting.
        if (due && *due == 0) {
            return TRUE;
        }
        if (!s.backend->Wait(due)) {
            // When no input can come and no outside work is open, this reports failure, where
            // GetMessageW would throw. Otherwise it waits for that work and tests again.
            if (OutsideWorkCount() == 0) {
                return FALSE;
            }
            WaitForPostedWork(1000);
        }
    }
    return TRUE;
}

DWORD GetMessageTime() {
    return S().last.time;
}

DWORD GetMessagePos() {
    // Packs x into the low and y into the high 16 bits: (300, 200) gives 0x00C8012C. The position
    // belongs to the message last taken, as a look without removal doesn't change `last`.
    return static_cast<DWORD>(MAKELPARAM(S().last.pt.x, S().last.pt.y));
}

BOOL InSendMessage() {
    return FALSE;
}
