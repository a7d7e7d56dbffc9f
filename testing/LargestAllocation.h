// The largest single heap allocation made while a probe lives.
//
// Tests of readers of outside data use it to show that a small hostile file
// (a few bytes declaring a huge picture or archive member) is refused without
// allocating for what it declares. It sees every malloc and operator new of
// the process, libraries included, through the sanitizer's allocation hooks;
// in a build without AddressSanitizer it is not available (Available() false)
// and the tests that need it skip.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook interface (its header comes with clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testing_support {

class LargestAllocation {
public:
    LargestAllocation() {
        Largest().store(0);
        Armed().store(true);
    }
    ~LargestAllocation() { Armed().store(false); }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    static bool Available() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    // Bytes of the largest allocation since the probe was made.
    std::size_t Bytes() const {
        return Largest().load();
    }

private:
    static std::atomic<std::size_t>& Largest() {
        static std::atomic<std::size_t> value{0};
        return value;
    }
    static std::atomic<bool>& Armed() {
        static std::atomic<bool> value{false};
        return value;
    }
    static void OnMalloc(const volatile void*, std::size_t size) {
        if (!Armed().load(std::memory_order_relaxed))
            return;
        std::size_t seen = Largest().load(std::memory_order_relaxed);
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void*) {}
};

} // namespace testing_support
