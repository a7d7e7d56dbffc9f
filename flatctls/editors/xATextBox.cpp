/*
 * Puts a Unicode edit and tip label in place of the frame's own pair, which stays hidden, while
 * the frame still supplies the border, button and general behaviour. The property methods mostly
 * pass values to edit_ and report the change to the container. When a hint text is set, edit_ and
 * the hint label lblBG take turns in the same place, depending on whether the text is empty and on
 * focused_. UserControl_Initialize has to run first, because nearly everything else uses the two
 * children it creates.
 */
#include "flatctls/editors/xATextBox.h"

#include <algorithm>

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/Label.h"
#include "platform/container/StdFont.h"
#include "platform/container/TextBox.h"
#include "platform/gdi/SystemColours.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace quensel {

namespace {} // namespace

// The frame's hint rule works on its own edit: this box keeps the rule itself.
xATextBox::xATextBox() : EditorFrame(EditorDifferences{.HasHint = false}) {}

xATextBox::~xATextBox() = default;

void xATextBox::UserControl_Initialize() {
    EditorFrame::UserControl_Initialize();
    EditorFrame::Text1().SetVisible(false);
    // Besides being hidden, the frame's edit is disabled and taken out of the tab order, so the
    // focus cannot land on it instead of edit_.
    EditorFrame::Text1().SetEnabled(false);
    EditorFrame::Text1().SetTabStop(false);
    EditorFrame::lblTip().SetVisible(false);
    container::ControlCollection& controls = Controls();
    edit_ = &tavorin::mdlCellEditors::AddTextBox(controls, u"Text1U");
    tip_ = &tavorin::mdlCellEditors::AddLabel(controls, u"lblTipU");
    // Stays hidden until SetTip is given a text.
    tip_->SetVisible(false);

    // The hint is settled before the event is raised, so a handler finds the box in its final
    // state. Without a hint text the visibility is not touched.
    edit_->Change = [this] {
        if (!TipTextBG().empty()) {
            ShowHintOrEdit(focused_);
        }
        Change();
    };
    edit_->DblClick = [this](int16_t&) { DblClick(); };
    edit_->KeyDown = [this](int16_t& k, int16_t& s) { KeyDown(k, s); };
    // Goes through Text1KeyPress instead of raising KeyPress here, so the replaced edit follows
    // the frame's key rule.
    edit_->KeyPress = [this](int16_t& k) { Text1KeyPress(k); };
    edit_->KeyUp = [this](int16_t& k, int16_t& s) { KeyUp(k, s); };
    edit_->MouseDown = [this](int16_t& b, int16_t& s) { MouseDown(b, s); };
    edit_->MouseMove = [this](int16_t& b, int16_t& s) { MouseMove(b, s); };
    edit_->MouseUp = [this](int16_t& b, int16_t& s) { MouseUp(b, s); };
    // While the hint is shown edit_ is hidden, so a press there lands on the label and has to be
    // passed on.
    lblBG().MouseDown = [this](int16_t, int16_t, float, float) { RevealUnicodeEdit(); };
}

// --- members ---------------------------------------------------------------------------------

void xATextBox::SetAlignment(int16_t value) {
    alignment_ = value;
    edit_->SetAlignment(value);
    PropertyChanged(u"Alignment");
}

// Changes only what is displayed. alignment_ keeps the property's value, and that is what gets
// saved.
void xATextBox::SetEditAlignment(int16_t iAlignment) {
    edit_->SetAlignment(iAlignment);
}

std::u16string xATextBox::Text() const {
    return edit_->Text();
}

void xATextBox::SetText(std::u16string_view value) {
    edit_->SetText(value);
    if (!TipTextBG().empty()) {
        // Passes false whatever the focus is, so an empty text set from code brings the hint up at
        // once.
        ShowHintOrEdit(false);
    }
    PropertyChanged(u"Text");
}

void xATextBox::SetSuspensionPointsArrowUpOrDown(int16_t value) {
    arrowUpOrDown_ = value;
    // The value 1 gives the up arrow and 2 the down arrow; with another value both calls get false
    // and neither arrow is set.
    Down1().SetArrowUp(value == 1);
    Down1().SetArrowDown(value == 2);
    Down1().Refresh();
    PropertyChanged(u"SuspensionPointsArrowUpOrDown");
}

void xATextBox::SetTip(std::u16string_view value) {
    tip_->SetCaption(value);
    // The frame has to know the tip before Layout, because LayoutContent asks Tip() whether to
    // leave room. Its own label is hidden again straight after, so that only tip_ shows.
    EditorFrame::SetTip(value);
    EditorFrame::lblTip().SetVisible(false);
    tip_->SetVisible(!value.empty());
    // LayoutContent builds the tip's slot from this width, so it is measured before Layout is
    // called.
    base::IgnoreFailure([&] { tip_->SetWidth(tavorin::mdlCellEditors::TextWidthTwips(*this, value)); });
    tip_->ZOrder();
    Layout();
}

