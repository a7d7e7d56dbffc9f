/*
 * Edits a date as three parts, each with a label that shows it and a combo box that holds it. The
 * combo texts are the state: the captions are copied from them and CurrentDate is read from them.
 * A date set as text is split into year, month and day, while a choice in the year or month list
 * copies its caption and rebuilds the day list. UserControl_Initialize has to run before anything
 * that uses the children, because their pointers are null until then. Layout chains the labels
 * from left to right and puts each combo on its label.
 */
#include "gridlib/services/xDate.h"

#include <cmath>
#include <exception>
#include <optional>

#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/container/ScaleUnits.h"

namespace tavorin {

namespace {

using container::Axis;

constexpr OLE_COLOR White = 0xFFFFFF;
// The years offered around the current one.
constexpr int32_t YearSpan = 30;

// The lists and the shown texts both use this form, so day 8 is "08" in each.
std::u16string TwoDigits(int32_t value) {
    return base::Format(value, u"00");
}

// The whole number a part's text holds; nothing when it holds none.
std::optional<int32_t> PartValue(const std::u16string& text) {
    std::optional<double> value = base::ParseNumber(text);
    // The limit of 1e9 keeps the cast below inside int32_t, whose largest value is 2147483647;
    // converting a double beyond the range is undefined.
    if (!value || !std::isfinite(*value) || std::abs(*value) > 1e9) {
        return std::nullopt;
    }
    return static_cast<int32_t>(base::Int(*value));
}

int32_t PartOrZero(const container::ComboBox& combo) {
    return PartValue(combo.Text()).value_or(0);
}

std::u16string NowText() {
    return container::Variant(container::Date{base::Now()}).ToString();
}

double Right(const container::Control& c) {
    return c.Left() + c.Width();
}

} // namespace

xDate::xDate() = default;
xDate::~xDate() = default;

int32_t xDate::DaysOfMonth(int32_t year, int32_t month) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return base::IsLeapYear(year) ? 29 : 28;
    // An empty month combo reaches this as month 0 through PartOrZero, so the day list then gets
    // 30 entries.
    default:
        return 30;
    }
}

void xDate::UserControl_Initialize() {
    // The qualified call sets the surface's own colour; the override in this class only records
    // the value and notifies.
    container::UserControl::SetBackColor(White);
    SetKeyPreview(true);
    container::ControlCollection& controls = Controls();
    auto label = [&](std::u16string_view name, std::u16string_view caption) {
        container::Label& l = controls.Add<container::Label>(name);
        // Layout adds up the label widths, so each label has to take its width from its caption.
        l.SetAutoSize(true);
        l.SetAlignment(container::vbCenter);
        l.SetBackStyle(container::vbTransparent);
        l.SetCaption(caption);
        return &l;
    };
    auto combo = [&](std::u16string_view name) { return &mdlCellEditors::AddHiddenCombo(controls, name); };
    lblY_ = label(u"lblY", u"2014");
    lbls1_ = label(u"lbls1", u"-");
    lblM_ = label(u"lblM", u"08");
    lbls2_ = label(u"lbls2", u"-");
    lblD_ = label(u"lblD", u"18");
    cboY_ = combo(u"cboY");
    cboM_ = combo(u"cboM");
    cboD_ = combo(u"cboD");

    lblY_->MouseDown = [this](int16_t button, int16_t, float, float) { PartPressed(*cboY_, button); };
    lblM_->MouseDown = [this](int16_t button, int16_t, float, float) { PartPressed(*cboM_, button); };
    lblD_->MouseDown = [this](int16_t button, int16_t, float, float) { PartPressed(*cboD_, button); };
    cboY_->Click = [this] {
        lblY_->SetCaption(cboY_->Text());
        // The day list depends on both year and month. With "31" shown in 2015, choosing month
        // "02" gives 28 days and the day becomes "28"; in 2016 it becomes "29".
        RebuildDays(PartOrZero(*cboY_), PartOrZero(*cboM_));
    };
    cboM_->Click = [this] {
        lblM_->SetCaption(cboM_->Text());
        RebuildDays(PartOrZero(*cboY_), PartOrZero(*cboM_));
    };
    cboD_->Click = [this] { lblD_->SetCaption(cboD_->Text()); };
}

// --- members ------------------------------------------------------------------------------

void xDate::Activate() {
    mdlCellEditors::PostActivateClick(hWnd());
}

void xDate::SetAlignment(int16_t value) {
    alignment_ = value;
    Layout();
    PropertyChanged(u"Alignment");
}

