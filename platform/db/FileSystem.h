// File services of the database layer's file-system object.
//
// Paths are the system's paths as UTF-16 text (callers join program paths
// with base::AppFile first). The calls report success instead of throwing.
// The open and save dialogs go through a replaceable handler that the window
// layer (or a test) installs; without one they answer as a cancelled dialog
// (an empty path).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace db {

enum class FileCopyMode { Overwrite = 1, KeepExisting = 2 };

// File attributes as the program names them; Normal clears read-only.
enum class FileAttributes : uint32_t { ReadOnly = 1, Hidden = 2, Normal = 128 };

struct FileDialogRequest {
    enum class Kind { Open, Save } kind = Kind::Open;
    uint32_t flags = 0;
    std::u16string initialFolder;
    std::u16string title;
    std::u16string fileName;
    // Descriptions and patterns joined by "|": "调差文件(*.tc)|*.tc".
    std::u16string filter;
    std::u16string defaultExtension;
    int filterIndex = 1;
};
// Returns the chosen path, empty when cancelled.
using FileDialogHandler = std::function<std::u16string(const FileDialogRequest&)>;

class FileSystem {
public:
    bool FileExists(const std::u16string& path) const;
    bool FolderExists(const std::u16string& path) const;
    // Creates the folder and missing parents; true when it exists afterwards.
    bool CreateFolder(const std::u16string& path) const;
    // Clears read-only first; true when no file remains.
    bool DeleteFile(const std::u16string& path) const;
    // Mode 1 overwrites an existing target; any other mode keeps it and fails.
    bool CopyFile(const std::u16string& source, const std::u16string& target, int mode) const;
    // Applies ReadOnly (the other bits have no meaning here); true on success.
    bool SetFileAttributes(const std::u16string& path, uint32_t attributes, int = 0, int = 0, int = 0) const;
    // Bytes, -1 when the file does not exist.
    int64_t FileLength(const std::u16string& path) const;

    std::u16string ShowOpenDialog(uint32_t flags, const std::u16string& initialFolder,
                                  const std::u16string& title, const std::u16string& fileName,
                                  const std::u16string& filter, const std::u16string& defaultExtension,
                                  int filterIndex) const;
    std::u16string ShowSaveDialog(uint32_t flags, const std::u16string& initialFolder,
                                  const std::u16string& title, const std::u16string& fileName,
                                  const std::u16string& filter, const std::u16string& defaultExtension,
                                  int filterIndex) const;

    // The process-wide dialog handler; an empty function removes it.
    static void SetDialogHandler(FileDialogHandler handler);
};

} // namespace db
