// mdlReport: what the report document and the report page control share.
//
// The report defaults that every new page and cell copies (kept per thread and
// set again by every new document), the logical-font builders for cell texts,
// ruler labels and margin texts, the copies of a cell's or a page's format into
// an RPTCell snapshot, and the ascending or descending sort of 32-bit integers
// that the range code uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gridlib/report/RPTCell.h"
#include "gridlib/report/RPTRecords.h"
#include "platform/gdi/Gdi.h"

namespace tavorin::mdlReport {

// --- report defaults --------------------------------------------------------------
// The default page and cell of this thread.
RPTPageRecord& DefaultPage();
RPTCellRecord& DefaultCell();
// The style fields of DefaultCell as they are now, one object for as long as
// DefaultCell stays as it is, so that the cells made from it share it.
std::shared_ptr<const RPTCellStyle> DefaultCellStyle();
// "宋体" as the system's font object accepts it, looked up anew on each call.
std::u16string ReportDefaultFontName();
// Sets the fields of DefaultPage and DefaultCell that carry report defaults
// (offsets 850.5, white, empty, the default font at 9 and 18 points, a cell
// with border lines, vertically centred, not merged).
void InitReportDefaults();

// --- logical fonts ------------------------------------------------------------------
// The fields below are set; the others keep what the caller passed. Face names
// are cut to 31 GBK bytes on a character boundary.
// A cell text: points to the nearest whole number (halves to even), height
// -(points x dpi / 72) x zoom, weight 700 or 400, the styles, the width from
// the cell's width scale times `widthScale` (0 counts as 1; 0 when the product
// is 1), quality 5.
void BuildCellFont(HDC dc, const RPTCell& cell, LOGFONTA& lf, float widthScale, float zoom, BYTE charset);
// The 7-point ruler labels in the interface font, escapement 900 when vertical.
void BuildRulerFont(HDC dc, LOGFONTA& lf, BYTE charset, bool vertical);
// The 9-point binding caption and page numbers in the interface font, zoomed.
void BuildMarginFont(HDC dc, LOGFONTA& lf, BYTE charset, float zoom);

// --- snapshots ------------------------------------------------------------------------
// A cell's text and format; a width scale of 0 becomes 1.
void CopyCellFormat(const RPTCellRecord& cell, RPTCell& snapshot);
void CopyCellFormat(std::u16string_view text, const RPTCellStyle& style, RPTCell& snapshot);
// A page's composed text or title: font, colour and text, width scale 1; the
// other fields of the snapshot are left as they are.
void CopyComposingTextFormat(const RPTPageRecord& page, RPTCell& snapshot);
void CopyComposingTitleFormat(const RPTPageRecord& page, RPTCell& snapshot);

// --- sorting ------------------------------------------------------------------------------
// Sorts in place, ascending or (descending) from the largest down.
void SortLongArray(std::vector<int32_t>& values, bool descending);

} // namespace tavorin::mdlReport
