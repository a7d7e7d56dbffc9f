// Sorting a store by one column, sibling level by sibling level: every node
// keeps its subtree behind it, SortFixed nodes keep their places among their
// siblings, and levels below the sixteenth keep their order.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

#include "platform/base/Dates.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin {

namespace {

// A text, or a value (number, date, check state as -1/0, progress).
struct SortKey {
    bool IsText = false;
    double Value = 0;
    Str Text;
};

// Values before texts; values by value; texts without regard to case.
int CompareKeys(const SortKey& a, const SortKey& b) {
    if (a.IsText != b.IsText)
        return a.IsText ? 1 : -1;
    if (a.IsText)
        return base::CompareNoCase(a.Text, b.Text);
    return a.Value < b.Value ? -1 : (a.Value > b.Value ? 1 : 0);
}

struct SortRecord {
    int32_t Node = 0;
    SortKey Key;
};

// Binary insertion, then the exact reverse when descending. Equal keys do
// not keep their input order (an equal key goes before the earlier ones it
// meets in the search). Moves records n^2 / 4 times: only for keys that have
// no order among themselves (a progress value that is not a number).
void InsertionSortKeyRecords(std::vector<SortRecord>& list, bool descending) {
    std::vector<SortRecord> out;
    out.reserve(list.size());
    out.push_back(list[0]);
    for (std::size_t j = 1; j < list.size(); ++j) {
        const SortKey& x = list[j].Key;
        std::size_t at;
        if (CompareKeys(x, out.front().Key) < 0) {
            at = 0;
        } else if (CompareKeys(x, out.back().Key) > 0) {
            at = out.size();
        } else {
            std::size_t a = 0, b = out.size() - 1;
            while (b > a + 1) {
                std::size_t m = (a + b) / 2;
                if (CompareKeys(x, out[m].Key) > 0)
                    a = m;
                else
                    b = m;
            }
            at = b;
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), list[j]);
    }
    if (descending)
        std::reverse(out.begin(), out.end());
    list = std::move(out);
}

// The order the binary insertion above gives, in n log n. The insertion keeps
// its output in key order, so only where each record goes among the records
// of equal key has to be worked out. When record j comes, its equal-key
// group in the output either
// - is empty: it starts the group;
// - has smaller keys before it (one of them came before j): the search ends
//   at the group's first record, and j goes in front of the group;
// - stands at the very front: the search ends right after the output's first
//   record, so j goes second in the group, except that the second record of
//   all (j = 1) goes in front of the first.
void SortKeyRecords(std::vector<SortRecord>& list, bool descending) {
    const std::size_t n = list.size();
    if (n < 2)
        return;
    for (const SortRecord& r : list)
        if (!r.Key.IsText && std::isnan(r.Key.Value))
            return InsertionSortKeyRecords(list, descending);
    std::vector<std::size_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), std::size_t{0});
    std::stable_sort(byKey.begin(), byKey.end(), [&list](std::size_t a, std::size_t b) {
        return CompareKeys(list[a].Key, list[b].Key) < 0;
    });
    std::vector<SortRecord> out;
    out.reserve(n);
    std::size_t firstSmaller = n; // the earliest input place of any smaller key so far
    std::deque<std::size_t> group;
    for (std::size_t g = 0; g < n;) {
        std::size_t end = g + 1;
        while (end < n && CompareKeys(list[byKey[g]].Key, list[byKey[end]].Key) == 0)
            ++end;
        group.clear();
        for (std::size_t k = g; k < end; ++k) {
            const std::size_t j = byKey[k]; // input places rise within the group
            if (k == g || firstSmaller < j || j == 1) {
                group.push_front(j);
            } else {
                const std::size_t front = group.front();
                group.pop_front();
                group.push_front(j);
                group.push_front(front);
            }
        }
        for (std::size_t j : group)
            out.push_back(std::move(list[j]));
        firstSmaller = std::min(firstSmaller, byKey[g]);
        g = end;
    }
    if (descending)
        std::reverse(out.begin(), out.end());
    list = std::move(out);
}

} // namespace

int32_t SuperNodes::GetDescentants(int32_t n) const {
    return IsNode(n) ? GetYoungestDescendantIndex(n) - n : 0;
}

