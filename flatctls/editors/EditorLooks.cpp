/*
 * Turns the suite's theme palette into the colours, rounding and smallest sizes used by the
 * editors' small buttons. The colour functions read the mdlThemeColor globals at each call and
 * cache nothing, so they follow a recomputed palette at the next paint. KeepMinimumSize is the one
 * function here that changes a control.
 */
#include "flatctls/editors/EditorLooks.h"

#include "flatctls/drawing/mdlThemeColor.h"
#include <algorithm>

#include "platform/base/Numbers.h"
#include "platform/gdi/ThemeTraits.h"

namespace quensel::editors {

using gdi::ThemeId;

int32_t Round(double value) {
    return static_cast<int32_t>(base::RoundHalfEven(value));
}

bool DarkTheme() {
    return mdlThemeColor::SuiteTheme().dark;
}

int32_t GlyphColour(int16_t state) {
    if (DarkTheme()) {
        return mdlThemeColor::SuiteForeColor;
    }
    const int32_t amount = state == -1 ? 218 : state == 0 ? 188 : 138;
    return mdlDeclare::ScaleColor(mdlThemeColor::SuiteBorderColor, amount);
}

FrameColours ButtonFrameColours(bool darkBorder) {
    using mdlDeclare::LightenColor;
    using mdlDeclare::ScaleColor;
    const int32_t border = mdlThemeColor::SuiteBorderColor;
    if (mdlThemeColor::SuiteTheme().glossy) {
        // Both glossy themes return here, before `darkBorder` is read. The inner line is lightened
        // from the outer one, so GLOSSGREEN's scaling carries into both.
        const int32_t outer = mdlThemeColor::SuiteTheme().Is(ThemeId::GlossGreen) ? ScaleColor(border, 236)
                                                                                  : LightenColor(border, 58);
        return {outer, LightenColor(outer, 78)};
    }
    // Unlike the editors' own border, BLUE darkens only the inner line's base.
    const int32_t base = mdlThemeColor::SuiteTheme().Is(ThemeId::Blue) ? ScaleColor(border, 118) : border;
    return {LightenColor(border, 98), darkBorder ? base : LightenColor(base, 168)};
}

void KeepMinimumSize(container::UserControl& control, double minWidth, double minHeight) {
    using container::vbContainerSize;
    using container::vbTwips;
    const double w = control.ScaleX(minWidth, vbTwips, vbContainerSize);
    const double h = control.ScaleY(minHeight, vbTwips, vbContainerSize);
    // The size is changed only when a side is too short, so a resize handler can call this: 60 ×
    // 200 twips with minimum 180 × 120 becomes 180 × 200.
    if (control.Width() < w || control.Height() < h) {
        control.Move(control.Left(), control.Top(), std::max(control.Width(), w), std::max(control.Height(), h));
    }
}

} // namespace quensel::editors
