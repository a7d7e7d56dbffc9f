/*
 * Gives a form a title bar of its own with icon, caption and buttons, and moves, sizes and paints
 * the form to suit. UserControl_Initialize builds the child controls that the setters rely on,
 * then UserControl_ReadProperties restores the settings and, at run time, hooks the form's window.
 * Hooked messages reach OnParentMessage, which resizes the bar or the form and repaints. Changes
 * to buttons or state run through UserControl_Resize, which places the buttons and ends with
 * LayoutCaption and PaintFrame. The ParentNormal values hold the rectangle a maximised form goes
 * back to.
 */
#include "flatctls/frame/FlatWindowFrame.h"

#include <algorithm>
#include <cmath>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Form.h"
#include "platform/container/ScaleUnits.h"
#include "platform/controls/UiService.h"
#include "platform/gdi/ThemeTraits.h"
#include "unictls/cHookClass.h"

namespace quensel {

using gdi::ThemeId;

namespace {

// Sizes are in twips. At 15 twips to the pixel the bar is 31 pixels high and a button 24 pixels
// square.
constexpr double kBarTwips = 465;
constexpr double kButtonTwips = 360;

// Runs one step of a sequence whose failing steps are skipped.
template <class F>
void Step(F&& f) {
    // Only ErrorInfo is swallowed; any other exception still leaves the sequence.
    try {
        f();
    } catch (const base::ErrorInfo&) {
    }
}

} // namespace

// All values must be in the same unit. A work area 28800 wide from 0 and a form 9600 wide give a
// left of 9600. A form larger than the area gets a position before its start.
POINT CentredInWorkArea(int32_t left, int32_t top, int32_t width, int32_t height, double parentWidth,
                        double parentHeight) {
    return POINT{base::CLng(left + (width - parentWidth) / 2), base::CLng(top + (height - parentHeight) / 2)};
}

FlatWindowFrame::FlatWindowFrame() {
    // The menu has seven entries, of which 0 to 2 start visible. An entry's index is also the
    // number MenuClick reports for it.
    for (int i = 0; i < 7; ++i) {
        menu_[static_cast<size_t>(i)] = {u"菜单" + base::Utf8ToUtf16(std::to_string(i)), i < 3};
    }
}

FlatWindowFrame::~FlatWindowFrame() {
    // The hook's handler holds this object's pointer, so the hook must end before the object goes.
    // After UserControl_Terminate hook_ is empty and nothing is left to do here.
    if (hook_) {
        hook_->EndHook();
    }
}

void FlatWindowFrame::UserControl_Terminate() {
    if (hook_) {
        hook_->EndHook();
        hook_.reset();
    }
}

container::Form* FlatWindowFrame::ParentWindowForm() const {
    return ParentForm();
}

// Creates the buttons, image and label and connects their events. Setters such as SetMenuButton
// and SetBackColor use these pointers without a test, so nothing may call them earlier.
void FlatWindowFrame::UserControl_Initialize() {
    SetAutoRedraw(true);
    // Describes one button. The slot is the address of the member pointer that receives the new
    // control, and left is only a starting place, as UserControl_Resize works out the real one.
    struct ButtonDesign {
        TransparentButton** slot;
        const char16_t* name;
        double left;
        bool visible;
        int16_t style;
        const char16_t* tip;
    };
    const ButtonDesign buttons[] = {
        {&btnMenu_, u"btnMenu", 4980, false, xMenu, u"系统菜单"},
        {&btnMin_, u"btnMin", 5340, false, xMin, u"最小化"},
        {&btnRestore_, u"btnRestore", 5760, false, xRestore, u"还原"},
        {&btnMax_, u"btnMax", 6120, false, xMax, u"最大化"},
        {&btnClose_, u"btnClose", 6540, true, xClose, u"关闭"},
    };
    for (const ButtonDesign& b : buttons) {
        // Caption and style travel in a property bag, so the button has them from its creation on.
        container::PropertyBag design;
        design.WriteProperty(u"Caption", container::Variant(std::u16string()));
        design.WriteProperty(u"Style", container::Variant(int32_t{b.style}));
        TransparentButton& button =
            Controls().Add<TransparentButton>(b.name, {b.left, 15, kButtonTwips, kButtonTwips}, &design);
        button.SetVisible(b.visible);
        button.SetToolTipText(b.tip);
        *b.slot = &button;
    }
    img_ = &Controls().Add<container::ImageControl>(u"img", {120, 60, 315, 315});
    lblCaption_ = &Controls().Add<container::Label>(u"lblCaption", {600, 60, 1200, 300});
    lblCaption_->SetBackStyle(container::vbTransparent);
    lblCaption_->SetForeColor(RGB(255, 255, 255));
    lblCaption_->SetAutoSize(true);
    lblCaption_->SetWordWrap(false);
    auto font = NewFont(u"华文细黑", 12);
    font->SetBold(true);
    font->SetCharset(134);
    lblCaption_->SetFont(font);
    lblCaption_->SetCaption(u"窗口标题");

    // At design time a click must not unload the form being edited, hence the UserMode test.
    btnClose_->Click = [this] {
        if (UserMode()) {
            if (container::Form* form = ParentWindowForm()) {
                form->Unload();
            }
        }
    };
    btnMax_->Click = [this] {
        SetMaximized(true);
        SetWindowState(xWSMaximized);
        Refresh();
    };
    // SetMaximized is needed here because SetWindowState(xWSNormal) moves the form back but leaves
    // maximized_ as it was.
    btnRestore_->Click = [this] {
        SetMaximized(false);
        Step([&] { SetWindowState(xWSNormal); });
    };
    // Goes straight to the form and leaves windowState_ alone, so the bar still knows whether the
    // form was normal or maximised.
    btnMin_->Click = [this] {
        if (UserMode()) {
            if (container::Form* form = ParentWindowForm()) {
                form->SetWindowState(container::vbMinimized);
            }
        }
    };
    btnMenu_->Click = [this] { ShowMenu(); };
    // The label covers part of the bar and receives the mouse there, so it passes dragging and
    // double clicks on to the same methods.
    lblCaption_->MouseMove = [this](int16_t Button, int16_t, float, float) { DragBy(Button); };
    lblCaption_->DblClick = [this] { BarDblClick(); };
}

// Sets up a newly placed control and its form. The form loses its own border, since this bar takes
// the place of the title, and the bar takes over the form's caption and icon. No hook is made
// here; that happens only in UserControl_ReadProperties.
void FlatWindowFrame::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    SetBackColor(RGB(40, 113, 213));
    SetMinButton(false);
    SetMaxButton(false);
    if (container::Form* form = ParentWindowForm()) {
        form->SetBorderStyle(container::vbBSNone);
        form->SetBackColor(RGB(255, 255, 255));
        form->SetStartUpPosition(container::vbStartUpScreen);
        form->SetWindowState(container::vbNormal);
    }
    Extender().SetHeight(kBarTwips);
    ShowIcon = true;
    ShowCaption = true;
    if (container::Form* form = ParentWindowForm()) {
        SetCaption(form->Caption());
        SetIcon(form->Icon());
    }
    CaptionFontColor = RGB(255, 255, 255);
    CaptionFontSize = 11;
    DrawParentBottomShadow = true;
    DefinedParentBackColorBG = -1;
    hookParentWindow_ = true;
}

