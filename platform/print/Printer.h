// The printers and the printer object.
//
// The installed printers are the desktop's CUPS destinations (the default one
// first) followed by "PDF", which is always there and writes a PDF file. One
// printer is current for the process. A job is opened by the first output on
// the printer (printing a line, or asking for its page DC); `NewPage` begins
// the next page and `EndDoc` ends the job: the pages, recorded on DCs of 600
// dpi with the sheet's physical size and offsets, are replayed into a PDF
// (text stays text) that goes to the file of the "PDF" printer or to the CUPS
// queue. A job that cannot be opened or delivered raises the printer error
// (number 482).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Recording.h"

namespace print {

inline constexpr int32_t PrinterErrorNumber = 482;
inline constexpr int PaperA3 = 8;
inline constexpr int PaperA4 = 9;
inline constexpr int PaperA5 = 11;
inline constexpr int OrientationPortrait = 1;
inline constexpr int OrientationLandscape = 2;
inline constexpr int PrinterDpi = 600;
inline constexpr const char16_t* PdfPrinterName = u"PDF";

// Where printers come from and where finished jobs go. The default talks to
// CUPS; tests install their own.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // Device names of the CUPS destinations, the default first.
    virtual std::vector<std::u16string> QueueNames() = 0;
    // Sends a finished PDF to a queue; false when the queue refuses it.
    virtual bool SendPdf(const std::u16string& queue, const std::filesystem::path& pdf,
                         const std::u16string& jobName) = 0;
};
std::unique_ptr<PrinterSystem> CreateCupsPrinterSystem();
// Replaces the printer system (nullptr restores CUPS) and resets the current printer.
void SetPrinterSystem(std::unique_ptr<PrinterSystem> system);

// One page of a job: the records of its DC.
struct PrintedPage {
    std::shared_ptr<gdi::Recording> recording;
};

class Printer {
public:
    explicit Printer(std::u16string deviceName);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    const std::u16string& DeviceName() const { return deviceName_; }
    bool IsPdf() const { return deviceName_ == PdfPrinterName; }

    int PaperSize() const { return paperSize_; }
    void SetPaperSize(int paperSize); // A3, A4 or A5; others are refused with error 482
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation);
    // The file every job of the "PDF" printer writes when one is set; by
    // default each job gets a new file in the "Ferlan" folder of the user's
    // documents folder, named after the job and its time
    // ("<job name> <yyyymmdd hhmmss>.pdf", numbered on when that is taken).
    const std::filesystem::path& OutputFile() const { return outputFile_; }
    void SetOutputFile(std::filesystem::path file) { outputFile_ = std::move(file); }
    // The file the last job of the "PDF" printer was written to; empty before.
    const std::filesystem::path& WrittenFile() const { return writtenFile_; }
    // The document's name: the name of the printer queue's job and of a PDF file.
    std::u16string JobName() const { return jobName_; }
    void SetJobName(std::u16string name) { jobName_ = std::move(name); }

    // Opens the job if needed and prints a line of text at the current
    // position (an empty line only opens the job and moves down a line).
    void Print(std::u16string_view text = {});
    // The page DC; opens the job if needed.
    HDC hDC();
    void NewPage();
    // Ends the job and delivers it; raises 482 when it cannot be delivered.
    void EndDoc();
    // Drops the job without output.
    void KillDoc();
    bool JobOpen() const { return open_; }
    int32_t Page() const { return static_cast<int32_t>(pages_.size()); }

    // The caps of a page of the current paper and orientation.
    gdi::DeviceCaps PageCaps() const;

    // A seam for tests: fails the next job start with the printer error.
    void FailNextJobStart() { failNextStart_ = true; }

private:
    void OpenJob();
    void StartPage();
    void ClosePageDC();

    std::u16string deviceName_;
    int paperSize_ = PaperA4;
    int orientation_ = OrientationPortrait;
    std::filesystem::path outputFile_;
    std::filesystem::path writtenFile_;
    std::u16string jobName_ = u"Ferlan";
    bool open_ = false;
    bool failNextStart_ = false;
    std::vector<PrintedPage> pages_;
    HDC dc_{};
    int32_t currentY_ = 0;
};

// Device names of the installed printers, in platform order ("PDF" last).
std::vector<std::u16string> PrinterNames();
// The process's current printer (the default queue, else "PDF").
Printer& CurrentPrinter();
// Makes the printer at a position of PrinterNames() current; false when out of range.
bool SetCurrentPrinter(std::size_t index);

// Writes recorded pages into a PDF of sheets of `caps` (600 dpi device
// pixels); false when the file cannot be written.
bool WritePdf(const std::filesystem::path& file, const std::vector<PrintedPage>& pages,
              const gdi::DeviceCaps& caps);

} // namespace print
