// Columns: display order, the frozen part, the layout of `Left` and the total
// widths, setting a column, list items, fitting widths to texts, region
// widths, lookups by key with the cell access built on them, and adding,
// inserting and deleting columns with their cells, header cells and ranges.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin {

// Keeps the columns of a grid store and the layout derived from them. Column, cell and header-cell
// tables are indexed from 1, with 0 standing for the tree column, so a lookup result of 0 also
// means no such column. Adding, inserting and deleting go through one rebuild that renumbers the
// three tables together, while the header ranges are shifted or clipped beside it. Widths and
// visibility feed the layout pass, which must run again after they change, because left edges,
// totals and the frozen width are stored rather than computed on demand.
void SuperNodes::RecalcColsLayout() {
    // The frozen part, visible columns only, never beyond Cols.
    auto visibleWidth = [this](int32_t c) {
        // Out-of-range and hidden columns count as zero, so the sums below need no further tests.
        return c >= 1 && c <= columns_.Count && columns_.Records[c].Visible ? columns_.Records[c].Width : 0;
    };
    int32_t tree = GetVisibleTreeWidth();
    int32_t fixedIndex = FixedColIndex();
    int32_t frozen = 0;
    // A negative index freezes nothing. Otherwise the sum follows the display order, which is the
    // columns up to Splitted, then the tree, then the rest.
    if (fixedIndex < 0) {
        frozen = 0;
    } else if (columns_.Splitted == 0) {
        frozen = tree;
        for (int32_t c = 1; c <= std::min(fixedIndex, columns_.Count); ++c)
            frozen += visibleWidth(c);
    } else if (fixedIndex == 0) {
        // With a split and index 0, the tree is the last frozen item, so all the columns displayed
        // ahead of it are frozen too.
        frozen = tree;
        for (int32_t c = 1; c <= std::min(columns_.Splitted, columns_.Count); ++c)
            frozen += visibleWidth(c);
    } else {
        // The tree joins only when the frozen part reaches past the split. With Splitted 1, a tree
        // of 100 and widths 50, 60 and 70, index 1 gives 50 and index 2 gives 50 + 100 + 60 = 210,
        // which is where column 3 begins.
        for (int32_t c = 1; c <= std::min({columns_.Splitted, fixedIndex, columns_.Count}); ++c)
            frozen += visibleWidth(c);
        if (fixedIndex > columns_.Splitted) {
            frozen += tree;
            for (int32_t c = columns_.Splitted + 1; c <= std::min(fixedIndex, columns_.Count); ++c)
                frozen += visibleWidth(c);
        }
    }
    columns_.FrozenWidth = frozen;

    int32_t sum = 0;
    for (int32_t c = 1; c <= columns_.Splitted && c <= columns_.Count; ++c) {
        if (columns_.Records[c].Visible) {
            columns_.Records[c].Left = sum;
            sum += columns_.Records[c].Width;
        } else {
            // Hidden columns get a marker instead of a position, and they add nothing to the
            // running sum.
            columns_.Records[c].Left = HiddenColumnLeft;
        }
    }
    // The run starts at the tree width because the tree is displayed between the two groups. With
    // Splitted 1, a tree of 100 and widths 50, 60 and 70, the left edges are 0, 150 and 210.
    int32_t run = tree;
    for (int32_t c = std::max(columns_.Splitted + 1, 1); c <= columns_.Count; ++c) {
        if (columns_.Records[c].Visible) {
            columns_.Records[c].Left = sum + run;
            run += columns_.Records[c].Width;
        } else {
            columns_.Records[c].Left = HiddenColumnLeft;
        }
    }
    SetAllColsWidthBeforeSplit(sum);
    // The tree is taken out again, so the stored total covers columns only: 230 - 100 = 130 for
    // the widths 60 and 70.
    SetAllColsWidthAfterSplit(run - tree);
}

void SuperNodes::RecalcLayout() {
    RecalcColsLayout();
    RecalcHeaderRowsLayout();
}

