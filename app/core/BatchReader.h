// Rows made on a worker thread and taken in their order, a batch at a time, by
// the thread that owns the reader: the reading (a statement stepped, the
// texts made) runs beside the taker's own work on the rows. The function that
// reads must not touch what the taker uses meanwhile; a failure it throws
// reaches the taker after the rows read before it (those of the failed batch
// included). What the taker leaves of a batch it took is freed on the worker
// too (the batch given to the next Next), so that its thread spends its time
// on the rows alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ferlan::session {

template <class Row>
class BatchReader {
public:
    // Rows of one batch, at most.
    static constexpr std::size_t BatchRows = 512;
    // Appends up to BatchRows rows to an empty batch; false once no row follows.
    using Read = std::function<bool(std::vector<Row>& batch)>;

    explicit BatchReader(Read read) : read_(std::move(read)), worker_([this] { Run(); }) {}
    // Stops the reading at the next batch and waits for it.
    ~BatchReader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        spentReady_.notify_one();
        worker_.join();
    }
    BatchReader(const BatchReader&) = delete;
    BatchReader& operator=(const BatchReader&) = delete;

    // The next batch; false when every row has been taken. Rethrows the
    // reading's failure once the batches before it have been taken. What
    // `batch` held before goes to the worker to be freed.
    bool Next(std::vector<Row>& batch) {
        std::unique_lock lock(mutex_);
        if (!batch.empty()) {
            spent_.push_back(std::move(batch));
            batch.clear();
            spentReady_.notify_one();
        }
        ready_.wait(lock, [&] { return !batches_.empty() || finished_; });
        if (!batches_.empty()) {
            batch = std::move(batches_.front());
            batches_.pop_front();
            return true;
        }
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
        return false;
    }

private:
    void Run() {
        bool more = true;
        while (more && !stop_) {
            FreeSpent();
            std::vector<Row> batch;
            std::exception_ptr error;
            try {
                batch.reserve(BatchRows);
                more = read_(batch);
            } catch (...) {
                error = std::current_exception();
                more = false;
            }
            std::lock_guard lock(mutex_);
            // The rows read before a failure come first.
            if (!batch.empty())
                batches_.push_back(std::move(batch));
            error_ = error;
            finished_ = !more;
            ready_.notify_one();
        }
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            ready_.notify_one();
        }
        // The taker's last batches are freed here until the reader ends.
        for (;;) {
            std::unique_lock lock(mutex_);
            spentReady_.wait(lock, [&] { return !spent_.empty() || stop_; });
            if (spent_.empty())
                return;
            lock.unlock();
            FreeSpent();
        }
    }
    // Frees the batches the taker is done with, outside the lock.
    void FreeSpent() {
        std::deque<std::vector<Row>> spent;
        {
            std::lock_guard lock(mutex_);
            spent.swap(spent_);
        }
    }

    Read read_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::vector<Row>> batches_;
    bool finished_ = false;
    std::exception_ptr error_;
    std::condition_variable spentReady_;
    std::deque<std::vector<Row>> spent_; // taken batches left to free
    std::atomic<bool> stop_ = false;
    std::thread worker_; // last: starts once the rest is made
};

} // namespace ferlan::session
