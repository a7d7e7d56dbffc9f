// The clipboard side of the tree-grid: the copy commands of the C, D and Z
// keys (a region, a block of cells, a formula, whole rows), the paste key and
// Paste, which spreads a block of clipboard text (TAB between cells, CR LF
// between rows) over the cells below and right of the active cell, raising
// for every cell the events of a typed commit. Everything goes through the
// library's shared clipboard object.
#include <algorithm>
#include <exception>

#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"

namespace tavorin {

namespace {

constexpr char16_t Tab = u'\t', Cr = u'\r', Lf = u'\n';
constexpr const char16_t* CrLf = u"\r\n";

// The hourglass for the life of the object.
struct BusyPointer {
    BusyPointer() { container::Screen.SetMousePointer(11); }
    // Runs on early returns and exceptions too. It sets 0 and not the pointer found before, so an
    // inner object would end the hourglass of an outer one.
    ~BusyPointer() { container::Screen.SetMousePointer(0); }
    // A copy would reset the pointer when it dies, while the original is still at work.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Folds A to Z alone, by adding 32: A (65) becomes a (97). Other characters, accented letters
// included, compare as they are.
char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The text of a block of cells, written in place into a string sized ahead
// (the first line's length times the lines) and doubled when a longer line
// overruns it, so that no cell's append moves or checks the whole text.
class BlockText {
public:
    // Holds a reference, so the string must outlive the object. Until Finish the string is longer
    // than its text: its size is the room and at_ is the length written.
    explicit BlockText(Str& out) : out_(out) {}

    // A cell's text without TAB characters, and without CR ones when asked:
    // every unit written in one pass, the end moved past those kept.
    void PutCell(const Str& text, bool dropCr) {
        const std::size_t n = text.size();
        if (n == 0)
            return;
        // Room has to come before the pointers are taken, because growing the string can move its
        // buffer. It also covers the worst case, in which no character is dropped.
        Room(n);
        const char16_t* p = text.data();
        char16_t* o = out_.data() + at_;
        // When CR is to be kept, the second test just repeats the one for TAB, so the loop needs
        // no extra branch.
        const char16_t cr = dropCr ? Cr : Tab;
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t c = p[i];
            *o = c;
            // The end moves on only past a kept character, so the next one overwrites a dropped
            // one. For "a", TAB, "b" three units are written and the end moves by two, which
            // leaves "ab".
            o += c != Tab && c != cr;
        }
        at_ = static_cast<std::size_t>(o - out_.data());
    }
    void Put(const char16_t* p, std::size_t n) {
        Room(n);
        std::copy_n(p, n, out_.data() + at_);
        at_ += n;
    }
    void Put(char16_t c) { Put(&c, 1); }

