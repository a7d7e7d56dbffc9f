// Fonts and text: resolution, extents, output, DrawText layout.
#include <algorithm>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/base/Text.h"
#include "platform/gdi/Fonts.h"

namespace {

// Measures and draws text on small white canvases, mostly checking results against each other and
// not against stored images. A canvas selects its font on construction and then offers the extent
// of a string and the bounds of the ink drawn so far. A layout feature is typically drawn on one
// canvas, the same result is placed by hand with TextOutW on a second, and the pixels are
// compared. The last tests switch on fixed metrics, which allow exact numbers.
constexpr COLORREF W = RGB(255, 255, 255);

// A canvas with a font selected (the UI font unless given).
class TextCanvas : public Canvas {
public:
    // The base class has to come first, as it supplies the dc. The replaced font is kept for the
    // destructor, and the transparent mode limits output to the glyphs, without a filled cell
    // behind them.
    TextCanvas(int w, int h, const LOGFONTW& lf = gdi::UIFont()) : Canvas(w, h) {
        font = CreateFontIndirectW(&lf);
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    // The old font is selected back before the deletion. The base destructor runs afterwards, so
    // dc is still usable here.
    ~TextCanvas() {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    // The length is passed explicitly, so the view need not end in a null. The size starts at zero
    // and stays so if the call fails without writing.
    SIZE Extent(std::u16string_view s) const {
        SIZE sz{};
        GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &sz);
        return sz;
    }
    // Works only on a canvas whose background is still white, since W is passed as the colour that
    // does not count as ink.
    gdi::Rect Ink() const { return testsupport::InkBounds(Pixels(), Pixels().Bounds(), W); }
    HFONT font;
    HGDIOBJ oldFont;
};

// Starts from the UI font, so two results differ only in face and height. A negative height is the
// character height, a positive one the height of the whole cell.
LOGFONTW Font(std::u16string_view face, int height = -12) {
    LOGFONTW lf = gdi::UIFont();
    lf.lfHeight = height;
    gdi::SetFaceName(lf, face);
    return lf;
}

// Reports the face the DC really resolved, which may differ from the one asked for; a 1 by 1
// canvas is enough because nothing is drawn.
std::u16string FaceOf(const LOGFONTW& lf) {
    TextCanvas c(1, 1, lf);
    WCHAR face[LF_FACESIZE] = {};
    GetTextFaceW(c.dc, LF_FACESIZE, face);
    return face;
}

TEST(Fonts, MappedNamesComeBackAsWrittenOthersTakeTheUIFont) {
    EXPECT_EQ(FaceOf(Font(u"宋体")), u"宋体");
    EXPECT_EQ(FaceOf(Font(u"华文细黑")), u"华文细黑");
    // Lookup ignores case, but the name comes back in its proper spelling.
    EXPECT_EQ(FaceOf(Font(u"tahoma")), u"Tahoma");
    EXPECT_EQ(FaceOf(Font(u"No Such Face 123")), u"宋体");
    EXPECT_EQ(FaceOf(Font(u"")), u"宋体");
    EXPECT_EQ(gdi::NormalizeFaceName(u"Nothing"), gdi::UIFontName());
}

TEST(Fonts, UnknownFaceMeasuresLikeTheUIFont) {
    TextCanvas a(1, 1, Font(u"No Such Face")), b(1, 1, Font(u"宋体"));
    EXPECT_EQ(a.Extent(u"表格ABC").cx, b.Extent(u"表格ABC").cx);
}

TEST(Fonts, HeightFromPointsAndMetrics) {
    LOGFONTW ui{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof ui, &ui, 0));
    EXPECT_EQ(ui.lfHeight, -12);
    EXPECT_EQ(ui.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(gdi::FaceName(ui), u"宋体");
    TextCanvas c(1, 1, Font(u"宋体", -24));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 24);
    // Internal leading is the part of the cell above the 24 pixels of character height that were
    // requested.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 24);
    // A positive height is the cell height.
    TextCanvas cell(1, 1, Font(u"宋体", tm.tmHeight));
    TEXTMETRICW tm2{};
    GetTextMetricsW(cell.dc, &tm2);
    EXPECT_EQ(tm2.tmHeight, tm.tmHeight);
}

TEST(Fonts, FaceNameIsCutOnACharacterBoundary) {
    // 20 two-byte characters are 40 GBK bytes: the narrow record keeps 15 of them.
    std::u16string longName(20, u'宋');
    LOGFONTA a{};
    gdi::SetFaceName(a, longName);
    // The record has 32 bytes, the last for the terminator. Of the 31 left, 15 characters use 30,
    // and a sixteenth would be split.
    EXPECT_EQ(a.lfFaceName[31], '\0');
    EXPECT_EQ(gdi::FaceName(a), std::u16string(15, u'宋'));
    LOGFONTW w{};
    gdi::SetFaceName(w, std::u16string(40, u'x'));
    EXPECT_EQ(gdi::FaceName(w).size(), 31u);
    // A pair across the 31st unit goes whole; an unpaired high unit there is
    // a character of its own and stays.
    gdi::SetFaceName(w, std::u16string(30, u'x') + u"\U0001F600");
    // 30 units plus a pair make 32, one too many. Keeping only the high half would leave a broken
    // character, so both halves go.
    EXPECT_EQ(gdi::FaceName(w), std::u16string(30, u'x'));
    gdi::SetFaceName(w, std::u16string(30, u'x') + char16_t{0xD83D} + u"yz");
    // Here the 31st unit is followed by "y", not by a low surrogate, so there is no pair to split.
    EXPECT_EQ(gdi::FaceName(w), std::u16string(30, u'x') + char16_t{0xD83D});
    HFONT f = CreateFontIndirectA(&a);
    LOGFONTA back{};
    // The return value is the number of bytes copied, so this also shows that the whole narrow
    // record was filled.
    EXPECT_EQ(GetObjectA(f, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(gdi::FaceName(back), std::u16string(15, u'宋'));
    DeleteObject(f);
}

TEST(Fonts, EnumerationListsMappedAndInstalledFamiliesInOrder) {
    HDC dc = CreateCompatibleDC(HDC{});
    std::vector<std::u16string> names;
    LOGFONTW any{};
    // With this character set and an empty face name, the enumeration covers all families.
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &any,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
            // A lambda can become a plain function pointer only without captures, so the vector
            // travels through the LPARAM.
            reinterpret_cast<std::vector<std::u16string>*>(data)->push_back(gdi::FaceName(*lf));
            // A non-zero result keeps the enumeration going; zero would end it after the first
            // family.
            return 1;
        },
        reinterpret_cast<LPARAM>(&names), 0);
    DeleteDC(dc);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char16_t* n : {u"宋体", u"新宋体", u"华文细黑", u"Arial"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << base::Utf16ToUtf8(n);
    }
}

TEST(Extents, CjkExtentIsTheAdvanceTextOutDraws) {
    const std::u16string s = u"材料价差调整ABC";
    TextCanvas c(300, 40);
    SIZE ext = c.Extent(s);
    EXPECT_GT(ext.cx, 0);
    // In this mode TextOutW ignores its x and y, starts at the current position and moves it by
    // the advance. That is why 0, 0 is passed below while the ink starts at 5.
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveToEx(c.dc, 5, 5, nullptr);
    TextOutW(c.dc, 0, 0, s.c_str(), static_cast<int>(s.size()));
    POINT cp{};
    GetCurrentPositionEx(c.dc, &cp);
    EXPECT_EQ(cp.x, 5 + ext.cx);
    gdi::Rect ink = c.Ink();
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 5 + ext.cx + 1);
    // The last glyph may leave a few blank columns at its right side, hence the margin of three
    // pixels.
    EXPECT_GE(ink.right, 5 + ext.cx - 3);
    // Drawing the halves one after the other gives the same pixels.
    TextCanvas halves(300, 40);
    std::u16string a = s.substr(0, 4), b = s.substr(4);
    TextOutW(halves.dc, 5, 5, a.c_str(), 4);
    // The second half starts exactly where the extent of the first ends, so any spacing that
    // depended on the neighbouring character would show up as a difference.
    TextOutW(halves.dc, 5 + halves.Extent(a).cx, 5, b.c_str(), static_cast<int>(b.size()));
    EXPECT_TRUE(testsupport::ImagesMatch(halves.Pixels(), c.Pixels(), 0, "text_halves"));
}

