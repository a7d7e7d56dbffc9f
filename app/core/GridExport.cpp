// A grid's store as a whole: its text on the clipboard, its export into a new
// workbook, and the totals row under chosen columns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/MessageService.h"
#include "app/core/mdlFunction.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Text.h"
#include "platform/sheet/XlsxApplication.h"

namespace ferlan::mdlFunction {

namespace {

// AddTotalsRow writes this text and the key below into its row and later finds that row by both,
// so the two must keep their values between calls.
constexpr std::u16string_view TotalsText = u"以上合计";
constexpr std::u16string_view TotalsKey = u"All";
constexpr std::u16string_view ExportLabel = u"mdlFuntion ExportSuperNodes2Excel";

// A null window means there is no status line to write to. A failure is swallowed, because a
// status text must not decide how an export ends, and an exception leaving a noexcept function
// would end the program.
void SetStatus(MessageService* statusWindow, std::u16string_view text) noexcept {
    if (!statusWindow)
        return;
    try {
        statusWindow->status(text);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
}

// Called from inside the catch blocks of the export as well, where a second exception must not
// take the place of the error being reported.
void SetPointer(MessageService& messages, MousePointer pointer) noexcept {
    try {
        messages.SetMousePointer(pointer);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
}

// Without a spreadsheet to write into: the text on the clipboard and the message.
void FallBackToClipboard(tavorin::SuperNodes& nodes, MessageService& messages, MessageService* statusWindow) {
    SetPointer(messages, MousePointer::Normal);
    SetStatus(statusWindow, u"就绪");
    // Stays false when the copy throws or the grid has no text, so the prompt offers pasting only
    // when the clipboard really received the table.
    bool copied = false;
    try {
        copied = CopyGridTextToClipboard(nodes);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    std::u16string prompt =
        u"因Office接口原因，调用Micrsoft Excel失败，未能直接导入到Excel，请尝试安装完整版的Office版本。";
    if (copied)
        prompt += u"\r\n同时，系统已将表格内容复制到剪贴板，您可直接打开电子表格软件，然后选中任一单元格，再直接粘贴，"
                  u"即可将当前表格数据复制到电子表格。";
    try {
        messages.ShowMessage(prompt, IconStyle::Information, ButtonStyle::Ok, u"提示消息");
    } catch (...) {
        base::TraceIgnoredFailure();
    }
}

// An empty starter selects the built-in XlsxApplication. Any exception becomes a null result,
// which the caller handles just like a starter that returns null: it falls back to the clipboard.
std::shared_ptr<sheet::Application> StartSpreadsheet(const SpreadsheetStarter& start) {
    try {
        if (start)
            return start();
        return std::make_shared<sheet::XlsxApplication>();
    } catch (...) {
        return nullptr;
    }
}

// The column numbers of the list; every column for an empty list.
std::vector<int32_t> TotalsColumns(const tavorin::SuperNodes& nodes, std::u16string_view columnList) {
    std::vector<int32_t> columns;
    if (columnList.empty()) {
        for (int32_t c = 1; c <= nodes.Cols(); ++c)
            columns.push_back(c);
        return columns;
    }
    std::u16string list(columnList);
    // Blanks go first, so "1, 3,5" is split as "1,3,5" and gives columns 1, 3 and 5 in the order
    // of the list.
    std::erase(list, u' ');
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(u',', start);
        // For the last piece comma is npos, and npos - start is still at least the length left, so
        // substr stops at the end of the list. After a trailing comma start equals the size, which
        // substr accepts as an empty piece.
        columns.push_back(ToLong(std::u16string_view(list).substr(start, comma - start)));
        if (comma == std::u16string::npos)
            break;
        start = comma + 1;
    }
    return columns;
}

} // namespace

bool CopyGridTextToClipboard(tavorin::SuperNodes& nodes) {
    const std::u16string text = nodes.GetNodesRegionTextArray(0, 0, true, false, false, false, false, true, false);
    // Tested before Clear, so that a grid without text leaves the clipboard as it was.
    if (text.empty())
        return false;
    const auto clipboard = tavorin::mdlDeclare::GetClipboardObject();
    clipboard->Clear();
    clipboard->SetText(text);
    return true;
}

// Ends in one of three ways: the workbook is shown, the text goes to the clipboard, or an error
// box appears. Each of them has to bring back the normal pointer and the ready status, since both
// are changed before the application starts.
void ExportSuperNodes2Excel(tavorin::SuperNodes& nodes, std::u16string_view sheetName, MessageService& messages,
                            MessageService* statusWindow, const SpreadsheetStarter& start) {
    SetPointer(messages, MousePointer::Busy);
    SetStatus(statusWindow, u"正在启动Microsoft Excel ...");
    const std::shared_ptr<sheet::Application> excel = StartSpreadsheet(start);
    if (!excel) {
        FallBackToClipboard(nodes, messages, statusWindow);
        return;
    }
    try {
        // Has its own try because a refusal here is no reason to give up the export.
        excel->SetDisplayAlerts(false);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        sheet::Workbook& book = excel->Workbooks().Add();
        // Item(1) below needs a sheet, and a new workbook may come with none.
        if (book.Worksheets().Count() == 0)
            book.Worksheets().Add();
        sheet::Worksheet& ws = book.Worksheets().Item(1);
        ws.Activate();
        // Excel allows at most 31 characters in a sheet name; a name of 40 keeps its first 31, a
        // shorter one is unchanged.
        ws.SetName(sheetName.substr(0, 31));
        SetStatus(statusWindow, u"正在导出数据，请稍候...");
        // Failures come back in the result, so the first one is thrown here to reach the handlers
        // below.
        const auto result = nodes.Export2ExcelWorksheet(ws, true, false, true, true, 0, true, 0);
        if (!result.Ok() && result.FirstError)
            throw *result.FirstError;
        excel->SetDisplayAlerts(true);
        // Making it visible writes the workbook; where it cannot be written the
        // user still gets the grid's content, through the clipboard.
        try {
            excel->SetVisible(true);
        } catch (const base::ErrorInfo&) {
            // This resets the pointer and the status itself, so returning directly leaves nothing
            // busy.
            FallBackToClipboard(nodes, messages, statusWindow);
            return;
        }
        excel->ActiveWindow().SetVisible(true);
        SetStatus(statusWindow, u"就绪");
        SetPointer(messages, MousePointer::Normal);
    } catch (const base::ErrorInfo& error) {
        SetPointer(messages, MousePointer::Normal);
        messages.ShowError(error, ExportLabel);
        SetStatus(statusWindow, u"就绪");
        SetPointer(messages, MousePointer::Normal);
    } catch (const std::exception& error) {
        SetPointer(messages, MousePointer::Normal);
        // A plain exception carries no error number, so it is given a general one, with its own
        // text as the description.
        messages.ShowError(base::ErrorInfo(base::Err::InvalidProcedureCall, base::Utf8ToUtf16(error.what())), ExportLabel);
        SetStatus(statusWindow, u"就绪");
        SetPointer(messages, MousePointer::Normal);
    }
}

void AddTotalsRow(tavorin::SuperNodes& nodes, std::u16string_view columnList) {
    const std::vector<int32_t> columns = TotalsColumns(nodes, columnList);
    // One sum for each place in the list, not for each column number: with "3,5", sums[0] belongs
    // to column 3 and sums[1] to column 5.
    std::vector<double> sums(columns.size(), 0.0);
    const int32_t last = nodes.Count();
    // An earlier totals row must go before the summing, or it would count as data: rows 2 and 3
    // with an old total of 5 would give 10. Only the last row is looked at.
    if (last > 0 && nodes.Node_Text(last) == TotalsText && nodes.Node_Key(last) == TotalsKey)
        nodes.Remove(last);
    // Count is read again because the removal above may have emptied the store; index 0 means no
    // row and ends the walk.
    for (int32_t row = nodes.Count() > 0 ? 1 : 0; row != 0; row = nodes.Node_NextIndex(row))
        for (std::size_t i = 0; i < columns.size(); ++i)
            sums[i] += ToDouble(nodes.SubItem_Text(row, columns[i]));
    // Added only after the walk, so the new row is never part of its own sums.
    const int32_t totals = nodes.Add(tavorin::xRelationLast, 0, std::u16string(TotalsKey),
                                     std::u16string(TotalsText), int16_t{0});
    for (std::size_t i = 0; i < columns.size(); ++i)
        nodes.SetSubItem_Text(totals, columns[i], FormatFixedOrEmpty(sums[i], -1));
}

} // namespace ferlan::mdlFunction
