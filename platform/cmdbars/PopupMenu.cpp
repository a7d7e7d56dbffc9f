// Popup bars as menus: the windows, their layout and painting, and the loop
// that runs them; the replaceable service in front of them.
//
// The loop holds the mouse capture on the first menu window and takes the
// keyboard and mouse messages of the thread itself; paints, timers and posted
// messages are dispatched as usual. A submenu opens when the pointer comes to
// its entry, or by Right or Enter; Left and Escape close a submenu, Escape on
// the first level closes the menu. An entry is chosen by a release over it
// after a press in the menu (or a drag into it), by Enter or by its access
// letter; a colour of a colour selector likewise, the arrows moving across
// the grid. A press outside every menu closes it without a choice.
#include <algorithm>
#include <array>

#include "platform/base/Text.h"
#include "platform/cmdbars/Internal.h"
#include "platform/cmdbars/PopupService.h"

namespace cmdbars {

namespace {

constexpr std::array<COLORREF, 40> kSelectorColors{
    RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
    RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
    RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
    RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
    RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
    RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255),
};

} // namespace

std::span<const COLORREF> ColorSelectorColors() {
    return kSelectorColors;
}

namespace detail {

namespace {

constexpr std::string_view kSlot = "cmdbars.popup";
constexpr int kGutter = 26; // the image and check column
constexpr int kArrow = 18;  // room of a submenu arrow
constexpr int kTextPad = 8;
constexpr int kSeparator = 7;
constexpr int kBorder = 2;
constexpr int kCell = 18; // a colour of the selector
constexpr int kCellsPad = 3;

struct Row {
    CommandBarControl* control = nullptr; // null: a separator
    RECT rect{};
};

struct Level {
    HWND hwnd;
    CommandBar* bar = nullptr;
    std::vector<Row> rows;
    int hot = -1;     // a row
    int hotCell = -1; // in a colour row
    int opener = -1;  // the row of the level above that opened this one
    RECT screen{};
    bool toolBarLook = false;

    bool Selectable(int row) const {
        if (row < 0 || row >= static_cast<int>(rows.size())) {
            return false;
        }
        const CommandBarControl* c = rows[static_cast<std::size_t>(row)].control;
        return c && c->Enabled() &&
               (c->Type() == ControlType::Button || c->Type() == ControlType::Popup ||
                c->Type() == ControlType::ColorSelector);
    }
    bool IsColors(int row) const {
        return row >= 0 && row < static_cast<int>(rows.size()) &&
               rows[static_cast<std::size_t>(row)].control &&
               rows[static_cast<std::size_t>(row)].control->Type() == ControlType::ColorSelector;
    }
    POINT Local(POINT screenPoint) const { return {screenPoint.x - screen.left, screenPoint.y - screen.top}; }
    int RowAt(POINT screenPoint) const {
        POINT p = Local(screenPoint);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            if (rows[static_cast<std::size_t>(r)].rect.Contains(p)) {
                return r;
            }
        }
        return -1;
    }
    RECT CellRect(int row, int cell) const {
        const RECT& r = rows[static_cast<std::size_t>(row)].rect;
        return RECT::FromSize(r.left + kCellsPad + (cell % 8) * kCell, r.top + kCellsPad + (cell / 8) * kCell,
                              kCell, kCell);
    }
    int CellAt(int row, POINT screenPoint) const {
        POINT p = Local(screenPoint);
        for (int k = 0; k < static_cast<int>(kSelectorColors.size()); ++k) {
            if (CellRect(row, k).Contains(p)) {
                return k;
            }
        }
        return -1;
    }
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HWND owner, std::shared_ptr<FrameState> frame) : owner_(owner), frame_(std::move(frame)) {}
    ~Session() { CloseFrom(0); }

    std::optional<PopupChoice> Run(CommandBar& bar, POINT at);
    void Paint(int level);
    void CaptureLost(HWND newCapture);

private:
    bool Open(CommandBar& bar, POINT at, int opener);
    void CloseFrom(std::size_t level);
    void SetHot(std::size_t level, int row, int cell = -1);
    void OpenSub(std::size_t level, int row, bool selectFirst);
    void Activate(std::size_t level, int row);
    void Mouse(const MSG& m);
    void Key(const MSG& m);
    void Char(char16_t c);
    int Step(const Level& l, int from, int direction) const;

