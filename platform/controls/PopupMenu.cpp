// Popup menus: "#32768" windows and the loop that runs them.
//
// The menu loop holds the mouse capture on the first menu window and takes the
// keyboard and mouse messages of the thread itself; everything else (paints,
// timers, posted messages) is dispatched as usual. Submenus open when the
// pointer rests on their entry or by Right or Enter; Left and Escape close a
// submenu, Escape on the first level closes the menu. An entry is chosen by a
// release of a button over it after a press in the menu (or a drag into it), by
// Enter, or by its access key. A press outside every menu closes it.
#include <algorithm>
#include <memory>

#include "platform/base/Text.h"
#include "platform/controls/Internal.h"
#include "platform/controls/UiService.h"

namespace controls {

namespace detail {

namespace {

constexpr std::string_view kSlot = "controls.menu";
constexpr int kGutter = 24;      // room for the check mark
constexpr int kArrowRoom = 20;   // room for the submenu arrow
constexpr int kShortcutGap = 24; // between caption and shortcut
constexpr int kSeparatorHeight = 7;
constexpr int kPad = 3; // border and padding above and below the rows

struct Level {
    HWND hwnd;
    const std::vector<PopupMenuItem>* items = nullptr;
    std::vector<int> path;  // indexes to this level
    std::vector<int> index; // the visible entries, as indexes into items
    std::vector<RECT> rows; // their rectangles in the window
    int hot = -1;           // a position in `index`
    int opener = -1;        // the row of the level above that opened it
    RECT screen{};

    const PopupMenuItem& Item(int row) const { return (*items)[static_cast<std::size_t>(index[row])]; }
    bool Selectable(int row) const {
        return row >= 0 && row < static_cast<int>(index.size()) && !Item(row).IsSeparator();
    }
    int RowAt(POINT screenPoint) const {
        POINT p{screenPoint.x - screen.left, screenPoint.y - screen.top};
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            if (rows[static_cast<std::size_t>(r)].Contains(p)) {
                return r;
            }
        }
        return -1;
    }
};

class MenuSession : public std::enable_shared_from_this<MenuSession> {
public:
    explicit MenuSession(HWND owner) : owner_(owner) {}
    ~MenuSession() { CloseFrom(0); }

    std::optional<MenuChoice> Run(const std::vector<PopupMenuItem>& items, POINT at);
    void Paint(int level);
    void CaptureLost(HWND newCapture);

private:
    bool Open(const std::vector<PopupMenuItem>& items, std::vector<int> path, POINT at, int opener);
    void CloseFrom(std::size_t level);
    void SetHot(std::size_t level, int row);
    void OpenSub(std::size_t level, int row, bool selectFirst);
    void Activate(std::size_t level, int row);
    void Mouse(const MSG& m);
    void Key(const MSG& m);
    void Char(char16_t c);
    int Step(const Level& l, int from, int direction) const;
    RECT WorkArea() const;

