/*
 * Dresses the form a control sits on, and holds helpers for dialog buttons, fonts, sizes and
 * layout. Initialising or reading the control's properties runs Start, which finds the parent
 * form, makes the hidden style form, attaches the skin frame to the parent's window and hooks its
 * paint message. The hook then calls ParentPainted, which draws the band and raises the event.
 * Stop takes all this down again. The free functions use none of the control's state.
 */
#include "app/ui/FrameFace.h"

#include <algorithm>

#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "app/ui/frm.h"
#include "app/ui/mdlWindows.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/frame/WinMsgHook.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/cmdbars/FrameService.h"
#include "platform/container/Resources.h"

namespace ferlan {

namespace {

// The frame-service option the dialogs set.
constexpr int32_t kFrameServiceOption = 18;

} // namespace

frm_Style::frm_Style() {
    SetBorderStyle(container::vbBSNone);
    SetShowInTaskbar(false);
    Move(0, 0, 300, 360);
    // Caught here because an exception leaving the constructor would make std::make_shared in
    // Start fail, losing the skin frame along with the icon.
    try {
        SetIcon(container::LoadResPicture(mdlWindows::kResourceModule, u"MAIN", container::vbResIcon));
    } catch (...) {
        // Without the icon the dialogs keep the default one.
        base::TraceIgnoredFailure();
    }
}

FrameFace::FrameFace() {
    SetTraits(container::ControlTraits::InvisibleAtRuntime | container::ControlTraits::NoUIActivate |
              container::ControlTraits::CannotGetFocus);
}

FrameFace::~FrameFace() {
    Stop();
}

void FrameFace::SetPaintParentFormShadeRegion(bool value) {
    paintShade_ = value;
    PropertyChanged(u"PaintParentFormShadeRegion");
}

void FrameFace::UserControl_InitProperties() {
    paintShade_ = true;
    Start();
}

// The flag is set before Start, which installs the hook whose handler reads it. The default has to
// match the one in UserControl_WriteProperties.
void FrameFace::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    try {
        paintShade_ = PropBag.ReadProperty(u"PaintParentFormShadeRegion", true);
    } catch (...) {
        paintShade_ = true;
    }
    Start();
}

void FrameFace::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"PaintParentFormShadeRegion", paintShade_, true);
}

