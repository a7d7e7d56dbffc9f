/*
 * Keeps a list of tab records, paints them as a strip above a body and turns mouse presses into
 * selection changes. The layout is worked out while painting: UserControl_Paint draws the
 * background, border and gradient, then DrawTabs measures the captions and leaves a rectangle for
 * each tab in rects_, which UserControl_MouseDown searches on the next press. A new or resized tab
 * can therefore be hit in its new place only once it has been painted. tabs_ may hold more records
 * than there are tabs, so index checks go by count_ and not by the size of the storage.
 */
#include "flatctls/frame/xATab.h"

#include <cmath>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/frame/HolderTools.h"
#include "platform/base/ScreenUnits.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/SystemColours.h"

namespace quensel {

namespace {

// Used for a newly placed control only; one loaded from a property bag takes the face named by
// GetUIFontName().
container::StdFontPtr TabFont() {
    return NewFont(u"宋体", 9);
}

std::u16string Decimal(int32_t n) {
    return base::U16(std::to_string(n));
}

// The selected tab's outline: a straight left side with a small bevel, a
// flat top and a long slant down to the bottom right corner.
void TabPolygon(int32_t left, int32_t top, int32_t right, int32_t bottom, POINT (&p)[6]) {
    // The slant takes a third of the height. DrawTabs passes top 0 and bottom 19 for a 20-pixel
    // strip, so a tab from 10 to 46 has m = 46 - 6 = 40 and the corners (10,19), (10,5), (12,3),
    // (38,3), (40,5), (46,19).
    const int32_t m = right - (bottom - top) / 3;
    p[0] = {left, bottom};
    p[1] = {left, top + 5};
    p[2] = {left + 2, top + 3};
    p[3] = {m - 2, top + 3};
    p[4] = {m, top + 5};
    p[5] = {right, bottom};
}

} // namespace

xATab::xATab() {
    SetTraits(container::ControlTraits::ContainerForChildren | container::ControlTraits::CannotGetFocus);
}

// Painting, hit testing and AttachCtl all take the strip's height from here, so they agree on any
// screen scale: a TabHeight of 20 is 20 pixels at 96 dpi and 30 at 144.
int32_t xATab::StripPixels() const {
    return base::PixelsAt96DpiToPixels(tabHeight_, base::Axis::Y);
}

int32_t xATab::CellPixels() const {
    return base::PixelsAt96DpiToPixels(6, base::Axis::X);
}

// --- properties --------------------------------------------------------------------------

void xATab::SetClipCorner(bool value) {
    Let(clipCorner_, value, u"ClipCorner");
    // The window region has to follow the flag, because UserControl_Paint picks the round or the
    // square border from the same flag.
    ApplyRegion();
}

void xATab::SetFont(container::StdFontPtr value) {
    // The base class does the storing and this override only adds the notification. Initialising
    // and loading call the base setter directly and so skip PropertyChanged here.
    UserControl::SetFont(std::move(value));
    PropertyChanged(u"Font");
}

void xATab::SetForeColor(OLE_COLOR value) {
    UserControl::SetForeColor(value);
    PropertyChanged(u"ForeColor");
}

// --- the tab list ------------------------------------------------------------------------

int32_t xATab::AddTab(int32_t& iTabWidth, std::u16string& sTabText, bool Enabled) {
    (void)iTabWidth;
    ++count_;
    // After a DeleteTab a spare record is already there. With 3 records and a count that went from
    // 3 to 2, adding a tab brings the count back to 3, 3 < 3 fails and the third record is filled
    // again.
    if (static_cast<int32_t>(tabs_.size()) < count_) {
        tabs_.push_back(std::make_shared<xATabs>());
    }
    xATabs& tab = *tabs_[static_cast<std::size_t>(count_ - 1)];
    if (sTabText.empty()) {
        sTabText = u"Tab" + Decimal(count_);
    }
    tab.TabCaption = sTabText;
    // Counts UTF-16 units, whereas DrawTabs counts code page bytes. At 96 dpi "Tab1" gives 4 * 6 +
    // 12 = 36 in both, but a caption of two Chinese characters stores 24 and is painted 36 wide.
    tab.TabWidth = static_cast<int32_t>(tab.TabCaption.size()) * CellPixels() + 12;
    tab.Enabled = Enabled;
    PropertyChanged(u"NumberOfTabs");
    UserControl::Refresh();
    return count_;
}

void xATab::DeleteTab() {
    // Only the count drops; the record stays in tabs_ for the next AddTab. With no tabs the count
    // stays 0, yet the notification and the repaint still happen. The selected number is not
    // touched.
    if (count_ > 0) {
        --count_;
    }
    PropertyChanged(u"NumberOfTabs");
    UserControl::Refresh();
}

void xATab::SetSelectedTab(int32_t value) {
    // Setting the current number again raises nothing, so a TabPressed handler may set the same
    // tab without starting a loop.
    if (value == selected_) {
        return;
    }
    previous_ = selected_;
    selected_ = value;
    PropertyChanged(u"SelectedTab");
    UserControl::Refresh();
    // Comes last, so a handler already finds the new selection in place. It receives references to
    // the two members themselves: a value it assigns there changes the control's state without a
    // repaint or another event.
    TabPressed(previous_, selected_);
}

std::u16string xATab::TabCaption(int32_t Index) const {
    return InRange(Index) ? tabs_[static_cast<std::size_t>(Index - 1)]->TabCaption : std::u16string();
}

void xATab::SetTabCaption(int32_t Index, std::u16string_view value) {
    if (!InRange(Index)) {
        return;
    }
    // The new caption changes the painted width of this tab and shifts those to its right at the
    // next paint; the stored TabWidth stays as it was.
    tabs_[static_cast<std::size_t>(Index - 1)]->TabCaption = value;
    UserControl::Refresh();
    PropertyChanged(u"TabCaption");
}

int32_t xATab::TabWidth(int32_t Index) const {
    return InRange(Index) ? tabs_[static_cast<std::size_t>(Index - 1)]->TabWidth : 0;
}

void xATab::SetTabWidth(int32_t Index, int32_t value) {
    if (!InRange(Index)) {
        return;
    }
    tabs_[static_cast<std::size_t>(Index - 1)]->TabWidth = value;
    UserControl::Refresh();
    PropertyChanged(u"TabWidth");
}

// The pointer survives adding and deleting tabs, since each record is a separate heap object and
// tabs_ only moves the pointers to them. Loading properties clears the list, so do not keep it
// across a load.
xATabs* xATab::Tabs(int32_t Index) const {
    return InRange(Index) ? tabs_[static_cast<std::size_t>(Index - 1)].get() : nullptr;
}

// --- putting controls in -----------------------------------------------------------------

void xATab::AttachCtl(container::Object* Ctl) {
    const double pX = container::TwipsPerPixel(container::Axis::X);
    const double pY = container::TwipsPerPixel(container::Axis::Y);
    const SIZE s = ClientPixels();
    const int32_t th = StripPixels();
    // With a border, 2 pixels stay free at the left, right and bottom. A 200 × 150 client with a
    // 20-pixel strip gives a control at (2, 20) of 196 × 128, which ends at 198 and 148; without a
    // border it is 200 × 130 at (0, 20).
    if (drawBorder_) {
        container::MoveObject(Ctl, 2 * pX, th * pY, (s.cx - 4) * pX, (s.cy - th - 2) * pY);
    } else {
        container::MoveObject(Ctl, 0, th * pY, s.cx * pX, (s.cy - th) * pY);
    }
}

void xATab::ArrestObject(container::Object* Obj) {
    // The fitting step is passed in as a callback, so the first placement uses the same geometry
    // as a later call of AttachCtl.
    ArrestInto(*this, ListedIn(), Obj, [&] { AttachCtl(Obj); });
}

// --- mouse -------------------------------------------------------------------------------

// The surface reports twips (the scale of the controls put into the body);
// the tab rules work in pixels.
void xATab::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    X = static_cast<float>(X / container::TwipsPerPixel(container::Axis::X));
    Y = static_cast<float>(Y / container::TwipsPerPixel(container::Axis::Y));
    // rects_ is empty until a paint with at least one tab, and it keeps its old entries when the
    // last tab is deleted, hence the separate test of count_.
    if (Button != container::vbLeftButton || count_ <= 0 || rects_.empty()) {
        return;
    }
    // The strip in device pixels: TabHeight itself is a 96-dpi measure.
    if (Y > static_cast<float>(StripPixels()) || X > static_cast<float>(rects_.back().right)) {
        return;
    }
    const auto x = static_cast<int32_t>(std::nearbyint(X));
    const auto y = static_cast<int32_t>(std::nearbyint(Y));
    // Between a change of the list and the next paint, rects_ and count_ can differ in length, so
    // both bound the loop and tabs_[i] stays within the list.
    for (std::size_t i = 0; i < rects_.size() && static_cast<int32_t>(i) < count_; ++i) {
        const RECT& r = rects_[i];
        // Right and bottom edges are excluded, so the shared edge of two neighbours belongs to the
        // right one: with tabs at 10 to 46 and 46 to 82, x = 46 hits the second.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            const auto index = static_cast<int32_t>(i + 1);
            if (tabs_[i]->Enabled && index != selected_) {
                SetSelectedTab(index);
            }
            return;
        }
    }
}