    HWND owner_;
    HFONT font_ = DefaultFont();
    std::vector<Level> levels_;
    std::optional<MenuChoice> choice_;
    bool done_ = false;
    bool armed_ = false;
};

RECT MenuSession::WorkArea() const {
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

bool MenuSession::Open(const std::vector<PopupMenuItem>& items, std::vector<int> path, POINT at, int opener) {
    Level l;
    l.items = &items;
    l.path = std::move(path);
    l.opener = opener;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[static_cast<std::size_t>(i)].Visible) {
            l.index.push_back(i);
        }
    }
    // Two separators in a row, or one at either end, show as none.
    std::vector<int> kept;
    for (int i : l.index) {
        bool sep = items[static_cast<std::size_t>(i)].IsSeparator();
        if (sep && (kept.empty() || items[static_cast<std::size_t>(kept.back())].IsSeparator())) {
            continue;
        }
        kept.push_back(i);
    }
    while (!kept.empty() && items[static_cast<std::size_t>(kept.back())].IsSeparator()) {
        kept.pop_back();
    }
    l.index = std::move(kept);
    if (l.index.empty()) {
        return false;
    }
    FontMetrics fm = MetricsOf(font_);
    int rowHeight = fm.height + 8;
    int textWidth = 0, shortcutWidth = 0;
    for (int i : l.index) {
        const PopupMenuItem& it = items[static_cast<std::size_t>(i)];
        if (it.IsSeparator()) {
            continue;
        }
        MeasureDC m(font_);
        RECT r{};
        DrawTextW(m.Get(), it.Caption.c_str(), static_cast<int>(it.Caption.size()), &r,
                  DT_SINGLELINE | DT_CALCRECT);
        textWidth = std::max(textWidth, r.Width());
        shortcutWidth = std::max(shortcutWidth, TextWidth(font_, it.Shortcut));
    }
    int width =
        std::max(120, kGutter + textWidth + (shortcutWidth ? kShortcutGap + shortcutWidth : 0) + kArrowRoom);
    int y = kPad;
    for (int i : l.index) {
        int h = items[static_cast<std::size_t>(i)].IsSeparator() ? kSeparatorHeight : rowHeight;
        l.rows.push_back({kPad - 1, y, width - kPad + 1, y + h});
        y += h;
    }
    int height = y + kPad;
    RECT work = WorkArea();
    int x = at.x, top = at.y;
    if (opener < 0) {
        if (x + width > work.right) {
            x = std::max(work.left, at.x - width);
        }
        if (top + height > work.bottom) {
            top = std::max(work.top, at.y - height);
        }
    } else {
        const Level& parent = levels_.back();
        if (x + width > work.right) {
            x = std::max(work.left, parent.screen.left - width + kPad);
        }
        if (top + height > work.bottom) {
            top = std::max(work.top, work.bottom - height);
        }
    }
    l.screen = RECT::FromSize(x, top, width, height);
    l.hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_MENU, u"", WS_POPUP, x,
                             top, width, height, owner_, HMENU{}, HINSTANCE{}, nullptr);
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

void MenuSession::CloseFrom(std::size_t level) {
    while (levels_.size() > level) {
        HWND h = levels_.back().hwnd;
        levels_.pop_back();
        if (IsWindow(h)) {
            user::RemoveWindowSlot(h, kSlot);
            DestroyWindow(h);
        }
    }
}

void MenuSession::SetHot(std::size_t level, int row) {
    Level& l = levels_[level];
    if (l.hot != row) {
        l.hot = row;
        InvalidateRect(l.hwnd, nullptr, FALSE);
    }
}

int MenuSession::Step(const Level& l, int from, int direction) const {
    int n = static_cast<int>(l.index.size());
    int r = from;
    for (int k = 0; k < n; ++k) {
        r = r < 0 ? (direction > 0 ? 0 : n - 1) : (r + direction + n) % n;
        if (l.Selectable(r)) {
            return r;
        }
    }
    return -1;
}

void MenuSession::OpenSub(std::size_t level, int row, bool selectFirst) {
    CloseFrom(level + 1);
    Level& l = levels_[level];
    const PopupMenuItem& it = l.Item(row);
    if (it.Items.empty() || !it.Enabled) {
        return;
    }
    RECT r = l.rows[static_cast<std::size_t>(row)];
    POINT at{l.screen.right - kPad, l.screen.top + r.top - kPad};
    std::vector<int> path = l.path;
    path.push_back(l.index[static_cast<std::size_t>(row)]);
    if (Open(it.Items, std::move(path), at, row) && selectFirst) {
        SetHot(levels_.size() - 1, Step(levels_.back(), -1, 1));
    }
}

void MenuSession::Activate(std::size_t level, int row) {
    Level& l = levels_[level];
    if (!l.Selectable(row)) {
        return;
    }
    const PopupMenuItem& it = l.Item(row);
    if (!it.Enabled) {
        return;
    }
    if (!it.Items.empty()) {
        if (levels_.size() <= level + 1 || levels_[level + 1].opener != row) {
            OpenSub(level, row, true);
        } else {
            SetHot(level + 1, Step(levels_[level + 1], -1, 1));
        }
        return;
    }
    MenuChoice c;
    c.Id = it.Id;
    c.Path = l.path;
    c.Path.push_back(l.index[static_cast<std::size_t>(row)]);
    choice_ = std::move(c);
    done_ = true;
}

void MenuSession::Mouse(const MSG& m) {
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
    switch (m.message) {
    case WM_MOUSEMOVE:
        if (level < 0) {
            return;
        }
        if (row >= 0 && !levels_[lv].Selectable(row)) {
            row = -1;
        }
        SetHot(lv, row);
        if (row >= 0 && (m.wParam & (MK_LBUTTON | MK_RBUTTON))) {
            armed_ = true;
        }
        if (levels_.size() > lv + 1 && levels_[lv + 1].opener != row && row >= 0) {
            CloseFrom(lv + 1);
        }
        if (row >= 0 && !levels_[lv].Item(row).Items.empty() && levels_.size() == lv + 1) {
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
        if (row >= 0 && levels_[lv].Selectable(row) && !levels_[lv].Item(row).Items.empty()) {
            OpenSub(lv, row, false);
        }
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (level >= 0 && armed_ && row >= 0 && levels_[lv].Item(row).Items.empty()) {
            Activate(lv, row);
        }
        return;
    default:
        return;
    }
}

void MenuSession::Key(const MSG& m) {
    std::size_t last = levels_.size() - 1;
    Level& l = levels_[last];
    switch (static_cast<int>(m.wParam)) {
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
        if (l.Selectable(l.hot) && !l.Item(l.hot).Items.empty()) {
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

void MenuSession::Char(char16_t c) {
    char16_t key = base::ToUpper(c);
    std::size_t last = levels_.size() - 1;
    Level& l = levels_[last];
    std::vector<int> hits;
    for (int r = 0; r < static_cast<int>(l.index.size()); ++r) {
        if (l.Selectable(r) && AccessKeyOf(l.Item(r).Caption) == key) {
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

void MenuSession::CaptureLost(HWND newCapture) {
    for (const Level& l : levels_) {
        if (l.hwnd == newCapture) {
            return;
        }
    }
    done_ = true;
}

std::optional<MenuChoice> MenuSession::Run(const std::vector<PopupMenuItem>& items, POINT at) {
    if (!Open(items, {}, at, -1)) {
        return std::nullopt;
    }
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
        if (!IsWindow(first) || (owner_ && !IsWindow(owner_))) {
            break;
        }
    }
    if (GetCapture() == first) {
        ReleaseCapture();
    }
    CloseFrom(0);
    return choice_;
}

void MenuSession::Paint(int level) {
    if (level < 0 || level >= static_cast<int>(levels_.size())) {
        return;
    }
    const Level& l = levels_[static_cast<std::size_t>(level)];
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(l.hwnd, &ps);
    if (!dc) {
        return;
    }
    RECT c;
    GetClientRect(l.hwnd, &c);
    FillSolid(dc, c, GetSysColor(COLOR_MENU));
    FrameSolid(dc, c, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    for (int r = 0; r < static_cast<int>(l.rows.size()); ++r) {
        RECT row = l.rows[static_cast<std::size_t>(r)];
        const PopupMenuItem& it = l.Item(r);
        if (it.IsSeparator()) {
            int y = row.top + row.Height() / 2;
            FillSolid(dc, {row.left + kGutter - 4, y, row.right - 2, y + 1}, GetSysColor(COLOR_BTNSHADOW));
            FillSolid(dc, {row.left + kGutter - 4, y + 1, row.right - 2, y + 2},
                      GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool hot = r == l.hot;
        if (hot) {
            FillSolid(dc, row, it.Enabled ? GetSysColor(COLOR_MENUHILIGHT) : GetSysColor(COLOR_3DLIGHT));
        }
        COLORREF ink = !it.Enabled ? GetSysColor(COLOR_GRAYTEXT)
                       : hot       ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                   : GetSysColor(COLOR_MENUTEXT);
        SetTextColor(dc, ink);
        RECT t{row.left + kGutter, row.top, row.right - kArrowRoom, row.bottom};
        DrawTextW(dc, it.Caption.c_str(), static_cast<int>(it.Caption.size()), &t,
                  DT_SINGLELINE | DT_VCENTER);
        if (!it.Shortcut.empty()) {
            DrawTextW(dc, it.Shortcut.c_str(), static_cast<int>(it.Shortcut.size()), &t,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        }
        SolidBrush mark(ink);
        int cy = row.top + row.Height() / 2;
        if (it.Checked) {
            // A tick: a short stroke down to the right, a long one up.
            int x = row.left + 7;
            for (int k = 0; k < 3; ++k) {
                RECT s{x + k, cy - 1 + k, x + k + 1, cy + 2 + k};
                FillRect(dc, &s, mark);
            }
            for (int k = 0; k < 6; ++k) {
                RECT s{x + 3 + k, cy + 1 - k, x + 4 + k, cy + 4 - k};
                FillRect(dc, &s, mark);
            }
        }
        if (!it.Items.empty()) {
            int x = row.right - kArrowRoom / 2 - 2;
            for (int k = 0; k < 4; ++k) {
                RECT s{x + k, cy - 3 + k, x + k + 1, cy + 4 - k};
                FillRect(dc, &s, mark);
            }
        }
    }
    SelectObject(dc, old);
    EndPaint(l.hwnd, &ps);
}

std::shared_ptr<MenuSession> SessionOf(HWND hwnd, int* level) {
    const std::any* a = user::GetWindowSlot(hwnd, kSlot);
    using Slot = std::pair<std::weak_ptr<MenuSession>, int>;
    const Slot* s = a ? std::any_cast<Slot>(a) : nullptr;
    if (!s) {
        return nullptr;
    }
    *level = s->second;
    return s->first.lock();
}

} // namespace

LRESULT MenuProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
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

std::optional<MenuChoice> RunPopupMenuWindow(const PopupMenuRequest& request) {
    POINT at;
    if (request.at) {
        at = *request.at;
    } else {
        GetCursorPos(&at);
    }
    auto session = std::make_shared<detail::MenuSession>(request.owner);
    return session->Run(request.items, at);
}

} // namespace controls
