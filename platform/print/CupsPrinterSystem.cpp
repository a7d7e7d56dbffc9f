/*
 * Lists the CUPS print queues by name and hands PDF files to one of them as jobs, converting
 * between the program's UTF-16 names and the UTF-8 that CUPS takes.
 */
#include "platform/base/Text.h"
#include "platform/print/Printer.h"

#include <cups/cups.h>

namespace print {

namespace {

class CupsPrinterSystem : public PrinterSystem {
public:
    std::vector<std::u16string> QueueNames() override {
        std::vector<std::u16string> names;
        cups_dest_t* dests = nullptr;
        int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            // An instance is a saved set of options for a queue, so listing it would repeat the
            // queue's name.
            if (dests[i].instance != nullptr) {
                continue;
            }
            std::u16string name = base::Utf8ToUtf16(dests[i].name);
            // The default queue goes to the front; the others keep the order CUPS gave.
            if (dests[i].is_default) {
                names.insert(names.begin(), name);
            } else {
                names.push_back(name);
            }
        }
        cupsFreeDests(count, dests);
        return names;
    }

    bool SendPdf(const std::u16string& queue, const std::filesystem::path& pdf,
                 const std::u16string& jobName) override {
        std::string name = base::Utf16ToUtf8(queue);
        std::string title = base::Utf16ToUtf8(jobName);
        // cupsPrintFile returns the job number, or 0 when it fails.
        int job = cupsPrintFile(name.c_str(), pdf.c_str(), title.c_str(), 0, nullptr);
        return job > 0;
    }
};

} // namespace

std::unique_ptr<PrinterSystem> CreateCupsPrinterSystem() {
    return std::make_unique<CupsPrinterSystem>();
}

} // namespace print
