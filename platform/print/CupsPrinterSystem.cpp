#include "platform/base/LateLibrary.h"
#include "platform/base/Text.h"
#include "platform/print/CupsLibrary.h"
#include "platform/print/Printer.h"

#include <cups/cups.h>

namespace print {

namespace {

// The print service's library, opened when a printer is first asked for: a
// start that never prints does not load it and all it needs.
struct CupsFunctions {
    decltype(&cupsGetDests2) getDests2 = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsPrintFile) printFile = nullptr;
};

std::string& CupsSoname() {
    static std::string soname = "libcups.so.2";
    return soname;
}

// Null where the library or one of its functions is missing; then there are no
// queues and nothing prints, as with no print server.
const CupsFunctions* Cups() {
    static const CupsFunctions* const table = []() -> const CupsFunctions* {
        static CupsFunctions f;
        std::string why;
        void* library = base::OpenLateLibrary(CupsSoname().c_str(), why);
        if (library && base::BindLateFunction(library, "cupsGetDests2", f.getDests2, why) &&
            base::BindLateFunction(library, "cupsFreeDests", f.freeDests, why) &&
            base::BindLateFunction(library, "cupsPrintFile", f.printFile, why)) {
            return &f;
        }
        return nullptr;
    }();
    return table;
}

class CupsPrinterSystem : public PrinterSystem {
public:
    std::vector<std::u16string> QueueNames() override {
        std::vector<std::u16string> names;
        const CupsFunctions* cups = Cups();
        if (!cups) {
            return names;
        }
        cups_dest_t* dests = nullptr;
        int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            if (dests[i].instance != nullptr) {
                continue;
            }
            std::u16string name = base::Utf8ToUtf16(dests[i].name);
            if (dests[i].is_default) {
                names.insert(names.begin(), name);
            } else {
                names.push_back(name);
            }
        }
        cups->freeDests(count, dests);
        return names;
    }

    bool SendPdf(const std::u16string& queue, const std::filesystem::path& pdf,
                 const std::u16string& jobName) override {
        const CupsFunctions* cups = Cups();
        if (!cups) {
            return false;
        }
        std::string name = base::Utf16ToUtf8(queue);
        std::string title = base::Utf16ToUtf8(jobName);
        int job = cups->printFile(name.c_str(), pdf.c_str(), title.c_str(), 0, nullptr);
        return job > 0;
    }
};

} // namespace

void SetPrintLibraryForTest(const char* soname) {
    CupsSoname() = soname;
}

std::unique_ptr<PrinterSystem> CreateCupsPrinterSystem() {
    return std::make_unique<CupsPrinterSystem>();
}

} // namespace print