    HWND owner_;
    std::shared_ptr<FrameState> frame_;
    std::vector<Level> levels_;
    std::optional<PopupChoice> choice_;
    bool done_ = false;
    bool armed_ = false;
};

bool Session::Open(CommandBar& bar, POINT at, int opener) {
    if (!frame_->Live()) {
        return false;
    }
    HFONT font = frame_->Font();
    const ImageStore& icons = frame_->Frame().Icons();
    Level l;
    l.bar = &bar;
    l.opener = opener;
    l.toolBarLook = bar.PopupToolBar();
    int gutter = l.toolBarLook ? 0 : kGutter;
    SIZE fs = TextSize(font, u"Ag");
    int rowHeight = std::max(22, static_cast<int>(fs.cy) + 8);
    int width = l.toolBarLook ? 0 : 120;
    int y = kBorder;
    for (const auto& owned : bar.Controls()) {
        CommandBarControl& c = *owned;
        if (!c.Visible()) {
            continue;
        }
        if (c.BeginGroup() && !l.rows.empty()) {
            l.rows.push_back({nullptr, {kBorder, y, 0, y + kSeparator}});
            y += kSeparator;
        }
        int w = 0, h = rowHeight;
        if (c.Type() == ControlType::ColorSelector) {
            w = 8 * kCell + 2 * kCellsPad;
            h = 5 * kCell + 2 * kCellsPad;
        } else {
            w = gutter + kTextPad + TextSize(font, c.Caption()).cx + kTextPad +
                (c.Type() == ControlType::Popup ? kArrow : 0);
            const gdi::Bitmap* image = icons.Image(c.IconId());
            if (image) {
                h = std::max(h, static_cast<int>(image->Height()) + 6);
            }
            if (c.Height() > 0) {
                h = c.Height();
            }
        }
        w = std::max(w, static_cast<int>(c.Width()));
        width = std::max(width, w);
        l.rows.push_back({&c, {kBorder, y, 0, y + h}});
        y += h;
    }
    if (l.rows.empty()) {
        return false;
    }
    for (Row& r : l.rows) {
        r.rect.right = kBorder + width;
    }
    int total = width + 2 * kBorder, height = y + kBorder;
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    int x = at.x, top = at.y;
    if (x + total > work.right) {
        x = opener < 0 ? std::max(work.left, at.x - total)
                       : std::max(work.left, levels_.back().screen.left - total + kBorder);
    }
    if (top + height > work.bottom) {
        top = opener < 0 ? std::max(work.top, at.y - height) : std::max(work.top, work.bottom - height);
    }
    l.screen = RECT::FromSize(x, top, total, height);
    EnsureClasses();
    l.hwnd =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, bar.Title().c_str(),
                        WS_POPUP, x, top, total, height, owner_, HMENU{}, HINSTANCE{}, nullptr);
    if (!l.hwnd) {
        return false;
    }
    user::SetWindowSlot(l.hwnd, kSlot,
                        std::any(std::make_pair(weak_from_this(), static_cast<int>(levels_.size()))));
    HWND h = l.hwnd;
    levels_.push_back(std::move(l));
    SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return true;
}

void Session::CloseFrom(std::size_t level) {
    while (levels_.size() > level) {
        HWND h = levels_.back().hwnd;
        levels_.pop_back();
        if (IsWindow(h)) {
            user::RemoveWindowSlot(h, kSlot);
            DestroyWindow(h);
        }
    }
}

void Session::SetHot(std::size_t level, int row, int cell) {
    Level& l = levels_[level];
    if (l.IsColors(row) && cell < 0) {
        cell = 0;
    }
    if (!l.IsColors(row)) {
        cell = -1;
    }
    if (l.hot != row || l.hotCell != cell) {
        l.hot = row;
        l.hotCell = cell;
        InvalidateRect(l.hwnd, nullptr, FALSE);
    }
}

int Session::Step(const Level& l, int from, int direction) const {
    int n = static_cast<int>(l.rows.size());
    int r = from;
    for (int k = 0; k < n; ++k) {
        r = r < 0 ? (direction > 0 ? 0 : n - 1) : (r + direction + n) % n;
        if (l.Selectable(r)) {
            return r;
        }
    }
    return -1;
}

