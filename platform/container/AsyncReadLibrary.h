// The network library the asynchronous read opens at its first network read.
#pragma once

namespace container {

// Its versioned name, "libcurl.so.4" unless a test names one that is missing,
// before any network read of its process.
void SetNetworkLibraryForTest(const char* soname);

} // namespace container
