// Line-break normalising, the clipboard object, the interface font name, text
// measuring, class names and the themed lines.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/services/clsThemeColor.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/services/tests/ServicesTestSupport.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"

namespace tavorin::testing {
namespace {

// The text before and after normalising; the label becomes the name of the test case.
struct LineBreakCase {
    const char* label;
    std::u16string in;
    std::u16string out;
};

class LineBreaks : public ::testing::TestWithParam<LineBreakCase> {};

// A carriage return stays only when a line feed follows it directly, and a line feed only when it
// completes such a pair. In "a\r\r\nb" the first carriage return is followed by another one and
// goes, while the second forms the pair that stays.
TEST_P(LineBreaks, KeepPairsAndDropStrayCarriageReturnsAndLineFeeds) {
    EXPECT_EQ(NormalizeLineBreaks(GetParam().in), GetParam().out);
}

// The reversed pair loses both characters, since neither is part of a pair in the right order. No
// stray character is turned into a line break: "a\rb" becomes "ab".
INSTANTIATE_TEST_SUITE_P(Texts, LineBreaks,
                         ::testing::Values(LineBreakCase{"Mixed", u"a\rb\r\nc\n", u"ab\r\nc"},
                                           LineBreakCase{"Empty", u"", u""},
                                           LineBreakCase{"OnlyPairs", u"\r\n\r\n", u"\r\n\r\n"},
                                           LineBreakCase{"ReversedPair", u"x\n\ry", u"xy"},
                                           LineBreakCase{"CarriageReturnBeforeAPair", u"a\r\r\nb", u"a\r\nb"},
                                           LineBreakCase{"NoBreaks", u"表格", u"表格"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A host's clipboard that records what the controls did with it.
class HostClipboard : public ClipboardObject {
public:
    // The text lives in this object alone, so a test that uses it leaves the system clipboard
    // untouched and can read the public field directly.
    void Clear() override { text.clear(); }
    void SetText(std::u16string_view t) override { text = t; }
    std::u16string GetText() override { return text; }
    std::u16string text;
};

// A host's object replaces the text as Clear and SetText, in that order, and
// sets the text also when its Clear fails.
TEST(ClipboardObject, AHostObjectReplacesTheTextByClearThenSetText) {
    // Only the three basic operations are overridden. ReplaceText is the inherited one, so the log
    // shows how the base class composes it.
    class Recording : public ClipboardObject {
    public:
        void Clear() override {
            // Logged before the throw, so a failing Clear still appears in the list and both runs
            // can be compared with the same expected calls.
            calls.push_back(u"Clear");
            if (failClear)
                throw std::runtime_error("busy");
        }
        void SetText(std::u16string_view t) override { calls.push_back(u"SetText " + std::u16string(t)); }
        std::u16string GetText() override { return {}; }
        std::vector<std::u16string> calls;
        bool failClear = false;
    };
    for (bool failClear : {false, true}) {
        Recording host;
        host.failClear = failClear;
        // With failClear set, the exception must be caught inside ReplaceText. If it escaped,
        // SetText would be skipped and the test would end here.
        host.ReplaceText(u"单元");
        EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"Clear", u"SetText 单元"})) << failClear;
    }
}

TEST(ClipboardObject, AHostObjectSuppliedBeforeTheFirstUseServesTheThread) {
    // The clipboard object in use is kept for each thread and settled by the first request. A
    // fresh thread guarantees that no earlier test has already settled it.
    OnFreshThread([] {
        auto host = std::make_shared<HostClipboard>();
        // The theme object is a temporary and is gone after this statement, yet the host's
        // clipboard stays in use: the setting belongs to the thread and not to the instance.
        clsThemeColor().SetGlobalUniClipboard(host);
        std::shared_ptr<ClipboardObject> inUse = mdlDeclare::GetClipboardObject();
        EXPECT_EQ(inUse, host);
        inUse->SetText(u"单元");
        EXPECT_EQ(host->text, u"单元");
    });
}

TEST(ClipboardObject, AHostObjectSuppliedAfterTheFirstUseIsIgnored) {
    OnFreshThread([] {
        std::shared_ptr<ClipboardObject> first = mdlDeclare::GetClipboardObject();
        // With no host object supplied, the first request creates the platform's own clipboard
        // object.
        EXPECT_NE(dynamic_cast<PlatformClipboard*>(first.get()), nullptr);
        clsThemeColor().SetGlobalUniClipboard(std::make_shared<HostClipboard>());
        // The same object is returned as before, so a control that already holds it never works
        // with a different clipboard from the others. A host has to supply its object before the
        // first use.
        EXPECT_EQ(mdlDeclare::GetClipboardObject(), first);
    });
}

class PlatformClipboardTest : public WindowTest {};

TEST_F(PlatformClipboardTest, CarriesUnicodeTextAndClears) {
    PlatformClipboard clipboard;
    // The last character lies outside the basic plane and takes two UTF-16 units. Together with
    // the tab and the line break it shows that the text comes back unit for unit.
    clipboard.SetText(u"调差\t1.5\r\n𠀋");
    EXPECT_EQ(clipboard.GetText(), u"调差\t1.5\r\n𠀋");
    clipboard.Clear();
    // An empty clipboard reads as empty text and not as an error.
    EXPECT_EQ(clipboard.GetText(), u"");
}

// Replacing the text in one opening still empties the clipboard first: what
// else it held is gone.
TEST_F(PlatformClipboardTest, ReplacingTheTextDropsWhatElseTheClipboardHeld) {
    const UINT other = CF_DIB;
    ASSERT_TRUE(OpenClipboard(HWND{}));
    EmptyClipboard();
    HGLOBAL bytes = GlobalAlloc(GMEM_MOVEABLE, 4);
    // After a successful call the system owns the memory block, so the test must not free it.
    ASSERT_TRUE(SetClipboardData(other, bytes));
    // The clipboard has to be closed before the object under test opens it for itself.
    CloseClipboard();
    // Confirms the starting state. Without it the final check could pass merely because the other
    // format was never there.
    ASSERT_TRUE(IsClipboardFormatAvailable(other));
    PlatformClipboard clipboard;
    clipboard.ReplaceText(u"调差\t1.5");
    EXPECT_FALSE(IsClipboardFormatAvailable(other));
    EXPECT_EQ(clipboard.GetText(), u"调差\t1.5");
}

TEST(UIFontName, IsSongTiUnlessTheSystemFontIsChosenAndIsCachedUntilReset) {
    OnFreshThread([] {
        // Any value other than 1 keeps the fixed font name; 2 is used to show that the setting is
        // not treated as a plain true or false.
        mdlThemeColor::UseSystemFont = 2;
        EXPECT_EQ(mdlDeclare::GetUIFontName(), u"宋体") << "only 1 chooses the system font";
        clsThemeColor host;
        EXPECT_EQ(host.GetDefaultFontName(), u"宋体");
        // The name was read just above and is cached by now. The setter therefore has to drop the
        // cached name as well as store the value, or the last check would still see the old font.
        host.SetGlobalUseSystemFontProperty(1);
        EXPECT_EQ(mdlThemeColor::UseSystemFont, 1);
        LOGFONTA iconTitle{};
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0));
        // The expected name goes through the same normalising as the real one, since the face the
        // system reports may be one that a font object replaces.
        EXPECT_EQ(host.GetDefaultFontName(), mdlDeclare::NormalizeFontName(gdi::FaceName(iconTitle)));
    });
}

