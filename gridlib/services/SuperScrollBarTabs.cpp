// The sheet tabs of a bar: the tab members, the selection, the row's widths
// and scrolling, the painting of the tab area and its mouse rules.
//
// Geometry, with S the bar's thickness: the four navigation buttons are 14
// pixels wide from TabsLeftOffsetX + 4; the first tab starts at GetTabsStartX
// (-1 when that is 0); tab i is S + caption width + 13 pixels wide (at most
// TabMaxWidth), the caption measured bold for the selected tab; consecutive
// tabs overlap by 12 pixels. The row may use TabsAreaLength - 16 pixels (16
// stay for the splitter grip), or the whole bar with ScrollIsNotNeeded.
#include <algorithm>
#include <optional>

#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/SuperScrollBar.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace tavorin {

namespace {

using gdi::ThemeId;
using scrollpaint::Line;
using scrollpaint::Pixel;
using scrollpaint::ToPixel;

// Each tab after the first starts this far left of the previous tab's right edge. With x0 = 63 and
// a width of 80, the next tab starts at 63 + 80 - 12 = 131. Painting, hit testing and the total
// width must all use the same value.
constexpr int32_t kTabOverlap = 12;
// Width of the navigation button strip. The four buttons end at offset + 4 + 4 * 14 = offset + 60,
// which leaves 3 pixels before the first tab.
constexpr int32_t kHolderWidth = 63;
constexpr int32_t kSplitterRoom = 16;
// Used as a limit twice: a requested tab area below it is replaced by three quarters of the bar,
// and the same amount is kept back for the rest of the bar.
constexpr int32_t kMinTabsArea = 90;
// How long the old row stays in view before a click that selected a tab out
// of view moves the row to it.
constexpr DWORD kRowJumpPauseMs = 168;

// The caption fonts of one paint or measurement: the bar's font at weight 400
// and 700, made for one DC.
class TabFonts {
public:
    TabFonts(HDC dc, const container::StdFont& font) : dc_(dc) {
        // Measuring without a DC of the caller's needs one of its own, so a memory DC stands in,
        // and the destructor deletes it.
        if (!dc_) {
            owned_ = CreateCompatibleDC(HDC{});
            dc_ = owned_;
        }
        LOGFONTA lf{};
        mdlFunction::StdFontToLogFont(dc_, font, lf);
        // Both fonts come from the same LOGFONT and differ in weight alone, so a tab changes width
        // on selection just by its bold caption.
        lf.lfWeight = FW_NORMAL;
        normal_.emplace(dc_, CreateFontIndirectA(&lf));
        lf.lfWeight = FW_BOLD;
        bold_ = CreateFontIndirectA(&lf);
    }
    ~TabFonts() {
        // The order matters: resetting normal_ first puts the DC's earlier font back, so the bold
        // font is no longer selected when it is deleted. The DC goes last because the restore
        // still needs it.
        normal_.reset();
        DeleteObject(bold_);
        if (owned_) {
            DeleteDC(owned_);
        }
    }
    // A copy would delete the same bold font a second time.
    TabFonts(const TabFonts&) = delete;
    TabFonts& operator=(const TabFonts&) = delete;

