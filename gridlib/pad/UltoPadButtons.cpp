// The command buttons of the pad frame: their rectangles, the painter of one
// button, the hit test, the system buttons with their themed icons and the
// placing of a group of buttons along the frame's edges and centre.
#include <algorithm>
#include <array>

#include "gridlib/pad/CommonButtonPainter.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlFileTypeIcon.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Resources.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin {

using gdi::ThemeId;

// --- the rectangle and the hit test ------------------------------------------------------------------

RECT UltoPad::CommonButtonRect(int32_t i, const RECT& client) const {
    // Without a collection the empty record is placed instead, so the call still yields a
    // rectangle. Left, Top and the offsets are twips; the result is pixels.
    const CommonButtonRecord& b = buttons_ ? buttons_->Button(i) : EmptyCommonButton();
    const double fx = pixelsPerTwipX_, fy = pixelsPerTwipY_;
    RECT r{};
    // For alignment 2 this is the distance from the client's right edge back to the button's left
    // edge, not to its right edge: with client.right 400 and x 100 the button starts at 300.
    // Alignment 1 counts from the middle, and other values count from zero without adding
    // client.left.
    const double x = fx * (b.Left + b.OffsetX);
    r.left = b.HorzEdgeAlign == 1   ? base::CLng(x + (client.left + client.right) / 2.0)
             : b.HorzEdgeAlign == 2 ? base::CLng(client.right - x)
                                    : base::CLng(x);
    // Right-aligned buttons of style 0 that lie at or below the top margin make room for a visible
    // vertical scroll bar. HitTestCommonButton applies the same 18 pixels, and the two must change
    // together or clicks miss the painted button.
    if (b.HorzEdgeAlign == 2 && b.Style == 0 && b.Top >= topMargin_ && scrollBars_ &&
        scrollBars_->Visible(efsVertical))
        r.left -= 18;
    r.right = base::CLng(fx * b.Width + r.left);
    const double y = fy * (b.Top + b.OffsetY);
    r.top = b.VertEdgeAlign == 1   ? base::CLng(y + (client.top + client.bottom) / 2.0)
            : b.VertEdgeAlign == 2 ? base::CLng(client.bottom - y)
                                   : base::CLng(y);
    r.bottom = base::CLng(fy * b.Height + r.top);
    return r;
}

// Repeats the placement of CommonButtonRect in twips and returns the 1-based index, or 0 for no
// hit. Where buttons overlap, the lowest index wins. The comparisons are strict, so a point
// exactly on an edge is outside.
int32_t UltoPad::HitTestCommonButton(float x, float y) const {
    if (!buttons_)
        return 0;
    const double w = ClientWidthTwips(), h = ClientHeightTwips();
    const bool barShown = scrollBars_ && scrollBars_->Visible(efsVertical);
    for (int32_t i = 1; i <= buttons_->Count(); ++i) {
        const CommonButtonRecord& b = buttons_->Button(i);
        // Hidden and disabled buttons do not block the point: the search goes on to later buttons,
        // and the caller may then find a pad there.
        if (b.Invisible || b.Disable)
            continue;
        const double ty = b.Top + b.OffsetY, tx = b.Left + b.OffsetX;
        const double top = b.VertEdgeAlign == 1 ? h / 2 + ty : b.VertEdgeAlign == 2 ? h - ty : ty;
        double left = b.HorzEdgeAlign == 1 ? w / 2 + tx : b.HorzEdgeAlign == 2 ? w - tx : tx;
        if (b.HorzEdgeAlign == 2 && b.Style == 0 && b.Top >= topMargin_ && barShown)
            left -= 18.0 / pixelsPerTwipX_;
        if (top < y && y < top + b.Height && left < x && x < left + b.Width)
            return i;
    }
    return 0;
}

// --- painting one button -------------------------------------------------------------------------------