    // Room for `lines` more lines like those written so far.
    void SizeFor(std::size_t lines, std::size_t linesWritten) {
        // The average line so far times the lines to come, plus two units each for CR LF. With 40
        // units after one line and 10 lines to come, room for 420 more is made.
        if (linesWritten > 0)
            Room(at_ / linesWritten * lines + lines * 2);
    }
    // The text as written.
    void Finish() { out_.resize(at_); }

private:
    void Room(std::size_t n) {
        if (at_ + n > out_.size())
            out_.resize(std::max(at_ + n, out_.size() * 2));
    }
    Str& out_;
    std::size_t at_ = 0;
};

// The node of standing row s: the owner node for a row of a nested region.
int32_t NodeOfRow(const SuperNodes& nodes, int32_t s) {
    // An owner of 0 marks a row of the region itself, whose node is looked up directly.
    const int32_t owner = nodes.GetStandingRowOwnerIndex(s);
    return owner != 0 ? owner : nodes.NodeIndexFromStandingIndex(s);
}

// The words that TextToBoolean reads back, so copied check cells can be pasted again.
Str CheckedText(bool checked) {
    return checked ? u"True" : u"False";
}

} // namespace

void Ramora::PutOnClipboard(const Str& text) {
    std::shared_ptr<ClipboardObject> clip = mdlDeclare::GetClipboardObject();
    try {
        // A failed write is traced and dropped here, so the copy commands run on to their end and
        // their callers are not told.
        clip->ReplaceText(text);
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
}

void Ramora::TrimClipboardTextArray(Str& sClipText) {
    const auto trimSpaces = [](Str& s) {
        const std::size_t a = s.find_first_not_of(u' ');
        if (a == Str::npos) {
            s.clear();
            return;
        }
        // The tail is cut first, which leaves the position found for the first character valid for
        // the second cut.
        s.erase(s.find_last_not_of(u' ') + 1);
        s.erase(0, a);
    };
    trimSpaces(sClipText);
    while (!sClipText.empty() && (sClipText.back() == Cr || sClipText.back() == Lf))
        sClipText.pop_back();
    // Needed a second time because removing the line breaks can bare further spaces: "ab", a space
    // and CR LF first becomes "ab" with its space, then "ab". Line breaks at the start stay.
    trimSpaces(sClipText);
}

// The result has one entry more than there are delimiters, so it is never empty and callers may
// use front and back. "a||b" split at "|" gives "a", "" and "b", and a delimiter at the end gives
// a last empty entry.
void Ramora::SplitText(const Str& text, const Str& delimiter, std::vector<Str>& result) {
    result.clear();
    if (text.empty() || delimiter.empty()) {
        result.push_back(text);
        return;
    }
    // Letter case is ignored as a text comparison does (for the Latin letters
    // the delimiters of the grid are made of).
    const std::size_t d = delimiter.size();
    std::size_t start = 0;
    // The sum stands on the left because sizes are unsigned: a subtraction would wrap for a text
    // shorter than the delimiter.
    for (std::size_t i = 0; i + d <= text.size();) {
        bool match = true;
        for (std::size_t k = 0; k < d && match; ++k)
            match = FoldAscii(text[i + k]) == FoldAscii(delimiter[k]);
        if (match) {
            result.emplace_back(text, start, i - start);
            // The search goes on after the whole delimiter, so matches never overlap.
            i += d;
            start = i;
        } else {
            ++i;
        }
    }
    result.emplace_back(text, start);
}

// Takes the words True and False in any letter case, then numbers, where "0" is false and "-1" is
// true. Text that is neither counts as false, so pasting it clears a check cell.
bool Ramora::TextToBoolean(const Str& text) {
    if (base::EqualsNoCase(text, u"True"))
        return true;
    if (base::EqualsNoCase(text, u"False"))
        return false;
    if (base::IsNumeric(text))
        return base::CDbl(text) != 0;
    return false;
}

// --- copy commands -----------------------------------------------------------------------------------

SuperNodes* Ramora::CopiedRows(int32_t& first, int32_t& last) const {
    // Gives the node range for the copy commands. The two outputs may be used only when a region
    // is returned; on null they can be unset or not valid.
    if (!selectedNode_)
        return nullptr;
    const int32_t key = selectedNode_->ParentNodesKeyIndex();
    SuperNodes* region = GetNodesByKeyIndex(key);
    if (!region)
        return nullptr;
    // Without a marked area the selected node is the range. An area marked in a region other than
    // that of the selected node gives no range at all.
    if (multiSelectedNodesKeyIndex_ < 0) {
        first = last = selectedNode_->Index();
    } else if (multiSelectedNodesKeyIndex_ == key && multiSelectedFromStandingIndex_ > 0 &&
               multiSelectedToStandingIndex_ > 0) {
        // The area may have been marked upwards, so the ends are put in order: from 7 to 4 gives
        // rows 4 to 7. A row of a nested region stands for its owner node.
        first = NodeOfRow(*region, std::min(multiSelectedFromStandingIndex_, multiSelectedToStandingIndex_));
        last = NodeOfRow(*region, std::max(multiSelectedFromStandingIndex_, multiSelectedToStandingIndex_));
    } else {
        return nullptr;
    }
    return first > 0 && last > 0 ? region : nullptr;
}

void Ramora::CopyRegionText(bool withHeader, int16_t& KeyCode) {
    {
        BusyPointer busy;
        // A negative active key means the main region, here and in CopyRegionOwnRows.
        SuperNodes* region =
            vars_.ActiveNodesKeyIndex < 0 ? mainNodes_.get() : GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
        if (region)
            PutOnClipboard(
                region->GetNodesRegionTextArray(0, 0, withHeader, false, false, false, false, true, false));
        KeyCode = 0;
        // Without an active column CopyCellBlock copies whole rows and Paste refuses, so a copy
        // without header changes what the next command does until a column is active again.
        if (!withHeader)
            vars_.ActiveColIndex = -1;
    }
}

void Ramora::CopyCellBlock(int16_t& KeyCode) {
    if (!selectedNode_ || !GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex())) {
        KeyCode = 0;
        return;
    }
    BusyPointer busy;
    int32_t first = 0, last = 0;
    SuperNodes* region = CopiedRows(first, last);
    // Cleared whether or not there is a range to copy, so the key counts as handled in both cases.
    KeyCode = 0;
    if (!region)
        return;
    const int32_t active = vars_.ActiveColIndex;
    // Without a usable active column the block is made of whole rows, and the region builds their
    // text itself.
    if (active < 0 || active > region->Cols()) {
        PutOnClipboard(
            region->GetNodesRegionTextArray(first, last, false, false, true, false, false, true, false));
        return;
    }
    int32_t from = active, to = active;
    if (region->MultiSelected()) {
        // The marked columns may run from right to left, so their ends are put in order as well.
        from = std::min(multiSelectedFromColIndex_, multiSelectedToColIndex_);
        to = std::max(multiSelectedFromColIndex_, multiSelectedToColIndex_);
    }
    std::vector<int32_t> listed;
    Geometry().GetColIndexsInDisplayOrder(*region, false, from, to, listed, true);
    std::vector<int32_t> cols;
    // Hidden columns are left out, and a cell of the block thus matches a shown column. The tree
    // column, 0, is taken as listed.
    for (int32_t c : listed)
        if (c == 0 || (c >= 1 && c <= region->Cols() && region->HeaderCol_Visible(c)))
            cols.push_back(c);
    // In a block CR LF separates the rows, so CR inside a cell is dropped and a two-line cell
    // keeps just its LF, which Paste does not split at. A single cell keeps its line breaks whole.
    const bool dropCr = last > first || listed.size() > 1;
    std::vector<int32_t> types;
    // Runs parallel to cols, index by index. The -1 for the tree column is never looked at, since
    // that column is written before the switch.
    for (int32_t c : cols)
        types.push_back(c == 0 ? -1 : region->HeaderCol_ColType(c));
    Str out;
    BlockText text(out);
    int32_t lines = 0;
    for (int32_t n = first; n <= last; ++n) {
        // The node and its row's cells found once, their texts read in place.
        const NodeRecordRef node = region->NodeRecordAt(n);
        if (!node || !node->Visible)
            continue;
        const RowCellsRef cells = region->CellsAt(n);
        // The separator goes before a line, and lines counts just the rows written. Hidden nodes
        // therefore leave no blank line, and the text ends without CR LF.
        if (lines > 0)
            text.Put(CrLf, 2);
        // Done once, when the first line shows how long a line is. For nodes 1 to 1000 with the
        // first two visible, this runs at node 2 and sizes for 999 lines.
        if (lines == 1)
            text.SizeFor(static_cast<std::size_t>(last - n + 1), 1);
        ++lines;
        for (std::size_t k = 0; k < cols.size(); ++k) {
            const int32_t c = cols[k];
            if (k > 0)
                text.Put(Tab);
            if (c == 0) {
                // The note, the text and the trailing note follow each other without a TAB, so
                // together they form one cell of the block. Text columns below do the same.
                text.PutCell(node.Get<&NodeRecord::Note>(), dropCr);
                text.PutCell(node.Get<&NodeRecord::Text>(), dropCr);
                text.PutCell(node.Get<&NodeRecord::PostNote>(), dropCr);
                continue;
            }
            switch (types[k]) {
            case xColTextStreamString:
            case xColTextStreamNumeric:
                text.PutCell(cells.Get<&CellRecord::Note>(c), dropCr);
                text.PutCell(cells.Get<&CellRecord::Text>(c), dropCr);
                text.PutCell(cells.Get<&CellRecord::PostNote>(c), dropCr);
                break;
            case xColSuperLink:
                text.PutCell(cells.Get<&CellRecord::Text>(c), dropCr);
                break;
            case xColProgress:
                text.PutCell(base::CStrSingle(cells.Get<&CellRecord::ProgressValueByPercent>(c)) + u"%",
                             dropCr);
                break;
            case xColColor: {
                const Str v = base::CStr(static_cast<int64_t>(cells.Get<&CellRecord::BackColorBG>(c)));
                text.Put(v.data(), v.size());
                break;
            }
            case xColTextIndex: {
                // The index of the node itself, not its place in the copied block: a block
                // starting at node 5 begins with 5.
                const Str v = base::CStr(static_cast<int64_t>(n));
                text.Put(v.data(), v.size());
                break;
            }
            default: {
                const Str v = CheckedText(cells.Get<&CellRecord::Checked>(c));
                text.Put(v.data(), v.size());
                break;
            }
            }
        }
    }
    // Must come before the text is used; otherwise the spare room behind it would go to the
    // clipboard too.
    text.Finish();
    PutOnClipboard(out);
}

void Ramora::CopyFormula(int16_t& KeyCode) {
    KeyCode = 0;
    if (!selectedNode_)
        return;
    SuperNodes* region = GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex());
    if (!region)
        return;
    const int32_t col = vars_.ActiveColIndex;
    if (col < 1 || col > region->Cols())
        return;
    // Formulas belong to cells, so the tree column was turned away above. An empty formula leaves
    // the clipboard as it was.
    const Str formula = region->SubItem_Formula(selectedNode_->Index(), col);
    if (!formula.empty())
        PutOnClipboard(formula);
}

