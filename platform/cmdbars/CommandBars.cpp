/*
 * Keeps a frame's bars and does the window work behind them: tool bar windows stacked at the top
 * of the host, layout, host events and the drawing of the host's border and caption. CommandBars
 * owns the bars, while the shared FrameState holds the host window and a raw pointer back to the
 * frame. Changed controls report to the state, which posts one layout message or invalidates a
 * bar; during an update run it only notes them. Host events may close the frame, so code that goes
 * on after one holds the state by shared pointer and tests the frame pointer again.
 */
#include "platform/cmdbars/CommandBars.h"
#include "platform/base/IgnoredFailure.h"

#include <algorithm>
#include <cstring>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/base/Text.h"
#include "platform/cmdbars/Internal.h"

namespace cmdbars {

// --- options, context menus, paint manager ----------------------------------------

CommandBarsOptions::CommandBarsOptions() : font_(std::make_shared<container::StdFont>()) {
    font_->SetName(u"宋体");
    font_->SetSize(9);
    font_->SetCharset(134);
}

CommandBar& ContextMenus::Add(int32_t id, std::u16string_view caption) {
    menus_.push_back(std::make_unique<CommandBar>(frame_, BarKind::Popup, caption, id));
    return *menus_.back();
}

CommandBar& ContextMenus::Item(int32_t index) const {
    if (index < 1 || index > Count()) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range");
    }
    return *menus_[static_cast<std::size_t>(index - 1)];
}

// Colours are cached in palette_, so a changed skin shows only after this call takes them anew and
// repaints.
void PaintManager::RefreshMetrics() {
    palette_ = SkinPalette();
    if (auto state = detail::StateOfFrame(frame_)) {
        state->Repaint();
    }
}

// --- the frame -------------------------------------------------------------------------

CommandBars::CommandBars() : state_(std::make_shared<detail::FrameState>(*this)) {
    paint_.palette_ = SkinPalette();
}

CommandBars::~CommandBars() {
    // Other code may still share the state after the frame is gone. Close clears its pointer to
    // the frame while the bars it walks still exist.
    state_->Close();
}

void CommandBars::AttachToWindow(HWND hwnd) {
    state_->Attach(hwnd);
}

HWND CommandBars::Window() const {
    return state_->Host();
}

CommandBar& CommandBars::Add(std::u16string_view name, int32_t position) {
    // Any position other than xtpBarPopup makes a tool bar. The bar's id stays 0 until SetBarID.
    BarKind kind = position == xtpBarPopup ? BarKind::Popup : BarKind::ToolBar;
    bars_.push_back(std::make_unique<CommandBar>(*this, kind, name, 0));
    CommandBar& bar = *bars_.back();
    if (kind == BarKind::ToolBar) {
        state_->ToolBarAdded(bar);
    }
    return bar;
}

CommandBar& CommandBars::Item(int32_t index) const {
    if (index < 1 || index > Count()) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range");
    }
    return *bars_[static_cast<std::size_t>(index - 1)];
}

// The control comes back with id 0, no caption and no parent; the caller puts it on a list. One
// made as a submenu entry has no bar of its own here, so CommandBar() is null until SetCommandBar.
std::unique_ptr<CommandBarControl> CommandBars::CreateControl(std::u16string_view className) {
    static constexpr std::pair<std::u16string_view, ControlType> kClasses[] = {
        {u"CXTPControlButton", ControlType::Button},
        {u"CXTPControlPopup", ControlType::Popup},
        {u"CXTPControlComboBox", ControlType::ComboBox},
        {u"CXTPControlLabel", ControlType::Label},
        {u"CXTPControlColorSelector", ControlType::ColorSelector},
        {u"CXTPControlScrollBar", ControlType::ScrollBar},
        {u"CXTPControlProgress", ControlType::Progress},
    };
    for (const auto& [name, type] : kClasses) {
        if (base::EqualsNoCase(name, className)) {
            return std::make_unique<CommandBarControl>(type, 0, u"");
        }
    }
    throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
}