// Raised for any button and any position, the body included. The event gets references to this
// method's own copies, already converted to pixels.
void xATab::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    X = static_cast<float>(X / container::TwipsPerPixel(container::Axis::X));
    Y = static_cast<float>(Y / container::TwipsPerPixel(container::Axis::Y));
    MouseUp(Button, Shift, X, Y);
}

// --- life --------------------------------------------------------------------------------

void xATab::UserControl_InitProperties() {
    drawTabBottomBorder_ = false;
    tabHeight_ = 20;
    activeForeColor_ = RGB(0, 0, 255);
    drawBorder_ = true;
    clipCorner_ = true;
    ApplyRegion();
    UserControl::SetFont(TabFont());
    UserControl::SetForeColor(0);
    // The theme colours are worked out before SuiteLightColor is read for the background.
    mdlThemeColor::RecalcThemeColors();
    UserControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteLightColor));
}

void xATab::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    UserControl::SetForeColor(PropBag.ReadProperty(u"ForeColor", OLE_COLOR{0}));
    // This default differs from the colour a new control starts with. It has to equal the one in
    // UserControl_WriteProperties, so that a value omitted there as the default comes back
    // unchanged.
    activeForeColor_ = PropBag.ReadProperty(u"ActiveForeColor", OLE_COLOR{RGB(10, 36, 106)});
    tabHeight_ = PropBag.ReadProperty(u"TabHeight", int32_t{20});
    drawBorder_ = PropBag.ReadProperty(u"DrawBorder", true);
    clipCorner_ = PropBag.ReadProperty(u"ClipCorner", true);
    ApplyRegion();
    drawTabBottomBorder_ = PropBag.ReadProperty(u"DrawTabBottomBorder", false);
    noBorderShadeLine_ = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    darkSingleLine_ = PropBag.ReadProperty(u"DrawDarkSingleLineBorderColor", false);
    // A damaged or negative count reads as no tabs.
    count_ = std::max<int32_t>(0, PropBag.ReadProperty(u"NumberOfTabs", int32_t{0}));
    // The one place where the record storage shrinks; old records are dropped so that the loaded
    // ones start at index 0.
    tabs_.clear();
    for (int32_t i = 1; i <= count_; ++i) {
        auto tab = std::make_shared<xATabs>();
        // Each tab has its own numbered keys, counted from 1: TabWidth1, TabText1, Enabled1, then
        // TabWidth2 and so on. UserControl_WriteProperties builds the same names.
        const std::u16string n = Decimal(i);
        tab->TabWidth = PropBag.ReadProperty(u"TabWidth" + n, int32_t{0});
        tab->TabCaption = PropBag.ReadProperty(u"TabText" + n, std::u16string());
        tab->Enabled = PropBag.ReadProperty(u"Enabled" + n, true);
        tabs_.push_back(std::move(tab));
    }
    // The selection is not persisted. The next paint with tabs turns 0 into tab 1.
    selected_ = 0;
    previous_ = 0;
    // The stored font is not read back: a loaded control has the suite's face at 9 points.
    UserControl::SetFont(NewFont(mdlDeclare::GetUIFontName(), 9));
    mdlThemeColor::RecalcThemeColors();
    UserControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteLightColor));
}

