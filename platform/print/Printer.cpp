/*
 * Keeps the current printer and runs its jobs from the first output to the finished PDF. Output
 * calls go through OpenJob, which looks for the queue and starts page one; StartPage gives each
 * page a recording DC, and the recordings gather in pages_. EndDoc takes those pages, has WritePdf
 * turn them into a PDF, and either leaves the file in place for the "PDF" printer or hands a
 * temporary one to the PrinterSystem. The system and the current printer sit in per-thread state
 * and are made on first use.
 */
#include "platform/print/Printer.h"

#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"

#include <cstdlib>
#include <unistd.h>

namespace print {

namespace {

struct PrinterState {
    std::unique_ptr<PrinterSystem> system;
    std::unique_ptr<Printer> current;
};

PrinterState& State() {
    // One state per thread: a printer or system set on one thread is not seen on another.
    thread_local PrinterState state;
    return state;
}

PrinterSystem& System() {
    PrinterState& s = State();
    if (!s.system) {
        s.system = CreateCupsPrinterSystem();
    }
    return *s.system;
}

[[noreturn]] void RaisePrinterError(std::u16string_view what) {
    throw base::ErrorInfo(PrinterErrorNumber, u"Printer error: " + std::u16string(what), u"Printer");
}

// Sheet sizes in tenths of a millimetre.
struct Sheet {
    int width;
    int height;
};

Sheet SheetOf(int paperSize) {
    switch (paperSize) {
    case PaperA3:
        return {2970, 4200};
    case PaperA5:
        return {1480, 2100};
    default:
        return {2100, 2970};
    }
}

// Adding 127, half of 254, before the integer division rounds to nearest: an A4 width of 2100
// gives 1260127 / 254 = 4961 dots.
int TenthMmToDots(int tenths) {
    // 600 dots an inch, 254 tenths of a millimetre an inch, to nearest.
    return (tenths * PrinterDpi + 127) / 254;
}

// The unprintable margin the page DC reports, as a laser printer does (4.2 mm).
constexpr int MarginTenthMm = 42;

// A file of its own for a job of the "PDF" printer, where the user keeps
// documents: "<documents>/Ferlan/<job name> <time stamp>.pdf", numbered on
// when a job of the same name came in the same second.
std::filesystem::path NewPdfFile(std::u16string_view jobName) {
    const std::filesystem::path folder = base::DocumentsFolder() / "Ferlan";
    if (!base::CreateFolder(folder)) {
        RaisePrinterError(u"the folder for the PDF file could not be made: " + base::FromPath(folder));
    }
    std::u16string name(jobName.empty() ? std::u16string_view(u"Ferlan") : jobName);
    // Short enough for a file name of 255 bytes with the stamp, never half a pair.
    if (name.size() > 80) {
        // name[79] is the last unit kept. When it is the first half of a surrogate pair, its
        // partner would be cut off, so the name ends at 79 units.
        name.resize(name[79] >= 0xD800 && name[79] < 0xDC00 ? 79 : 80);
    }
    for (char16_t& c : name) {
        if (c == u'/' || c < 0x20) {
            c = u'_';
        }
    }
    const std::u16string stem = name + u" " + base::FormatStamp(base::Now());
    std::filesystem::path file = folder / base::ToPath(stem + u".pdf");
    for (int n = 2; std::filesystem::exists(file); ++n) {
        file = folder / base::ToPath(stem + u" (" + base::Utf8ToUtf16(std::to_string(n)) + u").pdf");
    }
    return file;
}

} // namespace

void SetPrinterSystem(std::unique_ptr<PrinterSystem> system) {
    // The current printer names a queue of the old system, so it goes too. References from
    // CurrentPrinter() end here, and an open job is lost without output.
    State().current.reset();
    State().system = std::move(system);
}

std::vector<std::u16string> PrinterNames() {
    std::vector<std::u16string> names = System().QueueNames();
    names.emplace_back(PdfPrinterName);
    return names;
}

Printer& CurrentPrinter() {
    PrinterState& s = State();
    if (!s.current) {
        // front() needs no check, since PrinterNames() ends with "PDF" even when there are no
        // queues.
        s.current = std::make_unique<Printer>(PrinterNames().front());
    }
    return *s.current;
}

bool SetCurrentPrinter(std::size_t index) {
    std::vector<std::u16string> names = PrinterNames();
    if (index >= names.size()) {
        return false;
    }
    // A new object even for the same index: paper, orientation, job name and any open job of the
    // old one are gone.
    State().current = std::make_unique<Printer>(names[index]);
    return true;
}

Printer::Printer(std::u16string deviceName) : deviceName_(std::move(deviceName)) {}

Printer::~Printer() {
    ClosePageDC();
}

void Printer::SetPaperSize(int paperSize) {
    if (paperSize != PaperA3 && paperSize != PaperA4 && paperSize != PaperA5) {
        RaisePrinterError(u"paper size not supported");
    }
    paperSize_ = paperSize;
}

void Printer::SetOrientation(int orientation) {
    if (orientation != OrientationPortrait && orientation != OrientationLandscape) {
        RaisePrinterError(u"orientation not supported");
    }
    orientation_ = orientation;
}

gdi::DeviceCaps Printer::PageCaps() const {
    Sheet sheet = SheetOf(paperSize_);
    if (orientation_ == OrientationLandscape) {
        std::swap(sheet.width, sheet.height);
    }
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.logPixelsX = PrinterDpi;
    caps.logPixelsY = PrinterDpi;
    caps.physicalWidth = TenthMmToDots(sheet.width);
    caps.physicalHeight = TenthMmToDots(sheet.height);
    caps.physicalOffsetX = TenthMmToDots(MarginTenthMm);
    caps.physicalOffsetY = TenthMmToDots(MarginTenthMm);
    // The margin is taken off both sides: upright A4 has 4961 - 2 * 99 = 4763 dots across and 7016
    // - 198 = 6818 down.
    caps.horzRes = caps.physicalWidth - 2 * caps.physicalOffsetX;
    caps.vertRes = caps.physicalHeight - 2 * caps.physicalOffsetY;
    caps.horzSizeMm = (sheet.width - 2 * MarginTenthMm) / 10;
    caps.vertSizeMm = (sheet.height - 2 * MarginTenthMm) / 10;
    caps.bitsPixel = 24;
    return caps;
}

void Printer::OpenJob() {
    if (open_) {
        return;
    }
    if (failNextStart_) {
        // Cleared before the throw, so just one start fails.
        failNextStart_ = false;
        RaisePrinterError(u"the job could not be started");
    }
    if (!IsPdf()) {
        std::vector<std::u16string> queues = System().QueueNames();
        bool present = false;
        for (const std::u16string& q : queues) {
            present = present || q == deviceName_;
        }
        if (!present) {
            RaisePrinterError(u"printer not found: " + deviceName_);
        }
    }
    // Set only after the checks above, so a refused start leaves the job closed and the next
    // output tries again.
    open_ = true;
    pages_.clear();
    StartPage();
}

void Printer::StartPage() {
    ClosePageDC();
    PrintedPage page{std::make_shared<gdi::Recording>()};
    dc_ = gdi::CreateRecordingDC(page.recording, PageCaps());
    pages_.push_back(std::move(page));
    currentY_ = 0;
}

void Printer::ClosePageDC() {
    if (dc_) {
        DeleteDC(dc_);
        dc_ = HDC{};
    }
}

void Printer::Print(std::u16string_view text) {
    OpenJob();
    SIZE size{};
    // An empty line still has to move down, so a space is measured for its height but not drawn.
    std::u16string probe = text.empty() ? std::u16string(u" ") : std::u16string(text);
    GetTextExtentPoint32W(dc_, probe.c_str(), static_cast<int>(probe.size()), &size);
    if (!text.empty()) {
        std::u16string t(text);
        TextOutW(dc_, 0, currentY_, t.c_str(), static_cast<int>(t.size()));
    }
    currentY_ += size.cy;
}

HDC Printer::hDC() {
    OpenJob();
    return dc_;
}

void Printer::NewPage() {
    // With no job open this makes page one, and StartPage then adds page two.
    OpenJob();
    StartPage();
}

void Printer::KillDoc() {
    ClosePageDC();
    pages_.clear();
    open_ = false;
}

void Printer::EndDoc() {
    if (!open_) {
        return;
    }
    ClosePageDC();
    // The job is taken out and closed before delivery, so when writing or sending fails the
    // printer is ready for a new job.
    std::vector<PrintedPage> pages = std::move(pages_);
    open_ = false;
    pages_.clear();
    gdi::DeviceCaps caps = PageCaps();
    if (IsPdf()) {
        const std::filesystem::path target = outputFile_.empty() ? NewPdfFile(jobName_) : outputFile_;
        if (!WritePdf(target, pages, caps)) {
            RaisePrinterError(u"the PDF file could not be written: " + base::FromPath(target));
        }
        writtenFile_ = target;
        return;
    }
    std::string pattern = (base::SystemTempFolder() / "ferlan-print-XXXXXX.pdf").string();
    // mkstemps fills in the X's in place, so pattern holds the real name afterwards; 4 is the
    // length of ".pdf".
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
        RaisePrinterError(u"no temporary file for the job");
    }
    ::close(fd);
    std::filesystem::path pdf(pattern);
    bool ok = WritePdf(pdf, pages, caps) && System().SendPdf(deviceName_, pdf, jobName_);
    std::error_code ec;
    // Removed before the error is raised, and without throwing itself. SendPdf must be done with
    // the file when it returns.
    std::filesystem::remove(pdf, ec);
    if (!ok) {
        RaisePrinterError(u"the job was not accepted by " + deviceName_);
    }
}

} // namespace print
