// XPCombox: the combo-box cell editor of the tree grid and the report control.
//
// A single-line combo box built from Lintavo's text box (Text1, the editable
// field), two Lintavo labels (lbl, the caption of the list style, and lblTip,
// a grey hint at the right end), the drop-arrow button (Down1) and a hidden
// platform combo box (Combo1) whose drop-down list is the editor's list. In
// the editable style (Style 0) the user types and the list's current item
// follows the typed text; in the list style (any other Style) the label shows
// the text and a left press anywhere on the editor opens or closes the list.
//
// Layout, in twips at every resize: the control is at least 480 wide and one
// line of its font ("J" measured in FontName at FontSize; "宋体" and 9 when
// not set) high; from the left a 1-pixel margin, the field (or caption), with
// a tip a 2-pixel gap and the tip, a 1-pixel gap and the 11-pixel button over
// the full height. The hidden combo lies along the bottom so that its list
// opens just below the editor.
//
// Text: in the list style a write takes only a text that an item equals
// (case-sensitive) while the list holds items, else the empty text; the item
// equal to the text becomes current, else the first whose text begins with it
// (ignoring case), else the current item stays; Click is raised. In the
// editable style a write puts the text into the field quietly and raises one
// Change; typing raises Change per change, once the field is armed (by the
// first quiet write). Choosing an item of the list (or writing ListIndex)
// takes its text, selects the field's whole text and focuses it in the
// editable style, and raises Click (not for ListIndex_NoRaiseClickEvent).
//
// F4 or Alt+Up/Down opens or closes the list in both styles; while it is
// open the arrows, the page keys, Home and End move in it, Enter chooses the
// highlighted item (as a click on it does) and Escape closes it; those keys
// reach neither the field nor the host's KeyDown. Until SetComboHeight is
// called the list shows up to 8 rows.
//
// DropDowned says whether ShowDropDownBox or HideDropDownBox came last; the
// user opening or closing the list by mouse does not change it. Hiding the
// editor closes its list.
//
// Events, in declaration order; the key and mouse arguments are the text
// box's own variables, so a handler that sets KeyAscii or KeyCode to 0
// changes what the text box does with the key.
//
// Bag keys (in order): "Text" ("XPText"), "Style" (0), "BackColor" and
// "BackColorBk" (white), "ForeColor" (0), "MaxLength" (0), "FontBold",
// "FontItalic", "FontUnderline", "FontStrikethru" (False), "FontName" (the
// library's interface font), "FontSize" (9), "Tip" (empty).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gridlib/services/CellEditorList.h"
#include "platform/container/UserControl.h"

namespace lintavo {
class UniLabel;
class UniTextBox;
} // namespace lintavo

namespace tavorin {

class ColorDown;

class XPCombox : public container::UserControl, public CellEditorList {
public:
    XPCombox();
    ~XPCombox() override;

    std::u16string TypeName() const override { return u"XPCombox"; }

    // --- members, in the order of the control's interface -----------------------------
    // The list's members (DropDowned, ShowDropDownBox, HideDropDownBox,
    // SetComboHeight, SetComboFitWidth, AddItem, RemoveItem, Clear, ListIndex,
    // ListCount, List, Combo1): CellEditorList.h. A ListIndex write takes the
    // item's text and raises Click.
    // Posts a left press and release at (0, 0) to the editor's window: in the
    // list style this opens or closes the list as a click does.
    void Activate();
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    // The window of the text box control (not of the edit window inside it).
    HWND hEditWnd() const;
    const std::u16string& Text() const { return text_; }
    void SetText(std::u16string_view value);
    // Of the text field in the editable style; 0 / empty and ignored in the list style.
    int32_t SelStart() const;
    void SetSelStart(int32_t value);
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    std::u16string SelText() const;
    void SetSelText(std::u16string_view value);
    OLE_COLOR BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override;
    OLE_COLOR BackColorBK() const { return backColorBK_; }
    void SetBackColorBK(OLE_COLOR value);
    int32_t Style() const { return style_; }
    void SetStyle(int32_t value);
    // ListIndex (CellEditorList.h) without Click.
    void SetListIndex_NoRaiseClickEvent(int16_t value);
    OLE_COLOR ForeColor() const { return foreColor_; }
    void SetForeColor(OLE_COLOR value) override;
    // The text field's length limit (0 none).
    int32_t maxLength() const;
    void SetmaxLength(int32_t value);
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool value);
    bool FontItalic() const { return fontItalic_; }
    void SetFontItalic(bool value);
    // Shown at the field's right end while not empty; placed at the next resize.
    const std::u16string& Tip() const { return tip_; }
    void SetTip(std::u16string_view value);
    bool FontUnderline() const { return fontUnderline_; }
    void SetFontUnderline(bool value);
    bool FontStrikethru() const { return fontStrikethru_; }
    void SetFontStrikethru(bool value);
    const std::u16string& FontName() const { return fontName_; }
    void SetFontName(std::u16string_view value);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float value);

    // --- events, in declaration order ---------------------------------------------------
    container::Event<> Change;
    container::Event<> Click;
    container::Event<int16_t&> DblClick;
    container::Event<int16_t&> KeyPress;
    container::Event<int16_t&, int16_t&> MouseDown;
    container::Event<int16_t&, int16_t&> MouseMove;
    container::Event<int16_t&, int16_t&> MouseUp;
    container::Event<int16_t&, int16_t&> KeyDown;
    container::Event<int16_t&, int16_t&> KeyUp;
    container::Event<> ImeEndComposition;

    // --- the children, for the library ---------------------------------------------------
    lintavo::UniTextBox& Text1() const { return *text1_; }
    lintavo::UniLabel& lbl() const { return *lbl_; }
    lintavo::UniLabel& lblTip() const { return *lblTip_; }
    ColorDown& Down1() const { return *down1_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Hide() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    // Seen first (KeyPreview): the keys the list takes (CellEditorList.h) go
    // to it and no further.
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;

private:
    // The key the field gave to the list, for the key preview to swallow.
    int16_t listTookKey_ = 0;
    bool ListStyle() const { return style_ != 0; }
    // Puts the text everywhere without any event.
    void SetTextQuiet(std::u16string_view value);
    // The first item equal to the text (case-sensitive), -1 when none.
    int32_t EqualItem(const std::u16string& value) const;
    // The item equal to the text becomes current, else the first that begins
    // with it (ignoring case); else the current item stays.
    void FollowText(const std::u16string& value);
    void Text1_Change();
    void Combo1_Click();
    // A left press on a label or, in the list style, on the editor itself.
    void PressOpensList();
    void ToggleList();
    void Layout();

    std::u16string text_;
    int32_t style_ = 0;
    OLE_COLOR backColor_ = 0xFFFFFF;
    OLE_COLOR backColorBK_ = 0xFFFFFF;
    OLE_COLOR foreColor_ = 0;
    std::u16string fontName_;
    float fontSize_ = 0;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    bool fontUnderline_ = false;
    bool fontStrikethru_ = false;
    std::u16string tip_;
    int16_t alignment_ = 0;
    bool suppressChange_ = false;
    bool textEventsArmed_ = false;
    bool noRaiseClick_ = false;

    lintavo::UniTextBox* text1_ = nullptr;
    lintavo::UniLabel* lbl_ = nullptr;
    lintavo::UniLabel* lblTip_ = nullptr;
    ColorDown* down1_ = nullptr;
};

} // namespace tavorin
