// Forms: the program's top-level windows, with the controls placed on them.
//
// A form class derives from Form, places its controls as members (the form's
// window exists from construction on, hidden), keeps its results in public
// fields and overrides the event procedures it needs:
//
//     class frmAsk : public container::Form {
//     public:
//         int16_t iReturn = 2;
//     protected:
//         void Form_Load() override { SetCaption(Title); cmdYes.Click = [this] { iReturn = 6; Unload(); }; }
//     private:
//         FlatButton& cmdYes = Controls().Add<FlatButton>(u"cmdYes");
//     };
//
//     auto f = std::make_shared<frmAsk>();
//     f->Show(container::vbModal);   // returns once the form has closed
//     if (f->iReturn == 6) ...
//
// The life of a form:
//   - Load (explicitly, or by Show or by asking for hWnd) raises Form_Load
//     once and puts the form into the list of loaded forms (Forms()).
//   - Show vbModeless shows it and returns; Show vbModal shows it, disables
//     the other forms (the owner among them) and runs a nested message loop
//     until the form is hidden or unloaded, then enables them again and gives
//     the activation back to the owner. Code after Show runs only then; the
//     form's fields stay readable after it has unloaded.
//   - Closing it (its close box, or Unload) raises Form_QueryUnload(Cancel,
//     UnloadMode) and Form_Unload(Cancel); a non-zero Cancel from either keeps
//     it loaded. Unloading hides it, ends its controls, destroys its window and
//     takes it out of the list; a form held only by that list is let go once
//     none of its handlers is running, so a form may unload itself from inside
//     the Click of one of its buttons. An unloaded form cannot be shown again
//     (error 364).
// Forms created with std::make_shared stay alive while they are loaded even
// when the caller lets go of them (modeless forms); others are the caller's.
// When the window manager is reset, a form of the old state is unloaded
// without its event procedures or its controls' Terminate, and one that only
// the list held is let go; a form kept by its caller stays unloaded.
//
// Left, Top, Width and Height are the window's outer rectangle in twips on
// the screen; ScaleWidth / ScaleHeight the inner size in the form's ScaleMode.
// BorderStyle (none, fixed single, sizable, fixed dialog, tool windows),
// ControlBox, MinButton, MaxButton, StartUpPosition (manual, centred on the
// owner or the screen), WindowState, Caption, Icon and TopMost take effect at
// once. A form's settings can be saved with SaveSettings and given to the
// constructor of a new form, whose controls then start from them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/container/Control.h"
#include "platform/container/Surface.h"

namespace container {

// BorderStyle values.
inline constexpr int16_t vbBSNone = 0, vbFixedSingle = 1, vbSizable = 2, vbFixedDialog = 3,
                         vbFixedToolWindow = 4, vbSizableToolWindow = 5;
// StartUpPosition values.
inline constexpr int16_t vbStartUpManual = 0, vbStartUpOwner = 1, vbStartUpScreen = 2,
                         vbStartUpWindowsDefault = 3;
// WindowState values.
inline constexpr int16_t vbNormal = 0, vbMinimized = 1, vbMaximized = 2;
// Show modes.
inline constexpr int16_t vbModeless = 0, vbModal = 1;
// QueryUnload modes.
inline constexpr int16_t vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3,
                         vbFormMDIForm = 4, vbFormOwner = 5;

class Form : public Object,
             public HasHwnd,
             public Movable,
             public Showable,
             public Surface,
             public ControlContainer,
             public std::enable_shared_from_this<Form> {
public:
    // `settings` (from SaveSettings) gives the form's attributes and its
    // controls' stored settings.
    explicit Form(const PropertyBag* settings = nullptr);
    ~Form() override;

    std::u16string TypeName() const override;
    // Loads the form first (Form_Load).
    HWND hWnd() const override;

    void Load();
    void Show(int16_t Modal = vbModeless, Form* OwnerForm = nullptr);
    void Hide();
    // False when Form_QueryUnload or Form_Unload cancelled.
    bool Unload();
    bool Loaded() const { return loaded_; }
    // Showing as a modal form now.
    bool Modal() const { return modalDepth_ > 0; }
    // A handler of the form or of one of its controls is running, or its modal loop.
    bool Busy() const { return InHandler() || modalDepth_ > 0 || ControlsBusy(); }

    std::u16string Caption() const;
    void SetCaption(std::u16string_view value);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t value);
    bool ControlBox() const { return controlBox_; }
    void SetControlBox(bool value);
    bool MinButton() const { return minButton_; }
    void SetMinButton(bool value);
    bool MaxButton() const { return maxButton_; }
    void SetMaxButton(bool value);
    // Kept for the settings; this desktop has no task bar to leave the form out of.
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool value);
    int16_t StartUpPosition() const { return startUpPosition_; }
    void SetStartUpPosition(int16_t value);
    int16_t WindowState() const;
    void SetWindowState(int16_t value);
    StdPicture Icon() const { return icon_; }
    void SetIcon(StdPicture value);
    bool TopMost() const { return topMost_; }
    void SetTopMost(bool value);

    // The outer rectangle in twips on the screen.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double value) { Move(value); }
    void SetTop(double value) { Move(Left(), value); }
    void SetWidth(double value) { Move(Left(), Top(), value); }
    void SetHeight(double value) { Move(Left(), Top(), Width(), value); }
    void Move(double Left, std::optional<double> Top = std::nullopt,
              std::optional<double> Width = std::nullopt,
              std::optional<double> Height = std::nullopt) override;
    void ZOrder(int16_t Position = vbBringToFront) override;
    bool Visible() const override;
    void SetVisible(bool value) override;

    // The control on the form that has the focus (null when none).
    Control* ActiveControl() const;

    // The form's attributes and its controls' settings.
    void SaveSettings(PropertyBag& bag);

    // --- the container's part for the controls (ControlContainer) -----------------
    HWND ContainerWindow() const override { return SurfaceWindow(); }
    Object* ParentObject() override { return this; }
    Form* ContainerForm() const override { return const_cast<Form*>(this); }
    AmbientProperties AmbientFor(const Control& control) const override;
    double ContainerTwipsPerUnit(Axis axis) const override;
    bool ContainerShown() const override { return shown_; }
    const PropertyBag* StoredSettings(std::u16string_view key) const override;

