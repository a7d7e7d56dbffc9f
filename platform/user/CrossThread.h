// Work handed back to a UI thread from other threads.
//
// The window manager, its queue and every window belong to one thread; no
// other thread may touch them. A worker that has to tell that thread something
// (a read it did finished) posts a callable through the thread's
// UiThreadPost. The callable runs on the UI thread inside its next
// GetMessage or unfiltered PeekMessage with PM_REMOVE, as a message sent from
// another thread would be delivered, and a loop waiting for input is woken
// for it (the backend's Wake).
//
// While a worker holds an OutsideWork token, a loop that has nothing else to
// wait for waits for its posts instead of reporting that it would wait
// forever (the headless backend's loops, which have no input of their own).
// When the thread's window manager is reset or ends, posts are refused and
// what was still waiting is dropped, so that work started for one session
// never reaches the next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace user {

class Mailbox;

class UiThreadPost {
public:
    // Refused: no thread. Answer it by the thread with ThisThreadPost().
    UiThreadPost() = default;
    // Queues `work` for the UI thread; false when that thread's window
    // manager has gone, and `work` is destroyed on the calling thread.
    bool Post(std::function<void()> work) const;
    explicit operator bool() const { return box_ != nullptr; }

    // Held by a worker while it may still post (moved to it, dropped when it
    // is done); the UI thread's loops wait for its posts.
    class OutsideWork {
    public:
        OutsideWork() = default;
        ~OutsideWork();
        OutsideWork(OutsideWork&& other) noexcept;
        OutsideWork& operator=(OutsideWork&& other) noexcept;
        OutsideWork(const OutsideWork&) = delete;
        OutsideWork& operator=(const OutsideWork&) = delete;

    private:
        friend class UiThreadPost;
        explicit OutsideWork(std::shared_ptr<Mailbox> box);
        std::shared_ptr<Mailbox> box_;
    };
    OutsideWork Expect() const;

private:
    friend UiThreadPost ThisThreadPost();
    explicit UiThreadPost(std::shared_ptr<Mailbox> box) : box_(std::move(box)) {}
    std::shared_ptr<Mailbox> box_;
};

// The way back to the calling thread (which must be a UI thread).
UiThreadPost ThisThreadPost();
// Runs, on the calling UI thread, what other threads posted to it so far;
// the count run. The message loops call it.
int RunPostedWork();
// Waits, in real time and at most `timeoutMs`, until work is posted to the
// calling thread (true) or the time is up or no worker holds an OutsideWork
// token any more (false when nothing is waiting then).
bool WaitForPostedWork(uint64_t timeoutMs);
// Workers that still hold an OutsideWork token for the calling thread.
int OutsideWorkCount();

} // namespace user
