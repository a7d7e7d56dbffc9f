// Files and paths.
//
// Paths are std::filesystem::path (UTF-8 on this system); `ToPath`/`FromPath`
// cross to UTF-16 text. The program's "\Sub\name" paths, relative to the program
// folder, are joined with `AppFile`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::filesystem::path ToPath(std::u16string_view text);
std::u16string FromPath(const std::filesystem::path& path);

// A regular file (not a folder) exists.
bool FileExists(const std::filesystem::path& path);
bool FolderExists(const std::filesystem::path& path);
// Why a path cannot be opened as a file to read, found before a reader opens
// it (a pipe would block the reader, a device never end): nothing when it is
// a regular file, reached through any links, that this process may read.
enum class UnreadableFile { Missing, Folder, NotRegular, NameTooLong, LinkLoop, NoPermission, Other };
struct FileReadProblem {
    UnreadableFile kind;
    // What is wrong, worded to follow the file's name ("does not exist").
    std::u16string text;
};
std::optional<FileReadProblem> CheckFileToRead(const std::filesystem::path& path);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolder(const std::filesystem::path& path);
enum class CopyMode { Overwrite = 1, Keep = 2 };
// False when the source is missing, or the target exists and the mode keeps it.
bool CopyFileTo(const std::filesystem::path& from, const std::filesystem::path& to, CopyMode mode);
// Clears read-only first; true when no file remains.
bool DeleteFileAt(const std::filesystem::path& path);
// -1 when the file does not exist.
int64_t FileLength(const std::filesystem::path& path);
// The name without folder and extension ("C:\a\b.tc" and "/a/b.tc" give "b").
std::u16string BaseNameWithoutExtension(std::u16string_view path);

// The folder of the running executable; tests may set another.
const std::filesystem::path& AppPath();
void SetAppPath(const std::filesystem::path& folder);
// Joins the program folder with a "\Sub\name" path of the program.
std::filesystem::path AppFile(std::u16string_view subPath);
// Joins any folder with a "\Sub\name" path.
std::filesystem::path JoinWindowsPath(const std::filesystem::path& folder, std::u16string_view subPath);
// A writable folder for ini files (the program folder, else $XDG_CONFIG_HOME/ferlan)
// and for the work folders Backup and Temp (the program folder, else $XDG_DATA_HOME/ferlan).
std::filesystem::path ConfigFolder();
std::filesystem::path DataFolder();
std::filesystem::path SystemTempFolder();
// The desktop user's documents folder, as `xdg-user-dir DOCUMENTS` names it;
// the home folder where there is none.
std::filesystem::path DocumentsFolder();

// Whole-file reads and writes; a write replaces the file through ReplaceFile
// (ReplaceFile.h), so a failure keeps the old file.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);
bool WriteFileBytes(const std::filesystem::path& path, const void* data, std::size_t size);

} // namespace base
