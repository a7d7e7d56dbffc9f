// NodeTable: the node records of a store together with the cells of their rows.
//
// Each node's record and the cells of its row live in one block of their own,
// and the table keeps the blocks by index. Moving nodes to other indexes
// (insertion, removal, moves, sorting) moves block pointers, never the bulky
// records, and a block keeps its address while it moves. Rows that were never
// written read as blank records (all zero, empty and False); the block of a
// row is made when the row is first reached for writing.
//
// The order of the blocks is kept by NodePositions, so that nodes go in and
// out at any index without moving the row pointers after them. A record's
// tree links (ParentIndex, PreviousIndex, NextIndex) follow the blocks they
// name: when blocks change index, each record's links are brought up to date
// when it is next reached, not all at once. Values written into the links are
// taken over, as the blocks they name at that moment, before the next change
// of order.
//
// A node keeps its core fields (NodeCore.h) in its block and the rest of its
// fields in a record shared by the nodes alike in them, made anew when one of
// them is written (copy on write), so a node that holds what new nodes hold
// costs its core fields. Nodes are read and written field by field
// (NodeField, SetNodeField) or as whole records (Copy, Put); operator[] gives the
// core fields in place.
//
// A cell is kept as its text and a shared record of the rest of its fields:
// cells whose other fields are alike (blank cells, the cells of a column
// formatted the same way) hold one record between them, so a row of texts
// costs little more than the texts. Cells are read and written field by
// field (CellField, SetCellField) or as whole records (CellCopy, PutCell).
//
// Showing every node (ShowAll) writes no record: the table notes it, and a
// block takes the note over (Visible and Expanded True) when it is next
// reached, as its links are. So a reference to a node's core fields, like its
// links, holds until the next change of the store.
//
// The blocks, and the cells of each row (one run of CellCols() cells), are
// carved from slabs (Slabs.h): a row costs no allocation of its own, and the
// blocks of rows written one after the other lie together. Blocks no row
// holds are kept for rows written later; all are given back together (Reset,
// the table's end), the full slabs kept for the tables made after it.
//
// The table also gives, for the store's key lookup, each block's index
// (PositionOf). Generation changes whenever blocks are freed.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "gridlib/nodes/NodeCore.h"
#include "gridlib/nodes/NodePositions.h"
#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/SharedRecord.h"
#include "gridlib/nodes/Slabs.h"

namespace tavorin {

// One cell of a row: its text, and its other fields in a record that cells
// with the same fields share (its Text is empty; null: every field zero).
struct CellSlot {
    Str Text;
    SharedRecord<CellRecord> Rest;
};

// Whether a cell field is its Text (kept beside the shared record).
template <auto Field>
constexpr bool IsCellText() {
    if constexpr (std::is_same_v<decltype(Field), Str CellRecord::*>)
        return Field == &CellRecord::Text;
    else
        return false;
}

// Whether two records hold the same in every field but Skip and Text.
template <auto Skip>
bool AlikeBut(const CellRecord& a, const CellRecord& b) {
#define CELL_FIELD(type, name)                                                                               \
    if constexpr (!SameField<&CellRecord::name, Skip>() &&                                                   \
                  !SameField<&CellRecord::name, &CellRecord::Text>())                                        \
        if (!(a.name == b.name))                                                                             \
            return false;
#include "gridlib/nodes/CellFields.inc"
#undef CELL_FIELD
    return true;
}

struct NodeRow {
    // Where the block stands in the table's order: beside the links, as a
    // reordering writes both into every block.
    NodePlace Place;
    // The blocks its links name (their stamp last, just before the core
    // fields, so that what a walk over the rows reads lies together).
    mutable NodeLinkTargets Links;
    NodeCore Node;
    // Columns 0 .. CellCols() - 1 of the table, in the table's slabs (null
    // without columns and in a block made outside a table).
    CellSlot* Cells = nullptr;
    // Kept for the store's key lookup: the lookup's round in which the block
    // was listed and the key it is listed under.
    uint64_t ListedRound = 0;
    Str ListedFrom;
};

class NodeTable {
public:
    NodeTable() = default;
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;
    ~NodeTable() { FreeBlocks(); }

    // Rows 0 .. Size() - 1; cell columns 0 .. CellCols() - 1 in every row.
    int32_t Size() const { return size_; }
    int32_t CellCols() const { return cellCols_; }

