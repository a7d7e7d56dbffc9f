// Saving a file so that a failure never costs the file it replaces.
//
// ReplaceFile(target, writer) makes a uniquely named temporary file in the
// target's own folder (".<name>.XXXXXX", the name shortened when it is so long
// that the temporary name would not be a valid file name), with the user's normal permissions
// (0666 less the umask, whatever the old file had), hands it to the writer,
// syncs it, renames it over the target in one step and syncs the folder. A
// read-only target is replaced like any other, and the new file is a normal
// writable one. When anything fails - the writer, a full disk, a folder that
// cannot be written - the temporary file is removed, the target stays as it
// was and an ErrorInfo names the file and the cause. After a successful save
// the temporary files that killed saves of the same target left behind are
// removed. A target that is a symbolic link stays one: the file it points at
// (through any chain of links) is the one replaced, its folder the one the
// temporary file is made in.
//
// The writer fills the file through ReplacementFile::Write, or by its path
// for libraries that open files by name (the database engine, the workbook
// writer). ScopedFileFault is the seam through which tests make the disk run
// full or the rename fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace base {

// The temporary file of one ReplaceFile call.
class ReplacementFile {
public:
    ReplacementFile(std::filesystem::path path, int descriptor, std::filesystem::path target)
        : path_(std::move(path)), fd_(descriptor), target_(std::move(target)) {}
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file (empty when the writer starts).
    const std::filesystem::path& Path() const { return path_; }
    // The file it will replace, as the caller named it (a link stays one).
    const std::filesystem::path& Target() const { return target_; }
    // Appends bytes; throws ErrorInfo (DiskFull when the disk is full).
    void Write(std::span<const uint8_t> bytes);
    void Write(const void* data, std::size_t size) { Write({static_cast<const uint8_t*>(data), size}); }
    // Sends what the file holds now (written through Write or by its name)
    // to the disk; throws ErrorInfo as Write does. ReplaceFile syncs the file
    // after the writer in any case: this lets a writer have it done while it
    // does something else, on another thread.
    void Sync() const;

private:
    std::filesystem::path path_;
    int fd_;
    std::filesystem::path target_;
};

using ReplaceWriter = std::function<void(ReplacementFile&)>;

// Replaces `target` with what `writer` writes (see above). Throws ErrorInfo
// with DiskFull, PermissionDenied, PathNotFound or PathFileAccessError; an
// exception of the writer is passed on after the temporary file is removed,
// an ErrorInfo with its number and the file named in its description.
void ReplaceFile(const std::filesystem::path& target, const ReplaceWriter& writer);

// Removes from `folder` the temporary files that killed ReplaceFile calls
// left there for targets that `belongs` accepts. `belongs` gets the target's
// part of a temporary name: the target's file name, or, for a name too long
// to take the temporary name's additions, its start followed by "~" and a
// hash (ShortenedTargetStart gives back that start). The temporary files of
// one target are removed by every later successful ReplaceFile of it; this is
// for targets whose names change from save to save (time-stamped copies).
void RemoveReplacementLeftovers(const std::filesystem::path& folder,
                                const std::function<bool(const std::string&)>& belongs);
// The start of a long target name that a temporary name's part holds; nothing
// when the part is a whole name.
std::optional<std::string> ShortenedTargetStart(const std::string& part);

// The mode a new file gets: 0666 less the process's umask.
uint32_t NormalFileMode();

// Test seam: while one lives, ReplaceFile calls on targets whose path contains
// `pathPart` (empty: every target) fail as the fault says.
enum class FileFault {
    DiskFull,   // writes and the sync fail with "no space left"
    RenameFails // the final rename fails with "permission denied"
};

class ScopedFileFault {
public:
    explicit ScopedFileFault(FileFault fault, std::string pathPart = {});
    ~ScopedFileFault();
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

} // namespace base
