// Popup bars as menus: their windows' layout and painting, run by the
// platform's menu session (platform/controls/MenuSession.h), which holds the
// keys, access letters, the mouse, the capture and the loop; and the
// replaceable service in front of them. A colour selector is a row of cells,
// a colour each, chosen like an entry, the arrows moving across the grid.
#include <algorithm>
#include <array>

#include "platform/cmdbars/Internal.h"
#include "platform/cmdbars/PopupService.h"
#include "platform/controls/MenuSession.h"

namespace cmdbars {

namespace {

// A colour's index here is also its cell number in the grid: column is index % 8, row is index /
// 8. Lay, Paint and Choose all rely on that, so reordering the table moves the cells and their
// colours together. Index 10, RGB(128, 128, 0), is the third cell of the second row.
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

// Lay and Paint both take the gutter as 0 for a bar with the tool bar look.
constexpr int kGutter = 26; // the image and check column
constexpr int kArrow = 18;  // room of a submenu arrow
constexpr int kTextPad = 8;
constexpr int kSeparator = 7;
// Used in Lay for the row offsets and also handed to the session's constructor, so both work from
// one number.
constexpr int kBorder = 2;
constexpr int kCell = 18; // a colour of the selector
constexpr int kCellsPad = 3;
constexpr int kCellColumns = 8;

using controls::MenuLevel;
using controls::MenuRow;
using controls::MenuRowState;
using controls::MenuRowUse;

// One open menu window. The entries of controls run parallel to the inherited rows, and the add
// lambda in Lay pushes to both, so a row number indexes either. The control pointers are borrowed:
// the bar owns the controls.
struct BarLevel : MenuLevel {
    CommandBar* bar = nullptr;
    std::vector<CommandBarControl*> controls; // by row; null: a separator
    // Drops the gutter and the minimum width, and centres the captions.
    bool toolBarLook = false;

    // The index is not checked; row must be one of this level's rows. A null result means a
    // separator.
    CommandBarControl* Control(int row) const { return controls[static_cast<std::size_t>(row)]; }
};

// The unchecked downcast holds because the levels of a BarMenu, the first one and the submenus
// alike, are made by Lay, which builds a BarLevel.
const BarLevel& BarOf(const MenuLevel& l) {
    return static_cast<const BarLevel&>(l);
}

// Supplies the session with what is particular to command bars: Lay builds a level, RowState tells
// how a row behaves, Submenu lays the next level, Choose records the pick and Paint draws. Nothing
// is executed here; the choice is read through Choice once the loop has ended.
class BarMenu : public controls::MenuSession {
public:
    BarMenu(HWND owner, std::shared_ptr<FrameState> frame)
        : MenuSession(owner, kPopupClass, kBorder), frame_(std::move(frame)) {}

