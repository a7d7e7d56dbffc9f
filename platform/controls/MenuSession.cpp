// The session of a popup menu: placing its level windows, the lit row, the
// keys, access keys, the mouse, the capture and the modal loop.
#include "platform/controls/MenuSession.h"

#include <algorithm>
#include <any>
#include <string_view>
#include <utility>

#include "platform/base/Text.h"
#include "platform/user/Tips.h"

namespace controls {

namespace {

// Runs a popup menu as a stack of windows, one MenuLevel each, with the index in levels_ as the
// depth. Open makes level 0, and Track then reads the thread's messages until done_ is set,
// sending keys to the deepest level and the mouse to the deepest level under the pointer.
// OpenLevel is the one place that pushes a level and CloseFrom the one that pops. A choice goes
// through Activate to the derived class's Choose. The windows find their session through a weak
// reference kept in a window slot.
constexpr std::string_view kSlot = "controls.menu";

using Slot = std::pair<std::weak_ptr<MenuSession>, int>;

// Row rectangles are relative to the level's window, so the screen point is shifted first. A point
// on the border or between rows gives -1.
int RowAt(const MenuLevel& l, POINT screenPoint) {
    POINT p{screenPoint.x - l.screen.left, screenPoint.y - l.screen.top};
    for (int r = 0; r < static_cast<int>(l.rows.size()); ++r) {
        if (l.rows[static_cast<std::size_t>(r)].rect.Contains(p)) {
            return r;
        }
    }
    return -1;
}

std::shared_ptr<MenuSession> SessionOf(HWND hwnd, int* level) {
    const std::any* a = user::GetWindowSlot(hwnd, kSlot);
    const Slot* s = a ? std::any_cast<Slot>(a) : nullptr;
    if (!s) {
        return nullptr;
    }
    *level = s->second;
    // Null once the session is being destroyed; otherwise the returned pointer keeps it alive
    // while the message is handled.
    return s->first.lock();
}

} // namespace

MenuSession::MenuSession(HWND owner, const WCHAR* windowClass, int inset)
    : owner_(owner), windowClass_(windowClass), inset_(inset) {}

// Covers a menu that was opened but never tracked; after Track there are no levels left to close.
MenuSession::~MenuSession() {
    CloseFrom(0);
}

bool MenuSession::Open(std::unique_ptr<MenuLevel> level, POINT at) {
    user::DismissTips();
    return OpenLevel(std::move(level), at, -1);
}

bool MenuSession::OpenLevel(std::unique_ptr<MenuLevel> level, POINT at, int opener) {
    if (!level || level->rows.empty()) {
        return false;
    }
    int width = level->size.cx, height = level->size.cy;
    RECT work{};
    SystemParametersInfoUser(SPI_GETWORKAREA, 0, &work, 0);
    int x = at.x, top = at.y;
    // The first level opens to the left of the point and above it where the
    // work area ends; a submenu then opens to the left of its parent, and is
    // moved up until it fits.
    if (x + width > work.right) {
        x = opener < 0 ? std::max(work.left, at.x - width)
                       : std::max(work.left, levels_.back()->screen.left - width + inset_);
    }
    if (top + height > work.bottom) {
        // With the bottom at 1040 and a height of 300, a start at 900 becomes 600 for a first
        // level but 740 for a submenu.
        top = opener < 0 ? std::max(work.top, at.y - height) : std::max(work.top, work.bottom - height);
    }
    level->opener = opener;
    level->screen = RECT::FromSize(x, top, width, height);
    level->hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, windowClass_,
                                  level->title.c_str(), WS_POPUP, x, top, width, height, owner_, HMENU{},
                                  HINSTANCE{}, nullptr);
    if (!level->hwnd) {
        return false;
    }
    // The stored depth is the size of levels_ before the push below, which is the index this level
    // gets. The weak reference is empty unless a shared_ptr owns the session.
    user::SetWindowSlot(level->hwnd, kSlot,
                        std::any(Slot(weak_from_this(), static_cast<int>(levels_.size()))));
    HWND h = level->hwnd;
    levels_.push_back(std::move(level));
    // The window is created hidden and shown only now, when its slot and its level are both in
    // place for the first paint.
    SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return true;
}

