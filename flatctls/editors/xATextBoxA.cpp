/*
 * Adds a prefix label and a two-way arrow button to the shared editor frame. Setters push each
 * value straight into the child controls, and the edit itself holds the text, font, colour and
 * locked state, so saving reads those back from it. Changing the prefix triggers a layout pass,
 * for which PrefixSlot gives the room needed and PlacePrefix puts the label there. Loading runs
 * the same setters between BeginReading and FinishReading, and the read and write routines must
 * keep the same keys and defaults.
 */
#include "flatctls/editors/xATextBoxA.h"

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/container/Label.h"
#include "platform/container/StdFont.h"
#include "platform/container/TextBox.h"
#include "platform/gdi/SystemColours.h"

namespace quensel {

namespace {

// The platform numbers right as 1 and centred as 2, the reverse of this property, so the value
// cannot be passed through: 1 gives vbCenter and 2 gives vbRightJustify.
int16_t EditAlignment(int16_t value) {
    return value == 0 ? container::vbLeftJustify : value == 1 ? container::vbCenter : container::vbRightJustify;
}

} // namespace

xATextBoxA::xATextBoxA() : EditorFrame(EditorDifferences{}) {}

xATextBoxA::~xATextBoxA() = default;

void xATextBoxA::UserControl_Initialize() {
    EditorFrame::UserControl_Initialize();
    // The control collection owns the label; lblPrefix_ only points to it, so the destructor has
    // nothing to free. AutoSize matters beyond looks: PrefixSlot reads the label's width as the
    // width of the caption.
    lblPrefix_ = &Controls().Add<container::Label>(u"lblPrefix");
    lblPrefix_->SetAutoSize(true);
    lblPrefix_->SetBackStyle(container::vbTransparent);
    lblPrefix_->SetMousePointer(container::vbIbeam);
    lblPrefix_->SetForeColor(0);
    lblPrefix_->SetCaption(u"");
    lblPrefix_->SetVisible(false);
}

// --- members ---------------------------------------------------------------------------------

void xATextBoxA::SetAlignment(int16_t value) {
    // The raw value is kept, not the mapped one, so a value of 7 shows as right-aligned but is
    // still reported and saved as 7.
    alignment_ = value;
    Text1().SetAlignment(EditAlignment(value));
    PropertyChanged(u"Alignment");
}

void xATextBoxA::SetEditAlignment(int16_t iAlignment) {
    Text1().SetAlignment(EditAlignment(iAlignment));
}

std::u16string xATextBoxA::Text() const {
    return Text1().Text();
}

void xATextBoxA::SetText(std::u16string_view value) {
    PutText(value);
    PropertyChanged(u"Text");
}

void xATextBoxA::SetSuspensionPointsArrowUpOrDown(int16_t value) {
    arrowUpOrDown_ = value;
    // Both flags are set on each call, so moving from 1 to 2 clears the up arrow as it sets the
    // down arrow, and 0 clears both.
    Down1().SetArrowUp(value == 1);
    Down1().SetArrowDown(value == 2);
    const bool arrow = value == 1 || value == 2;
    Text1().SetMousePointer(arrow ? container::vbArrow : container::vbDefault);
    lblTip().SetMousePointer(arrow ? container::vbDefault : container::vbIbeam);
    lblPrefix_->SetMousePointer(arrow ? container::vbDefault : container::vbIbeam);
    Down1().Refresh();
    PropertyChanged(u"SuspensionPointsArrowUpOrDown");
}

void xATextBoxA::SetPrefix(std::u16string_view value) {
    // PrefixSlot tests prefix_ and measures the autosized label, so both must hold the new text
    // before Layout runs; otherwise the edit would be placed for the old prefix.
    prefix_ = value;
    lblPrefix_->SetCaption(value);
    lblPrefix_->SetVisible(!prefix_.empty());
    lblPrefix_->ZOrder();
    Layout();
    PropertyChanged(u"Prefix");
}

// The edit keeps the themed colour, not the value passed in, and that themed colour is what
// UserControl_WriteProperties saves. The prefix gets the same colour so that it reads as part of
// the text.
void xATextBoxA::SetForeColor(OLE_COLOR value) {
    const OLE_COLOR colour = ThemedForeColour(value);
    lblPrefix_->SetForeColor(colour);
    Text1().SetForeColor(colour);
    PropertyChanged(u"ForeColor");
}

// --- the frame's hooks --------------------------------------------------------------------------

void xATextBoxA::ApplyBackColour() {
    lblPrefix_->SetBackColor(static_cast<OLE_COLOR>(BoxBackColour()));
    EditorFrame::ApplyBackColour();
}

void xATextBoxA::ApplyUIFontName() {
    EditorFrame::ApplyUIFontName();
    const std::u16string name = mdlDeclare::GetUIFontName();
    // Only the font name is replaced; size and style stay those of the label's current font.
    lblPrefix_->SetFont(
        tavorin::mdlCellEditors::ChangedFont(lblPrefix_->Font(), [&](container::StdFont& f) { f.SetName(name); }));
}

// Width taken from the edit for the prefix: the label plus a gap of four pixels. With PixelX() at
// 15 and a label 300 wide this is 360. An empty prefix takes no room, not even the gap.
double xATextBoxA::PrefixSlot() const {
    return prefix_.empty() ? 0 : lblPrefix_->Width() + 4 * PixelX();
}

void xATextBoxA::PlacePrefix(double left, double top) {
    lblPrefix_->Move(left, top);
}

void xATextBoxA::Down1Click() {
    // The events go by position, down first. They have the same type, so swapping them would still
    // compile and raise the wrong one.
    ArrowOrPointsClick(SuspensionPointsDownClick, SuspensionPointsUpClick);
}

void xATextBoxA::UserControl_EnterFocus() {
    EditorFrame::UserControl_EnterFocus();
    // This follows the frame's own focus handling because HideCaret acts only on the window that
    // owns the caret. An edit makes a new caret each time it gains the focus, so the hiding is
    // repeated on each entry.
    if (arrowUpOrDown_ != 0) {
        HideCaret(Text1().EditWindow());
    }
}

// --- settings ------------------------------------------------------------------------------------

void xATextBoxA::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // Values that must reach a child go through setters; the others are assigned to their fields.
    // DisplayLockedColor is set before SetLocked, so the choice is in place when the locked state
    // arrives.
    BeginReading();
    mdlThemeColor::RecalcThemeColors();
    displayLockedColor_ = PropBag.ReadProperty(u"DisplayLockedColor", true);
    SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    EditorFrame::SetFont(PropBag.ReadProperty(u"Font", Ambient().Font()));
    SetAlignment(PropBag.ReadProperty(u"Alignment", int16_t{0}));
    ReadEditKeys(PropBag);
    SetLocked(PropBag.ReadProperty(u"Locked", false));
    SetShowSuspensionPointsButton(PropBag.ReadProperty(u"ShowSuspensionPointsButton", false));
    SetSuspensionPointsArrowUpOrDown(PropBag.ReadProperty(u"SuspensionPointsArrowUpOrDown", int16_t{0}));
    NoBorderShadeLine = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    ClipCorner = PropBag.ReadProperty(u"ClipCorner", true);
    SetTipTextBG(std::u16string_view(PropBag.ReadProperty(u"TipTextBG", u"")));
    SetTip(std::u16string_view(PropBag.ReadProperty(u"Tip", u"")));
    // The view lasts only as long as the string behind it, which is enough for this call because
    // SetPrefix copies the text into prefix_.
    SetPrefix(std::u16string_view(PropBag.ReadProperty(u"Prefix", u"")));
    Heightened = PropBag.ReadProperty(u"Heightened", false);
    OmitMouseEnter = PropBag.ReadProperty(u"OmitMouseEnter", false);
    DrawDarkBorder = PropBag.ReadProperty(u"DrawDarkBorder", false);
    // The default is the system grey at load time. A tip colour equal to the grey at save time is
    // not stored, so it follows the system grey on the next load.
    SetTipColor(PropBag.ReadProperty(u"TipColor",
                                     mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour))));
    SetTipRightAlign(PropBag.ReadProperty(u"TipRightAlign", false));
    FlexControlHeight = PropBag.ReadProperty(u"FlexControlHeight", false);
    FinishReading();
}

