// Test support for the preview window: the report fixture with the tool
// bar's pictures in the program folder, a sample of three units, and the
// preview opened over it.
#pragma once

#include <filesystem>
#include <memory>

#include "app/core/mdlMain.h"
#include "app/reports/frmReportView.h"
#include "app/reports/tests/ReportFixture.h"
#include "gridlib/report/UltoReport.h"
#include "platform/container/Form.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"

namespace ferlan::test {

class ReportViewTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        gdi::SetFixedMetricFonts(true);
        mdlMain::ApplyTheme(1);
        const std::filesystem::path styles = root_ / "app" / "blldata" / "Styles";
        std::filesystem::create_directories(styles);
        for (const auto& e : std::filesystem::directory_iterator(FERLAN_PREVIEW_ICONS))
            std::filesystem::copy_file(e.path(), styles / e.path().filename());
    }
    void TearDown() override {
        for (container::Form* f : container::Forms())
            f->Unload();
        window.reset();
        headless.Pump();
        gdi::SetFixedMetricFonts(false);
        ReportTest::TearDown();
    }
    // Units A (33 self-bought rows: two pages, 3 owner-supplied), B (3
    // self-bought) and C (3 owner-supplied).
    void ThreeUnits() {
        AddUnit(u"A", u"正线路基", 1, 100, 120, 10.8, 50, 60, 5.4);
        AddUnit(u"B", u"站场工程", 2, 10, 12, 1.08);
        AddUnit(u"C", u"桥梁工程", 3, 0, 0, 0, 30, 40, 3.6);
        for (int i = 1; i <= 30; ++i)
            AddPrice(u"A", i, u"自购");
        for (int i = 1; i <= 3; ++i) {
            AddPrice(u"A", 100 + i, u"甲供");
            AddPrice(u"B", i, u"自购");
            AddPrice(u"C", i, u"甲供");
        }
    }
    // The window loaded (and shown modeless) over the project.
    frmReportView& Open(std::u16string_view key = u"", std::shared_ptr<ReportPrinter> printer = {}) {
        window = std::make_shared<frmReportView>(model_, messages_, std::move(printer));
        window->DataConn = Data();
        window->CCKey = key;
        window->Load();
        window->Show();
        headless.Pump();
        return *window;
    }
    cmdbars::CommandBarControl& Tool(int32_t id) {
        for (const auto& c : window->ToolBar().Controls())
            if (c->Id() == id)
                return *c;
        throw std::runtime_error("no tool " + std::to_string(id));
    }
    void Run(int32_t id) {
        window->CommandBars_Execute(Tool(id));
        headless.Pump();
    }

    display::Headless headless;
    std::shared_ptr<frmReportView> window;
};

} // namespace ferlan::test
