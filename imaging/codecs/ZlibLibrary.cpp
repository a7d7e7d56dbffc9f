/*
 * Loads zlib at run time and calls it through looked-up function pointers. Bind loads the library
 * and fills the pointers; a function that could not be found stays null, and the wrappers test for
 * that before calling. InflateStream borrows the bound library's inflate functions, so the
 * ZlibLibrary must outlive it. Its calls run in a fixed order: Begin once, Read as often as
 * needed, and the destructor ends a stream that was started.
 */
#include "imaging/codecs/ZlibLibrary.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/base/Text.h"

namespace pixmora::codecs {

std::string SystemLibraryName(std::string_view library) {
    const std::u16string name = base::Utf8ToUtf16(library);
    if (base::EqualsNoCase(name, u"zlib1.dll") || base::EqualsNoCase(name, u"zlib.dll"))
        return "libz.so.1";
    return std::string(library);
}

bool LibraryExportExists(std::string_view library, std::string_view function) {
    const std::string file = SystemLibraryName(library);
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    // The name is copied because a string_view need not end in a null character, which dlsym
    // relies on.
    const bool found = dlsym(handle, std::string(function).c_str()) != nullptr;
    dlclose(handle);
    return found;
}

ZlibLibrary::~ZlibLibrary() {
    if (handle_)
        dlclose(handle_);
}

bool ZlibLibrary::Bind(std::string_view library, std::string_view required) {
    const std::string file = SystemLibraryName(library);
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    // The new library is tested before the old one is let go, so a failed Bind leaves an earlier
    // binding untouched.
    if (!dlsym(handle, std::string(required).c_str())) {
        dlclose(handle);
        return false;
    }
    if (handle_)
        dlclose(handle_);
    handle_ = handle;
    name_ = std::string(library);
    // Function pointers from the loader's object addresses.
    compress_ = reinterpret_cast<CompressFn>(dlsym(handle, "compress"));
    compress2_ = reinterpret_cast<Compress2Fn>(dlsym(handle, "compress2"));
    crc32_ = reinterpret_cast<Crc32Fn>(dlsym(handle, "crc32"));
    inflateInit_ = dlsym(handle, "inflateInit_");
    inflate_ = dlsym(handle, "inflate");
    inflateEnd_ = dlsym(handle, "inflateEnd");
    return true;
}

int32_t ZlibLibrary::Compress2(uint8_t* dest, unsigned long* destLen, const uint8_t* source,
                               unsigned long sourceLen, int32_t level) const {
    return compress2_ ? compress2_(dest, destLen, source, sourceLen, level) : -1;
}

int32_t ZlibLibrary::Compress(uint8_t* dest, unsigned long* destLen, const uint8_t* source,
                              unsigned long sourceLen) const {
    return compress_ ? compress_(dest, destLen, source, sourceLen) : -1;
}

uint32_t ZlibLibrary::Crc32(uint32_t crc, const uint8_t* data, uint32_t length) const {
    return crc32_ ? static_cast<uint32_t>(crc32_(crc, data, length)) : 0u;
}

namespace {
using InflateInitFn = int (*)(z_streamp, const char*, int);
using InflateFn = int (*)(z_streamp, int);
using InflateEndFn = int (*)(z_streamp);
} // namespace

// Kept on the heap so that the header needs no zlib types and the z_stream stays at one address,
// which zlib expects between calls.
struct ZlibLibrary::InflateStream::State {
    z_stream Stream{};
    bool Started = false;
};

ZlibLibrary::InflateStream::InflateStream(const ZlibLibrary& zlib)
    : zlib_(zlib), state_(std::make_unique<State>()) {}

ZlibLibrary::InflateStream::~InflateStream() {
    if (state_->Started)
        reinterpret_cast<InflateEndFn>(zlib_.inflateEnd_)(&state_->Stream);
}

// The input is not copied: zlib keeps the pointer, so the bytes must stay valid through the last
// Read. The length limit comes from avail_in being a 32-bit count.
bool ZlibLibrary::InflateStream::Begin(const uint8_t* input, std::size_t length) {
    if (!zlib_.HasInflateStream() || state_->Started || length > 0xFFFFFFFFu)
        return false;
    z_stream& z = state_->Stream;
    z.next_in = const_cast<Bytef*>(input);
    z.avail_in = static_cast<uInt>(length);
    // inflateInit is a macro, so the function behind it gets the version and structure size here;
    // zlib refuses a mismatch.
    if (reinterpret_cast<InflateInitFn>(zlib_.inflateInit_)(&z, ZLIB_VERSION,
                                                            static_cast<int>(sizeof(z_stream))) != Z_OK)
        return false;
    state_->Started = true;
    return true;
}

ZlibLibrary::InflateStream::Status ZlibLibrary::InflateStream::Read(uint8_t* out, std::size_t n) {
    if (!state_->Started)
        return Status::Error;
    z_stream& z = state_->Stream;
    std::size_t done = 0;
    while (done < n && !ended_) {
        // avail_out is narrower than size_t, so larger requests go in pieces.
        const std::size_t piece = std::min<std::size_t>(n - done, 0x40000000u);
        z.next_out = out + done;
        z.avail_out = static_cast<uInt>(piece);
        const int rc = reinterpret_cast<InflateFn>(zlib_.inflate_)(&z, Z_NO_FLUSH);
        // avail_out now holds the unused space: with n = 100 and a stream ending after 40 bytes it
        // is 60, so done becomes 40 and the last 60 bytes are zeroed below.
        done += piece - z.avail_out;
        if (rc == Z_STREAM_END) {
            ended_ = true;
        } else if (rc != Z_OK) {
            return Status::Error; // corrupt, truncated, or asking for a dictionary
        }
    }
    if (done < n)
        std::memset(out + done, 0, n - done);
    return ended_ ? Status::End : Status::Ok;
}

uint64_t ZlibLibrary::InflateStream::Produced() const {
    return state_->Stream.total_out;
}

} // namespace pixmora::codecs