    // Made anew: `size` blank rows of `cellCols` cells.
    void Reset(int32_t size, int32_t cellCols) {
        touched_.clear();
        FreeBlocks();
        spare_.clear();
        cellCols_ = std::max(cellCols, 0);
        cells_.Reset(static_cast<std::size_t>(cellCols_) * sizeof(CellSlot));
        restCache_.assign(static_cast<std::size_t>(cellCols_), nullptr);
        restSteps_.assign(static_cast<std::size_t>(cellCols_), RestStep{});
        nodeRestLast_ = nullptr;
        size_ = std::max(size, 0);
        positions_.Reset(size_);
        ++generation_;
    }

    // Grows or shrinks the rows at the end; the rows that stay keep their
    // records and cells.
    void Resize(int32_t size) {
        size = std::max(size, 0);
        if (size < size_) {
            Flush();
            std::vector<NodeRow*> left;
            positions_.Erase(size, size_ - size, left);
            spare_.insert(spare_.end(), left.begin(), left.end());
        } else if (size > size_) {
            positions_.Insert(size_, size - size_);
        }
        size_ = size;
    }

    // The core fields of row i, its links up to date; i must lie in 0 .. Size() - 1.
    NodeCore& operator[](int32_t i) {
        NodeRow& row = Row(i);
        Shown(row);
        Links(row);
        if (!row.Links.Touched) {
            row.Links.Touched = true;
            touched_.push_back(&row);
        }
        return row.Node;
    }
    const NodeCore& operator[](int32_t i) const {
        NodeRow* r = Slot(i);
        if (!r)
            return BlankRow().Node;
        Shown(*r);
        return Links(*r);
    }
    // The core fields of row i for a walk that hides it: one that writes
    // Visible and Expanded and reads and writes none of the links
    // (ParentIndex, PreviousIndex, NextIndex). Neither the links nor the last
    // ShowAll are brought up to date here (the walk writes over what ShowAll
    // gives), so the walk reads nothing it does not need.
    NodeCore& ForHiding(int32_t i) {
        NodeRow& row = Row(i);
        row.Node.ShownRound = shownRound_;
        return row.Node;
    }

    // Every node of rows 1 .. rows (less than Size()) shows and is expanded:
    // Visible and Expanded True, taken over by each block when it is next
    // reached. Those rows that were never written get their blocks; the
    // blocks of the other rows keep their flags.
    void ShowAll(int32_t rows) {
        rows = std::clamp(rows, 0, size_ - 1);
        if (shownRound_ == UINT16_MAX) {
            // The rounds start over, every block up to date.
            blocks_.ForEach([&](void* unit) {
                NodeRow& block = *static_cast<NodeRow*>(unit);
                Shown(block);
                block.Node.ShownRound = 0;
            });
            shownRound_ = 0;
        }
        for (int32_t i = 1; i <= rows; ++i)
            if (!Slot(i))
                Row(i);
        auto outside = [&](auto each) {
            for (int32_t i = 0; i < size_; i = i == 0 ? rows + 1 : i + 1)
                if (NodeRow* row = Slot(i))
                    each(*row);
        };
        outside([&](NodeRow& row) { Shown(row); });
        ++shownRound_;
        outside([&](NodeRow& row) { row.Node.ShownRound = shownRound_; });
    }
    // Ask the processor to fetch row i's state fields (PrefetchState), and
    // with them what operator[] reads to bring its links up to date
    // (PrefetchLinks), ahead of a walk that reaches them, when the row lies
    // in the chunk last reached.
    void PrefetchState(int32_t i) const {
        if (const NodeRow* row = positions_.Peek(i))
            __builtin_prefetch(&row->Node.Visible, 1);
    }
    void PrefetchLinks(int32_t i) const {
        if (const NodeRow* row = positions_.Peek(i)) {
            // The two ends of what is read: the state between them lies in one of their lines.
            __builtin_prefetch(&row->Links.Stamp, 1);
            __builtin_prefetch(&row->Node.Children, 1);
        }
    }
    // The same for a walk that also reads the text and the shared fields in
    // place: every line from the links' stamp to the end of the core fields.
    void PrefetchRecord(int32_t i) const {
        if (const NodeRow* row = positions_.Peek(i)) {
            const char* const from = reinterpret_cast<const char*>(&row->Links.Stamp);
            const char* const to = reinterpret_cast<const char*>(&row->Node + 1);
            for (const char* p = from; p < to; p += 64)
                __builtin_prefetch(p, 1);
            __builtin_prefetch(to - 1, 1);
        }
    }

