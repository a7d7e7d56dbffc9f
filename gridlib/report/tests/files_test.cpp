// Page, region and page-set files: the exact bytes, round trips, wrong file
// kinds, damaged files, failed saves and records by file number.
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/report/RPTFileFormat.h"
#include "gridlib/report/RPTPages.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "imaging/cPixImageEx.h"
#include "platform/base/BinaryFile.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"
#include "testing/TestFolder.h"

namespace tavorin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
// Shorthand for the region index that most cell calls below pass. Regions are chosen by index, so
// a page's title, header and footer grids are reached through the same methods.
constexpr int32_t M = RegionMain;

// A document with reserved slots, a stale slot after a deletion, merged
// ranges, pictures of both kinds, texts in Chinese and a tag of every kind.
void BuildSample(RPTPages& doc) {
    // Four slots are reserved but at most three pages are ever added, so the saved set also has to
    // carry a slot that was never filled.
    doc.Initialize(4);
    // Page 0 is a grid of 4 x 3 cells with two merged ranges, index 0 over rows 0-1 and columns
    // 0-1, index 1 over rows 2-3 of column 2. The damage cases further down rely on these sizes
    // and on there being exactly two ranges.
    testing::AddFilledPage(doc, 4, 3, {{0, 0, 1, 1}, {2, 2, 3, 2}});
    doc.SetPage_Key(0, u"首页");
    doc.SetPage_Tag(0, Variant{VariantCurrency{123456}});
    doc.SetText(0, M, 2, 0, u"中文报表");
    // Cell (0, 0) begins the first merged range, so this text is also what cell (1, 1) reads back
    // after a load.
    doc.SetText(0, M, 0, 0, u"合并的格");
    // One value for each kind of Variant the file has to store, empty and null included. The
    // position in this list decides the cell, and later tests read two of them back by position,
    // so a new kind belongs at the end.
    const Variant tags[] = {Variant{},
                            Variant{VariantNull{}},
                            Variant{int16_t{-7}},
                            Variant{int32_t{70000}},
                            Variant{1.25f},
                            Variant{2.5},
                            Variant{VariantCurrency{-15000}},
                            Variant{VariantDate{45000.75}},
                            Variant{std::u16string(u"标签")},
                            Variant{true},
                            Variant{uint8_t{200}}};
    // The index runs through the grid row by row, three columns to a row: tag 4 (1.25) lands in
    // cell (1, 1) and tag 10 (the byte 200) in cell (3, 1). The eleven tags leave only cell (3, 2)
    // without one.
    int32_t i = 0;
    for (const Variant& tag : tags) {
        doc.SetTagString(0, M, i / 3, i % 3, u"t");
        doc.SetTag(0, M, i / 3, i % 3, tag);
        ++i;
    }
    doc.SetRowsCount(0, RegionTitle1, 1);
    doc.SetColsCount(0, RegionTitle1, 1);
    doc.SetText(0, RegionTitle1, 0, 0, u"调差汇总表");
    doc.SetGradingScore(0, M, 3, 1, 99.5f);
    doc.SetEncrypted(0, M, 3, 0, true);
    doc.RecalcLayout(0);
    // The page gets exactly one picture. The damage cases change the size of picture 0 and claim a
    // count of 2, so both depend on it.
    pixmora::cPixImageEx image(pixmora::eImageVariant::Tavorin);
    image.InitializeDIB(5, 4);
    doc.AddDIB(0, 100, 200, image);
    doc.SetBMP_Key(0, 0, u"图");
    doc.SetBMP_Size(0, 0, 0);
    const int32_t composed = doc.AddNewPage(xRPTPageComposingText, u"text", true, -2);
    doc.SetPage_ComposingText(composed, u"第一行\r\n第二行");
    doc.SetPage_ComposingCharPosCollection(composed, u"0,3,0,0|5,3,1,0");
    testing::AddFilledPage(doc, 1, 1);
    // No property writes the reserved text; the test puts one into the record.
    const_cast<RPTPageRecord*>(doc.PageRecord(2))->ReservedText = u"kept";
    // Removing the composed page moves the third page, with its reserved text, down to index 1.
    // Two pages stay in use among four slots, which the round-trip test asserts before it saves.
    doc.DeletePage(1);
    doc.SetPageFontWidthScale(0.9f);
    doc.SetBindingPosition(xBindingPositionTop);
    doc.SetReportID(3);
}