// Closes from the deepest level up. The level is popped and the slot removed before DestroyWindow,
// so messages sent during destruction no longer reach the session. References to a closed
// MenuLevel are invalid afterwards.
void MenuSession::CloseFrom(std::size_t level) {
    while (levels_.size() > level) {
        HWND h = levels_.back()->hwnd;
        levels_.pop_back();
        if (IsWindow(h)) {
            user::RemoveWindowSlot(h, kSlot);
            DestroyWindow(h);
        }
    }
}

// Accepts any integer, including the -1 of "no row", and calls RowState only with a valid index.
// Grey rows pass, since they can be lit.
bool MenuSession::Selectable(const MenuLevel& l, int row) const {
    return row >= 0 && row < static_cast<int>(l.rows.size()) && RowState(l, row).use != MenuRowUse::Inert;
}

void MenuSession::SetHot(std::size_t level, int row, int cell) {
    MenuLevel& l = *levels_[level];
    // Keeps hotCell consistent with the row: -1 for a plain row or none, and the first cell when a
    // grid is lit without naming one.
    if (!l.HasCells(row)) {
        cell = -1;
    } else if (cell < 0) {
        cell = 0;
    }
    if (l.hot != row || l.hotCell != cell) {
        l.hot = row;
        l.hotCell = cell;
        InvalidateRect(l.hwnd, nullptr, FALSE);
    }
}

int MenuSession::Step(const MenuLevel& l, int from, int direction) const {
    int n = static_cast<int>(l.rows.size());
    int r = from;
    for (int k = 0; k < n; ++k) {
        // A negative from enters at the end the direction comes from; otherwise the step wraps.
        // With 5 rows, 4 goes down to (4 + 1 + 5) % 5 = 0 and 0 goes up to 4. After n tries
        // without a selectable row the result is -1.
        r = r < 0 ? (direction > 0 ? 0 : n - 1) : (r + direction + n) % n;
        if (Selectable(l, r)) {
            return r;
        }
    }
    return -1;
}

int MenuSession::CellAt(const MenuLevel& l, int row, POINT screenPoint) const {
    POINT p{screenPoint.x - l.screen.left, screenPoint.y - l.screen.top};
    const std::vector<RECT>& cells = l.rows[static_cast<std::size_t>(row)].cells;
    for (int k = 0; k < static_cast<int>(cells.size()); ++k) {
        if (cells[static_cast<std::size_t>(k)].Contains(p)) {
            return k;
        }
    }
    return -1;
}

void MenuSession::OpenSub(std::size_t level, int row, bool selectFirst) {
    // Done first so that this level is the last one: OpenLevel places a submenu beside
    // levels_.back(). The reference taken next survives the push, because levels_ holds pointers.
    CloseFrom(level + 1);
    const MenuLevel& l = *levels_[level];
    MenuRowState s = RowState(l, row);
    if (!s.opensSubmenu || s.use != MenuRowUse::Live) {
        return;
    }
    RECT r = l.rows[static_cast<std::size_t>(row)].rect;
    // With the parent's top at 100, the row at 43 and an inset of 3, the submenu starts at 140,
    // and its first row, 3 lower, lines up at 143.
    POINT at{l.screen.right - inset_, l.screen.top + r.top - inset_};
    // Opened by a key, the submenu gets a lit row at once; opened by the mouse, it waits for the
    // pointer.
    if (OpenLevel(Submenu(l, row), at, row) && selectFirst) {
        SetHot(levels_.size() - 1, Step(*levels_.back(), -1, 1));
    }
}

void MenuSession::Activate(std::size_t level, int row) {
    const MenuLevel& l = *levels_[level];
    if (!Selectable(l, row)) {
        return;
    }
    MenuRowState s = RowState(l, row);
    // A Grey row gets this far but does nothing, and the menu stays open.
    if (s.use != MenuRowUse::Live) {
        return;
    }
    if (s.opensSubmenu) {
        // If the pointer has already opened this row's submenu, it is kept and the light moves
        // into it.
        if (levels_.size() <= level + 1 || levels_[level + 1]->opener != row) {
            OpenSub(level, row, true);
        } else {
            SetHot(level + 1, Step(*levels_[level + 1], -1, 1));
        }
        return;
    }
    // Choose reads hotCell, so a grid row must be lit, with a cell, before it can be chosen.
    if (l.HasCells(row) && (l.hot != row || l.hotCell < 0)) {
        return;
    }
    Choose(l, row);
    done_ = true;
}