void xATab::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"ForeColor", ForeColor(), OLE_COLOR{0});
    PropBag.WriteProperty(u"ActiveForeColor", activeForeColor_, OLE_COLOR{RGB(10, 36, 106)});
    PropBag.WriteProperty(u"TabHeight", tabHeight_, int32_t{20});
    PropBag.WriteProperty(u"DrawBorder", drawBorder_, true);
    PropBag.WriteProperty(u"ClipCorner", clipCorner_, true);
    PropBag.WriteProperty(u"DrawTabBottomBorder", drawTabBottomBorder_, false);
    PropBag.WriteProperty(u"NoBorderShadeLine", noBorderShadeLine_, false);
    PropBag.WriteProperty(u"DrawDarkSingleLineBorderColor", darkSingleLine_, false);
    PropBag.WriteProperty(u"NumberOfTabs", container::Variant(count_));
    // Runs to count_, so spare records of deleted tabs are not saved.
    for (int32_t i = 1; i <= count_; ++i) {
        const xATabs& tab = *tabs_[static_cast<std::size_t>(i - 1)];
        const std::u16string n = Decimal(i);
        PropBag.WriteProperty(u"TabWidth" + n, container::Variant(tab.TabWidth));
        PropBag.WriteProperty(u"TabText" + n, container::Variant(tab.TabCaption));
        PropBag.WriteProperty(u"Enabled" + n, tab.Enabled, true);
    }
    PropBag.WriteProperty(u"Font", container::Variant(Font()));
}