    void Select(bool bold) { SelectObject(dc_, bold ? HGDIOBJ(bold_) : normal_->Object()); }
    // Leaves the font it measured with selected in the DC, so code that draws afterwards must
    // select the font it wants.
    int32_t TextWidth(std::u16string_view text, bool bold) {
        Select(bold);
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HDC dc_;
    HDC owned_;
    std::optional<gdi::SelectedObject> normal_; // selected first; the scope's end puts back what it replaced
    HFONT bold_;
};

// The colours of the tab area: outlines, highlight lines, background and the
// navigation glyphs (normal and hot).
struct TabColours {
    int32_t D, Lt, F, G, Gh;
};

TabColours TabColoursOf(const gdi::ThemeTraits& t) {
    using namespace mdlThemeColor;
    TabColours c{static_cast<int32_t>(RGB(114, 142, 173)), static_cast<int32_t>(RGB(239, 243, 255)),
                 static_cast<int32_t>(RGB(216, 229, 243)), static_cast<int32_t>(RGB(87, 107, 130)),
                 static_cast<int32_t>(RGB(87, 107, 130))};
    // The first match wins. A theme that is both deepBlue and usesPalette gets the deepBlue set,
    // and a theme that matches none keeps the blue values above. The deepBlue set is the one that
    // takes the hot glyph colour from a different source than the normal one.
    if (t.Is(ThemeId::Black)) {
        c = {static_cast<int32_t>(RGB(52, 52, 52)), static_cast<int32_t>(RGB(145, 145, 145)),
             static_cast<int32_t>(RGB(106, 106, 106)), static_cast<int32_t>(RGB(185, 185, 185)),
             static_cast<int32_t>(RGB(185, 185, 185))};
    } else if (t.Is(ThemeId::Silver)) {
        c = {static_cast<int32_t>(RGB(166, 172, 179)), static_cast<int32_t>(RGB(245, 246, 247)),
             static_cast<int32_t>(RGB(220, 226, 232)), static_cast<int32_t>(RGB(76, 83, 92)),
             static_cast<int32_t>(RGB(76, 83, 92))};
    } else if (t.deepBlue) {
        c = {GlobalBorderColor, LightenColor(GlobalLightColor, 38), GlobalDarkColor, GlobalForeColor,
             GlobalBorderColor};
    } else if (t.usesPalette) { // LEAD and SKY are taken above
        c = {GlobalDarkColor, GlobalBackColor, GlobalLightColor, GlobalBorderColor, GlobalBorderColor};
    }
    // Runs after the theme choice, so it overrides whichever set was picked. With the highlight
    // equal to the background, the highlight lines disappear while the outlines stay.
    if (Office2016Style) {
        c.F = c.Lt = Office2016GrayColor;
    }
    return c;
}

// A column x covering y1 .. y2 inclusive.
void Column(HDC dc, int32_t x, int32_t y1, int32_t y2, int32_t colour) {
    // Line leaves out its end point, so y2 + 1 is passed to have y2 itself painted.
    Line(dc, x, y1, x, y2 + 1, colour);
}

// b is the button's left edge and cy the middle row. The triangles are built from four columns of
// 1, 3, 5 and 7 pixels: for button 1, k = 1 paints just cy at b + 6, and k = 4 paints cy - 3 to cy
// + 3 at b + 9. Buttons 3 and 4 run the same heights in reverse.
void DrawNavigationGlyph(HDC dc, int32_t button, int32_t b, int32_t cy, int32_t colour) {
    switch (button) {
    case 1: // first: a bar, then a triangle pointing left
        Column(dc, b + 4, cy - 3, cy + 3, colour);
        for (int32_t k = 1; k <= 4; ++k) {
            Column(dc, b + 5 + k, cy - k + 1, cy + k - 1, colour);
        }
        break;
    case 2: // previous
        for (int32_t k = 1; k <= 4; ++k) {
            Column(dc, b + 4 + k, cy - k + 1, cy + k - 1, colour);
        }
        break;
    case 3: // next
        for (int32_t k = 1; k <= 4; ++k) {
            Column(dc, b + 4 + k, cy + k - 4, cy - k + 4, colour);
        }
        break;
    default: // last: a triangle pointing right, then a bar
        for (int32_t k = 1; k <= 4; ++k) {
            Column(dc, b + 3 + k, cy + k - 4, cy - k + 4, colour);
        }
        Column(dc, b + 9, cy - 3, cy + 3, colour);
        break;
    }
}

// A polygon region that is deleted in every case.
class PolygonRegion {
public:
    PolygonRegion(const POINT* points, int count) : region_(CreatePolygonRgn(points, count, ALTERNATE)) {}
    ~PolygonRegion() { DeleteObject(region_); }
    // The region handle has one owner, because a copy would delete it twice.
    PolygonRegion(const PolygonRegion&) = delete;
    PolygonRegion& operator=(const PolygonRegion&) = delete;
    bool Contains(int32_t x, int32_t y) const { return PtInRegion(region_, x, y) != FALSE; }

private:
    HRGN region_;
};

} // namespace

// --- geometry --------------------------------------------------------------------------------------

int32_t SuperScrollBar::TabsAreaLength() const {
    // The stored length is checked against the current width at each call, so a bar that was
    // resized gets a fitting area without a new call to the setter. With a width of 400, a stored
    // 50 gives 300 and a stored 350 gives 310.
    if (tabsAreaLength_ < kMinTabsArea) {
        return ToPixel(width_ * 3 / 4.0);
    }
    return std::min(tabsAreaLength_, width_ - kMinTabsArea);
}

void SuperScrollBar::SetTabsAreaLength(int32_t value) {
    tabsAreaLength_ = value;
    // The lower limit is applied first and the upper one second, so the upper one has the last
    // word. With a width of 300, a value of 50 becomes 225 and is then cut to 210.
    if (tabsAreaLength_ < kMinTabsArea) {
        tabsAreaLength_ = ToPixel(width_ * 3 / 4.0);
    }
    if (tabsAreaLength_ > width_ - kMinTabsArea) {
        tabsAreaLength_ = width_ - kMinTabsArea;
    }
}

int32_t SuperScrollBar::GetTabsStartX() const {
    return hideTabNavigateHolder_ ? tabsLeftOffsetX_ : tabsLeftOffsetX_ + kHolderWidth;
}

int32_t SuperScrollBar::AvailableTabsWidth() const {
    // Right limit for choosing the row's start and for hit testing. It is an x position in the
    // bar, not a width counted from the first tab, so callers have to allow for GetTabsStartX.
    return scrollIsNotNeeded_ ? width_ : TabsAreaLength() - kSplitterRoom;
}

int32_t SuperScrollBar::TabRowEnd() const {
    // Compared with lastDrawnTabRight_. It must match what DrawTabs stores there for a row that
    // was not cut, including the extra pixel when there is no scroll part, or EnsureTabVisible
    // would move a row that needs no move.
    return scrollIsNotNeeded_ ? width_ + 1 : TabsAreaLength() - kSplitterRoom;
}

bool SuperScrollBar::RowNeedsNavigation() const {
    // Works on the stored total, so changes to captions or to the list must go through
    // RecalcTotalTabsWidth first. With a total of 216, a start of 63 and 284 available, 279 fits
    // and the navigation buttons leave the row where it is.
    return totalTabsWidth_ + GetTabsStartX() > AvailableTabsWidth();
}

std::vector<int32_t> SuperScrollBar::TabWidths() const {
    std::vector<int32_t> widths;
    widths.reserve(tabs_.size());
    // Measured on the window's DC with the same formula DrawTabs applies to its own DC. The two
    // must stay in step, or clicks would land on a different tab from the one painted under the
    // pointer.
    TabFonts fonts(windowDC_, *font_);
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        const SheetTab& tab = tabs_[i];
        // The vector counts from 0 but the selection from 1, with 0 for none. The widths hold for
        // the current selection alone, since the bold caption is wider.
        const bool selected = static_cast<int32_t>(i) + 1 == selectedTabIndex_;
        const int32_t w = scrollSize_ + fonts.TextWidth(tab.Title + tab.PostNote, selected) + 13;
        widths.push_back(std::min(w, tabMaxWidth_));
    }
    return widths;
}

