/*
 * Runs a combo-box editor whose text lives in text_ and is mirrored into a field or a caption and
 * into a hidden platform combo that supplies the list. UserControl_Initialize makes the children
 * and wires their events, so it must run before the setters. Typing passes through Text1_Change,
 * which moves the list's current item and raises Change; a choice in the list passes through
 * Combo1_Click, which copies the text back and raises Click. The flags suppressChange_,
 * textEventsArmed_ and noRaiseClick_ hold back events that the editor's own writes would cause.
 */
#include "gridlib/services/XPCombox.h"

#include <algorithm>

#include "gridlib/services/ColorDown.h"
#include "gridlib/services/LibraryControls.h"
#include "gridlib/services/mdlCellEditors.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/SystemColours.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace tavorin {

namespace {

using container::Axis;
using mdlCellEditors::ChangedFont;

constexpr OLE_COLOR White = 0xFFFFFF;
// In twips: 32 pixels where a pixel is 15 twips.
constexpr int32_t MinimumWidth = 480;

} // namespace

XPCombox::XPCombox() = default;
XPCombox::~XPCombox() = default;

// --- the children -------------------------------------------------------------------------

void XPCombox::UserControl_Initialize() {
    SetKeyPreview(true);
    container::ControlCollection& controls = Controls();
    AttachList(mdlCellEditors::AddHiddenCombo(controls, u"Combo1"), *this);
    text1_ = &mdlCellEditors::AddTextBox(controls, u"Text1");
    lbl_ = &mdlCellEditors::AddLabel(controls, u"lbl");
    lblTip_ = &mdlCellEditors::AddLabel(controls, u"lblTip");
    lblTip_->SetVisible(false);
    down1_ = &static_cast<ColorDown&>(AddControl(controls, u"RamoraLib.ColorDown", u"Down1", {0, 0, 240, 240}));
    // The field is the editor's one Tab stop; the button is reached by the mouse.
    down1_->SetTabStop(false);

    Combo1().Click = [this] { Combo1_Click(); };
    text1_->Change = [this] { Text1_Change(); };
    text1_->DblClick = [this](int16_t& button) { DblClick(button); };
    // The field raises its key events before the editor's key preview sees
    // the key: the keys of an open list (and F4) are taken here, and the
    // preview then swallows them (UserControl_KeyDown).
    text1_->KeyPress = [this](int16_t& keyAscii) {
        // Enter and Escape have the same number as character and as virtual key (13 and 27), so
        // the value kept in listTookKey_ can be compared with KeyCode in UserControl_KeyDown.
        if ((keyAscii == VK_RETURN || keyAscii == VK_ESCAPE) && mdlCellEditors::ListDropped(Combo1()) &&
            ListKey(keyAscii, 0)) {
            listTookKey_ = keyAscii;
            return;
        }
        KeyPress(keyAscii);
    };
    text1_->MouseDown = [this](int16_t& button, int16_t& shift) { MouseDown(button, shift); };
    text1_->MouseMove = [this](int16_t& button, int16_t& shift) { MouseMove(button, shift); };
    text1_->MouseUp = [this](int16_t& button, int16_t& shift) { MouseUp(button, shift); };
    text1_->KeyDown = [this](int16_t& keyCode, int16_t& shift) {
        // The field's Shift argument knows Shift and Ctrl only.
        const int16_t alt = GetKeyState(VK_MENU) < 0 ? container::vbAltMask : 0;
        // The Alt bit goes to ListKey alone, which needs it for Alt+Up/Down; the host's KeyDown
        // below still gets the field's own shift variable, so a handler can change it.
        if (ListKey(keyCode, static_cast<int16_t>(shift | alt))) {
            listTookKey_ = keyCode;
            return;
        }
        KeyDown(keyCode, shift);
    };
    text1_->KeyUp = [this](int16_t& keyCode, int16_t& shift) { KeyUp(keyCode, shift); };
    text1_->ImeEndComposition = [this] { ImeEndComposition(); };
    auto pressOnLabel = [this](int16_t& button, int16_t&) {
        if (button == container::vbLeftButton) {
            PressOpensList();
        }
    };
    lbl_->MouseDown = pressOnLabel;
    lblTip_->MouseDown = pressOnLabel;
    down1_->Click = [this] { ToggleList(); };
}

