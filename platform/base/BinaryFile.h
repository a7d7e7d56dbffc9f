// Files opened by number for binary access, in one table that the host and
// the libraries share.
//
// A host asks FreeFile for a number, opens a file under it, and hands the
// number and a byte position to a library that writes or reads records there;
// positions count bytes from 1 (the first byte of a file is position 1), as
// the record calls of the report document return the position after their
// record. Opening for reading and writing creates a missing file and never
// truncates one. Writes are gathered and reach the file when a read, a length
// query or Close needs them, so a write error may be raised by that later call.
// A read that runs past the end of the file fails (error 62) instead of giving
// bytes that are not there. Numbers run from 1 to MaxFileNumber.
//
// Errors are ErrorInfo with the numbers of the file calls: 52 bad file number,
// 53 file not found, 54 bad file mode (writing a file opened for reading), 55
// number already open, 61 disk full, 62 input past end of file, 63 bad record
// number (a position below 1), 67 too many files, 70 permission denied, 75
// path/file access error, 76 path not found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace base {

namespace Err {
inline constexpr int32_t BadFileNameOrNumber = 52;
inline constexpr int32_t BadFileMode = 54;
inline constexpr int32_t FileAlreadyOpen = 55;
inline constexpr int32_t BadRecordNumber = 63;
inline constexpr int32_t TooManyFiles = 67;
} // namespace Err

inline constexpr int32_t MaxFileNumber = 511;

enum class BinaryAccess {
    Read,      // the file must exist; writes are refused
    ReadWrite, // a missing file is created
};

// The lowest number that is not open.
int32_t FreeFile();
void OpenBinary(int32_t fileNumber, const std::filesystem::path& path,
                BinaryAccess access = BinaryAccess::ReadWrite);
// Writes what is pending and releases the number; a number that is not open
// does nothing. The number is released even when the pending write fails.
void CloseFile(int32_t fileNumber);
bool IsFileOpen(int32_t fileNumber);
// The file's length in bytes, pending writes included.
int64_t LengthOfFile(int32_t fileNumber);

// Writes the bytes at the 1-based position (past the end the gap reads as
// zeros).
void PutBytes(int32_t fileNumber, int64_t position, std::span<const uint8_t> bytes);
// `count` bytes from the 1-based position; error 62 when the file ends first.
std::vector<uint8_t> GetBytes(int32_t fileNumber, int64_t position, std::size_t count);
// As GetBytes, into the caller's buffer: `into.size()` bytes from the position.
void GetBytesInto(int32_t fileNumber, int64_t position, std::span<uint8_t> into);
// Every byte of the file as it is now, for a bounded reader (ByteReader.h) to
// take its records from; later writes do not change the returned bytes.
std::shared_ptr<const std::vector<uint8_t>> FileContents(int32_t fileNumber);

// A file open under a free number for as long as the object lives.
class OpenedFile {
public:
    OpenedFile(const std::filesystem::path& path, BinaryAccess access);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    // 0 once closed.
    int32_t Number() const { return number_; }
    // Closes now, raising a failure of the pending write.
    void Close();

private:
    int32_t number_;
};

} // namespace base
