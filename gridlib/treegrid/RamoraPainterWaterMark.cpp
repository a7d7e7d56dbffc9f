// The watermark: a large bold text turned by the control's escapement and
// centred in a rectangle, drawn under everything else.
#include <algorithm>
#include <cmath>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"
#include "platform/container/StdFont.h"

namespace tavorin {

using namespace paintdetail;

void RamoraPainter::DrawWaterMark(int32_t left, int32_t top, int32_t right, int32_t bottom, float zoomFactor,
                                  std::u16string_view text) {
    // The escapement is in tenths of a degree. The clamped value is stored back in the control, so
    // painting can change the property.
    const int32_t e = std::clamp<int32_t>(g_.WaterMarkEscapement(), 0, 900);
    g_.SetWaterMarkEscapement(e);
    const container::StdFontPtr font = g_.Font();
    LOGFONTA lf{};
    mdlFunction::MakeBoldLogFont(dc_, lf, font ? static_cast<BYTE>(font->Charset()) : BYTE{GB2312_CHARSET}, e,
                                 zoomFactor);
    ScopedFont selected(dc_, lf);
    const int32_t colour = g_.WaterMarkForeColor() < 0 ? RGB(218, 218, 218) : g_.WaterMarkForeColor();
    SetTextColor(dc_, static_cast<COLORREF>(colour));
    const std::u16string copy(text);
    RECT m{left, top, right, bottom};
    // DT_CALCRECT draws nothing and resizes m to the unturned text, which gives w and h below.
    DrawTextW(dc_, copy.c_str(), static_cast<int>(copy.size()), &m, DT_CALCRECT | DT_CENTER);
    const double h = m.bottom - m.top, w = m.right - m.left;
    int32_t d;
    // d is the height of the band the turned text needs. With w 200, h 40 and e 300 it is 200 ×
    // 0.5 + 40 / 0.866, about 146. At 900 the cosine is nearly 0, so that division has to be
    // avoided.
    if (e == 900) {
        d = static_cast<int32_t>(h + w);
    } else {
        const double a = e / 10.0 * 3.1415926 / 180;
        d = base::CLng(w * std::sin(a) + h / std::cos(a));
    }
    // In a rectangle 400 high, d 146 gives a gap of 127 above and below. Text taller than the
    // rectangle makes g negative.
    const int32_t g = base::CLng((bottom - d - top) / 2.0);
    Text(dc_, copy, RECT{left, top + g, right, top + g + d}, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
}

} // namespace tavorin
