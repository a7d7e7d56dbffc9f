// Test support of the tree-grid's painting: a picture source that records
// what the painters asked for, a grid hosted at run time (read from an empty
// bag, so that it has its scroll bars) whose Paint a test can call, a small
// store filled for the painters, and a recording DC.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Recording.h"
#include "testing/FakeContainer.h"
#include "testing/UiDriver.h"

namespace tavorin::testing {

// Every picture and list image asked for, in order.
class PictureLog : public GridPictureSource {
public:
    struct Call {
        GridPicture picture{};
        int16_t listIndex = 0; // a list image when above 0
        int32_t x = 0, y = 0, width = 0, height = 0;
        std::u16string extension; // a file-type icon when not empty
    };
    void DrawPicture(HDC, GridPicture picture, int32_t x, int32_t y, int32_t width, int32_t height) override {
        calls.push_back({picture, 0, x, y, width, height, {}});
    }
    void DrawListImage(HDC, int32_t x, int32_t y, int16_t index) override {
        calls.push_back({GridPicture{}, index, x, y, 16, 16, {}});
    }
    void DrawFileTypeIcon(HDC, int32_t x, int32_t y, std::u16string_view extension) override {
        calls.push_back({GridPicture{}, 0, x, y, 16, 16, std::u16string(extension)});
    }
    // The calls of one picture, in order.
    std::vector<Call> Of(GridPicture picture) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.listIndex == 0 && c.extension.empty() && c.picture == picture)
                out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
};

// The grid whose Paint a test calls.
class PaintProbe : public Ramora {
public:
    using Ramora::UserControl_Paint;
};

class PaintedGrid : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    // Adds the grid at run time reading an empty bag; `show` shows the container.
    PaintProbe& AddGrid(bool show = true, bool runTime = true);
    // The main store with `cols` columns of 1200 twips and `rows` nodes "r1" ...,
    // cell (r, c) holding "r.c"; the tree column hidden.
    SuperNodes& FillMain(int32_t rows = 5, int32_t cols = 3);
    // A DC that records and draws nothing.
    HDC RecordingDC();
    // Texts of the DrawText records, in order.
    std::vector<std::u16string> Texts() const;
    const gdi::Record* FindText(std::u16string_view text) const;
    // How many records of one kind the recording holds.
    int Count(gdi::RecordOp op) const;
    // What the nodes painter hands the row painters for node `node` of `s`
    // (all columns, a line height of 12).
    RowPaintContext RowContext(SuperNodes& s, int32_t node) const;

    display::Headless headless;
    testsupport::UiDriver ui;
    std::shared_ptr<testsupport::FakeContainer> host = std::make_shared<testsupport::FakeContainer>();
    PaintProbe* grid = nullptr;
    std::shared_ptr<PictureLog> pictures = std::make_shared<PictureLog>();
    std::shared_ptr<gdi::Recording> recording = std::make_shared<gdi::Recording>();
    HDC recordingDC_{};
};

// The small grid of the expected picture (grid_pixels_test.cpp): three
// columns, five rows, the second selected, a two-row header with one merged
// range; the grid must be 300 × 200 pixels.
void BuildSmallGrid(Ramora& grid);
// The path of that picture in the source tree.
std::string SmallGridPicturePath();
// The small tree of the expected picture (tree_pixels_test.cpp): a tree of
// two levels, the fixed column numbering groups of three, a nested region
// with its caption and bottom cells, the focus frame with its handle; the
// grid must be 400 × 300 pixels.
void BuildSmallTree(Ramora& grid);
std::string SmallTreePicturePath();

} // namespace tavorin::testing