// Overwrites the column's settings, gives its text to each header row, then refreshes the layout.
// The result is 0 both for a rejected index and after a successful call, so it can't be used to
// detect failure.
int32_t SuperNodes::SetCol(int32_t lCol, const Str& Key, const Str& Text, int32_t Width, int32_t MinWidth,
                           int32_t ColType, int32_t Alignment, int32_t EditType, bool ShowButton,
                           bool Visible, int32_t maxLength, int32_t BackColorBK,
                           bool FocusRectCornerDraggingRefused, bool NoVertGridLine, int16_t WordBreak) {
    if (lCol < 1 || lCol > columns_.Count)
        return 0;
    ColumnRecord& c = columns_.Records[lCol];
    c.Key = Key;
    c.Text = Text;
    c.Width = Width;
    // The smallest allowed width never drops below 240, whatever the caller passes.
    c.MinWidth = std::max(MinWidth, 240);
    c.ColType = ColType;
    c.Alignment = Alignment;
    c.EditType = EditType;
    c.ShowButton = ShowButton;
    c.Visible = Visible;
    c.MaxLength = maxLength;
    c.BackColorBG = BackColorBK;
    c.FocusRectCornerDraggingRefused = FocusRectCornerDraggingRefused;
    c.NoVertGridLine = NoVertGridLine;
    c.WordBreak = WordBreak;
    // These two are not parameters. Each call puts them back to their defaults, so a custom
    // divider has to be set after SetCol, not before.
    c.AutoPopupDropDownWindow = true;
    c.SubTextsDividerSymbol.assign(1, u'|');
    for (int32_t r = 1; r <= header_.RowsCount; ++r)
        if (HeaderCellRecord* h = header_.Cells.At(r, lCol))
            h->Text = Text;
    // Must come before the region update below, which reads the column totals that this call
    // stores.
    RecalcColsLayout();
    if (KeyIndex() > 0) {
        if (auto control = Control()) {
            float fx = control->GetFactorX();
            // Dividing by the factor turns 20 pixels into the units of the column widths; a factor
            // of 0.5 gives 40. A zero factor drops the margin instead of dividing by zero.
            int32_t px = fx != 0 ? base::CLng(20.0 / fx) : 0;
            control->UpdateSubNodesRegionsMaxRight(regionPlace_.OriginX + TreeWidth() +
                                                   AllColsWidthAfterSplit() + AllColsWidthBeforeSplit() +
                                                   FixedColWidth() + px);
        }
    }
    return 0;
}

namespace {
std::vector<Str> ListItems(const ColumnRecord& c) {
    // A column without a divider of its own falls back to the bar, so the split always has a
    // separator to work with.
    Str divider = c.SubTextsDividerSymbol.empty() ? Str(u"|") : c.SubTextsDividerSymbol;
    return base::Split(c.SubTexts, divider);
}
} // namespace

// The list index counts from 0: with the items "A|B|C", index 1 gives "B". A bad column, an empty
// list or an index outside it gives an empty text, which can't be told apart from an item that is
// itself empty.
Str SuperNodes::GetColListTextByListIndex(int32_t lCol, int16_t iListIndex) const {
    const ColumnRecord* c = ColumnAt(lCol);
    if (!c || lCol < 1 || c->SubTexts.empty() || iListIndex < 0)
        return {};
    std::vector<Str> items = ListItems(*c);
    return iListIndex < static_cast<int32_t>(items.size()) ? items[iListIndex] : Str{};
}

// Compares in upper case on both sides, so letter case doesn't matter, and the first of several
// equal items wins. The result is -1 when nothing matches.
int16_t SuperNodes::GetColListIndexByListText(int32_t lCol, const Str& sListText) const {
    const ColumnRecord* c = ColumnAt(lCol);
    if (!c || lCol < 1 || c->SubTexts.empty())
        return -1;
    std::vector<Str> items = ListItems(*c);
    Str want = base::UCase(sListText);
    // The bound of 32767 keeps the index within the int16_t that is returned.
    for (std::size_t i = 0; i < items.size() && i <= 32767; ++i)
        if (base::UCase(items[i]) == want)
            return static_cast<int16_t>(i);
    return -1;
}

