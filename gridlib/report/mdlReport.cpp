/*
 * Supplies the starting formats of a report and turns cell and page formats into GDI font records
 * and snapshots. The default page and cell belong to the thread: InitReportDefaults fills them,
 * callers can change them through the returned references, and DefaultCellStyle notices a change
 * by comparing on each call. The font builders first bring points to whole pixels and apply a
 * zoom, where there is one, to that whole number.
 */
#include "gridlib/report/mdlReport.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "gridlib/services/mdlDeclare.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/Fonts.h"

namespace tavorin::mdlReport {
namespace {

thread_local RPTPageRecord defaultPage;
thread_local RPTCellRecord defaultCell;
// The style of DefaultGridCell, made again when DefaultCell has changed.
thread_local std::shared_ptr<const RPTCellStyle> defaultStyle;

// To the nearest whole number, halves to even. A size read from a file may be
// anything: values beyond the 32-bit range stop at its ends and NaN gives 0, so
// that a font record is always made.
int32_t Nearest(double value) {
    if (std::isnan(value))
        return 0;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = base::RoundHalfEven(value);
    // The limits are tested before the cast, because converting a double outside the range of
    // int32_t is undefined.
    if (r >= 2147483647.0)
        return 2147483647;
    // Written as a difference because 2147483648 does not fit a 32-bit int.
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(r);
}

BYTE Flag(bool on) {
    return on ? 1 : 0;
}

// The pixel height of `points` on the device, taken to the nearest integer.
int32_t PixelsOfPoints(double points, int pixelsPerInch) {
    // At 96 dpi 9 points give 12 pixels, and 7 points give 9.33 and so 9.
    return Nearest(gdi::PointsToPixels(points, pixelsPerInch));
}

void SetPlainStyle(LOGFONTA& lf, BYTE charset) {
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = charset;
    lf.lfQuality = CLEARTYPE_QUALITY;
}

} // namespace

RPTPageRecord& DefaultPage() {
    return defaultPage;
}

RPTCellRecord& DefaultCell() {
    return defaultCell;
}

std::shared_ptr<const RPTCellStyle> DefaultCellStyle() {
    // A changed default gets a new object and the kept one is not altered, so cells that hold the
    // old pointer keep their format.
    if (!defaultStyle || !Identical(*defaultStyle, defaultCell))
        defaultStyle = std::make_shared<const RPTCellStyle>(defaultCell);
    return defaultStyle;
}

std::u16string ReportDefaultFontName() {
    return mdlDeclare::NormalizeFontName(u"宋体");
}

void InitReportDefaults() {
    const std::u16string font = ReportDefaultFontName();
    RPTCellRecord& c = defaultCell;
    // Ids from 0 up mean a merged cell, so 0 could not stand for none.
    c.RangeID = -1;
    c.RightBorderLine = true;
    c.BottomBorderLine = true;
    c.VertAlign = xVertCenter;
    c.FontName = font;
    c.FontSize = 9;
    c.CellFontWidthScale = 1.0f;

    RPTPageRecord& p = defaultPage;
    p.ComposingTitleFontName = font;
    p.ComposingTitleFontSize = 18;
    p.ComposingTitleFontBold = true;
    p.ComposingFontName = font;
    p.ComposingFontSize = 9;
    p.OffsetL = p.OffsetT = p.OffsetR = p.OffsetB = 850.5f;
    p.Empty = true;
    p.BackColor = 0xFFFFFF;
}

void BuildCellFont(HDC dc, const RPTCell& cell, LOGFONTA& lf, float widthScale, float zoom, BYTE charset) {
    gdi::SetFaceName(lf, cell.FontName);
    // The size is rounded before it becomes pixels: 10.5 points count as 10, which is 13 pixels at
    // 96 dpi.
    const int32_t points = Nearest(cell.FontSize);
    const int32_t height = PixelsOfPoints(points, GetDeviceCaps(dc, LOGPIXELSY));
    // A negative height asks GDI for the height of the characters without internal leading. 13
    // pixels at zoom 1.5 give -19.5 and so -20.
    lf.lfHeight = Nearest(-static_cast<double>(height) * zoom);
    lf.lfItalic = Flag(cell.FontItalic);
    lf.lfUnderline = Flag(cell.FontUnderline);
    lf.lfStrikeOut = Flag(cell.FontStrikethru);
    lf.lfWeight = cell.FontBold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = charset;
    lf.lfQuality = CLEARTYPE_QUALITY;
    const float s = widthScale == 0.0f ? 1.0f : widthScale;
    const float f = cell.CellFontWidthScale * s;
    // Width 0 lets GDI choose the font's natural width, so an unscaled text is not forced into a
    // computed one.
    if (f == 1.0f) {
        lf.lfWidth = 0;
    } else {
        // Half the pixel size serves as the unscaled average character width. 10 points at 96 dpi,
        // scale 0.5 and zoom 1.5 give 13 / 2 x 0.5 x 1.5 = 4.875, so 5.
        const int32_t width = PixelsOfPoints(points, GetDeviceCaps(dc, LOGPIXELSX));
        lf.lfWidth = Nearest(width / 2.0 * f * zoom);
    }
}

void BuildRulerFont(HDC dc, LOGFONTA& lf, BYTE charset, bool vertical) {
    gdi::SetFaceName(lf, mdlDeclare::GetUIFontName());
    lf.lfHeight = -PixelsOfPoints(7, GetDeviceCaps(dc, LOGPIXELSY));
    SetPlainStyle(lf, charset);
    // GDI counts escapement in tenths of a degree, so 900 turns the label to read upwards.
    lf.lfEscapement = vertical ? 900 : 0;
}

void BuildMarginFont(HDC dc, LOGFONTA& lf, BYTE charset, float zoom) {
    gdi::SetFaceName(lf, mdlDeclare::GetUIFontName());
    // 9 points at 96 dpi are 12 pixels, and zoom 1.3 makes that 15.6 and so -16.
    lf.lfHeight = Nearest(-static_cast<double>(PixelsOfPoints(9, GetDeviceCaps(dc, LOGPIXELSY))) * zoom);
    SetPlainStyle(lf, charset);
    lf.lfEscapement = 0;
}

void CopyCellFormat(const RPTCellRecord& c, RPTCell& s) {
    // The record serves as its own style; the text goes separately because a style that cells
    // share carries none.
    CopyCellFormat(c.Text, c, s);
}

void CopyCellFormat(std::u16string_view text, const RPTCellStyle& c, RPTCell& s) {
    s.FontBold = c.FontBold;
    s.FontItalic = c.FontItalic;
    s.FontName = c.FontName;
    s.CellFontWidthScale = c.CellFontWidthScale;
    s.FontSize = c.FontSize;
    s.FontStrikethru = c.FontStrikethru;
    s.FontUnderline = c.FontUnderline;
    s.ForeColor = c.ForeColor;
    s.HorzAlign = c.HorzAlign;
    s.LeftDiagonal = c.LeftDiagonal;
    s.MultiLine = c.MultiLine;
    s.RightDiagonal = c.RightDiagonal;
    s.ShrinkToFit = c.ShrinkToFit;
    s.Text = text;
    s.VertAlign = c.VertAlign;
    s.EditType = c.EditType;
    s.SubTexts = c.SubTexts;
    s.CellType = c.CellType;
    // BuildCellFont multiplies by this scale without a test of its own, and 0 would give a product
    // of 0.
    if (s.CellFontWidthScale == 0.0f)
        s.CellFontWidthScale = 1.0f;
}

void CopyComposingTextFormat(const RPTPageRecord& g, RPTCell& s) {
    s.FontBold = g.ComposingFontBold;
    s.FontItalic = g.ComposingFontItalic;
    s.FontName = g.ComposingFontName;
    s.FontSize = g.ComposingFontSize;
    s.FontStrikethru = g.ComposingFontStrikethru;
    s.FontUnderline = g.ComposingFontUnderline;
    s.ForeColor = g.ComposingTextColor;
    s.Text = g.ComposingText;
    // The page's text has no scale of its own, so 1 replaces what a reused snapshot may still hold
    // from a cell.
    s.CellFontWidthScale = 1.0f;
}

void CopyComposingTitleFormat(const RPTPageRecord& g, RPTCell& s) {
    s.FontBold = g.ComposingTitleFontBold;
    s.FontItalic = g.ComposingTitleFontItalic;
    s.FontName = g.ComposingTitleFontName;
    s.FontSize = g.ComposingTitleFontSize;
    s.FontStrikethru = g.ComposingTitleFontStrikethru;
    s.FontUnderline = g.ComposingTitleFontUnderline;
    s.ForeColor = g.ComposingTitleColor;
    s.Text = g.ComposingTitle;
    s.CellFontWidthScale = 1.0f;
}

void SortLongArray(std::vector<int32_t>& values, bool descending) {
    // Equal values are interchangeable, so any sort gives the ordered list the
    // insertion by binary search gives.
    if (descending)
        std::sort(values.begin(), values.end(), std::greater<>());
    else
        std::sort(values.begin(), values.end());
}

} // namespace tavorin::mdlReport
