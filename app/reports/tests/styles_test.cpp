// Stored styles: reading a report's CCReports row into a style with its
// regions expanded into work files, storing an edited region, the blob
// container's refusals, and the style's ownership of its files.
#include <gtest/gtest.h>

#include "app/core/mdlFile.h"
#include "app/reports/tests/ReportFixture.h"
#include "gridlib/report/RPTPages.h"
#include "platform/archive/MemberArchive.h"
#include "platform/base/Files.h"

namespace ferlan::test {
namespace {

using mdlReport::GetReportStyle;
using mdlReport::SaveReportRegion;

// Counts the regular files directly inside the work folder, without its subfolders. The tests
// compare with absolute numbers, so they rely on the folder being empty when a test begins; a
// higher count afterwards means that a temporary file was left behind.
int WorkFiles() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(mdlFile::WorkFolder()))
        n += e.is_regular_file() ? 1 : 0;
    return n;
}

// An editor's document: page 0 whose region 5 holds a text.
std::unique_ptr<tavorin::RPTPages> EditorPage(const std::u16string& text) {
    auto doc = std::make_unique<tavorin::RPTPages>();
    const int32_t p = doc->AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    // The region gets one row and two columns first, so that cell (0, 1), its second column,
    // exists when the text is set.
    doc->SetRowsCount(p, tavorin::RegionFooter, 1);
    doc->SetColsCount(p, tavorin::RegionFooter, 2);
    doc->SetText(p, tavorin::RegionFooter, 0, 1, text);
    return doc;
}

class StylesTest : public ReportTest {
protected:
    // Stores a blob and its length in report 1, for example in HeaderContent and
    // HeaderContentLength. The length is the caller's and may contradict the blob, which some
    // tests want. A column name cannot be a bound parameter, so it is joined into the statement
    // and must be one of the table's own names.
    void SetBlob(const char16_t* column, const db::Blob& blob, int64_t length) {
        Data().Execute(u"UPDATE CCReports SET " + std::u16string(column) + u" = ?, " + column +
                           u"Length = ? WHERE ReportID = 1",
                       {blob, length});
    }
};

TEST_F(StylesTest, LengthWithAnEmptyBlobGivesNoFile) {
    // The row claims 2048 bytes but holds none, so code that went by the length alone would try to
    // make a header file.
    SetBlob(u"HeaderContent", db::Blob{}, 2048);
    const auto style = GetReportStyle(Data(), 1, &messages_);
    EXPECT_EQ(style->Subtitle, u"{项目名称}");
    EXPECT_EQ(style->Title, u"材料价差调整汇总表");
    EXPECT_TRUE(style->HeaderFileName.empty());
    EXPECT_TRUE(style->FooterFileName.empty());
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(WorkFiles(), 0);
}

TEST_F(StylesTest, NoRowGivesAnEmptyStyleAndAStoreRaises) {
    Data().Execute(u"DELETE FROM CCReports WHERE ReportID = 2");
    const auto style = GetReportStyle(Data(), 2, &messages_);
    for (const std::u16string* f : {&style->Subtitle, &style->Title, &style->PeriodDesc,
                                    &style->HeaderFileName, &style->FooterFileName})
        EXPECT_TRUE(f->empty());
    auto doc = EditorPage(u"{页码}");
    // Storing into a missing row raises and does not insert one, as the count of 0 shows. The
    // failed store must not leave a work file either.
    EXPECT_EQ(ErrorNumberOf([&] { SaveReportRegion(Data(), 2, *doc, true); }), mdlReport::ErrReport);
    EXPECT_EQ(Data().ExecuteScalar(u"SELECT COUNT(*) FROM CCReports WHERE ReportID = 2").AsLong(), 0);
    EXPECT_EQ(WorkFiles(), 0);
}

TEST_F(StylesTest, FooterStoredAndReadBackIsByteIdenticalAndLeavesTheHeader) {
    // Three bytes with a length of 77 are mismatched on purpose: if storing the footer rewrote
    // either header column, the checks below would notice.
    SetBlob(u"HeaderContent", db::Blob{1, 2, 3}, 77);
    auto doc = EditorPage(u"复核人：{复核人}");
    // The last argument picks the region: true stores the footer, from page 0 of the document.
    SaveReportRegion(Data(), 1, *doc, true);
    EXPECT_EQ(WorkFiles(), 0);

    const std::vector<uint8_t> region = doc->RegionFileBytes(0, tavorin::RegionFooter);
    db::Recordset rs = Data().OpenRecordset(u"SELECT * FROM CCReports WHERE ReportID = 1");
    // The length column holds the size of the region before compression, not the size of the
    // stored blob.
    EXPECT_EQ(rs[u"FooterContentLength"].GetValue().AsLong(), static_cast<int64_t>(region.size()));
    EXPECT_EQ(rs[u"HeaderContentLength"].GetValue().AsLong(), 77);
    EXPECT_EQ(rs[u"HeaderContent"].GetValue().AsBlob(), (db::Blob{1, 2, 3}));
    EXPECT_EQ(archive::Expand(rs[u"FooterContent"].GetValue().AsBlob()), region);

    // Declared outside the block so that the path outlives the style and can be checked after the
    // style's destructor has run.
    std::filesystem::path footer;
    {
        // The three header bytes are no archive, so they are cleared before the style is read. The
        // one work file counted below is then the footer's.
        SetBlob(u"HeaderContent", db::Blob{}, 0);
        const auto style = GetReportStyle(Data(), 1, &messages_);
        ASSERT_FALSE(style->FooterFileName.empty());
        EXPECT_TRUE(style->HeaderFileName.empty());
        footer = base::ToPath(style->FooterFileName);
        EXPECT_EQ(base::ReadFileBytes(footer), region);
        EXPECT_EQ(WorkFiles(), 1);
    }
    // The style ended and took its file with it.
    EXPECT_FALSE(std::filesystem::exists(footer));
    EXPECT_EQ(WorkFiles(), 0);
}