// Gives each test a scratch folder and short helpers to write, read and count files in it. The
// leading colons in ::testing are needed, because inside this namespace a plain testing means
// tavorin::testing, where AddFilledPage lives.
class Files : public ::testing::Test {
protected:
    std::u16string Path(const char* name) const { return base::FromPath(folder / name); }
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. A failed write is reported and the path is still returned.
    std::u16string Write(const char* name, const Bytes& bytes) const {
        EXPECT_TRUE(base::WriteFileBytes(folder / name, bytes.data(), bytes.size()));
        return Path(name);
    }
    // A file that cannot be read gives empty bytes instead of an error, so a missing file shows up
    // as a mismatch against non-empty expected bytes.
    Bytes Read(const std::u16string& path) const {
        return base::ReadFileBytes(base::ToPath(path)).value_or(Bytes{});
    }
    // Counts the directory entries, so that a test can tell whether a failed save left an extra
    // file behind.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    // Must be declared before the folder path: members are initialised in declaration order, and
    // the path is taken from this object.
    testsupport::TestFolder scratch{"report_files"};
    const fs::path folder = scratch.Path();
};

TEST_F(Files, EmptyPageSetIsFiftySixBytes) {
    RPTPages doc;
    doc.SavePagesToFileName(Path("empty.pages"));
    // The signature is 24 bytes and the table after it 32, which makes the 56 bytes of a set
    // without pages. Other tests use 56 as the offset of the first page body.
    const std::string signature = "ULTORPT001.000.000.PAGES";
    Bytes expected(signature.begin(), signature.end());
    const Bytes rest = {0,    0,    0,    0,    0,    0,    0,    0,    0xCD, 0x8F, 0x83,
                        0x46, 0x00, 0x0C, 0x3A, 0x46, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                        0x00, 0x3F, 0x00, 0xC0, 0x0D, 0x44, 0,    0,    0,    0};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Read(Path("empty.pages")), expected);

    // Loading an empty set into a filled document must replace its content: no page and no slot of
    // the old document stays.
    RPTPages full;
    testing::AddFilledPage(full, 2, 2);
    full.LoadPagesFromFileName(Path("empty.pages"));
    EXPECT_EQ(full.PagesCount(), 0);
    EXPECT_EQ(full.PageSlotsCount(), 0);
}

TEST_F(Files, PageSetRoundTripGivesTheSameBytes) {
    RPTPages doc;
    BuildSample(doc);
    ASSERT_EQ(doc.PagesCount(), 2);
    ASSERT_EQ(doc.PageSlotsCount(), 4);
    doc.SavePagesToFileName(Path("a.pages"));
    RPTPages loaded;
    loaded.LoadPagesFromFileName(Path("a.pages"));
    EXPECT_EQ(loaded.PagesCount(), 2);
    EXPECT_EQ(loaded.PageSlotsCount(), 4);
    // Compares every slot and not just the two pages in use, so the reserved slot and the one left
    // by the deletion must come back equal too.
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(*loaded.PageSlot(slot) == *doc.PageSlot(slot)) << "slot " << slot;
    EXPECT_FLOAT_EQ(loaded.PageFontWidthScale(), 0.9f);
    EXPECT_EQ(loaded.ReportID(), 3);
    // Saving the loaded document again catches what the record comparison may miss: any stored
    // value that changes on the way in and out alters the bytes.
    loaded.SavePagesToFileName(Path("b.pages"));
    EXPECT_EQ(Read(Path("b.pages")), Read(Path("a.pages")));
    // Cell (1, 1) lies inside the first merged range and gives the text set at (0, 0), yet the tag
    // read from it on the next line is its own.
    EXPECT_EQ(loaded.Text(0, M, 1, 1), u"合并的格");
    EXPECT_EQ(std::get<float>(loaded.Tag(0, M, 1, 1)), 1.25f);
    EXPECT_EQ(std::get<uint8_t>(loaded.Tag(0, M, 3, 1)), 200);
}

