// The button bar: its life and persisted properties, the layout of the nine
// button groups, the double-buffered paint through the shared command-button
// painter, the hit test, the mouse, the hover tips and its members by name.
#include "gridlib/pad/SuperBar.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "gridlib/pad/ClientBuffer.h"
#include "gridlib/pad/CommonButtonPainter.h"
#include "gridlib/pad/UltoPadEvents.h"
#include "gridlib/services/ErrorBox.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Form.h"
#include "platform/container/Resources.h"
#include "platform/container/Screen.h"
#include "platform/controls/UiService.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin {

using gdi::ThemeId;

namespace {

constexpr int32_t Margin = 60; // twips at every edge of the bar
constexpr int32_t HandCursor = 108;

} // namespace

SuperBar::SuperBar() = default;

SuperBar::~SuperBar() {
    UserControl_Terminate();
}

tavorin::CommonButtons& SuperBar::CommonButtons() {
    if (!buttons_)
        buttons_ = std::make_shared<tavorin::CommonButtons>();
    return *buttons_;
}

// --- life ------------------------------------------------------------------------------------------------

void SuperBar::UserControl_Initialize() {
    fx_ = static_cast<float>(ScaleX(1, container::vbTwips, container::vbPixels));
    fy_ = static_cast<float>(ScaleY(1, container::vbTwips, container::vbPixels));
    toolTipsWindowMaxWidth_ = 600;
}

void SuperBar::UserControl_InitProperties() {
    drawBorder_ = false;
    SetEnabled(true);
    // -1 means no colour of its own; DrawBar then picks one from the theme.
    SetBarBackColor(-1);
}

void SuperBar::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    drawBorder_ = PropBag.ReadProperty(u"DrawBorder", false);
    bottomAlignment_ = PropBag.ReadProperty(u"BottomAlignment", false);
    backColor_ = PropBag.ReadProperty(u"BackColor", int32_t{-1});
    // At design time no hook is set, so the hover tips and the leave handling work only in a
    // running form.
    if (!Ambient().UserMode())
        return;
    m_cMT = cHookClass::Create();
    m_cMT->AttachMessages(*this, HWND{}, false);
    // The handlers capture this, and their connections are kept so that Terminate can drop them.
    // The hook's coordinates are pixels, unlike the twips of the UserControl_Mouse handlers.
    // Connecting comes before StartHook, so the first message already finds its handlers.
    connections_.push_back(m_cMT->MouseHover.Connect(
        [this](int16_t& b, int16_t& s, float& x, float& y) { HookHover(b, s, x, y); }));
    connections_.push_back(
        m_cMT->MouseMove.Connect([this](int16_t&, int16_t&, float& x, float& y) { HookMove(x, y); }));
    connections_.push_back(m_cMT->MouseLeave.Connect([this] { HookLeave(); }));
    m_cMT->StartHook();
}

// The defaults given here must stay equal to those in ReadProperties, since a property bag leaves
// out a value equal to its default and reading then supplies the default.
void SuperBar::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"DrawBorder", drawBorder_, false);
    PropBag.WriteProperty(u"BottomAlignment", bottomAlignment_, false);
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"BackColor", backColor_, int32_t{-1});
}

// The destructor calls this too, so each step must stand being run a second time: pointers are
// tested and then reset.
void SuperBar::UserControl_Terminate() {
    buttons_.reset();
    connections_.clear();
    if (m_cMT) {
        m_cMT->EndHook();
        m_cMT.reset();
    }
    if (tip_) {
        tip_->Delete();
        tip_.reset();
    }
    tipShown_ = false;
}

