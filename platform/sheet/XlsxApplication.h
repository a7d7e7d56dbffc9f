// The spreadsheet application of this system: a workbook model written as .xlsx.
//
// There is no spreadsheet program to drive, so the application keeps its
// workbooks in memory (SheetModel.h) and, when it is made visible, writes each
// workbook as an .xlsx file into its output folder and opens it with the
// desktop's default program when a display exists. Nothing is saved otherwise:
// as with a workbook left open and unsaved, the file is the user's to keep.
#pragma once

#include "platform/sheet/SheetModel.h"
#include "platform/sheet/Worksheet.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace sheet {

class XlsxApplication;
class XlsxWorkbook;

struct XlsxOptions {
    // Where the workbooks are written; empty: a private folder made in the
    // system's temporary folder on first use.
    std::filesystem::path OutputFolder;
    // Whether a desktop can show the file; empty: $DISPLAY or $WAYLAND_DISPLAY set.
    std::function<bool()> HasDisplay;
    // Opens a written file, throwing ErrorInfo when it cannot be shown; empty:
    // the desktop's default program (xdg-open, started from an argument vector
    // in a session of its own; a launcher that gives up at once is a failure).
    std::function<void(const std::filesystem::path&)> Open;
};

// Opens a file with the desktop's default program, not waited for;
// ErrorInfo when no program could be started.
void OpenWithDesktop(const std::filesystem::path& file);

class XlsxWindow final : public Window {
public:
    explicit XlsxWindow(XlsxWorkbook& book) : book_(&book) {}
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool FreezePanes() const override;
    void SetFreezePanes(bool freeze) override;

private:
    XlsxWorkbook* book_;
    bool visible_ = true;
};

class XlsxWorksheet final : public Worksheet {
public:
    XlsxWorksheet(XlsxWorkbook& book, std::u16string name) : book_(&book), name_(std::move(name)) {}

    std::u16string Name() const override { return name_; }
    void SetName(std::u16string_view name) override;
    void Activate() override;
    sheet::Application& Application() override;
    sheet::Workbook& Parent() override;
    void Apply(const Area& area, const RangeCall& call) override;
    void ApplyPageSetup(const PageSetupCall& call) override { model_.ApplyPageSetup(call); }

    const SheetModel& Model() const { return model_; }
    SheetModel& MutableModel() { return model_; }

private:
    XlsxWorkbook* book_;
    std::u16string name_;
    SheetModel model_;
};

class XlsxWorkbook final : public Workbook {
public:
    XlsxWorkbook(XlsxApplication& app, std::u16string name);

    sheet::Application& Application() override;
    int32_t WorksheetCount() const override { return int32_t(sheets_.size()); }
    Worksheet& WorksheetItem(int32_t index) override;
    Worksheet& AddWorksheet(const Worksheet* after) override;

    const std::u16string& Name() const { return name_; }
    const std::vector<std::unique_ptr<XlsxWorksheet>>& Sheets() const { return sheets_; }
    XlsxWorksheet* ActiveSheet() const { return active_; }
    void SetActiveSheet(XlsxWorksheet* sheet) { active_ = sheet; }
    XlsxWindow& BookWindow() { return window_; }
    XlsxApplication& App() const { return *app_; }
    // The file it was written to, empty before.
    const std::filesystem::path& File() const { return file_; }
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }
    // Throws ErrorInfo when another worksheet has the name (letter case ignored).
    void CheckNameFree(std::u16string_view name, const XlsxWorksheet* except) const;

private:
    XlsxApplication* app_;
    std::u16string name_;
    std::vector<std::unique_ptr<XlsxWorksheet>> sheets_;
    XlsxWorksheet* active_ = nullptr;
    XlsxWindow window_;
    std::filesystem::path file_;
    int32_t nextSheetNumber_ = 1;
};

class XlsxApplication final : public Application {
public:
    explicit XlsxApplication(XlsxOptions options = {});

    bool Visible() const override { return visible_; }
    // Making the application visible writes every workbook (overwriting its
    // earlier file) and opens the ones not opened before when a display exists.
    // A workbook that cannot be written raises ErrorInfo after the others.
    void SetVisible(bool visible) override;
    bool DisplayAlerts() const override { return displayAlerts_; }
    void SetDisplayAlerts(bool on) override { displayAlerts_ = on; }
    bool ScreenUpdating() const override { return screenUpdating_; }
    void SetScreenUpdating(bool on) override { screenUpdating_ = on; }
    // The window of the active workbook; ErrAutomation without a workbook.
    Window& ActiveWindow() override;

    Workbook& AddWorkbook() override;
    int32_t WorkbookCount() const override { return int32_t(books_.size()); }
    Workbook& WorkbookItem(int32_t index) override;

    XlsxWorkbook* ActiveWorkbook() const { return active_; }
    void SetActiveWorkbook(XlsxWorkbook* book) { active_ = book; }

private:
    std::filesystem::path OutputFolder();

    XlsxOptions options_;
    std::vector<std::unique_ptr<XlsxWorkbook>> books_;
    XlsxWorkbook* active_ = nullptr;
    bool visible_ = false;
    bool displayAlerts_ = true;
    bool screenUpdating_ = true;
    int32_t nextBookNumber_ = 1;
};

// Writes a workbook as an .xlsx file: into a new file beside the target, renamed
// over it when complete. Throws ErrorInfo on failure, leaving the target as it was.
void WriteXlsx(const XlsxWorkbook& book, const std::filesystem::path& target);

} // namespace sheet
