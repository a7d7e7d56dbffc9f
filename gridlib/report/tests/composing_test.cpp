// Composed-text pages: pagination with measured fit counts (the fixed-metric
// test fonts: narrow characters 6 pixels, lines of 12), the inserted pages,
// the painter and the two public line painters on a recording DC.
#include <gtest/gtest.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "platform/base/Text.h"
#include "platform/gdi/Recording.h"
#include "testing/UiDriver.h"

namespace tavorin::testing {
namespace {

// Compose makes the control on first use and returns what the composer gives out: the page count,
// and for each page its text and its line list. A list holds entries parted by `|`, each of four
// numbers parted by commas.
class Composing : public ReportTest {
protected:
    struct Result {
        int32_t pages;
        std::vector<std::u16string> texts, lists;
    };
    // Composes on a page 3000 x 3000 twips with 300-twip offsets (a text area
    // of 160 pixels, 13 lines of 12 pixels with the document's half-line span).
    Result Compose(std::u16string_view text, std::u16string_view title = u"", float binding = 0,
                   float offsetL = 300, float offsetR = 300) {
        // The page size is set only when the control is made, so a test may change it afterwards
        // and later calls keep the change.
        if (!report) {
            MakeReport(400, 300);
            report->Pages().SetPageWidth(3000);
            report->Pages().SetPageHeight(3000);
        }
        Result r;
        r.pages = report->PageComposingTextEx(title, u"宋体", 18, true, false, text, 0, u"宋体", 9, false, false,
                                              offsetL, 300, offsetR, 300, binding, r.texts, r.lists);
        return r;
    }
    static int Entries(const std::u16string& list) {
        // One entry more than there are separators, except that an empty list has none.
        return list.empty() ? 0 : 1 + static_cast<int>(std::count(list.begin(), list.end(), u'|'));
    }
    // With a single entry find returns npos, and substr then gives the whole list.
    static std::u16string FirstEntry(const std::u16string& list) { return list.substr(0, list.find(u'|')); }
};

TEST_F(Composing, PagesTextsAndLineListsOfShortTexts) {
    struct Case {
        std::u16string text;
        int32_t pages;
        std::u16string pageText, list;
    };
    // An entry begins with the line's first character, counted from 1, and its length; the third
    // number is 1 where a paragraph or the text ends and 0 where the line was broken to fit. In
    // the last case the line feed becomes a second carriage return, so `ab` with one return is 1,3
    // and `cd` starts at 5. Blanks after the last line break give no line.
    const Case cases[] = {
        {u"", 0, u"", u""},
        {u"a", 1, u"a", u"1,1,1,0"},
        {u"abc\r\n", 1, u"abc\r\r", u"1,4,1,0"},
        {u"x\r\n    ", 1, u"x\r", u"1,2,1,0"},
        {u"ab\r\ncd", 1, u"ab\r\rcd", u"1,3,1,0|5,2,1,0"},
    };
    for (const Case& c : cases) {
        const Result r = Compose(c.text);
        EXPECT_EQ(r.pages, c.pages) << base::Utf16ToUtf8(c.text);
        if (c.pages == 0) {
            EXPECT_TRUE(r.texts.empty());
            continue;
        }
        // An ASSERT, because the entries are indexed next.
        ASSERT_EQ(r.texts.size(), 1u);
        EXPECT_EQ(r.texts[0], c.pageText);
        EXPECT_EQ(r.lists[0], c.list) << base::Utf16ToUtf8(c.text);
    }
}

TEST_F(Composing, LongLinesBreakAtTheFitAndTheTitleTakesRoomOnTheFirstPageOnly) {
    // 160 pixels hold 26 narrow characters a line.
    const std::u16string text(26 * 13 * 3, u'x');
    const Result plain = Compose(text);
    // The 1014 characters, at 13 lines of 26 or 338 a page, fill three pages. The second page must
    // exist, as its list is read below.
    ASSERT_GE(plain.pages, 3);
    EXPECT_EQ(FirstEntry(plain.lists[0]), u"1,26,0,0");
    // The second page serves as the measure of a full one: it never carries the title, and unlike
    // the last page it cannot run short.
    const int full = Entries(plain.lists[1]);
    EXPECT_EQ(Entries(plain.lists[0]), full);
    const Result titled = Compose(text, u"标题");
    EXPECT_LT(Entries(titled.lists[0]), full) << "the title's room";
    EXPECT_EQ(Entries(titled.lists[1]), full);
    // The last line ends the text.
    const std::u16string& last = titled.lists.back();
    // Takes the entry after the last separator and compares its final four characters, that is,
    // its third and fourth numbers.
    EXPECT_EQ(last.substr(last.rfind(u'|') + 1).substr(last.substr(last.rfind(u'|') + 1).size() - 4), u",1,0");
}

TEST_F(Composing, TheBindingDistanceGoesToTheTopOrTheLeftByPositionAndOrientation) {
    // Called for the control it makes, so that the page can be changed before the cases are
    // composed.
    Compose(u"a");
    RPTPages& doc = report->Pages();
    // Longer than either 26 or 20 characters, so the first line is always broken at the width
    // under test.
    const std::u16string text(40, u'x');
    struct Case {
        xRptPageBindingPositionContants position;
        bool landscape;
        std::u16string firstLine;
    };
    // 600 twips of binding at the left leave 120 pixels: 20 characters.
    const Case cases[] = {
        {xBindingPositionAuto, false, u"1,20,0,0"}, {xBindingPositionAuto, true, u"1,26,0,0"},
        {xBindingPositionTop, false, u"1,26,0,0"},  {xBindingPositionLeft, true, u"1,20,0,0"},
    };
    for (const Case& c : cases) {
        doc.SetBindingPosition(c.position);
        // One twip of difference is enough to decide the orientation. The right offset below drops
        // to 299 for the narrower page, so both leave 3000 - 600 = 2999 - 599 = 2400 twips, or 160
        // pixels, before the binding is taken off.
        doc.SetPageWidth(c.landscape ? 3000 : 2999);
        doc.SetPageHeight(c.landscape ? 2999 : 3000);
        const Result r = Compose(text, u"", 600, 300, c.landscape ? 300 : 299);
        EXPECT_EQ(FirstEntry(r.lists[0]), c.firstLine) << c.position << " " << c.landscape;
    }
}

TEST_F(Composing, ATextOfWhichNoCharacterFitsStillEndsOneCharacterALine) {
    // The offsets leave 3000 - 300 - 2690 = 10 twips, less than one pixel. Each line must still
    // take one character, or composing would never advance.
    const Result r = Compose(u"abcd", u"", 0, 300, 2690);
    ASSERT_EQ(r.pages, 1);
    EXPECT_EQ(r.lists[0], u"1,1,0,0|2,1,0,0|3,1,0,0|4,1,1,0");
}

TEST_F(Composing, InsertComposingTextsAddsPagesWithTheirShareAndTheTitleOnTheFirst) {
    Compose(u"");
    RPTPages& doc = report->Pages();
    doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
    // An empty text returns 0 but still adds one page that carries the title, so the return value
    // is not the number of pages added in this case.
    EXPECT_EQ(report->InsertComposingTexts(0, u"空", u"", 0, u"宋体", 18, 0, u"宋体", 9, 0, 5, 5, 5, 5), 0);
    ASSERT_EQ(doc.PagesCount(), 2);
    EXPECT_EQ(doc.Page_PageType(1), xRPTPageComposingText);
    EXPECT_EQ(doc.Page_ComposingTitle(1), u"空");
    const std::u16string text(26 * 13 * 2, u'y');
    // The new pages go in after the page given, here page 1, so they are found from index 2 on.
    const int32_t n = report->InsertComposingTexts(1, u"T", text, 0, u"宋体", 18, 0xFF, u"宋体", 9, 0x80, 300 / 56.7f,
                                                   300 / 56.7f, 300 / 56.7f, 300 / 56.7f);
    ASSERT_GE(n, 2);
    ASSERT_EQ(doc.PagesCount(), 2 + n);
    std::u16string joined;
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(doc.Page_PageType(2 + i), xRPTPageComposingText);
        // Joining the shares must give the text back, which shows that nothing is lost or repeated
        // at a page boundary.
        joined += doc.Page_ComposingText(2 + i);
        EXPECT_EQ(doc.Page_ComposingTitle(2 + i), i == 0 ? u"T" : u"");
        EXPECT_EQ(doc.Page_ComposingTextColor(2 + i), 0x80);
        // The offset goes in divided by 56.7 and the page holds it multiplied again, back at 300
        // twips.
        EXPECT_FLOAT_EQ(doc.Page_OffsetL(2 + i), 300 / 56.7f * 56.7f);
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(doc.Page_ComposingTitleColor(2), 0xFF);
}

TEST_F(Composing, JustifiedLinesStandAtTheirUnitsAtZoomOneAndAreStretchedOtherwise) {
    Compose(u"");
    auto rec = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(rec);
    // Paints the same four characters at the given zoom and returns where each output starts. The
    // recording is cleared first because records of earlier calls would otherwise be counted too.
    auto xs = [&](float zoom) {
        rec->Clear();
        report->PaintTextCharLine(dc, u"abcd", 0, zoom, 0, 0, 0, 1.0f / 15, 1.0f / 15, 100, 300, 10, false, 0, u"宋体", 9,
                                  false, false, false, false);
        std::vector<int32_t> out;
        for (const gdi::Record& r : rec->Records())
            if (r.op == gdi::RecordOp::TextOut)
                out.push_back(r.points[0].x);
        return out;
    };
    // 9 points at 96 dpi: height -12, a unit of 6 pixels.
    EXPECT_EQ(xs(1), (std::vector<int32_t>{100, 106, 112, 118}));
    // At 1.25 the height is -15 and the unit 8 (7.5 to even); the last
    // character starts one unit before the right edge.
    const std::vector<int32_t> stretched = xs(1.25f);
    // Must hold before front and back are read, which an empty vector does not allow.
    ASSERT_EQ(stretched.size(), 4u);
    EXPECT_EQ(stretched.front(), 100);
    EXPECT_EQ(stretched.back(), 300 - 8);
    // A face name longer than the font record holds is cut, not a failure.
    rec->Clear();
    report->PaintTextCharLine(dc, u"ab", 0, 1, 0, 0, 0, 1.0f / 15, 1.0f / 15, 100, 300, 10, true, 0,
                              u"一个很长很长很长很长很长很长很长很长的字体名称", 9, false, false, false, false);
    EXPECT_EQ(rec->Records().back().text, u"ab");
    // A paragraph end: right-aligned at the right edge, centred between the edges.
    rec->Clear();
    // Unlike a justified line, a paragraph end is drawn in one output with its whole text. For
    // right alignment the recorded x is the edge itself, 300, not the edge less the text's width.
    report->PaintTextCharLine(dc, u"ab", 2, 1, 0, 0, 0, 1.0f / 15, 1.0f / 15, 100, 300, 10, true, 0, u"宋体", 9, false, false,
                              false, false);
    ASSERT_EQ(rec->Records().back().op, gdi::RecordOp::TextOut);
    EXPECT_EQ(rec->Records().back().points[0].x, 300);
    EXPECT_EQ(rec->Records().back().text, u"ab");
    DeleteDC(dc);
}

TEST_F(Composing, TextArrayCellsStandSideBySideAt76PixelsAndADamagedEntryIsSkipped) {
    Compose(u"");
    auto rec = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(rec);
    using namespace std::string_literals;
    // The fields are parted by NUL characters, which the `s` suffix keeps; a plain literal would
    // end at the first one. An octal escape takes at most three digits, so `\0009` is a NUL
    // followed by the digit 9.
    const std::u16string cell1 = u"20\0一\0000\0001\0False\0False\0-\0宋体\0009\0False\0False\0False\0False"s;
    const std::u16string cell2 = u"20\0二\0000\0001\0False\0False\0-\0宋体\0009\0True\0False\0False\0False"s;
    const std::u16string damaged = u"x\0y"s;
    // Two NULs part the cells. The damaged entry, with only two fields and no number for a width,
    // stands between the good ones so that skipping it must not stop the rest.
    const std::u16string row = cell1 + u"\0\0"s + damaged + u"\0\0"s + cell2;
    report->PaintTextArrayLine(dc, row, 1, 0, 0, 0, 1.0f / 15, 1.0f / 15, 10, 400, 100, 0, 10, 0, false);
    std::vector<RECT> rects;
    for (const gdi::Record& r : rec->Records())
        if (r.op == gdi::RecordOp::DrawText)
            rects.push_back(r.rect);
    ASSERT_EQ(rects.size(), 2u);
    // Cells of nearest(20 x 56.7 / 15) = 76 pixels from x 10; the text 2
    // pixels in from the left and 1 from the right.
    EXPECT_EQ(rects[0].left, 12);
    EXPECT_EQ(rects[0].right, 85);
    // The skipped entry takes no width: the second good cell begins at 10 + 76 = 86, so its text
    // runs from 88 to 86 + 76 - 1 = 161.
    EXPECT_EQ(rects[1].left, 88);
    EXPECT_EQ(rects[1].right, 161);
    DeleteDC(dc);
}

TEST_F(Composing, ADamagedLineListPaintsTheGoodEntriesWithoutError) {
    Compose(u"");
    RPTPages& doc = report->Pages();
    const int32_t p = doc.AddNewPage(xRPTPageComposingText, u"", false, -2);
    doc.SetPage_ComposingText(p, u"ab\rcd");
    // Only `1,3,1,0` and `4,2,1,0` fit the five characters of the text. The others have too few or
    // non-numeric fields, or run past the end, as 100 characters from the fourth do.
    doc.SetPage_ComposingCharPosCollection(p, u"x,y|1,3,1,0|4,100,0,0|1,a|,,,|4,2,1,0");
    // Stands ready before the repaint, so that a message box raised by it would be noted.
    testsupport::UiDriver ui;
    report->Refresh();
    EXPECT_TRUE(ui.MessageBoxes().empty());
    auto rec = std::make_shared<gdi::Recording>();
    HDC dc = gdi::CreateRecordingDC(rec);
    report->PrintReport(dc, p, 1);
    std::vector<std::u16string> texts;
    for (const gdi::Record& r : rec->Records())
        if (r.op == gdi::RecordOp::TextOut)
            texts.push_back(r.text);
    // The paragraph mark counted in the first entry is not drawn. The entry of 100 characters is
    // dropped, not shortened, or `cd` would appear twice.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"ab", u"cd"}));
    DeleteDC(dc);
}

} // namespace
} // namespace tavorin::testing