// Takes the same rows as CopyCellBlock but pays no heed to the active column, so whole rows are
// copied even when a cell is active.
void Ramora::CopyRowsOfSelection(int16_t& KeyCode) {
    KeyCode = 0;
    if (!selectedNode_ || !GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex()))
        return;
    BusyPointer busy;
    int32_t first = 0, last = 0;
    if (SuperNodes* region = CopiedRows(first, last))
        PutOnClipboard(
            region->GetNodesRegionTextArray(first, last, false, false, false, false, false, true, false));
}

void Ramora::CopyRegionOwnRows(bool withHeader, int16_t& KeyCode) {
    KeyCode = 0;
    SuperNodes* region =
        vars_.ActiveNodesKeyIndex < 0 ? mainNodes_.get() : GetNodesByKeyIndex(vars_.ActiveNodesKeyIndex);
    if (!region)
        return;
    BusyPointer busy;
    Str out;
    for (int32_t s = 1; s <= region->GetStandingRowsCount(); ++s) {
        // An owner other than 0 marks a row of a nested region, which is passed over.
        if (region->GetStandingRowOwnerIndex(s) != 0)
            continue;
        const int32_t n = region->NodeIndexFromStandingIndex(s);
        const Str line =
            region->GetNodesRegionTextArray(n, n, false, false, false, false, false, true, false);
        if (!out.empty())
            out += CrLf;
        out += line;
    }
    // A region that yields no text leaves the clipboard alone, and no header is copied by itself.
    if (out.empty())
        return;
    if (withHeader)
        out = region->GetHeaderColsTextArray(false) + CrLf + out;
    PutOnClipboard(out);
}

