// The drawing surface of forms, user controls and picture boxes: their
// window, colours, font, scale, persistent drawing and the input events the
// container makes of the window's messages.
//
// Colours are OLE colours (a value with the high bit set names a system
// colour). The surface's DC (hDC) carries the surface's state: its font, the
// fore colour as text colour and as a pen of DrawStyle and DrawWidth, a brush
// of FillStyle and FillColor (hollow by default), transparent text background.
//   - During Paint, hDC is the paint DC, clipped to what needs painting.
//   - With AutoRedraw, hDC is the surface's persistent picture: what is drawn
//     on it stays, the window shows it (Paint is not raised then), Cls clears
//     it to the back colour and Refresh shows it at once.
//   - Otherwise hDC outside Paint draws straight on the window; it is valid
//     until the current message has been handled (ask for it again then).
//
// ScaleMode is twips or pixels (or another fixed unit); ScaleWidth and
// ScaleHeight are the inner size in it, and ScaleX / ScaleY convert between
// scale modes (ScaleUnits.h), with vbContainerPosition / vbContainerSize the
// scale of the container the surface sits on.
//
// The container makes these events of the window's input, raised to the
// surface's owner (UserControl_..., Form_..., a picture box's events):
//   - MouseDown / MouseMove / MouseUp with Button (1 left, 2 right, 4 middle),
//     Shift (1 Shift, 2 Ctrl, 4 Alt) and X, Y in the surface's scale; a press
//     captures the mouse until every button is up;
//   - Click when the left button went down and comes up inside the surface
//     (a release outside gives none);
//   - for a double click: MouseDown, MouseUp, Click, DblClick, MouseUp — the
//     second press gives DblClick in place of MouseDown and no Click;
//   - KeyDown / KeyPress / KeyUp with writable codes: a handler that sets
//     KeyCode or KeyAscii to 0 swallows the key, and one that changes
//     KeyAscii changes the character passed on.
// Keys go first to the surfaces around the focus that have KeyPreview set
// (the form first, then enclosing user controls), then to the focus.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/container/InputState.h"
#include "platform/container/ScaleUnits.h"
#include "platform/container/Variant.h"
#include "platform/gdi/SystemColours.h"
#include "platform/user/User.h"

namespace container {

class ControlContainer;

// MousePointer values.
inline constexpr int16_t vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbIconPointer = 4,
                         vbSizePointer = 5, vbSizeNESW = 6, vbSizeNS = 7, vbSizeNWSE = 8, vbSizeWE = 9,
                         vbUpArrow = 10, vbHourglass = 11, vbNoDrop = 12, vbArrowHourglass = 13,
                         vbArrowQuestion = 14, vbSizeAll = 15, vbCustom = 99;
// DrawStyle values.
inline constexpr int16_t vbSolid = 0, vbDash = 1, vbDot = 2, vbDashDot = 3, vbDashDotDot = 4, vbInvisible = 5,
                         vbInsideSolid = 6;
// FillStyle values.
inline constexpr int16_t vbFSSolid = 0, vbFSTransparent = 1;

// The cursor for a MousePointer value (99 takes `icon`); null for 0.
HCURSOR CursorForPointer(int16_t pointer, const StdPicture& icon);

class Surface {
public:
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    OLE_COLOR BackColor() const { return backColor_; }
    virtual void SetBackColor(OLE_COLOR value);
    OLE_COLOR ForeColor() const { return foreColor_; }
    virtual void SetForeColor(OLE_COLOR value);
    // The surface's font object, shared with whoever set it.
    StdFontPtr Font() const { return font_; }
    virtual void SetFont(StdFontPtr value);
    // A font handle for the font as it is now (owned by the surface).
    HFONT FontHandle();
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);

    HDC hDC();

    int16_t ScaleMode() const { return scaleMode_; }
    // Twips, pixels or another fixed unit (error 380 for vbUser and the container modes).
    void SetScaleMode(int16_t value);
    double ScaleWidth() const;
    double ScaleHeight() const;
    // From `FromScale` to `ToScale` (the surface's own ScaleMode when not given).
    double ScaleX(double Width, int16_t FromScale = vbHimetric,
                  std::optional<int16_t> ToScale = std::nullopt) const;
    double ScaleY(double Height, int16_t FromScale = vbHimetric,
                  std::optional<int16_t> ToScale = std::nullopt) const;

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool value);
    // Clears the persistent picture (AutoRedraw) or the window to the back colour.
    void Cls();
    // Repaints now (a Refresh from inside the surface's own Paint repaints
    // once the paint is over, never inside it).
    virtual void Refresh();

    int16_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(int16_t value);
    StdPicture MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(StdPicture value);

    int16_t DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(int16_t value);
    int16_t DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int16_t value);
    int16_t FillStyle() const { return fillStyle_; }
    void SetFillStyle(int16_t value);
    OLE_COLOR FillColor() const { return fillColor_; }
    void SetFillColor(OLE_COLOR value);

    // Drawn at the top-left corner over the back colour.
    StdPicture Picture() const { return picture_; }
    void SetPicture(StdPicture value);

    // Keys reach this surface before the control that has the focus inside it.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }

    // Inside the surface's Paint.
    bool Painting() const { return painting_; }
    // A window procedure of the surface is running.
    bool InHandler() const { return *depth_ > 0; }

