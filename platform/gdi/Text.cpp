// Text calls: fonts, TextOut, ExtTextOut, DrawText, extents and metrics.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/Text.h"
#include "platform/gdi/ObjectTable.h"

using namespace gdi;
using namespace gdi::detail;

namespace {

// A null pointer gives an empty view whatever the length, and a negative length means the text
// ends at its terminator. The view owns nothing, so the caller's buffer must outlive it.
std::u16string_view TextArg(const WCHAR* text, int length) {
    if (!text)
        return {};
    if (length < 0)
        return std::u16string_view(text);
    return std::u16string_view(text, static_cast<std::size_t>(length));
}

// Adds in 64 bits and caps the result, so a very long line cannot wrap to a negative width: two
// advances of 2000000000 give 2147483647.
int32_t Sum(const std::vector<int32_t>& v) {
    int64_t s = 0;
    for (int32_t a : v)
        s += a;
    return static_cast<int32_t>(std::min<int64_t>(s, INT32_MAX));
}

// Draws one line with its top-left (unrotated) or reference point and advances;
// `baseline` is the distance from (x, y) down to the baseline before rotation.
// Underline and strike-out follow the font; `underlineUnit` >= 0 underlines
// one more unit (the "&" prefix).
void DrawLine(Painter& p, FontInstance& font, double x, double y, std::u16string_view text,
              const std::vector<int32_t>& adv, int32_t baseline, bool opaque, COLORREF textColor,
              COLORREF bkColor, const LOGFONTW& log, int underlineUnit = -1) {
    const TEXTMETRICW& tm = font.Metrics();
    // The escapement is in tenths of a degree, counter-clockwise: 900 gives a quarter turn, so ca
    // is 0 and sa is 1. As y grows downwards, moving along the line subtracts sa from y.
    double angle = log.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
    double ca = std::cos(angle), sa = std::sin(angle);
    // Whole turns such as 3600 count as unrotated and keep the plain rectangle paths below.
    bool rotated = log.lfEscapement % 3600 != 0;
    int32_t width = Sum(adv);
    // Only unrotated text gets its cell filled here. The raster operation is switched to a plain
    // copy for the fill, so that the background comes out in bkColor, and put back before the
    // glyphs are drawn.
    if (opaque && !rotated) {
        PainterState keep = p.State();
        p.State().rop2 = Rop2::CopyPen;
        p.FillRect(Rect::FromSize(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
                                  width, tm.tmHeight),
                   {FillKind::Solid, bkColor, nullptr});
        p.State().rop2 = keep.rop2;
    }
    // Baseline origin: down the rotated vertical by `baseline`.
    double bx = x + sa * baseline, by = y + ca * baseline;
    // Distance covered along the baseline. It stays unrounded after rotation and each glyph is
    // rounded from it separately, so rounding errors do not add up along a slanted line.
    double pen = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        // Moves i past the whole code point, which is two units for a surrogate pair.
        char32_t c = base::ReadCodePoint(text, i);
        // A character without a glyph image draws nothing, but the pen still moves on by its
        // advance.
        if (const GlyphImage* g = font.Glyph(c)) {
            double gx = bx + ca * pen, gy = by - sa * pen;
            p.DrawCoverage(static_cast<int32_t>(std::lround(gx)) + g->left,
                           static_cast<int32_t>(std::lround(gy)) - g->top, g->coverage.data(), g->width,
                           g->height, g->width, textColor);
        }
        // Advances are kept per UTF-16 unit, so both halves of a surrogate pair have to be added.
        for (std::size_t k = start; k < i; ++k)
            pen += adv[k];
    }
    // Draws a line along the text between two distances from its start. offsetDown counts
    // downwards from the baseline, so a strike-out passes a negative value.
    auto bar = [&](double from, double to, int32_t offsetDown) {
        int32_t t = font.LineThickness();
        if (to <= from)
            return;
        Fill f{FillKind::Solid, textColor, nullptr};
        if (!rotated) {
            int32_t left = static_cast<int32_t>(std::lround(bx + from));
            int32_t right = static_cast<int32_t>(std::lround(bx + to));
            int32_t top = static_cast<int32_t>(std::lround(by)) + offsetDown;
            PainterState keep = p.State();
            p.State().rop2 = Rop2::CopyPen;
            p.FillRect({left, top, right, top + t}, f);
            p.State().rop2 = keep.rop2;
            return;
        }
        // Maps a distance along the text and one below the baseline to a pixel. At a quarter turn
        // (ca 0, sa 1) it gives (bx + down, by - along): the text climbs and its underside faces
        // right.
        auto pt = [&](double along, double down) {
            return Point{static_cast<int32_t>(std::lround(bx + ca * along + sa * down)),
                         static_cast<int32_t>(std::lround(by - sa * along + ca * down))};
        };
        // The corners go round the bar in order, which makes the polygon a simple slanted
        // rectangle.
        Point q[4] = {pt(from, offsetDown), pt(to, offsetDown), pt(to, offsetDown + t),
                      pt(from, offsetDown + t)};
        p.FillRegion(Region::FromPolygon(q, FillMode::Winding), f);
    };
    if (log.lfUnderline)
        bar(0, width, font.UnderlinePosition());
    if (log.lfStrikeOut)
        bar(0, width, -font.StrikeoutPosition());
    // A unit outside the advances, or -1, draws no prefix underline. With advances 7, 8, 6 and
    // unit 1 the bar runs from 7 to 15.
    if (underlineUnit >= 0 && static_cast<std::size_t>(underlineUnit) < adv.size()) {
        double from = 0;
        for (int k = 0; k < underlineUnit; ++k)
            from += adv[static_cast<std::size_t>(k)];
        bar(from, from + adv[static_cast<std::size_t>(underlineUnit)], font.UnderlinePosition());
    }
}

