// clsThemeColor: how a host sets the theme of the Unicode text box and label.
//
// The flat-control suite passes its theme name on here; the text boxes and
// labels of the thread then paint with the palette of that name
// (mdlThemeColor). The method needs no object (a static member); the class
// can also be made by its registered name "Lintavo.clsThemeColor" and called
// by member name. Controls already shown keep their colours until they are
// painted or their colour properties are written again.
#pragma once

#include <string>
#include <string_view>

#include "platform/container/Object.h"

namespace lintavo {

class clsThemeColor : public container::Object {
public:
    // Stores the name unchanged (not upper-cased) and recomputes the palette.
    static void SetLintavoThemeColor(std::u16string_view ThemeColorFlag);

    std::u16string TypeName() const override { return u"clsThemeColor"; }
    const container::DispatchTable* Members() const override;
};

} // namespace lintavo
