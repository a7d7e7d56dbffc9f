/*
 * Keeps the open files in one process-wide table keyed by number and does their input and output
 * with positioned system calls. Each public function locks the table for its whole run, finds the
 * entry and turns the 1-based position into an offset. PutBytes gathers adjoining writes in
 * memory; calls that read or measure flush them first, so they see the file as written.
 * FileContents keeps a whole-file copy that the next PutBytes drops. OpenedFile ties a number to
 * the lifetime of an object.
 */
#include "platform/base/BinaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"

namespace base {
namespace {

constexpr char16_t Source[] = u"BinaryFile";
// Pending writes beyond this reach the file at once.
constexpr std::size_t PendingLimit = 4u << 20;

[[noreturn]] void Fail(int32_t number, std::u16string_view description) {
    throw ErrorInfo(number, std::u16string(description), Source);
}

// The error of a failed system call on `path`.
[[noreturn]] void FailErrno(int error, const std::filesystem::path& path, bool opening) {
    // The path is added to each message in brackets.
    std::u16string name = u" (" + FromPath(path) + u")";
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        Fail(Err::DiskFull, u"Disk full" + name);
    case EACCES:
    case EPERM:
    case EROFS:
        Fail(Err::PermissionDenied, u"Permission denied" + name);
    case ENOENT:
        // An open for reading lacks the file itself. An open that may create the file meets ENOENT
        // when a folder on the way is missing, hence the other error.
        if (opening)
            Fail(Err::FileNotFound, u"File not found" + name);
        Fail(Err::PathNotFound, u"Path not found" + name);
    case ENOTDIR:
        Fail(Err::PathNotFound, u"Path not found" + name);
    default:
        Fail(Err::PathFileAccessError, u"Path/File access error" + name);
    }
}

// The pending bytes form one unbroken run in the file. The struct does not close fd when
// destroyed; CloseFile does that.
struct OpenFile {
    int fd = -1;
    BinaryAccess access = BinaryAccess::Read;
    std::filesystem::path path;
    // Writes not yet in the file: `pending` belongs at offset `pendingAt`.
    std::vector<uint8_t> pending;
    uint64_t pendingAt = 0;
    // The file's bytes as last read, until the next write.
    std::shared_ptr<const std::vector<uint8_t>> contents;
};

// The mutex guards the map and the contents of its entries, and is held during disk access too, so
// calls on different numbers also wait for each other.
struct Table {
    std::mutex mutex;
    std::map<int32_t, OpenFile> files;
};

Table& Files() {
    static Table table;
    return table;
}

// The caller must hold the table's lock. The reference stays good until the entry is erased, since
// map nodes do not move.
OpenFile& Find(Table& t, int32_t number) {
    auto it = t.files.find(number);
    if (it == t.files.end())
        Fail(Err::BadFileNameOrNumber, u"Bad file name or number");
    return it->second;
}

// Position 1 is offset 0; zero and negative positions are refused before the subtraction.
uint64_t Offset(int64_t position) {
    if (position < 1)
        Fail(Err::BadRecordNumber, u"Bad record number");
    return static_cast<uint64_t>(position - 1);
}

// One pwrite may take only part of the bytes. With 10 pending at offset 100 and 4 written, the
// next round sends the other 6 to offset 104.
void Flush(OpenFile& f) {
    std::size_t done = 0;
    while (done < f.pending.size()) {
        const ssize_t n = ::pwrite(f.fd, f.pending.data() + done, f.pending.size() - done,
                                   static_cast<off_t>(f.pendingAt + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes makes no progress and would loop forever, so it counts as a
            // full disk. The pending bytes are dropped before the throw: a later call does not try
            // them again or raise the same error twice.
            const int error = n < 0 ? errno : ENOSPC;
            f.pending.clear();
            FailErrno(error, f.path, false);
        }
        done += static_cast<std::size_t>(n);
    }
    f.pending.clear();
}

// Counts only what has reached the file, so callers flush first.
uint64_t SizeOf(const OpenFile& f) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        FailErrno(errno, f.path, false);
    return static_cast<uint64_t>(st.st_size);
}

// Reads `count` bytes at `offset` into `out`; the count read.
std::size_t ReadAt(const OpenFile& f, uint64_t offset, uint8_t* out, std::size_t count) {
    // pread leaves the descriptor's own position alone. A result below count means the file ended
    // first; the caller decides whether that is an error.
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(f.fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailErrno(errno, f.path, false);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

// With 1 and 3 open the answer is 2. The number is not reserved: it stays free until OpenBinary
// enters it in the table.
int32_t FreeFile() {
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (int32_t n = 1; n <= MaxFileNumber; ++n) {
        if (!t.files.contains(n))
            return n;
    }
    Fail(Err::TooManyFiles, u"Too many files");
}

void OpenBinary(int32_t fileNumber, const std::filesystem::path& path, BinaryAccess access) {
    if (fileNumber < 1 || fileNumber > MaxFileNumber)
        Fail(Err::BadFileNameOrNumber, u"Bad file name or number");
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.files.contains(fileNumber))
        Fail(Err::FileAlreadyOpen, u"File already open");
    // Without O_TRUNC an existing file keeps its bytes. O_CLOEXEC keeps the descriptor out of
    // programs this process starts.
    const int flags = access == BinaryAccess::Read ? O_RDONLY : O_RDWR | O_CREAT;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        FailErrno(errno, path, access == BinaryAccess::Read);
    // Folders, pipes and devices are turned away, as sizes and offsets need a regular file. EISDIR
    // falls to the default case of FailErrno and gives the path/file access error.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        FailErrno(EISDIR, path, true);
    }
    // The entry is made only after every check has passed, so a refused open leaves the number
    // free.
    OpenFile& f = t.files[fileNumber];
    f.fd = fd;
    f.access = access;
    f.path = path;
}

void CloseFile(int32_t fileNumber) {
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(fileNumber);
    if (it == t.files.end())
        return;
    // The entry leaves the table before the flush, so the number is free even if Flush throws.
    // Closer then closes the descriptor on both the normal and the throwing way out, after the
    // last write.
    OpenFile f = std::move(it->second);
    t.files.erase(it);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{f.fd};
    Flush(f);
}

bool IsFileOpen(int32_t fileNumber) {
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.files.contains(fileNumber);
}

int64_t LengthOfFile(int32_t fileNumber) {
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    OpenFile& f = Find(t, fileNumber);
    Flush(f);
    return static_cast<int64_t>(SizeOf(f));
}

void PutBytes(int32_t fileNumber, int64_t position, std::span<const uint8_t> bytes) {
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    OpenFile& f = Find(t, fileNumber);
    if (f.access == BinaryAccess::Read)
        Fail(Err::BadFileMode, u"Bad file mode");
    const uint64_t offset = Offset(position);
    // Keeps the end of the write within off_t. Subtracting from the maximum avoids a sum that
    // could overflow.
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - bytes.size())
        Fail(Err::BadRecordNumber, u"Bad record number");
    // Only the table's reference goes; callers holding the earlier contents keep them unchanged.
    f.contents.reset();
    // With 10 bytes pending at offset 100, a write at 110 joins them, while one at 105 or 200
    // sends them to the file first and starts a new run. Overlapping writes thus land in call
    // order.
    if (!f.pending.empty() && offset != f.pendingAt + f.pending.size())
        Flush(f);
    if (f.pending.empty())
        f.pendingAt = offset;
    f.pending.insert(f.pending.end(), bytes.begin(), bytes.end());
    if (f.pending.size() >= PendingLimit)
        Flush(f);
}