void xATextBox::SetTipTextBG(std::u16string_view value) {
    EditorFrame::SetTipTextBG(value);
    // With a hint and a text already present, neither branch runs and the visibility stays as it
    // is. Taking the hint away brings the edit back.
    if (!TipTextBG().empty() && edit_->Text().empty()) {
        edit_->SetVisible(false);
        lblBG().SetVisible(true);
    } else if (TipTextBG().empty()) {
        lblBG().SetVisible(false);
        edit_->SetVisible(true);
    }
}

bool xATextBox::Locked() const {
    return edit_->Locked();
}

void xATextBox::SetLocked(bool value) {
    // The lock is set first, because BackColour() reads it from edit_ to pick the colour.
    edit_->SetLocked(value);
    const auto colour = static_cast<OLE_COLOR>(BackColour());
    SuiteControl::SetBackColor(colour);
    tip_->SetBackColor(colour);
    tip_->Refresh();
    PropertyChanged(u"Locked");
    Refresh();
}

void xATextBox::SetDisplayLockedColor(bool value) {
    displayLockedColor_ = value;
    // On an unlocked box the flag has no effect on the colour, so nothing needs repainting.
    if (edit_->Locked()) {
        const auto colour = static_cast<OLE_COLOR>(BackColour());
        SuiteControl::SetBackColor(colour);
        tip_->SetBackColor(colour);
        Refresh();
    }
    PropertyChanged(u"DisplayLockedColor");
}

void xATextBox::SetEnabled(bool value) {
    SuiteControl::SetEnabled(value);
    edit_->SetEnabled(value);
    Down1().SetEnabled(value);
    PropertyChanged(u"Enabled");
}

OLE_COLOR xATextBox::ForeColor() const {
    return edit_->ForeColor();
}

void xATextBox::SetForeColor(OLE_COLOR value) {
    // A system colour is turned into a plain RGB value first, so ThemedForeColour is not handed a
    // system colour number.
    const auto rgb = static_cast<OLE_COLOR>(mdlDeclare::TranslateColor(static_cast<int32_t>(value)));
    edit_->SetForeColor(ThemedForeColour(rgb));
    PropertyChanged(u"ForeColor");
}

container::StdFontPtr xATextBox::Font() const {
    return edit_->Font();
}

void xATextBox::SetFont(container::StdFontPtr value) {
    edit_->SetFont(value);
    // The control gets the edit's font too; SetTip passes the control to TextWidthTwips when it
    // measures the tip.
    SuiteControl::SetFont(value);
    PropertyChanged(u"Font");
}

int32_t xATextBox::maxLength() const {
    return edit_->MaxLength();
}

void xATextBox::SetmaxLength(int32_t value) {
    // Zero or less gives 300, 50 stays 50, and 500 is cut to 307. UserControl_ReadProperties
    // bypasses this method, so a stored 0 reaches the edit as 0.
    edit_->SetMaxLength(value <= 0 ? 300 : std::min(value, 307));
    PropertyChanged(u"MaxLength");
}

std::u16string xATextBox::PasswordChar() const {
    return edit_->PasswordChar();
}

void xATextBox::SetPasswordChar(std::u16string_view value) {
    edit_->SetPasswordChar(value);
    PropertyChanged(u"PasswordChar");
}

int32_t xATextBox::SelStart() const {
    return edit_->SelStart();
}

void xATextBox::SetSelStart(int32_t value) {
    edit_->SetSelStart(value);
    PropertyChanged(u"SelStart");
}

int32_t xATextBox::SelLength() const {
    return edit_->SelLength();
}

void xATextBox::SetSelLength(int32_t value) {
    edit_->SetSelLength(value);
    PropertyChanged(u"SelLength");
}

std::u16string xATextBox::SelText() const {
    return edit_->SelText();
}

void xATextBox::SetSelText(std::u16string_view value) {
    edit_->SetSelText(value);
    PropertyChanged(u"SelText");
}

HWND xATextBox::hEditWnd() const {
    return edit_->hEditWnd();
}

// --- the frame's hooks ------------------------------------------------------------------------------

int32_t xATextBox::BackColour() const {
    return edit_->Locked() && displayLockedColor_ ? mdlThemeColor::SuiteLightColor
                                                  : mdlThemeColor::SuiteBackColor;
}

// Surface, tip and edit are separate windows or labels with their own back colours, so each is
// given the same one.
void xATextBox::ApplyBackColour() {
    const auto colour = static_cast<OLE_COLOR>(BackColour());
    SuiteControl::SetBackColor(colour);
    tip_->SetBackColor(colour);
    edit_->SetBackColor(colour);
    Refresh();
}

