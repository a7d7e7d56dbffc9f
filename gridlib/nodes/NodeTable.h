// NodeTable: the node records of a store together with the cells of their rows.
//
// Each node's record and the cells of its row live in one block of their own,
// and the table keeps the blocks by index. Moving nodes to other indexes
// (insertion, removal, moves, sorting) moves block pointers, never the bulky
// records, and a block keeps its address while it moves. Rows that were never
// written read as blank records (all zero, empty and False); the block of a
// row is made when the row is first reached for writing.
//
// Nodes inserted or removed at the front cost no more than at the end: the
// row pointers have room on both sides, and when every node index moves by
// the same amount (ShiftAllLinks) the tree links of the records are brought
// up to date as each record is next reached, not all at once.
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
// The table also keeps, for the store's key lookup, each block's index
// (PositionOf): shifts at the front carry over to it at once, and after any
// other reordering the indexes from UnsettledFrom() on are settled again by
// the reader (SetPosition, Settled). Generation changes whenever blocks are
// freed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "gridlib/nodes/NodeCore.h"
#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/SharedRecord.h"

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
    if constexpr (!SameField<&CellRecord::name, Skip>() && !SameField<&CellRecord::name, &CellRecord::Text>()) \
        if (!(a.name == b.name))                                                                             \
            return false;
#include "gridlib/nodes/CellFields.inc"
#undef CELL_FIELD
    return true;
}

struct NodeRow {
    NodeCore Node;
    std::vector<CellSlot> Cells; // columns 0 .. CellCols() - 1 of the table
    // The table's link shift when the record's links were last brought up to date.
    uint32_t LinkStamp = 0;
    // Kept for the store's key lookup: the block's index with the table's
    // position shift when it was noted, the lookup's round in which the block
    // was listed and the key it is listed under.
    int32_t Position = 0;
    uint32_t PositionStamp = 0;
    uint64_t ListedRound = 0;
    Str ListedFrom;
};

class NodeTable {
public:
    // Rows 0 .. Size() - 1; cell columns 0 .. CellCols() - 1 in every row.
    int32_t Size() const { return size_; }
    int32_t CellCols() const { return cellCols_; }

    // Made anew: `size` blank rows of `cellCols` cells.
    void Reset(int32_t size, int32_t cellCols) {
        buf_.clear();
        buf_.shrink_to_fit();
        owned_.clear();
        owned_.shrink_to_fit();
        spare_.clear();
        cellCols_ = std::max(cellCols, 0);
        restCache_.assign(static_cast<std::size_t>(cellCols_), nullptr);
        nodeRestLast_ = nullptr;
        size_ = std::max(size, 0);
        head_ = 0;
        buf_.assign(static_cast<std::size_t>(size_), nullptr);
        unsettledFrom_ = 0;
        ++generation_;
    }

    // Grows or shrinks the rows at the end; the rows that stay keep their
    // records and cells.
    void Resize(int32_t size) {
        size = std::max(size, 0);
        for (int32_t i = size; i < size_; ++i)
            Drop(i);
        std::size_t need = head_ + static_cast<std::size_t>(size);
        if (need > buf_.size()) {
            if (need > buf_.capacity())
                buf_.reserve(std::max(need, buf_.capacity() * 2));
            buf_.resize(need, nullptr);
        }
        size_ = size;
        unsettledFrom_ = std::min(unsettledFrom_, size_);
    }