    std::unique_ptr<BarLevel> Lay(CommandBar& bar) const;
    // If the frame ended while the menu was up, the recorded choice is dropped, so the caller gets
    // no control pointer out of a dead frame.
    std::optional<PopupChoice> Choice() const { return frame_->Live() ? choice_ : std::nullopt; }

protected:
    MenuRowState RowState(const MenuLevel& level, int row) const override;
    std::unique_ptr<MenuLevel> Submenu(const MenuLevel& level, int row) override;
    void Choose(const MenuLevel& level, int row) override;
    void Paint(const MenuLevel& level) override;
    bool Alive() const override { return frame_->Live(); }

private:
    std::shared_ptr<FrameState> frame_;
    std::optional<PopupChoice> choice_;
};

// Works in two passes. The first stacks the visible controls downwards and finds the widest; the
// second sets the right edges and the colour cells, which need the final width. Gives null when
// the frame has ended, and a level without rows when no control is visible.
std::unique_ptr<BarLevel> BarMenu::Lay(CommandBar& bar) const {
    if (!frame_->Live()) {
        return nullptr;
    }
    HFONT font = frame_->Font();
    const ImageStore& icons = frame_->Frame().Icons();
    auto l = std::make_unique<BarLevel>();
    l->bar = &bar;
    l->title = bar.Title();
    l->toolBarLook = bar.PopupToolBar();
    int gutter = l->toolBarLook ? 0 : kGutter;
    SIZE fs = TextSize(font, u"Ag");
    // Text 16 high gives rows of 24; text 12 high would give 20 and is raised to 22.
    int rowHeight = std::max(22, static_cast<int>(fs.cy) + 8);
    int width = l->toolBarLook ? 0 : 120;
    int y = kBorder;
    // Appends a row and its control together, keeping the two lists parallel, and moves y down.
    // The right edge stays 0 until the second pass.
    auto add = [&](CommandBarControl* c, int h) {
        MenuRow row;
        row.rect = {kBorder, y, 0, y + h};
        l->rows.push_back(std::move(row));
        l->controls.push_back(c);
        y += h;
    };
    for (const auto& owned : bar.Controls()) {
        CommandBarControl& c = *owned;
        if (!c.Visible()) {
            continue;
        }
        // The test on rows keeps a separator from opening the menu, even when the controls before
        // this one are hidden.
        if (c.BeginGroup() && !l->rows.empty()) {
            add(nullptr, kSeparator);
        }
        int w = 0, h = rowHeight;
        if (c.Type() == ControlType::ColorSelector) {
            // The grid is 8 * 18 + 2 * 3 = 150 wide and 5 * 18 + 2 * 3 = 96 high. The 5 is the 40
            // colours divided by 8 columns, so a longer colour table needs a larger number here.
            w = kCellColumns * kCell + 2 * kCellsPad;
            h = 5 * kCell + 2 * kCellsPad;
        } else {
            // Every row's caption ends the arrow's room short of the right
            // edge (Paint), whether the row opens a submenu or not.
            w = gutter + kTextPad + TextSize(font, c.Caption()).cx + kTextPad + kArrow;
            const gdi::Bitmap* image = icons.Image(c.IconId());
            if (image) {
                h = std::max(h, static_cast<int>(image->Height()) + 6);
            }
            // A height set on the control replaces the computed one, even when it is smaller. The
            // width below is treated differently: it can widen the row but not narrow it.
            if (c.Height() > 0) {
                h = c.Height();
            }
        }
        w = std::max(w, static_cast<int>(c.Width()));
        width = std::max(width, w);
        add(&c, h);
    }
    for (std::size_t r = 0; r < l->rows.size(); ++r) {
        MenuRow& row = l->rows[r];
        row.rect.right = kBorder + width;
        if (l->controls[r] && l->controls[r]->Type() == ControlType::ColorSelector) {
            row.columns = kCellColumns;
            // Cells are laid row by row, in the order of the colour table. Cell 10 lies 3 + 2 * 18
            // = 39 right of the row's left edge and 3 + 18 = 21 below its top.
            for (int k = 0; k < static_cast<int>(kSelectorColors.size()); ++k) {
                row.cells.push_back(RECT::FromSize(row.rect.left + kCellsPad + (k % kCellColumns) * kCell,
                                                   row.rect.top + kCellsPad + (k / kCellColumns) * kCell,
                                                   kCell, kCell));
            }
        }
    }
    // y began at kBorder, so the top border is already in it and just the bottom one is added; the
    // width still lacks both sides.
    l->size = {width + 2 * kBorder, y + kBorder};
    if (!l->rows.empty()) {
        EnsureClasses();
    }
    return l;
}

// A separator gets the default state. Buttons, popups and colour selectors are live while enabled;
// a disabled control or one of another type, such as a label, is inert.
MenuRowState BarMenu::RowState(const MenuLevel& level, int row) const {
    const CommandBarControl* c = BarOf(level).Control(row);
    MenuRowState s;
    if (!c) {
        return s;
    }
    bool live = c->Enabled() && (c->Type() == ControlType::Button || c->Type() == ControlType::Popup ||
                                 c->Type() == ControlType::ColorSelector);
    s.use = live ? MenuRowUse::Live : MenuRowUse::Inert;
    s.opensSubmenu = c->Type() == ControlType::Popup;
    s.accessKey = c->AccessKey();
    return s;
}

// The row must hold a control, as a separator's null is not tested for. A control without a bar of
// its own gives null, as does a frame that has ended, through Lay.
std::unique_ptr<MenuLevel> BarMenu::Submenu(const MenuLevel& level, int row) {
    CommandBarControl* c = BarOf(level).Control(row);
    if (!c->CommandBar()) {
        return nullptr;
    }
    return Lay(*c->CommandBar());
}

// Records the pick and leaves executing it to whoever receives the choice. For a colour selector,
// hotCell must be a valid cell number, since it indexes the colour table directly: hotCell 10
// picks RGB(128, 128, 0).
void BarMenu::Choose(const MenuLevel& level, int row) {
    CommandBarControl* c = BarOf(level).Control(row);
    PopupChoice choice;
    choice.control = c;
    if (c->Type() == ControlType::ColorSelector) {
        choice.color = kSelectorColors[static_cast<std::size_t>(level.hotCell)];
    }
    choice_ = choice;
}

// Draws back to front into a buffer: background, gutter, border, then each row with its highlight
// first and its image and text on top. The rectangles come from Lay, so gutter, padding and arrow
// room must be the same in both.
void BarMenu::Paint(const MenuLevel& level) {
    if (!frame_->Live()) {
        return;
    }
    const BarLevel& l = BarOf(level);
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
        const MenuRow& row = l.rows[static_cast<std::size_t>(r)];
        RECT rr = row.rect;
        CommandBarControl* control = l.Control(r);
        if (!control) {
            // The separator row is 7 high, so its one pixel line lies 3 below the row's top.
            int y = rr.top + rr.Height() / 2;
            FillSolid(dc, {rr.left + gutter + 2, y, rr.right - 2, y + 1}, p.separator);
            continue;
        }
        CommandBarControl& ctl = *control;
        if (ctl.Type() == ControlType::ColorSelector) {
            for (int k = 0; k < static_cast<int>(kSelectorColors.size()); ++k) {
                RECT cell = row.cells[static_cast<std::size_t>(k)];
                bool isHot = l.hot == r && l.hotCell == k;
                bool isCurrent = ctl.Color() == kSelectorColors[static_cast<std::size_t>(k)];
                // The 18 pixel cell is filled first and the 12 pixel swatch drawn over it, which
                // leaves a 3 pixel ring as the mark. When a cell is both hot and current, the hot
                // colour wins.
                if (isHot || isCurrent) {
                    FillSolid(dc, cell, isHot ? p.menuHotBack : p.menuText);
                }
                RECT swatch{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3};
                FillSolid(dc, swatch, kSelectorColors[static_cast<std::size_t>(k)]);
                FrameSolid(dc, swatch, p.separator);
            }
            continue;
        }
        // An inert row is not highlighted, even when it is the session's hot row.
        bool selectable = RowState(l, r).use != MenuRowUse::Inert;
        bool isHot = selectable && l.hot == r;
        if (isHot) {
            FillSolid(dc, {rr.left + 1, rr.top + 1, rr.right - 1, rr.bottom - 1}, p.menuHotBack);
        }
        COLORREF ink = !ctl.Enabled() ? p.disabledText : isHot ? p.menuHotText : p.menuText;
        const gdi::Bitmap* image =
            ctl.Enabled() ? icons.Image(ctl.IconId()) : icons.DisabledImage(ctl.IconId());
        if (gutter && ctl.Checked()) {
            // In the 26 wide gutter the box is 22 by 20, centred in the row's height.
            RECT box = RECT::FromSize(rr.left + 2, rr.top + (rr.Height() - 20) / 2, gutter - 4, 20);
            FillSolid(dc, box, p.checkedBack);
            FrameSolid(dc, box, p.checkedBorder);
            // With an image, the box alone shows the checked state and the image is drawn over it;
            // the tick is for entries without one.
            if (!image) {
                int x = box.left + 6, cy = box.top + 10;
                // The tick is made of columns 3 pixels high: three stepping down, then six
                // stepping up. The first stroke ends at cy + 1, where the second begins, so the
                // two join.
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
        // The right edge stops kArrow short, matching the width that Lay reserved for the caption.
        RECT t{rr.left + gutter + kTextPad, rr.top, rr.right - kArrow, rr.bottom};
        DrawLabel(dc, font, ctl.Caption(), t, ink, l.toolBarLook ? DT_CENTER : DT_LEFT, cues);
        if (ctl.Type() == ControlType::Popup) {
            int x = rr.right - kArrow / 2 - 2, cy = rr.top + rr.Height() / 2;
            // Four columns 7, 5, 3 and 1 pixels high form a triangle pointing right.
            for (int k = 0; k < 4; ++k) {
                FillSolid(dc, {x + k, cy - 3 + k, x + k + 1, cy + 4 - k}, ink);
            }
        }
    }
}

} // namespace

// Shows the bar and does not return until the menu's loop ends. An empty result stands for a
// missing bar or frame, a menu that did not open, a menu closed without a choice, or a frame that
// ended meanwhile.
std::optional<PopupChoice> RunPopupWindows(const PopupRequest& request) {
    if (!request.bar) {
        return std::nullopt;
    }
    std::shared_ptr<FrameState> frame = StateOfFrame(request.bar->Frame());
    if (!frame) {
        return std::nullopt;
    }
    auto menu = std::make_shared<BarMenu>(request.owner, frame);
    if (!menu->Open(menu->Lay(*request.bar), request.at)) {
        return std::nullopt;
    }
    // Counts the menu as open for the rest of this function and takes it back however the function
    // is left. KeyHook in ToolBar.cpp leaves the keys alone while the count is not 0. It is a
    // count and not a flag because another menu can be run from inside this one's loop.
    struct Open {
        Open() { ++menusOpen; }
        ~Open() { --menusOpen; }
    } open;
    HideTip();
    menu->Track();
    return menu->Choice();
}

} // namespace detail

// --- the service -----------------------------------------------------------------------

namespace {

// The thread's installed service; null stands for the windowed one.
std::shared_ptr<PopupService>& Installed() {
    thread_local std::shared_ptr<PopupService> service;
    return service;
}

} // namespace

std::optional<PopupChoice> WindowedPopups::ShowPopup(const PopupRequest& request) {
    return detail::RunPopupWindows(request);
}

// The reference does not keep an installed service alive, so it should be fetched for each use and
// not held across SetPopupService.
PopupService& Popups() {
    thread_local WindowedPopups windowed;
    return Installed() ? *Installed() : windowed;
}

// The old service is moved out before the new one goes in, so it lives on with the caller. Passing
// the result back later restores the earlier state, also when it is null.
std::shared_ptr<PopupService> SetPopupService(std::shared_ptr<PopupService> service) {
    std::shared_ptr<PopupService> before = std::move(Installed());
    Installed() = std::move(service);
    return before;
}

} // namespace cmdbars
