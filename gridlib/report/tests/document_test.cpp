// The document, its pages and regions: creation, insertion, deletion, the
// reserved page slots, the predefined regions and the index checks.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "platform/base/Text.h"

namespace tavorin {
namespace {

// Walks the pages in use, not the slots, so reserved slots and stale copies left by a deletion do
// not show up in the keys.
std::vector<std::string> PageKeys(const RPTPages& doc) {
    std::vector<std::string> keys;
    for (int32_t p = 0; p < doc.PagesCount(); ++p)
        keys.push_back(base::Utf16ToUtf8(doc.Page_Key(p)));
    return keys;
}

// Appends one grid page per key, in the order given; -2 as the last argument means "after the last
// page".
void AddKeyed(RPTPages& doc, std::initializer_list<const char16_t*> keys) {
    for (const char16_t* k : keys)
        doc.AddNewPage(xRPTPageGridRegion, k, false, -2);
}

// One row of the table: a call on a fresh document, and the state expected after it. A case that
// tests no return value gives back 0 from its lambda.
struct PageCase {
    const char* name;
    // Acts on a new document; gives the result of the call under test.
    std::function<int32_t(RPTPages&)> act;
    int32_t result;
    int32_t pagesCount;
    // The size of the page array. It can exceed pagesCount, because reserved slots and slots
    // vacated by a deletion stay allocated.
    int32_t slots;
    std::vector<std::string> keys;
};

class PageOperations : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageOperations, GiveTheIndexAndTheArrayShape) {
    const PageCase& c = GetParam();
    RPTPages doc;
    // The call runs first; the counts and keys below describe the document it leaves behind.
    EXPECT_EQ(c.act(doc), c.result);
    EXPECT_EQ(doc.PagesCount(), c.pagesCount);
    EXPECT_EQ(doc.PageSlotsCount(), c.slots);
    EXPECT_EQ(PageKeys(doc), c.keys);
}

const PageCase PageCases[] = {
    {"AppendRepeated",
     [](RPTPages& d) {
         d.AddNewPage(xRPTPageGridRegion, u"a", false, -2);
         d.AddNewPage(xRPTPageGridRegion, u"b", false, -2);
         return d.AddNewPage(xRPTPageGridRegion, u"c", false, -2);
     },
     2,
     3,
     3,
     {"a", "b", "c"}},
    {"InsertBeforeTheFirst",
     [](RPTPages& d) {
         AddKeyed(d, {u"a", u"b", u"c"});
         // -1 puts the page in front: "k" takes index 0 and the three existing pages move up by
         // one.
         return d.AddNewPage(xRPTPageComposingText, u"k", true, -1);
     },
     0,
     4,
     4,
     {"k", "a", "b", "c"}},
    {"AfterTheLastAppends",
     [](RPTPages& d) {
         AddKeyed(d, {u"a", u"b"});
         // An index from 0 up means "after that page". Page 1 is the last of two, so the new page
         // gets index 2, as if it had been appended.
         return d.AddNewPage(xRPTPageGridRegion, u"k", false, 1);
     },
     2,
     3,
     3,
     {"a", "b", "k"}},
    {"InsertMultiPagesAfterTheFirst",
     [](RPTPages& d) {
         AddKeyed(d, {u"a", u"b"});
         // Three pages go in after page 0 and take indexes 1 to 3, which moves "b" from 1 to 4.
         // The result is the index of the first new page, and the new pages have empty keys.
         return d.InsertMultiPages(3, xRPTPageGridRegion, false, 0);
     },
     1,
     5,
     5,
     {"a", "", "", "", "b"}},
    {"InsertMultiPagesLast",
     [](RPTPages& d) {
         AddKeyed(d, {u"a"});
         // -5 appends just as -2 does. With one page present, the new pages take indexes 1 and 2
         // and the result is 1.
         return d.InsertMultiPages(2, xRPTPageGridRegion, false, -5);
     },
     1,
     3,
     3,
     {"a", "", ""}},
    {"ReservedSlotsAreUsedFirst",
     [](RPTPages& d) {
         // Initialize reserves slots without adding pages. The five pages fill the five slots, so
         // the array does not grow.
         d.Initialize(5);
         AddKeyed(d, {u"1", u"2", u"3", u"4", u"5"});
         return d.PageSlotsCount();
     },
     5,
     5,
     5,
     {"1", "2", "3", "4", "5"}},
    {"BeyondTheReservedSlotsGrows",
     [](RPTPages& d) {
         d.Initialize(5);
         AddKeyed(d, {u"1", u"2", u"3", u"4", u"5"});
         // With all five reserved slots taken, the sixth page makes the array grow to six and gets
         // index 5.
         return d.AddNewPage(xRPTPageGridRegion, u"6", false, -2);
     },
     5,
     6,
     6,
     {"1", "2", "3", "4", "5", "6"}},
    {"DeleteTheOnlyPageReleasesTheArray",
     [](RPTPages& d) {
         AddKeyed(d, {u"a"});
         // Nothing was reserved here, so removing the only page leaves no slots at all; compare
         // the next case, where Initialize(3) keeps three.
         d.DeletePage(0);
         return 0;
     },
     0,
     0,
     0,
     {}},
    {"DeleteKeepsTheReservedSlots",
     [](RPTPages& d) {
         d.Initialize(3);
         AddKeyed(d, {u"a"});
         d.DeletePage(0);
         return 0;
     },
     0,
     0,
     3,
     {}},
    {"DeleteInTheMiddleKeepsTheArraySize",
     [](RPTPages& d) {
         AddKeyed(d, {u"a", u"b", u"c"});
         // "b" and "c" move down to 0 and 1, while the array keeps its three slots.
         d.DeletePage(0);
         return 0;
     },
     0,
     2,
     3,
     {"b", "c"}},
    {"ClearKeepsTheReservedSlotsEmpty",
     [](RPTPages& d) {
         d.Initialize(2);
         AddKeyed(d, {u"a", u"b", u"c", u"d"});
         d.Clear();
         // Four pages had grown the array past the two reserved slots; Clear brings it back to
         // two. The sum of the region counts is 0 only if both slots hold blank records again.
         return d.PageSlot(0)->RegionsCount + d.PageSlot(1)->RegionsCount;
     },
     0,
     0,
     2,
     {}},
    {"AddNewRegionFollowsThePredefinedOnes",
     [](RPTPages& d) {
         AddKeyed(d, {u"a"});
         // A new page already has regions 0 to 5, so the first one added gets index 6.
         return d.AddNewRegion(0, u"Extra", true, 100, 200, 3, 4, 300, 1000);
     },
     6,
     1,
     1,
     {"a"}},
    // Out of range: nothing changes.
    {"AfterPastTheEndIsRefused",
     [](RPTPages& d) {
         AddKeyed(d, {u"a"});
         // With one page, 0 is the last valid "after" index. Index 1 gives -1 and adds nothing.
         return d.AddNewPage(xRPTPageGridRegion, u"k", false, 1);
     },
     -1,
     1,
     1,
     {"a"}},
    {"NoPagesInsertedIsRefused",
     [](RPTPages& d) {
         AddKeyed(d, {u"a"});
         return d.InsertMultiPages(0, xRPTPageGridRegion, false, -2);
     },
     -1,
     1,
     1,
     {"a"}},
    {"DeletingAMissingPageDoesNothing",
     [](RPTPages& d) {
         AddKeyed(d, {u"a"});
         // Both calls name a page that does not exist, one past the end and one below zero. The
         // region added to missing page 3 then gives the -1 expected.
         d.DeletePage(1);
         d.DeletePage(-1);
         return d.AddNewRegion(3, u"x", false, 0, 0, 1, 1, 1, 1);
     },
     -1,
     1,
     1,
     {"a"}},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Pages, PageOperations, ::testing::ValuesIn(PageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Document, NewDocumentDefaults) {
    RPTPages doc;
    EXPECT_EQ(doc.PagesCount(), 0);
    EXPECT_EQ(doc.PageSlotsCount(), 0);
    EXPECT_FLOAT_EQ(doc.PageWidth(), 16839.9f);
    EXPECT_FLOAT_EQ(doc.PageHeight(), 11907.0f);
    EXPECT_FLOAT_EQ(doc.BindingDistance(), 567.0f);
    EXPECT_FLOAT_EQ(doc.PageFontWidthScale(), 1.0f);
    EXPECT_FLOAT_EQ(doc.ComposingTextLineSpan(), 0.5f);
    EXPECT_EQ(doc.BindingPosition(), xBindingPositionAuto);
    EXPECT_EQ(doc.Orientation(), xRPTLandScape);
}

TEST(Document, NewPageIsTheDefaultPageWithSixRegions) {
    RPTPages doc;
    ASSERT_EQ(doc.AddNewPage(xRPTPageGridRegion, u"", false, -2), 0);
    // The expected font comes from the same function the report uses, so no font name is fixed
    // here. The check that it is not empty keeps the later comparison from matching two empty
    // names.
    const std::u16string font = mdlReport::ReportDefaultFontName();
    EXPECT_FALSE(font.empty());
    EXPECT_EQ(doc.Page_RegionsCount(0), 6);
    const char16_t* keys[] = {u"Title1", u"Title2", u"Title3", u"Header", u"Main", u"Footer"};
    for (int32_t r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(doc.Region_Key(0, r), keys[r]);
        // Of the six regions, only Main, at index 4, starts with grid lines.
        EXPECT_EQ(doc.Region_GridLines(0, r), r == 4);
        EXPECT_EQ(doc.Region_GridColor(0, r), 0x626262);
        EXPECT_FLOAT_EQ(doc.Region_BorderLineWidthBymm(0, r), 0.4f);
        EXPECT_FLOAT_EQ(doc.Region_InsideLineWidthBymm(0, r), 0.1f);
        EXPECT_EQ(doc.RowsCount(0, r), 0);
        EXPECT_EQ(doc.ColsCount(0, r), 0);
    }
    EXPECT_TRUE(doc.Page_LayoutChanged(0));
    EXPECT_FALSE(doc.Page_Empty(0));
    EXPECT_FLOAT_EQ(doc.Page_OffsetL(0), 850.5f);
    EXPECT_FLOAT_EQ(doc.Page_OffsetB(0), 850.5f);
    EXPECT_EQ(doc.Page_BackColor(0), 0xFFFFFF);
    EXPECT_EQ(doc.Page_ComposingFontName(0), font);
    EXPECT_FLOAT_EQ(doc.Page_ComposingFontSize(0), 9.0f);
    EXPECT_FLOAT_EQ(doc.Page_ComposingTitleFontSize(0), 18.0f);
    EXPECT_TRUE(doc.Page_ComposingTitleFontBold(0));
    EXPECT_FALSE(doc.Page_ComposingFontBold(0));
    EXPECT_EQ(doc.Page_PageType(0), xRPTPageGridRegion);
}

TEST(Document, InsertedPagesCarryTypeAndEmptyFlag) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"a", false, -2);
    doc.AddNewPage(xRPTPageComposingText, u"k", true, -1);
    EXPECT_EQ(doc.Page_PageType(0), xRPTPageComposingText);
    EXPECT_TRUE(doc.Page_Empty(0));
    EXPECT_EQ(doc.Page_PageType(1), xRPTPageGridRegion);
    EXPECT_FALSE(doc.Page_Empty(1));
    // "k" went in front and moved "a" to index 1, so the two pages inserted after index 1 are
    // pages 2 and 3.
    doc.InsertMultiPages(2, xRPTPageComposingText, true, 1);
    EXPECT_EQ(doc.Page_PageType(2), xRPTPageComposingText);
    EXPECT_TRUE(doc.Page_Empty(3));
    EXPECT_EQ(doc.Page_RegionsCount(3), 6);
}

