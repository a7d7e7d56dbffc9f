// Printing report pages: the printer the print command and its dialog use
// (the installed printers, the current one, its job), and the print loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ErrorInfo.h"
#include "platform/gdi/Gdi.h"

namespace ferlan {

// The application's printers. The program's is the platform's printer layer
// (MakePlatformPrinter); tests put their own in its place.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Device names of the installed printers, in the platform's order.
    virtual std::vector<std::u16string> Names() = 0;
    virtual std::u16string CurrentName() = 0;
    // Makes the printer at that position of Names() the current one.
    virtual void MakeCurrent(std::size_t index) = 0;
    // The current printer's job; failures raise ErrorInfo (482 for the printer error).
    virtual void SetPaperSize(int paperSize) = 0;
    virtual void SetOrientation(int orientation) = 0;
    // The document's name for the job (the "PDF" printer names its file after it).
    virtual void SetJobName(std::u16string_view name) = 0;
    // Writes a line; the empty line opens the job.
    virtual void Print(std::u16string_view text) = 0;
    virtual HDC hDC() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
};

std::unique_ptr<ReportPrinter> MakePlatformPrinter();

// Prints the pages of the list ("0,2,5") `copies` times, copy after copy, a
// new printer page before every page but the first, each drawn by `draw` on
// the printer's DC. A page that fails to draw is passed over and the others
// still print; the first failure is handed back. The job is left open.
std::optional<base::ErrorInfo> PrintPageList(ReportPrinter& printer, std::u16string_view pageList, int32_t copies,
                                             const std::function<void(HDC, int32_t)>& draw);

} // namespace ferlan
