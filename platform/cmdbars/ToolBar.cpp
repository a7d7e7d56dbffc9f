// The tool bar window: layout, painting, the mouse, tips, combo boxes, and
// the keyboard of the frames (Alt, access letters, key tips).
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/cmdbars/Internal.h"
#include "platform/controls/Controls.h"

namespace cmdbars::detail {

// The number of popup menus running on this thread, kept by RunPopupWindows and read by KeyHook.
thread_local int menusOpen = 0;

namespace {

constexpr std::string_view kSlot = "cmdbars.toolbar";
constexpr int kPad = 3;       // inside a button, around its image and text
constexpr int kTextPad = 4;   // left and right of a caption
constexpr int kSeparator = 8; // the room of a group's separator
constexpr int kMargin = 2;    // around the rows
// For combo boxes, scroll bars and progress bars that set no width of their own.
constexpr int kDefaultWidth = 100;
constexpr UINT_PTR kUpdateTimer = 1;
constexpr UINT kUpdateEvery = 250; // ms
constexpr int kThumb = 8;

// A visible control and its place in the bar's client area. Layout rebuilds the list of these, so
// neither an index nor a rectangle may be kept across it. The bar owns the control.
struct Placed {
    CommandBarControl* control = nullptr;
    RECT rect{};
    RECT separator{}; // empty when none
};

// Tells by type alone whether the mouse or a key can work the control; whether it is enabled is
// for the caller to test.
bool Clickable(const CommandBarControl& c) {
    return c.Type() == ControlType::Button || c.Type() == ControlType::Popup ||
           (c.Type() == ControlType::ScrollBar && c.ScrollBarStyle() == ScrollBarStyle::Slider);
}

// The state behind one tool bar window, kept with the window. Handle receives the messages; Layout
// fills items, which Paint, HitItem and Mouse then go by. Painting, measuring and the mouse use
// live, so it must be set before any of them runs: Handle, LayoutToolBar and ComboEnter each set
// it and put the former value back.
struct ToolBar {
    explicit ToolBar(HWND h) : hwnd(h) {}
    ~ToolBar() {
        if (fieldBrush) {
            DeleteObject(fieldBrush);
        }
    }
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l);

    int Layout(int width);
    SIZE Measure(const CommandBarControl& c, HFONT font, int rowHeight) const;
    void SyncCombos();
    void SyncCombo(CommandBarControl& c, HWND combo);
    void Paint();
    void PaintItem(HDC dc, const Placed& p, int index, HFONT font, const Palette& pal, bool cues);
    int HitItem(POINT p) const;
    // Leaves half a thumb free at each end so the thumb stays inside the control: a slider 100
    // wide has a track of 92. Painting and dragging share this rectangle and so agree on
    // positions.
    RECT SliderTrack(const RECT& r) const {
        return {r.left + kThumb / 2, r.top, r.right - kThumb / 2, r.bottom};
    }
    void SlideTo(int x);
    void Mouse(UINT msg, POINT p);
    void ComboCommand(HWND combo, WORD code);
    void ComboEnter(HWND combo);
    // Puts the control's text back into the box, dropping what was typed.
    void ComboEscape(HWND combo);
    CommandBarControl* ControlOfCombo(HWND combo) const;

