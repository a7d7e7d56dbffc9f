// The bordered container on a fake form: where AttachObject puts a control
// inside it, what it leaves alone, the border per flags, the field colour and
// the stored settings.
#include "flatctls/editors/xAContainer.h"

#include <gtest/gtest.h>

#include <ostream>

#include "flatctls/Quensel.h"
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/editors/xADate.h"
#include "flatctls/editors/xAMultiTextBox.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"

namespace quensel::testing {
namespace {

// Puts containers on the fake form with an empty settings bag. The parameterised suites below
// derive from it and add only their case tables.
class Container : public Hosted {
protected:
    xAContainer& Add(container::Placement at = {300, 300, 3000, 1500}, std::u16string_view name = u"ctnBox") {
        return host->Controls().Add<xAContainer>(name, at, &empty_);
    }
    // The last member of the placement names the box as the parent. The 600 by 300 size at 0, 0 is
    // what the case with too small a box expects to find unchanged.
    container::TextBox& Inside(xAContainer& box) {
        return host->Controls().Add<container::TextBox>(u"txtInside", {0, 0, 600, 300, &box});
    }
    container::PropertyBag empty_;
};

// One box size and tip with the place expected for the object, all in twips. The label also
// becomes the test's name, so it may hold only letters, digits and underscores.
struct AttachCase {
    const char* label;
    std::u16string tip;
    double width, height;
    double left, top, objectWidth, objectHeight; // the object's place afterwards
    friend void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.label; }
};

class Attach : public Container, public ::testing::WithParamInterface<AttachCase> {};

// One pixel 15 twips; the test font's "ab" is 180 twips wide.
TEST_P(Attach, PlacesTheObjectInsideTheBorderRightOfTheTip) {
    const AttachCase& c = GetParam();
    xAContainer& box = Add({300, 300, c.width, c.height});
    // The tip has to be set before AttachObject, because its width goes into the place computed
    // there and a later tip does not move the object.
    box.SetTip(c.tip);
    container::TextBox& edit = Inside(box);
    ShowHost();
    box.AttachObject(&edit);
    EXPECT_EQ(edit.Left(), c.left);
    EXPECT_EQ(edit.Top(), c.top);
    EXPECT_EQ(edit.Width(), c.objectWidth);
    EXPECT_EQ(edit.Height(), c.objectHeight);
    EXPECT_EQ(GetAncestor(edit.hWnd(), GA_PARENT), box.hWnd()) << "the host put it inside";
}

// The margin is 60 on each side: 3000 - 120 = 2880 and 1500 - 120 = 1380. With the tip the left
// edge is 60 + 180 + 60 = 300, which leaves 3000 - 300 - 60 = 2640. A box 105 wide would leave 105
// - 120 = -15, so the object is not touched at all, not even in its height, which would fit.
INSTANTIATE_TEST_SUITE_P(Cases, Attach,
                         ::testing::Values(AttachCase{"NoTip", u"", 3000, 1500, 60, 60, 2880, 1380},
                                           AttachCase{"Tip", u"ab", 3000, 1500, 300, 60, 2640, 1380},
                                           AttachCase{"SmallerThanTheMargins", u"", 105, 1500, 0, 0, 600, 300}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Container, TheObjectIsNotKeptNorMovedAgainAndAnObjectWithoutMoveIsNoError) {
    xAContainer& box = Add();
    container::TextBox& edit = Inside(box);
    ShowHost();
    box.AttachObject(&edit);
    // Both changes would alter the result of a new attach. The object staying at 60 and 2880 wide
    // shows that AttachObject places it once and that the container does not follow up.
    box.SetTip(u"ab");
    box.Move(300, 300, 4000, 2000);
    EXPECT_EQ(edit.Left(), 60);
    EXPECT_EQ(edit.Width(), 2880);
    EXPECT_EQ(box.lblTip().Left(), 60);
    EXPECT_EQ(box.lblTip().Top(), 60);
    // A picture has no window to place and no Move; it and a null pointer must both pass without
    // an exception.
    cPixImage picture;
    EXPECT_NO_THROW(box.AttachObject(&picture));
    EXPECT_NO_THROW(box.AttachObject(nullptr));
}

// Pixel colours are held as text in the form that At returns. An empty "below" stands for the
// field colour, which depends on the theme and so is looked up in the test once the theme is
// active.
struct BorderCase {
    const char* label;
    const char16_t* theme;
    bool noBorderShadeLine, dark;
    std::string top;   // pixel (10, 0)
    std::string below; // pixel (10, 1); empty: the field colour
    friend void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.label; }
};

class ContainerBorder : public Container, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(ContainerBorder, DrawsTheEditorsBorderAndOnlyItsInnerLineWithoutShadeLine) {
    const BorderCase& c = GetParam();
    ThemeScope scope(c.theme);
    xAContainer& box = Add();
    // The flags are set before the form is shown, and the refresh and pump make sure the border
    // has been painted before any pixel is read.
    box.NoBorderShadeLine = c.noBorderShadeLine;
    box.DrawDarkBorder = c.dark;
    ShowHost();
    box.Refresh();
    headless.Pump();
    EXPECT_EQ(At(box.hWnd(), 10, 0), c.top);
    EXPECT_EQ(At(box.hWnd(), 10, 1), c.below.empty() ? Text(mdlThemeColor::SuiteBackColor) : c.below);
    // The box is 3000 by 1500 twips, that is 200 by 100 pixels, so this point is its middle, far
    // from any border line.
    EXPECT_EQ(At(box.hWnd(), 100, 50), Text(mdlThemeColor::SuiteBackColor)) << "the field colour";
    EXPECT_EQ(box.BackColorBK(), mdlThemeColor::SuiteBackColor);
}

// The dark flag changes only the second line; the outer one is the same in both default cases.
// Without the shade line the border is one pixel thick, and the field colour starts in row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerBorder,
    ::testing::Values(BorderCase{"Default", u"", false, false, Rgb(195, 197, 199), Rgb(221, 223, 224)},
                      BorderCase{"DefaultDark", u"", false, true, Rgb(195, 197, 199), Rgb(158, 162, 165)},
                      BorderCase{"NoShadeLineOnlyInner", u"LEAD", true, false, Rgb(172, 173, 180), ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Container, TheFieldColourIsWhiteOnTheDefaultPaletteAndFollowsTheTheme) {
    EXPECT_EQ(Add().BackColorBK(), RGB(255, 255, 255));
    ThemeScope scope(u"BLACK");
    // The first box is still on the form, so this one needs its own name. It is built after the
    // theme has changed.
    EXPECT_EQ(Add({300, 2000, 1000, 500}, u"ctnDark").BackColorBK(), mdlThemeColor::SuiteBackColor);
}

TEST_F(Container, TheDateEditorTheMultiLineBoxAndTheContainerAreMadeByTheirRegisteredNames) {
    // Registration must come first, since the host creates the three controls below from these
    // names alone. The pointer casts give null if a name leads to another class.
    ASSERT_EQ(quensel::Library().DllRegisterServer(), S_OK);
    EXPECT_NE(dynamic_cast<xADate*>(&host->Controls().Add(u"Quensel.xADate", u"dtpA")), nullptr);
    EXPECT_NE(dynamic_cast<xAMultiTextBox*>(&host->Controls().Add(u"Quensel.xAMultiTextBox", u"txtB")), nullptr);
    EXPECT_NE(dynamic_cast<xAContainer*>(&host->Controls().Add(u"Quensel.xAContainer", u"ctnC")), nullptr);
}

TEST_F(Container, SavedSettingsReadBack) {
    xAContainer& box = Add();
    box.SetTip(u"说明 ");
    box.NoBorderShadeLine = true;
    box.ClipCorner = false;
    box.DrawDarkBorder = true;
    host->SaveAll();
    container::PropertyBag saved = *host->Stored(u"ctnBox");
    // The copy gets no calls of its own, so its visible tip label and the tip colour must both
    // come from loading.
    xAContainer& loaded = host->Controls().Add<xAContainer>(u"ctnCopy", {300, 2000, 3000, 1500}, &saved);
    EXPECT_EQ(loaded.Tip(), u"说明 ");
    EXPECT_TRUE(loaded.lblTip().Visible());
    EXPECT_TRUE(loaded.NoBorderShadeLine);
    EXPECT_FALSE(loaded.ClipCorner);
    EXPECT_TRUE(loaded.DrawDarkBorder);
    EXPECT_EQ(loaded.lblTip().ForeColor(), static_cast<OLE_COLOR>(mdlThemeColor::SuiteTipColor));
}

} // namespace
} // namespace quensel::testing