TEST_F(Files, PageAndRegionRoundTrips) {
    RPTPages doc;
    BuildSample(doc);
    doc.SavePageToFileName(0, Path("p.page"));
    doc.SaveRegionToFileName(0, M, Path("m.region"));
    RPTPages other;
    // The target starts as a page of one cell, so the equality below can only come from the load
    // and not from a similar starting state.
    testing::AddFilledPage(other, 1, 1);
    other.LoadPageFromFileName(0, Path("p.page"));
    EXPECT_TRUE(*other.PageRecord(0) == *doc.PageRecord(0));
    other.SavePageToFileName(0, Path("q.page"));
    EXPECT_EQ(Read(Path("q.page")), Read(Path("p.page")));
    const Bytes region = Read(Path("m.region"));
    // The length has to be asserted first, because building the string from the first 25 bytes
    // would run past the end of a shorter file.
    ASSERT_GT(region.size(), 25u);
    EXPECT_EQ(std::string(region.begin(), region.begin() + 25), "ULTORPT001.000.000.REGION");
}

TEST_F(Files, EmptyRegionStoresItsTablesAsNoArrays) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    doc.SaveRegionToFileName(0, RegionTitle2, Path("t.region"));
    const Bytes file = Read(Path("t.region"));
    // Signature, the key "Title2", RowsCount 0 and its table 00 00, ColsCount 0
    // and its table, the cell table, RangesCount 0 and its table, then the
    // 38 bytes of the other fields.
    const Bytes tables(20, 0);
    // The 20 zero bytes are three 4-byte counts (rows, columns, ranges) and four 2-byte empty
    // tables. They start at offset 33, after 25 bytes of signature and 8 of key, and the whole
    // file comes to 25 + 8 + 20 + 38 = 91 bytes.
    ASSERT_EQ(file.size(), 25u + 2 + 6 + tables.size() + 38);
    EXPECT_TRUE(std::equal(tables.begin(), tables.end(), file.begin() + 33));
}

TEST_F(Files, HeaderSavedFooterLoadedKeepsItsKey) {
    RPTPages doc;
    testing::AddFilledPage(doc, 1, 1);
    doc.SetRowsCount(0, RegionHeader, 2);
    doc.SetColsCount(0, RegionHeader, 2);
    doc.SetText(0, RegionHeader, 1, 1, u"页眉");
    doc.SetRowHeight(0, RegionHeader, 0, 250);
    doc.AddRange(0, RegionHeader, 0, 0, 0, 1);
    doc.SaveRegionToFileName(0, RegionHeader, Path("h.region"));
    doc.LoadRegionFromFileName(0, RegionFooter, Path("h.region"));
    // The file carries the header's key, but the region loaded into keeps its own; cells, ranges
    // and row heights are taken over.
    EXPECT_EQ(doc.Region_Key(0, RegionFooter), u"Footer");
    EXPECT_EQ(doc.Text(0, RegionFooter, 1, 1), u"页眉");
    EXPECT_EQ(doc.RangesCount(0, RegionFooter), 1);
    // The load leaves no layout pending: row 1 already starts 250 below the region's top, the
    // height given to row 0 before the save.
    EXPECT_FALSE(doc.Page_LayoutChanged(0));
    EXPECT_FLOAT_EQ(doc.RowTop(0, RegionFooter, 1), doc.Region_Top(0, RegionFooter) + 250);
}

TEST_F(Files, OtherFileKindsAreIgnored) {
    RPTPages doc;
    BuildSample(doc);
    doc.SavePageToFileName(0, Path("p.page"));
    doc.SaveRegionToFileName(0, M, Path("m.region"));
    doc.SavePagesToFileName(Path("s.pages"));
    // A signature in lower case, to show that the comparison respects case. The file holds nothing
    // but these 23 bytes.
    const Bytes lower = [] {
        std::string s = "ultorpt001.000.000.PAGE";
        return Bytes(s.begin(), s.end());
    }();
    const std::u16string lowerPath = Write("lower.page", lower);

    RPTPages target;
    BuildSample(target);
    // Source and target are built alike, so without this change a file loaded by mistake could
    // leave the bytes equal and go unnoticed.
    target.SetText(0, M, 3, 2, u"changed");
    const Bytes before = target.PagesFileBytes();
    target.LoadPageFromFileName(0, Path("m.region"));
    // A page-set signature is the page signature with one more letter, so comparing only the first
    // 23 bytes would take this file for a page.
    target.LoadPageFromFileName(0, Path("s.pages"));
    target.LoadPageFromFileName(0, lowerPath);
    target.LoadPagesFromFileName(Path("p.page"));
    target.LoadPagesFromFileName(Path("m.region"));
    target.LoadRegionFromFileName(0, M, Path("p.page"));
    target.LoadRegionFromFileName(0, M, Path("s.pages"));
    // A file of another kind is skipped without an error, unlike a damaged file of the right kind,
    // which throws.
    EXPECT_EQ(target.PagesFileBytes(), before);
}