void UltoPad::DrawCommonButton(HDC dc, int32_t i, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    tavorin::CommonButtons& buttons = CommonButtons();
    const CommonButtonRecord& b = buttons.Button(i);
    if (b.Invisible || i < 1 || i > buttons.Count())
        return;
    const RECT client{left, top, right, bottom};
    const RECT r = CommonButtonRect(i, client);
    // The painted position is stored because HookMouseHover builds the anchor of the tool tip from
    // it. The anchor therefore follows the last painting, not a fresh calculation.
    buttons.SetAbsoluteLeftByPixel(i, r.left);
    buttons.SetAbsoluteTopByPixel(i, r.top);
    CommonButtonPaintHost host;
    host.fx = pixelsPerTwipX_;
    host.fy = pixelsPerTwipY_;
    host.hot = hotCommonButton_;
    host.pressed = pressedCommonButton_;
    host.activeBorderColor = activeBorderColor_;
    // Hands the background to the pad's event. Success travels by reference, so a handler's answer
    // gets back to the painter.
    host.background = [this](HDC& cdc, int32_t k, bool hot, bool pressed, int32_t l, int32_t t, int32_t rr,
                             int32_t bb, bool& success) {
        Events().CustomPaintCommonButtonBackGround(cdc, k, hot, pressed, l, t, rr, bb, success);
    };
    PaintCommonButton(dc, buttons, i, r, host);
}

// --- system buttons
// -----------------------------------------------------------------------------------------

namespace {

struct SystemKey {
    std::u16string_view key;
    std::u16string_view plain; // the icon of the plain set
};
constexpr std::array<SystemKey, 5> SystemKeys{{
    {u"SystemClose", u"PAD_CLOSE"},
    {u"SystemMax", u"PAD_MAX"},
    {u"SystemRestore", u"PAD_RESTORE"},
    {u"SystemMin", u"PAD_MIN"},
    {u"SystemSystem", u"PAD_SYSTEM"},
}};

// The key has to be one from SystemKeys; another key gives an empty resource name.
// RefreshSystemButtonIcons tests for that before it calls here.
container::StdPicture SystemIcon(std::u16string_view key) {
    const std::u16string name = UltoPad::SystemButtonIconName(key);
    return container::LoadResPicture(LibraryResourceModule, std::u16string_view(name), container::vbResIcon);
}

} // namespace

std::u16string UltoPad::SystemButtonIconName(std::u16string_view key) {
    std::u16string_view plain;
    for (const SystemKey& k : SystemKeys)
        if (k.key == key)
            plain = k.plain;
    // The empty result doubles as the test for "not a system button", on which
    // RefreshSystemButtonIcons relies.
    if (plain.empty())
        return {};
    const gdi::ThemeTraits& theme = gdi::ThemeOf(mdlThemeColor::ThemeName);
    // The first matching test decides, so a theme with both green and deepBlue set takes the BLUE_
    // set. SystemClose becomes BLUE_PAD_CLOSE here, LEAD_PAD_CLOSE for deepBlue alone and
    // PAD_CLOSE when no test matches.
    if (theme.green || theme.Is(ThemeId::Blue) || theme.Is(ThemeId::Golden))
        return u"BLUE_" + std::u16string(plain);
    if (theme.deepBlue)
        return u"LEAD_" + std::u16string(plain);
    // This theme's system icon has a name of its own; the other four follow the prefix pattern,
    // such as GRACE_PAD_MIN.
    if (theme.Is(ThemeId::Zarar))
        return plain == u"PAD_SYSTEM" ? std::u16string(u"RIRED_ADI_ZOVUDU")
                                      : u"GRACE_" + std::u16string(plain);
    return std::u16string(plain);
}

void UltoPad::AddSystemButton(std::u16string_view key, int32_t left, int16_t style, std::u16string_view tip) {
    tavorin::CommonButtons& b = CommonButtons();
    const int32_t i = b.AddButton(key, u"", 2, left, 30, 285, 285, tavorin::CommonButtons::DefaultForeColor,
                                  tavorin::CommonButtons::DefaultBackColor, 9, false, style);
    b.SetIcon(i, SystemIcon(key));
    b.SetTipText(i, std::u16string(tip));
}

