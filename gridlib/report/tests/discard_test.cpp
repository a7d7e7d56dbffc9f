// The old document of a load is freed on a worker thread, in the order the
// values were handed over, and DiscardSettle waits for it.
#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
} // namespace tavorin
