// Grid text: one line of TAB-separated fields per node, lines joined by CR LF.
// The line readers (column order and display order), the bulk reader, and the
// writers of the header lines and of the node lines.
#include "gridlib/nodes/SuperNodes.h"

#include <cmath>

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin {

namespace {

// Turns grid rows into TAB-separated text and back, and keeps the packed remark and bottom-element
// strings. On the way in, AddItem and ImportFromTextStream make a node with Add and hand its line
// to a reader, which spreads the fields over the node record and its cells by column type. On the
// way out, GetNodesRegionTextArray puts the header lines before the node lines; ordinary nodes
// list their columns in the header's order. Field texts lose their TABs first, since one inside a
// text would shift the fields behind it.
const Str kTab = u"\t";
const Str kCrLf = u"\r\n";

Str WithoutChar(Str text, char16_t c) {
    std::erase(text, c);
    return text;
}
Str NoTabs(Str text) {
    return WithoutChar(std::move(text), u'\t');
}

// A numeric field, or "TRUE"/"FALSE" in any case, gives its value; anything else false.
bool BooleanTextRule(const Str& field) {
    if (auto v = base::ParseNumber(field))
        return *v != 0;
    Str upper = base::UCase(field);
    return upper == u"TRUE";
}

} // namespace

// base::CBool throws on a text it cannot read; such a text counts as false here, so one bad field
// does not stop SetTextArrayEx. SetTextArray uses BooleanTextRule instead.
bool SuperNodes::TextToBoolean(const Str& text) {
    try {
        return base::CBool(text);
    } catch (const base::ErrorInfo&) {
        return false;
    }
}

// --- readers ---------------------------------------------------------------------------------

void SuperNodes::SetTextArray(int32_t n, const Str& value) {
    // Fields are taken in column order, wherever the columns stand on screen: field 0 is the node
    // text, field k belongs to column k. Columns behind the last field keep their values.
    if (!IsNode(n))
        return;
    // An empty value clears the whole row, not just the node text: text stream columns become
    // empty, the others unchecked.
    if (value.empty()) {
        records_.Table[n].Text.clear();
        for (int32_t c = 1; c <= columns_.Count; ++c) {
            int32_t type = columns_.Records[c].ColType;
            if (type == xColTextStreamString || type == xColTextStreamNumeric)
                records_.Table.SetCellField<&CellRecord::Text>(n, c, Str{});
            else
                records_.Table.SetCellField<&CellRecord::Checked>(n, c, false);
        }
        return;
    }
    std::vector<Str> fields = base::Split(value, kTab);
    records_.Table[n].Text = fields[0];
    // Bounds the loop by fields and columns alike: six fields for four columns give min(5, 4) = 4,
    // so the sixth field is dropped; two fields for four columns give 1, so columns 2 to 4 stay as
    // they were.
    int32_t last = std::min(static_cast<int32_t>(fields.size()) - 1, columns_.Count);
    for (int32_t k = 1; k <= last; ++k) {
        int32_t type = columns_.Records[k].ColType;
        if (type == xColTextStreamString || type == xColTextStreamNumeric)
            records_.Table.SetCellField<&CellRecord::Text>(n, k, std::move(fields[k]));
        else
            records_.Table.SetCellField<&CellRecord::Checked>(n, k, BooleanTextRule(fields[k]));
    }
}

// Fields go to the positions begin, begin + 1 and so on, which ConvertAsRealColIndex turns into
// column numbers, so the line follows the display order and not the column order of SetTextArray.
void SuperNodes::SetTextArrayEx(int32_t n, int32_t begin, const Str& value) {
    if (!IsNode(n))
        return;
    // Writes one field at a position. A null field means clear, so the empty value and the filled
    // one share one set of rules per column type.
    auto put = [&](int32_t position, const Str* field) {
        int32_t col = ConvertAsRealColIndex(position);
        if (col == NoColumn)
            return;
        // Column number -1 is the fixed column and 0 the tree column; both live in the node
        // record, while numbers from 1 on are cells.
        if (col == -1) {
            records_.Table.SetNodeField<&NodeRecord::FixedColText>(n, field ? *field : Str{});
        } else if (col == 0) {
            records_.Table[n].Text = field ? *field : Str{};
        } else {
            // A column type not listed here leaves its cell untouched, but its position still uses
            // up a field, so the fields behind it keep their columns.
            switch (columns_.Records[col].ColType) {
            case xColTextStreamString:
            case xColTextStreamNumeric:
            case xColSuperLink:
                records_.Table.SetCellField<&CellRecord::Text>(n, col, field ? *field : Str{});
                break;
            case xColCheckBox:
            case xColOption:
                records_.Table.SetCellField<&CellRecord::Checked>(n, col,
                                                                  field ? TextToBoolean(*field) : false);
                break;
            default:
                break;
            }
        }
    };
    // An empty value clears every position from begin to the last one, whereas a short value
    // touches only the positions it has fields for.
    if (value.empty()) {
        // Positions below -1 name no column.
        for (int32_t p = std::max(begin, -1); p <= columns_.Count; ++p)
            put(p, nullptr);
        return;
    }
    std::vector<Str> fields = base::Split(value, kTab);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Added in 64 bits so that a large begin cannot overflow. Positions out of range are
        // skipped field by field: with begin = -3, fields 0 and 1 fall away and field 2 lands on
        // position -1.
        int64_t p = static_cast<int64_t>(begin) + static_cast<int64_t>(i);
        if (p < -1 || p > columns_.Count)
            continue;
        put(static_cast<int32_t>(p), &fields[i]);
    }
}

