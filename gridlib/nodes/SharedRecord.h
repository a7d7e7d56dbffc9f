// SharedRecord: a read-only record held by many owners, one pointer wide.
//
// The node table keeps the rarely set fields of its nodes and cells in
// records that the nodes (cells) alike in them share. A std::shared_ptr would
// cost two pointers in every node and cell; this holder keeps the count
// inside the record's own allocation and costs one. The record is never
// changed once made: a writer makes a new one (copy on write).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace tavorin {

template <class T>
class SharedRecord {
public:
    SharedRecord() = default;
    SharedRecord(std::nullptr_t) {}
    SharedRecord(const SharedRecord& o) : held_(o.held_) {
        if (held_)
            held_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedRecord(SharedRecord&& o) noexcept : held_(std::exchange(o.held_, nullptr)) {}
    SharedRecord& operator=(const SharedRecord& o) {
        SharedRecord(o).swap(*this);
        return *this;
    }
    SharedRecord& operator=(SharedRecord&& o) noexcept {
        SharedRecord(std::move(o)).swap(*this);
        return *this;
    }
    ~SharedRecord() { Release(); }

    // A new record holding `value`, with this one owner.
    static SharedRecord Make(T value) {
        SharedRecord r;
        r.held_ = std::make_unique<Held>(std::move(value)).release();
        return r;
    }

    explicit operator bool() const { return held_ != nullptr; }
    const T& operator*() const { return held_->value; }
    const T* operator->() const { return &held_->value; }
    bool operator==(const SharedRecord& o) const { return held_ == o.held_; }
    void swap(SharedRecord& o) noexcept { std::swap(held_, o.held_); }

    // Makes each of at(0) .. at(count - 1) (a SharedRecord&) hold this
    // record, as many assignments would, its owners counted in one step.
    template <class At>
    void AssignTo(std::size_t count, At at) const {
        Held* const held = held_; // this holder may be one of them
        if (held && count)
            held->refs.fetch_add(static_cast<uint32_t>(count), std::memory_order_relaxed);
        for (std::size_t i = 0; i < count; ++i) {
            SharedRecord& owner = at(i);
            owner.Release();
            owner.held_ = held;
        }
    }

private:
    struct Held {
        explicit Held(T v) : value(std::move(v)) {}
        T value;
        std::atomic<uint32_t> refs{1};
    };
    void Release() {
        if (held_ && held_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            std::unique_ptr<Held>{held_}.reset();
        held_ = nullptr;
    }
    Held* held_ = nullptr;
};

} // namespace tavorin