TEST_F(Files, LayoutOnlyLoadKeepsTheIdentity) {
    RPTPages doc;
    BuildSample(doc);
    doc.SavePageToFileName(0, Path("p.page"));
    RPTPages other;
    testing::AddFilledPage(other, 1, 1);
    other.SetPage_Key(0, u"own");
    other.SetPage_PageID(0, 9);
    other.SetPage_OffsetL(0, 10);
    other.SetPage_CostFileKey(0, u"cost");
    other.SetPage_DrawingBeginRowBase0(0, 4);
    // The target's key, page id, offset, cost file key and tag survive this load, while cells and
    // pictures come from the file. The drawing begin row does not belong to what is kept: the 4
    // set above reads 0 afterwards.
    other.LoadPageFromFileName_OmitPredefinedPara(0, Path("p.page"));
    EXPECT_EQ(other.Page_Key(0), u"own");
    EXPECT_EQ(other.Page_PageID(0), 9);
    EXPECT_FLOAT_EQ(other.Page_OffsetL(0), 10);
    EXPECT_EQ(other.Page_CostFileKey(0), u"cost");
    EXPECT_TRUE(IsEmpty(other.Page_Tag(0)));
    EXPECT_EQ(other.Page_DrawingBeginRowBase0(0), 0);
    EXPECT_EQ(other.Text(0, M, 2, 0), u"中文报表");
    EXPECT_EQ(other.BMPsCount(0), 1);
}

TEST_F(Files, ReservedAndStaleSlotsAreStored) {
    RPTPages reserved;
    reserved.Initialize(5);
    testing::AddFilledPage(reserved, 1, 1);
    testing::AddFilledPage(reserved, 1, 1);
    reserved.SavePagesToFileName(Path("r.pages"));
    RPTPages loaded;
    loaded.LoadPagesFromFileName(Path("r.pages"));
    EXPECT_EQ(loaded.PagesCount(), 2);
    // All five slots return although only two hold pages, so the reservation made by Initialize is
    // part of the file.
    EXPECT_EQ(loaded.PageSlotsCount(), 5);

    RPTPages stale;
    for (int32_t i = 0; i < 3; ++i)
        testing::AddFilledPage(stale, 1, 1);
    stale.DeletePage(0);
    stale.SavePagesToFileName(Path("s.pages"));
    // Three bodies are stored although one page was deleted. All three pages were made alike and
    // have the same size, and a body inside a set lacks the 23-byte signature of a page file,
    // hence 3 x 23 less.
    EXPECT_EQ(Read(Path("s.pages")).size(), 56 + 3 * stale.PageFileBytes(0).size() - 3 * 23);
    loaded.LoadPagesFromFileName(Path("s.pages"));
    EXPECT_EQ(loaded.PagesCount(), 2);
    EXPECT_EQ(loaded.PageSlotsCount(), 2);
}

TEST_F(Files, TextOutsideTheCodePageDoesNotComeBack) {
    RPTPages doc;
    testing::AddFilledPage(doc, 1, 1);
    doc.SetText(0, M, 0, 0, u"a\U0001F600b");
    doc.SavePageToFileName(0, Path("p.page"));
    doc.LoadPageFromFileName(0, Path("p.page"));
    // The character takes two UTF-16 units in memory but comes back as a single question mark, so
    // the text shrinks from four units to three.
    EXPECT_EQ(doc.Text(0, M, 0, 0), u"a?b");
}

