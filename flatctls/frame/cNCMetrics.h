// cNCMetrics: the system's non-client metrics (border, scroll-bar, caption
// and menu sizes, in pixels) and its fonts of captions, menus, the status bar,
// message boxes and icon titles, read into one record by GetMetrics.
// Everything reads 0 until GetMetrics has succeeded.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace quensel {

enum eFontNum : int32_t {
    efnIconTitle = 1,
    efnCaption = 2,
    efnSmallCaption = 3,
    efnMenu = 4,
    efnStatus = 5,
    efnMessage = 6,
};

class cNCMetrics {
public:
    // Reads the non-client metrics and then the icon-title font; True when
    // both were read. A failure leaves what the system wrote.
    bool GetMetrics();
    // A new font made from the chosen stored font record, which the caller
    // deletes; null for a number outside 1 to 6. The first argument is ignored.
    HFONT Font(int32_t unused, int32_t fontNum) const;

    int32_t CaptionHeight() const { return metrics_.iCaptionHeight; }
    int32_t CaptionWIdth() const { return metrics_.iCaptionWidth; }
    int32_t MenuHeight() const { return metrics_.iMenuHeight; }
    int32_t MenuWidth() const { return metrics_.iMenuWidth; }
    int32_t ScrollHeight() const { return metrics_.iScrollHeight; }
    int32_t ScrollWidth() const { return metrics_.iScrollWidth; }
    int32_t SMCaptionHeight() const { return metrics_.iSmCaptionHeight; }
    int32_t SMCaptionWIdth() const { return metrics_.iSmCaptionWidth; }
    int32_t BorderWidth() const { return metrics_.iBorderWidth; }

private:
    NONCLIENTMETRICSA metrics_{};
    LOGFONTA iconTitle_{};
};

} // namespace quensel
