// The base of the suite's controls (gridlib/services/SuiteControl.h, shared
// with the grid library's speed button).
#pragma once

#include "gridlib/services/SuiteControl.h"

namespace quensel {

using tavorin::SuiteControl;

} // namespace quensel
