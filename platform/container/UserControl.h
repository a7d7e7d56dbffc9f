// The base class of user controls: a control with a surface of its own that a
// form (or another user control) hosts.
//
// A control class derives from UserControl, declares its own properties and
// events (`Event<> Click;`) and overrides the event procedures it needs:
//
//     class FlatButton : public container::UserControl {
//     public:
//         container::Event<> Click;
//     protected:
//         void UserControl_InitProperties() override { Caption_ = Ambient().DisplayName(); }
//         void UserControl_ReadProperties(container::PropertyBag& PropBag) override {
//             Caption_ = PropBag.ReadProperty(u"Caption", u"");
//         }
//         void UserControl_WriteProperties(container::PropertyBag& PropBag) override {
//             PropBag.WriteProperty(u"Caption", Caption_, u"");
//         }
//         void UserControl_Paint() override { DrawButton(hDC()); }
//         void UserControl_Click() override { Click(); }
//     };
//
// The container calls them in the control's life, in this order:
//   UserControl_Initialize          once the window exists (hidden);
//   UserControl_InitProperties      for a new control, or
//   UserControl_ReadProperties      for one with stored settings;
//   UserControl_Resize              once placed, and at every size change;
//   UserControl_Show                when it becomes visible (its container shown);
//   UserControl_Paint               whenever it needs painting (not with AutoRedraw);
//   UserControl_Hide                when it is hidden, and before it ends;
//   UserControl_WriteProperties     when its container saves its settings;
//   UserControl_Terminate           when it is removed or its form unloads
//                                   (its asynchronous reads are cancelled then).
// Input becomes UserControl_Click, _DblClick, _MouseDown/_MouseMove/_MouseUp,
// _KeyDown/_KeyPress/_KeyUp (Surface.h says how); the focus entering or
// leaving the control (or any window inside it) gives _EnterFocus and
// _ExitFocus; its access keys give _AccessKeyPress, which clicks by default.
//
// Ambient() answers the container's ambient properties, Extender() is the
// control as its container sees it (Name, Left, Visible, Parent ...), and
// PropertyChanged tells the container that a persisted property changed; it
// is ignored while the control paints. Controls() holds constituent controls
// placed on the control's surface.
//
// Traits set in the constructor (SetTraits): CannotGetFocus, InvisibleAtRuntime,
// NoUIActivate (a press does not take the focus), Alignable, Windowless (no
// window: the control paints on its container's DC during UserControl_Paint,
// hDC being that DC with the origin at the control's corner, and answers
// UserControl_HitTest for the points of its rectangle).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/AsyncRead.h"
#include "platform/container/Control.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Surface.h"

namespace container {

// BackStyle values.
inline constexpr int16_t vbTransparent = 0, vbOpaque = 1;
// HitTest answers.
inline constexpr int16_t vbHitResultOutside = 0, vbHitResultTransparent = 1, vbHitResultClose = 2,
                         vbHitResultHit = 3;

struct AsyncTransfer;

class UserControl : public Control, public Surface, public ControlContainer {
public:
    UserControl();
    ~UserControl() override;

    // The control's own window (null for a windowless control and before it is sited).
    HWND hWnd() const override;

    AmbientProperties Ambient() const;
    Control& Extender() { return *this; }
    const Control& Extender() const { return *this; }
    // The container's notice that a persisted property changed (none while painting).
    void PropertyChanged(std::u16string_view PropertyName = {});

    int16_t BackStyle() const { return backStyle_; }
    void SetBackStyle(int16_t value);
    // The letters that, pressed with Alt, give UserControl_AccessKeyPress.
    std::u16string AccessKeys() const override { return accessKeys_; }
    void SetAccessKeys(std::u16string_view value) { accessKeys_ = value; }
    bool CanGetFocus() const { return !Has(Traits(), ControlTraits::CannotGetFocus); }
    // Resizes the control to Width × Height twips.
    void Size(double Width, double Height);

    void Refresh() override;
    void SetEnabled(bool value) override;

    using ControlContainer::Controls;

protected:
    // Reads Target (a local path, a file: address or an http:// or https://
    // address) into a byte array on a worker; the notices come back as the
    // two event procedures below (AsyncRead.h). A new read of a property ends
    // the one under way. Error 5 for another AsyncType or a path of another kind.
    void AsyncRead(std::u16string_view Target, int32_t AsyncType, std::u16string_view PropertyName = {},
                   int32_t AsyncReadOptions = 0);
    // Ends the reads of the property; nothing more is told of them.
    void CancelAsyncRead(std::u16string_view Property = {});

