// The tab strip: its tab list, the row layout shared by the painter and the
// hit test, the double-buffered paint, the navigation cells, the mouse and the
// title tips, its persisted properties and its members reached by name.
#include "gridlib/pad/UltoTab.h"

#include "gridlib/pad/ClientBuffer.h"
#include "gridlib/pad/CommonButtonPainter.h"

#include <algorithm>
#include <array>
#include <optional>

#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Form.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin {

using gdi::ThemeId;

namespace {

// The cells end at x = 60 (4 * 14 + 4), so three pixels stay clear between the last cell and the
// first tab.
constexpr int32_t RowStart = 63;      // the first drawn tab's left edge, right of the navigation cells
// Each tab after the first begins 12 pixels before its left neighbour's right end. Paint,
// HitTestTab and ComputeTotal all step by the same amount, and LastStartTabIndex has it folded
// into its 18.
constexpr int32_t Overlap = 12;       // neighbours overlap under the left one's slant
constexpr int32_t NavigationEnd = 64; // presses at or left of this x go to the navigation cells
// Rows run from 0 to 17, which is where the literal 17 in the mirroring and in the tab outlines
// comes from. Changing the height means changing those too.
constexpr int32_t StripHeight = 18;

struct Palette {
    int32_t back, dark, light, arrow;
};

// Looked up afresh by every paint, so a change of theme shows at the next one. Themes other than
// Black and Blue get the last set.
Palette ThemePalette() {
    const gdi::ThemeTraits& theme = gdi::ThemeOf(mdlThemeColor::ThemeName);
    if (theme.Is(ThemeId::Black))
        return {RGB(106, 106, 106), RGB(52, 52, 52), RGB(145, 145, 145), RGB(185, 185, 185)};
    if (theme.Is(ThemeId::Blue))
        return {RGB(199, 217, 237), RGB(114, 142, 173), RGB(239, 243, 255), RGB(87, 107, 130)};
    return {RGB(220, 226, 232), RGB(166, 172, 179), RGB(245, 246, 247), RGB(76, 83, 92)};
}

// The navigation cell under x (1 first .. 4 last), 0 for none.
int32_t NavigationCell(float x) {
    // Cells are 14 pixels apart and share their border: cell 1 covers 4 to 18, cell 2 covers 18 to
    // 32. At x = 18 both match and the lower number wins. From above 60 up to NavigationEnd there
    // is no cell.
    for (int32_t k = 1; k <= 4; ++k)
        if (14 * k - 10 <= x && x <= 14 * k + 4)
            return k;
    return 0;
}

// A drawing context whose y axis is mirrored for tabs standing on the bottom edge.
struct Pen {
    HDC dc;
    bool mirrored;
    // Row 0 swaps with row 17 and row 1 with row 16, so callers write each figure once, in the
    // unmirrored form.
    int Y(int y) const { return mirrored ? 17 - y : y; }
    void Line(int32_t colour, int x1, int y1, int x2, int y2) const {
        const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
        MoveToEx(dc, x1, Y(y1), nullptr);
        // LineTo leaves out its end point: a line from row 0 to row 17 paints rows 0 to 16, or 17
        // down to 1 when mirrored. The separate Pixel calls in DrawTabEdges touch up the joints.
        LineTo(dc, x2, Y(y2));
    }
    void Pixel(int32_t colour, int x, int y) const { SetPixelV(dc, x, Y(y), static_cast<COLORREF>(colour)); }
};

} // namespace

UltoTab::UltoTab() = default;

UltoTab::~UltoTab() {
    // Within a destructor this runs the class's own version. Terminate empties what it releases,
    // so a second run after the container's own call finds nothing left to do.
    UserControl_Terminate();
}

// --- life ------------------------------------------------------------------------------------------------

void UltoTab::UserControl_Initialize() {
    // Mouse positions, ScaleWidth and the layout constants are compared directly, so the control
    // must work in pixels.
    SetScaleMode(container::vbPixels);
    auto font = std::make_shared<container::StdFont>();
    font->SetName(mdlDeclare::GetUIFontName());
    font->SetSize(9);
    SetFont(font);
}