// --- paste ---------------------------------------------------------------------------------------------

void Ramora::PasteKey(int16_t& KeyCode) {
    // Up to the line that clears KeyCode, a return leaves the key untouched, so it can still be
    // used elsewhere.
    if (vars_.ActiveNodesKeyIndex < 0)
        return;
    std::shared_ptr<SuperNode> node;
    SuperNodes* region = ActiveEditableRow(node);
    if (!region)
        return;
    KeyCode = 0;
    try {
        if (props_.MultiCellsPaste) {
            // The three calls are a fixed sequence, and the After event follows even when Paste
            // reports that it did nothing. The redraw comes last, to show the new cells together.
            BeforeMultiCellsPaste();
            Paste();
            AfterMultiCellsPaste();
            DrawAllNodesObjects(false, true);
        } else {
            // A single paste does not write the cell. It opens the editor with the trimmed text,
            // so the change is committed there like a typed one.
            Str text = mdlDeclare::GetClipboardObject()->GetText();
            TrimClipboardTextArray(text);
            StartEdit(region, node, vars_.ActiveColIndex, text, true, false, 0);
        }
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
}

// False means that the paste could not start or was broken off by an exception; cells written
// before that keep their new text. True does not promise a change, since events may have refused
// each cell.
bool Ramora::Paste() {
    try {
        if (!selectedNode_ || vars_.ActiveColIndex < 0)
            return false;
        const Str text = mdlDeclare::GetClipboardObject()->GetText();
        if (text.empty())
            return false;
        SuperNodes* region = GetNodesByKeyIndex(selectedNode_->ParentNodesKeyIndex());
        if (!region)
            return false;
        const int32_t startRow = region->GetStandingIndexByNodeIndex(selectedNode_->Index());
        // The block starts at a standing row, so a selected node that is not displayed takes no
        // paste.
        if (startRow <= 0)
            return false;
        std::vector<Str> rows;
        SplitText(text, CrLf, rows);
        // Text that ends in CR LF splits into one empty entry too many, which is not counted: "a",
        // CR LF, "b", CR LF gives three entries and two rows. Just one such entry is dropped, so
        // further blank lines count.
        const int32_t rowCount = static_cast<int32_t>(rows.size()) - (rows.back().empty() ? 1 : 0);

        // The shown columns in display order, from position 1 (position 0 holds 0).
        std::vector<int32_t> cols{0};
        // Split columns stand before the tree column and the rest after it. With 2 split columns
        // of 5, everything shown, the list is 0, 1, 2, 0, 3, 4, 5. The minimum keeps the loop
        // within the existing columns.
        for (int32_t c = 1; c <= std::min(region->SplittedCols(), region->Cols()); ++c)
            if (region->HeaderCol_Visible(c))
                cols.push_back(c);
        if (!region->TreePlaceholder() && region->TreeVisible())
            cols.push_back(0);
        for (int32_t c = std::max(region->SplittedCols(), 0) + 1; c <= region->Cols(); ++c)
            if (region->HeaderCol_Visible(c))
                cols.push_back(c);
        const int32_t n = static_cast<int32_t>(cols.size()) - 1;
        // An active column that is not shown takes no block: it would land in
        // whatever column stands at that position.
        const auto at = std::find(cols.begin() + 1, cols.end(), vars_.ActiveColIndex);
        if (at == cols.end())
            return false;
        const int32_t startPos = static_cast<int32_t>(at - cols.begin());

        // Only the region's own rows take the block; rows of nested regions
        // shown inline are passed over.
        const auto ownRow = [region](int32_t s) { return region->GetStandingRowRegionKey(s) == 0; };
        bool appended = false;
        if (props_.AutoExpandPastedNodes) {
            int32_t own = 0;
            // Counts the rows available from the start row on, and stops once there are enough. A
            // block of 5 rows with 3 available adds 2 nodes. This has to happen before the loop
            // below, which ends at the last row.
            for (int32_t s = startRow; s <= region->StandingRows() && own < rowCount; ++s)
                own += ownRow(s) ? 1 : 0;
            for (; own < rowCount; ++own) {
                region->Add(xRelationLast, 0, Str(), Str(), int16_t{0});
                appended = true;
            }
        }

        int32_t firstNode = 0, lastNode = 0, firstCol = cols[startPos], lastCol = firstCol;
        std::vector<Str> cells;
        int32_t s = startRow;
        for (int32_t r = 0; r < rowCount; ++r, ++s) {
            // Moves past the rows of nested regions, so r counts lines of the block while s counts
            // displayed rows; the two can drift apart.
            while (s <= region->StandingRows() && !ownRow(s))
                ++s;
            const int32_t node = region->NodeIndexFromStandingIndex(s);
            // Lines of the block that find no row are dropped.
            if (s > region->StandingRows() || node > region->Count() || node <= 0)
                break;
            SplitText(rows[static_cast<std::size_t>(r)], u"\t", cells);
            SuperNodes* eventRegion = region;
            std::shared_ptr<SuperNode> eventNode = region->Nodes(node);
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const int32_t pos = startPos + static_cast<int32_t>(k);
                // Cells beyond the last shown column are cut off and do not wrap into the next
                // row.
                if (pos > n)
                    break;
                const int32_t col = cols[static_cast<std::size_t>(pos)];
                Str cell = cells[k];
                // The first line sets the width of the area marked at the end; longer or shorter
                // lines further down do not change it.
                if (r == 0)
                    lastCol = col;
                // Set again for each cell, so a cell starts with its own region and node, whatever
                // the events of the cell before left in these variables.
                eventRegion = region;
                eventNode = region->Nodes(node);
                bool cancel = false;
                Str prefix;
                if (col == 0) {
                    // A title limit above 0 wins over the limit of the node, and 0 or less means
                    // no limit. The text is cut before the events, so they see what would be
                    // stored.
                    const int32_t limit = region->TreeTitleMaxLength() > 0 ? region->TreeTitleMaxLength()
                                                                           : region->Node_MaxLength(node);
                    if (limit > 0 && static_cast<int32_t>(cell.size()) > limit)
                        cell.resize(static_cast<std::size_t>(limit));
                    BeforeNodeEditted(eventRegion, eventNode, cancel, prefix);
                    if (cancel)
                        continue;
                    NodeTextChange(eventRegion, eventNode, cell, cancel);
                    // A refusal is answered with the Cancel event and the old text stays. For a
                    // node the text is stored before the After event, the reverse of the order for
                    // cells below.
                    if (cancel) {
                        NodeTextChangeCancel(eventRegion, eventNode, cell);
                    } else {
                        region->SetNode_Text(node, cell);
                        AfterNodeTextChange(eventRegion, eventNode, cell);
                    }
                    continue;
                }
                int32_t edit = region->SubItem_EditType(node, col);
                if (edit == -1)
                    edit = region->HeaderCol_EditType(col);
                // A locked cell still uses up its piece of the text, so the cells to its right
                // keep their own pieces and nothing shifts.
                if (edit == xEditLocked)
                    continue;
                int32_t type = region->SubItem_CellType(node, col);
                if (type == -1)
                    type = region->HeaderCol_ColType(col);
                const Str key = region->HeaderCol_Key(col);
                if (type == xColTextStreamString || type == xColTextStreamNumeric) {
                    const int32_t maxLength = region->HeaderCol_MaxLength(col);
                    // Cut before the list check, so it is the shortened text that is compared with
                    // the items. With a limit of 5, "abcdefg" becomes "abcde".
                    if (maxLength > 0 && static_cast<int32_t>(cell.size()) > maxLength)
                        cell.resize(static_cast<std::size_t>(maxLength));
                    const int32_t colEdit = region->HeaderCol_EditType(col);
                    const Str subTexts = region->HeaderCol_SubTexts(col);
                    // A list column accepts just its own items, compared without letter case;
                    // other text becomes the first item. The edit type of the column decides here,
                    // even if the cell has one of its own. SplitText returns at least one entry,
                    // so front is valid.
                    if ((colEdit == xEditList || colEdit == xEditListIndex) && !subTexts.empty()) {
                        std::vector<Str> items;
                        SplitText(subTexts, region->HeaderCol_SubTextsDividerSymbol(col), items);
                        if (std::none_of(items.begin(), items.end(),
                                         [&](const Str& item) { return base::EqualsNoCase(item, cell); }))
                            cell = items.front();
                    }
                    BeforeSubItemEditted(eventRegion, eventNode, key, col, cancel, prefix);
                    if (cancel)
                        continue;
                    SubItemTextChange(eventRegion, eventNode, key, col, cell, cancel);
                    if (cancel) {
                        SubItemTextChangeCancel(eventRegion, eventNode, key, col, cell);
                    } else {
                        // As a typed commit: the After event sees the old text in the store.
                        AfterSubItemTextChange(eventRegion, eventNode, key, col, cell);
                        region->SetSubItem_Text(node, col, cell);
                    }
                } else if (type == xColCheckBox || type == xColOption || type == xColSwitch) {
                    // The same two chances to refuse as in a click, but the value comes from the
                    // text and not from flipping the old state. Cell types outside these two
                    // branches take nothing from the block.
                    BeforeSubItemCheck(region, eventNode, key, col, cancel);
                    if (cancel)
                        continue;
                    const bool checked = TextToBoolean(cell);
                    SubItemChecked(region, eventNode, key, col, checked, cancel);
                    if (cancel)
                        continue;
                    // For check cells the store is changed before the After event, unlike for text
                    // cells.
                    region->SetSubItem_Checked(node, col, checked);
                    AfterSubItemChecked(region, eventNode, key, col, checked);
                }
            }
            // firstNode stays 0 if no line found a row, and the marking below is then skipped.
            if (r == 0)
                firstNode = node;
            lastNode = node;
        }
        // The scroll range changes only when nodes were added, so a paste into existing rows
        // leaves the bars alone.
        if (appended && BarsUsable())
            RefreshMainScrollBarStatus();
        // Marks the pasted block where the region allows multiple selection: the rows go through
        // the call and the two column ends are set after it.
        if (region->MultiSelected() && firstNode > 0) {
            SetMultiSelectedArea(*region, firstNode, lastNode);
            multiSelectedFromColIndex_ = firstCol;
            multiSelectedToColIndex_ = lastCol;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tavorin
