// UltoPad: the pad frame, a window frame the control draws entirely itself.
//
// A background (theme colour, background picture or the host's drawing), a
// grid of tiles (pads) that scrolls with the library's scroll bars, an
// optional one-pixel border, and owner-drawn command buttons (caption-bar,
// status-bar and system buttons) kept in a CommonButtons collection. It tracks
// the hot pad and the hot command button under the pointer, shows its own tool
// tips and reports clicks through its events (UltoPadEvents.h). With
// HookParentWindow it also watches its parent form.
//
// The application's main window uses one over its whole client area as
// caption bar (TopMargin), body and status bar (BottomMargin):
//
//   pad.SetMargin(0, 0, 1650, 600);
//   pad.AddSystemButtons(true, true, true, false);
//   pad.CommonButtons().AddButtonEx(u"Open", u"打开", u"Caption", 0, 0, 120, 1200, 0, 0);
//   pad.Events().CommonButtonClick = [&](int32_t i) { ... };
//   pad.Refresh();
//
// Coordinates at the interface (pad and button geometry, margins, event
// positions) are twips of the client area; the painters convert to pixels
// with PixelsPerTwipX and PixelsPerTwipY. Plain fields do nothing when set:
// nothing is laid out or painted until Refresh or a resize.
//
// Sections: interface; state; pads and buttons; scrolling; system buttons;
// painting (UltoPadPaint.cpp); command buttons (UltoPadButtons.cpp); input
// and tips (UltoPadInput.cpp); container events (UltoPad.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gridlib/pad/CommonButtons.h"
#include "gridlib/pad/Pads.h"
#include "gridlib/pad/UltoPadEvents.h"
#include "gridlib/services/Listimages.h"
#include "gridlib/services/SuperScrollBars.h"
#include "gridlib/services/SuperToolTips.h"
#include "platform/base/ScreenUnits.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/UserControl.h"

namespace tavorin {

class cHookClass;

// The result of the pad hit test: pad 0 and button -1 when nothing is hit.
struct PadHit {
    int32_t pad = 0;
    int32_t button = -1;
    bool operator==(const PadHit&) const = default;
};

class UltoPad : public container::UserControl,
                public ListimagesOwner,
                private UltoPadEvents,
                public std::enable_shared_from_this<UltoPad> {
public:
    UltoPad();
    ~UltoPad() override;
    UltoPad(const UltoPad&) = delete;
    UltoPad& operator=(const UltoPad&) = delete;

    // --- interface ------------------------------------------------------------------------
    std::u16string TypeName() const override { return u"UltoPad"; }
    const container::DispatchTable* Members() const override;
    UltoPadEvents& Events() { return *this; }

    // --- plain fields -----------------------------------------------------------------------
    int32_t PadWidth() const { return padWidth_; }
    void SetPadWidth(int32_t v) { padWidth_ = v; }
    int32_t PadHeight() const { return padHeight_; }
    void SetPadHeight(int32_t v) { padHeight_ = v; }
    int32_t PadGap() const { return padGap_; }
    void SetPadGap(int32_t v) { padGap_ = v; }
    int32_t ActiveBorderColor() const { return activeBorderColor_; }
    void SetActiveBorderColor(int32_t v) { activeBorderColor_ = v; }
    int32_t VertEdgeGap() const { return vertEdgeGap_; }
    void SetVertEdgeGap(int32_t v) { vertEdgeGap_ = v; }
    int32_t HorzEdgeGap() const { return horzEdgeGap_; }
    void SetHorzEdgeGap(int32_t v) { horzEdgeGap_ = v; }
    int32_t LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int32_t v) { leftMargin_ = v; }
    int32_t TopMargin() const { return topMargin_; }
    void SetTopMargin(int32_t v) { topMargin_ = v; }
    int32_t RightMargin() const { return rightMargin_; }
    void SetRightMargin(int32_t v) { rightMargin_ = v; }
    int32_t BottomMargin() const { return bottomMargin_; }
    void SetBottomMargin(int32_t v) { bottomMargin_ = v; }
    // Left, right, top, bottom, in this order.
    void SetMargin(int32_t lLeftMargin, int32_t lRightMargin, int32_t lTopMargin, int32_t lBottomMargin);
    void SetPadBasePara(int32_t lPadWidth, int32_t lPadHeight, int32_t lPadGap, int32_t lPadVertEdgeGap,
                        int32_t lPadHorzEdgeGap);
    int32_t ToolTipsWindowMaxWidth() const { return toolTipsWindowMaxWidth_; }
    void SetToolTipsWindowMaxWidth(int32_t v) { toolTipsWindowMaxWidth_ = v; }
    bool DrawBorder() const { return drawBorder_; }
    void SetDrawBorder(bool v) { drawBorder_ = v; }
    // Takes effect only when the saved properties are read at run time.
    bool HookParentWindow() const { return hookParentWindow_; }
    void SetHookParentWindow(bool v) { hookParentWindow_ = v; }
    bool HandMouseOnActivePad() const { return handMouseOnActivePad_; }
    void SetHandMouseOnActivePad(bool v) { handMouseOnActivePad_ = v; }
    bool InCommonButtonContextMenuPopping() const { return inCommonButtonContextMenuPopping_; }
    void SetInCommonButtonContextMenuPopping(bool v) { inCommonButtonContextMenuPopping_ = v; }
    // Stores the value, enables or disables the window and marks "Enabled" changed.
    void SetEnabled(bool value) override;