// The descriptor is copied and its last face name unit is set to zero, because a caller may fill
// the whole array without a terminator.
HFONT NewFont(const LOGFONTW& log) {
    auto f = std::make_shared<FontObject>();
    f->log = log;
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return HFONT(AddObject(f));
}

// Runs a text drawing on the DC's painter, if it has pixels.
template <class F>
void PaintText(DcObject& d, F&& f) {
    // Without a drawing target the callback does not run at all. The callers therefore work out
    // results and position updates outside it. The painter is local, so changes of clip made by
    // the callback end with it.
    Bitmap* t = DrawingTargetOf(d);
    if (!t)
        return;
    Painter p(*t);
    p.State() = PainterStateOf(d);
    f(p);
}

// Text output at a reference point by the DC's text alignment.
BOOL TextOutImpl(DcObject& d, int x, int y, std::u16string_view text, const INT* dx, UINT options,
                 const RECT* r) {
    FontInstance& font = FontOf(d);
    const TEXTMETRICW& tm = font.Metrics();
    std::vector<int32_t> adv;
    // The caller's dx must hold one advance for each UTF-16 unit of text. It replaces the measured
    // widths, and the DC's extra character spacing is then not added.
    if (dx)
        adv.assign(dx, dx + text.size());
    else
        adv = UnitAdvances(font, text, d.state.charExtra);
    int32_t width = Sum(adv);
    UINT align = d.state.textAlign;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    if (align & TA_UPDATECP) {
        x = d.state.curPos.x;
        y = d.state.curPos.y;
    }
    double angle = font.Escapement() / 10.0 * 3.14159265358979323846 / 180.0;
    double ca = std::cos(angle), sa = std::sin(angle);
    double along = 0;
    // TA_CENTER contains the TA_RIGHT bit, so the full mask has to be compared first; testing
    // TA_RIGHT first would right-align centred text. TA_BASELINE and TA_BOTTOM below are related
    // in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        along = -width / 2.0;
    else if (align & TA_RIGHT)
        along = -width;
    // Distance from the reference point down to the baseline. With ascent 12 and descent 3, top
    // alignment gives 12, baseline 0 and bottom -3, so `up` becomes 0, 12 and 15.
    int32_t baseline = tm.tmAscent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -tm.tmDescent;
    // Top-left of the unrotated cell: the reference point moved along the line
    // and up by the ascent less the baseline offset.
    double up = tm.tmAscent - baseline;
    // In the rotated frame one step along the line is (ca, -sa) and one step up is (-sa, -ca).
    // DrawLine gets the resulting top-left and goes back down by the full ascent.
    double x0 = x + ca * along - sa * up;
    double y0 = y - sa * along - ca * up;
    PaintText(d, [&](Painter& p) {
        // The caller's rectangle is filled before the text, or it would cover the glyphs, and with
        // a plain copy whatever raster operation the DC has.
        if (r && (options & ETO_OPAQUE)) {
            PainterState keep = p.State();
            p.State().rop2 = Rop2::CopyPen;
            p.FillRect(*r, {FillKind::Solid, d.state.bkColor, nullptr});
            p.State().rop2 = keep.rop2;
        }
        if (r && (options & ETO_CLIPPED)) {
            // The clip is kept with the painter's origin already applied, while r is relative to
            // that origin, so r is shifted before the two are intersected. Without an existing
            // clip the rectangle alone becomes the clip.
            Region clipR(r->Normalized().Offset(p.State().origin.x, p.State().origin.y));
            p.State().clip = p.State().clip ? p.State().clip->Intersect(clipR) : clipR;
        }
        // Once ETO_OPAQUE has filled the rectangle, the text cell is not filled as well; otherwise
        // text wider than the rectangle would spread background beyond it.
        bool opaque = d.state.bkMode == OPAQUE && !(r && (options & ETO_OPAQUE));
        DrawLine(p, font, x0, y0, text, adv, tm.tmAscent, opaque, d.state.textColor, d.state.bkColor,
                 font.LogFont());
    });
    if (align & TA_UPDATECP) {
        // Centred text leaves the current position alone. Left-aligned text moves it forward by
        // the width along the line, right-aligned text moves it back: at a quarter turn a width of
        // 40 takes 40 from y, or adds 40 when right-aligned.
        if ((align & TA_CENTER) != TA_CENTER) {
            int dir = (align & TA_RIGHT) ? -1 : 1;
            d.state.curPos.x = x + dir * static_cast<int32_t>(std::lround(ca * width));
            d.state.curPos.y = y - dir * static_cast<int32_t>(std::lround(sa * width));
        }
    }
    return TRUE;
}

} // namespace