TEST(Document, DeletedPageLeavesACopyOfTheLastInTheVacatedSlot) {
    RPTPages doc;
    AddKeyed(doc, {u"a", u"b", u"c"});
    doc.DeletePage(0);
    ASSERT_EQ(doc.PageSlotsCount(), 3);
    // Slot 2 lies past the two pages left, so it is read through PageSlot. "c" is now both page 1
    // and the leftover in slot 2.
    EXPECT_EQ(doc.PageSlot(2)->Key, u"c");
}

TEST(Document, AddedRegionHasDefaultCellsAndTheSizesGiven) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    // Lays the page out first, so that the changed flag checked below comes from AddNewRegion and
    // not from the page's creation.
    doc.RecalcLayout(0);
    ASSERT_EQ(doc.AddNewRegion(0, u"Extra", true, 100, 200, 3, 4, 300, 1000), 6);
    EXPECT_TRUE(doc.Page_LayoutChanged(0));
    const RPTRegionRecord* g = doc.RegionRecord(0, 6);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Key, u"Extra");
    EXPECT_TRUE(g->GridLines);
    EXPECT_FLOAT_EQ(g->Left, 100);
    EXPECT_FLOAT_EQ(g->Top, 200);
    EXPECT_EQ(g->RowsCount, 3);
    EXPECT_EQ(g->ColsCount, 4);
    // The height and width tables have one entry more than there are rows and columns, and that
    // last entry is 0: three heights of 300 and a 0, four widths of 1000 and a 0.
    EXPECT_EQ(testing::Render(doc, 0, 6),
              "D D D D | D D D D | D D D D ; ranges ; h 300 300 300 0 ; w 1000 1000 1000 1000 0");
    // The cell table has no such extra entry: 3 rows by 4 columns give exactly 12 cells.
    EXPECT_EQ(g->Cells.Storage().size(), 12u);
}