void UltoTab::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    alignment_ = static_cast<xTabAlignmentConstants>(PropBag.ReadProperty(u"Alignment", int32_t{0}));
    tabBold_ = PropBag.ReadProperty(u"TabBold", false);
    // The hook serves the title tips and runs only in user mode. Otherwise hook_ stays null, which
    // Terminate allows for.
    if (!Ambient().UserMode())
        return;
    hook_ = cHookClass::Create();
    hook_->AttachMessages(*this, HWND{}, false);
    // The handlers capture this, so their connections are kept in hookConnections_ and must be
    // dropped before the object goes.
    hookConnections_.push_back(
        hook_->MouseHover.Connect([this](int16_t&, int16_t&, float& x, float& y) { HookHover(x, y); }));
    hookConnections_.push_back(
        hook_->MouseMove.Connect([this](int16_t&, int16_t&, float& x, float& y) { HookMove(x, y); }));
    hookConnections_.push_back(hook_->MouseLeave.Connect([this] { HookLeave(); }));
    hook_->StartHook();
}

void UltoTab::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // The defaults here and in ReadProperties have to agree, since a value equal to its default
    // may be left out of the bag and is then read back as that default.
    PropBag.WriteProperty(u"Alignment", static_cast<int32_t>(alignment_), int32_t{0});
    PropBag.WriteProperty(u"TabBold", tabBold_, false);
}

void UltoTab::UserControl_Resize() {
    // Cached here for Paint, HitTestTab, LastStartTabIndex and the navigation presses, which all
    // measure against this width.
    stripWidth_ = base::CLng(ScaleWidth());
    const double height = ScaleY(StripHeight, container::vbPixels, container::vbTwips);
    // Size can raise Resize again. Asking for a new size only while the height differs from 18
    // ends that recursion. Size takes twips, hence the conversions.
    if (base::CLng(ScaleHeight()) != StripHeight)
        Size(ScaleX(stripWidth_, container::vbPixels, container::vbTwips), height);
}

void UltoTab::UserControl_Terminate() {
    // Handlers go first, so that ending the hook cannot call back into a control being torn down.
    hookConnections_.clear();
    if (hook_) {
        hook_->EndHook();
        hook_.reset();
    }
    if (tip_) {
        tip_->Delete();
        tip_.reset();
    }
    tipShown_ = false;
}

// --- properties ------------------------------------------------------------------------------------------

void UltoTab::SetAlignment(xTabAlignmentConstants v) {
    alignment_ = v;
    // Tells the container that the property needs saving. The strip is not redrawn here; the new
    // orientation appears at the next paint.
    PropertyChanged(u"Alignment");
}

void UltoTab::SetStartTabIndex(int32_t v) {
    // No range check: with a value below 1 Paint draws no tabs, and when the whole row fits Paint
    // puts the index back to 1.
    startTabIndex_ = v;
    Paint();
}

void UltoTab::SetSelectedTabKey(std::u16string_view key) {
    // Keys are compared without regard to case and the first match wins. An unknown key changes
    // nothing. Unlike SetSelectedTabIndex, this raises TabSelect even when the tab was already
    // selected.
    const std::u16string wanted = base::UCase(key);
    for (int32_t i = 1; i <= TabsCount(); ++i)
        if (base::UCase(tabs_[static_cast<std::size_t>(i - 1)].Key) == wanted) {
            selectedTabIndex_ = i;
            selectedTabKey_ = key;
            TabSelect(i);
            return;
        }
}

void UltoTab::SetSelectedTabIndex(int32_t index) {
    // Too high an index means the last tab: with 3 tabs, 10 becomes 3. Setting the current index
    // again is silent, and so is a value below 1, which is stored without an event.
    index = std::min(index, TabsCount());
    if (index == selectedTabIndex_)
        return;
    selectedTabIndex_ = index;
    if (index >= 1) {
        selectedTabKey_ = tabs_[static_cast<std::size_t>(index - 1)].Key;
        TabSelect(index);
    }
}

// --- the list --------------------------------------------------------------------------------------------

const TabRecord& UltoTab::Tab(int32_t i) const {
    // Shared empty record, so a reference can be returned for any index. A reference to a real
    // record lasts only until the list is changed.
    static const TabRecord none;
    return i >= 1 && i <= TabsCount() ? tabs_[static_cast<std::size_t>(i - 1)] : none;
}

// The range check for all the setters and for DeleteTab: null means no such tab. The pointer must
// not be kept across an insertion or deletion.
TabRecord* UltoTab::Writable(int32_t i) {
    return i >= 1 && i <= TabsCount() ? &tabs_[static_cast<std::size_t>(i - 1)] : nullptr;
}

int32_t UltoTab::AddTab(std::u16string_view Key, std::u16string_view Title) {
    // Filled by position, so the order must follow TabRecord: key, title, tool tip text,
    // TitleFits, parameter. TitleFits stays false until a paint has measured the title.
    tabs_.push_back(TabRecord{std::u16string(Key), std::u16string(Title), {}, false, {}});
    RecalcTotal();
    // Index 0 makes Paint, HitTestTab and the width sums treat the row as empty, so the first tab
    // has to move it to 1. Later tabs leave the scroll position alone.
    if (startTabIndex_ == 0)
        startTabIndex_ = 1;
    return TabsCount();
}