void xATab::UserControl_Resize() {
    // The region is cut to the client size and must be renewed before the host hears of the
    // resize. Controls in the body are not refitted here; a host can call AttachCtl from its
    // Resize handler.
    ApplyRegion();
    Resize();
}

void xATab::ApplyRegion() {
    SetRoundedRegion(hWnd(), ClientPixels(), clipCorner_);
}

// --- painting ----------------------------------------------------------------------------

void xATab::UserControl_Paint() {
    using mdlDeclare::BorderOptions;
    HDC dc = hDC();
    const SIZE size = ClientPixels();
    const int32_t W = size.cx, H = size.cy;
    const int32_t th = StripPixels();
    const int32_t light = mdlThemeColor::SuiteLightColor;
    const int32_t light38 = mdlDeclare::LightenColor(light, 38);
    const int32_t border = mdlThemeColor::SuiteBorderColor;
    const auto vertical = mdlDeclare::GradientDirection::Vertical;
    // Painting goes from back to front: the whole client first, then border, strip gradient,
    // bottom line, grip and tabs, each over the one before.
    FillSolid(dc, RECT{0, 0, W, H}, mdlDeclare::TranslateColor(static_cast<int32_t>(BackColor())));

    // x0 is the grip's left edge and R the right end of the strip's bottom line. For W = 200 a
    // themed border gives R = 200 (round) or 199 (square) with the shade line, and 201 (round) or
    // 199 (square) without it; the dark single line leaves 200 in all four cases.
    int32_t x0 = 3, R = W;
    if (drawBorder_) {
        RECT client{0, 0, W, H};
        const bool themed = !darkSingleLine_;
        if (darkSingleLine_) {
            SolidLine(dc, 0, 0, W - 1, 0, border);
            SolidLine(dc, W - 1, 0, W - 1, H - 1, border);
            SolidLine(dc, W - 1, H - 1, 0, H - 1, border);
            SolidLine(dc, 0, H - 1, 0, 0, border);
        }
        if (!noBorderShadeLine_ && clipCorner_) {
            if (themed) {
                mdlDeclare::DrawRoundBorder(dc, client, BorderOptions::None, -1);
            }
            mdlDeclare::GradientFillRect(dc, 2, 2, W - 2, th, light, light38, vertical);
        } else if (!noBorderShadeLine_) {
            R = W;
            if (themed) {
                mdlDeclare::DrawRectBorder(dc, client, BorderOptions::None, -1);
                R = W - 1;
            }
            mdlDeclare::GradientFillRect(dc, 2, 2, R - 1, th, light, light38, vertical);
        } else if (clipCorner_) {
            R = W;
            if (themed) {
                // The rectangle is one pixel larger than the client on every side, so the border's
                // outermost ring falls outside and is not seen.
                mdlDeclare::DrawRoundBorder(dc, RECT{-1, -1, W + 1, H + 1}, BorderOptions::None, -1);
                R = W + 1;
            }
            mdlDeclare::GradientFillRect(dc, 1, 1, R - 1, th, light, light38, vertical);
        } else {
            R = W;
            if (themed) {
                mdlDeclare::DrawRectBorder(dc, client, BorderOptions::None, -1);
                R = W - 1;
            }
            mdlDeclare::GradientFillRect(dc, 1, 1, R - 1, th, light, light38, vertical);
        }
        x0 = 4;
    } else {
        mdlDeclare::GradientFillRect(dc, 0, 0, W, th, light, light38, vertical);
    }
    if (drawTabBottomBorder_) {
        SolidLine(dc, 1, th - 1, R, th - 1, mdlDeclare::LightenColor(border, 38));
    }
    // The grip.
    for (int32_t y = 5; y == 5 ? th > 5 : y - 2 < th - 5; y += 2) {
        // The loop tests the row before the current one, so a strip higher than 5 pixels gets at
        // least one row. A height of 20 gives y = 5, 7, 9, 11, 13 and 15. The dots reach x0 + 4,
        // at most 8, and stay left of the first tab at 10.
        SetPixel(dc, x0, y, RGB(98, 107, 123));
        SetPixel(dc, x0 + 3, y, RGB(98, 107, 123));
        SetPixel(dc, x0 + 1, y + 1, RGB(232, 235, 242));
        SetPixel(dc, x0 + 4, y + 1, RGB(232, 235, 242));
    }
    DrawTabs(dc, th);
}