void SuperBar::SetEnabled(bool value) {
    container::UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

void SuperBar::SetBarBackColor(int32_t v) {
    backColor_ = v;
    PropertyChanged(u"BackColor");
}

void SuperBar::ResetProc() {
    hotButton_ = pressedButton_ = releaseGuard_ = 0;
    DrawBar();
}

// HorzAlign plus three times VertAlign picks one of nine groups, so (2, 2) is entry 8. The stored
// extent is as old as the last CalcAllButtonSize; pass true after changing buttons. A group
// without members gives the margin alone, 60.
int32_t SuperBar::Border(int16_t HorzAlign, int16_t VertAlign, bool ExecuteCalcAllButtonSize) {
    if (ExecuteCalcAllButtonSize)
        CalcAllButtonSize();
    if (HorzAlign < 0 || HorzAlign > 2 || VertAlign < 0 || VertAlign > 2)
        return 0;
    return extents_[static_cast<std::size_t>(HorzAlign + 3 * VertAlign)];
}

// --- layout ------------------------------------------------------------------------------------------------

void SuperBar::CalcAllButtonSize() {
    tavorin::CommonButtons& b = CommonButtons();
    const int32_t n = b.Count();
    // 3 pixels in twips, the room a separator adds before a BeginGroup button or after an
    // RGroupLine one: 45 at 15 twips to the pixel.
    const int32_t g = base::CLng(3 / fx_);
    const int32_t gap = b.Gap();
    for (int32_t i = 1; i <= n; ++i) {
        // A fixed width wins, then the present width of the hosted window, converted from pixels,
        // then a width fitted to the button. All widths must be known before advance is used
        // below.
        if (b.FixedWidth(i) >= 1) {
            b.SetWidth(i, b.FixedWidth(i));
        } else if (b.ChildHandle(i) != 0) {
            RECT wr{};
            GetWindowRect(HWND(static_cast<uint64_t>(b.ChildHandle(i))), &wr);
            b.SetWidth(i, base::CLng((wr.right - wr.left) / fx_));
        } else {
            b.SetButtonFitableWidthEx(i, false);
        }
    }
    auto advance = [&](int32_t i) { return b.LeftGap(i) + b.RightGap(i) + gap + b.Width(i); };
    for (int16_t vert = 0; vert <= 2; ++vert)
        for (int16_t horz = 0; horz <= 2; ++horz) {
            // A button aligned outside 0 to 2 belongs to no group: its Left and Top stay as they
            // were and it adds to no extent.
            auto member = [&](int32_t i) {
                return !b.Invisible(i) && b.HorzEdgeAlign(i) == horz && b.VertEdgeAlign(i) == vert;
            };
            int32_t extent = 0;
            for (int32_t i = 1; i <= n; ++i)
                if (member(i))
                    extent += advance(i) + (b.BeginGroup(i) ? g : 0) + (b.RGroupLine(i) ? g : 0);
            // advance adds a gap per button, one more than lies between them. Three buttons of 600
            // with a gap of 30 and no separators give 1890, then 1860.
            if (extent > 0)
                extent -= gap;
            extents_[static_cast<std::size_t>(horz + 3 * vert)] = extent + Margin;
            if (horz == 2) {
                // This group is measured from the right edge and walked backwards, so the last
                // button ends up outermost. Left holds the distance from the right edge to the
                // button's left side: a lone button of width 600 with no gaps gets 60 + 600 = 660.
                // RGroupLine counts before the position is taken and BeginGroup after it, the
                // mirror of the other branch.
                int32_t cursor = Margin;
                for (int32_t i = n; i >= 1; --i)
                    if (member(i)) {
                        cursor += advance(i);
                        if (b.RGroupLine(i))
                            cursor += g;
                        b.SetLeft(i, cursor - b.LeftGap(i));
                        if (b.BeginGroup(i))
                            cursor += g;
                    }
            } else {
                int32_t cursor = horz == 0 ? Margin : base::CLng(-extent / 2.0);
                for (int32_t i = 1; i <= n; ++i)
                    if (member(i)) {
                        if (b.BeginGroup(i))
                            cursor += g;
                        b.SetLeft(i, cursor + b.LeftGap(i));
                        cursor += advance(i);
                        if (b.RGroupLine(i))
                            cursor += g;
                    }
            }
            // Middle tops are offsets from the centre line, bottom ones distances from the bottom
            // edge: a height of 300 gives -150 and 360, the latter leaving the margin of 60 below
            // the button.
            for (int32_t i = 1; i <= n; ++i)
                if (member(i))
                    b.SetTop(i, vert == 0   ? Margin
                                : vert == 1 ? base::CLng(-b.Height(i) / 2.0)
                                            : b.Height(i) + Margin);
        }
}

// --- rectangle and hit test --------------------------------------------------------------------------------

RECT SuperBar::ButtonRect(int32_t i, const RECT& client) const {
    const CommonButtonRecord& b = buttons_ ? buttons_->Button(i) : EmptyCommonButton();
    const double x = static_cast<double>(fx_) * (b.Left + b.OffsetX);
    const double y = static_cast<double>(fy_) * (b.Top + b.OffsetY);
    RECT r{};
    r.left = b.HorzEdgeAlign == 1   ? base::CLng(x + (client.left + client.right) / 2.0)
             : b.HorzEdgeAlign == 2 ? base::CLng(client.right - x)
                                    : base::CLng(x);
    r.top = b.VertEdgeAlign == 1   ? base::CLng(y + (client.top + client.bottom) / 2.0)
            : b.VertEdgeAlign == 2 ? base::CLng(client.bottom - y)
                                   : base::CLng(y);
    r.right = base::CLng(static_cast<double>(fx_) * b.Width + r.left);
    r.bottom = base::CLng(static_cast<double>(fy_) * b.Height + r.top);
    return r;
}

// Repeats the placement of ButtonRect in twips and without rounding, so a change to one must be
// made in the other. The borders themselves do not count, and where buttons overlap the lowest
// index wins. Positions and widths are those of the last layout, so changed buttons need
// CalcAllButtonSize first.
int32_t SuperBar::HitTestButton(float x, float y, bool withDisabled) const {
    if (!buttons_)
        return 0;
    const double w = ScaleX(ScaleWidth(), ScaleMode(), container::vbTwips);
    const double h = ScaleY(ScaleHeight(), ScaleMode(), container::vbTwips);
    for (int32_t i = 1; i <= buttons_->Count(); ++i) {
        const CommonButtonRecord& b = buttons_->Button(i);
        if (b.Invisible || (b.Disable && !withDisabled))
            continue;
        const double tx = b.Left + b.OffsetX, ty = b.Top + b.OffsetY;
        const double left = b.HorzEdgeAlign == 1 ? w / 2 + tx : b.HorzEdgeAlign == 2 ? w - tx : tx;
        const double top = b.VertEdgeAlign == 1 ? h / 2 + ty : b.VertEdgeAlign == 2 ? h - ty : ty;
        if (left < x && x < left + b.Width && top < y && y < top + b.Height)
            return i;
    }
    return 0;
}

// --- painting
// ------------------------------------------------------------------------------------------------

void SuperBar::UserControl_Paint() {
    try {
        if (!Ambient().UserMode()) {
            const auto back = static_cast<OLE_COLOR>(mdlThemeColor::GlobalLightColor);
            if (BackColor() != back)
                SetBackColor(back);
            if (HWND wnd = hWnd()) {
                RECT rc{};
                GetClientRect(wnd, &rc);
                DrawDesignFrame(hDC(), rc);
            }
            return;
        }
        DrawBar();
    } catch (const base::ErrorInfo& e) {
        // A paint that fails fails again at the next paint: the box is shown once.
        if (paintFailed_)
            return;
        // Set before the box opens, so that a failing paint that arrives while the box is up does
        // not open another.
        paintFailed_ = true;
        ShowErrorBox(hWnd(), u"Errer Code:BarUserControl_Paint", u"绘制部件时发生异常！", e);
    }
}

// Paints the whole bar into a memory buffer and shows it with Present at the end. The mouse
// handlers call it directly, outside a paint message, to show a new hot or pressed button at once.
void SuperBar::DrawBar() {
    HWND wnd = hWnd();
    if (!wnd)
        return;
    const ClientBuffer buffer(wnd, hDC());
    HDC mem = buffer.dc();
    const RECT client = buffer.client();

    const gdi::ThemeTraits& theme = gdi::ThemeOf(mdlThemeColor::ThemeName);
    int32_t back = mdlThemeColor::GlobalLightColor;
    if (backColor_ >= 0)
        back = backColor_;
    else if (mdlThemeColor::Office2016Style)
        back = mdlThemeColor::Office2016GrayColor;
    else if (theme.Is(ThemeId::Black))
        back = LightenColor(mdlThemeColor::GlobalLightColor, 68);
    SetBkMode(mem, TRANSPARENT);
    SetBkColor(mem, static_cast<COLORREF>(back));
    // The whole client area is about to be drawn, so a pending paint request for it is withdrawn.
    ValidateRect(wnd, nullptr);

    const int32_t L = client.left, T = client.top, Rt = client.right, B = client.bottom;
    // The events get this copy, set back to mem before each one, so a handler that changes it does
    // not redirect the drawing that follows.
    HDC dc = mem;
    bool success = false;
    Events().CustomPaintBackGroundBK(dc, L, T, Rt, B, success);
    if (!success) {
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(back));
        FillRect(mem, &client, brush);
        DeleteObject(brush);
    }
    dc = mem;
    Events().AfterPaintBackGroundBK(dc, L, T, Rt, B);
    if (drawBorder_) {
        int32_t top, edge;
        if (theme.Is(ThemeId::Black)) {
            top = RGB(52, 52, 52), edge = RGB(145, 145, 145);
        } else if (theme.Is(ThemeId::Silver)) {
            top = RGB(166, 172, 179), edge = RGB(245, 246, 247);
        } else if (theme.deepBlue) {
            top = mdlThemeColor::GlobalBorderColor, edge = LightenColor(mdlThemeColor::GlobalLightColor, 38);
        } else if (theme.usesPalette) { // LEAD and SKY are taken above
            top = mdlThemeColor::GlobalDarkColor, edge = mdlThemeColor::GlobalBackColor;
        } else {
            top = RGB(114, 142, 173), edge = RGB(239, 243, 255);
        }
        if (mdlThemeColor::Office2016Style)
            edge = mdlThemeColor::Office2016GrayColor;
        auto line = [mem, L, Rt](int32_t colour, int32_t y) {
            HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour));
            HGDIOBJ old = SelectObject(mem, pen);
            MoveToEx(mem, L, y, nullptr);
            LineTo(mem, Rt, y);
            SelectObject(mem, old);
            DeleteObject(pen);
        };
        line(top, T);
        line(edge, T + 1);
        line(edge, B - 1);
    }
    dc = mem;
    std::shared_ptr<tavorin::CommonButtons> list = SharedCommonButtons();
    // Raised before the layout, so texts, widths or visibility changed by a handler already count
    // in this paint.
    Events().BeforeDrawAllButtons(dc, L, T, Rt, B, list);
    CalcAllButtonSize();
    for (int32_t i = 1; i <= CommonButtons().Count(); ++i)
        DrawButton(mem, i, client);
    buffer.Present();
}

