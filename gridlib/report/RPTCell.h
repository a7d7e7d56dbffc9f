// RPTCell: a snapshot of what is drawn in one cell of a report page (or of a
// page's composed text or title): its text and format.
//
// The painting and editing code of the report page control reads snapshots
// instead of the document's records; the document fills them (for a merged
// cell, from its range) and a snapshot is never written back.
#pragma once

#include <cstdint>
#include <string>

#include "gridlib/report/RPTRecords.h"

namespace tavorin {

struct RPTCell {
    std::u16string Text;
    int16_t CellType = 0;
    xCellEditTypeContants EditType = xCellEditText;
    std::u16string SubTexts;
    int32_t ForeColor = 0;
    bool LeftDiagonal = false;
    bool RightDiagonal = false;
    xCellHorzAlignConstants HorzAlign = xHorzLeft;
    xCellVertAlignConstants VertAlign = xVertTop;
    bool MultiLine = false;
    std::u16string FontName;
    float FontSize = 0;
    bool FontUnderline = false;
    bool FontItalic = false;
    bool FontBold = false;
    bool FontStrikethru = false;
    bool ShrinkToFit = false;
    float CellFontWidthScale = 0;

    bool operator==(const RPTCell&) const = default;
};

} // namespace tavorin
