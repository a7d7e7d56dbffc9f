// UniTextBox: the Unicode text box ("Lintavo.UniTextBox").
//
// A user control over a child window of the platform's "Edit" class, kept at
// the size of the control's client area. It gives its host the text, the
// selection (UTF-16 positions from 0), the font, the colours of the theme
// palette (mdlThemeColor), locking, a password character, multi-line editing
// with scroll bars, and its own context menu that cuts, copies, pastes,
// deletes, selects all and inserts the superscript signs ² and ³ (alone or
// after "m"). Hosts create it by its registered name and call it by member
// name (Members()), or through this class.
//
// The edit window exists at run time (Ambient UserMode True) from the moment
// the control has read its properties or initialised them as a new control;
// in design mode the control is only its own window. Changing MultiLine,
// ScrollBars, Locked, PasswordChar, Alignment or Enabled makes the edit window
// again with the same text, selection, font, colours and length limit, and
// gives it the focus when the old one had it. Without an edit window Text reads empty, SelStart and
// SelLength read 0 and selection writes do nothing; Text writes are kept for
// the window made later.
//
// The edit window's messages become the events (UniTextBoxMessages.cpp):
//   - keys: the first press of Enter (13) or Escape (27), and every
//     auto-repeated press, raise KeyPress with the key code; the first press
//     of any other key raises KeyDown with the Shift state (1 Shift, 2 Ctrl)
//     the box keeps; a typed letter "a" to "z" raises KeyPress, and a handler
//     that sets KeyAscii to 0 keeps the letter out of the text (other changes
//     of KeyAscii or KeyCode do nothing); a release raises KeyUp;
//   - the mouse: MouseDown (with every button held) and MouseMove, MouseEnter
//     and MouseLeave, MouseUp and Click of the released button, DblClick in
//     place of the edit's own double click (the text is not word-selected);
//     after a right-button release BeforePopupMenu, and the context menu unless
//     the handler cancelled; MouseWheel with wheel lines (positive towards the
//     user) in a multi-line box only;
//   - Change and Update from the edit's change notifications; Change also from
//     every Text write on a box with an edit window.
// While the box's edit window has the focus, the thread's keyboard hook
// (mdlKeyboardHook) delivers the navigation keys Up, Down, Left, Right,
// Page Up, Page Down and Home: in a single-line box Up and Down raise KeyDown
// with Shift 0 and leave the caret alone; every other case moves the caret
// (raising KeyDown as any key does).
//
// Bag keys (WriteProperties order): "UseSelfDefinedColor", "Font",
// "ForeColor", "Locked", "MultiLine", "PasswordChar", "ScrollBars", "Text"
// (its UTF-8 bytes, one unit a byte: BagText.h), "Enabled", "Alignment",
// "MaxLength", "Hidem2m3MenuItem". BackColor is not stored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/container/UserControl.h"
#include "unictls/FontAttributes.h"
#include "unictls/cHookClass.h"

namespace lintavo {

class UniTextBox : public container::UserControl, public FontAttributes<UniTextBox> {
public:
    UniTextBox();
    ~UniTextBox() override;

    std::u16string TypeName() const override { return u"UniTextBox"; }
    const container::DispatchTable* Members() const override;

