// Sorting a store by one column, sibling level by sibling level: every node
// keeps its subtree behind it, SortFixed nodes keep their places among their
// siblings, and levels below the sixteenth keep their order.
#include "gridlib/nodes/SuperNodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <numeric>

#include "platform/base/Dates.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScratchArena.h"
#include "platform/base/Text.h"

namespace tavorin {

namespace {

// A node of a level with its key: a text (one of the level's texts), or a
// value (number, date, check state as -1/0, progress). Kept small and
// together, so that sorting a large level moves little and reaches nothing
// else.
struct SortRecord {
    double Value = 0;   // for a text key: its index in the level's texts
    int32_t Node = 0;   // the node's place in the level
    uint32_t Place = 0; // its place among the records, from 0, with kText for a text key
    static constexpr uint32_t kText = 0x80000000u;
    bool IsText() const { return (Place & kText) != 0; }
    uint32_t From() const { return Place & ~kText; }
};

// Values before texts; values by value; texts without regard to case.
int CompareKeys(const SortRecord& a, const SortRecord& b, const std::vector<Str>& texts) {
    if (a.IsText() != b.IsText())
        return a.IsText() ? 1 : -1;
    if (a.IsText())
        return base::CompareNoCase(texts[static_cast<std::size_t>(a.Value)],
                                   texts[static_cast<std::size_t>(b.Value)]);
    return a.Value < b.Value ? -1 : (a.Value > b.Value ? 1 : 0);
}

// Levels from this many records on are sorted by SortByValue when every key
// is a value.
constexpr std::size_t kRadixFrom = 64;

// A value's bits made to compare as unsigned integers as the value does
// (values are not NaN; -0 and 0 are the same key).
uint64_t OrderedBits(double v) {
    if (v == 0)
        v = 0;
    const uint64_t b = std::bit_cast<uint64_t>(v);
    return (b >> 63) != 0 ? ~b : b | (uint64_t{1} << 63);
}

// Records of values only, in their input order (From() rising), put in the
// order the comparison sort gives (values rising, From() rising within a
// value) in linear time: a radix sort of 11-bit digits from the lowest, each
// pass keeping the order of equal digits; a digit alike in every record is
// skipped.
void SortByValue(std::pmr::vector<SortRecord>& list) {
    constexpr int kBits = 11, kDigits = (64 + kBits - 1) / kBits;
    constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
    const std::size_t n = list.size();
    std::pmr::vector<std::array<uint32_t, std::size_t{1} << kBits>> counts(kDigits, list.get_allocator());
    for (const SortRecord& r : list) {
        const uint64_t key = OrderedBits(r.Value);
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<std::size_t>(d)][(key >> (d * kBits)) & kMask];
    }
    std::pmr::vector<SortRecord> other(list.get_allocator());
    other.resize(n);
    SortRecord* from = list.data();
    SortRecord* to = other.data();
    for (int d = 0; d < kDigits; ++d) {
        auto& count = counts[static_cast<std::size_t>(d)];
        if (std::find(count.begin(), count.end(), static_cast<uint32_t>(n)) != count.end())
            continue; // every record has this digit
        uint32_t at = 0;
        for (uint32_t& c : count) {
            const uint32_t here = c;
            c = at;
            at += here;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const uint64_t digit = (OrderedBits(from[k].Value) >> (d * kBits)) & kMask;
            to[count[digit]++] = from[k];
        }
        std::swap(from, to);
    }
    // Copied back rather than swapped, so that the buffer goes back as the last memory taken.
    if (from != list.data())
        std::copy(from, from + n, list.data());
}

// Binary insertion, then the exact reverse when descending. Equal keys do
// not keep their input order (an equal key goes before the earlier ones it
// meets in the search). Moves records n^2 / 4 times: only for keys that have
// no order among themselves (a progress value that is not a number).
std::pmr::vector<int32_t> InsertionSortedNodes(const std::pmr::vector<SortRecord>& list,
                                               const std::vector<Str>& texts, bool descending) {
    std::vector<SortRecord> out;
    out.reserve(list.size());
    out.push_back(list[0]);
    for (std::size_t j = 1; j < list.size(); ++j) {
        const SortRecord& x = list[j];
        std::size_t at;
        if (CompareKeys(x, out.front(), texts) < 0) {
            at = 0;
        } else if (CompareKeys(x, out.back(), texts) > 0) {
            at = out.size();
        } else {
            std::size_t a = 0, b = out.size() - 1;
            while (b > a + 1) {
                std::size_t m = (a + b) / 2;
                if (CompareKeys(x, out[m], texts) > 0)
                    a = m;
                else
                    b = m;
            }
            at = b;
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), list[j]);
    }
    std::pmr::vector<int32_t> nodes(list.get_allocator());
    nodes.reserve(out.size());
    for (const SortRecord& r : out)
        nodes.push_back(r.Node);
    if (descending)
        std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

// The nodes in the order the binary insertion above gives, in n log n. The
// insertion keeps its output in key order, so only where each record goes
// among the records of equal key has to be worked out. When record j comes,
// its equal-key group in the output either
// - is empty: it starts the group;
// - has smaller keys before it (one of them came before j): the search ends
//   at the group's first record, and j goes in front of the group;
// - stands at the very front: the search ends right after the output's first
//   record, so j goes second in the group, except that the second record of
//   all (j = 1) goes in front of the first.
std::pmr::vector<int32_t> SortedNodes(std::pmr::vector<SortRecord>& list, const std::vector<Str>& texts,
                                      bool descending) {
    const std::size_t n = list.size();
    std::pmr::vector<int32_t> out(list.get_allocator());
    if (n < 2) {
        if (n == 1)
            out.push_back(list[0].Node);
        return out;
    }
    for (const SortRecord& r : list)
        if (!r.IsText() && std::isnan(r.Value))
            return InsertionSortedNodes(list, texts, descending);
    // In key order, input places rising within a key (the places tell every
    // two records apart, so the sort needs no stability of its own, nor the
    // buffer a stable sort takes).
    if (texts.empty() && n >= kRadixFrom)
        SortByValue(list);
    else
        std::sort(list.begin(), list.end(), [&texts](const SortRecord& a, const SortRecord& b) {
            const int c = CompareKeys(a, b, texts);
            return c != 0 ? c < 0 : a.From() < b.From();
        });
    out.reserve(n);
    std::size_t firstSmaller = n; // the earliest input place of any smaller key so far
    std::deque<int32_t> group;
    for (std::size_t g = 0; g < n;) {
        std::size_t end = g + 1;
        while (end < n && CompareKeys(list[g], list[end], texts) == 0)
            ++end;
        group.clear();
        for (std::size_t k = g; k < end; ++k) {
            const std::size_t j = list[k].From();
            if (k == g || firstSmaller < j || j == 1) {
                group.push_front(list[k].Node);
            } else {
                const int32_t front = group.front();
                group.pop_front();
                group.push_front(list[k].Node);
                group.push_front(front);
            }
        }
        out.insert(out.end(), group.begin(), group.end());
        firstSmaller = std::min<std::size_t>(firstSmaller, list[g].From());
        g = end;
    }
    if (descending)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

int32_t SuperNodes::GetDescentants(int32_t n) const {
    return IsNode(n) ? GetYoungestDescendantIndex(n) - n : 0;
}

bool SuperNodes::SortLevel(int32_t parent, int32_t col, bool notes, int32_t style, bool down,
                           std::pmr::vector<int32_t>& order, std::pmr::vector<int32_t>& parentOf) {
    // The level is read once, in its order, with what the steps after the
    // sort need of each node (its level and first child), so that nothing is
    // reached again in the sorted order.
    const NodeTable& nodes = records_.Table;
    struct Member {
        int32_t node, firstChild;
        int16_t level;
    };
    std::pmr::memory_resource* scratch = order.get_allocator().resource();
    std::pmr::vector<Member> level(scratch);
    std::pmr::vector<SortRecord> sorted(scratch);
    // Room for the whole level at once (its parent's child count; every node for the top level).
    const std::size_t room = static_cast<std::size_t>(
        std::clamp(parent > 0 ? nodes[parent].Children : records_.Count, 0, records_.Count));
    level.reserve(room);
    sorted.reserve(room);
    std::vector<Str> texts;
    std::pmr::vector<std::pair<std::size_t, int32_t>> fixed(scratch); // (position from 0, place in the level)
    const bool inColumn = col > 0 && col <= columns_.Count;
    const int32_t type = inColumn ? columns_.Records[col].ColType : xColTextStreamString;
    for (int32_t i = parent > 0 ? GetFirstChildIndex(parent) : (records_.Count > 0 ? 1 : 0); IsNode(i);) {
        // Siblings without children lie one after another: their blocks are asked for ahead.
        nodes.PrefetchRecord(i + 8);
        const NodeCore& node = nodes[i];
        const std::size_t k = level.size();
        level.push_back({i, GetFirstChildIndex(i), node.LevelBase1});
        parentOf[static_cast<std::size_t>(i)] = node.ParentIndex;
        const int32_t next = node.NextIndex;
        if (node.Get<&NodeRecord::SortFixed>()) {
            fixed.emplace_back(k, static_cast<int32_t>(k));
        } else {
            SortRecord r;
            r.Node = static_cast<int32_t>(k);
            r.Place = static_cast<uint32_t>(sorted.size());
            if (inColumn && (type == xColCheckBox || type == xColOption)) {
                r.Value = nodes.CellField<&CellRecord::Checked>(i, col) ? -1 : 0;
            } else if (inColumn && type == xColProgress) {
                r.Value = nodes.CellField<&CellRecord::ProgressValueByPercent>(i, col);
            } else {
                const Str& text = inColumn ? nodes.CellField<&CellRecord::Text>(i, col) : node.Text;
                Str joined;
                if (notes)
                    joined = inColumn
                                 ? nodes.CellField<&CellRecord::Note>(i, col) + text +
                                       nodes.CellField<&CellRecord::PostNote>(i, col)
                                 : node.Get<&NodeRecord::Note>() + text + node.Get<&NodeRecord::PostNote>();
                const Str& t = notes ? joined : text;
                std::optional<double> value;
                if (style == xSortByNumeric)
                    value = t.empty() ? std::optional<double>(0) : base::ParseNumber(t);
                else if (style == xSortByDate)
                    value = t.empty() ? std::nullopt : base::ParseDate(t);
                if (value) {
                    r.Value = *value;
                } else {
                    r.Place |= SortRecord::kText;
                    r.Value = static_cast<double>(texts.size());
                    texts.push_back(notes ? std::move(joined) : text);
                }
            }
            sorted.push_back(r);
        }
        if (next <= i)
            break; // a broken link never loops
        i = next;
    }
    const std::pmr::vector<int32_t> inOrder = SortedNodes(sorted, texts, down);
    // The fixed nodes go back to their places, the sorted ones fill the rest in
    // order (as places in the level).
    std::pmr::vector<int32_t> withFixed(scratch);
    if (!fixed.empty()) {
        withFixed.reserve(level.size());
        std::size_t nextSorted = 0, nextFixed = 0;
        while (nextSorted < inOrder.size() || nextFixed < fixed.size()) {
            if (nextFixed < fixed.size() &&
                (fixed[nextFixed].first <= withFixed.size() || nextSorted == inOrder.size()))
                withFixed.push_back(fixed[nextFixed++].second);
            else
                withFixed.push_back(inOrder[nextSorted++]);
        }
    }
    const std::pmr::vector<int32_t>& placed = fixed.empty() ? inOrder : withFixed;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        // The level is reached in the sorted order, at random: asked for ahead.
        if (k + 12 < placed.size())
            __builtin_prefetch(&level[static_cast<std::size_t>(placed[k + 12])]);
        const Member& m = level[static_cast<std::size_t>(placed[k])];
        const int32_t n = m.node;
        order.push_back(n);
        if (m.level < 16) {
            // A node without children has no level below it to sort.
            if (m.firstChild > 0)
                SortLevel(n, col, notes, style, down, order, parentOf);
        } else {
            for (int32_t d = n + 1, y = GetYoungestDescendantIndex(n); d <= y; ++d) {
                order.push_back(d);
                parentOf[static_cast<std::size_t>(d)] = nodes[d].ParentIndex;
            }
        }
    }
    return !sorted.empty();
}

bool SuperNodes::Sort(int32_t ColIndex, bool IncludingNotes, int32_t xSortStyle, bool DownSorted) {
    if (records_.Count == 0 || ColIndex < 0 || ColIndex > columns_.Count)
        return false;
    // The working arrays live in one block: the order and the parents (8
    // bytes a node) under those of the levels' sorts (about 48) and then, in
    // the same memory, those of the reordering (about 44).
    base::ScratchArena arena(static_cast<std::size_t>(records_.Count) * 64 + (std::size_t{128} << 10));
    std::pmr::memory_resource* scratch = &arena;
    // The tree is read once, by the sort of its levels, which changes nothing:
    // the order and each node's parent (-1 for a node no level reached).
    std::pmr::vector<int32_t> order(scratch);
    order.reserve(static_cast<std::size_t>(records_.Count) + 1);
    order.push_back(0);
    std::pmr::vector<int32_t> parentOf(static_cast<std::size_t>(records_.Count) + 1, -1, scratch);
    parentOf[0] = 0;
    const bool anySortable = SortLevel(0, ColIndex, IncludingNotes, xSortStyle, DownSorted, order, parentOf);
    if (!anySortable)
        return false; // every top-level node is fixed
    if (static_cast<int32_t>(order.size()) != records_.Count + 1)
        return false; // a broken tree is left alone
    const NodeTable& nodes = records_.Table;
    for (int32_t i = 1; i <= records_.Count; ++i)
        if (parentOf[static_cast<std::size_t>(i)] < 0)
            parentOf[static_cast<std::size_t>(i)] = nodes[i].ParentIndex;
    // Without a control nothing reads the visible rows before they are made anew below.
    const ReorderedNodes seen = ApplyNodeOrder(order, parentOf, Control() != nullptr, scratch);

    const int32_t selected = IsNode(selection_.NodeIndex) && records_.Table[selection_.NodeIndex].Selected
                                 ? selection_.NodeIndex
                                 : seen.firstSelected;
    // Selecting raises the control's events, whose handlers may change what
    // shows: the rows are then read again.
    const bool raised = selected > 0 && Control();
    if (selected > 0)
        SetNode_Selected(selected, true);
    RebuildStandingRows(raised ? nullptr : &seen);
    return true;
}

void SuperNodes::RebuildStandingRows() {
    RebuildStandingRows(nullptr);
}

void SuperNodes::RebuildStandingRows(const ReorderedNodes* seen) {
    visible_.Count = 0;
    visible_.ExtraChunks = 0;
    visible_.List.Reset(std::max(visible_.ChunkSize, 0) + 1);
    // Room for every node to show, written once rather than grown step by step.
    visible_.List.Reserve(records_.Count + 1);
    for (int32_t i = 1; i <= records_.Count; ++i) {
        if (!(seen ? seen->visible[static_cast<std::size_t>(i)] : records_.Table[i].Visible))
            continue;
        GrowStanding(visible_.Count + 1);
        visible_.List[++visible_.Count] = StandingRow{0, i, 0};
    }
    auto control = Control();
    if (!control || KeyIndex() != 0)
        return;
    auto fit = [&](int32_t i) {
        const NodeCore& node = records_.Table[i];
        if (!node.Visible || node.SubNodesKeyIndex <= 0 || !node.SubNodesVisible)
            return;
        if (SuperNodes* nested = control->SubNodesRegion(node.SubNodesKeyIndex))
            nested->FitRegionStandingRows();
    };
    if (seen)
        std::for_each(seen->nested.begin(), seen->nested.end(), fit);
    else
        for (int32_t i = 1; i <= records_.Count; ++i)
            fit(i);
}

} // namespace tavorin