// Adds both column totals, the tree and the fixed column, plus a margin given in pixels and
// converted by the horizontal factor. Without a control, or with a zero factor, the margin is left
// out. The totals are the stored ones, so the layout must be current.
int32_t SuperNodes::ExactWidth() const {
    int32_t extra = 0;
    if (auto control = Control()) {
        float fx = control->GetFactorX();
        if (fx != 0) {
            // A store with a positive KeyIndex gets a constant 19 pixels; any other store gets the
            // control's scroll size plus one.
            double px = KeyIndex() > 0 ? 19.0 : control->GetScrollSizeByPixels() + 1.0;
            extra = base::CLng(px / fx);
        }
    }
    return AllColsWidthAfterSplit() + AllColsWidthBeforeSplit() + GetVisibleTreeWidth() +
           GetVisibleFixedColWidth() + extra;
}

int32_t SuperNodes::WidthFitScreen() const {
    auto control = Control();
    if (!control)
        return 0;
    // The control sets the upper limit; a narrower grid keeps its exact width.
    return std::min(ExactWidth(), control->GetWidthFitScreen(*this));
}

// Returns the widest text plus its offset, in the units of MeasureTextWidth, so callers still have
// to divide by the factor. The font comes by value, and changing its weight here leaves the
// caller's font as it was.
int32_t SuperNodes::MeasureMaxTextWidth(GridControlLink& control, ControlFont font,
                                        const std::vector<Str>& texts, const std::vector<int32_t>& offsets,
                                        bool bold) const {
    font.Weight = bold ? 700 : 400;
    int32_t widest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A missing offset counts as 0, so the offset list may be shorter than the text list.
        int32_t offset = i < offsets.size() ? offsets[i] : 0;
        // An empty text still counts with its offset, since indent and icons take up room without
        // any text.
        int32_t w = texts[i].empty() ? offset : control.MeasureTextWidth(font, texts[i]) + offset;
        widest = std::max(widest, w);
    }
    return widest;
}

namespace {
// The description of a node's bottom elements: the third "!" field of the
// first "||" element.
Str BottomDescription(const Str& elements) {
    // For "a!b!c||d!e!f" the first element is "a!b!c" and the result is "c". Fewer than three
    // fields give an empty text.
    if (elements.empty())
        return {};
    std::vector<Str> parts = base::Split(elements, u"||");
    if (parts.empty() || parts[0].empty())
        return {};
    std::vector<Str> fields = base::Split(parts[0], u"!");
    return fields.size() >= 3 ? fields[2] : Str{};
}

// An image may be named by number or by text. Zero and negative numbers mean no icon, as does an
// empty text or a variant of another kind.
bool HasIcon(const Variant& image) {
    if (IsNumericVariant(image))
        return VariantToDouble(image) > 0;
    if (auto s = std::get_if<Str>(&image))
        return !s->empty();
    return false;
}
} // namespace

