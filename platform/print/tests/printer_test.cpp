/*
 * Drives the printer object with a substitute printer system and checks what comes out: PDF files
 * on disk, the bytes handed to a queue, and pages rendered back to pixels. The fixture installs a
 * system, records a drawing on the page DC, ends the job and has pdftoppm render the result at 600
 * dpi, so one image pixel stands for one device pixel. The parameterised tests then look for ink
 * along rows and columns and compare it with computed positions or with the same drawing on a
 * screen bitmap. Installing a system resets the current printer, so a test must do that before it
 * asks for `CurrentPrinter()`. The CUPS-backed system is tested apart, in a child process.
 */
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "platform/base/Text.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/tests/GdiFixture.h"
#include "platform/print/CupsLibrary.h"
#include "platform/print/Printer.h"
#include "testing/PdfTools.h"
#include "testing/ScopedEnv.h"
#include "testing/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace print;

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, started while a test's HOME points into its folder, keeps a block
// of its configuration that the leak check cannot see from anywhere (whether
// it does depends on the length of that path). The library carries no symbols
// the check can name, so the suppression names the library.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

// A printer system with fixed queues that keeps what is sent to it.
class FakePrinterSystem : public PrinterSystem {
public:
    // With `accept` false the PDF is still read and noted, but the queue reports a refusal, which
    // is how a failed delivery is staged.
    explicit FakePrinterSystem(std::vector<std::u16string> queues, bool accept = true)
        : queues_(std::move(queues)), accept_(accept) {}
    std::vector<std::u16string> QueueNames() override { return queues_; }
    // The file is measured during the call, so the size is that of the PDF at the moment of
    // delivery. A file that cannot be read counts as 0 bytes, which the caller's lower bound on
    // `sentBytes` then catches.
    bool SendPdf(const std::u16string& queue, const fs::path& pdf, const std::u16string&) override {
        sentTo = queue;
        auto bytes = base::ReadFileBytes(pdf);
        sentBytes = bytes ? bytes->size() : 0;
        return accept_;
    }
    std::u16string sentTo;
    std::size_t sentBytes = 0;

private:
    std::vector<std::u16string> queues_;
    bool accept_;
};

// A grey page crop as pdftoppm writes it (binary PGM).
struct GreyCrop {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Rows lie one after another without padding: in a crop 480 wide, (40, 190) is byte 190 * 480
    // + 40 = 91240. Grey 127 is ink and 128 is not, so a half-covered edge pixel falls on one side
    // or the other. There is no range check; x and y must lie inside the crop.
    bool Ink(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] < 128; }
};

// Gives no value for a missing file, another format or a short one. A maximum of 255 is required
// because it means one byte per pixel, which the buffer size below relies on.
std::optional<GreyCrop> ReadPgm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    GreyCrop c;
    int maxValue = 0;
    if (!(in >> magic >> c.width >> c.height >> maxValue) || magic != "P5" || maxValue != 255) {
        return std::nullopt;
    }
    // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace in
    // general would also swallow leading pixels whose grey value happens to be that of a blank or
    // a newline.
    in.get();
    c.pixels.resize(static_cast<std::size_t>(c.width) * c.height);
    if (!in.read(reinterpret_cast<char*>(c.pixels.data()), static_cast<std::streamsize>(c.pixels.size()))) {
        return std::nullopt;
    }
    return c;
}

