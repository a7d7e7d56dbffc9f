// The suite's memory DC (gridlib/services/pcMemDC.h).
#pragma once

#include "gridlib/services/pcMemDC.h"

namespace quensel {

using tavorin::pcMemDC;

} // namespace quensel
