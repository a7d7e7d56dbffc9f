// The session of a popup menu: its windows, one for each open level, and the
// loop that runs them. The "#32768" menus of this layer and the command-bar
// menus run on it; what differs between them (what a row shows, how a level
// is laid out and painted, what a choice yields) is the part of a class
// derived from MenuSession.
//
// The loop holds the mouse capture on the first menu window and takes the
// keyboard and mouse messages of the thread itself; everything else (paints,
// timers, posted messages) is dispatched as usual. A submenu opens when the
// pointer comes to its entry, or by Right or Enter; Left and Escape close a
// submenu, Escape on the first level closes the menu, and so do Alt and F10.
// An entry is chosen by a release of a button over it after a press in the
// menu (or a drag into it), by Enter, or by its access key: one entry with the
// key is chosen at once, of several the next one is lit. A press outside every
// menu closes it without a choice, and so does the program losing the
// activation (WM_ACTIVATEAPP). Up, Down, Home and End move over the
// entries that can be lit, wrapping at the ends.
//
// A row may be a grid of cells, each chosen alone (a colour grid): the pointer
// lights the cell under it, Left and Right move through the cells (wrapping),
// Up and Down by a line of the grid and, past its first or last line, on to
// the rows above or below. Access keys pass such a row by.
//
//     class MyMenu : public controls::MenuSession { ... RowState, Submenu, Choose, Paint ... };
//     auto menu = std::make_shared<MyMenu>(owner);      // always held by a shared_ptr
//     if (menu->Open(LevelOf(items), at)) { menu->Track(); }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/User.h"

namespace controls {

// What a row is to the keys and the mouse.
enum class MenuRowUse {
    Inert, // never lit: a separator, a label
    Grey,  // lit, but never chosen and opens nothing (a disabled entry)
    Live,  // lit, and chosen or opening its submenu
};

// What a row is now (asked each time, so that a change while the menu is
// open counts at once).
struct MenuRowState {
    MenuRowUse use = MenuRowUse::Inert;
    bool opensSubmenu = false;
    char16_t accessKey = 0; // upper case (AccessKeyOf); 0: none
};

// The place of a row in its level's window.
struct MenuRow {
    RECT rect{};
    // A grid of cells chosen one by one, line by line, `columns` to a line;
    // empty: the row is one entry.
    std::vector<RECT> cells;
    int columns = 1;
};

// One level of the menu, shown in one window. A kind of menu derives from it
// to keep what its rows show.
struct MenuLevel {
    virtual ~MenuLevel() = default;

    // Filled by the kind of menu when it lays the level out:
    std::u16string title;      // the window's text
    SIZE size{};               // the window's
    std::vector<MenuRow> rows; // a level without rows does not open

    // Kept by the session:
    HWND hwnd;
    RECT screen{};    // the window on the screen
    int hot = -1;     // the lit row
    int hotCell = -1; // the lit cell of a grid row
    int opener = -1;  // the row of the level above that opened this one (-1: the first level)

    bool HasCells(int row) const {
        return row >= 0 && row < static_cast<int>(rows.size()) &&
               !rows[static_cast<std::size_t>(row)].cells.empty();
    }
};

class MenuSession : public std::enable_shared_from_this<MenuSession> {
public:
    // The level windows are of `windowClass`, whose procedure is WindowProc.
    // `inset` is the border of a level's window: a submenu overlaps its
    // parent by it and puts its first row level with the entry that opened it.
    MenuSession(HWND owner, const WCHAR* windowClass, int inset);
    virtual ~MenuSession();
    MenuSession(const MenuSession&) = delete;
    MenuSession& operator=(const MenuSession&) = delete;

    // Opens the first level with its top-left corner at the screen point `at`
    // (to the left of it, or above it, where the work area ends there); false
    // when the level is null, has no rows, or its window could not be made.
    bool Open(std::unique_ptr<MenuLevel> level, POINT at);
    // Runs the menu until it is chosen from or closed, or its first window,
    // the owner or (Alive) what it shows is gone; then closes its windows.
    void Track();

    // The procedure of the class of the level windows.
    static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

protected:
    HWND Owner() const { return owner_; }

    // What row `row` (a valid index) of a level is now.
    virtual MenuRowState RowState(const MenuLevel& level, int row) const = 0;
    // The level a Live submenu entry opens, laid out; null when there is none to show.
    virtual std::unique_ptr<MenuLevel> Submenu(const MenuLevel& level, int row) = 0;
    // A Live entry was chosen (for a grid row: its lit cell, level.hotCell); the loop ends.
    virtual void Choose(const MenuLevel& level, int row) = 0;
    // WM_PAINT of a level's window.
    virtual void Paint(const MenuLevel& level) = 0;
    // False once what the menu shows has gone; the loop then ends.
    virtual bool Alive() const { return true; }

private:
    bool OpenLevel(std::unique_ptr<MenuLevel> level, POINT at, int opener);
    void CloseFrom(std::size_t level);
    bool Selectable(const MenuLevel& l, int row) const;
    void SetHot(std::size_t level, int row, int cell = -1);
    int Step(const MenuLevel& l, int from, int direction) const;
    int CellAt(const MenuLevel& l, int row, POINT screenPoint) const;
    void OpenSub(std::size_t level, int row, bool selectFirst);
    void Activate(std::size_t level, int row);
    void Mouse(const MSG& m);
    void Key(const MSG& m);
    bool CellKey(std::size_t level, int vk);
    void Char(char16_t c);
    void CaptureLost(HWND newCapture);
    // Ends the loop without a choice.
    void End();
    void PaintLevel(int level);

    HWND owner_;
    const WCHAR* windowClass_;
    int inset_;
    std::vector<std::unique_ptr<MenuLevel>> levels_;
    bool done_ = false;
    bool armed_ = false;
};

} // namespace controls
