#include "platform/base/Files.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Process.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace base {

fs::path ToPath(std::u16string_view text) {
    return fs::path(Utf16ToUtf8(text));
}

std::u16string FromPath(const fs::path& path) {
    return Utf8ToUtf16(path.string());
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FolderExists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool CreateFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return FolderExists(path);
}

bool CopyFileTo(const fs::path& from, const fs::path& to, CopyMode mode) {
    if (!FileExists(from)) {
        return false;
    }
    if (fs::exists(to) && mode == CopyMode::Keep) {
        return false;
    }
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(from);
    return bytes && WriteFileBytes(to, bytes->data(), bytes->size());
}

bool DeleteFileAt(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return true;
    }
    if (fs::is_directory(path, ec)) {
        return false;
    }
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(path, ec);
    return !fs::exists(path, ec);
}

int64_t FileLength(const fs::path& path) {
    std::error_code ec;
    if (!FileExists(path)) {
        return -1;
    }
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

std::u16string BaseNameWithoutExtension(std::u16string_view path) {
    std::size_t slash = path.find_last_of(u"\\/");
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::u16string(name);
}

namespace {

std::mutex& AppPathMutex() {
    static std::mutex m;
    return m;
}

fs::path& AppPathValue() {
    static fs::path value;
    return value;
}

bool Writable(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

fs::path XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value) {
        return fs::path(value) / "ferlan";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / fallback / "ferlan";
}

} // namespace

const fs::path& AppPath() {
    std::lock_guard<std::mutex> lock(AppPathMutex());
    fs::path& value = AppPathValue();
    if (value.empty()) {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        value = ec ? fs::current_path(ec) : exe.parent_path();
    }
    return value;
}

void SetAppPath(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(AppPathMutex());
    AppPathValue() = folder;
}

fs::path JoinWindowsPath(const fs::path& folder, std::u16string_view subPath) {
    fs::path result = folder;
    for (const std::u16string& piece : Split(Replace(subPath, u"\\", u"/"), u"/")) {
        if (!piece.empty() && piece != u".") {
            result /= ToPath(piece);
        }
    }
    return result;
}

fs::path AppFile(std::u16string_view subPath) {
    return JoinWindowsPath(AppPath(), subPath);
}

fs::path ConfigFolder() {
    const fs::path& app = AppPath();
    return Writable(app) ? app : XdgFolder("XDG_CONFIG_HOME", ".config");
}

fs::path DataFolder() {
    const fs::path& app = AppPath();
    return Writable(app) ? app : XdgFolder("XDG_DATA_HOME", ".local/share");
}

fs::path SystemTempFolder() {
    std::error_code ec;
    fs::path t = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : t;
}

fs::path DocumentsFolder() {
    // The tool prints one absolute path and a line end; anything else is no answer.
    if (std::optional<std::string> out = RunAndRead({"xdg-user-dir", "DOCUMENTS"}, 4096)) {
        std::string line = out->substr(0, out->find('\n'));
        if (!line.empty() && line.front() == '/' && line.find('\0') == std::string::npos) {
            return fs::path(line);
        }
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home == '/' ? home : "/tmp");
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

bool WriteFileBytes(const fs::path& path, const void* data, std::size_t size) {
    try {
        ReplaceFile(path, [&](ReplacementFile& file) { file.Write(data, size); });
    } catch (const ErrorInfo&) {
        return false;
    }
    return true;
}

} // namespace base
