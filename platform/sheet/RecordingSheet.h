// A recording spreadsheet application for tests.
//
// It takes every call of the object model (Worksheet.h) and writes it down, in
// order, with its arguments; it keeps only what the calls' callers can see of
// the spreadsheet (workbooks, worksheet names and order, the active sheet) and
// no cells. A test can make chosen calls fail, as a spreadsheet refuses a
// member, to see how the caller carries on.
//
//   sheet::RecordingApplication app;
//   sheet::Worksheet& ws = app.Workbooks().Add().Worksheets().Item(1);
//   Export(ws);
//   EXPECT_THAT(app.Lines(), Contains("Sheet1!A1:C2 Merge"));
#pragma once

#include "platform/sheet/Worksheet.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sheet {

class RecordingApplication;
class RecordingWorkbook;

// One call: the object it was made on ("Application", "Book1", a worksheet
// name), the member as it reads in code, the area for range calls and the value.
struct RecordedCall {
    std::u16string Target;
    std::u16string Member;
    std::optional<Area> Where{};
    CallValue Value{};
    int32_t Index = 0; // the border index of Borders(i) calls
    bool Failed = false;
    // "Sheet1!A1:C2 Merge", "Sheet1!B:B ColumnWidth = 11.6064",
    // "Application.Visible = True" (UTF-8).
    std::string Line() const;
};

class RecordingWindow final : public Window {
public:
    explicit RecordingWindow(RecordingApplication& app) : app_(&app) {}
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override;
    bool FreezePanes() const override { return freeze_; }
    void SetFreezePanes(bool freeze) override;

private:
    RecordingApplication* app_;
    bool visible_ = false;
    bool freeze_ = false;
};

class RecordingWorksheet final : public Worksheet {
public:
    RecordingWorksheet(RecordingWorkbook& book, std::u16string name) : book_(&book), name_(std::move(name)) {}
    std::u16string Name() const override { return name_; }
    void SetName(std::u16string_view name) override;
    void Activate() override;
    sheet::Application& Application() override;
    sheet::Workbook& Parent() override;
    void Apply(const Area& area, const RangeCall& call) override;
    void ApplyPageSetup(const PageSetupCall& call) override;

private:
    RecordingWorkbook* book_;
    std::u16string name_;
};

class RecordingWorkbook final : public Workbook {
public:
    RecordingWorkbook(RecordingApplication& app, std::u16string name);
    sheet::Application& Application() override;
    int32_t WorksheetCount() const override { return int32_t(sheets_.size()); }
    Worksheet& WorksheetItem(int32_t index) override;
    Worksheet& AddWorksheet(const Worksheet* after) override;

    const std::u16string& Name() const { return name_; }
    RecordingApplication& App() const { return *app_; }
    bool NameTaken(std::u16string_view name, const Worksheet* except) const;

private:
    RecordingApplication* app_;
    std::u16string name_;
    std::vector<std::unique_ptr<RecordingWorksheet>> sheets_;
    int32_t nextSheetNumber_ = 1;
};

class RecordingApplication final : public Application {
public:
    RecordingApplication();

    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override;
    bool DisplayAlerts() const override { return displayAlerts_; }
    void SetDisplayAlerts(bool on) override;
    bool ScreenUpdating() const override { return screenUpdating_; }
    void SetScreenUpdating(bool on) override;
    Window& ActiveWindow() override { return window_; }
    Workbook& AddWorkbook() override;
    int32_t WorkbookCount() const override { return int32_t(books_.size()); }
    Workbook& WorkbookItem(int32_t index) override;

    // Worksheets a new workbook has (1 unless a test says otherwise).
    void SetSheetsInNewWorkbook(int32_t count) { sheetsInNewWorkbook_ = count < 1 ? 1 : count; }
    int32_t SheetsInNewWorkbook() const { return sheetsInNewWorkbook_; }
    // A call for which the predicate is true is recorded as failed and throws
    // ErrorInfo(ErrAutomation) without effect.
    void SetFailWhen(std::function<bool(const RecordedCall&)> predicate) { failWhen_ = std::move(predicate); }

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<std::string> Lines() const;
    const RecordingWorksheet* ActiveSheet() const { return activeSheet_; }
    void SetActiveSheet(const RecordingWorksheet* sheet) { activeSheet_ = sheet; }

    // Records a call; throws when it is to fail.
    void Record(RecordedCall call);

private:
    std::vector<RecordedCall> calls_;
    std::vector<std::unique_ptr<RecordingWorkbook>> books_;
    RecordingWindow window_;
    std::function<bool(const RecordedCall&)> failWhen_;
    const RecordingWorksheet* activeSheet_ = nullptr;
    bool visible_ = false;
    bool displayAlerts_ = true;
    bool screenUpdating_ = true;
    int32_t sheetsInNewWorkbook_ = 1;
    int32_t nextBookNumber_ = 1;
};

} // namespace sheet
