// The strip beside the main scroll bars: on a 1,000-row grid scrolled to the
// middle and to the end, in several themes, the pixels between the rows and
// the bars show the border or the back colour, never a piece of a row.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"

namespace tavorin::testing {
namespace {

struct StripCase {
    const char* name;
    const char16_t* theme;
    bool maximized;
};

class Strip : public PaintedGrid, public ::testing::WithParamInterface<StripCase> {
public:
    // The shown child windows of the grid (its scroll bars), in client coordinates.
    std::vector<RECT> Bars() const {
        std::vector<RECT> out;
        for (HWND c = GetWindow(grid->hWnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c))
                continue;
            RECT r{};
            GetWindowRect(c, &r);
            POINT a{r.left, r.top}, b{r.right, r.bottom};
            ScreenToClient(grid->hWnd(), &a);
            ScreenToClient(grid->hWnd(), &b);
            out.push_back(RECT{a.x, a.y, b.x, b.y});
        }
        return out;
    }
};

TEST_P(Strip, BesideTheBarsShowsNoPieceOfARow) {
    const StripCase& c = GetParam();
    mdlThemeColor::ThemeName = c.theme;
    mdlThemeColor::RecalcThemeColors();
    AddGrid();
    grid->PaintState().Pictures = nullptr;
    // Changed at run time: the bars follow the frame.
    grid->SetMaximizedToParent(c.maximized);
    SuperNodes& s = FillMain(1000, 3);
    for (int32_t col = 1; col <= 3; ++col)
        s.SetHeaderCol_Width(col, 2000);
    s.SetTreeVisible(true);
    s.SetFixedColWidth(450);
    s.SetAutoFillOrderNosAtFixedCol(1);
    s.SetDrawTreeLines(true);
    s.RecalcColsLayout();
    grid->Refresh();
    headless.Pump();
    const std::vector<RECT> bars = Bars();
    ASSERT_EQ(bars.size(), 2u) << "both bars are shown";
    const RECT vert = bars[0].bottom - bars[0].top > bars[1].bottom - bars[1].top ? bars[0] : bars[1];
    const RECT horz = vert.left == bars[0].left && vert.top == bars[0].top ? bars[1] : bars[0];
    RECT client{};
    GetClientRect(grid->hWnd(), &client);
    using namespace mdlThemeColor;
    const std::set<COLORREF> allowed = {
        static_cast<COLORREF>(grid->BackColorBK()),
        static_cast<COLORREF>(GlobalBorderColor),
        static_cast<COLORREF>(ShiftColorXP(GlobalBorderColor, 138)),
        static_cast<COLORREF>(ShiftColorXP(GlobalBorderColor, 38)),
        static_cast<COLORREF>(ScaleColor(GlobalLightColor2, 198)),
    };
    for (const int32_t at : {s.ScrollMaxY() / 2, s.ScrollMaxY()}) {
        s.SetScrollY(at);
        grid->Refresh();
        headless.Pump();
        ASSERT_GT(s.ScrollY(), 0);
        // Right of the vertical bar and below the horizontal one, out to the control's edge.
        // The rounded corners of the framed window lie outside it.
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        const bool shaped = GetWindowRgn(grid->hWnd(), shape) != ERROR;
        auto check = [&](int32_t x, int32_t y) {
            if (shaped && !PtInRegion(shape, x, y))
                return true;
            const COLORREF p = headless.PixelAt(grid->hWnd(), x, y);
            EXPECT_TRUE(allowed.count(p)) << "at " << x << "," << y << " scrolled to " << at << ": " << std::hex << p;
            return allowed.count(p) != 0;
        };
        int probed = 0;
        for (int32_t y = vert.top; y < client.bottom; ++y)
            for (int32_t x = std::max(vert.right, horz.right); x < client.right; ++x, ++probed)
                if (!check(x, y))
                    return (void)DeleteObject(shape);
        for (int32_t x = horz.left; x < client.right; ++x)
            for (int32_t y = std::max(horz.bottom, vert.bottom); y < client.bottom; ++y, ++probed)
                if (!check(x, y))
                    return (void)DeleteObject(shape);
        DeleteObject(shape);
        EXPECT_GT(probed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, Strip,
                         ::testing::Values(StripCase{"Default", u"", false}, StripCase{"Maximized", u"", true},
                                           StripCase{"Black", u"BLACK", false}, StripCase{"Lead", u"LEAD", false},
                                           StripCase{"Sky", u"SKY", true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavorin::testing