// --- fonts ------------------------------------------------------------------------

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font)
        return HFONT{};
    return NewFont(*font);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font)
        return HFONT{};
    return NewFont(ToLogFontW(*font));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const WCHAR* face) {
    // Zeroed first, so a null face leaves an empty name. Of the DWORD arguments only the low byte
    // is kept, as the fields are bytes.
    LOGFONTW f{};
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = escapement;
    f.lfOrientation = orientation;
    f.lfWeight = weight;
    f.lfItalic = static_cast<BYTE>(italic);
    f.lfUnderline = static_cast<BYTE>(underline);
    f.lfStrikeOut = static_cast<BYTE>(strikeOut);
    f.lfCharSet = static_cast<BYTE>(charSet);
    f.lfOutPrecision = static_cast<BYTE>(outPrecision);
    f.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    f.lfQuality = static_cast<BYTE>(quality);
    f.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face)
        SetFaceName(f, face);
    return NewFont(f);
}

// --- output ------------------------------------------------------------------------

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length) {
    DcObject* d = LookupDc(dc);
    // Negative lengths are refused here, unlike in DrawTextW, where they mean terminated text.
    if (!d || (!text && length > 0) || length < 0)
        return FALSE;
    std::u16string_view s = TextArg(text, length);
    // The record takes x and y as the caller gave them; the drawing below uses the values passed
    // through Coord.
    if (Record* r = BeginRecord(*d, RecordOp::TextOut)) {
        r->points = {{x, y}};
        r->text = std::u16string(s);
    }
    return TextOutImpl(*d, Coord(x), Coord(y), s, nullptr, 0, nullptr);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
    // Null text fails here even with length 0, where TextOutW accepts it. The length counts GBK
    // bytes and is replaced by the UTF-16 count after conversion: four bytes holding two
    // double-byte characters become length 2.
    if (!text || length < 0)
        return FALSE;
    std::u16string s = base::GbkToUtf16(std::string_view(text, static_cast<std::size_t>(length)));
    return TextOutW(dc, x, y, s.c_str(), static_cast<int>(s.size()));
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* r, const WCHAR* text, UINT length,
                 const INT* dx) {
    DcObject* d = LookupDc(dc);
    if (!d || (!text && length > 0))
        return FALSE;
    // Null text with length 0 is allowed, so a call can use ETO_OPAQUE just to fill the rectangle.
    std::u16string_view s = text ? std::u16string_view(text, length) : std::u16string_view();
    if (Record* rec = BeginRecord(*d, RecordOp::ExtTextOut)) {
        rec->points = {{x, y}};
        if (r)
            rec->rect = *r;
        rec->text = std::u16string(s);
        // dx is copied into the record and must hold `length` entries. The options travel in the
        // record's rop field.
        if (dx)
            rec->args.assign(dx, dx + length);
        rec->rop = options;
    }
    RECT clamped = r ? CoordRect(*r) : RECT{};
    // A null rectangle stays null rather than becoming an empty one, so that TextOutImpl skips
    // both the fill and the clip.
    return TextOutImpl(*d, Coord(x), Coord(y), s, dx, options, r ? &clamped : nullptr);
}

// --- DrawText ---------------------------------------------------------------------------

