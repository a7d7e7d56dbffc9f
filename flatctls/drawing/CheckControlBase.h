// The design the check box and the option button share: a 13 × 13 glyph cell
// taken from a picture of stacked cells (per value, look and enabled state)
// beside a word-wrapped caption whose ampersand marks the access key. The
// control follows the mouse for a hover look (capturing it while the pointer
// is inside, so that it learns when the pointer leaves), shows the pressed
// look while the left button or the space bar is down, and changes its value
// on a click, on space and on its access key. Left/Up and Right/Down move the
// focus to the previous or next control.
//
// Everything is drawn onto the surface's persistent image (auto-redraw) in
// pixels. A paint that changes neither the look nor the caption is dropped
// unless forced; DisableRefresh stops painting until Refresh, Align or the
// control being shown again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flatctls/drawing/SuiteControl.h"
#include "platform/container/Dispatch.h"

namespace quensel {

enum class AlignOption : int32_t { AlignLeft = 0, AlignRight = 1 };

class CheckControlBase : public SuiteControl {
public:
    CheckControlBase();

    // Events (all parameters by reference).
    container::Event<> Click;
    container::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    container::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    container::Event<int16_t&> KeyPress;
    container::Event<int16_t&, int16_t&> KeyDown;
    container::Event<int16_t&, int16_t&> KeyUp;
    // Declared for hosts; never raised.
    container::Event<> MouseEnter;
    container::Event<> MouseLeave;

    AlignOption Align() const { return align_; }
    void SetAlign(AlignOption value);
    void SetBackColor(OLE_COLOR value) override;
    void SetForeColor(OLE_COLOR value) override;
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) override;
    void SetFont(container::StdFontPtr value) override;
    bool FontBold() const;
    void SetFontBold(bool value);
    bool FontItalic() const;
    void SetFontItalic(bool value);
    bool FontUnderline() const;
    void SetFontUnderline(bool value);
    int16_t FontSize() const;
    void SetFontSize(int16_t value);
    std::u16string FontName() const;
    void SetFontName(std::u16string_view value);
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool value);
    void SetMousePointer(int16_t value);
    void SetMouseIcon(container::StdPicture value);

    void DisableRefresh() { drawingEnabled_ = false; }
    void Refresh() override;

    // The last layout (pixels of the surface).
    const RECT& GlyphRect() const { return glyphRect_; }
    const RECT& CaptionRect() const { return captionRect_; }
    int32_t LayoutHeight() const { return height_; }
    // The access key the caption gives (lower case; empty when none).
    const std::u16string& CaptionAccessKey() const { return accessKey_; }
    // The look of the last paint: 0 normal, 1 hover, 2 pressed.
    uint8_t LastState() const { return lastState_; }

protected:
    enum class State : uint8_t { Normal = 0, Hover = 1, Pressed = 2 };

    // --- what the two controls do differently --------------------------------------
    // The y of the value's first cell in the glyph picture.
    virtual int32_t ValueOffset() const = 0;
    // Draws the 13 × 13 cell at (0, cellY) of the glyph picture at (x, y).
    virtual void DrawGlyph(HDC dc, int32_t cellY, int32_t x, int32_t y) = 0;
    // A click (or the access key) by the user: the value changes, then Click.
    virtual void UserClick() = 0;
    // Space released after a space key-down.
    virtual void SpaceClick() = 0;
    virtual void ReadValue(container::PropertyBag& PropBag) = 0;
    virtual void WriteValue(container::PropertyBag& PropBag) = 0;
    virtual void InitValue() = 0;

    // The members both controls publish, in slot order, from dispatch id
    // `firstId` on; the Value property and the events follow in each table.
    static void AddCommonMembers(container::DispatchTable& table, container::DISPID firstId);
    static void AddEvents(container::DispatchTable& table);

    void Redraw(State state, bool forced = false);
    // The surface shown at once.
    void RepaintNow() { UserControl::Refresh(); }
    void CalcLayout();
    void SetAccessKey();
    uint8_t lastButton_ = 0;

    // --- the container's part --------------------------------------------------------
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Hide() override { drawingEnabled_ = false; }
    void UserControl_Terminate() override;
    void UserControl_Click() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override { KeyPress(KeyAscii); }
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override;
    void UserControl_EnterFocus() override;
    void UserControl_ExitFocus() override;
    void UserControl_AmbientChanged(std::u16string_view) override { Redraw(lastStateEnum(), true); }

private:
    State lastStateEnum() const { return static_cast<State>(lastState_); }
    void FontChanged();
    // The pointer is over the control (capture held) or has left it.
    void TrackHover(bool inside);
    void DrawCaption(HDC dc);

    AlignOption align_ = AlignOption::AlignLeft;
    int32_t height_ = 0;
    int32_t width_ = 0;
    RECT glyphRect_{};
    std::u16string caption_;
    RECT captionRect_{};
    uint8_t lastKey_ = 0;
    bool enabled_ = true;
    bool hasFocus_ = false;
    bool showFocusRect_ = true;
    uint8_t lastState_ = 0;
    std::u16string lastCaption_;
    bool drawingEnabled_ = true;
    bool pointerInside_ = false;
    std::u16string accessKey_;
};

} // namespace quensel
