// Blocks: named row ranges of a tree-grid's main region.
//
// An ordered list of blocks, each with a key, text, parameter, tool-tip text,
// first and last row (node indexes of the main store) and bold and colour
// settings. The list draws nothing; the main store keeps its rows in step as
// nodes are inserted and removed, and empties it when it is cleared.
// Indexes are 1-based; an index outside 1 .. Count() reads as empty and
// writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavorin {

struct BlockRecord {
    std::u16string Key;
    std::u16string Text;
    std::u16string Parameter;
    std::u16string TipText;
    int32_t BeginRow = 0;
    int32_t EndRow = 0;
    bool FontBold = false;
    int32_t BackColor = -1;
    int32_t ForeColor = 0;
};

class Blocks {
public:
    Blocks() : blocks_(1) {}

    int32_t Count() const { return static_cast<int32_t>(blocks_.size()) - 1; }
    int32_t GetBlockIndexByKey(const std::u16string& sKey) const;
    int32_t GetBlockIndexByParameter(const std::u16string& sParameter) const;

    bool FontBold(int32_t i) const { return At(i) ? At(i)->FontBold : false; }
    void SetFontBold(int32_t i, bool v) {
        if (auto b = At(i))
            b->FontBold = v;
    }
    std::u16string Key(int32_t i) const { return At(i) ? At(i)->Key : std::u16string{}; }
    void SetKey(int32_t i, std::u16string v) {
        if (auto b = At(i))
            b->Key = std::move(v);
    }
    std::u16string Text(int32_t i) const { return At(i) ? At(i)->Text : std::u16string{}; }
    void SetText(int32_t i, std::u16string v) {
        if (auto b = At(i))
            b->Text = std::move(v);
    }
    std::u16string Parameter(int32_t i) const { return At(i) ? At(i)->Parameter : std::u16string{}; }
    void SetParameter(int32_t i, std::u16string v) {
        if (auto b = At(i))
            b->Parameter = std::move(v);
    }
    std::u16string TipText(int32_t i) const { return At(i) ? At(i)->TipText : std::u16string{}; }
    void SetTipText(int32_t i, std::u16string v) {
        if (auto b = At(i))
            b->TipText = std::move(v);
    }
    int32_t BackColor(int32_t i) const { return At(i) ? At(i)->BackColor : 0; }
    void SetBackColor(int32_t i, int32_t v) {
        if (auto b = At(i))
            b->BackColor = v;
    }
    int32_t ForeColor(int32_t i) const { return At(i) ? At(i)->ForeColor : 0; }
    void SetForeColor(int32_t i, int32_t v) {
        if (auto b = At(i))
            b->ForeColor = v;
    }

    // Before below 1 (or past the new count) appends.
    int32_t AddBlock(const std::u16string& Key, const std::u16string& Text, const std::u16string& Parameter,
                     const std::u16string& TipText, int32_t BeginRow, int32_t EndRow, int32_t Before);
    void RemoveByKey(const std::u16string& sKey);
    void RemoveByParameter(const std::u16string& sParameter);
    void Clear() { blocks_.assign(1, BlockRecord{}); }
    // Rows were inserted after row lPosRow (0: before the first).
    void UpdateByAddOperation(int32_t lPosRow, int32_t lAddedRows);

    int32_t BeginRow(int32_t i) const { return At(i) ? At(i)->BeginRow : 0; }
    void SetBeginRow(int32_t i, int32_t v) {
        if (auto b = At(i))
            b->BeginRow = v;
    }
    int32_t EndRow(int32_t i) const { return At(i) ? At(i)->EndRow : 0; }
    void SetEndRow(int32_t i, int32_t v) {
        if (auto b = At(i))
            b->EndRow = v;
    }

    // Library-internal: rows first .. last were removed.
    void UpdateByRemoveOperation(int32_t first, int32_t last);

private:
    const BlockRecord* At(int32_t i) const { return i >= 1 && i <= Count() ? &blocks_[i] : nullptr; }
    BlockRecord* At(int32_t i) { return i >= 1 && i <= Count() ? &blocks_[i] : nullptr; }

    std::vector<BlockRecord> blocks_; // element 0 is the spare record
};

} // namespace tavorin
