// xAComboxA: the suite's flat combo box, on the editor frame (EditorFrame.h).
//
// Style 0 (Dropdown Combo) types the text into the edit Text1 and the list
// proposes values; Style 1 (Dropdown List) shows the text in the label lbl
// and takes it from the list only. The rows live in the hidden combo box
// Combo1, whose drop-down list is the control's list: it opens under the
// control after the tip, and WinMsgHook1 on the control's own window hears
// the list close (WM_COMMAND, CBN_CLOSEUP) to release the drop button.
//
// Around the text: the tip, the grey hint, the spin XPUpDown1 at the left
// (ShowUpDownButton) and at the right edge the drop button Down1 (hidden with
// HideDropDownButton or while locked), the "..." button Down2
// (ShowSuspensionPointsButton) and the search button btnSearch (SearchButton).
//
// Choosing a row: "m2" and "m3" of the row's text become m² and m³, the
// host sees the text in BeforeClick and may change it or answer "{CANCEL}"
// (exactly so) to refuse; otherwise the text is applied and Click raised
// (not with ListIndex_NoRaiseClickEvent). A choice made while the form is not
// shown applies the same way. Typing selects the first row that begins with
// the text, searched after row 0 and wrapping round.
//
// The close-up hook, the suite's font names and the 20-row list height are
// set up at run time whether the control was read from its settings or made
// new in code.
//
// Bag keys in order: "Text" ("XPText"), "Enabled" (True), "Locked", "Style"
// (0), "ShowUpDownButton", "DownIncrement" (1), "UpIncrement" (1), "DownMost"
// (-100), "UpMost" (100), "ForeColor" (0), "MaxLength" (0), "TagVariant" (""),
// "Tip", "TipAlignment" (0), "PasswordChar", "HideDropDownButton",
// "NoBorderShadeLine", "ShowSuspensionPointsButton", "SearchButton",
// "ClipCorner" (True), "NoDropdownListWhenTipClick", "NoDropdownList",
// "TipTextBG", "Heightened", "FlexControlHeight", "OmitMouseEnter",
// "DrawDarkBorder"; the rows are not stored. Registered as "Quensel.xAComboxA".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flatctls/editors/EditorFrame.h"
#include "platform/container/Variant.h"

namespace container {
class ComboBox;
} // namespace container

namespace quensel {

class WinMsgHook;
class XPUpDown;

// The styles of the suite's combo boxes.
enum VorlaComboxStyle : int32_t { DropdownCombo = 0, DropdownList = 1 };

class xAComboxA : public EditorFrame {
public:
    xAComboxA();
    ~xAComboxA() override;

    std::u16string TypeName() const override { return u"xAComboxA"; }

    // --- plain values --------------------------------------------------------------------
    float DownIncrement = 1;
    float UpIncrement = 1;
    float DownMost = -100;
    float UpMost = 100;
    bool NoDropdownList = false;
    bool NoDropdownListWhenTipClick = false;