    HWND hwnd;
    CommandBar* bar = nullptr;
    // Weak, so that the window does not keep its frame's state alive.
    std::weak_ptr<FrameState> frame;
    std::shared_ptr<FrameState> live; // held for the length of one message
    std::vector<Placed> items;
    int width = 0, height = 0, rowHeight = 0;
    // Indexes into items, -1 for none. A press sets either pressed, for a button, or sliding, for
    // a slider.
    int hot = -1, pressed = -1, sliding = -1;
    bool tracking = false;
    // The box made for each combo control. A box whose control is no longer shown is hidden and
    // kept, not destroyed.
    std::map<CommandBarControl*, HWND> combos;
    // The hooks on the boxes' edit fields, held here by box for as long as they are to work.
    std::map<HWND, user::Subclass> editLinks;
    HBRUSH fieldBrush;
    COLORREF fieldColor = CLR_INVALID;
};

std::shared_ptr<ToolBar> ToolBarOf(HWND hwnd) {
    return StateOf<ToolBar>(hwnd, kSlot);
}

// A width set on the control is taken as it is, and only without one is the content measured.
// Apart from combo boxes, heights are held to 2 less than the row.
SIZE ToolBar::Measure(const CommandBarControl& c, HFONT font, int rh) const {
    int full = rh - 2;
    switch (c.Type()) {
    case ControlType::ComboBox: {
        SIZE t = TextSize(font, u"Ag");
        return {c.Width() > 0 ? c.Width() : kDefaultWidth, t.cy + 6};
    }
    case ControlType::Label: {
        SIZE t = TextSize(font, c.Caption());
        return {c.Width() > 0 ? c.Width() : t.cx + 2 * kTextPad, full};
    }
    case ControlType::ScrollBar:
        return {c.Width() > 0 ? c.Width() : kDefaultWidth, full};
    case ControlType::Progress:
        return {c.Width() > 0 ? c.Width() : kDefaultWidth, std::min(full, c.Height() > 0 ? c.Height() : 10)};
    default: {
        const gdi::Bitmap* image = live->Frame().Icons().Image(c.IconId());
        ButtonStyle style = c.Style();
        bool showImage = image && style != ButtonStyle::Caption;
        // A button in Icon style without an image falls back to its caption, so it does not come
        // out blank. PaintItem repeats this test and must stay in step with it.
        bool showText = style == ButtonStyle::Caption || style == ButtonStyle::IconAndCaption ||
                        (style == ButtonStyle::Automatic && !image) || (style == ButtonStyle::Icon && !image);
        int w = 2 * kPad;
        if (showImage) {
            w += image->Width();
        }
        if (showText) {
            // Beside an image the caption needs one gap, alone it needs padding on both sides. An
            // image 16 wide with text 40 wide gives 6 + 16 + 40 + 4 = 66; the text alone gives 6 +
            // 40 + 8 = 54.
            w += TextSize(font, c.Caption()).cx + (showImage ? kTextPad : 2 * kTextPad);
        }
        if (c.Type() == ControlType::Popup) {
            // Room for the down arrow; PaintItem takes the same 10 off the right.
            w += 10;
        }
        if (c.Width() > 0) {
            w = c.Width();
        }
        return {w, c.Height() > 0 ? std::min(full, c.Height()) : full};
    }
    }
}

// Places the visible controls from left to right, starting a new row when the next one does not
// fit, and returns the height needed. It also brings the combo box windows to their new places.
int ToolBar::Layout(int w) {
    width = w;
    HFONT font = live->Font();
    SIZE t = TextSize(font, u"Ag");
    // At least 16 + 6 + 2 = 24; text 16 high gives 26.
    rowHeight = std::max(16 + 2 * kPad + 2, static_cast<int>(t.cy) + 10);
    items.clear();
    int x = kMargin, y = kMargin;
    bool rowEmpty = true;
    for (const auto& owned : bar->Controls()) {
        CommandBarControl& c = *owned;
        if (!c.Visible()) {
            continue;
        }
        SIZE s = Measure(c, font, rowHeight);
        bool separator = c.BeginGroup() && !rowEmpty;
        int need = (separator ? kSeparator : 0) + s.cx;
        // The first control is placed even when it is too wide, so a row cannot stay empty. With w
        // 200 and x 150, a control 48 wide just fits, as 198 is not above 198; with a separator it
        // needs 56 and wraps. The separator is then dropped, since the row break already parts the
        // groups.
        if (!rowEmpty && x + need > w - kMargin) {
            x = kMargin;
            y += rowHeight;
            separator = false;
        }
        Placed p;
        p.control = &c;
        if (separator) {
            p.separator = {x + kSeparator / 2 - 1, y + 3, x + kSeparator / 2, y + rowHeight - 3};
            x += kSeparator;
        }
        p.rect = RECT::FromSize(x, y + (rowHeight - s.cy) / 2, s.cx, s.cy);
        x += s.cx + 1;
        rowEmpty = false;
        items.push_back(p);
    }
    // The extra pixel is for the border line that Paint draws along the bottom. A bar with nothing
    // visible has height 0.
    height = items.empty() ? 0 : y + rowHeight + kMargin + 1;
    if (hot >= static_cast<int>(items.size())) {
        hot = -1;
    }
    // The items were rebuilt, so a press or drag under way could now point at another control and
    // is given up.
    pressed = sliding = -1;
    SyncCombos();
    return height;
}

CommandBarControl* ToolBar::ControlOfCombo(HWND combo) const {
    for (const auto& [c, h] : combos) {
        if (h == combo) {
            return c;
        }
    }
    return nullptr;
}

// Brings the box in line with its control. The list is compared first and refilled only on a
// difference, because this runs after each reported change and a reset would clear the box's
// selection.
void ToolBar::SyncCombo(CommandBarControl& c, HWND combo) {
    int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    bool same = n == c.ListCount();
    for (int i = 0; same && i < n; ++i) {
        int len = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
        // The message also writes a closing null, which lands on the terminator the string already
        // has room for. A failed length query gives a negative number, hence the max.
        std::u16string item(static_cast<std::size_t>(std::max(0, len)), u'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), PointerParam(item.data()));
        same = item == c.Items()[static_cast<std::size_t>(i)];
    }
    if (!same) {
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        for (const auto& item : c.Items()) {
            SendMessageW(combo, CB_ADDSTRING, 0, PointerParam(item.c_str()));
        }
    }
    HWND focus = GetFocus();
    // While the user types in the box or has its list open, the text is left alone, or an update
    // would wipe out the input.
    bool editing = focus == combo || IsChild(combo, focus) || SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0);
    if (!editing && GetWindowTextOf(combo) != c.Text()) {
        SetWindowTextW(combo, c.Text().c_str());
    }
    EnableWindow(combo, c.Enabled());
}

// Makes boxes that do not exist yet, moves and refreshes those in items, and hides the rest.
void ToolBar::SyncCombos() {
    HFONT font = live->Font();
    std::vector<CommandBarControl*> shown;
    for (const Placed& p : items) {
        CommandBarControl& c = *p.control;
        if (c.Type() != ControlType::ComboBox) {
            continue;
        }
        shown.push_back(&c);
        HWND& combo = combos[&c];
        // True for a control seen for the first time, whose entry was just added with no window,
        // and for a box that has since been destroyed.
        if (!IsWindow(combo)) {
            // For a drop-down combo box the height covers the opened list as well, so 240 limits
            // the list and not the closed field.
            combo = CreateWindowExW(0, WC_COMBOBOX, u"", WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN,
                                    p.rect.left, p.rect.top, p.rect.Width(), 240, hwnd, ChildId(c.Id()),
                                    HINSTANCE{}, nullptr);
            HWND edit = GetWindow(combo, GW_CHILD);
            if (edit) {
                // The hook keeps the window handle and not this object, and looks the object up
                // again when a key comes, since the tool bar may be gone by then.
                HWND self = hwnd;
                // The window that had the keyboard before the box took it:
                // Enter and Escape end the typing and hand the keyboard back.
                auto before = std::make_shared<HWND>();
                editLinks[combo] =
                    user::Subclass(edit, [self, combo, before](HWND h, UINT m, WPARAM w, LPARAM l) {
                        // For this message w is the window losing the focus. Moves within the box
                        // are not recorded, or Enter would hand the keyboard back to the box
                        // itself.
                        if (m == WM_SETFOCUS) {
                            HWND from = HwndFromParam(w);
                            if (from && from != combo && !IsChild(combo, from)) {
                                *before = from;
                            }
                        }
                        // Each key arrives twice, as a key press and as a character. The press
                        // does the work; the character is matched just to be swallowed, as a
                        // single-line edit field would beep at it.
                        const bool enter = (m == WM_KEYDOWN && w == static_cast<WPARAM>(VK_RETURN)) ||
                                           (m == WM_CHAR && w == static_cast<WPARAM>(u'\r'));
                        const bool escape = (m == WM_KEYDOWN && w == static_cast<WPARAM>(VK_ESCAPE)) ||
                                            (m == WM_CHAR && w == static_cast<WPARAM>(0x1B));
                        if ((enter || escape) && !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
                            if (m == WM_KEYDOWN) {
                                // Copied before the execute, which may destroy the box.
                                HWND back = *before;
                                if (auto tb = ToolBarOf(self)) {
                                    if (enter) {
                                        tb->ComboEnter(combo);
                                    } else {
                                        tb->ComboEscape(combo);
                                    }
                                }
                                // The execute may have closed the window.
                                if (IsWindow(combo) && GetFocus() == h) {
                                    // Moves the focus only if it is still in the field, so a focus
                                    // set by the execute is respected. Without a former window the
                                    // top-level window gets it.
                                    SetFocus(IsWindow(back) ? back : GetAncestor(self, GA_ROOT));
                                }
                            }
                            return LRESULT{0};
                        }
                        if (enter && m == WM_KEYDOWN) {
                            // Enter in the open list chooses its entry (the
                            // execute comes with the choice) and ends the
                            // typing as Enter in the field does.
                            HWND back = *before;
                            LRESULT r = DefSubclassProc(h, m, w, l);
                            if (IsWindow(combo) && GetFocus() == h && !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
                                SetFocus(IsWindow(back) ? back : GetAncestor(self, GA_ROOT));
                            }
                            return r;
                        }
                        return DefSubclassProc(h, m, w, l);
                    });
            }
        }
        SendMessageW(combo, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
        MoveWindow(combo, p.rect.left, p.rect.top, p.rect.Width(), 240, TRUE);
        ShowWindow(combo, SW_SHOWNA);
        SyncCombo(c, combo);
    }
    for (auto& [c, h] : combos) {
        if (std::find(shown.begin(), shown.end(), c) == shown.end() && IsWindow(h)) {
            ShowWindow(h, SW_HIDE);
        }
    }
}

// Gives -1 for the gaps between items, the separators and the free part of the bar.
int ToolBar::HitItem(POINT p) const {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[static_cast<std::size_t>(i)].rect.Contains(p)) {
            return i;
        }
    }
    return -1;
}