// Restores the settings, each in its own Step, so a value that cannot be read leaves that member
// as it was and the rest still load. The order matters: the form's normal rectangle first, then
// the settings, the theme, a full layout and the hook last.
void FlatWindowFrame::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    container::Form* form = ParentWindowForm();
    if (UserMode() && form) {
        // Must come before WindowState is read, because a normal state moves the form to the
        // ParentNormal rectangle at once.
        Step([&] {
            int32_t left = 0, top = 0, width = 0, height = 0;
            mdlDeclare::GetScreenValidArea(left, top, width, height);
            POINT at = CentredInWorkArea(left, top, width, height, form->Width(), form->Height());
            ParentNormalLeft = at.x;
            ParentNormalTop = at.y;
            ParentNormalWidth = base::CLng(form->Width());
            ParentNormalHeight = base::CLng(form->Height());
        });
    }
    Step([&] { DontSetParentIcon = PropBag.ReadProperty(u"DontSetParentIcon", false); });
    Step([&] { SetCaption(PropBag.ReadProperty(u"Caption", std::u16string())); });
    Step([&] { SetMenuButton(PropBag.ReadProperty(u"MenuButton", false)); });
    Step([&] { SetMinButton(PropBag.ReadProperty(u"MinButton", false)); });
    Step([&] { SetMaxButton(PropBag.ReadProperty(u"MaxButton", false)); });
    Step([&] { SetMaximized(PropBag.ReadProperty(u"Maximized", false)); });
    Step([&] { SetWindowState(static_cast<int16_t>(PropBag.ReadProperty(u"WindowState", int32_t{0}))); });
    Step([&] { CaptionCenterAlign = PropBag.ReadProperty(u"CaptionCenterAlign", false); });
    Step([&] { SetBackPictureFileName(PropBag.ReadProperty(u"BackPictureFileName", std::u16string())); });
    Step([&] { DontPaintParentWindow = PropBag.ReadProperty(u"DontPaintParentWindow", false); });
    Step([&] { MaxToParentWindow = PropBag.ReadProperty(u"MaxToParentWindow", false); });
    Step([&] { ShowIcon = PropBag.ReadProperty(u"ShowIcon", true); });
    Step([&] { ShowCaption = PropBag.ReadProperty(u"ShowCaption", true); });
    Step([&] { TileBackPicture = PropBag.ReadProperty(u"TileBackPicture", false); });
    Step([&] { StretchBackPicture = PropBag.ReadProperty(u"StretchBackPicture", false); });
    Step([&] { CaptionFontColor = PropBag.ReadProperty(u"CaptionFontColor", int32_t{RGB(255, 255, 255)}); });
    Step([&] {
        // Stored forms keep their bars at the designed size: 12 comes back as 11.
        CaptionFontSize = PropBag.ReadProperty(u"CaptionFontSize", 11.0f);
        if (CaptionFontSize == 12.0f) {
            CaptionFontSize = 11;
        }
    });
    Step([&] { SetAppLogoPictureFileName(PropBag.ReadProperty(u"AppLogoPictureFileName", std::u16string())); });
    Step([&] { DefinedParentBackColorBG = PropBag.ReadProperty(u"DefinedParentBackColorBG", int32_t{-1}); });
    Step([&] { DrawParentBottomShadow = PropBag.ReadProperty(u"DrawParentBottomShadow", true); });
    Step([&] { hookParentWindow_ = PropBag.ReadProperty(u"HookParentWindow", true); });
    // The bar's colour comes from the suite's theme, not from the bag, so SetBackColor runs here
    // with the theme's value.
    Step([&] { ApplyTheme(); });
    if (form) {
        Step([&] { SetCaption(form->Caption()); });
        Step([&] { SetIcon(form->Icon()); });
    }
    // The setters above have laid the bar out with only part of the settings loaded, so it is done
    // once more with all of them.
    Step([&] { UserControl_Resize(); });
    if (UserMode() && form) {
        hook_ = lintavo::cHookClass::Create();
        hook_->WinMsg = [this](HWND h, UINT m, WPARAM w, LPARAM l, bool&) {
            // The handler runs while a window message is being processed, where an ErrorInfo has
            // no caller able to deal with it.
            try {
                OnParentMessage(h, m, w, l);
            } catch (const base::ErrorInfo&) {
            }
        };
        if (hookParentWindow_) {
            HWND parent = form->hWnd();
            // These are the messages OnParentMessage handles. A new case there also needs its
            // message added here, before the hook starts.
            for (UINT m : {WM_PAINT, WM_SHOWWINDOW, WM_SIZE, WM_SETTINGCHANGE}) {
                hook_->AddMessage(parent, m);
            }
            hook_->SetHookWindows(parent, HWND{});
            hook_->StartHook();
        }
    }
}

