// ScrollLayout: which scroll bars a region of the tree-grid needs and how far
// it can scroll.
//
// The main region scrolls with the control's pair of library-drawn bars; the
// simplified sub-nodes area and every nested region scroll with the small bars
// their node store draws itself. These functions decide from a region's values
// and the space it has: whether each bar is needed, the scroll ranges
// (ScrollMaxX in pixels, ScrollMaxY in shown rows) and the clamped scroll
// positions. They change nothing; the control writes the results into the
// store and its bars (Ramora::RecalcMainNodesScrollRange and its siblings).
//
// Lengths are twips unless a name says pixels; twips of p pixels are p times
// the container's twips per pixel, rounded where the rules say so. Rounding is
// to the nearest whole number, halves to even.
#pragma once

#include <cstdint>

#include "platform/base/ScreenUnits.h"

namespace tavorin {

class SuperNodes;

// What the main region's decision reads.
struct MainScrollInput {
    // The region.
    bool HideScrollBars = false;
    int32_t Count = 0;
    int32_t HeaderRowsCount = 0;
    int32_t AllHeaderRowsHeight = 0;
    int32_t StandingRows = 0;
    int32_t FixedColWidth = 0; // visible
    int32_t TreeWidth = 0;     // visible
    int32_t ColsWidthBeforeSplit = 0;
    int32_t ColsWidthAfterSplit = 0;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    // The control.
    int32_t Frame = 2; // B: 2, or 1 with MaximizedToParent; less 1 without the border
    bool DrawBorder = true;
    bool TabStyle = false;
    int32_t ScrollSize = 17; // pixels
    int32_t RowHeight = 270;
    int32_t RightMargin = 0;
    int16_t PopupMenuStyle = 0;
    float FactorX = static_cast<float>(base::PixelsPerTwip(base::Axis::X));
    double TwipsPerPixelX = base::TwipsPerPixel(base::Axis::X);
    double TwipsPerPixelY = base::TwipsPerPixel(base::Axis::Y);
    // The space: available width and height, and the width by which nested regions reach beyond the columns.
    int32_t AvailableWidth = 0;
    int32_t AvailableHeight = 0;
    int32_t ExtraWidth = 0;

    // Fills the region's part from a store.
    void TakeRegion(const SuperNodes& nodes);
};

struct MainScrollDecision {
    bool NeedH = false;
    bool NeedV = false;
    // With NeedH: the range; without, the horizontal value goes to 0 and ScrollMaxX keeps its value.
    int32_t ScrollMaxX = 0;
    // With NeedV: the range; without, the vertical value goes to 0.
    int32_t ScrollMaxY = 0;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    // The horizontal bar is shown (always with sheet tabs); the vertical one with NeedV.
    bool HorzVisible = false;
    bool VertVisible = false;
};

MainScrollDecision DecideMainScroll(const MainScrollInput& in);

// The ranges of a nested region and of the simplified area.
struct RegionScrollDecision {
    bool NeedH = false;
    bool NeedV = false;
    bool HaveSpouse = false; // both bars: the corner square stays empty
    // A range whose bar is not needed keeps its value (the simplified area) or becomes 0 (a nested region).
    bool KeepMaxWhenNotNeeded = false;
    int32_t ScrollMaxX = 0;
    int32_t ScrollMaxY = 0;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
};

// A nested region laid out at its own Width (twips) showing DisplayedRowsCount rows.
RegionScrollDecision DecideSubNodesRegionScroll(const SuperNodes& nodes, float factorX,
                                                double twipsPerPixelX);
// The simplified area: SimplifiedSubNodesSize twips high, the control's inner width wide.
RegionScrollDecision DecideSimplifiedScroll(const SuperNodes& nodes, int32_t simplifiedSize,
                                            int32_t rowHeight, double innerWidth, float factorX,
                                            double twipsPerPixelX, double twipsPerPixelY);

} // namespace tavorin