void MenuSession::Mouse(const MSG& m) {
    // The message's screen point is used because lParam is relative to whichever window received
    // the message.
    POINT sp = m.pt;
    int level = -1, row = -1;
    // Searched from the deepest level, since a submenu overlaps its parent and lies above it.
    for (int k = static_cast<int>(levels_.size()) - 1; k >= 0; --k) {
        if (levels_[static_cast<std::size_t>(k)]->screen.Contains(sp)) {
            level = k;
            row = RowAt(*levels_[static_cast<std::size_t>(k)], sp);
            break;
        }
    }
    // Meaningless when level is -1; use it only where l is not null.
    auto lv = static_cast<std::size_t>(level);
    const MenuLevel* l = level >= 0 ? levels_[lv].get() : nullptr;
    int cell = l && l->HasCells(row) ? CellAt(*l, row, sp) : -1;
    switch (m.message) {
    case WM_MOUSEMOVE:
        if (!l) {
            return;
        }
        if (row >= 0 && !Selectable(*l, row)) {
            row = -1;
        }
        // A gap between the cells lights nothing, like an inert row.
        if (l->HasCells(row) && cell < 0) {
            row = -1;
        }
        SetHot(lv, row, cell);
        // A button held while moving onto a row counts as a press in the menu, so its release can
        // choose.
        if (row >= 0 && (m.wParam & (MK_LBUTTON | MK_RBUTTON))) {
            armed_ = true;
        }
        // Only another selectable row closes the open submenu; crossing a separator or the border
        // leaves it open.
        if (row >= 0 && levels_.size() > lv + 1 && levels_[lv + 1]->opener != row) {
            CloseFrom(lv + 1);
        }
        // The size test means no submenu is open below this level, so moving within the opener row
        // does not open it again.
        if (row >= 0 && levels_.size() == lv + 1 && RowState(*l, row).opensSubmenu) {
            OpenSub(lv, row, false);
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (!l) {
            done_ = true;
            return;
        }
        armed_ = true;
        if (Selectable(*l, row) && RowState(*l, row).opensSubmenu) {
            OpenSub(lv, row, false);
        }
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // Without armed_, releasing the button that opened the menu would choose whatever lies
        // under the pointer.
        if (l && armed_ && Selectable(*l, row) && !RowState(*l, row).opensSubmenu) {
            if (l->HasCells(row)) {
                if (cell < 0) {
                    return;
                }
                // Lights the cell first, because Activate refuses a grid row that has no lit cell.
                SetHot(lv, row, cell);
            }
            Activate(lv, row);
        }
        return;
    default:
        return;
    }
}

// The lit row must be a grid, which Key checks before calling. False hands the key back to Key for
// its ordinary meaning.
bool MenuSession::CellKey(std::size_t level, int vk) {
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_UP && vk != VK_DOWN) {
        return false;
    }
    const MenuLevel& l = *levels_[level];
    const MenuRow& r = l.rows[static_cast<std::size_t>(l.hot)];
    int cell = l.hotCell, n = static_cast<int>(r.cells.size());
    int next = vk == VK_LEFT    ? cell - 1
               : vk == VK_RIGHT ? cell + 1
               : vk == VK_UP    ? cell - r.columns
                                : cell + r.columns;
    if (vk == VK_LEFT || vk == VK_RIGHT) {
        // With 8 cells, Left from 0 gives (-1 + 8) % 8 = 7. These two keys therefore stay in the
        // grid and do not open or close a submenu.
        next = (next + n) % n;
    }
    // In 40 cells with 8 to a line, Up from 3 gives -5 and Down from 35 gives 43; both leave the
    // grid for the neighbouring row.
    if (next < 0 || next >= n) {
        return false;
    }
    SetHot(level, l.hot, next);
    return true;
}

