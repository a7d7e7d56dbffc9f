// The frame of every dialog of the program, and the dialog layout rule.
//
// One FrameFace placed on a dialog form gives that form the theme's
// background colour, the program's window icon ("MAIN") and the skinned
// window frame of the command-bar layer (its frame drawn in the skin, a
// shade registered with the window-frame service while the dialog lives).
// On every paint of the dialog it clears the form's drawing, paints the
// bottom button band (DrawCaptionSeparator) and raises AfterPaintPaintHDC
// with the form's DC, on which the dialog may draw over the band. The form
// keeps its drawing (AutoRedraw), so what is drawn there is what shows.
// With PaintParentFormShadeRegion False it does nothing when the form paints.
//
// The frame control never takes the focus or the mouse and is not seen at
// run time. It ignores every failure while it starts, paints or ends: a
// dialog whose parts failed lacks the band, the icon or the skin.
//
// ApplyDialogLayout is the resize rule all dialogs follow: a filling area
// from the top down to 900 twips above the bottom, the rightmost bottom
// button 240 twips from the right edge with its top 645 twips above the
// bottom, the button left of it 60 twips further left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/cmdbars/CommandBars.h"
#include "platform/container/Form.h"
#include "platform/container/StdFont.h"
#include "platform/container/UserControl.h"

namespace quensel {
class FlatButton;
class WinMsgHook;
} // namespace quensel

namespace ferlan {

// The hidden form that holds the program's main icon and a command-bar frame
// for the skin of the dialogs' frames: borderless, 300 × 360 twips.
class frm_Style : public container::Form {
public:
    frm_Style();
    std::u16string TypeName() const override { return u"frm_Style"; }
    cmdbars::CommandBars& CommandBarsFrame() { return bars_; }

private:
    cmdbars::CommandBars bars_;
};

class FrameFace : public container::UserControl {
public:
    FrameFace();
    ~FrameFace() override;

    std::u16string TypeName() const override { return u"FrameFace"; }

    // Persisted under "PaintParentFormShadeRegion", default True.
    bool PaintParentFormShadeRegion() const { return paintShade_; }
    void SetPaintParentFormShadeRegion(bool value);

    // Raised after the band is painted, with the parent form's DC.
    container::Event<HDC> AfterPaintPaintHDC;

    // The form the control is on (null before it has started).
    container::Form* ParentFormOf() const { return parent_; }

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Terminate() override { Stop(); }

private:
    void Start();
    void Stop();
    void ParentPainted();

    bool paintShade_ = true;
    container::Form* parent_ = nullptr;
    HWND parentWindow_;
    std::shared_ptr<frm_Style> style_;
    quensel::WinMsgHook* hook_ = nullptr;
};

// The looks every dialog button takes: the lead style, a white face,
// RGB(228, 228, 228) under the mouse, black text of size 10, not bold.
void SetDialogButtonLook(quensel::FlatButton& button);

// The font of the dialogs' text boxes and grids: "宋体" 9 pt, GB2312.
container::StdFontPtr DialogTextFont();

// The two buttons every dialog ends with: "提交", which runs `confirm`, and
// "取消", which unloads the form; both with the dialog button looks.
void SetConfirmCancelButtons(container::Form& form, quensel::FlatButton& ok, quensel::FlatButton& cancel,
                             std::function<void()> confirm);

// The window of a fixed dialog: a fixed dialog border without minimize and
// maximize boxes, not in the task bar, centred on the screen.
void SetFixedDialogStyle(container::Form& form);

// The number in a typed text: the text without blanks at its ends and
// without quotation marks, when that is numeric; nothing otherwise.
std::optional<double> TypedNumber(std::u16string_view text);

// A plain notice of a dialog: the information icon, one "确定" button, the
// title "提示消息".
void ShowNotice(std::u16string_view prompt, container::Form* owner);

// Gives the form a client area of that size in twips, its place kept.
void SetDialogClientSize(container::Form& form, double width, double height);

// The resize rule of the dialogs (nothing while the form is minimized; a
// failing placement is skipped): `area` fills the width from the top down to
// 900 twips above the bottom, `rightmost` sits 240 twips from the right edge
// and 645 above the bottom, `left` 60 twips left of it. Any may be null.
void ApplyDialogLayout(container::Form& form, container::Control* rightmost, container::Control* left = nullptr,
                       container::Control* area = nullptr);

} // namespace ferlan
