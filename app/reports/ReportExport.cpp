/*
 * Walks a comma-separated page list and copies the pages into a new workbook, putting pages whose
 * cleaned report names match on one worksheet. ExportPagesToWorkbook keeps a SheetItem per
 * worksheet and passes the row reached so far to PageWriter, which returns the last row it wrote;
 * the print area is built from these two rows. Page set-up waits for a second pass, when the print
 * areas are complete. Property writes go through PageWriter::Try, so a refused one costs that
 * property and a count, not the export.
 */
#include "app/reports/ReportExport.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "gridlib/report/RPTPages.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/sheet/Worksheet.h"

namespace ferlan {

namespace {

using tavorin::RPTPages;

// One worksheet of the export: its name, its position, its print areas, the
// page whose margins set it up, and the last row written on it.
struct SheetItem {
    std::u16string Key;
    int32_t Key1 = 0;
    std::u16string Key2;
    // The page that created this item; later pages on the same sheet do not change it.
    int32_t Tag = 0;
    // Zero until a page is written, then the number of the zero-height separator row, so the next
    // page starts one row below it.
    int32_t RowCursor = 0;
};

// Keeps no position of its own: the caller says where a page starts and gets back where it ended.
// The document and the failure counter are held by reference and must outlive the writer.
class PageWriter {
public:
    PageWriter(const RPTPages& doc, int32_t& failures) : doc_(doc), failures_(failures) {}

    // Runs one statement; a failure is counted and passed over.
    template <class F>
    void Try(F&& statement) {
        // A statement stops at its first exception, so settings that may fail independently get a
        // call each. Exceptions not derived from std::exception pass through.
        try {
            statement();
        } catch (const std::exception&) {
            ++failures_;
        }
    }

    // Writes page p below row b; the last row written.
    int32_t WritePage(sheet::Worksheet& ws, int32_t p, int32_t b) {
        // Widths come from the Main region alone, since the other regions are fitted onto its
        // columns. Pages sharing a sheet share its columns too, so the last page written sets the
        // widths.
        const int32_t M = doc_.ColsCount(p, tavorin::RegionMain);
        for (int32_t c = 0; c < M; ++c)
            Try([&] { ws.Columns(c + 1).SetColumnWidth(doc_.ColWidth(p, tavorin::RegionMain, c) / 130.0); });
        // S counts the rows of the regions written so far. With b = 26, a one-row title and then a
        // 22-row Main region, the title goes to row 27, Main to rows 28 to 49, and 49 is returned.
        int32_t S = 0;
        for (int32_t r = 0; r < doc_.Page_RegionsCount(p); ++r) {
            const int32_t R = doc_.RowsCount(p, r), C = doc_.ColsCount(p, r);
            // An empty region takes no rows, and skipping it also keeps WriteRegion from dividing
            // by a zero column count.
            if (R <= 0 || C <= 0)
                continue;
            const int32_t d = b + S;
            if (r == tavorin::RegionMain && doc_.Region_GridLines(p, r))
                Borders(ws, d + 1, d + R, C, doc_.Region_GridColor(p, r));
            WriteRegion(ws, p, r, R, C, M, d);
            S += R;
        }
        return b + S;
    }

private:
    void Borders(sheet::Worksheet& ws, int32_t row1, int32_t row2, int32_t C, int32_t color) {
        const sheet::Range area = ws.Range(ws.Cells(row1, 1), ws.Cells(row2, C));
        const auto line = [&](int32_t index, int32_t weight) {
            Try([&] { area.Borders(index).SetLineStyle(1); });
            Try([&] { area.Borders(index).SetWeight(weight); });
            Try([&] { area.Borders(index).SetColor(color); });
        };
        for (int32_t index : {7, 8, 9, 10})
            line(index, 2);
        if (C > 1)
            line(11, 1);
        if (row2 > row1)
            line(12, 1);
    }

