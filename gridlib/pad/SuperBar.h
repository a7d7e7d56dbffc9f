// SuperBar: a horizontal strip (a tool bar or a status bar) drawn entirely by
// the control, on which a host places owner-drawn command buttons.
//
// The buttons live in a CommonButtons collection the host fills; the bar lays
// them out in nine groups (left, centre, right × top, middle, bottom) with a
// 60-twip margin, paints them double-buffered with the command-button painter
// it shares with the pad frame, tracks the hot and pressed button, reports
// clicks through its events (SuperBarEvents) and shows a tip when the mouse
// rests on a button. A button with a ChildHandle stands for a child window of
// the host, which the bar moves over the button's place.
//
//   bar.CommonButtons().AddSuperBarButton(u"Save", u"保存", u"", 0, 0, 360);
//   bar.Events().CommonButtonClick = [&](int32_t i) { ... };
//   bar.Refresh();
//
// Positions and sizes in the records are twips; the bar's mouse events are
// twips of its client area, its painting events pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gridlib/pad/CommonButtons.h"
#include "gridlib/services/SuperToolTips.h"
#include "platform/base/ScreenUnits.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/Event.h"
#include "platform/container/UserControl.h"
#include "platform/gdi/Gdi.h"

namespace tavorin {

class cHookClass;

// The bar's events, in their declaration order (dispatch ids in SuperBar.cpp).
struct SuperBarEvents {
    using Buttons = std::shared_ptr<tavorin::CommonButtons>;
    container::Event<int32_t> CommonButtonClick;
    container::Event<Buttons&, int32_t> ControlRButtonUp;
    container::Event<int16_t&, int16_t&, int32_t> CommonButtonMouseDown;
    // Collection, index, Shift, then the button's left, top, right, bottom and
    // the control's top and bottom in screen twips.
    container::Event<Buttons&, int32_t, int16_t&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>
        LeftMouseDown;
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t, bool&> CustomPaintBackGroundBK;
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t> AfterPaintBackGroundBK;
    container::Event<int16_t&, float&, float&> DblClick;
    container::Event<int16_t&, int16_t&, float&, float&, bool&> MouseMove;
    container::Event<HDC&, int32_t, bool, bool, int32_t, int32_t, int32_t, int32_t, bool&>
        CustomPaintCommonButtonBackGround;
    container::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<int32_t, bool&> BeforePopupButtonTips;
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t, Buttons&> BeforeDrawAllButtons;
};

class SuperBar : public container::UserControl, private SuperBarEvents {
public:
    SuperBar();
    ~SuperBar() override;
    SuperBar(const SuperBar&) = delete;
    SuperBar& operator=(const SuperBar&) = delete;

    std::u16string TypeName() const override { return u"SuperBar"; }
    const container::DispatchTable* Members() const override;
    SuperBarEvents& Events() { return *this; }

    // --- public fields
    int32_t ToolTipsWindowMaxWidth() const { return toolTipsWindowMaxWidth_; }
    void SetToolTipsWindowMaxWidth(int32_t v) { toolTipsWindowMaxWidth_ = v; }
    bool DrawBorder() const { return drawBorder_; }
    void SetDrawBorder(bool v) { drawBorder_ = v; }
    bool InCommonButtonContextMenuPopping() const { return inContextMenu_; }
    void SetInCommonButtonContextMenuPopping(bool v) { inContextMenu_ = v; }
    int32_t ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int32_t v) { buttonHeight_ = v; }
    bool BottomAlignment() const { return bottomAlignment_; }
    void SetBottomAlignment(bool v) { bottomAlignment_ = v; }
    tavorin::CommonButtons& CommonButtons();
    std::shared_ptr<tavorin::CommonButtons> SharedCommonButtons() { return CommonButtons(), buttons_; }
    void SetCommonButtons(std::shared_ptr<tavorin::CommonButtons> value) { buttons_ = std::move(value); }
    // "BackColor": negative for the theme colour; stored and marked changed, no repaint.
    int32_t BarBackColor() const { return backColor_; }
    void SetBarBackColor(int32_t v);
    // Stores the value, enables or disables the window and marks "Enabled" changed.
    void SetEnabled(bool value) override;

    // --- operations
    void SetAsDefaultMousePointer() { SetMousePointer(container::vbDefault); }
    void Refresh() override { DrawBar(); }
    void ResetProc();
    void DestroyToolTipsWindow();
    HWND hWnd() const override { return container::UserControl::hWnd(); }
    // The extent in twips of the group (HorzAlign, VertAlign), after a new
    // layout when asked; 0 for a group outside 0..2 × 0..2.
    int32_t Border(int16_t HorzAlign, int16_t VertAlign, bool ExecuteCalcAllButtonSize);

    // --- layout, paint and hit test
    void CalcAllButtonSize();
    void DrawBar();
    RECT ButtonRect(int32_t i, const RECT& client) const;
    int32_t HitTestButton(float x, float y, bool withDisabled) const;
    int32_t HotButton() const { return hotButton_; }
    int32_t PressedButton() const { return pressedButton_; }
    bool ToolTipShown() const { return tipShown_; }
    std::shared_ptr<SuperToolTips> CurrentToolTip() const { return tip_; }
    float PixelsPerTwipX() const { return fx_; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override { UserControl_Paint(); }
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override;
    void UserControl_ExitFocus() override;

private:
    void DrawButton(HDC dc, int32_t i, const RECT& client);
    void SetResourceMousePointer(int32_t id);
    void HookHover(int16_t Button, int16_t Shift, float X, float Y);
    void HookMove(float X, float Y);
    void HookLeave();
    void ShowToolTips(const RECT& anchor, int32_t x, int32_t y, const std::u16string& title,
                      const std::u16string& text, bool bigFont);

    int32_t toolTipsWindowMaxWidth_ = 600;
    bool drawBorder_ = false;
    bool inContextMenu_ = false;
    int32_t buttonHeight_ = 0;
    bool bottomAlignment_ = false;
    int32_t backColor_ = -1;
    std::shared_ptr<tavorin::CommonButtons> buttons_;

    float fx_ = static_cast<float>(base::PixelsPerTwip(base::Axis::X)),
          fy_ = static_cast<float>(base::PixelsPerTwip(base::Axis::Y));
    int32_t hotButton_ = 0, pressedButton_ = 0, releaseGuard_ = 0;
    int16_t downButton_ = 0;
    float downX_ = 0, downY_ = 0, upX_ = 0, upY_ = 0;
    std::array<int32_t, 9> extents_{};
    std::shared_ptr<SuperToolTips> tip_;
    bool tipShown_ = false;
    RECT tipAnchor_{};
    std::shared_ptr<cHookClass> m_cMT;
    std::vector<container::Connection> connections_;
    bool paintFailed_ = false;
};

// The bar's class for the library's registration ("Tavorin.SuperBar").
container::ClassLibrary::Class SuperBarClass();

} // namespace tavorin
