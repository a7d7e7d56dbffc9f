// The fixed-size records of a node store.
//
// A store keeps plain tables of these records, counted from 1 with element 0
// blank: nodes with their cells, columns, header rows and header cells, merged
// header ranges, merged fixed-column ranges and bottom cells, and the entries
// of its visible-row list. Node, cell and column records are declared from
// their field tables (NodeFields.inc, CellFields.inc, ColumnFields.inc), from
// which the store's accessors are generated too.
#pragma once

#include <cstdint>
#include <string>

#include "gridlib/nodes/Variant.h"

namespace tavorin {

using Str = std::u16string;

// --- enumerations (values are stored unchanged, also outside the list) -------
enum xTreeRelationshipConstants : int32_t {
    xRelationLast = 0,
    xRelationFirst = 1,
    xRelationPrevious = 2,
    xRelationNext = 3,
    xRelationChild = 4
};
enum xCheckBoxConstants : int32_t { xUnchecked = 0, xChecked = 1, xMixed = 2 };
enum xNodesCheckBoxStyleContants : int32_t {
    xNodesCheckBoxNone = 0,
    xNodesCheckBoxNormal = 1,
    xNodesCheckBoxOption = 2
};
enum xAlignConstants : int32_t { xAlignLeft = 0, xAlignCenter = 1, xAlignRight = 2 };
enum xEditTypeConstants : int32_t {
    xEditLocked = 0,
    xEditText = 1,
    xEditCombo = 2,
    xEditList = 3,
    xEditListIndex = 4,
    xEditDate = 5,
    xEditTextLocked = 6
};
enum xColTypeConstants : int32_t {
    xColTextStreamString = 0,
    xColTextStreamNumeric = 1,
    xColCheckBox = 2,
    xColOption = 3,
    xColSuperLink = 4,
    xColProgress = 5,
    xColColor = 6,
    xColIcon = 7,
    xColTextIndex = 8,
    xColSwitch = 9
};
enum xBottomTypeConstants : int32_t { xBottomAreaStyleText = 0, xBottomAreaStyleCell = 1 };
enum xBottomCellStyleConstants : int32_t {
    xBottomCellLabel = 0,
    xBottomCellSystemBkColor = 1,
    xBottomCellStyleLightBkColor = 2,
    xBottomCellButton = 99,
    xBottomCellTab = 100
};
enum xSortStyleConstants : int32_t { xSortByTextString = 0, xSortByNumeric = 1, xSortByDate = 2 };
enum xCtlEditStyleConstants : int32_t {
    xCtlEditStyleLocked = 0,
    xCtlEditStyleClick = 1,
    xCtlEditStyleDblClick = 2
};
enum xDraggingAutoCompleteStyleConstants : int32_t {
    xDraggingAutoToLastRow = 0,
    xDraggingAutoToYoungestDescendantRow = 1
};

// Column numbers in results: -8 is "no column", 0 the tree column, -1 the fixed column.
inline constexpr int32_t NoColumn = -8;
// `Left` of a hidden column.
inline constexpr int32_t HiddenColumnLeft = -888888888;
// Marker rows of a nested region's run in its owner's visible-row list.
inline constexpr int32_t RegionTopMarkerRow = -4;
inline constexpr int32_t RegionBottomMarkerRow = -5;

// --- records -------------------------------------------------------------------
struct NodeRecord {
#define NODE_FIELD(type, name) type name{};
#include "gridlib/nodes/NodeFields.inc"
#undef NODE_FIELD
    bool operator==(const NodeRecord&) const = default;
};

struct CellRecord {
#define CELL_FIELD(type, name) type name{};
#include "gridlib/nodes/CellFields.inc"
#undef CELL_FIELD
    bool operator==(const CellRecord&) const = default;
};

struct ColumnRecord {
#define COL_FIELD(type, name, access) type name{};
#include "gridlib/nodes/ColumnFields.inc"
#undef COL_FIELD
    bool operator==(const ColumnRecord&) const = default;
};

struct HeaderRowRecord {
    int32_t Top = 0;
    int32_t Height = 0;
};

struct HeaderCellRecord {
    Str Text;
    int32_t RangeID = 0;
};

struct HeaderRangeRecord {
    int32_t RangeID = 0;
    int32_t BeginRow = 0;
    int32_t BeginCol = 0;
    int32_t EndCol = 0;
    int32_t EndRow = 0;
    Str Text;
    bool FontBold = false;
    float FontSize = 0;
};

struct FixedColRangeRecord {
    int32_t RangeID = 0;
    int32_t BeginRow = 0;
    int32_t EndRow = 0;
    Str Text;
};

struct BottomCellRecord {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    Str Text;
    int32_t EditType = 0;
    int32_t HorzAlignment = 0;
    Str SubTexts;
    Str SubTextsDividerSymbol;
    int16_t AuditNo = 0;
    Str Parameter;
    int32_t Style = 0;
    int32_t SiblingCellIndex = 0;
    bool Locked = false;
    Str TipText;
    bool FontUnderline = false;
    int16_t PopdownHandle = 0;
    bool Selected = false;
    bool BeginGroup = false;
};

// One entry of the visible-row list: an own row (RegionKey 0, Row = node) or a
// row of a nested region shown below node OwnerNodeIndex (Row = its row number
// from 1, or one of the two marker rows).
struct StandingRow {
    int32_t RegionKey = 0;
    int32_t Row = 0;
    int32_t OwnerNodeIndex = 0;
    bool operator==(const StandingRow&) const = default;
};

// The shared blank records that new nodes and cells are copied from. They
// start all zero; each tree-grid control writes their defaults when it is
// created (WriteBlankRecordDefaults). One pair per UI thread.
NodeRecord& BlankNodeRecord();
CellRecord& BlankCellRecord();
void WriteBlankRecordDefaults();
// Back to all zero, as before any control existed (for tests of free stores).
void ResetBlankRecords();

} // namespace tavorin