int32_t SuperNodes::AddItem(const Str& sItem, const Str& Key, const Variant& ImageIndex) {
    // The node is added with an empty text, because SetTextArray fills both text and cells from
    // sItem. Add gives 0 or less on failure, and that value goes back to the caller.
    int32_t n = Add(xRelationLast, 0, Key, Str{}, ImageIndex);
    if (n > 0)
        SetTextArray(n, sItem);
    return n;
}

// Each line becomes a new top-level node at the end of the store. An empty line adds a node too.
// The first failing Add ends the import; the nodes added so far stay, and their number is
// returned.
int32_t SuperNodes::ImportFromTextStream(const Str& sTextStream) {
    if (sTextStream.empty())
        return 0;
    std::vector<Str> lines = base::Split(sTextStream, kCrLf);
    int32_t added = 0;
    for (const Str& line : lines) {
        int32_t n = Add(xRelationLast, 0, Str{}, Str{}, int16_t{0});
        if (n <= 0)
            break;
        SetTextArrayEx(n, 0, line);
        ++added;
    }
    return added;
}

// --- writers ---------------------------------------------------------------------------------

bool SuperNodes::TreeColumnShows() const {
    return !TreePlaceholder() && GetVisibleTreeWidth() > 0;
}

Str SuperNodes::HeaderTextForExport(int32_t r, int32_t j) const {
    const HeaderCellRecord* cell = HeaderCellAt(r, j);
    if (!cell)
        return {};
    // A merged range gives its text only at its first row and column; the other cells under it
    // give an empty field, so the columns stay aligned. A range over columns 2 and 3 exports its
    // text at 2 and nothing at 3.
    if (cell->RangeID != 0) {
        const HeaderRangeRecord* range = RangeAt(cell->RangeID);
        if (range && range->BeginRow == r && range->BeginCol == j)
            return NoTabs(range->Text);
        return {};
    }
    return NoTabs(cell->Text);
}

Str SuperNodes::GetHeaderColsTextArray(bool IncludingFixedCol) const {
    std::vector<Str> lines;
    bool tree = TreeColumnShows();
    for (int32_t r = 1; r <= header_.RowsCount; ++r) {
        std::vector<Str> fields;
        if (IncludingFixedCol)
            fields.push_back(NoTabs(FixedColTitle()));
        // The order is fixed column, columns left of the split, tree column, then the rest. With
        // Splitted = 2 and four visible columns a line reads 1, 2, tree, 3, 4. Hidden columns give
        // no field at all.
        for (int32_t j = 1; j <= columns_.Splitted && j <= columns_.Count; ++j)
            if (columns_.Records[j].Visible)
                fields.push_back(HeaderTextForExport(r, j));
        // The tree title stands in the first header row only; further rows get an empty field to
        // keep the column count.
        if (tree)
            fields.push_back(r == 1 ? NoTabs(TreeTitle()) : Str{});
        for (int32_t j = std::max(columns_.Splitted, 0) + 1; j <= columns_.Count; ++j)
            if (columns_.Records[j].Visible)
                fields.push_back(HeaderTextForExport(r, j));
        Str line = base::Join(fields, kTab);
        // A title may hold line breaks of its own; they are taken out so that each header row
        // stays one line of the result.
        std::erase_if(line, [](char16_t c) { return c == u'\r' || c == u'\n'; });
        lines.push_back(std::move(line));
    }
    return base::Join(lines, kCrLf);
}

