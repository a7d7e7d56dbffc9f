/*
 * Wraps the platform's file and process calls in forms that mostly report failure by a return
 * value, and hands out work files. WorkFolder makes one private folder per process and remembers
 * it; MakeTempFilePath creates its numbered files inside it. Those two throw when they fail,
 * because their callers cannot go on without a path. The folder and whatever is left in it are
 * removed by a static object's destructor.
 */
#include "app/core/mdlFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Process.h"
#include "platform/base/Text.h"

namespace ferlan::mdlFile {

bool CopyFileTo(const std::filesystem::path& source, const std::filesystem::path& target, bool overwrite) {
    try {
        return base::CopyFileTo(source, target, overwrite ? base::CopyMode::Overwrite : base::CopyMode::Keep);
    } catch (...) {
        return false;
    }
}

// A file that was not there gives false, just like a failed delete, so true means that this call
// removed it.
bool DeleteFileSafe(const std::filesystem::path& path) {
    try {
        if (!base::FileExists(path))
            return false;
        return base::DeleteFileAt(path);
    } catch (...) {
        return false;
    }
}

int32_t FileByteLength(const std::filesystem::path& path) {
    // A negative length from the platform call is reported as 0, so the caller cannot tell it from
    // an empty file.
    const int64_t length = base::FileLength(path);
    return length < 0 ? 0 : static_cast<int32_t>(length);
}

bool FileExistsAsFile(const std::filesystem::path& path) {
    try {
        return base::FileExists(path);
    } catch (...) {
        return false;
    }
}

namespace {

// The private work folder, removed with its files when the process ends normally.
struct PrivateFolder {
    std::filesystem::path path;
    ~PrivateFolder() {
        // The error code overload keeps a failed removal from throwing out of a destructor. An
        // empty path means the folder was never made, and nothing is removed.
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

} // namespace

std::filesystem::path WorkFolder() {
    static std::once_flag once;
    static PrivateFolder folder;
    // Runs once even when several threads ask together. If a folder cannot be made the lambda
    // still returns normally, which uses up the one attempt: the path stays empty and every later
    // call throws.
    std::call_once(once, [] {
        const std::filesystem::path parent = base::DataFolder() / "Temp";
        if (!base::CreateFolder(parent))
            return;
        std::string pattern = (parent / "ferlan-XXXXXX").string();
        // mkdtemp replaces the six X characters in `pattern` in place and creates the folder for
        // the owner only, so `pattern` holds the real name afterwards.
        if (mkdtemp(pattern.data()) != nullptr)
            folder.path = pattern;
    });
    if (folder.path.empty())
        throw base::ErrorInfo(base::Err::PathNotFound, u"The work folder cannot be made", u"mdlFile");
    return folder.path;
}

std::filesystem::path MakeTempFilePath(std::u16string_view extension, bool /*keepExisting*/) {
    // An extension is a name piece, never a path.
    if (extension.find_first_of(u"/\\") != std::u16string_view::npos ||
        extension.find(u'\0') != std::u16string_view::npos)
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"A file extension cannot hold a path",
                              u"mdlFile");
    const std::filesystem::path folder = WorkFolder();
    const std::string ext = base::Utf16ToUtf8(extension);
    for (int64_t n = 0; n < 1000000; ++n) {
        const std::filesystem::path candidate = folder / ("fltemppmfile" + std::to_string(n) + "." + ext);
        // O_EXCL makes the test for an existing file and its creation one step, so two callers
        // cannot both win a name. With numbers 0 and 1 present, both opens fail with EEXIST and
        // number 2 is returned.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Only a taken name is worth another number; a missing folder or a full disk would fail
        // the same way for each candidate.
        if (errno != EEXIST)
            throw base::ErrorInfo(base::Err::PathFileAccessError, u"A work file cannot be made", u"mdlFile");
    }
    throw base::ErrorInfo(base::Err::PathFileAccessError, u"No free work file name", u"mdlFile");
}

int32_t RunAndWait(const std::vector<std::u16string>& argv, bool hidden) {
    if (argv.empty())
        return -1;
    std::vector<std::string> args;
    args.reserve(argv.size());
    for (const auto& a : argv)
        args.push_back(base::Utf16ToUtf8(a));
    return base::RunAndWait(args, hidden ? base::WindowMode::Hidden : base::WindowMode::Normal);
}

} // namespace ferlan::mdlFile
