// File operations of the application: copies, safe deletes, lengths, the
// existence test, work-file names and starting a program.
//
// Work files live in a private folder of this process under the work folder
// "Temp"; a name is never taken by deleting or reusing a file that exists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ferlan::mdlFile {

// Copies, overwriting only when asked; false on any failure.
bool CopyFileTo(const std::filesystem::path& source, const std::filesystem::path& target, bool overwrite);
// Clears the read-only state and deletes; true when the file is gone.
bool DeleteFileSafe(const std::filesystem::path& path);
// The length of the file (0 when it is missing), cut to 32 bits.
int32_t FileByteLength(const std::filesystem::path& path);
// True for an existing path that is not a folder; false on any failure.
bool FileExistsAsFile(const std::filesystem::path& path);

// The process's private work folder, made on first use with owner-only access.
std::filesystem::path WorkFolder();
// A new, empty work file "fltemppmfile" + n + "." + extension in the work folder,
// created exclusively so that no other caller gets the same name. `keepExisting`
// is kept for its callers; existing files are skipped either way.
std::filesystem::path MakeTempFilePath(std::u16string_view extension, bool keepExisting);

// Starts the program with these arguments (no shell), waits for it and returns
// its exit code; -1 when it cannot be started.
int32_t RunAndWait(const std::vector<std::u16string>& argv, bool hidden);

} // namespace ferlan::mdlFile