// Measures each row's note, text and postnote together with everything drawn to their left, and
// sets the tree to the widest. It returns 0 and leaves the width alone when there is no control,
// no row or no usable factor.
int32_t SuperNodes::SetTreeFitableWidth(bool IncludingBottomDescription, bool bFontBold) {
    auto control = Control();
    if (!control || records_.Count == 0)
        return 0;
    ControlFont font = control->GetLogFont();
    float fx = control->GetFactorX();
    if (fx == 0)
        return 0;
    std::vector<Str> texts;
    std::vector<Str> descriptions;
    std::vector<int32_t> offsets;
    for (int32_t i = 1; i <= records_.Count; ++i) {
        const NodeCore& n = records_.Table[i];
        texts.push_back(n.Get<&NodeRecord::Note>() + n.Text + n.Get<&NodeRecord::PostNote>());
        int32_t icon = HasIcon(n.Get<&NodeRecord::ImageIndex>()) ? 18 : 0;
        // Levels count from 1, and level 1 has no indent. When indents are omitted, each row is
        // treated as level 1.
        int32_t level = OmitAnyTreeIndent() ? 1 : n.LevelBase1;
        // The extra level applies only if both the store and the node ask for it.
        if (RootIndentOut() && n.RootIndentOut)
            ++level;
        // A node style of 0 never takes room. A negative one does so only while the store's own
        // style is positive; a positive one does so regardless.
        int32_t check = n.CheckBoxStyle != 0 && (CheckBoxStyle() > 0 || n.CheckBoxStyle > 0) ? 18 : 0;
        // A level 3 node with an icon and a check box starts at 18 + 36 + 18 = 72 pixels.
        offsets.push_back(icon + (level - 1) * 18 + check);
        if (IncludingBottomDescription)
            descriptions.push_back(BottomDescription(n.Get<&NodeRecord::BottomElements>()));
    }
    int32_t width = MeasureMaxTextWidth(*control, font, texts, offsets, bFontBold);
    // Descriptions share the offsets of their rows, which works because both lists get one entry
    // per row. They are measured in normal weight even when the node texts are bold.
    if (IncludingBottomDescription)
        width = std::max(width, MeasureMaxTextWidth(*control, font, descriptions, offsets, false));
    // The padding of 60 is added after the conversion, so it is in width units, not pixels.
    SetTreeWidth(base::CLng(width / static_cast<double>(fx) + 60));
    RecalcLayout();
    return TreeWidth();
}

// Fits the column to the cell texts of this store; the first parameter is ignored and the header
// text is not measured. As with the tree, 0 means that nothing was changed.
int32_t SuperNodes::SetColFitableWidth(SuperNodes* /*sNodes*/, int32_t ColIndex, bool bFontBold) {
    auto control = Control();
    if (!control || records_.Count == 0 || ColIndex < 1 || ColIndex > columns_.Count)
        return 0;
    float fx = control->GetFactorX();
    if (fx == 0)
        return 0;
    std::vector<Str> texts;
    std::vector<int32_t> offsets;
    for (int32_t i = 1; i <= records_.Count; ++i) {
        texts.push_back(records_.Table.CellField<&CellRecord::Note>(i, ColIndex) +
                        records_.Table.CellField<&CellRecord::Text>(i, ColIndex) +
                        records_.Table.CellField<&CellRecord::PostNote>(i, ColIndex));
        offsets.push_back(0);
    }
    int32_t width = MeasureMaxTextWidth(*control, control->GetLogFont(), texts, offsets, bFontBold);
    columns_.Records[ColIndex].Width = base::CLng(width / static_cast<double>(fx) + 60);
    RecalcLayout();
    return columns_.Records[ColIndex].Width;
}

// Translates a display position into a column index, 0 being the tree. With Splitted 2 and four
// columns, positions 0, 1, 2, 3 and 4 give 1, 2, 0, 3 and 4. Position -1 passes through, and
// anything out of range gives NoColumn.
int32_t SuperNodes::ConvertAsRealColIndex(int32_t p) const {
    int32_t s = columns_.Splitted;
    if (p < -1 || p > columns_.Count || s < 0 || s > columns_.Count)
        return NoColumn;
    if (p == -1)
        return -1;
    // Without a split the tree comes first, so position and index are the same.
    if (s == 0)
        return p;
    if (p < s)
        return p + 1;
    if (p == s)
        return 0;
    return p;
}

// Scans in index order and returns the first exact match from start on, or 0. Keys may repeat;
// passing the last hit plus one as start finds the next one.
int32_t SuperNodes::GetColIndexByColKey(const Str& key, int32_t start) const {
    for (int32_t c = std::max(start, 1); c <= columns_.Count; ++c)
        if (columns_.Records[c].Key == key)
            return c;
    return 0;
}

