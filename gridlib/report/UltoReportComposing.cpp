// Composed-text pages of the report page control: a title and a long text
// set line by line across the page's text area by measured character widths
// (any character may end a line) and carried over as many pages as needed;
// the composed-page painter, which justifies the lines that do not end a
// paragraph; and the two public line painters for hosts that draw their own
// pages.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdi/SelectedObject.h"
#include "gridlib/report/UltoReport.h"
#include "gridlib/report/mdlReport.h"
#include "gridlib/services/ScrollPainting.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/gdi/Fonts.h"

namespace tavorin {

namespace {

using Selected = gdi::SelectedObject;

// Twips in a millimetre, rounded from 1440 / 25.4, so a margin of 20 mm becomes 1134 twips.
constexpr float TwipsPerMm = 56.7f;

// The paginator and the painters share this conversion to whole pixels, so that both round in the
// same way.
int32_t Nearest(double v) {
    return base::CLng(v);
}

// WCHAR and char16_t are both 16 bits wide on Windows. The text need not end in a zero, since a
// view may point into the middle of a longer string, so callers must pass the length as well.
const WCHAR* W(std::u16string_view s) {
    return reinterpret_cast<const WCHAR*>(s.data());
}

// The font of a composed line or text cell: the face name (cut to the
// record's capacity), the size in points to the nearest whole point at the
// context's resolution times the zoom, and the width from the width scale.
LOGFONTA LineFont(HDC dc, std::u16string_view name, float size, bool bold, bool italic, bool underline,
                  bool strike, float zoom, float widthScale, BYTE charset) {
    LOGFONTA lf{};
    gdi::SetFaceName(lf, name);
    const int32_t points = Nearest(size);
    // A negative lfHeight asks GDI for the character height without the internal leading. At 96
    // pixels an inch 12 points give 16 pixels, and a zoom of 1.5 makes it -24.
    lf.lfHeight = Nearest(zoom * -base::MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72));
    // Zero leaves the width to GDI. Otherwise half the height is taken as the average width: 12
    // points at 96 pixels an inch, scale 0.8 and zoom 1.5 give 16 / 2 * 0.8 * 1.5 = 9.6, so 10.
    lf.lfWidth = widthScale == 1
                     ? 0
                     : Nearest(base::MulDiv(points, GetDeviceCaps(dc, LOGPIXELSX), 72) / 2.0 * widthScale * zoom);
    lf.lfWeight = bold ? 700 : 400;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strike ? 1 : 0;
    lf.lfCharSet = charset;
    lf.lfQuality = 5;
    return lf;
}

// One unit of a justified line in pixels: the width set in the font, or half the height when the
// width is left to GDI. A height of -24 gives 12, so a two-unit character takes 24.
int32_t CharacterUnit(const LOGFONTA& lf) {
    return lf.lfWidth != 0 ? lf.lfWidth : Nearest(std::abs(lf.lfHeight) / 2.0);
}

// Units a character advances in a justified line: two for a character of
// two bytes in the system code page.
int32_t Units(char16_t ch) {
    return base::GbkByteCount(std::u16string_view(&ch, 1)) >= 2 ? 2 : 1;
}

// The pieces are views into text, which must outlive them. Empty pieces are kept, and an empty
// text gives one empty piece. The separator must not be empty, or the search would never move on.
std::vector<std::u16string_view> Split(std::u16string_view text, std::u16string_view separator) {
    std::vector<std::u16string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
        if (at == std::u16string_view::npos)
            return parts;
        from = at + separator.size();
    }
}

// Takes digits alone: a sign, a blank or an empty field gives no value. The limit of nine digits
// keeps the result below 1,000,000,000, so the int32_t sum cannot overflow.
std::optional<int32_t> WholeNumber(std::u16string_view text) {
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char16_t c) {
            return c >= u'0' && c <= u'9';
        }))
        return std::nullopt;
    int32_t v = 0;
    for (char16_t c : text)
        v = v * 10 + (c - u'0');
    return v;
}

} // namespace

// --- composition ---------------------------------------------------------------------------------------

UltoReport::TextArea UltoReport::ComposingArea(float l, float t, float r, float b, float binding) {
    RPTPages& doc = Pages();
    // The margins come in as distances from the four edges and leave as coordinates from the top
    // left: a page 11906 wide with a right margin of 1134 gives 10772. The binding distance then
    // takes room from one side, the top or the left.
    TextArea a{l, t, doc.PageWidth() - r, doc.PageHeight() - b};
    if (BindingAtTop())
        a.top += binding;
    else
        a.left += binding;
    return a;
}