class PrinterTest : public testing::Test {
protected:
    // The fake and the current printer it led to must not reach the next test, whatever state this
    // one ended in.
    void TearDown() override { SetPrinterSystem(nullptr); }
    // Runs a poppler tool and returns what it printed.
    // Prints one page drawn by `draw` to a PDF and renders it back at the
    // DC's 600 dpi, cropped to `box` and `margin` pixels around it.
    std::optional<GreyCrop> PrintedCrop(const std::function<void(HDC)>& draw, RECT box, int margin) {
        // With no queues the list holds just "PDF", so that printer is current and `EndDoc` writes
        // to the file set below.
        SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{}));
        Printer& p = CurrentPrinter();
        fs::path pdf = dir_ / "page.pdf";
        p.SetOutputFile(pdf);
        HDC dc = p.hDC();
        draw(dc);
        // Taken while the job is open, since the DC belongs to its page and `EndDoc` finishes with
        // it.
        const int originX = GetDeviceCaps(dc, PHYSICALOFFSETX), originY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        p.EndDoc();
        const fs::path prefix = dir_ / "crop";
        // DC coordinates start at the printable area, the rendered sheet at the paper's corner,
        // hence the added offsets. For a box of 600..1000 by 600..900 and a margin of 40 the crop
        // begins at DC position (560, 560) and is 480 by 380 pixels, so crop pixel (40, 40) is the
        // box's top left corner.
        if (base::RunAndWait({"pdftoppm", "-r", "600", "-gray", "-singlefile", "-x",
                              std::to_string(originX + box.left - margin), "-y",
                              std::to_string(originY + box.top - margin), "-W",
                              std::to_string(box.right - box.left + 2 * margin), "-H",
                              std::to_string(box.bottom - box.top + 2 * margin), pdf.string(),
                              prefix.string()}) != 0) {
            return std::nullopt;
        }
        // With -singlefile the tool adds just the extension to the prefix and no page number.
        return ReadPgm(prefix.string() + ".pgm");
    }
    // Must stay declared before `dir_`, which is initialised from it.
    testsupport::TestFolder folder_{"printer_test"};
    const fs::path dir_ = folder_.Path();
};

void DrawLine(HDC dc, int y, const std::u16string& text) {
    TextOutW(dc, 600, y, text.c_str(), static_cast<int>(text.size()));
}

} // namespace

TEST_F(PrinterTest, PdfPrinterIsAlwaysListedLast) {
    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{u"office", u"lab"}));
    EXPECT_EQ(PrinterNames(), (std::vector<std::u16string>{u"office", u"lab", u"PDF"}));
    EXPECT_EQ(CurrentPrinter().DeviceName(), u"office");
    EXPECT_TRUE(SetCurrentPrinter(2));
    EXPECT_EQ(CurrentPrinter().DeviceName(), u"PDF");
    // Three names make positions 0 to 2 valid. A refused position leaves the earlier choice in
    // force.
    EXPECT_FALSE(SetCurrentPrinter(3));
    EXPECT_EQ(CurrentPrinter().DeviceName(), u"PDF");
}

// Without a file set, every job of the "PDF" printer gets a file of its own in
// "Ferlan" under the documents folder that xdg-user-dir names (else under the
// home folder), named after the job and its time; a later job of the same name
// in the same second keeps the earlier file.
TEST_F(PrinterTest, EveryPdfJobGetsItsOwnFileInTheDocumentsFolder) {
    struct Case {
        const char* what;
        const char* tool;   // the script of a stand-in xdg-user-dir; null: none installed
        const char* folder; // where the files go, under the test's folder
    };
    const Case cases[] = {
        {"documents folder", "printf '%s/文档\\n' \"$HOME\"", "home/文档/Ferlan"},
        {"no tool", nullptr, "home/Ferlan"},
        {"tool fails", "exit 1", "home/Ferlan"},
    };
    const fs::path home = dir_ / "home", bin = dir_ / "bin";
    testsupport::ScopedEnv homeVar("HOME", home.c_str());
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const std::string path = bin.string() + ":/usr/bin:/bin";
    testsupport::ScopedEnv searched("PATH", path.c_str());
    // A stopped clock puts both jobs of a case in the same second, 10:15:00, so their names
    // collide for certain and the "(2)" suffix can be expected exactly.
    base::SetClock([] { return base::DateSerial(2026, 12, 28) + base::TimeSerial(10, 15, 0); });
    // Restores the clock from a destructor because a failing ASSERT returns from the middle of the
    // test.
    struct Restore {
        ~Restore() { base::SetClock({}); }
    } restore;
    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{}));
    for (const Case& c : cases) {
        // The last two cases share the folder home/Ferlan. Without this clean start the file left
        // by one would push the first job of the next to "(2)".
        fs::remove_all(home);
        fs::remove_all(bin);
        fs::create_directories(home);
        fs::create_directories(bin);
        if (c.tool) {
            // The temporary stream is closed at the end of this statement, so the script is
            // complete on disk before it is made executable and run.
            std::ofstream(bin / "xdg-user-dir") << "#!/bin/sh\n" << c.tool << "\n";
            fs::permissions(bin / "xdg-user-dir", fs::perms::owner_all);
        }
        Printer& p = CurrentPrinter();
        ASSERT_TRUE(p.IsPdf());
        p.SetJobName(u"自购材料价差调整明细表");
        DrawLine(p.hDC(), 600, u"first");
        p.NewPage();
        p.EndDoc();
        const fs::path first = p.WrittenFile();
        const fs::path folder = dir_ / c.folder;
        EXPECT_EQ(first, folder / "自购材料价差调整明细表 20261228 101500.pdf") << c.what;
        // Kept in memory before the second job runs, so the comparison further down can tell a
        // preserved file from one written over.
        const std::optional<std::vector<uint8_t>> written = base::ReadFileBytes(first);
        ASSERT_TRUE(written) << c.what;
        DrawLine(p.hDC(), 600, u"second");
        p.EndDoc();
        EXPECT_EQ(p.WrittenFile(), folder / "自购材料价差调整明细表 20261228 101500 (2).pdf") << c.what;
        EXPECT_TRUE(base::FileExists(p.WrittenFile())) << c.what;
        EXPECT_EQ(base::ReadFileBytes(first), written) << c.what << ": the first job's file is kept";
        // The generated name is reported by `WrittenFile` and not stored as the chosen output
        // file; if it were stored, a later job would write to the same path.
        EXPECT_TRUE(p.OutputFile().empty()) << c.what;
    }
}