CommandBarControl* CommandBars::FindControl(ControlType type, int32_t id) const {
    // Two passes over the same list, so a control on a tool bar wins over one of the same type and
    // id on a popup bar, whatever the order the bars were added in. Context menus come last.
    // Hidden controls are found too.
    for (BarKind kind : {BarKind::ToolBar, BarKind::Popup}) {
        for (const auto& bar : bars_) {
            if (bar->Kind() != kind) {
                continue;
            }
            if (auto* c = bar->FindControl(type, id, false, true)) {
                return c;
            }
        }
    }
    for (int32_t i = 1; i <= menus_.Count(); ++i) {
        if (auto* c = menus_.Item(i).FindControl(type, id, false, true)) {
            return c;
        }
    }
    return nullptr;
}

void CommandBars::RecalcLayout() {
    state_->Layout(true);
}

void CommandBars::GetClientRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
    left = top = right = bottom = 0;
    HWND host = state_->Host();
    if (!IsWindow(host)) {
        return;
    }
    // A layout still waiting in the message queue is done now; otherwise the height of the bars
    // could be out of date.
    state_->FlushLayout();
    RECT c;
    ::GetClientRect(host, &c);
    auto twips = [](int pixels, base::Axis axis) {
        return static_cast<int32_t>(base::PixelsToTwips(pixels, axis));
    };
    left = twips(c.left, base::Axis::X);
    // The limit keeps top from passing bottom when the bars are taller than the client area. At 96
    // pixels an inch, 50 pixels of bars give a top of 750 twips.
    top = twips(std::min(c.bottom, c.top + state_->BarsHeight()), base::Axis::Y);
    right = twips(c.right, base::Axis::X);
    bottom = twips(c.bottom, base::Axis::Y);
}