    // --- objects, made on first use and replaceable -------------------------------------------
    tavorin::Pads& Pads();
    void SetPads(std::shared_ptr<tavorin::Pads> value) { pads_ = std::move(value); }
    tavorin::CommonButtons& CommonButtons();
    void SetCommonButtons(std::shared_ptr<tavorin::CommonButtons> value) { buttons_ = std::move(value); }
    tavorin::Listimages& Listimages();
    void SetListimages(std::shared_ptr<tavorin::Listimages> value) { listimages_ = std::move(value); }
    std::shared_ptr<tavorin::Pads> SharedPads() { return Pads(), pads_; }
    std::shared_ptr<tavorin::CommonButtons> SharedCommonButtons() { return CommonButtons(), buttons_; }
    std::shared_ptr<tavorin::Listimages> SharedListimages() { return Listimages(), listimages_; }
    container::StdPicture BackgroundPicture() const { return backgroundPicture_; }
    // Stores it and marks it changed; no repaint.
    void SetBackgroundPicture(container::StdPicture value);
    // A failed load leaves no picture and raises nothing; no repaint.
    void SetBackgroundPictureFile(std::u16string_view FileName);

    // --- the icon page's side (ListimagesOwner) ---------------------------------------------------
    tavorin::Listimages& ControlListimages() override { return Listimages(); }
    void SetListimagesCount(int32_t count) override;
    int32_t ListimagesCount() const { return listimagesCount_; }

    // --- operations -----------------------------------------------------------------------------------
    // Lays out and repaints everything.
    void Refresh() override;
    void RecalcLayout() { CalcLayout(); }
    // Clears the hot and pressed command buttons and repaints without new layout.
    void ResetProc();
    void SetAsDefaultMousePointer();
    void DeleteParentShowWindowMsg();
    HWND hWnd() const override { return container::UserControl::hWnd(); }
    container::Variant ScreenContainerPadsCount() const;
    void MoveFirst(EFSScrollBarConstants eBar);
    void MoveLast(EFSScrollBarConstants eBar);
    void ScrollToEnd();
    // Appends a pad button placed as the pad painter expects it (after the
    // pad's last button, white on grey) and returns its 0-based index, -1 for
    // a pad that does not exist. Nothing is repainted.
    int32_t AddPadBottomButton(int32_t lPadIndexBase1, std::u16string_view Key, std::u16string_view Caption,
                               std::u16string_view Parameter, std::u16string_view TipText,
                               bool CommonButtonStyle, int16_t HorzEdgeAlign);

    // --- system buttons and groups ----------------------------------------------------------------------
    void AddSystemButtons(bool CloseButton, bool MaxButton, bool MinButton, bool SystemButton);
    void RefreshSystemButtonIcons();
    void CalcButtonsPostion(std::u16string_view ParameterGroup);
    // The icon resource of a system-button key for the library's current theme.
    static std::u16string SystemButtonIconName(std::u16string_view key);

    // --- tips
    // --------------------------------------------------------------------------------------------------
    void DestroyToolTipsWindow();
    std::shared_ptr<SuperToolTips> CurrentToolTip() const { return currentToolTip_; }
    bool ToolTipShown() const { return toolTipShown_; }
    RECT ToolTipAnchor() const { return toolTipAnchor_; }

    // --- the frame's own state, read by the painters and the tests --------------------------------------
    float PixelsPerTwipX() const { return pixelsPerTwipX_; }
    float PixelsPerTwipY() const { return pixelsPerTwipY_; }
    int32_t GridRows() const { return gridRows_; }
    int32_t GridCols() const { return gridCols_; }
    int32_t OriginX() const { return originX_; }
    int32_t OriginY() const { return originY_; }
    int32_t FirstVisibleRow() const { return firstVisibleRow_; }
    int32_t LastVisibleRow() const { return lastVisibleRow_; }
    int32_t HotPadIndex() const { return hotPadIndex_; }
    int32_t HotPadButtonIndex() const { return hotPadButtonIndex_; }
    int32_t HotCommonButton() const { return hotCommonButton_; }
    int32_t PressedCommonButton() const { return pressedCommonButton_; }
    SuperScrollBars* ScrollBars() const { return scrollBars_.get(); }