bool SuperNodes::IsRowExported(int32_t n, bool onlyVisible, bool onlyBottom) const {
    if (!IsNode(n))
        return false;
    if (onlyVisible && !records_.Table[n].Visible)
        return false;
    if (onlyBottom) {
        // A node counts as bottom when it has no first child. With onlyVisible a hidden first
        // child does not count either, so a collapsed node is exported as a bottom row.
        int32_t child = GetFirstChildIndex(n);
        if (child != 0 && !(onlyVisible && !records_.Table[child].Visible))
            return false;
    }
    return true;
}

Str SuperNodes::CellValueText(GridControlLink& control, int32_t n, int32_t j, bool formulaFirst) {
    // Guards the row, the cell and the column record separately. It matters because
    // GetNodesRowsTextArray calls this again after a formatting handler may have removed nodes or
    // columns.
    if (!IsNode(n) || !records_.Table.HasCell(n, j) || static_cast<std::size_t>(j) >= columns_.Records.size())
        return {};
    // Works on a copy of the cell, since the handler raised below may change the store and leave a
    // reference into the table pointing at something else.
    const CellRecord cell = records_.Table.CellCopy(n, j);
    switch (columns_.Records[j].ColType) {
    case xColTextStreamString:
    case xColTextStreamNumeric: {
        // The formula goes out as it was written and skips the formatting handler.
        if (formulaFirst && !cell.Formula.empty())
            return cell.Formula;
        Str text = cell.Text;
        if (cell.Formatted) {
            const Str key = columns_.Records[j].Key; // the handler may change the columns
            control.RaiseSubItemTextFormatting(*this, n, key, j, text);
        }
        return text;
    }
    case xColCheckBox:
    case xColOption:
    case xColIcon:
    case xColSwitch:
        return cell.Checked ? u"True" : u"False";
    case xColSuperLink:
        return cell.Text;
    case xColProgress:
        // A progress of zero or less gives an empty field, not "0%".
        if (cell.ProgressValueByPercent > 0)
            return base::CStrSingle(cell.ProgressValueByPercent) + u"%";
        return {};
    case xColColor:
        return base::CStr(static_cast<int64_t>(cell.BackColorBG));
    case xColTextIndex:
        return base::CStr(static_cast<int64_t>(n));
    default:
        return cell.Text;
    }
}

Str SuperNodes::GetNodesRowsTextArray(int32_t from, int32_t to, bool indent, bool onlyVisible,
                                      bool onlyBottom, bool fixed, bool sepNodes, bool formulaFirst) {
    // Without a control there is nobody to raise the formatting event on, so the result is empty
    // even though the records could be read.
    auto control = Control();
    if (!control)
        return {};
    bool tree = TreeColumnShows();
    // Zero means an open end: from = 0 starts at node 1 and to = 0 ends at the last node. Other
    // values are then cut to 1 .. Count, and a reversed range yields no lines.
    if (from == 0)
        from = 1;
    if (to == 0)
        to = records_.Count;
    from = std::max(from, 1);
    to = std::min(to, records_.Count);
    // With several rows or any column, CR is removed from each line, so CR LF appears only between
    // rows; a line break inside a text is left as a bare LF. A single row of a store without
    // columns keeps its text whole.
    bool dropCr = (static_cast<int64_t>(to) - from + 1 > 1) || columns_.Count > 0;
    std::vector<Str> lines;
    for (int32_t i = from; i <= to; ++i) {
        // The host's formatting handler may change the store: nothing of the
        // record is read once the first column value has been asked for.
        if (!IsNode(i))
            break;
        const NodeCore& node = records_.Table[i];
        if (onlyVisible && !node.Visible)
            continue;
        if (!sepNodes && node.IsSep)
            continue;
        if (!IsRowExported(i, onlyVisible, onlyBottom))
            continue;
        std::vector<Str> fields;
        if (fixed) {
            Str f;
            // Automatic numbers come first, then the text of a merged range, then the node's own
            // text. The number counts nodes, not exported rows: with every = 3, node 7 gives (7 -
            // 1) / 3 + 1 = 3, as do nodes 8 and 9.
            int16_t every = AutoFillOrderNosAtFixedCol();
            if (every >= 1) {
                f = base::CStr(static_cast<int64_t>((i - 1) / every + 1));
            } else if (const FixedColRangeRecord* range = FixedRangeAt(node.Get<&NodeRecord::FixedColRangeID>())) {
                f = range->Text;
            } else {
                f = node.Get<&NodeRecord::FixedColText>();
            }
            fields.push_back(NoTabs(std::move(f)));
        }
        Str treeField;
        if (tree) {
            treeField = node.Get<&NodeRecord::Note>() + node.Text + node.Get<&NodeRecord::PostNote>();
            // Two blanks per level below the top: a node of level 3 is moved in by 2 * (3 - 1) = 4
            // blanks.
            if (indent && node.LevelBase1 > 1)
                treeField = Str(static_cast<std::size_t>(2 * (node.LevelBase1 - 1)), u' ') + treeField;
            treeField = NoTabs(std::move(treeField));
        }
        if (node.IsSep) {
            if (tree)
                fields.push_back(std::move(treeField));
            for (int32_t j = 1; j <= columns_.Count; ++j)
                fields.emplace_back();
        } else {
            // Count, Splitted and Visible are read anew at each step, because a handler raised for
            // one cell may alter the columns before the next. The tree field was built beforehand
            // for the same reason.
            for (int32_t j = 1; j <= columns_.Splitted && j <= columns_.Count; ++j)
                if (columns_.Records[j].Visible)
                    fields.push_back(NoTabs(CellValueText(*control, i, j, formulaFirst)));
            if (tree)
                fields.push_back(std::move(treeField));
            for (int32_t j = std::max(columns_.Splitted, 0) + 1; j <= columns_.Count; ++j)
                if (columns_.Records[j].Visible)
                    fields.push_back(NoTabs(CellValueText(*control, i, j, formulaFirst)));
        }
        Str line = base::Join(fields, kTab);
        if (dropCr)
            line = WithoutChar(std::move(line), u'\r');
        lines.push_back(std::move(line));
    }
    return base::Join(lines, kCrLf);
}

