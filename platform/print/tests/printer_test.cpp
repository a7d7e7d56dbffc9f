#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "platform/base/Text.h"
#include "platform/print/Printer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace print;

namespace {

// A printer system with fixed queues that keeps what is sent to it.
class FakePrinterSystem : public PrinterSystem {
public:
    explicit FakePrinterSystem(std::vector<std::u16string> queues, bool accept = true)
        : queues_(std::move(queues)), accept_(accept) {}
    std::vector<std::u16string> QueueNames() override { return queues_; }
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

class PrinterTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("printer_test_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        SetPrinterSystem(nullptr);
        fs::remove_all(dir_);
    }
    // Runs a poppler tool and returns what it printed.
    std::string Run(std::vector<std::string> argv) {
        fs::path out = dir_ / "tool.txt";
        argv.push_back(out.string());
        if (base::RunAndWait(argv) != 0) {
            return {};
        }
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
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
    EXPECT_FALSE(SetCurrentPrinter(3));
    EXPECT_EQ(CurrentPrinter().DeviceName(), u"PDF");
}

TEST_F(PrinterTest, PageDcAnswersPrinterCaps) {
    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{}));
    Printer& p = CurrentPrinter();
    p.SetPaperSize(PaperA4);
    HDC dc = p.hDC();
    EXPECT_TRUE(p.JobOpen());
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);  // 210 mm
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016); // 297 mm
    EXPECT_GT(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    p.KillDoc();
    p.SetOrientation(OrientationLandscape);
    EXPECT_EQ(GetDeviceCaps(p.hDC(), PHYSICALWIDTH), 7016);
    p.KillDoc();
    EXPECT_THROW(p.SetPaperSize(123), base::ErrorInfo);
}

TEST_F(PrinterTest, ThreePageJobGivesThreeA4PagesWithText) {
    if (base::RunAndWait({"pdfinfo", "-v"}) < 0) {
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
        if (page > 0) {
            p.NewPage();
        }
        HDC dc = p.hDC();
        RECT box{600, 600, 3000, 900};
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        DrawLine(dc, 1200, words[page]);
    }
    EXPECT_EQ(p.Page(), 3);
    p.EndDoc();
    EXPECT_FALSE(p.JobOpen());
    ASSERT_TRUE(base::FileExists(pdf));

    std::string info = Run({"sh", "-c", "pdfinfo \"$0\" > \"$1\"", pdf.string()});
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    for (int page = 1; page <= 3; ++page) {
        std::string text =
            Run({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string()});
        EXPECT_NE(text.find(base::Utf16ToUtf8(words[page - 1])), std::string::npos)
            << "page " << page << ": " << text;
    }
}

TEST_F(PrinterTest, MissingPrinterFailsBeforeTheJob) {
    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{}));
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
    FakePrinterSystem* fake = system.get();
    SetPrinterSystem(std::move(system));
    Printer& p = CurrentPrinter();
    p.Print(u"hello");
    p.EndDoc();
    EXPECT_EQ(fake->sentTo, u"office");
    EXPECT_GT(fake->sentBytes, 100u);

    SetPrinterSystem(std::make_unique<FakePrinterSystem>(std::vector<std::u16string>{u"office"}, false));
    Printer& refused = CurrentPrinter();
    refused.Print(u"hello");
    EXPECT_THROW(refused.EndDoc(), base::ErrorInfo);
}