void SuperBar::DrawButton(HDC dc, int32_t i, const RECT& client) {
    tavorin::CommonButtons& buttons = CommonButtons();
    const RECT r = ButtonRect(i, client);
    // Stored even for an invisible button. LeftMouseDown and the tips read these pixel positions,
    // so they reflect the last paint.
    buttons.SetAbsoluteLeftByPixel(i, r.left);
    buttons.SetAbsoluteTopByPixel(i, r.top);
    const HWND child(static_cast<uint64_t>(buttons.ChildHandle(i)));
    if (buttons.Invisible(i)) {
        if (child)
            ShowWindow(child, SW_HIDE);
        return;
    }
    // A hosted window takes the button's place and draws itself, so the painter is skipped. The
    // zeros in SetWindowPos are ignored because of its flags; the call only raises the window
    // above its siblings.
    if (child) {
        MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        ShowWindow(child, SW_SHOW);
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    CommonButtonPaintHost host;
    host.fx = fx_;
    host.fy = fy_;
    host.hot = hotButton_;
    host.pressed = pressedButton_;
    host.bar = true;
    host.background = [this](HDC& cdc, int32_t k, bool hot, bool pressed, int32_t l, int32_t t, int32_t rr,
                             int32_t bb, bool& success) {
        Events().CustomPaintCommonButtonBackGround(cdc, k, hot, pressed, l, t, rr, bb, success);
    };
    PaintCommonButton(dc, buttons, i, r, host);
}

// --- mouse (twips)
// -------------------------------------------------------------------------------------------

void SuperBar::SetResourceMousePointer(int32_t id) {
    SetLibraryCursor(*this, id);
}

void SuperBar::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    if (tipShown_)
        DestroyToolTipsWindow();
    Events().MouseDown(Button, Shift, X, Y);
    downButton_ = Button;
    downX_ = X;
    downY_ = Y;
    // Cleared before the hit test, so a press on free space or on a disabled button also cancels
    // an earlier one.
    pressedButton_ = 0;
    const int32_t i = HitTestButton(X, Y, false);
    if (i == 0)
        return;
    if (Button == container::vbLeftButton) {
        pressedButton_ = hotButton_ = i;
        // Drawn before the button events, so the pressed look shows while their handlers run and
        // the pixel positions read below are fresh.
        DrawBar();
        Events().CommonButtonMouseDown(Button, Shift, i);
        tavorin::CommonButtons& b = CommonButtons();
        // Builds the button's screen rectangle and the screen heights of the bar's top and bottom
        // edges. Client pixels become screen pixels first and then twips: a screen corner at pixel
        // (100, 50) with 15 twips to the pixel gives (1500, 750). Width and Height are twips
        // already and are added last.
        POINT corner{b.AbsoluteLeftByPixel(i), b.AbsoluteTopByPixel(i)};
        ClientToScreen(hWnd(), &corner);
        POINT origin{0, 0}, foot{0, base::CLng(ScaleY(ScaleHeight(), ScaleMode(), container::vbPixels))};
        ClientToScreen(hWnd(), &origin);
        ClientToScreen(hWnd(), &foot);
        const double tx = container::Screen.TwipsPerPixelX(), ty = container::Screen.TwipsPerPixelY();
        const int32_t left = base::CLng(corner.x * tx), top = base::CLng(corner.y * ty);
        std::shared_ptr<tavorin::CommonButtons> list = SharedCommonButtons();
        Events().LeftMouseDown(list, i, Shift, left, top, left + b.Width(i), top + b.Height(i),
                               base::CLng(origin.y * ty), base::CLng(foot.y * ty));
    } else if (Button == container::vbRightButton) {
        pressedButton_ = hotButton_ = i;
        DrawBar();
    }
}

