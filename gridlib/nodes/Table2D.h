// A two-dimensional record table, row-major with the records of one row
// together, so that growing the rows keeps every existing record in place.
// Rows 0 .. RowCount()-1 and columns 0 .. ColCount()-1; At() answers nullptr
// outside them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tavorin {

template <class T>
class Table2D {
public:
    int32_t RowCount() const { return rows_; }
    int32_t ColCount() const { return cols_; }

    // Made anew: rows x cols blank records.
    void Reset(int32_t rows, int32_t cols) {
        rows_ = rows < 0 ? 0 : rows;
        cols_ = cols < 0 ? 0 : cols;
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<std::size_t>(rows_) * cols_);
    }

    // Grows or shrinks the rows, keeping the records of the rows that stay.
    void ResizeRows(int32_t rows) {
        if (rows < 0)
            rows = 0;
        std::size_t need = static_cast<std::size_t>(rows) * cols_;
        if (need > data_.capacity())
            data_.reserve(std::max(need, data_.capacity() * 2));
        data_.resize(need);
        rows_ = rows;
    }

    T* At(int32_t r, int32_t c) {
        if (r < 0 || c < 0 || r >= rows_ || c >= cols_)
            return nullptr;
        return &data_[static_cast<std::size_t>(r) * cols_ + c];
    }
    const T* At(int32_t r, int32_t c) const { return const_cast<Table2D*>(this)->At(r, c); }

    // Unchecked access for loops that stay inside the table.
    T& operator()(int32_t r, int32_t c) { return data_[static_cast<std::size_t>(r) * cols_ + c]; }
    const T& operator()(int32_t r, int32_t c) const { return data_[static_cast<std::size_t>(r) * cols_ + c]; }

private:
    int32_t rows_ = 0;
    int32_t cols_ = 0;
    std::vector<T> data_;
};

} // namespace tavorin