    // One field of row i (inside the table); rows never written read as all zero.
    template <auto Field>
    const auto& NodeField(int32_t i) const {
        return (*this)[i].template Get<Field>();
    }
    template <auto Field, class T>
    void SetNodeField(int32_t i, T&& value) {
        NodeCore& node = (*this)[i];
        if constexpr (NodeCoreMember<Field>::Core) {
            node.*NodeCoreMember<Field>::Member = std::forward<T>(value);
        } else {
            const NodeRecord& now = node.Rest();
            if (now.*Field == value)
                return;
            // The record last made is often the one wanted: taken without a copy.
            if (nodeRestLast_ && (*nodeRestLast_).*Field == value &&
                RestAlikeBut<Field>(*nodeRestLast_, now)) {
                node.Others = nodeRestLast_;
                return;
            }
            NodeRecord rest = now;
            rest.*Field = std::forward<T>(value);
            node.Others = ShareNodeRest(std::move(rest));
        }
    }
    // The whole record of row i (inside the table).
    NodeRecord Copy(int32_t i) const { return (*this)[i].Record(); }
    void Put(int32_t i, const NodeRecord& record) {
        NodeCore& node = (*this)[i];
#define NODE_HOT(name) node.name = record.name;
#include "gridlib/nodes/NodeHotFields.inc"
#undef NODE_HOT
        // Compared in place (Key is a core field, so nothing else is
        // skipped): usually the record is alike to the one last made.
        if (RestAlikeBut<&NodeRecord::Key>(node.Rest(), record))
            return;
        if (nodeRestLast_ && RestAlikeBut<&NodeRecord::Key>(*nodeRestLast_, record)) {
            node.Others = nodeRestLast_;
            return;
        }
        if (RestAlikeBut<&NodeRecord::Key>(NodeCore::Zero(), record)) {
            node.Others = nullptr;
            return;
        }
        NodeRecord rest = record;
#define NODE_HOT(name) rest.name = decltype(rest.name){};
#include "gridlib/nodes/NodeHotFields.inc"
#undef NODE_HOT
        nodeRestLast_ = SharedRecord<NodeRecord>::Make(std::move(rest));
        node.Others = nodeRestLast_;
    }

    // The block of row i, made when the row was never written.
    NodeRow& Row(int32_t i) {
        NodeRow* row = Slot(i);
        if (!row) {
            row = MakeBlock();
            positions_.Set(i, row);
        }
        return *row;
    }
    // The cells of row i (inside the table), its block made when the row was never written.
    CellSlot* RowCells(int32_t i) { return Row(i).Cells; }
    // The block of row i, or nullptr outside the table or while the row was never written.
    const NodeRow* Block(int32_t i) const {
        return i >= 0 && i < size_ ? Slot(i) : nullptr;
    }

    // Whether row r, column c lies inside the table.
    bool HasCell(int32_t r, int32_t c) const {
        return r >= 0 && c >= 0 && r < size_ && c < cellCols_;
    }

