/*
 * Keeps workbooks in memory as a tree: the application owns workbooks, a workbook owns its
 * worksheets, and a worksheet holds the model that carries out the calls on it. Plain pointers
 * lead back up the tree and mark the active workbook and the active worksheet of each workbook,
 * which decide what selecting and freezing panes may act on. A workbook or worksheet just added
 * becomes the active one at its level. Files are written when the application turns from hidden to
 * visible, and a new one is then opened if there is a display.
 */
#include "platform/sheet/XlsxApplication.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Process.h"
#include "platform/base/Text.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace sheet {

namespace {

[[noreturn]] void Refuse(std::u16string what) {
    throw base::ErrorInfo(ErrAutomation, std::move(what), ErrSource);
}

bool DesktopPresent() {
    // One of the two is enough; a variable set to an empty string counts as unset.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

// How long the desktop's launcher is given to report that it cannot show a
// file. A launcher that found a program hands over to it at once or runs it
// in its place, so one still running by then has shown the file.
constexpr std::chrono::milliseconds LauncherSettle{2000};

} // namespace

// The desktop's default program, started in a session of its own, so that it
// outlives us; the launcher's own exit decides whether the file was shown.
void OpenWithDesktop(const std::filesystem::path& file) {
    const base::DetachedStart start = base::StartDetached({"xdg-open", file.string()}, LauncherSettle);
    // A launcher still running counts as success, as does one that exited with code 0; another
    // exit code or outcome is a failure.
    const bool shown = start.outcome == base::DetachedStart::Outcome::Running ||
                       (start.outcome == base::DetachedStart::Outcome::Exited && start.exitCode == 0);
    if (!shown) {
        throw base::ErrorInfo(ErrAutomation,
                              u"The workbook was written to " + base::Utf8ToUtf16(file.string()) +
                                  u", but no program to show it could be started.",
                              ErrSource);
    }
}

// --- XlsxWindow ----------------------------------------------------------------

bool XlsxWindow::FreezePanes() const {
    XlsxWorksheet* sheet = book_->ActiveSheet();
    // Without an active worksheet the answer is false, whereas setting the panes is refused.
    return sheet && sheet->Model().Frozen().has_value();
}

void XlsxWindow::SetFreezePanes(bool freeze) {
    XlsxWorksheet* sheet = book_->ActiveSheet();
    if (!sheet) {
        Refuse(u"The window shows no worksheet.");
    }
    if (!freeze) {
        sheet->MutableModel().SetFrozen(std::nullopt);
        return;
    }
    // Frozen above and left of the active cell, the top-left cell of the selection.
    Area sel = sheet->Model().Selection();
    // The counts are the rows above and the columns left of the active cell: row 4, column 3
    // freezes 3 rows and 2 columns. At row 1, column 1 both are 0 and the model is left as it is.
    int32_t rows = sel.Row1 - 1, cols = sel.Col1 - 1;
    if (rows > 0 || cols > 0) {
        sheet->MutableModel().SetFrozen(std::make_pair(rows, cols));
    }
}

// --- XlsxWorksheet -------------------------------------------------------------

void XlsxWorksheet::SetName(std::u16string_view name) {
    // The checks look at the cleaned text, as that is what gets stored, and all of them come
    // before the assignment, so a refusal changes nothing.
    std::u16string clean = CleanSheetName(name);
    if (clean.empty()) {
        Refuse(u"A worksheet name cannot be empty.");
    }
    // `front` and `back` need at least one character, so the check for an empty name has to come
    // first.
    if (clean.front() == u'\'' || clean.back() == u'\'') {
        Refuse(u"A worksheet name cannot start or end with an apostrophe.");
    }
    // Passing `this` lets a worksheet keep its own name or change only its letter case.
    book_->CheckNameFree(clean, this);
    name_ = std::move(clean);
}

void XlsxWorksheet::Activate() {
    // Both levels have to be set: `Apply` takes a selection only on the active worksheet of the
    // active workbook.
    book_->SetActiveSheet(this);
    book_->App().SetActiveWorkbook(book_);
}

Application& XlsxWorksheet::Application() {
    return book_->App();
}
Workbook& XlsxWorksheet::Parent() {
    return *book_;
}

void XlsxWorksheet::Apply(const Area& area, const RangeCall& call) {
    // Select is the one member that depends on what is active; the others work on any worksheet.
    if (call.Member == RangeMember::Select &&
        (book_->App().ActiveWorkbook() != book_ || book_->ActiveSheet() != this)) {
        Refuse(u"Only cells of the active worksheet can be selected.");
    }
    model_.Apply(area, call);
}

// --- XlsxWorkbook --------------------------------------------------------------

XlsxWorkbook::XlsxWorkbook(XlsxApplication& app, std::u16string name)
    : app_(&app), name_(std::move(name)), window_(*this) {
    // A new workbook has one worksheet.
    AddWorksheet(nullptr);
}

Application& XlsxWorkbook::Application() {
    return *app_;
}

Worksheet& XlsxWorkbook::WorksheetItem(int32_t index) {
    if (index < 1 || index > int32_t(sheets_.size())) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", ErrSource);
    }
    return *sheets_[std::size_t(index - 1)];
}

