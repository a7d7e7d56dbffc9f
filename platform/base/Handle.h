// The value type of the platform's handles.
#pragma once

#include <compare>
#include <cstdint>

namespace base {

// The value type of a handle: opaque, comparable, false when null. Each
// handle kind of the platform (device contexts, windows, hooks, GDI+ images
// ...) is its own instance, so kinds do not mix.
template <int Kind>
struct Handle {
    uint64_t value = 0;
    constexpr Handle() = default;
    constexpr explicit Handle(uint64_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(Handle a, Handle b) { return a.value == b.value; }
    friend constexpr auto operator<=>(Handle a, Handle b) { return a.value <=> b.value; }
};

} // namespace base