void Session::OpenSub(std::size_t level, int row, bool selectFirst) {
    CloseFrom(level + 1);
    Level& l = levels_[level];
    CommandBarControl* c = l.rows[static_cast<std::size_t>(row)].control;
    if (!c || c->Type() != ControlType::Popup || !c->CommandBar() || !c->Enabled()) {
        return;
    }
    RECT r = l.rows[static_cast<std::size_t>(row)].rect;
    POINT at{l.screen.right - kBorder, l.screen.top + r.top - kBorder};
    if (Open(*c->CommandBar(), at, row) && selectFirst) {
        SetHot(levels_.size() - 1, Step(levels_.back(), -1, 1));
    }
}

void Session::Activate(std::size_t level, int row) {
    Level& l = levels_[level];
    if (!l.Selectable(row)) {
        return;
    }
    CommandBarControl* c = l.rows[static_cast<std::size_t>(row)].control;
    if (c->Type() == ControlType::Popup) {
        if (levels_.size() <= level + 1 || levels_[level + 1].opener != row) {
            OpenSub(level, row, true);
        } else {
            SetHot(level + 1, Step(levels_[level + 1], -1, 1));
        }
        return;
    }
    PopupChoice choice;
    choice.control = c;
    if (c->Type() == ControlType::ColorSelector) {
        if (l.hot != row || l.hotCell < 0) {
            return;
        }
        choice.color = kSelectorColors[static_cast<std::size_t>(l.hotCell)];
    }
    choice_ = choice;
    done_ = true;
}

void Session::Mouse(const MSG& m) {
    POINT sp = m.pt;
    int level = -1, row = -1;
    for (int k = static_cast<int>(levels_.size()) - 1; k >= 0; --k) {
        if (levels_[static_cast<std::size_t>(k)].screen.Contains(sp)) {
            level = k;
            row = levels_[static_cast<std::size_t>(k)].RowAt(sp);
            break;
        }
    }
    auto lv = static_cast<std::size_t>(level);
    int cell = level >= 0 && levels_[lv].IsColors(row) ? levels_[lv].CellAt(row, sp) : -1;
    switch (m.message) {
    case WM_MOUSEMOVE:
        if (level < 0) {
            return;
        }
        if (row >= 0 && !levels_[lv].Selectable(row)) {
            row = -1;
        }
        if (levels_[lv].IsColors(row) && cell < 0) {
            row = -1;
        }
        SetHot(lv, row, cell);
        if (row >= 0 && (m.wParam & (MK_LBUTTON | MK_RBUTTON))) {
            armed_ = true;
        }
        if (row >= 0 && levels_.size() > lv + 1 && levels_[lv + 1].opener != row) {
            CloseFrom(lv + 1);
        }
        if (row >= 0 && levels_.size() == lv + 1 &&
            levels_[lv].rows[static_cast<std::size_t>(row)].control->Type() == ControlType::Popup) {
            OpenSub(lv, row, false);
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (level < 0) {
            done_ = true;
            return;
        }
        armed_ = true;
        if (levels_[lv].Selectable(row) &&
            levels_[lv].rows[static_cast<std::size_t>(row)].control->Type() == ControlType::Popup) {
            OpenSub(lv, row, false);
        }
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (level >= 0 && armed_ && levels_[lv].Selectable(row) &&
            levels_[lv].rows[static_cast<std::size_t>(row)].control->Type() != ControlType::Popup) {
            if (levels_[lv].IsColors(row)) {
                if (cell < 0) {
                    return;
                }
                SetHot(lv, row, cell);
            }
            Activate(lv, row);
        }
        return;
    default:
        return;
    }
}

void Session::Key(const MSG& m) {
    std::size_t last = levels_.size() - 1;
    Level& l = levels_[last];
    bool inColors = l.IsColors(l.hot);
    int vk = static_cast<int>(m.wParam);
    if (inColors && (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN)) {
        int cell = l.hotCell, n = static_cast<int>(kSelectorColors.size());
        int next = vk == VK_LEFT ? cell - 1 : vk == VK_RIGHT ? cell + 1 : vk == VK_UP ? cell - 8 : cell + 8;
        if (vk == VK_LEFT || vk == VK_RIGHT) {
            next = (next + n) % n;
        }
        if (next >= 0 && next < n) {
            SetHot(last, l.hot, next);
            return;
        }
    }
    switch (vk) {
    case VK_UP:
        SetHot(last, Step(l, l.hot, -1));
        return;
    case VK_DOWN:
        SetHot(last, Step(l, l.hot, 1));
        return;
    case VK_HOME:
        SetHot(last, Step(l, -1, 1));
        return;
    case VK_END:
        SetHot(last, Step(l, 0, -1));
        return;
    case VK_RIGHT:
        if (l.Selectable(l.hot) &&
            l.rows[static_cast<std::size_t>(l.hot)].control->Type() == ControlType::Popup) {
            OpenSub(last, l.hot, true);
        }
        return;
    case VK_LEFT:
        if (last > 0) {
            CloseFrom(last);
        }
        return;
    case VK_ESCAPE:
        if (last > 0) {
            CloseFrom(last);
        } else {
            done_ = true;
        }
        return;
    case VK_RETURN:
        Activate(last, l.hot);
        return;
    case VK_MENU:
    case VK_F10:
        done_ = true;
        return;
    default:
        TranslateMessage(&m);
        return;
    }
}

void Session::Char(char16_t c) {
    char16_t key = base::ToUpper(c);
    std::size_t last = levels_.size() - 1;
    Level& l = levels_[last];
    std::vector<int> hits;
    for (int r = 0; r < static_cast<int>(l.rows.size()); ++r) {
        if (l.Selectable(r) && !l.IsColors(r) &&
            l.rows[static_cast<std::size_t>(r)].control->AccessKey() == key) {
            hits.push_back(r);
        }
    }
    if (hits.empty()) {
        return;
    }
    if (hits.size() == 1) {
        SetHot(last, hits.front());
        Activate(last, hits.front());
        return;
    }
    auto next = std::find_if(hits.begin(), hits.end(), [&](int r) { return r > l.hot; });
    SetHot(last, next != hits.end() ? *next : hits.front());
}

void Session::CaptureLost(HWND newCapture) {
    for (const Level& l : levels_) {
        if (l.hwnd == newCapture) {
            return;
        }
    }
    done_ = true;
}

std::optional<PopupChoice> Session::Run(CommandBar& bar, POINT at) {
    if (!Open(bar, at, -1)) {
        return std::nullopt;
    }
    struct Open {
        Open() { ++menusOpen; }
        ~Open() { --menusOpen; }
    } open;
    HideTip();
    HWND first = levels_.front().hwnd;
    SetCapture(first);
    // Presses already held when the menu opened do not choose on release.
    armed_ = false;
    while (!done_) {
        MSG m;
        if (!GetMessageW(&m, HWND{}, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            Key(m);
        } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
            Char(static_cast<char16_t>(m.wParam));
        } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
            // taken by the menu
        } else if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSEWHEEL) ||
                   (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
            if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK) {
                m.message = m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
            }
            Mouse(m);
        } else {
            DispatchMessageW(&m);
        }
        if (!IsWindow(first) || (owner_ && !IsWindow(owner_)) || !frame_->Live()) {
            break;
        }
    }
    if (GetCapture() == first) {
        ReleaseCapture();
    }
    CloseFrom(0);
    return frame_->Live() ? choice_ : std::nullopt;
}

