// Page, region and page-set files, and the record operations on files opened
// by number.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

#include "gridlib/report/RPTDiscard.h"
#include "gridlib/report/RPTFileFormat.h"
#include "gridlib/report/RPTPages.h"
#include "platform/base/BinaryFile.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/ReplaceFile.h"

namespace tavorin {
namespace {

// The size of the parts in which a page-set file is written.
constexpr std::size_t WriteChunk = 1u << 20;

// The length is tested first because memcmp reads as many bytes as the signature has; a file
// shorter than that, an empty one included, gives false. Only the beginning is compared, so a file
// whose longer signature begins with a shorter one matches both.
bool StartsWith(std::span<const uint8_t> file, std::string_view signature) {
    return file.size() >= signature.size() &&
           std::memcmp(file.data(), signature.data(), signature.size()) == 0;
}

// The result is the start of a growing buffer: the callers append the encoded record behind it.
std::vector<uint8_t> WithSignature(std::string_view signature) {
    return std::vector<uint8_t>(signature.begin(), signature.end());
}

// The whole file, through the table of files by number so that a missing or
// unreadable file raises the errors of the file calls.
std::shared_ptr<const std::vector<uint8_t>> ReadWholeFile(std::u16string_view fileName) {
    // The returned shared pointer keeps the bytes alive after `file` goes out of scope here.
    base::OpenedFile file(base::ToPath(fileName), base::BinaryAccess::Read);
    return base::FileContents(file.Number());
}

// Writes the bytes as the file, through a temporary file renamed over it.
void SaveFile(std::u16string_view fileName, const std::vector<uint8_t>& bytes) {
    base::ReplaceFile(base::ToPath(fileName), [&](base::ReplacementFile& file) { file.Write(bytes); });
}

// The fields that a layout-only page load keeps from the page it replaces.
void KeepIdentity(const RPTPageRecord& from, RPTPageRecord& to) {
    // `from` is the page still in the document and `to` the record just read. A field missing from
    // this list takes its value from the file, so a new field of the page record that belongs to
    // its identity has to be added here.
    to.Key = from.Key;
    to.Parameter = from.Parameter;
    to.Tag = from.Tag;
    to.PageID = from.PageID;
    to.ReportType = from.ReportType;
    to.OffsetL = from.OffsetL;
    to.OffsetT = from.OffsetT;
    to.OffsetR = from.OffsetR;
    to.OffsetB = from.OffsetB;
    to.CostFileKey = from.CostFileKey;
    to.SegmentKey = from.SegmentKey;
    to.ItemKey = from.ItemKey;
    to.MainRsTableName = from.MainRsTableName;
    to.AuxRsTableNames = from.AuxRsTableNames;
    to.DrawingCatalogValue = from.DrawingCatalogValue;
    to.DrawingCatalogValueSpe = from.DrawingCatalogValueSpe;
    to.DrawingAllPagesCode = from.DrawingAllPagesCode;
    to.DrawingAllPagesCount = from.DrawingAllPagesCount;
    to.DrawingBeginRsOrderNo = from.DrawingBeginRsOrderNo;
    to.DrawingEndRsOrderNo = from.DrawingEndRsOrderNo;
    to.DrawingPageCode = from.DrawingPageCode;
    to.DrawingPageCount = from.DrawingPageCount;
}

// The file's bytes from a 1-based position.
std::size_t OffsetOf(int64_t position) {
    // Position 1 becomes offset 0. The test comes before the conversion, since 0 or a negative
    // position would wrap to a huge unsigned offset.
    if (position < 1)
        throw base::ErrorInfo(base::Err::BadRecordNumber, u"Bad record number", u"RPTPages");
    return static_cast<std::size_t>(position - 1);
}

} // namespace

// --- encoding ---------------------------------------------------------------------------------------

std::vector<uint8_t> RPTPages::PageFileBytes(int32_t p) const {
    // An absent page gives an empty vector without even a signature, so a non-empty result holds
    // both signature and record.
    const RPTPageRecord* page = PageRecord(p);
    if (!page)
        return {};
    std::vector<uint8_t> bytes = WithSignature(RPTFile::PageSignature);
    RPTFile::AppendPage(bytes, *page);
    return bytes;
}

std::vector<uint8_t> RPTPages::RegionFileBytes(int32_t p, int32_t r) const {
    // As with a page, an absent region gives no bytes at all.
    const RPTRegionRecord* region = RegionRecord(p, r);
    if (!region)
        return {};
    std::vector<uint8_t> bytes = WithSignature(RPTFile::RegionSignature);
    RPTFile::AppendRegion(bytes, *region);
    return bytes;
}

std::vector<uint8_t> RPTPages::PagesFileBytes() const {
    std::vector<uint8_t> bytes;
    // Joins the parts into one block, the same bytes that SavePagesToFileName writes part by part.
    WritePagesFile(
        true, [&](const std::vector<uint8_t>& part) { bytes.insert(bytes.end(), part.begin(), part.end()); });
    return bytes;
}

// `write` receives the parts in file order and is called at least once. It has to take the bytes
// before it returns, because the same buffer is then cleared and filled again. Without the
// signature the output is the body that ReadPagesBody reads.
void RPTPages::WritePagesFile(bool signature,
                              const std::function<void(const std::vector<uint8_t>&)>& write) const {
    // Written page by page through one buffer, so that a large document needs
    // no copy of its whole file in memory.
    std::vector<uint8_t> bytes;
    if (signature)
        bytes = WithSignature(RPTFile::PagesSignature);
    // The order and width of these header fields have to match ReadPagesHead; a change on one side
    // alone shifts everything read after it.
    RPTFile::AppendInt32(bytes, doc_.PagesCount);
    RPTFile::AppendInt32(bytes, doc_.PredefinedPagesCount);
    RPTFile::AppendSingle(bytes, doc_.PageWidth);
    RPTFile::AppendSingle(bytes, doc_.PageHeight);
    RPTFile::AppendSingle(bytes, doc_.PageFontWidthScale);
    RPTFile::AppendSingle(bytes, doc_.ComposingTextLineSpan);
    RPTFile::AppendSingle(bytes, doc_.BindingDistance);
    RPTFile::AppendInt16(bytes, doc_.BindingPosition);
    RPTFile::AppendInt16(bytes, doc_.ReportID);
    for (const RPTPageRecord& page : doc_.PageRecords) {
        // The test stands before the append, so a page is never split between parts and a part may
        // exceed WriteChunk. At 1,048,575 bytes, one below the limit, one more page still joins
        // the buffer, and the part goes out before the page after it.
        if (bytes.size() >= WriteChunk) {
            write(bytes);
            bytes.clear();
        }
        RPTFile::AppendPage(bytes, page);
    }
    // The rest goes out here; for a document without pages this is the header alone.
    write(bytes);
}

// --- decoding ---------------------------------------------------------------------------------------

void RPTPages::ReadPageInto(int32_t p, std::span<const uint8_t> bytes, std::size_t offset, bool layoutOnly,
                            std::size_t* end) {
    // The caller must have checked that page p exists, as the result of Page(p) is dereferenced
    // untested.
    base::ByteReader in = RPTFile::FileReader(bytes, offset);
    // The record is read completely into `fresh` before the page is touched, so an exception from
    // the reader leaves the page as it was.
    RPTPageRecord fresh = RPTFile::ReadPage(in, true);
    RPTPageRecord& page = *Page(p);
    if (layoutOnly)
        KeepIdentity(page, fresh);
    page = std::move(fresh);
    if (end)
        *end = in.Position();
}

void RPTPages::ReadRegionInto(int32_t p, int32_t r, std::span<const uint8_t> bytes, std::size_t offset,
                              std::size_t* end) {
    // Region (p, r) must exist, and as with a page it is replaced only after the whole record has
    // been read.
    base::ByteReader in = RPTFile::FileReader(bytes, offset);
    RPTRegionRecord fresh = RPTFile::ReadRegion(in);
    *Region(p, r) = std::move(fresh);
    if (end)
        *end = in.Position();
}

// Fills the header fields of `fresh` and returns how many page slots to read. With 3 pages and 5
// predefined pages that is 5; a negative predefined count is outweighed by the 0 in the maximum.
std::size_t RPTPages::ReadPagesHead(base::ByteReader& in, Document& fresh) {
    fresh.PagesCount = in.I32();
    fresh.PredefinedPagesCount = in.I32();
    if (fresh.PagesCount < 0)
        RPTFile::Damaged(u"a negative page count");
    // A single is stored as its 32 bits, which are reinterpreted and not converted as a number.
    auto single = [&in] { return std::bit_cast<float>(in.U32()); };
    fresh.PageWidth = single();
    fresh.PageHeight = single();
    fresh.PageFontWidthScale = single();
    fresh.ComposingTextLineSpan = single();
    fresh.BindingDistance = single();
    fresh.BindingPosition = static_cast<xRptPageBindingPositionContants>(in.I16());
    fresh.ReportID = in.I16();
    // One record per slot: the larger of the two counts.
    return static_cast<std::size_t>(std::max({fresh.PagesCount, fresh.PredefinedPagesCount, 0}));
}

void RPTPages::ReadPagesInto(std::span<const uint8_t> bytes, std::size_t offset, std::size_t* end) {
    // Everything is read into `fresh`, and doc_ is exchanged only at the end, so a damaged file
    // leaves the open document whole.
    base::ByteReader in = RPTFile::FileReader(bytes, offset);
    Document fresh;
    {
        // The pause covers the reading only; its scope closes before the old pages are handed over
        // for discarding.
        const DiscardPause pause;
        const std::size_t slots = ReadPagesHead(in, fresh);
        fresh.PageRecords = RPTFile::ReadPages(in, slots, static_cast<std::size_t>(fresh.PagesCount));
    }
    // The old document is freed on a worker: the caller does not wait for it.
    DiscardInBackground(std::move(std::exchange(doc_, std::move(fresh)).PageRecords));
    if (end)
        *end = in.Position();
}

void RPTPages::LoadPageFromBytes(int32_t p, std::span<const uint8_t> file, bool layoutOnly) {
    // A page-set file begins with the page signature too; it is not a page file.
    if (!Page(p) || !StartsWith(file, RPTFile::PageSignature) || StartsWith(file, RPTFile::PagesSignature))
        return;
    // Reading starts behind the signature, which the page reader does not expect.
    ReadPageInto(p, file, RPTFile::PageSignature.size(), layoutOnly, nullptr);
}

void RPTPages::LoadRegionFromBytes(int32_t p, int32_t r, std::span<const uint8_t> file) {
    RPTRegionRecord* region = Region(p, r);
    if (!region || !StartsWith(file, RPTFile::RegionSignature))
        return;
    // The key is copied out first because the whole region record is about to be replaced; the
    // region keeps its own key and takes the rest from the file.
    std::u16string key = region->Key;
    ReadRegionInto(p, r, file, RPTFile::RegionSignature.size(), nullptr);
    Region(p, r)->Key = std::move(key);
    // The new contents bring other sizes, so the page's layout is computed again at once.
    RecalcLayout(p);
}

void RPTPages::LoadPagesFromBytes(std::span<const uint8_t> file) {
    // A file with another signature is ignored without an error, and the document stays.
    if (!StartsWith(file, RPTFile::PagesSignature))
        return;
    ReadPagesInto(file, RPTFile::PagesSignature.size(), nullptr);
}

// --- files by name ---------------------------------------------------------------------------------------

void RPTPages::SavePageToFileName(int32_t p, std::u16string_view FileName) {
    // The test keeps an absent page from replacing an existing file with an empty one.
    if (PageRecord(p))
        SaveFile(FileName, PageFileBytes(p));
}

void RPTPages::LoadPageFromFileName(int32_t p, std::u16string_view FileName) {
    // The page is tested before the file is opened, so for an absent page even a missing file
    // raises nothing. The temporary shared pointer lives until the call ends, which keeps the span
    // over its bytes valid.
    if (Page(p))
        LoadPageFromBytes(p, *ReadWholeFile(FileName));
}

void RPTPages::LoadPageFromFileName_OmitPredefinedPara(int32_t p, std::u16string_view FileName) {
    // With `true`, the fields listed in KeepIdentity stay those of the present page.
    if (Page(p))
        LoadPageFromBytes(p, *ReadWholeFile(FileName), true);
}

void RPTPages::SaveRegionToFileName(int32_t p, int32_t r, std::u16string_view FileName) {
    if (RegionRecord(p, r))
        SaveFile(FileName, RegionFileBytes(p, r));
}

void RPTPages::LoadRegionFromFileName(int32_t p, int32_t r, std::u16string_view FileName) {
    if (Region(p, r))
        LoadRegionFromBytes(p, r, *ReadWholeFile(FileName));
}

void RPTPages::SavePagesToFileName(std::u16string_view FileName) {
    // The parts go straight into the replacement file, so the document is never held a second time
    // as one block.
    base::ReplaceFile(base::ToPath(FileName), [&](base::ReplacementFile& file) {
        WritePagesFile(true, [&](const std::vector<uint8_t>& part) { file.Write(part); });
    });
}

void RPTPages::LoadPagesFromFileName(std::u16string_view FileName) {
    // Read a window at a time: the same records and refusals as the file
    // read whole, without a block of the file's size.
    base::OpenedFile file(base::ToPath(FileName), base::BinaryAccess::Read);
    const int32_t number = file.Number();
    // Offsets in the windows count from 0 and file positions from 1, so the callback adds one:
    // offset 0 is read at position 1.
    RPTFile::FileWindows windows(static_cast<std::size_t>(base::LengthOfFile(number)),
                                 [number](std::size_t offset, std::span<uint8_t> into) {
                                     base::GetBytesInto(number, static_cast<int64_t>(offset) + 1, into);
                                 });
    const std::size_t head = RPTFile::PagesSignature.size();
    if (!StartsWith(windows.ReaderAt(0, head).Bytes(), RPTFile::PagesSignature))
        return;
    base::ByteReader in = windows.ReaderAt(head, 0);
    Document fresh;
    {
        const DiscardPause pause;
        const std::size_t slots = ReadPagesHead(in, fresh);
        // The reader counts from the start of its window, so the window's own start is added to
        // get the offset in the file where the page records begin.
        std::size_t offset = windows.Start() + in.Position();
        fresh.PageRecords =
            RPTFile::ReadPages(windows, offset, slots, static_cast<std::size_t>(fresh.PagesCount));
    }
    // Reached only when all pages were read; an exception before this leaves doc_ unchanged.
    DiscardInBackground(std::move(std::exchange(doc_, std::move(fresh)).PageRecords));
}

// --- record operations on files by number
// -------------------------------------------------------------------

int64_t RPTPages::PutRecord(int32_t fileNumber, int64_t position, const std::vector<uint8_t>& bodyBytes) {
    // Returns the position just behind the record, where the next one can go: 10 bytes put at
    // position 1 give 11.
    base::PutBytes(fileNumber, position, bodyBytes);
    return position + static_cast<int64_t>(bodyBytes.size());
}

// Writes the record without a signature, since it may lie anywhere in the file. The result 0 means
// that there is no such page and nothing was written.
int64_t RPTPages::WritePageRecord(int32_t p, int32_t fileNumber, int64_t position) const {
    const RPTPageRecord* page = PageRecord(p);
    if (!page)
        return 0;
    std::vector<uint8_t> bytes;
    RPTFile::AppendPage(bytes, *page);
    return PutRecord(fileNumber, position, bytes);
}

int64_t RPTPages::WriteRegionRecord(int32_t p, int32_t r, int32_t fileNumber, int64_t position) const {
    const RPTRegionRecord* region = RegionRecord(p, r);
    if (!region)
        return 0;
    std::vector<uint8_t> bytes;
    RPTFile::AppendRegion(bytes, *region);
    return PutRecord(fileNumber, position, bytes);
}

int64_t RPTPages::WritePagesBody(int32_t fileNumber, int64_t position) const {
    // The whole body is encoded before anything is written.
    std::vector<uint8_t> bytes;
    // The parts are gathered so that one PutRecord call writes them all and returns the position
    // behind the body.
    WritePagesFile(false, [&](const std::vector<uint8_t>& part) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    });
    return PutRecord(fileNumber, position, bytes);
}