    // --- layout, paint and hit tests ---------------------------------------------------------------------
    void CalcLayout();
    void PaintAll(bool bRecalc);
    void PaintDesignFrame();
    // The word-wrapped caption (or icon text) of a command button, in the
    // font and colour the caller selected.
    void DrawButtonCaption(HDC dc, std::u16string_view text, RECT rect) const;
    // The pad painter (UltoPadPainter.cpp): one pad at the position the paint
    // cycle wrote into its record; its cell table; its index badge at (x, y).
    void PaintPad(HDC dc, int32_t padIndex);
    void PaintPadCells(HDC dc, int32_t padIndex, int32_t lineColor, int32_t X0, int32_t Y0);
    void PaintPadIndexBadge(HDC dc, int32_t padIndex, int32_t x, int32_t y);
    // The face and style of the painters' texts; each use sets weight and height.
    const LOGFONTA& PadLogFont() const { return padLogFont_; }
    void DrawCommonButton(HDC dc, int32_t i, int32_t left, int32_t right, int32_t top, int32_t bottom);
    // The button's rectangle in pixels of a client rectangle.
    RECT CommonButtonRect(int32_t i, const RECT& client) const;
    int32_t HitTestCommonButton(float x, float y) const;
    PadHit HitTestPad(float x, float y) const;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override;
    void UserControl_ExitFocus() override;

private:
    void StartRunTime(const container::PropertyBag& bag);
    void ConnectScrollBars();
    void ConnectHook();
    void ShowPaintError(int32_t number, std::u16string_view description, std::u16string_view source);
    void ScrollTo(EFSScrollBarConstants eBar);
    void SetResourceCursor(int32_t id);
    void ShowToolTip(const RECT& anchor, int32_t x, int32_t y, std::u16string_view text, bool bigFont);
    void HookMouseMove(float X, float Y);
    void HookMouseHover(int16_t Button, int16_t Shift, float X, float Y);
    void HookMouseLeave();
    int32_t ClientWidthTwips() const;
    int32_t ClientHeightTwips() const;
    void AddSystemButton(std::u16string_view key, int32_t left, int16_t style, std::u16string_view tip);

    // Public state.
    int32_t padWidth_ = 6870, padHeight_ = 2640, padGap_ = 180;
    int32_t activeBorderColor_ = 0x58A8EC; // RGB(236, 168, 88)
    int32_t leftMargin_ = 0, topMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0;
    int32_t vertEdgeGap_ = 0, horzEdgeGap_ = 0;
    bool drawBorder_ = false;
    bool hookParentWindow_ = false;
    bool handMouseOnActivePad_ = false;
    bool inCommonButtonContextMenuPopping_ = false;
    int32_t toolTipsWindowMaxWidth_ = 0;
    std::shared_ptr<tavorin::Pads> pads_;
    std::shared_ptr<tavorin::CommonButtons> buttons_;
    std::shared_ptr<tavorin::Listimages> listimages_;
    container::StdPicture backgroundPicture_;
    int32_t listimagesCount_ = 0;

    // Private state.
    float pixelsPerTwipX_ = static_cast<float>(base::PixelsPerTwip(base::Axis::X)),
          pixelsPerTwipY_ = static_cast<float>(base::PixelsPerTwip(base::Axis::Y));
    float pixelsPerPoint_ = 96.0f / 72;
    LOGFONTA padLogFont_{};
    int32_t scrollUnit_ = 30;
    int32_t gridRows_ = 0, gridCols_ = 0;
    int32_t originX_ = 0, originY_ = 0;
    int32_t firstVisibleRow_ = 0, lastVisibleRow_ = 0;
    int32_t hotPadIndex_ = 0, hotPadButtonIndex_ = -1;
    int32_t hotCommonButton_ = 0, pressedCommonButton_ = 0;
    int16_t downButton_ = 0;
    float downX_ = 0, downY_ = 0;
    int32_t downPadIndex_ = 0, downPadButtonIndex_ = -1;
    float upX_ = 0, upY_ = 0;
    std::shared_ptr<SuperToolTips> currentToolTip_;
    bool toolTipShown_ = false;
    RECT toolTipAnchor_{};
    std::shared_ptr<cHookClass> m_cMT;
    std::unique_ptr<SuperScrollBars> scrollBars_;
    std::vector<container::Connection> connections_;
    bool paintFailed_ = false;
};

// The pad frame's class for the library's registration ("Tavorin.UltoPad").
container::ClassLibrary::Class UltoPadClass();

} // namespace tavorin