TEST_F(StylesTest, AStyleDeletesBothItsFilesAndNothingWhenNoneIsNamed) {
    const auto a = mdlFile::MakeTempFilePath(u"rptheader", true);
    const auto b = mdlFile::MakeTempFilePath(u"rptfooter", true);
    {
        // Putting a path into the style hands the file over to it: the destructor at the end of
        // this block deletes both.
        cRPTStyle style;
        style.HeaderFileName = base::FromPath(a);
        style.FooterFileName = base::FromPath(b);
    }
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    // This file lies in the work folder but no style names it, so it must survive the end of an
    // empty style.
    const auto other = mdlFile::MakeTempFilePath(u"region", false);
    { cRPTStyle empty; }
    EXPECT_TRUE(std::filesystem::exists(other));
}

// A stored archive with a second member beside "BillFile.bll" (a seed of the archive's fuzz target).
db::Blob TwoMembers() {
    return *base::ReadFileBytes(std::filesystem::path(FERLAN_SOURCE_DIR) /
                                "fuzz/seeds/member_archive/two_members.zip");
}

// A valid archive under the default member name; the truncated and checksum cases below damage a
// copy of it.
db::Blob GoodBlob() {
    return archive::Compress(EditorPage(u"x")->RegionFileBytes(0, tavorin::RegionFooter));
}

TEST_F(StylesTest, BadBlobsRaiseAndTheStyleShowsOneErrorBoxAndNoFile) {
    const std::pair<const char*, db::Blob> cases[] = {
        {"truncated",
         [] {
             db::Blob b = GoodBlob();
             // A ZIP keeps its directory at the end, so cutting the second half off loses it.
             b.resize(b.size() / 2);
             return b;
         }()},
        {"two members", TwoMembers()},
        {"wrong name", archive::Compress(std::vector<uint8_t>(10, 1), u"Other.bll")},
        {"bad checksum",
         [] {
             db::Blob b = GoodBlob();
             // The member's CRC-32, in its local header and in the directory entry.
             const std::size_t end = b.size() - 22;
             const std::size_t dir = std::size_t(b[end + 16]) | std::size_t(b[end + 17]) << 8 |
                                     std::size_t(b[end + 18]) << 16 | std::size_t(b[end + 19]) << 24;
             b[14] ^= 0x5a;
             b[dir + 16] ^= 0x5a;
             return b;
         }()},
        {"not a ZIP", db::Blob{'h', 'e', 'l', 'l', 'o'}},
    };
    // Each blob is tried at two levels. ReadSqliteBlob raises and leaves no target file;
    // GetReportStyle turns the same failure into one error box and still returns a style, with the
    // footer's name empty.
    for (const auto& [name, blob] : cases) {
        SCOPED_TRACE(name);
        SetBlob(u"FooterContent", blob, 500);
        db::Recordset rs = Data().OpenRecordset(u"SELECT FooterContent FROM CCReports WHERE ReportID = 1");
        const auto target = root_ / "out.region";
        EXPECT_EQ(ErrorNumberOf([&] { BlobContainer::ReadSqliteBlob(rs[0], target); }),
                  archive::ErrBadArchive);
        EXPECT_FALSE(std::filesystem::exists(target));

        // Cleared for each case, so that the count of one box below does not include earlier
        // cases.
        messages_.shown.clear();
        const auto style = GetReportStyle(Data(), 1, &messages_);
        EXPECT_TRUE(style->FooterFileName.empty());
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].title, u"Error[GetReportStyle]");
        EXPECT_EQ(WorkFiles(), 0);
    }
}

TEST_F(StylesTest, CopySqliteBlobCopiesTheBytesAsTheyAre) {
    // These bytes are no archive and contain a zero, so the copy must neither expand them nor stop
    // at the zero.
    SetBlob(u"HeaderContent", db::Blob{9, 8, 7, 0, 1}, 5);
    db::Recordset rs = Data().OpenRecordset(u"SELECT * FROM CCReports WHERE ReportID = 1");
    BlobContainer::CopySqliteBlob(rs[u"HeaderContent"], rs[u"FooterContent"]);
    // The copy changes the field in the open recordset; Update writes the row, which the separate
    // query below then reads.
    rs.Update();
    EXPECT_EQ(Data().ExecuteScalar(u"SELECT FooterContent FROM CCReports WHERE ReportID = 1").AsBlob(),
              (db::Blob{9, 8, 7, 0, 1}));
}

} // namespace
} // namespace ferlan::test
