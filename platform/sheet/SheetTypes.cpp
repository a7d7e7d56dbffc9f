/*
 * Gives calls, values and areas a readable text form, cleans worksheet names and converts between
 * rectangles of cells and A1 references. The functions share no state, and each result depends on
 * the arguments alone. Writing a reference goes through the column letters, while reading one
 * parses a corner at a time and then puts the corners in order. The two directions aren't full
 * inverses: the forms written for whole rows, whole columns and the whole sheet are refused by the
 * parser.
 */
#include "platform/sheet/SheetTypes.h"

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace sheet {

std::u16string MemberName(const RangeCall& call) {
    // The index is printed as it stands, with no check that it is one of the border indexes.
    auto border = [&](const char16_t* member) {
        return u"Borders(" + base::CStr(int64_t(call.Index)) + u")." + member;
    };
    switch (call.Member) {
    case RangeMember::Value:
        return u"Value";
    case RangeMember::NumberFormatLocal:
        return u"NumberFormatLocal";
    case RangeMember::ColumnWidth:
        return u"ColumnWidth";
    case RangeMember::RowHeight:
        return u"RowHeight";
    case RangeMember::FontName:
        return u"Font.Name";
    case RangeMember::FontSize:
        return u"Font.Size";
    case RangeMember::FontBold:
        return u"Font.Bold";
    case RangeMember::FontItalic:
        return u"Font.Italic";
    case RangeMember::FontUnderline:
        return u"Font.Underline";
    case RangeMember::FontStrikethrough:
        return u"Font.Strikethrough";
    case RangeMember::FontColor:
        return u"Font.Color";
    case RangeMember::HorizontalAlignment:
        return u"HorizontalAlignment";
    case RangeMember::VerticalAlignment:
        return u"VerticalAlignment";
    case RangeMember::ShrinkToFit:
        return u"ShrinkToFit";
    case RangeMember::WrapText:
        return u"WrapText";
    case RangeMember::Merge:
        return u"Merge";
    case RangeMember::Select:
        return u"Select";
    case RangeMember::InsertIndent:
        return u"InsertIndent";
    case RangeMember::Group:
        return u"Group";
    case RangeMember::BorderLineStyle:
        return border(u"LineStyle");
    case RangeMember::BorderWeight:
        return border(u"Weight");
    case RangeMember::BorderColor:
        return border(u"Color");
    }
    // Reached only by a value outside the enumeration, since every enumerator returns above. With
    // no default label, compilers can warn when a new member lacks its case.
    return u"?";
}

std::u16string MemberName(PageSetupMember member) {
    switch (member) {
    case PageSetupMember::PrintArea:
        return u"PageSetup.PrintArea";
    case PageSetupMember::HeaderMargin:
        return u"PageSetup.HeaderMargin";
    case PageSetupMember::FooterMargin:
        return u"PageSetup.FooterMargin";
    case PageSetupMember::LeftMargin:
        return u"PageSetup.LeftMargin";
    case PageSetupMember::RightMargin:
        return u"PageSetup.RightMargin";
    case PageSetupMember::TopMargin:
        return u"PageSetup.TopMargin";
    case PageSetupMember::BottomMargin:
        return u"PageSetup.BottomMargin";
    case PageSetupMember::CenterHorizontally:
        return u"PageSetup.CenterHorizontally";
    case PageSetupMember::CenterVertically:
        return u"PageSetup.CenterVertically";
    case PageSetupMember::PaperSize:
        return u"PageSetup.PaperSize";
    case PageSetupMember::Orientation:
        return u"PageSetup.Orientation";
    }
    return u"?";
}

std::u16string DescribeValue(const CallValue& value) {
    // Each alternative has its own overload because the simple types convert to one another:
    // without the bool one, a bool would be promoted to int32_t and no longer read True or False.
    struct Visitor {
        std::u16string operator()(std::monostate) const { return {}; }
        std::u16string operator()(bool b) const { return b ? u"True" : u"False"; }
        std::u16string operator()(int32_t n) const { return base::CStr(int64_t(n)); }
        std::u16string operator()(double d) const { return base::CStr(d); }
        std::u16string operator()(const std::u16string& s) const { return u"\"" + s + u"\""; }
        std::u16string operator()(const Array2D& a) const {
            // Lines may differ in length, so the longest gives the width: lines of 2 and 3 fields
            // read {2 x 3}, an array without lines {0 x 0}.
            std::size_t width = 0;
            for (const auto& line : a) {
                width = std::max(width, line.size());
            }
            return u"{" + base::CStr(int64_t(a.size())) + u" x " + base::CStr(int64_t(width)) + u"}";
        }
    };
    return std::visit(Visitor{}, value);
}

std::u16string CleanSheetName(std::u16string_view name) {
    std::u16string out;
    out.reserve(name.size());
    for (char16_t c : name) {
        if (std::u16string_view(u":/\\?*[]").find(c) == std::u16string_view::npos) {
            out.push_back(c);
        }
    }
    // The limit applies to what is left after the removal, so a name of 33 units that loses two
    // stays whole. A name made only of removed characters comes out empty.
    if (out.size() > MaxSheetNameLength) {
        // Never keep half of a surrogate pair.
        out.resize(base::CodePointStart(out, MaxSheetNameLength));
    }
    return out;
}

std::u16string ColumnLetters(int32_t column) {
    if (column < 1 || column > MaxColumns) {
        return {};
    }
    std::u16string letters;
    // The letters have no zero digit, so one is taken off before each division. For 28, 27 % 26 =
    // 1 gives B and 27 / 26 = 1 leaves 1, which gives A: "AB".
    while (column > 0) {
        int32_t digit = (column - 1) % 26;
        letters.insert(letters.begin(), char16_t(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

std::u16string AreaReference(const Area& area) {
    auto num = [](int32_t n) { return base::CStr(int64_t(n)); };
    // Must come first, as the whole sheet also passes both tests below and would otherwise read
    // "A:XFD".
    if (area.WholeSheet()) {
        return u"Cells";
    }
    if (area.WholeColumns()) {
        return ColumnLetters(area.Col1) + u":" + ColumnLetters(area.Col2);
    }
    if (area.WholeRows()) {
        return num(area.Row1) + u":" + num(area.Row2);
    }
    std::u16string first = ColumnLetters(area.Col1) + num(area.Row1);
    if (area.Row1 == area.Row2 && area.Col1 == area.Col2) {
        return first;
    }
    return first + u":" + ColumnLetters(area.Col2) + num(area.Row2);
}

namespace {

// One "$A$1" cell at `pos`; advances `pos`.
bool ParseCell(std::u16string_view text, std::size_t& pos, int32_t& row, int32_t& col) {
    // Each dollar is optional on its own, so "$A1" and "A$1" both pass. On failure `pos` may
    // already have moved, but `row` and `col` are untouched.
    if (pos < text.size() && text[pos] == u'$') {
        ++pos;
    }
    int64_t c = 0;
    std::size_t letters = 0;
    // Four letters are already too many, as "AAAA" is 18279, so the bound keeps `c` small and the
    // range check below refuses them.
    while (pos < text.size() && letters < 4) {
        char16_t ch = base::ToUpper(text[pos]);
        if (ch < u'A' || ch > u'Z') {
            break;
        }
        // The reverse of ColumnLetters: "AB" gives 1, then 1 * 26 + 2 = 28.
        c = c * 26 + (ch - u'A' + 1);
        ++pos;
        ++letters;
    }
    if (letters == 0 || c > MaxColumns) {
        return false;
    }
    if (pos < text.size() && text[pos] == u'$') {
        ++pos;
    }
    int64_t r = 0;
    std::size_t digits = 0;
    // Stops after eight digits, which keeps `r` small. A ninth digit stays unread and makes
    // ParseAreaReference fail, as it is neither a colon nor the end. Leading zeros are accepted.
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && digits < 8) {
        r = r * 10 + (text[pos] - u'0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || r < 1 || r > MaxRows) {
        return false;
    }
    row = int32_t(r);
    col = int32_t(c);
    return true;
}

} // namespace

bool ParseAreaReference(std::u16string_view text, Area& area) {
    std::size_t pos = 0;
    int32_t r1 = 0, c1 = 0;
    if (!ParseCell(text, pos, r1, c1)) {
        return false;
    }
    // A lone cell is its own opposite corner, so "B3" becomes an area of one cell.
    int32_t r2 = r1, c2 = c1;
    if (pos < text.size()) {
        if (text[pos] != u':') {
            return false;
        }
        ++pos;
        // The whole text must be used up, so a list such as "A1:B2,C3" is refused and has to be
        // split at the commas beforehand.
        if (!ParseCell(text, pos, r2, c2) || pos != text.size()) {
            return false;
        }
    }
    // The corners may come in either order: "C1:A4" gives rows 1 to 4 and columns 1 to 3. Area's
    // CellCount, Contains and Overlaps rely on the first row and column not exceeding the last.
    // `area` is written only here, so a failed parse leaves it as it was.
    area = Area{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

} // namespace sheet