protected:
    Surface();
    HWND SurfaceWindow() const { return hwnd_; }
    // Makes the window (hidden unless the style says visible) and registers it.
    void CreateSurfaceWindow(DWORD exStyle, DWORD style, HWND parent, RECT pixels, const char16_t* text);
    void DestroySurfaceWindow();

    // The window's messages; subclasses pass what they leave to this.
    virtual LRESULT SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The events of the surface, raised to its owner.
    virtual void SurfacePaint() {}
    virtual void SurfaceResize() {}
    virtual void SurfaceClick() {}
    virtual void SurfaceDblClick() {}
    virtual void SurfaceMouseDown(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void SurfaceMouseMove(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void SurfaceMouseUp(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void SurfaceKeyDown(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void SurfaceKeyPress(int16_t& KeyAscii) { (void)KeyAscii; }
    virtual void SurfaceKeyUp(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    // The container of controls drawn on this surface (windowless ones are
    // painted and given mouse input through it); null when none.
    virtual ControlContainer* SurfaceContainer() { return nullptr; }
    // Twips per unit of the scale of what the surface sits on.
    virtual double OuterTwipsPerUnit(Axis axis) const;
    // Whether the background is filled (a transparent surface leaves it).
    virtual bool ErasesBackground() const { return true; }
    // A mouse button went down on the surface (a control takes the focus).
    virtual void FocusOnPress() {}
    // The window was destroyed from outside (its parent or owner went).
    virtual void SurfaceWindowGone() {}
    // The window manager state the window belonged to has gone (a fresh one
    // was started): the surface has no window any more. Nothing of the old
    // state is to be touched later and no handler is raised.
    virtual void SurfaceForgotten() {}
    // The surface has ended (its window is gone): input stops reaching it.
    virtual bool SurfaceGone() const { return !hwnd_; }

    // Pixels of the client area.
    virtual SIZE ClientPixels() const;
    // Runs the Paint event on `dc` (hDC answers it meanwhile).
    void RunPaint(HDC dc);
    // The input events of one mouse message at client pixels (px, py): the
    // button and click rules, without capture or focus.
    void DeliverMouse(UINT message, WPARAM keys, int px, int py);
    // The surface's state put on a DC.
    void ApplyDrawingState(HDC dc);
    // Fills with the back colour and draws the picture.
    void EraseWith(HDC dc, const RECT& area);

private:
    friend class KeyboardRouter;
    friend class SurfaceWindows;

    LRESULT HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void ReleaseOutsideDC();
    void DropPersistent();
    // Lets go of the window of a window manager state that goes.
    void ForgetWindow();
    void ResizePersistent();
    void DropDrawingObjects();
    void Invalidate();

    HWND hwnd_;
    OLE_COLOR backColor_ = gdi::kButtonFaceColour;
    OLE_COLOR foreColor_ = gdi::kButtonTextColour;
    OLE_COLOR fillColor_ = 0;
    StdFontPtr font_;
    bool enabled_ = true;
    int16_t scaleMode_ = vbTwips;
    bool autoRedraw_ = false;
    int16_t mousePointer_ = vbDefault;
    StdPicture mouseIcon_;
    int16_t drawStyle_ = vbSolid;
    int16_t drawWidth_ = 1;
    int16_t fillStyle_ = vbFSTransparent;
    StdPicture picture_;
    bool keyPreview_ = false;

    bool painting_ = false;
    bool refreshAfterPaint_ = false;
    HDC paintDc_;
    HDC outsideDc_;
    HDC persistentDc_;
    HBITMAP persistentBitmap_;
    HGDIOBJ persistentOld_;
    SIZE persistentSize_{};
    HFONT fontHandle_;
    StdFontPtr fontHandleOf_; // the attributes fontHandle_ was made from
    HPEN pen_;
    HBRUSH brush_;

    // Mouse state for the click rule.
    bool leftPressed_ = false;
    bool doublePress_ = false;
    std::shared_ptr<int> depth_ = std::make_shared<int>(0);
};

} // namespace container
