#include "gridlib/report/RPTRecords.h"

namespace tavorin {

void RPTCellGrid::Reset(int32_t rows, int32_t cols, const RPTCellRecord& fill) {
    cells_.clear();
    if (rows <= 0 || cols <= 0) {
        cells_.shrink_to_fit();
        rows_ = cols_ = 0;
        return;
    }
    rows_ = rows;
    cols_ = cols;
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill);
}

void RPTCellGrid::Adopt(int32_t rows, int32_t cols, std::vector<RPTCellRecord> cells) {
    if (rows <= 0 || cols <= 0 || cells.empty()) {
        Release();
        return;
    }
    rows_ = rows;
    cols_ = cols;
    cells_ = std::move(cells);
}

} // namespace tavorin
