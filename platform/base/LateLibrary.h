// A system library opened at its first use instead of by the loader as the
// program starts, for libraries that only a feature few starts reach needs.
#pragma once

#include <string>

namespace base {

// Opens the library of `soname` (a versioned name, "libfoo.so.N"), or gives
// null and the loader's reason in `why`. The handle stays open for the
// program's life.
void* OpenLateLibrary(const char* soname, std::string& why);

// The address of `name` in an opened library, or null (`why` then says so).
void* LateFunction(void* library, const char* name, std::string& why);

// Sets `to` to the function `name` of `library`; false where it is missing.
template <class F>
bool BindLateFunction(void* library, const char* name, F*& to, std::string& why) {
    // The loader gives functions as object addresses; POSIX makes the cast sound.
    to = reinterpret_cast<F*>(LateFunction(library, name, why));
    return to != nullptr;
}

} // namespace base
