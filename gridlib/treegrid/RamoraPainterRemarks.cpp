// Remark and link elements: the short texts, drop arrows, "more" and "edit"
// buttons at the right end of a header, a node's tree cell or a cell, and the
// links of a node's bottom area. Each list is laid out from the right, drawn
// in the look of its state and recorded as rectangles for the hit tests.
#include <algorithm>
#include <vector>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/RamoraPainter.h"
#include "gridlib/treegrid/RamoraPainterDetail.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin {

using namespace paintdetail;

namespace {

constexpr int32_t Grey178 = RGB(178, 178, 178);

// The pieces of a list; an empty list has none.
std::vector<std::u16string> Pieces(std::u16string_view text, std::u16string_view separator) {
    // Zero pieces matter to the callers: the draw loops do not run, and the measured width, which
    // adds a gap for each piece, comes out as 0.
    if (text.empty())
        return {};
    return base::Split(text, separator);
}

// A missing field reads as empty text, so short entries need no length check by the caller.
std::u16string Field(const std::vector<std::u16string>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::u16string();
}

// The flag of an entry: its field `i`, or the remark when there is none.
std::u16string FlagOf(const std::vector<std::u16string>& fields, std::size_t i) {
    // Only a missing field falls back to the remark; one that is present but empty is returned
    // empty.
    return i < fields.size() ? fields[i] : Field(fields, 0);
}

// Upper and lower case are treated alike in the special flags.
bool Is(std::u16string_view flag, std::u16string_view special) {
    return base::EqualsNoCase(flag, special);
}

std::u16string RectText(const RECT& r) {
    return base::CStr(int64_t{r.left}) + u"," + base::CStr(int64_t{r.top}) + u"," +
           base::CStr(int64_t{r.right}) + u"," + base::CStr(int64_t{r.bottom});
}

// The rectangle with the element's own number, so that the hit tests name the
// element the hover state names even when elements before it were cut off.
std::u16string RectText(const RECT& r, std::size_t element) {
    // For example, element 3 at (10, 5, 60, 18) becomes "10,5,60,18,3".
    return RectText(r) + u"," + base::CStr(static_cast<int64_t>(element));
}

// Puts an item in front of a "|" list.
void Prepend(std::u16string& list, std::u16string_view item) {
    // The lists are drawn from the last entry to the first, so putting each item in front restores
    // their order: 3, 2, 1 is recorded as 1|2|3.
    list = list.empty() ? std::u16string(item) : std::u16string(item) + u"|" + list;
}

std::u16string Join(const std::vector<std::u16string>& items) {
    std::u16string out;
    // An empty item still gets its separator, which keeps the lists of rectangles, flags and texts
    // in step with one another.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += u"|";
        out += items[i];
    }
    return out;
}

// An element of w × h placed at the right edge r by the vertical alignment.
RECT Place(int32_t r, int32_t w, int32_t h, int32_t top, int32_t bottom, int16_t vertAlign) {
    // With r = 100, a 14 × 14 element, top 3 and bottom 24, the rectangle spans 86 to 100 across;
    // downwards it is 5 to 19 centred (1), 7 to 21 at the bottom (2) and 3 to 17 otherwise. The
    // first two keep 3 pixels free at the bottom.
    switch (vertAlign) {
    case 1:
        return RECT{r - w, base::CLng((top + bottom - 3 - h) / 2.0), r,
                    base::CLng((top + bottom - 3 + h) / 2.0)};
    case 2:
        return RECT{r - w, bottom - h - 3, r, bottom - 3};
    default:
        return RECT{r - w, top, r, top + h};
    }
}

// One entry of an element list: the flag and the enabled state stand in the
// fields given (region and cell lists 1 and 2, node lists 2 and 3).
struct Element {
    std::vector<std::u16string> fields;
    std::u16string remark, flag;
    bool enabled = true, more = false, edit = false, popdn = false;
};