namespace {
// Reads exactly `count` bytes at `position` into the buffer `place()` gives,
// asked for only once the file is known to hold them.
template <class Place>
void ReadExactly(int32_t fileNumber, int64_t position, std::size_t count, Place place) {
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    OpenFile& f = Find(t, fileNumber);
    const uint64_t offset = Offset(position);
    Flush(f);
    const uint64_t size = SizeOf(f);
    // The first test keeps size - offset from wrapping. In a 10-byte file, position 8 is offset 7,
    // so 3 bytes can be read and 4 are refused.
    if (offset > size || count > size - offset)
        Fail(Err::InputPastEndOfFile, u"Input past end of file");
    // A short read is still possible if the file shrinks after its size was taken.
    if (ReadAt(f, offset, place(), count) != count)
        Fail(Err::InputPastEndOfFile, u"Input past end of file");
}
} // namespace

std::vector<uint8_t> GetBytes(int32_t fileNumber, int64_t position, std::size_t count) {
    std::vector<uint8_t> out;
    ReadExactly(fileNumber, position, count, [&] {
        out.resize(count);
        return out.data();
    });
    return out;
}

// When the range check fails, the caller's buffer has not been touched.
void GetBytesInto(int32_t fileNumber, int64_t position, std::span<uint8_t> into) {
    ReadExactly(fileNumber, position, into.size(), [&] { return into.data(); });
}

std::shared_ptr<const std::vector<uint8_t>> FileContents(int32_t fileNumber) {
    Table& t = Files();
    std::lock_guard<std::mutex> lock(t.mutex);
    OpenFile& f = Find(t, fileNumber);
    Flush(f);
    if (!f.contents) {
        const uint64_t size = SizeOf(f);
        auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<std::size_t>(size));
        // Cuts the vector to the bytes really read, in case the file became shorter meanwhile.
        bytes->resize(ReadAt(f, 0, bytes->data(), bytes->size()));
        f.contents = std::move(bytes);
    }
    return f.contents;
}

// If the open throws, no destructor runs, and none is needed because nothing was entered in the
// table.
OpenedFile::OpenedFile(const std::filesystem::path& path, BinaryAccess access) : number_(FreeFile()) {
    OpenBinary(number_, path, access);
}

OpenedFile::~OpenedFile() {
    try {
        Close();
    } catch (const ErrorInfo&) {
        // Close() raises it for callers who need it; here the number is released.
    }
}

// The member is zeroed before CloseFile can throw. Otherwise the destructor would close the number
// again, by then perhaps another file's.
void OpenedFile::Close() {
    const int32_t number = number_;
    number_ = 0;
    if (number != 0)
        CloseFile(number);
}

} // namespace base