void xDate::SetBackColor(OLE_COLOR value) {
    backColor_ = value;
    PropertyChanged(u"BackColor");
}

std::u16string xDate::CurrentDate() const {
    // The parts are joined without a check, so three empty combos give "--".
    return cboY_->Text() + u"-" + cboM_->Text() + u"-" + cboD_->Text();
}

void xDate::SetCurrentDate(std::u16string_view value) {
    try {
        std::optional<double> date = base::ParseDate(value);
        if (!date) {
            // Thrown to reach the handler below, so that a text that does not parse and a failing
            // conversion both end in today's date.
            throw base::ErrorInfo(13, u"Type mismatch");
        }
        const base::DateParts parts = base::FromAutomationDate(*date);
        ShowDate(parts.Year, parts.Month, parts.Day);
    } catch (const std::exception&) {
        const base::DateParts today = base::FromAutomationDate(base::Now());
        ShowDate(today.Year, today.Month, today.Day);
    }
    PropertyChanged(u"CurrentDate");
}

void xDate::ShowDate(int32_t year, int32_t month, int32_t day) {
    // The rebuild writes the day shown before, cut to the new month, into the day combo; the lines
    // below then replace it with the date's own day.
    RebuildDays(year, month);
    cboY_->SetText(base::Format(year, u"0000"));
    cboM_->SetText(TwoDigits(month));
    cboD_->SetText(TwoDigits(day));
    lblY_->SetCaption(cboY_->Text());
    lblM_->SetCaption(cboM_->Text());
    lblD_->SetCaption(cboD_->Text());
}

void xDate::RebuildDays(int32_t year, int32_t month) {
    const int32_t days = DaysOfMonth(year, month);
    int32_t day = 1;
    base::IgnoreFailure([&] {
        // The day is read before the list is cleared. An empty or non-numeric text gives 1, as
        // does a number below 1, and a failure here leaves the initial 1.
        day = PartValue(cboD_->Text()).value_or(1);
        if (day < 1) {
            day = 1;
        }
    });
    base::IgnoreFailure([&] {
        cboD_->Clear();
        for (int32_t d = 1; d <= days; ++d) {
            cboD_->AddItem(TwoDigits(d));
        }
    });
    if (day > days) {
        day = days;
    }
    base::IgnoreFailure([&] {
        cboD_->SetText(TwoDigits(day));
        lblD_->SetCaption(cboD_->Text());
    });
}

void xDate::BeginEdit() {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hWnd(), &p);
    // The pointer comes in pixels and the label positions are in twips, so x is converted before
    // the comparison.
    const double x = p.x * container::TwipsPerPixel(Axis::X);
    // Every position picks a part: the first "-" counts as month, the second "-" and all to its
    // right as day.
    container::ComboBox& part = x < lbls1_->Left() ? *cboY_ : x < lbls2_->Left() ? *cboM_ : *cboD_;
    mdlCellEditors::DropList(part, true);
}

void xDate::SetFontName(std::u16string_view value) {
    fontName_ = value;
    auto face = [&](const container::StdFontPtr& font) {
        return mdlCellEditors::ChangedFont(font, [&](container::StdFont& f) { f.SetName(value); });
    };
    SetFont(face(Font()));
    for (container::ComboBox* c : {cboD_, cboM_, cboY_}) {
        c->SetFont(face(c->Font()));
    }
    for (container::Label* l : {lblD_, lblM_, lblY_, lbls1_, lbls2_}) {
        l->SetFont(face(l->Font()));
    }
}

// --- the mouse and the keys -------------------------------------------------------------------

void xDate::PartPressed(container::ComboBox& combo, int16_t Button) {
    if (Button == container::vbLeftButton) {
        mdlCellEditors::DropList(combo, !mdlCellEditors::ListDropped(combo));
    }
}

void xDate::UserControl_MouseDown(int16_t Button, int16_t, float X, float) {
    // Unlike BeginEdit, this leaves gaps: a press level with either "-" or to the right of the day
    // label does nothing.
    if (X > 0 && X <= lbls1_->Left()) {
        PartPressed(*cboY_, Button);
    } else if (X >= lblM_->Left() && X <= lbls2_->Left()) {
        PartPressed(*cboM_, Button);
    } else if (X >= lblD_->Left() && X <= Right(*lblD_)) {
        PartPressed(*cboD_, Button);
    }
}

void xDate::UserControl_KeyPress(int16_t& KeyAscii) {
    // The key is passed on by reference, so a change made by a handler goes back to the caller.
    KeyPress(KeyAscii);
}

