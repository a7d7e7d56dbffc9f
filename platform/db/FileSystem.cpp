/*
 * Answers file requests by converting UTF-16 paths and forwarding them to the base helpers, which
 * do the work. Attributes are the exception: they are applied directly to the permission bits
 * through stat and chmod. The two dialog calls pack their arguments into one request and pass it
 * to a single process-wide handler, which is guarded by a mutex and can be replaced at any time.
 */
#include "platform/db/FileSystem.h"

#include <sys/stat.h>

#include <mutex>

#include "platform/base/Files.h"

namespace db {

namespace {

std::mutex& DialogMutex() {
    static std::mutex m;
    return m;
}

FileDialogHandler& DialogHandler() {
    static FileDialogHandler handler;
    return handler;
}

std::u16string RunDialog(const FileDialogRequest& request) {
    // The handler is copied under the lock and called after the lock is released. A dialog can
    // stay open for long, and a handler that itself calls SetDialogHandler would otherwise
    // deadlock on the mutex.
    FileDialogHandler handler;
    {
        std::lock_guard<std::mutex> lock(DialogMutex());
        handler = DialogHandler();
    }
    return handler ? handler(request) : std::u16string();
}

} // namespace

bool FileSystem::FileExists(const std::u16string& path) const {
    return base::FileExists(base::ToPath(path));
}

bool FileSystem::FolderExists(const std::u16string& path) const {
    return base::FolderExists(base::ToPath(path));
}

bool FileSystem::CreateFolder(const std::u16string& path) const {
    return base::CreateFolder(base::ToPath(path));
}

bool FileSystem::DeleteFile(const std::u16string& path) const {
    return base::DeleteFileAt(base::ToPath(path));
}

bool FileSystem::CopyFile(const std::u16string& source, const std::u16string& target, int mode) const {
    return base::CopyFileTo(base::ToPath(source), base::ToPath(target),
                            mode == static_cast<int>(FileCopyMode::Overwrite) ? base::CopyMode::Overwrite
                                                                              : base::CopyMode::Keep);
}

bool FileSystem::SetFileAttributes(const std::u16string& path, uint32_t attributes, int, int, int) const {
    std::string p = base::ToPath(path).string();
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    // Drops the file type from st_mode and keeps the permission and special bits, which is what
    // chmod takes.
    mode_t mode = st.st_mode & 07777;
    if (attributes & static_cast<uint32_t>(FileAttributes::ReadOnly)) {
        // Takes write permission from everyone, so 0644 becomes 0444.
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    } else {
        // Gives write permission back to the owner only: 0444 becomes 0644, and a file that was
        // 0664 before it was made read-only does not regain group writing.
        mode |= S_IWUSR;
    }
    return ::chmod(p.c_str(), mode) == 0;
}

int64_t FileSystem::FileLength(const std::u16string& path) const {
    return base::FileLength(base::ToPath(path));
}

std::u16string FileSystem::ShowOpenDialog(uint32_t flags, const std::u16string& initialFolder,
                                          const std::u16string& title, const std::u16string& fileName,
                                          const std::u16string& filter,
                                          const std::u16string& defaultExtension, int filterIndex) const {
    return RunDialog({FileDialogRequest::Kind::Open, flags, initialFolder, title, fileName, filter,
                      defaultExtension, filterIndex});
}

std::u16string FileSystem::ShowSaveDialog(uint32_t flags, const std::u16string& initialFolder,
                                          const std::u16string& title, const std::u16string& fileName,
                                          const std::u16string& filter,
                                          const std::u16string& defaultExtension, int filterIndex) const {
    return RunDialog({FileDialogRequest::Kind::Save, flags, initialFolder, title, fileName, filter,
                      defaultExtension, filterIndex});
}

void FileSystem::SetDialogHandler(FileDialogHandler handler) {
    std::lock_guard<std::mutex> lock(DialogMutex());
    DialogHandler() = std::move(handler);
}

} // namespace db