int32_t UltoTab::InsertTab(std::u16string_view Key, std::u16string_view Title, int32_t lIndexBefore) {
    // One past the end is allowed and appends: with 3 tabs, positions 1 to 4 are accepted.
    if (lIndexBefore < 1 || lIndexBefore > TabsCount() + 1)
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", u"UltoTab");
    tabs_.insert(tabs_.begin() + (lIndexBefore - 1),
                 TabRecord{std::u16string(Key), std::u16string(Title), {}, false, {}});
    RecalcTotal();
    return lIndexBefore;
}

void UltoTab::DeleteTab(int32_t lTabIndex) {
    if (!Writable(lTabIndex))
        return;
    tabs_.erase(tabs_.begin() + (lTabIndex - 1));
    if (tabs_.empty())
        tabs_.shrink_to_fit();
    // Both indexes are pulled back into the shorter list: deleting tab 3 of 3 while it is selected
    // leaves 2 selected, and deleting the only tab leaves 0 for both. No event is raised.
    selectedTabIndex_ = std::min(selectedTabIndex_, TabsCount());
    startTabIndex_ = std::min(startTabIndex_, TabsCount());
    RecalcTotal();
}

void UltoTab::DeleteAllTabs() {
    tabs_.clear();
    tabs_.shrink_to_fit();
    selectedTabIndex_ = 0;
    // Back to 0, so that the next AddTab starts the row at 1 again.
    startTabIndex_ = 0;
    lastPaintedTab_ = 0;
    RecalcTotal();
}

void UltoTab::SetTabKey(int32_t i, std::u16string_view v) {
    if (TabRecord* t = Writable(i))
        t->Key = v;
}

void UltoTab::SetTabTitle(int32_t i, std::u16string_view v) {
    if (TabRecord* t = Writable(i)) {
        t->Title = v;
        // The title is the one text that affects a tab's width, so the other setters need no new
        // total.
        RecalcTotal();
    }
}

void UltoTab::SetTabToolTipText(int32_t i, std::u16string_view v) {
    if (TabRecord* t = Writable(i))
        t->ToolTipText = v;
}

void UltoTab::SetTabParameter(int32_t i, std::u16string_view v) {
    if (TabRecord* t = Writable(i))
        t->Parameter = v;
}

// --- widths ------------------------------------------------------------------------------------------------

namespace {

// The tab font selected into a context for its life.
class TabFont {
public:
    TabFont(HDC dc, const container::StdFont& font, bool bold) {
        LOGFONTA lf{};
        mdlFunction::StdFontToLogFont(dc, font, lf);
        // The tab weight replaces whatever weight the font itself has. Measuring and painting both
        // go through this class; otherwise hit areas would drift from the drawn tabs.
        lf.lfWeight = bold ? 700 : 400;
        selected_.emplace(dc, CreateFontIndirectA(&lf));
    }

private:
    std::optional<gdi::SelectedObject> selected_;
};

// A screen-compatible context for measuring outside a paint.
class MeasureDC {
public:
    MeasureDC() : dc_(CreateCompatibleDC(HDC{})) {}
    ~MeasureDC() { DeleteDC(dc_); }
    // Copying is barred because two holders would each delete the same context.
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

} // namespace

int32_t UltoTab::TitleWidth(HDC dc, int32_t i) const {
    const std::u16string& title = Tab(i).Title;
    // Zeroed first, so a failed measurement counts as width 0. An index outside the list measures
    // an empty title.
    SIZE s{};
    GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &s);
    return s.cx;
}

int32_t UltoTab::TabWidth(HDC dc, int32_t i) const {
    // The 30 pixels are the text margins used by Paint, 12 on the left and 18 on the right. With
    // the cap at 300, a title of 100 gives 130, while one of 290 would need 320 and gets 300.
    return std::min(TitleWidth(dc, i) + 30, maxTabWidth_);
}

int32_t UltoTab::ComputeTotal(HDC dc) const {
    if (tabs_.empty() || startTabIndex_ <= 0)
        return 0;
    int32_t sum = 0;
    for (int32_t i = 1; i <= TabsCount(); ++i)
        sum += TabWidth(dc, i);
    // Neighbours share 12 pixels, one overlap fewer than there are tabs: three tabs of 100 take
    // 300 - 24 = 276. The sum covers the whole list, wherever the row is scrolled.
    return sum - Overlap * (TabsCount() - 1);
}