    // One field of the cell of row r, column c (inside the table); rows
    // never written read as all zero.
    template <auto Field>
    const auto& CellField(int32_t r, int32_t c) const {
        return CellFieldOf<Field>(Slot(r), c);
    }
    // The same in a block got by Block (nullptr: all zero); c inside the table.
    template <auto Field>
    static const auto& CellFieldOf(const NodeRow* row, int32_t c) {
        if (!row)
            return BlankCell().*Field;
        const CellSlot& slot = row->Cells[static_cast<std::size_t>(c)];
        if constexpr (IsCellText<Field>())
            return slot.Text;
        else
            return (slot.Rest ? *slot.Rest : BlankCell()).*Field;
    }
    template <auto Field, class T>
    void SetCellField(int32_t r, int32_t c, T&& value) {
        CellSlot& slot = Row(r).Cells[static_cast<std::size_t>(c)];
        if constexpr (IsCellText<Field>()) {
            slot.Text = std::forward<T>(value);
        } else {
            const CellRecord& now = slot.Rest ? *slot.Rest : BlankCell();
            if (now.*Field == value)
                return;
            using Value = std::remove_cvref_t<decltype(now.*Field)>;
            constexpr bool stepped = std::is_trivially_copyable_v<Value> && sizeof(Value) <= sizeof(uint64_t);
            RestStep* step = nullptr;
            uint64_t bits = 0;
            if constexpr (stepped) {
                // A row written as the one before it takes the record that row's cell took.
                const Value v = value;
                std::memcpy(&bits, &v, sizeof v);
                if (static_cast<std::size_t>(c) < restSteps_.size()) {
                    step = &restSteps_[static_cast<std::size_t>(c)];
                    if (step->field == &StepFieldId<Field> && step->value == bits && step->from == slot.Rest) {
                        slot.Rest = step->to;
                        return;
                    }
                }
            }
            SharedRecord<CellRecord> from;
            if (step)
                from = slot.Rest;
            // The column's last record is often the one wanted: taken
            // without a copy.
            const SharedRecord<CellRecord>* last =
                static_cast<std::size_t>(c) < restCache_.size() ? &restCache_[static_cast<std::size_t>(c)] : nullptr;
            if (last && *last && (**last).*Field == value && AlikeBut<Field>(**last, now)) {
                slot.Rest = *last;
            } else {
                CellRecord rest = now;
                rest.*Field = std::forward<T>(value);
                slot.Rest = ShareRest(c, std::move(rest));
            }
            if (step)
                *step = RestStep{std::move(from), slot.Rest, &StepFieldId<Field>, bits};
        }
    }
    // The whole cell of row r, column c (inside the table).
    CellRecord CellCopy(int32_t r, int32_t c) const {
        const NodeRow* row = Slot(r);
        if (!row)
            return BlankCell();
        const CellSlot& slot = row->Cells[static_cast<std::size_t>(c)];
        CellRecord cell = slot.Rest ? *slot.Rest : BlankCell();
        cell.Text = slot.Text;
        return cell;
    }
    void PutCell(int32_t r, int32_t c, CellRecord cell) {
        CellSlot& slot = Row(r).Cells[static_cast<std::size_t>(c)];
        slot.Text = std::move(cell.Text);
        cell.Text.clear();
        if (!(slot.Rest ? *slot.Rest == cell : cell == BlankCell()))
            slot.Rest = ShareRest(c, std::move(cell));
    }
    // Cells from .. to of row r (those inside the table) become `cell`.
    void FillCells(int32_t r, int32_t from, int32_t to, const CellRecord& cell) {
        FillCells(r, r, from, to, cell);
    }
    // The same in rows first .. last (those inside the table), the shared
    // record looked up once for them all.
    void FillCells(int32_t first, int32_t last, int32_t from, int32_t to, const CellRecord& cell) {
        from = std::max(from, 0);
        to = std::min(to, cellCols_ - 1);
        first = std::max(first, 0);
        last = std::min(last, size_ - 1);
        if (first > last || from > to)
            return;
        // Usually the record the column's cells were last filled with: taken without a copy.
        SharedRecord<CellRecord> rest;
        if (static_cast<std::size_t>(from) < restCache_.size() &&
            restCache_[static_cast<std::size_t>(from)] &&
            AlikeBut<&CellRecord::Text>(*restCache_[static_cast<std::size_t>(from)], cell))
            rest = restCache_[static_cast<std::size_t>(from)];
        else if (!AlikeBut<&CellRecord::Text>(BlankCell(), cell))
            rest = ShareRest(from, cell);
        const std::size_t cols = static_cast<std::size_t>(to - from + 1);
        for (int32_t r = first; r <= last; ++r) {
            CellSlot* const cells = Row(r).Cells + from;
            for (std::size_t c = 0; c < cols; ++c)
                if (!(cells[c].Text.empty() && cell.Text.empty()))
                    cells[c].Text = cell.Text;
            rest.AssignTo(cols, [cells](std::size_t c) -> SharedRecord<CellRecord>& { return cells[c].Rest; });
        }
    }
    // Reads the cell, lets `change` write it and keeps what it wrote.
    template <class Change>
    void ChangeCell(int32_t r, int32_t c, Change change) {
        CellRecord cell = CellCopy(r, c);
        change(cell);
        PutCell(r, c, std::move(cell));
    }

    // The blocks of rows first .. last - 1 turn so that the block of row
    // `middle` comes first (as std::rotate); the links of every record follow
    // the blocks they name. Costs about the shorter of the two parts moved,
    // not the rows after them.
    void Rotate(int32_t first, int32_t middle, int32_t last) {
        if (first >= middle || middle >= last)
            return;
        Flush();
        if (last - middle <= middle - first)
            positions_.Move(middle, last - middle, first);
        else
            positions_.Move(first, middle - first, last);
    }