TEST_F(PrinterTest, PageDcAnswersPrinterCaps) {
    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{}));
    Printer& p = CurrentPrinter();
    p.SetPaperSize(PaperA4);
    HDC dc = p.hDC();
    EXPECT_TRUE(p.JobOpen());
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    // 210 / 25.4 * 600 = 4960.6, rounded to 4961; for the height 297 / 25.4 * 600 = 7015.7 gives
    // 7016.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);  // 210 mm
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016); // 297 mm
    EXPECT_GT(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    // The job is dropped first so that the next `hDC()` opens a fresh page with the new
    // orientation, where the sheet's long side becomes its width.
    p.KillDoc();
    p.SetOrientation(OrientationLandscape);
    EXPECT_EQ(GetDeviceCaps(p.hDC(), PHYSICALWIDTH), 7016);
    p.KillDoc();
    EXPECT_THROW(p.SetPaperSize(123), base::ErrorInfo);
}

TEST_F(PrinterTest, ThreePageJobGivesThreeA4PagesWithText) {
    if (!testsupport::HasPdfTools()) {
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    }
    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{}));
    Printer& p = CurrentPrinter();
    ASSERT_TRUE(p.IsPdf());
    fs::path pdf = dir_ / "job.pdf";
    p.SetOutputFile(pdf);
    p.Print(); // an empty line opens the job
    const std::u16string words[] = {u"材料价差 first", u"second 单位", u"third"};
    for (int page = 0; page < 3; ++page) {
        // The empty `Print` has already opened page one, so a new page is begun from the second
        // round on; otherwise the job would have four pages.
        if (page > 0) {
            p.NewPage();
        }
        // Asked for again after `NewPage`, as the DC of the previous page is not the one to draw
        // on.
        HDC dc = p.hDC();
        RECT box{600, 600, 3000, 900};
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        DrawLine(dc, 1200, words[page]);
    }
    EXPECT_EQ(p.Page(), 3);
    p.EndDoc();
    EXPECT_FALSE(p.JobOpen());
    ASSERT_TRUE(base::FileExists(pdf));

    std::string info = testsupport::PdfInfo(pdf, dir_ / "tool.txt");
    // The run of blanks is the column alignment of pdfinfo's output and is part of the match.
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    for (int page = 1; page <= 3; ++page) {
        std::string text = testsupport::PdfText(pdf, dir_ / "tool.txt", page);
        EXPECT_NE(text.find(base::Utf16ToUtf8(words[page - 1])), std::string::npos)
            << "page " << page << ": " << text;
    }
}

