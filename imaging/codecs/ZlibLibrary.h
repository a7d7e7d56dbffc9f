// Run-time binding of the zlib library that the PNG reader and writer use.
//
// The codecs find zlib at run time under its historical file names
// ("zlib1.dll", then "zlib.dll"), which stand for the system's zlib here; the
// reader and writer go on without it where their rules say so (the reader
// requires "uncompress" of it, the writer "compress2" or "compress"). Other library
// names pass through to the system loader unchanged. A binding holds the
// library loaded for as long as it lives and calls its functions through
// typed pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pixmora::codecs {

// Whether a codec may bind zlib. `Never` makes it behave as on a machine
// without the library (the reader then decodes with its own inflate).
enum class ZlibUse { Bind, Never };

// The file name the system loader is asked for when a library is named.
std::string SystemLibraryName(std::string_view library);

// True when the library loads and exports the function; released again.
bool LibraryExportExists(std::string_view library, std::string_view function);

class ZlibLibrary {
public:
    ZlibLibrary() = default;
    ZlibLibrary(const ZlibLibrary&) = delete;
    ZlibLibrary& operator=(const ZlibLibrary&) = delete;
    ~ZlibLibrary();

    // Loads the library and resolves the functions the codecs call; true when
    // it loaded and exports `required`.
    bool Bind(std::string_view library, std::string_view required);
    bool IsBound() const { return handle_ != nullptr; }
    const std::string& Name() const { return name_; }
    bool HasCompress2() const { return compress2_ != nullptr; }

    // zlib's return codes; -1 (Z_ERRNO) when the function is missing.
    int32_t Compress2(uint8_t* dest, unsigned long* destLen, const uint8_t* source, unsigned long sourceLen,
                      int32_t level) const;
    int32_t Compress(uint8_t* dest, unsigned long* destLen, const uint8_t* source,
                     unsigned long sourceLen) const;
    // The standard CRC-32 continued from `crc`; 0 when the function is missing.
    uint32_t Crc32(uint32_t crc, const uint8_t* data, uint32_t length) const;

    // Streaming decompression of one zlib stream, for readers that take the
    // output piece by piece. Read fills `out` completely unless the stream
    // ends (the rest is then 0) or fails.
    class InflateStream {
    public:
        enum class Status { Ok, End, Error };
        explicit InflateStream(const ZlibLibrary& zlib);
        ~InflateStream();
        InflateStream(const InflateStream&) = delete;
        InflateStream& operator=(const InflateStream&) = delete;
        bool Begin(const uint8_t* input, std::size_t length);
        Status Read(uint8_t* out, std::size_t n);
        // Bytes produced so far.
        uint64_t Produced() const;

    private:
        struct State;
        const ZlibLibrary& zlib_;
        std::unique_ptr<State> state_;
        bool ended_ = false;
    };
    bool HasInflateStream() const { return inflateInit_ && inflate_ && inflateEnd_; }

private:
    using CompressFn = int (*)(uint8_t*, unsigned long*, const uint8_t*, unsigned long);
    using Compress2Fn = int (*)(uint8_t*, unsigned long*, const uint8_t*, unsigned long, int);
    using Crc32Fn = unsigned long (*)(unsigned long, const uint8_t*, unsigned int);

    void* handle_ = nullptr;
    std::string name_;
    CompressFn compress_ = nullptr;
    Compress2Fn compress2_ = nullptr;
    Crc32Fn crc32_ = nullptr;
    void* inflateInit_ = nullptr;
    void* inflate_ = nullptr;
    void* inflateEnd_ = nullptr;
};

} // namespace pixmora::codecs
