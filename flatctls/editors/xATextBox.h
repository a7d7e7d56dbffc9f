// xATextBox: the twin of xATextBoxA (xATextBoxA.h) whose edit and tip are
// Lintavo's Unicode controls, so that the box holds any Unicode text: the
// edit is a UniTextBox and the tip a UniLabel, both made by their registered
// names. It has no prefix. Registered as "Quensel.xATextBox".
//
// Where it differs from xATextBoxA:
//   - Alignment goes to the Unicode edit as it is: 0 left, 1 centred, 2
//     right, any other value left.
//   - The text, selection, password character (its first character only) and
//     limit are the Unicode edit's: a text longer than maxLength is cut when
//     it is set.
//   - Enter reaches the host as KeyPress 13 (never as KeyDown), then the
//     focus moves on unless the handler cleared the key.
//   - ForeColor is translated to RGB before the black-text rule.
//   - Locking recolours the surface and the tip at once (the locked colour
//     only with DisplayLockedColor); the Unicode edit takes Lintavo's own
//     locked colour.
//   - The arrow of the "..." button changes neither the pointers nor the caret.
//
// Bag keys in order: those of xATextBoxA without "Prefix"; "ForeColor" is
// stored against the system window-text colour.
//
// The frame's own platform edit and tip stay hidden and unused: the Unicode
// children, "Text1U" and "lblTipU", take their places.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flatctls/editors/EditorFrame.h"

namespace lintavo {
class UniLabel;
class UniTextBox;
} // namespace lintavo

namespace quensel {

class xATextBox : public EditorFrame {
public:
    xATextBox();
    ~xATextBox() override;

    std::u16string TypeName() const override { return u"xATextBox"; }

    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    // The method SetAlignment: the edit's alignment, neither stored nor reported.
    void SetEditAlignment(int16_t iAlignment);
    std::u16string Text() const;
    void SetText(std::u16string_view value);
    int16_t SuspensionPointsArrowUpOrDown() const { return arrowUpOrDown_; }
    void SetSuspensionPointsArrowUpOrDown(int16_t value);

    void SetTip(std::u16string_view value);
    void SetTipTextBG(std::u16string_view value);
    bool Locked() const;
    void SetLocked(bool value) override;
    void SetDisplayLockedColor(bool value);
    void SetEnabled(bool value) override;
    OLE_COLOR ForeColor() const;
    void SetForeColor(OLE_COLOR value) override;
    container::StdFontPtr Font() const;
    void SetFont(container::StdFontPtr value) override;
    int32_t maxLength() const;
    void SetmaxLength(int32_t value);
    std::u16string PasswordChar() const;
    void SetPasswordChar(std::u16string_view value);
    int32_t SelStart() const;
    void SetSelStart(int32_t value);
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    std::u16string SelText() const;
    void SetSelText(std::u16string_view value);
    HWND hEditWnd() const;

    container::Event<> SuspensionPointsUpClick;
    container::Event<> SuspensionPointsDownClick;

    lintavo::UniTextBox& Text1() const { return *edit_; }
    lintavo::UniLabel& lblTip() const { return *tip_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_EnterFocus() override;
    void UserControl_ExitFocus() override;

    void ApplyBackColour() override;
    void ApplyUIFontName() override;
    void LayoutContent(double h) override;
    void Down1Click() override;
    void ShowFrame() override;

private:
    int32_t BackColour() const;
    // The edit's text changed: the hint rule, then Change.
    void ShowHintOrEdit(bool focused);
    void RevealUnicodeEdit();

    int16_t alignment_ = 0;
    int16_t arrowUpOrDown_ = 0;
    bool focused_ = false;
    lintavo::UniTextBox* edit_ = nullptr;
    lintavo::UniLabel* tip_ = nullptr;
};

} // namespace quensel