void xATab::DrawTabs(HDC dc, int32_t th) {
    if (count_ == 0) {
        return;
    }
    // Happens silently, without TabPressed or PropertyChanged. Any other number outside the list
    // is kept, and then no tab is painted raised.
    if (selected_ == 0) {
        selected_ = 1;
    }
    const int32_t light = mdlThemeColor::SuiteLightColor;
    const int32_t cw = CellPixels();
    rects_.assign(static_cast<std::size_t>(count_), RECT{});
    SetBkMode(dc, TRANSPARENT);
    float x = 10.0f;
    for (int32_t i = 1; i <= count_; ++i) {
        xATabs& tab = *tabs_[static_cast<std::size_t>(i - 1)];
        const auto left = static_cast<int32_t>(std::nearbyint(x));
        tab.TabLeft = left;
        // At 96 dpi captions of 4, 4 and 6 bytes give widths 36, 36 and 48, so the tabs start at
        // 10, 46 and 82.
        const int32_t g = static_cast<int32_t>(base::GbkByteCount(tab.TabCaption)) * cw + 12;
        const RECT t{left, 0, left + g, th};
        rects_[static_cast<std::size_t>(i - 1)] = t;
        x += static_cast<float>(g);
        RECT caption{t.left, t.top + 2, t.right, t.bottom};
        OLE_COLOR colour;
        if (i == selected_) {
            POINT p[6];
            TabPolygon(left, 0, left + g, th - 1, p);
            const int32_t outline =
                drawTabBottomBorder_ ? mdlThemeColor::SuiteBorderColor : mdlDeclare::LightenColor(light, 188);
            HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(outline));
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(light));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            Polygon(dc, p, 6);
            // The old pen and brush go back into the device context first, because GDI objects
            // must not be deleted while they are selected.
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(brush);
            DeleteObject(pen);
            // Paints over the polygon's bottom edge, and over the strip's bottom line where that
            // is drawn, so the selected tab runs into the body without a line between.
            SolidLine(dc, p[0].x, p[0].y, p[5].x + 1, p[5].y, light);
            // The text is centred vertically, so a top lowered by 3 moves the caption down by
            // about half of that.
            caption.top += 3;
            colour = tab.Enabled ? activeForeColor_ : gdi::kGrayTextColour;
        } else {
            // No separator stands before the first tab or directly after the selected one, whose
            // slant already marks the edge. With five tabs and tab 2 selected, only tabs 4 and 5
            // get one.
            if (i > 1 && i != selected_ + 1) {
                SolidLine(dc, left, 5, left, th - 2, RGB(118, 128, 138));
                SolidLine(dc, left + 1, 5, left + 1, th - 2, RGB(255, 255, 255));
            }
            colour = tab.Enabled ? ForeColor() : gdi::kGrayTextColour;
        }
        // The colour may be a system colour index, as the grey one for disabled tabs can be, while
        // SetTextColor needs a real RGB value.
        SetTextColor(dc, static_cast<COLORREF>(mdlDeclare::TranslateColor(static_cast<int32_t>(colour))));
        DrawTextW(dc, tab.TabCaption.c_str(), static_cast<int>(tab.TabCaption.size()), &caption,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

} // namespace quensel
