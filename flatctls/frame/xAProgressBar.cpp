/*
 * Paints the two progress bars and turns their values into pixels and text. The base's
 * UserControl_Paint runs the same path for both: it draws off screen, has the derived class paint
 * the frame, converts Value and Value2 into right edges a and b, calls PaintSingle or PaintDouble,
 * lays the texts on top and copies the result to the window. The derived classes deal with
 * geometry and colour, while the values, maxima and caption stay in the base.
 */
#include "flatctls/frame/xAProgressBar.h"

#include <algorithm>
#include <cmath>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/frame/HolderTools.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace quensel {

namespace {

constexpr auto kVertical = mdlDeclare::GradientDirection::Vertical;

// Colours of the bars: the first (green) and the second (blue) bar, the
// upper band and the lower band of each, top and bottom colour.
constexpr int32_t kFirstUpTop = RGB(205, 255, 205), kFirstUpBottom = RGB(156, 238, 172);
constexpr int32_t kFirstLowTop = RGB(0, 210, 40), kFirstLowBottom = RGB(28, 225, 51);
constexpr int32_t kSecondUpTop = RGB(120, 227, 248), kSecondUpBottom = RGB(86, 206, 228);
constexpr int32_t kSecondLowTop = RGB(1, 150, 174), kSecondLowBottom = RGB(10, 160, 182);
// The common part of two bars: the channel-wise means of the two.
constexpr int32_t kBothUpTop = RGB(162, 241, 226), kBothUpBottom = RGB(121, 222, 200);
// Halves are dropped: greens 225 and 160 average 192.5 and give 192. These are plain constants, so
// a change to a bar's colour means changing them too.
constexpr int32_t kBothLowTop = RGB(0, 180, 107), kBothLowBottom = RGB(19, 192, 116);

void Fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t top, int32_t bottom) {
    mdlDeclare::GradientFillRect(dc, l, t, r, b, top, bottom, kVertical);
}

int32_t Even(double v) {
    return static_cast<int32_t>(base::RoundHalfEven(v));
}

std::u16string Part(xProgressbarCaptionStyleContant style, int32_t value, int32_t max) {
    if (style == xCaptionPercent) {
        // The factor 100.0 makes this a floating-point sum, so a large value does not overflow and
        // the fraction lasts until rounding: 1 of 8 is 12.5 and shows as 13%. Callers pass a
        // maximum of at least 1, so there is no division by zero.
        const double percent = std::round(100.0 * value / max); // halves away from zero
        return base::U16(std::to_string(static_cast<int64_t>(percent))) + u"%";
    }
    return base::U16(std::to_string(value)) + u"/" + base::U16(std::to_string(max));
}

} // namespace

// --- properties --------------------------------------------------------------------------

int32_t ProgressBarBase::Max() const {
    return std::max(max_, 1);
}

int32_t ProgressBarBase::Max2() const {
    return std::max(max2_, 1);
}

std::u16string ProgressBarBase::CaptionText() const {
    // Compared by number because a loaded style is not checked: a negative one gives no text, and
    // a positive one other than xCaptionPercent shows value and maximum.
    if (captionStyle_ <= 0) {
        return {};
    }
    if (!showProgress2_) {
        return Part(captionStyle_, value_, Max());
    }
    // In percent, 30 of 100 and 1 of 2 read 当前:30%,总:50%, the first bar's share before the
    // second's.
    return u"当前:" + Part(captionStyle_, value_, Max()) + u",总:" + Part(captionStyle_, value2_, Max2());
}

void ProgressBarBase::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // Read straight into the fields: values above their maximum stay.
    max_ = std::max<int32_t>(1, PropBag.ReadProperty(u"Max", int32_t{100}));
    value_ = PropBag.ReadProperty(u"Value", int32_t{100});
    max2_ = std::max<int32_t>(1, PropBag.ReadProperty(u"Max2", int32_t{1}));
    value2_ = PropBag.ReadProperty(u"Value2", int32_t{0});
    captionStyle_ =
        static_cast<xProgressbarCaptionStyleContant>(PropBag.ReadProperty(u"CaptionStyle", int32_t{0}));
    status_ = PropBag.ReadProperty(u"Status", std::u16string());
    showProgress2_ = PropBag.ReadProperty(u"ShowProgress2", false);
}

// The defaults repeat those of UserControl_ReadProperties and must change with them, or a value
// left out as a default would load as another.
void ProgressBarBase::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Max", max_, int32_t{100});
    PropBag.WriteProperty(u"Value", value_, int32_t{100});
    PropBag.WriteProperty(u"Max2", max2_, int32_t{1});
    PropBag.WriteProperty(u"Value2", value2_, int32_t{0});
    PropBag.WriteProperty(u"CaptionStyle", static_cast<int32_t>(captionStyle_), int32_t{0});
    PropBag.WriteProperty(u"Status", status_, std::u16string());
    PropBag.WriteProperty(u"ShowProgress2", showProgress2_, false);
}

// --- painting ----------------------------------------------------------------------------

