// Opening a project file, on arbitrary bytes as an unencrypted file: the copy
// into memory, the checks of what a project holds and the upgrade of a file of
// the first format, with the checks of ProjectFiles.h (a refusal is one of the
// errors the store documents).
#include <cstddef>
#include <cstdint>

#include "fuzz/ProjectFiles.h"

namespace {

// Files are plain: the fuzzer's bytes are the file as SQLite sees it.
fuzzsupport::ProjectFiles& Files() {
    static fuzzsupport::ProjectFiles files("fuzz-project", u"");
    return files;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Files();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Files().Run({data, size});
    return 0;
}