int32_t UltoTab::TotalTabsWidth() {
    // The order matters: locals are destroyed in reverse, so the font is gone before its context
    // is deleted.
    const MeasureDC m;
    const TabFont font(m.get(), *Font(), tabBold_);
    return ComputeTotal(m.get());
}

void UltoTab::RecalcTotal() {
    // Kept for the navigation presses, which test it to see whether the row overflows. Paint works
    // out its own total.
    totalTabsWidth_ = TotalTabsWidth();
}

int32_t UltoTab::LastStartTabIndex() {
    if (tabs_.empty() || startTabIndex_ <= 0)
        return 0;
    const MeasureDC m;
    const TabFont font(m.get(), *Font(), tabBold_);
    int32_t rest = stripWidth_;
    for (int32_t i = TabsCount(); i >= 1; --i) {
        // Walks back from the last tab, taking off each one's width less the overlap (30 - 12 =
        // 18). In a strip of 400 with five titles of 100, the rest falls to 282, 164 and 46; 46 is
        // below 64, so tab 3 does not fit and the answer is 4.
        rest -= std::min(TitleWidth(m.get(), i) + 18, maxTabWidth_);
        // When even the last tab does not fit, i + 1 would lie past the end, so the last tab
        // itself is the answer.
        if (rest < NavigationEnd)
            return std::min(i + 1, TabsCount());
    }
    return 1;
}

// --- paint
// ----------------------------------------------------------------------------------------------------

void UltoTab::Paint() {
    // Besides drawing, a paint refreshes state that other methods read: TitleFits for the hover
    // tip, lastPaintedTab_ and lastPaintedExtent_ for EnsureTabVisible, and sometimes
    // startTabIndex_. Before there is a window, nothing is drawn or updated.
    HWND wnd = hWnd();
    if (!wnd)
        return;
    const ClientBuffer buffer(wnd, hDC());
    HDC dc = buffer.dc();
    const RECT client = buffer.client();
    SetBkMode(dc, TRANSPARENT);
    const Palette pal = ThemePalette();
    {
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(pal.back));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    const int L0 = client.left, T0 = client.top, R0 = client.right, B0 = client.bottom;
    auto polyline = [dc](int32_t colour, std::initializer_list<POINT> pts) {
        const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
        const POINT* p = pts.begin();
        // The list must hold at least one point, as the first is read unchecked.
        MoveToEx(dc, p->x, p->y, nullptr);
        for (++p; p != pts.end(); ++p)
            LineTo(dc, p->x, p->y);
    };
    // The two frames run along the bottom, left and top only; the right side stays open.
    polyline(pal.light, {{R0 - 1, B0 - 2}, {L0 + 1, B0 - 2}, {L0 + 1, T0 + 1}, {R0 - 1, T0 + 1}});
    polyline(pal.dark, {{R0, B0 - 1}, {L0, B0 - 1}, {L0, T0}, {R0, T0}});

    // The navigation cells.
    if (hotButton_ >= 1) {
        // Must match the cell positions in NavigationCell: cell 2 starts at 18. Rectangle leaves
        // out its right and bottom edge, so the box covers 14 columns and rows 1 to 16.
        const int x = 14 * hotButton_ - 10;
        const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, RGB(232, 191, 58)));
        const gdi::SelectedObject brush(
            dc, CreateSolidBrush(buttonPressed_ ? RGB(255, 220, 97) : RGB(253, 228, 123)));
        Rectangle(dc, x, 1, x + 14, 17);
    }
    auto column = [&](int x, int y1, int y2) {
        for (int y = y1; y <= y2; ++y)
            SetPixelV(dc, x, y, static_cast<COLORREF>(pal.arrow));
    };
    auto leftTriangle = [&](int x) {
        for (int c = 0; c < 4; ++c)
            column(x + c, 9 - c, 9 + c);
    };
    auto rightTriangle = [&](int x) {
        for (int c = 0; c < 4; ++c)
            column(x + c, 6 + c, 12 - c);
    };
    // A bar with a triangle marks first and last, a bare triangle previous and next. The figures
    // are symmetric about row 9 and drawn without Pen, so the alignment does not affect them.
    column(7, 6, 12);
    leftTriangle(9);
    leftTriangle(23);
    rightTriangle(37);
    rightTriangle(51);
    column(56, 6, 12);

    // Stays 0 if no tab is drawn.
    lastPaintedTab_ = 0;
    if (!tabs_.empty() && startTabIndex_ >= 1) {
        const TabFont font(dc, *Font(), tabBold_);
        // Once everything fits there is nothing to scroll, so the row returns to its first tab.
        // TabStartIndexChanged is not raised for this.
        if (stripWidth_ >= RowStart + ComputeTotal(dc))
            startTabIndex_ = 1;
        SetTextColor(dc, static_cast<COLORREF>(mdlThemeColor::GlobalForeColor));
        int32_t L = RowStart;
        bool cut = false;
        for (int32_t i = startTabIndex_; i <= TabsCount(); ++i) {
            TabRecord& tab = tabs_[static_cast<std::size_t>(i - 1)];
            const int32_t full = TitleWidth(dc, i) + 30;
            const int32_t R = std::min(full, maxTabWidth_) + L;
            // Judged by the uncapped width, so it turns false exactly when the cap cuts the title.
            // Tabs the loop does not reach keep their earlier value.
            tab.TitleFits = full <= maxTabWidth_;
            // Edges come before the text, because for the selected tab this call also fills the
            // face and would cover the title.
            DrawTabEdges(dc, i, L, R, pal.dark, pal.light);
            RECT title{L + 12, 1, R - 18, 17};
            DrawTextW(dc, tab.Title.c_str(), static_cast<int>(tab.Title.size()), &title,
                      DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
            // The next tab would start beyond the strip, so this is the last one drawn. Its true
            // right end is recorded and may lie outside the strip.
            if (R - Overlap > stripWidth_) {
                lastPaintedTab_ = i;
                lastPaintedExtent_ = R;
                cut = true;
                break;
            }
            L = R - Overlap;
        }
        if (!cut) {
            lastPaintedTab_ = TabsCount();
            // With the row drawn to its end the extent is set to the strip width, so
            // EnsureTabVisible does not take the last tab for a cut one.
            lastPaintedExtent_ = stripWidth_;
        }
    }

    buffer.Present();
}