// Measures at zoom 1 on a memory context, so the page breaks do not depend on the zoom in view. It
// turns the area into pixels, finds the height the title needs and leaves the line breaking to
// PaginateComposingText, with the text font selected. Returns the number of pages filled.
int32_t UltoReport::PageComposingTextEx(std::u16string_view sTitle, std::u16string_view TitleFontName,
                                        float TitleFontSize, bool TitleFontBold, bool TitleFontItalic,
                                        std::u16string_view sText, int16_t TextAlignment,
                                        std::u16string_view TextFontName, float TextFontSize, bool TextFontBold,
                                        bool TextFontItalic, float OffsetLByTwips, float OffsetTByTwips,
                                        float OffsetRByTwips, float OffsetBByTwips, float BindingDistanceByTwips,
                                        std::vector<std::u16string>& retComposingTexts,
                                        std::vector<std::u16string>& retPagePosCollection) {
    RPTPages& doc = Pages();
    const TextArea a =
        ComposingArea(OffsetLByTwips, OffsetTByTwips, OffsetRByTwips, OffsetBByTwips, BindingDistanceByTwips);
    const RECT area{Nearest(a.left * pixelsPerTwipX_), Nearest(a.top * pixelsPerTwipY_),
                    Nearest(a.right * pixelsPerTwipX_), Nearest(a.bottom * pixelsPerTwipY_)};
    HDC screen = GetDC(HWND{});
    HDC mem = CreateCompatibleDC(screen);
    // Declared ahead of the fonts and so destroyed after them: the Selected objects still have a
    // living context when they go out of scope.
    struct Release {
        HDC screen, mem;
        ~Release() {
            DeleteDC(mem);
            ReleaseDC(HWND{}, screen);
        }
    } release{screen, mem};
    auto snapshot = [](std::u16string_view name, float size, bool bold, bool italic) {
        RPTCell c;
        c.FontName = name;
        c.FontSize = size;
        c.FontBold = bold;
        c.FontItalic = italic;
        c.CellFontWidthScale = 1;
        return c;
    };
    int32_t titleHeight = 0;
    if (!sTitle.empty()) {
        LOGFONTA lf{};
        mdlReport::BuildCellFont(mem, snapshot(TitleFontName, TitleFontSize, TitleFontBold, TitleFontItalic), lf,
                                 doc.PageFontWidthScale(), 1, fontCharset_);
        Selected font(mem, CreateFontIndirectA(&lf));
        RECT m{0, 0, area.right - area.left, 0};
        // DT_CALCRECT draws nothing and returns the wrapped height for the given width.
        // PaintComposingPage measures with the same flags; if the two differed, the text below the
        // title would no longer match the breaks found here.
        const int h = DrawTextW(mem, W(sTitle), static_cast<int>(sTitle.size()), &m,
                                DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL);
        // The line span is extra space as a fraction of the height: 0.5 with a title 40 pixels
        // high gives 60.
        titleHeight = Nearest((doc.ComposingTextLineSpan() + 1) * static_cast<double>(h));
    }
    LOGFONTA lf{};
    mdlReport::BuildCellFont(mem, snapshot(TextFontName, TextFontSize, TextFontBold, TextFontItalic), lf,
                             doc.PageFontWidthScale(), 1, fontCharset_);
    Selected font(mem, CreateFontIndirectA(&lf));
    return PaginateComposingText(mem, area, titleHeight, std::u16string(sText), TextAlignment, retComposingTexts,
                                 retPagePosCollection);
}

