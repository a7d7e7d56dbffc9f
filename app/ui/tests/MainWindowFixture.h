// Test support for the main window: a private program folder, the model
// built from the shipped SQL, the headless screen with the fixed-metric test
// fonts, message boxes and file dialogs answered by a UiDriver, and the
// windows' outside dialogs recorded.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/ProjectDialogs.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/CoreFixture.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frm.h"
#include "app/ui/frmImport.h"
#include "app/ui/frmInfoPrice.h"
#include "app/ui/frmMain.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/ModalFormDriver.h"
#include "testing/UiDriver.h"

namespace ferlan::test {

// A message box the program showed (its own box, frm).
struct ShownBox {
    std::u16string text, caption;
    int32_t buttons = 0;
};

// The unit and project dialogs, recorded by name; they answer "cancelled".
class RecordingDialogs : public ProjectDialogs {
public:
    std::vector<std::u16string> calls;
    bool AskUnitName(std::u16string& retName) override {
        calls.push_back(u"AskUnitName:" + retName);
        return false;
    }
    bool ManageUnits(db::Connection&, std::u16string_view) override {
        calls.push_back(u"ManageUnits");
        return false;
    }
    bool AskQuantityRatio(double&, int32_t&) override {
        calls.push_back(u"AskQuantityRatio");
        return false;
    }
    bool ShowProperty(db::Connection&) override {
        calls.push_back(u"ShowProperty");
        return false;
    }
    void ShowSum(db::Connection&, std::u16string_view key) override { calls.push_back(u"ShowSum:" + std::u16string(key)); }
    void ShowReportView(db::Connection&, std::u16string_view key) override {
        calls.push_back(u"ShowReportView:" + std::u16string(key));
    }
    bool ShowReportStyle(db::Connection&) override {
        calls.push_back(u"ShowReportStyle");
        return false;
    }
};

class MainWindowTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        gdi::SetFixedMetricFonts(true);
        headless = std::make_unique<display::Headless>();
        ui = std::make_unique<testsupport::UiDriver>();
        forms = std::make_unique<testsupport::ModalFormDriver>();
        // The program's message box: recorded and answered from boxAnswers
        // (the first button when none is left).
        forms->Answer<frm>([this](frm& box) {
            boxes.push_back({box.Prompt, box.Title, box.ButtonStyle});
            box.iReturn = MessageResult::First;
            if (!boxAnswers.empty()) {
                box.iReturn = boxAnswers.front();
                boxAnswers.pop_front();
            }
        });
        // The price dialogs are recorded by the driver and answer "cancelled".
        forms->Answer<frmInfoPrice>({});
        forms->Answer<frmImport>({});
        savedDialogs_ = AppDialogs();
        AppDialogs().UnitDialogs = &dialogs;
        AppDialogs().AskNumber = [this](frmMain&, std::u16string_view caption, double, double&) {
            asked.emplace_back(caption);
            return false;
        };
        using Entry = std::function<void(frmMain&)> MainWindowDialogs::*;
        for (Entry entry : {&MainWindowDialogs::ExportProc, &MainWindowDialogs::ShowInfoPricesProc})
            AppDialogs().*entry = [this, entry](frmMain&) { outside.push_back(entry); };
        AppMain::SetConnections(DatabaseFromSql("model.sql"), DatabaseFromSql("infoprices.sql"));
        AppMain::ApplyTheme(1);
        savedHandler_ = frmMain::SetLastWindowHandler([this] { ++processEnds; });
    }
    void TearDown() override {
        for (frmMain* w : frmMain::LoadedWindows()) {
            w->SetIsDirty(false);
            w->Unload();
        }
        headless->Pump();
        frmMain::SetLastWindowHandler(savedHandler_);
        AppDialogs() = savedDialogs_;
        forms.reset();
        ui.reset();
        headless.reset();
        gdi::SetFixedMetricFonts(false);
        FolderTest::TearDown();
    }

    // A new project in a new window, shown and painted.
    std::shared_ptr<frmMain> NewWindow() {
        auto w = frmMain::CreateNewProject();
        headless->Pump();
        return w;
    }
    std::shared_ptr<frmMain> OpenWindow(const std::u16string& path) {
        auto w = frmMain::OpenInNewWindow(path);
        headless->Pump();
        return w;
    }
    // A project file with two units and rows, saved with the program's key.
    std::u16string SampleFile(const std::u16string& leaf = u"sample.tc") {
        auto w = NewWindow();
        w->DataConn().Execute(ReadSqlFileFrom("data/sample/sample.sql"));
        const std::u16string path = Project(leaf);
        w->Store().Save(path);
        w->SetIsDirty(false);
        w->Unload();
        headless->Pump();
        return path;
    }
    static std::u16string ReadSqlFileFrom(const std::string& relative) {
        std::ifstream in(std::string(FERLAN_SOURCE_DIR) + "/" + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return base::Utf8ToUtf16(text.str());
    }
    static tavorin::CommonButtons& Buttons(frmMain& w) { return w.xPad().CommonButtons(); }
    static int32_t Index(frmMain& w, std::u16string_view key) { return Buttons(w).GetButtonIndexByKey(key); }
    // Error boxes shown, by title.
    std::vector<std::u16string> BoxTitles() const {
        std::vector<std::u16string> out;
        for (const ShownBox& b : boxes)
            out.push_back(b.caption);
        return out;
    }

    std::unique_ptr<display::Headless> headless;
    std::unique_ptr<testsupport::UiDriver> ui;
    std::unique_ptr<testsupport::ModalFormDriver> forms;
    std::vector<ShownBox> boxes;
    std::deque<int16_t> boxAnswers;
    void AnswerBox(int16_t answer) { boxAnswers.push_back(answer); }
    RecordingDialogs dialogs;
    std::vector<std::u16string> asked;
    std::vector<std::function<void(frmMain&)> MainWindowDialogs::*> outside;
    int processEnds = 0;

private:
    MainWindowDialogs savedDialogs_;
    std::function<void()> savedHandler_;
};

} // namespace ferlan::test