void MenuSession::Key(const MSG& m) {
    std::size_t last = levels_.size() - 1;
    const MenuLevel& l = *levels_[last];
    int vk = static_cast<int>(m.wParam);
    if (l.HasCells(l.hot) && CellKey(last, vk)) {
        return;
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
        // Stepping up from row 0 wraps to the last row, so the search runs from the bottom.
        SetHot(last, Step(l, 0, -1));
        return;
    case VK_RIGHT:
        if (Selectable(l, l.hot) && RowState(l, l.hot).opensSubmenu) {
            OpenSub(last, l.hot, true);
        }
        return;
    case VK_LEFT:
        // Level 0 is never closed here; Track closes it after the loop, so levels_ is not empty
        // while keys are handled.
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
        // Only keys not handled above become characters, which come back through the loop to Char.
        TranslateMessage(&m);
        return;
    }
}

void MenuSession::Char(char16_t c) {
    char16_t key = base::ToUpper(c);
    std::size_t last = levels_.size() - 1;
    const MenuLevel& l = *levels_[last];
    std::vector<int> hits;
    for (int r = 0; r < static_cast<int>(l.rows.size()); ++r) {
        // Grey rows count as hits, so a disabled entry with the key is lit although Activate then
        // does nothing.
        if (Selectable(l, r) && !l.HasCells(r) && RowState(l, r).accessKey == key) {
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
    // With hits 1, 4 and 6 and row 4 lit, the next is 6, and after that 1 again. With nothing lit,
    // it is the first.
    auto next = std::find_if(hits.begin(), hits.end(), [&](int r) { return r > l.hot; });
    SetHot(last, next != hits.end() ? *next : hits.front());
}

void MenuSession::CaptureLost(HWND newCapture) {
    // Capture passing to one of the menu's own windows is no reason to close; any other window, or
    // none, ends the menu.
    for (const auto& l : levels_) {
        if (l->hwnd == newCapture) {
            return;
        }
    }
    End();
}

void MenuSession::End() {
    done_ = true;
    // Told while the loop waits for input (the desktop taking the activation
    // away): a message wakes it, so that it ends now and not at the next input.
    if (!levels_.empty()) {
        PostMessageW(levels_.front()->hwnd, WM_NULL, 0, 0);
    }
}

// done_ is not reset here, so a session serves for one run only.
void MenuSession::Track() {
    if (levels_.empty()) {
        return;
    }
    HWND first = levels_.front()->hwnd;
    SetCapture(first);
    // Presses already held when the menu opened do not choose on release.
    armed_ = false;
    while (!done_) {
        MSG m;
        if (!GetMessageW(&m, HWND{}, 0, 0)) {
            // The loop has swallowed WM_QUIT, so it is posted again for the loop outside.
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
                // The non-client messages stand in the same order as the client ones, so an offset
                // converts them: WM_NCLBUTTONDOWN, one after WM_NCMOUSEMOVE, becomes
                // WM_LBUTTONDOWN.
                m.message = m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
            }
            Mouse(m);
        } else {
            DispatchMessageW(&m);
        }
        // Tested after each message, since handling it may have destroyed the window or the owner.
        // A null owner is allowed and not tested.
        if (!IsWindow(first) || (owner_ && !IsWindow(owner_)) || !Alive()) {
            break;
        }
    }
    // Released only if still held, so that a capture taken by another window is left alone.
    if (GetCapture() == first) {
        ReleaseCapture();
    }
    CloseFrom(0);
}

void MenuSession::PaintLevel(int level) {
    // The index comes from a window's slot, so it is checked against the levels still open.
    if (level < 0 || level >= static_cast<int>(levels_.size())) {
        return;
    }
    Paint(*levels_[static_cast<std::size_t>(level)]);
}

LRESULT MenuSession::WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    int level = 0;
    switch (msg) {
    case WM_PAINT:
        if (auto s = SessionOf(hwnd, &level)) {
            s->PaintLevel(level);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // A click on a menu window leaves the activation where it was.
        return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
        if (auto s = SessionOf(hwnd, &level)) {
            // For this message lParam is the window gaining the capture, null when it was simply
            // released.
            s->CaptureLost(HwndFromParam(l));
        }
        return 0;
    case WM_ACTIVATEAPP:
        // The program lost the activation (a click on the desktop or on
        // another program's window): the menu ends without a choice, as a
        // combo's list closes when the focus goes nowhere.
        if (!w) {
            if (auto s = SessionOf(hwnd, &level)) {
                s->End();
            }
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

} // namespace controls