// Cuts the text into lines and pages. For each page, texts gets its characters and lists its line
// entries, "start,length,paragraph end,alignment" joined by bars, with start counted from 1 within
// the page. Both are cleared first and grow in step. PaintComposingPage rebuilds the lines from
// them. An empty text gives no page.
int32_t UltoReport::PaginateComposingText(HDC dc, const RECT& area, int32_t titleHeight, std::u16string text,
                                          int16_t alignment, std::vector<std::u16string>& texts,
                                          std::vector<std::u16string>& lists) {
    texts.clear();
    lists.clear();
    const float span = Pages().ComposingTextLineSpan();
    const int32_t width = area.right - area.left;
    SIZE whole{};
    GetTextExtentPoint32W(dc, W(text), static_cast<int>(text.size()), &whole);
    // Sizes the pieces measured below. A text of 1000 characters, 5000 pixels long, in lines of
    // 500 gives an estimate of 11, and 1000 / 11 * 2.5 makes pieces of 227 characters. So the
    // whole remaining text need not be measured for each line.
    const int32_t estimated = width > 0 ? Nearest(static_cast<double>(whole.cx) / width + 1) : 1;
    // At least one character a measurement, so that the loop always moves on.
    const int32_t chunk =
        std::max(estimated > 0 ? Nearest(static_cast<double>(text.size()) / estimated * 2.5) : 1, 1);

    // A Windows line end becomes two returns and a lone line feed becomes one, so the loop has a
    // single mark to look for. The text keeps its length.
    std::replace(text.begin(), text.end(), u'\n', u'\r');
    if (text.size() >= 5 && text.compare(text.size() - 5, 5, u"\r    ") == 0)
        text.erase(text.size() - 5);

    int32_t y = area.top + titleHeight;
    std::size_t position = 0;
    int32_t pagePosition = 1, pages = 0;
    std::u16string pageText, list;
    // Only the first page has the title, so y restarts at area.top here and not below the title.
    // pagePosition goes back to 1 because entries count within their own page.
    auto close = [&] {
        texts.push_back(pageText);
        lists.push_back(list);
        pageText.clear();
        list.clear();
        y = area.top;
        pagePosition = 1;
        ++pages;
    };
    while (position < text.size()) {
        const std::u16string_view piece = std::u16string_view(text).substr(position, static_cast<std::size_t>(chunk));
        INT fit = 0;
        SIZE size{};
        GetTextExtentExPointW(dc, W(piece), static_cast<int>(piece.size()), std::max(width, 0), &fit, nullptr,
                              &size);
        // When not even one character fits the width, one is taken all the same, since a line of
        // no characters would keep the loop from ending.
        fit = std::clamp<INT>(fit, 1, static_cast<INT>(piece.size()));
        const int32_t lineHeight = size.cy;
        std::u16string_view line = piece.substr(0, static_cast<std::size_t>(fit));
        bool paragraphEnd;
        // Take "ab", a Windows line end and "cd", left-aligned. The first line is "ab" with one
        // return, entry "1,3,1,0". The second return is then read as a line of its own without an
        // entry, and "cd" follows as "5,2,1,0".
        if (const std::size_t pair = line.find(u"\r\r"); pair != std::u16string_view::npos) {
            line = line.substr(0, pair + 1);
            paragraphEnd = true;
        } else if (const std::size_t cr = line.find(u'\r'); cr != std::u16string_view::npos) {
            line = line.substr(0, cr + 1);
            paragraphEnd = true;
        } else {
            // A line cut for its width does not end a paragraph and is later justified; the one
            // that reaches the end of the text does.
            paragraphEnd = position + line.size() == text.size();
        }
        pageText += line;
        // A return on its own stays in the page text, because the positions count it, but it gets
        // no entry and takes no height.
        if (line != u"\r") {
            if (!list.empty())
                list += u'|';
            list += base::CStr(int64_t{pagePosition}) + u"," + base::CStr(static_cast<int64_t>(line.size())) +
                    u"," + (paragraphEnd ? u"1" : u"0") + u"," + base::CStr(int64_t{alignment});
            y = Nearest((span + 1) * static_cast<double>(lineHeight) + y);
        }
        position += line.size();
        pagePosition += static_cast<int32_t>(line.size());
        // Closes the page as soon as another line of this height would not fit. With the bottom at
        // 1000 and lines of 16 pixels, y = 984 still leaves room and 985 does not.
        if (y + lineHeight > area.bottom)
            close();
    }
    // Lines after the last full page make one more page. A remainder of returns alone has no entry
    // and is dropped.
    if (!list.empty())
        close();
    return pages;
}

// Takes font names and styles from the default page record and the sizes from the caller. The
// binding distance is that of the current document.
int32_t UltoReport::PageComposingTextByDefault(std::u16string_view sTitle, float sngTitleFontSize,
                                               std::u16string_view sText, int16_t iTextAlignment,
                                               float sngTextFontSize, float pageOffsetLByTwip,
                                               float pageOffsetTByTwip, float pageOffsetRByTwip,
                                               float pageOffsetBByTwip,
                                               std::vector<std::u16string>& retComposingTexts,
                                               std::vector<std::u16string>& retPagePosCollection) {
    const RPTPageRecord& page = mdlReport::DefaultPage();
    return PageComposingTextEx(sTitle, page.ComposingTitleFontName, sngTitleFontSize, page.ComposingTitleFontBold,
                               page.ComposingTitleFontItalic, sText, iTextAlignment, page.ComposingFontName,
                               sngTextFontSize, page.ComposingFontBold, page.ComposingFontItalic,
                               pageOffsetLByTwip, pageOffsetTByTwip, pageOffsetRByTwip, pageOffsetBByTwip,
                               Pages().BindingDistance(), retComposingTexts, retPagePosCollection);
}