void UltoTab::DrawTabEdges(HDC dc, int32_t i, int32_t L, int32_t R, int32_t dark, int32_t light) {
    const Pen p{dc, alignment_ == xTabAlignmentTop};
    // The first drawn tab has no left neighbour, so it draws its own left edge. For the others the
    // neighbour does it: the next L is R - 12, so R - 11 here is L + 1 there.
    if (i == startTabIndex_) {
        p.Line(dark, L + 1, 0, L + 1, 17);
        p.Line(light, L + 2, 1, L + 2, 16);
        p.Line(light, L, 1, L, 16);
        p.Pixel(light, L + 1, 16);
        p.Pixel(dark, L + 2, 16);
        p.Pixel(light, L + 3, 15);
    }
    // The selected tab lies on top of its left neighbour. Its left edge is drawn at full height
    // and this tab's slant only from row 11 down; the early return skips the full slant that would
    // cross the selected face.
    if (i + 1 == selectedTabIndex_) {
        p.Line(dark, R - 11, 0, R - 11, 17);
        p.Line(dark, R - 11, 11, R - 17, 17);
        p.Line(light, R - 10, 1, R - 10, 16);
        p.Line(light, R - 12, 1, R - 12, 16);
        p.Line(light, R - 12, 11, R - 18, 17);
        p.Pixel(dark, R - 12, 12);
        p.Pixel(light, R - 13, 14);
        p.Pixel(light, R - 14, 15);
        p.Pixel(light, R - 13, 15);
        return;
    }
    // The slant moves one pixel left per row, from R on row 0 to R - 17 on row 17.
    p.Line(dark, R, 0, R - 17, 17);
    p.Line(light, R - 2, 1, R - 17, 16);
    p.Line(light, R, 1, R - 15, 16);
    // The slant crosses column R - 11 at row 11, so the next tab's left edge shows only below
    // that. The last tab has no neighbour to draw for.
    if (i < TabsCount()) {
        p.Line(dark, R - 11, 11, R - 11, 17);
        p.Line(light, R - 12, 13, R - 12, 16);
        p.Line(light, R - 10, 12, R - 10, 16);
        p.Pixel(light, R - 13, 15);
        p.Pixel(dark, R - 11, 12);
    }
    if (i == selectedTabIndex_) {
        const std::array<POINT, 4> pts{POINT{L + 3, p.Y(1)}, POINT{L + 3, p.Y(15)}, POINT{R - 17, p.Y(15)},
                                       POINT{R - 3, p.Y(1)}};
        const gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(seletedBackColor_)));
        const gdi::SelectedObject brush(dc, CreateSolidBrush(static_cast<COLORREF>(seletedBackColor_)));
        Polygon(dc, pts.data(), static_cast<int>(pts.size()));
        // Puts back the corner pixel that the fill has just covered.
        p.Pixel(light, L + 3, 15);
        p.Pixel(light, L + 1, 16);
        p.Pixel(dark, L + 2, 16);
    }
}