TEST_F(Files, TooLongATextFailsTheSaveAndKeepsTheOldFile) {
    RPTPages doc;
    testing::AddFilledPage(doc, 1, 1);
    doc.SavePageToFileName(0, Path("p.page"));
    doc.SavePagesToFileName(Path("s.pages"));
    const Bytes page = Read(Path("p.page"));
    const Bytes pages = Read(Path("s.pages"));
    const std::size_t files = FilesInFolder();
    // The limit counts stored bytes, not characters: 35,000 characters would fit, but at two bytes
    // each they exceed the 65,535 that the 2-byte length in front of a text can express.
    doc.SetPage_ComposingText(0, std::u16string(35000, u'字')); // 70,000 bytes
    EXPECT_THROW(doc.SavePageToFileName(0, Path("p.page")), base::ErrorInfo);
    EXPECT_THROW(doc.SavePagesToFileName(Path("s.pages")), base::ErrorInfo);
    EXPECT_EQ(Read(Path("p.page")), page);
    EXPECT_EQ(Read(Path("s.pages")), pages);
    // The same number of files means that neither failed save left a partial or temporary file in
    // the folder.
    EXPECT_EQ(FilesInFolder(), files);
    // Exactly the largest length that is allowed: 65,535 characters of one byte each must still
    // save.
    doc.SetPage_ComposingText(0, std::u16string(65535, u'a'));
    EXPECT_NO_THROW(doc.SavePageToFileName(0, Path("p.page")));
}

TEST_F(Files, AFailedSaveKeepsTheOldFile) {
    RPTPages doc;
    testing::AddFilledPage(doc, 1, 1);
    doc.SavePageToFileName(0, Path("p.page"));
    const Bytes before = Read(Path("p.page"));
    doc.SetText(0, M, 0, 0, u"new");
    {
        // The fault lives only in this block, so it is gone before the old file is read back for
        // the comparison.
        base::ScopedFileFault fault(base::FileFault::DiskFull);
        EXPECT_THROW(doc.SavePageToFileName(0, Path("p.page")), base::ErrorInfo);
    }
    EXPECT_EQ(Read(Path("p.page")), before);
}

TEST_F(Files, MissingFileRaisesFileNotFound) {
    RPTPages doc;
    testing::AddFilledPage(doc, 1, 1);
    try {
        doc.LoadPageFromFileName(0, Path("missing.page"));
        // Reached only if the load did not throw; it records the failure and leaves the test.
        FAIL();
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), base::Err::FileNotFound);
    }
    // The failed load must not leave file number 1 in use.
    EXPECT_FALSE(base::IsFileOpen(1));
}

TEST_F(Files, PageRecordsByFileNumberBackToBack) {
    RPTPages doc;
    BuildSample(doc);
    const Bytes first = doc.PageFileBytes(0);
    const Bytes second = doc.PageFileBytes(1);
    base::OpenedFile file(folder / "records.bin", base::BinaryAccess::ReadWrite);
    // Positions count from 1, and each write returns the position just after its record, ready to
    // be passed to the next call. Records carry no signature, so the first one ends at its
    // page-file size less 23, plus 1.
    const int64_t afterFirst = doc.WritePageRecord(0, file.Number(), 1);
    EXPECT_EQ(afterFirst, static_cast<int64_t>(first.size() - 23) + 1);
    const int64_t afterSecond = doc.WritePageRecord(1, file.Number(), afterFirst);
    EXPECT_EQ(afterSecond - 1, base::LengthOfFile(file.Number()));

    RPTPages other;
    testing::AddFilledPage(other, 1, 1);
    testing::AddFilledPage(other, 1, 1);
    // The records are read into the pages crosswise, the first into page 1 and the second into
    // page 0, to show that a record is not tied to the page index it was written from.
    EXPECT_EQ(other.ReadPageRecord(1, file.Number(), 1), afterFirst);
    EXPECT_EQ(other.ReadPageRecord(0, file.Number(), afterFirst), afterSecond);
    EXPECT_TRUE(*other.PageRecord(1) == *doc.PageRecord(0));
    EXPECT_TRUE(*other.PageRecord(0) == *doc.PageRecord(1));
    // No record starts at the end of the file, so the read throws, and the next line checks that
    // page 0 still holds what the earlier read gave it.
    EXPECT_THROW(other.ReadPageRecord(0, file.Number(), afterSecond), base::ErrorInfo);
    EXPECT_TRUE(*other.PageRecord(0) == *doc.PageRecord(1));

    // The body of a whole set can follow page records in the same file. Reading it from the same
    // position must end where the write ended.
    const int64_t afterBody = doc.WritePagesBody(file.Number(), afterSecond);
    RPTPages set;
    EXPECT_EQ(set.ReadPagesBody(file.Number(), afterSecond), afterBody);
    EXPECT_EQ(set.PagesFileBytes(), doc.PagesFileBytes());
    EXPECT_EQ(doc.WriteRegionRecord(0, M, file.Number(), afterBody),
              afterBody + static_cast<int64_t>(doc.RegionFileBytes(0, M).size() - 25));
    // Reading a region reports its result through the return value: a position above 0 when it is
    // taken, and 0 when the bytes at that position, here three too far, are no region. Page 0
    // keeps the region from the first read, as the text below shows.
    EXPECT_GT(other.ReadRegionRecord(0, M, file.Number(), afterBody), 0);
    EXPECT_EQ(other.ReadRegionRecord(0, M, file.Number(), afterBody + 3), 0);
    EXPECT_EQ(other.Text(0, M, 2, 0), u"中文报表");
}

