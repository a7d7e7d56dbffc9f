#include "platform/base/ReplaceFile.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace base {

namespace {

constexpr char16_t Source[] = u"ReplaceFile";
constexpr std::size_t RandomPart = 6; // the XXXXXX of mkstemp

struct FaultState {
    std::mutex mutex;
    std::optional<FileFault> fault;
    std::string pathPart;
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

bool FaultHits(FileFault fault, const fs::path& target) {
    FaultState& s = Faults();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.fault == fault && target.string().find(s.pathPart) != std::string::npos;
}

int32_t NumberOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Err::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return Err::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return Err::PathNotFound;
    default:
        return Err::PathFileAccessError;
    }
}

[[noreturn]] void Fail(const fs::path& target, int error) {
    throw ErrorInfo(NumberOf(error),
                    u"Cannot write the file " + FromPath(target) + u": " +
                        Utf8ToUtf16(std::error_code(error, std::generic_category()).message()),
                    Source);
}

fs::path FolderOf(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The longest file name the file systems we save to take, in bytes.
constexpr std::size_t NameMax = 255;
// The longest suffix the database engine adds to a file it writes by name.
constexpr std::size_t EngineSuffix = sizeof("-journal") - 1;
// A shortened name's mark: "~" and eight hexadecimal digits.
constexpr std::size_t ShortMark = 9;

// A 32-bit FNV-1a hash of the name, as eight hexadecimal digits.
std::string NameHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, h >>= 4) {
        out[static_cast<std::size_t>(i)] = Hex[h & 15];
    }
    return out;
}

// The target's part of its temporary names: the target's name, or, when
// that would make a temporary name (with the engine's suffix) longer than a
// file name may be, its start cut at a character's end and marked with the
// hash of the whole name, so that it still belongs to this target alone.
std::string TempPart(const fs::path& target) {
    const std::string name = target.filename().string();
    const std::size_t room = NameMax - 2 - RandomPart - EngineSuffix; // "." name "." XXXXXX suffix
    if (name.size() <= room) {
        return name;
    }
    std::size_t cut = room - ShortMark;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a character's bytes
    }
    return name.substr(0, cut) + "~" + NameHash(name);
}

std::string TempPrefix(const fs::path& target) {
    return "." + TempPart(target) + ".";
}

// The target's part of `name` when `name` is one of our temporary files: a
// dot, the part, a dot, the six characters of mkstemp, and nothing or a
// suffix the database engine adds ("-journal").
std::optional<std::string> TempPartOf(const std::string& name) {
    if (name.size() < 3 + RandomPart || name[0] != '.') {
        return std::nullopt;
    }
    for (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0;
         dot = name.rfind('.', dot - 1)) {
        const std::size_t end = dot + 1 + RandomPart;
        if (end > name.size() || (end < name.size() && name[end] != '-')) {
            continue;
        }
        bool random = true;
        for (std::size_t i = dot + 1; i < end; ++i) {
            const char c = name[i];
            random = random && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        if (random && dot > 1) {
            return name.substr(1, dot - 1);
        }
    }
    return std::nullopt;
}

void RemoveLeftovers(const fs::path& target) {
    const std::string part = TempPart(target);
    RemoveReplacementLeftovers(FolderOf(target), [&](const std::string& p) { return p == part; });
}

// The file a save of `target` replaces: the target itself, or, when it is a
// symbolic link, the file the link (and any link it leads to) points at, so
// that the link stays a link, as editors save. A link to nothing gets its file.
fs::path FileBehindLinks(const fs::path& target) {
    constexpr int MaxLinks = 40; // as the system follows them
    fs::path path = target;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        if (links == MaxLinks) {
            Fail(target, ELOOP);
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            Fail(target, ec.value());
        }
        path = next.is_absolute() || path.parent_path().empty() ? next : path.parent_path() / next;
    }
}

