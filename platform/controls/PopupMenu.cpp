// Popup menus: the "#32768" windows of a list of entries, laid out and
// painted here and run by the menu session (MenuSession.h).
#include <algorithm>
#include <memory>

#include "platform/controls/AccessKey.h"
#include "platform/controls/Internal.h"
#include "platform/controls/MenuSession.h"
#include "platform/controls/UiService.h"

namespace controls {

namespace detail {

namespace {

// Turns a tree of menu entries into the levels that a MenuSession shows, and reports which entry
// was picked. Lay filters the entries of one level, measures them and fixes the row rectangles;
// Paint later draws into those rectangles with the same font. The session asks for a row's state,
// its submenu or its choice through the overrides, each of which maps the row back to an entry
// through the level's index. The path grows by one index per submenu, so a choice can be traced
// from the top level.
constexpr int kGutter = 24;      // room for the check mark
constexpr int kArrowRoom = 20;   // room for the submenu arrow
constexpr int kShortcutGap = 24; // between caption and shortcut
constexpr int kSeparatorHeight = 7;
constexpr int kPad = 3; // border and padding above and below the rows

// A row number counts shown entries only, so it must go through index before it is used on items.
// The items pointer is borrowed: the caller's entry list, nested lists included, has to stay alive
// and unmoved while the level is in use.
struct ItemsLevel : MenuLevel {
    const std::vector<PopupMenuItem>* items = nullptr;
    std::vector<int> path;  // indexes to this level
    std::vector<int> index; // the visible entries, as indexes into items

    const PopupMenuItem& Item(int row) const { return (*items)[static_cast<std::size_t>(index[row])]; }
};

// The cast holds because the levels this menu supplies, the first one and the submenus, all come
// from Lay.
const ItemsLevel& ItemsOf(const MenuLevel& l) {
    return static_cast<const ItemsLevel&>(l);
}

class ItemsMenu : public MenuSession {
public:
    explicit ItemsMenu(HWND owner) : MenuSession(owner, WC_MENU, kPad) {}

