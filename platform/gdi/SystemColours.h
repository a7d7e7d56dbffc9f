// Named system colours: the OLE colour form of the system colour indexes of
// Gdi.h (COLOR_WINDOW ...), which controls keep in their colour properties
// so that they follow the system colour table when drawn.
#pragma once

#include "platform/gdi/Gdi.h"

namespace gdi {
// The high bit that makes an OLE colour a system colour index.
inline constexpr OLE_COLOR kSystemColourFlag = 0x80000000u;
// A system colour as a control's colour properties hold it; it follows the
// system colour table when drawn (OleTranslateColor).
constexpr OLE_COLOR SystemColour(int index) {
    return kSystemColourFlag | static_cast<OLE_COLOR>(index);
}
// The system colours the controls name as their defaults.
inline constexpr OLE_COLOR kScrollBarColour = SystemColour(COLOR_SCROLLBAR),
                           kActiveCaptionColour = SystemColour(COLOR_ACTIVECAPTION),
                           kWindowColour = SystemColour(COLOR_WINDOW),
                           kWindowTextColour = SystemColour(COLOR_WINDOWTEXT),
                           kButtonFaceColour = SystemColour(COLOR_BTNFACE),
                           kGrayTextColour = SystemColour(COLOR_GRAYTEXT),
                           kButtonTextColour = SystemColour(COLOR_BTNTEXT);
} // namespace gdi