namespace {

// Tells Layout where a line may break without a blank; it has no part in measuring. U+4E2D, for
// example, falls in the range 0x2E80 to 0xA4CF.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// One output line. adv holds one entry per unit of text, so whoever changes the text must measure
// it again. start and paraEnd index DtLayout::text and keep their values when the line is
// shortened, which lets EllipsizeLastShownLine find the rest of the paragraph.
struct DtLine {
    std::u16string text;
    std::vector<int32_t> adv;
    int underline = -1;      // unit index marked by "&"
    std::size_t start = 0;   // where the line begins in the prefix-free text
    std::size_t paraEnd = 0; // where its paragraph ends there
    int32_t Width() const { return Sum(adv); }
};

// text and marked run in parallel, one flag per unit, and the lines refer to both by index.
struct DtLayout {
    std::vector<DtLine> lines;
    int32_t lineHeight = 0;
    std::u16string text;      // the text with the "&" prefixes taken out
    std::vector<bool> marked; // the unit underlined by a prefix
};

// Advances with tabs expanded from the line start.
std::vector<int32_t> LineAdvances(FontInstance& font, std::u16string_view text, UINT format, int32_t extra,
                                  int tabLength) {
    std::vector<int32_t> adv = UnitAdvances(font, text, extra);
    if (format & DT_EXPANDTABS) {
        // Tab stops lie a whole number of average character widths apart. Both factors are at
        // least 1, so the remainder below never divides by zero.
        int32_t stop = std::max(1, tabLength) * std::max<int32_t>(1, font.Metrics().tmAveCharWidth);
        int32_t pos = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A tab reaches to the next stop. With stops every 56 pixels, a tab at 60 advances 52
            // to reach 112; one already on a stop advances the full 56.
            if (text[i] == u'\t')
                adv[i] = stop - (pos % stop);
            pos += adv[i];
        }
    }
    return adv;
}

// Cuts a line to fit `limit` with "..." at the end (word-wise when asked).
void EndEllipsis(DtLine& line, FontInstance& font, int32_t limit, bool wordWise, UINT format, int32_t extra,
                 int tab) {
    if (line.Width() <= limit)
        return;
    const std::u16string dots = u"...";
    int32_t dotsWidth = Sum(UnitAdvances(font, dots, extra));
    std::size_t keep = line.text.size();
    int32_t w = line.Width();
    // Drops whole code points from the end until the dots fit too. With advances of 10, dots 15
    // wide and a limit of 60, four characters stay. If nothing fits, the dots remain alone even
    // when they are wider than the limit.
    while (keep > 0 && w + dotsWidth > limit) {
        const std::size_t before = base::PrevCodePoint(line.text, keep);
        for (std::size_t k = before; k < keep; ++k)
            w -= line.adv[k];
        keep = before;
    }
    if (wordWise) {
        // The search includes the unit at the cut itself, so a word that ends exactly there is
        // kept whole. "hello world" cut at 8 goes back to the blank at 5 and gives "hello...". A
        // first word with no blank before the cut is cut inside.
        std::size_t space = line.text.find_last_of(u' ', keep);
        if (space != std::u16string::npos && space > 0)
            keep = space;
    }
    line.text = line.text.substr(0, keep) + dots;
    // A marked character that was cut away loses its underline, which would otherwise land under
    // the dots.
    if (line.underline >= static_cast<int>(keep))
        line.underline = -1;
    line.adv = LineAdvances(font, line.text, format, extra, tab);
}

// Keeps the part from the last separator on and shortens what comes before it, so
// "C:\docs\notes\a.txt" can become "C:\do...\a.txt". Without a separator it cuts at the end like
// EndEllipsis.
void PathEllipsis(DtLine& line, FontInstance& font, int32_t limit, UINT format, int32_t extra, int tab) {
    if (line.Width() <= limit)
        return;
    std::size_t sep = line.text.find_last_of(u"\\/");
    if (sep == std::u16string::npos) {
        EndEllipsis(line, font, limit, false, format, extra, tab);
        return;
    }
    std::u16string tail = line.text.substr(sep);
    std::u16string head = line.text.substr(0, sep);
    // The cut may remove the marked character or shift its index, so the prefix underline is given
    // up.
    line.underline = -1;
    while (true) {
        std::u16string candidate = head + u"..." + tail;
        std::vector<int32_t> adv = LineAdvances(font, candidate, format, extra, tab);
        // An empty head is accepted whatever the width, which ends the loop. Each candidate is
        // measured afresh because tab widths depend on position.
        if (Sum(adv) <= limit || head.empty()) {
            line.text = candidate;
            line.adv = adv;
            break;
        }
        head.resize(base::PrevCodePoint(head, head.size()));
    }
    // The last path part alone may be too wide; the result is then cut at its end as well.
    if (line.Width() > limit)
        EndEllipsis(line, font, limit, false, format, extra, tab);
}

