// The image library's PNG reader on arbitrary bytes: from a byte range with
// zlib (CRCs checked) and with its own inflate (no CRCs), and from an open
// file. Whatever decodes has all its pixels, premultiplied, and the two
// decompressors give the same picture where both decode one. Each input runs
// as given and with its chunk CRCs made right (Checksums.h).
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/codecs/cPNGparser.h"

using namespace pixmora;
using fuzzsupport::Require;

namespace {

// The big-endian 32-bit value at `at` (the caller has checked the bounds).
uint32_t Be32(std::span<const uint8_t> bytes, std::size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

void CheckDecoded(const codecs::PngPixelBuffer& image) {
    if (!image.HasDIB())
        return;
    const std::size_t pixels =
        static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
    Require(image.Pixels().size() == 4 * pixels, "a decoded PNG holds all its pixels");
    Require(fuzzsupport::PremultipliedPixels(image.Pixels().data(), pixels),
            "a decoded PNG's colours are premultiplied");
}

// True when the chunks from the signature to IEND lie whole in the bytes and
// every stored CRC is right or 0: only then do both decompressors see the
// same chunks (with zlib, a chunk whose CRC is wrong is not taken).
bool ChunksChecked(std::span<const uint8_t> bytes) {
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = Be32(bytes, at);
        if (length > bytes.size() - at - 12)
            return false;
        const uint32_t stored = Be32(bytes, at + 8 + length);
        if (stored != 0 && stored != crc32(0, bytes.data() + at + 4, length + 4))
            return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return false;
}

// The same reader on the bytes as an open file (a memory file).
void LoadAsFile(const uint8_t* data, std::size_t size, codecs::PngPixelBuffer& image) {
    const int fd = ::memfd_create("png", MFD_CLOEXEC);
    Require(fd >= 0, "a memory file can be made");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        Require(n > 0, "the memory file takes the bytes");
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    cPNGparser(codecs::ZlibUse::Bind).LoadFile(fd, u"fuzz.png", image, 0);
    ::close(fd);
}

void Exercise(std::span<const uint8_t> bytes) {
    const uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    codecs::PngPixelBuffer withZlib;
    cPNGparser(codecs::ZlibUse::Bind).LoadStream({data, size}, withZlib, 0, static_cast<int32_t>(size), 0);
    CheckDecoded(withZlib);
    codecs::PngPixelBuffer ownInflate;
    cPNGparser(codecs::ZlibUse::Never).LoadStream({data, size}, ownInflate, 0, static_cast<int32_t>(size), 0);
    CheckDecoded(ownInflate);
    if (withZlib.HasDIB() && ownInflate.HasDIB() && ChunksChecked({data, size}))
        Require(withZlib.Width() == ownInflate.Width() && withZlib.Height() == ownInflate.Height() &&
                    withZlib.Pixels() == ownInflate.Pixels(),
                "zlib and the own inflate give the same picture");
    codecs::PngPixelBuffer fromFile;
    LoadAsFile(data, size, fromFile);
    CheckDecoded(fromFile);
    Require(fromFile.HasDIB() == withZlib.HasDIB() && fromFile.Pixels() == withZlib.Pixels(),
            "a file gives the picture its bytes give");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithPngChecksums, Exercise);
    return 0;
}