Element ParseElement(std::u16string_view entry, std::size_t flagField, std::size_t enabledField) {
    Element e;
    e.fields = base::Split(entry, u"^");
    e.remark = Field(e.fields, 0);
    e.flag = FlagOf(e.fields, flagField);
    // Only a literal "0" disables an entry; a missing or empty field leaves it enabled. At most
    // one of the three special flags below can be set, as each compares the same flag with a
    // different word.
    e.enabled = Field(e.fields, enabledField) != u"0";
    e.more = Is(e.flag, u"{more}");
    e.edit = Is(e.flag, u"{edit}");
    e.popdn = Is(e.flag, u"{popdn}");
    return e;
}

// The size of an element: the special buttons' own, a drop arrow as high as
// a digit, a text its extent with the width capped (and `textExtra` added).
SIZE ElementSize(HDC dc, bool more, bool edit, bool popdn, std::u16string_view remark, int32_t maxWidth,
                 int32_t textExtra) {
    if (more)
        return SIZE{14, 14};
    if (edit)
        return SIZE{16, 16};
    // The height comes from the font selected on the DC, so the caller has to select its font
    // before asking for sizes.
    if (popdn)
        return SIZE{9, Extent(dc, u"8").cy};
    SIZE size = Extent(dc, remark);
    // The extra is added after the cap: with a maximum of 80 and 6 extra, a long text takes 86.
    size.cx = std::min<int32_t>(size.cx, maxWidth) + textExtra;
    return size;
}

GridPicture ThemeArrow() {
    const gdi::ThemeTraits& theme = Theme();
    // The two themes tested by their id come before the deep blue trait, so their own arrows win
    // should the trait hold for them too.
    if (theme.Is(ThemeId::Black))
        return GridPicture::ArrowDnBlack;
    if (theme.Is(ThemeId::Blue))
        return GridPicture::ArrowDnBlue;
    if (theme.deepBlue)
        return GridPicture::ArrowDnLead;
    return GridPicture::ArrowDnSilver;
}

} // namespace

// Measures without drawing, in the font selected now. The bottom area uses the result to align its
// links before it places them.
int32_t RamoraPainter::MeasureRemarkElements(std::u16string_view list, bool flat) {
    const std::vector<std::u16string> entries = Pieces(list, u"|");
    int32_t width = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->empty())
            continue;
        const std::vector<std::u16string> fields = base::Split(*it, u"^");
        const std::u16string flag = FlagOf(fields, 1);
        if (Is(flag, u"{more}"))
            width += Extent(dc_, u"{more}").cy;
        else if (Is(flag, u"{edit}"))
            width += 16;
        else
            width += Extent(dc_, Field(fields, 0)).cx;
        if (flat)
            width += 4;
    }
    // Six pixels of gap go with each entry, the first included: texts of 30 and 20 pixels give 62.
    return width + 6 * static_cast<int32_t>(entries.size());
}

