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
#include <string_view>

#include "platform/db/Value.h"

namespace db {

struct ConnectionData;
struct PreparedStatementData;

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