int64_t RPTPages::ReadPageRecord(int32_t p, int32_t fileNumber, int64_t position) {
    return ReadPageAt(p, fileNumber, position, false);
}

int64_t RPTPages::ReadPageLayoutOnly(int32_t p, int32_t fileNumber, int64_t position) {
    return ReadPageAt(p, fileNumber, position, true);
}

int64_t RPTPages::ReadPageAt(int32_t p, int32_t fileNumber, int64_t position, bool layoutOnly) {
    // The page is tested before the position, so an absent page gives 0 even where the position
    // would raise an error.
    if (!Page(p))
        return 0;
    const std::size_t offset = OffsetOf(position);
    std::size_t end = 0;
    ReadPageInto(p, *base::FileContents(fileNumber), offset, layoutOnly, &end);
    // The end is a 0-based offset, and adding one turns it into the position of the next record.
    return static_cast<int64_t>(end) + 1;
}

int64_t RPTPages::ReadRegionRecord(int32_t p, int32_t r, int32_t fileNumber, int64_t position) {
    if (!Region(p, r))
        return 0;
    // Failures while reading the region end in 0, where ReadPageAt lets them through to its
    // caller. The record is replaced whole, key included, and no layout is computed here.
    try {
        const std::size_t offset = OffsetOf(position);
        std::size_t end = 0;
        ReadRegionInto(p, r, *base::FileContents(fileNumber), offset, &end);
        return static_cast<int64_t>(end) + 1;
    } catch (const std::exception&) {
        // The region was left as it was.
        return 0;
    }
}

// The counterpart of WritePagesBody: no signature is expected, and an error reaches the caller
// with the old document still in place.
int64_t RPTPages::ReadPagesBody(int32_t fileNumber, int64_t position) {
    const std::size_t offset = OffsetOf(position);
    std::size_t end = 0;
    ReadPagesInto(*base::FileContents(fileNumber), offset, &end);
    return static_cast<int64_t>(end) + 1;
}

} // namespace tavorin