void XlsxWorkbook::CheckNameFree(std::u16string_view name, const XlsxWorksheet* except) const {
    for (const auto& s : sheets_) {
        if (s.get() != except && base::EqualsNoCase(s->Name(), name)) {
            Refuse(u"Another worksheet has the name " + std::u16string(name) + u".");
        }
    }
}

Worksheet& XlsxWorkbook::AddWorksheet(const Worksheet* after) {
    auto pos = sheets_.end();
    if (after) {
        // The search both proves that `after` is one of ours and finds its place. A refusal comes
        // before a sheet number is used up.
        pos = std::find_if(sheets_.begin(), sheets_.end(), [&](auto& s) { return s.get() == after; });
        if (pos == sheets_.end()) {
            Refuse(u"The worksheet to add after belongs to another workbook.");
        }
        // `insert` puts the new element in front of the position, so step past `after`.
        ++pos;
    }
    std::u16string name;
    // Numbers only count up, and names in use are skipped: if Sheet1 was renamed to "sheet2", the
    // next worksheet is Sheet3.
    for (;;) {
        name = u"Sheet" + base::CStr(int64_t(nextSheetNumber_++));
        bool taken = std::any_of(sheets_.begin(), sheets_.end(),
                                 [&](auto& s) { return base::EqualsNoCase(s->Name(), name); });
        if (!taken) {
            break;
        }
    }
    // The vector holds pointers, so worksheets keep their addresses when it grows or shifts, and
    // `active_` and references handed out earlier stay valid.
    auto it = sheets_.insert(pos, std::make_unique<XlsxWorksheet>(*this, std::move(name)));
    // A sheet added is the active one.
    active_ = it->get();
    return **it;
}

// --- XlsxApplication -----------------------------------------------------------

XlsxApplication::XlsxApplication(XlsxOptions options) : options_(std::move(options)) {}

Window& XlsxApplication::ActiveWindow() {
    if (!active_) {
        Refuse(u"No workbook is open.");
    }
    return active_->BookWindow();
}

Workbook& XlsxApplication::AddWorkbook() {
    // The constructor already adds the first worksheet. As with worksheets, growing the vector
    // does not move the workbook itself.
    books_.push_back(std::make_unique<XlsxWorkbook>(*this, u"Book" + base::CStr(int64_t(nextBookNumber_++))));
    active_ = books_.back().get();
    return *active_;
}

Workbook& XlsxApplication::WorkbookItem(int32_t index) {
    if (index < 1 || index > int32_t(books_.size())) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", ErrSource);
    }
    return *books_[std::size_t(index - 1)];
}

std::filesystem::path XlsxApplication::OutputFolder() {
    if (options_.OutputFolder.empty()) {
        // `mkdtemp` replaces the X's in place, so it needs a writable buffer, and `pattern` holds
        // the real path afterwards.
        std::string pattern = (base::SystemTempFolder() / "ferlan-sheets-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw base::ErrorInfo(base::Err::PathFileAccessError,
                                  u"No folder could be made for the workbooks.", ErrSource);
        }
        // Remembered in the options, so later workbooks go to the same folder.
        options_.OutputFolder = pattern;
    }
    return options_.OutputFolder;
}

void XlsxApplication::SetVisible(bool visible) {
    bool wasVisible = visible_;
    visible_ = visible;
    // Only the step from hidden to visible writes; to write again, the application has to be
    // hidden first. The flag is already set by now, so a failure below leaves the application
    // visible.
    if (!visible || wasVisible) {
        return;
    }
    std::optional<base::ErrorInfo> failure;
    const bool display = options_.HasDisplay ? options_.HasDisplay() : DesktopPresent();
    for (const auto& book : books_) {
        const bool opened = !book->File().empty();
        // An empty `File` means not written yet: Book1 then becomes Book1.xlsx in the output
        // folder. Otherwise the earlier path is used again.
        std::filesystem::path file =
            opened ? book->File() : OutputFolder() / (base::Utf16ToUtf8(book->Name()) + ".xlsx");
        try {
            WriteXlsx(*book, file);
        } catch (const base::ErrorInfo& e) {
            // Only the first failure is kept for the end, and the loop goes on to the other
            // workbooks. A new workbook that failed keeps its empty `File` and so still counts as
            // new.
            if (!failure) {
                failure = e;
            }
            continue;
        }
        book->SetFile(file);
        if (!opened && display) {
            try {
                if (options_.Open) {
                    options_.Open(file);
                } else {
                    OpenWithDesktop(file);
                }
            } catch (const base::ErrorInfo& e) {
                if (!failure) {
                    failure = e;
                }
            }
        }
    }
    if (failure) {
        throw *failure;
    }
}

} // namespace sheet