// Composes the text a page already holds, with that page's own fonts and margins. The alignment is
// passed as 0, so the new entries are left-aligned whatever the old ones said.
int32_t UltoReport::PaginateWithPageFonts(int32_t page, std::vector<std::u16string>& texts,
                                          std::vector<std::u16string>& lists) {
    RPTPages& doc = Pages();
    return PageComposingTextEx(doc.Page_ComposingTitle(page), doc.Page_ComposingTitleFontName(page),
                               doc.Page_ComposingTitleFontSize(page), doc.Page_ComposingTitleFontBold(page),
                               doc.Page_ComposingTitleFontItalic(page), doc.Page_ComposingText(page), 0,
                               doc.Page_ComposingFontName(page), doc.Page_ComposingFontSize(page),
                               doc.Page_ComposingFontBold(page), doc.Page_ComposingFontItalic(page),
                               doc.Page_OffsetL(page), doc.Page_OffsetT(page), doc.Page_OffsetR(page),
                               doc.Page_OffsetB(page), doc.BindingDistance(), texts, lists);
}

// Adds one page, composes the text with that page's settings and inserts further pages for the
// rest. Returns the number of text pages: for an empty text that is 0, although the first page has
// been added and carries the title.
int32_t UltoReport::InsertComposingTexts(int32_t lAfterPageIndexBase0, std::u16string_view sTitle,
                                         std::u16string_view sText, int16_t iTextAlignment,
                                         std::u16string_view ComposingTitleFontName, float ComposingTitleFontSize,
                                         int32_t ComposingTitleFontColor, std::u16string_view ComposingTextFontName,
                                         float ComposingTextFontSize, int32_t ComposingTextFontColor,
                                         float OffsetLBymm, float OffsetTBymm, float OffsetRBymm,
                                         float OffsetBBymm) {
    ClearActiveArea();
    RPTPages& doc = Pages();
    const int32_t p = doc.AddNewPage(xRPTPageComposingText, u"", false, lAfterPageIndexBase0);
    const float l = OffsetLBymm * TwipsPerMm, t = OffsetTBymm * TwipsPerMm, r = OffsetRBymm * TwipsPerMm,
                b = OffsetBBymm * TwipsPerMm;
    // PaintComposingPage reads font, colour and margins from the page it paints, so the
    // continuation pages need them as well as the first. The title settings are left out because
    // the title stands on the first page alone.
    auto textFont = [&](int32_t page) {
        doc.SetPage_ComposingFontName(page, std::u16string(ComposingTextFontName));
        doc.SetPage_ComposingFontSize(page, ComposingTextFontSize);
        doc.SetPage_ComposingTextColor(page, ComposingTextFontColor);
        doc.SetPage_OffsetL(page, l);
        doc.SetPage_OffsetT(page, t);
        doc.SetPage_OffsetR(page, r);
        doc.SetPage_OffsetB(page, b);
    };
    doc.SetPage_ComposingTitleFontName(p, std::u16string(ComposingTitleFontName));
    doc.SetPage_ComposingTitleFontSize(p, ComposingTitleFontSize);
    doc.SetPage_ComposingTitleColor(p, ComposingTitleFontColor);
    textFont(p);
    std::vector<std::u16string> texts, lists;
    if (!doc.PageRecord(p))
        return 0;
    // Composing reads the fonts back from the record, so they must be set before this. The
    // reference is not used again once InsertMultiPages changes the document.
    const RPTPageRecord& page = *doc.PageRecord(p);
    const int32_t n = PageComposingTextEx(
        sTitle, page.ComposingTitleFontName, page.ComposingTitleFontSize, page.ComposingTitleFontBold,
        page.ComposingTitleFontItalic, sText, iTextAlignment, page.ComposingFontName, page.ComposingFontSize,
        page.ComposingFontBold, page.ComposingFontItalic, page.OffsetL, page.OffsetT, page.OffsetR, page.OffsetB,
        doc.BindingDistance(), texts, lists);
    doc.SetPage_ComposingTitle(p, std::u16string(sTitle));
    if (n >= 1) {
        doc.SetPage_ComposingText(p, texts[0]);
        doc.SetPage_ComposingCharPosCollection(p, lists[0]);
    }
    if (n >= 2) {
        const int32_t q = doc.InsertMultiPages(n - 1, xRPTPageComposingText, false, p);
        for (int32_t i = 1; i < n; ++i) {
            // texts[0] is already on page p, so texts[1] goes to q, which is taken as the first
            // inserted page. With n = 3 two pages are inserted, q and q + 1.
            const int32_t k = q + i - 1;
            doc.SetPage_ComposingText(k, texts[static_cast<std::size_t>(i)]);
            doc.SetPage_ComposingCharPosCollection(k, lists[static_cast<std::size_t>(i)]);
            textFont(k);
        }
    }
    return n;
}