// The last argument of each call is the default. Where UserControl_ReadProperties reads the same
// key it must name the same default, or a value that was not stored comes back changed.
void FlatWindowFrame::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"DontSetParentIcon", DontSetParentIcon, false);
    PropBag.WriteProperty(u"Caption", caption_, std::u16string());
    PropBag.WriteProperty(u"BackColor", backColor_, int32_t{RGB(40, 113, 213)});
    PropBag.WriteProperty(u"MenuButton", menuButton_, false);
    PropBag.WriteProperty(u"MinButton", minButton_, false);
    PropBag.WriteProperty(u"MaxButton", maxButton_, false);
    PropBag.WriteProperty(u"Maximized", maximized_, false);
    PropBag.WriteProperty(u"WindowState", int32_t{windowState_}, int32_t{0});
    PropBag.WriteProperty(u"CaptionCenterAlign", CaptionCenterAlign, false);
    PropBag.WriteProperty(u"BackPictureFileName", backPictureFileName_, std::u16string());
    PropBag.WriteProperty(u"DontPaintParentWindow", DontPaintParentWindow, false);
    PropBag.WriteProperty(u"MaxToParentWindow", MaxToParentWindow, false);
    PropBag.WriteProperty(u"ShowIcon", ShowIcon, true);
    PropBag.WriteProperty(u"ShowCaption", ShowCaption, true);
    PropBag.WriteProperty(u"TileBackPicture", TileBackPicture, false);
    PropBag.WriteProperty(u"StretchBackPicture", StretchBackPicture, false);
    PropBag.WriteProperty(u"CaptionFontColor", CaptionFontColor, int32_t{RGB(255, 255, 255)});
    PropBag.WriteProperty(u"CaptionFontSize", CaptionFontSize, 11.0f);
    PropBag.WriteProperty(u"AppLogoPictureFileName", logoFileName_, std::u16string());
    PropBag.WriteProperty(u"DefinedParentBackColorBG", DefinedParentBackColorBG, int32_t{-1});
    PropBag.WriteProperty(u"DrawParentBottomShadow", DrawParentBottomShadow, true);
    PropBag.WriteProperty(u"HookParentWindow", hookParentWindow_, true);
}

