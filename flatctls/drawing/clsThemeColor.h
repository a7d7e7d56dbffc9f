// clsThemeColor: how a host sets the theme of the whole flat-control suite,
// chooses the suite's default font and asks for the screen's work area.
//
// The methods need no object (static members); the class can also be made by
// its registered name "Quensel.clsThemeColor" and called by member name. The
// theme name is passed on to the Unicode text controls (whose text boxes and
// labels the suite's editors embed) before the suite's palette is recomputed.
// Controls already on screen are not repainted: they show the new colours when
// they next paint from the palette or are loaded again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/Object.h"

namespace quensel {

class clsThemeColor : public container::Object {
public:
    // Stores the name as given, passes it on to the Unicode text controls and
    // recomputes the palette. A failure of the pass-on reaches the caller with
    // the name already stored and the palette as it was.
    static void SetQuenselThemeColor(std::u16string_view ThemeColorFlag);
    // The work area of the primary screen in twips (mdlDeclare::GetScreenValidArea).
    static void GetScreenValidArea(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight);
    // 1: the system's icon-title font is the suite's default font; any other
    // value: "宋体". The cached default font name is forgotten.
    static void SetCtlSuiteFontStyle(int16_t iUseSystemFont);

    std::u16string TypeName() const override { return u"clsThemeColor"; }
    const container::DispatchTable* Members() const override;
};

} // namespace quensel