void Session::Paint(int level) {
    if (level < 0 || level >= static_cast<int>(levels_.size()) || !frame_->Live()) {
        return;
    }
    const Level& l = levels_[static_cast<std::size_t>(level)];
    BufferedPaint paint(l.hwnd);
    if (!paint.Ok()) {
        return;
    }
    HDC dc = paint.Dc();
    const Palette& p = frame_->Frame().PaintManager().Colors();
    const ImageStore& icons = frame_->Frame().Icons();
    HFONT font = frame_->Font();
    bool cues = frame_->Frame().Options().KeyboardCuesShow() == xtpKeyboardCuesShowAlways;
    RECT c = paint.Client();
    FillSolid(dc, c, p.menuBack);
    int gutter = l.toolBarLook ? 0 : kGutter;
    if (gutter) {
        FillSolid(dc, {kBorder, kBorder, kBorder + gutter, c.bottom - kBorder}, p.menuGutter);
    }
    FrameSolid(dc, c, p.menuBorder);
    for (int r = 0; r < static_cast<int>(l.rows.size()); ++r) {
        const Row& row = l.rows[static_cast<std::size_t>(r)];
        RECT rr = row.rect;
        if (!row.control) {
            int y = rr.top + rr.Height() / 2;
            FillSolid(dc, {rr.left + gutter + 2, y, rr.right - 2, y + 1}, p.separator);
            continue;
        }
        CommandBarControl& ctl = *row.control;
        if (ctl.Type() == ControlType::ColorSelector) {
            for (int k = 0; k < static_cast<int>(kSelectorColors.size()); ++k) {
                RECT cell = l.CellRect(r, k);
                bool isHot = l.hot == r && l.hotCell == k;
                bool isCurrent = ctl.Color() == kSelectorColors[static_cast<std::size_t>(k)];
                if (isHot || isCurrent) {
                    FillSolid(dc, cell, isHot ? p.menuHotBack : p.menuText);
                }
                RECT swatch{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3};
                FillSolid(dc, swatch, kSelectorColors[static_cast<std::size_t>(k)]);
                FrameSolid(dc, swatch, p.separator);
            }
            continue;
        }
        bool selectable = l.Selectable(r);
        bool isHot = selectable && l.hot == r;
        if (isHot) {
            FillSolid(dc, {rr.left + 1, rr.top + 1, rr.right - 1, rr.bottom - 1}, p.menuHotBack);
        }
        COLORREF ink = !ctl.Enabled() ? p.disabledText : isHot ? p.menuHotText : p.menuText;
        const gdi::Bitmap* image =
            ctl.Enabled() ? icons.Image(ctl.IconId()) : icons.DisabledImage(ctl.IconId());
        if (gutter && ctl.Checked()) {
            RECT box = RECT::FromSize(rr.left + 2, rr.top + (rr.Height() - 20) / 2, gutter - 4, 20);
            FillSolid(dc, box, p.checkedBack);
            FrameSolid(dc, box, p.checkedBorder);
            if (!image) {
                int x = box.left + 6, cy = box.top + 10;
                for (int k = 0; k < 3; ++k) {
                    FillSolid(dc, {x + k, cy - 1 + k, x + k + 1, cy + 2 + k}, ink);
                }
                for (int k = 0; k < 6; ++k) {
                    FillSolid(dc, {x + 3 + k, cy + 1 - k, x + 4 + k, cy + 4 - k}, ink);
                }
            }
        }
        if (gutter && image && ctl.Style() != ButtonStyle::Caption) {
            DrawImage(dc, *image, rr.left + (gutter - image->Width()) / 2,
                      rr.top + (rr.Height() - image->Height()) / 2);
        }
        RECT t{rr.left + gutter + kTextPad, rr.top, rr.right - kArrow, rr.bottom};
        DrawLabel(dc, font, ctl.Caption(), t, ink, l.toolBarLook ? DT_CENTER : DT_LEFT, cues);
        if (ctl.Type() == ControlType::Popup) {
            int x = rr.right - kArrow / 2 - 2, cy = rr.top + rr.Height() / 2;
            for (int k = 0; k < 4; ++k) {
                FillSolid(dc, {x + k, cy - 3 + k, x + k + 1, cy + 4 - k}, ink);
            }
        }
    }
}

