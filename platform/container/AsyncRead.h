// The container's asynchronous read of a property's data.
//
// A user control asks for the bytes of a path (UserControl::AsyncRead): a
// local file, a file: address, or an http:// or https:// address. The bytes
// are read on a worker thread; the control hears of the read on the thread
// that asked, inside its message loop: UserControl_AsyncReadProgress while
// it goes on (StatusCode vbAsyncStatusCodeError when it failed, followed by
// the completion unless the control cancels the read then), and
// UserControl_AsyncReadComplete once at the end, whose Value is the bytes or
// raises the read's error. CancelAsyncRead ends the reads of a property; a
// cancelled read tells nothing more, and the worker stops soon after.
//
// A read takes at most AsyncReadLimit() bytes (64 MiB); a longer answer fails
// as too large, refused by its announced length where it has one. Network reads keep their last good copy in
// the cache folder; a read with vbAsyncReadGetFromCacheIfNetFail answers with that copy when the network
// fails (progress vbAsyncStatusCodeUsingCachedCopy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace container {

enum AsyncTypeConstants : int32_t {
    vbAsyncTypePicture = 0,
    vbAsyncTypeFile = 1,
    vbAsyncTypeByteArray = 2, // the only type read here
};

enum AsyncReadConstants : int32_t {
    vbAsyncReadGetFromCacheIfNetFail = 0x80000,
};

enum AsyncStatusCodeConstants : int32_t {
    vbAsyncStatusCodeError = 0,
    vbAsyncStatusCodeConnecting = 2,
    vbAsyncStatusCodeBeginDownloadData = 4,
    vbAsyncStatusCodeDownloadingData = 5,
    vbAsyncStatusCodeEndDownloadData = 6,
    vbAsyncStatusCodeUsingCachedCopy = 10,
};

// The most bytes one read takes; a test may set a smaller limit (nullopt:
// the default again). A read keeps the limit it started with.
std::size_t AsyncReadLimit();
void SetAsyncReadLimit(std::optional<std::size_t> bytes);

// What a progress notice or the completion tells of one read.
struct AsyncProperty {
    std::u16string PropertyName;
    std::u16string Target;
    int32_t AsyncType = vbAsyncTypeByteArray;
    int64_t BytesRead = 0;
    int64_t BytesMax = 0; // 0: not known
    int32_t StatusCode = vbAsyncStatusCodeConnecting;
    std::u16string Status; // what went wrong, with vbAsyncStatusCodeError

    // The bytes read; for a read that failed, its error (ErrorInfo).
    const std::vector<uint8_t>& Value() const;

    // Set by the reader.
    std::vector<uint8_t> bytes;
    bool failed = false;
};

// Where network reads keep their copies (the data folder's "Cache" unless a
// test names another).
std::filesystem::path AsyncReadCacheFolder();
void SetAsyncReadCacheFolder(std::optional<std::filesystem::path> folder);

// A cache file: the address it holds (length-prefixed) and the bytes. Reading
// gives nothing for a file of another address or one that does not hold what
// its header says.
std::vector<uint8_t> MakeCacheEntry(std::string_view address, std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> ReadCacheEntry(std::span<const uint8_t> file, std::string_view address);

// Reads in progress that still run a worker (tests wait for it to fall to 0).
int AsyncReadsRunning();

} // namespace container