// --- damaged files ---------------------------------------------------------------------------------

enum class Kind { Page, Region, Pages };

// One damaged file: the kind selects the loader that must refuse it, and the name becomes part of
// the test's name.
struct DamageCase {
    const char* name;
    Kind kind;
    // The file's bytes, made from the sample document.
    std::function<Bytes(const RPTPages&)> make;
};

// Damages a copy of page 0's record and writes it with the regular writer, so that everything
// outside the changed fields stays well formed and the document itself is not touched.
Bytes PageWith(std::function<void(RPTPageRecord&)> damage, const RPTPages& doc) {
    RPTPageRecord page = *doc.PageRecord(0);
    damage(page);
    const std::string signature(RPTFile::PageSignature);
    Bytes bytes(signature.begin(), signature.end());
    RPTFile::AppendPage(bytes, page);
    return bytes;
}

// The same for the main region of page 0, behind the region signature.
Bytes RegionWith(std::function<void(RPTRegionRecord&)> damage, const RPTPages& doc) {
    RPTRegionRecord region = *doc.RegionRecord(0, M);
    damage(region);
    const std::string signature(RPTFile::RegionSignature);
    Bytes bytes(signature.begin(), signature.end());
    RPTFile::AppendRegion(bytes, region);
    return bytes;
}