TEST(Extents, ACharacterTheOwnFaceLeavesBlankDrawsFromAnInstalledFontThatHasIt) {
    // "Ⅴ" (U+2164) is an empty glyph in the CJK font; the fonts after it in
    // fontconfig's list draw it, and the line measures what it draws.
    const LOGFONTW lf = Font(u"宋体", -16);
    const std::u16string alone = u"Ⅴ", line = u"第Ⅴ标段";
    TextCanvas one(80, 40, lf);
    TextOutW(one.dc, 5, 5, alone.c_str(), 1);
    const gdi::Rect ink = one.Ink();
    ASSERT_FALSE(ink.IsEmpty()) << "the character was drawn blank";
    const SIZE ext = one.Extent(alone);
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 5 + ext.cx + 1);
    const std::vector<gdi::FaceRun> runs = gdi::FaceRuns(lf, line);
    // The line splits into the first character, the substituted one at index 1, and the remaining
    // two. The outer runs share a font file, the middle one has another.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].path, runs[2].path);
    EXPECT_NE(runs[1].path, runs[0].path);
    EXPECT_EQ(runs[1].start, 1u);
    EXPECT_EQ(runs[1].length, 1u);
    EXPECT_EQ(gdi::OwnFace(lf).path, runs[0].path);
    // Drawn in a line, the pieces land where their extents put them.
    TextCanvas whole(120, 40, lf), pieces(120, 40, lf);
    TextOutW(whole.dc, 5, 5, line.c_str(), static_cast<int>(line.size()));
    int x = 5;
    for (std::size_t i = 0; i < line.size(); ++i) {
        TextOutW(pieces.dc, x, 5, &line[i], 1);
        // Each step uses the extent of a single character. If the substituted glyph were measured
        // with the line's own font but drawn with another, the later pieces would drift.
        x += pieces.Extent(line.substr(i, 1)).cx;
    }
    EXPECT_EQ(whole.Extent(line).cx, x - 5);
    EXPECT_TRUE(testsupport::ImagesMatch(pieces.Pixels(), whole.Pixels(), 0, "text_fallback_line"));
}

