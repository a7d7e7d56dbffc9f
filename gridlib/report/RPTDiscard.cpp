/*
 * Keeps one first-in, first-out queue for the whole program and one thread that empties it. Queue
 * appends a value and wakes the thread, which frees the front value step by step with the mutex
 * released, then removes it and counts it in freed_. Settle waits on that count. One mutex guards
 * the queue, the counters and the stop flag.
 */
#include "gridlib/report/RPTDiscard.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace tavorin {

namespace {

class Discarder {
public:
    ~Discarder() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }
    void Queue(std::unique_ptr<rptdiscard::Held> held) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(held));
            ++queued_;
            if (!worker_.joinable())
                worker_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    void Settle() {
        std::unique_lock lock(mutex_);
        // Values queued after this point do not prolong the wait.
        const uint64_t target = queued_;
        ++settling_;
        wake_.notify_all();
        done_.wait(lock, [&] { return freed_ >= target; });
        --settling_;
    }
    void Pause(int change) {
        {
            std::lock_guard lock(mutex_);
            pauses_ += change;
        }
        if (change < 0)
            wake_.notify_all();
    }

private:
    // Whether the worker may free more of the first value.
    bool MayFree() const {
        // Under a pause a lone value waits, but of two the front one is freed; a waiting Settle or
        // the shutdown overrides the pause.
        return !queue_.empty() && (pauses_ == 0 || queue_.size() > 1 || settling_ > 0 || stopping_);
    }
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return MayFree() || (stopping_ && queue_.empty()); });
            if (queue_.empty())
                return; // stopping, nothing left
            // Stays valid while unlocked, because only this thread removes values and Queue just
            // appends.
            rptdiscard::Held* front = queue_.front().get();
            lock.unlock();
            const bool more = front->FreeSome();
            lock.lock();
            // Going back to the wait lets a pause that began meanwhile stop a half-freed value.
            if (more)
                continue;
            std::unique_ptr<rptdiscard::Held> held = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            held.reset();
            lock.lock();
            // Counted after the destructor has run, so Settle cannot return early.
            ++freed_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::unique_ptr<rptdiscard::Held>> queue_;
    uint64_t queued_ = 0;
    uint64_t freed_ = 0;
    int pauses_ = 0;
    int settling_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

Discarder& TheDiscarder() {
    static Discarder discarder;
    return discarder;
}

} // namespace

void rptdiscard::Queue(std::unique_ptr<Held> held) {
    TheDiscarder().Queue(std::move(held));
}

void rptdiscard::Pause(int change) {
    TheDiscarder().Pause(change);
}

void DiscardSettle() {
    TheDiscarder().Settle();
}

} // namespace tavorin
