// The suite's speed button, registered as "Quensel.xASpeButton"
// (gridlib/services/xASpeButton.h; the tree grid carries it as its close
// button).
#pragma once

#include "gridlib/services/xASpeButton.h"

namespace quensel {

using tavorin::xASpeButton;

} // namespace quensel
