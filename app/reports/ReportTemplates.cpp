/*
 * Builds the page files of three report templates in memory from constant column tables and writes
 * them to disk. Build lays out one page: title, header and footer regions stretched to the sum of
 * the column widths, and a Main region with two title rows above blank data rows.
 * ReportTemplateBytes picks the table, row count and titles for a report number, and
 * WriteReportTemplates saves the results one after another. Texts in braces are stored as they
 * stand.
 */
#include "app/reports/ReportTemplates.h"

#include <string>
#include <string_view>

#include "gridlib/report/RPTPages.h"
#include "platform/base/Files.h"

namespace ferlan::mdlReport {

namespace {

using namespace tavorin;

// Neighbouring columns with the same first title and a non-empty second one form a group under one
// merged title, so the order in the tables matters. The views point at string literals and need no
// storage of their own.
struct Column {
    std::u16string_view title;  // the first title row
    std::u16string_view title2; // the second title row; empty: merged with the first
    float width;                // twips
};

// The summary report: number, unit, then self-bought, owner-supplied and all.
// Texts stand at the left, numbers at the right, titles and row numbers centred.
constexpr Column SummaryColumns[] = {{u"序号", u"", 600},
                                     {u"单元名称", u"", 2400},
                                     {u"自购材料", u"计算价差", 1000},
                                     {u"自购材料", u"调差金额", 1000},
                                     {u"自购材料", u"税金", 900},
                                     {u"自购材料", u"合计", 1000},
                                     {u"甲供材料", u"计算价差", 1000},
                                     {u"甲供材料", u"调差金额", 1000},
                                     {u"甲供材料", u"税金", 900},
                                     {u"甲供材料", u"合计", 1000},
                                     {u"合计", u"计算价差", 1000},
                                     {u"合计", u"调差金额", 1000},
                                     {u"合计", u"税金", 900},
                                     {u"合计", u"总计", 1100}};

// The unit reports: the price rows of one supply method.
constexpr Column UnitColumns[] = {{u"序号", u"", 600},
                                  {u"代号", u"", 900},
                                  {u"材料名称及规格", u"", 2600},
                                  {u"单位", u"", 600},
                                  {u"数量", u"总数量", 1000},
                                  {u"数量", u"核算数量", 1000},
                                  {u"单价(元)", u"预算价", 1000},
                                  {u"单价(元)", u"信息价", 1000},
                                  {u"单价(元)", u"现行价", 1000},
                                  {u"涨跌幅(%)", u"", 1000},
                                  {u"价差(元)", u"计算价差", 1100},
                                  {u"价差(元)", u"幅度内价差", 1100},
                                  {u"价差(元)", u"调差金额", 1100}};

constexpr float RowHeight = 330;

// Gives a region a single row of equally wide cells without borders, one per text. Two texts over
// a width of 14000 get 7000 each.
void TextRegion(RPTPages& doc, int32_t p, int32_t region, const std::vector<std::u16string>& texts,
                float width, float fontSize, bool bold, float height) {
    const int32_t cols = static_cast<int32_t>(texts.size());
    doc.SetRowsCount(p, region, 1);
    doc.SetColsCount(p, region, cols);
    doc.SetRegion_GridLines(p, region, false);
    doc.SetRowHeight(p, region, 0, height);
    for (int32_t c = 0; c < cols; ++c) {
        doc.SetColWidth(p, region, c, width / static_cast<float>(cols));
        doc.SetText(p, region, 0, c, texts[static_cast<std::size_t>(c)]);
        doc.SetFontSize(p, region, 0, c, fontSize);
        doc.SetFontBold(p, region, 0, c, bold);
        // One text centred; several: the first at the left, the last at the right, any between centred.
        doc.SetHorzAlign(p, region, 0, c,
                         c == 0 && cols > 1 ? xHorzLeft
                                            : (c == cols - 1 && cols > 1 ? xHorzRight : xHorzCenter));
        doc.SetRightBorderLine(p, region, 0, c, false);
        doc.SetBottomBorderLine(p, region, 0, c, false);
    }
}

// The column count N comes from the array itself. lastTextColumn is the 0-based index of the last
// left-aligned column in the data rows.
template <std::size_t N>
std::vector<uint8_t> Build(const Column (&columns)[N], int32_t dataRows, std::u16string_view title,
                           std::u16string_view period, int32_t lastTextColumn) {
    RPTPages doc;
    const int32_t p = doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    float width = 0;
    // The sum makes the text regions as wide as the table: 14800 for the summary columns, 14000
    // for the unit columns.
    for (const Column& c : columns)
        width += c.width;

    TextRegion(doc, p, RegionTitle1, {u"{项目名称}"}, width, 12, false, 420);
    TextRegion(doc, p, RegionTitle2, {std::u16string(title)}, width, 18, true, 600);
    TextRegion(doc, p, RegionTitle3, {std::u16string(period)}, width, 10.5f, false, 360);
    TextRegion(doc, p, RegionHeader, {u"编制单位：{编制单位}", u"编制日期：{编制日期}"}, width, 9, false,
               330);
    TextRegion(doc, p, RegionFooter, {u"编制人：{编制人}", u"复核人：{复核人}", u"{页码}"}, width, 9, false,
               330);

    const int32_t cols = static_cast<int32_t>(N);
    // The two title rows come first, so 20 data rows make 22 rows in Main.
    const int32_t rows = 2 + dataRows;
    doc.SetRowsCount(p, RegionMain, rows);
    doc.SetColsCount(p, RegionMain, cols);
    doc.SetRegion_ColHeaderRowsCount(p, RegionMain, 2);
    for (int32_t r = 0; r < rows; ++r)
        doc.SetRowHeight(p, RegionMain, r, RowHeight);
    for (int32_t c = 0; c < cols; ++c) {
        const Column& col = columns[c];
        doc.SetColWidth(p, RegionMain, c, col.width);
        // With lastTextColumn 3, data cells are centred in column 0, left-aligned in 1 to 3 and
        // right-aligned from 4 on.
        for (int32_t r = 0; r < rows; ++r)
            doc.SetHorzAlign(p, RegionMain, r, c,
                             r < 2 || c == 0 ? xHorzCenter : (c <= lastTextColumn ? xHorzLeft : xHorzRight));
        doc.SetText(p, RegionMain, 0, c, std::u16string(col.title));
        doc.SetText(p, RegionMain, 1, c, std::u16string(col.title2));
        doc.SetFontBold(p, RegionMain, 0, c, true);
        doc.SetFontBold(p, RegionMain, 1, c, true);
    }
    // Titles without a second row span both rows; a group title spans its columns.
    for (int32_t c = 0; c < cols;) {
        if (columns[c].title2.empty()) {
            doc.AddRange(p, RegionMain, 0, c, 1, c);
            ++c;
            continue;
        }
        int32_t end = c;
        while (end + 1 < cols && !columns[end + 1].title2.empty() &&
               columns[end + 1].title == columns[c].title)
            ++end;
        // In the summary table c = 2 runs to end = 5, so columns 2 to 5 share one title and the
        // scan goes on at 6. A group of one column needs no range.
        if (end > c)
            doc.AddRange(p, RegionMain, 0, c, 0, end);
        c = end + 1;
    }
    // Sizes, texts and ranges are in place by now, so the layout is worked out on the finished
    // page before it is turned into bytes.
    doc.RecalcLayout(p);
    return doc.PageFileBytes(p);
}

} // namespace

std::vector<uint8_t> ReportTemplateBytes(int32_t ReportID) {
    switch (ReportID) {
    // The last argument is the index of the last text column: the unit name in the summary, the
    // unit of measure in the other two. Reports 2 and 3 share columns and row count and differ in
    // the title.
    case 1:
        return Build(SummaryColumns, 20, u"材料价差调整汇总表", u"{标段名称}", 1);
    case 2:
        return Build(UnitColumns, 23, u"自购材料价差调整明细表", u"单元：{单元名称}", 3);
    case 3:
        return Build(UnitColumns, 23, u"甲供材料价差调整明细表", u"单元：{单元名称}", 3);
    default:
        return {};
    }
}

bool WriteReportTemplates(const std::filesystem::path& folder) {
    // The error_code overload keeps a failed folder creation from throwing; the result rests on
    // the file writes below.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int32_t id = 1; id <= 3; ++id) {
        const std::vector<uint8_t> bytes = ReportTemplateBytes(id);
        // The first file that cannot be written ends the loop; files written before it stay in
        // place.
        if (!base::WriteFileBytes(folder / ("report" + std::to_string(id) + ".page"), bytes.data(),
                                  bytes.size()))
            return false;
    }
    return true;
}

} // namespace ferlan::mdlReport