// Tells apart columns that share a key by their TagString; both must match exactly.
int32_t SuperNodes::GetColIndex2(const Str& key, const Str& tag, int32_t start) const {
    for (int32_t c = std::max(start, 1); c <= columns_.Count; ++c)
        if (columns_.Records[c].Key == key && columns_.Records[c].TagString == tag)
            return c;
    return 0;
}

// Searches from the end, so among columns with the same key the last one is returned.
int32_t SuperNodes::GetColIndexRev(const Str& key) const {
    for (int32_t c = columns_.Count; c >= 1; --c)
        if (columns_.Records[c].Key == key)
            return c;
    return 0;
}

// --- cell access by column key ----------------------------------------------------------

namespace {
// A field of a cell, or its zero value outside the table.
template <auto Field>
auto FieldOr(const NodeTable& t, int32_t r, int32_t c) {
    using T = std::decay_t<decltype(t.CellField<Field>(r, c))>;
    // The HasCell test comes before the read, so a row or column outside the table gives a default
    // value. T has its reference and const stripped, which makes the result a copy and not a view
    // into the table.
    return t.HasCell(r, c) ? t.CellField<Field>(r, c) : T{};
}
} // namespace

// Finds the column by a linear scan on each call. A loop over many rows does less work if it looks
// up the index once.
Str SuperNodes::SubItemTextEx(int32_t r, const Str& k) const {
    return r >= 1 && r <= records_.Count
               ? FieldOr<&CellRecord::Text>(records_.Table, r, GetColIndexByColKey(k))
               : Str{};
}
void SuperNodes::SetSubItemTextEx(int32_t r, const Str& k, const Str& v) {
    // An unknown key gives 0 and the write is dropped without notice, which also keeps this setter
    // from writing to column 0. The other keyed setters follow the same rule.
    if (int32_t c = GetColIndexByColKey(k); c && r >= 1 && r <= records_.Count)
        records_.Table.SetCellField<&CellRecord::Text>(r, c, v);
}
Str SuperNodes::SubItemTagString(int32_t r, const Str& k) const {
    return r >= 1 && r <= records_.Count
               ? FieldOr<&CellRecord::TagString>(records_.Table, r, GetColIndexByColKey(k))
               : Str{};
}
void SuperNodes::SetSubItemTagString(int32_t r, const Str& k, const Str& v) {
    if (int32_t c = GetColIndexByColKey(k); c && r >= 1 && r <= records_.Count)
        records_.Table.SetCellField<&CellRecord::TagString>(r, c, v);
}
Str SuperNodes::SubItemFormula(int32_t r, const Str& k) const {
    return r >= 1 && r <= records_.Count
               ? FieldOr<&CellRecord::Formula>(records_.Table, r, GetColIndexByColKey(k))
               : Str{};
}
void SuperNodes::SetSubItemFormula(int32_t r, const Str& k, const Str& v) {
    if (int32_t c = GetColIndexByColKey(k); c && r >= 1 && r <= records_.Count)
        records_.Table.SetCellField<&CellRecord::Formula>(r, c, v);
}
bool SuperNodes::SubItemChecked(int32_t r, const Str& k) const {
    return r >= 1 && r <= records_.Count &&
           FieldOr<&CellRecord::Checked>(records_.Table, r, GetColIndexByColKey(k));
}
void SuperNodes::SetSubItemChecked(int32_t r, const Str& k, bool v) {
    if (int32_t c = GetColIndexByColKey(k); c && r >= 1 && r <= records_.Count)
        records_.Table.SetCellField<&CellRecord::Checked>(r, c, v);
}
// The variants ending in 2 look the column up by key and tag together, for grids where the key
// alone is ambiguous.
Str SuperNodes::SubItemText2(int32_t r, const Str& k, const Str& t) const {
    return r >= 1 && r <= records_.Count ? FieldOr<&CellRecord::Text>(records_.Table, r, GetColIndex2(k, t))
                                         : Str{};
}
void SuperNodes::SetSubItemText2(int32_t r, const Str& k, const Str& t, const Str& v) {
    if (int32_t c = GetColIndex2(k, t); c && r >= 1 && r <= records_.Count)
        records_.Table.SetCellField<&CellRecord::Text>(r, c, v);
}
Str SuperNodes::SubItemTagString2(int32_t r, const Str& k, const Str& t) const {
    return r >= 1 && r <= records_.Count
               ? FieldOr<&CellRecord::TagString>(records_.Table, r, GetColIndex2(k, t))
               : Str{};
}
void SuperNodes::SetSubItemTagString2(int32_t r, const Str& k, const Str& t, const Str& v) {
    if (int32_t c = GetColIndex2(k, t); c && r >= 1 && r <= records_.Count)
        records_.Table.SetCellField<&CellRecord::TagString>(r, c, v);
}
Str SuperNodes::SubItemParameter2(int32_t r, const Str& k, const Str& t) const {
    return r >= 1 && r <= records_.Count
               ? FieldOr<&CellRecord::Parameter>(records_.Table, r, GetColIndex2(k, t))
               : Str{};
}
void SuperNodes::SetSubItemParameter2(int32_t r, const Str& k, const Str& t, const Str& v) {
    if (int32_t c = GetColIndex2(k, t); c && r >= 1 && r <= records_.Count)
        records_.Table.SetCellField<&CellRecord::Parameter>(r, c, v);
}

