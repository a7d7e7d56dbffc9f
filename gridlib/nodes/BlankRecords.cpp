/*
 * Keeps one blank node record and one blank cell record per thread and hands out writable
 * references to them. A change made through a reference is seen by later callers on that thread
 * until it is overwritten or reset.
 */
#include "gridlib/nodes/Records.h"

namespace tavorin {

namespace {
thread_local NodeRecord blankNode;
thread_local CellRecord blankCell;
} // namespace

NodeRecord& BlankNodeRecord() {
    return blankNode;
}
CellRecord& BlankCellRecord() {
    return blankCell;
}

void WriteBlankRecordDefaults() {
    blankNode.ForeColor = -1;
    blankNode.ImageIndex = int16_t{0};
    blankNode.CheckBoxStyle = -1;
    blankNode.RootIndentOut = true;
    blankNode.Alignment = -1;
    blankNode.WordBreak = -1;
    blankNode.DrawRemarksTextBackColor = true;
    blankNode.DrawRemarksSplitterLine = true;
    blankNode.VertAlignment = 1;
    blankNode.BottomElementsVertAlign = 1;
    blankNode.BottomDescriptionTextColor = -1;

    blankCell.ForeColor = -1;
    blankCell.CellType = -1;
    blankCell.AlignMent = -1;
    blankCell.EditType = -1;
    blankCell.BackColorBG = -1;
    blankCell.IconIndex = 0;
    blankCell.WordBreak = -1;
    blankCell.FormattedRemarksTextVertAlign = 1;
    blankCell.SubTextsDividerSymbol.assign(1, u'|');
}

// Goes back to the records' own member initialisers, not to the values WriteBlankRecordDefaults
// sets.
void ResetBlankRecords() {
    blankNode = NodeRecord{};
    blankCell = CellRecord{};
}

} // namespace tavorin