    // The core fields of row i, its links up to date; i must lie in 0 .. Size() - 1.
    NodeCore& operator[](int32_t i) { return Links(Row(i)); }
    const NodeCore& operator[](int32_t i) const {
        NodeRow* r = Slot(i);
        return r ? Links(*r) : BlankRow().Node;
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
            if (nodeRestLast_ && (*nodeRestLast_).*Field == value && RestAlikeBut<Field>(*nodeRestLast_, now)) {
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
        NodeRow*& slot = Slot(i);
        if (!slot)
            slot = MakeBlock(i);
        return *slot;
    }
    // The block of row i, or nullptr outside the table or while the row was never written.
    const NodeRow* Block(int32_t i) const { return i >= 0 && i < size_ ? Slot(i) : nullptr; }

    // Whether row r, column c lies inside the table.
    bool HasCell(int32_t r, int32_t c) const { return r >= 0 && c >= 0 && r < size_ && c < cellCols_; }

    // One field of the cell of row r, column c (inside the table); rows
    // never written read as all zero.
    template <auto Field>
    const auto& CellField(int32_t r, int32_t c) const {
        const NodeRow* row = Slot(r);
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
            // The column's last record is often the one wanted: taken
            // without a copy.
            if (static_cast<std::size_t>(c) < restCache_.size()) {
                const SharedRecord<CellRecord>& last = restCache_[static_cast<std::size_t>(c)];
                if (last && (*last).*Field == value && AlikeBut<Field>(*last, now)) {
                    slot.Rest = last;
                    return;
                }
            }
            CellRecord rest = now;
            rest.*Field = std::forward<T>(value);
            slot.Rest = ShareRest(c, std::move(rest));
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
        from = std::max(from, 0);
        to = std::min(to, cellCols_ - 1);
        if (r < 0 || r >= size_ || from > to)
            return;
        // Usually the record the column's cells were last filled with: taken without a copy.
        SharedRecord<CellRecord> rest;
        if (static_cast<std::size_t>(from) < restCache_.size() && restCache_[static_cast<std::size_t>(from)] &&
            AlikeBut<&CellRecord::Text>(*restCache_[static_cast<std::size_t>(from)], cell))
            rest = restCache_[static_cast<std::size_t>(from)];
        else if (!AlikeBut<&CellRecord::Text>(BlankCell(), cell))
            rest = ShareRest(from, cell);
        NodeRow& row = Row(r);
        for (int32_t c = from; c <= to; ++c) {
            CellSlot& slot = row.Cells[static_cast<std::size_t>(c)];
            slot.Text = cell.Text;
            slot.Rest = rest;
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
    // `middle` comes first (as std::rotate).
    void Rotate(int32_t first, int32_t middle, int32_t last) {
        if (first >= middle || middle >= last)
            return;
        auto at = [this](int32_t i) { return buf_.begin() + static_cast<std::ptrdiff_t>(head_ + i); };
        if (last - middle == 1) {
            // One block to the front of the range: a block move of the others.
            NodeRow* moved = *at(middle);
            std::move_backward(at(first), at(middle), at(last));
            *at(first) = moved;
        } else {
            std::rotate(at(first), at(middle), at(last));
        }
        Unsettle(first);
    }

    // `count` blank rows come in at index 1 and every row from 1 on moves
    // `count` places up; as many rows drop off the end (their blocks are kept
    // for later rows). Costs no more than the count.
    void InsertFront(int32_t count) {
        if (count <= 0 || count >= size_)
            return Rotate(1, std::max(size_ - std::max(count, 0), 1), size_);
        for (int32_t i = size_ - count; i < size_; ++i)
            Drop(i);
        if (head_ < static_cast<std::size_t>(count))
            Recenter(static_cast<std::size_t>(count), 0);
        NodeRow* zero = Slot(0);
        head_ -= static_cast<std::size_t>(count);
        Slot(0) = zero;
        for (int32_t i = 1; i <= count; ++i)
            Slot(i) = nullptr;
        positionShift_ += static_cast<uint32_t>(count);
        unsettledFrom_ = std::min(unsettledFrom_ + count, size_);
    }

    // Rows 1 .. count leave (their blocks are kept for later rows), every row
    // after them moves `count` places down and as many blank rows come in at
    // the end. Costs no more than the count.
    void RemoveFront(int32_t count) {
        if (count <= 0 || count >= size_ - 1)
            return Rotate(1, std::min(std::max(count, 0) + 1, size_), size_);
        for (int32_t i = 1; i <= count; ++i)
            Drop(i);
        if (head_ + static_cast<std::size_t>(size_ + count) > buf_.size())
            Recenter(0, static_cast<std::size_t>(count));
        NodeRow* zero = Slot(0);
        head_ += static_cast<std::size_t>(count);
        Slot(0) = zero;
        for (int32_t i = size_ - count; i < size_; ++i)
            Slot(i) = nullptr;
        positionShift_ -= static_cast<uint32_t>(count);
        unsettledFrom_ = std::max(unsettledFrom_ - count, 1);
    }

    // Every link (ParentIndex, PreviousIndex, NextIndex) above 0 of every
    // record moves by d; each record takes it over when it is next reached.
    void ShiftAllLinks(int32_t d) { linkShift_ += static_cast<uint32_t>(d); }

    // Row k takes the block of row order[k], for k = 1 .. order.size() - 1;
    // order is a permutation of those rows. The rows after them stay.
    void Permute(const std::vector<int32_t>& order) {
        std::vector<NodeRow*> moved(order.size(), nullptr);
        int32_t firstChanged = static_cast<int32_t>(order.size());
        for (std::size_t k = 1; k < order.size(); ++k) {
            moved[k] = Slot(order[k]);
            if (order[k] != static_cast<int32_t>(k))
                firstChanged = std::min(firstChanged, static_cast<int32_t>(k));
        }
        for (std::size_t k = 1; k < order.size(); ++k)
            Slot(static_cast<int32_t>(k)) = moved[k];
        Unsettle(firstChanged);
    }

    // Every row's cells get `cellCols` columns; new column c takes the cell of
    // old column oldColOf(c) (-1: a blank cell, `blank` in rows 1 .. rows).
    template <class OldColOf>
    void RebuildCells(int32_t cellCols, OldColOf oldColOf, int32_t rows, const CellRecord& blank) {
        cellCols = std::max(cellCols, 0);
        restCache_.assign(static_cast<std::size_t>(cellCols), nullptr);
        CellSlot blankSlot;
        blankSlot.Text = blank.Text;
        {
            CellRecord rest = blank;
            rest.Text.clear();
            if (!(rest == BlankCell()))
                blankSlot.Rest = SharedRecord<CellRecord>::Make(std::move(rest));
        }
        for (int32_t r = 0; r < size_; ++r) {
            NodeRow* row = Slot(r);
            if (!row)
                continue;
            std::vector<CellSlot> cells(static_cast<std::size_t>(cellCols));
            for (int32_t c = 0; c < cellCols; ++c) {
                int32_t old = oldColOf(c);
                if (old >= 0 && old < cellCols_)
                    cells[static_cast<std::size_t>(c)] = std::move(row->Cells[static_cast<std::size_t>(old)]);
                else if (r >= 1 && r <= rows)
                    cells[static_cast<std::size_t>(c)] = blankSlot;
            }
            row->Cells = std::move(cells);
        }
        for (NodeRow* row : spare_)
            row->Cells.assign(static_cast<std::size_t>(cellCols), CellSlot{});
        cellCols_ = cellCols;
    }

    // The index of a block as last noted, carried over the front shifts since;
    // valid for the blocks of rows below UnsettledFrom().
    int32_t PositionOf(const NodeRow& row) const {
        return row.Position + static_cast<int32_t>(positionShift_ - row.PositionStamp);
    }
    void SetPosition(NodeRow& row, int32_t i) const {
        row.Position = i;
        row.PositionStamp = positionShift_;
    }
    // Rows from UnsettledFrom() on may hold blocks whose noted index is not
    // theirs; Settled(last) says that the rows up to `last` are noted.
    int32_t UnsettledFrom() const { return unsettledFrom_; }
    void Settled(int32_t last) const { unsettledFrom_ = std::max(last + 1, 1); }
    // Changes whenever blocks are freed: pointers to blocks taken before are void.
    uint64_t Generation() const { return generation_; }

private:
    static const NodeRow& BlankRow() {
        static const NodeRow blank;
        return blank;
    }
    static const CellRecord& BlankCell() {
        static const CellRecord blank;
        return blank;
    }
    NodeRow*& Slot(int32_t i) const { return buf_[head_ + static_cast<std::size_t>(i)]; }

    // The core fields with the front shifts since they were last reached.
    NodeCore& Links(NodeRow& row) const {
        if (row.LinkStamp != linkShift_) {
            const int32_t d = static_cast<int32_t>(linkShift_ - row.LinkStamp);
            NodeCore& n = row.Node;
            if (n.ParentIndex > 0)
                n.ParentIndex += d;
            if (n.PreviousIndex > 0)
                n.PreviousIndex += d;
            if (n.NextIndex > 0)
                n.NextIndex += d;
            row.LinkStamp = linkShift_;
        }
        return row.Node;
    }

    NodeRow* MakeBlock(int32_t i) {
        NodeRow* row;
        if (!spare_.empty()) {
            row = spare_.back();
            spare_.pop_back();
            row->Node = NodeCore{};
            row->Cells.assign(static_cast<std::size_t>(cellCols_), CellSlot{});
        } else {
            auto block = std::make_unique<NodeRow>();
            block->Cells.resize(static_cast<std::size_t>(cellCols_));
            row = block.get();
            owned_.push_back(std::move(block));
        }
        row->LinkStamp = linkShift_;
        SetPosition(*row, i);
        return row;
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
    // Row i gives its block back for later rows.
    void Drop(int32_t i) {
        NodeRow*& slot = Slot(i);
        if (slot)
            spare_.push_back(slot);
        slot = nullptr;
    }
    // Room for `front` more rows before row 0 and `back` more after the last.
    void Recenter(std::size_t front, std::size_t back) {
        const std::size_t slack = std::max<std::size_t>(16, static_cast<std::size_t>(size_) / 2);
        std::vector<NodeRow*> buf(
            std::max(front, slack) + static_cast<std::size_t>(size_) + std::max(back, slack), nullptr);
        const std::size_t head = std::max(front, slack);
        std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(head_),
                  buf_.begin() + static_cast<std::ptrdiff_t>(head_ + static_cast<std::size_t>(size_)),
                  buf.begin() + static_cast<std::ptrdiff_t>(head));
        buf_ = std::move(buf);
        head_ = head;
    }
    void Unsettle(int32_t from) { unsettledFrom_ = std::min(unsettledFrom_, from); }

    // Rows 0 .. size_ - 1 are buf_[head_] onward: plain pointers, so that
    // moving rows moves pointers; owned_ holds the blocks themselves, in no
    // particular order, and spare_ the blocks no row holds.
    mutable std::vector<NodeRow*> buf_;
    std::size_t head_ = 0;
    int32_t size_ = 0;
    std::vector<std::unique_ptr<NodeRow>> owned_;
    std::vector<NodeRow*> spare_;
    int32_t cellCols_ = 0;
    // Per column, the shared record last made for its cells.
    std::vector<SharedRecord<CellRecord>> restCache_;
    // The shared node record last made.
    SharedRecord<NodeRecord> nodeRestLast_;
    uint32_t linkShift_ = 0;
    uint32_t positionShift_ = 0;
    mutable int32_t unsettledFrom_ = 0;
    uint64_t generation_ = 0;
};

} // namespace tavorin