DtLayout Layout(FontInstance& font, std::u16string_view input, const RECT& r, UINT format, int32_t extra,
                int tab) {
    DtLayout out;
    const TEXTMETRICW& tm = font.Metrics();
    out.lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // The "&" prefix: removed, and the unit after it underlined.
    std::u16string text;
    std::vector<bool> marked;
    bool prefix = !(format & DT_NOPREFIX);
    for (std::size_t i = 0; i < input.size(); ++i) {
        char16_t c = input[i];
        // "&&" becomes one plain "&", and a single "&" at the very end is dropped. "&Save && Exit"
        // turns into "Save & Exit" with unit 0 marked.
        if (prefix && c == u'&') {
            if (i + 1 < input.size() && input[i + 1] == u'&') {
                text += u'&';
                marked.push_back(false);
                ++i;
                continue;
            }
            if (i + 1 < input.size()) {
                text += input[i + 1];
                // DT_HIDEPREFIX still removes the "&" but leaves the character unmarked.
                marked.push_back(!(format & DT_HIDEPREFIX));
                ++i;
            }
            continue;
        }
        text += c;
        marked.push_back(false);
    }
    // Paragraphs.
    std::vector<std::pair<std::size_t, std::size_t>> paras;
    // A single line is one paragraph, and line break characters stay in its text.
    if (format & DT_SINGLELINE) {
        paras.push_back({0, text.size()});
    } else {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                paras.push_back({start, i});
                // A CR followed by LF counts as one break: "a\r\nb" gives the ranges 0 to 1 and 3
                // to 4.
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
        }
        // Added even when empty, so text that ends in a line break gets an empty last line.
        paras.push_back({start, text.size()});
    }
    const int32_t limit = r.right - r.left;
    const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    std::size_t paraEnd = 0;
    // Builds a line from the range a to b of the prefix-free text, measuring tabs from the line's
    // own start. It reads paraEnd by reference, so that must be set for the paragraph before the
    // call.
    auto makeLine = [&](std::size_t a, std::size_t b) {
        DtLine line;
        line.start = a;
        line.paraEnd = paraEnd;
        line.text = text.substr(a, b - a);
        line.adv = LineAdvances(font, line.text, format, extra, tab);
        for (std::size_t k = a; k < b; ++k) {
            // A line has one underline slot, so only its first marked character is underlined.
            if (marked[k]) {
                line.underline = static_cast<int>(k - a);
                break;
            }
        }
        return line;
    };
    for (auto [a, b] : paras) {
        paraEnd = b;
        if (!wrap) {
            out.lines.push_back(makeLine(a, b));
            continue;
        }
        std::u16string_view para(text.data() + a, b - a);
        std::vector<int32_t> adv = LineAdvances(font, para, format, extra, tab);
        std::size_t lineStart = 0;
        // The loop below would produce nothing for an empty paragraph, yet a blank line must still
        // take up its height.
        if (para.empty()) {
            out.lines.push_back(makeLine(a, a));
            continue;
        }
        while (lineStart < para.size()) {
            int32_t w = 0;
            std::size_t i = lineStart;
            std::size_t lastBreak = std::u16string::npos; // break before this index
            std::size_t endOfLine = para.size();
            while (i < para.size()) {
                std::size_t cpStart = i;
                char32_t c = base::ReadCodePoint(para, i);
                int32_t cw = 0;
                for (std::size_t k = cpStart; k < i; ++k)
                    cw += adv[k];
                if (c == u' ') {
                    // Blanks never force a break; one may follow them.
                    w += cw;
                    lastBreak = i;
                    continue;
                }
                // The first code point of a line is accepted even if it is too wide, so every line
                // takes at least one and the loop moves on.
                if (w + cw > limit && cpStart > lineStart) {
                    if (IsWide(c)) {
                        endOfLine = cpStart; // CJK characters break anywhere
                    } else if (lastBreak != std::u16string::npos && lastBreak > lineStart) {
                        // Goes back to the last place a break was allowed. With advances of 10 and
                        // a limit of 50, "ab cde" overflows at "e" and breaks after the blank,
                        // giving "ab" and "cde".
                        endOfLine = lastBreak;
                    } else if (format & DT_EDITCONTROL) {
                        endOfLine = cpStart; // an edit control breaks a long word
                    } else {
                        // Otherwise a word longer than the line stays whole.
                        std::size_t j = i;
                        // The line runs over the limit up to the next blank or wide character.
                        while (j < para.size() && para[j] != u' ' && !IsWide(para[j]))
                            ++j;
                        endOfLine = j;
                    }
                    break;
                }
                w += cw;
                if (IsWide(c))
                    lastBreak = i; // a break may follow a wide character
            }
            // Blanks at the break go with the line and are not drawn.
            std::size_t drawEnd = endOfLine;
            // Blanks are trimmed only where the paragraph goes on; those at its very end stay and
            // count in the width.
            while (drawEnd > lineStart && para[drawEnd - 1] == u' ' && endOfLine < para.size())
                --drawEnd;
            out.lines.push_back(makeLine(a + lineStart, a + drawEnd));
            std::size_t next = endOfLine;
            while (next < para.size() && para[next] == u' ')
                ++next;
            // Guards against an endless loop should the break not have moved past the start of the
            // line.
            if (next == lineStart)
                next = lineStart + 1;
            lineStart = next;
        }
    }
    for (DtLine& line : out.lines) {
        // DT_PATH_ELLIPSIS wins when several ellipsis flags are set.
        if (format & DT_PATH_ELLIPSIS)
            PathEllipsis(line, font, limit, format, extra, tab);
        else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            EndEllipsis(line, font, limit, (format & DT_WORD_ELLIPSIS) != 0, format, extra, tab);
    }
    // Moved out only now, because makeLine reads text and marked by reference until the last line
    // is built.
    out.text = std::move(text);
    out.marked = std::move(marked);
    return out;
}