bool SyncPath(const fs::path& path, bool folder, uint32_t mode) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = folder || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    ok = ::fsync(fd) == 0 && ok;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// Removes the temporary file (and a journal the engine left beside it) unless
// the save went through.
struct TempGuard {
    fs::path path;
    int fd = -1;
    bool committed = false;
    ~TempGuard() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!committed) {
            std::error_code ec;
            fs::remove(path, ec);
            fs::remove(fs::path(path.string() + "-journal"), ec);
        }
    }
};

} // namespace

uint32_t NormalFileMode() {
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<uint32_t>(mask);
}

void ReplacementFile::Write(std::span<const uint8_t> bytes) {
    if (FaultHits(FileFault::DiskFull, target_)) {
        Fail(target_, ENOSPC);
    }
    const uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail(target_, n < 0 ? errno : ENOSPC);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void ReplacementFile::Sync() const {
    if (FaultHits(FileFault::DiskFull, target_)) {
        Fail(target_, ENOSPC);
    }
    if (::fsync(fd_) != 0) {
        Fail(target_, errno);
    }
}

void ReplaceFile(const fs::path& target, const ReplaceWriter& writer) {
    if (target.empty() || target.filename().empty()) {
        Fail(target, ENOENT);
    }
    // Messages name the target as given; the files are made beside the one replaced.
    const fs::path replaced = FileBehindLinks(target);
    const fs::path folder = FolderOf(replaced);
    std::string pattern = (folder / (TempPrefix(replaced) + "XXXXXX")).string();
    TempGuard guard;
    guard.fd = ::mkstemp(pattern.data());
    if (guard.fd < 0) {
        Fail(target, errno);
    }
    guard.path = pattern;
    const uint32_t mode = NormalFileMode();
    ::fchmod(guard.fd, static_cast<mode_t>(mode));

    ReplacementFile file(guard.path, guard.fd, target);
    try {
        writer(file);
    } catch (const ErrorInfo& e) {
        // The writer's own message (an encoder's, the engine's) says why;
        // the user also needs to know which file was not saved.
        if (e.Description().find(FromPath(target)) != std::u16string::npos) {
            throw;
        }
        throw ErrorInfo(e.Number(), u"Cannot write the file " + FromPath(target) + u": " + e.Description(),
                        e.Source());
    }

    // The writer may have written the file by its name; sync what is there now.
    const int fd = guard.fd;
    guard.fd = -1;
    if (::close(fd) != 0) {
        Fail(target, errno);
    }
    if (FaultHits(FileFault::DiskFull, target)) {
        Fail(target, ENOSPC);
    }
    if (!SyncPath(guard.path, false, mode)) {
        Fail(target, errno);
    }
    if (FaultHits(FileFault::RenameFails, target)) {
        Fail(target, EACCES);
    }
    if (::rename(guard.path.c_str(), replaced.c_str()) != 0) {
        Fail(target, errno);
    }
    guard.committed = true;
    SyncPath(folder, true, 0);
    RemoveLeftovers(replaced);
}

std::optional<std::string> ShortenedTargetStart(const std::string& part) {
    if (part.size() < ShortMark || part[part.size() - ShortMark] != '~') {
        return std::nullopt;
    }
    for (std::size_t i = part.size() - ShortMark + 1; i < part.size(); ++i) {
        const char c = part[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return std::nullopt;
        }
    }
    return part.substr(0, part.size() - ShortMark);
}

void RemoveReplacementLeftovers(const fs::path& folder,
                                const std::function<bool(const std::string&)>& belongs) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::string> part = TempPartOf(it->path().filename().string());
        if (part && belongs(*part) && it->is_regular_file(ec)) {
            fs::remove(it->path(), ec);
        }
    }
}

ScopedFileFault::ScopedFileFault(FileFault fault, std::string pathPart) {
    FaultState& s = Faults();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fault = fault;
    s.pathPart = std::move(pathPart);
}

ScopedFileFault::~ScopedFileFault() {
    FaultState& s = Faults();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fault.reset();
    s.pathPart.clear();
}

} // namespace base
