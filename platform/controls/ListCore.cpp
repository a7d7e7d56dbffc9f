// The rows of a list: items, the current and highlighted rows, scrolling and
// drawing, shared by the list box and the combo box's drop-down list.
#include <algorithm>

#include "platform/base/Text.h"
#include "platform/controls/Internal.h"

namespace controls::detail {

// Keeps the rows of a list and works out which of them are visible, hit, found or drawn. Layout is
// the hub: from the client rectangle it derives the row area and the scroll bar, and Insert,
// Remove and Clear run it again with the remembered rectangle. Scrolling goes through ScrollTo,
// which keeps top in range and the bar in step. No method here invalidates a window, so the caller
// must do so after a change. A null font, the starting state, stands for DefaultFont.
ListCore::ListCore() {
    SetFont(HFONT{});
}

// Changes the row height only; the caller must run Layout afterwards. A font height of 15 gives
// rows of 19.
void ListCore::SetFont(HFONT f) {
    font = f;
    // Rows are the font's height and two pixels above and below.
    itemHeight = std::max(1, MetricsOf(f ? f : DefaultFont()).height + 4);
}

void ListCore::Layout(const RECT& client) {
    client_ = client;
    items_ = border ? client.Inflate(-1, -1) : client;
    if (items_.IsEmpty()) {
        items_ = {};
    }
    int rows = Rows();
    // The bar appears only when some items do not fit and the area is wider than the bar itself.
    // It takes its width from the row area, so ItemAt does not hit rows beneath it.
    if (static_cast<int>(items.size()) > rows && items_.Width() > GetSystemMetrics(SM_CXVSCROLL)) {
        RECT b = items_;
        b.left = b.right - GetSystemMetrics(SM_CXVSCROLL);
        bar.SetRect(b);
        items_.right = b.left;
    } else {
        bar.SetRect({});
    }
    bar.SetRange(static_cast<int>(items.size()), std::max(1, rows));
    // Clamps top again, as the items or the height may have changed: with 30 items and top at 20,
    // growing to 15 visible rows pulls top back to 15.
    ScrollTo(top);
}

// Counts whole rows only: a height of 100 with rows of 19 gives 5, leaving out the partial sixth.
int ListCore::Rows() const {
    return itemHeight > 0 ? std::max(0, items_.Height() / itemHeight) : 0;
}

int ListCore::ItemAt(POINT p) const {
    if (!items_.Contains(p)) {
        return -1;
    }
    // With top at 10 and rows of 19, a point 40 pixels down gives 10 + 2, row 12. A partly visible
    // last row can be hit too.
    int i = top + (p.y - items_.top) / itemHeight;
    return i < static_cast<int>(items.size()) ? i : -1;
}

void ListCore::ScrollTo(int firstRow) {
    // 30 items with 5 visible rows allow a top of at most 25. When no whole row fits, one is
    // assumed, so that the last item can still be reached.
    int maxTop = std::max(0, static_cast<int>(items.size()) - std::max(1, Rows()));
    top = std::clamp(firstRow, 0, maxTop);
    bar.SetPos(top);
}

void ListCore::EnsureVisible(int index) {
    if (index < 0) {
        return;
    }
    int rows = std::max(1, Rows());
    if (index < top) {
        ScrollTo(index);
    } else if (index >= top + rows) {
        // Scrolls no further than needed: with 5 rows and top at 0, index 7 gives top 3, showing
        // rows 3 to 7.
        ScrollTo(index - rows + 1);
    }
}

int ListCore::Find(int start, std::u16string_view text, bool exact) const {
    int n = static_cast<int>(items.size());
    if (n == 0) {
        return -1;
    }
    // The search begins after start, wraps, and tries start itself last: with 5 items and start 3
    // the order is 4, 0, 1, 2, 3. A start outside the list begins at row 0.
    int begin = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (begin + k) % n;
        const std::u16string& item = items[static_cast<std::size_t>(i)];
        bool match =
            exact ? base::EqualsNoCase(item, text)
                  : item.size() >= text.size() && base::EqualsNoCase(item.substr(0, text.size()), text);
        if (match) {
            return i;
        }
    }
    return -1;
}

int ListCore::Insert(int index, std::u16string text) {
    int n = static_cast<int>(items.size());
    if (index < 0 || index > n) {
        index = n;
    }
    items.insert(items.begin() + index, std::move(text));
    // Keeps current and highlight on the same items: inserting at 2 moves a current of 2 to 3. A
    // value of -1 is below every index and stays.
    if (current >= index) {
        ++current;
    }
    if (highlight >= index) {
        ++highlight;
    }
    Layout(client_);
    return index;
}

bool ListCore::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return false;
    }
    items.erase(items.begin() + index);
    for (int* at : {&current, &highlight}) {
        // A mark on the removed row becomes -1 and one below it moves up: removing row 2 turns 4
        // into 3.
        if (*at == index) {
            *at = -1;
        } else if (*at > index) {
            --*at;
        }
    }
    Layout(client_);
    return true;
}

void ListCore::Clear() {
    items.clear();
    current = highlight = -1;
    top = 0;
    Layout(client_);
}

int ListCore::Navigate(int from, int vk) const {
    int n = static_cast<int>(items.size());
    if (n == 0) {
        return -1;
    }
    // One row less than fits, so a page step keeps a row of context: 5 visible rows move by 4.
    int page = std::max(1, Rows() - 1);
    switch (vk) {
    case VK_UP:
        return from < 0 ? 0 : std::max(0, from - 1);
    case VK_DOWN:
        return from < 0 ? 0 : std::min(n - 1, from + 1);
    case VK_PRIOR:
        return std::max(0, from - page);
    case VK_NEXT:
        return std::min(n - 1, std::max(0, from) + page);
    case VK_HOME:
        return 0;
    case VK_END:
        return n - 1;
    default:
        return -1;
    }
}

void ListCore::Paint(HWND colorsOf, HDC dc, bool focused) const {
    HBRUSH back = AskColors(colorsOf, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
    // Read before the loop, which sets the text colour anew for each row.
    COLORREF text = GetTextColor(dc);
    FillRect(dc, &client_, back);
    if (border) {
        FrameSolid(dc, client_, GetSysColor(COLOR_WINDOWFRAME));
    }
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : HGDIOBJ(DefaultFont()));
    SetBkMode(dc, TRANSPARENT);
    // One more than the whole rows, for a partial row at the bottom; it is clipped to the row
    // area, and the loop stops if nothing of it remains.
    int rows = Rows() + 1;
    for (int r = 0; r < rows; ++r) {
        int i = top + r;
        if (i >= static_cast<int>(items.size())) {
            break;
        }
        RECT row{items_.left, items_.top + r * itemHeight, items_.right, items_.top + (r + 1) * itemHeight};
        row = row.Intersect(items_);
        if (row.IsEmpty()) {
            break;
        }
        bool lit = i == highlight;
        if (lit) {
            FillSolid(dc, row, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT t = row;
        t.left += 2;
        const std::u16string& s = items[static_cast<std::size_t>(i)];
        DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &t,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The focus frame follows current while the fill follows highlight; the two may be
        // different rows.
        if (focused && i == current) {
            DrawFocusRect(dc, &row);
        }
    }
    SelectObject(dc, old);
    bar.Paint(dc);
}

} // namespace controls::detail
