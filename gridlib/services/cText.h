// cText: the in-place text editor that the tree grid lays over a cell.
//
// A thin frame around Lintavo's text box (Text1, the editing surface), a
// Lintavo label (lblTip, a short hint at the right end, shown while Tip is not
// empty) and a hidden platform combo box (Combo1) whose drop-down list opens
// just below the editor with ready-made texts. The text, the selection and the
// length limit live in the text box; the editor keeps the display settings it
// was given and forwards them.
//
// Layout, in twips, at every resize and after MultiLine is set: a single-line
// text box is one line high (the height of "J" in the editor's measuring font,
// FontName at 9 points) and centred vertically, a multi-line one fills the
// editor less one pixel on every side; the box spans the width less one pixel
// on each side and, with a tip, the tip's width and a 2-pixel gap. The tip's
// own place follows only at the next layout. The combo lies along the bottom,
// two pixels below it, so that its list opens directly under the editor and
// as wide.
//
// Choosing an entry of the list (or writing ListIndex) replaces the whole
// text, selects all of it and focuses the text box; the change reaches the
// host as Change.
//
// Events, in declaration order; the key arguments are the text box's own
// variables, so a handler that sets KeyAscii or KeyCode to 0 changes what the
// text box does with the key (the tree grid swallows Up and Down so).
//
// Bag keys (in order): "Text" ("XPText"), "BackColor" (white), "Alignment"
// (0), "ForeColor" (0), "Tip" (empty), "MaxLength" (0); "FontName" (the
// library's interface font) is read but never written. A loaded editor shows
// its tip in the system's grey-text colour until ForeColor is set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gridlib/services/CellEditorList.h"
#include "platform/container/UserControl.h"
#include "platform/gdi/SystemColours.h"

namespace lintavo {
class UniLabel;
class UniTextBox;
} // namespace lintavo

namespace tavorin {

class cText : public container::UserControl, public CellEditorList {
public:
    cText();
    ~cText() override;

    std::u16string TypeName() const override { return u"cText"; }

    // --- members, in the order of the control's interface -----------------------------
    // The list's members (DropDowned, ShowDropDownBox, HideDropDownBox,
    // SetComboHeight, SetComboFitWidth, AddItem, RemoveItem, Clear, ListIndex,
    // ListCount, List, Combo1): CellEditorList.h.
    // Posts a left press and release at (0, 0) to the editor's window.
    void Activate();
    // The window of the text box control (not of the edit window inside it).
    HWND hEditWnd() const;
    const std::u16string& FontName() const { return fontName_; }
    void SetFontName(std::u16string_view value);
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool value);
    bool FontItalic() const { return fontItalic_; }
    void SetFontItalic(bool value);
    bool FontStrikethru() const { return fontStrikethru_; }
    void SetFontStrikethru(bool value);
    bool FontUnderline() const { return fontUnderline_; }
    void SetFontUnderline(bool value);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float value);
    std::u16string Text() const;
    void SetText(std::u16string_view value);
    int32_t SelStart() const;
    void SetSelStart(int32_t value);
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    std::u16string SelText() const;
    void SetSelText(std::u16string_view value);
    // The value as given (a system colour stays one); the text box and the
    // tip get its RGB value.
    OLE_COLOR BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override;
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    bool Locked() const { return locked_; }
    void SetLocked(bool value);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value);
    OLE_COLOR ForeColor() const { return foreColor_; }
    void SetForeColor(OLE_COLOR value) override;
    const std::u16string& Tip() const { return tip_; }
    void SetTip(std::u16string_view value);
    // The text box's length limit (0 none).
    int32_t maxLength() const;
    void SetmaxLength(int32_t value);

    // --- events, in declaration order ---------------------------------------------------
    container::Event<int16_t&> KeyPress;
    container::Event<int16_t&, int16_t&> KeyDown;
    container::Event<int16_t&, int16_t&> KeyUp;
    container::Event<int16_t&, int16_t&> MouseUp;
    container::Event<int16_t&> DblClick;
    // The text box declares it and never raises it; neither does the editor then.
    container::Event<> ImeEndComposition;
    container::Event<int32_t> MouseWheel;
    container::Event<> Change;

    // --- the children, for the library ---------------------------------------------------
    lintavo::UniTextBox& Text1() const { return *text1_; }
    lintavo::UniLabel& lblTip() const { return *lblTip_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;

private:
    void Layout();
    void Combo1_Click();

    int16_t alignment_ = 0;
    bool locked_ = false;
    bool multiLine_ = false;
    std::u16string tip_;
    OLE_COLOR foreColor_ = 0;
    OLE_COLOR backColor_ = gdi::kWindowColour;
    std::u16string fontName_;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    float fontSize_ = 0;
    bool fontStrikethru_ = false;
    bool fontUnderline_ = false;

    lintavo::UniTextBox* text1_ = nullptr;
    lintavo::UniLabel* lblTip_ = nullptr;
};

} // namespace tavorin