// Each default here must equal the one in UserControl_ReadProperties, since a value equal to its
// default is left out. Were ClipCorner's default True here but False there, a saved True would
// come back as False.
void xATextBoxA::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    const container::TextBox& edit = Text1();
    PropBag.WriteProperty(u"DisplayLockedColor", displayLockedColor_, true);
    PropBag.WriteProperty(u"ForeColor", edit.ForeColor(), OLE_COLOR{0});
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"Font", edit.Font(), Ambient().Font());
    PropBag.WriteProperty(u"Alignment", alignment_, int16_t{0});
    WriteEditKeys(PropBag);
    PropBag.WriteProperty(u"Locked", edit.Locked(), false);
    PropBag.WriteProperty(u"ShowSuspensionPointsButton", ShowSuspensionPointsButton(), false);
    PropBag.WriteProperty(u"SuspensionPointsArrowUpOrDown", arrowUpOrDown_, int16_t{0});
    PropBag.WriteProperty(u"NoBorderShadeLine", NoBorderShadeLine, false);
    PropBag.WriteProperty(u"ClipCorner", ClipCorner, true);
    PropBag.WriteProperty(u"TipTextBG", TipTextBG(), u"");
    PropBag.WriteProperty(u"Tip", Tip(), u"");
    PropBag.WriteProperty(u"Prefix", prefix_, u"");
    PropBag.WriteProperty(u"Heightened", Heightened, false);
    PropBag.WriteProperty(u"OmitMouseEnter", OmitMouseEnter, false);
    PropBag.WriteProperty(u"DrawDarkBorder", DrawDarkBorder, false);
    PropBag.WriteProperty(u"TipColor", TipColor(),
                          mdlDeclare::TranslateColor(static_cast<int32_t>(gdi::kGrayTextColour)));
    PropBag.WriteProperty(u"TipRightAlign", TipRightAlign(), false);
    PropBag.WriteProperty(u"FlexControlHeight", FlexControlHeight, false);
}

} // namespace quensel
