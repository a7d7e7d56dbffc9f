/*
 * Turns the suite's theme name into five shared colours and draws one-pixel double borders with
 * them. After SuiteThemeName changes, RecalcThemeColors must run before anything is drawn:
 * SuiteTheme looks at the name at once, but the colours stay those of the old theme until then.
 * The border functions first derive an outer and an inner colour, then draw two nested shapes.
 */
#include "gridlib/services/SuitePalette.h"

#include <array>
#include <optional>

#include "gridlib/services/mdlFunction.h"
#include "platform/base/Text.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin::mdlSuitePalette {

using gdi::ThemeId;

thread_local std::u16string SuiteThemeName;
// All of this state is per thread. A new thread starts with an empty theme name and every colour
// 0, which is black, until it calls RecalcThemeColors itself.
thread_local int32_t SuiteLightColor = 0;
thread_local int32_t SuiteBorderColor = 0;
thread_local int32_t SuiteBackColor = 0;
thread_local int32_t SuiteForeColor = 0;
thread_local int32_t SuiteTipColor = 0;
thread_local int16_t SuiteFontStyle = 0;

namespace {

struct ThemeRow {
    std::u16string_view name;
    int32_t light, border, back, fore, tip;
};

// In the order of comparison; the first match wins.
constexpr std::array<ThemeRow, 11> kRows{{
    {u"BLUE", RGB(216, 229, 243), RGB(126, 130, 176), RGB(255, 255, 255), RGB(0, 0, 0), RGB(88, 88, 88)},
    {u"DARKBLUE", RGB(216, 229, 243), RGB(126, 130, 176), RGB(255, 255, 255), RGB(0, 0, 0), RGB(88, 88, 88)},
    {u"WIN7", RGB(216, 229, 243), RGB(130, 147, 170), RGB(255, 255, 255), RGB(0, 0, 0), RGB(88, 88, 88)},
    {u"BLACK", RGB(154, 154, 154), RGB(18, 18, 18), RGB(88, 88, 88), RGB(226, 226, 226), RGB(168, 168, 168)},
    {u"LEAD", RGB(24, 27, 42), RGB(13, 16, 36), RGB(38, 42, 69), RGB(128, 138, 198), RGB(78, 88, 148)},
    {u"SKY", RGB(32, 37, 132), RGB(30, 34, 123), RGB(37, 44, 154), RGB(138, 168, 225), RGB(138, 168, 225)},
    {u"GOLDEN", RGB(238, 198, 38), RGB(228, 118, 23), RGB(255, 255, 255), RGB(0, 0, 0), RGB(88, 88, 88)},
    {u"ZARAR", RGB(237, 244, 250), RGB(126, 130, 176), RGB(247, 251, 255), RGB(46, 66, 76), RGB(88, 88, 88)},
    {u"OLIVE", RGB(196, 208, 168), RGB(66, 86, 18), RGB(214, 226, 196), RGB(6, 6, 8), RGB(16, 16, 18)},
    {u"GLOSSGREEN", RGB(56, 146, 136), RGB(16, 88, 68), RGB(71, 173, 159), RGB(6, 6, 8), RGB(16, 16, 18)},
    {u"LUXURY", RGB(98, 208, 228), RGB(40, 115, 118), RGB(111, 224, 246), RGB(6, 6, 8), RGB(16, 16, 18)},
}};

// Used for a name that matches no row, the empty one included. Its own name is not compared.
constexpr ThemeRow kDefaultRow{u"",          RGB(234, 235, 236), RGB(158, 162, 165), RGB(255, 255, 255),
                               RGB(0, 0, 0), RGB(88, 88, 88)};

// One pen, and the fill brush or the hollow one, selected for one border and
// put back and deleted when the border is drawn.
class BorderTools {
public:
    // A filled border takes SuiteBackColor as it is at this moment and owns the brush made from
    // it. The hollow brush is a stock object and is therefore kept.
    BorderTools(HDC dc, bool fill)
        : dc_(dc), brush_(dc,
                          fill ? HGDIOBJ(CreateSolidBrush(static_cast<COLORREF>(SuiteBackColor)))
                               : GetStockObject(HOLLOW_BRUSH),
                          fill ? gdi::Ownership::Delete : gdi::Ownership::Keep) {}