    // --- event procedures ---------------------------------------------------------
    virtual void UserControl_AsyncReadProgress(AsyncProperty& AsyncProp) { (void)AsyncProp; }
    virtual void UserControl_AsyncReadComplete(AsyncProperty& AsyncProp) { (void)AsyncProp; }
    virtual void UserControl_Initialize() {}
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(PropertyBag& PropBag) { (void)PropBag; }
    virtual void UserControl_WriteProperties(PropertyBag& PropBag) { (void)PropBag; }
    virtual void UserControl_Show() {}
    virtual void UserControl_Hide() {}
    virtual void UserControl_Resize() {}
    virtual void UserControl_Paint() {}
    virtual void UserControl_Terminate() {}
    virtual void UserControl_Click() {}
    virtual void UserControl_DblClick() {}
    virtual void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void UserControl_KeyPress(int16_t& KeyAscii) { (void)KeyAscii; }
    virtual void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void UserControl_EnterFocus() {}
    virtual void UserControl_ExitFocus() {}
    // By default an access key clicks the control.
    virtual void UserControl_AccessKeyPress(int16_t& KeyAscii) {
        (void)KeyAscii;
        UserControl_Click();
    }
    // Windowless controls: HitResult comes in as the container's answer
    // (hit inside an opaque control, transparent for a transparent one) and
    // may be changed; vbHitResultHit takes the mouse.
    virtual void UserControl_HitTest(float X, float Y, int16_t& HitResult) {
        (void)X, (void)Y, (void)HitResult;
    }
    virtual void UserControl_AmbientChanged(std::u16string_view PropertyName) { (void)PropertyName; }

    // Style bits added to the control's window (WS_BORDER ...).
    virtual DWORD ControlWindowStyle() const { return 0; }

    // --- the container's part (Control) -----------------------------------------
    void CreateControlWindow() override;
    void StartControl(const PropertyBag* settings) override;
    void SaveControl(PropertyBag& bag) override;
    void ShownChanged(bool shown) override;
    void EndControl() override;
    void DestroyControlWindow() override;
    void SurfaceForgotten() override { ForgetControls(); }
    void Placed(bool resized) override;
    void FocusEntered() override { UserControl_EnterFocus(); }
    void FocusLeft() override { UserControl_ExitFocus(); }
    void PaintWindowless(HDC dc) override;
    bool HitTestWindowless(int x, int y) override;
    void WindowlessMouse(UINT message, WPARAM keys, int x, int y) override;
    void AccessKey(int16_t keyAscii) override;
    void AmbientChanged(std::u16string_view name) override { UserControl_AmbientChanged(name); }
    ControlContainer* AsContainer() override { return this; }
    bool Busy() const override { return Control::Busy() || InHandler(); }

    // --- the surface's part ---------------------------------------------------------
    void SurfacePaint() override;
    void SurfaceResize() override;
    void SurfaceClick() override;
    void SurfaceDblClick() override;
    void SurfaceMouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void SurfaceMouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void SurfaceMouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void SurfaceKeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void SurfaceKeyPress(int16_t& KeyAscii) override;
    void SurfaceKeyUp(int16_t& KeyCode, int16_t& Shift) override;
    ControlContainer* SurfaceContainer() override { return this; }
    double OuterTwipsPerUnit(Axis axis) const override;
    bool ErasesBackground() const override { return backStyle_ == vbOpaque; }
    void FocusOnPress() override;
    bool SurfaceGone() const override;
    SIZE ClientPixels() const override;

    // --- the container's part for constituent controls (ControlContainer) ----------
    HWND ContainerWindow() const override { return hWnd(); }
    Object* ParentObject() override { return this; }
    Form* ContainerForm() const override { return ParentForm(); }
    AmbientProperties AmbientFor(const Control& control) const override;
    double ContainerTwipsPerUnit(Axis axis) const override;
    bool ContainerShown() const override { return ShownNow(); }

private:
    void RaiseResize();
    void CancelAllAsyncReads();
    friend void DeliverAsyncRead(const std::shared_ptr<AsyncTransfer>& transfer, AsyncProperty& prop, bool final);

    int16_t backStyle_ = vbOpaque;
    std::u16string accessKeys_;
    bool shownRaised_ = false;
    bool startedResize_ = false;
    std::vector<std::shared_ptr<AsyncTransfer>> asyncReads_;
};

} // namespace container