void ProgressBarBase::UserControl_Paint() {
    HDC target = hDC();
    const SIZE size = ClientPixels();
    const RECT C{0, 0, size.cx, size.cy};
    PaintBuffer buffer(target, size);
    HDC dc = buffer.dc();
    SetBkMode(dc, TRANSPARENT);
    LOGFONTA lf{};
    // The texts use this fixed 9-point font, not the control's own Font.
    const container::StdFontPtr font = NewFont(mdlDeclare::GetUIFontName(), 9);
    mdlDeclare::StdFontToLogFont(dc, *font, lf);
    SelectedFont selected(dc, lf);
    SetTextColor(dc, RGB(0, 0, 0));

    PaintFrame(dc, C);
    const int32_t w = C.right - C.left;
    // Right edge of the bar: 30 of 100 in a width of 200 gives 60. A value of zero or less puts
    // the edge at C.left or further left, which the painters skip.
    const int32_t a = C.left + base::MulDiv(w, value_, Max());
    if (!showProgress2_) {
        PaintSingle(dc, C, a);
    } else {
        PaintDouble(dc, C, a, C.left + base::MulDiv(w, value2_, Max2()));
    }
    RECT T{C.left + 3, C.top, C.right - 3, C.bottom};
    if (!status_.empty()) {
        DrawTextW(dc, status_.c_str(), static_cast<int>(status_.size()), &T,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (captionStyle_ > 0) {
        const std::u16string caption = CaptionText();
        const UINT align = status_.empty() ? DT_CENTER : DT_RIGHT;
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &T,
                  DT_SINGLELINE | DT_VCENTER | align);
    }
    // The window is first touched here, so the layers do not flash up one after another.
    buffer.CopyTo(target);
}

// --- the glossy bar ----------------------------------------------------------------------

void xAProgressBar::UserControl_Resize() {
    SetRoundedRegion(hWnd(), ClientPixels());
}

void xAProgressBar::PaintFrame(HDC dc, const RECT& C) {
    const int32_t L = C.left, T = C.top, R = C.right, B = C.bottom;
    const int32_t h = B - T;
    // Both are distances from the top used below as y coordinates, which holds because the caller
    // passes C.top as 0. At a height of 24, t is 9 and t1 is 10: the upper fill reaches one row
    // past the split and the next fill covers that row.
    const int32_t t1 = Even(h / 3.0 + 2), t = Even(h / 3.0 + 1);
    Fill(dc, L - 1, T - 1, R + 1, B + 1, mdlDeclare::LightenColor(RGB(178, 178, 178), 118),
         mdlDeclare::LightenColor(RGB(140, 140, 140), 118));
    Fill(dc, L, T, R, t1, RGB(178, 178, 178), RGB(161, 161, 161));
    Fill(dc, L, t, R, B, RGB(158, 158, 158), RGB(140, 140, 140));
    // The inner layers swap insets, first one pixel at the sides and two on top, then two and one,
    // which leaves the corners stepped. Later fills cover earlier ones, so the order matters.
    Fill(dc, L + 1, T + 2, R - 1, t, RGB(252, 252, 252), RGB(221, 221, 221));
    Fill(dc, L + 1, t, R - 1, B - 1, RGB(209, 209, 209), RGB(223, 223, 223));
    Fill(dc, L + 2, T + 1, R - 2, t, RGB(243, 243, 243), RGB(219, 219, 219));
    Fill(dc, L + 2, t, R - 2, B - 2, RGB(202, 202, 202), RGB(213, 213, 213));
    struct Dot {
        int32_t x, y;
        COLORREF c;
    };
    // Two edge pixels beside each corner and one diagonally inside it soften the steps. They must
    // follow the fills, which would paint over them.
    const Dot dots[] = {
        {L, T + 1, RGB(201, 201, 201)},     {L + 1, T, RGB(201, 201, 201)},
        {R - 2, T, RGB(201, 201, 201)},     {R - 1, T + 1, RGB(201, 201, 201)},
        {L, B - 2, RGB(158, 158, 158)},     {L + 1, B - 1, RGB(158, 158, 158)},
        {R - 1, B - 2, RGB(158, 158, 158)}, {R - 2, B - 1, RGB(158, 158, 158)},
        {L + 1, T + 1, RGB(218, 218, 218)}, {R - 2, T + 1, RGB(218, 218, 218)},
        {L + 1, B - 2, RGB(195, 195, 195)}, {R - 2, B - 2, RGB(195, 195, 195)},
    };
    for (const Dot& d : dots) {
        SetPixel(dc, d.x, d.y, d.c);
    }
}

void xAProgressBar::PaintSingle(HDC dc, const RECT& C, int32_t a) {
    const int32_t L = C.left, T = C.top, B = C.bottom;
    if (!(L + 1 < a)) {
        return;
    }
    // The light band ends here: at a height of 20, q is 6, so it starts at row 1 and the darker
    // band takes over at row 6. This too counts on C.top being 0.
    const int32_t q = Even((B - T) / 4.0 + 1);
    const int32_t mid = Even((L + a) / 2.0);
    Fill(dc, L + 1, T + 1, a - 1, q, kFirstUpTop, kFirstUpBottom);
    Fill(dc, L + 1, q, a - 1, B - 1, kFirstLowTop, kFirstLowBottom);
    using mdlDeclare::GradientFillTriangle;
    // Two triangles at each end, meeting at mid, darken the bar towards its ends. Just the vertex
    // at the bar's end on row q brings a new colour; the others repeat the fill's colour at their
    // place, so the shading blends into the bands.
    GradientFillTriangle(dc, L + 1, T + 1, kFirstUpTop, L + 1, q, RGB(108, 198, 128), mid, q, kFirstUpBottom);
    GradientFillTriangle(dc, a - 1, T + 1, kFirstUpTop, a - 1, q, RGB(108, 198, 128), mid, q, kFirstUpBottom);
    GradientFillTriangle(dc, L + 1, q, RGB(2, 174, 34), L + 1, B - 1, kFirstLowBottom, mid, q, kFirstLowTop);
    GradientFillTriangle(dc, a - 1, q, RGB(2, 174, 34), a - 1, B - 1, kFirstLowBottom, mid, q, kFirstLowTop);
}

void xAProgressBar::PaintDouble(HDC dc, const RECT& C, int32_t a, int32_t b) {
    const int32_t L = C.left, T = C.top, B = C.bottom;
    const int32_t q = Even((B - T) / 4.0 + 1);
    const bool first = L + 1 < a, second = L + 1 < b;
    if (first && second) {
        // Both bars start at the left, so they overlap up to the shorter edge and the longer one
        // goes on in its own colours. With a = 60 and b = 140 the mixed colours run from 1 to 60
        // and the blue from 60 to 139. Equal edges leave no remainder.
        const int32_t m = std::min(a, b);
        Fill(dc, L + 1, T + 1, m, q, kBothUpTop, kBothUpBottom);
        Fill(dc, L + 1, q, m, B - 1, kBothLowTop, kBothLowBottom);
        if (b < a) {
            Fill(dc, m, T + 1, a - 1, q, kFirstUpTop, kFirstUpBottom);
            Fill(dc, m, q, a - 1, B - 1, kFirstLowTop, kFirstLowBottom);
        } else if (a < b) {
            Fill(dc, m, T + 1, b - 1, q, kSecondUpTop, kSecondUpBottom);
            Fill(dc, m, q, b - 1, B - 1, kSecondLowTop, kSecondLowBottom);
        }
    } else if (first) {
        Fill(dc, L + 1, T + 1, a - 1, q, kFirstUpTop, kFirstUpBottom);
        Fill(dc, L + 1, q, a - 1, B - 1, kFirstLowTop, kFirstLowBottom);
    } else if (second) {
        Fill(dc, L + 1, T + 1, b - 1, q, kSecondUpTop, kSecondUpBottom);
        Fill(dc, L + 1, q, b - 1, B - 1, kSecondLowTop, kSecondLowBottom);
    }
}

// --- the thin bar ------------------------------------------------------------------------

void ThinProgressBar::PaintFrame(HDC dc, const RECT& C) {
    // The second fill covers all of C, so this one shows just in the ring around it; the third
    // leaves one pixel of the second as the border line.
    Fill(dc, C.left - 1, C.top - 1, C.right + 1, C.bottom + 1, RGB(213, 213, 213), RGB(193, 193, 193));
    Fill(dc, C.left, C.top, C.right, C.bottom, RGB(158, 158, 158), RGB(140, 140, 140));
    Fill(dc, C.left + 1, C.top + 1, C.right - 1, C.bottom - 1, RGB(209, 209, 209), RGB(223, 223, 223));
}

void ThinProgressBar::PaintSingle(HDC dc, const RECT& C, int32_t a) {
    if (C.left + 1 < a) {
        Fill(dc, C.left + 1, C.top + 1, a - 1, C.bottom - 1, kFirstLowTop, kFirstLowBottom);
    }
}

// Divides the length as xAProgressBar::PaintDouble does, with one full-height fill per section; a
// change to the overlap rule belongs in both.
void ThinProgressBar::PaintDouble(HDC dc, const RECT& C, int32_t a, int32_t b) {
    const int32_t L = C.left, T = C.top, B = C.bottom;
    const bool first = L + 1 < a, second = L + 1 < b;
    if (first && second) {
        const int32_t m = std::min(a, b);
        Fill(dc, L + 1, T + 1, m, B - 1, kBothLowTop, kBothLowBottom);
        if (b < a) {
            Fill(dc, m, T + 1, a - 1, B - 1, kFirstLowTop, kFirstLowBottom);
        } else if (a < b) {
            Fill(dc, m, T + 1, b - 1, B - 1, kSecondLowTop, kSecondLowBottom);
        }
    } else if (first) {
        Fill(dc, L + 1, T + 1, a - 1, B - 1, kFirstLowTop, kFirstLowBottom);
    } else if (second) {
        Fill(dc, L + 1, T + 1, b - 1, B - 1, kSecondLowTop, kSecondLowBottom);
    }
}

} // namespace quensel
