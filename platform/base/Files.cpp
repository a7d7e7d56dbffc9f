/*
 * Wraps file system work so that most failures come back as false, -1 or an empty optional.
 * Copying is a whole-file read followed by a whole-file write, so both share the rules of
 * ReadFileBytes and WriteFileBytes. The program folder is found once, kept behind a mutex and used
 * by AppFile, ConfigFolder and DataFolder. AppPath returns a reference to that shared value, so
 * SetAppPath belongs before other threads start using it.
 */
#include "platform/base/Files.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Process.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <system_error>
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

// Asks stat for the kind of file first and opens it last, just to learn about permission. Both
// steps share one table from errno to a reason.
std::optional<FileReadProblem> CheckFileToRead(const fs::path& path) {
    const auto failed = [](int error) -> FileReadProblem {
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return {UnreadableFile::Missing, u"does not exist"};
        case ENAMETOOLONG:
            return {UnreadableFile::NameTooLong, u"cannot be opened: its name is too long"};
        case ELOOP:
            return {UnreadableFile::LinkLoop, u"cannot be opened: its symbolic links lead round in a circle"};
        case EACCES:
        case EPERM:
            return {UnreadableFile::NoPermission, u"cannot be read: there is no permission to read it"};
        default:
            return {UnreadableFile::Other,
                    u"cannot be read: " + Utf8ToUtf16(std::error_code(error, std::generic_category()).message())};
        }
    };
    if (path.empty()) {
        return failed(ENOENT);
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes and a circle of links fails
    // with ELOOP.
    if (::stat(path.c_str(), &st) != 0) {
        return failed(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return FileReadProblem{UnreadableFile::Folder, u"is a folder, not a file"};
    }
    if (!S_ISREG(st.st_mode)) {
        const char16_t* what = S_ISFIFO(st.st_mode)   ? u"a pipe"
                               : S_ISSOCK(st.st_mode) ? u"a socket"
                                                      : u"a device";
        return FileReadProblem{UnreadableFile::NotRegular, u"is not a regular file: it is " + std::u16string(what)};
    }
    // Permission is the system's to judge (the superuser reads anyway).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return failed(errno);
    }
    ::close(fd);
    return std::nullopt;
}

bool FolderExists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The error code is dropped because the final check decides: a folder that was already there
// counts as success, a file of that name as failure.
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
    // The source is read completely before the target is touched, so an unreadable source leaves
    // the target as it was. The whole content is held in memory.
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
    // Looks again instead of relying on the error code, which the steps above share and overwrite.
    return !fs::exists(path, ec);
}

// An empty file gives 0; a folder gives -1, as does a file that vanishes between the check and the
// size query.
int64_t FileLength(const fs::path& path) {
    std::error_code ec;
    if (!FileExists(path)) {
        return -1;
    }
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

std::u16string BaseNameWithoutExtension(std::u16string_view path) {
    // The folder is cut off before the dot is searched, so a dot in a folder name does no harm:
    // "/a.b/c" gives "c".
    std::size_t slash = path.find_last_of(u"\\/");
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of(u'.');
    // A leading dot is part of the name: ".profile" stays whole, while "a.tar.gz" becomes "a.tar".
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

// Also false when the folder does not exist.
bool Writable(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

// Without the variable, ".config" under a home of "/home/u" gives "/home/u/.config/ferlan". The
// folder is only named here, not created.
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
    // Empty means not yet known, so SetAppPath with an empty path makes the next call look up the
    // executable again.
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
        // Skipping empty pieces drops the leading separator: "/opt/app" with "\Sub\name" gives
        // "/opt/app/Sub/name".
        if (!piece.empty() && piece != u".") {
            result /= ToPath(piece);
        }
    }
    return result;
}

fs::path AppFile(std::u16string_view subPath) {
    return JoinWindowsPath(AppPath(), subPath);
}

// Writability is tested on each call, and the fallback folder may not exist yet; callers that
// write there have to create it.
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
        // A zero character would end the path early in system calls, so such a line is refused
        // like a relative one.
        if (!line.empty() && line.front() == '/' && line.find('\0') == std::string::npos) {
            return fs::path(line);
        }
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home == '/' ? home : "/tmp");
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path) {
    // Not blocking: opening a pipe to read waits for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    // Checks the descriptor rather than the path, so the test applies to the very file that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    // The size is just a hint for the reservation. The loop reads until the end of the file, so
    // one that grows or shrinks meanwhile is still read correctly.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived; that is no failure, so it is
        // tried again.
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
    // An empty file gives an empty vector, which callers can tell from the nullopt of a failure.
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
