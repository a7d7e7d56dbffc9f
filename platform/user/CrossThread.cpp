// The UI thread's mailbox for work posted from other threads.
#include "platform/user/CrossThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/user/Internal.h"

namespace user {

// The UI thread's state and each UiThreadPost or OutsideWork share it through a shared_ptr, so it
// can outlive the window manager. m_ guards every field, the waker included.
class Mailbox {
public:
    explicit Mailbox(Backend* waker) : waker_(waker) {}

    // `work` is moved from only when it is accepted. A refused callable stays with the caller and
    // is destroyed there, after the lock is released.
    bool Post(std::function<void()>& work) {
        std::lock_guard<std::mutex> lock(m_);
        if (closed_) {
            return false;
        }
        work_.push_back(std::move(work));
        WakeLocked();
        return true;
    }
    // Hands out one callable per lock, so it runs with the mutex free and may itself post. An
    // empty function means an empty queue.
    std::function<void()> Take() {
        std::lock_guard<std::mutex> lock(m_);
        if (work_.empty()) {
            return {};
        }
        std::function<void()> next = std::move(work_.front());
        work_.pop_front();
        return next;
    }
    bool HasWork() {
        std::lock_guard<std::mutex> lock(m_);
        return !work_.empty();
    }
    void Expect() {
        std::lock_guard<std::mutex> lock(m_);
        ++outside_;
    }
    void Done() {
        std::lock_guard<std::mutex> lock(m_);
        --outside_;
        // The last token's end must wake the loop even without a post, as a count of 0 ends its
        // wait.
        WakeLocked();
    }
    int Outside() {
        std::lock_guard<std::mutex> lock(m_);
        return outside_;
    }
    bool WaitForWork(uint64_t timeoutMs) {
        std::unique_lock<std::mutex> lock(m_);
        // The condition is tested before sleeping, so with no tokens out this returns at once.
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&] { return !work_.empty() || outside_ == 0 || closed_; });
        return !work_.empty();
    }
    // The window manager ends: later posts are refused, and the backend,
    // which goes with it, is never woken again.
    std::deque<std::function<void()>> Close() {
        std::lock_guard<std::mutex> lock(m_);
        closed_ = true;
        waker_ = nullptr;
        cv_.notify_all();
        return std::move(work_);
    }

private:
    // Called with m_ held, so Close cannot clear waker_ between the test and the call.
    void WakeLocked() {
        cv_.notify_all();
        if (waker_) {
            waker_->Wake();
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> work_;
    int outside_ = 0;
    bool closed_ = false;
    Backend* waker_;
};

bool UiThreadPost::Post(std::function<void()> work) const {
    // An empty callable is refused here, because in the queue it would look like the end to
    // RunPostedWork.
    return box_ && work && box_->Post(work);
}

UiThreadPost::OutsideWork UiThreadPost::Expect() const {
    return box_ ? OutsideWork(box_) : OutsideWork();
}

UiThreadPost::OutsideWork::OutsideWork(std::shared_ptr<Mailbox> box) : box_(std::move(box)) {
    // Counted before the token reaches a worker, so the UI thread sees it from the start.
    box_->Expect();
}

UiThreadPost::OutsideWork::~OutsideWork() {
    if (box_) {
        box_->Done();
    }
}

// The moved-from token is left with a null box_, so each Expect is matched by one Done.
UiThreadPost::OutsideWork::OutsideWork(OutsideWork&& other) noexcept : box_(std::move(other.box_)) {}

UiThreadPost::OutsideWork& UiThreadPost::OutsideWork::operator=(OutsideWork&& other) noexcept {
    if (this != &other) {
        if (box_) {
            box_->Done();
        }
        box_ = std::move(other.box_);
    }
    return *this;
}

UiThreadPost ThisThreadPost() {
    State& s = S();
    if (!s.mailbox) {
        s.mailbox = std::make_shared<Mailbox>(s.backend.get());
    }
    return UiThreadPost(s.mailbox);
}

int RunPostedWork() {
    State& s = S();
    if (!s.mailbox) {
        return 0;
    }
    // The mailbox is held here: work may reset the window manager.
    std::shared_ptr<Mailbox> box = s.mailbox;
    int count = 0;
    // Work posted by a running callable is run too: one item that posts another gives a count of
    // 2. If a callable closes the mailbox, the next Take finds it empty and the loop ends.
    while (std::function<void()> work = box->Take()) {
        ++count;
        work();
    }
    return count;
}

bool WaitForPostedWork(uint64_t timeoutMs) {
    State& s = S();
    return s.mailbox && s.mailbox->WaitForWork(timeoutMs);
}

int OutsideWorkCount() {
    State& s = S();
    return s.mailbox ? s.mailbox->Outside() : 0;
}

bool HasPostedWork(State& s) {
    return s.mailbox && s.mailbox->HasWork();
}

void CloseMailbox(State& s) {
    if (s.mailbox) {
        // Dropped outside the lock: what they hold may post no more.
        std::deque<std::function<void()>> dropped = s.mailbox->Close();
        // Tokens captured in the dropped work still reach the old mailbox through their own
        // pointer when they are destroyed at the end of this block.
        s.mailbox.reset();
    }
}

} // namespace user
