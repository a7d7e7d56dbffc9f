/*
 * Runs a top-level window as a form, from construction through load, show, hide and unload. The
 * window exists from the constructor on, but Form_Load waits for the first Load, Show or hWnd.
 * Thread-local lists hold the loaded forms and the references that keep them alive. Unloading asks
 * the form and the forms it owns, ends the controls, destroys the window and hands the kept
 * reference to the runtime for later release. After that, Load and Show raise error 364. Window
 * messages come back through the Surface overrides and take the same paths.
 */
#include "platform/container/Form.h"
#include "platform/base/IgnoredFailure.h"

#include <algorithm>
#include <typeinfo>

#include "platform/base/ErrorInfo.h"
#include "platform/container/ContainerRuntime.h"

namespace container {

namespace {

constexpr int32_t InvalidPropertyValue = 380;
constexpr int32_t ObjectWasUnloaded = 364;
constexpr int32_t AlreadyDisplayed = 400;

// Non-owning, in load order. Every way a form can end must erase its entry, or Forms() would hand
// out a dangling pointer.
thread_local std::vector<Form*> loadedForms;
// Gives a loaded form an owner, so it stays up after the code that created it drops its own
// pointer.
thread_local std::vector<std::shared_ptr<Form>> keptAlive;
// Kept-alive forms whose window manager state went, until the runtime lets go.
thread_local std::vector<std::shared_ptr<Form>> forgotten;
thread_local std::function<void(Form&)> modalHook;

// The default size of a new form, in twips.
constexpr double DefaultWidth = 4800, DefaultHeight = 3600;

[[noreturn]] void Fail(int32_t number, std::u16string_view text) {
    throw base::ErrorInfo(number, std::u16string(text), u"container");
}

} // namespace

// The bag is copied, so the caller's need not outlive the form. The border and box values are read
// before the window exists because ApplyStyles needs them; the other settings go through setters
// that act on the window.
Form::Form(const PropertyBag* settings) {
    if (settings) {
        ownSettings_ = std::make_unique<PropertyBag>(*settings);
        settings_ = ownSettings_.get();
        borderStyle_ = settings_->ReadProperty(u"BorderStyle", vbSizable);
        controlBox_ = settings_->ReadProperty(u"ControlBox", true);
        minButton_ = settings_->ReadProperty(u"MinButton", true);
        maxButton_ = settings_->ReadProperty(u"MaxButton", true);
        startUpPosition_ = settings_->ReadProperty(u"StartUpPosition", vbStartUpWindowsDefault);
    }
    // At 15 twips per pixel (96 dpi) this is a 320 by 240 pixel window at 40, 40.
    RECT px{TwipsToPixels(600, Axis::X), TwipsToPixels(600, Axis::Y), 0, 0};
    px.right = px.left + TwipsToPixels(DefaultWidth, Axis::X);
    px.bottom = px.top + TwipsToPixels(DefaultHeight, Axis::Y);
    CreateSurfaceWindow(0, WS_POPUP | WS_CLIPCHILDREN, HWND{}, px, u"");
    runtime::RegisterWindow(SurfaceWindow(), this, this);
    ApplyStyles();
    if (settings_) {
        SetCaption(settings_->ReadProperty(u"Caption", u""));
        SetScaleMode(settings_->ReadProperty(u"ScaleMode", vbTwips));
        SetBackColor(settings_->ReadProperty(u"BackColor", BackColor()));
        SetForeColor(settings_->ReadProperty(u"ForeColor", ForeColor()));
        SetFont(settings_->ReadProperty(u"Font", Font()));
        SetKeyPreview(settings_->ReadProperty(u"KeyPreview", false));
        Move(settings_->ReadProperty(u"Left", Left()), settings_->ReadProperty(u"Top", Top()),
             settings_->ReadProperty(u"Width", Width()), settings_->ReadProperty(u"Height", Height()));
        // Must come after ApplyStyles, which rebuilds the style and carries over only WS_VISIBLE.
        // The form is still hidden here, so the state is merely stored as a style bit.
        SetWindowState(settings_->ReadProperty(u"WindowState", vbNormal));
    }
}

// Leaves the list first, so that code run by the ending controls can't find a half-destroyed form
// through Forms(). No exception may leave a destructor.
Form::~Form() {
    std::erase(loadedForms, this);
    try {
        EndControls();
    } catch (...) {
        // The form goes whatever its controls do while they end.
        base::TraceIgnoredFailure();
    }
    DestroySurfaceWindow();
}

std::u16string Form::TypeName() const {
    return runtime::ClassNameOf(typeid(*this));
}

// Asking for the handle loads the form, so Form_Load can run inside this getter. Code in this
// class that only needs the window uses SurfaceWindow() instead.
HWND Form::hWnd() const {
    if (!loaded_ && !unloaded_) {
        const_cast<Form*>(this)->Load();
    }
    return SurfaceWindow();
}

// Unloading is final: nothing here clears unloaded_, so a new object is needed to show the form
// again.
void Form::EnsureUsable() const {
    if (unloaded_ || !SurfaceWindow()) {
        Fail(ObjectWasUnloaded, u"Object was unloaded");
    }
}

void Form::Load() {
    EnsureUsable();
    if (loaded_) {
        return;
    }
    // Set before Form_Load runs, so a call to hWnd, Load or Show from that handler doesn't load
    // the form a second time.
    loaded_ = true;
    loadedForms.push_back(this);
    // The lock yields nothing for a form that no shared_ptr owns, such as one on the stack; its
    // creator then decides how long it lives.
    if (std::shared_ptr<Form> self = weak_from_this().lock()) {
        keptAlive.push_back(std::move(self));
    }
    Form_Load();
}

// A modeless call returns at once. A modal one runs its own message loop and returns when the form
// is hidden or unloaded, so the caller can still read a form that was only hidden.
void Form::Show(int16_t modal, Form* ownerForm) {
    EnsureUsable();
    Load();
    if (!loaded_) {
        return; // Form_Load unloaded it
    }
    HWND h = SurfaceWindow();
    if (modal == vbModal && (Modal() || shown_)) {
        Fail(AlreadyDisplayed, u"Form already displayed; can't show modally");
    }
    HWND owner = ownerForm ? ownerForm->hWnd() : HWND{};
    // A modal form without a given owner takes the thread's active window, unless that is the form
    // itself.
    if (!owner && modal == vbModal) {
        owner = GetActiveWindow();
        if (owner == h) {
            owner = HWND{};
        }
    }
    if (owner) {
        // For a top-level window this sets the owner, not a parent. UnloadWith later finds owned
        // forms through this link.
        SetWindowLongPtrW(h, GWLP_HWNDPARENT, HwndParam(owner));
    }
    // Only the first Show places the form; later ones leave it where the user or the program moved
    // it.
    if (!placed_) {
        placed_ = true;
        PlaceAtStart(owner);
    }
    SetShown(true);
    // Showing runs control code and sends messages, and either may have unloaded the form.
    if (!loaded_ || !IsWindow(h)) {
        return;
    }
    HWND focus = GetFocus();
    if (focus != h && !IsChild(h, focus)) {
        SetActiveWindow(h);
    }
    focus = GetFocus();
    // Activation may already have put the focus on a control; only when it hasn't is the first tab
    // stop chosen.
    if (!focus || focus == h || !IsChild(h, focus)) {
        runtime::NextTabControl(h, false, true);
    }
    if (modal != vbModal) {
        return;
    }

    // The other forms (the owner with them) take no input while this one shows.
    std::vector<HWND> disabled;
    // Records only windows it disabled itself. If A shows B modally and B shows C, A is already
    // disabled when C opens, so closing C enables B and leaves A blocked until B closes.
    auto disable = [&](HWND w) {
        if (w && w != h && IsWindow(w) && IsWindowEnabled(w) &&
            std::find(disabled.begin(), disabled.end(), w) == disabled.end()) {
            EnableWindow(w, FALSE);
            disabled.push_back(w);
        }
    };
    for (Form* f : loadedForms) {
        if (f != this && f->shown_) {
            disable(f->SurfaceWindow());
        }
    }
    // The owner may be a child window or belong to no form, so its top-level window is disabled
    // too.
    disable(owner ? GetAncestor(owner, GA_ROOT) : HWND{});
    // Undoes the modal state on every way out, including an exception from the hook or a handler.
    // The windows are enabled before the owner is activated, because a disabled window can't be
    // activated.
    struct Restore {
        Form* form;
        std::vector<HWND>& disabled;
        HWND owner;
        ~Restore() {
            for (HWND w : disabled) {
                if (IsWindow(w)) {
                    EnableWindow(w, TRUE);
                }
            }
            --form->modalDepth_;
            if (owner && IsWindow(owner) && IsWindowVisible(owner)) {
                SetActiveWindow(owner);
            }
        }
    } restore{this, disabled, owner};
    ++modalDepth_;
    if (modalHook) {
        // A copy is called, so the hook may replace itself while it runs. If it hides the form,
        // the loop below doesn't start.
        std::function<void(Form&)> hook = modalHook;
        hook(*this);
    }
    MSG m;
    while (loaded_ && shown_ && IsWindow(h)) {
        if (!GetMessageW(&m, HWND{}, 0, 0)) {
            // GetMessageW has consumed WM_QUIT, so it is posted again with the same exit code;
            // otherwise the enclosing loop would keep running.
            PostQuitMessage(static_cast<int>(m.wParam)); // the outer loop ends too
            break;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// The form stays loaded with its controls and values. Clearing shown_ is also what ends a modal
// loop.
void Form::Hide() {
    if (!loaded_) {
        return;
    }
    SetShown(false);
}

void Form::SetShown(bool shown) {
    HWND h = SurfaceWindow();
    if (shown == shown_ || !h) {
        return;
    }
    // Changed before anyone is told, so code called from here sees the new state and a repeated
    // call does nothing. Controls hear of showing before the window appears, and of hiding after
    // it has gone.
    shown_ = shown;
    if (shown) {
        ContainerShownChanged(true);
        if (!IsWindow(h)) {
            return;
        }
        // Picks up the state that SetWindowState left in the style bits while the form was hidden.
        int16_t state = WindowState();
        ShowWindow(h, state == vbMaximized   ? SW_SHOWMAXIMIZED
                      : state == vbMinimized ? SW_SHOWMINIMIZED
                                             : SW_SHOW);
        if (topMost_) {
            SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    } else {
        ShowWindow(h, SW_HIDE);
        ContainerShownChanged(false);
    }
}

void Form::LetGo() {
    std::erase(loadedForms, this);
    auto it =
        std::find_if(keptAlive.begin(), keptAlive.end(), [&](const auto& p) { return p.get() == this; });
    if (it != keptAlive.end()) {
        std::shared_ptr<Form> kept = std::move(*it);
        keptAlive.erase(it);
        Form* raw = kept.get();
        // The reference is handed over with a Busy() test instead of being dropped here, because a
        // caller up the stack, such as a modal Show, may still use the members. The test captures
        // a raw pointer; a shared one would keep the form alive by itself.
        runtime::DeferRelease(std::move(kept), [raw] { return raw->Busy(); });
    }
}

bool Form::Unload() {
    return UnloadWith(vbFormCode);
}

// Returns true when the form ends up unloaded or wasn't loaded, and false when a handler or an
// owned form refused or an unload is already tearing it down. Nothing of this form is torn down
// until all have agreed.
bool Form::UnloadWith(int16_t mode) {
    if (!loaded_) {
        return true;
    }
    if (unloading_) {
        return false;
    }
    std::shared_ptr<Form> self = weak_from_this().lock(); // alive to the end of this call
    int16_t cancel = 0;
    Form_QueryUnload(cancel, mode);
    // The handler may have unloaded the form itself. Then the answer is true, whatever it left in
    // cancel.
    if (cancel || !loaded_) {
        return !loaded_;
    }
    HWND h = SurfaceWindow();
    // Walks a copy, since each unload takes entries out of loadedForms. If one owned form refuses,
    // those unloaded before it stay unloaded.
    for (Form* f : Forms()) {
        if (f != this && f->loaded_ && GetWindow(f->SurfaceWindow(), GW_OWNER) == h &&
            !f->UnloadWith(vbFormOwner)) {
            return false;
        }
    }
    cancel = 0;
    Form_Unload(cancel);
    if (cancel || !loaded_) {
        return !loaded_;
    }
    unloading_ = true;
    // A failing control must not leave the form half unloaded, so the error is held until the
    // window is gone and the references are let go.
    std::exception_ptr failure;
    try {
        SetShown(false);
        EndControls();
    } catch (...) {
        failure = std::current_exception();
    }
    // Set before the window is destroyed, so that SurfaceWindowGone finds loaded_ false and
    // doesn't end the controls again.
    loaded_ = false;
    unloaded_ = true;
    unloading_ = false;
    DestroySurfaceWindow();
    LetGo();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return true;
}

// Handles a window destroyed by something other than UnloadWith. It is too late to refuse, so the
// query and unload handlers are not called.
void Form::SurfaceWindowGone() {
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    unloaded_ = true;
    shown_ = false;
    std::erase(loadedForms, this);
    try {
        EndControls();
    } catch (...) {
        // The window is gone already; the controls end as far as they can.
        base::TraceIgnoredFailure();
    }
    LetGo();
}

// Unlike an unload, this runs no form handlers and calls ForgetControls in place of EndControls.
// The reference moves to forgotten, so the form isn't destroyed in the middle of this call.
void Form::SurfaceForgotten() {
    loaded_ = false;
    unloaded_ = true;
    shown_ = false;
    std::erase(loadedForms, this);
    ForgetControls();
    auto it =
        std::find_if(keptAlive.begin(), keptAlive.end(), [&](const auto& p) { return p.get() == this; });
    if (it != keptAlive.end()) {
        forgotten.push_back(std::move(*it));
        keptAlive.erase(it);
    }
}

// Empties the list by swapping; the forms now live as long as the returned vector or other owners
// hold them.
std::vector<std::shared_ptr<Form>> runtime::TakeForgottenForms() {
    std::vector<std::shared_ptr<Form>> out;
    out.swap(forgotten);
    return out;
}

LRESULT Form::SurfaceMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND h = SurfaceWindow();
    switch (message) {
    // Returning 0 keeps the default handling from destroying the window, so a refused close leaves
    // the form open.
    case WM_CLOSE:
        UnloadWith(vbFormControlMenu);
        return 0;
    case WM_ACTIVATE: {
        // Default handling comes first because it gives the focus to the window itself. The focus
        // then moves on to a control before Form_Activate runs.
        LRESULT r = DefWindowProcW(h, message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE) {
            if (GetFocus() == h) {
                runtime::NextTabControl(h, false, true);
            }
            Form_Activate();
        } else {
            Form_Deactivate();
        }
        return r;
    }
    default:
        return Surface::SurfaceMessage(message, wParam, lParam);
    }
}

void Form::SurfaceResize() {
    Form_Resize();
    // The resize handler may have unloaded the form. Aligned controls are arranged after it, so
    // they follow any sizes it set.
    if (SurfaceWindow()) {
        ArrangeAligned();
    }
}

// Rebuilds the whole style from the fields, so a setter only changes its field and calls this.
void Form::ApplyStyles() {
    HWND h = SurfaceWindow();
    if (!h) {
        return;
    }
    DWORD style = WS_CLIPCHILDREN;
    DWORD ex = 0;
    switch (borderStyle_) {
    case vbBSNone:
        style |= WS_POPUP;
        break;
    case vbFixedSingle:
        style |= WS_POPUP | WS_CAPTION;
        break;
    case vbFixedDialog:
        style |= WS_POPUP | WS_CAPTION;
        ex |= WS_EX_DLGMODALFRAME;
        break;
    case vbFixedToolWindow:
        style |= WS_POPUP | WS_CAPTION;
        ex |= WS_EX_TOOLWINDOW;
        break;
    case vbSizableToolWindow:
        style |= WS_POPUP | WS_CAPTION | WS_THICKFRAME;
        ex |= WS_EX_TOOLWINDOW;
        break;
    default:
        style |= WS_POPUP | WS_CAPTION | WS_THICKFRAME;
        break;
    }
    // The minimise and maximise boxes need the system menu, so without a control box both are left
    // out, whatever their fields say.
    if (borderStyle_ != vbBSNone && controlBox_) {
        style |= WS_SYSMENU;
        if (minButton_) {
            style |= WS_MINIMIZEBOX;
        }
        if (maxButton_) {
            style |= WS_MAXIMIZEBOX;
        }
    }
    if (topMost_) {
        ex |= WS_EX_TOPMOST;
    }
    // Visibility isn't one of the fields, so the bit is carried over from the window.
    // SWP_FRAMECHANGED below makes Windows apply the new frame.
    DWORD visible = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)) & WS_VISIBLE;
    SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(style | visible));
    SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(ex));
    SetWindowPos(h, HWND{}, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Form::PlaceAtStart(HWND owner) {
    HWND h = SurfaceWindow();
    RECT r;
    GetWindowRect(h, &r);
    int w = r.right - r.left, ht = r.bottom - r.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Centring on the owner falls back to the screen when there is none; manual and
    // Windows-default positions leave the window alone. A 320 by 240 form on a 1920 by 1080 screen
    // goes to 800, 420.
    if (startUpPosition_ == vbStartUpOwner && owner) {
        GetWindowRect(owner, &area);
    } else if (startUpPosition_ != vbStartUpScreen && startUpPosition_ != vbStartUpOwner) {
        return;
    }
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - ht) / 2;
    MoveWindow(h, x, y, w, ht, TRUE);
}

std::u16string Form::Caption() const {
    return GetWindowTextOf(SurfaceWindow());
}

void Form::SetCaption(std::u16string_view value) {
    std::u16string text(value);
    SetWindowTextW(SurfaceWindow(), text.c_str());
}

// Overwrites both box settings, so set MinButton and MaxButton afterwards to differ. The
// constructor reads the three fields directly, which lets stored box values stand.
void Form::SetBorderStyle(int16_t value) {
    if (value < vbBSNone || value > vbSizableToolWindow) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    borderStyle_ = value;
    // Fixed dialogs and tool windows come without minimise and maximise boxes.
    bool boxes = value == vbSizable || value == vbFixedSingle;
    minButton_ = boxes;
    maxButton_ = boxes;
    ApplyStyles();
}

void Form::SetControlBox(bool value) {
    controlBox_ = value;
    ApplyStyles();
}

void Form::SetMinButton(bool value) {
    minButton_ = value;
    ApplyStyles();
}

void Form::SetMaxButton(bool value) {
    maxButton_ = value;
    ApplyStyles();
}

void Form::SetShowInTaskbar(bool value) {
    showInTaskbar_ = value;
}

// Has an effect only before the first Show, which places the form once.
void Form::SetStartUpPosition(int16_t value) {
    if (value < vbStartUpManual || value > vbStartUpWindowsDefault) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    startUpPosition_ = value;
}

// Asks the window instead of a field, so it follows what the user does with the title bar.
int16_t Form::WindowState() const {
    HWND h = SurfaceWindow();
    if (!h) {
        return vbNormal;
    }
    if (IsIconic(h)) {
        return vbMinimized;
    }
    if (IsZoomed(h)) {
        return vbMaximized;
    }
    return vbNormal;
}

void Form::SetWindowState(int16_t value) {
    if (value < vbNormal || value > vbMaximized) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    HWND h = SurfaceWindow();
    if (!h) {
        return;
    }
    // ShowWindow would make a hidden form visible, so only the style bit changes until SetShown
    // reads it.
    if (!shown_) {
        // Kept in the window's style until it shows.
        LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_MINIMIZE | WS_MAXIMIZE);
        if (value == vbMinimized) {
            style |= WS_MINIMIZE;
        } else if (value == vbMaximized) {
            style |= WS_MAXIMIZE;
        }
        SetWindowLongPtrW(h, GWL_STYLE, style);
        return;
    }
    ShowWindow(h, value == vbMaximized ? SW_MAXIMIZE : value == vbMinimized ? SW_MINIMIZE : SW_RESTORE);
}