int32_t SuperScrollBar::CalcTabsTotalWidth() const {
    if (tabs_.empty() || startTabIndex_ == 0) {
        return 0;
    }
    int32_t total = 0;
    for (int32_t w : TabWidths()) {
        total += w;
    }
    // n tabs share n - 1 overlaps. Widths of 80, 90 and 70 give 240 - 36 + 12 = 216.
    return total - kTabOverlap * TabsCount() + kTabOverlap;
}

int32_t SuperScrollBar::GetLastStartTabIndex() const {
    if (tabs_.empty() || startTabIndex_ == 0) {
        return 0;
    }
    const std::vector<int32_t> widths = TabWidths();
    int32_t rest = AvailableTabsWidth();
    // Walks back from the last tab, taking off full widths, until the room left no longer reaches
    // the start of the row. With 284 available, a start of 63 and five tabs of 80, the rest is
    // 204, 124, then 44, which is below 64, so the answer is 3. Overlaps are not counted, so tab 3
    // may still fit: 63 + 240 - 24 = 279. With wider tabs the last one can be cut, which
    // EnsureTabVisible handles with one more step.
    for (int32_t i = TabsCount(); i >= 1; --i) {
        rest -= widths[static_cast<std::size_t>(i - 1)];
        if (rest < GetTabsStartX() + 1) {
            return std::min(i, TabsCount());
        }
    }
    // The whole list fits, so the row can start at its first tab.
    return 1;
}

int32_t SuperScrollBar::HitTestTab(int32_t x, int32_t y) const {
    if (tabs_.empty() || startTabIndex_ <= 0) {
        return 0;
    }
    const int32_t S = scrollSize_;
    const std::vector<int32_t> widths = TabWidths();
    int32_t x0 = GetTabsStartX();
    if (x0 == 0) {
        x0 = -1;
    }
    const int32_t available = AvailableTabsWidth();
    // Starts with the first tab in view and lays out the shapes from left to right as DrawTabs
    // does, with slanted right edges. Tabs scrolled off to the left are not tested.
    for (int32_t i = startTabIndex_; i <= TabsCount(); ++i) {
        const int32_t w = widths[static_cast<std::size_t>(i - 1)];
        if (i == 1 || i == selectedTabIndex_) {
            const POINT shape[] = {{x0, 0}, {x0, S}, {x0 + w - S, S}, {x0 + w, 0}};
            if (PolygonRegion(shape, 4).Contains(x, y)) {
                return i;
            }
        } else {
            // The left corner lies under the tab before it.
            const POINT shape[] = {{x0 + S - 6, 0}, {x0, S - 6}, {x0, S}, {x0 + w - S, S}, {x0 + w, 0}};
            if (PolygonRegion(shape, 5).Contains(x, y)) {
                return i;
            }
        }
        x0 += w - kTabOverlap;
        // The next tab would start beyond the usable room, so no later tab can be hit.
        if (x0 > available) {
            break;
        }
    }
    return 0;
}

// --- selection and start ----------------------------------------------------------------------------

void SuperScrollBar::SetStartTabIndex(int32_t value) {
    // The value is taken as given. DrawTabs puts it back to 1 when the whole row fits.
    startTabIndex_ = value;
    Redraw();
}

std::u16string SuperScrollBar::SelectedTabKey() const {
    // The stored key can outlive the selection: setting the index to 0 leaves it in place, so the
    // index decides whether it counts.
    return selectedTabIndex_ > 0 ? selectedTabKey_ : std::u16string{};
}