protected:
    // --- event procedures ---------------------------------------------------------
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) { (void)Cancel, (void)UnloadMode; }
    virtual void Form_Unload(int16_t& Cancel) { (void)Cancel; }
    virtual void Form_Resize() {}
    virtual void Form_Paint() {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}
    virtual void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void Form_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void Form_KeyPress(int16_t& KeyAscii) { (void)KeyAscii; }
    virtual void Form_KeyUp(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }

    // --- the surface's part ---------------------------------------------------------
    LRESULT SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SurfacePaint() override { Form_Paint(); }
    void SurfaceResize() override;
    void SurfaceClick() override { Form_Click(); }
    void SurfaceDblClick() override { Form_DblClick(); }
    void SurfaceMouseDown(int16_t b, int16_t s, float x, float y) override { Form_MouseDown(b, s, x, y); }
    void SurfaceMouseMove(int16_t b, int16_t s, float x, float y) override { Form_MouseMove(b, s, x, y); }
    void SurfaceMouseUp(int16_t b, int16_t s, float x, float y) override { Form_MouseUp(b, s, x, y); }
    void SurfaceKeyDown(int16_t& k, int16_t& s) override { Form_KeyDown(k, s); }
    void SurfaceKeyPress(int16_t& k) override { Form_KeyPress(k); }
    void SurfaceKeyUp(int16_t& k, int16_t& s) override { Form_KeyUp(k, s); }
    ControlContainer* SurfaceContainer() override { return this; }
    void SurfaceWindowGone() override;
    void SurfaceForgotten() override;

private:
    bool UnloadWith(int16_t mode);
    // Out of the list of loaded forms; let go once no handler of it runs.
    void LetGo();
    void ApplyStyles();
    void PlaceAtStart(HWND owner);
    void SetShown(bool shown);
    void EnsureUsable() const;

    const PropertyBag* settings_ = nullptr;
    std::unique_ptr<PropertyBag> ownSettings_;
    int16_t borderStyle_ = vbSizable;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool showInTaskbar_ = true;
    int16_t startUpPosition_ = vbStartUpWindowsDefault;
    StdPicture icon_;
    bool topMost_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool unloading_ = false;
    bool shown_ = false;
    bool placed_ = false;
    int modalDepth_ = 0;
};

// The loaded forms, in the order they were loaded.
std::vector<Form*> Forms();

// The seam for modal forms that nobody answers by hand: called with each form
// whose modal loop is about to start (testing/ModalFormDriver.h and the
// program's unattended run use it). An empty function removes it.
void SetModalFormHook(std::function<void(Form&)> hook);

} // namespace container
