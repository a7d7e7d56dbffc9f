// xAComboxA: the suite's flat combo box, on the editor frame (EditorFrame.h)
// through the combo boxes' shared part (ComboCore.h), over the platform's
// edit and labels.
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
// (ShowSuspensionPointsButton) and the search button btnSearch (SearchButton),
// which shows the suite's magnifying glass ("SEARCH" icon).
//
// Keys: F4 and Alt+Up/Down open the list (unless locked or NoDropdownList,
// and after BeforeListDropDown); while it is open the list has the keyboard
// (the platform's combo box): the arrows move in it, Enter chooses, Escape
// closes, and none of those keys reaches the control's events or the form.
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

#include <string>

#include "flatctls/editors/ComboCore.h"

namespace container {
class Label;
class TextBox;
} // namespace container

namespace quensel {

class xAComboxA : public ComboCore<container::TextBox, container::Label> {
public:
    xAComboxA();
    ~xAComboxA() override;

    std::u16string TypeName() const override { return u"xAComboxA"; }

    bool SearchButton() const { return searchButton_; }
    void SetSearchButton(bool value);
    // Makes the row current without an event; the text does not change.
    void SetHighLightIndex(int32_t lIndex);

    // A chosen row's text before it is applied; "{CANCEL}" refuses the choice.
    container::Event<std::u16string&> BeforeClick;
    container::Event<> SearchButtonClick;

    ColorDown& btnSearch() const { return *btnSearch_; }

protected:
    void UserControl_Initialize() override;
    bool RefuseChoice(std::u16string& s) override;
};

} // namespace quensel