// Returns the x left of the last element placed, from which the caller can tell the room that
// remains; with an empty list that is rightX - 3. Sizes depend on the font selected on the DC.
// With `hidden` set nothing is drawn, but the rectangles and the result are the same.
int32_t RamoraPainter::DrawRemarkElements(int32_t keyIndex, int32_t row, int32_t col,
                                          std::u16string_view list, int16_t vertAlign, int32_t normalColour,
                                          int32_t dimColour, int32_t rightX, int32_t topY, int32_t leftX,
                                          int32_t bottomY, std::u16string& rects, bool hidden, bool flat) {
    using namespace mdlThemeColor;
    rects.clear();
    int32_t r = rightX - 3;
    const int32_t top = flat ? topY : topY + 3;
    const UINT textFlags = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    const CellRemarkHover& hover = g_.paint_.CellRemark;
    const std::vector<std::u16string> entries = Pieces(list, u"|");
    // Counts down from the last entry, which stands furthest right. Testing before the decrement
    // keeps the unsigned index from wrapping on an empty list.
    for (std::size_t n = entries.size(); n-- > 0;) {
        const Element el = ParseElement(entries[n], 1, 2);
        const std::u16string& remark = el.remark;
        const bool enabled = el.enabled, more = el.more, edit = el.edit, popdn = el.popdn;
        const SIZE size = ElementSize(dc_, more, edit, popdn, remark, g_.RemarkTextMaxWidth(), 0);
        RECT e = Place(r, size.cx, size.cy, top, bottomY, vertAlign);
        // Padding to the left of a flat element, the same 4 pixels that MeasureRemarkElements
        // adds.
        if (flat)
            e.left -= 4;
        bool last = n == 0;
        // An element that would pass the left limit is cut at it, still drawn and recorded, and
        // ends the list. If the third of five entries is cut, the record holds elements 3 to 5 and
        // the first two get no rectangle.
        if (e.left < leftX) {
            e.left = leftX;
            last = true;
        }
        if (!hidden) {
            // Element numbers count from 1, hence n + 1, the same number that is written into the
            // rectangle below.
            const bool underMouse = hover.NodesKeyIndex == keyIndex && hover.Row == row && hover.Col == col &&
                                    hover.Element == static_cast<int32_t>(n + 1);
            if (flat) {
                // The box takes in one column left of the element, and the next element ends
                // exactly there, so flat boxes join without a gap.
                const RECT box{e.left - 1, e.top, e.right, e.bottom + 1};
                FillSolid(box, underMouse ? ScaleColor(GlobalDarkColor, 218) : GlobalDarkColor);
                const int32_t dots = ScaleColor(GlobalBorderColor, 196);
                DrawSplitterVertLine(dots, box.left, box.top, box.bottom - 1);
                DrawSplitterHorzLine(dots, box.bottom - 1, box.left, box.right - 1);
            }
            if (more) {
                DrawThreeBarGlyph(e, underMouse ? Red : dimColour);
            } else if (edit) {
                DrawPicture(underMouse ? GridPicture::EditOver : GridPicture::EditNormal, e.left, e.top, 16,
                            16);
            } else if (popdn) {
                DrawPicture(underMouse ? GridPicture::ArrowDnOver : ThemeArrow(), e.left + 3,
                            base::CLng((e.top + e.bottom) / 2.0 - 2), 5, 3);
                DrawSplitterVertLine(GlobalForeColor, e.left - 1, e.top + 4, e.bottom - 5);
            } else {
                // The disabled look wins over the hover look, so a disabled text does not turn red
                // under the mouse.
                const int32_t colour = !enabled ? dimColour : underMouse ? Red : normalColour;
                SetTextColor(dc_, static_cast<COLORREF>(colour));
                Text(dc_, remark, e, textFlags);
                if (!flat)
                    scrollpaint::Line(dc_, e.left, e.bottom + 1, e.right, e.bottom + 1, colour);
            }
        }
        Prepend(rects, RectText(e, n + 1));
        // One pixel between flat elements, which is the column of their dividing line, and six
        // between the others.
        r = flat ? e.left - 1 : e.left - 6;
        if (last)
            break;
    }
    return r;
}

