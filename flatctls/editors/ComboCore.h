// ComboCore: what the suite's two combo boxes share, on the editor frame
// (EditorFrame.h): the hidden combo box Combo1 whose drop-down list is the
// control's list, the drop button Down1, the "..." button Down2, the spin
// XPUpDown1, the close-up hook WinMsgHook1, the two styles (the text typed
// into the edit Text1, or shown in the label lbl and chosen only), the row
// choice with its unit superscripts, the text kept in step in three places,
// the row search of typed text, the layout of the slots, the lock, the hint
// and the settings.
//
// Edit and Caption are the kinds of the edit and of the labels lbl and
// lblTip: the platform's edit and label for xAComboxA, Lintavo's Unicode edit
// and label for xACombox. The combo box with a search button (xAComboxA)
// makes btnSearch; the other has none.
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

// Where the two combo boxes differ.
struct ComboDifferences {
    // The search button btnSearch and its slot.
    bool HasSearchButton = true;
    // A double click on the edit toggles the list while the search button shows.
    bool DblClickTogglesList = true;
    // With FlexControlHeight the height is raised to one line of text.
    bool FlexRaisesToText = true;
    // Locking recolours the edit at once (else it keeps its own locked
    // colour until the next Show).
    bool LockColoursEdit = true;
};

template <class Edit, class Caption>
class ComboCore : public EditorFrame {
public:
    ~ComboCore() override;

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
    void SetTip(std::u16string_view value);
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
    std::u16string PasswordChar() const;
    void SetPasswordChar(std::u16string_view value);
    int32_t maxLength() const;
    // 0 or less becomes 300, above 307 becomes 307.
    void SetmaxLength(int32_t value);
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
    void SetDarkBorder(bool bDarkBorder);

    // --- events ---------------------------------------------------------------------------
    container::Event<bool&> BeforeListDropDown;

    // --- the children, for the library -------------------------------------------------------
    Edit& Text1() const { return *edit_; }
    Caption& lbl() const { return *lbl_; }
    Caption& lblTip() const { return *tip_; }
    container::ComboBox& Combo1() const { return *combo1_; }
    ColorDown& Down2() const { return *down2_; }
    XPUpDown& XPUpDown1() const { return *spin_; }
    WinMsgHook& WinMsgHook1() const { return *hook_; }

protected:
    explicit ComboCore(ComboDifferences differences);

    // The host's say over a chosen row (its text may change); true refuses it.
    virtual bool RefuseChoice(std::u16string& s) {
        (void)s;
        return false;
    }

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
    // F4 and Alt+Up/Down open the list (the open list takes its keys itself).
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;

    void ApplyBackColour() override;
    void ApplyUIFontName() override;
    void PassLookToButtons() override;
    void LayoutContent(double h) override;
    void Text1Change() override;
    void Down1Click() override {}
    void ShowFrame() override;

    ColorDown* btnSearch_ = nullptr;
    bool searchButton_ = false;

private:
    void MakeFields();
    void ApplyText(std::u16string_view s);
    // The edit gets the text without a Change and without a row search.
    void PutEditSilently(std::u16string_view s);
    // The hint over an empty field, or the field.
    void FieldOrHint();
    container::Control& Field() const;
    bool FieldEmpty() const;
    // Shows the edit in place of the hint (and gives it the focus).
    void RevealField(bool focus);
    void Combo1Click();
    // Selects the first row beginning with s (searched after row 0).
    void SelectMatchingRow(std::u16string_view s);
    bool ListOpen() const;
    void CloseList();
    // BeforeListDropDown, then the list opens unless cancelled.
    void OpenList();
    void DropButtonDown();
    // A left press on lbl, on the tip or on lblBG in Style 1.
    void LabelPress(int16_t Button);
    void EditDblClick();
    void Spin(bool up);
    void SetUpRunTime();
    void FocusButtons();

    ComboDifferences combo_;
    Edit* edit_ = nullptr;
    Caption* lbl_ = nullptr;
    Caption* tip_ = nullptr;
    container::ComboBox* combo1_ = nullptr;
    ColorDown* down2_ = nullptr;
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
    bool tracking_ = false;
    bool suppressChange_ = false;
    bool suppressClick_ = false;
};

} // namespace quensel