TEST(Extents, LongTextMeasuresAsTheSumOfItsParts) {
    TextCanvas c(1, 1);
    std::u16string unit = u"工程Ab1,";
    std::u16string longText;
    for (int i = 0; i < 500; ++i)
        longText += unit;
    // Equality over 3000 units needs the same advance for a character wherever it stands; rounding
    // only the total would break it.
    EXPECT_EQ(c.Extent(longText).cx, 500 * c.Extent(unit).cx);
    GetTextExtentPoint32A(c.dc, "\xBF\xAA", 2, nullptr); // no crash on a null size
    SIZE kai{};
    EXPECT_TRUE(GetTextExtentPoint32A(c.dc, "\xBF\xAA", 2, &kai)); // "开" in GBK
    EXPECT_EQ(kai.cx, c.Extent(u"开").cx);
}

TEST(Extents, FitCountAndPartialExtents) {
    TextCanvas c(1, 1);
    std::u16string s = u"一二三四五";
    int one = c.Extent(u"一").cx;
    INT fit = 0;
    INT dx[5] = {};
    SIZE total{};
    // The limit is three and a half characters, so three fit. The partial extents and the total
    // still cover all five characters, regardless of the limit.
    ASSERT_TRUE(GetTextExtentExPointW(c.dc, s.c_str(), 5, one * 3 + one / 2, &fit, dx, &total));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(dx[0], one);
    EXPECT_EQ(dx[4], total.cx);
    INT widths[2] = {};
    // Both ends of the range are inclusive, so this fills one entry.
    ASSERT_TRUE(GetCharWidth32W(c.dc, u'一', u'一', widths));
    EXPECT_EQ(widths[0], one);
}