// Lays out the remarks from rightX towards the left, stores their rectangles in the node and
// returns the x left of the last one, or rightX + 1 when there are none. Unlike DrawRemarkElements
// it has no left limit, so all entries are placed.
int32_t RamoraPainter::DrawNodeRemarks(SuperNodes& nodes, int32_t node, int16_t vertAlign, int32_t rightX,
                                       int32_t topY, int32_t bottomY, bool drawBackColor, bool nodeSelected,
                                       bool nodeButtonDrawn, bool splitterLine) {
    using namespace mdlThemeColor;
    LOGFONTA lf = Styled(g_.paint_.LogFont, false, false, nodes.Node_FormattedRemarksTextUnderline(node));
    lf.lfStrikeOut = 0;
    // Has to be selected before the loop, since the sizes of the elements are measured with it.
    ScopedFont font(dc_, lf);
    // The deep blue test comes first, so in those themes a selected node gets the same background
    // as the others.
    const int32_t back = Theme().deepBlue ? ShiftColorXP(GlobalLightColor, 48)
                         : nodeSelected   ? ScaleColor(GlobalLightColor, 218)
                                          : GlobalLightColor;
    const int32_t splitter = ScaleColor(GlobalBorderColor, 198);
    const int32_t grey = Theme().Is(ThemeId::Black) ? RGB(118, 118, 118) : Grey168;
    const bool disabled = nodes.Node_Disabled(node);
    const bool lines = nodes.GridLines() && splitterLine;
    const NodeRemarkHover& hover = g_.paint_.NodeRemark;
    int32_t r = rightX + 1;
    const int32_t top = topY + 1;
    std::u16string rects;
    RECT lastRect{};
    bool lastPopdn = false, any = false;
    const std::vector<std::u16string> entries = Pieces(nodes.Node_FormattedRemarksText(node), u"|");
    for (std::size_t n = entries.size(); n-- > 0;) {
        const Element el = ParseElement(entries[n], 2, 3);
        const std::u16string& remark = el.remark;
        const bool enabled = el.enabled, more = el.more, edit = el.edit, popdn = el.popdn;
        // The second field asks for a drop arrow after a text.
        const bool textArrow = !more && !edit && !popdn && el.fields.size() > 1 && el.fields[1] != u"0";
        const SIZE size = ElementSize(dc_, more, edit, popdn, remark, g_.RemarkTextMaxWidth(), 6);
        RECT e = Place(r, size.cx, size.cy, top, bottomY, vertAlign);
        // Room for the arrow is made by moving the text left. A 40 pixel element ending at 101 has
        // its text at 53 to 93 and the arrow at 93; the right edge is put back to 101 further
        // down, so the recorded rectangle covers both.
        const int32_t arrowRoom = textArrow ? 8 : 0;
        e.left -= arrowRoom;
        e.right -= arrowRoom;
        const bool named = hover.NodesKeyIndex == nodes.KeyIndex() && hover.NodeIndex == node &&
                           hover.Element == static_cast<int32_t>(n + 1);
        // The background goes down before the text and arrow that lie on it. Hover state 1 or 2
        // takes the place of the plain background, which is painted only on request; disabled
        // entries and the two picture buttons get neither.
        if (enabled && !more && !edit) {
            if (named && (hover.State == 1 || hover.State == 2))
                FillSolid(RECT{e.left, e.top - 1, e.right + arrowRoom, e.bottom},
                          ScaleColor(GlobalDarkColor, hover.State == 1 ? 218 : 168));
            else if (drawBackColor)
                FillSolid(RECT{e.left - 1, e.top - 1, e.right + arrowRoom, e.bottom + 1}, back);
        }
        if (more) {
            // A disabled node keeps its glyph grey even under the mouse.
            DrawThreeBarGlyph(e, disabled ? grey : named ? Red : Grey178);
        } else if (edit) {
            DrawPicture(named ? GridPicture::EditOver : GridPicture::EditNormal, e.left, e.top, 16, 16);
        } else if (!popdn) {
            SetTextColor(dc_, static_cast<COLORREF>(enabled && !disabled ? GlobalForeColor : grey));
            Text(dc_, remark, e, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
        if (popdn || textArrow)
            DrawPicture(ThemeArrow(), popdn ? e.left + 2 : e.right, base::CLng((e.top + e.bottom) / 2.0 - 2),
                        5, 3);
        if (popdn)
            DrawSplitterVertLine(splitter, e.left - 1, e.top + 4, e.bottom - 5);
        else if (lines)
            DrawSplitterVertLine(splitter, e.left - 1, e.top, e.bottom - 1);
        e.right += arrowRoom;
        Prepend(rects, RectText(e, n + 1));
        r = e.left - 1;
        // Entries run from right to left, so after the loop this is the leftmost element; the
        // closing lines take their height from it.
        lastRect = e;
        lastPopdn = popdn;
        any = true;
    }
    if (any && lines) {
        // The line at the right edge is needed only where the node's button follows, and is left
        // out when the leftmost element is a drop arrow.
        if (!lastPopdn && nodeButtonDrawn)
            DrawSplitterVertLine(splitter, rightX, lastRect.top, lastRect.bottom - 1);
        DrawSplitterHorzLine(splitter, lastRect.bottom, r, rightX);
    }
    // Stored even when empty, so that rectangles from an earlier drawing do not linger.
    nodes.SetNode_FormattedRemarksRects(node, rects);
    return r;
}

void RamoraPainter::DrawNodeBottomElements(SuperNodes& nodes, int32_t node, int32_t leftX, int32_t rightX,
                                           int32_t rowBottom, int32_t areaHeight, bool linksShown,
                                           int16_t vertAlign, bool highlighted) {
    // Cleared before the early return below, so a node without a bottom area keeps no links from
    // an earlier drawing that a hit test could still find.
    nodes.SetNode_BottomRemarksRects(node, {});
    nodes.SetNode_BottomRemarksFlags(node, {});
    nodes.SetNode_BottomRemarksTexts(node, {});
    const std::u16string elements = nodes.Node_BottomElements(node);
    if (areaHeight < 1 || elements.empty())
        return;
    // With rowBottom 100 and areaHeight 20 the area spans 81 to 99 and the band for texts 83 to
    // 98.
    const RECT area{leftX, rowBottom - areaHeight + 1, rightX, rowBottom - 1};
    const int32_t bandTop = area.top + 2, bandBottom = area.bottom - 1;
    LOGFONTA lf = Styled(g_.paint_.LogFont, false, false, false);
    lf.lfStrikeOut = 0;
    ScopedFont font(dc_, lf);
    // DrawText honours the centre and bottom flags only together with DT_SINGLELINE, which both
    // uses below add.
    const UINT vertical = vertAlign == 1 ? DT_VCENTER : vertAlign == 2 ? DT_BOTTOM : DT_TOP;
    const BottomLinkHover& hover = g_.paint_.BottomLink;
    const bool hoverHere = hover.NodesKeyIndex == nodes.KeyIndex() && hover.NodeIndex == node && hover.Hover;
    const double fx = g_.GetFactorX();
    // Later entries in front of earlier ones, each entry's links in their own order.
    std::vector<std::u16string> rects, flags, texts;
    for (const std::u16string& entry : base::Split(elements, u"||")) {
        // Fields are offset, width, description, links and alignment, as in
        // "10!100!Note!Open^k|{more}!2".
        const std::vector<std::u16string> fields = base::Split(entry, u"!");
        const int32_t offset = static_cast<int32_t>(base::Val(Field(fields, 0)));
        const int32_t width = static_cast<int32_t>(base::Val(Field(fields, 1)));
        const std::u16string description = Field(fields, 2);
        const std::u16string links = Field(fields, 3);
        const int32_t alignment = static_cast<int32_t>(base::Val(Field(fields, 4)));
        // Offsets and widths are scaled by the grid's horizontal factor: at 1.5, offset 10 and
        // width 100 give 15 to 165 from the left of the area. A width of 0 or none reaches to
        // rightX, which is also the limit for the others.
        int32_t left = base::CLng(fx * offset) + area.left;
        int32_t right = width > 0 ? base::CLng(fx * (offset + width)) + area.left : rightX;
        right = std::min(right, rightX);
        if (!description.empty()) {
            int32_t colour = nodes.Node_BottomDescriptionTextColor(node);
            if (highlighted && g_.UseDefinedHighLightColor())
                colour = g_.DefinedHighLightForeColor();
            else if (colour < 0)
                colour = Grey178;
            SetTextColor(dc_, static_cast<COLORREF>(colour));
            Text(dc_, description, RECT{left, bandTop, right, bandBottom}, DT_SINGLELINE | vertical);
            // The links start after the description, so this also moves the limit at which they
            // are cut.
            left += Extent(dc_, description).cx + 6;
        }
        const int32_t measured = MeasureRemarkElements(links, false);
        // R0 is the right edge of the last link, as the links are placed from right to left. With
        // left 0, right 200 and a measured width of 62 it is 131 when centred (1), 200 at the
        // right (2) and 62 otherwise.
        int32_t R0 = alignment == 1   ? base::CLng((left + right + measured) / 2.0)
                     : alignment == 2 ? right
                                      : left + measured;
        R0 = std::min(R0, right);
        // The description is already drawn here, so an entry whose links are not shown still has
        // its text but records nothing to hit.
        if (!linksShown || links.empty())
            continue;
        const std::vector<std::u16string> list = Pieces(links, u"|");
        std::vector<std::u16string> entryRects, entryFlags, entryTexts;
        for (std::size_t n = list.size(); n-- > 0;) {
            if (list[n].empty())
                continue;
            const std::vector<std::u16string> linkFields = base::Split(list[n], u"^");
            const std::u16string remark = Field(linkFields, 0);
            const std::u16string flag = FlagOf(linkFields, 1);
            // The hover state names a link by its flag and not by a number, so links of this node
            // that share a flag light up together.
            const bool lit = hoverHere && base::EqualsNoCase(hover.RemarkFlag, flag);
            const int32_t colour = lit ? Red : Grey178;
            RECT e{};
            bool cut = false;
            if (Is(flag, u"{edit}") || Is(flag, u"{more}")) {
                const int32_t s = Is(flag, u"{edit}") ? 16 : 14;
                e = vertAlign == 1   ? RECT{R0 - s, base::CLng((bandTop + bandBottom - s) / 2.0), R0,
                                          base::CLng((bandTop + bandBottom + s) / 2.0)}
                    : vertAlign == 2 ? RECT{R0 - s, bandBottom - s, R0, bandBottom}
                                     : RECT{R0 - s, bandTop, R0, bandTop + s};
                // The link that reaches the left limit is shortened and becomes the last of its
                // entry; the entries after this one are still drawn.
                if (e.left < left) {
                    e.left = left;
                    cut = true;
                }
                if (Is(flag, u"{edit}"))
                    DrawPicture(lit ? GridPicture::EditOver : GridPicture::EditNormal, e.left, e.top, 16, 16);
                else
                    DrawThreeBarGlyph(e, colour);
            } else {
                const SIZE size = Extent(dc_, remark);
                e = RECT{R0 - size.cx, base::CLng((bandTop + bandBottom - 2 - size.cy) / 2.0), R0,
                         base::CLng((bandTop + bandBottom - 2 + size.cy) / 2.0)};
                if (e.left < left) {
                    e.left = left;
                    cut = true;
                }
                SetTextColor(dc_, static_cast<COLORREF>(colour));
                Text(dc_, remark, e, DT_SINGLELINE | DT_CENTER | vertical);
                scrollpaint::Line(dc_, e.left, e.bottom, e.right, e.bottom, colour);
            }
            // The three lists must grow together: the same position in each describes one link,
            // and putting items in front restores the order in which the links were given.
            entryRects.insert(entryRects.begin(), RectText(e));
            entryFlags.insert(entryFlags.begin(), flag);
            entryTexts.insert(entryTexts.begin(), remark);
            // The 6 pixels match the gap per entry in MeasureRemarkElements. Links of 30 and 20
            // pixels with R0 at 62 stand at 42 to 62 and 6 to 36.
            R0 = e.left - 6;
            if (cut)
                break;
        }
        // Whole entries go in front while their links keep their order: a first entry with a1 and
        // a2 and a second with b1 are stored as b1|a1|a2.
        rects.insert(rects.begin(), entryRects.begin(), entryRects.end());
        flags.insert(flags.begin(), entryFlags.begin(), entryFlags.end());
        texts.insert(texts.begin(), entryTexts.begin(), entryTexts.end());
    }
    nodes.SetNode_BottomRemarksRects(node, Join(rects));
    nodes.SetNode_BottomRemarksFlags(node, Join(flags));
    nodes.SetNode_BottomRemarksTexts(node, Join(texts));
}

} // namespace tavorin
