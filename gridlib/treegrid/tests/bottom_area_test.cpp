// The caption and bottom area of a nested region on a recording DC: no area
// without bottom rows, cells cut at or skipped beyond the right edge, the gold
// faces of sibling buttons and the orange face of a pressed one, lock marks,
// the drop arrow of a hot combo cell, and the caption texts.
#include <gtest/gtest.h>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"

namespace tavorin::testing {
namespace {

// Records what the painter draws for the bottom area and the caption of a nested region and checks
// it against pixel positions and colours worked out by hand. SetUp gives the region one bottom
// row; a test then adds cells through Cell, marks one as hot or pressed through Hover and draws
// with Paint. Paint empties the recordings first, so the checks after it see one pass only. Cells
// and hover state are not reset by Paint and carry over to the next pass of the same test.
class BottomArea : public PaintedGrid {
public:
    void SetUp() override {
        PaintedGrid::SetUp();
        AddGrid();
        s = &FillMain(5, 2);
        nested = s->AddSubNodes(2, 3, 2, 3);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use nested
        // without checking it again.
        ASSERT_NE(nested, nullptr);
        nested->SetLeft(300);
        nested->SetTop(900);
        nested->SetWidth(3000);
        nested->SetHeight(1500);
        nested->SetBottomRowsCount(1);
        nested->SetBottomAreaStyle(1);
        // Region coordinates count 15 units to the pixel: the left edge 300 is pixel 20, and the
        // right edge lies 200 pixels further, at 220.
        x0 = 300 / 15;
        limit = x0 + 3000 / 15;
    }
    void Paint() {
        recording->Clear();
        pictures->calls.clear();
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawBottomArea(*nested);
    }
    int32_t Cell(int32_t left, int32_t width, const char16_t* text, int32_t style, int32_t sibling = 0,
                 bool locked = false, int32_t edit = 0) {
        return nested->AddBottomCell(left, 0, width, 270, text, edit, 0, 0, style, u"", locked, sibling);
    }
    // Cells count from 1 in the order they were added, so Hover(1) means the first Cell call.
    // Leaving out pressed also clears an earlier press.
    void Hover(int32_t cell, bool pressed = false) {
        RamoraPaintState& st = grid->PaintState();
        st.EdittingBottomNodesKeyIndex = nested->KeyIndex();
        st.EdittingBottomCellIndex = cell;
        st.BottomCellPressed = pressed;
    }
    // The first colour of every gradient, as the faces begin with their outer band.
    std::vector<COLORREF> GradientStarts() const {
        std::vector<COLORREF> out;
        // A vertex channel has 16 bits with the colour in its high byte, hence the shift by 8
        // before RGB.
        for (const gdi::Record& r : recording->Records())
            if (r.op == gdi::RecordOp::GradientFill && !r.vertices.empty())
                out.push_back(RGB(r.vertices[0].Red >> 8, r.vertices[0].Green >> 8, r.vertices[0].Blue >> 8));
        return out;
    }
    SuperNodes* s = nullptr;
    SuperNodes* nested = nullptr;
    int32_t x0 = 0, limit = 0;
};

// The first pass, with one row, proves that the text and a single fill do appear, so the empty
// second recording comes from the row count alone.
TEST_F(BottomArea, NoBottomRowsDrawNothingNotEvenABackground) {
    nested->SetBottomAreaDescriptionText(u"说明");
    nested->SetBottomAreaStyle(0);
    Paint();
    EXPECT_NE(FindText(u"说明"), nullptr);
    EXPECT_EQ(Count(gdi::RecordOp::FillRect), 1);
    nested->SetBottomRowsCount(0);
    Paint();
    EXPECT_EQ(recording->Count(), 0u);
}

// The first cell ends 60 pixels in, so its text stops at 20 + 60 - 2 = 78. The second would end at
// 3500 units, past the region's 3000, and is cut to 220 - 2 = 218. The third starts exactly on the
// edge, which already counts as beyond it.
TEST_F(BottomArea, ACellAcrossTheRightEdgeIsCutAndOneBeyondItSkipped) {
    Cell(0, 900, u"甲", xBottomCellLabel);
    Cell(2500, 1000, u"乙", xBottomCellLabel);
    Cell(3000, 600, u"丙", xBottomCellLabel);
    Paint();
    ASSERT_NE(FindText(u"甲"), nullptr);
    EXPECT_EQ(FindText(u"甲")->rect.right, x0 + 60 - 2);
    ASSERT_NE(FindText(u"乙"), nullptr);
    EXPECT_EQ(FindText(u"乙")->rect.right, limit - 2);
    EXPECT_EQ(FindText(u"丙"), nullptr);
}

TEST_F(BottomArea, HoverLightsSiblingButtonsGoldAndAPressOrange) {
    const COLORREF gold = RGB(208, 170, 58), orange = RGB(194, 118, 43);
    Cell(0, 900, u"甲", xBottomCellButton);
    Cell(900, 900, u"乙", xBottomCellButton, 1);
    Cell(1800, 900, u"丙", xBottomCellButton);
    // At rest no face; the button naming a sibling hides its text.
    Paint();
    EXPECT_TRUE(GradientStarts().empty());
    EXPECT_EQ(FindText(u"乙"), nullptr);
    EXPECT_NE(FindText(u"丙"), nullptr);
    Hover(1);
    Paint();
    // Two faces of four gradients each: the hovered first button and the second, which names cell
    // 1 as its sibling. The third button has no tie to them and stays bare.
    EXPECT_EQ(GradientStarts(),
              (std::vector<COLORREF>{gold, RGB(253, 249, 233), RGB(250, 237, 179), RGB(250, 226, 135), gold,
                                     RGB(253, 249, 233), RGB(250, 237, 179), RGB(250, 226, 135)}));
    ASSERT_NE(FindText(u"乙"), nullptr);
    EXPECT_EQ(FindText(u"乙")->state.textColor, RGB(0, 0, 0));
    EXPECT_EQ(FindText(u"丙")->state.textColor, static_cast<COLORREF>(mdlThemeColor::GlobalForeColor));
    Hover(1, true);
    Paint();
    const std::vector<COLORREF> starts = GradientStarts();
    ASSERT_EQ(starts.size(), 8u);
    EXPECT_EQ(starts[0], orange);
    // Index 4 is where the second face begins: the press colours only the pressed button, while
    // its sibling keeps the hover gold.
    EXPECT_EQ(starts[4], gold);
    // A label never gets a face.
    Cell(2700, 300, u"丁", xBottomCellLabel);
    Hover(4);
    Paint();
    EXPECT_TRUE(GradientStarts().empty());
}

TEST_F(BottomArea, ALockedTabShowsTheLockAndALockedButtonDoesNot) {
    Cell(0, 900, u"甲", xBottomCellButton, 0, true);
    Paint();
    EXPECT_TRUE(pictures->Of(GridPicture::Lock).empty());
    Cell(900, 900, u"乙", xBottomCellTab, 0, true);
    Paint();
    // The locked button is still there in this pass, so a count of one also shows that it has
    // gained no lock.
    ASSERT_EQ(pictures->Of(GridPicture::Lock).size(), 1u);
    // The tab ends 1800 / 15 = 120 pixels into the region, which puts the lock at 20 + 120 - 11 =
    // 129.
    EXPECT_EQ(pictures->Of(GridPicture::Lock)[0].x, x0 + 120 - 2 - 9);
}

TEST_F(BottomArea, AComboCellShowsItsArrowOnlyWhileHotAndItsTextStopsEarlier) {
    Cell(0, 1500, u"甲", xBottomCellSystemBkColor, 0, false, xEditCombo);
    Paint();
    EXPECT_EQ(Count(gdi::RecordOp::Polyline), 0);
    EXPECT_EQ(Count(gdi::RecordOp::RoundRect), 1);
    const int32_t restingRight = FindText(u"甲")->rect.right;
    Hover(1);
    Paint();
    EXPECT_EQ(Count(gdi::RecordOp::Polyline), 3);
    // The arrow takes 11 pixels from the text, and only while the cell is hot, so the text box
    // changes width on hover.
    EXPECT_EQ(FindText(u"甲")->rect.right, restingRight - 11);
}

TEST_F(BottomArea, TheCaptionOfANestedRegionIsItsDescriptionAndTheSimplifiedAreasItsOwner) {
    // Calls the caption drawing directly and therefore has to empty the recording itself, as Paint
    // would.
    auto caption = [&](bool simplified) {
        recording->Clear();
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawRegionCaption(*nested, simplified);
    };
    caption(false);
    EXPECT_EQ(recording->Count(), 0u);
    nested->SetTopGapDescriptionText(u"明细");
    caption(false);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], u"明细");
    EXPECT_EQ(FindText(u"明细")->rect.bottom, 900 / 15);
    // The caption is an 18 pixel strip that ends on the region's top edge: from 42 to 60.
    EXPECT_EQ(FindText(u"明细")->rect.top, 900 / 15 - 18);
    nested->SetParentNodeIndex(2);
    nested->SetTopGapDescriptionNote(u"▶");
    caption(true);
    ASSERT_EQ(Texts().size(), 1u);
    // The parts join in the order note, owner's text, separator, description. Only the simplified
    // form is given an owner and a note here.
    EXPECT_EQ(Texts()[0], u"▶node | 明细");
}

} // namespace
} // namespace tavorin::testing