// --- painting --------------------------------------------------------------------------------------------

void UltoReport::DrawComposingLine(HDC dc, std::u16string_view line, int32_t x1, int32_t x2, int32_t y, float zoom,
                                   int32_t unit, bool paragraphEnd, int16_t alignment) {
    auto shown = [](char16_t ch) { return ch != u'\r' && ch != u'\n'; };
    const UINT old = GetTextAlign(dc);
    // The last line of a paragraph is not stretched: it is written in one call without its
    // returns, at the left, centre or right. An alignment other than 0, 1 or 2 draws nothing and
    // returns before the context is changed.
    if (paragraphEnd) {
        std::u16string text;
        std::copy_if(line.begin(), line.end(), std::back_inserter(text), shown);
        int32_t x;
        UINT align;
        switch (alignment) {
        case 0:
            x = x1, align = TA_LEFT;
            break;
        case 1:
            x = Nearest((x1 + x2) / 2.0), align = TA_CENTER;
            break;
        case 2:
            x = x2, align = TA_RIGHT;
            break;
        default:
            return;
        }
        SetTextAlign(dc, align | TA_TOP);
        TextOutW(dc, x, y, W(text), static_cast<int>(text.size()));
        SetTextAlign(dc, old);
        return;
    }
    const auto n = static_cast<int32_t>(line.size());
    double gap = 0;
    if (zoom != 1 && n >= 2) {
        int32_t sum = 0;
        for (char16_t ch : line)
            if (shown(ch))
                sum += Units(ch) * unit;
        // Shares the spare width among the n - 1 gaps. At zoom 1.5, 20 two-unit characters of unit
        // 12 take 480 of 500 pixels, which leaves 20 / 19 a gap, and the last character ends at
        // x2. A sum wider than the line gives a negative gap and draws the characters closer.
        gap = static_cast<double>(x2 - sum - x1) / (n - 1);
    }
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    int32_t advance = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const char16_t ch = line[static_cast<std::size_t>(k - 1)];
        if (!shown(ch))
            continue;
        // The gap is multiplied by the character's index and rounded once here, so rounding errors
        // do not add up along the line.
        TextOutW(dc, Nearest(gap * (k - 1) + x1 + advance), y, W(std::u16string_view(&ch, 1)), 1);
        advance += Units(ch) * unit;
    }
    SetTextAlign(dc, old);
}