TEST_F(PrinterTest, MissingPrinterFailsBeforeTheJob) {
    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{}));
    // Built directly with a name that is not among the installed printers, as happens when a queue
    // vanishes after it was chosen. The error has to come from opening the job and must leave it
    // closed.
    Printer gone(u"removed-queue");
    try {
        gone.Print();
        FAIL() << "the job started without a printer";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), PrinterErrorNumber);
    }
    EXPECT_FALSE(gone.JobOpen());

    Printer& pdf = CurrentPrinter();
    pdf.FailNextJobStart();
    EXPECT_THROW(pdf.hDC(), base::ErrorInfo);
    EXPECT_FALSE(pdf.JobOpen());
}

TEST_F(PrinterTest, QueueJobIsSentAsPdfAndRefusalIsAnError) {
    auto system = std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{u"office"});
    // Ownership moves to the printer system on the next line. This pointer is for looking at what
    // was sent and may be used just until another system is installed further down.
    FakePrinterSystem* fake = system.get();
    SetPrinterSystem(std::move(system));
    Printer& p = CurrentPrinter();
    p.Print(u"hello");
    p.EndDoc();
    EXPECT_EQ(fake->sentTo, u"office");
    EXPECT_GT(fake->sentBytes, 100u);

    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{u"office"}, false));
    // Fetched anew because installing a system resets the current printer; the earlier reference
    // `p` is not used past that point.
    Printer& refused = CurrentPrinter();
    refused.Print(u"hello");
    EXPECT_THROW(refused.EndDoc(), base::ErrorInfo);
}

// --- outlines in wide pens ---------------------------------------------------------------