void ToolBar::PaintItem(HDC dc, const Placed& p, int index, HFONT font, const Palette& pal, bool cues) {
    CommandBarControl& c = *p.control;
    RECT r = p.rect;
    bool enabled = c.Enabled();
    COLORREF ink = enabled ? pal.text : pal.disabledText;
    switch (c.Type()) {
    case ControlType::ComboBox:
        return; // its own window
    case ControlType::Label:
        DrawLabel(dc, font, c.Caption(), {r.left + kTextPad, r.top, r.right, r.bottom}, ink, DT_LEFT, cues);
        return;
    case ControlType::Progress: {
        FillSolid(dc, r, pal.track);
        // At least 1, so that equal limits do not divide by zero.
        int span = std::max(1, c.Max() - c.Min());
        RECT fill = r;
        // Multiplied in 64 bits before dividing, so large ranges do not overflow. A bar 200 wide
        // with range 0 to 80 and position 20 is filled 200 * 20 / 80 = 50 pixels.
        fill.right = r.left + static_cast<int>(static_cast<int64_t>(r.Width()) * (c.Pos() - c.Min()) / span);
        FillSolid(dc, fill, pal.progress);
        FrameSolid(dc, r, pal.barBorder);
        return;
    }
    case ControlType::ScrollBar: {
        RECT track = SliderTrack(r);
        int cy = r.top + r.Height() / 2;
        FillSolid(dc, {track.left, cy - 2, track.right, cy + 2}, pal.track);
        FrameSolid(dc, {track.left, cy - 2, track.right, cy + 2}, pal.separator);
        int span = std::max(1, c.Max() - c.Min());
        // The inverse of the mapping in SlideTo; x is the middle of the thumb.
        int x =
            track.left + static_cast<int>(static_cast<int64_t>(track.Width()) * (c.Pos() - c.Min()) / span);
        RECT thumb{x - kThumb / 2, r.top + 3, x + kThumb / 2, r.bottom - 3};
        FillSolid(dc, thumb, index == hot || index == sliding ? pal.hotBorder : pal.thumb);
        return;
    }
    default:
        break;
    }
    // While one button is held down, the others do not light up under the pointer. The held one
    // looks pressed only as long as the pointer is over it, which shows whether letting go will
    // execute it.
    bool isHot = enabled && index == hot && (pressed < 0 || pressed == index);
    bool isPressed = enabled && index == pressed && index == hot;
    if (c.Checked()) {
        FillSolid(dc, r, isHot ? pal.hotBack : pal.checkedBack);
        FrameSolid(dc, r, pal.checkedBorder);
    } else if (isPressed) {
        FillSolid(dc, r, pal.pressedBack);
        FrameSolid(dc, r, pal.hotBorder);
    } else if (isHot) {
        FillSolid(dc, r, pal.hotBack);
        FrameSolid(dc, r, pal.hotBorder);
    }
    const ImageStore& icons = live->Frame().Icons();
    const gdi::Bitmap* image = enabled ? icons.Image(c.IconId()) : icons.DisabledImage(c.IconId());
    ButtonStyle style = c.Style();
    bool showImage = image && style != ButtonStyle::Caption;
    bool showText = style == ButtonStyle::Caption || style == ButtonStyle::IconAndCaption ||
                    (style == ButtonStyle::Automatic && !image) || (style == ButtonStyle::Icon && !image);
    int x = r.left + kPad;
    if (showImage) {
        int iy = r.top + (r.Height() - image->Height()) / 2;
        if (!showText) {
            // An icon without text is centred in what the arrow leaves free: 40 wide with an image
            // of 16 and an arrow, it starts at (40 - 16 - 10) / 2 = 7.
            x = r.left + (r.Width() - image->Width() - (c.Type() == ControlType::Popup ? 10 : 0)) / 2;
        }
        DrawImage(dc, *image, x, iy);
        x += image->Width() + kTextPad;
    } else {
        x = r.left + kTextPad;
    }
    int right = r.right - (c.Type() == ControlType::Popup ? 10 : 0);
    if (showText) {
        DrawLabel(dc, font, c.Caption(), {x, r.top, right, r.bottom}, ink, showImage ? DT_LEFT : DT_CENTER,
                  cues);
    }
    if (c.Type() == ControlType::Popup) {
        int ax = r.right - 9, ay = r.top + r.Height() / 2 - 1;
        for (int k = 0; k < 3; ++k) {
            FillSolid(dc, {ax + k, ay + k, ax + 5 - k, ay + k + 1}, ink);
        }
    }
}