// If either count is 0, the region renders with no cells, heights or widths, even though the other
// count was given.
TEST(Document, AddedRegionWithoutRowsOrColumnsIgnoresTheSizes) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    doc.AddNewRegion(0, u"A", false, 0, 0, 0, 4, 300, 1000);
    doc.AddNewRegion(0, u"B", false, 0, 0, 3, 0, 300, 1000);
    EXPECT_EQ(testing::Render(doc, 0, 6), " ; ranges ; h ; w");
    EXPECT_EQ(testing::Render(doc, 0, 7), " ; ranges ; h ; w");
}

// The key is matched without regard to case. An unknown or empty key gives 0, which is also the
// index of Title1.
TEST(Document, RegionIndexByKey) {
    EXPECT_EQ(RPTPages::GetRegionIndexByKey(u"mAiN"), 4);
    EXPECT_EQ(RPTPages::GetRegionIndexByKey(u"Footer"), 5);
    EXPECT_EQ(RPTPages::GetRegionIndexByKey(u"TITLE3"), 2);
    EXPECT_EQ(RPTPages::GetRegionIndexByKey(u"Extra"), 0);
    EXPECT_EQ(RPTPages::GetRegionIndexByKey(u""), 0);
}

TEST(Document, OutOfRangeReadsAreEmptyAndWritesChangeNothing) {
    RPTPages doc;
    // The grid is 2 by 2 on page 0, so row 2, column -1, page 1 and region 9 below each miss it in
    // a different way.
    testing::AddFilledPage(doc, 2, 2);
    const std::string before = testing::Render(doc, 0, RegionMain);
    doc.SetText(0, RegionMain, 2, 0, u"x");
    doc.SetText(0, RegionMain, 0, -1, u"x");
    doc.SetText(1, RegionMain, 0, 0, u"x");
    doc.SetText(0, 9, 0, 0, u"x");
    doc.SetRowHeight(0, RegionMain, 3, 5);
    doc.SetPage_Key(1, u"x");
    doc.SetRegion_Key(0, 6, u"x");
    doc.InsertRows(0, RegionMain, 2, 1);
    doc.InsertCols(0, RegionMain, 3, 1);
    // Row 1 exists, but the deletion would reach past the last row. It is refused whole, not cut
    // down to the rows that exist.
    doc.DeleteRows(0, RegionMain, 1, 2);
    doc.DeleteCols(0, RegionMain, -1, 1);
    // The first range ends on row 2, outside the grid; the second ends on row 0, above its start
    // on row 1. Both give a variant holding its first alternative, and no range is added.
    EXPECT_TRUE(doc.AddRange(0, RegionMain, 0, 0, 2, 1).index() == 0);
    EXPECT_TRUE(doc.AddRange(0, RegionMain, 1, 0, 0, 1).index() == 0);
    EXPECT_EQ(testing::Render(doc, 0, RegionMain), before);
    EXPECT_EQ(doc.Text(0, RegionMain, 2, 0), u"");
    EXPECT_EQ(doc.Text(-1, RegionMain, 0, 0), u"");
    // A cell outside the grid gives -1 here, while the texts give an empty string and the counts
    // and sizes give 0.
    EXPECT_EQ(doc.RangeID(0, RegionMain, 5, 5), -1);
    EXPECT_EQ(doc.RowsCount(0, 6), 0);
    EXPECT_FLOAT_EQ(doc.RowHeight(0, RegionMain, 2), 0);
    EXPECT_EQ(doc.Page_Key(3), u"");
    EXPECT_EQ(doc.Range_EndRow(0, RegionMain, 0), 0);
    EXPECT_EQ(doc.GetRegionRowTextArray(0, RegionMain, 2), u"");
}

} // namespace
} // namespace tavorin