namespace {

enum class Figure { Rectangle, RoundRect, Ellipse };

struct OutlineCase {
    const char* name;
    Figure figure;
    int style;
    int width;
    // Pixels the outline reaches out of the figure's box on the left and top,
    // and on the right and bottom.
    int outLeft, outRight;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages in
// place of a dump of its bytes.
void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintedOutline : public PrinterTest, public testing::WithParamInterface<OutlineCase> {};

} // namespace

TEST_P(PrintedOutline, AWidePenIsCentredOnTheOutlineAndAnInsideFramePenStaysInside) {
    // A negative result is taken to mean that the tool could not be started. An exit code of the
    // tool's own, zero or not, lets the test go on.
    if (base::RunAndWait({"pdftoppm", "-v"}) < 0) {
        GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    }
    const OutlineCase& c = GetParam();
    const RECT box{600, 600, 1000, 900};
    const int margin = 40;
    std::optional<GreyCrop> crop = PrintedCrop(
        [&](HDC dc) {
            HPEN pen = CreatePen(c.style, c.width, RGB(0, 0, 0));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            switch (c.figure) {
            case Figure::Rectangle:
                Rectangle(dc, box.left, box.top, box.right, box.bottom);
                break;
            case Figure::RoundRect:
                // Corner ellipses of 80 by 80 reach 40 pixels in from the corners, so the middle
                // row and column cross straight edges.
                RoundRect(dc, box.left, box.top, box.right, box.bottom, 80, 80);
                break;
            case Figure::Ellipse:
                Ellipse(dc, box.left, box.top, box.right, box.bottom);
                break;
            }
            SelectObject(dc, oldBrush);
            // The pen must be out of the DC before it is deleted; `SelectObject` returns the one
            // it replaces. The deletion comes before `EndDoc` writes the page, so the recorded
            // page cannot depend on the handle still being alive.
            DeleteObject(SelectObject(dc, oldPen));
        },
        box, margin);
    ASSERT_TRUE(crop);
    // Along the middle row and the middle column, in device pixels.
    auto inkAcross = [&](bool row) {
        std::vector<int> ink;
        const int length = row ? crop->width : crop->height;
        // For the box above, the middle row is crop row 150 + 40 = 190 and the middle column is
        // crop column 200 + 40 = 240.
        const int middle = row ? (box.bottom - box.top) / 2 + margin : (box.right - box.left) / 2 + margin;
        for (int i = 0; i < length; ++i) {
            if (row ? crop->Ink(i, middle) : crop->Ink(middle, i)) {
                // Back from crop index to DC coordinate: index 40 on the middle row becomes 40 -
                // 40 + 600 = 600, the box's left edge.
                ink.push_back(i - margin + (row ? box.left : box.top));
            }
        }
        return ink;
    };
    for (bool row : {true, false}) {
        SCOPED_TRACE(row ? "middle row" : "middle column");
        // The right and bottom of a box are exclusive, so the outline's last pixel without any pen
        // overhang is 999 across and 899 down.
        const int first = row ? box.left : box.top, last = (row ? box.right : box.bottom) - 1;
        std::vector<int> ink = inkAcross(row);
        // The line crosses the outline twice, each time over the pen's width. This has to be an
        // ASSERT, since the checks below index the list. Positions ascend, so checking both ends
        // of each half also rules out gaps. For a solid pen of 9 on the middle row the ink is
        // 596..604 and 995..1003: front 600 - 4, back 999 + 4.
        ASSERT_EQ(ink.size(), 2u * c.width);
        EXPECT_EQ(ink.front(), first - c.outLeft);
        EXPECT_EQ(ink[c.width - 1], first - c.outLeft + c.width - 1);
        EXPECT_EQ(ink.back(), last + c.outRight);
        EXPECT_EQ(ink[c.width], last + c.outRight - c.width + 1);
    }
}

// A pen of even width cannot be centred on a pixel, and the extra pixel goes to the left and top:
// width 8 covers 596..603 and 995..1002 on the middle row, hence 4 and 3. An inside-frame pen of 9
// covers 600..608 and 991..999, hence 0 and 0. The names become part of the test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Pens, PrintedOutline,
    testing::Values(OutlineCase{"RectangleOnePixel", Figure::Rectangle, PS_SOLID, 1, 0, 0},
                    OutlineCase{"RectangleOdd", Figure::Rectangle, PS_SOLID, 9, 4, 4},
                    OutlineCase{"RectangleEven", Figure::Rectangle, PS_SOLID, 8, 4, 3},
                    OutlineCase{"RectangleInsideFrame", Figure::Rectangle, PS_INSIDEFRAME, 9, 0, 0},
                    OutlineCase{"RoundRect", Figure::RoundRect, PS_SOLID, 9, 4, 4},
                    OutlineCase{"RoundRectInsideFrame", Figure::RoundRect, PS_INSIDEFRAME, 9, 0, 0},
                    OutlineCase{"Ellipse", Figure::Ellipse, PS_SOLID, 8, 4, 3},
                    OutlineCase{"EllipseInsideFrame", Figure::Ellipse, PS_INSIDEFRAME, 9, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the screen's rules on paper ---------------------------------------------------------

namespace {

void DrawFigure(HDC dc, Figure figure, const RECT& b) {
    switch (figure) {
    case Figure::Rectangle:
        Rectangle(dc, b.left, b.top, b.right, b.bottom);
        break;
    case Figure::RoundRect:
        RoundRect(dc, b.left, b.top, b.right, b.bottom, 80, 80);
        break;
    case Figure::Ellipse:
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
        break;
    }
}

struct NullPenCase {
    const char* name;
    Figure figure;
};

void PrintTo(const NullPenCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintedWithoutPen : public PrinterTest, public testing::WithParamInterface<NullPenCase> {};

} // namespace

TEST_P(PrintedWithoutPen, TheFillStopsOnePixelShortOnTheRightAndBottomAsOnTheScreen) {
    if (base::RunAndWait({"pdftoppm", "-v"}) < 0) {
        GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    }
    const RECT box{600, 600, 1000, 900};
    const int margin = 40;
    auto draw = [&](HDC dc) {
        // Stock objects are shared and need no deletion, so putting the old pen and brush back is
        // all the clean-up there is.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        DrawFigure(dc, GetParam().figure, box);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    };
    std::optional<GreyCrop> paper = PrintedCrop(draw, box, margin);
    ASSERT_TRUE(paper);
    // Large enough that the scan, which runs `margin` pixels past the box, stays inside the
    // bitmap: 1040 by 940. Both drawings use the same coordinates, so the position lists can be
    // compared directly.
    Canvas screen(box.right + margin, box.bottom + margin); // the same drawing on a screen bitmap
    draw(screen.dc);
    for (bool row : {true, false}) {
        SCOPED_TRACE(row ? "middle row" : "middle column");
        const int middle = row ? (box.top + box.bottom) / 2 : (box.left + box.right) / 2;
        const int from = (row ? box.left : box.top) - margin, to = (row ? box.right : box.bottom) + margin;
        std::vector<int> onPaper, onScreen;
        for (int i = from; i < to; ++i) {
            const int x = row ? i : middle, y = row ? middle : i;
            // The crop starts `margin` before the box, so position 560 is crop index 0 and 1039 is
            // index 479; the screen bitmap is read at the position itself.
            if (paper->Ink(x - box.left + margin, y - box.top + margin)) {
                onPaper.push_back(i);
            }
            if (screen.At(x, y) == RGB(0, 0, 0)) {
                onScreen.push_back(i);
            }
        }
        // The exclusive right edge takes one pixel and the absent pen another: a box of 600..1000
        // is filled from 600 to 998, and one of 600..900 down to 898.
        const int first = row ? box.left : box.top, last = (row ? box.right : box.bottom) - 2;
        ASSERT_FALSE(onPaper.empty());
        EXPECT_EQ(onPaper.front(), first);
        EXPECT_EQ(onPaper.back(), last);
        // Positions ascend without repeats, so a count equal to the span, 399 across and 299 down,
        // means there is no hole between first and last.
        EXPECT_EQ(onPaper.size(), static_cast<std::size_t>(last - first + 1)) << "one run of ink";
        EXPECT_EQ(onPaper, onScreen);
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, PrintedWithoutPen,
                         testing::Values(NullPenCase{"Rectangle", Figure::Rectangle},
                                         NullPenCase{"RoundRect", Figure::RoundRect},
                                         NullPenCase{"Ellipse", Figure::Ellipse}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct StyledPenCase {
    const char* name;
    int style;
    bool line; // a line across the box's middle; else the box's outline
};

void PrintTo(const StyledPenCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintedWideStyledPen : public PrinterTest, public testing::WithParamInterface<StyledPenCase> {};

} // namespace

// GDI honours the dash and dot styles of `CreatePen` for pens one pixel wide; a wider one, 5 here,
// draws solid. Paper has to follow that rule and not turn the style into dashes in the PDF.
TEST_P(PrintedWideStyledPen, DrawsSolidAsOnTheScreen) {
    if (base::RunAndWait({"pdftoppm", "-v"}) < 0) {
        GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    }
    const StyledPenCase& c = GetParam();
    const RECT box{600, 600, 1000, 900};
    const int margin = 40, middle = (box.top + box.bottom) / 2;
    auto draw = [&](HDC dc) {
        HPEN pen = CreatePen(c.style, 5, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (c.line) {
            MoveToEx(dc, box.left, middle, nullptr);
            LineTo(dc, box.right, middle);
        } else {
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
        }
        SelectObject(dc, oldBrush);
        DeleteObject(SelectObject(dc, oldPen));
    };
    std::optional<GreyCrop> paper = PrintedCrop(draw, box, margin);
    ASSERT_TRUE(paper);
    Canvas screen(box.right + margin, box.bottom + margin); // the same drawing on a screen bitmap
    draw(screen.dc);
    // Along the line, or the outline's top edge, away from the ends.
    const int y = c.line ? middle : box.top;
    std::vector<int> gapsOnPaper, gapsOnScreen;
    // Scans 603..996. Half of a pen 5 wide is 2 pixels, so starting 3 in keeps the shape of the
    // line's ends out of the comparison. Positions are collected instead of counted so that a
    // failure shows where the gaps lie.
    for (int x = box.left + 3; x < box.right - 3; ++x) {
        if (!paper->Ink(x - box.left + margin, y - box.top + margin)) {
            gapsOnPaper.push_back(x);
        }
        if (screen.At(x, y) != RGB(0, 0, 0)) {
            gapsOnScreen.push_back(x);
        }
    }
    EXPECT_EQ(gapsOnScreen, std::vector<int>{});
    EXPECT_EQ(gapsOnPaper, std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Pens, PrintedWideStyledPen,
                         testing::Values(StyledPenCase{"RectangleDash", PS_DASH, false},
                                         StyledPenCase{"RectangleDot", PS_DOT, false},
                                         StyledPenCase{"LineDash", PS_DASH, true},
                                         StyledPenCase{"LineDashDotDot", PS_DASHDOTDOT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A text with a character the CJK font leaves blank ("Ⅴ", U+2164, an empty
// glyph there), written by each of the page's text calls.
struct FallbackCase {
    const char* name;
    bool drawText; // DrawText; else TextOut
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintedFallback : public PrinterTest, public testing::WithParamInterface<FallbackCase> {};

} // namespace

TEST_P(PrintedFallback, ACharacterTheOwnFaceLeavesBlankIsInkedWithinItsMeasuredAdvance) {
    if (base::RunAndWait({"pdftoppm", "-v"}) < 0) {
        GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    }
    // One UTF-16 unit, which is why the text calls below pass a length of 1.
    const std::u16string text = u"Ⅴ";
    const int margin = 40;
    // Filled in by the drawing callback once the font can be measured. `PrintedCrop` takes its box
    // by value before the callback runs, so it is given a fixed 300 by 300 area and not this still
    // empty one.
    RECT box{600, 600, 600, 600};
    std::optional<GreyCrop> paper = PrintedCrop(
        [&](HDC dc) {
            LOGFONTW lf = gdi::UIFont();
            // A negative height asks for a character height of 200 pixels, without the internal
            // leading a positive cell height would include.
            lf.lfHeight = -200;
            HFONT font = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(dc, font);
            SIZE ext{};
            GetTextExtentPoint32W(dc, text.c_str(), 1, &ext);
            box.right = box.left + ext.cx;
            box.bottom = box.top + ext.cy;
            if (GetParam().drawText) {
                // `DrawTextW` takes a writable rectangle, so it gets a copy and `box` keeps the
                // measured extent. DT_NOCLIP matters here: clipping to the rectangle would hide
                // ink that strays past the advance.
                RECT r = box;
                DrawTextW(dc, text.c_str(), 1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            } else {
                TextOutW(dc, box.left, box.top, text.c_str(), 1);
            }
            DeleteObject(SelectObject(dc, old));
        },
        RECT{600, 600, 900, 900}, margin);
    ASSERT_TRUE(paper);
    ASSERT_GT(box.right - box.left, 40) << "the advance of the face that has the character";
    int inked = 0, outside = 0;
    for (int y = 0; y < paper->height; ++y) {
        for (int x = 0; x < paper->width; ++x) {
            if (paper->Ink(x, y)) {
                ++inked;
                // Crop column 0 is position 560, so column 40 is the start of the text. The crop
                // runs to 939, leaving room on both sides to see ink that is misplaced sideways;
                // rows are not checked.
                const int px = 600 - margin + x;
                outside += px < box.left || px >= box.right;
            }
        }
    }
    // An empty glyph would leave no ink at all; the bound also rules out a few stray pixels
    // passing for a character.
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, PrintedFallback,
                         testing::Values(FallbackCase{"TextOut", false}, FallbackCase{"DrawText", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The print service's library is opened at the first printer asked for; where
// it is missing there are no queues and a job is refused, as with no print
// server. In a process of its own, as the library is opened once per process.
TEST(CupsPrinterSystem, WithoutItsLibraryListsNoQueuesAndPrintsNothing) {
    // The threadsafe style starts the test program afresh for the child. A plain fork would
    // inherit a library table already filled by an earlier test, and the name set below would then
    // have no effect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The name must be set before `QueueNames`, whose first use fixes the table for the process.
    // `SendPdf` returns before it touches the path, so the file need not exist. `_Exit` reports
    // the verdict without running exit handlers or static destructors in the child.
    EXPECT_EXIT(
        {
            SetPrintLibraryForTest("libcups-absent.so.2");
            std::unique_ptr<PrinterSystem> cups = CreateCupsPrinterSystem();
            const bool none = cups->QueueNames().empty();
            const bool refused = !cups->SendPdf(u"any", "/nonexistent.pdf", u"job");
            std::_Exit(none && refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
