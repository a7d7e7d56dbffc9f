// Shared pieces of the report document tests: a document with one page and a
// filled region, and a compact text form of a region's grid for tables of
// cases.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gridlib/report/RPTPages.h"

namespace tavorin::testing {

// Ranges as {begin row, begin column, end row, end column}.
using RangeSpec = std::array<int32_t, 4>;

// Appends a page and fills its "Main" region (index 4) with rows x cols cells:
// cell (r, c) has the text "r<r>c<c>" and the fore colour 10 r + c, row r the
// height 100 + r and column c the width 1000 + c; then merges the ranges in
// order. Gives the page index.
int32_t AddFilledPage(RPTPages& doc, int32_t rows, int32_t cols, const std::vector<RangeSpec>& ranges = {});

// Sets the page's four offsets, and every row height and column width of its
// "Main" region, then lays the page out.
void SizeMainGrid(RPTPages& doc, int32_t page, float offsets, float rowHeight, float colWidth);

// The region as text, in four parts separated by " ; ":
//   the cells row by row (rows separated by " | "), each "<text>:<fore colour>"
//   with "@<range id>" when merged, or "D" for a copy of the default cell;
//   "ranges" with each range as "<begin row>-<end row>x<begin col>-<end col>";
//   "h" the heights of every entry of the row array (spare entry included);
//   "w" the widths of every entry of the column array.
std::string Render(const RPTPages& doc, int32_t page, int32_t region);

} // namespace tavorin::testing
