// Writing a store's header and nodes into a worksheet: one bulk assignment of
// the grid text, then the formatting (font size, text formats, column widths,
// merged blocks, the header's look, tree indentation and outline groups,
// frozen header rows). A call that the worksheet refuses is counted and the
// export goes on with the next step.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>

#include "platform/base/Text.h"
#include "platform/sheet/Worksheet.h"

namespace tavorin {

namespace {

// Spreadsheet column width (characters) of one twip.
constexpr double kTwipsToColumnWidth = 0.00806;
// Used for both the horizontal and the vertical alignment of the header block.
constexpr int32_t kCentred = -4108;

// Runs one sheet call at a time and turns an exception into a count plus the first error, so the
// steps after a refused call still run. It keeps a reference, so the result must outlive the
// guard. Exceptions that are neither ErrorInfo nor std::exception still escape.
class CallGuard {
public:
    explicit CallGuard(SuperNodes::SheetExportResult& result) : result_(result) {}
    template <class F>
    void operator()(F&& call) {
        try {
            call();
        } catch (const base::ErrorInfo& e) {
            Fail(e);
        } catch (const std::exception& e) {
            Fail(base::ErrorInfo(sheet::ErrAutomation, base::Utf8ToUtf16(e.what()), u"SuperNodes"));
        }
    }

private:
    void Fail(const base::ErrorInfo& e) {
        // The post-increment tests the old count, so only the first failure finds 0 and is stored.
        // After three failures FailedCalls is 3 and FirstError still holds the first.
        if (result_.FailedCalls++ == 0)
            result_.FirstError = e;
    }
    SuperNodes::SheetExportResult& result_;
};

} // namespace

// Leaves both row filters of ExportWorker, onlyVisible and onlyBottom, off. This is the one
// variant in which merged fixed-column blocks are carried over.
SuperNodes::SheetExportResult SuperNodes::Export2ExcelWorksheet(sheet::Worksheet& ws, bool header,
                                                                bool asText, bool indent, bool group,
                                                                int32_t offsetRow, bool fixed,
                                                                int32_t offsetColumn) {
    return ExportWorker(ws, header, asText, indent, group, offsetRow, fixed, offsetColumn, false, false);
}
SuperNodes::SheetExportResult SuperNodes::ExportVisibleNodes2ExcelWorksheet(sheet::Worksheet& ws, bool header,
                                                                            bool asText, bool indent,
                                                                            bool group, int32_t offsetRow,
                                                                            bool fixed,
                                                                            int32_t offsetColumn) {
    return ExportWorker(ws, header, asText, indent, group, offsetRow, fixed, offsetColumn, true, false);
}
// Turns both row filters on. indent and group then have no effect, because ExportWorker passes
// over the tree formatting when onlyBottom is set.
SuperNodes::SheetExportResult SuperNodes::ExportVisibleBaseNodes2ExcelWorksheet(sheet::Worksheet& ws,
                                                                                bool header, bool asText,
                                                                                bool indent, bool group,
                                                                                int32_t offsetRow, bool fixed,
                                                                                int32_t offsetColumn) {
    return ExportWorker(ws, header, asText, indent, group, offsetRow, fixed, offsetColumn, true, true);
}

// Works out the sheet column of each grid column first, since the later steps address the sheet by
// those numbers. Text formats must be set before the values are assigned, and merging comes after
// the values are in place.
SuperNodes::SheetExportResult SuperNodes::ExportWorker(sheet::Worksheet& ws, bool header, bool asText,
                                                       bool indent, bool group, int32_t offsetRow,
                                                       bool includingFixed, int32_t offsetColumn,
                                                       bool onlyVisible, bool onlyBottom) {
    SheetExportResult result;
    CallGuard attempt(result);

    // The fixed column takes up a sheet column only if it was asked for, is visible and has a
    // width. The same flag goes to the text builder, so text and formatting agree on the shift.
    const bool fixed = includingFixed && FixedColVisible() && FixedColWidth() > 0;
    const int32_t colOffset = fixed ? offsetColumn + 1 : offsetColumn;
    const bool tree = TreeColumnShows();
    // Clamped so that the loops below stay within the column records 1 to Count.
    const int32_t split = std::clamp(columns_.Splitted, 0, columns_.Count);
    int32_t vs = 0;
    for (int32_t j = 1; j <= split; ++j)
        if (columns_.Records[j].Visible)
            ++vs;
    // The tree column follows the visible columns left of the split. With offsetColumn 0, a fixed
    // column and two such columns, colOffset is 1 and treeCol is 4. The value is used only when
    // tree is true.
    const int32_t treeCol = colOffset + vs + 1;
    const int32_t headerRows = header ? header_.RowsCount : 0;

    // The sheet column of each visible column, in display order.
    std::vector<std::pair<int32_t, int32_t>> visibleCols; // (column, sheet column)
    {
        // k counts visible columns across both loops, so hidden ones leave no gap. With split 1,
        // column 2 of 3 hidden, a tree and colOffset 0, column 1 goes to sheet column 1, the tree
        // to 2 and column 3 to 3.
        int32_t k = 0;
        for (int32_t j = 1; j <= split; ++j)
            if (columns_.Records[j].Visible)
                visibleCols.emplace_back(j, ++k + colOffset);
        for (int32_t j = split + 1; j <= columns_.Count; ++j)
            if (columns_.Records[j].Visible)
                visibleCols.emplace_back(j, ++k + colOffset + (tree ? 1 : 0));
    }

    Str text = GetNodesRegionTextArray(0, 0, header, false, onlyVisible, onlyBottom, fixed, true, false);

    attempt([&] { ws.Cells().Font().SetSize(9); });

    if (asText) {
        // Has to precede the value assignment: a cell already formatted as text keeps "007" as it
        // is, while a general cell would turn it into the number 7.
        attempt([&] { ws.Cells().SetNumberFormatLocal(u"@"); });
    } else {
        bool treeDone = false;
        for (auto [j, c] : visibleCols) {
            // The tree column is handled once, on reaching the first visible column right of the
            // split.
            if (tree && !treeDone && j > split) {
                treeDone = true;
                if (!TreeTitleIsNumeric())
                    attempt([&] { ws.Columns(treeCol).SetNumberFormatLocal(u"@"); });
            }
            // The init-capture copies c because a structured binding cannot portably be captured
            // by reference in C++17.
            if (columns_.Records[j].ColType == xColTextStreamString)
                attempt([&, c = c] { ws.Columns(c).SetNumberFormatLocal(u"@"); });
        }
        // Covers a tree with no visible column to its right, where the loop never reached the tree
        // step.
        if (tree && !treeDone && !TreeTitleIsNumeric())
            attempt([&] { ws.Columns(treeCol).SetNumberFormatLocal(u"@"); });
    }

    // With no text there is nothing to assign, but the formatting steps below still run.
    if (!text.empty()) {
        sheet::Array2D lines;
        std::size_t width = 0;
        for (const Str& line : base::Split(text, u"\r\n")) {
            lines.push_back(base::Split(line, u"\t"));
            width = std::max(width, lines.back().size());
        }
        // Every line as wide as the longest, so that no field is lost.
        for (auto& line : lines)
            line.resize(width);
        attempt([&] {
            // The target block must have the same shape as the array. Three lines of four fields
            // with offsetRow 2 and offsetColumn 0 fill rows 3 to 5, columns 1 to 4.
            ws.Cells(offsetRow + 1, offsetColumn + 1)
                .Resize(static_cast<int32_t>(lines.size()), static_cast<int32_t>(width))
                .SetValue(lines);
        });
    }

    attempt([&] { ws.Cells(offsetRow + 1, 1).Select(); });

    if (fixed)
        attempt([&] { ws.Columns(offsetColumn + 1).SetColumnWidth(FixedColWidth() * kTwipsToColumnWidth); });
    {
        bool treeDone = false;
        for (auto [j, c] : visibleCols) {
            if (tree && !treeDone && j > split) {
                treeDone = true;
                attempt([&] { ws.Columns(treeCol).SetColumnWidth(TreeWidth() * kTwipsToColumnWidth); });
            }
            // Widths are converted from twips to characters: a column of 1000 twips becomes 8.06
            // wide.
            attempt([&, j = j, c = c] {
                ws.Columns(c).SetColumnWidth(columns_.Records[j].Width * kTwipsToColumnWidth);
            });
        }
        if (tree && !treeDone)
            attempt([&] { ws.Columns(treeCol).SetColumnWidth(TreeWidth() * kTwipsToColumnWidth); });
    }

    // Range rows are node numbers, which match sheet rows only while no node is filtered out, so
    // the merge is left out for the filtered exports.
    if (fixed && !onlyVisible && !onlyBottom) {
        for (int32_t i = 1; i <= header_.FixedColRangesCount; ++i) {
            const FixedColRangeRecord& range = header_.FixedColRanges[i];
            // Node rows start below the header. With offsetRow 0 and two header rows, a range over
            // nodes 3 to 5 covers sheet rows 5 to 7.
            int32_t r1 = offsetRow + headerRows + range.BeginRow;
            int32_t r2 = offsetRow + headerRows + range.EndRow;
            if (r1 > 0 && r2 >= r1)
                attempt([&] {
                    ws.Range(ws.Cells(r1, offsetColumn + 1), ws.Cells(r2, offsetColumn + 1)).Merge();
                });
        }
    }

    if (header) {
        const int32_t r1 = offsetRow + 1, r2 = offsetRow + header_.RowsCount;
        // A single header row needs no vertical merge for the fixed and tree titles.
        if (header_.RowsCount > 1) {
            if (fixed)
                attempt([&] {
                    ws.Range(ws.Cells(r1, offsetColumn + 1), ws.Cells(r2, offsetColumn + 1)).Merge();
                });
            if (tree)
                attempt([&] { ws.Range(ws.Cells(r1, treeCol), ws.Cells(r2, treeCol)).Merge(); });
        }
        // Hidden columns up to c are subtracted because they have no sheet column. With column 2
        // hidden, no tree and colOffset 0, column 4 lands in sheet column 3.
        auto sheetColumn = [&](int32_t c, int32_t rangeCol) {
            int32_t hidden = 0;
            for (int32_t j = 1; j <= c; ++j)
                if (!columns_.Records[j].Visible)
                    ++hidden;
            return c - hidden + (tree && rangeCol > columns_.Splitted ? 1 : 0) + colOffset;
        };
        for (int32_t i = 1; i <= header_.RangesCount; ++i) {
            const HeaderRangeRecord& range = header_.Ranges[i];
            int32_t c1 = 0, c2 = 0;
            // Narrows the range to its first and last visible columns. A range whose columns are
            // all hidden leaves c1 at 0 and is skipped.
            for (int32_t c = std::max(range.BeginCol, 1); c <= range.EndCol && c <= columns_.Count; ++c) {
                if (!columns_.Records[c].Visible)
                    continue;
                if (c1 == 0)
                    c1 = c;
                c2 = c;
            }
            if (c1 == 0 || c2 == 0)
                continue;
            int32_t s1 = sheetColumn(c1, range.BeginCol), s2 = sheetColumn(c2, range.EndCol);
            attempt([&] {
                ws.Range(ws.Cells(offsetRow + range.BeginRow, s1), ws.Cells(offsetRow + range.EndRow, s2))
                    .Merge();
            });
        }
        const int32_t last = columns_.Count + colOffset + (tree ? 1 : 0);
        // A lambda rather than a stored range, so that building the range also happens inside the
        // guard.
        auto block = [&] { return ws.Range(ws.Cells(r1, offsetColumn + 1), ws.Cells(r2, last)); };
        attempt([&] { block().SetHorizontalAlignment(kCentred); });
        attempt([&] { block().SetVerticalAlignment(kCentred); });
        attempt([&] { block().Font().SetBold(true); });
    }

    if (tree && (indent || group)) {
        int32_t n = 0;
        for (int32_t i = 1; i <= records_.Count; ++i) {
            if (onlyVisible && !records_.Table[i].Visible)
                continue;
            if (!IsRowExported(i, onlyVisible, onlyBottom))
                continue;
            // n must advance for every exported row, even one that gets no indent, or the
            // formatting of later nodes would land on the wrong sheet rows.
            ++n;
            if (onlyBottom)
                continue;
            // Top nodes have LevelBase1 1 and so level 0, which needs neither indent nor group. A
            // node with LevelBase1 3 gets an indent of 2 and two Group calls, each adding one
            // outline level.
            int32_t level = records_.Table[i].LevelBase1 - 1;
            if (level <= 0)
                continue;
            const int32_t row = offsetRow + headerRows + n;
            if (indent)
                attempt([&] { ws.Cells(row, treeCol).InsertIndent(std::min(level, 15)); });
            if (group)
                for (int32_t g = 0; g < std::min(level, 8); ++g)
                    attempt([&] { ws.Rows(row).Group(); });
        }
    }

    // Freezing is limited to a header at the very top of the sheet. The panes freeze above and to
    // the left of the selected cell, so selecting column 1 just below the header first freezes
    // rows and no columns.
    if (header && offsetRow == 0 && header_.RowsCount > 0) {
        attempt([&] { ws.Cells(header_.RowsCount + 1, 1).Select(); });
        attempt([&] { ws.Application().ActiveWindow().SetFreezePanes(true); });
    }
    return result;
}

} // namespace tavorin
