// The suite's speed button, registered as "Quensel.xASpeButton": the shared
// button of gridlib/services/xASpeButton.h in the suite's palette, themed
// frame and "宋体" default font, its caption taking the font's weight and italic.
#pragma once

#include "gridlib/services/xASpeButton.h"

namespace quensel {

class xASpeButton : public tavorin::SpeButtonBase {
public:
    xASpeButton() : SpeButtonBase(tavorin::SpeButtonLook::Suite) {}
};

} // namespace quensel