    // The cell's text and looks on the worksheet cell; nothing for an empty text.
    void WriteCell(sheet::Worksheet& ws, int32_t row, int32_t col, int32_t p, int32_t r, int32_t i, int32_t j) {
        const std::u16string text = doc_.Text(p, r, i, j);
        if (text.empty())
            return;
        // The cell is fetched inside Try, so it needs a holder that can stay empty when the fetch
        // fails.
        std::optional<sheet::Range> cell;
        Try([&] { cell.emplace(ws.Cells(row, col)); });
        if (!cell)
            return;
        Try([&] { cell->SetValue(text); });
        const sheet::Font font = cell->Font();
        Try([&] { font.SetName(doc_.FontName(p, r, i, j)); });
        Try([&] { font.SetSize(doc_.FontSize(p, r, i, j)); });
        Try([&] { font.SetItalic(doc_.FontItalic(p, r, i, j)); });
        Try([&] { font.SetBold(doc_.FontBold(p, r, i, j)); });
        Try([&] { font.SetUnderline(doc_.FontUnderline(p, r, i, j)); });
        Try([&] { font.SetStrikethrough(doc_.FontStrikethru(p, r, i, j)); });
        Try([&] { font.SetColor(doc_.ForeColor(p, r, i, j)); });
        // An alignment outside the cases leaves the worksheet cell's own setting as it is.
        switch (doc_.HorzAlign(p, r, i, j)) {
        case tavorin::xHorzLeft:
            Try([&] { cell->SetHorizontalAlignment(-4131); });
            break;
        case tavorin::xHorzCenter:
            Try([&] { cell->SetHorizontalAlignment(-4108); });
            break;
        case tavorin::xHorzRight:
            Try([&] { cell->SetHorizontalAlignment(-4152); });
            break;
        case tavorin::xHorzJustify:
            Try([&] { cell->SetHorizontalAlignment(-4130); });
            break;
        }
        switch (doc_.VertAlign(p, r, i, j)) {
        case tavorin::xVertTop:
            Try([&] { cell->SetVerticalAlignment(-4160); });
            break;
        case tavorin::xVertCenter:
            Try([&] { cell->SetVerticalAlignment(-4108); });
            break;
        case tavorin::xVertBottom:
            Try([&] { cell->SetVerticalAlignment(-4107); });
            break;
        }
        Try([&] { cell->SetShrinkToFit(doc_.ShrinkToFit(p, r, i, j)); });
        Try([&] { cell->SetWrapText(doc_.MultiLine(p, r, i, j)); });
    }

    void Merge(sheet::Worksheet& ws, int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
        Try([&] { ws.Range(ws.Cells(row1, col1), ws.Cells(row2, col2)).Merge(); });
    }

    // Writes R rows below row d; document indexes count from 0, worksheet ones from 1. A cell with
    // a RangeID of 0 or more belongs to a range and is left to the range loops, which write the
    // text of the range's first cell and merge the whole block.
    void WriteRegion(sheet::Worksheet& ws, int32_t p, int32_t r, int32_t R, int32_t C, int32_t M, int32_t d) {
        for (int32_t i = 0; i < R; ++i)
            Try([&] { ws.Rows(d + i + 1).SetRowHeight(doc_.RowHeight(p, r, i) / 20.0); });
        const int32_t ranges = doc_.RangesCount(p, r);
        if (r == tavorin::RegionMain) {
            for (int32_t i = 0; i < R; ++i)
                for (int32_t j = 0; j < C; ++j)
                    if (doc_.RangeID(p, r, i, j) < 0)
                        WriteCell(ws, d + i + 1, j + 1, p, r, i, j);
            for (int32_t k = 0; k < ranges; ++k) {
                const int32_t i1 = doc_.Range_BeginRow(p, r, k), j1 = doc_.Range_BeginCol(p, r, k);
                const int32_t i2 = doc_.Range_EndRow(p, r, k), j2 = doc_.Range_EndCol(p, r, k);
                WriteCell(ws, d + i1 + 1, j1 + 1, p, r, i1, j1);
                Merge(ws, d + i1 + 1, j1 + 1, d + i2 + 1, j2 + 1);
            }
            return;
        }
        // Spread over the Main region's width: f worksheet columns a column.
        const int32_t f = std::max(1, M / C);
        for (int32_t i = 0; i < R; ++i)
            for (int32_t j = 0; j < C; ++j) {
                if (doc_.RangeID(p, r, i, j) >= 0)
                    continue;
                WriteCell(ws, d + i + 1, f * j + 1, p, r, i, j);
                // The last column takes the remainder: with M = 14 and C = 3, f is 4 and the
                // columns cover 1-4, 5-8 and 9-14. When f is 1 nothing is widened, so M = 5 and C
                // = 3 fill columns 1, 2 and 3.
                const int32_t E = j < C - 1 ? f * (j + 1) : (f >= 2 ? M : j + 1);
                Merge(ws, d + i + 1, f * j + 1, d + i + 1, E);
            }
        for (int32_t k = 0; k < ranges; ++k) {
            const int32_t i1 = doc_.Range_BeginRow(p, r, k), j1 = doc_.Range_BeginCol(p, r, k);
            const int32_t i2 = doc_.Range_EndRow(p, r, k), j2 = doc_.Range_EndCol(p, r, k);
            WriteCell(ws, d + i1 + 1, f * j1 + 1, p, r, i1, j1);
            Merge(ws, d + i1 + 1, f * j1 + 1, d + i2 + 1, f * (j2 + 1));
        }
    }

