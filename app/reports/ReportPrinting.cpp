/*
 * Puts the platform's printer layer behind ReportPrinter and runs the print loop over whichever
 * such printer it is given. PrintPageList hands the printer's device context to the drawing
 * callback page by page, catches failures per page and keeps the first. It does not call EndDoc;
 * that is left to the caller.
 */
#include "app/reports/ReportPrinting.h"

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/print/Printer.h"

namespace ferlan {

namespace {

class PlatformPrinter final : public ReportPrinter {
public:
    std::vector<std::u16string> Names() override { return print::PrinterNames(); }
    std::u16string CurrentName() override { return print::CurrentPrinter().DeviceName(); }
    // The printer already current keeps its settings.
    void MakeCurrent(std::size_t index) override {
        const std::vector<std::u16string> names = print::PrinterNames();
        if (index < names.size() && names[index] == print::CurrentPrinter().DeviceName())
            return;
        print::SetCurrentPrinter(index);
    }
    void SetPaperSize(int paperSize) override { print::CurrentPrinter().SetPaperSize(paperSize); }
    void SetOrientation(int orientation) override { print::CurrentPrinter().SetOrientation(orientation); }
    void SetJobName(std::u16string_view name) override { print::CurrentPrinter().SetJobName(std::u16string(name)); }
    void Print(std::u16string_view text) override { print::CurrentPrinter().Print(text); }
    HDC hDC() override { return print::CurrentPrinter().hDC(); }
    void NewPage() override { print::CurrentPrinter().NewPage(); }
    void EndDoc() override { print::CurrentPrinter().EndDoc(); }
};

// Keeps an ErrorInfo as it is, with its own number; other exceptions become an invalid procedure
// call carrying their what() text.
base::ErrorInfo AsErrorInfo(const std::exception& e) {
    if (const auto* info = dynamic_cast<const base::ErrorInfo*>(&e))
        return *info;
    return base::ErrorInfo(base::Err::InvalidProcedureCall, base::Utf8ToUtf16(e.what()), u"Printer");
}

} // namespace

std::unique_ptr<ReportPrinter> MakePlatformPrinter() {
    return std::make_unique<PlatformPrinter>();
}

std::optional<base::ErrorInfo> PrintPageList(ReportPrinter& printer, std::u16string_view pageList, int32_t copies,
                                             const std::function<void(HDC, int32_t)>& draw) {
    std::optional<base::ErrorInfo> first;
    const auto note = [&](const std::exception& e) {
        if (!first)
            first = AsErrorInfo(e);
    };
    const std::vector<std::u16string> pages = base::Split(pageList, u",");
    bool begun = false;
    for (int32_t copy = 1; copy <= copies; ++copy) {
        for (const std::u16string& entry : pages) {
            try {
                if (begun)
                    printer.NewPage();
                // Set before the entry is parsed or drawn, so the page after a failed one still
                // begins with NewPage. Two copies of "0,2" call NewPage three times.
                begun = true;
                const std::optional<double> page = base::ParseNumber(entry);
                // Thrown inside the try block, so a bad entry is noted like a drawing failure and
                // the loop goes on.
                if (!page)
                    throw base::ErrorInfo(base::Err::TypeMismatch, u"Type mismatch", u"frmReportView");
                HDC dc = printer.hDC();
                draw(dc, base::CLng(*page));
            } catch (const std::exception& e) {
                note(e);
            }
        }
    }
    return first;
}

} // namespace ferlan