// --- members ------------------------------------------------------------------------------

void XPCombox::Activate() {
    mdlCellEditors::PostActivateClick(hWnd());
}

void XPCombox::SetAlignment(int16_t value) {
    alignment_ = value;
    text1_->SetAlignment(value);
    lbl_->SetAlignment(value);
}

HWND XPCombox::hEditWnd() const {
    return text1_->hWnd();
}

void XPCombox::SetText(std::u16string_view value) {
    // The copy lets a caller pass a view of text_ itself, which is overwritten on the next line
    // and may be cleared below.
    std::u16string v(value);
    text_ = v;
    if (!ListStyle()) {
        // While the field is disarmed Text1_Change returns at once, so a change event from this
        // write neither moves the list nor raises Change; the single Change comes from the
        // explicit call below. The write also leaves the field armed for typing.
        suppressChange_ = true;
        textEventsArmed_ = false;
        text1_->SetText(std::u16string_view(v));
        textEventsArmed_ = true;
        suppressChange_ = false;
        Combo1().SetText(v);
        Change();
        return;
    }
    // Only an item's own text can be shown while there are items.
    if (EqualItem(v) < 0 && Combo1().ListCount() > 0) {
        // With the items "Red" and "Green", writing "red" ends up here and empties the text, since
        // EqualItem compares case; with no items at all "red" is kept.
        v.clear();
        text_.clear();
    }
    lbl_->SetCaption(v);
    Combo1().SetText(v);
    FollowText(text_);
    // Raised for each write in the list style, also when the text was cleared or did not change.
    Click();
}

int32_t XPCombox::SelStart() const {
    return ListStyle() ? 0 : text1_->SelStart();
}

void XPCombox::SetSelStart(int32_t value) {
    if (!ListStyle()) {
        text1_->SetSelStart(value);
    }
}

int32_t XPCombox::SelLength() const {
    return ListStyle() ? 0 : text1_->SelLength();
}

void XPCombox::SetSelLength(int32_t value) {
    if (!ListStyle()) {
        text1_->SetSelLength(value);
    }
}

std::u16string XPCombox::SelText() const {
    return ListStyle() ? std::u16string() : text1_->SelText();
}

void XPCombox::SetSelText(std::u16string_view value) {
    if (!ListStyle()) {
        text1_->SetSelText(value);
    }
}

void XPCombox::SetBackColor(OLE_COLOR value) {
    down1_->SetBackColor(value);
    Combo1().SetBackColor(value);
    lbl_->SetBackColor(value);
    text1_->SetBackColor(value);
    lblTip_->SetBackColor(value);
    // The qualified call reaches the base class; an unqualified one would call this override again
    // without end. It also colours the control's own ground, so a separate BackColorBK has to be
    // written after BackColor.
    container::UserControl::SetBackColor(value);
    backColor_ = value;
}

void XPCombox::SetBackColorBK(OLE_COLOR value) {
    // Only the control's own ground changes; the children keep BackColor.
    container::UserControl::SetBackColor(value);
    backColorBK_ = value;
}

void XPCombox::SetStyle(int32_t value) {
    style_ = value;
    if (ListStyle()) {
        text1_->SetVisible(false);
        lbl_->SetVisible(true);
        // text_ is the common source of both styles: the child that becomes visible is filled from
        // it, so a switch of style loses no text.
        lbl_->SetCaption(text_);
        lbl_->ZOrder(container::vbBringToFront);
        return;
    }
    text1_->SetVisible(true);
    // Unlike SetText this leaves textEventsArmed_ alone: an armed field still lets the list follow
    // the text, while Change is held back.
    suppressChange_ = true;
    text1_->SetText(std::u16string_view(text_));
    suppressChange_ = false;
    text1_->ZOrder(container::vbBringToFront);
    lbl_->SetVisible(false);
}

void XPCombox::SetListIndex_NoRaiseClickEvent(int16_t value) {
    // Clears the flag on every way out, an exception from SetListIndex included; left set, it
    // would silence Click for later choices by the user.
    struct Quiet {
        bool& flag;
        ~Quiet() { flag = false; }
    } quiet{noRaiseClick_};
    noRaiseClick_ = true;
    SetListIndex(value);
}