// Sets the bar and border colours for the suite's current theme. A theme that is not one of the
// three named gets the blue that UserControl_InitProperties also uses.
void FlatWindowFrame::ApplyTheme() {
    const gdi::ThemeTraits& theme = gdi::ThemeOf(mdlThemeColor::SuiteThemeName);
    if (theme.Is(ThemeId::Black)) {
        SetBackColor(RGB(68, 68, 68));
        borderColor_ = RGB(38, 38, 38);
    } else if (theme.Is(ThemeId::Golden)) {
        SetBackColor(RGB(238, 136, 16));
        borderColor_ = RGB(168, 58, 51);
    } else if (theme.Is(ThemeId::DarkBlue)) {
        SetBackColor(RGB(48, 89, 196));
        borderColor_ = RGB(126, 130, 176);
    } else {
        SetBackColor(RGB(40, 113, 213));
        borderColor_ = RGB(126, 130, 176);
    }
}

void FlatWindowFrame::UserControl_Show() {
    container::Form* form = ParentWindowForm();
    // Calls the base class directly, because backColor_ does not change and the buttons need no
    // new style.
    Step([&] { UserControl::SetBackColor(static_cast<OLE_COLOR>(backColor_)); });
    if (form) {
        Step([&] { SetCaption(form->Caption()); });
    }
    Step([&] {
        lblCaption_->SetForeColor(static_cast<OLE_COLOR>(CaptionFontColor));
        // The size is set on a copy of the font, so whatever else holds the old font object keeps
        // its size.
        auto font = lblCaption_->Font()->Clone();
        font->SetSize(CaptionFontSize);
        lblCaption_->SetFont(font);
    });
    if (form) {
        Step([&] { SetIcon(form->Icon()); });
    }
    Step([&] { PaintFrame(); });
    AfterShow();
}

// --- setters -------------------------------------------------------------------------

void FlatWindowFrame::SetBackPictureFileName(std::u16string_view value) {
    // A file that cannot be loaded drops the picture but keeps its name, and PropertyChanged is
    // raised in either case, so the name is still stored with the form.
    backPictureFileName_ = value;
    if (!backPictureFileName_.empty()) {
        try {
            backPicture_ = container::LoadPicture(backPictureFileName_);
        } catch (const base::ErrorInfo&) {
            backPicture_.reset();
        }
    }
    PropertyChanged(u"BackPictureFileName");
}

void FlatWindowFrame::SetAppLogoPictureFileName(std::u16string_view value) {
    logoFileName_ = value;
    if (!logoFileName_.empty()) {
        try {
            logoPicture_ = container::LoadPicture(logoFileName_);
        } catch (const base::ErrorInfo&) {
            logoPicture_.reset();
        }
    }
    PropertyChanged(u"AppLogoPictureFileName");
}

// Accepts 0 to 6 and throws error 340 outside that range. The new text shows the next time the
// menu opens, since ShowMenu builds its items afresh.
void FlatWindowFrame::SetMenuCaption(int32_t lIndex, std::u16string_view value) {
    if (lIndex < 0 || lIndex >= static_cast<int32_t>(menu_.size())) {
        throw base::ErrorInfo(340, u"Control array element does not exist", u"FlatWindowFrame");
    }
    menu_[static_cast<size_t>(lIndex)].caption = value;
}