TEST(TextOut, AlignmentMovesTheReferencePoint) {
    const std::u16string s = u"数量";
    TextCanvas left(100, 40), right(100, 40);
    TextOutW(left.dc, 10, 5, s.c_str(), 2);
    SetTextAlign(right.dc, TA_RIGHT);
    // With TA_RIGHT the x is the right edge of the text, so adding the width to 10 puts it back at
    // the left version's place.
    TextOutW(right.dc, 10 + left.Extent(s).cx, 5, s.c_str(), 2);
    EXPECT_TRUE(testsupport::ImagesMatch(right.Pixels(), left.Pixels(), 0, "text_align_right"));
    TextCanvas base(100, 40);
    TEXTMETRICW tm{};
    GetTextMetricsW(base.dc, &tm);
    SetTextAlign(base.dc, TA_BASELINE);
    // With TA_BASELINE the y is the baseline, which lies one ascent below the cell top at 5.
    TextOutW(base.dc, 10, 5 + tm.tmAscent, s.c_str(), 2);
    EXPECT_TRUE(testsupport::ImagesMatch(base.Pixels(), left.Pixels(), 0, "text_align_baseline"));
}

TEST(TextOut, OpaqueBackgroundCoversTheCell) {
    TextCanvas c(100, 30);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 0, 255));
    TextOutW(c.dc, 2, 3, u"ab", 2);
    SIZE e = c.Extent(u"ab");
    EXPECT_EQ(c.At(2, 3), RGB(0, 0, 255));
    // The cell excludes its right and bottom edges: its last pixel is at 2 + cx - 1, and column 2
    // + cx is still white.
    EXPECT_EQ(c.At(2 + e.cx - 1, 3 + e.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(c.At(2 + e.cx, 3), W);
}

TEST(TextOut, EscapementTurnsTheLine) {
    LOGFONTW lf = Font(u"宋体", -16);
    // Escapement is in tenths of a degree, counter-clockwise, so 900 makes the line run straight
    // up from its starting point.
    lf.lfEscapement = 900;
    TextCanvas c(60, 200, lf);
    SetTextAlign(c.dc, TA_BASELINE);
    TextOutW(c.dc, 30, 180, u"一二三四五六", 6);
    gdi::Rect ink = c.Ink();
    // Six characters of 16 pixels give ink of about 96 by 16, well beyond the factor of three.
    EXPECT_GT(ink.Height(), 3 * ink.Width()) << "a vertical line of text";
    EXPECT_LE(ink.bottom, 181);
}

TEST(TextOut, UnderlineAndBoldChangeTheInk) {
    LOGFONTW plain = Font(u"宋体", -16), under = plain, bold = plain;
    under.lfUnderline = 1;
    bold.lfWeight = FW_BOLD;
    TextCanvas a(80, 30, plain), b(80, 30, under), c(80, 30, bold);
    for (TextCanvas* t : {&a, &b, &c})
        TextOutW(t->dc, 2, 2, u"Hi", 2);
    EXPECT_GT(b.Ink().bottom, a.Ink().bottom);
    EXPECT_GT(testsupport::CountInk(c.Pixels(), c.Pixels().Bounds(), W),
              testsupport::CountInk(a.Pixels(), a.Pixels().Bounds(), W));
    EXPECT_EQ(c.Extent(u"Hi").cx, a.Extent(u"Hi").cx + 2) << "synthetic bold adds a pixel per character";
}

TEST(TextOut, WidthScalesAndItalicLeans) {
    LOGFONTW plain = Font(u"宋体", -16);
    TextCanvas a(200, 30, plain);
    TEXTMETRICW tm{};
    GetTextMetricsW(a.dc, &tm);
    LOGFONTW wide = plain, italic = plain;
    // lfWidth sets the average character width, so doubling the measured average should double the
    // extents, give or take rounding.
    wide.lfWidth = tm.tmAveCharWidth * 2;
    italic.lfItalic = 1;
    TextCanvas b(200, 30, wide), c(200, 30, italic);
    int plainWidth = a.Extent(u"工程").cx, wideWidth = b.Extent(u"工程").cx;
    EXPECT_NEAR(wideWidth, 2 * plainWidth, 2);
    TEXTMETRICW wtm{};
    GetTextMetricsW(b.dc, &wtm);
    EXPECT_EQ(wtm.tmAveCharWidth, wide.lfWidth);
    EXPECT_EQ(wtm.tmHeight, tm.tmHeight) << "the width leaves the height";
    TextOutW(a.dc, 2, 2, u"l", 1);
    TextOutW(c.dc, 2, 2, u"l", 1);
    EXPECT_GT(c.Ink().Width(), a.Ink().Width()) << "an oblique stem covers more columns";
    // The slant changes the ink only; the advance stays that of the upright font.
    EXPECT_EQ(c.Extent(u"工程").cx, plainWidth);
}

// --- DrawText -----------------------------------------------------------------------

TEST(DrawText, CalcRectWordBreakGivesTheHeightDrawingUses) {
    const std::u16string s = u"本期材料价差按照调值公式计算，结果保留两位小数。Material price adjustment.";
    TextCanvas c(120, 200);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    // For DT_CALCRECT the right edge is the wrapping width, while the bottom is an output and can
    // start at 0.
    RECT calc{0, 0, 120, 0};
    int h = DrawTextW(c.dc, s.c_str(), -1, &calc, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_GT(h, tm.tmHeight * 2);
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_EQ(calc.bottom, h);
    EXPECT_LE(calc.right, 120);
    EXPECT_EQ(testsupport::CountInk(c.Pixels(), c.Pixels().Bounds(), W), 0) << "CALCRECT draws nothing";
    RECT draw{0, 0, 120, 200};
    EXPECT_EQ(DrawTextW(c.dc, s.c_str(), -1, &draw, DT_WORDBREAK | DT_EDITCONTROL), h);
    gdi::Rect ink = c.Ink();
    EXPECT_LE(ink.bottom, h);
    // Ink reaches into the last line, so drawing really used the full measured height.
    EXPECT_GT(ink.bottom, h - tm.tmHeight);
    EXPECT_LE(ink.right, 120);
    // An edit control shows no partial last line.
    TextCanvas shorter(120, 200);
    // One pixel short of the full height, which makes the last line partial and drops it as a
    // whole.
    RECT cut{0, 0, 120, h - 1};
    DrawTextW(shorter.dc, s.c_str(), -1, &cut, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_LE(shorter.Ink().bottom, h - tm.tmHeight);
}

TEST(DrawText, WordBreakAtBlanksKeepsWords) {
    TextCanvas c(1, 1);
    int word = c.Extent(u"alpha").cx, space = c.Extent(u" ").cx;
    // Room for the first word, the blank and half a word more, so "beta" does not fit and moves to
    // the second line.
    RECT r{0, 0, word + space + word / 2, 0};
    int h = DrawTextW(c.dc, u"alpha beta", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    // The blank at the break is not counted in the width of the line.
    EXPECT_EQ(r.right, word) << "the widest line is \"alpha\"";
    RECT lines{0, 0, 500, 0};
    // A CR LF pair is one break and a lone LF is another, which makes three lines. DT_SINGLELINE
    // below ignores both.
    EXPECT_EQ(DrawTextW(c.dc, u"a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
    RECT single{0, 0, 500, 0};
    EXPECT_EQ(DrawTextW(c.dc, u"a\r\nb\nc", -1, &single, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
}

TEST(DrawText, EndEllipsisEndsInDotsWithinTheRectangle) {
    const std::u16string s = u"调整系数计算表（第三季度）";
    TextCanvas c(200, 30);
    int limit = c.Extent(s).cx / 2;
    RECT r{0, 0, limit, 20};
    DrawTextW(c.dc, s.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_LE(c.Ink().right, limit);
    // The same pixels as the characters that fit followed by "...".
    int fit = 0;
    int dots = c.Extent(u"...").cx;
    // The width of the dots comes off the limit first, and the characters are then counted against
    // what is left.
    GetTextExtentExPointW(c.dc, s.c_str(), static_cast<int>(s.size()), limit - dots, &fit, nullptr, nullptr);
    std::u16string expected = s.substr(0, static_cast<std::size_t>(fit)) + u"...";
    TextCanvas e(200, 30);
    TextOutW(e.dc, 0, 0, expected.c_str(), static_cast<int>(expected.size()));
    EXPECT_TRUE(testsupport::ImagesMatch(c.Pixels(), e.Pixels(), 0, "end_ellipsis"));
}

// An unpaired low surrogate is one character of its own: the cut before it
// keeps the character in front of it (which is no high surrogate).
TEST(DrawText, EndEllipsisCutsBeforeAnUnpairedSurrogateOnly) {
    const std::u16string s = std::u16string(u"abcd") + char16_t{0xDC00} + u"efgh";
    TextCanvas c(200, 30);
    ASSERT_GT(c.Extent(s.substr(4, 1)).cx, 0) << "the lone unit must take room for the cut to fall on it";
    // Once the dots are taken off, exactly "abcd" fits, so the cut falls right before the lone
    // unit at index 4. Stepping back at any surrogate would wrongly lose the "d" as well.
    const int limit = c.Extent(u"abcd...").cx;
    RECT r{0, 0, limit, 20};
    DrawTextW(c.dc, s.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    TextCanvas e(200, 30);
    TextOutW(e.dc, 0, 0, u"abcd...", 7);
    EXPECT_TRUE(testsupport::ImagesMatch(c.Pixels(), e.Pixels(), 0, "end_ellipsis_lone_surrogate"));
}

TEST(DrawText, PathEllipsisKeepsTheFileName) {
    const std::u16string path = u"C:\\工程\\项目资料\\二零二六年\\价差.tc";
    TextCanvas c(400, 30);
    // The two extra pixels are slack, too little for one more character of the directory part. The
    // shortening happens before the last backslash, so the file name stays whole.
    int limit = c.Extent(u"C:\\工...\\价差.tc").cx + 2;
    RECT r{0, 0, limit, 20};
    DrawTextW(c.dc, path.c_str(), -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX);
    EXPECT_LE(c.Ink().right, limit);
    TextCanvas e(400, 30);
    TextOutW(e.dc, 0, 0, u"C:\\工...\\价差.tc", 13);
    EXPECT_TRUE(testsupport::ImagesMatch(c.Pixels(), e.Pixels(), 0, "path_ellipsis"));
}

TEST(DrawText, AlignmentAndVerticalCentre) {
    TextCanvas c(1, 1);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    TextCanvas centred(100, 40), manual(100, 40);
    RECT r{0, 0, 100, 40};
    int h = DrawTextW(centred.dc, u"合计", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int w = c.Extent(u"合计").cx;
    TextOutW(manual.dc, (100 - w) / 2, (40 - tm.tmHeight) / 2, u"合计", 2);
    EXPECT_TRUE(testsupport::ImagesMatch(centred.Pixels(), manual.Pixels(), 0, "drawtext_centre"));
    // With DT_VCENTER the result runs from the top of the rectangle to the bottom of the text, so
    // it includes the gap above and exceeds the line height.
    EXPECT_EQ(h, (40 - tm.tmHeight) / 2 + tm.tmHeight);
    TextCanvas right(100, 40), manualRight(100, 40);
    RECT rr{0, 0, 100, 40};
    DrawTextW(right.dc, u"合计", -1, &rr, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    TextOutW(manualRight.dc, 100 - w, 40 - tm.tmHeight, u"合计", 2);
    EXPECT_TRUE(testsupport::ImagesMatch(right.Pixels(), manualRight.Pixels(), 0, "drawtext_bottom_right"));
}

TEST(DrawText, PrefixUnderlinesAndDoubleAmpersandIsOne) {
    TextCanvas c(1, 1);
    // The rectangles are used only for their measured right edges: "&&" counts as one ampersand, a
    // single "&" takes no width, and DT_NOPREFIX makes it an ordinary character.
    RECT a{0, 0, 300, 0}, b{0, 0, 300, 0}, n{0, 0, 300, 0};
    DrawTextW(c.dc, u"保存&&退出", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(a.right, c.Extent(u"保存&退出").cx);
    DrawTextW(c.dc, u"&File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(b.right, c.Extent(u"File").cx);
    DrawTextW(c.dc, u"&File", -1, &n, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(n.right, c.Extent(u"&File").cx);
    TextCanvas marked(100, 30), plain(100, 30);
    RECT r{0, 0, 100, 30};
    DrawTextW(marked.dc, u"&File", -1, &r, DT_SINGLELINE);
    DrawTextW(plain.dc, u"File", -1, &r, DT_SINGLELINE);
    EXPECT_GT(marked.Ink().bottom, plain.Ink().bottom) << "the F is underlined";
}

TEST(DrawText, ExpandTabsAndEmptyText) {
    TextCanvas c(1, 1);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    RECT r{0, 0, 500, 0};
    DrawTextW(c.dc, u"a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // Tab stops are eight average character widths apart, so "b" starts at the first stop however
    // wide "a" is.
    EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + c.Extent(u"b").cx);
    RECT e{5, 5, 50, 50};
    EXPECT_EQ(DrawTextW(c.dc, u"", 0, &e, DT_CALCRECT | DT_SINGLELINE), 0);
    // Empty text has no width, so the right edge falls back to the left one.
    EXPECT_EQ(e.right, 5);
    EXPECT_EQ(DrawTextW(HDC{}, u"x", 1, &e, 0), 0);
    EXPECT_EQ(DrawTextW(c.dc, u"x", 1, nullptr, 0), 0);
}

} // namespace

namespace {

TEST(FixedMetricFonts, ExactWidthsForTests) {
    // Declared before the canvas, so the fixed metrics are in force when its font is created and
    // are dropped only after the canvas is gone.
    gdi::FixedMetricFontScope fixed;
    TextCanvas c(100, 40, Font(u"宋体", -12));
    // At height 12 a Latin letter is 6 wide and a CJK character 12, which gives 12 and 24 here.
    EXPECT_EQ(c.Extent(u"ab").cx, 12);
    EXPECT_EQ(c.Extent(u"工程").cx, 24);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent, 10);
    RECT r{0, 0, 30, 0};
    EXPECT_EQ(DrawTextW(c.dc, u"工程材料价差", -1, &r, DT_WORDBREAK | DT_CALCRECT), 36); // two a line
    // The result is the widest line, 2 * 12 = 24, and not the 30 offered.
    EXPECT_EQ(r.right, 24);
    TextOutW(c.dc, 0, 0, u"工", 1);
    // The test glyph is inset one pixel on each side of its 12-pixel cell and is as tall as the
    // ascent.
    EXPECT_EQ(c.Ink(), (gdi::Rect{1, 0, 11, 10}));
}

} // namespace

namespace {

// A wrapped text cut off at the bottom ends its last shown line in "...".
TEST(FixedMetricFonts, WrappedEndEllipsisMarksTheLastShownLine) {
    gdi::FixedMetricFontScope fixed;
    const std::u16string s = u"工程材料价差调整";
    // Each row gives the height of the rectangle and the lines that should appear in it. At height
    // 30 two lines of 12 fit. On the second, three dots of 6 take 18 of the 36 pixels, which
    // leaves room for a single 12-pixel character.
    struct Case {
        int height;
        std::vector<std::u16string> shown;
    } cases[] = {
        {30, {u"工程材", u"料..."}},           // the third line would be partial
        {36, {u"工程材", u"料价差", u"调整"}}, // everything fits: no dots
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.height);
        TextCanvas c(60, 40, Font(u"宋体", -12)), e(60, 40, Font(u"宋体", -12));
        RECT r{0, 0, 36, k.height};
        RECT calc = r;
        // Measuring reports the full height even when the rectangle is lower: eight characters,
        // three to a line, make three lines of 12. The copy keeps r unchanged for drawing.
        EXPECT_EQ(DrawTextW(c.dc, s.c_str(), -1, &calc,
                            DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS),
                  36);
        DrawTextW(c.dc, s.c_str(), -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX);
        // The expected picture is built line by line at the fixed line height of 12.
        for (std::size_t i = 0; i < k.shown.size(); ++i)
            TextOutW(e.dc, 0, 12 * static_cast<int>(i), k.shown[i].c_str(),
                     static_cast<int>(k.shown[i].size()));
        EXPECT_TRUE(testsupport::ImagesMatch(c.Pixels(), e.Pixels(), 0, "wrapped_end_ellipsis"));
    }
}

} // namespace