TEST(NormalizeFontName, GivesTheNameAFontObjectReports) {
    EXPECT_EQ(mdlDeclare::NormalizeFontName(u"宋体"), u"宋体");
    // A face that does not exist gives the interface font's name, so the caller gets a name that
    // can really be used.
    EXPECT_EQ(mdlDeclare::NormalizeFontName(u"No Such Face 42"), gdi::UIFontName());
}

class TextMeasuring : public ::testing::Test {
protected:
    // Held as a member, the scope covers the whole test body and ends with the fixture. The exact
    // widths below depend on it and not on the fonts installed on the machine.
    gdi::FixedMetricFontScope fixedFonts; // narrow characters em / 2 wide, bold one more
};

TEST_F(TextMeasuring, GetTextWidthMeasuresInTheFontsWeight) {
    container::StdFont font; // 9 points: em 12
    // Three characters of 6 pixels give 18. In bold each is one pixel wider, so 3 × 7 = 21 below.
    EXPECT_EQ(mdlDeclare::GetTextWidth(u"abc", font), 18);
    font.SetBold(true);
    EXPECT_EQ(mdlDeclare::GetTextWidth(u"abc", font), 21);
    font.SetItalic(true);
    font.SetUnderline(true);
    // Italic and underline leave the width as it was; only the weight counts in measuring.
    EXPECT_EQ(mdlDeclare::GetTextWidth(u"abc", font), 21);
    EXPECT_EQ(mdlDeclare::GetTextWidth(u"", font), 0);
}

