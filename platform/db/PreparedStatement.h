// One SQL statement prepared once and run many times with new values.
//
// A command that writes the same statement for many rows (every row of a
// unit, every row of a renumbering) prepares it once with
// `Connection::PrepareStatement` and binds, runs and resets it per row instead of
// preparing it anew each time. The SQL is translated like every statement of
// the layer (see SqlDialect.h) and must be exactly one statement; text values
// go into its `?` placeholders.
//
// A prepared statement keeps its connection's database alive and serves the
// thread of its connection. Failures throw base::ErrorInfo with a number of
// DbErrors.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "platform/db/Value.h"

namespace db {

struct ConnectionData;
struct PreparedStatementData;

// Rows of a statement as the engine gave them, kept compactly for reading many
// rows with few calls: each field's storage class and number, texts and blobs
// as their bytes in one buffer. A field reads back as Column would have read
// it; the buffer belongs to no connection, so it may be read on any thread.
class RowBuffer {
public:
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // Field `column` (zero-based) of row `row` (zero-based), both inside the buffer.
    Value Field(int row, int column) const;
    void Clear();

private:
    friend class PreparedStatement;
    struct Cell {
        ValueType type = ValueType::Null;
        int64_t integer = 0;
        double real = 0;
        std::size_t at = 0, size = 0; // texts and blobs: their bytes in bytes_
    };
    std::vector<Cell> cells_;
    std::string bytes_;
    int rows_ = 0;
    int columns_ = 0;
};

class PreparedStatement {
public:
    PreparedStatement(); // no statement: every call fails with Err::NotOpen
    PreparedStatement(PreparedStatement&&) noexcept;
    PreparedStatement& operator=(PreparedStatement&&) noexcept;
    ~PreparedStatement();

    // Number of `?` placeholders.
    int ParameterCount() const;
    // Sets the value of the 1-based placeholder; the value stays bound until
    // it is set again.
    void Bind(int index, const Value& value);
    // Sets all placeholders in order (exactly ParameterCount values).
    void Bind(const Params& params);

    // Runs the statement to its next row: true while a row is current, false
    // when it is done. A later Step after false starts it again.
    bool Step();
    // Column of the current row (zero-based), as `Recordset` would read it.
    Value Column(int zeroBasedIndex) const;
    int ColumnCount() const;
    // Steps up to `maxRows` rows, appending each to `rows` (which takes the
    // statement's columns when it is empty); false once the run is done. A
    // failure raises as Step does, the rows before it kept.
    bool StepInto(RowBuffer& rows, int maxRows);
    // Ends the current run so that the statement can be run again; the bound
    // values stay.
    void Reset();

    // Resets, binds `params` (when any are given), runs to the end and resets
    // again; returns the rows changed.
    int64_t Execute(const Params& params = {});

private:
    friend class Connection;
    explicit PreparedStatement(std::unique_ptr<PreparedStatementData> data);
    std::unique_ptr<PreparedStatementData> data_;
};

} // namespace db