// --- hit test and navigation
// ------------------------------------------------------------------------------------

int32_t UltoTab::HitTestTab(int32_t x, int32_t y) {
    if (tabs_.empty() || startTabIndex_ <= 0)
        return 0;
    const MeasureDC m;
    const TabFont font(m.get(), *Font(), tabBold_);
    const bool mirrored = alignment_ == xTabAlignmentTop;
    auto Y = [mirrored](int v) { return mirrored ? 17 - v : v; };
    int32_t L = RowStart;
    // Repeats Paint's walk from the start tab with the same widths, overlap and stopping rule, so
    // a change to the layout must be made in both. Where outlines overlap, the lower index wins
    // because it is tested first.
    for (int32_t i = startTabIndex_; i <= TabsCount(); ++i) {
        const int32_t R = L + TabWidth(m.get(), i);
        std::vector<POINT> outline;
        // Tab 1 and the selected tab answer over their whole left side. The others lose an
        // 11-pixel corner, which lies under the left neighbour's slant.
        if (i == 1 || i == selectedTabIndex_)
            outline = {{L, Y(0)}, {L, Y(17)}, {R - 17, Y(17)}, {R, Y(0)}};
        else
            outline = {{L + 11, Y(0)}, {L, Y(11)}, {L, Y(17)}, {R - 17, Y(17)}, {R, Y(0)}};
        HRGN rgn = CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), ALTERNATE);
        const bool inside = PtInRegion(rgn, x, y);
        DeleteObject(rgn);
        if (inside)
            return i;
        if (R - Overlap > stripWidth_)
            break;
        L = R - Overlap;
    }
    return 0;
}

void UltoTab::EnsureTabVisible(int32_t lTabIndex) {
    if (lTabIndex < 1 || lTabIndex > TabsCount())
        return;
    // The first and last tabs need no search. These two branches only set the index, so the caller
    // has to repaint to show it.
    if (lTabIndex == 1) {
        startTabIndex_ = 1;
        return;
    }
    if (lTabIndex == TabsCount()) {
        startTabIndex_ = LastStartTabIndex();
        return;
    }
    // Which tabs are visible is known only after drawing, so each step moves the row by one tab
    // and paints to renew lastPaintedTab_. The count of 101 bounds the loop even if the tab has
    // not been reached.
    for (int step = 0; step < 101 && (lTabIndex < startTabIndex_ || lTabIndex > lastPaintedTab_); ++step) {
        startTabIndex_ += lTabIndex > startTabIndex_ ? 1 : -1;
        Paint();
    }
    // The tab is drawn but its right end sticks out of the strip, so the row moves on one more,
    // never past the start that shows its end. This last step is not painted here.
    if (lTabIndex == lastPaintedTab_ && lastPaintedExtent_ > stripWidth_)
        startTabIndex_ = std::min(startTabIndex_ + 1, LastStartTabIndex());
}

// --- mouse
// ------------------------------------------------------------------------------------------------------

void UltoTab::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Button, (void)Shift;
    if (X > NavigationEnd) {
        const int32_t hit = HitTestTab(base::CLng(X), base::CLng(Y));
        // Pressing the tab that is already selected does nothing.
        if (hit > 0 && hit != selectedTabIndex_) {
            selectedTabIndex_ = hit;
            selectedTabKey_ = Tab(hit).Key;
            // Painted before the event, so a handler runs with the new selection already on
            // screen.
            Paint();
            TabSelect(hit);
        }
        return;
    }
    hotButton_ = NavigationCell(X);
    if (hotButton_ == 0)
        return;
    buttonPressed_ = true;
    // If the row fits there is nowhere to scroll, and the press only lights the cell.
    if (stripWidth_ < RowStart + totalTabsWidth_) {
        switch (hotButton_) {
        case 1:
            startTabIndex_ = 1;
            break;
        case 2:
            startTabIndex_ = std::max(startTabIndex_ - 1, 1);
            break;
        case 3:
            startTabIndex_ = std::min(startTabIndex_ + 1, LastStartTabIndex());
            break;
        // This is cell 4, since 0 has already returned above.
        default:
            startTabIndex_ = LastStartTabIndex();
        }
        // Raised for every press on an overflowing row, even if the index stayed the same, as with
        // the first cell while at 1. It comes before the paint, so a start index set by a handler
        // is what gets drawn.
        TabStartIndexChanged(startTabIndex_);
    }
    Paint();
}

