#include "platform/base/LateLibrary.h"

#include <dlfcn.h>

namespace base {

void* OpenLateLibrary(const char* soname, std::string& why) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : std::string(soname) + ": cannot be opened";
    }
    return library;
}

void* LateFunction(void* library, const char* name, std::string& why) {
    void* function = dlsym(library, name);
    if (!function) {
        const char* error = dlerror();
        why = error ? error : std::string(name) + ": not found";
    }
    return function;
}

} // namespace base