// Draws the title and then the lines listed in the page's position entries; it breaks no text
// lines itself. A missing page returns before the context is touched, and the text colour and
// background mode are put back at the end.
void UltoReport::PaintComposingPage(const PageFrame& f) {
    RPTPages& doc = Pages();
    const RPTPageRecord* page = doc.PageRecord(f.page);
    if (!page)
        return;
    TextArea a = ComposingArea(page->OffsetL, page->OffsetT, page->OffsetR, page->OffsetB, doc.BindingDistance());
    a.top = static_cast<float>(Nearest(a.top));
    const float span = doc.ComposingTextLineSpan();
    const double leftPx = (a.left * f.zoom + f.pageLeft) * f.factorX;
    const double rightPx = (a.right * f.zoom + f.pageLeft) * f.factorX;
    // Pages are stacked by slot. The shadow and the spacing between them are added after the page
    // height is scaled, so they do not grow with the zoom.
    const int32_t topPx = Nearest(((doc.PageHeight() * f.zoom + PageShadowSize + PageSpacing) * f.slot +
                                   f.firstPageTop + f.zoom * a.top) *
                                  f.factorY);
    const COLORREF oldColour = GetTextColor(f.dc);
    const int oldMode = SetBkMode(f.dc, TRANSPARENT);
    double y0 = topPx;
    if (!page->ComposingTitle.empty()) {
        RPTCell cell;
        doc.GetComposingTitleFormat(cell, f.page);
        LOGFONTA lf{};
        // Measured at zoom 1 and multiplied by the zoom afterwards, so the title takes the same
        // share of the page at any zoom. The zoomed font is built again below for drawing.
        mdlReport::BuildCellFont(f.dc, cell, lf, doc.PageFontWidthScale(), 1, fontCharset_);
        int32_t titleHeight;
        {
            Selected font(f.dc, CreateFontIndirectA(&lf));
            RECT m{0, 0, Nearest((a.right - a.left) * f.factorX), 0};
            const int h = DrawTextW(f.dc, W(page->ComposingTitle), static_cast<int>(page->ComposingTitle.size()),
                                    &m, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL);
            titleHeight = Nearest((span + 1) * static_cast<double>(h));
        }
        SetTextColor(f.dc, static_cast<COLORREF>(page->ComposingTitleColor & 0xFFFFFF));
        mdlReport::BuildCellFont(f.dc, cell, lf, doc.PageFontWidthScale(), f.zoom, fontCharset_);
        Selected font(f.dc, CreateFontIndirectA(&lf));
        RECT r{Nearest(leftPx), topPx, Nearest(rightPx), Nearest(f.zoom * titleHeight + topPx)};
        DrawTextW(f.dc, W(page->ComposingTitle), static_cast<int>(page->ComposingTitle.size()), &r,
                  DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL);
        y0 = f.zoom * titleHeight + topPx;
    }
    const std::u16string& text = page->ComposingText;
    if (!text.empty() && !page->ComposingCharPosCollection.empty()) {
        RPTCell cell;
        doc.GetComposingTextFormat(cell, f.page);
        LOGFONTA lf{};
        double lineHeight;
        {
            mdlReport::BuildCellFont(f.dc, cell, lf, doc.PageFontWidthScale(), 1, fontCharset_);
            Selected font(f.dc, CreateFontIndirectA(&lf));
            TEXTMETRICW tm{};
            GetTextMetricsW(f.dc, &tm);
            // The line height too comes from the font at zoom 1. Measuring the zoomed font would
            // bring in its own rounding, and lines could drift from the page breaks.
            lineHeight = f.zoom * tm.tmHeight;
        }
        mdlReport::BuildCellFont(f.dc, cell, lf, doc.PageFontWidthScale(), f.zoom, fontCharset_);
        Selected font(f.dc, CreateFontIndirectA(&lf));
        const int32_t unit = CharacterUnit(lf);
        SetTextColor(f.dc, static_cast<COLORREF>(page->ComposingTextColor & 0xFFFFFF));
        const auto entries = Split(page->ComposingCharPosCollection, u"|");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // An entry that does not read as four whole numbers, or reaches
            // outside the page text, is skipped.
            const auto fields = Split(entries[i], u",");
            if (fields.size() != 4)
                continue;
            const auto start = WholeNumber(fields[0]), length = WholeNumber(fields[1]),
                       flag = WholeNumber(fields[2]), align = WholeNumber(fields[3]);
            // Positions count from 1: start 5 with length 2 covers the characters at index 4 and 5
            // and needs a text of at least 6.
            if (!start || !length || !flag || !align || *start < 1 ||
                static_cast<std::size_t>(*start - 1) + static_cast<std::size_t>(*length) > text.size())
                continue;
            const std::u16string_view line =
                std::u16string_view(text).substr(static_cast<std::size_t>(*start - 1), static_cast<std::size_t>(*length));
            // i also counts skipped entries, so one of them leaves its line blank and the others
            // keep their places. A height of 16 at zoom 1.5 with span 0.5 gives 36 pixels a line,
            // so the third entry lies 72 below y0.
            const int32_t y = Nearest(lineHeight * static_cast<double>(i) * (span + 1) + y0);
            DrawComposingLine(f.dc, line, Nearest(leftPx), Nearest(rightPx), y, f.zoom, unit, *flag != 0,
                              static_cast<int16_t>(*align));
        }
    }
    SetBkMode(f.dc, oldMode);
    SetTextColor(f.dc, oldColour);
}