void XPCombox::SetForeColor(OLE_COLOR value) {
    foreColor_ = value;
    lbl_->SetForeColor(value);
    text1_->SetForeColor(value);
    Combo1().SetForeColor(value);
}

int32_t XPCombox::maxLength() const {
    return text1_->MaxLength();
}

void XPCombox::SetmaxLength(int32_t value) {
    text1_->SetMaxLength(value);
}

void XPCombox::SetFontBold(bool value) {
    fontBold_ = value;
    text1_->SetFontBold(value);
    lbl_->SetFontBold(value);
}

void XPCombox::SetFontItalic(bool value) {
    fontItalic_ = value;
    text1_->SetFontItalic(value);
    lbl_->SetFontItalic(value);
}

void XPCombox::SetTip(std::u16string_view value) {
    tip_ = value;
    lblTip_->SetCaption(value);
    lblTip_->SetVisible(!tip_.empty());
}

void XPCombox::SetFontUnderline(bool value) {
    fontUnderline_ = value;
    text1_->SetFontUnderline(value);
    lbl_->SetFontUnderline(value);
}

void XPCombox::SetFontStrikethru(bool value) {
    fontStrikethru_ = value;
    text1_->SetFontStrikethru(value);
    lbl_->SetFontStrikethru(value);
}

void XPCombox::SetFontName(std::u16string_view value) {
    fontName_ = value;
    // The control's own font is changed too, because Layout measures the line height and the tip
    // on the control itself.
    SetFont(ChangedFont(Font(), [&](container::StdFont& f) { f.SetName(value); }));
    Combo1().SetFont(ChangedFont(Combo1().Font(), [&](container::StdFont& f) { f.SetName(value); }));
    text1_->SetFontName(value);
    lbl_->SetFontName(value);
}

void XPCombox::SetFontSize(float value) {
    fontSize_ = value;
    // The control's own font does not get the size here; Layout applies it at the next resize,
    // before it measures.
    text1_->SetFontSize(value);
    Combo1().SetFont(ChangedFont(Combo1().Font(), [&](container::StdFont& f) { f.SetSize(value); }));
    lbl_->SetFontSize(value);
}

// --- text and list --------------------------------------------------------------------------

void XPCombox::SetTextQuiet(std::u16string_view value) {
    if (ListStyle()) {
        lbl_->SetCaption(value);
    } else {
        suppressChange_ = true;
        textEventsArmed_ = false;
        text1_->SetText(value);
        textEventsArmed_ = true;
        suppressChange_ = false;
    }
    Combo1().SetText(value);
    // Written last because the argument may be a view of text_, as when UserControl_ReadProperties
    // calls this; the view must stay valid for the writes above.
    text_ = value;
}

int32_t XPCombox::EqualItem(const std::u16string& value) const {
    for (int32_t i = 0, n = Combo1().ListCount(); i < n; ++i) {
        if (Combo1().List(i) == value) {
            return i;
        }
    }
    return -1;
}