std::shared_ptr<Session> SessionOf(HWND hwnd, int* level) {
    const std::any* a = user::GetWindowSlot(hwnd, kSlot);
    using Slot = std::pair<std::weak_ptr<Session>, int>;
    const Slot* s = a ? std::any_cast<Slot>(a) : nullptr;
    if (!s) {
        return nullptr;
    }
    *level = s->second;
    return s->first.lock();
}

} // namespace

std::optional<PopupChoice> RunPopupWindows(const PopupRequest& request) {
    if (!request.bar) {
        return std::nullopt;
    }
    std::shared_ptr<FrameState> frame = StateOfFrame(request.bar->Frame());
    if (!frame) {
        return std::nullopt;
    }
    auto session = std::make_shared<Session>(request.owner, frame);
    return session->Run(*request.bar, request.at);
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    int level = 0;
    switch (msg) {
    case WM_PAINT:
        if (auto s = SessionOf(hwnd, &level)) {
            s->Paint(level);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
        if (auto s = SessionOf(hwnd, &level)) {
            s->CaptureLost(HwndFromParam(l));
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

} // namespace detail

// --- the service -----------------------------------------------------------------------

namespace {

std::shared_ptr<PopupService>& Installed() {
    thread_local std::shared_ptr<PopupService> service;
    return service;
}

} // namespace

std::optional<PopupChoice> WindowedPopups::ShowPopup(const PopupRequest& request) {
    return detail::RunPopupWindows(request);
}

PopupService& Popups() {
    thread_local WindowedPopups windowed;
    return Installed() ? *Installed() : windowed;
}

std::shared_ptr<PopupService> SetPopupService(std::shared_ptr<PopupService> service) {
    std::shared_ptr<PopupService> before = std::move(Installed());
    Installed() = std::move(service);
    return before;
}

} // namespace cmdbars
