// The command-button store: adding (also before index 1), removing by key,
// lookups, measured and fitted sizes, and the index rules (0 and an index past
// the end read the empty record and write nothing).
#include <gtest/gtest.h>

#include "gridlib/pad/CommonButtons.h"
#include "gridlib/pad/tests/PadTestSupport.h"
#include "gridlib/services/mdlDeclare.h"

namespace tavorin::testing {
namespace {

// Fixed-metric fonts: a wide character is 12 pixels, a line 12 pixels; 15 twips a pixel.
using Buttons = PadTest;

// Lists the keys in index order from 1 to Count, so a test can check order and number in one
// comparison.
std::vector<std::u16string> Keys(const CommonButtons& b) {
    std::vector<std::u16string> keys;
    for (int32_t i = 1; i <= b.Count(); ++i)
        keys.push_back(b.Key(i));
    return keys;
}

// The last argument is the index to insert before. Everything from there on moves up by one, and
// the tip set on C at index 3 must be found at 4, which shows that whole records move and not just
// the arguments of the call.
TEST_F(Buttons, AddButtonExBeforeIndexOneMovesTheOthersUpWithAllTheirFields) {
    CommonButtons b;
    for (const char16_t* key : {u"A", u"B", u"C"})
        b.AddButtonEx(key, key, u"Caption", 0, 0, 100, 30, 300, 285);
    b.SetTipText(3, u"tip of C");
    EXPECT_EQ(b.AddButtonEx(u"N", u"新", u"Status", 2, 2, 0, 0, 600, 285, -1, -1, 9, true, 0, 1), 1);
    EXPECT_EQ(Keys(b), (std::vector<std::u16string>{u"N", u"A", u"B", u"C"}));
    EXPECT_EQ(b.TipText(4), u"tip of C");
    EXPECT_EQ(b.Parameter(1), u"Status");
    EXPECT_EQ(b.VertEdgeAlign(1), 2);
    EXPECT_TRUE(b.FontBold(1));
    // A new button starts from the empty record.
    EXPECT_EQ(b.IconAlignment(1), xCommonButtonImageAlignMiddleCenter);
    EXPECT_EQ(b.ActiveForeColor(1), -1);
    EXPECT_EQ(b.CaptionAlign(1), 1);
    EXPECT_EQ(b.FontName(1), mdlDeclare::GetUIFontName());
}

// A size of 0 means measured. Both captions have two lines of two wide characters, 24 × 24 pixels
// or 360 twips each way. AddButton adds 240 to the width, giving 600, while AddButtonEx adds 60
// both ways, giving 420.
TEST_F(Buttons, AddButtonDefaultsAndMeasuredSizes) {
    CommonButtons b;
    // Two lines of two wide characters: 24 × 24 pixels.
    const int32_t i = b.AddButton(u"K", u"单价\r\n合价", 0, 10, 20, 0, 285);
    EXPECT_EQ(b.Width(i), 24 * 15 + 240);
    EXPECT_EQ(b.Height(i), 285) << "a given height stays";
    EXPECT_EQ(b.ForeColor(i), CommonButtons::DefaultForeColor);
    EXPECT_EQ(b.BackColor(i), CommonButtons::DefaultBackColor);
    EXPECT_EQ(b.Parameter(i), u"");
    const int32_t j = b.AddButtonEx(u"L", u"单价\r\n合价", u"", 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(b.Width(j), 24 * 15 + 60);
    EXPECT_EQ(b.Height(j), 24 * 15 + 60);
    // The fitted size is returned through the two references and matches what the adding call
    // measured.
    int32_t cx = 0, cy = 0;
    b.GetButtonFitableSize(j, cx, cy);
    EXPECT_EQ(cx, 24 * 15 + 60);
    EXPECT_EQ(cy, 24 * 15 + 60);
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    // After Clear the indexes start at 1 again.
    EXPECT_EQ(b.AddButton(u"X", u"", 0, 0, 0, 1, 1), 1);
}

// A lookup returns the first match, or 0 when there is none, while a removal takes out each match:
// buttons 1 and 3 go in one call, and the remaining two close up in their old order.
TEST_F(Buttons, RemoveByKeyRemovesEveryMatchAndLookupsIgnoreCase) {
    CommonButtons b;
    for (const char16_t* key : {u"SystemMax", u"Open", u"systemmax", u"Save"})
        b.AddButtonEx(key, u"", key, 0, 0, 0, 0, 100, 100);
    EXPECT_EQ(b.GetButtonIndexByKey(u"SYSTEMMAX"), 1);
    EXPECT_EQ(b.GetButtonIndexByParameter(u"save"), 4);
    EXPECT_EQ(b.GetButtonIndexByKey(u"Close"), 0);
    b.RemoveByKey(u"Nothing");
    EXPECT_EQ(b.Count(), 4) << "a key no button has removes nothing";
    b.RemoveByKey(u"systemMAX");
    EXPECT_EQ(Keys(b), (std::vector<std::u16string>{u"Open", u"Save"}));
}

// Reads through a bad index give the empty record. Reading again after each write shows that this
// record was not changed, and the checks on button 1 show that the write did not land on a
// neighbour.
TEST_F(Buttons, IndexZeroAndAnIndexPastTheEndReadEmptyAndWriteNothing) {
    CommonButtons b;
    EXPECT_EQ(b.Key(0), u"");
    EXPECT_EQ(b.Width(0), 0);
    EXPECT_FALSE(b.Icon(0));
    b.AddButtonEx(u"A", u"甲", u"", 0, 0, 0, 0, 100, 100);
    // With one button in the store, 2 is the first index past the end.
    for (int32_t bad : {0, 2, -1, 1000}) {
        b.SetCaption(bad, u"changed");
        b.SetWidth(bad, 77);
        b.SetIcon32(bad, std::make_shared<c32Icon>());
        EXPECT_EQ(b.Caption(bad), u"") << bad;
        EXPECT_EQ(b.Width(bad), 0) << bad;
        EXPECT_FALSE(b.Icon32(bad)) << bad;
        EXPECT_EQ(b.SetButtonFitableWidthEx(bad), 0) << bad;
    }
    EXPECT_EQ(b.Caption(1), u"甲");
    EXPECT_EQ(b.Width(1), 100);
    EXPECT_EQ(b.Count(), 1);
    // A Before beyond the new count appends.
    EXPECT_EQ(b.AddButtonEx(u"B", u"", u"", 0, 0, 0, 0, 1, 1, 0, 0, 9, false, 0, 9), 2);
}

// One way of fitting a width. A maxWidth of 0 means the button has no limit of its own, and
// omitMax lifts the general limit.
struct FitCase {
    const char* name;
    std::u16string caption;
    int32_t alignment;
    int32_t switchStyle;
    bool padMode;
    bool omitMax;
    int32_t maxWidth;
    int32_t expected; // twips
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class Fit : public PadTest, public ::testing::WithParamInterface<FitCase> {};

// One wide character in pad mode gives 12 + 8 = 20 pixels, or 300 twips. The long caption needs
// 288 + 12 = 300 pixels, or 4500 twips: it is held at 1980 by default, gets the full width with
// omitMax, and is held at 900 by its own limit even though omitMax is set.
TEST_P(Fit, FittedWidth) {
    const FitCase& c = GetParam();
    CommonButtons b;
    const int32_t i = b.AddButtonEx(u"K", c.caption, u"", 0, 0, 0, 0, 100, 100);
    b.SetIconAlignment(i, c.alignment);
    b.SetSwitchStyle(i, c.switchStyle);
    b.SetOmitMaxWidth(i, c.omitMax);
    b.SetmaxWidth(i, c.maxWidth);
    // The call returns the fitted width and also stores it in the button, replacing the 100 given
    // when it was added, so both are checked.
    EXPECT_EQ(b.SetButtonFitableWidthEx(i, c.padMode), c.expected);
    EXPECT_EQ(b.Width(i), c.expected);
}

// 24 wide characters are 288 pixels, 4320 twips wide.
const std::u16string Long = u"一二三四五六七八九十一二三四五六七八九十一二三四";

INSTANTIATE_TEST_SUITE_P(
    Widths, Fit,
    ::testing::Values(FitCase{"IconAboveShortCaption", u"开", 5, 0, false, false, 0, 780},
                      FitCase{"IconAbovePadMode", u"开", 5, 0, true, false, 0, (12 + 8) * 15},
                      FitCase{"LongCaptionCut", Long, 1, 0, false, false, 0, 1980},
                      FitCase{"LongCaptionOmitMax", Long, 1, 0, false, true, 0, (288 + 12) * 15},
                      FitCase{"OwnMaxWidth", Long, 1, 0, false, true, 900, 900},
                      FitCase{"SwitchWithoutCaption", u"", 1, 1, false, false, 0, 30 * 15}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavorin::testing
