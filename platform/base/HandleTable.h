// Opaque handles with a generation.
//
// A handle is a 64-bit value: the slot index + 1 in the low 32 bits and the
// slot's generation in the high 32 bits. Freeing a slot bumps its generation, so
// a stale handle is recognised even when the slot has been reused. The table
// owns its objects.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Handle.h"

namespace base {

template <class T>
class HandleTable {
public:
    uint64_t Add(std::unique_ptr<T> object) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.object = std::move(object);
        ++count_;
        return (static_cast<uint64_t>(slot.generation) << 32) | (static_cast<uint64_t>(index) + 1);
    }

    // The live object of a handle, or nullptr for 0, a stale or a foreign value.
    T* Get(uint64_t handle) const {
        Slot const* slot = Find(handle);
        return slot ? slot->object.get() : nullptr;
    }

    bool Contains(uint64_t handle) const { return Find(handle) != nullptr; }

    // Removes and returns the object; nullptr when the handle is not live.
    std::unique_ptr<T> Remove(uint64_t handle) {
        Slot* slot = const_cast<Slot*>(Find(handle));
        if (!slot) {
            return nullptr;
        }
        std::unique_ptr<T> object = std::move(slot->object);
        ++slot->generation;
        if (slot->generation == 0) {
            slot->generation = 1;
        }
        free_.push_back(static_cast<uint32_t>(slot - slots_.data()));
        --count_;
        return object;
    }

    std::size_t Count() const { return count_; }

    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].object) {
                f((static_cast<uint64_t>(slots_[i].generation) << 32) | (i + 1), *slots_[i].object);
            }
        }
    }

private:
    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 1;
    };

    Slot const* Find(uint64_t handle) const {
        uint32_t low = static_cast<uint32_t>(handle & 0xffffffffu);
        if (low == 0 || low > slots_.size()) {
            return nullptr;
        }
        Slot const& slot = slots_[low - 1];
        if (!slot.object || slot.generation != static_cast<uint32_t>(handle >> 32)) {
            return nullptr;
        }
        return &slot;
    }

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::size_t count_ = 0;
};

} // namespace base