void Form::SetIcon(StdPicture value) {
    // The window uses the icon handle without owning it, so the picture is kept in the form. An
    // empty picture sends a null handle, which removes the icon.
    icon_ = std::move(value);
    HICON icon = icon_ ? icon_->IconHandle() : HICON{};
    HWND h = SurfaceWindow();
    SendMessageW(h, WM_SETICON, ICON_BIG, static_cast<LPARAM>(icon.value));
    SendMessageW(h, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(icon.value));
}

void Form::SetTopMost(bool value) {
    topMost_ = value;
    if (HWND h = SurfaceWindow()) {
        SetWindowPos(h, value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

namespace {
// All zeros without a window, so position and size read as 0 after an unload.
RECT OuterRect(HWND h) {
    RECT r{};
    if (h) {
        GetWindowRect(h, &r);
    }
    return r;
}
} // namespace

// Positions and sizes cover the outer frame in screen pixels: a left edge at pixel 40 reads as 600
// at 15 twips per pixel. Values set between whole pixels don't read back exactly.
double Form::Left() const {
    return PixelsToTwips(OuterRect(SurfaceWindow()).left, Axis::X);
}
double Form::Top() const {
    return PixelsToTwips(OuterRect(SurfaceWindow()).top, Axis::Y);
}
double Form::Width() const {
    RECT r = OuterRect(SurfaceWindow());
    return PixelsToTwips(r.right - r.left, Axis::X);
}
double Form::Height() const {
    RECT r = OuterRect(SurfaceWindow());
    return PixelsToTwips(r.bottom - r.top, Axis::Y);
}

// Omitted arguments keep their current values. A negative size is error 380, but a negative left
// or top is allowed, as on a monitor left of the main one.
void Form::Move(double left, std::optional<double> top, std::optional<double> width,
                std::optional<double> height) {
    HWND h = SurfaceWindow();
    if (!h) {
        Fail(ObjectWasUnloaded, u"Object was unloaded");
    }
    double w = width.value_or(Width()), ht = height.value_or(Height());
    if (w < 0 || ht < 0) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    MoveWindow(h, TwipsToPixels(left, Axis::X), TwipsToPixels(top.value_or(Top()), Axis::Y),
               TwipsToPixels(w, Axis::X), TwipsToPixels(ht, Axis::Y), TRUE);
}

void Form::ZOrder(int16_t position) {
    if (HWND h = SurfaceWindow()) {
        SetWindowPos(h, position == vbBringToFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

bool Form::Visible() const {
    return shown_;
}

// Making a form visible goes through Show, so it may load the form first and raises error 364 once
// it was unloaded.
void Form::SetVisible(bool value) {
    if (value) {
        Show(vbModeless);
    } else {
        Hide();
    }
}

// The focus may be inside a control nested in another. The parent test passes over the inner one
// and takes the control placed directly on this form.
Control* Form::ActiveControl() const {
    for (Control* c : runtime::FocusChain()) {
        if (c->Parent() == this) {
            return c;
        }
    }
    return nullptr;
}

// Names and defaults must match those the constructor reads, or a saved form would come back
// different.
void Form::SaveSettings(PropertyBag& bag) {
    bag.WriteProperty(u"Caption", Caption(), u"");
    bag.WriteProperty(u"BorderStyle", borderStyle_, vbSizable);
    bag.WriteProperty(u"ControlBox", controlBox_, true);
    bag.WriteProperty(u"MinButton", minButton_, true);
    bag.WriteProperty(u"MaxButton", maxButton_, true);
    bag.WriteProperty(u"StartUpPosition", startUpPosition_, vbStartUpWindowsDefault);
    bag.WriteProperty(u"ScaleMode", ScaleMode(), vbTwips);
    bag.WriteProperty(u"BackColor", BackColor());
    bag.WriteProperty(u"ForeColor", ForeColor());
    bag.WriteProperty(u"Font", Font());
    bag.WriteProperty(u"KeyPreview", KeyPreview(), false);
    bag.WriteProperty(u"Left", Left());
    bag.WriteProperty(u"Top", Top());
    bag.WriteProperty(u"Width", Width());
    bag.WriteProperty(u"Height", Height());
    bag.WriteProperty(u"WindowState", WindowState(), vbNormal);
    SaveControls(bag);
}

AmbientProperties Form::AmbientFor(const Control& control) const {
    return AmbientOf(control, Font(), BackColor(), ForeColor());
}

double Form::ContainerTwipsPerUnit(Axis axis) const {
    return TwipsPerUnit(ScaleMode(), axis);
}

// Points into the form's own copy of the bag, so it must not be used after the form is gone. Null
// without a bag or an entry for that key.
const PropertyBag* Form::StoredSettings(std::u16string_view key) const {
    return settings_ ? settings_->FindChild(key) : nullptr;
}

// Returns a copy, so a caller may load or unload forms while walking it. The pointers own nothing
// and cover this thread only.
std::vector<Form*> Forms() {
    return loadedForms;
}

// One hook per thread, replacing the one before; an empty function removes it. Show calls it once
// the other forms are disabled, just before its message loop.
void SetModalFormHook(std::function<void(Form&)> hook) {
    modalHook = std::move(hook);
}

} // namespace container