TEST_F(TextMeasuring, MultiLineSizeIsTheWidestLineAndOneLineHeightPerLine) {
    // Starting at -1 shows that both results are written even for empty text.
    int32_t width = -1, height = -1;
    mdlDeclare::GetMultiLineTextSize(u"", 9, false, width, height);
    EXPECT_EQ(width, 0);
    // Empty text is zero wide but still one line high, so this call also yields the line height
    // that the next check multiplies.
    const int32_t line = height;
    EXPECT_EQ(line, 12);
    mdlDeclare::GetMultiLineTextSize(u"ab\r\ncdef\r\nx", 9, false, width, height);
    // The widest line is "cdef": 4 × 6 = 24. Line breaks add nothing to the width, and three lines
    // make the height 36.
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 3 * line);
    mdlDeclare::GetMultiLineTextSize(u"ab\r\ncdef", 9, true, width, height);
    // In bold the same line measures 4 × 7 = 28.
    EXPECT_EQ(width, 28);
}

class WindowNames : public WindowTest {};

TEST_F(WindowNames, GetWindowClassNameGivesTheRegisteredName) {
    HWND w = TopWindow(0, 0, 20, 20);
    EXPECT_EQ(mdlDeclare::GetWindowClassName(w), u"TavorinServicesTest");
    DestroyWindow(w);
    // A handle whose window is gone gives an empty name and no error.
    EXPECT_EQ(mdlDeclare::GetWindowClassName(w), u"");
}

TEST(ThemedLines, AreOnePixelInTheLightenedBorderColourWithoutTheEndPoint) {
    // The theme must be set before the ink is worked out, because the border colour it is derived
    // from is shared state that other tests may have changed.
    clsThemeColor().SetTavorinThemeColor(u"BLUE");
    const auto ink = static_cast<COLORREF>(LightenColor(mdlThemeColor::GlobalBorderColor, 68));
    // Pins the lightened colour to its numbers. The line checks below would otherwise hold for
    // whatever LightenColor returned, even the white of the background.
    ASSERT_EQ(ink, RGB(160, 163, 197));
    Surface s(20, 20);
    // Runs from x = 2 up to but not including x = 10 at y = 5, so the last coloured pixel is 9.
    // Lines that meet at a corner therefore don't draw over each other's end.
    mdlDeclare::DrawHorzLine(s.Dc(), 2, 10, 5);
    EXPECT_EQ(s.At(2, 5), ink);
    EXPECT_EQ(s.At(9, 5), ink);
    EXPECT_EQ(s.At(10, 5), RGB(255, 255, 255));
    EXPECT_EQ(s.At(5, 4), RGB(255, 255, 255));
    EXPECT_EQ(s.At(5, 6), RGB(255, 255, 255));
    // The vertical line follows the same rule: at x = 15 it covers y = 1 to 7 and leaves 8 blank.
    mdlDeclare::DrawVertLine(s.Dc(), 15, 1, 8);
    EXPECT_EQ(s.At(15, 1), ink);
    EXPECT_EQ(s.At(15, 7), ink);
    EXPECT_EQ(s.At(15, 8), RGB(255, 255, 255));
    // The stock black pen is what the surface's context started with. A pen left selected could
    // not be deleted properly and would change later drawing.
    EXPECT_EQ(GetCurrentObject(s.Dc(), OBJ_PEN), GetStockObject(BLACK_PEN)) << "the pen is put back";
}

} // namespace
} // namespace tavorin::testing