void SuperScrollBar::SetSelectedTabKey(const std::u16string& key) {
    // An unknown key leaves the selection as it was. The lookup ignores case and the caller's
    // spelling is stored, so choosing "SHEET1" for a tab with key "Sheet1" reads back as "SHEET1".
    // No event is raised, unlike in SelectTabByClick.
    if (const int32_t i = GetTabIndexByTabKey(key); i > 0) {
        selectedTabIndex_ = i;
        selectedTabKey_ = key;
    }
}

void SuperScrollBar::SetSelectedTabIndex(int32_t value) {
    // Too large a value selects the last tab. Zero or less passes through and means no selection.
    value = std::min(value, TabsCount());
    if (value == selectedTabIndex_) {
        return;
    }
    selectedTabIndex_ = value;
    if (value > 0) {
        selectedTabKey_ = tabs_[static_cast<std::size_t>(value - 1)].Key;
    }
}

// --- the tab list -------------------------------------------------------------------------------------

const SheetTab* SuperScrollBar::TabAt(int32_t n) const {
    // Tab numbers count from 1, and null stands for any number outside the list. The pointer goes
    // into the vector, so it must not be kept across an insert or a delete.
    return n >= 1 && n <= TabsCount() ? &tabs_[static_cast<std::size_t>(n - 1)] : nullptr;
}

SheetTab* SuperScrollBar::TabAt(int32_t n) {
    return n >= 1 && n <= TabsCount() ? &tabs_[static_cast<std::size_t>(n - 1)] : nullptr;
}

int32_t SuperScrollBar::AddTab(const std::u16string& key, const std::u16string& title) {
    SheetTab tab;
    tab.Key = key;
    tab.Title = title;
    tabs_.push_back(std::move(tab));
    // Measured before the first tab gives the row its start, so still 0 then.
    RecalcTotalTabsWidth();
    // A start of 0 means there is no row: nothing is painted, hit or measured until it is set.
    if (startTabIndex_ == 0) {
        startTabIndex_ = 1;
    }
    return TabsCount();
}

int32_t SuperScrollBar::InsertTab(const std::u16string& key, const std::u16string& title,
                                  int32_t indexBefore) {
    // One past the last tab is allowed and appends. Any other number outside the list is moved to
    // the nearest end.
    indexBefore = std::clamp(indexBefore, 1, TabsCount() + 1);
    SheetTab tab;
    if (const SheetTab* before = TabAt(indexBefore - 1)) {
        // The new tab takes over the remaining fields of its left neighbour, such as the note and
        // tooltip, and then gets its own key and title. At position 1 there is no neighbour, so it
        // starts blank.
        tab = *before;
    }
    tab.Key = key;
    tab.Title = title;
    tabs_.insert(tabs_.begin() + (indexBefore - 1), std::move(tab));
    RecalcTotalTabsWidth();
    return indexBefore;
}

void SuperScrollBar::DeleteTab(int32_t n) {
    if (!TabAt(n)) {
        return;
    }
    tabs_.erase(tabs_.begin() + (n - 1));
    if (tabs_.empty()) {
        tabs_.shrink_to_fit();
    }
    const int32_t count = TabsCount();
    // The selection stays at its number, so deleting selected tab 2 of 5 selects the tab that
    // moves into place 2, and deleting selected tab 5 selects tab 4. The key is then read again
    // from the tab now at that number.
    selectedTabIndex_ = std::min(selectedTabIndex_, count);
    startTabIndex_ = std::min(startTabIndex_, count);
    if (count == 0) {
        selectedTabIndex_ = 0;
        selectedTabKey_.clear();
    } else {
        const SheetTab* selected = TabAt(selectedTabIndex_);
        selectedTabKey_ = selected ? selected->Key : std::u16string{};
    }
    // Comes last because the total depends on the corrected start and on which caption is measured
    // bold.
    RecalcTotalTabsWidth();
}

// Case is ignored, and with duplicate keys the lowest number wins. 0 means not found.
int32_t SuperScrollBar::GetTabIndexByTabKey(const std::u16string& key) const {
    for (int32_t i = 1; i <= TabsCount(); ++i) {
        if (base::EqualsNoCase(tabs_[static_cast<std::size_t>(i - 1)].Key, key)) {
            return i;
        }
    }
    return 0;
}

void SuperScrollBar::DeleteTabByTabKey(const std::u16string& key) {
    if (const int32_t i = GetTabIndexByTabKey(key); i > 0) {
        DeleteTab(i);
    }
}

void SuperScrollBar::DeleteAllTabs() {
    tabs_.clear();
    tabs_.shrink_to_fit();
    selectedTabIndex_ = 0;
    startTabIndex_ = 0;
    // Makes the next EnsureTabVisible paint first, since the recorded positions belong to tabs
    // that are gone.
    lastDrawnTab_ = 0;
    totalTabsWidth_ = 0;
}

