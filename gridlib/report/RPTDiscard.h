// RPTDiscard: destroys large values on a worker thread, so that a caller that
// replaces a whole document does not wait for the old one to be freed.
//
// A value handed over must own everything it holds (plain records, texts,
// vectors) and be reachable from nothing else; its destructor then runs on
// the worker, in the order values were handed over. The worker starts with
// the first value and, at the end of the program, frees what is still queued
// before it stops. DiscardSettle waits until every value handed over so far
// is gone.
#pragma once

#include <memory>
#include <utility>

namespace tavorin {

namespace rptdiscard {
struct Held {
    virtual ~Held() = default;
};
template <class T>
struct HeldValue final : Held {
    explicit HeldValue(T&& v) : value(std::move(v)) {}
    T value;
};
void Queue(std::unique_ptr<Held> held);
} // namespace rptdiscard

template <class T>
void DiscardInBackground(T&& value) {
    rptdiscard::Queue(std::make_unique<rptdiscard::HeldValue<std::remove_cvref_t<T>>>(std::move(value)));
}

void DiscardSettle();

} // namespace tavorin
