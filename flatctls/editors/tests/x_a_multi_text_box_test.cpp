// The multi-line box on a fake form: the layout with and without a tip, the
// host's size kept, the Enter rule, the hint, the mouse events with their
// point and the stored settings.
#include "flatctls/editors/xAMultiTextBox.h"

#include <gtest/gtest.h>

#include <ostream>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/xATextBoxA.h"
#include "platform/container/Label.h"
#include "platform/container/ScaleUnits.h"
#include "platform/container/TextBox.h"

namespace quensel::testing {
namespace {

// Places boxes on the host form from an empty settings bag, so each setting starts at its stored
// default. A test that needs a newly placed box skips Add and gives the host no bag, because then
// the box takes its own name as its text.
class MultiTextBox : public Hosted {
protected:
    xAMultiTextBox& Add(container::Placement at = {300, 300, 3000, 1500}, std::u16string_view name = u"txtNote") {
        return host->Controls().Add<xAMultiTextBox>(name, at, &empty_);
    }
    container::PropertyBag empty_;
};

// --- layout ------------------------------------------------------------------------------------

struct LayoutCase {
    const char* label;
    std::u16string tip;
    double width, height;
    double editLeft, editWidth, editHeight;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }
};

class MultiLayout : public MultiTextBox, public ::testing::WithParamInterface<LayoutCase> {};

// One pixel 15 twips; the test font's "ab" is 180 twips wide, so a tip takes
// 180 + 4 pixels. The box keeps any size the host gives it.
TEST_P(MultiLayout, FillsTheBoxInsideTheMarginRightOfTheTip) {
    const LayoutCase& c = GetParam();
    xAMultiTextBox& box = Add({300, 300, c.width, c.height});
    box.SetTip(c.tip);
    ShowHost();
    EXPECT_EQ(box.Width(), c.width);
    EXPECT_EQ(box.Height(), c.height);
    EXPECT_EQ(box.Text1().Left(), c.editLeft);
    EXPECT_EQ(box.Text1().Top(), 60);
    EXPECT_EQ(box.Text1().Width(), c.editWidth);
    EXPECT_EQ(box.Text1().Height(), c.editHeight);
    // The hint label has to share the edit's left and width, since it is shown in the edit's place
    // when the text is empty.
    EXPECT_EQ(box.lblBG().Left(), c.editLeft);
    EXPECT_EQ(box.lblBG().Width(), c.editWidth);
    EXPECT_EQ(box.lblTip().Visible(), !c.tip.empty());
    if (!c.tip.empty()) {
        EXPECT_EQ(box.lblTip().Left(), 60);
        EXPECT_EQ(box.lblTip().Top(), 60) << "the tip stands at the top, not centred";
    }
    EXPECT_TRUE(box.Text1().MultiLine());
}

// The margin is 60 twips on each side, which leaves 3000 - 120 = 2880 by 1500 - 120 = 1380. The
// tip's slot is 180 + 4 * 15 = 240, so the edit moves from 60 to 300 and shrinks to 2640, still
// ending at 2940. The small box keeps 210 - 120 = 90 by 150 - 120 = 30, with no minimum size
// stepping in.
INSTANTIATE_TEST_SUITE_P(Cases, MultiLayout,
                         ::testing::Values(LayoutCase{"NoTip", u"", 3000, 1500, 60, 2880, 1380},
                                           LayoutCase{"Tip", u"ab", 3000, 1500, 300, 2640, 1380},
                                           LayoutCase{"LowAndNarrow", u"", 210, 150, 60, 90, 30}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Enter ---------------------------------------------------------------------------------------

struct EnterCase {
    const char* label;
    int32_t caret;     // -1: at the end
    bool zeroKeyAscii; // the KeyPress handler drops the key
    std::u16string text;
    bool focusMoves;
    friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.label; }
};

class EnterRule : public MultiTextBox, public ::testing::WithParamInterface<EnterCase> {};

// Enter is first offered to KeyPress. If the handler leaves the key, a line break goes in at the
// caret, and the focus moves on when the caret stood behind the last character. A key set to 0
// stops both the break and the move.
TEST_P(EnterRule, BreaksTheLineAndMovesTheFocusOnlyFromTheEnd) {
    const EnterCase& c = GetParam();
    xAMultiTextBox& box = Add();
    xATextBoxA& next = host->Controls().Add<xATextBoxA>(u"txtNext", {300, 2100, 3000, 330}, &empty_);
    int presses = 0;
    box.KeyPress = [&](int16_t& k) {
        ++presses;
        if (c.zeroKeyAscii) {
            k = 0;
        }
    };
    ShowHost();
    box.SetText(u"材料单价");
    box.Text1().SetFocus();
    headless.Pump();
    // The text has four characters, so 4 is the place behind the last one. The caret is set after
    // the focus has settled, because the rule depends on where it stands when the key arrives.
    box.SetSelStart(c.caret < 0 ? 4 : c.caret);
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(box.Text(), c.text);
    // The focus sits on the inner edit window, not on the control's own window, so the edit
    // handles are compared.
    EXPECT_EQ(GetFocus(), c.focusMoves ? next.Text1().EditWindow() : box.Text1().EditWindow());
    EXPECT_EQ(presses, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterRule,
                         ::testing::Values(EnterCase{"InTheMiddle", 2, false, u"材料\r\n单价", false},
                                           EnterCase{"AtTheEnd", -1, false, u"材料单价\r\n", true},
                                           EnterCase{"AtTheEndDropped", -1, true, u"材料单价", false},
                                           EnterCase{"InTheMiddleDropped", 2, true, u"材料单价", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- the hint, the mouse and locking ----------------------------------------------------------------

TEST_F(MultiTextBox, TheHintStandsForAnEmptyTextUntilTheFocusComes) {
    // Gives the focus a place outside the box, so that the Tab below enters the box from
    // elsewhere. The hint is expected right after the form is shown, which requires that the box
    // does not hold the focus yet.
    auto& other = host->Controls().Add<container::TextBox>(u"Other", {300, 2100, 1500, 300});
    xAMultiTextBox& box = Add();
    box.SetText(u"");
    box.SetTipTextBG(u"备注");
    ShowHost();
    EXPECT_TRUE(box.lblBG().Visible());
    EXPECT_FALSE(box.Text1().Visible());
    other.SetFocus();
    headless.PressKey(VK_TAB);
    headless.Pump();
    EXPECT_EQ(GetFocus(), box.Text1().EditWindow());
    EXPECT_TRUE(box.Text1().Visible());
    EXPECT_FALSE(box.lblBG().Visible());
}

// Points come in twips from the corner of the window that was hit. Pixel (10, 20) in the edit
// gives (150, 300); had the edit's offset of 60 been added, it would be (210, 360). Pixel (1, 2)
// lies in the four-pixel margin, so the box itself raises MouseDown there, but no Click.
TEST_F(MultiTextBox, MouseEventsCarryThePointOfWhateverRaisedThem) {
    xAMultiTextBox& box = Add();
    ShowHost();
    std::vector<std::pair<float, float>> points;
    box.MouseDown = [&](int16_t& b, int16_t&, float& x, float& y) {
        EXPECT_EQ(b, 1);
        points.emplace_back(x, y);
    };
    int clicks = 0;
    box.Click = [&] { ++clicks; };
    headless.Click(box.Text1().hWnd(), 10, 20);
    headless.Click(box.hWnd(), 1, 2);
    headless.Pump();
    EXPECT_EQ(clicks, 1) << "a click in the edit";
    // An ASSERT, because the lines below index both points and would read past the end if an event
    // were absent.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], std::make_pair(150.0f, 300.0f)) << "the edit's own corner";
    EXPECT_EQ(points[1], std::make_pair(15.0f, 30.0f)) << "the box's corner";
}

// The colour follows the lock even with DisplayLockedColor off. The single-line boxes differ:
// there the same flag brings back the normal field colour while the box stays locked.
TEST_F(MultiTextBox, ALockedBoxAlwaysTakesTheLightColour) {
    xAMultiTextBox& box = Add();
    box.SetDisplayLockedColor(false);
    box.SetLocked(true);
    EXPECT_TRUE(box.Locked());
    EXPECT_EQ(box.Text1().BackColor(), static_cast<OLE_COLOR>(mdlThemeColor::SuiteLightColor));
    box.SetLocked(false);
    EXPECT_EQ(box.Text1().BackColor(), static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
}

// --- settings -----------------------------------------------------------------------------------

TEST_F(MultiTextBox, SavedSettingsReadBack) {
    xAMultiTextBox& box = Add();
    box.SetText(u"第一行\r\n第二行");
    box.SetTip(u"备注 ");
    box.SetTipTextBG(u"选填");
    box.SetmaxLength(500);
    box.SetLocked(true);
    box.NoBorderShadeLine = true;
    box.ClipCorner = false;
    box.SetForeColor(RGB(1, 2, 3));
    host->SaveAll();
    // Copied into a local bag, so the second box reads a snapshot that does not depend on the
    // host's store. The name must be the default one given by Add.
    container::PropertyBag saved = *host->Stored(u"txtNote");
    xAMultiTextBox& copy = host->Controls().Add<xAMultiTextBox>(u"txtCopy", {300, 1900, 2000, 900}, &saved);
    EXPECT_EQ(copy.Text(), u"第一行\r\n第二行");
    EXPECT_EQ(copy.Tip(), u"备注 ");
    EXPECT_EQ(copy.TipTextBG(), u"选填");
    // The length does not come back as given: 500 is above the upper bound, so 307 is what the
    // copy reports.
    EXPECT_EQ(copy.maxLength(), 307);
    EXPECT_TRUE(copy.Locked());
    EXPECT_TRUE(copy.NoBorderShadeLine);
    EXPECT_FALSE(copy.ClipCorner);
    EXPECT_EQ(copy.ForeColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy.Height(), 900) << "no fixed height";
}

// Without a bag the box counts as new: its text starts as the control's name and its corners are
// clipped.
TEST_F(MultiTextBox, ANewBoxShowsItsNameAndKeepsItsSize) {
    xAMultiTextBox& box = host->Controls().Add<xAMultiTextBox>(u"txtNew", {300, 300, 3000, 1500});
    ShowHost();
    EXPECT_EQ(box.Text(), u"txtNew");
    EXPECT_TRUE(box.ClipCorner);
    EXPECT_EQ(box.Height(), 1500);
}

} // namespace
} // namespace quensel::testing
