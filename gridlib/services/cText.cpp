/*
 * Runs a text entry control built from a text box, a tip label at its right and a hidden combo box
 * whose chosen entry is copied into the text box. UserControl_Initialize has to run first, because
 * the other members work through the child pointers it sets. Text, selection and length limit live
 * in the text box alone, while colours, alignment, tip and font settings are also kept in fields.
 * UserControl_WriteProperties saves from both places, and Layout divides the area between the
 * children after a resize or a change of line mode.
 */
#include "gridlib/services/cText.h"

#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/SystemColours.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace tavorin {

namespace {

using container::Axis;

constexpr OLE_COLOR White = 0xFFFFFF;

} // namespace

cText::cText() = default;
cText::~cText() = default;

void cText::UserControl_Initialize() {
    SetMousePointer(container::vbIbeam);
    container::UserControl::SetBackColor(gdi::kWindowColour);
    container::ControlCollection& controls = Controls();
    text1_ = &mdlCellEditors::AddTextBox(controls, u"Text1");
    lblTip_ = &mdlCellEditors::AddLabel(controls, u"lblTip");
    // Stays hidden until SetTip receives a text that is not empty.
    lblTip_->SetVisible(false);
    lblTip_->SetHeight(mdlCellEditors::TextHeightTwips(*this, u"J"));
    AttachList(mdlCellEditors::AddHiddenCombo(controls, u"Combo1"), *this);

    // The handlers capture this, so they may only run while this object exists.
    text1_->KeyPress = [this](int16_t& keyAscii) { KeyPress(keyAscii); };
    text1_->KeyDown = [this](int16_t& keyCode, int16_t& shift) { KeyDown(keyCode, shift); };
    text1_->KeyUp = [this](int16_t& keyCode, int16_t& shift) { KeyUp(keyCode, shift); };
    text1_->MouseUp = [this](int16_t& button, int16_t& shift) { MouseUp(button, shift); };
    text1_->DblClick = [this](int16_t& button) { DblClick(button); };
    text1_->ImeEndComposition = [this] { ImeEndComposition(); };
    text1_->MouseWheel = [this](int32_t wheelLines) { MouseWheel(wheelLines); };
    text1_->Change = [this] { Change(); };
    Combo1().Click = [this] { Combo1_Click(); };
}

// --- members ------------------------------------------------------------------------------

void cText::Activate() {
    mdlCellEditors::PostActivateClick(hWnd());
}

HWND cText::hEditWnd() const {
    return text1_->hWnd();
}

// The control's own font changes along with the children's, since Layout hands the control itself
// to the helpers that measure the tip and the line height.
void cText::SetFontName(std::u16string_view value) {
    fontName_ = value;
    SetFont(mdlCellEditors::ChangedFont(Font(), [&](container::StdFont& f) { f.SetName(value); }));
    text1_->SetFontName(value);
    lblTip_->SetFontName(value);
}

// Unlike the font name, this setting and the four after it go to the text box alone.
void cText::SetFontBold(bool value) {
    fontBold_ = value;
    text1_->SetFontBold(value);
}

void cText::SetFontItalic(bool value) {
    fontItalic_ = value;
    text1_->SetFontItalic(value);
}

void cText::SetFontStrikethru(bool value) {
    fontStrikethru_ = value;
    text1_->SetFontStrikethru(value);
}

void cText::SetFontUnderline(bool value) {
    fontUnderline_ = value;
    text1_->SetFontUnderline(value);
}

void cText::SetFontSize(float value) {
    fontSize_ = value;
    text1_->SetFontSize(value);
}

std::u16string cText::Text() const {
    return text1_->Text();
}

void cText::SetText(std::u16string_view value) {
    text1_->SetText(value);
}

int32_t cText::SelStart() const {
    return text1_->SelStart();
}

void cText::SetSelStart(int32_t value) {
    text1_->SetSelStart(value);
}

int32_t cText::SelLength() const {
    return text1_->SelLength();
}

void cText::SetSelLength(int32_t value) {
    text1_->SetSelLength(value);
}

std::u16string cText::SelText() const {
    return text1_->SelText();
}

void cText::SetSelText(std::u16string_view value) {
    text1_->SetSelText(value);
}

// The children get the translated colour, while the field and the base control keep the value as
// given; that untranslated value is what gets saved.
void cText::SetBackColor(OLE_COLOR value) {
    backColor_ = value;
    text1_->SetBackColor(static_cast<OLE_COLOR>(mdlFunction::TranslateColor(static_cast<int32_t>(value))));
    lblTip_->SetBackColor(static_cast<OLE_COLOR>(mdlFunction::TranslateColor(static_cast<int32_t>(value))));
    container::UserControl::SetBackColor(value);
}

void cText::SetAlignment(int16_t value) {
    alignment_ = value;
    text1_->SetAlignment(value);
}

void cText::SetLocked(bool value) {
    locked_ = value;
    text1_->SetLocked(value);
}