// --- display-order helpers -------------------------------------------------------------

int32_t SuperNodes::GetLastVisibleColBeforeSplit() const {
    // Walks back from the split, limited to Count because Splitted may be larger than the number
    // of columns.
    for (int32_t c = std::min(columns_.Splitted, columns_.Count); c >= 1; --c)
        if (columns_.Records[c].Visible)
            return c;
    return 0;
}

int32_t SuperNodes::GetFirstVisibleColAfterSplit() const {
    for (int32_t c = std::max(columns_.Splitted + 1, 1); c <= columns_.Count; ++c)
        if (columns_.Records[c].Visible)
            return c;
    return 0;
}

// Steps back in display order. With Splitted 2 and four visible columns, the one before 3 is 0,
// the tree, and the one before 1 is NoColumn. The tree itself is not a valid start; its neighbours
// come from the two functions above.
int32_t SuperNodes::GetPrevVisibleCol(int32_t n) const {
    if (n < 1)
        return NoColumn;
    if (n > columns_.Splitted) {
        for (int32_t c = std::min(n - 1, columns_.Count); c >= columns_.Splitted + 1; --c)
            if (columns_.Records[c].Visible)
                return c;
        return 0;
    }
    for (int32_t c = std::min(n - 1, columns_.Count); c >= 1; --c)
        if (columns_.Records[c].Visible)
            return c;
    return NoColumn;
}

// Mirrors the backward step: with Splitted 2 and four visible columns, 2 is followed by 0, the
// tree, and 4 by NoColumn.
int32_t SuperNodes::GetNextVisibleCol(int32_t n) const {
    if (n < 1)
        return NoColumn;
    if (n > columns_.Splitted) {
        for (int32_t c = n + 1; c <= columns_.Count; ++c)
            if (columns_.Records[c].Visible)
                return c;
        return NoColumn;
    }
    for (int32_t c = n + 1; c <= std::min(columns_.Splitted, columns_.Count); ++c)
        if (columns_.Records[c].Visible)
            return c;
    return 0;
}

Str SuperNodes::GetColKey(int32_t n) const {
    return n >= 1 && n <= columns_.Count ? columns_.Records[n].Key : Str{};
}