Str SuperNodes::GetNodesRegionTextArray(int32_t fromRowIndex, int32_t toRowIndex,
                                        bool IncludingNodesHeaderTexts, bool AddIndentBlankCharAtNodeText,
                                        bool IncludingOnlyVisibleNodes, bool IncludingOnlyBottomBaseNodes,
                                        bool IncludingFixedCol, bool IncludingSepNodes,
                                        bool SubitemFormulaFirst) {
    Str header = IncludingNodesHeaderTexts ? GetHeaderColsTextArray(IncludingFixedCol) : Str{};
    Str body = GetNodesRowsTextArray(fromRowIndex, toRowIndex, AddIndentBlankCharAtNodeText,
                                     IncludingOnlyVisibleNodes, IncludingOnlyBottomBaseNodes,
                                     IncludingFixedCol, IncludingSepNodes, SubitemFormulaFirst);
    // An empty header adds no leading line break, so the result then starts with the first node
    // line.
    if (header.empty())
        return body;
    return header + kCrLf + body;
}

// --- remarks and bottom elements --------------------------------------------------------------

void SuperNodes::AddNodeFormattedRemark(int32_t n, const Str& Remark, int16_t ShowDnArrow,
                                        const Str& RemarkFlag, int16_t Enabled) {
    if (!IsNode(n))
        return;
    // An entry is packed as remark^arrow^flag^enabled and entries are joined by "|", as in
    // "Late^1^L^0". Nothing is escaped, so neither the remark nor the flag may contain "^" or "|".
    Str entry = Remark + u"^" + base::CStr(static_cast<int64_t>(ShowDnArrow)) + u"^" + RemarkFlag + u"^" +
                base::CStr(static_cast<int64_t>(Enabled));
    Str text = records_.Table.NodeField<&NodeRecord::FormattedRemarksText>(n);
    if (!text.empty())
        text += u"|";
    text += entry;
    records_.Table.SetNodeField<&NodeRecord::FormattedRemarksText>(n, std::move(text));
}

void SuperNodes::AddSubitemFormattedRemark(int32_t lRow, int32_t lCol, const Str& Remark,
                                           const Str& RemarkFlag, int16_t Enabled) {
    if (!IsNode(lRow) || lCol < 1 || lCol > columns_.Count)
        return;
    // A cell's entry has no arrow field, so its flag is the second field, not the third as in a
    // node's entry; GetRemarkString reads the node's list only.
    Str entry = Remark + u"^" + RemarkFlag + u"^" + base::CStr(static_cast<int64_t>(Enabled));
    Str text = records_.Table.CellField<&CellRecord::FormattedRemarksText>(lRow, lCol);
    if (!text.empty())
        text += u"|";
    text += entry;
    records_.Table.SetCellField<&CellRecord::FormattedRemarksText>(lRow, lCol, std::move(text));
}