    // Row k takes the block of row order[k], for k = 1 .. order.size() - 1;
    // order is a permutation of those rows. The rows after them stay.
    void Permute(const std::vector<int32_t>& order) {
        Flush();
        std::vector<NodeRow*> moved(order.size(), nullptr);
        bool changed = false;
        for (std::size_t k = 1; k < order.size(); ++k) {
            moved[k] = Slot(order[k]);
            changed = changed || order[k] != static_cast<int32_t>(k);
        }
        if (!changed)
            return;
        for (std::size_t k = 1; k < order.size(); ++k)
            positions_.Set(static_cast<int32_t>(k), moved[k]);
        positions_.Reordered();
    }

    // As Permute, for a caller that then writes every moved row's three links
    // anew: `write(k, node)` gets the core fields of each row k = 1 ..
    // order.size() - 1 once, in the order the blocks stood in before (so that
    // the walk follows the blocks as they lie, not the new order), the links
    // as they stood not brought up to date first. What it writes into them is
    // taken over as the blocks they name, as a write through operator[] is.
    // `ahead(k)` is called a few rows before write(k, ...), for the caller to
    // ask for what it will read for row k. newOf is the inverse of order
    // (newOf[order[k]] == k). Its working arrays are made in `scratch`.
    template <class Ahead, class Write>
    void PermuteRelinking(std::span<const int32_t> order, std::span<const int32_t> newOf,
                          std::pmr::memory_resource* scratch, Ahead ahead, Write write) {
        const std::size_t n = std::min(order.size(), newOf.size());
        // Only the rows outside 1 .. n - 1 keep the links written into them
        // since the last change of order: the others get theirs anew below,
        // so those are not worked out (that would reach every block twice).
        auto flushOutside = [&](int32_t i) {
            if (NodeRow* row = Slot(i); row && row->Links.Touched)
                FlushRow(*row);
        };
        if (size_ > 0)
            flushOutside(0);
        for (int32_t i = std::max(static_cast<int32_t>(n), 1); i < size_; ++i)
            flushOutside(i);
        touched_.clear();
        std::pmr::vector<NodeRow*> old(n, nullptr, scratch);
        bool changed = false;
        for (std::size_t k = 1; k < n; ++k) {
            old[k] = Slot(static_cast<int32_t>(k));
            changed = changed || order[k] != static_cast<int32_t>(k);
        }
        std::pmr::vector<NodePlace> places(scratch);
        if (changed) {
            places.resize(n);
            positions_.Rearrange(order, old, places);
        }
        // Rows whose data lie at random (by new index) are asked for this many rows ahead.
        constexpr std::size_t kAhead = 12;
        for (std::size_t o = 1; o < n; ++o) {
            if (o + kAhead < n) {
                const int32_t later = newOf[o + kAhead];
                if (changed)
                    __builtin_prefetch(&places[static_cast<std::size_t>(later)]);
                ahead(later);
            }
            // The blocks are reached in the order they lie in, but on a large
            // store from memory: asked for ahead (the lines of what is written).
            if (o + kAhead < n && old[o + kAhead]) {
                const NodeRow& r = *old[o + kAhead];
                __builtin_prefetch(&r.Place, 1);
                __builtin_prefetch(&r.Node, 1);
                __builtin_prefetch(&r.Node.LevelBase1, 1);
            }
            const int32_t k = newOf[o];
            NodeRow* row = old[o];
            if (!row)
                row = &Row(k);
            else if (changed)
                row->Place = places[static_cast<std::size_t>(k)];
            Shown(*row);
            // Links the table never saw: every value written is taken over at the next Flush.
            NodeLinkTargets& t = row->Links;
            for (int l = 0; l < 3; ++l) {
                t.To[l] = nullptr;
                t.Seen[l] = INT32_MIN;
            }
            t.Exact = 0;
            t.Stamp = positions_.Version();
            t.Touched = true;
            touched_.push_back(row);
            write(k, row->Node);
        }
    }