void SuperBar::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    if (inContextMenu_)
        return;
    bool dontResume = false;
    Events().MouseMove(Button, Shift, X, Y, dontResume);
    if (dontResume)
        return;
    const int32_t i = HitTestButton(X, Y, false);
    if (i == hotButton_)
        return;
    if (CommonButtons().SuperLinkStyle(i))
        SetResourceMousePointer(HandCursor);
    else
        SetMousePointer(container::vbDefault);
    hotButton_ = i;
    DrawBar();
}

void SuperBar::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    upX_ = X;
    upY_ = Y;
    const int32_t r = HitTestButton(X, Y, false), p = pressedButton_;
    // releaseGuard_ is nonzero only while a release is being handled. If a click handler lets
    // messages through and the same button is released again with the press still recorded, that
    // second release is dropped here. With no press and the pointer on no button all three are 0,
    // and the method leaves without a redraw.
    if (r == p && r == releaseGuard_) {
        pressedButton_ = hotButton_ = releaseGuard_ = 0;
        return;
    }
    releaseGuard_ = r;
    if (r == p && r != 0) {
        // 4 pixels in whole twips.
        const double tolX = base::CLng(4 / fx_), tolY = base::CLng(4 / fy_);
        const bool movedAway = std::abs(upX_ - downX_) > tolX && std::abs(upY_ - downY_) > tolY;
        if (!movedAway) {
            if (Button == container::vbLeftButton) {
                Events().CommonButtonClick(r);
            } else {
                std::shared_ptr<tavorin::CommonButtons> list = SharedCommonButtons();
                Events().ControlRButtonUp(list, r);
            }
        }
    }
    // Runs after the handlers return. hotButton_ is cleared too, so the next mouse move over the
    // button sees a change and lights it again.
    pressedButton_ = releaseGuard_ = hotButton_ = 0;
    DrawBar();
}

