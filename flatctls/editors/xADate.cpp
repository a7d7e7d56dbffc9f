/*
 * Keeps a date as text in four hidden combo lists and shows a copy of each text in a caption. Code
 * that sets a value writes list text and caption together, and the getters read the number back
 * from the start of the list text. A press on a caption opens its list; the choice then goes
 * through Chosen, which copies the text, fits the day to the month and raises Change. The flag
 * longTerm_ overrides the texts in the getters and keeps the lists shut. UserControl_Initialize
 * must run before the other methods, since it creates the captions and lists they dereference.
 */
#include "flatctls/editors/xADate.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/EditorLooks.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Label.h"
#include "platform/container/StdFont.h"
#include "platform/container/TextBox.h"

namespace quensel {

namespace {

// The year list runs this far to each side, so it holds 61 entries: 1994 to 2054 when the middle
// year is 2024.
constexpr int32_t kYearSpan = 30;
constexpr std::u16string_view kLongTerm = u"长期";

// Both the threshold that switches SetCurrentDate to the long-term state and the value CurrentDate
// returns in it.
double LastDate() {
    return base::DateSerial(9999, 12, 31);
}

// The number the first `n` characters of a part's text start with; a type
// mismatch when they start with none.
int32_t PartNumber(const std::u16string& text, std::size_t n) {
    const std::u16string head = text.substr(0, n);
    int32_t value = 0;
    std::size_t digits = 0;
    // Stops at the first character that is no digit, so "8月" read with n = 2 gives 8, and "2014年"
    // with n = 4 gives 2014. The callers pass n of at most 4, which also keeps the value far from
    // overflow.
    while (digits < head.size() && head[digits] >= u'0' && head[digits] <= u'9') {
        value = value * 10 + (head[digits] - u'0');
        ++digits;
    }
    // An empty text, or one that starts with a letter or sign, ends here. Callers that can live
    // without a number wrap the call in IgnoreFailure.
    if (digits == 0) {
        throw base::ErrorInfo(base::Err::TypeMismatch, u"Type mismatch");
    }
    return value;
}

// Part(8, u"00", u"月") gives "08月". The number has to come first, because PartNumber reads it back
// from there.
std::u16string Part(int32_t value, std::u16string_view pattern, std::u16string_view unit) {
    return base::Format(value, pattern) + std::u16string(unit);
}

// The integer division groups the months by three: month 8 gives 7 / 3 + 1 = 3, and month 12 gives
// 11 / 3 + 1 = 4.
int32_t QuarterOf(int32_t month) {
    return (month - 1) / 3 + 1;
}

int32_t DaysIn(int32_t year, int32_t month) {
    switch (month) {
    case 2:
        return base::IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return month >= 1 && month <= 12 ? 31 : 30;
    }
}

// The caption sizes itself to its text. LayoutContent relies on that width to place the next
// caption and to work out the control's width.
container::Label& AddCaption(container::ControlCollection& controls, std::u16string_view name) {
    container::Label& l = controls.Add<container::Label>(name);
    l.SetAutoSize(true);
    l.SetBackStyle(container::vbTransparent);
    l.SetCaption(u"");
    return l;
}

double Right(const container::Control& c) {
    return c.Left() + c.Width();
}

} // namespace

xADate::xADate()
    : EditorFrame(EditorDifferences{.MinimumWidth = 0, .HasHint = false, .DarkBorder = true,
                                    .DisplayLockedColor = false, .FocusLightsButton = true,
                                    .FixedHeight = true}) {}

xADate::~xADate() = default;

void xADate::UserControl_Initialize() {
    EditorFrame::UserControl_Initialize();
    // The date editor has no edit of its own: its captions take the frame's content.
    Text1().SetVisible(false);
    lblTip().SetAutoSize(false);
    lblTip().SetMousePointer(container::vbDefault);
    Down1().SetEnabled(true);
    container::ControlCollection& controls = Controls();
    lblY_ = &AddCaption(controls, u"lblY");
    lblM_ = &AddCaption(controls, u"lblM");
    lblD_ = &AddCaption(controls, u"lblD");
    lblQ_ = &AddCaption(controls, u"lblQ");
    // The members hold plain pointers to children made through Controls(); nothing in this class
    // deletes them.
    auto list = [&](std::u16string_view name) {
        container::ComboBox& c = tavorin::mdlCellEditors::AddHiddenCombo(controls, name);
        // A starting size only. LayoutContent later passes a new position and width but no height.
        c.Move(0, 0, 555, 300);
        return &c;
    };
    cboY_ = list(u"cboY");
    cboM_ = list(u"cboM");
    cboD_ = list(u"cboD");
    cboQ_ = list(u"cboQ");
    lblQ_->SetVisible(false);

    lblY_->MouseDown = [this](int16_t b, int16_t, float, float) { CaptionPressed(*cboY_, b); };
    lblM_->MouseDown = [this](int16_t b, int16_t, float, float) { CaptionPressed(*cboM_, b); };
    lblD_->MouseDown = [this](int16_t b, int16_t, float, float) { CaptionPressed(*cboD_, b); };
    lblQ_->MouseDown = [this](int16_t b, int16_t, float, float) { CaptionPressed(*cboQ_, b); };
    // Year and month pass true because they decide how many days the month has; day and quarter do
    // not.
    cboY_->Click = [this] { Chosen(*lblY_, *cboY_, true); };
    cboM_->Click = [this] { Chosen(*lblM_, *cboM_, true); };
    cboD_->Click = [this] { Chosen(*lblD_, *cboD_, false); };
    cboQ_->Click = [this] { Chosen(*lblQ_, *cboQ_, false); };
}

// --- the date --------------------------------------------------------------------------------

void xADate::FillDayList(int32_t year, int32_t month) {
    const int32_t days = DaysIn(year, month);
    int32_t k = 1;
    // The day is read before the list is cleared, so it is kept even if clearing drops the text.
    // If the text holds no number, PartNumber throws and k stays 1.
    base::IgnoreFailure([&] { k = PartNumber(cboD_->Text(), 2); });
    if (k == 0) {
        k = 1;
    }
    base::IgnoreFailure([&] {
        cboD_->Clear();
        for (int32_t d = 1; d <= days; ++d) {
            cboD_->AddItem(Part(d, u"00", u"日"));
        }
    });
    // With "31日" in the text and February 2023 asked for, k becomes min(31, 28) = 28 and the text
    // "28日".
    k = std::min(k, days);
    base::IgnoreFailure([&] {
        cboD_->SetText(Part(k, u"00", u"日"));
        lblD_->SetCaption(cboD_->Text());
    });
}

// When the year or month text holds no number, PartNumber throws before FillDayList is entered, so
// the day list stays exactly as it was.
void xADate::RebuildDaysFromTexts() {
    base::IgnoreFailure([&] { FillDayList(PartNumber(cboY_->Text(), 4), PartNumber(cboM_->Text(), 2)); });
}

void xADate::SetCurrentDate(double value) {
    // Up to 1900-01-04 (the none date among them) nothing changes.
    if (!std::isnan(value) && std::nearbyint(value) > 5) {
        longTerm_ = value >= LastDate();
        base::DateParts parts{9999, 12, 31};
        if (!longTerm_) {
            parts = base::FromAutomationDate(value);
        }
        // Runs before the captions are written, because it also sets the day caption, which the
        // long-term branch must blank afterwards. The day it carries over from the old text is
        // replaced below for an ordinary date.
        FillDayList(parts.Year, parts.Month);
        // Only the captions change here. The year, month and quarter texts keep the last ordinary
        // date, and the getters ignore them while longTerm_ is set.
        if (longTerm_) {
            lblY_->SetCaption(kLongTerm);
            lblM_->SetCaption(u"");
            lblD_->SetCaption(u"");
            lblQ_->SetCaption(u"");
        } else {
            cboY_->SetText(Part(parts.Year, u"0000", u"年"));
            cboM_->SetText(Part(parts.Month, u"00", u"月"));
            cboD_->SetText(Part(parts.Day, u"00", u"日"));
            // The quarter follows the month here, so a quarter set earlier is overwritten by an
            // ordinary date.
            cboQ_->SetText(Part(QuarterOf(parts.Month), u"0", u"季度"));
            lblY_->SetCaption(cboY_->Text());
            lblM_->SetCaption(cboM_->Text());
            lblD_->SetCaption(cboD_->Text());
            lblQ_->SetCaption(cboQ_->Text());
        }
        // The captions may have changed width with their texts, so their places and the control's
        // width are worked out again.
        Layout();
        SuiteControl::Refresh();
    }
    // Reported whether or not the value was taken.
    PropertyChanged(u"CurrentDate");
}

double xADate::CurrentDate() const {
    // The none style is tested first, so it gives 1900-01-01 even in the long-term state.
    if (dateStyle_ == dDateStyleNone) {
        return base::DateSerial(1900, 1, 1);
    }
    if (longTerm_) {
        return LastDate();
    }
    const int32_t year = PartNumber(cboY_->Text(), 4);
    const int32_t month = PartNumber(cboM_->Text(), 2);
    const int32_t day = PartNumber(cboD_->Text(), 2);
    // The texts "2014年", "08月" and "18日" become "2014-08-18". Only a date comes back; a time of
    // day given to SetCurrentDate is not kept.
    const std::u16string text = base::Format(year, u"0000") + u"-" + base::Format(month, u"00") + u"-" +
                                base::Format(day, u"00");
    const std::optional<double> date = base::ParseDate(text);
    if (!date) {
        throw base::ErrorInfo(base::Err::TypeMismatch, u"Type mismatch");
    }
    return *date;
}

void xADate::SetMaxDay() {
    SetCurrentDate(LastDate());
}

int32_t xADate::CurrentYear() const {
    return longTerm_ ? 9999 : PartNumber(cboY_->Text(), 4);
}

void xADate::SetCurrentYear(int32_t value) {
    // Kept within the years a date can have, so that the date stays real.
    const int32_t year = std::clamp(value, 100, 9999);
    // No padding is used, so year 999 becomes "999年"; PartNumber still reads 999 because it stops
    // at the unit.
    lblY_->SetCaption(Part(year, u"0", u"年"));
    cboY_->SetText(lblY_->Caption());
    // Needed for leap days: with 29 February 2024 set, changing the year to 2023 brings the day
    // down to 28.
    RebuildDaysFromTexts();
}

int32_t xADate::CurrentQuarter() const {
    return longTerm_ ? 4 : PartNumber(cboQ_->Text(), 1);
}

// Touches neither the month nor the day list, so CurrentDate stays the same.
void xADate::SetCurrentQuarter(int32_t value) {
    lblQ_->SetCaption(Part(value, u"0", u"季度"));
    cboQ_->SetText(lblQ_->Caption());
}

int32_t xADate::CurrentMonth() const {
    return longTerm_ ? 12 : PartNumber(cboM_->Text(), 2);
}

void xADate::SetCurrentMonth(int32_t value) {
    // A month of 13 becomes 12 and a month of 0 becomes 1, so the day list is built for a real
    // month.
    const int32_t month = std::clamp(value, 1, 12);
    lblM_->SetCaption(Part(month, u"00", u"月"));
    cboM_->SetText(lblM_->Caption());
    RebuildDaysFromTexts();
}

// --- members ---------------------------------------------------------------------------------

void xADate::SetDateStyle(int16_t value) {
    dateStyle_ = value;
    // A value outside 0 to 4 is stored but leaves the captions' visibility as it was.
    if (value >= xDateStyleYearMonthDay && value <= dDateStyleNone) {
        lblY_->SetVisible(value != dDateStyleNone);
        lblM_->SetVisible(value == xDateStyleYearMonthDay || value == xDateStyleYearMonth);
        lblD_->SetVisible(value == xDateStyleYearMonthDay);
        lblQ_->SetVisible(value == xDateStyleYearQuarter);
    }
    Layout();
    SuiteControl::Refresh();
}

void xADate::SetLocked(bool value) {
    EditorFrame::SetLocked(value);
    // The button is told separately; the captions need no such call, since CaptionPressed asks
    // Locked() at each press.
    Down1().SetLocked(value);
}

void xADate::SetShowSuspensionPointsButton(bool value) {
    PassLookToButtons();
    EditorFrame::SetShowSuspensionPointsButton(value);
    SuiteControl::Refresh();
}

// --- the lists -------------------------------------------------------------------------------

void xADate::CaptionPressed(container::ComboBox& list, int16_t Button) {
    if (Locked() || longTerm_ || Button != container::vbLeftButton) {
        return;
    }
    // The focus is asked for first, and a failure is ignored so that the list can still drop.
    base::IgnoreFailure([&] { SetFocus(); });
    // Works as a toggle: a press while the list is down closes it again.
    base::IgnoreFailure(
        [&] { tavorin::mdlCellEditors::DropList(list, !tavorin::mdlCellEditors::ListDropped(list)); });
}

// Change comes last so that its handlers read a finished date. Choosing "02月" while 2024-01-31 is
// set first brings the day to 29, and only then is the event raised.
void xADate::Chosen(container::Label& caption, container::ComboBox& list, bool newDays) {
    caption.SetCaption(list.Text());
    if (newDays) {
        RebuildDaysFromTexts();
    }
    Change();
}

// Handles presses on the control's own surface, such as above or below a caption. Only X is
// compared, and the year also takes the margin to its left because its range starts at 0.
void xADate::UserControl_MouseDown(int16_t Button, int16_t, float X, float) {
    auto within = [&](const container::Label& l, double from) {
        return l.Visible() && from < X && X < Right(l);
    };
    if (within(*lblY_, 0)) {
        CaptionPressed(*cboY_, Button);
    } else if (within(*lblM_, lblM_->Left())) {
        CaptionPressed(*cboM_, Button);
    } else if (within(*lblQ_, lblQ_->Left())) {
        CaptionPressed(*cboQ_, Button);
    } else if (within(*lblD_, lblD_->Left())) {
        CaptionPressed(*cboD_, Button);
    }
}

void xADate::FillLists() {
    // A clock that says 1999 still gives 2000 as the middle year, and so a list from 1970 to 2030.
    // The day list is not filled here, since it depends on the chosen month.
    const int32_t year = std::max(base::FromAutomationDate(base::Now()).Year, 2000);
    cboY_->Clear();
    for (int32_t y = year - kYearSpan; y <= year + kYearSpan; ++y) {
        cboY_->AddItem(Part(y, u"0", u"年"));
    }
    cboQ_->Clear();
    for (int32_t q = 1; q <= 4; ++q) {
        cboQ_->AddItem(Part(q, u"0", u"季度"));
    }
    cboM_->Clear();
    for (int32_t m = 1; m <= 12; ++m) {
        cboM_->AddItem(Part(m, u"00", u"月"));
    }
}

// --- layout, fonts and colours ---------------------------------------------------------------------

void xADate::LayoutContent(double h) {
    using editors::Round;
    const double H = Round(ScaleHeight());
    // Centres a line of height h: with H = 300 and h = 180, top is 60.
    const double top = Round((H - h) / 2);
    const double b = ButtonSpace();
    const double p = PixelX();
    // Room for the tip before the year caption; without a tip the captions start at 60.
    const double t = Tip().empty() ? 0 : Round(lblTip().Width() + 4 * p + 30);
    // Each move is guarded by itself, so one that fails does not stop those after it.
    base::IgnoreFailure([&] { lblTip().Move(4 * p, top, lblTip().Width(), h); });
    base::IgnoreFailure([&] { lblY_->Move(t + 60, top, lblY_->Width(), h); });
    base::IgnoreFailure([&] { cboY_->Move(t + 60, 60, lblY_->Width() + 330); });
    // Captions are chained by right edges, so the year has to be placed before the quarter and
    // month, and the month before the day. Quarter and month share one place.
    base::IgnoreFailure([&] { lblQ_->Move(Right(*lblY_), top, lblQ_->Width(), h); });
    base::IgnoreFailure([&] { cboQ_->Move(lblQ_->Left(), H - 300, lblQ_->Width() + 330); });
    base::IgnoreFailure([&] { lblM_->Move(Right(*lblY_), top, lblM_->Width(), h); });
    base::IgnoreFailure([&] { cboM_->Move(lblM_->Left(), H - 300, lblM_->Width() + 90); });
    base::IgnoreFailure([&] { lblD_->Move(Right(*lblM_), top, lblD_->Width(), h); });
    base::IgnoreFailure([&] { cboD_->Move(lblD_->Left(), H - 300, lblD_->Width() + 330); });
    double W = 0;
    base::IgnoreFailure([&] {
        // The last caption the style shows decides the width needed. If it ends at 1500 and the
        // button takes 240, W is 1500 + 60 + 240 = 1800.
        const container::Label* last = dateStyle_ == xDateStyleYearMonthDay ? lblD_
                                       : dateStyle_ == xDateStyleYearMonth  ? lblM_
                                       : dateStyle_ == xDateStyleYearQuarter ? lblQ_
                                       : dateStyle_ == xDateStyleYear        ? lblY_
                                                                             : nullptr;
        W = last ? Round(Right(*last) + 60 + b) : 0;
    });
    base::IgnoreFailure([&] {
        using container::vbContainerSize;
        using container::vbTwips;
        // With AutoSize the control both shrinks and grows to W; without it, it is only widened
        // when too narrow.
        if (AutoSize || ScaleWidth() < W) {
            SetWidth(ScaleX(W, vbTwips, vbContainerSize));
            SetHeight(ScaleY(H, vbTwips, vbContainerSize));
        }
    });
    // Comes after the resize and reads ScaleWidth() again; placed earlier, the button would sit at
    // the old right edge.
    base::IgnoreFailure([&] { Down1().Move(ScaleWidth() - 240, 0, 240, H); });
}

void xADate::ApplyUIFontName() {
    EditorFrame::ApplyUIFontName();
    const std::u16string name = mdlDeclare::GetUIFontName();
    // The callback changes nothing but the name, so each child keeps its own size and style.
    auto renamed = [&](const container::StdFontPtr& font) {
        return tavorin::mdlCellEditors::ChangedFont(font, [&](container::StdFont& f) { f.SetName(name); });
    };
    for (container::Label* l : {lblY_, lblM_, lblD_, lblQ_}) {
        l->SetFont(renamed(l->Font()));
    }
    for (container::ComboBox* c : {cboY_, cboM_, cboD_, cboQ_}) {
        c->SetFont(renamed(c->Font()));
    }
}

// --- the control's life ------------------------------------------------------------------------

void xADate::UserControl_InitProperties() {
    EditorFrame::UserControl_InitProperties();
    SetDateStyle(xDateStyleYearMonthDay);
    // The clock is read once, so the date and the quarter cannot fall on different sides of
    // midnight.
    const double today = base::Now();
    SetCurrentDate(today);
    SetCurrentQuarter(QuarterOf(base::FromAutomationDate(today).Month));
    ClipCorner = true;
    AutoSize = true;
}

void xADate::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    BeginReading();
    mdlThemeColor::RecalcThemeColors();
    // Filled before any value is set, so that clearing the lists cannot disturb the texts written
    // below.
    base::IgnoreFailure([&] { FillLists(); });
    const double today = base::Now();
    SetDateStyle(PropBag.ReadProperty(u"DateStyle", int16_t{0}));
    // Read before the date: an ordinary date then sets its own quarter, and this one stays only
    // when the date is skipped or long-term.
    SetCurrentQuarter(PropBag.ReadProperty(u"CurrentQuarter", QuarterOf(base::FromAutomationDate(today).Month)));
    SetCurrentDate(PropBag.ReadProperty(u"CurrentDate", container::Date{today}).Value);
    NoBorderShadeLine = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    SetLocked(PropBag.ReadProperty(u"Locked", false));
    SetShowSuspensionPointsButton(PropBag.ReadProperty(u"ShowSuspensionPointsButton", false));
    AutoSize = PropBag.ReadProperty(u"AutoSize", true);
    Heightened = PropBag.ReadProperty(u"Heightened", false);
    OmitMouseEnter = PropBag.ReadProperty(u"OmitMouseEnter", false);
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    FlexControlHeight = PropBag.ReadProperty(u"FlexControlHeight", false);
    DrawDarkBorder = PropBag.ReadProperty(u"DrawDarkBorder", false);
    // The lists take the theme's colours only in a running program, not in the designer; the
    // captions below take theirs in both.
    if (Ambient().UserMode()) {
        for (container::ComboBox* c : {cboY_, cboM_, cboD_, cboQ_}) {
            c->SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
            c->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
        }
    }
    FinishReading();
    for (container::Label* l : {lblY_, lblM_, lblD_, lblQ_}) {
        l->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteForeColor));
    }
    // Twelve rows show every month without scrolling. The quarter list is not given a row count.
    const std::pair<container::ComboBox*, int32_t> heights[] = {{cboY_, 18}, {cboM_, 12}, {cboD_, 18}};
    for (const auto& list : heights) {
        base::IgnoreFailure([&] { tavorin::mdlCellEditors::SetListRows(*list.first, *this, list.second); });
    }
}

// The defaults must stay equal to those in UserControl_ReadProperties, because a value equal to
// its default is left out of the bag. CurrentDate() throws if the texts hold no real date, which
// would stop the saving at that point.
void xADate::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"DateStyle", dateStyle_, int16_t{0});
    // Always written: a date saved on one day reads back the same on another.
    PropBag.WriteProperty(u"CurrentDate", container::Variant(container::Date{CurrentDate()}));
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"Locked", Locked(), false);
    PropBag.WriteProperty(u"ShowSuspensionPointsButton", ShowSuspensionPointsButton(), false);
    PropBag.WriteProperty(u"AutoSize", AutoSize, true);
    PropBag.WriteProperty(u"Heightened", Heightened, false);
    PropBag.WriteProperty(u"OmitMouseEnter", OmitMouseEnter, false);
    PropBag.WriteProperty(u"Tip", Tip(), u"");
    PropBag.WriteProperty(u"FlexControlHeight", FlexControlHeight, false);
    PropBag.WriteProperty(u"DrawDarkBorder", DrawDarkBorder, false);
}

} // namespace quensel
