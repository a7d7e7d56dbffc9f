/*
 * Builds small report pages with predictable contents and prints a region's grid as one line of
 * text. AddFilledPage gives each row, column and cell a value derived from its index, so that a
 * moved or lost one shows in the output of Render. SizeMainGrid replaces those sizes with uniform
 * ones and lays the page out, which AddFilledPage leaves to its caller.
 */
#include "gridlib/report/tests/ReportTestSupport.h"

#include <sstream>

#include "gridlib/report/mdlReport.h"
#include "platform/base/Text.h"

namespace tavorin::testing {

void SizeMainGrid(RPTPages& doc, int32_t page, float offsets, float rowHeight, float colWidth) {
    constexpr int32_t Main = 4;
    // Pointers to the four setters let one loop give each offset the same value.
    for (auto set : {&RPTPages::SetPage_OffsetL, &RPTPages::SetPage_OffsetT, &RPTPages::SetPage_OffsetR,
                     &RPTPages::SetPage_OffsetB})
        (doc.*set)(page, offsets);
    for (int32_t i = 0; i < doc.Region_RowsCount(page, Main); ++i)
        doc.SetRowHeight(page, Main, i, rowHeight);
    for (int32_t i = 0; i < doc.Region_ColsCount(page, Main); ++i)
        doc.SetColWidth(page, Main, i, colWidth);
    doc.RecalcLayout(page);
}

int32_t AddFilledPage(RPTPages& doc, int32_t rows, int32_t cols, const std::vector<RangeSpec>& ranges) {
    const int32_t p = doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    const int32_t g = RegionMain;
    doc.SetRowsCount(p, g, rows);
    doc.SetColsCount(p, g, cols);
    for (int32_t r = 0; r < rows; ++r) {
        doc.SetRowHeight(p, g, r, static_cast<float>(100 + r));
        for (int32_t c = 0; c < cols; ++c) {
            doc.SetText(p, g, r, c, base::U16("r" + std::to_string(r) + "c" + std::to_string(c)));
            // Cell (2, 3) gets 23. The numbers stay distinct only up to ten columns.
            doc.SetForeColor(p, g, r, c, 10 * r + c);
        }
    }
    for (int32_t c = 0; c < cols; ++c)
        doc.SetColWidth(p, g, c, static_cast<float>(1000 + c));
    for (const RangeSpec& s : ranges)
        doc.AddRange(p, g, s[0], s[1], s[2], s[3]);
    return p;
}

std::string Render(const RPTPages& doc, int32_t page, int32_t region) {
    const RPTRegionRecord* g = doc.RegionRecord(page, region);
    if (!g)
        return "no region";
    std::ostringstream out;
    for (int32_t r = 0; r < g->Cells.Rows(); ++r) {
        if (r > 0)
            out << " | ";
        for (int32_t c = 0; c < g->Cells.Cols(); ++c) {
            if (c > 0)
                out << ' ';
            const RPTCellRecord& cell = g->Cells(r, c);
            // Compares the whole record with the thread's default as it is now, so a default
            // changed after the cells were made changes which of them print as D.
            if (cell == mdlReport::DefaultCell()) {
                out << 'D';
                continue;
            }
            out << base::Utf16ToUtf8(cell.Text) << ':' << cell.ForeColor;
            if (cell.RangeID >= 0)
                out << '@' << cell.RangeID;
        }
    }
    out << " ; ranges";
    for (const RPTRangeRecord& x : g->Ranges)
        out << ' ' << x.BeginRow << '-' << x.EndRow << 'x' << x.BeginCol << '-' << x.EndCol;
    out << " ; h";
    // Taken from the row array and not from the cell grid, so the count of heights can differ from
    // the count of rows printed above.
    for (const RPTRowRecord& x : g->Rows)
        out << ' ' << x.Height;
    out << " ; w";
    for (const RPTColRecord& x : g->Cols)
        out << ' ' << x.Width;
    return out.str();
}

} // namespace tavorin::testing
