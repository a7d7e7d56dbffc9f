// The drawing tools the suite's controls share inside their paints
// (gridlib/services/PaintTools.h, shared with the grid library's speed button).
#pragma once

#include "gridlib/services/PaintTools.h"

namespace quensel {

using tavorin::AccessKeyOf;
using tavorin::FillSolid;
using tavorin::NewFont;
using tavorin::PaintBuffer;
using tavorin::PicturePixels;
using tavorin::SelectedFont;
using tavorin::SetCutCornerRegion;
using tavorin::SolidLine;

} // namespace quensel
