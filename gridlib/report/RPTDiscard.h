// RPTDiscard: destroys large values on a worker thread, so that a caller that
// replaces a whole document does not wait for the old one to be freed.
//
// A value handed over must own everything it holds (plain records, texts,
// vectors) and be reachable from nothing else; its destructor then runs on
// the worker, in the order values were handed over. A vector is freed a few
// elements at a time from its end. The worker starts with the first value
// and, at the end of the program, frees what is still queued before it stops.
// DiscardSettle waits until every value handed over so far is gone.
//
// While a DiscardPause lives (a load that builds a document as large as the
// one it replaces), the worker frees nothing more of a value unless another
// one waits behind it, so that freeing and the load's allocations do not
// contend for the allocator and at most two old documents wait.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tavorin {

namespace rptdiscard {
struct Held {
    virtual ~Held() = default;
    // Frees a part of the value; false when what is left goes with the holder.
    virtual bool FreeSome() { return false; }
};
template <class T>
struct HeldValue final : Held {
    explicit HeldValue(T&& v) : value(std::move(v)) {}
    T value;
};
template <class T>
struct HeldVector final : Held {
    explicit HeldVector(std::vector<T>&& v) : value(std::move(v)) {}
    bool FreeSome() override {
        for (std::size_t i = 0; i < 8 && !value.empty(); ++i)
            value.pop_back();
        return !value.empty();
    }
    std::vector<T> value;
};
void Queue(std::unique_ptr<Held> held);
void Pause(int change);
} // namespace rptdiscard

template <class T>
void DiscardInBackground(T&& value) {
    rptdiscard::Queue(std::make_unique<rptdiscard::HeldValue<std::remove_cvref_t<T>>>(std::move(value)));
}

template <class T>
void DiscardInBackground(std::vector<T>&& value) {
    rptdiscard::Queue(std::make_unique<rptdiscard::HeldVector<T>>(std::move(value)));
}

void DiscardSettle();

class DiscardPause {
public:
    DiscardPause() { rptdiscard::Pause(+1); }
    ~DiscardPause() { rptdiscard::Pause(-1); }
    DiscardPause(const DiscardPause&) = delete;
    DiscardPause& operator=(const DiscardPause&) = delete;
};

} // namespace tavorin
