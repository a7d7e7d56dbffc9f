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
        const uint64_t target = queued_;
        done_.wait(lock, [&] { return freed_ >= target; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping, nothing left
            std::unique_ptr<rptdiscard::Held> held = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            held.reset();
            lock.lock();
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

void DiscardSettle() {
    TheDiscarder().Settle();
}

} // namespace tavorin