// The double-click notice carries no position, so the button and place of the last MouseDown are
// reported. They are copied first, so handlers cannot change the stored values.
void SuperBar::UserControl_DblClick() {
    if (downButton_ != container::vbLeftButton)
        return;
    int16_t button = downButton_;
    float x = downX_, y = downY_;
    Events().DblClick(button, x, y);
}

void SuperBar::UserControl_ExitFocus() {
    if (tipShown_)
        DestroyToolTipsWindow();
}

// --- tips (pixels)
// ---------------------------------------------------------------------------------------------

void SuperBar::DestroyToolTipsWindow() {
    ReleaseCapture();
    if (tip_)
        tip_->Delete();
    tip_.reset();
    tipShown_ = false;
    tipAnchor_ = RECT{};
}

void SuperBar::HookLeave() {
    if (tipShown_)
        DestroyToolTipsWindow();
    // pressedButton_ is cleared as well, so a press followed by leaving the bar cannot end as a
    // click when the pointer comes back.
    if (hotButton_ != 0 && !inContextMenu_) {
        hotButton_ = pressedButton_ = releaseGuard_ = 0;
        DrawBar();
    }
}

void SuperBar::HookMove(float X, float Y) {
    if (!tipShown_)
        return;
    const POINT p{static_cast<LONG>(X), static_cast<LONG>(Y)};
    if (PtInRect(&tipAnchor_, p))
        return;
    if (!PointerOnTip(tip_))
        DestroyToolTipsWindow();
}