void ToolBar::Paint() {
    BufferedPaint paint(hwnd);
    if (!paint.Ok()) {
        return;
    }
    HDC dc = paint.Dc();
    const Palette& pal = live->Frame().PaintManager().Colors();
    RECT c = paint.Client();
    FillSolid(dc, c, pal.barBack);
    FillSolid(dc, {c.left, c.bottom - 1, c.right, c.bottom}, pal.barBorder);
    HFONT font = live->Font();
    const CommandBarsOptions& o = live->Frame().Options();
    // The letters' underlines show if the option always wants them, while key tips are up, or as
    // long as Alt is held.
    bool cues =
        o.KeyboardCuesShow() == xtpKeyboardCuesShowAlways || live->keyTips || GetKeyState(VK_MENU) < 0;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const Placed& p = items[static_cast<std::size_t>(i)];
        if (!p.separator.IsEmpty()) {
            FillSolid(dc, p.separator, pal.separator);
        }
        PaintItem(dc, p, i, font, pal, cues);
    }
    if (live->keyTips) {
        // The tips are worked out over all tool bars of the frame, so that letters are shared out
        // among them; controls not found in this bar are passed over.
        for (const auto& [control, letter] : KeyTipsOf(*live)) {
            auto it = std::find_if(items.begin(), items.end(),
                                   [&, wanted = control](const Placed& p) { return p.control == wanted; });
            if (it == items.end()) {
                continue;
            }
            RECT box = RECT::FromSize(it->rect.left + 2, it->rect.bottom - 13, 13, 13);
            FillSolid(dc, box, pal.tipBack);
            FrameSolid(dc, box, pal.tipBorder);
            char16_t text[2] = {letter, 0};
            DrawLabel(dc, font, text, box, pal.tipText, DT_CENTER, false);
        }
    }
}