// The last line shown of a wrapped paragraph that goes on below the rectangle
// takes the rest of the paragraph and ends in "..." where it is cut.
void EllipsizeLastShownLine(DtLayout& layout, std::size_t index, FontInstance& font, int32_t limit,
                            UINT format, int32_t extra, int tab) {
    if (index + 1 >= layout.lines.size())
        return;
    DtLine& line = layout.lines[index];
    // No dots when the next line starts another paragraph: this one is already shown to its end.
    if (layout.lines[index + 1].paraEnd != line.paraEnd || line.paraEnd <= line.start)
        return;
    DtLine rest;
    rest.start = line.start;
    rest.paraEnd = line.paraEnd;
    // Taken again from the full text, since the line itself ends at its break and may already have
    // been shortened.
    rest.text = layout.text.substr(line.start, line.paraEnd - line.start);
    rest.adv = LineAdvances(font, rest.text, format, extra, tab);
    for (std::size_t k = line.start; k < line.paraEnd; ++k) {
        if (layout.marked[k]) {
            rest.underline = static_cast<int>(k - line.start);
            break;
        }
    }
    EndEllipsis(rest, font, limit, false, format, extra, tab);
    line = std::move(rest);
}

int DrawTextImpl(DcObject& d, std::u16string_view text, RECT* r, UINT format, int tabLength) {
    FontInstance& font = FontOf(d);
    // With DT_TABSTOP, bits 8 to 15 of the format carry the tab length: 0x0480 means a tab of 4
    // characters.
    int tab = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : tabLength;
    if (tab <= 0)
        tab = 8;
    // Those bits overlap flags such as DT_NOCLIP and DT_EXTERNALLEADING, so they are cleared after
    // the tab length is read and before any of these flags is tested.
    if (format & DT_TABSTOP)
        format &= ~0xFF00u;
    const int32_t lh =
        font.Metrics().tmHeight + ((format & DT_EXTERNALLEADING) ? font.Metrics().tmExternalLeading : 0);
    // Empty text returns 0. When measuring, the rectangle shrinks to no width, and only
    // DT_SINGLELINE keeps the height of a line.
    if (text.empty()) {
        if (format & DT_CALCRECT) {
            r->right = r->left;
            r->bottom = r->top + ((format & DT_SINGLELINE) ? lh : 0);
        }
        return 0;
    }
    DtLayout layout = Layout(font, text, *r, format, d.state.charExtra, tab);
    int32_t total = lh * static_cast<int32_t>(layout.lines.size());
    // Measuring changes only right and bottom and returns before anything is painted. Wrapping has
    // already used the width the caller passed in.
    if (format & DT_CALCRECT) {
        int32_t widest = 0;
        for (auto const& l : layout.lines)
            widest = std::max(widest, l.Width());
        r->right = r->left + widest;
        r->bottom = r->top + total;
        return total;
    }
    int32_t y = r->top;
    int result = total;
    // Vertical alignment applies to single lines only. The result then runs from the top of the
    // rectangle to the bottom of the text: height 40 and line height 16 centred give y 12 and
    // result 28.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = r->top + (r->bottom - r->top - lh) / 2;
        else if (format & DT_BOTTOM)
            y = r->bottom - lh;
        if (format & (DT_VCENTER | DT_BOTTOM))
            result = y - r->top + lh;
    }
    if ((format & DT_END_ELLIPSIS) && (format & DT_WORDBREAK) &&
        !(format & (DT_SINGLELINE | DT_PATH_ELLIPSIS))) {
        std::size_t lastShown = 0;
        for (std::size_t i = 1; i < layout.lines.size(); ++i) {
            int32_t ly = y + lh * static_cast<int32_t>(i);
            // A partly visible line counts as shown except in an edit control. With height 40 and
            // line height 16 the third line, from 32 to 48, is shown normally but not in an edit
            // control. The first line counts in any case.
            bool shown = (format & DT_EDITCONTROL) ? ly + lh <= r->bottom : ly < r->bottom;
            if (!shown && !(format & DT_NOCLIP))
                break;
            lastShown = i;
        }
        EllipsizeLastShownLine(layout, lastShown, font, r->right - r->left, format, d.state.charExtra, tab);
    }
    PaintText(d, [&](Painter& p) {
        if (!(format & DT_NOCLIP)) {
            // The rectangle is shifted by the painter's origin to match the clip, and it narrows a
            // clip already there rather than replacing it.
            Region clipR(r->Normalized().Offset(p.State().origin.x, p.State().origin.y));
            p.State().clip = p.State().clip ? p.State().clip->Intersect(clipR) : clipR;
        }
        int32_t ly = y;
        for (std::size_t i = 0; i < layout.lines.size(); ++i, ly += lh) {
            // An edit control shows no partial last line.
            if ((format & DT_EDITCONTROL) && i > 0 && ly + lh > r->bottom)
                break;
            if (ly >= r->bottom && !(format & DT_NOCLIP))
                break;
            const DtLine& line = layout.lines[i];
            int32_t w = line.Width();
            int32_t x = r->left;
            // A line wider than the rectangle gets an x left of it and overhangs on both sides.
            if (format & DT_CENTER)
                x = r->left + (r->right - r->left - w) / 2;
            else if (format & DT_RIGHT)
                x = r->right - w;
            if (format & DT_PREFIXONLY) {
                // Only the underline of the prefixed character.
                LOGFONTW plain = font.LogFont();
                // The font's own underline and strike-out would run along the whole width, so they
                // are cleared. DrawLine gets no text but still needs the advances to place the
                // prefix underline.
                plain.lfUnderline = plain.lfStrikeOut = 0;
                DrawLine(p, font, x, ly, std::u16string_view(), line.adv, font.Metrics().tmAscent, false,
                         d.state.textColor, d.state.bkColor, plain, line.underline);
                continue;
            }
            DrawLine(p, font, x, ly, line.text, line.adv, font.Metrics().tmAscent, d.state.bkMode == OPAQUE,
                     d.state.textColor, d.state.bkColor, font.LogFont(), line.underline);
        }
    });
    return result;
}

} // namespace

