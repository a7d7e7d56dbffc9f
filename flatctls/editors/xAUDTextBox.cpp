/*
 * Turns the editor frame into a number box with a pair of spin buttons. Typed keys are filtered
 * first, then the changed text is checked and replaced by 0 if it cannot be a number. The spin
 * buttons take another path: Step reads the edit's text, adds or subtracts an increment, tests the
 * bound in that direction and writes the formatted result back. The edit's text is the only copy
 * of the value, and the bounds apply to steps, not to text that is typed or set.
 */
#include "flatctls/editors/xAUDTextBox.h"

#include <cmath>

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/SpinButtons.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "platform/gdi/SystemColours.h"

namespace quensel {

namespace {

// Frame options that this box changes; fields not named here keep the defaults that xATextBoxA
// uses throughout.
EditorDifferences SpinBoxDifferences() {
    EditorDifferences d;
    d.MinimumWidth = 600;
    d.HasHint = false;
    d.DarkBorder = false;
    d.DisplayLockedColor = false;
    d.FocusLightsButton = false;
    return d;
}

// True for an empty text as well as one made only of spaces; other white space does not count as
// blank.
bool Blank(std::u16string_view text) {
    return text.find_first_not_of(u' ') == std::u16string_view::npos;
}

} // namespace

xAUDTextBox::xAUDTextBox() : EditorFrame(SpinBoxDifferences()) {}

xAUDTextBox::~xAUDTextBox() = default;

void xAUDTextBox::UserControl_Initialize() {
    EditorFrame::UserControl_Initialize();
    spin_ = &Controls().Add<XPUpDown>(u"XPUpDown1");
    // The handlers capture this, so they must not be called after the control is gone.
    spin_->DownClick = [this] { StepDown(); };
    spin_->UpClick = [this] { StepUp(); };
    Text1().Click = [this] { Click(); };
}

// --- members ---------------------------------------------------------------------------------

void xAUDTextBox::SetAlignment(int16_t value) {
    alignment_ = value;
    // The value goes to the edit unmapped, unlike in xATextBoxA, so here 1 is right and 2 is
    // centred.
    Text1().SetAlignment(value);
    PropertyChanged(u"Alignment");
}

void xAUDTextBox::SetLocked(bool value) {
    Text1().SetLocked(value);
    ApplyBackColour();
    // A locked box hides its spin buttons, and Step tests the lock as well, so a step that arrives
    // another way changes nothing.
    spin_->SetVisible(!value);
    lblTip().Refresh();
    PropertyChanged(u"Locked");
    Refresh();
}

void xAUDTextBox::SetForeColor(OLE_COLOR value) {
    // A system colour such as window text is an index with the high bit set, not an RGB value, so
    // it is resolved before the theme's text rule sees it.
    const int32_t rgb = mdlDeclare::TranslateColor(static_cast<int32_t>(value));
    Text1().SetForeColor(ThemedForeColour(static_cast<OLE_COLOR>(rgb)));
    PropertyChanged(u"ForeColor");
}

void xAUDTextBox::SetShowSuspensionPointsButton(bool value) {
    showSuspensionPointsButton_ = value;
    Down1().SetVisible(value);
    Down1().ZOrder();
    PropertyChanged(u"ShowSuspensionPointsButton");
}

std::u16string xAUDTextBox::Text() const {
    std::u16string text = Text1().Text();
    // The host gets a number even while the edit holds an unfinished one: with "-" or "." showing,
    // this returns "0" and leaves the edit as it is.
    return base::IsNumeric(text) ? text : u"0";
}

void xAUDTextBox::SetText(std::u16string_view value) {
    Text1().SetText(value);
    PropertyChanged(u"Text");
}

// --- keys and the change rule -------------------------------------------------------------------

void xAUDTextBox::Text1KeyPress(int16_t& KeyAscii) {
    const int16_t k = KeyAscii;
    if (k == 13) {
        // Before KeyPress: the handler cannot keep the focus here.
        mdlDeclare::SendTabKey(mdlDeclare::TabDirection::Next);
    } else if ((k >= '0' && k <= '9') || k == 8) {
        // passes
    } else if (k == '.' || k == 22) {
        // A second decimal point is refused, and so is Ctrl+V (22) once the text has a point,
        // whatever the clipboard holds. Without a point the paste goes through, and Text1Change
        // judges the result.
        if (Text1().Text().find(u'.') != std::u16string::npos) {
            KeyAscii = 0;
        }
    } else {
        KeyAscii = 0;
    }
    // Raised for refused keys too, which the handler sees as 0.
    KeyPress(KeyAscii);
}

void xAUDTextBox::Text1Change() {
    const std::u16string text = Text1().Text();
    // A lone "-" or "." is let through as the start of a number. Other text that is not numeric is
    // replaced as a whole: "12a" becomes "0", not "12". The "0" passes this same test, so a change
    // raised by the replacement does not loop. Change comes last, so the host reads the corrected
    // text.
    if (Blank(text) || (!base::IsNumeric(text) && text != u"-" && text != u".")) {
        Text1().SetText(u"0");
    }
    Change();
}

// --- the spin --------------------------------------------------------------------------------------

void xAUDTextBox::StepDown() {
    Step(false);
}

void xAUDTextBox::StepUp() {
    Step(true);
}

void xAUDTextBox::Step(bool up) {
    container::TextBox& edit = Text1();
    if (edit.Locked()) {
        return;
    }
    const std::u16string text = edit.Text();
    const float v = base::IsNumeric(text) ? static_cast<float>(base::CDbl(text)) : 0.0f;
    // A number beyond a single's range does not step.
    if (std::isfinite(v)) {
        float step = up ? UpIncrement : DownIncrement;
        // An increment of 0 means one unit in the last decimal place of the current value. For
        // 2.75 there are two decimals, so the step is 0.01 and up gives 2.76; for 5 the step is 1.
        // The count uses the single's own text, so a typed "2.50" counts as 2.5 and steps by 0.1.
        if (step == 0) {
            const std::u16string s = base::CStrSingle(v);
            const std::size_t dot = s.rfind(u'.');
            step = 1;
            if (dot != std::u16string::npos) {
                const std::size_t decimals = s.size() - dot - 1;
                step = static_cast<float>(base::CDbl(u"0." + std::u16string(decimals - 1, u'0') + u"1"));
            }
        }
        const float n = up ? v + step : v - step;
        // Bounds are inclusive, and a step past one is dropped, not clamped: with UpMost 100 and
        // UpIncrement 1, 99.5 stays 99.5. Only the bound in the direction of travel is tested, so
        // a typed 150 cannot go up but can step down towards the range.
        if (up ? n <= UpMost : n >= DownMost) {
            // The single's own shortest text, so that 99.5 + 0.1 shows 99.6.
            edit.SetText(FormatSpinValue(base::CDbl(base::CStrSingle(n)), -1));
        }
    }
    // Taking the focus can fail, and that must not undo the step or stop the caret from moving to
    // the end. Both happen even when the bound refused the step.
    base::IgnoreFailure([&] { edit.SetFocus(); });
    edit.SetSelStart(static_cast<int32_t>(edit.Text().size()));
}

// Zero or more decimals gives a fixed count, so 1.5 with 2 becomes "1.50". A negative count means
// up to six decimals without trailing zeros. Whole numbers then come out as "5.", and the bare
// point is removed.
std::u16string xAUDTextBox::FormatSpinValue(double value, int16_t decimals) {
    const std::u16string pattern =
        u"0." + (decimals >= 0 ? std::u16string(static_cast<std::size_t>(decimals), u'0') : std::u16string(6, u'#'));
    std::u16string out = base::Format(value, pattern);
    if (!out.empty() && out.back() == u'.') {
        out.pop_back();
    }
    return out;
}

// --- layout ------------------------------------------------------------------------------------------

void xAUDTextBox::LayoutContent(double h) {
    const double p = PixelX(), q = PixelY();
    const double W = ScaleWidth(), H = ScaleHeight();
    const double b = ButtonSpace(), t = TipSlot();
    const double y = (H - h) / 2;
    base::IgnoreFailure([&] { lblTip().Move(4 * p, y); });
    // The width is chosen so that the edit ends where the spin begins, at W - 3p - 225 - b. With W
    // 1500, p 15 and no tip or button, the edit runs from 60 to 1230 and the spin starts at 1230.
    // A new spin width must be changed in both lines. Each Move is guarded alone, so one that
    // fails in a tiny box does not stop the rest.
    base::IgnoreFailure([&] { Text1().Move(4 * p + t, y, W - 7 * p - 225 - b - t, h); });
    base::IgnoreFailure([&] { spin_->Move(W - 3 * p - 225 - b, 3 * q, 225, H - 6 * q); });
    base::IgnoreFailure([&] { Down1().Move(W - 240, 0, 240, H); });
}

// --- settings ------------------------------------------------------------------------------------------

void xAUDTextBox::UserControl_InitProperties() {
    EditorFrame::UserControl_InitProperties();
    // These match the defaults in the property bag, so a new box with untouched bounds stores
    // neither key.
    DownMost = -100;
    UpMost = 100;
}

void xAUDTextBox::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    BeginReading();
    mdlThemeColor::RecalcThemeColors();
    SetForeColor(PropBag.ReadProperty(u"ForeColor", gdi::kWindowTextColour));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    EditorFrame::SetFont(PropBag.ReadProperty(u"Font", Ambient().Font()));
    SetAlignment(PropBag.ReadProperty(u"Alignment", int16_t{0}));
    ReadEditKeys(PropBag);
    // Bounds and increments are plain fields that Step reads when it runs, so loading them after
    // the text is harmless: a stored text outside the bounds is kept.
    DownMost = PropBag.ReadProperty(u"DownMost", -100.0f);
    UpMost = PropBag.ReadProperty(u"UpMost", 100.0f);
    DownIncrement = PropBag.ReadProperty(u"DownIncrement", 0.0f);
    UpIncrement = PropBag.ReadProperty(u"UpIncrement", 0.0f);
    SetShowSuspensionPointsButton(PropBag.ReadProperty(u"ShowSuspensionPointsButton", false));
    NoBorderShadeLine = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    SetLocked(PropBag.ReadProperty(u"Locked", false));
    Heightened = PropBag.ReadProperty(u"Heightened", false);
    OmitMouseEnter = PropBag.ReadProperty(u"OmitMouseEnter", false);
    FlexControlHeight = PropBag.ReadProperty(u"FlexControlHeight", false);
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    // The surface colour has no bag key and is taken from the theme at each load. The qualified
    // name calls SuiteControl's version directly, bypassing any override.
    SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    FinishReading();
}