void XPCombox::FollowText(const std::u16string& value) {
    HWND list = Combo1().hWnd();
    LRESULT item = EqualItem(value);
    if (item < 0) {
        // Searches from the top, as -1 means before the first item. The exact search has to come
        // first: with the items "Redwood" and "Red", the prefix search alone would answer "Red"
        // with item 0 instead of item 1.
        item = SendMessageW(list, CB_FINDSTRING, static_cast<WPARAM>(-1), PointerParam(value.c_str()));
    }
    if (item >= 0) {
        // The platform sends no selection notification for CB_SETCURSEL, so following typed text
        // is not taken for a choice by the user. A failed search gives -1 and leaves the current
        // item.
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
}

void XPCombox::Text1_Change() {
    if (!textEventsArmed_) {
        return;
    }
    std::u16string s = text1_->Text();
    // An emptied field leaves the list's current item where it is.
    if (!s.empty()) {
        FollowText(s);
    }
    if (!suppressChange_) {
        // Stored before Change is raised, so a handler that reads Text() gets the new text.
        text_ = s;
        Change();
    }
}

void XPCombox::Combo1_Click() {
    // Click is raised inside this block, so a std::exception that leaves it ends here as well. If
    // focusing the field throws, Click is not raised, but text_ already holds the chosen text.
    try {
        const std::u16string chosen = Combo1().Text();
        SetTextQuiet(chosen);
        if (!ListStyle()) {
            text1_->SetSelStart(0);
            text1_->SetSelLength(static_cast<int32_t>(text1_->Text().size()));
            text1_->SetFocus();
        }
        text_ = chosen;
        if (!noRaiseClick_) {
            Click();
        }
    } catch (const std::exception&) {
        // The handler stops at its first failure.
        base::TraceIgnoredFailure();
    }
}

void XPCombox::ToggleList() {
    // Asks the list itself whether it is open, not DropDowned, which does not follow the mouse.
    mdlCellEditors::DropList(Combo1(), !mdlCellEditors::ListDropped(Combo1()));
}

void XPCombox::PressOpensList() {
    if (mdlCellEditors::ListDropped(Combo1())) {
        mdlCellEditors::DropList(Combo1(), false);
        return;
    }
    down1_->SetState(1);
    mdlCellEditors::DropList(Combo1(), true);
}

// --- the control's life ---------------------------------------------------------------------

void XPCombox::UserControl_InitProperties() {
    // Style is still 0 on a new control, so this write goes to the field and arms it.
    SetTextQuiet(Ambient().DisplayName());
    SetBackColor(White);
    SetStyle(0);
    SetForeColor(0);
    SetBackColorBK(White);
}

void XPCombox::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    text_ = PropBag.ReadProperty(u"Text", u"XPText");
    // Comes before the style is read: on a new control the text goes to the field and arms it, and
    // SetStyle then copies text_ to the caption if the bag asks for the list style. SetText would
    // raise events here and could drop a text that no item equals.
    SetTextQuiet(text_);
    SetStyle(PropBag.ReadProperty(u"Style", int32_t{0}));
    SetBackColor(PropBag.ReadProperty(u"BackColor", White));
    // Must follow SetBackColor, which paints the control's ground as well and would override this
    // colour.
    SetBackColorBK(PropBag.ReadProperty(u"BackColorBk", White));
    SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    SetmaxLength(PropBag.ReadProperty(u"MaxLength", int32_t{0}));
    SetFontBold(PropBag.ReadProperty(u"FontBold", false));
    SetFontItalic(PropBag.ReadProperty(u"FontItalic", false));
    SetFontUnderline(PropBag.ReadProperty(u"FontUnderline", false));
    SetFontStrikethru(PropBag.ReadProperty(u"FontStrikethru", false));
    SetFontName(PropBag.ReadProperty(u"FontName", mdlDeclare::GetUIFontName()));
    SetFontSize(PropBag.ReadProperty(u"FontSize", 9.0f));
    SetTip(PropBag.ReadProperty(u"Tip", u""));
    lblTip_->SetForeColor(gdi::kGrayTextColour);
}

void XPCombox::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // Each default here repeats the one in UserControl_ReadProperties; change the two together.
    PropBag.WriteProperty(u"Text", text_, u"XPText");
    PropBag.WriteProperty(u"Style", style_, int32_t{0});
    PropBag.WriteProperty(u"BackColor", backColor_, White);
    PropBag.WriteProperty(u"BackColorBk", backColorBK_, White);
    PropBag.WriteProperty(u"ForeColor", foreColor_, OLE_COLOR{0});
    // Read from the field because the editor keeps no copy of the limit.
    PropBag.WriteProperty(u"MaxLength", text1_->MaxLength(), int32_t{0});
    PropBag.WriteProperty(u"FontBold", fontBold_, false);
    PropBag.WriteProperty(u"FontItalic", fontItalic_, false);
    PropBag.WriteProperty(u"FontUnderline", fontUnderline_, false);
    PropBag.WriteProperty(u"FontStrikethru", fontStrikethru_, false);
    PropBag.WriteProperty(u"FontName", fontName_, mdlDeclare::GetUIFontName());
    PropBag.WriteProperty(u"FontSize", fontSize_, 9.0f);
    PropBag.WriteProperty(u"Tip", tip_, u"");
}

