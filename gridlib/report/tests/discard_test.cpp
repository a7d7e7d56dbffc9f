// The old document of a load is freed on a worker thread, in the order the
// values were handed over, and DiscardSettle waits for it; a pause holds back
// no more than one value.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "gridlib/report/RPTDiscard.h"

namespace tavorin {
namespace {

struct Freed {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

struct Tracked {
    Tracked(Freed* f, int n) : freed(f), number(n) {}
    Tracked(Tracked&& other) noexcept : freed(std::exchange(other.freed, nullptr)), number(other.number) {}
    ~Tracked() {
        if (!freed)
            return;
        std::lock_guard lock(freed->mutex);
        freed->order.push_back(number);
        freed->threads.push_back(std::this_thread::get_id());
    }
    Freed* freed;
    int number;
};

TEST(DiscardInBackground, FreesOnAWorkerInOrder) {
    Freed freed;
    for (int n = 1; n <= 3; ++n)
        DiscardInBackground(Tracked(&freed, n));
    DiscardSettle();
    std::lock_guard lock(freed.mutex);
    EXPECT_EQ(freed.order, (std::vector<int>{1, 2, 3}));
    for (std::thread::id id : freed.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(DiscardInBackground, FreesAVectorOnAWorkerFromItsEnd) {
    Freed freed;
    std::vector<Tracked> values;
    values.reserve(20);
    for (int n = 1; n <= 20; ++n)
        values.emplace_back(&freed, n);
    DiscardInBackground(std::move(values));
    DiscardSettle();
    std::lock_guard lock(freed.mutex);
    std::vector<int> expected;
    for (int n = 20; n >= 1; --n)
        expected.push_back(n);
    EXPECT_EQ(freed.order, expected);
    for (std::thread::id id : freed.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

// True once `n` values are freed, within a bound.
bool FreedWithin(Freed& freed, std::size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            std::lock_guard lock(freed.mutex);
            if (freed.order.size() >= n)
                return true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(DiscardPause, HoldsBackNoMoreThanOneValue) {
    Freed freed;
    {
        const DiscardPause pause;
        DiscardInBackground(Tracked(&freed, 1));
        DiscardInBackground(Tracked(&freed, 2));
        // Two waiting: the first is freed while the pause lasts.
        EXPECT_TRUE(FreedWithin(freed, 1));
    }
    DiscardSettle();
    std::lock_guard lock(freed.mutex);
    EXPECT_EQ(freed.order, (std::vector<int>{1, 2}));
}

TEST(DiscardPause, SettleFreesWhatAPauseHoldsBack) {
    Freed freed;
    const DiscardPause pause;
    DiscardInBackground(Tracked(&freed, 1));
    DiscardSettle();
    std::lock_guard lock(freed.mutex);
    EXPECT_EQ(freed.order, (std::vector<int>{1}));
}

} // namespace
} // namespace tavorin