void cText::SetMultiLine(bool value) {
    multiLine_ = value;
    text1_->SetMultiLine(value);
    // The text box height depends on the mode: one line of text, or nearly the whole control.
    Layout();
}

void cText::SetForeColor(OLE_COLOR value) {
    foreColor_ = value;
    text1_->SetForeColor(value);
    lblTip_->SetForeColor(value);
}

void cText::SetTip(std::u16string_view value) {
    tip_ = value;
    lblTip_->SetCaption(value);
    // With an empty tip the label is hidden, and Layout reserves no width for it.
    lblTip_->SetVisible(!tip_.empty());
}

int32_t cText::maxLength() const {
    return text1_->MaxLength();
}

void cText::SetmaxLength(int32_t value) {
    text1_->SetMaxLength(value);
}

// Replaces the text with the chosen entry and selects all of it, so that typing overwrites it:
// "abc" gives start 0 and length 3. A failing step skips those after it, so focus moves only when
// the text and selection were set.
void cText::Combo1_Click() {
    try {
        text1_->SetText(std::u16string_view(Combo1().Text()));
        text1_->SetSelStart(0);
        text1_->SetSelLength(static_cast<int32_t>(text1_->Text().size()));
        text1_->SetFocus();
    } catch (const std::exception&) {
        // The choice stops silently at its first failure.
        base::TraceIgnoredFailure();
    }
}

// --- the control's life ---------------------------------------------------------------------

void cText::UserControl_InitProperties() {
    SetText(Ambient().DisplayName());
    SetBackColor(White);
    SetForeColor(0);
}

void cText::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    text1_->SetText(std::u16string_view(PropBag.ReadProperty(u"Text", u"XPText")));
    SetBackColor(PropBag.ReadProperty(u"BackColor", White));
    SetAlignment(PropBag.ReadProperty(u"Alignment", int16_t{0}));
    SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    SetTip(PropBag.ReadProperty(u"Tip", u""));
    SetmaxLength(PropBag.ReadProperty(u"MaxLength", int32_t{0}));
    SetFontName(PropBag.ReadProperty(u"FontName", mdlDeclare::GetUIFontName()));
    // Must follow SetForeColor, which has just given the label the text colour; the tip is shown
    // in grey instead.
    lblTip_->SetForeColor(gdi::kGrayTextColour);
}

// The defaults given here have to match those in UserControl_ReadProperties, because a value equal
// to its default may be left out of the bag.
void cText::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Text", text1_->Text(), u"XPText");
    PropBag.WriteProperty(u"BackColor", backColor_, White);
    PropBag.WriteProperty(u"Alignment", alignment_, int16_t{0});
    PropBag.WriteProperty(u"ForeColor", foreColor_, OLE_COLOR{0});
    PropBag.WriteProperty(u"Tip", tip_, u"");
    PropBag.WriteProperty(u"MaxLength", text1_->MaxLength(), int32_t{0});
}

void cText::UserControl_Resize() {
    Layout();
}

// Keys that reach the control itself take the same path as keys typed in the text box.
void cText::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    KeyDown(KeyCode, Shift);
}

// Each step ignores its own failure, so a child that cannot be measured or moved does not stop the
// others from being placed; a failed measurement leaves its t or h at 0.
void cText::Layout() {
    const double px = mdlCellEditors::PixelTwips(Axis::X);
    const double py = mdlCellEditors::PixelTwips(Axis::Y);
    const double W = ScaleWidth();
    const double H = ScaleHeight();
    double t = 0;
    base::IgnoreFailure([&] {
        if (!tip_.empty()) {
            lblTip_->SetWidth(mdlCellEditors::TextWidthTwips(*this, tip_));
            // t is the strip kept free for the tip: a label 500 twips wide with 15-twip pixels
            // gives 530. Without a tip it stays 0.
            t = base::RoundHalfEven(lblTip_->Width() + 2 * px);
        }
    });
    double h = 0;
    base::IgnoreFailure([&] {
        // With H = 600 and 15-twip pixels, multi-line gives 570, which centres to a one-pixel
        // margin; a single line of 240 is placed at 180.
        h = multiLine_ ? H - 2 * py : base::RoundHalfEven(mdlCellEditors::TextHeightTwips(*this, u"J"));
    });
    // With W = 3000 and t = 530 the box runs from 15 to 2455.
    base::IgnoreFailure([&] { text1_->Move(px, (H - h) / 2, W - 2 * px - t, h); });
    // In the same example the label starts at 2485, two pixels after the box, and its 500 twips
    // end one pixel before the right edge.
    base::IgnoreFailure([&] { lblTip_->Move(W + px - t, (H - h) / 2); });
    // The combo spans the full width with its lower edge two pixels below the control's: a height
    // of 300 in H = 600 puts its top at 330.
    base::IgnoreFailure(
        [&] { Combo1().Move(0, H - Combo1().Height() + 2 * container::TwipsPerPixel(Axis::Y), W); });
}

} // namespace tavorin