// Must agree with the cases in which RecalcColsLayout adds the tree to the frozen width. The tree
// stays loose when the frozen part ends at or before the split.
bool SuperNodes::IsTreeColFrozen() const {
    return TreeVisible() && FixedColIndex() >= 0 &&
           (columns_.Splitted == 0 || FixedColIndex() == 0 || FixedColIndex() > columns_.Splitted);
}

bool SuperNodes::IsColFrozen(int32_t n) const {
    if (FixedColIndex() < 0)
        return false;
    if (n == 0)
        return IsTreeColFrozen();
    // Index 0 with a split freezes the tree and therefore the columns displayed before it, so the
    // limit is Splitted here and not FixedColIndex.
    if (columns_.Splitted > 0 && FixedColIndex() == 0)
        return n <= columns_.Splitted;
    return n <= FixedColIndex();
}

void SuperNodes::SetColLeft(int32_t c, int32_t v) {
    // The value lasts only until the next layout pass, which assigns all left edges anew.
    if (ColumnRecord* col = ColumnAt(c))
        col->Left = v;
}

// --- column insertion and deletion -------------------------------------------------------

// Rebuilds the column, cell and header-cell tables for newCols columns; new
// column c takes old column oldColOf(c), or a blank one for 0.
void SuperNodes::RebuildColumns(int32_t newCols, const std::function<int32_t(int32_t)>& oldColOf) {
    // One extra element, because index 0 is reserved and carried over separately.
    std::vector<ColumnRecord> columns(static_cast<std::size_t>(newCols) + 1);
    columns[0] = columns_.Records[0];
    Table2D<HeaderCellRecord> header;
    header.Reset(header_.Cells.RowCount(), newCols + 1);
    for (int32_t c = 1; c <= newCols; ++c) {
        int32_t old = oldColOf(c);
        if (old >= 1 && old <= columns_.Count) {
            // Records are moved, not copied, so oldColOf must not name the same old column twice;
            // the second taker would get an emptied record.
            columns[c] = std::move(columns_.Records[old]);
            for (int32_t r = 1; r < header.RowCount(); ++r)
                if (HeaderCellRecord* src = header_.Cells.At(r, old))
                    header(r, c) = std::move(*src);
        }
    }
    // Column 0 of the cells (the tree column) stays in its place.
    const int32_t oldCols = columns_.Count;
    records_.Table.RebuildCells(
        newCols + 1,
        [&](int32_t c) {
            if (c == 0)
                return 0;
            int32_t old = oldColOf(c);
            // Here -1 asks for a blank cell, while 0 would mean the tree column. That is why the 0
            // of oldColOf is translated.
            return old >= 1 && old <= oldCols ? old : -1;
        },
        records_.Count, BlankCellRecord());
    columns_.Records = std::move(columns);
    header_.Cells = std::move(header);
    // The count changes last, since the bounds checks above need the old one. Left edges and
    // totals are not touched here.
    columns_.Count = newCols;
}

// Ranges that begin after L move by n, ranges that contain L grow by n; the
// indexes of the ranges that changed.
std::vector<int32_t> SuperNodes::ShiftRangesForInsert(int32_t L, int32_t n) {
    std::vector<int32_t> changed;
    for (int32_t i = 1; i <= header_.RangesCount; ++i) {
        HeaderRangeRecord& r = header_.Ranges[i];
        // With L = 3 and n = 2, a range 4-5 becomes 6-7, 2-3 becomes 2-5, and 1-2 stays as it is.
        if (r.BeginCol > L) {
            r.BeginCol += n;
            r.EndCol += n;
            changed.push_back(i);
        } else if (r.EndCol >= L) {
            r.EndCol += n;
            changed.push_back(i);
        }
    }
    return changed;
}

void SuperNodes::AddCols(int32_t n) {
    if (n <= 0)
        return;
    int32_t old = columns_.Count;
    // Existing columns keep their numbers, so no header range has to move.
    RebuildColumns(columns_.Count + n, [old](int32_t c) { return c <= old ? c : 0; });
}