// Draws one line for a host, with the font given in the arguments and through the same
// DrawComposingLine as the composed pages. The text colour is restored; the background mode stays
// as the caller set it.
void UltoReport::PaintTextCharLine(HDC MemDC, std::u16string_view Text, int16_t TextAlignment, float sZoom,
                                   float lPageLeft, float lFirstPageTop, int32_t lSpannedPagesCount, float fX,
                                   float fY, int32_t X1ByPixel, int32_t X2ByPixel, int32_t BaseLineBottomByPixel,
                                   bool IsParagraphEnd, int32_t FontColor, std::u16string_view FontName,
                                   float FontSize, bool FontBold, bool FontItalic, bool FontUnderline,
                                   bool FontStrikethru) {
    RPTPages& doc = Pages();
    const float scale = doc.PageFontWidthScale() == 0 ? 1 : doc.PageFontWidthScale();
    const LOGFONTA lf = LineFont(MemDC, FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru,
                                 sZoom, scale, fontCharset_);
    const int32_t unit = CharacterUnit(lf);
    Selected font(MemDC, CreateFontIndirectA(&lf));
    const COLORREF oldColour = SetTextColor(MemDC, static_cast<COLORREF>(FontColor & 0xFFFFFF));
    const int32_t x1 = Nearest(lPageLeft * fX + X1ByPixel), x2 = Nearest(lPageLeft * fX + X2ByPixel);
    // This becomes the top of the characters, since DrawComposingLine writes with TA_TOP. The zoom
    // is applied to the vertical position here but not to X1ByPixel and X2ByPixel.
    const int32_t y = Nearest(
        ((doc.PageHeight() * sZoom + PageShadowSize + PageSpacing) * lSpannedPagesCount + lFirstPageTop) * fY +
        sZoom * BaseLineBottomByPixel);
    DrawComposingLine(MemDC, Text, x1, x2, y, sZoom, unit, IsParagraphEnd, TextAlignment);
    SetTextColor(MemDC, oldColour);
}