// --- the control's life ---------------------------------------------------------------------

void xDate::UserControl_InitProperties() {
    SetCurrentDate(NowText());
    SetBackColor(White);
}

void xDate::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    // With a clock in 2015 the list runs from 1985 to 2045, 61 entries; with one in 1999 it is
    // centred on 2000 and runs from 1970 to 2030.
    const int32_t year = std::max(base::FromAutomationDate(base::Now()).Year, 2000);
    for (int32_t y = year - YearSpan; y <= year + YearSpan; ++y) {
        cboY_->AddItem(base::Format(y, u"0"));
    }
    for (int32_t m = 1; m <= 12; ++m) {
        cboM_->AddItem(TwoDigits(m));
    }
    SetFontName(PropBag.ReadProperty(u"FontName", mdlDeclare::GetUIFontName()));
    SetCurrentDate(PropBag.ReadProperty(u"CurrentDate", NowText()));
    SetBackColor(PropBag.ReadProperty(u"BackColor", White));
    // Comes last, when the lists are filled and have their font.
    SizeLists();
}

void xDate::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"CurrentDate", CurrentDate());
    // The default has to match the one in UserControl_ReadProperties, or a colour left out of the
    // bag would be read back as another.
    PropBag.WriteProperty(u"BackColor", backColor_, White);
}

void xDate::SizeLists() {
    const std::pair<container::ComboBox*, int32_t> lists[] = {{cboY_, 31}, {cboM_, 12}, {cboD_, 31}};
    // (Lambdas take the list entry itself: clang 14, which builds the fuzz
    // targets, cannot capture structured bindings.)
    for (const auto& list : lists) {
        // Each call is guarded by itself, so a failure on one list does not keep the others from
        // being sized.
        base::IgnoreFailure([&] { mdlCellEditors::SetListRows(*list.first, *this, list.second); });
    }
    for (const auto& list : lists) {
        base::IgnoreFailure([&] { mdlCellEditors::FitListWidth(*list.first, *this); });
    }
}

void xDate::UserControl_Resize() {
    Layout();
}

void xDate::Layout() {
    double c = 0, h = 0;
    base::IgnoreFailure([&] {
        c = base::RoundHalfEven(lblY_->Width() + lblM_->Width() + lblD_->Width() + lbls1_->Width() +
                                lbls2_->Width());
    });
    base::IgnoreFailure([&] { h = base::RoundHalfEven(mdlCellEditors::TextHeightTwips(*this, u"J")); });
    const double W = ScaleWidth();
    if (W < c + 30) {
        // The new width lays the editor out again.
        bool widened = false;
        base::IgnoreFailure([&] {
            Size(c + 30, ScaleHeight());
            widened = true;
        });
        // If the resize failed, the layout goes on at the present width, and x0 can be negative: W
        // 1000 and c 1200 give -100 when centred.
        if (widened) {
            return;
        }
    }
    // With W 2000 and c 1200, centred gives 400, right gives 800 and any other alignment 0.
    const double x0 = alignment_ == 1   ? base::RoundHalfEven((W - c) / 2)
                      : alignment_ == 2 ? base::RoundHalfEven(W - c)
                                        : 0;
    const double H = base::RoundHalfEven(ScaleHeight());
    // This move comes first because the other labels take their top from lblY_ and their left edge
    // from the label before them.
    base::IgnoreFailure([&] { lblY_->Move(x0 + 15, (H - h) / 2); });
    // Each part's combo lies on its label, so that its list opens under it.
    auto after = [&](container::Label& label, const container::Label& left) {
        base::IgnoreFailure([&] { label.Move(Right(left), lblY_->Top()); });
    };
    // The list is fitted again to the combo's new width (the lists were sized
    // while the combos had their first width).
    auto under = [&](container::ComboBox& combo, const container::Label& label) {
        base::IgnoreFailure([&] { combo.Move(label.Left(), label.Top(), label.Width()); });
        base::IgnoreFailure([&] { mdlCellEditors::FitListWidth(combo, *this); });
    };
    // The order matters: a label can be placed only after its left neighbour, and a combo only
    // after its label, whose position and width it copies.
    under(*cboY_, *lblY_);
    after(*lbls1_, *lblY_);
    after(*lblM_, *lbls1_);
    under(*cboM_, *lblM_);
    after(*lbls2_, *lblM_);
    after(*lblD_, *lbls2_);
    under(*cboD_, *lblD_);
}

} // namespace tavorin