int DrawTextW(HDC dc, const WCHAR* text, int length, RECT* r, UINT format) {
    DcObject* d = LookupDc(dc);
    if (!d || !r || (!text && length != 0))
        return 0;
    std::u16string_view s = TextArg(text, length);
    // A call that only measures is not recorded. Otherwise the record is filled before drawing and
    // gets the returned height afterwards.
    Record* rec = (format & DT_CALCRECT) ? nullptr : BeginRecord(*d, RecordOp::DrawText);
    if (rec) {
        rec->rect = *r;
        rec->text = std::u16string(s);
        rec->rop = format;
    }
    // The layout works on a copy, so the caller's rectangle changes only for DT_CALCRECT.
    RECT work = CoordRect(*r);
    int h = DrawTextImpl(*d, s, &work, format, 8);
    if (format & DT_CALCRECT)
        *r = work;
    if (rec)
        rec->args = {h};
    return h;
}

int DrawTextA(HDC dc, const char* text, int length, RECT* r, UINT format) {
    if (!text && length != 0)
        return 0;
    std::string_view bytes = !text        ? std::string_view()
                             : length < 0 ? std::string_view(text)
                                          : std::string_view(text, static_cast<std::size_t>(length));
    // From here on the length is the converted UTF-16 count, so a negative length does not reach
    // DrawTextW.
    std::u16string s = base::GbkToUtf16(bytes);
    return DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), r, format);
}

int DrawTextExW(HDC dc, WCHAR* text, int length, RECT* r, UINT format, DRAWTEXTPARAMS* params) {
    if (!params)
        return DrawTextW(dc, text, length, r, format);
    DcObject* d = LookupDc(dc);
    if (!d || !r)
        return 0;
    std::u16string_view s = TextArg(text, length);
    RECT inner = CoordRect(*r);
    // The margins narrow the rectangle before layout, so wrapping, alignment and clipping all
    // respect them.
    inner.left += Coord(params->iLeftMargin);
    inner.right -= Coord(params->iRightMargin);
    // The tab length from params counts only without DT_TABSTOP, whose own bits take precedence in
    // DrawTextImpl.
    int h = DrawTextImpl(*d, s, &inner, format, params->iTabLength > 0 ? params->iTabLength : 8);
    if (format & DT_CALCRECT) {
        // The right margin is added back and left stays as given. With left 10, margins 5 and 3
        // and a widest line of 40, inner runs from 15 to 55 and right becomes 58.
        r->right = inner.right + params->iRightMargin;
        r->bottom = inner.bottom;
    }
    params->uiLengthDrawn = static_cast<UINT>(s.size());
    return h;
}

