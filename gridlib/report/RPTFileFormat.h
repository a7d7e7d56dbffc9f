// The byte layout of page, region and page-set files, and the checks a record
// read from one must pass before it replaces anything.
//
// The three kinds share one encoding: a plain ASCII signature, then records
// whose fields follow one another in the order of RPTRecords.h without
// padding or names, numbers little-endian at their width. Field kinds: 32-bit
// and 16-bit integers; Booleans as 16-bit 0 / -1 (any non-zero reads as true);
// singles; texts as an unsigned 16-bit byte count and the GBK bytes; variants
// as a 16-bit type code (0 empty, 1 null, 2 and 3 integers, 4 single, 5 double,
// 6 currency, 7 date, 8 text, 11 Boolean, 17 byte) and the value; arrays as a
// 16-bit dimension count, then per dimension (last first) the element count and
// lower bound, then the elements with the first index running fastest. A
// never-sized array is the dimension count 0 alone.
//
// Reading goes through the bounded byte reader: every count is checked against
// the bytes left before anything is allocated, and a short or damaged record is
// refused with ErrorInfo 321 "Invalid file format: ..." saying what is wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gridlib/report/RPTRecords.h"
#include "platform/base/ByteReader.h"

namespace tavorin::RPTFile {

inline constexpr std::string_view PageSignature = "ULTORPT001.000.000.PAGE";
inline constexpr std::string_view RegionSignature = "ULTORPT001.000.000.REGION";
inline constexpr std::string_view PagesSignature = "ULTORPT001.000.000.PAGES";

inline constexpr int32_t InvalidFileFormat = 321;
// The most GBK bytes one text can take in a file; a longer text fails the save.
inline constexpr std::size_t MaxTextBytes = 65535;

// --- writing -------------------------------------------------------------------------
// Append one record. A text longer than MaxTextBytes throws ErrorInfo
// (Overflow) and leaves `out` partly written, so callers write into a buffer
// of their own first.
void AppendPage(std::vector<uint8_t>& out, const RPTPageRecord& page);
void AppendRegion(std::vector<uint8_t>& out, const RPTRegionRecord& region);
void AppendInt32(std::vector<uint8_t>& out, int32_t value);
void AppendInt16(std::vector<uint8_t>& out, int16_t value);
void AppendSingle(std::vector<uint8_t>& out, float value);

// --- reading -------------------------------------------------------------------------
// ErrorInfo 321 "Invalid file format: <what>".
[[noreturn]] void Damaged(std::u16string_view what);
// The reader's refuser: ErrorInfo 321 with the reason.
[[noreturn]] void RefuseFile(base::Refusal reason);
// A reader over `bytes` from `offset` that refuses through RefuseFile.
base::ByteReader FileReader(std::span<const uint8_t> bytes, std::size_t offset);
// One record, read whole; the structure of the record is checked as below.
RPTPageRecord ReadPage(base::ByteReader& in, bool pageInUse);
RPTRegionRecord ReadRegion(base::ByteReader& in);
// `slots` page records one after another, as a page-set file holds them, the
// first `pagesInUse` of them pages in use. Texts decoded and cell styles met
// are kept across the records, so that cells alike on different pages share
// one style.
std::vector<RPTPageRecord> ReadPages(base::ByteReader& in, std::size_t slots, std::size_t pagesInUse);

// A file's bytes read a window at a time into one buffer that each new window
// reuses, so that a large page-set file is never held in one block (a block
// of many megabytes is new memory on every load) and the bytes being decoded
// are still in the cache the read put them in. What the records read keep of
// the bytes (texts decoded, cell styles met) they copy.
class FileWindows {
public:
    // The bytes from `offset` into the buffer, which the file has.
    using Read = std::function<void(std::size_t offset, std::span<uint8_t> into)>;
    static constexpr std::size_t WindowBytes = 256u << 10;
    FileWindows(std::size_t size, Read read, std::size_t windowBytes = WindowBytes);
    std::size_t Size() const { return size_; }
    // A reader from `offset` (at most Size()) over the current window, or
    // over a new one that begins there with at least `least` bytes or the
    // rest of the file. Its refusals are the file's where the window reaches
    // the end of the file; before that a record that runs past the window
    // throws for ReadPages to read it again. A new window ends the readers
    // given before.
    base::ByteReader ReaderAt(std::size_t offset, std::size_t least);
    // Where the window of the latest reader begins in the file.
    std::size_t Start() const { return start_; }

private:
    std::size_t size_;
    Read read_;
    std::size_t windowBytes_;
    std::unique_ptr<uint8_t[]> buffer_; // not zeroed before it is read
    std::size_t capacity_ = 0;
    std::size_t start_ = 0;
    std::size_t held_ = 0; // bytes of the current window
    bool haveWindow_ = false;
};

// As ReadPages above, from `offset` of the file, which it moves past the
// records; every refusal is the one that reading the file in one block gives.
std::vector<RPTPageRecord> ReadPages(FileWindows& file, std::size_t& offset, std::size_t slots,
                                     std::size_t pagesInUse);
// The fewest bytes a page record takes (every text empty, every array unsized).
std::size_t MinimumPageBytes();

// --- checks -----------------------------------------------------------------------------
// A region's counts agree with its tables: RowsCount and ColsCount with the
// row and column tables (one spare entry allowed) and the cell table
// (RowsCount x ColsCount cells, or none while a count is 0), RangesCount with
// the range table, every range inside the grid and every merged cell naming
// one of them. A page's region and picture counts agree with their tables,
// every picture's Size is its byte count (or 0 or less: hidden), and a page
// in use has at least the predefined regions up to "Main". ErrorInfo 321 when
// they do not.
void CheckRegion(const RPTRegionRecord& region);
void CheckPage(const RPTPageRecord& page, bool pageInUse);

} // namespace tavorin::RPTFile