void xATextBox::ShowFrame() {
    ApplyBackColour();
    // Only black is adapted to the theme; a text colour chosen as something else is left alone.
    if (edit_->ForeColor() == 0) {
        edit_->SetForeColor(ThemedForeColour(0));
    }
    Layout();
    PassLookToButtons();
}

void xATextBox::ApplyUIFontName() {
    EditorFrame::ApplyUIFontName();
    const std::u16string name = mdlDeclare::GetUIFontName();
    auto renamed = [&](const container::StdFontPtr& font) {
        return tavorin::mdlCellEditors::ChangedFont(font, [&](container::StdFont& f) { f.SetName(name); });
    };
    // One renamed font serves both the edit and the control, while the tip's is renamed from its
    // own so that its other settings remain.
    container::StdFontPtr font = renamed(edit_->Font());
    edit_->SetFont(font);
    SuiteControl::SetFont(font);
    tip_->SetFont(renamed(tip_->Font()));
}

void xATextBox::LayoutContent(double h) {
    const double p = PixelX();
    const double W = ScaleWidth(), H = ScaleHeight();
    const double b = ButtonSpace();
    // The tip's slot is its width plus four pixels, and is zero without a tip, which lets the
    // formulas below serve both cases.
    const double t = Tip().empty() ? 0 : tip_->Width() + 4 * p;
    const double y = (H - h) / 2;
    // With W = 3000, p = 15, b = 240 and no tip, w is 3000 - 120 - 240 = 2640. A tip 400 wide
    // makes t 460 and w 2180.
    const double w = W - 8 * p - b - t;
    double left = 4 * p;
    // The tip has no design size of its own: it takes the line's height.
    base::IgnoreFailure([&] { tip_->SetHeight(h); });
    // A left tip pushes the edit to the right by t. A right tip leaves the edit at 4 * p and
    // stands between it and the button: in the example above at 2270, with the edit ending at
    // 2240.
    if (!TipRightAlign()) {
        base::IgnoreFailure([&] { tip_->Move(4 * p, y); });
        left += t;
    } else {
        base::IgnoreFailure([&] { tip_->Move(W - 2 * p - b - t, y); });
    }
    base::IgnoreFailure([&] { edit_->Move(left, y, w, h); });
    // The hint covers exactly the edit's rectangle, so nothing shifts when the two change places.
    base::IgnoreFailure([&] { lblBG().Move(left, y, w, h); });
    base::IgnoreFailure([&] { Down1().Move(W - 240, 0, 240, H); });
    // Uses the real focus state, so a resize while the user is in an empty box does not bring the
    // hint back.
    if (!TipTextBG().empty()) {
        ShowHintOrEdit(focused_);
    }
}

// Exactly one of the two is visible afterwards. It does not look at the hint text itself, so the
// callers check first that TipTextBG() is not empty.
void xATextBox::ShowHintOrEdit(bool focused) {
    const bool hint = edit_->Text().empty() && !focused;
    edit_->SetVisible(!hint);
    lblBG().SetVisible(hint);
}

void xATextBox::RevealUnicodeEdit() {
    lblBG().SetVisible(false);
    // The edit must be visible before SetFocus, since a hidden control cannot take the focus. If
    // the focus is refused anyway, the edit still stays shown.
    edit_->SetVisible(true);
    edit_->ZOrder();
    base::IgnoreFailure([&] { edit_->SetFocus(); });
}

void xATextBox::Down1Click() {
    ArrowOrPointsClick(SuspensionPointsDownClick, SuspensionPointsUpClick);
}

void xATextBox::UserControl_EnterFocus() {
    // Set before anything else, because a layout or a change of text during the steps below reads
    // it to decide about the hint.
    focused_ = true;
    // With a text present the edit is already showing, so only the empty box needs the switch.
    if (!TipTextBG().empty() && edit_->Text().empty()) {
        RevealUnicodeEdit();
    }
    EditorFrame::UserControl_EnterFocus();
}

void xATextBox::UserControl_ExitFocus() {
    focused_ = false;
    // The counterpart of UserControl_EnterFocus: a box left empty gets its hint back, and one with
    // text keeps showing the edit.
    if (!TipTextBG().empty() && edit_->Text().empty()) {
        edit_->SetVisible(false);
        lblBG().SetVisible(true);
    }
    EditorFrame::UserControl_ExitFocus();
}

// --- settings ------------------------------------------------------------------------------------

void xATextBox::UserControl_InitProperties() {
    EditorFrame::UserControl_InitProperties();
    // Written straight to edit_, so a new control starts with its own name as text without
    // reporting a changed property.
    edit_->SetText(Ambient().DisplayName());
}