    const RPTPages& doc_;
    int32_t& failures_;
};

} // namespace

std::u16string ExportSheetName(std::u16string_view parameter) {
    std::u16string name;
    for (char16_t c : parameter)
        if (std::u16string_view(u":/\\?*[]").find(c) == std::u16string_view::npos)
            name += c;
    // The cut comes after the filter, so dropped characters do not use up the 31.
    if (name.size() > 31)
        name.resize(31);
    return name;
}

int32_t ExportPagesToWorkbook(sheet::Application& app, const tavorin::RPTPages& doc, std::u16string_view pageList,
                              const ExportProgress& progress) {
    int32_t failures = 0;
    PageWriter writer(doc, failures);
    const std::vector<std::u16string> entries = base::Split(pageList, u",");
    const int32_t n = static_cast<int32_t>(entries.size());
    // Aims at about a hundred progress steps: 1000 entries report every 10th, 250 every 2nd (2.5
    // rounds to the even 2), and short lists each entry.
    const int32_t s = std::max(1, static_cast<int32_t>(base::RoundHalfEven(n / 100.0)));
    if (progress.Start)
        progress.Start(n, s);

    std::vector<SheetItem> items;
    sheet::Workbook* book = nullptr;
    writer.Try([&] { book = &app.Workbooks().Add(); });
    if (!book)
        return failures;
    for (int32_t k = 1; k <= n; ++k) {
        if (k % s == 0 && progress.Step)
            progress.Step(k);
        int32_t p = 0;
        bool ok = false;
        // ok is set last, so an entry whose conversion throws is counted and skipped instead of
        // being written as page 0.
        writer.Try([&] {
            p = base::CLng(base::CDbl(entries[static_cast<std::size_t>(k - 1)]));
            ok = true;
        });
        if (!ok)
            continue;
        const std::u16string name = ExportSheetName(doc.Page_Parameter(p));
        // Names are compared after cleaning and cutting and without regard to case, so long names
        // that agree in their first 31 kept characters share a sheet.
        auto item = std::find_if(items.begin(), items.end(),
                                 [&](const SheetItem& it) { return base::EqualsNoCase(it.Key, name); });
        const bool added = item == items.end();
        if (added) {
            items.push_back({name, static_cast<int32_t>(items.size()) + 1, {}, p, 0});
            // push_back may move the items, so the iterator is taken anew.
            item = items.end() - 1;
            writer.Try([&] {
                // A new workbook may come with sheets of its own, and these are used up first.
                // With one sheet present, the first report takes it and the second gets an added
                // one.
                if (book->WorksheetCount() < static_cast<int32_t>(items.size()))
                    book->AddWorksheet(&book->WorksheetItem(book->WorksheetCount()));
            });
        }
        sheet::Worksheet* ws = nullptr;
        writer.Try([&] { ws = &book->WorksheetItem(item->Key1); });
        if (!ws)
            continue;
        if (added)
            writer.Try([&] { ws->SetName(name); });
        writer.Try([&] { ws->Activate(); });
        const int32_t b = item->RowCursor;
        const int32_t last = writer.WritePage(*ws, p, b);
        // A first page of 25 rows with 14 Main columns gives $A$1:$N$25; the cursor becomes 26,
        // that row gets height zero, and the next page starts at row 27.
        const std::u16string area = u"$A$" + base::CStr(int64_t{b + 1}) + u":$" +
                                    sheet::ColumnLetters(doc.ColsCount(p, tavorin::RegionMain)) + u"$" +
                                    base::CStr(int64_t{last});
        item->Key2 += (item->Key2.empty() ? u"" : u",") + area;
        item->RowCursor = last + 1;
        writer.Try([&] { ws->Rows(item->RowCursor).SetRowHeight(0); });
    }

    const bool portrait = doc.Orientation() == tavorin::xRPTPortait;
    for (const SheetItem& item : items) {
        sheet::Worksheet* ws = nullptr;
        writer.Try([&] { ws = &book->WorksheetItem(item.Key1); });
        if (!ws)
            continue;
        const sheet::PageSetup setup = ws->PageSetup();
        const int32_t p = item.Tag;
        // 567 twips make one centimetre, so an offset of 850.5 is 1.5 cm. In portrait the top and
        // bottom margins are 0.5 cm less, here 1 cm; the side margins are not reduced.
        const auto points = [&](double twips, double less) { return app.CentimetersToPoints(twips / 567.0 - less); };
        writer.Try([&] { setup.SetPrintArea(item.Key2); });
        writer.Try([&] { setup.SetHeaderMargin(0); });
        writer.Try([&] { setup.SetFooterMargin(0); });
        writer.Try([&] { setup.SetCenterHorizontally(true); });
        writer.Try([&] { setup.SetCenterVertically(true); });
        writer.Try([&] { setup.SetPaperSize(9); });
        const double less = portrait ? 0.5 : 0;
        writer.Try([&] { setup.SetOrientation(portrait ? 1 : 2); });
        writer.Try([&] { setup.SetLeftMargin(points(doc.Page_OffsetL(p), 0)); });
        writer.Try([&] { setup.SetRightMargin(points(doc.Page_OffsetR(p), 0)); });
        writer.Try([&] { setup.SetTopMargin(points(doc.Page_OffsetT(p), less)); });
        writer.Try([&] { setup.SetBottomMargin(points(doc.Page_OffsetB(p), less)); });
    }
    return failures;
}

} // namespace ferlan