void SuperScrollBar::DeleteSeletedTab() {
    // With nothing selected the number is 0, which DeleteTab ignores.
    DeleteTab(selectedTabIndex_);
}

// Makes a getter and setter pair per text field. A number outside the list reads as empty text and
// is ignored on writing. The last argument is true for the two texts that form the caption,
// because they change the tab's width.
#define TAB_TEXT(Name, Field, recompute)                                                                     \
    std::u16string SuperScrollBar::Tab##Name(int32_t n) const {                                              \
        const SheetTab* tab = TabAt(n);                                                                      \
        return tab ? tab->Field : std::u16string{};                                                          \
    }                                                                                                        \
    void SuperScrollBar::SetTab##Name(int32_t n, const std::u16string& value) {                              \
        if (SheetTab* tab = TabAt(n)) {                                                                      \
            tab->Field = value;                                                                              \
            if (recompute) {                                                                                 \
                RecalcTotalTabsWidth();                                                                      \
            }                                                                                                \
        }                                                                                                    \
    }
TAB_TEXT(Key, Key, false)
TAB_TEXT(Title, Title, true)
TAB_TEXT(PostNote, PostNote, true)
TAB_TEXT(ToolTipText, ToolTipText, false)
TAB_TEXT(Parameter, Parameter, false)
TAB_TEXT(TagString, TagString, false)
#undef TAB_TEXT

int32_t SuperScrollBar::TabTagLong(int32_t n) const {
    // Empty text (a number never set) is no number: a type mismatch.
    return base::CLng(base::CDbl(TabAt(n) ? TabAt(n)->TagLong : std::u16string{}));
}

void SuperScrollBar::SetTabTagLong(int32_t n, int32_t value) {
    if (SheetTab* tab = TabAt(n)) {
        // Kept as text, so a number that was never set can be told apart from a stored 0.
        tab->TagLong = base::CStr(static_cast<int64_t>(value));
    }
}

void SuperScrollBar::GetTabRect(int32_t n, int32_t& left, int32_t& top, int32_t& right,
                                int32_t& bottom) const {
    // This is the caption's rectangle from the last time the tab was painted, not the whole tab. A
    // tab out of view keeps its old one, and an unknown number gives zeros.
    const RECT r = TabAt(n) ? TabAt(n)->TitleRect : RECT{};
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
}

bool SuperScrollBar::TabTitleFits(int32_t n) const {
    return TabAt(n) && TabAt(n)->TitleFits;
}

void SuperScrollBar::SetTabTitleFits(int32_t n, bool value) {
    if (SheetTab* tab = TabAt(n)) {
        // Lasts until DrawTabs next paints this tab and works the flag out again.
        tab->TitleFits = value;
    }
}

// --- making a tab visible ------------------------------------------------------------------------------

void SuperScrollBar::EnsureTabVisible(int32_t n) {
    // The checks below rely on positions recorded by painting, and 0 means there are none yet.
    if (lastDrawnTab_ == 0) {
        Redraw();
    }
    // Visible means that the caption lies inside the room; the slanted edge may still be cut. With
    // S = 17, x0 = 200 and w = 80, the caption runs from 212 to 262 and passes for a room of 284,
    // although the tab itself ends at 280.
    if (const SheetTab* tab = TabAt(n); tab && n >= startTabIndex_ && n <= lastDrawnTab_ &&
                                        tab->TitleRect.left > GetTabsStartX() &&
                                        tab->TitleRect.right <= AvailableTabsWidth()) {
        return;
    }
    const int32_t count = TabsCount();
    if (n <= 1) {
        startTabIndex_ = 1;
    } else if (n < count) {
        // Steps one tab at a time and repaints after each, because only painting tells how far the
        // row now reaches. The count of moves ends the loop if painting keeps setting the start
        // back.
        for (int32_t moves = 0; (n < startTabIndex_ || n > lastDrawnTab_) && moves <= count; ++moves) {
            startTabIndex_ += n < startTabIndex_ ? -1 : 1;
            Redraw(true);
        }
        // The tab is in view but its right edge is cut, so the row moves one further. This last
        // start is not painted here; the caller has to repaint.
        if (n == lastDrawnTab_ && lastDrawnTabRight_ > TabRowEnd()) {
            startTabIndex_ = std::min(startTabIndex_ + 1, GetLastStartTabIndex());
        }
    } else {
        // Read before the start changes, since the Redraw below overwrites lastDrawnTab_.
        const bool wasLastDrawn = n == lastDrawnTab_;
        startTabIndex_ = GetLastStartTabIndex();
        if (wasLastDrawn) {
            Redraw();
            // Never past the last tab: a row that starts beyond it shows nothing.
            if (lastDrawnTabRight_ > TabRowEnd()) {
                startTabIndex_ = std::min(startTabIndex_ + 1, count);
            }
        }
    }
}

// --- painting ------------------------------------------------------------------------------------------

