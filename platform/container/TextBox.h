// The text box: an edit of the built-in "Edit" class on a control of the
// container, with the text box's properties and events.
//
// The control's window holds the edit and passes the edit's messages (EM_*,
// WM_CUT ... WM_UNDO, WM_GETTEXT) on to it, so that code that sends them to
// hWnd reaches the edit; EditWindow() is the edit itself. Changing Alignment,
// MultiLine, ScrollBars, PasswordChar or Locked makes the edit again with the
// same text, selection, limit, font and colours.
//
// Events: Change whenever the text changes (typing, pasting, Text and SelText
// written); KeyDown, KeyPress and KeyUp with writable codes (0 swallows the key,
// another value is passed on instead), after the form's KeyPreview; MouseDown,
// MouseMove and MouseUp with X and Y in the control's own scale; Click for a
// left press and release inside; DblClick. The focus that comes by Tab selects
// the whole text. Settings keys: "Text" (the control's
// name for a new one), "Alignment" (0), "MultiLine" (False), "ScrollBars" (0),
// "PasswordChar" (""), "MaxLength" (0), "Locked" (False), "BorderStyle" (1),
// "BackColor" (window colour), "ForeColor" (window text), "Font" (ambient).
// Registered as "VB.TextBox".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/BuiltInHost.h"

namespace container {

// Alignment values of text boxes and labels.
inline constexpr int16_t vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2;

class TextBox : public BuiltInHost {
public:
    TextBox();
    ~TextBox() override;

    std::u16string TypeName() const override { return u"TextBox"; }

    std::u16string Text() const;
    void SetText(std::u16string_view value);
    // UTF-16 positions from 0.
    int32_t SelStart() const;
    void SetSelStart(int32_t value);
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    std::u16string SelText() const;
    // Replaces the selection; the caret follows the new text.
    void SetSelText(std::u16string_view value);
    // 0: no limit. The limit holds for typing and pasting, not for Text.
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t value);
    // Empty or one character (the first of a longer value).
    const std::u16string& PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(std::u16string_view value);
    bool Locked() const { return locked_; }
    void SetLocked(bool value);
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value);
    // 0 none, 1 horizontal, 2 vertical, 3 both (multi-line only).
    int16_t ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int16_t value);
    // 0 none, 1 a one-pixel frame.
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t value);

    // The font's size as the box holds it: whole pixels at the screen's
    // resolution, in points (9 stays 9; 10 becomes 9.75).
    double FontSize() const;
    void SetFontSize(double points);
    void SetFontName(std::u16string_view name);
    void SetFontBold(bool value);
    void SetFontItalic(bool value);
    void SetFontUnderline(bool value);
    void SetFontStrikethru(bool value);

    // The lines the text takes at the box's width (1 for a single line).
    int32_t LineCount() const;
    HWND EditWindow() const { return Held(); }

    Event<> Change;
    Event<int16_t&, int16_t&> KeyDown;
    Event<int16_t&> KeyPress;
    Event<int16_t&, int16_t&> KeyUp;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    bool PassesOn(UINT message) const override;
    void HeldNotification(WORD code) override;
    void ControlForgotten() override;

private:
    DWORD EditStyle() const;
    void MakeEdit();
    LRESULT EditMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam);

    user::Subclass editHook_;
    std::u16string passwordChar_;
    int32_t maxLength_ = 0;
    bool locked_ = false;
    bool multiLine_ = false;
    int16_t alignment_ = vbLeftJustify;
    int16_t scrollBars_ = 0;
    int16_t borderStyle_ = 1;
};

} // namespace container
