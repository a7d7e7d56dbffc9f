// The print service's library the printer system opens at its first use.
#pragma once

namespace print {

// Its versioned name, "libcups.so.2" unless a test names one that is missing,
// before any printer is asked for in its process.
void SetPrintLibraryForTest(const char* soname);

} // namespace print
