// What the fuzz targets share: a check that stops the run with a message (a
// finding, as a crash is), the input read as UTF-16 text, a scratch folder of
// the process for the readers that only read files, and the rule of the
// premultiplied pixels that every picture reader leaves behind.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// False when the bytes are a GIF or a BMP that announces a picture of more
// than 2^18 pixels: a GIF's logical screen or an image descriptor (a 0x2C byte
// anywhere after the header, followed by left, top, width and height), a BMP's
// info or core header; or when they hold a PNG (anywhere: an icon's entry too)
// whose header announces more than 2^18 pixels that its data could fill. A few
// bytes of LZW, run-length or deflate data can make a large picture, which the
// readers allow (their limits are covered by their tests); the targets keep to
// smaller ones, so that each run stays fast. A PNG larger than its data can
// fill stays: the readers refuse it before they allocate anything.
inline bool PictureSizesWithin(std::span<const uint8_t> bytes) {
    constexpr uint64_t maxPixels = uint64_t{1} << 18;
    auto le16 = [&](std::size_t at) { return uint64_t{bytes[at]} | (uint64_t{bytes[at + 1]} << 8); };
    auto le32 = [&](std::size_t at) { return le16(at) | (le16(at + 2) << 16); };
    auto be32 = [&](std::size_t at) {
        return (uint64_t{bytes[at]} << 24) | (uint64_t{bytes[at + 1]} << 16) | (uint64_t{bytes[at + 2]} << 8) |
               bytes[at + 3];
    };
    static constexpr uint8_t Png[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::size_t i = 0; i + 26 <= bytes.size(); ++i) {
        if (bytes[i] != 0x89 || std::memcmp(bytes.data() + i, Png, sizeof Png) != 0)
            continue;
        static constexpr uint64_t Channels[7] = {1, 1, 3, 1, 2, 1, 4};
        const uint64_t bits = uint64_t{bytes[i + 24]} * (bytes[i + 25] < 7 ? Channels[bytes[i + 25]] : 1);
        const uint64_t pixels = be32(i + 16) * be32(i + 20);
        // What deflate data of these bytes can give at most (1032 to 1).
        const uint64_t fillable = (bytes.size() - i) * 1032 * 8 / (bits ? bits : 1);
        if (pixels > maxPixels && pixels <= fillable)
            return false;
    }
    if (bytes.size() >= 10 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F') {
        if (le16(6) * le16(8) > maxPixels)
            return false;
        for (std::size_t i = 13; i + 9 <= bytes.size(); ++i)
            if (bytes[i] == 0x2C && (le16(i + 1) + le16(i + 5)) * (le16(i + 3) + le16(i + 7)) > maxPixels)
                return false;
    }
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (le32(14) == 12)
            return le16(18) * le16(20) <= maxPixels;
        const int64_t height = static_cast<int32_t>(le32(22)); // negative: rows top-down
        return le32(18) * static_cast<uint64_t>(height < 0 ? -height : height) <= maxPixels;
    }
    return true;
}

// A folder of this process, removed when the process ends normally: in
// memory (/dev/shm) where the machine has it, since the readers under test
// sync what they write, else under the temporary folder.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
        : path_(Base() / (prefix + "-" + std::to_string(::getpid()))) {
        RemoveStale(prefix + "-");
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
    // The folders of processes that ended without removing theirs (a finding
    // aborts the run).
    static void RemoveStale(const std::string& prefix) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(Base(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
                name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
                continue;
            const long pid = std::stol(name.substr(prefix.size()));
            if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
    }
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