void SuperScrollBar::DrawTabs(HDC dc) {
    const int32_t S = scrollSize_;
    // With a scroll part, W includes the splitter strip, so tabs may be painted into it; the grip
    // is drawn over them at the end.
    const int32_t W = scrollIsNotNeeded_ ? width_ + 1 : TabsAreaLength();
    const TabColours c = TabColoursOf(scrollpaint::Theme());

    scrollpaint::Fill(dc, {0, 0, W, S}, c.F);
    Line(dc, 0, 1, W - 1, 1, c.Lt);
    Line(dc, 0, S - 1, W - 1, S - 1, c.Lt);
    Line(dc, 0, 0, W - 1, 0, c.D);
    if (!scrollIsNotNeeded_) {
        Line(dc, W - 1, 0, W - 1, S, c.D);
        Line(dc, W - 2, 1, W - 2, S, c.Lt);
        Pixel(dc, W - 1, 0, c.Lt);
    }

    if (!hideTabNavigateHolder_) {
        const int32_t cy = ToPixel((S + 1) / 2.0);
        for (int32_t i = 1; i <= 4; ++i) {
            // The same numbers as the button rectangles in TabMouseDown and TabMouseMove: button 1
            // covers offset + 4 to + 18, and button 4 covers + 46 to + 60. Change them together.
            const int32_t b = tabsLeftOffsetX_ + 14 * i - 10;
            const bool hot = navHot_ == i;
            if (hot) {
                scrollpaint::Box(dc, {b, 1, tabsLeftOffsetX_ + 14 * i + 4, S},
                                 static_cast<int32_t>(RGB(232, 191, 58)),
                                 static_cast<int32_t>(navPressed_ ? RGB(255, 220, 97) : RGB(253, 228, 123)));
            }
            DrawNavigationGlyph(dc, i, b, cy, hot ? c.Gh : c.G);
        }
    }

    // Stays 0 when there is no row to paint.
    lastDrawnTab_ = 0;
    if (!tabs_.empty() && startTabIndex_ > 0) {
        TabFonts fonts(dc, *font_);
        int32_t x0 = GetTabsStartX();
        if (x0 == 0) {
            x0 = -1;
        }
        // A row that fits always starts at the first tab.
        if (CalcTabsTotalWidth() + x0 <= W) {
            // This overrides a start chosen elsewhere, so no empty room is left at the right while
            // tabs are hidden at the left.
            startTabIndex_ = 1;
        }
        const int32_t count = TabsCount();
        const int32_t back = static_cast<int32_t>(seletedBackColor_);
        SetTextColor(dc, static_cast<COLORREF>(mdlThemeColor::GlobalForeColor));
        SetBkMode(dc, TRANSPARENT);
        bool cut = false;
        for (int32_t e = startTabIndex_; e <= count; ++e) {
            SheetTab& tab = tabs_[static_cast<std::size_t>(e - 1)];
            const bool selected = e == selectedTabIndex_;
            const std::u16string caption = tab.Title + tab.PostNote;
            int32_t w = S + fonts.TextWidth(caption, selected) + 13;
            // Judged before the width is capped. With S = 17, a caption of 130 and a maximum of
            // 150, w is 160, so the flag is false and the caption is painted with an ellipsis.
            tab.TitleFits = w <= tabMaxWidth_;
            w = std::min(w, tabMaxWidth_);
            const int32_t r = x0 + w;
            // Foot of the slanted edge, which runs from (r, 0) down to (r - S, S), one pixel left
            // per row.
            const int32_t d = r - S;
            // Just the first tab in view draws its own left edge; a later tab's left side is
            // painted along with the tab before it.
            if (e == startTabIndex_) {
                Line(dc, x0 + 1, 0, x0 + 1, S, c.D);
                Line(dc, x0 + 2, 1, x0 + 2, S - 1, c.Lt);
                Line(dc, x0, 1, x0, S - 1, c.Lt);
                Pixel(dc, x0 + 1, S - 1, c.Lt);
                Pixel(dc, x0 + 2, S - 1, c.D);
                Pixel(dc, x0 + 3, S - 2, c.Lt);
            }
            if (e + 1 == selectedTabIndex_) {
                // The right edge ends under the selected tab that follows.
                Line(dc, r - 11, 0, r - 11, S, c.D);
                Line(dc, r - 11, S - 6, r - 17, S, c.D);
                Line(dc, r - 10, 1, r - 10, S - 1, c.Lt);
                Line(dc, r - 12, 1, r - 12, S - 1, c.Lt);
                Line(dc, r - 12, S - 6, r - 18, S, c.Lt);
                Pixel(dc, r - 12, S - 5, c.D);
                Pixel(dc, r - 13, S - 3, c.Lt);
                Pixel(dc, r - 14, S - 2, c.Lt);
                Pixel(dc, r - 13, S - 2, c.Lt);
            } else {
                Line(dc, r, 0, d, S, c.D);
                Line(dc, r - 2, 1, d, S - 1, c.Lt);
                Line(dc, r, 1, d + 2, S - 1, c.Lt);
                // The short upright piece is the lower left corner of the following tab, so the
                // last tab has none. With S = 17, d + 6 equals r - 11, which is the next tab's x0
                // + 1.
                if (e != count) {
                    Line(dc, d + 6, S - 6, d + 6, S, c.D);
                    Line(dc, d + 5, S - 4, d + 5, S - 1, c.Lt);
                    Line(dc, d + 7, S - 5, d + 7, S - 1, c.Lt);
                    Pixel(dc, d + 4, S - 2, c.Lt);
                    Pixel(dc, d + 6, S - 5, c.D);
                }
                if (selected) {
                    // The selected tab opens upward into the grid.
                    const POINT shape[] = {{x0 + 3, 0}, {x0 + 3, S - 2}, {d, S - 2}, {r - 2, 0}};
                    HPEN pen = CreatePen(PS_SOLID, 1, seletedBackColor_);
                    HBRUSH brush = CreateSolidBrush(seletedBackColor_);
                    HGDIOBJ oldPen = SelectObject(dc, pen);
                    HGDIOBJ oldBrush = SelectObject(dc, brush);
                    Polygon(dc, shape, 4);
                    // The old pen and brush go back first, because a GDI object must not be
                    // deleted while it is selected.
                    SelectObject(dc, oldPen);
                    SelectObject(dc, oldBrush);
                    DeleteObject(pen);
                    DeleteObject(brush);
                    Pixel(dc, x0 + 1, 0, c.Lt);
                    Pixel(dc, x0 + 2, 0, back);
                    Pixel(dc, r - 1, 0, c.Lt);
                    Pixel(dc, x0 + 3, S - 2, c.Lt);
                    Pixel(dc, x0 + 1, S - 1, c.Lt);
                    Pixel(dc, x0 + 2, S - 1, c.D);
                }
            }
            // Leaves out the 12 pixels shared with the previous tab and the slope at the right, so
            // the caption stays on the tab's flat part.
            RECT title{x0 + 12, 1, x0 + w - S - 1, S};
            fonts.Select(selected);
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &title,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            tab.TitleRect = {x0 + 12, 1, x0 + w - S - 1, S};
            x0 = r - kTabOverlap;
            // The next tab would start outside the area. This tab counts as the last drawn even if
            // part of it is cut, and its true right edge is recorded so that EnsureTabVisible can
            // tell.
            if (x0 > W) {
                lastDrawnTab_ = e;
                lastDrawnTabRight_ = r;
                cut = true;
                break;
            }
        }
        if (!cut) {
            lastDrawnTab_ = count;
            // Stores the limit itself instead of the last tab's edge. It equals TabRowEnd, so the
            // "greater than" tests in EnsureTabVisible find nothing to move.
            lastDrawnTabRight_ = W - (scrollIsNotNeeded_ ? 0 : kSplitterRoom);
        }
    }

    // Painted after the tabs so that the grip covers any tab running into its strip. Its left
    // edge, L - 9, is also where TabMouseDown starts a splitter drag.
    if (!scrollIsNotNeeded_) {
        const int32_t L = TabsAreaLength();
        const int32_t outline = LightenColor(c.D, 98);
        scrollpaint::Box(dc, {L - 9, 1, L, S}, outline, LightenColor(c.Lt, 98));
        Line(dc, L - 5, 5, L - 5, S - 4, outline);
        Line(dc, L - 6, 5, L - 6, S - 3, c.F);
        Line(dc, L - 6, 3, L - 1, 3, c.F);
        Line(dc, L - 6, 4, L - 1, 4, c.F);
        Line(dc, L - 6, S - 3, L - 1, S - 3, c.F);
        Line(dc, L - 6, S - 2, L - 1, S - 2, c.F);
    }
    if (drawTabBottomLine_) {
        Line(dc, W - 1, 1, W - 1, S - 1, c.D);
        Line(dc, 0, S - 1, W - 1, S - 1, c.D);
    }
}