void SuperBar::HookHover(int16_t Button, int16_t Shift, float X, float Y) {
    try {
        if (tipShown_ || Button != 0)
            return;
        const int16_t m = Shift & 7;
        // Shift or Ctrl suppresses the tip; Alt alone lets it through and, further down, asks for
        // the big font.
        if ((m & (container::vbShiftMask | container::vbCtrlMask)) != 0)
            return;
        // The hook gives pixels while the hit test wants twips, hence the division. Disabled
        // buttons are included, so they too can show a tip.
        const int32_t i = HitTestButton(static_cast<float>(base::CLng(X / fx_)),
                                        static_cast<float>(base::CLng(Y / fy_)), true);
        if (i == 0)
            return;
        tavorin::CommonButtons& b = CommonButtons();
        std::u16string text = b.TipText(i);
        if (!b.Description(i).empty())
            text += u"\r\n" + b.Description(i);
        if (text.empty() || tipShown_)
            return;
        bool cancel = false;
        Events().BeforePopupButtonTips(i, cancel);
        if (cancel)
            return;
        const int32_t left = b.AbsoluteLeftByPixel(i), top = b.AbsoluteTopByPixel(i);
        const RECT anchor{left, top, left + base::CLng(b.Width(i) * fx_),
                          top + base::CLng(b.Height(i) * fy_)};
        std::u16string title;
        int32_t y;
        // y is in client pixels. The 0 goes with bottomAlignment_, where ShowToolTips subtracts
        // the tip's height and so puts it above the bar; the last case places the tip just below
        // the bar and is the only one with a title.
        if (b.TipAtBottonPosition(i)) {
            y = anchor.bottom;
        } else if (bottomAlignment_) {
            y = 0;
        } else {
            y = base::CLng(ScaleY(ScaleHeight(), ScaleMode(), container::vbPixels));
            title = b.IconText(i).empty() ? b.Caption(i) : b.IconText(i);
            if (title.ends_with(u":") || title.ends_with(u"："))
                title.pop_back();
        }
        ShowToolTips(anchor, left, y, title, text, m == container::vbAltMask);
    } catch (...) {
        // A tip that cannot be prepared is simply not shown.
        base::TraceIgnoredFailure();
    }
}

