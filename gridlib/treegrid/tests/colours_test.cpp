// The tree-grid's effective colours from the library theme and its own
// settings: the header and separator colours per theme and flat mode, the
// back colour of the nodes area and the grid-line colour.
#include <functional>

#include <gtest/gtest.h>

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"

namespace tavorin::testing {
namespace {

namespace theme = mdlThemeColor;

// Keeps the library-wide values of the thread as they were.
class Colours : public ::testing::Test {
protected:
    void TearDown() override {
        theme::ThemeName = savedTheme;
        theme::GlobalFlatMode = false;
        theme::Office2016Style = false;
        theme::GlobalGridColor = 0;
        theme::RecalcThemeColors();
    }
    void UseTheme(const std::u16string& name, bool office2016 = false) {
        theme::ThemeName = name;
        theme::Office2016Style = office2016;
        theme::RecalcThemeColors();
    }
    std::u16string savedTheme = theme::ThemeName;
    std::shared_ptr<Ramora> grid = std::make_shared<Ramora>();
};

struct HeaderCase {
    const char* theme;
    bool flat, office2016;
    std::function<int32_t()> header, separator;
    friend std::ostream& operator<<(std::ostream& o, const HeaderCase& c) {
        return o << c.theme << (c.flat ? " flat" : "") << (c.office2016 ? " 2016" : "");
    }
};
class HeaderColours : public Colours, public ::testing::WithParamInterface<HeaderCase> {};
TEST_P(HeaderColours, PerThemeAndFlatMode) {
    const HeaderCase& c = GetParam();
    UseTheme(std::u16string(c.theme, c.theme + std::char_traits<char>::length(c.theme)), c.office2016);
    grid->SetFlatMode(c.flat);
    grid->SetGridColor(0x123456);
    EXPECT_EQ(grid->HeaderColor(), c.header());
    EXPECT_EQ(grid->HeaderSepColor(), c.separator());
}
const auto LightCopy = [] { return theme::GlobalLightColor2; };
const auto Lightened = [] { return ShiftColorXP(theme::GlobalLightColor, 68); };
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderColours,
    ::testing::Values(
        // The dark-or-special themes keep the header colour copy and separate with the grid colour.
        HeaderCase{"lead", true, false, LightCopy, [] { return 0x123456; }},
        HeaderCase{"WIN7", true, false, Lightened, [] { return ScaleColor(theme::GlobalLightColor2, 168); }},
        HeaderCase{"WIN7", false, false, LightCopy, [] { return ScaleColor(theme::GlobalLightColor2, 218); }},
        HeaderCase{"BLACK", true, false, LightCopy, [] { return ScaleColor(theme::GlobalLightColor2, 168); }},
        HeaderCase{"DARKBLUE", true, false, Lightened, [] { return RGB(205, 212, 221); }},
        HeaderCase{"BLUE", true, false, LightCopy, [] { return RGB(205, 212, 221); }},
        HeaderCase{"BLUE", false, false, LightCopy, [] { return ScaleColor(theme::GlobalLightColor2, 218); }},
        HeaderCase{"ZARAR", false, true, [] { return theme::Office2016GrayColor; },
                   [] { return ShiftColorXP(0x123456, 118); }}));

TEST_F(Colours, TheGlobalHeaderColourHoldsUntilTheNextThemeRecalculation) {
    UseTheme(u"WIN7");
    grid->SetGlobalHeaderColor(RGB(1, 2, 3));
    EXPECT_EQ(grid->HeaderColor(), RGB(1, 2, 3));
    theme::RecalcThemeColors();
    EXPECT_EQ(grid->HeaderColor(), theme::GlobalLightColor);
    theme::GlobalFlatMode = true; // the library-wide flag counts as the control's own
    EXPECT_EQ(grid->HeaderColor(), ShiftColorXP(theme::GlobalLightColor, 68));
}

TEST_F(Colours, BackAndGridColours) {
    UseTheme(u"ZARAR");
    EXPECT_EQ(grid->BackColorBK(), theme::GlobalBackColor);
    grid->SetUseDefinedBackColor(true);
    grid->SetDefinedBackColor(-1);
    EXPECT_EQ(grid->BackColorBK(), theme::GlobalLightColor);
    grid->SetDefinedBackColor(0);
    EXPECT_EQ(grid->BackColorBK(), 0);
    EXPECT_EQ(grid->BorderColor(), theme::GlobalBorderColor);

    EXPECT_EQ(grid->GetGridColor(), grid->GridColor()); // a library-wide colour of 0 is not set
    theme::GlobalGridColor = RGB(9, 9, 9);
    EXPECT_EQ(grid->GetGridColor(), RGB(9, 9, 9));
    grid->SetUseDefinedGridColor(true);
    grid->SetDefinedGridColor(RGB(7, 7, 7));
    EXPECT_EQ(grid->GetGridColor(), RGB(7, 7, 7));
}

} // namespace
} // namespace tavorin::testing