// Turns a pointer position into a slider value and executes the control when the value changes. On
// a track 92 wide with range 0 to 100, a point 46 in gives 50. Points beyond the ends give the
// limits.
void ToolBar::SlideTo(int x) {
    if (sliding < 0) {
        return;
    }
    CommandBarControl& c = *items[static_cast<std::size_t>(sliding)].control;
    RECT track = SliderTrack(items[static_cast<std::size_t>(sliding)].rect);
    int clamped = std::clamp(x, track.left, track.right);
    int span = c.Max() - c.Min();
    int pos =
        c.Min() +
        (track.Width() > 0
             ? static_cast<int>(std::lround(static_cast<double>(clamped - track.left) * span / track.Width()))
             : 0);
    // Several pixels can map to one value; without this test each small move would execute the
    // control again.
    if (pos == c.Pos()) {
        return;
    }
    c.SetPos(pos);
    InvalidateRect(hwnd, nullptr, FALSE);
    // Comes last, because the execute may end the frame.
    live->RaiseExecute(c);
}

void ToolBar::Mouse(UINT msg, POINT p) {
    int idx = HitItem(p);
    // A control that can neither be clicked nor show a tip counts as empty ground. A label with a
    // tip stays hot, so that the hover message can find it.
    if (idx >= 0 && !Clickable(*items[static_cast<std::size_t>(idx)].control) &&
        items[static_cast<std::size_t>(idx)].control->ToolTipText().empty()) {
        idx = -1;
    }
    switch (msg) {
    case WM_MOUSEMOVE:
        // During a drag the pointer may be over another item or outside the bar; the slider goes
        // on following it.
        if (sliding >= 0) {
            SlideTo(p.x);
            return;
        }
        if (!tracking) {
            TRACKMOUSEEVENT t;
            t.dwFlags = TME_LEAVE | TME_HOVER;
            t.hwndTrack = hwnd;
            t.dwHoverTime = HOVER_DEFAULT;
            tracking = TrackMouseEvent(&t) != FALSE;
        }
        if (idx != hot) {
            hot = idx;
            HideTip();
            InvalidateRect(hwnd, nullptr, FALSE);
            // A hover is reported once per request, so entering another item asks anew; otherwise
            // its tip would not appear.
            TRACKMOUSEEVENT t;
            t.dwFlags = TME_LEAVE | TME_HOVER;
            t.hwndTrack = hwnd;
            t.dwHoverTime = HOVER_DEFAULT;
            TrackMouseEvent(&t);
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        HideTip();
        if (idx < 0) {
            return;
        }
        CommandBarControl& c = *items[static_cast<std::size_t>(idx)].control;
        if (!c.Enabled() || !Clickable(c)) {
            return;
        }
        hot = idx;
        if (c.Type() == ControlType::ScrollBar) {
            sliding = idx;
            // The capture brings the moves and the release here even when the pointer leaves the
            // bar. The call below makes the slider jump to the pressed spot at once.
            SetCapture(hwnd);
            SlideTo(p.x);
            return;
        }
        // A popup opens on the press, not the release, and takes no capture here. RunControl may
        // return with the frame ended, so nothing is touched after it.
        if (c.Type() == ControlType::Popup) {
            InvalidateRect(hwnd, nullptr, FALSE);
            RunControl(*live, c);
            return;
        }
        pressed = idx;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    case WM_LBUTTONUP: {
        if (sliding >= 0) {
            // Cleared before the capture is released, because ReleaseCapture sends
            // WM_CAPTURECHANGED back into Handle at once.
            sliding = -1;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            return;
        }
        if (pressed < 0) {
            return;
        }
        int was = pressed;
        pressed = -1;
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        // Letting go over another place cancels the click. Enabled is tested again, since an
        // update may have disabled the control during the press.
        if (idx == was) {
            CommandBarControl& c = *items[static_cast<std::size_t>(idx)].control;
            if (c.Enabled()) {
                live->RaiseExecute(c);
            }
        }
        return;
    }
    default:
        return;
    }
}

// Acts on a confirmed choice from the list and on no other notification. The field may still show
// the old text at that moment, so the text is taken from the control's own list by index, and from
// the field only when the index does not fit.
void ToolBar::ComboCommand(HWND combo, WORD code) {
    CommandBarControl* c = ControlOfCombo(combo);
    if (!c || code != CBN_SELENDOK) {
        return;
    }
    LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    std::u16string text;
    if (index >= 0 && index < c->ListCount()) {
        text = c->Items()[static_cast<std::size_t>(index)];
    } else {
        text = GetWindowTextOf(combo);
    }
    c->SetText(text);
    live->RaiseExecute(*c);
}

void ToolBar::ComboEscape(HWND combo) {
    if (CommandBarControl* c = ControlOfCombo(combo)) {
        SetWindowTextW(combo, c->Text().c_str());
    }
}

// Reached from the edit field's hook, not through Handle, so it sets live itself and restores it.
// The local f keeps the frame's state in being through the execute.
void ToolBar::ComboEnter(HWND combo) {
    std::shared_ptr<FrameState> f = frame.lock();
    CommandBarControl* c = ControlOfCombo(combo);
    if (!f || !f->Live() || !c) {
        return;
    }
    std::shared_ptr<FrameState> before = live;
    live = f;
    c->SetText(GetWindowTextOf(combo));
    f->RaiseExecute(*c);
    live = before;
}

// Handles one message with the frame held. If the frame is gone or has ended, painting is just
// marked as done and the rest goes to the default handling.
LRESULT ToolBar::Handle(UINT msg, WPARAM w, LPARAM l) {
    // Held for the message; a message sent meanwhile (to a combo box, say)
    // comes back here nested and leaves it as it found it.
    struct Hold {
        std::shared_ptr<FrameState>& held;
        std::shared_ptr<FrameState> before;
        ~Hold() { held = std::move(before); }
    } hold{live, live};
    live = frame.lock();
    if (!live || !live->Live()) {
        if (msg == WM_PAINT) {
            // Without this the window would count as unpainted and Windows would keep sending
            // WM_PAINT.
            ValidateRect(hwnd, nullptr);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, w, l);
    }
    switch (msg) {
    case WM_PAINT: {
        // Updated first, so that what is painted is current. The update may end the frame, hence
        // the second test of Live.
        UpdateResult r = live->RunUpdate(*bar, false);
        if (!live->Live()) {
            ValidateRect(hwnd, nullptr);
            return 0;
        }
        if (r.layout) {
            // The width stays as it is and the items are placed again at once, as painting needs
            // them now. The frame is asked for a new layout only if the bar's height came out
            // different.
            int before = height;
            Layout(width);
            if (height != before) {
                live->RequestLayout();
            }
        } else if (r.changed) {
            SyncCombos();
        }
        Paint();
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erasing as done: Paint covers the whole client area from a buffer, and
        // erasing first would flicker.
        return 1;
    case WM_TIMER:
        // A hidden bar is not updated. Otherwise the controls' state is polled here, and a repaint
        // follows just when something changed.
        if (w == kUpdateTimer && IsWindowVisible(hwnd)) {
            UpdateResult r = live->RunUpdate(*bar, false);
            if (live->Live() && (r.changed || r.layout)) {
                if (r.layout) {
                    live->RequestLayout();
                } else {
                    SyncCombos();
                }
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        Mouse(msg, {GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return 0;
    case WM_MOUSEHOVER:
        if (hot >= 0 && pressed < 0 && sliding < 0) {
            CommandBarControl& c = *items[static_cast<std::size_t>(hot)].control;
            if (!c.ToolTipText().empty()) {
                POINT at;
                GetCursorPos(&at);
                // Puts the tip below the pointer; ShowTip counts on this distance when it has to
                // go above.
                at.y += 20;
                ShowTip(GetAncestor(hwnd, GA_ROOT), live->Frame().ToolTipContext(),
                        live->Frame().PaintManager().Colors(), live->Font(), c.ToolTipText(),
                        c.DescriptionText(), at);
            }
        }
        return 0;
    case WM_MOUSELEAVE:
        // Leaving ends the tracking in Windows too, so the next move has to ask for it again.
        tracking = false;
        HideTip();
        if (hot >= 0) {
            hot = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the release will not arrive here; the press or drag
        // is dropped without executing.
        if (HwndFromParam(l) != hwnd && (pressed >= 0 || sliding >= 0)) {
            pressed = sliding = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_COMMAND:
        ComboCommand(HwndFromParam(l), HIWORD(w));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
        const Palette& pal = live->Frame().PaintManager().Colors();
        // The brush is still used after this returns, so it is kept and remade only when the
        // palette's colour changes. The destructor deletes the last one.
        if (!fieldBrush || fieldColor != pal.fieldBack) {
            if (fieldBrush) {
                DeleteObject(fieldBrush);
            }
            fieldBrush = CreateSolidBrush(pal.fieldBack);
            fieldColor = pal.fieldBack;
        }
        HDC dc{static_cast<uint64_t>(w)};
        SetTextColor(dc, pal.fieldText);
        SetBkColor(dc, pal.fieldBack);
        return static_cast<LRESULT>(fieldBrush.value);
    }
    default:
        // The message number comes from a call, so it is compared here and not listed as a case.
        if (msg == FrameState::LayoutMessage()) {
            live->PostedLayout();
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

// --- the keyboard of the frames --------------------------------------------------------------

struct Keyboard {
    // Set while frames holds an entry; KeyboardFrames keeps the two in step.
    HHOOK hook;
    std::vector<std::weak_ptr<FrameState>> frames;
};

Keyboard& Keys() {
    thread_local Keyboard keys;
    return keys;
}

bool IsLetterOrDigit(int vk) {
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
}

void RepaintBars(FrameState& f) {
    if (!f.Live()) {
        return;
    }
    // The bars are numbered from 1.
    for (int i = 1; i <= f.Frame().Count(); ++i) {
        if (HWND h = f.Frame().Item(i).Window()) {
            InvalidateRect(h, nullptr, FALSE);
        }
    }
}

// Takes one key for a frame; true means the key is used up. Alt pressed and released alone turns
// the key tips on, and the next key then picks a control or closes them. With Alt+F, the F clears
// altAlone, so releasing Alt brings up no tips.
bool KeyOfFrame(FrameState& f, int vk, bool up, bool alt) {
    const CommandBarsOptions& o = f.Frame().Options();
    if (up) {
        if (vk == VK_MENU) {
            if (f.altAlone && o.ShowKeyboardTips()) {
                f.keyTips = !f.keyTips;
            }
            f.altAlone = false;
            RepaintBars(f);
        }
        return false;
    }
    if (vk == VK_MENU) {
        // Alt pressed while the tips are up closes them, and with altAlone false its release does
        // not bring them back.
        f.altAlone = !f.keyTips;
        if (f.keyTips) {
            f.keyTips = false;
        }
        RepaintBars(f);
        return false;
    }
    f.altAlone = false;
    if (f.keyTips) {
        f.keyTips = false;
        RepaintBars(f);
        if (vk == VK_ESCAPE) {
            return true;
        }
        for (const auto& [control, letter] : KeyTipsOf(f)) {
            // The key codes of digits and of letters equal the characters '0' to '9' and 'A' to
            // 'Z', so the two can be compared directly. When two controls share a letter, the
            // first one is run.
            if (letter == vk) {
                RunControl(f, *control);
                return true;
            }
        }
        // A key that matches no tip closes the tips and still reaches the program.
        return false;
    }
    if (alt && IsLetterOrDigit(vk)) {
        for (int i = 1; i <= f.Frame().Count(); ++i) {
            CommandBar& bar = f.Frame().Item(i);
            if (bar.Kind() != BarKind::ToolBar || !bar.Visible() || !bar.Window()) {
                continue;
            }
            for (const auto& c : bar.Controls()) {
                if (c->Visible() && c->Enabled() && Clickable(*c) && c->AccessKey() == vk) {
                    // Returns straight after, because running a control may end the frame and with
                    // it the bars being walked.
                    RunControl(f, *c);
                    return true;
                }
            }
        }
    }
    return false;
}

// Bit 31 of l is set when the key goes up and bit 29 while Alt is down. Just the frames whose
// top-level window is active are asked, and the first to use the key keeps it from the program.
LRESULT KeyHook(int code, WPARAM w, LPARAM l) {
    Keyboard& k = Keys();
    HHOOK hook = k.hook;
    if (code == HC_ACTION && menusOpen == 0) {
        bool up = (static_cast<uint64_t>(l) & 0x80000000u) != 0;
        bool alt = (static_cast<uint64_t>(l) & (1u << 29)) != 0;
        // A copy, like the hook handle above: a control run from here may add or remove frames,
        // which changes the list and can remove the hook.
        std::vector<std::weak_ptr<FrameState>> frames = k.frames;
        HWND active = GetActiveWindow();
        for (const auto& weak : frames) {
            std::shared_ptr<FrameState> f = weak.lock();
            if (!f || !f->Live() || !f->Host() || GetAncestor(f->Host(), GA_ROOT) != active) {
                continue;
            }
            if (KeyOfFrame(*f, static_cast<int>(w), up, alt)) {
                return 1;
            }
        }
    }
    return CallNextHookEx(hook, code, w, l);
}

} // namespace

// Registers a frame for the keys or takes it out. The frame's old entry and those of dead frames
// go first, so adding twice leaves one entry. The hook is set with the first frame and removed
// with the last.
void KeyboardFrames(std::shared_ptr<FrameState> frame, bool add) {
    Keyboard& k = Keys();
    std::erase_if(k.frames, [&](const std::weak_ptr<FrameState>& w) {
        auto f = w.lock();
        return !f || f == frame;
    });
    if (add) {
        k.frames.push_back(frame);
    }
    if (!k.frames.empty() && !k.hook) {
        k.hook = SetWindowsHookExW(WH_KEYBOARD, KeyHook, HINSTANCE{}, 0);
    } else if (k.frames.empty() && k.hook) {
        UnhookWindowsHookEx(k.hook);
        k.hook = HHOOK{};
    }
}

// Gives each enabled, clickable control of the visible tool bars a character, sliders excepted.
// Controls with an access key keep it; the others draw from a pool, digits first.
std::vector<std::pair<CommandBarControl*, char16_t>> KeyTipsOf(FrameState& f) {
    std::vector<std::pair<CommandBarControl*, char16_t>> tips;
    if (!f.Live()) {
        return tips;
    }
    std::vector<CommandBarControl*> controls;
    for (int i = 1; i <= f.Frame().Count(); ++i) {
        CommandBar& bar = f.Frame().Item(i);
        if (bar.Kind() != BarKind::ToolBar || !bar.Visible() || !bar.Window()) {
            continue;
        }
        for (const auto& c : bar.Controls()) {
            if (c->Visible() && c->Enabled() && Clickable(*c) && c->Type() != ControlType::ScrollBar) {
                controls.push_back(c.get());
            }
        }
    }
    // The access keys are gathered before the pool is used, so it hands out none of them, not even
    // one belonging to a later control. With keys F, none, 1, none, the two without get 2 and 3.
    std::u16string used;
    for (CommandBarControl* c : controls) {
        char16_t key = c->AccessKey();
        if (key && used.find(key) == std::u16string::npos) {
            used += key;
        }
    }
    std::u16string pool = u"123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::size_t next = 0;
    for (CommandBarControl* c : controls) {
        char16_t key = c->AccessKey();
        if (!key) {
            while (next < pool.size() && used.find(pool[next]) != std::u16string::npos) {
                ++next;
            }
            if (next >= pool.size()) {
                break;
            }
            // Moving next on is enough to keep pool characters from being given twice.
            key = pool[next++];
        }
        tips.emplace_back(c, key);
    }
    return tips;
}

// Opens the control's menu or executes the control, for the mouse and the keyboard alike. After a
// menu the result tells whether the frame is still there, so f must outlive the call.
bool RunControl(FrameState& f, CommandBarControl& control) {
    if (control.Type() == ControlType::Popup && control.CommandBar()) {
        RECT r{};
        if (CommandBar* parent = control.Parent(); parent && parent->Window()) {
            r = ControlRect(parent->Window(), control);
            // The menu goes under the control's lower left corner, which is turned from client to
            // screen pixels and then to the twips ShowPopup takes.
            POINT corner{r.left, r.bottom};
            ClientToScreen(parent->Window(), &corner);
            control.CommandBar()->ShowPopup(
                static_cast<int32_t>(base::PixelsToTwips(corner.x, base::Axis::X)),
                static_cast<int32_t>(base::PixelsToTwips(corner.y, base::Axis::Y)));
        } else {
            control.CommandBar()->ShowPopup();
        }
        return f.Live();
    }
    return f.RaiseExecute(control);
}

// The window starts hidden and without size. Messages sent during its creation get default
// handling, because bar is set just afterwards; the timer starts once bar and frame are in place.
HWND CreateToolBarWindow(HWND host, CommandBar& bar, std::shared_ptr<FrameState> frame) {
    EnsureClasses();
    HWND h = CreateWindowExW(0, kToolBarClass, bar.Title().c_str(), WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0,
                             host, HMENU{}, HINSTANCE{}, nullptr);
    if (auto tb = ToolBarOf(h)) {
        tb->bar = &bar;
        tb->frame = frame;
        SetTimer(h, kUpdateTimer, kUpdateEvery, nullptr);
    }
    return h;
}

// Called from outside the window's messages, so live is set for the call and then restored. Gives
// 0 when the window has no bar or the frame has ended.
int LayoutToolBar(HWND toolBar, int width) {
    auto tb = ToolBarOf(toolBar);
    if (!tb || !tb->bar) {
        return 0;
    }
    std::shared_ptr<FrameState> before = tb->live;
    tb->live = tb->frame.lock();
    int h = tb->live && tb->live->Live() ? tb->Layout(width) : 0;
    tb->live = before;
    return h;
}

// In the bar's client pixels, as of the last layout; an empty rectangle if the control is not
// placed there.
RECT ControlRect(HWND toolBar, const CommandBarControl& control) {
    auto tb = ToolBarOf(toolBar);
    if (tb) {
        for (const Placed& p : tb->items) {
            if (p.control == &control) {
                return p.rect;
            }
        }
    }
    return {};
}

LRESULT ToolBarProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        SetState(hwnd, kSlot, std::make_shared<ToolBar>(hwnd));
    }
    // This reference keeps the state in being until the message is done, even if handling it
    // destroys the window.
    std::shared_ptr<ToolBar> tb = ToolBarOf(hwnd);
    if (!tb || !tb->bar) {
        return DefWindowProcW(hwnd, msg, w, l);
    }
    return tb->Handle(msg, w, l);
}

} // namespace cmdbars::detail
