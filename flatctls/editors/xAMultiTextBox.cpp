/*
 * Turns the frame's single edit into a multi-line box and reports the mouse with its position.
 * Presses and moves come in by two ways, from the edit through handlers set in
 * UserControl_Initialize and from the surface around it through the UserControl_Mouse overrides,
 * and both end in the same public events. Text, colour and font stay in the frame's edit, so this
 * class keeps no copy of them. Settings are read between BeginReading and FinishReading.
 */
#include "flatctls/editors/xAMultiTextBox.h"

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "platform/gdi/SystemColours.h"

namespace quensel {

namespace {

// Events re-raised with their arguments by reference.
template <class E>
void Raise(E& event, int16_t Button, int16_t Shift, float X, float Y) {
    event(Button, Shift, X, Y);
}

} // namespace

xAMultiTextBox::xAMultiTextBox()
    : EditorFrame(EditorDifferences{.MinimumWidth = 0, .HasHint = true, .DarkBorder = true,
                                    .DisplayLockedColor = false, .FocusLightsButton = false,
                                    .FixedHeight = false}) {}

xAMultiTextBox::~xAMultiTextBox() = default;

void xAMultiTextBox::UserControl_Initialize() {
    // The frame is set up first, so the handlers assigned below are the ones that stand.
    EditorFrame::UserControl_Initialize();
    container::TextBox& edit = Text1();
    edit.SetMultiLine(true);
    edit.MouseDown = [this](int16_t b, int16_t s, float x, float y) { Raise(MouseDown, b, s, x, y); };
    edit.MouseMove = [this](int16_t b, int16_t s, float x, float y) { Raise(MouseMove, b, s, x, y); };
    edit.MouseUp = [this](int16_t b, int16_t s, float x, float y) { Raise(MouseUp, b, s, x, y); };
    edit.Click = [this] { Click(); };
}

// --- members ---------------------------------------------------------------------------------

std::u16string xAMultiTextBox::Text() const {
    return Text1().Text();
}

void xAMultiTextBox::SetText(std::u16string_view value) {
    PutText(value);
    PropertyChanged(u"Text");
}

void xAMultiTextBox::SetForeColor(OLE_COLOR value) {
    EditorFrame::SetForeColor(static_cast<OLE_COLOR>(mdlDeclare::TranslateColor(static_cast<int32_t>(value))));
}

void xAMultiTextBox::Refresh() {
    Text1().Refresh();
}

// --- keys and the mouse ----------------------------------------------------------------------

void xAMultiTextBox::Text1KeyPress(int16_t& KeyAscii) {
    // Handlers run first and get the key by reference, so the test below sees what they left in
    // it.
    KeyPress(KeyAscii);
    // The key still reaches the edit: the line break is added, then the focus moves on.
    const container::TextBox& edit = Text1();
    // The text is still the one before the line break: in "abc" the caret at 3 matches the size 3.
    // If "bc" is selected, SelStart is 1 and the focus stays. An empty text matches at 0.
    if (KeyAscii == 13 && edit.SelStart() == static_cast<int32_t>(edit.Text().size())) {
        mdlDeclare::SendTabKey(mdlDeclare::TabDirection::Next);
    }
}

void xAMultiTextBox::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    Raise(MouseDown, Button, Shift, X, Y);
}

void xAMultiTextBox::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    Raise(MouseMove, Button, Shift, X, Y);
}

void xAMultiTextBox::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    Raise(MouseUp, Button, Shift, X, Y);
}

// --- layout --------------------------------------------------------------------------------------

void xAMultiTextBox::LayoutContent(double) {
    const double p = PixelX(), q = PixelY();
    const double W = ScaleWidth(), H = ScaleHeight();
    const double t = TipSlot();
    base::IgnoreFailure([&] { lblTip().Move(4 * p, 4 * q); });
    // With W = 3000, p = 15 and no tip, the edit starts at 60 and is 2880 wide. A tip slot of 600
    // moves the start to 660 and cuts the width to 2280, so the right edge stays at 2940.
    base::IgnoreFailure([&] { Text1().Move(4 * p + t, 4 * q, W - 8 * p - t, H - 8 * q); });
    // The hint gets the edit's left, top and width, but keeps its own height.
    base::IgnoreFailure([&] { lblBG().Move(4 * p + t, 4 * q, W - 8 * p - t); });
}

// --- settings ------------------------------------------------------------------------------------

void xAMultiTextBox::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    BeginReading();
    mdlThemeColor::RecalcThemeColors();
    SetForeColor(PropBag.ReadProperty(u"ForeColor", gdi::kWindowTextColour));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    EditorFrame::SetFont(PropBag.ReadProperty(u"Font", Ambient().Font()));
    ReadEditKeys(PropBag);
    SetLocked(PropBag.ReadProperty(u"Locked", false));
    NoBorderShadeLine = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    OmitMouseEnter = PropBag.ReadProperty(u"OmitMouseEnter", false);
    // Comes after ReadEditKeys, when the edit already holds its stored text.
    SetTipTextBG(std::u16string_view(PropBag.ReadProperty(u"TipTextBG", u"")));
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    // The default is a translated colour, and UserControl_WriteProperties compares with the same
    // expression; the two must stay alike.
    SetTipColor(PropBag.ReadProperty(u"TipColor",
                                     mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour))));
    DrawDarkBorder = PropBag.ReadProperty(u"DrawDarkBorder", false);
    FinishReading();
}

void xAMultiTextBox::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // The colour, font and lock are saved as the edit holds them at this moment.
    const container::TextBox& edit = Text1();
    PropBag.WriteProperty(u"ForeColor", edit.ForeColor(), gdi::kWindowTextColour);
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"Font", edit.Font(), Ambient().Font());
    WriteEditKeys(PropBag);
    PropBag.WriteProperty(u"Locked", edit.Locked(), false);
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"OmitMouseEnter", OmitMouseEnter, false);
    PropBag.WriteProperty(u"TipTextBG", TipTextBG(), u"");
    PropBag.WriteProperty(u"Tip", Tip(), u"");
    PropBag.WriteProperty(u"TipColor", TipColor(),
                          mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour)));
    PropBag.WriteProperty(u"DrawDarkBorder", DrawDarkBorder, false);
}

} // namespace quensel
