// Test support for the region editor and the definition window: answers
// queued for the message boxes, the library registered, the tool-bar
// pictures copied into the private program folder, and a stored region
// written from a document with one text.
#pragma once

#include <deque>
#include <filesystem>

#include "app/core/mdlMain.h"
#include "app/reports/tests/ReportFixture.h"
#include "gridlib/Tavorin.h"
#include "gridlib/report/RPTPages.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/ModalFormDriver.h"

namespace ferlan::test {

class AnsweringMessages : public RecordingMessages {
public:
    int16_t ShowMessage(std::u16string_view prompt, IconStyle icon, ButtonStyle b,
                        std::u16string_view title) override {
        RecordingMessages::ShowMessage(prompt, icon, b, title);
        if (answers.empty())
            return MessageResult::First;
        const int16_t a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int16_t> answers;
};

class FooterTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        gdi::SetFixedMetricFonts(true);
        mdlMain::ApplyTheme(1);
        ASSERT_EQ(tavorin::Library().DllRegisterServer(), S_OK);
        const std::filesystem::path styles = root_ / "app" / "ccdata" / "Styles";
        std::filesystem::create_directories(styles);
        for (const auto& e : std::filesystem::directory_iterator(FERLAN_STYLES_DIR))
            std::filesystem::copy_file(e.path(), styles / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        for (container::Form* f : container::Forms())
            f->Unload();
        headless.Pump();
        gdi::SetFixedMetricFonts(false);
        ReportTest::TearDown();
    }
    // Stores a region of one row and two columns with `text` in its first cell.
    void StoreRegion(int32_t reportID, bool footer, const std::u16string& text) {
        tavorin::RPTPages doc;
        doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
        doc.SetRowsCount(0, tavorin::RegionFooter, 1);
        doc.SetColsCount(0, tavorin::RegionFooter, 2);
        doc.SetText(0, tavorin::RegionFooter, 0, 0, text);
        mdlReport::SaveReportRegion(Data(), reportID, doc, footer);
    }
    int64_t Length(int32_t reportID, const char16_t* column) {
        db::Recordset rs = Data().OpenRecordset(u"SELECT " + std::u16string(column) +
                                                    u" FROM CCReports WHERE ReportID = ?",
                                                {reportID});
        return rs.Eof() ? -1 : static_cast<int64_t>(rs[0].GetValue().AsDouble());
    }
    bool IsOpen(container::Form& f) {
        for (container::Form* g : container::Forms())
            if (g == &f)
                return true;
        return false;
    }
    display::Headless headless;
    AnsweringMessages answering_;
};

} // namespace ferlan::test