    // --- members ---------------------------------------------------------------------------
    int32_t ComboLeft() const;
    int32_t ComboWidth() const;
    void SetDropButtonState(int16_t iState);
    void SetDropButtonArrowToRightCorner(bool bArrowToRightCorner);
    // The Show handling again, the buttons and the border repainted.
    void ForceRefresh();
    void SetTipTextBG(std::u16string_view value);
    // Opens the list (unless NoDropdownList), whatever the lock or the drop state.
    void DropDown();
    void SetComboHeight(int32_t VisRowNumbers);
    void SetComboFitWidth();
    std::u16string Text() const;
    void SetText(std::u16string_view value);
    void SetText_NoEventsRaised(std::u16string_view value);
    int32_t SelStart() const;
    void SetSelStart(int32_t value);
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    std::u16string SelText() const;
    void SetSelText(std::u16string_view value);
    bool HideDropDownButton() const { return hideDropDownButton_; }
    void SetHideDropDownButton(bool value);
    void SetNoBorderShadeLine(bool value);
    void SetEnabled(bool value) override;
    bool Locked() const { return locked_; }
    void SetLocked(bool value) override;
    int32_t Style() const { return style_; }
    void SetStyle(int32_t value);
    void AddItem(std::u16string_view Item, std::optional<int32_t> Index = std::nullopt);
    // An index outside the list removes nothing.
    void RemoveItem(int32_t Index);
    void Clear();
    int32_t ListIndex() const;
    void SetListIndex(int32_t value);
    void SetListIndex_NoRaiseClickEvent(int32_t value);
    int32_t ListCount() const;
    int32_t ListTextExists(std::u16string_view sText) const;
    // "" for an index outside the list; a let there changes nothing.
    std::u16string List(int32_t i) const;
    void SetList(int32_t i, std::u16string_view value);
    OLE_COLOR ForeColor() const { return foreColor_; }
    void SetForeColor(OLE_COLOR value) override;
    const container::Variant& TagVariant() const { return tagVariant_; }
    void SetTagVariant(const container::Variant& value);
    bool ShowUpDownButton() const { return showUpDownButton_; }
    void SetShowUpDownButton(bool value);
    void SetShowSuspensionPointsButton(bool value) override;
    int16_t TipAlignment() const { return tipAlignment_; }
    void SetTipAlignment(int16_t value);
    bool SearchButton() const { return searchButton_; }
    void SetSearchButton(bool value);
    void SetDarkBorder(bool bDarkBorder);
    void SetHighLightIndex(int32_t lIndex);

    // --- events ---------------------------------------------------------------------------
    container::Event<std::u16string&> BeforeClick;
    container::Event<> SearchButtonClick;
    container::Event<bool&> BeforeListDropDown;

    // --- the children, for the library -------------------------------------------------------
    container::Label& lbl() const { return *lbl_; }
    container::ComboBox& Combo1() const { return *combo1_; }
    ColorDown& Down2() const { return *down2_; }
    ColorDown& btnSearch() const { return *btnSearch_; }
    XPUpDown& XPUpDown1() const { return *spin_; }
    WinMsgHook& WinMsgHook1() const { return *hook_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Hide() override;
    void UserControl_Terminate() override;
    void UserControl_EnterFocus() override;
    void UserControl_ExitFocus() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;

    void ApplyBackColour() override;
    void ApplyUIFontName() override;
    void PassLookToButtons() override;
    void LayoutContent(double h) override;
    void Text1Change() override;
    void Down1Click() override {}
    void ShowFrame() override;

private:
    void ApplyText(std::u16string_view s);
    // The edit gets the text without a Change and without a row search.
    void PutEditSilently(std::u16string_view s);
    // The hint over an empty field, or the field.
    void FieldOrHint();
    void Combo1Click();
    // Selects the first row beginning with s (searched after row 0).
    void SelectMatchingRow(std::u16string_view s);
    bool ListOpen() const;
    void CloseList();
    // BeforeListDropDown, then the list opens unless cancelled.
    void OpenList();
    void ToggleList();
    void DropButtonDown();
    // A left press on lbl, on the tip or on lblBG in Style 1.
    void LabelPress(int16_t Button);
    void Spin(bool up);
    void SetUpRunTime();
    void FocusButtons();

    container::Label* lbl_ = nullptr;
    container::ComboBox* combo1_ = nullptr;
    ColorDown* down2_ = nullptr;
    ColorDown* btnSearch_ = nullptr;
    XPUpDown* spin_ = nullptr;
    WinMsgHook* hook_ = nullptr;

    std::u16string text_;
    int32_t style_ = 0;
    bool locked_ = false;
    OLE_COLOR foreColor_ = 0;
    container::Variant tagVariant_ = std::u16string();
    int16_t tipAlignment_ = 0;
    bool showUpDownButton_ = false;
    bool hideDropDownButton_ = false;
    bool searchButton_ = false;
    bool tracking_ = false;
    bool suppressChange_ = false;
    bool suppressClick_ = false;
};

} // namespace quensel