    std::unique_ptr<ItemsLevel> Lay(const std::vector<PopupMenuItem>& items, std::vector<int> path) const;
    const std::optional<MenuChoice>& Choice() const { return choice_; }

protected:
    MenuRowState RowState(const MenuLevel& level, int row) const override;
    std::unique_ptr<MenuLevel> Submenu(const MenuLevel& level, int row) override;
    void Choose(const MenuLevel& level, int row) override;
    void Paint(const MenuLevel& level) override;

private:
    // Used both for measuring in Lay and for drawing in Paint; the row sizes are right only while
    // the two agree.
    HFONT font_ = DefaultFont();
    std::optional<MenuChoice> choice_;
};

std::unique_ptr<ItemsLevel> ItemsMenu::Lay(const std::vector<PopupMenuItem>& items,
                                           std::vector<int> path) const {
    auto l = std::make_unique<ItemsLevel>();
    l->items = &items;
    l->path = std::move(path);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[static_cast<std::size_t>(i)].Visible) {
            l->index.push_back(i);
        }
    }
    // Two separators in a row, or one at either end, show as none.
    std::vector<int> kept;
    // A separator is kept only after a kept entry that is not one, which drops leading and
    // repeated separators; the loop below drops a trailing one. Captions A, (hidden), -, -, B
    // leave the indexes 0, 2, 4, so B is row 2 but keeps index 4 in the path.
    for (int i : l->index) {
        bool sep = items[static_cast<std::size_t>(i)].IsSeparator();
        if (sep && (kept.empty() || items[static_cast<std::size_t>(kept.back())].IsSeparator())) {
            continue;
        }
        kept.push_back(i);
    }
    while (!kept.empty() && items[static_cast<std::size_t>(kept.back())].IsSeparator()) {
        kept.pop_back();
    }
    l->index = std::move(kept);
    // Nothing is left to show when every entry is hidden or a separator; the caller gets a null
    // level.
    if (l->index.empty()) {
        return nullptr;
    }
    FontMetrics fm = MetricsOf(font_);
    int rowHeight = fm.height + 8;
    int textWidth = 0, shortcutWidth = 0;
    for (int i : l->index) {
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
    // A caption 100 wide with a shortcut 50 wide needs 24 + 100 + 24 + 50 + 20 = 218. The shortcut
    // column and its gap are left out when no entry has a shortcut, and 120 is the least width.
    int width =
        std::max(120, kGutter + textWidth + (shortcutWidth ? kShortcutGap + shortcutWidth : 0) + kArrowRoom);
    int y = kPad;
    for (int i : l->index) {
        int h = items[static_cast<std::size_t>(i)].IsSeparator() ? kSeparatorHeight : rowHeight;
        MenuRow row;
        // Rows touch each other and leave 2 free at each side for the frame. With a row height of
        // 24, a caption row spans 3 to 27 and a separator after it 27 to 34, which makes the level
        // 37 high.
        row.rect = {kPad - 1, y, width - kPad + 1, y + h};
        l->rows.push_back(std::move(row));
        y += h;
    }
    l->size = {width, y + kPad};
    return l;
}

MenuRowState ItemsMenu::RowState(const MenuLevel& level, int row) const {
    const PopupMenuItem& it = ItemsOf(level).Item(row);
    MenuRowState s;
    // The separator test comes first, so a separator is inert even though its Enabled flag is true
    // by default.
    s.use = it.IsSeparator() ? MenuRowUse::Inert : it.Enabled ? MenuRowUse::Live : MenuRowUse::Grey;
    s.opensSubmenu = !it.Items.empty();
    s.accessKey = AccessKeyOf(it.Caption);
    return s;
}

std::unique_ptr<MenuLevel> ItemsMenu::Submenu(const MenuLevel& level, int row) {
    const ItemsLevel& l = ItemsOf(level);
    std::vector<int> path = l.path;
    path.push_back(l.index[static_cast<std::size_t>(row)]);
    // The nested list lives inside the caller's entries, so the new level borrows from the same
    // tree. The result is null if none of the nested entries can be shown, even though RowState
    // reports a submenu for any non-empty list.
    return Lay(l.Item(row).Items, std::move(path));
}

void ItemsMenu::Choose(const MenuLevel& level, int row) {
    const ItemsLevel& l = ItemsOf(level);
    // Copies the Id and the indexes rather than pointing at the entry, so the choice stays valid
    // after the levels are gone.
    MenuChoice c;
    c.Id = l.Item(row).Id;
    c.Path = l.path;
    c.Path.push_back(l.index[static_cast<std::size_t>(row)]);
    choice_ = std::move(c);
}

void ItemsMenu::Paint(const MenuLevel& level) {
    const ItemsLevel& l = ItemsOf(level);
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
        RECT row = l.rows[static_cast<std::size_t>(r)].rect;
        const PopupMenuItem& it = l.Item(r);
        if (it.IsSeparator()) {
            // A dark line with a light one under it gives an engraved look. In a row 7 high they
            // lie 3 and 4 below its top.
            int y = row.top + row.Height() / 2;
            FillSolid(dc, {row.left + kGutter - 4, y, row.right - 2, y + 1}, GetSysColor(COLOR_BTNSHADOW));
            FillSolid(dc, {row.left + kGutter - 4, y + 1, row.right - 2, y + 2},
                      GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool hot = r == l.hot;
        if (hot) {
            // A disabled entry under the pointer still gets a bar, but a pale one, and its text
            // stays grey.
            FillSolid(dc, row, it.Enabled ? GetSysColor(COLOR_MENUHILIGHT) : GetSysColor(COLOR_3DLIGHT));
        }
        COLORREF ink = !it.Enabled ? GetSysColor(COLOR_GRAYTEXT)
                       : hot       ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                   : GetSysColor(COLOR_MENUTEXT);
        SetTextColor(dc, ink);
        RECT t{row.left + kGutter, row.top, row.right - kArrowRoom, row.bottom};
        DrawTextW(dc, it.Caption.c_str(), static_cast<int>(it.Caption.size()), &t,
                  DT_SINGLELINE | DT_VCENTER);
        // Shares the caption's rectangle and is aligned right; the width from Lay keeps the two
        // from meeting. DT_NOPREFIX shows an "&" in a shortcut as it is, while in a caption it
        // marks the access key.
        if (!it.Shortcut.empty()) {
            DrawTextW(dc, it.Shortcut.c_str(), static_cast<int>(it.Shortcut.size()), &t,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        }
        SolidBrush mark(ink);
        int cy = row.top + row.Height() / 2;
        if (it.Checked) {
            // A tick: a short stroke down to the right, a long one up.
            int x = row.left + 7;
            // Both strokes are made of columns 1 wide and 3 high. The first goes down over three
            // columns to cy + 1, and the second starts at that height and climbs to cy - 4.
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
            // Columns 7, 5, 3 and 1 high form a triangle that points right.
            for (int k = 0; k < 4; ++k) {
                RECT s{x + k, cy - 3 + k, x + k + 1, cy + 4 - k};
                FillRect(dc, &s, mark);
            }
        }
    }
    SelectObject(dc, old);
    EndPaint(l.hwnd, &ps);
}

} // namespace

} // namespace detail

std::optional<MenuChoice> RunPopupMenuWindow(const PopupMenuRequest& request) {
    POINT at;
    if (request.at) {
        at = *request.at;
    } else {
        GetCursorPos(&at);
    }
    auto menu = std::make_shared<detail::ItemsMenu>(request.owner);
    // The empty path marks the top level. The levels point into request.items, which outlives this
    // call.
    if (!menu->Open(menu->Lay(request.items, {}), at)) {
        return std::nullopt;
    }
    menu->Track();
    return menu->Choice();
}

} // namespace controls