void XPCombox::UserControl_Resize() {
    Layout();
}

void XPCombox::Layout() {
    // The font comes first because the measurements below depend on it. Each step has its own
    // guard, so a failure in one child does not keep the others from being placed.
    base::IgnoreFailure([&] {
        SetFont(ChangedFont(Font(), [&](container::StdFont& f) {
            f.SetSize(fontSize_ == 0 ? 9.0 : fontSize_);
            f.SetName(fontName_.empty() ? std::u16string_view(u"宋体") : std::u16string_view(fontName_));
        }));
    });
    double H = 0;
    // If measuring fails H stays 0: there is then no minimum height, and the field gets no height.
    base::IgnoreFailure([&] { H = base::RoundHalfEven(mdlCellEditors::TextHeightTwips(*this, u"J")); });
    base::IgnoreFailure([&] {
        if (ScaleWidth() < MinimumWidth || ScaleHeight() < H) {
            // Grows only the side that is too small: 300 by 400 with H 180 becomes 480 by 400. The
            // size is read again below, after this change.
            Size(std::max<double>(ScaleWidth(), MinimumWidth), std::max(ScaleHeight(), H));
        }
    });
    const double px = mdlCellEditors::PixelTwips(Axis::X);
    const double py = mdlCellEditors::PixelTwips(Axis::Y);
    const double W = base::RoundHalfEven(ScaleWidth());
    const double Hc = base::RoundHalfEven(ScaleHeight());
    // Example with 15 twips to the pixel and W 1500: B is 165. Without a tip the field runs from
    // 15 to 1320 and the button starts at 1335. A tip 300 wide makes T 330, so the field ends at
    // 990 and the tip runs from 1020 to 1320.
    const double B = 11 * px;
    double T = 0;
    base::IgnoreFailure([&] {
        if (!tip_.empty()) {
            lblTip_->SetWidth(mdlCellEditors::TextWidthTwips(*this, tip_));
            T = base::RoundHalfEven(lblTip_->Width() + 2 * px);
        }
    });
    // Centres the line: Hc 300 and H 180 give a top of 60.
    const double top = (Hc - H) / 2;
    // Puts the combo's bottom edge 2 pixels below the editor's, whatever the combo's height: Hc
    // 300 and a height of 315 give a top of 15 and a bottom of 330.
    base::IgnoreFailure([&] { Combo1().Move(0, Hc - Combo1().Height() + 2 * py, W); });
    base::IgnoreFailure([&] { text1_->Move(px, top, W - B - 2 * px - T, H); });
    base::IgnoreFailure([&] { lblTip_->Move(W - B + px - T, top, lblTip_->Width(), H); });
    // Copies the field's actual rectangle, so it must come after the field's move; the two styles
    // then show their text in the same place.
    base::IgnoreFailure(
        [&] { lbl_->Move(text1_->Left(), text1_->Top(), text1_->Width(), text1_->Height()); });
    base::IgnoreFailure([&] { down1_->Move(W - B, 0, B, Hc); });
}

void XPCombox::UserControl_Hide() {
    base::IgnoreFailure([&] {
        if (mdlCellEditors::ListDropped(Combo1())) {
            mdlCellEditors::DropList(Combo1(), false);
        }
    });
}

void XPCombox::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    // Serves presses on the control's own ground, such as the one Activate posts at (0, 0), in the
    // margin left of the caption. In the editable style such a press does nothing.
    if (ListStyle() && Button == container::vbLeftButton) {
        PressOpensList();
    }
}

void XPCombox::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    // Taken and cleared at once, so a remembered key is compared with one key press at most.
    const int16_t taken = listTookKey_;
    listTookKey_ = 0;
    // A key the field already gave to the list must not reach ListKey again: F4 would open the
    // list there and close it here. ListKey is still asked for other keys, such as those pressed
    // in the list style, where the field is hidden.
    if ((taken != 0 && taken == KeyCode) || ListKey(KeyCode, Shift)) {
        KeyCode = 0;
    }
}

} // namespace tavorin