// Expects a length below the current size; a larger one would pad the file with zeros instead of
// cutting it.
Bytes Truncated(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// The signature stays intact in each case, since a file with another one would be ignored and not
// refused. The numbers fit the sample: with ranges 0 and 1 a RangeID of 2 is the first past the
// table, and in a grid of rows 0 to 3 an EndRow of 4 is the first outside.
const DamageCase DamageCases[] = {
    {"PageCountPastTheEnd", Kind::Pages,
     [](const RPTPages& d) {
         Bytes b = d.PagesFileBytes();
         // The page count follows the 24-byte signature, lowest byte first, so these four bytes
         // claim 0x0FFFFFFF = 268,435,455 pages, far more than the file can hold.
         b[24] = 0xFF, b[25] = 0xFF, b[26] = 0xFF, b[27] = 0x0F;
         return b;
     }},
    {"NegativePageCount", Kind::Pages,
     [](const RPTPages& d) {
         Bytes b = d.PagesFileBytes();
         // Setting the highest byte of the count to 0xFF sets its sign bit and makes it negative.
         b[27] = 0xFF;
         return b;
     }},
    {"TruncatedPageSet", Kind::Pages, [](const RPTPages& d) { return Truncated(d.PagesFileBytes(), 900); }},
    {"PageInUseWithFourRegions", Kind::Pages,
     [](const RPTPages& d) {
         RPTPages copy;
         copy.LoadPagesFromBytes(d.PagesFileBytes());
         // The region table and its count both say 4, so they agree with each other and the number
         // of regions itself is what is wrong.
         Bytes page = PageWith([](RPTPageRecord& p) { p.Regions.resize(4), p.RegionsCount = 4; }, copy);
         Bytes b = copy.PagesFileBytes();
         // The head and the page's body, copied into place (g++ 12 at -O2
         // warns, -Warray-bounds, on inserting into the fresh head).
         Bytes head(56 + (page.size() - 23));
         std::copy(b.begin(), b.begin() + 56, head.begin());
         std::copy(page.begin() + 23, page.end(), head.begin() + 56);
         // The remaining slots follow unchanged, so the set still has as many bodies as its head
         // announces and only the first is damaged.
         for (int32_t slot = 1; slot < copy.PageSlotsCount(); ++slot) {
             RPTFile::AppendPage(head, *copy.PageSlot(slot));
         }
         return head;
     }},
    {"FourRegions", Kind::Page,
     [](const RPTPages& d) {
         return PageWith([](RPTPageRecord& p) { p.Regions.resize(4), p.RegionsCount = 4; }, d);
     }},
    {"RegionCountDisagrees", Kind::Page,
     [](const RPTPages& d) { return PageWith([](RPTPageRecord& p) { p.RegionsCount = 7; }, d); }},
    {"PictureSizeIsNotItsData", Kind::Page,
     [](const RPTPages& d) { return PageWith([](RPTPageRecord& p) { p.BMPs[0].Size = 5000; }, d); }},
    {"PictureCountDisagrees", Kind::Page,
     [](const RPTPages& d) { return PageWith([](RPTPageRecord& p) { p.BMPsCount = 2; }, d); }},
    {"TruncatedPage", Kind::Page, [](const RPTPages& d) { return Truncated(d.PageFileBytes(0), 400); }},
    {"RangeIDPastTheTable", Kind::Region,
     [](const RPTPages& d) { return RegionWith([](RPTRegionRecord& g) { g.Cells(3, 0).RangeID = 2; }, d); }},
    {"RangeOutsideTheGrid", Kind::Region,
     [](const RPTPages& d) { return RegionWith([](RPTRegionRecord& g) { g.Ranges[1].EndRow = 4; }, d); }},
    {"RangeCountDisagrees", Kind::Region,
     [](const RPTPages& d) { return RegionWith([](RPTRegionRecord& g) { g.RangesCount = 3; }, d); }},
    {"CellTableDisagrees", Kind::Region,
     [](const RPTPages& d) {
         // Row table and row count shrink together, while the cell table keeps the size it had for
         // four rows.
         return RegionWith([](RPTRegionRecord& g) { g.RowsCount = 3, g.Rows.resize(3); }, d);
     }},
    {"RowTableDisagrees", Kind::Region,
     [](const RPTPages& d) { return RegionWith([](RPTRegionRecord& g) { g.Rows.resize(9); }, d); }},
    {"CellCountPastTheEnd", Kind::Region,
     [](const RPTPages& d) {
         Bytes b = RegionWith([](RPTRegionRecord&) {}, d);
         // Key "Main" (2 + 4), RowsCount, the row table (2 + 8 + 5 x 8),
         // ColsCount, the column table (2 + 8 + 4 x 8), then the cell table's
         // dimension count and its column count.
         const std::size_t cells = 25 + 6 + 4 + 50 + 4 + 42;
         // Guards the offset computed above, 131: if the layout in front of the cell table
         // changes, this fails instead of the damage landing on some other field.
         EXPECT_EQ(b[cells], 2);
         // Fills the low three bytes of the column count, which then claims at least 16,777,215
         // columns.
         b[cells + 2] = 0xFF, b[cells + 3] = 0xFF, b[cells + 4] = 0xFF;
         return b;
     }},
    {"TruncatedRegion", Kind::Region,
     [](const RPTPages& d) { return Truncated(RegionWith([](RPTRegionRecord&) {}, d), 300); }},
};

class DamagedFiles : public Files, public ::testing::WithParamInterface<DamageCase> {};

// Loads each damaged file into the document it was made from and expects one particular error,
// with the document's saved bytes the same before and after. A loader therefore has to check the
// content before it replaces anything.
TEST_P(DamagedFiles, AreRefusedAndChangeNothing) {
    const DamageCase& c = GetParam();
    RPTPages doc;
    BuildSample(doc);
    const Bytes before = doc.PagesFileBytes();
    const std::u16string path = Write("damaged", c.make(doc));
    try {
        switch (c.kind) {
        case Kind::Page:
            doc.LoadPageFromFileName(0, path);
            break;
        case Kind::Region:
            doc.LoadRegionFromFileName(0, M, path);
            break;
        case Kind::Pages:
            doc.LoadPagesFromFileName(path);
            break;
        }
        // A load that silently ignores the file ends up here as well, so being skipped does not
        // count as being refused.
        FAIL() << "the file was taken";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), RPTFile::InvalidFileFormat) << base::Utf16ToUtf8(e.Description());
        // Searching backwards from position 0 can match only at the start, so this checks the
        // beginning of the message and leaves the detail after it free.
        EXPECT_EQ(e.Description().rfind(u"Invalid file format: ", 0), 0u);
    }
    EXPECT_EQ(doc.PagesFileBytes(), before);
}

// The case name is used as the test's suffix, so it must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFiles, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavorin
