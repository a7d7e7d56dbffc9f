// NodeTable: the node records of a store together with the cells of their rows.
//
// Each node's record and the cells of its row live in one block of their own,
// and the table keeps the blocks by index. Moving nodes to other indexes
// (insertion, removal, moves, sorting) moves block pointers, never the bulky
// records, and a block keeps its address while it moves. Rows that were never
// written read as blank records (all zero, empty and False); the block of a
// row is made when the row is first reached for writing.
//
// The table counts where blocks changed places (UnsettledFrom) so that a
// reader that remembers each block's index, as the key lookup does, can bring
// those indexes up to date lazily; Generation changes whenever blocks are
// freed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "gridlib/nodes/Records.h"

namespace tavorin {

struct NodeRow {
    NodeRecord Node;
    std::vector<CellRecord> Cells; // columns 0 .. CellCols() - 1 of the table
    // Kept by the store's key lookup: the index the block stood at when the
    // indexes were last settled, the lookup's round in which it was listed
    // and the folded key it is listed under.
    int32_t Position = 0;
    uint64_t ListedRound = 0;
    Str ListedKey;
};

class NodeTable {
public:
    // Rows 0 .. Size() - 1; cell columns 0 .. CellCols() - 1 in every row.
    int32_t Size() const { return static_cast<int32_t>(slots_.size()); }
    int32_t CellCols() const { return cellCols_; }

    // Made anew: `size` blank rows of `cellCols` cells.
    void Reset(int32_t size, int32_t cellCols) {
        slots_.clear();
        slots_.shrink_to_fit();
        owned_.clear();
        owned_.shrink_to_fit();
        cellCols_ = std::max(cellCols, 0);
        slots_.resize(static_cast<std::size_t>(std::max(size, 0)), nullptr);
        unsettledFrom_ = 0;
        ++generation_;
    }

    // Grows or shrinks the rows; the rows that stay keep their records and cells.
    void Resize(int32_t size) {
        std::size_t need = static_cast<std::size_t>(std::max(size, 0));
        if (need < slots_.size()) {
            std::unordered_set<const NodeRow*> cut(slots_.begin() + static_cast<std::ptrdiff_t>(need),
                                                   slots_.end());
            std::erase_if(owned_, [&cut](const auto& block) { return cut.count(block.get()) > 0; });
            ++generation_;
        } else if (need > slots_.capacity()) {
            slots_.reserve(std::max(need, slots_.capacity() * 2));
        }
        slots_.resize(need, nullptr);
        unsettledFrom_ = std::min(unsettledFrom_, static_cast<int32_t>(need));
    }

    // The record of row i; i must lie in 0 .. Size() - 1.
    NodeRecord& operator[](int32_t i) { return Row(i).Node; }
    const NodeRecord& operator[](int32_t i) const {
        const NodeRow* r = slots_[static_cast<std::size_t>(i)];
        return r ? r->Node : BlankRow().Node;
    }

    // The block of row i, made when the row was never written.
    NodeRow& Row(int32_t i) {
        NodeRow*& slot = slots_[static_cast<std::size_t>(i)];
        if (!slot)
            slot = MakeBlock();
        return *slot;
    }
    // The block of row i, or nullptr while the row was never written.
    const NodeRow* Block(int32_t i) const {
        return i >= 0 && i < Size() ? slots_[static_cast<std::size_t>(i)] : nullptr;
    }

    // The cell of row r, column c; nullptr outside the table.
    CellRecord* CellAt(int32_t r, int32_t c) {
        if (r < 0 || c < 0 || r >= Size() || c >= cellCols_)
            return nullptr;
        return &Row(r).Cells[static_cast<std::size_t>(c)];
    }
    const CellRecord* CellAt(int32_t r, int32_t c) const {
        if (r < 0 || c < 0 || r >= Size() || c >= cellCols_)
            return nullptr;
        const NodeRow* row = slots_[static_cast<std::size_t>(r)];
        return row ? &row->Cells[static_cast<std::size_t>(c)] : &BlankCell();
    }
    // Unchecked access for loops that stay inside the table.
    CellRecord& Cell(int32_t r, int32_t c) { return Row(r).Cells[static_cast<std::size_t>(c)]; }
    const CellRecord& Cell(int32_t r, int32_t c) const { return *CellAt(r, c); }

    // The blocks of rows first .. last - 1 turn so that the block of row
    // `middle` comes first (as std::rotate).
    void Rotate(int32_t first, int32_t middle, int32_t last) {
        if (first >= middle || middle >= last)
            return;
        std::rotate(slots_.begin() + first, slots_.begin() + middle, slots_.begin() + last);
        Unsettle(first);
    }

    // Row k takes the block of row order[k], for k = 1 .. order.size() - 1;
    // order is a permutation of those rows. The rows after them stay.
    void Permute(const std::vector<int32_t>& order) {
        std::vector<NodeRow*> moved(order.size(), nullptr);
        int32_t firstChanged = static_cast<int32_t>(order.size());
        for (std::size_t k = 1; k < order.size(); ++k) {
            moved[k] = slots_[static_cast<std::size_t>(order[k])];
            if (order[k] != static_cast<int32_t>(k))
                firstChanged = std::min(firstChanged, static_cast<int32_t>(k));
        }
        for (std::size_t k = 1; k < order.size(); ++k)
            slots_[k] = moved[k];
        Unsettle(firstChanged);
    }

    // Every row's cells get `cellCols` columns; new column c takes the cell of
    // old column oldColOf(c) (-1: a blank cell, `blank` in rows 1 .. rows).
    template <class OldColOf>
    void RebuildCells(int32_t cellCols, OldColOf oldColOf, int32_t rows, const CellRecord& blank) {
        cellCols = std::max(cellCols, 0);
        for (std::size_t r = 0; r < slots_.size(); ++r) {
            NodeRow* row = slots_[r];
            if (!row)
                continue;
            std::vector<CellRecord> cells(static_cast<std::size_t>(cellCols));
            for (int32_t c = 0; c < cellCols; ++c) {
                int32_t old = oldColOf(c);
                if (old >= 0 && old < cellCols_)
                    cells[static_cast<std::size_t>(c)] = std::move(row->Cells[static_cast<std::size_t>(old)]);
                else if (r >= 1 && static_cast<int32_t>(r) <= rows)
                    cells[static_cast<std::size_t>(c)] = blank;
            }
            row->Cells = std::move(cells);
        }
        cellCols_ = cellCols;
    }

    // Blocks at rows from UnsettledFrom() on may stand at other indexes than
    // when Settled(last) was called, which says that the Position of the blocks
    // of rows 1 .. last is up to date.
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
    NodeRow* MakeBlock() {
        auto block = std::make_unique<NodeRow>();
        block->Cells.resize(static_cast<std::size_t>(cellCols_));
        owned_.push_back(std::move(block));
        return owned_.back().get();
    }
    void Unsettle(int32_t from) { unsettledFrom_ = std::min(unsettledFrom_, from); }

    // The rows hold plain pointers so that moving rows is a block move of
    // pointers; owned_ holds the blocks themselves, in no particular order.
    std::vector<NodeRow*> slots_;
    std::vector<std::unique_ptr<NodeRow>> owned_;
    int32_t cellCols_ = 0;
    mutable int32_t unsettledFrom_ = 0;
    uint64_t generation_ = 0;
};

} // namespace tavorin
