// Test support of the tree-grid: a store laid out as the geometry tests use
// it, the geometry at 96 dpi or another resolution, and a tree-grid control
// hosted headless on a fake container at run time or design time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"
#include "testing/UiDriver.h"

namespace tavorin::testing {

// A store at Left 150, Top 300, Width 7500, Height 3000 twips: a fixed column
// of 450, a tree column of 3000 and columns 1 .. 4 of 1000, 1200, 900, 800
// twips, one header row of 270, and `rows` top-level nodes.
std::unique_ptr<SuperNodes> LaidOutStore(int32_t rows = 5, int32_t keyIndex = 0);

// The geometry at `dpi` dots per inch (96: 15 twips a pixel).
GeometryContext ContextAt(int dpi);

// A tree-grid on a fake container, shown, at 150, 150 and 6000 x 4500 twips.
class HostedGrid : public ::testing::Test {
protected:
    void TearDown() override;
    // Adds the grid (new, or reading `bag`) and shows the container.
    Ramora& AddGrid(const container::PropertyBag* bag = nullptr, bool runTime = true);
    // The container's saved bag of the grid.
    const container::PropertyBag& Saved();
    RECT WindowRectOf(HWND child) const;

    display::Headless headless;
    testsupport::UiDriver ui;
    std::shared_ptr<testsupport::FakeContainer> host = std::make_shared<testsupport::FakeContainer>();
    Ramora* grid = nullptr;
};

} // namespace tavorin::testing
