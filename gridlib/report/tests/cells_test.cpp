// Cell properties: defaults of new cells, the merged-range rule for every
// property, addressing by region key and values kept as given.
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/report/tests/ReportTestSupport.h"

namespace tavorin {
namespace {

constexpr int32_t M = RegionMain;

// A value that differs from `v`.
template <class T>
T Other(const T& v) {
    // The branches are chosen at compile time, since `v + 7` would not compile for a string or a
    // Variant. The Variant branch ignores `v`, so its result differs only while the tag is not
    // already that text.
    if constexpr (std::is_same_v<T, bool>)
        return !v;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(static_cast<int>(v) + 5);
    else if constexpr (std::is_same_v<T, std::u16string>)
        return v + u"x";
    else if constexpr (std::is_same_v<T, Variant>)
        return Variant{std::u16string(u"tag")};
    else
        return static_cast<T>(v + 7);
}

TEST(Cells, NewCellsAreDefaultCells) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    doc.SetRowsCount(0, M, 2);
    doc.SetColsCount(0, M, 2);
    // -1 marks a cell that belongs to no merged range; ranges are numbered from 0.
    EXPECT_EQ(doc.RangeID(0, M, 1, 1), -1);
    EXPECT_EQ(doc.Text(0, M, 1, 1), u"");
    EXPECT_TRUE(doc.RightBorderLine(0, M, 1, 1));
    EXPECT_TRUE(doc.BottomBorderLine(0, M, 1, 1));
    EXPECT_EQ(doc.VertAlign(0, M, 1, 1), xVertCenter);
    EXPECT_EQ(doc.HorzAlign(0, M, 1, 1), xHorzLeft);
    EXPECT_FLOAT_EQ(doc.FontSize(0, M, 1, 1), 9.0f);
    EXPECT_FLOAT_EQ(doc.CellFontWidthScale(0, M, 1, 1), 1.0f);
    EXPECT_EQ(doc.FontName(0, M, 1, 1), mdlReport::ReportDefaultFontName());
    EXPECT_TRUE(IsEmpty(doc.Tag(0, M, 1, 1)));
}

// Every property of a merged cell is the range's: set through one corner,
// read through the other; the cells' own values come back on dissolving.
TEST(Cells, EveryPropertyOfAMergedCellIsTheRanges) {
    RPTPages doc;
    // The range covers rows 0 to 1 and columns 0 to 2, so (0, 0) and (1, 2) are its opposite
    // corners, (1, 1) lies inside and (2, 2) outside.
    testing::AddFilledPage(doc, 3, 3, {{0, 0, 1, 2}});
    EXPECT_EQ(doc.RangeID(0, M, 1, 1), 0);
// The included list expands this block once per property. It notes both corners' stored values,
// writes through the far corner, and reads the new value back from two other cells of the range.
// The records in the grid must stay as they were, and the cell outside must still show its own
// value. The trace names the property in a failure.
#define RPT_CELL_PROPERTY(type, name)                                                                        \
    {                                                                                                        \
        SCOPED_TRACE(#name);                                                                                 \
        const type own00 = doc.RegionRecord(0, M)->Cells(0, 0).name;                                         \
        const type own12 = doc.RegionRecord(0, M)->Cells(1, 2).name;                                         \
        const type shared = Other(doc.name(0, M, 1, 2));                                                     \
        doc.Set##name(0, M, 1, 2, shared);                                                                   \
        EXPECT_EQ(doc.name(0, M, 0, 0), shared);                                                             \
        EXPECT_EQ(doc.name(0, M, 1, 1), shared);                                                             \
        EXPECT_EQ(doc.RegionRecord(0, M)->Cells(1, 2).name, own12);                                          \
        EXPECT_EQ(doc.RegionRecord(0, M)->Cells(0, 0).name, own00);                                          \
        EXPECT_EQ(doc.name(0, M, 2, 2), doc.RegionRecord(0, M)->Cells(2, 2).name);                           \
    }
#include "gridlib/report/RPTCellProperties.inc"
#undef RPT_CELL_PROPERTY
    const RPTCellRecord own00 = doc.RegionRecord(0, M)->Cells(0, 0);
    // The rectangle is a single inner cell, yet the whole range goes: both corners show their own
    // texts again below.
    doc.DissolveRangesInRect(0, M, 1, 1, 1, 1);
    EXPECT_EQ(doc.RangeID(0, M, 1, 1), -1);
    EXPECT_EQ(doc.Text(0, M, 0, 0), u"r0c0");
    EXPECT_EQ(doc.FontBold(0, M, 0, 0), own00.FontBold);
    EXPECT_EQ(doc.Text(0, M, 1, 2), u"r1c2");
}

TEST(Cells, SnapshotOfAMergedCellIsTheRanges) {
    RPTPages doc;
    testing::AddFilledPage(doc, 2, 2, {{0, 0, 1, 1}});
    doc.SetFontBold(0, M, 1, 1, true);
    RPTCell s;
    doc.GetCellFormat(s, 0, M, 1, 1);
    // The snapshot is taken at (1, 1) but carries the text of the top left cell, which the range
    // shows for all its cells.
    EXPECT_EQ(s.Text, u"r0c0");
    EXPECT_TRUE(s.FontBold);
    EXPECT_EQ(s.ForeColor, 0);
}

TEST(Cells, ByRegionKey) {
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    // Both regions need a cell before anything can be written: region 5 is the one the footer key
    // leads to, and region 0 is read in the parameter checks at the end.
    for (int32_t r : {0, 5}) {
        doc.SetRowsCount(0, r, 1);
        doc.SetColsCount(0, r, 1);
    }
    doc.AddNewRegion(0, u"Extra", false, 0, 0, 1, 1, 100, 100);
    // Three spellings must reach the same region, so keys are matched without regard to case. Each
    // pass writes its own spelling as the text, so a value left from the pass before cannot
    // satisfy the check.
    for (const char16_t* key : {u"footer", u"Footer", u"FOOTER"}) {
        doc.SetTextByRegionKey(0, key, 0, 0, key);
        EXPECT_EQ(doc.Text(0, 5, 0, 0), key);
        EXPECT_EQ(doc.TextByRegionKey(0, key, 0, 0), key);
    }
    doc.SetParameterByRegionKey(0, u"Extra", 0, 0, u"p");
    EXPECT_EQ(doc.Parameter(0, 0, 0, 0), u"p");
    EXPECT_EQ(doc.Parameter(0, 6, 0, 0), u"");
    EXPECT_EQ(doc.ParameterByRegionKey(0, u"Extra", 0, 0), u"p");
}

TEST(Cells, ValuesAreKeptAsGiven) {
    RPTPages doc;
    testing::AddFilledPage(doc, 1, 1);
    // Cast from bare numbers to show that the setters neither clamp nor replace a value.
    doc.SetHorzAlign(0, M, 0, 0, static_cast<xCellHorzAlignConstants>(7));
    doc.SetEditType(0, M, 0, 0, static_cast<xCellEditTypeContants>(5));
    EXPECT_EQ(doc.HorzAlign(0, M, 0, 0), 7);
    EXPECT_EQ(doc.EditType(0, M, 0, 0), 5);
    doc.SetTag(0, M, 0, 0, Variant{std::u16string(u"abc")});
    Variant tag = doc.Tag(0, M, 0, 0);
    EXPECT_EQ(std::get<std::u16string>(tag), u"abc");
    // Changes only the local copy; the next read must still find the document's own text.
    std::get<std::u16string>(tag) = u"changed";
    EXPECT_EQ(std::get<std::u16string>(doc.Tag(0, M, 0, 0)), u"abc");
}

} // namespace
} // namespace tavorin
