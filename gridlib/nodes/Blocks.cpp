/*
 * Keeps the ordered list of row ranges, finding and removing entries by key or parameter and
 * shifting their rows as nodes come and go. Element 0 is a spare, so the loops run from 1 and a
 * search can return 0 for no match. Lookups ignore case, and with duplicates the first match wins
 * while removal takes them all.
 */
#include "gridlib/nodes/Blocks.h"

#include "platform/base/Text.h"

namespace tavorin {

int32_t Blocks::GetBlockIndexByKey(const std::u16string& sKey) const {
    std::u16string want = base::LCase(sKey);
    for (int32_t i = 1; i <= Count(); ++i)
        if (base::LCase(blocks_[i].Key) == want)
            return i;
    return 0;
}

int32_t Blocks::GetBlockIndexByParameter(const std::u16string& sParameter) const {
    std::u16string want = base::LCase(sParameter);
    for (int32_t i = 1; i <= Count(); ++i)
        if (base::LCase(blocks_[i].Parameter) == want)
            return i;
    return 0;
}

int32_t Blocks::AddBlock(const std::u16string& Key, const std::u16string& Text,
                         const std::u16string& Parameter, const std::u16string& TipText, int32_t BeginRow,
                         int32_t EndRow, int32_t Before) {
    blocks_.emplace_back();
    int32_t count = Count();
    // Count already includes the new element. With three blocks and Before 2, count is 4: blocks 3
    // and 2 move up one place and slot 2 is refilled. Before 4 or 0 appends.
    int32_t index = (Before < 1 || Before > count) ? count : Before;
    for (int32_t i = count; i > index; --i)
        blocks_[i] = std::move(blocks_[i - 1]);
    BlockRecord& b = blocks_[index];
    b = BlockRecord{};
    b.Key = Key;
    b.Text = Text;
    b.Parameter = Parameter;
    b.TipText = TipText;
    b.BeginRow = BeginRow;
    b.EndRow = EndRow;
    return index;
}

void Blocks::RemoveByKey(const std::u16string& sKey) {
    std::u16string want = base::LCase(sKey);
    // Going backwards keeps the indexes still to be visited valid after an erase.
    for (int32_t i = Count(); i >= 1; --i)
        if (base::LCase(blocks_[i].Key) == want)
            blocks_.erase(blocks_.begin() + i);
}

void Blocks::RemoveByParameter(const std::u16string& sParameter) {
    std::u16string want = base::LCase(sParameter);
    for (int32_t i = Count(); i >= 1; --i)
        if (base::LCase(blocks_[i].Parameter) == want)
            blocks_.erase(blocks_.begin() + i);
}

void Blocks::UpdateByAddOperation(int32_t lPosRow, int32_t lAddedRows) {
    if (lAddedRows <= 0)
        return;
    for (int32_t i = Count(); i >= 1; --i) {
        BlockRecord& b = blocks_[i];
        if (b.BeginRow > lPosRow)
            b.BeginRow += lAddedRows;
        // A block ending exactly at the insertion row grows: two rows added after row 5 turn 3..5
        // into 3..7, while adding them after row 2 gives 5..7.
        if (b.EndRow >= lPosRow)
            b.EndRow += lAddedRows;
    }
}

void Blocks::UpdateByRemoveOperation(int32_t first, int32_t last) {
    int32_t n = last - first + 1;
    if (n <= 0)
        return;
    // Removing rows 4 to 6 turns 2..8 into 2..5, 2..5 into 2..3 and 5..9 into 4..6. The
    // wholly-inside test comes first, so a block of exactly 4..6 is erased.
    for (int32_t i = Count(); i >= 1; --i) {
        BlockRecord& b = blocks_[i];
        if (b.BeginRow >= first && b.EndRow <= last) {
            blocks_.erase(blocks_.begin() + i); // wholly inside the removed rows
        } else if (b.BeginRow > last) {
            b.BeginRow -= n;
            b.EndRow -= n;
        } else if (b.EndRow < first) {
            // before the removed rows: unchanged
        } else if (b.BeginRow <= first && b.EndRow > last) {
            b.EndRow -= n;
        } else if (b.BeginRow < first && b.EndRow <= last) {
            // ends inside (or at the end of) the removed rows: keeps the rows before them
            b.EndRow = first - 1;
        } else {
            // begins inside the removed rows and ends after them: keeps the rows after them
            b.BeginRow = first;
            b.EndRow -= n;
        }
    }
}

} // namespace tavorin