// Floats are compared with the same literals that the reading side uses. An increment of 0, the
// automatic step, is therefore not stored and loads again as 0.
void xAUDTextBox::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    const container::TextBox& edit = Text1();
    PropBag.WriteProperty(u"ForeColor", edit.ForeColor(), gdi::kWindowTextColour);
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"Font", edit.Font(), Ambient().Font());
    PropBag.WriteProperty(u"Alignment", alignment_, int16_t{0});
    WriteEditKeys(PropBag);
    PropBag.WriteProperty(u"DownMost", DownMost, -100.0f);
    PropBag.WriteProperty(u"UpMost", UpMost, 100.0f);
    PropBag.WriteProperty(u"DownIncrement", DownIncrement, 0.0f);
    PropBag.WriteProperty(u"UpIncrement", UpIncrement, 0.0f);
    PropBag.WriteProperty(u"ShowSuspensionPointsButton", ShowSuspensionPointsButton(), false);
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"Locked", edit.Locked(), false);
    PropBag.WriteProperty(u"Heightened", Heightened, false);
    PropBag.WriteProperty(u"OmitMouseEnter", OmitMouseEnter, false);
    PropBag.WriteProperty(u"FlexControlHeight", FlexControlHeight, false);
    PropBag.WriteProperty(u"Tip", Tip(), u"");
}

} // namespace quensel
