// The combo box: a combo of the built-in "ComboBox" class on a control of
// the container, with its list of items, its current item and its text.
//
// The control's window holds the combo and passes the combo's messages (CB_*,
// WM_GETTEXT, WM_SETTEXT) on to it, and tells its own parent of the combo's
// notifications as if it were the combo (WM_COMMAND with the control's window
// in lParam), so that code that knows the combo by hWnd reaches it and hears
// CBN_CLOSEUP. A height given to the control (Move, MoveWindow) that differs
// from the combo's box is the height of the dropped list, as the combo takes
// it; the window keeps the box's height.
//
// Events: Click when the user chose an item or ListIndex was written (never
// for CB_SETCURSEL sent to the window); Change when the user edits the text of
// a Style 0 box; DropDown before the list drops. Settings keys: "Style" (0),
// "Text" (the control's name for a new Style 0 box), "BackColor" (window),
// "ForeColor" (window text), "Font" (ambient). Registered as "VB.ComboBox".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/container/BuiltInHost.h"

namespace container {

// Style values: an edit field with the list, or the list alone.
inline constexpr int16_t vbComboDropdown = 0, vbComboDropdownList = 2;

class ComboBox : public BuiltInHost {
public:
    ComboBox();

    std::u16string TypeName() const override { return u"ComboBox"; }

    // The style is fixed once the control has started (error 382 after).
    int16_t Style() const { return style_; }
    void SetStyle(int16_t value);

    // At `Index` (0 .. ListCount), or at the end.
    void AddItem(std::u16string_view Item, std::optional<int32_t> Index = std::nullopt);
    void RemoveItem(int32_t Index);
    void Clear();
    std::u16string List(int32_t Index) const;
    void SetList(int32_t Index, std::u16string_view value);
    int32_t ListCount() const;
    // -1 for none; writing it raises Click (error 380 outside -1 .. ListCount - 1).
    int32_t ListIndex() const;
    void SetListIndex(int32_t value);
    std::u16string Text() const;
    void SetText(std::u16string_view value);

    HWND ComboWindow() const { return Held(); }

    Event<> Change;
    Event<> DropDown;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void Placed(bool resized) override;
    LRESULT SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PassesOn(UINT message) const override;
    void HeldNotification(WORD code) override;

private:
    void MakeCombo();
    void FitBox();
    void KeepBoxHeight();
    int BoxHeight() const;

    int16_t style_ = vbComboDropdown;
    int dropHeight_ = 0;
    bool started_ = false;
};

} // namespace container