    // Every row's cells get `cellCols` columns; new column c takes the cell of
    // old column oldColOf(c) (-1: a blank cell, `blank` in rows 1 .. rows).
    template <class OldColOf>
    void RebuildCells(int32_t cellCols, OldColOf oldColOf, int32_t rows, const CellRecord& blank) {
        cellCols = std::max(cellCols, 0);
        restCache_.assign(static_cast<std::size_t>(cellCols), nullptr);
        restSteps_.assign(static_cast<std::size_t>(cellCols), RestStep{});
        CellSlot blankSlot;
        blankSlot.Text = blank.Text;
        {
            CellRecord rest = blank;
            rest.Text.clear();
            if (!(rest == BlankCell()))
                blankSlot.Rest = SharedRecord<CellRecord>::Make(std::move(rest));
        }
        // Every block gets a new run; the blocks no row holds get blank cells.
        Slabs fresh(static_cast<std::size_t>(cellCols) * sizeof(CellSlot));
        blocks_.ForEach([&](void* unit) {
            NodeRow& row = *static_cast<NodeRow*>(unit);
            const int32_t r = positions_.PositionOf(row);
            CellSlot* cells = cellCols > 0 ? static_cast<CellSlot*>(fresh.Take()) : nullptr;
            for (int32_t c = 0; c < cellCols; ++c) {
                const int32_t old = r >= 0 ? oldColOf(c) : -1;
                if (old >= 0 && old < cellCols_)
                    new (&cells[c]) CellSlot(std::move(row.Cells[static_cast<std::size_t>(old)]));
                else if (r >= 1 && r <= rows)
                    new (&cells[c]) CellSlot(blankSlot);
                else
                    new (&cells[c]) CellSlot();
            }
            row.Cells = cells;
        });
        FreeCells();
        cells_ = std::move(fresh);
        cellCols_ = cellCols;
    }

    // The index of a block, or -1 when it stands in no row.
    int32_t PositionOf(const NodeRow& row) const {
        return positions_.PositionOf(row);
    }
    // Changes whenever blocks are freed: pointers to blocks taken before are void.
    uint64_t Generation() const {
        return generation_;
    }

private:
    static const NodeRow& BlankRow() {
        static const NodeRow blank;
        return blank;
    }
    static const CellRecord& BlankCell() {
        static const CellRecord blank;
        return blank;
    }
    NodeRow* Slot(int32_t i) const {
        return positions_.At(i);
    }

    // The block with the last ShowAll taken over.
    void Shown(NodeRow& row) const {
        if (row.Node.ShownRound != shownRound_) {
            row.Node.Visible = true;
            row.Node.Expanded = true;
            row.Node.ShownRound = shownRound_;
        }
    }
    static int32_t& Link(NodeCore& n, int k) {
        return k == 0 ? n.ParentIndex : (k == 1 ? n.PreviousIndex : n.NextIndex);
    }
    // The core fields with their links following the blocks they name.
    NodeCore& Links(NodeRow& row) const {
        if (row.Links.Stamp != positions_.Version())
            Settle(row);
        return row.Node;
    }
    void Settle(NodeRow& row) const {
        NodeLinkTargets& t = row.Links;
        uint8_t exact = 0;
        for (int k = 0; k < 3; ++k) {
            int32_t& v = Link(row.Node, k);
            if (v != t.Seen[k]) {
                // Written without the table hearing of it: taken as of now.
                t.To[k] = v >= 1 && v < size_ ? Slot(v) : nullptr;
                if (t.To[k])
                    exact |= static_cast<uint8_t>(1u << k);
            } else if (t.To[k]) {
                // Carried by the log of changes where it can, without reaching the block named.
                int32_t p = (t.Exact >> k) & 1u ? positions_.Follow(v, t.Stamp) : -1;
                if (p < 0)
                    p = positions_.PositionOf(*t.To[k]);
                if (p >= 1) {
                    v = p;
                    exact |= static_cast<uint8_t>(1u << k);
                }
            }
            t.Seen[k] = v;
        }
        t.Exact = exact;
        t.Stamp = positions_.Version();
    }
    // The links written since the last change of order are taken over as the
    // blocks they name now.
    void Flush() {
        for (NodeRow* row : touched_)
            FlushRow(*row);
        touched_.clear();
    }
    void FlushRow(NodeRow& row) {
        NodeLinkTargets& t = row.Links;
        t.Touched = false;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = Link(row.Node, k);
            if (v == t.Seen[k])
                continue;
            t.To[k] = v >= 1 && v < size_ ? &Row(v) : nullptr;
            t.Seen[k] = v;
            if (t.To[k])
                t.Exact |= static_cast<uint8_t>(1u << k);
            else
                t.Exact &= static_cast<uint8_t>(~(1u << k));
        }
    }