// --- the mouse in the tab area -------------------------------------------------------------------------

void SuperScrollBar::TabMouseDown(int16_t button, int16_t shift, float x, float y) {
    const int32_t px = ToPixel(x);
    const int32_t py = ToPixel(y);
    overSplitter_ = !scrollIsNotNeeded_ && px >= TabsAreaLength() - 9;
    // A left press on the grip starts a splitter drag and ends here, so no tab is selected and
    // MouseDown is not raised.
    if (button == 1 && overSplitter_) {
        isMovingSplitter_ = true;
        return;
    }
    bar_.HitPart = ScrollHitNone;
    navHot_ = 0;
    // With the buttons hidden this shrinks to a single pixel column, which none of the button
    // rectangles below reaches, so no separate check is needed.
    const RECT holder{tabsLeftOffsetX_, 0, GetTabsStartX() + 1, scrollSize_};
    if (holder.Contains({px, py})) {
        for (int32_t i = 1; i <= 4; ++i) {
            const RECT nav{tabsLeftOffsetX_ + 14 * i - 10, 1, tabsLeftOffsetX_ + 14 * i + 4, scrollSize_};
            if (!nav.Contains({px, py})) {
                continue;
            }
            navHot_ = i;
            navPressed_ = true;
            // A button looks pressed even when the row fits, but then the start does not change
            // and no event is raised.
            if (RowNeedsNavigation()) {
                switch (i) {
                case 1:
                    startTabIndex_ = 1;
                    break;
                case 2:
                    startTabIndex_ = std::max(startTabIndex_ - 1, 1);
                    break;
                case 3:
                    startTabIndex_ = std::min(startTabIndex_ + 1, GetLastStartTabIndex());
                    break;
                default:
                    startTabIndex_ = GetLastStartTabIndex();
                    break;
                }
                TabStartIndexChanged.Raise(startTabIndex_);
            }
            Redraw();
            break;
        }
    } else if (!tabsDisable_) {
        // Any mouse button selects, so a right click has already selected its tab when TabMouseUp
        // reports the selection. A click on the selected tab goes on to MouseDown, while a new
        // selection returns without it.
        if (const int32_t tab = HitTestTab(px, py); tab > 0 && tab != selectedTabIndex_) {
            SelectTabByClick(tab);
            return;
        }
    }
    float fx = x;
    float fy = y;
    MouseDown.Raise(button, shift, fx, fy);
}