    void Pen(int32_t colour) {
        // The earlier pen is put back and deleted first, so the next selection remembers the DC's
        // own pen and not one that is about to vanish.
        pen_.reset();
        pen_.emplace(dc_, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour)));
    }

private:
    HDC dc_;
    gdi::SelectedObject brush_;
    std::optional<gdi::SelectedObject> pen_;
};

} // namespace

void RecalcThemeColors() {
    // Upper-casing a copy lets "Win7" match "WIN7" while the stored name keeps its spelling.
    const std::u16string upper = base::UCase(SuiteThemeName);
    const ThemeRow* row = &kDefaultRow;
    for (const ThemeRow& r : kRows) {
        if (upper == r.name) {
            row = &r;
            break;
        }
    }
    SuiteLightColor = row->light;
    SuiteBorderColor = row->border;
    SuiteBackColor = row->back;
    SuiteForeColor = row->fore;
    SuiteTipColor = row->tip;
}

const gdi::ThemeTraits& SuiteTheme() {
    return gdi::ThemeOf(SuiteThemeName);
}

// --- borders ------------------------------------------------------------------------

BorderColours ThemeBorderColours(int32_t borderColour, BorderOptions options) {
    // Any negative colour asks for the theme's, which includes system colours, as their high bit
    // is set; 0 is an explicit black. An explicit colour is used as it is for the outer line and
    // lightened by 78 for the inner one. A theme colour is lightened by 98 outside and 168 inside.
    // DarkBorder leaves the inner line at the base colour.
    bool explicitColour = borderColour >= 0;
    bool plainInner = Has(options, BorderOptions::DarkBorder);
    int32_t base = borderColour;
    if (borderColour < 0) {
        const int32_t theme = SuiteBorderColor;
        if (SuiteTheme().Is(ThemeId::Blue)) {
            base = ScaleColor(theme, 118);
        } else if (SuiteTheme().Is(ThemeId::GlossGreen)) {
            base = ScaleColor(theme, 236);
            // GlossGreen and Luxury count as explicit once their base is scaled, so the outer line
            // shows it unlightened and DarkBorder has no effect on them.
            explicitColour = true;
            plainInner = false;
        } else if (SuiteTheme().Is(ThemeId::Luxury)) {
            base = LightenColor(theme, 58);
            explicitColour = true;
            plainInner = false;
        } else {
            base = theme;
        }
    }
    BorderColours out;
    out.outer = explicitColour ? base : LightenColor(base, 98);
    out.inner = plainInner ? base : LightenColor(base, explicitColour ? 78 : 168);
    return out;
}

void DrawRoundBorder(HDC dc, const RECT& r, BorderOptions options, int32_t borderColour) {
    DrawRoundFrame(dc, r, ThemeBorderColours(borderColour, options), Has(options, BorderOptions::Fill));
}

void DrawRoundFrame(HDC dc, const RECT& r, BorderColours colours, bool fill) {
    BorderTools tools(dc, fill);
    tools.Pen(colours.outer);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 2, 2);
    tools.Pen(colours.inner);
    Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    // These pixels must follow the inner rectangle, which would paint over them. For a frame (0,
    // 0)-(20, 10) the inner line covers x 1 to 18 and y 1 to 8, so its corners (1, 1), (18, 1),
    // (18, 8) and (1, 8) take the outer colour and thicken the rounding.
    const auto outer = static_cast<COLORREF>(colours.outer);
    SetPixelV(dc, r.left + 1, r.top + 1, outer);
    SetPixelV(dc, r.right - 2, r.top + 1, outer);
    SetPixelV(dc, r.right - 2, r.bottom - 2, outer);
    SetPixelV(dc, r.left + 1, r.bottom - 2, outer);
}

void DrawRectBorder(HDC dc, RECT& r, BorderOptions options, int32_t borderColour) {
    const BorderColours colours = ThemeBorderColours(borderColour, options);
    BorderTools tools(dc, Has(options, BorderOptions::Fill));
    if (!Has(options, BorderOptions::NoOuterLine)) {
        tools.Pen(colours.outer);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    // The caller's rectangle itself shrinks, even with NoOuterLine, so (0, 0)-(20, 10) comes back
    // as (1, 1)-(19, 9). That is the inner line's own rectangle, not the space inside it, and a
    // second call with the same variable draws further in.
    InflateRect(&r, -1, -1);
    tools.Pen(colours.inner);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

} // namespace tavorin::mdlSuitePalette
