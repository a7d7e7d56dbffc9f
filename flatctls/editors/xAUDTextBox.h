// xAUDTextBox: the suite's numeric spin box, on the editor frame
// (EditorFrame.h): the tip at the left, the edit, the spin XPUpDown1 at the
// right end and an optional "..." button Down1 beyond it. Registered as
// "Quensel.xAUDTextBox".
//
// Keys: only the digits, Backspace and, while the text holds no ".", one "."
// and Ctrl+V pass; Enter moves the focus on before KeyPress is raised, so a
// handler cannot keep the focus with KeyAscii 0. An edit text that is empty
// (after trimming) or not a number (other than "-" and ".") becomes "0": the
// host then gets Change for the "0" first and once more for the change that
// caused it; pasted text that is no number thus gives "0". Text reads "0" for
// any text that is not a number.
//
// The spin steps the number by DownIncrement / UpIncrement, or, when that is
// 0, by one unit of the number's last decimal place (1 without decimals); a
// step that would pass DownMost or UpMost is refused (never clamped). After
// a step the edit has the focus and the caret stands at the end. A locked
// box does not step and hides the spin.
//
// Bag keys in order: "ForeColor" (window text), "Enabled" (True), "Font"
// (ambient), "Alignment" (0, given to the edit unchanged: 1 right, 2
// centred), "MaxLength" (0), "PasswordChar", "SelLength", "SelStart",
// "SelText", "Text" (the display name), "DownMost" (-100), "UpMost" (100),
// "DownIncrement", "UpIncrement" (0), "ShowSuspensionPointsButton",
// "NoBorderShadeLine", "ClipCorner" (True), "Locked", "Heightened",
// "OmitMouseEnter", "FlexControlHeight", "Tip"; a key equal to its default
// is not stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flatctls/editors/EditorFrame.h"

namespace quensel {

class XPUpDown;

class xAUDTextBox : public EditorFrame {
public:
    xAUDTextBox();
    ~xAUDTextBox() override;

    std::u16string TypeName() const override { return u"xAUDTextBox"; }

    // Plain values read by the spin.
    float UpMost = 100;
    float UpIncrement = 0;
    float DownMost = -100;
    float DownIncrement = 0;

    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    void SetLocked(bool value) override;
    // Translated to RGB before the black-text rule.
    void SetForeColor(OLE_COLOR value) override;
    // Shows or hides Down1; the edit keeps its width until the next layout.
    void SetShowSuspensionPointsButton(bool value) override;
    // The edit's text when it is a number, else "0".
    std::u16string Text() const;
    void SetText(std::u16string_view value);

    // The spin's steps, as its DownClick and UpClick run them.
    void StepDown();
    void StepUp();

    // "0." and `decimals` zeros (six optional digits when decimals is
    // negative); a result ending in "." loses it.
    static std::u16string FormatSpinValue(double value, int16_t decimals);

    XPUpDown& XPUpDown1() const { return *spin_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;

    void Text1KeyPress(int16_t& KeyAscii) override;
    void Text1Change() override;
    void LayoutContent(double h) override;
    void PassLookToButtons() override {}

private:
    void Step(bool up);

    int16_t alignment_ = 0;
    XPUpDown* spin_ = nullptr;
};

} // namespace quensel
