// What the fuzz targets share: a check that stops the run with a message (a
// finding, as a crash is), the input read as UTF-16 text, a scratch folder of
// the process for the readers that only read files, and the image object's
// own rules for what a load leaves behind.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

namespace fuzzsupport {

// A broken rule of the code under test: printed, then the run aborts.
inline void Require(bool condition, const char* rule) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", rule);
    std::abort();
}

// The bytes as UTF-16 code units, little-endian (an odd last byte is dropped):
// any unit, lone surrogates included, as text reaches the grid.
inline std::u16string Utf16Of(std::span<const uint8_t> bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

// The big-endian 32-bit value at `at` (the caller has checked the bounds).
inline uint32_t Be32(std::span<const uint8_t> bytes, std::size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

// The largest picture the targets let the readers make: the readers' own
// limits (2^26 pixels) are covered by the tests, and runs stay fast below this.
inline constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 22;

// False when a PNG header (an "IHDR" anywhere in the bytes) announces more
// than `maxPixels` pixels.
inline bool PngHeadersWithin(std::span<const uint8_t> bytes, uint64_t maxPixels) {
    for (std::size_t i = 0; i + 12 <= bytes.size(); ++i) {
        if (bytes[i] != 'I' || bytes[i + 1] != 'H' || bytes[i + 2] != 'D' || bytes[i + 3] != 'R')
            continue;
        if (uint64_t{Be32(bytes, i + 4)} * Be32(bytes, i + 8) > maxPixels)
            return false;
    }
    return true;
}

// False when a GIF's logical screen or an image descriptor (a 0x2C byte
// anywhere after the header, followed by left, top, width and height) spans
// more than `maxPixels` pixels. A few bytes of LZW data can make a large
// picture, which the loader allows; the targets keep to smaller ones.
inline bool GifSizesWithin(std::span<const uint8_t> bytes, uint64_t maxPixels) {
    auto le16 = [&](std::size_t at) { return uint64_t{bytes[at]} | (uint64_t{bytes[at + 1]} << 8); };
    if (bytes.size() >= 10 && le16(6) * le16(8) > maxPixels)
        return false;
    for (std::size_t i = 13; i + 9 <= bytes.size(); ++i)
        if (bytes[i] == 0x2C && (le16(i + 1) + le16(i + 5)) * (le16(i + 3) + le16(i + 7)) > maxPixels)
            return false;
    return true;
}

// A folder of this process, removed when the process ends normally: in
// memory (/dev/shm) where the machine has it, since the readers under test
// sync what they write, else under the temporary folder.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
        : path_(Base() / (prefix + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes the bytes as the file `name` of the folder (replacing it).
    std::filesystem::path Write(const std::string& name, std::span<const uint8_t> bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        Require(static_cast<bool>(out), "the scratch file can be written");
        return file;
    }

private:
    static std::filesystem::path Base() {
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    std::filesystem::path path_;
};

// Pixel rows as the image object keeps them (blue, green, red, alpha, colours
// premultiplied): no colour byte may exceed its pixel's alpha.
inline bool PremultipliedPixels(const uint8_t* bits, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = bits + 4 * i;
        if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3])
            return false;
    }
    return true;
}

} // namespace fuzzsupport
