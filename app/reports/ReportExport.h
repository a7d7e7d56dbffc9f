// Writing report pages into a workbook of the spreadsheet application: each
// report one worksheet named after it, its pages one under another with a
// zero-height row between them, each page's regions one under another with
// texts, fonts, alignment, merged cells, grid borders, row heights, column
// widths, print areas and page set-up from the document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sheet {
class Application;
}
namespace tavorin {
class RPTPages;
}

namespace ferlan {

// The worksheet name of a report: its name without ":", "/", "\", "?", "*",
// "[" and "]", cut to 31 characters.
std::u16string ExportSheetName(std::u16string_view parameter);

struct ExportProgress {
    // The page entry count once it is known, then every s-th entry.
    std::function<void(int32_t count, int32_t step)> Start;
    std::function<void(int32_t position)> Step;
};

// Adds a workbook to the application and writes the pages of the list
// ("0,3,4") into it. A statement that fails is passed over and the export
// goes on; the number of failed statements is returned. The application is
// left as it was set (the caller makes it visible).
int32_t ExportPagesToWorkbook(sheet::Application& app, const tavorin::RPTPages& doc, std::u16string_view pageList,
                              const ExportProgress& progress = {});

} // namespace ferlan
