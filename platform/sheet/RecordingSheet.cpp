/*
 * Stands in for a spreadsheet by logging calls instead of performing them. Setters and actions on
 * the window, worksheets, workbooks and application build a RecordedCall and pass it to
 * RecordingApplication::Record, which appends it to one shared list and throws when the predicate
 * set by the test picks it. State changes only after Record has returned, so a refused call leaves
 * a log entry but no effect. Workbooks, worksheets and the window point back to their owners with
 * plain pointers, so the owners must outlive them.
 */
#include "platform/sheet/RecordingSheet.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

#include <algorithm>

namespace sheet {

namespace {

[[noreturn]] void Refuse(std::u16string what) {
    throw base::ErrorInfo(ErrAutomation, std::move(what), ErrSource);
}

} // namespace

// Builds the line from left to right: target, area if there is one, member, value, failure mark. A
// refused call on an area reads like "Sheet1!A1:C2 Merge (failed)".
std::string RecordedCall::Line() const {
    std::u16string line = Target;
    if (Where) {
        line += u"!" + AreaReference(*Where) + u" ";
    } else {
        line += u".";
    }
    line += Member;
    // Monostate means the call had no argument; False or an empty text is still a value and gets
    // its " = ".
    if (!std::holds_alternative<std::monostate>(Value)) {
        line += u" = " + DescribeValue(Value);
    }
    if (Failed) {
        line += u" (failed)";
    }
    return base::Utf16ToUtf8(line);
}

// --- RecordingWindow -------------------------------------------------------------

void RecordingWindow::SetVisible(bool visible) {
    app_->Record({u"Application", u"ActiveWindow.Visible", std::nullopt, visible});
    visible_ = visible;
}

void RecordingWindow::SetFreezePanes(bool freeze) {
    app_->Record({u"Application", u"ActiveWindow.FreezePanes", std::nullopt, freeze});
    freeze_ = freeze;
}

// --- RecordingWorksheet ------------------------------------------------------------

void RecordingWorksheet::SetName(std::u16string_view name) {
    std::u16string clean = CleanSheetName(name);
    // Logged under the old name and with the text as passed, not the cleaned one, before the name
    // is judged.
    book_->App().Record({name_, u"Name", std::nullopt, std::u16string(name)});
    // The empty test comes first because front() and back() need at least one character. Passing
    // `this` leaves the sheet itself out of the comparison, so "Sheet1" can become "SHEET1".
    if (clean.empty() || clean.front() == u'\'' || clean.back() == u'\'' || book_->NameTaken(clean, this)) {
        Refuse(u"The worksheet name is refused.");
    }
    name_ = std::move(clean);
}

void RecordingWorksheet::Activate() {
    book_->App().Record({name_, u"Activate"});
    book_->App().SetActiveSheet(this);
}

Application& RecordingWorksheet::Application() {
    return book_->App();
}
Workbook& RecordingWorksheet::Parent() {
    return *book_;
}

void RecordingWorksheet::Apply(const Area& area, const RangeCall& call) {
    book_->App().Record({name_, MemberName(call), area, call.Value, call.Index});
}

void RecordingWorksheet::ApplyPageSetup(const PageSetupCall& call) {
    book_->App().Record({name_, MemberName(call.Member), std::nullopt, call.Value});
}

// --- RecordingWorkbook -------------------------------------------------------------

RecordingWorkbook::RecordingWorkbook(RecordingApplication& app, std::u16string name)
    : app_(&app), name_(std::move(name)) {
    // A count of 3 gives Sheet1 to Sheet3 and leaves the counter at 4. SetSheetsInNewWorkbook
    // keeps the count at 1 or more, which front() below relies on.
    for (int32_t i = 0; i < app.SheetsInNewWorkbook(); ++i) {
        sheets_.push_back(
            std::make_unique<RecordingWorksheet>(*this, u"Sheet" + base::CStr(int64_t(nextSheetNumber_++))));
    }
    app.SetActiveSheet(sheets_.front().get());
}

Application& RecordingWorkbook::Application() {
    return *app_;
}

Worksheet& RecordingWorkbook::WorksheetItem(int32_t index) {
    if (index < 1 || index > int32_t(sheets_.size())) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", ErrSource);
    }
    return *sheets_[std::size_t(index - 1)];
}

Worksheet& RecordingWorkbook::AddWorksheet(const Worksheet* after) {
    app_->Record({name_, u"Worksheets.Add", std::nullopt, after ? CallValue(after->Name()) : CallValue()});
    auto pos = sheets_.end();
    if (after) {
        // Searches by identity, not by name. After the first of three sheets the position becomes
        // the second, and insert puts the new sheet before it; a null `after` appends.
        pos = std::find_if(sheets_.begin(), sheets_.end(), [&](auto& s) { return s.get() == after; });
        if (pos == sheets_.end()) {
            Refuse(u"The worksheet to add after belongs to another workbook.");
        }
        ++pos;
    }
    std::u16string name;
    // Skips names already in use: with the counter at 2 and a sheet renamed "sheet2", the new one
    // becomes Sheet3.
    do {
        name = u"Sheet" + base::CStr(int64_t(nextSheetNumber_++));
    } while (NameTaken(name, nullptr));
    // The vector shifts owning pointers, not worksheets, so references handed out earlier stay
    // valid.
    auto it = sheets_.insert(pos, std::make_unique<RecordingWorksheet>(*this, std::move(name)));
    app_->SetActiveSheet(it->get());
    return **it;
}

bool RecordingWorkbook::NameTaken(std::u16string_view name, const Worksheet* except) const {
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [&](auto& s) { return s.get() != except && base::EqualsNoCase(s->Name(), name); });
}

// --- RecordingApplication ------------------------------------------------------------

RecordingApplication::RecordingApplication() : window_(*this) {}

void RecordingApplication::Record(RecordedCall call) {
    // The predicate sees the call before Failed is set; with no predicate set, nothing is made to
    // fail.
    if (failWhen_ && failWhen_(call)) {
        call.Failed = true;
        // Copied now because the call is moved into the list before the message is built.
        std::u16string what = call.Member;
        calls_.push_back(std::move(call));
        Refuse(u"The spreadsheet refused " + what + u".");
    }
    calls_.push_back(std::move(call));
}

std::vector<std::string> RecordingApplication::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(calls_.size());
    for (const RecordedCall& c : calls_) {
        lines.push_back(c.Line());
    }
    return lines;
}

void RecordingApplication::SetVisible(bool visible) {
    Record({u"Application", u"Visible", std::nullopt, visible});
    visible_ = visible;
}

void RecordingApplication::SetDisplayAlerts(bool on) {
    Record({u"Application", u"DisplayAlerts", std::nullopt, on});
    displayAlerts_ = on;
}

void RecordingApplication::SetScreenUpdating(bool on) {
    Record({u"Application", u"ScreenUpdating", std::nullopt, on});
    screenUpdating_ = on;
}

Workbook& RecordingApplication::AddWorkbook() {
    Record({u"Application", u"Workbooks.Add"});
    books_.push_back(
        std::make_unique<RecordingWorkbook>(*this, u"Book" + base::CStr(int64_t(nextBookNumber_++))));
    return *books_.back();
}

Workbook& RecordingApplication::WorkbookItem(int32_t index) {
    if (index < 1 || index > int32_t(books_.size())) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", ErrSource);
    }
    return *books_[std::size_t(index - 1)];
}

} // namespace sheet
