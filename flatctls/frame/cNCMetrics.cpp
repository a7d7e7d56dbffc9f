/*
 * Reads the system's non-client metrics and icon title font, and creates fonts from them.
 * GetMetrics has to succeed before Font is called, because Font only copies the stored
 * descriptions.
 */
#include "flatctls/frame/cNCMetrics.h"

namespace quensel {

bool cNCMetrics::GetMetrics() {
    // The system call checks this size to know which layout it is filling.
    metrics_.cbSize = sizeof(NONCLIENTMETRICSA);
    if (!SystemParametersInfoUser(SPI_GETNONCLIENTMETRICS, 0, &metrics_, 0)) {
        return false;
    }
    return SystemParametersInfoA(SPI_GETICONTITLELOGFONT, 0, &iconTitle_, 0) != FALSE;
}

// Each successful call creates a new font, which the caller must delete; an unknown number gives a
// null handle.
HFONT cNCMetrics::Font(int32_t, int32_t fontNum) const {
    const LOGFONTA* chosen = nullptr;
    switch (fontNum) {
    case efnIconTitle:
        chosen = &iconTitle_;
        break;
    case efnCaption:
        chosen = &metrics_.lfCaptionFont;
        break;
    case efnSmallCaption:
        chosen = &metrics_.lfSmCaptionFont;
        break;
    case efnMenu:
        chosen = &metrics_.lfMenuFont;
        break;
    case efnStatus:
        chosen = &metrics_.lfStatusFont;
        break;
    case efnMessage:
        chosen = &metrics_.lfMessageFont;
        break;
    default:
        return HFONT{};
    }
    LOGFONTA copy = *chosen;
    return CreateFontIndirectA(&copy);
}

} // namespace quensel