void UltoTab::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    hotButton_ = 0;
    if (X > 0 && X <= NavigationEnd && Y > 0 && Y < ScaleHeight()) {
        // With the capture held, the move that leaves the window still arrives here and clears the
        // highlight. Without it a cell could stay lit after a quick exit.
        SetCapture(hWnd());
        hotButton_ = NavigationCell(X);
        buttonPressed_ = (Button & container::vbLeftButton) != 0;
    } else {
        ReleaseCapture();
    }
    Paint();
}

void UltoTab::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
    // Only the state is cleared; the lit cell disappears with the next paint.
    hotButton_ = 0;
    buttonPressed_ = false;
}

// --- title tips
// ----------------------------------------------------------------------------------------------------

void UltoTab::HookHover(float X, float Y) {
    if (tipShown_ || X <= NavigationEnd)
        return;
    const int32_t hit = HitTestTab(base::CLng(X), base::CLng(Y));
    // A tip appears only for a title that the last paint had to cut.
    if (hit > 0 && !Tab(hit).TitleFits)
        ShowTip(X, Y, Tab(hit).Title);
}

void UltoTab::HookMove(float X, float Y) {
    // Windows can send a move without the pointer having moved, for instance when a window appears
    // beneath it. Comparing with the position stored by ShowTip keeps such a move from closing the
    // tip at once.
    if (tipShown_ && (X != tipX_ || Y != tipY_))
        RemoveTip();
}

void UltoTab::HookLeave() {
    if (!tipShown_)
        return;
    if (PointerOnTip(tip_)) {
        // The leave may come from the tip itself lying under the pointer. Taking the capture keeps
        // moves coming to the strip, so that HookMove can close the tip later; RemoveTip releases
        // it.
        SetCapture(hWnd());
        return;
    }
    RemoveTip();
}

void UltoTab::ShowTip(float X, float Y, std::u16string_view text) {
    if (text.empty()) {
        RemoveTip();
        return;
    }
    tipX_ = X;
    tipY_ = Y;
    // Set before DoEvents below, so that a hover handled there returns at its first test and does
    // not start a second tip.
    tipShown_ = true;
    if (tip_) {
        tip_->Delete();
        tip_.reset();
        container::DoEvents();
    }
    if (auto* form = dynamic_cast<container::Form*>(Parent()))
        SetForegroundWindow(form->hWnd());
    auto tip = std::make_shared<SuperToolTips>();
    tip->Create(hWnd());
    tip->SetTitle(u"");
    tip->SetResult(u"");
    tip->SetDescription(text);
    tip->SetStyle(xToolTipsStyleConstants::xToolTipsStyleText);
    tip->SetmaxWidth(300);
    // Comes after the text, style and maximum width are set and before Width and Height are read
    // for the placement.
    tip->CalcWindowSize();
    POINT at{base::CLng(X), base::CLng(Y)};
    // The hover position is relative to the strip, while the placement below works against the
    // screen's size.
    ClientToScreen(hWnd(), &at);
    tip_ = tip;
    tip->Move(PlaceToolTipOnAxis(at.x, tip->Width(), GetSystemMetrics(SM_CXSCREEN)),
              PlaceToolTipOnAxis(at.y, tip->Height(), GetSystemMetrics(SM_CYSCREEN)));
}

void UltoTab::RemoveTip() {
    // HookLeave may have taken the capture on the tip's behalf. The rest also works with no tip
    // present.
    ReleaseCapture();
    if (tip_)
        tip_->Delete();
    tip_.reset();
    tipShown_ = false;
    tipX_ = tipY_ = 0;
}

// --- members by name
// -----------------------------------------------------------------------------------------------

