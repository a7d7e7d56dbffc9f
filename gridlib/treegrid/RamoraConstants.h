// The constants of the tree-grid control Ramora: the enumerations of its type
// library (besides those of the node store, Records.h, and of the scroll bars), the "none"
// values of its indices, the key indices of its regions and the codes its hit
// geometry answers.
#pragma once

#include <cstdint>

#include "gridlib/nodes/Records.h"
#include "gridlib/services/SuperScrollBars.h"

namespace tavorin {

// --- enumerations of the type library ------------------------------------------------
// (EFSScrollBarConstants comes with the scroll-bar pair, xToolTipsStyleConstants with the tool tip.)
enum xNodeMoveDirectionConstants : int32_t {
    xMoveLeftward = 0,
    xMoveRightward = 1,
    xMoveUpward = 2,
    xMoveDownward = 3
};
enum SubNodesResizingModeConstants : int32_t {
    xResizingModeVert = 0,
    xResizingModeHorz = 1,
    xResizingModeBoth = 2
};

// --- none values ---------------------------------------------------------------------
// No node, column or region (every index the control keeps).
inline constexpr int32_t RamoraNoIndex = -8;
// No hover or tree-title state.
inline constexpr int32_t RamoraNoHover = -1;

// --- region key indices ------------------------------------------------------------------
inline constexpr int32_t MainNodesKeyIndex = 0;
inline constexpr int32_t BottomNodesKeyIndex = -1;
inline constexpr int32_t RightNodesKeyIndex = -2;

// --- the part of a tree cell under a point ----------------------------------------------
enum class TreeCellPart : int32_t {
    TreeHidden = -1, // the region's tree column is not shown
    Nothing = 0,
    ExpandBox = 1,    // plus or minus mark
    SubNodesMark = 2, // lower right corner of the expand box: the nested region's mark
    CheckBox = 3,
    Icon = 4,
    Text = 5,
    NodeButton = 6,
    SepUpDownIcon = 7, // a separator node's up/down icon
    SepCheckMark = 8,  // a separator node's check mark
};

// --- defaults ---------------------------------------------------------------------------------
inline constexpr int32_t DefaultRowHeight = 270;     // twips, when the library-wide one is 0
inline constexpr int32_t DefaultScrollSize = 17;     // pixels
inline constexpr int32_t TabStyleScrollSize = 21;    // pixels: the bars' thickness with sheet tabs
inline constexpr int32_t MinimumControlSize = 360;   // twips, both ways
inline constexpr int32_t MinimumTreeFitWidth = 1680; // twips: a flexible tree column never gets less
inline constexpr int32_t DefaultSimplifiedRows = 12; // rows of the simplified area when none are set

} // namespace tavorin