// The order matters: parent_ has to be known before anything is styled, and style_ has to exist
// before its icon and command-bar frame are used.
void FrameFace::Start() {
    // Each step ignores its own failure; the next one runs.
    try {
        SetEnabled(false);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        // At design time parent_ stays null and nothing is hooked. If the mode can't be read, the
        // start goes on.
        if (!Ambient().UserMode()) {
            return;
        }
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        parent_ = ParentForm();
        if (parent_) {
            // The window without loading the form: its Form_Load runs when it is shown.
            parentWindow_ = parent_->ContainerWindow();
        }
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    if (!parent_) {
        return;
    }
    try {
        style_ = std::make_shared<frm_Style>();
        style_->Load();
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        // A colour of 0 counts as not set, so a pure black theme background also becomes RGB(38,
        // 42, 69).
        const mdlMain::Color back = mdlMain::Theme().WindowBackColor;
        parent_->SetBackColor(static_cast<OLE_COLOR>(back ? back : RGB(38, 42, 69)));
        parent_->SetAutoRedraw(true);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        if (style_) {
            parent_->SetIcon(style_->Icon());
        }
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        if (style_) {
            style_->CommandBarsFrame().AttachToWindow(parentWindow_);
        }
        cmdbars::WindowFrames().Register(parentWindow_, static_cast<COLORREF>(mdlMain::Theme().BorderColor), 5, 1,
                                         0, 0, 100);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        cmdbars::WindowFrames().SetOption(kFrameServiceOption);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        hook_ = &Controls().Add<quensel::WinMsgHook>(u"WinMsgHook1");
        // The handler captures this, so Stop has to clear it before the control goes away.
        hook_->WinMsg = [this](HWND, UINT, WPARAM, LPARAM) { ParentPainted(); };
        hook_->Sethw(parentWindow_);
        hook_->SetuMsg(static_cast<int32_t>(WM_PAINT));
        hook_->SetBegin(true);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
}

// Can run from both UserControl_Terminate and the destructor; a completed first call leaves the
// members null, so the second does nothing. The hook goes first so that no paint arrives during
// the teardown.
void FrameFace::Stop() {
    try {
        if (hook_) {
            hook_->SetBegin(false);
            hook_->WinMsg = nullptr;
            hook_ = nullptr;
        }
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        if (parentWindow_) {
            cmdbars::WindowFrames().Unregister(parentWindow_);
        }
        if (style_) {
            style_->CommandBarsFrame().AttachToWindow(HWND{});
            style_->Unload();
        }
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    style_.reset();
    parentWindow_ = HWND{};
    parent_ = nullptr;
}

void FrameFace::ParentPainted() {
    if (!paintShade_ || !parent_) {
        return;
    }
    // The band comes before the event so that a handler can draw over it; a handler's exception
    // also ends here.
    try {
        mdlWindows::DrawCaptionSeparator(*parent_);
        AfterPaintPaintHDC(parent_->hDC());
    } catch (...) {
        // A failing paint leaves the dialog without its band.
        base::TraceIgnoredFailure();
    }
}

void SetDialogButtonLook(quensel::FlatButton& button) {
    button.SetStyle(quensel::xFlatButtonStyleContants::xLeadButton);
    button.SetBackColor(RGB(255, 255, 255));
    button.SetMouseOverBackColor(RGB(228, 228, 228));
    button.SetForeColor(RGB(0, 0, 0));
    button.SetMouseOverForeColor(RGB(0, 0, 0));
    button.SetFontSize(10);
    button.SetFontBold(false);
}

container::StdFontPtr DialogTextFont() {
    auto font = std::make_shared<container::StdFont>();
    font->SetName(u"宋体");
    font->SetSize(9);
    font->SetCharset(134);
    return font;
}

// Nothing here closes the form after confirm has run, so confirm has to do that itself. The cancel
// handler holds the form by reference, so the form must outlive it.
void SetConfirmCancelButtons(container::Form& form, quensel::FlatButton& ok, quensel::FlatButton& cancel,
                             std::function<void()> confirm) {
    ok.SetCaption(u"提交");
    cancel.SetCaption(u"取消");
    SetDialogButtonLook(ok);
    SetDialogButtonLook(cancel);
    ok.Click = std::move(confirm);
    cancel.Click = [&form] { form.Unload(); };
}

void SetFixedDialogStyle(container::Form& form) {
    form.SetBorderStyle(container::vbFixedDialog);
    form.SetMinButton(false);
    form.SetMaxButton(false);
    form.SetShowInTaskbar(false);
    form.SetStartUpPosition(container::vbStartUpScreen);
}

std::optional<double> TypedNumber(std::u16string_view text) {
    const std::u16string cleaned = mdlFunction::StripPunctuation(text, false);
    return base::IsNumeric(cleaned) ? base::ParseNumber(cleaned) : std::nullopt;
}

void ShowNotice(std::u16string_view prompt, container::Form* owner) {
    ShowMessageBox(prompt, IconStyle::Information, ButtonStyle::Ok, u"提示消息", 0, owner);
}

// The frame's share is the outer size less the client size in twips. With an outer width of 6240
// and a client width of 6000, frameX is 240, and asking for 5000 sets 5240.
void SetDialogClientSize(container::Form& form, double width, double height) {
    const double frameX = form.Width() - form.ScaleX(form.ScaleWidth(), form.ScaleMode(), container::vbTwips);
    const double frameY = form.Height() - form.ScaleY(form.ScaleHeight(), form.ScaleMode(), container::vbTwips);
    form.Move(form.Left(), form.Top(), width + frameX, height + frameY);
}

// The distances come straight off ScaleWidth and ScaleHeight, so the form's scale has to be twips.
// For 6000 × 3000 and buttons 1200 wide, the area is 2100 high, rightmost goes to (4560, 2355) and
// left to (3300, 2355).
void ApplyDialogLayout(container::Form& form, container::Control* rightmost, container::Control* left,
                       container::Control* area) {
    if (form.WindowState() == container::vbMinimized) {
        return;
    }
    const double w = form.ScaleWidth(), h = form.ScaleHeight();
    if (area) {
        try {
            area->Move(0, 0, w, std::max(0.0, h - 900));
        } catch (...) {
            base::TraceIgnoredFailure();
        }
    }
    if (!rightmost) {
        return;
    }
    try {
        rightmost->Move(w - 240 - rightmost->Width(), h - 645);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    if (left) {
        try {
            // Reads the position rightmost has after its move, so rightmost has to be placed
            // first.
            left->Move(rightmost->Left() - 60 - left->Width(), h - 645);
        } catch (...) {
            base::TraceIgnoredFailure();
        }
    }
}

} // namespace ferlan