void SuperBar::ShowToolTips(const RECT& anchor, int32_t x, int32_t y, const std::u16string& title,
                            const std::u16string& text, bool bigFont) {
    if (tip_) {
        tip_->Delete();
        tip_.reset();
        container::DoEvents();
    }
    if (auto* form = dynamic_cast<container::Form*>(Parent()))
        SetForegroundWindow(form->hWnd());
    tipAnchor_ = anchor;
    tipShown_ = true;
    auto tip = std::make_shared<SuperToolTips>();
    tip->Create(hWnd());
    tip->SetTitle(title);
    tip->SetDescription(text);
    tip->SetResult(u"");
    tip->SetStyle(xToolTipsStyleConstants::xToolTipsStyleText);
    tip->SetmaxWidth(toolTipsWindowMaxWidth_);
    tip->SetBigFontMode(bigFont);
    tip->SetGeneralTextColor(mdlThemeColor::GlobalForeColor);
    tip->CalcWindowSize();
    POINT at{x, y};
    ClientToScreen(hWnd(), &at);
    if (bottomAlignment_)
        at.y -= tip->Height();
    // Flips a tip that would cross the far screen edge to the other side of its point; if that
    // goes below 0, it is pushed against the far edge, or to 0 when larger than the screen. On a
    // screen of 1920, size 300 at 1800 moves to 1500, while size 1800 at 200 would flip to -1600
    // and lands at 120.
    auto fit = [](int32_t pos, int32_t size, int32_t screen) {
        if (pos + size > screen) {
            pos -= size;
            if (pos < 0)
                pos = std::max(screen - size, 0);
        }
        return pos;
    };
    tip_ = tip;
    tip->Move(fit(at.x, tip->Width(), GetSystemMetrics(SM_CXSCREEN)),
              fit(at.y, tip->Height(), GetSystemMetrics(SM_CYSCREEN)));
}

// --- members by name
// -------------------------------------------------------------------------------------------

namespace padevents {
// In shares ownership of the list with the variant. Out does nothing, so a value a handler puts in
// that argument is not taken over.
template <>
struct Arg<std::shared_ptr<CommonButtons>> {
    static container::Variant In(const std::shared_ptr<CommonButtons>& v) {
        return container::Variant(std::shared_ptr<container::Object>(v));
    }
    static void Out(std::shared_ptr<CommonButtons>&, const container::Variant&) {}
};
} // namespace padevents