void SuperScrollBar::SelectTabByClick(int32_t tab) {
    // A handler, or code run by DoEvents, may release the last outside reference to the bar; this
    // one keeps it alive to the end of the method.
    const auto keep = weak_from_this().lock();
    // Index and key are set before BeforeTabSelect, so its handlers already see the new selection.
    // The tab number must be in the list, as HitTestTab ensures.
    selectedTabIndex_ = tab;
    selectedTabKey_ = tabs_[static_cast<std::size_t>(tab - 1)].Key;
    BeforeTabSelect.Raise(tab);
    const int32_t oldStart = startTabIndex_;
    EnsureTabVisible(tab);
    if (startTabIndex_ != oldStart) {
        // Show the click on the old row for a moment, then move the row.
        const int32_t newStart = startTabIndex_;
        startTabIndex_ = oldStart;
        Redraw();
        // Lets pending messages run, so the old row with the new selection can reach the screen
        // before Sleep blocks the thread.
        container::DoEvents();
        Sleep(kRowJumpPauseMs); // on the window manager's clock
        startTabIndex_ = newStart;
    }
    Redraw();
    TabSelect.Raise(tab);
}

void SuperScrollBar::TabMouseMove(int16_t button, int16_t shift, float x, float y) {
    const int32_t px = ToPixel(x);
    const int32_t py = ToPixel(y);
    overSplitter_ = !scrollIsNotNeeded_ && px >= TabsAreaLength() - 8;
    float fx = x;
    // Raised on each move, also with false, so listeners learn when the pointer leaves the
    // splitter.
    MouseOnSplitter.Raise(overSplitter_, button, fx);
    // During a left drag on the splitter, the tabs are neither highlighted nor repainted, and
    // MouseMove is not raised.
    if ((button & 1) && overSplitter_) {
        return;
    }
    bar_.HitPart = ScrollHitNone;
    navHot_ = 0;
    if (!hideTabNavigateHolder_ &&
        RECT{tabsLeftOffsetX_, 0, GetTabsStartX() + 1, scrollSize_}.Contains({px, py})) {
        for (int32_t i = 1; i <= 4; ++i) {
            if (RECT{tabsLeftOffsetX_ + 14 * i - 10, 1, tabsLeftOffsetX_ + 14 * i + 4, scrollSize_}.Contains(
                    {px, py})) {
                navHot_ = i;
                // Here button is a mask of the buttons held during the move, so the left one is
                // tested as a bit.
                navPressed_ = (button & 1) != 0;
                Redraw();
                break;
            }
        }
    }
    // Clears the highlight of a button the pointer has just left. Together with the branch above,
    // each move that gets this far repaints once.
    if (navHot_ == 0) {
        Redraw();
    }
    float fy = y;
    MouseMove.Raise(button, shift, fx, fy);
}

void SuperScrollBar::TabMouseUp(int16_t button, float x) {
    // Limited to the area right of the first tab's start, so a right click on the navigation
    // buttons is not reported.
    if (button == 2 && !dragging_ && ToPixel(x) > GetTabsStartX()) {
        RightMouseUpOnTabRegion.Raise(selectedTabIndex_);
    }
    navHot_ = 0;
    navPressed_ = false;
    // A press or drag that ends over the tabs ends without a step.
    if (pressState_ > 0) {
        StopAutoRepeat();
    }
    if (pressState_ > 0 || dragging_) {
        mScrollMouseHook::UnhookMouse(*this);
    }
    // Cleared last, because the two tests above need the old values to decide whether to stop the
    // repeat and remove the hook.
    dragging_ = false;
    pressState_ = 0;
}

} // namespace tavorin