void UltoPad::AddSystemButtons(bool CloseButton, bool MaxButton, bool MinButton, bool SystemButton) {
    // Counts the slots in use. A slot is 315 twips, a 285 wide button plus a gap of 30, and n
    // moves on only for a button that was asked for: close, min and system without max land at
    // 315, 630 and 945.
    int32_t n = 1;
    if (CloseButton) {
        AddSystemButton(u"SystemClose", 315 * n, 1, u"关闭");
        ++n;
    }
    if (MaxButton) {
        AddSystemButton(u"SystemMax", 315 * n, 2, u"最大化");
        // Max and restore share one slot, so one of them has to be hidden. Count() is the index of
        // the max button only until the restore button is appended, which is why this call stands
        // between the two.
        CommonButtons().SetInvisible(CommonButtons().Count(), true);
        AddSystemButton(u"SystemRestore", 315 * n, 2, u"");
        ++n;
    }
    if (MinButton) {
        AddSystemButton(u"SystemMin", 315 * n, 2, u"最小化");
        ++n;
    }
    if (SystemButton)
        AddSystemButton(u"SystemSystem", 315 * n, 2, u"系统菜单");
}

void UltoPad::RefreshSystemButtonIcons() {
    tavorin::CommonButtons& b = CommonButtons();
    const int32_t count = b.Count();
    for (int32_t i = 1; i <= count; ++i) {
        // The try sits inside the loop so that one failing button does not keep the later ones
        // from getting their icons.
        try {
            const std::u16string key = b.Key(i);
            if (SystemButtonIconName(key).empty())
                continue;
            // The old icon goes first: if loading throws, the button is left empty rather than
            // showing an icon of the previous theme.
            b.SetIcon(i, nullptr);
            b.SetIcon(i, SystemIcon(key));
        } catch (...) {
            // A missing icon leaves that button without one; the walk goes on.
            base::TraceIgnoredFailure();
        }
    }
}

void UltoPad::CalcButtonsPostion(std::u16string_view ParameterGroup) {
    tavorin::CommonButtons& b = CommonButtons();
    // Three pixels in twips, 45 at 15 twips per pixel: the extra space before a button that begins
    // a group.
    const int32_t g = base::CLng(3 / pixelsPerTwipX_);
    auto member = [&](int32_t i) { return b.Parameter(i) == ParameterGroup && !b.Invisible(i); };
    // Widths are fitted before anything is placed, because the three passes below add them up.
    for (int32_t i = 1; i <= b.Count(); ++i)
        if (member(i))
            b.SetButtonFitableWidthEx(i, true);
    // Each vertical alignment forms its own row, and within it the left, centred and right-aligned
    // buttons are laid out independently.
    for (int16_t vert = 0; vert <= 2; ++vert) {
        auto inRow = [&](int32_t i, int16_t horz) {
            return member(i) && b.HorzEdgeAlign(i) == horz && b.VertEdgeAlign(i) == vert;
        };
        int32_t x = 120;
        for (int32_t i = 1; i <= b.Count(); ++i)
            if (inRow(i, 0)) {
                if (b.BeginGroup(i))
                    x += g;
                b.SetLeft(i, x);
                x += b.Width(i) + 60;
            }
        // The centred row is measured first, with 60 between neighbours but none before the first.
        // Widths 600 and 450 give a total of 1110, so the row starts at -555 from the centre, the
        // second button at 105, and it ends at 555.
        int32_t total = 0, members = 0;
        for (int32_t i = 1; i <= b.Count(); ++i)
            if (inRow(i, 1)) {
                total += b.Width(i) + (b.BeginGroup(i) ? g : 0) + (members > 0 ? 60 : 0);
                ++members;
            }
        x = base::CLng(-total / 2.0);
        for (int32_t i = 1; i <= b.Count(); ++i)
            if (inRow(i, 1)) {
                if (b.BeginGroup(i))
                    x += g;
                b.SetLeft(i, x);
                x += b.Width(i) + 60;
            }
        x = 120;
        // Goes backwards from the right edge. The width is added before Left is set because Left
        // reaches from that edge to the button's left side: a last button of 450 gets 630, and one
        // of 600 before it gets 1290.
        for (int32_t i = b.Count(); i >= 1; --i)
            if (inRow(i, 2)) {
                x += b.Width(i) + 60;
                b.SetLeft(i, x);
                // Added after the button is placed, so the space falls to its left, between it and
                // the button before it, as in the other two passes.
                if (b.BeginGroup(i))
                    x += g;
            }
    }
}

} // namespace tavorin