namespace detail {

// Null once the state is no longer live, so callers need one test. The shared pointer keeps the
// state in being while they use it, even if the frame is closed meanwhile.
std::shared_ptr<FrameState> StateOfFrame(const CommandBars& frame) {
    return frame.state_ && frame.state_->Live() ? frame.state_ : nullptr;
}

// --- the frame's state -------------------------------------------------------------------

namespace {

constexpr UINT kLayoutMessage = WM_APP + 0x3C1;

// A window whose outer size equals its client size has no border or caption to draw.
bool HasFrame(HWND hwnd) {
    RECT w, c;
    if (!GetWindowRect(hwnd, &w) || !::GetClientRect(hwnd, &c)) {
        return false;
    }
    return w.Width() != c.Width() || w.Height() != c.Height();
}

// Kind 0 is a cross, 1 a box, anything else a bar at the bottom. The glyph is inset by a quarter
// of the width: 4 pixels in a rectangle 19 wide. Strokes are doubled by a second line one pixel
// off, and a maximized window gets a smaller box.
void DrawGlyph(HDC dc, RECT r, int kind, COLORREF color, bool maximized) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    int m = r.Width() / 4;
    int l = r.left + m, t = r.top + m, rr = r.right - m, b = r.bottom - m;
    auto line = [&](int x1, int y1, int x2, int y2) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    };
    if (kind == 0) {
        line(l, t, rr, b);
        line(l + 1, t, rr + 1, b);
        line(rr - 1, t, l - 1, b);
        line(rr, t, l, b);
    } else if (kind == 1) {
        if (maximized) {
            l += 2;
            b -= 2;
        }
        line(l, t, rr, t);
        line(l, t + 1, rr, t + 1);
        line(l, t, l, b);
        line(rr - 1, t, rr - 1, b);
        line(l, b - 1, rr, b - 1);
    } else {
        line(l, b - 2, rr - 2, b - 2);
        line(l, b - 1, rr - 2, b - 1);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

FrameState::FrameState(CommandBars& frame) : frame_(&frame) {}

FrameState::~FrameState() {
    if (font_) {
        DeleteObject(font_);
    }
}

// Ends the link to the host and the frame; a second call returns at once. It uses
// shared_from_this, so a shared pointer must still own the state when it runs.
void FrameState::Close() {
    if (!frame_) {
        return;
    }
    KeyboardFrames(shared_from_this(), false);
    HideTip();
    hostLink_.Reset();
    for (const auto& bar : frame_->bars_) {
        if (IsWindow(bar->hwnd_)) {
            user::RemoveWindowSlot(bar->hwnd_, "cmdbars.toolbar");
            DestroyWindow(bar->hwnd_);
        }
        // Cleared so that the bar's destructor does not act on a handle that Windows may have
        // given to another window.
        bar->hwnd_ = HWND{};
    }
    host_ = HWND{};
    // From here on, methods that test frame_ return early, including for callers that still share
    // the state.
    frame_ = nullptr;
}

// Moves the bars to another host: the old link and windows go first, then new windows are made and
// laid out. A value that is not a window just detaches.
void FrameState::Attach(HWND host) {
    if (!frame_ || host == host_) {
        return;
    }
    KeyboardFrames(shared_from_this(), false);
    hostLink_.Reset();
    for (const auto& bar : frame_->bars_) {
        if (IsWindow(bar->hwnd_)) {
            DestroyWindow(bar->hwnd_);
        }
        bar->hwnd_ = HWND{};
    }
    host_ = IsWindow(host) ? host : HWND{};
    barsHeight_ = 0;
    if (!host_) {
        return;
    }
    EnsureClasses();
    // The state holds the link to this handler; a shared pointer captured here would keep the
    // state alive for as long as the handler exists.
    std::weak_ptr<FrameState> weak = weak_from_this();
    hostLink_ = user::Subclass(host_, [weak](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        std::shared_ptr<FrameState> s = weak.lock();
        bool live = s && s->Live();
        switch (m) {
        case WM_SIZE: {
            // The host handles its new size first. Minimizing is left out, as there is no useful
            // client area to lay out then.
            LRESULT r = DefSubclassProc(h, m, w, l);
            if (live && w != SIZE_MINIMIZED) {
                s->Layout(true);
            }
            return r;
        }
        case WM_NCPAINT:
            if (live && HasFrame(h)) {
                // Returning without the default procedure keeps the standard frame from being
                // drawn over this one.
                s->DrawHostFrame();
                return 0;
            }
            break;
        case WM_NCACTIVATE:
        case WM_SETTEXT: {
            // Default handling can paint the standard caption, so the frame is drawn after it.
            // Live() is asked again because that handling may run other code.
            LRESULT r = DefSubclassProc(h, m, w, l);
            if (live && s->Live() && HasFrame(h)) {
                s->DrawHostFrame();
            }
            return r;
        }
        case WM_DESTROY:
            if (live) {
                KeyboardFrames(s, false);
                HideTip();
                // The handle is about to become invalid. Clearing it also lets a later Attach
                // accept a new host.
                s->host_ = HWND{};
            }
            break;
        default:
            break;
        }
        return DefSubclassProc(h, m, w, l);
    });
    for (const auto& bar : frame_->bars_) {
        if (bar->Kind() == BarKind::ToolBar) {
            bar->hwnd_ = CreateToolBarWindow(host_, *bar, shared_from_this());
        }
    }
    KeyboardFrames(shared_from_this(), true);
    Layout(true);
    Repaint();
}

// Returns a cached font and rebuilds it when the frame's font differs in a compared field. The old
// handle is deleted then, so callers should ask again and not keep it.
HFONT FrameState::Font() {
    LOGFONTW lf = frame_ ? frame_->Options().Font().ToLogFont() : LOGFONTW{};
    bool same = font_ && lf.lfHeight == fontSpec_.lfHeight && lf.lfWeight == fontSpec_.lfWeight &&
                lf.lfItalic == fontSpec_.lfItalic && lf.lfUnderline == fontSpec_.lfUnderline &&
                lf.lfCharSet == fontSpec_.lfCharSet &&
                std::memcmp(lf.lfFaceName, fontSpec_.lfFaceName, sizeof lf.lfFaceName) == 0;
    if (!same) {
        if (font_) {
            DeleteObject(font_);
        }
        font_ = CreateFontIndirectW(&lf);
        fontSpec_ = lf;
    }
    return font_;
}

void FrameState::ToolBarAdded(CommandBar& bar) {
    // Without a host no window is made yet; Attach makes one for each tool bar already in the
    // list.
    if (!frame_ || !host_) {
        return;
    }
    bar.hwnd_ = CreateToolBarWindow(host_, bar, shared_from_this());
    RequestLayout();
}

void FrameState::Layout(bool notify) {
    // Lowered first, so a message still in the queue finds nothing to do, and a change made during
    // the resize event can post a new one.
    layoutPosted_ = false;
    if (!frame_ || !IsWindow(host_)) {
        return;
    }
    RECT c;
    ::GetClientRect(host_, &c);
    int y = 0;
    for (const auto& bar : frame_->bars_) {
        HWND h = bar->hwnd_;
        if (bar->Kind() != BarKind::ToolBar || !IsWindow(h)) {
            continue;
        }
        int height = bar->Visible() ? LayoutToolBar(h, c.Width()) : 0;
        // Bars stack downwards and hidden ones take no room: heights of 26, 0 and 24 put the shown
        // bars at 0 and 26 and make barsHeight_ 50.
        if (height > 0) {
            SetWindowPos(h, HWND{}, 0, y, c.Width(), height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            InvalidateRect(h, nullptr, FALSE);
            y += height;
        } else {
            ShowWindow(h, SW_HIDE);
        }
    }
    // Stored before the resize event, since the host may ask GetClientRect for the space left
    // while handling it.
    barsHeight_ = y;
    if (notify) {
        RaiseResize();
    }
}

void FrameState::RaiseResize() {
    if (!frame_) {
        return;
    }
    // The host lays its window out here; what fails there is its own affair
    // and leaves the bars as they are.
    try {
        frame_->Resize();
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
}

void FrameState::FlushLayout() {
    if (layoutPosted_) {
        PostedLayout();
    }
}

void FrameState::PostedLayout() {
    if (!layoutPosted_) {
        return;
    }
    // The host hears of a posted layout only if the total height changed; moving controls within
    // the same height leaves its client space as it was.
    int before = barsHeight_;
    Layout(false);
    if (before != barsHeight_) {
        RaiseResize();
    }
}

// Many changes in a row share one message, as the flag stays up until Layout runs. The first bar
// with a window can receive it, because Layout goes through the whole list. If posting fails the
// flag stays down and the next change tries again.
void FrameState::RequestLayout() {
    if (layoutPosted_ || !frame_) {
        return;
    }
    for (const auto& bar : frame_->bars_) {
        if (IsWindow(bar->hwnd_)) {
            layoutPosted_ = PostMessageW(bar->hwnd_, kLayoutMessage, 0, 0) != FALSE;
            return;
        }
    }
}

UINT FrameState::LayoutMessage() {
    return kLayoutMessage;
}

void FrameState::ControlChanged(CommandBarControl& control, bool layout) {
    // While the host's update event runs, changes are only noted. RunUpdate hands them to its
    // caller as one result, which avoids a layout for every property set.
    if (updating_) {
        changed_ = true;
        layoutChanged_ = layoutChanged_ || layout;
        return;
    }
    CommandBar* bar = control.Parent();
    if (!bar || bar->Kind() != BarKind::ToolBar || !IsWindow(bar->hwnd_)) {
        return;
    }
    if (layout) {
        RequestLayout();
    } else {
        InvalidateRect(bar->hwnd_, nullptr, FALSE);
    }
}

// Raises the update event for the controls of a bar and, when recursive, of the bars its submenu
// entries open. Runs can nest; the outermost one clears the notes and reports them, so an inner
// run does not lose changes seen before it.
UpdateResult FrameState::RunUpdate(CommandBar& bar, bool recursive) {
    std::shared_ptr<FrameState> keep = shared_from_this();
    ++updating_;
    if (updating_ == 1) {
        changed_ = layoutChanged_ = false;
    }
    std::vector<CommandBar*> bars{&bar};
    // The list grows while it is walked, hence the index and not an iterator. A bar already in it
    // is not added again, so submenus that lead back to each other still come to an end.
    for (std::size_t i = 0; i < bars.size() && frame_; ++i) {
        // A copy of the pointers, because a handler may add controls and so invalidate iterators
        // into the bar's list.
        std::vector<CommandBarControl*> controls;
        for (const auto& c : bars[i]->Controls()) {
            controls.push_back(c.get());
        }
        for (CommandBarControl* c : controls) {
            if (!frame_) {
                break;
            }
            frame_->Update(*c);
            // frame_ is tested before the control is touched again: closing the frame in the event
            // may have taken the control with it.
            if (recursive && frame_ && c->CommandBar() &&
                std::find(bars.begin(), bars.end(), c->CommandBar()) == bars.end()) {
                bars.push_back(c->CommandBar());
            }
        }
    }
    --updating_;
    UpdateResult r;
    if (updating_ == 0) {
        r.changed = changed_;
        r.layout = layoutChanged_;
    }
    return r;
}

// False means the frame was closed before or during the event; the caller must then not use the
// control or its bar.
bool FrameState::RaiseExecute(CommandBarControl& control) {
    std::shared_ptr<FrameState> keep = shared_from_this();
    if (!frame_) {
        return false;
    }
    HideTip();
    frame_->Execute(control);
    return frame_ != nullptr;
}

void FrameState::Repaint() {
    if (!frame_ || !IsWindow(host_)) {
        return;
    }
    for (const auto& bar : frame_->bars_) {
        if (IsWindow(bar->hwnd_)) {
            InvalidateRect(bar->hwnd_, nullptr, FALSE);
        }
    }
    // RDW_FRAME makes Windows send WM_NCPAINT, which the host handler answers with DrawHostFrame.
    // Invalidating the bars alone would leave the border and caption in the old colours.
    RedrawWindow(host_, nullptr, HRGN{}, RDW_INVALIDATE | RDW_FRAME);
}

void FrameState::DrawHostFrame() {
    if (!frame_ || !IsWindow(host_)) {
        return;
    }
    RECT wr, cr;
    GetWindowRect(host_, &wr);
    ::GetClientRect(host_, &cr);
    POINT origin{0, 0};
    ClientToScreen(host_, &origin);
    int width = wr.Width(), height = wr.Height();
    // A window DC counts from the window's top left corner, so the client origin is made relative
    // to it. A 400 by 300 window with a 384 by 261 client area at 8, 31 has right and bottom
    // borders of 8.
    int left = origin.x - wr.left, top = origin.y - wr.top;
    int right = width - left - cr.Width(), bottom = height - top - cr.Height();
    LONG_PTR style = GetWindowLongPtrW(host_, GWL_STYLE);
    // WS_CAPTION is two bits, so both must be set. The top border is taken to be as thick as the
    // left one: 31 above the client area and 8 beside it leave a caption of 23.
    int caption = (style & WS_CAPTION) == WS_CAPTION ? std::max(0, top - left) : 0;
    const Palette& p = frame_->PaintManager().Colors();
    HDC dc = GetWindowDC(host_);
    if (!dc) {
        return;
    }
    FillSolid(dc, {0, 0, width, top}, p.frameBorder);
    FillSolid(dc, {0, top, left, height}, p.frameBorder);
    FillSolid(dc, {width - right, top, width, height}, p.frameBorder);
    FillSolid(dc, {left, height - bottom, width - right, height}, p.frameBorder);
    if (caption > 0) {
        RECT band{left, top - caption, width - right, top};
        FillSolid(dc, band, p.captionBack);
        bool active = GetActiveWindow() == host_;
        COLORREF ink = active ? p.captionText : Mix(p.captionText, p.captionBack, 45);
        // The caption buttons where the window layer hit-tests them.
        int size = caption - 4, by = top - caption + 2;
        int x = width - right - 2;
        RECT close = RECT::FromSize(x - size, by, size, size), max{}, min{};
        if (style & WS_SYSMENU) {
            DrawGlyph(dc, close, 0, ink, false);
            // Either box style brings both glyphs, so min is empty only when neither is set; the
            // text limit below relies on that.
            if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                max = RECT::FromSize(close.left - 2 - size, by, size, size);
                min = RECT::FromSize(max.left - size, by, size, size);
                DrawGlyph(dc, max, 1, ink, (style & WS_MAXIMIZE) != 0);
                DrawGlyph(dc, min, 2, ink, false);
            }
        }
        std::u16string title(static_cast<std::size_t>(std::max(0, GetWindowTextLengthW(host_))), u'\0');
        if (!title.empty()) {
            // The count includes the terminating null, hence one more than the length; that null
            // lands on the string's own terminator.
            GetWindowTextW(host_, title.data(), static_cast<int>(title.size()) + 1);
        }
        LOGFONTW lf = frame_->Options().Font().ToLogFont();
        lf.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirectW(&lf);
        // The title ends 4 pixels before the leftmost button, at 327 in the example above, or
        // before the band's edge when there are no buttons.
        int textRight = (style & WS_SYSMENU) ? ((min.IsEmpty() ? close.left : min.left) - 4) : band.right - 4;
        DrawLabel(dc, bold, title, {band.left + 6, band.top, textRight, band.bottom}, ink, DT_LEFT, false);
        DeleteObject(bold);
    }
    ReleaseDC(host_, dc);
}

} // namespace detail

} // namespace cmdbars