// Hiding an entry does not renumber the others, so the index MenuClick reports stays the same.
void FlatWindowFrame::SetMenuVisible(int32_t lIndex, bool value) {
    if (lIndex < 0 || lIndex >= static_cast<int32_t>(menu_.size())) {
        throw base::ErrorInfo(340, u"Control array element does not exist", u"FlatWindowFrame");
    }
    menu_[static_cast<size_t>(lIndex)].visible = value;
}

void FlatWindowFrame::SetIcon(container::StdPicture value) {
    icon_ = std::move(value);
    img_->SetPicture(icon_);
    if (!DontSetParentIcon) {
        // The form is written to only when its icon differs, so taking over the form's own icon
        // does not set it again. With DontSetParentIcon the bar can show an icon the form does not
        // have.
        if (container::Form* form = ParentWindowForm(); form && form->Icon() != icon_) {
            form->SetIcon(icon_);
        }
    }
    LayoutCaption();
}

void FlatWindowFrame::SetCaption(std::u16string_view value) {
    caption_ = value;
    lblCaption_->SetCaption(caption_);
    if (container::Form* form = ParentWindowForm(); form && form->Caption() != caption_) {
        form->SetCaption(caption_);
    }
    // A new text can change the label's width and whether it is shown at all, so it is placed
    // again.
    LayoutCaption();
}

// Records the state in any case, but touches the form only at run time and when there is one. A
// value outside the three cases is stored without effect.
void FlatWindowFrame::SetWindowState(int16_t value) {
    windowState_ = value;
    container::Form* form = ParentWindowForm();
    if (!UserMode() || !form) {
        return;
    }
    switch (value) {
    case xWSNormal:
        form->Move(ParentNormalLeft, ParentNormalTop, ParentNormalWidth, ParentNormalHeight);
        break;
    case xWSMinimized:
        form->SetWindowState(container::vbMinimized);
        break;
    case xWSMaximized:
        // Maximised here means sized to the work area, not the system's own maximised state. The
        // bar's layout is switched first, then the form is moved.
        SetMaximized(true);
        MaximizeToWorkArea();
        break;
    default:
        break;
    }
}

void FlatWindowFrame::SetMenuButton(bool value) {
    menuButton_ = value;
    btnMenu_->SetVisible(value);
    UserControl_Resize();
}

void FlatWindowFrame::SetMinButton(bool value) {
    minButton_ = value;
    btnMin_->SetVisible(value);
    UserControl_Resize();
}

// Both buttons are switched together, then UserControl_Resize leaves just one of them visible,
// depending on maximized_.
void FlatWindowFrame::SetMaxButton(bool value) {
    maxButton_ = value;
    btnMax_->SetVisible(value);
    btnRestore_->SetVisible(value);
    UserControl_Resize();
}

void FlatWindowFrame::SetBackColor(int32_t value) {
    backColor_ = value;
    for (TransparentButton* b : {btnMenu_, btnMin_, btnRestore_, btnMax_, btnClose_}) {
        b->SetStyle(b->Style());
    }
    UserControl::SetBackColor(static_cast<OLE_COLOR>(value));
}

// Without a hook object, as at design time, the value is only remembered for the bag.
void FlatWindowFrame::SetHookParentWindow(bool value) {
    hookParentWindow_ = value;
    if (hook_) {
        if (value) {
            hook_->StartHook();
        } else {
            hook_->EndHook();
        }
    }
}

// Changes only the bar: which of the two buttons shows and how they are placed. Moving the form is
// left to SetWindowState.
void FlatWindowFrame::SetMaximized(bool value) {
    maximized_ = value;
    UserControl_Resize();
}

// --- layout --------------------------------------------------------------------------

