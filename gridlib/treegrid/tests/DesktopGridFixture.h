// The form and grid of the tree-grid desktop tests (Xvfb with the SDL
// backend). Each test has a desktop session of its own, started before it
// (the test skips where there is no desktop), with the theme colours reset and
// the library registered. The test opens a fixed-single form at 1500, 1500
// twips with a grid made by name on it, fills the grid, shows the form and
// lets the screen settle; the form is unloaded after the test, whatever
// happened, and the session then ends the X server.
//
//     using TreeGridMouseDesktop = DesktopGridTest;
//     TEST_F(TreeGridMouseDesktop, ARealClick...) {
//         Ramora& grid = OpenGrid(u"Ferlan grid mouse", 9000, 6000, {300, 300, 8000, 4800});
//         SuperNodes& main = *grid.MainNodes();
//         MaterialColumns(main, 10);
//         AddItems(main, 10, u"10.00");
//         main.RecalcColsLayout();
//         ASSERT_TRUE(ShowForm());
//         Settle();
//         const POINT cell = CellMiddle(main, 4, 2);
//         ASSERT_TRUE(desk.Xdotool({"mousemove", S(cell.x), S(cell.y), "click", "1"}));
//         ...
//     }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/container/Form.h"
#include "platform/gdi/Bitmap.h"
#include "testing/Desktop.h"

namespace tavorin::testing {

// A number as an argument of xdotool.
inline std::string S(int v) {
    return std::to_string(v);
}

// Room for `rows` nodes in two columns of 1500 twips, "Material" (key name)
// and "Price" (key price), after a tree column of 2400.
void MaterialColumns(SuperNodes& nodes, int32_t rows);
// `count` top-level nodes "Item 1", "Item 2" ..., each with `price` in
// column 2 unless it is empty.
void AddItems(SuperNodes& nodes, int32_t count, std::u16string_view price = {});
// A nested region under node `parent` with `rows` nodes "Part 1", "Part 2"
// ... in one column "Part" (key part) of `width` twips beside a tree column
// as wide, four rows shown; null when the grid did not add it.
SuperNodes* AddParts(Ramora& grid, int32_t parent, int32_t rows, int32_t width);

class DesktopGridTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The form, `width` x `height` twips with `caption`, and on it the grid
    // `name` (made by its class name, from an empty bag) at `at`; neither
    // shown yet.
    Ramora& OpenGrid(std::u16string_view caption, double width, double height, const container::Placement& at,
                     std::u16string_view name = u"grid");
    // Shows the form; true once its window is visible.
    [[nodiscard]] bool ShowForm();
    // Repaints the grid and runs the messages until the desktop is idle.
    void Settle();
    // The middle of cell `col` of node `node` of `nodes` on the screen.
    POINT CellMiddle(const SuperNodes& nodes, int32_t node, int32_t col) const;
    // The grid's top left `width` x `height` pixels as the screen shows them,
    // opaque; null when the screen could not be read.
    std::unique_ptr<gdi::Bitmap> ShownGrid(int32_t width, int32_t height);

    testsupport::DesktopSession desk;
    std::shared_ptr<container::Form> form;

private:
    Ramora* grid_ = nullptr;
};

} // namespace tavorin::testing
