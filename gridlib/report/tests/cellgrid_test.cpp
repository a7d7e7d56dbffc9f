// The compact cell grid: its cells read back as the plain records they stand
// for through any mix of writes and row and column edits, copies stay apart,
// and cells alike share one style, in a grid filled cell by cell and in one
// loaded from a file.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/mdlReport.h"
#include "platform/base/Text.h"

namespace tavorin {
namespace {

constexpr int32_t M = RegionMain;

// The region as plain records, row by row, edited as the document edits its
// grid: new rows copy the row before which they go, new columns the column
// that stood at their place (the default cell past the last), both without
// text; new lines by a count are default cells.
struct PlainGrid {
    // Each inner vector is one row and they must all have the same length, because Cols() looks at
    // the first row only and gives 0 for a grid without rows.
    std::vector<std::vector<RPTCellRecord>> cells; // [row][col]

    int32_t Rows() const { return static_cast<int32_t>(cells.size()); }
    int32_t Cols() const { return cells.empty() ? 0 : static_cast<int32_t>(cells[0].size()); }
    // Takes the record by value, so the source cell keeps its text. Only the text and the range
    // number are reset; fonts, colours, alignment and the tag stay with the copy.
    static RPTCellRecord Blank(RPTCellRecord c) {
        c.Text.clear();
        c.RangeID = -1;
        return c;
    }
    void SetCount(int32_t rows, int32_t cols) {
        // The row count is settled first, so added rows already have the new width. The loop below
        // then cuts or extends the rows that were there before, and cells inside both the old and
        // new sizes keep their values.
        cells.resize(static_cast<std::size_t>(rows), std::vector<RPTCellRecord>(static_cast<std::size_t>(cols),
                                                                                  mdlReport::DefaultCell()));
        for (auto& row : cells)
            row.resize(static_cast<std::size_t>(cols), mdlReport::DefaultCell());
    }
    void InsertRows(int32_t at, int32_t m) {
        // The blanked row is built before the insertion, which may move the rows it is read from.
        // All m new rows are copies of this one, and `at` must be an existing row.
        std::vector<RPTCellRecord> row;
        for (const RPTCellRecord& c : cells[static_cast<std::size_t>(at)])
            row.push_back(Blank(c));
        cells.insert(cells.begin() + at, static_cast<std::size_t>(m), row);
    }
    void InsertCols(int32_t at, int32_t m) {
        for (auto& row : cells) {
            std::vector<RPTCellRecord> added;
            // The new cells are gathered before the row changes, so every source index means an
            // old column. With 3 columns, at 2 and m 2, the first new cell copies column 2, while
            // the second would read column 3 and becomes a default cell.
            for (int32_t k = 0; k < m; ++k) {
                const int32_t source = at + k;
                added.push_back(Blank(source < static_cast<int32_t>(row.size()) ? row[static_cast<std::size_t>(source)]
                                                                                 : mdlReport::DefaultCell()));
            }
            row.insert(row.begin() + at, added.begin(), added.end());
        }
    }
    // Here and in DeleteCols, at + m must not pass the end, since erase does no range check.
    void DeleteRows(int32_t at, int32_t m) { cells.erase(cells.begin() + at, cells.begin() + at + m); }
    void DeleteCols(int32_t at, int32_t m) {
        for (auto& row : cells)
            row.erase(row.begin() + at, row.begin() + at + m);
    }
};

// The cell's fields and the bits of its singles, as the document gives them.
void ExpectSame(const RPTPages& doc, const PlainGrid& plain, const std::string& step) {
    // The sizes are checked first because the loops index by the plain grid's size. A failed
    // ASSERT leaves only this function, so a caller that must stop has to ask for the failure
    // itself.
    ASSERT_EQ(doc.RowsCount(0, M), plain.Rows()) << step;
    ASSERT_EQ(doc.ColsCount(0, M), plain.Cols()) << step;
    for (int32_t r = 0; r < plain.Rows(); ++r) {
        for (int32_t c = 0; c < plain.Cols(); ++c) {
            // Both records are copies, so zeroing their font sizes below changes neither grid.
            RPTCellRecord want = plain.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            RPTCellRecord got = doc.RegionRecord(0, M)->Cells(r, c);
            // Comparing bits lets a NaN match itself and tells 0.0 from -0.0, which differ only in
            // the sign bit and would pass as equal under ==.
            ASSERT_EQ(std::bit_cast<uint32_t>(got.FontSize), std::bit_cast<uint32_t>(want.FontSize))
                << step << " cell " << r << "," << c;
            got.FontSize = want.FontSize = 0; // a NaN is unequal to itself
            ASSERT_TRUE(got == want) << step << " cell " << r << "," << c << " text "
                                     << base::Utf16ToUtf8(got.Text) << " / " << base::Utf16ToUtf8(want.Text);
            // The size is read a second time through the document's own accessor. The expected
            // value comes from the plain grid again because `want` has been zeroed by now.
            ASSERT_EQ(std::bit_cast<uint32_t>(doc.FontSize(0, M, r, c)),
                      std::bit_cast<uint32_t>(plain.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].FontSize))
                << step << " cell " << r << "," << c;
        }
    }
}

// Each step draws one edit, applies it to the document and to the plain grid, and compares every
// cell, so a write that disturbs a neighbour shows at the step that did it.
TEST(CellGrid, RandomEditsMatchPlainRecords) {
    mdlReport::InitReportDefaults();
    RPTPages doc;
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    doc.SetRowsCount(0, M, 4);
    doc.SetColsCount(0, M, 3);
    PlainGrid plain;
    plain.SetCount(4, 3);
    // With a fixed seed std::mt19937 gives the same numbers everywhere, so the step number in a
    // message is enough to find a failure again. The plain modulo keeps that true, as the standard
    // distributions may differ between libraries.
    std::mt19937 rng(7301);
    // Gives 0 to n - 1; n must be above zero, which the lower limits on rows and columns below
    // ensure.
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    const std::u16string fonts[] = {u"宋体", u"黑体", u"Arial"};
    // Both zeros and a NaN are included because they are where comparing by value and comparing by
    // bits part ways.
    const float sizes[] = {9.0f, 10.5f, 0.0f, -0.0f, std::nanf("")};
    for (int step = 0; step < 4000; ++step) {
        const int32_t rows = plain.Rows(), cols = plain.Cols();
        const int32_t r = pick(rows), c = pick(cols);
        // This reference is good only until the plain grid changes shape. The cases that insert,
        // delete or resize therefore work through r, c and the counts and leave it alone.
        RPTCellRecord& cell = plain.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        std::string what;
        // Text takes three of the fourteen numbers and bold two, so the grid is rewritten more
        // often than it is reshaped.
        switch (pick(14)) {
        case 0:
        case 1:
        case 2: {
            // Only 50 different longer texts exist, so equal texts turn up in several cells. An
            // empty text may still get the two characters below, which gives a short text that is
            // not ASCII.
            std::u16string text = pick(4) == 0 ? u"" : base::U16("a longer text " + std::to_string(pick(50)));
            if (pick(3) == 0)
                text += u"钢筋";
            doc.SetText(0, M, r, c, text);
            cell.Text = text;
            what = "text";
            break;
        }
        case 3:
        case 4: {
            const bool bold = pick(2) == 0;
            doc.SetFontBold(0, M, r, c, bold);
            cell.FontBold = bold;
            what = "bold";
            break;
        }
        case 5: {
            const int32_t color = pick(3) * 255;
            doc.SetForeColor(0, M, r, c, color);
            cell.ForeColor = color;
            what = "colour";
            break;
        }
        case 6: {
            const std::u16string& font = fonts[pick(3)];
            doc.SetFontName(0, M, r, c, font);
            cell.FontName = font;
            what = "font";
            break;
        }
        case 7: {
            const float size = sizes[pick(5)];
            doc.SetFontSize(0, M, r, c, size);
            cell.FontSize = size;
            what = "size";
            break;
        }
        case 8: {
            // The tag is either empty or one of the numbers -1, 0 and 1, so an empty tag has to
            // stay distinct from a zero.
            const Variant tag = pick(2) == 0 ? Variant{} : Variant{static_cast<double>(pick(3)) - 1.0};
            doc.SetTag(0, M, r, c, tag);
            cell.Tag = tag;
            what = "tag";
            break;
        }
        case 9: {
            // A whole column formatted one cell at a time.
            const auto align = static_cast<xCellHorzAlignConstants>(pick(3));
            for (int32_t row = 0; row < rows; ++row) {
                doc.SetHorzAlign(0, M, row, c, align);
                plain.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)].HorzAlign = align;
            }
            what = "column align";
            break;
        }
        case 10: {
            const int32_t m = 1 + pick(2);
            // When rows are drawn but would pass 12, the step tries columns instead. With 11 rows,
            // 9 columns and m 2 neither fits, so nothing is edited and the comparison runs with an
            // empty name.
            if (pick(2) == 0 && rows + m <= 12) {
                doc.InsertRows(0, M, r, m);
                plain.InsertRows(r, m);
                what = "insert rows";
            } else if (cols + m <= 10) {
                // `at` may equal the column count, which appends. Rows are inserted only before an
                // existing row r, because the plain grid copies that row.
                const int32_t at = pick(cols + 1);
                doc.InsertCols(0, M, at, m);
                plain.InsertCols(at, m);
                what = "insert cols";
            }
            break;
        }
        case 11: {
            // Two rows and two columns always remain, so pick is never given zero and Cols() has a
            // row to look at.
            if (pick(2) == 0 && rows > 2) {
                doc.DeleteRows(0, M, r, 1);
                plain.DeleteRows(r, 1);
                what = "delete row";
            } else if (cols > 2) {
                doc.DeleteCols(0, M, c, 1);
                plain.DeleteCols(c, 1);
                what = "delete col";
            }
            break;
        }
        case 12: {
            // Gives 2 to 9, so a count may shrink, grow or stay the same, and it also cuts back a
            // grid that insertions have taken to 12 rows or 10 columns.
            const int32_t n = 2 + pick(8);
            if (pick(2) == 0) {
                doc.SetRowsCount(0, M, n);
                plain.SetCount(n, cols);
                what = "rows count";
            } else {
                doc.SetColsCount(0, M, n);
                plain.SetCount(rows, n);
                what = "cols count";
            }
            break;
        }
        case 13: {
            // A copy edited apart, and a save loaded back.
            RPTPages copy = doc;
            // The copy is changed in the very cell just drawn, in its text and in its format. Had
            // it still shared storage with the document, the comparison that follows would see it.
            copy.SetText(0, M, r, c, u"copy");
            copy.SetFontItalic(0, M, r, c, !doc.FontItalic(0, M, r, c));
            ExpectSame(doc, plain, "copy edited, step " + std::to_string(step));
            RPTPages loaded;
            loaded.LoadPagesFromBytes(doc.PagesFileBytes());
            ExpectSame(loaded, plain, "loaded, step " + std::to_string(step));
            // Beyond equal cells, saving the loaded document must give the same bytes again, so a
            // load and save round trip adds or reorders nothing.
            EXPECT_EQ(loaded.PagesFileBytes(), doc.PagesFileBytes()) << "step " << step;
            what = "copy and load";
            break;
        }
        }
        ExpectSame(doc, plain, what + ", step " + std::to_string(step));
        // The ASSERTs in ExpectSame end only that function. Without this check the loop would go
        // on and report the same difference at each later step; it also catches failures from the
        // copy and load case.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The style index of every cell of the region.
std::vector<uint32_t> Styles(const RPTPages& doc, int32_t page) {
    std::vector<uint32_t> styles;
    for (const RPTGridCell& cell : doc.RegionRecord(page, M)->Cells.Storage())
        styles.push_back(cell.Style);
    return styles;
}

// The first column's cells differ in text alone, so sharing a style there shows that text is no
// part of it. In the second column each cell gets its format in two writes and must still end at
// the common style.
TEST(CellGrid, CellsAlikeShareOneStyle) {
    RPTPages doc;
    for (int32_t p = 0; p < 2; ++p) {
        doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
        doc.SetRowsCount(p, M, 20);
        doc.SetColsCount(p, M, 2);
        for (int32_t r = 0; r < 20; ++r) {
            doc.SetText(p, M, r, 0, base::U16(std::to_string(r)));
            doc.SetFontBold(p, M, r, 1, true);
            doc.SetHorzAlign(p, M, r, 1, xHorzRight);
        }
    }
    // One style for the first column, another for the second.
    auto expectTwo = [](const std::vector<uint32_t>& styles, const char* which) {
        // Relies on the storage running column by column: with 20 rows, entries 0 to 19 are column
        // 0 and 20 to 39 are column 1, so cell (5, 1) is entry 25.
        for (std::size_t i = 1; i < 20; ++i) {
            EXPECT_EQ(styles[i], styles[0]) << which << ", column 0, cell " << i;
            EXPECT_EQ(styles[20 + i], styles[20]) << which << ", column 1, cell " << i;
        }
        EXPECT_NE(styles[0], styles[20]) << which;
    };
    expectTwo(Styles(doc, 0), "filled");
    RPTPages loaded;
    loaded.LoadPagesFromBytes(doc.PagesFileBytes());
    expectTwo(Styles(loaded, 0), "loaded");
    // The pages of one file share the styles themselves.
    EXPECT_EQ(&loaded.RegionRecord(0, M)->Cells.Style(loaded.RegionRecord(0, M)->Cells.Cell(5, 1)),
              &loaded.RegionRecord(1, M)->Cells.Style(loaded.RegionRecord(1, M)->Cells.Cell(5, 1)));
    // Shared styles must not mix up the cells: the second page still gives its own format and the
    // text written to its row 7.
    EXPECT_TRUE(loaded.FontBold(1, M, 5, 1));
    EXPECT_EQ(loaded.Text(1, M, 7, 0), u"7");
}

} // namespace
} // namespace tavorin