void FlatWindowFrame::UserControl_Resize() {
    // btnClose_ is the last button to be created, so once it is set the others exist too. sizing_
    // stops the height change and repaints below from entering this method again.
    if (!btnClose_ || sizing_) {
        return;
    }
    sizing_ = true;
    // Clears the flag on every way out, exceptions included; a flag left set would block all later
    // layouts.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{sizing_};
    Step([&] {
        if (Extender().Height() == 495) {
            Extender().SetHeight(kBarTwips);
        }
    });
    Step([&] {
        const double width = Extender().Width();
        const double top = maximized_ ? 0 : 15;
        // Buttons are placed from the right, and x moves on only past buttons in use. For a width
        // of 12000, not maximised, close stands at 11625, maximise and restore share 11265,
        // minimise is at 10905 and the menu at 10545. Without a maximise button, minimise takes
        // 11265.
        const double closeLeft = maximized_ ? width - kButtonTwips : width - kButtonTwips - 15;
        double x = base::CLng(closeLeft);
        btnMax_->SetVisible(maxButton_ && !maximized_);
        btnRestore_->SetVisible(maxButton_ && maximized_);
        btnClose_->Move(closeLeft, top);
        btnMax_->Move(x - kButtonTwips, top);
        btnRestore_->Move(x - kButtonTwips, top);
        if (maxButton_) {
            x = btnMax_->Left();
        }
        btnMin_->Move(x - kButtonTwips, top);
        if (minButton_) {
            x = btnMin_->Left();
        }
        btnMenu_->Move(x - kButtonTwips, top);
    });
    if (container::Form* form = ParentWindowForm()) {
        Step([&] { PaintParent(*form); });
    }
    Step([&] {
        if (HWND h = hWnd()) {
            RECT c{};
            GetClientRect(h, &c);
            // The region starts at y = 1 and so cuts off the top row of pixels. Once set it
            // belongs to the system, so it must not be deleted here.
            SetWindowRgn(h, CreateRectRgn(0, 1, c.right + 1, c.bottom + 1), TRUE);
        }
    });
    Step([&] { LayoutCaption(); });
    Step([&] { PaintFrame(); });
    Step([&] { Refresh(); });
}

// Shows and places the icon and caption. The setters call it as well as UserControl_Resize, hence
// the test for missing controls. Without a caption it returns early and the icon stays where it
// last stood.
void FlatWindowFrame::LayoutCaption() {
    if (!img_ || !lblCaption_) {
        return;
    }
    const bool iconShown = ShowIcon && icon_ && icon_->Handle() != 0;
    const bool captionShown = ShowCaption && !caption_.empty();
    img_->SetVisible(iconShown);
    lblCaption_->SetVisible(captionShown);
    if (!captionShown) {
        return;
    }
    if (iconShown) {
        // An icon 315 high is placed at 120 / 2 + 30 = 90.
        img_->Move(120, (base::CLng(435 - img_->Height())) / 2 + 30);
    }
    double left = 120;
    if (CaptionCenterAlign) {
        // Centring ignores the icon and keeps 600 twips free for the buttons: 12000 wide with a
        // label of 1200 gives 5100. Otherwise a 315 wide icon at 120 puts the caption at 495.
        left = base::CLng(ScaleWidth() - lblCaption_->Width() - 600) / 2;
    } else if (iconShown) {
        left = img_->Left() + img_->Width() + 60;
    }
    // CLng gives a whole number, so the halving drops a remainder: a label 300 high is placed at
    // 135 / 2 = 67.
    lblCaption_->Move(left, base::CLng(435 - lblCaption_->Height()) / 2);
}

// Asks for the work area on each call, so a changed taskbar is taken into account. The
// ParentNormal values are left alone, since restoring depends on them.
void FlatWindowFrame::MaximizeToWorkArea() {
    container::Form* form = ParentWindowForm();
    if (!form) {
        return;
    }
    Step([&] {
        int32_t left = 0, top = 0, width = 0, height = 0;
        mdlDeclare::GetScreenValidArea(left, top, width, height);
        form->Move(left, top, width, height);
    });
}

// --- mouse ---------------------------------------------------------------------------

void FlatWindowFrame::DragBy(int16_t Button) {
    container::Form* form = ParentWindowForm();
    if (Button != container::vbLeftButton || !UserMode() || maximized_ || !form) {
        return;
    }
    // The press gave the mouse capture to this control. It must be given up first, or the form's
    // move loop would not get the pointer.
    ReleaseCapture();
    // The press on the caption at the point of this move: the move loop
    // follows the pointer from there, also when later moves are queued already.
    const DWORD at = GetMessagePos();
    SendMessageW(form->hWnd(), WM_NCLBUTTONDOWN, HTCAPTION,
                 MAKELPARAM(static_cast<int16_t>(LOWORD(at)), static_cast<int16_t>(HIWORD(at))));
    // SendMessageW returns only when the move loop has ended, so this is where the form was
    // dropped, and restoring later brings it back here.
    ParentNormalLeft = base::CLng(form->Left());
    ParentNormalTop = base::CLng(form->Top());
}

