// Small helpers shared by the files of the tree-grid's painters: rounding,
// colours, the library theme, vertical gradients and the font, pen and
// brush made for one drawing step.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gridlib/services/PaintTools.h"
#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/mdlFunction.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ThemeTraits.h"

namespace tavorin::paintdetail {

inline constexpr int32_t Grey168 = RGB(168, 168, 168);
inline constexpr int32_t Red = RGB(255, 0, 0);

// The traits of the library theme.
inline const gdi::ThemeTraits& Theme() {
    return scrollpaint::Theme();
}
using gdi::ThemeId;

// A vertical gradient from `top` at the upper edge to `bottom` at the lower one.
inline void VGradient(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t top, int32_t bottom) {
    mdlFunction::GradientFillRect(dc, l, t, r, b, top, bottom, GRADIENT_FILL_RECT_V);
}

// A pen or brush selected for one drawing step and deleted after it (stock objects are kept).
using ScopedObject = gdi::SelectedObject;

// A font made from a record and selected for one drawing step.
using ScopedFont = SelectedFont;

// The record with weight, italic and underline set (the rest as the control's font has it).
inline LOGFONTA Styled(LOGFONTA lf, bool bold, bool italic, bool underline) {
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    return lf;
}

// Draws `text` into `rect` with DrawTextW and the format.
inline void Text(HDC dc, std::u16string_view text, RECT rect, UINT format) {
    if (text.empty())
        return;
    const std::u16string copy(text);
    DrawTextW(dc, copy.c_str(), static_cast<int>(copy.size()), &rect, format);
}

// The size of a one-line text in the selected font.
inline SIZE Extent(HDC dc, std::u16string_view text) {
    SIZE s{0, 0};
    if (!text.empty())
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &s);
    return s;
}

} // namespace tavorin::paintdetail