// Draws one row of text cells packed into a string. It first reads the cells, then places them
// side by side by Alignment, and last fits and draws each text in its own rectangle. The text is
// drawn without borders.
void UltoReport::PaintTextArrayLine(HDC MemDC, std::u16string_view TextArray, float sZoom, float lPageLeft,
                                    float lFirstPageTop, int32_t lSpannedPagesCount, float fX, float fY,
                                    int32_t X1ByPixel, int32_t X2ByPixel, int32_t BaseLineBottomByPixel,
                                    int16_t Alignment, float TextArray_HeightBymm, BYTE TextArray_PositionType,
                                    bool TextArray_CellBorderLine) {
    (void)TextArray_PositionType, (void)TextArray_CellBorderLine;
    if (TextArray.empty())
        return;
    RPTPages& doc = Pages();
    const float scale = doc.PageFontWidthScale() == 0 ? 1 : doc.PageFontWidthScale();
    const int32_t x1 = Nearest(lPageLeft * fX + X1ByPixel), x2 = Nearest(lPageLeft * fX + X2ByPixel);
    const int32_t bottom = Nearest(
        ((doc.PageHeight() * sZoom + PageShadowSize + PageSpacing) * lSpannedPagesCount + lFirstPageTop) * fY +
        sZoom * BaseLineBottomByPixel);
    const int32_t cellHeight = Nearest(TextArray_HeightBymm * TwipsPerMm * fY);

    struct Cell {
        int32_t width;
        std::u16string text;
        UINT format;
        int32_t vertAlign;
        bool multiLine, shrink;
        std::u16string fontName;
        float fontSize;
        bool bold, italic, underline, strike;
    };
    std::vector<Cell> cells;
    // Two zero characters part the cells and one parts the fields. The lengths are given outright,
    // because a view made from the bare literal would stop at the first zero and be empty, and
    // Split would then not end.
    for (std::u16string_view entry : Split(TextArray, std::u16string_view(u"\0\0", 2))) {
        const auto f = Split(entry, std::u16string_view(u"\0", 1));
        if (f.size() < 13)
            continue;
        try {
            // Field 0 is the width in millimetres, 1 the text, 2 the DrawText flags, 3 the
            // vertical alignment, 4 multi-line and 5 shrinking. Fields 7 to 12 are font name,
            // size, bold, italic, underline and strikeout; field 6 is not read.
            cells.push_back(Cell{Nearest(base::CDbl(f[0]) * TwipsPerMm * fX), std::u16string(f[1]),
                                 static_cast<UINT>(base::CLng(base::CDbl(f[2]))), base::CLng(base::CDbl(f[3])),
                                 base::CBool(f[4]), base::CBool(f[5]), std::u16string(f[7]),
                                 static_cast<float>(base::CDbl(f[8])), base::CBool(f[9]), base::CBool(f[10]),
                                 base::CBool(f[11]), base::CBool(f[12])});
        } catch (const base::ErrorInfo&) {
            // A damaged entry draws nothing.
        }
    }
    int32_t total = 0;
    for (const Cell& c : cells)
        total += c.width;
    std::vector<int32_t> lefts;
    switch (Alignment) {
    case 0:
    case 1: {
        // For Alignment 1 the row is centred: cells 300 wide in all between 100 and 500 start at
        // 100 + 50 = 150.
        int32_t left = x1 + (Alignment == 1 ? Nearest((x2 - total - x1) / 2.0) : 0);
        for (const Cell& c : cells) {
            lefts.push_back(left);
            left += c.width;
        }
        break;
    }
    case 2: {
        // From the last cell leftwards, the row ending at x2.
        lefts.resize(cells.size());
        int32_t right = x2;
        // Widths of 100 and 200 ending at 500 give the second cell a left of 300 and the first one
        // of 200.
        for (std::size_t i = cells.size(); i-- > 0;) {
            right -= cells[i].width;
            lefts[i] = right;
        }
        break;
    }
    default:
        return;
    }
    const COLORREF oldColour = GetTextColor(MemDC);
    const int oldMode = SetBkMode(MemDC, TRANSPARENT);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const RECT cell{lefts[i], bottom - cellHeight, lefts[i] + c.width, bottom};
        // Keeps the text 30 twips off the left and top edges and 15 off the right and bottom.
        RECT room{cell.left + Nearest(30 * fX), cell.top + Nearest(30 * fY), cell.right - Nearest(15 * fX),
                  cell.bottom - Nearest(15 * fY)};
        const bool shrink = c.shrink || shrinkToFit_;
        const auto* w = W(c.text);
        const int n = static_cast<int>(c.text.size());
        float size = c.fontSize;
        auto font = [&](float points) {
            return LineFont(MemDC, c.fontName, points, c.bold, c.italic, c.underline, c.strike, sZoom, scale,
                            fontCharset_);
        };
        UINT flags;
        if (c.multiLine) {
            flags = c.format | DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK;
            auto measure = [&](float points) {
                const LOGFONTA lf = font(points);
                Selected f(MemDC, CreateFontIndirectA(&lf));
                RECT m{room.left, room.top, room.right, room.top};
                DrawTextW(MemDC, w, n, &m, flags | DT_CALCRECT);
                return m.bottom - m.top;
            };
            int32_t height = measure(size);
            // Steps down by half a point until the text fits the height of the cell. Shrinking
            // stops at 4 points, and a font that starts smaller keeps its size.
            while (shrink && height > cell.bottom - cell.top && size - 0.5f >= 4) {
                size -= 0.5f;
                height = measure(size);
            }
            if (height > room.bottom - room.top) {
                const int32_t line = std::max<int32_t>(std::abs(font(size).lfHeight), 1);
                const int32_t old = room.bottom - room.top;
                // Rounds the height up to whole multiples of the font height and spreads the gain
                // above and below: 50 pixels with a font of 16 become 64, and the top moves up by
                // 7.
                const int32_t raised = (old + line - 1) / line * line;
                room.top -= (raised - old) / 2;
                room.bottom = room.top + raised;
            } else if (c.vertAlign == 1) {
                // DrawText applies vertical alignment to single lines alone, so for wrapped text
                // the rectangle itself is moved to the centre, or to the bottom in the next
                // branch.
                room.top += (room.bottom - room.top - height) / 2;
                room.bottom = room.top + height;
            } else if (c.vertAlign != 0) {
                room.top = room.bottom - height;
            }
        } else {
            // 1 centres the line, 0 leaves it at the top and other values put it at the bottom, as
            // in the multi-line branch.
            flags = c.format | DT_SINGLELINE | (c.vertAlign == 1 ? DT_VCENTER : c.vertAlign != 0 ? DT_BOTTOM : 0);
            auto measure = [&](float points) {
                const LOGFONTA lf = font(points);
                Selected f(MemDC, CreateFontIndirectA(&lf));
                RECT m = room;
                DrawTextW(MemDC, w, n, &m, flags | DT_CALCRECT);
                return m.right - m.left;
            };
            if (shrink)
                while (measure(size) > room.right - room.left && size - 0.5f >= 4)
                    size -= 0.5f;
        }
        const LOGFONTA lf = font(size);
        Selected f(MemDC, CreateFontIndirectA(&lf));
        DrawTextW(MemDC, w, n, &room, flags);
    }
    SetBkMode(MemDC, oldMode);
    SetTextColor(MemDC, oldColour);
}

} // namespace tavorin