void FlatWindowFrame::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    // Kept because the double click event does not say which button was used.
    lastMouseButton_ = Button;
}

void FlatWindowFrame::UserControl_MouseMove(int16_t Button, int16_t, float, float) {
    DragBy(Button);
    if (UserMode()) {
        MouseMove();
    }
}

void FlatWindowFrame::UserControl_DblClick() {
    BarDblClick();
}

void FlatWindowFrame::BarDblClick() {
    if (lastMouseButton_ != container::vbLeftButton || !maxButton_) {
        return;
    }
    if (maximized_) {
        // Runs the button's own handler, so a double click and a press on the button take the same
        // path.
        btnRestore_->Click();
    } else {
        btnMax_->Click();
    }
}

void FlatWindowFrame::ShowMenu() {
    std::vector<controls::PopupMenuItem> items;
    for (size_t i = 0; i < menu_.size(); ++i) {
        controls::PopupMenuItem item;
        item.Caption = menu_[i].caption;
        // Ids start at 1, which keeps 0 free for no choice. Entry 2 gets Id 3 and is reported to
        // MenuClick as 2 again.
        item.Id = static_cast<UINT>(i + 1);
        item.Visible = menu_[i].visible;
        items.push_back(std::move(item));
    }
    std::optional<controls::MenuChoice> choice = controls::ShowPopupMenu(hWnd(), items);
    if (choice && choice->Id >= 1) {
        MenuClick(static_cast<int16_t>(choice->Id - 1));
    }
}

// --- the form's messages ---------------------------------------------------------------

void FlatWindowFrame::OnParentMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM) {
    container::Form* form = ParentWindowForm();
    if (!form) {
        return;
    }
    switch (uMsg) {
    case WM_SIZE:
        // A minimised form has no useful client area, so the bar keeps its size until the form is
        // restored.
        if (UserMode() && wParam != SIZE_MINIMIZED) {
            SizeToParent();
        }
        break;
    case WM_PAINT:
        if (UserMode() && !DontPaintParentWindow) {
            PaintParent(*form);
            HWND h = form->hWnd();
            HDC dc = GetDC(h);
            // The device context is valid only during this call, as it is released right after.
            AfterPaintParentHDC(dc);
            ReleaseDC(h, dc);
        }
        break;
    case WM_SHOWWINDOW:
        // A nonzero wParam means the window is being shown. A form stored as maximised gets its
        // size at this point.
        if (wParam != 0 && windowState_ == xWSMaximized) {
            MaximizeToWorkArea();
        }
        break;
    case WM_SETTINGCHANGE:
        // The work area changes when the taskbar moves or resizes, and a maximised form must
        // follow. A wParam of 0 names no particular setting, so it is treated as a possible change
        // too.
        if (UserMode() && (wParam == SPI_SETWORKAREA || wParam == 0) && windowState_ == xWSMaximized) {
            MaximizeToWorkArea();
        }
        break;
    default:
        break;
    }
}

// Fits the bar to the form's client area. The form is used without a test, so the caller must have
// made sure there is one, as OnParentMessage does.
void FlatWindowFrame::SizeToParent() {
    container::Form* form = ParentWindowForm();
    RECT p{};
    GetClientRect(form->hWnd(), &p);
    const double tx = form->ContainerTwipsPerUnit(container::Axis::X);
    const double ty = form->ContainerTwipsPerUnit(container::Axis::Y);
    // Pixels become twips and then the form's own scale units, because Move expects the units of
    // the container.
    auto ux = [&](int px) { return container::PixelsToTwips(px, container::Axis::X) / tx; };
    auto uy = [&](int px) { return container::PixelsToTwips(px, container::Axis::Y) / ty; };
    const int pw = p.right - p.left, ph = p.bottom - p.top;
    // The bar keeps its designed height while the form is resized.
    const double height = MaxToParentWindow ? uy(ph - 1) : kBarTwips / ty;
    // Leaves one pixel free at each side: a client area 800 pixels wide gives a bar from pixel 1
    // with a width of 798.
    Extender().Move(ux(p.left + 1), uy(p.top), ux(pw - 2), height);
}

} // namespace quensel