    NodeRow* MakeBlock() {
        NodeRow* row;
        if (!spare_.empty()) {
            row = spare_.back();
            spare_.pop_back();
            row->Node = NodeCore{};
            std::fill_n(row->Cells, cellCols_, CellSlot{});
        } else {
            row = new (blocks_.Take()) NodeRow();
            if (cellCols_ > 0) {
                row->Cells = static_cast<CellSlot*>(cells_.Take());
                std::uninitialized_value_construct_n(row->Cells, cellCols_);
            }
        }
        row->Node.ShownRound = shownRound_;
        row->Links = NodeLinkTargets{};
        row->Links.Stamp = positions_.Version();
        return row;
    }
    // Every block and its cells destroyed and their slabs given back.
    void FreeBlocks() {
        blocks_.ForEach([](void* unit) { static_cast<NodeRow*>(unit)->~NodeRow(); });
        blocks_.Release();
        FreeCells();
    }
    void FreeCells() {
        const int32_t n = cellCols_;
        cells_.ForEach([n](void* unit) { std::destroy_n(static_cast<CellSlot*>(unit), n); });
        cells_.Release();
    }
    // The shared record for a cell of column c whose fields other than Text
    // are those of `rest`: the one the column's last new record was, when it
    // is alike, else a new one (null for all zero).
    SharedRecord<CellRecord> ShareRest(int32_t c, CellRecord rest) {
        rest.Text.clear();
        if (rest == BlankCell())
            return nullptr;
        if (restCache_.size() != static_cast<std::size_t>(cellCols_))
            restCache_.resize(static_cast<std::size_t>(cellCols_));
        SharedRecord<CellRecord>& last = restCache_[static_cast<std::size_t>(c)];
        if (!last || !(*last == rest))
            last = SharedRecord<CellRecord>::Make(std::move(rest));
        return last;
    }
    // The shared record for a node's fields other than the core fields (all
    // zero there in `rest`): the one last made, when it is alike, else a new
    // one (null for all zero).
    SharedRecord<NodeRecord> ShareNodeRest(NodeRecord rest) {
        if (rest == NodeCore::Zero())
            return nullptr;
        if (!nodeRestLast_ || !(*nodeRestLast_ == rest))
            nodeRestLast_ = SharedRecord<NodeRecord>::Make(std::move(rest));
        return nodeRestLast_;
    }

    // The blocks of rows 0 .. size_ - 1 in order; blocks_ holds the blocks
    // themselves, in the order made, cells_ their cells, and spare_ lists the
    // blocks no row holds.
    NodePositions positions_;
    int32_t size_ = 0;
    Slabs blocks_{sizeof(NodeRow)};
    Slabs cells_;
    std::vector<NodeRow*> spare_;
    // The blocks reached for writing since the last change of order.
    std::vector<NodeRow*> touched_;
    int32_t cellCols_ = 0;
    // Per column, the shared record last made for its cells.
    std::vector<SharedRecord<CellRecord>> restCache_;
    // Per column, the last change of one small field of a cell's shared
    // record: what the record was, the field and its value's bits, and the
    // record it became. Records never change once shared, so the step holds
    // for any cell that holds the same record.
    template <auto Field>
    static constexpr char StepFieldId = 0;
    struct RestStep {
        SharedRecord<CellRecord> from, to;
        const char* field = nullptr;
        uint64_t value = 0;
    };
    std::vector<RestStep> restSteps_;
    // The shared node record last made.
    SharedRecord<NodeRecord> nodeRestLast_;
    uint64_t generation_ = 0;
    // The round of the last ShowAll (0: none yet).
    uint16_t shownRound_ = 0;
};

// Read access to the cells of one row in place, the row found once: a field
// of a cell outside the table or of a row never written reads as all zero.
// It holds until the table next changes.
class RowCellsRef {
public:
    RowCellsRef(const NodeRow* row, int32_t cellCols) : row_(row), cellCols_(cellCols) {}
    template <auto Field>
    const auto& Get(int32_t c) const {
        return NodeTable::CellFieldOf<Field>(c >= 0 && c < cellCols_ ? row_ : nullptr, c);
    }

private:
    const NodeRow* row_;
    int32_t cellCols_;
};

} // namespace tavorin