// --- measuring ---------------------------------------------------------------------------

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size) {
    DcObject* d = LookupDc(dc);
    if (!d || !size || length < 0 || (!text && length > 0))
        return FALSE;
    FontInstance& font = FontOf(*d);
    // Tabs are not expanded here, and the height is that of the font, so empty text measures 0
    // wide but still a full line high.
    std::u16string_view s = TextArg(text, length);
    *size = {Sum(UnitAdvances(font, s, d->state.charExtra)), font.Metrics().tmHeight};
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
    if (!text || length < 0)
        return FALSE;
    std::u16string s = base::GbkToUtf16(std::string_view(text, static_cast<std::size_t>(length)));
    return GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), size);
}

BOOL GetTextExtentExPointW(HDC dc, const WCHAR* text, int length, int maxExtent, INT* fit, INT* dx,
                           SIZE* size) {
    DcObject* d = LookupDc(dc);
    if (!d || length < 0 || (!text && length > 0))
        return FALSE;
    FontInstance& font = FontOf(*d);
    std::u16string_view s = TextArg(text, length);
    std::vector<int32_t> adv = UnitAdvances(font, s, d->state.charExtra);
    int32_t pos = 0;
    int count = 0;
    bool fitting = true;
    for (std::size_t i = 0; i < adv.size(); ++i) {
        // Running total, so dx receives the end position of each unit, not its width, and must
        // hold `length` entries.
        pos += adv[i];
        if (dx)
            dx[i] = pos;
        // Counting stops for good at the first unit past maxExtent, while dx and size still cover
        // the whole text. Advances 7, 8, 6 with a maximum of 16 give dx 7, 15, 21, a fit of 2 and
        // a width of 21.
        if (fitting && pos <= maxExtent)
            count = static_cast<int>(i + 1);
        else
            fitting = false;
    }
    if (fit)
        *fit = count;
    if (size)
        *size = {pos, font.Metrics().tmHeight};
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    DcObject* d = LookupDc(dc);
    if (!d || !metrics)
        return FALSE;
    *metrics = FontOf(*d).Metrics();
    return TRUE;
}

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
    DcObject* d = LookupDc(dc);
    // widths must hold last - first + 1 entries, as both ends are included.
    if (!d || !widths || last < first || last - first > 0x10FFFF)
        return FALSE;
    FontInstance& font = FontOf(*d);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = font.Advance(c);
    return TRUE;
}

int GetTextFaceW(HDC dc, int count, WCHAR* face) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return 0;
    std::u16string name = FaceName(FontOf(*d).LogFont());
    // A null buffer asks for the size needed, terminator included.
    if (!face)
        return static_cast<int>(name.size() + 1);
    if (count <= 0)
        return 0;
    // count includes the terminator: with count 5, "Arial" is stored as "Aria" and 5 is returned.
    std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(count - 1));
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), face);
    face[n] = 0;
    return static_cast<int>(n + 1);
}

int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW callback, LPARAM data, DWORD) {
    if (!LookupDc(dc) || !callback)
        return 0;
    // An empty name, or no font at all, lists every family; otherwise only the one that matches
    // without regard to case.
    std::u16string only = font ? FaceName(*font) : std::u16string();
    // Returned unchanged when no family matches, so 0 means either a refused call or a callback
    // that stopped the listing.
    int last = 1;
    for (const std::u16string& family : FontFamilies()) {
        if (!only.empty() && !base::EqualsNoCase(only, family))
            continue;
        ENUMLOGFONTEXW e{};
        // The UI font supplies the size and the other fields; only the face name and character set
        // are replaced for each family.
        e.elfLogFont = UIFont();
        SetFaceName(e.elfLogFont, family);
        e.elfLogFont.lfCharSet =
            font && font->lfCharSet != DEFAULT_CHARSET ? font->lfCharSet : GB2312_CHARSET;
        // Copies at most 63 units, leaving the zero from the initialisation as terminator.
        std::copy(family.begin(),
                  family.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(family.size(), 63)),
                  e.elfFullName);
        TEXTMETRICW tm = GetFontInstance(e.elfLogFont)->Metrics();
        last = callback(&e.elfLogFont, &tm, TRUETYPE_FONTTYPE, data);
        if (last == 0)
            break;
    }
    return last;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT) {
    // The icon title font is the one query answered. data must have room for a whole LOGFONTW, as
    // the size argument is ignored.
    if (action != SPI_GETICONTITLELOGFONT || !data)
        return FALSE;
    LOGFONTW f = UIFont();
    std::memcpy(data, &f, sizeof f);
    return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
    if (action != SPI_GETICONTITLELOGFONT || !data)
        return FALSE;
    // Same answer in the narrow form, so data must hold a LOGFONTA here.
    LOGFONTA f = ToLogFontA(UIFont());
    std::memcpy(data, &f, sizeof f);
    return TRUE;
}
