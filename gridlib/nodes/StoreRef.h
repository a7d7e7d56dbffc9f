// A weak link to a node store that finds out when the store has ended.
//
// Wrapper objects (node, cell, column and header objects) keep their store
// through it; resolving gives nullptr once the store is gone, so a late write
// never reaches freed memory.
#pragma once

#include <memory>

namespace tavorin {

class SuperNodes;

class StoreRef {
public:
    StoreRef() = default;
    explicit StoreRef(std::weak_ptr<SuperNodes* const> anchor) : anchor_(std::move(anchor)), bound_(true) {}

    SuperNodes* Get() const {
        auto p = anchor_.lock();
        return p ? *p : nullptr;
    }
    // True once bound, also after the store has ended.
    bool IsBound() const { return bound_; }

private:
    std::weak_ptr<SuperNodes* const> anchor_;
    bool bound_ = false;
};

} // namespace tavorin