void xATextBox::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    BeginReading();
    mdlThemeColor::RecalcThemeColors();
    // Read ahead of Locked, because SetLocked picks the back colour with this flag.
    displayLockedColor_ = PropBag.ReadProperty(u"DisplayLockedColor", true);
    SetForeColor(PropBag.ReadProperty(u"ForeColor", gdi::kWindowTextColour));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    SetFont(PropBag.ReadProperty(u"Font", Ambient().Font()));
    SetAlignment(PropBag.ReadProperty(u"Alignment", int16_t{0}));
    // From here to Text the values go directly to edit_, which avoids the limits of SetmaxLength
    // and the change reports of the property methods.
    edit_->SetMaxLength(PropBag.ReadProperty(u"MaxLength", int32_t{0}));
    edit_->SetPasswordChar(std::u16string_view(PropBag.ReadProperty(u"PasswordChar", u"")));
    edit_->SetSelLength(PropBag.ReadProperty(u"SelLength", int32_t{0}));
    edit_->SetSelStart(PropBag.ReadProperty(u"SelStart", int32_t{0}));
    edit_->SetSelText(std::u16string_view(PropBag.ReadProperty(u"SelText", u"")));
    // Follows SelText, so the stored text replaces whatever the selection text put into the edit.
    edit_->SetText(std::u16string_view(PropBag.ReadProperty(u"Text", Ambient().DisplayName())));
    SetLocked(PropBag.ReadProperty(u"Locked", false));
    SetShowSuspensionPointsButton(PropBag.ReadProperty(u"ShowSuspensionPointsButton", false));
    SetSuspensionPointsArrowUpOrDown(PropBag.ReadProperty(u"SuspensionPointsArrowUpOrDown", int16_t{0}));
    NoBorderShadeLine = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    // Has to come after Text, because SetTipTextBG looks at whether the edit is empty to choose
    // between hint and edit.
    SetTipTextBG(std::u16string_view(PropBag.ReadProperty(u"TipTextBG", u"")));
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    Heightened = PropBag.ReadProperty(u"Heightened", false);
    OmitMouseEnter = PropBag.ReadProperty(u"OmitMouseEnter", false);
    DrawDarkBorder = PropBag.ReadProperty(u"DrawDarkBorder", false);
    SetTipColor(PropBag.ReadProperty(u"TipColor",
                                     mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour))));
    SetTipRightAlign(PropBag.ReadProperty(u"TipRightAlign", false));
    FlexControlHeight = PropBag.ReadProperty(u"FlexControlHeight", false);
    // tip_ belongs to this class and is coloured here, from the theme's SuiteTipColor and not from
    // the TipColor key.
    tip_->SetForeColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteTipColor));
    FinishReading();
}

// Each default has to match the one in UserControl_ReadProperties, because a value equal to its
// default is not stored and comes back as the reader's default.
void xATextBox::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"DisplayLockedColor", displayLockedColor_, true);
    PropBag.WriteProperty(u"ForeColor", edit_->ForeColor(), gdi::kWindowTextColour);
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"Font", edit_->Font(), Ambient().Font());
    // Saves the property's own value, so an alignment set through SetEditAlignment does not
    // outlive the session.
    PropBag.WriteProperty(u"Alignment", alignment_, int16_t{0});
    PropBag.WriteProperty(u"MaxLength", edit_->MaxLength(), int32_t{0});
    PropBag.WriteProperty(u"PasswordChar", edit_->PasswordChar(), u"");
    PropBag.WriteProperty(u"SelLength", edit_->SelLength(), int32_t{0});
    PropBag.WriteProperty(u"SelStart", edit_->SelStart(), int32_t{0});
    PropBag.WriteProperty(u"SelText", edit_->SelText(), u"");
    PropBag.WriteProperty(u"Text", edit_->Text(), Ambient().DisplayName());
    PropBag.WriteProperty(u"Locked", edit_->Locked(), false);
    PropBag.WriteProperty(u"ShowSuspensionPointsButton", ShowSuspensionPointsButton(), false);
    PropBag.WriteProperty(u"SuspensionPointsArrowUpOrDown", arrowUpOrDown_, int16_t{0});
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"TipTextBG", TipTextBG(), u"");
    PropBag.WriteProperty(u"Tip", Tip(), u"");
    PropBag.WriteProperty(u"Heightened", Heightened, false);
    PropBag.WriteProperty(u"OmitMouseEnter", OmitMouseEnter, false);
    PropBag.WriteProperty(u"DrawDarkBorder", DrawDarkBorder, false);
    PropBag.WriteProperty(u"TipColor", TipColor(),
                          mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour)));
    PropBag.WriteProperty(u"TipRightAlign", TipRightAlign(), false);
    PropBag.WriteProperty(u"FlexControlHeight", FlexControlHeight, false);
}

} // namespace quensel