void SuperNodes::InsertColsAfter(int32_t L, int32_t n) {
    if (n <= 0)
        return;
    // Past the last column there is nothing to shift. L equal to Count still takes the path below,
    // so a range that ends at the last column grows.
    if (L > columns_.Count)
        return AddCols(n);
    if (L < 0)
        L = 0;
    std::vector<int32_t> changed = ShiftRangesForInsert(L, n);
    // With L = 2 and n = 2, new columns 1 and 2 keep their content, 3 and 4 are blank, and 5 takes
    // old column 3.
    RebuildColumns(columns_.Count + n, [L, n](int32_t c) { return c <= L ? c : (c <= L + n ? 0 : c - n); });
    // Marking waits for the rebuild, because the ranges already carry the new column numbers,
    // which may lie beyond the old header table.
    for (int32_t i : changed)
        MarkRangeCells(i);
}

void SuperNodes::InsertColsBefore(int32_t L, int32_t n) {
    if (n <= 0)
        return;
    if (L > columns_.Count)
        return AddCols(n);
    if (L < 1)
        L = 1;
    std::vector<int32_t> changed = ShiftRangesForInsert(L, n);
    // With L = 2 and n = 2, column 1 stays, 2 and 3 are blank, and 4 takes old column 2. A range
    // that begins at L grows to take in the new columns.
    RebuildColumns(columns_.Count + n, [L, n](int32_t c) { return c < L ? c : (c < L + n ? 0 : c - n); });
    for (int32_t i : changed)
        MarkRangeCells(i);
}

// Deletes n columns from B on; n of 0 or less means through to the last column, and a larger n is
// cut to what is there. A B outside the columns does nothing.
void SuperNodes::DeleteCols(int32_t B, int32_t n) {
    if (B < 1 || B > columns_.Count)
        return;
    if (n <= 0)
        n = columns_.Count - B + 1;
    n = std::min(n, columns_.Count - B + 1);
    if (n <= 0)
        return;
    // With no column left, no range can survive either, so the tables go back to their reserved
    // element 0 and the range clipping below is skipped.
    if (B == 1 && n == columns_.Count) {
        RebuildColumns(0, [](int32_t) { return 0; });
        columns_.Records.assign(1, ColumnRecord{});
        header_.Ranges.assign(1, HeaderRangeRecord{});
        header_.RangesCount = 0;
        RecalcColsLayout();
        return;
    }
    int32_t E = B + n - 1;
    std::vector<int32_t> inside;
    // Only ranges that lie wholly within the deleted columns go. This guarantees that the clipping
    // below never leaves an empty range.
    for (int32_t i = 1; i <= header_.RangesCount; ++i)
        if (B <= header_.Ranges[i].BeginCol && header_.Ranges[i].EndCol <= E)
            inside.push_back(i);
    std::sort(inside.begin(), inside.end());
    // Goes from the highest index down, so a removal doesn't shift the indexes still waiting in
    // the list.
    for (auto it = inside.rbegin(); it != inside.rend(); ++it)
        RemoveHeaderRange(*it);
    RebuildColumns(columns_.Count - n, [B, n](int32_t c) { return c < B ? c : c + n; });
    // Clips the remaining ranges to the new numbering. Deleting columns 3 and 4 turns 2-3 into
    // 2-2, 4-6 into 3-4, and 1-6 into 1-4.
    for (int32_t i = 1; i <= header_.RangesCount; ++i) {
        HeaderRangeRecord& r = header_.Ranges[i];
        if (r.BeginCol > E)
            r.BeginCol -= n;
        else if (r.BeginCol >= B)
            r.BeginCol = B;
        if (r.EndCol > E)
            r.EndCol -= n;
        else if (r.EndCol >= B)
            r.EndCol = B - 1;
        MarkRangeCells(i);
    }
    RecalcColsLayout();
}

} // namespace tavorin