    // --- properties, in the order of the interface ---------------------------------
    // The symbol entries of the context menu are hidden when True.
    bool Hidem2m3MenuItem() const { return hidem2m3MenuItem_; }
    void SetHidem2m3MenuItem(bool value) { hidem2m3MenuItem_ = value; }
    // FontName ... FontStrikethru: FontAttributes.h.
    int32_t SelLength() const;
    void SetSelLength(int32_t value);
    int32_t SelStart() const;
    // The selection becomes (value, end) when its end lies after value, else
    // the caret at value.
    void SetSelStart(int32_t value);
    std::u16string SelText() const;
    // Replaces the selection through a Text write (so MaxLength and Change
    // apply) and puts the caret after the inserted text.
    void SetSelText(std::u16string_view value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) override;
    // 0 left, 1 centred, 2 right; other values show left.
    int16_t Alignment() const { return alignment_; }
    void SetAlignment(int16_t value);
    // 0: no limit. Holds for typing and pasting; Text writes are cut to it.
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t value);
    // 0 none, 1 horizontal, 2 vertical, 3 both; used only when MultiLine.
    int32_t ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int32_t value);
    bool Locked() const { return locked_; }
    void SetLocked(bool value);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value);
    // Empty, or the one character shown in place of each character.
    const std::u16string& PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(std::u16string_view value);
    using container::UserControl::Font;
    void SetFont(container::StdFontPtr value) override;
    // The colour last written (a system colour stays one); the edit shows the
    // effective colour (below).
    OLE_COLOR ForeColor() const { return foreColor_; }
    void SetForeColor(OLE_COLOR value) override;
    // The edit window's text up to its first NUL; empty without an edit window.
    std::u16string Text() const;
    // Cut to MaxLength characters when that is above 0 (never between the two
    // units of a surrogate pair); the caller's variable gets the cut text.
    void SetText(std::u16string& value);
    void SetText(std::u16string_view value);
    // The edit window, or the control's own window while there is none.
    HWND hEditWnd() const;
    // The back colour last written (white on a dark theme stored as the
    // theme's back colour); not persisted.
    int32_t BackColor() const { return backColor_; }
    void SetBackColor(OLE_COLOR value) override;
    // Black text and white backs stay as given on the dark themes when True.
    bool UseSelfDefinedColor() const { return useSelfDefinedColor_; }
    void SetUseSelfDefinedColor(bool value) { useSelfDefinedColor_ = value; }

    // --- events, in declaration order ----------------------------------------------
    container::Event<> Change;
    container::Event<> Update;
    container::Event<int16_t&> Click;
    container::Event<int16_t&> DblClick;
    container::Event<int16_t&, int16_t&> KeyDown;
    container::Event<int16_t&> KeyPress;
    container::Event<int16_t&, int16_t&> KeyUp;
    container::Event<int16_t&, int16_t&> MouseDown;
    container::Event<> MouseEnter;
    container::Event<> MouseLeave;
    container::Event<int16_t&, int16_t&> MouseMove;
    container::Event<int16_t&, int16_t&> MouseUp;
    container::Event<bool&> BeforePopupMenu;
    // Declared and never raised.
    container::Event<> ImeEndComposition;
    container::Event<int32_t> MouseWheel;

    // --- for the library -----------------------------------------------------------
    // A navigation key the keyboard hook delivers (WM_KEYDOWN only).
    void ForwardNavigationKey(int16_t key, UINT message, WPARAM wParam, LPARAM lParam);
    // The text colour the edit shows: a system colour translated, black on a
    // dark theme replaced by the theme's text colour (unless UseSelfDefinedColor).
    COLORREF EffectiveForeColor() const { return effectiveForeColor_; }

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_EnterFocus() override;
    void UserControl_Terminate() override;
    LRESULT SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class FontAttributes<UniTextBox>;
    void FontAttributeChanged() { ApplyFont(); }
    void ApplyFont();
    void CreateEditWindow();
    // Makes the edit window and registers with the keyboard hook (run mode only).
    void StartEditing();
    void EndEditing();
    // CreateEditWindow when an edit window exists.
    void RecreateEditWindow();
    // A write of a setting in the edit window's style: when the value differs,
    // stores it, makes the edit window again and notifies `name`.
    template <class T>
    void WriteStyle(T& field, const T& value, std::u16string_view name);
    void InvalidateEdit();
    static std::u16string TrimAtNull(std::u16string text);
    struct Selection {
        int32_t start = 0;
        int32_t end = 0;
    };
    Selection GetSel() const;

    // UniTextBoxMessages.cpp: the edit window's messages and the context menu.
    void m_cMT_WinMsg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool& Cancel);
    void OnKeyDown(WPARAM wParam, LPARAM lParam, bool& Cancel);
    void OnMouseWheel(WPARAM wParam);
    void OnRightButtonUp(WPARAM wParam);
    void ShowContextMenu();
    void RunMenuEntry(UINT id);
    void SelectAll();

    bool useSelfDefinedColor_ = false;
    bool hidem2m3MenuItem_ = false;
    HWND hEditWnd_;
    RECT clientRect_{};
    bool multiLine_ = false;
    bool locked_ = false;
    int32_t scrollBars_ = 0;
    std::u16string passwordChar_;
    int16_t alignment_ = 0;
    int32_t maxLength_ = 0;
    bool enabled_ = true;
    OLE_COLOR foreColor_ = 0;
    COLORREF effectiveForeColor_ = 0;
    int32_t backColor_ = 0xFFFFFF;
    std::u16string cachedText_;
    int16_t shiftState_ = 0;
    bool isHovering_ = false;
    bool registered_ = false;
    std::shared_ptr<cHookClass> m_cMT;
    // A navigation key press the keyboard hook delivered already: its own
    // dispatch to the edit window is kept from it.
    std::optional<std::pair<WPARAM, LPARAM>> deliveredKey_;
    bool forwarding_ = false;
};

} // namespace lintavo