namespace {

using container::DispatchTable;
using container::Object;
using container::Variant;
using Args = std::span<Variant>;

UltoTab& T(Object& o) {
    // Unchecked: the table is handed out by UltoTab::Members, so the object must be an UltoTab.
    return static_cast<UltoTab&>(o);
}
const Variant& A(Args a, std::size_t i) {
    static const Variant none;
    // A missing argument reads as an empty Variant, so the table's entries need not check the
    // argument count.
    return i < a.size() ? a[i] : none;
}

template <class E>
container::Connection ConnectEvent(E& event, container::EventSink sink) {
    return event.Connect([sink = std::move(sink)](int32_t v) {
        // The array lives only during the call, so a sink that needs the value later has to copy
        // it.
        std::array<Variant, 1> values{Variant(v)};
        sink(std::span<Variant>(values));
    });
}

DispatchTable MakeTable() {
    // Members are numbered 1 to 18 and events separately from 1. Callers may hold on to these
    // numbers, so new members should take new ones.
    DispatchTable t;
    t.Property(
        u"TabBold", 1, [](Object& o) { return Variant(T(o).TabBold()); },
        [](Object& o, const Variant& v) { T(o).SetTabBold(v.ToBoolean()); });
    t.Method(u"Refresh", 2, [](Object& o, Args) {
        T(o).Refresh();
        return Variant();
    });
    t.Property(
        u"Alignment", 3, [](Object& o) { return Variant(static_cast<int32_t>(T(o).Alignment())); },
        [](Object& o, const Variant& v) {
            T(o).SetAlignment(static_cast<xTabAlignmentConstants>(v.ToLong()));
        });
    t.Property(
        u"StartTabIndex", 4, [](Object& o) { return Variant(T(o).StartTabIndex()); },
        [](Object& o, const Variant& v) { T(o).SetStartTabIndex(v.ToLong()); });
    t.Property(
        u"SelectedTabKey", 5, [](Object& o) { return Variant(T(o).SelectedTabKey()); },
        [](Object& o, const Variant& v) { T(o).SetSelectedTabKey(v.ToString()); });
    t.Property(
        u"SelectedTabIndex", 6, [](Object& o) { return Variant(T(o).SelectedTabIndex()); },
        [](Object& o, const Variant& v) { T(o).SetSelectedTabIndex(v.ToLong()); });
    t.Property(
        u"SeletedBackColor", 7, [](Object& o) { return Variant(T(o).SeletedBackColor()); },
        [](Object& o, const Variant& v) { T(o).SetSeletedBackColor(v.ToLong()); });
    // No setter, so the count is read-only by name.
    t.Property(u"TabsCount", 8, [](Object& o) { return Variant(T(o).TabsCount()); });
    t.Method(u"AddTab", 9,
             [](Object& o, Args a) { return Variant(T(o).AddTab(A(a, 0).ToString(), A(a, 1).ToString())); });
    t.Method(u"InsertTab", 10, [](Object& o, Args a) {
        return Variant(T(o).InsertTab(A(a, 0).ToString(), A(a, 1).ToString(), A(a, 2).ToLong()));
    });
    t.Method(u"DeleteTab", 11, [](Object& o, Args a) {
        T(o).DeleteTab(A(a, 0).ToLong());
        return Variant();
    });
    t.Method(u"DeleteAllTabs", 12, [](Object& o, Args) {
        T(o).DeleteAllTabs();
        return Variant();
    });
    t.Method(u"DeleteSeletedTab", 13, [](Object& o, Args) {
        T(o).DeleteSeletedTab();
        return Variant();
    });
    using Getter = std::u16string (UltoTab::*)(int32_t) const;
    using Setter = void (UltoTab::*)(int32_t, std::u16string_view);
    auto indexed = [&](const char16_t* name, container::DISPID id, Getter get, Setter set) {
        // One entry serves both directions: TabKey(2) reads, TabKey(2, "x") writes. The value is
        // the last argument, and a write answers with an empty Variant.
        t.Method(name, id, [get, set](Object& o, Args a) {
            // With a value after the index the member is set.
            if (a.size() >= 2) {
                (T(o).*set)(A(a, 0).ToLong(), a.back().ToString());
                return Variant();
            }
            return Variant((T(o).*get)(A(a, 0).ToLong()));
        });
    };
    indexed(u"TabKey", 14, &UltoTab::TabKey, &UltoTab::SetTabKey);
    indexed(u"TabTitle", 15, &UltoTab::TabTitle, &UltoTab::SetTabTitle);
    indexed(u"TabToolTipText", 16, &UltoTab::TabToolTipText, &UltoTab::SetTabToolTipText);
    indexed(u"TabParameter", 17, &UltoTab::TabParameter, &UltoTab::SetTabParameter);
    t.Method(u"EnsureTabVisible", 18, [](Object& o, Args a) {
        T(o).EnsureTabVisible(A(a, 0).ToLong());
        return Variant();
    });
    t.EventEntry(u"TabSelect", 1, [](Object& o, container::EventSink sink) {
        return ConnectEvent(T(o).TabSelect, std::move(sink));
    });
    t.EventEntry(u"TabStartIndexChanged", 2, [](Object& o, container::EventSink sink) {
        return ConnectEvent(T(o).TabStartIndexChanged, std::move(sink));
    });
    return t;
}

} // namespace

const container::DispatchTable* UltoTab::Members() const {
    // Built on the first call and shared by all strips. That works because the entries hold no
    // object of their own but receive it with each call.
    static const DispatchTable table = MakeTable();
    return &table;
}

container::ClassLibrary::Class UltoTabClass() {
    return container::ClassLibrary::ControlClass<UltoTab>(u"Tavorin.UltoTab");
}

} // namespace tavorin
