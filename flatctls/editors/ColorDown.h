// ColorDown: the small themed button at the right end of the suite's editors,
// created by the editors themselves (never by name): the drop arrow of the
// combo boxes, a mark in the lower right corner (ArrowToRightCorner), the
// "..." button (IsSuspensionPoints, or an up or down chevron with ArrowUp or
// ArrowDown) and the search button (IsSearchButton, which shows its 16 × 16
// Icon and no glyph). Not the grid library's drop button of the same name,
// which has other glyphs.
//
// The button tracks the pointer itself: while the pointer is over it without
// a button held it captures the mouse and looks hot (a "..." button looks
// pressed), and it lets the capture go once the pointer leaves. A left press
// makes it pressed; the left release makes it normal and raises Click when the
// pointer is over it (edges included). MouseDown comes for any button pressed.
// A Locked button ignores the mouse and stays normal. It never takes the
// keyboard focus.
//
// The host keeps the button's frame in step with its own through the fields
// ClipCorner, DrawDarkBorder and MouseEnter (no repaint of their own). State
// and Locked repaint; the flags and the icon show at the next paint. A new
// button starts enabled, and saving a button that was never changed stores
// Enabled True.
//
// Bag keys in order: "Enabled" (True), "IsSuspensionPoints",
// "NoBorderShadeLine", "IsSearchButton", "ArrowToRightCorner", "ArrowUp",
// "ArrowDown", "Locked" (all False, all always written) and "Icon" (only when
// an icon is set). The smallest size is 180 × 120 twips.
#pragma once

#include <cstdint>
#include <string>

#include "flatctls/drawing/SuiteControl.h"
#include "platform/container/Picture.h"

namespace quensel {

class ColorDown : public SuiteControl {
public:
    ColorDown();

    std::u16string TypeName() const override { return u"ColorDown"; }

    // Plain fields, seen at the next paint.
    bool ClipCorner = false;
    bool DrawDarkBorder = false;
    bool MouseEnter = false;

    // -1 hot, 0 normal, 1 pressed (any other value looks pressed); a let repaints.
    int16_t State() const { return state_; }
    void SetState(int16_t value);
    // Also the window's enabled state.
    void SetEnabled(bool value) override;
    bool Locked() const { return locked_; }
    // True also makes the button normal (and repaints).
    void SetLocked(bool value);
    bool NoBorderShadeLine() const { return noBorderShadeLine_; }
    void SetNoBorderShadeLine(bool value) { Let(noBorderShadeLine_, value, u"NoBorderShadeLine"); }
    bool IsSuspensionPoints() const { return isSuspensionPoints_; }
    void SetIsSuspensionPoints(bool value) { Let(isSuspensionPoints_, value, u"IsSuspensionPoints"); }
    bool IsSearchButton() const { return isSearchButton_; }
    void SetIsSearchButton(bool value) { Let(isSearchButton_, value, u"IsSearchButton"); }
    bool ArrowToRightCorner() const { return arrowToRightCorner_; }
    void SetArrowToRightCorner(bool value) { Let(arrowToRightCorner_, value, u"ArrowToRightCorner"); }
    bool ArrowUp() const { return arrowUp_; }
    void SetArrowUp(bool value) { Let(arrowUp_, value, u"ArrowUp"); }
    bool ArrowDown() const { return arrowDown_; }
    void SetArrowDown(bool value) { Let(arrowDown_, value, u"ArrowDown"); }
    const container::StdPicture& Icon() const { return icon_; }
    void SetIcon(container::StdPicture value) { Let(icon_, std::move(value), u"Icon"); }

    container::Event<> Click;
    container::Event<> MouseDown;

    // Paints the button into a DC whose client rectangle is `client`.
    void DrawButton(HDC dc, RECT client) const;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

private:
    bool Inside(float X, float Y) const;

    int16_t state_ = 0;
    bool locked_ = false;
    bool noBorderShadeLine_ = false;
    bool isSuspensionPoints_ = false;
    bool isSearchButton_ = false;
    bool arrowToRightCorner_ = false;
    bool arrowUp_ = false;
    bool arrowDown_ = false;
    container::StdPicture icon_;
};

// The chevrons of the small buttons: seven pixels wide and four high around (x, y).
void DrawDownChevron(HDC dc, int32_t x, int32_t y, int32_t colour);
void DrawUpChevron(HDC dc, int32_t x, int32_t y, int32_t colour);

} // namespace quensel