Str SuperNodes::GetRemarkString(int32_t n, const Str& RemarkFlag) const {
    if (!IsNode(n) || records_.Table.NodeField<&NodeRecord::FormattedRemarksText>(n).empty())
        return {};
    for (const Str& entry :
         base::Split(records_.Table.NodeField<&NodeRecord::FormattedRemarksText>(n), u"|")) {
        if (entry.empty())
            continue;
        std::vector<Str> fields = base::Split(entry, u"^");
        // The flag is the third field; an entry of fewer than three fields is matched by its
        // remark text instead. With equal flags the earliest entry wins.
        const Str& key = fields.size() >= 3 ? fields[2] : fields[0];
        if (key == RemarkFlag)
            return fields[0];
    }
    return {};
}

void SuperNodes::ClearNodeBottomElements(int32_t n) {
    if (IsNode(n))
        records_.Table.SetNodeField<&NodeRecord::BottomElements>(n, Str{});
}

void SuperNodes::AddNodeBottomElement(int32_t n, int32_t lLeft, int32_t lWidth, const Str& sDescription,
                                      const Str& sFormattedRemarksText, int16_t iRemarkTextsAlignment) {
    if (!IsNode(n))
        return;
    // Packed as left!width!description!remarks!alignment, so 100, 500, "Qty", no remarks and 0
    // give "100!500!Qty!!0".
    Str element = base::CStr(static_cast<int64_t>(lLeft)) + u"!" + base::CStr(static_cast<int64_t>(lWidth)) +
                  u"!" + sDescription + u"!" + sFormattedRemarksText + u"!" +
                  base::CStr(static_cast<int64_t>(iRemarkTextsAlignment));
    Str list = records_.Table.NodeField<&NodeRecord::BottomElements>(n);
    // Elements are parted by a double "||", because the remarks field may itself hold entries
    // joined by a single "|".
    if (!list.empty())
        list += u"||";
    list += element;
    records_.Table.SetNodeField<&NodeRecord::BottomElements>(n, std::move(list));
}

void SuperNodes::SetNodeBottomComment(int32_t n, const Str& sComment, int32_t TopMargin) {
    if (!IsNode(n))
        return;
    // Besides the comment this overwrites the node's vertical alignment and top margin, so values
    // set earlier are lost.
    records_.Table.SetNodeField<&NodeRecord::VertAlignment>(n, int16_t{0});
    records_.Table.SetNodeField<&NodeRecord::Comment>(n, sComment);
    records_.Table.SetNodeField<&NodeRecord::CommentUnderNodeText>(n, true);
    records_.Table.SetNodeField<&NodeRecord::TopMargin>(n, TopMargin);
}

void SuperNodes::SetNodeForeColor(int32_t n, int32_t crColor) {
    if (!IsNode(n))
        return;
    // Written to the node record and to each cell, so colours set before on single cells of the
    // row are replaced.
    records_.Table.SetNodeField<&NodeRecord::ForeColor>(n, crColor);
    for (int32_t c = 1; c <= columns_.Count; ++c)
        records_.Table.SetCellField<&CellRecord::ForeColor>(n, c, crColor);
}
void SuperNodes::SetNodeBold(int32_t n, bool bBold) {
    if (!IsNode(n))
        return;
    // As with the colour, cells are overwritten in both directions: false also takes bold off
    // cells that were set one by one. The two methods below work alike.
    records_.Table.SetNodeField<&NodeRecord::Bold>(n, bBold);
    for (int32_t c = 1; c <= columns_.Count; ++c)
        records_.Table.SetCellField<&CellRecord::Bold>(n, c, bBold);
}
void SuperNodes::SetNodeItalic(int32_t n, bool bItalic) {
    if (!IsNode(n))
        return;
    records_.Table.SetNodeField<&NodeRecord::Italic>(n, bItalic);
    for (int32_t c = 1; c <= columns_.Count; ++c)
        records_.Table.SetCellField<&CellRecord::Italic>(n, c, bItalic);
}
void SuperNodes::SetNodeUnderline(int32_t n, bool bUnderline) {
    if (!IsNode(n))
        return;
    records_.Table.SetNodeField<&NodeRecord::Underline>(n, bUnderline);
    for (int32_t c = 1; c <= columns_.Count; ++c)
        records_.Table.SetCellField<&CellRecord::Underline>(n, c, bUnderline);
}

} // namespace tavorin