void SuperNodes::SortLevel(int32_t parent, int32_t col, bool notes, int32_t style, bool down,
                           std::vector<int32_t>& order) {
    std::vector<int32_t> level;
    for (int32_t i = parent > 0 ? GetFirstChildIndex(parent) : (rows_ > 0 ? 1 : 0); IsNode(i);) {
        level.push_back(i);
        int32_t next = nodes_[i].NextIndex;
        if (next <= i)
            break; // a broken link never loops
        i = next;
    }
    std::vector<SortRecord> sorted;
    std::vector<std::pair<std::size_t, int32_t>> fixed; // (position from 0, node)
    for (std::size_t k = 0; k < level.size(); ++k) {
        int32_t n = level[k];
        if (nodes_.NodeField<&NodeRecord::SortFixed>(n)) {
            fixed.emplace_back(k, n);
            continue;
        }
        SortRecord r;
        r.Node = n;
        int32_t type = col > 0 && col <= cols_ ? columns_[col].ColType : xColTextStreamString;
        if (col > 0 && col <= cols_ && (type == xColCheckBox || type == xColOption)) {
            r.Key.Value = nodes_.CellField<&CellRecord::Checked>(n, col) ? -1 : 0;
        } else if (col > 0 && col <= cols_ && type == xColProgress) {
            r.Key.Value = nodes_.CellField<&CellRecord::ProgressValueByPercent>(n, col);
        } else {
            Str t;
            if (col > 0 && col <= cols_) {
                const Str& text = nodes_.CellField<&CellRecord::Text>(n, col);
                t = notes ? nodes_.CellField<&CellRecord::Note>(n, col) + text +
                                nodes_.CellField<&CellRecord::PostNote>(n, col)
                          : text;
            } else {
                t = notes ? nodes_.NodeField<&NodeRecord::Note>(n) + nodes_[n].Text +
                                nodes_.NodeField<&NodeRecord::PostNote>(n)
                          : nodes_[n].Text;
            }
            std::optional<double> value;
            if (style == xSortByNumeric)
                value = t.empty() ? std::optional<double>(0) : base::ParseNumber(t);
            else if (style == xSortByDate)
                value = t.empty() ? std::nullopt : base::ParseDate(t);
            if (value) {
                r.Key.Value = *value;
            } else {
                r.Key.IsText = true;
                r.Key.Text = std::move(t);
            }
        }
        sorted.push_back(std::move(r));
    }
    SortKeyRecords(sorted, down);
    // The fixed nodes go back to their places, the sorted ones fill the rest in order.
    std::vector<int32_t> placed;
    placed.reserve(level.size());
    std::size_t nextSorted = 0, nextFixed = 0;
    while (nextSorted < sorted.size() || nextFixed < fixed.size()) {
        if (nextFixed < fixed.size() &&
            (fixed[nextFixed].first <= placed.size() || nextSorted == sorted.size()))
            placed.push_back(fixed[nextFixed++].second);
        else
            placed.push_back(sorted[nextSorted++].Node);
    }

    for (int32_t n : placed) {
        order.push_back(n);
        if (nodes_[n].LevelBase1 < 16) {
            SortLevel(n, col, notes, style, down, order);
        } else {
            for (int32_t d = n + 1, y = GetYoungestDescendantIndex(n); d <= y; ++d)
                order.push_back(d);
        }
    }
}

bool SuperNodes::Sort(int32_t ColIndex, bool IncludingNotes, int32_t xSortStyle, bool DownSorted) {
    if (rows_ == 0 || ColIndex < 0 || ColIndex > cols_)
        return false;
    bool anySortable = false;
    for (int32_t i = 1; IsNode(i); i = nodes_[i].NextIndex > i ? nodes_[i].NextIndex : 0)
        if (!nodes_.NodeField<&NodeRecord::SortFixed>(i))
            anySortable = true;
    if (!anySortable)
        return false;

    std::vector<int32_t> order{0};
    order.reserve(static_cast<std::size_t>(rows_) + 1);
    SortLevel(0, ColIndex, IncludingNotes, xSortStyle, DownSorted, order);
    if (static_cast<int32_t>(order.size()) != rows_ + 1)
        return false; // a broken tree is left alone
    std::vector<int32_t> parentOf(static_cast<std::size_t>(rows_) + 1, 0);
    for (int32_t i = 1; i <= rows_; ++i)
        parentOf[i] = nodes_[i].ParentIndex;
    ApplyNodeOrder(order, parentOf);

    int32_t selected =
        IsNode(selectedNodeIndex_) && nodes_[selectedNodeIndex_].Selected ? selectedNodeIndex_ : 0;
    for (int32_t i = 1; i <= rows_ && selected == 0; ++i)
        if (nodes_[i].Selected)
            selected = i;
    if (selected > 0)
        SetNode_Selected(selected, true);
    RebuildStandingRows();
    return true;
}

void SuperNodes::RebuildStandingRows() {
    standingRows_ = 0;
    extraStandingChunks_ = 0;
    standing_.Reset(std::max(standingChunkSize_, 0) + 1);
    for (int32_t i = 1; i <= rows_; ++i) {
        if (!nodes_[i].Visible)
            continue;
        GrowStanding(standingRows_ + 1);
        standing_[++standingRows_] = StandingRow{0, i, 0};
    }
    auto control = Control();
    if (!control || KeyIndex() != 0)
        return;
    for (int32_t i = 1; i <= rows_; ++i) {
        const NodeCore& node = nodes_[i];
        if (!node.Visible || node.SubNodesKeyIndex <= 0 || !node.SubNodesVisible)
            continue;
        if (SuperNodes* nested = control->SubNodesRegion(node.SubNodesKeyIndex))
            nested->FitRegionStandingRows();
    }
}

} // namespace tavorin