namespace {

using container::DispatchTable;
using container::Object;
using container::Variant;
using Args = std::span<Variant>;

SuperBar& S(Object& o) {
    return static_cast<SuperBar&>(o);
}
// An argument the caller left out reads as an empty variant instead of running past the span.
const Variant& A(Args a, std::size_t i) {
    static const Variant none;
    return i < a.size() ? a[i] : none;
}

template <class Getter, class Setter>
void Field(DispatchTable& t, const char16_t* name, container::DISPID id, Getter get, Setter set) {
    using Value = std::remove_cvref_t<decltype((std::declval<SuperBar&>().*get)())>;
    t.Property(
        name, id, [get](Object& o) { return Variant((S(o).*get)()); },
        [set](Object& o, const Variant& v) { (S(o).*set)(v.As<Value>()); });
}

template <class F>
void Call(DispatchTable& t, const char16_t* name, container::DISPID id, F f) {
    t.Method(name, id, [f](Object& o, Args a) {
        f(S(o), a);
        return Variant();
    });
}

DispatchTable MakeTable() {
    DispatchTable t;
    Field(t, u"ToolTipsWindowMaxWidth", 1, &SuperBar::ToolTipsWindowMaxWidth,
          &SuperBar::SetToolTipsWindowMaxWidth);
    Field(t, u"DrawBorder", 2, &SuperBar::DrawBorder, &SuperBar::SetDrawBorder);
    Field(t, u"InCommonButtonContextMenuPopping", 3, &SuperBar::InCommonButtonContextMenuPopping,
          &SuperBar::SetInCommonButtonContextMenuPopping);
    t.Property(
        u"CommonButtons", 4,
        [](Object& o) { return Variant(std::shared_ptr<Object>(S(o).SharedCommonButtons())); },
        [](Object& o, const Variant& v) {
            S(o).SetCommonButtons(std::dynamic_pointer_cast<CommonButtons>(v.ToObject()));
        });
    Call(t, u"SetAsDefaultMousePointer", 5, [](SuperBar& b, Args) { b.SetAsDefaultMousePointer(); });
    t.Property(
        u"Enabled", 6, [](Object& o) { return Variant(S(o).Enabled()); },
        [](Object& o, const Variant& v) { S(o).SetEnabled(v.ToBoolean()); });
    // 7, hWnd, is answered by every control's own interface.
    Call(t, u"Refresh", 8, [](SuperBar& b, Args) { b.Refresh(); });
    Call(t, u"ResetProc", 9, [](SuperBar& b, Args) { b.ResetProc(); });
    Call(t, u"DestroyToolTipsWindow", 10, [](SuperBar& b, Args) { b.DestroyToolTipsWindow(); });
    Field(t, u"ButtonHeight", 11, &SuperBar::ButtonHeight, &SuperBar::SetButtonHeight);
    Field(t, u"BackColor", 12, &SuperBar::BarBackColor, &SuperBar::SetBarBackColor);
    Field(t, u"BottomAlignment", 13, &SuperBar::BottomAlignment, &SuperBar::SetBottomAlignment);
    t.Method(u"Border", 14, [](Object& o, Args a) {
        return Variant(S(o).Border(static_cast<int16_t>(A(a, 0).ToLong()),
                                   static_cast<int16_t>(A(a, 1).ToLong()), A(a, 2).ToBoolean()));
    });
    // Event ids are numbered apart from member ids: 1 is both CommonButtonClick and
    // ToolTipsWindowMaxWidth. Callers may bind by number, so an id in use should not be given to
    // another entry.
    auto event = [&](const char16_t* name, container::DISPID id, auto member) {
        t.EventEntry(name, id, [member](Object& o, container::EventSink sink) {
            return padevents::Connect(S(o).Events().*member, std::move(sink));
        });
    };
    event(u"CommonButtonClick", 1, &SuperBarEvents::CommonButtonClick);
    event(u"ControlRButtonUp", 10, &SuperBarEvents::ControlRButtonUp);
    event(u"CommonButtonMouseDown", 2, &SuperBarEvents::CommonButtonMouseDown);
    event(u"LeftMouseDown", 9, &SuperBarEvents::LeftMouseDown);
    event(u"CustomPaintBackGroundBK", 3, &SuperBarEvents::CustomPaintBackGroundBK);
    event(u"AfterPaintBackGroundBK", 4, &SuperBarEvents::AfterPaintBackGroundBK);
    event(u"DblClick", 5, &SuperBarEvents::DblClick);
    event(u"MouseMove", 6, &SuperBarEvents::MouseMove);
    event(u"CustomPaintCommonButtonBackGround", 7, &SuperBarEvents::CustomPaintCommonButtonBackGround);
    event(u"MouseDown", 8, &SuperBarEvents::MouseDown);
    event(u"BeforePopupButtonTips", 11, &SuperBarEvents::BeforePopupButtonTips);
    event(u"BeforeDrawAllButtons", 12, &SuperBarEvents::BeforeDrawAllButtons);
    return t;
}

} // namespace

// One table serves all instances; it is built at the first call and lives until the program ends.
const container::DispatchTable* SuperBar::Members() const {
    static const DispatchTable table = MakeTable();
    return &table;
}

container::ClassLibrary::Class SuperBarClass() {
    return container::ClassLibrary::ControlClass<SuperBar>(u"Tavorin.SuperBar");
}

} // namespace tavorin
