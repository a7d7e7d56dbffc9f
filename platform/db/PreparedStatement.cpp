/*
 * Compiles one SQL statement and runs it repeatedly through the engine's bind, step and reset
 * cycle. Connection::PrepareStatement builds the state object that ties the statement to its
 * connection, and the methods of PreparedStatement reach it through Require, which refuses a call
 * without an open database. The flags row and done in that state record where the last step ended,
 * so that Bind and Step reset a started or ended run by themselves. StepInto steps the same way
 * but copies whole rows into a RowBuffer, from which Field later rebuilds single values without
 * the engine.
 */
#include "platform/db/PreparedStatement.h"

#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/EngineInternal.h"
#include "platform/db/SqlDialect.h"

namespace db {

// The connection first, so that the statement is finalized before the
// database it belongs to can close.
struct PreparedStatementData {
    std::shared_ptr<ConnectionData> connection;
    Statement statement;
    // Column relies on this flag, because the engine's column calls are undefined without a
    // current row.
    bool row = false;  // a row is current
    bool done = false; // the last run ended; the next Step starts again
};

namespace {

// The tests run from the outside in: a default-constructed or moved-from statement has no data at
// all, and a connection can exist without a database handle.
PreparedStatementData& Require(const std::unique_ptr<PreparedStatementData>& data) {
    if (!data || !data->connection || !data->connection->db)
        ThrowLayer(Err::NotOpen, u"The statement has no open database");
    return *data;
}

} // namespace

PreparedStatement::PreparedStatement() = default;
PreparedStatement::PreparedStatement(PreparedStatement&&) noexcept = default;
PreparedStatement& PreparedStatement::operator=(PreparedStatement&&) noexcept = default;
PreparedStatement::~PreparedStatement() = default;

PreparedStatement::PreparedStatement(std::unique_ptr<PreparedStatementData> data) : data_(std::move(data)) {}

int PreparedStatement::ParameterCount() const {
    // The engine reports the highest parameter index, which equals the number of placeholders as
    // long as they are plain `?`.
    return sqlite3_bind_parameter_count(Require(data_).statement.get());
}

void PreparedStatement::Bind(int index, const Value& value) {
    PreparedStatementData& d = Require(data_);
    // With three placeholders 1 to 3 pass, while 0 and 4 throw before the reset below, so a wrong
    // index leaves the current run untouched.
    if (index < 1 || index > sqlite3_bind_parameter_count(d.statement.get()))
        ThrowLayer(base::Err::SubscriptOutOfRange,
                   u"The statement has no parameter " + base::CStr(static_cast<int64_t>(index)));
    // The engine refuses to bind while a run is under way. The reset gives up the current row but
    // keeps the other bound values, so one placeholder can change between runs.
    if (d.row || d.done)
        Reset();
    BindValue(d.connection->db, d.statement.get(), index, value);
}

void PreparedStatement::Bind(const Params& params) {
    PreparedStatementData& d = Require(data_);
    if (d.row || d.done)
        Reset();
    // The qualified name is needed: a plain Bind would find only the member overloads.
    db::Bind(d.connection->db, d.statement.get(), params);
}

bool PreparedStatement::Step() {
    PreparedStatementData& d = Require(data_);
    // A query of two rows therefore answers true, true, false, and then true again with its first
    // row and the same bound values.
    if (d.done)
        Reset();
    const int rc = sqlite3_step(d.statement.get());
    if (rc == SQLITE_ROW) {
        d.row = true;
        return true;
    }
    d.row = false;
    d.done = true;
    if (rc != SQLITE_DONE) {
        // The engine reports the error again on reset; the statement stays usable.
        sqlite3_reset(d.statement.get());
        // The reset has put the statement back at its start, so the next Step needs no reset of
        // its own.
        d.done = false;
        ThrowEngine(d.connection->db, rc);
    }
    return false;
}

Value PreparedStatement::Column(int zeroBasedIndex) const {
    PreparedStatementData& d = Require(data_);
    if (!d.row)
        ThrowLayer(Err::NoCurrentRow, u"The statement has no current row");
    if (zeroBasedIndex < 0 || zeroBasedIndex >= sqlite3_column_count(d.statement.get()))
        ThrowLayer(Err::UnknownField,
                   u"The statement has no column " + base::CStr(static_cast<int64_t>(zeroBasedIndex)));
    return ColumnValue(d.statement.get(), zeroBasedIndex);
}

bool PreparedStatement::StepInto(RowBuffer& rows, int maxRows) {
    PreparedStatementData& d = Require(data_);
    sqlite3_stmt* st = d.statement.get();
    const int columns = sqlite3_column_count(st);
    // A filled buffer must keep its column count, since Field computes every cell's place from
    // that one number.
    if (rows.rows_ == 0)
        rows.columns_ = columns;
    else if (rows.columns_ != columns)
        ThrowLayer(base::Err::InvalidProcedureCall, u"The rows come from a statement of other columns");
    // Room for 100 rows of 5 columns is 500 cells, reserved even if fewer rows come. The test also
    // keeps a negative count from turning into a huge unsigned one.
    if (maxRows > 0)
        rows.cells_.reserve(rows.cells_.size() + static_cast<std::size_t>(maxRows) * static_cast<std::size_t>(columns));
    // True means only that the limit was reached: if exactly maxRows rows existed, the next call
    // adds none and returns false. A limit of zero or less returns true without stepping.
    for (int n = 0; n < maxRows; ++n) {
        if (!Step())
            return false;
        for (int c = 0; c < columns; ++c) {
            RowBuffer::Cell& cell = rows.cells_.emplace_back();
            const int type = sqlite3_column_type(st, c);
            switch (type) {
            case SQLITE_INTEGER:
                cell.type = ValueType::Integer;
                cell.integer = sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                cell.type = ValueType::Real;
                cell.real = sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const bool text = type == SQLITE_TEXT;
                cell.type = text ? ValueType::Text : ValueType::Blob;
                // The pointer is fetched before the size, because column_text may convert the
                // value to UTF-8 and the byte count must be that of the converted form.
                const void* p = text ? static_cast<const void*>(sqlite3_column_text(st, c)) : sqlite3_column_blob(st, c);
                const int size = sqlite3_column_bytes(st, c);
                // An offset stays valid when bytes_ grows and moves, which a pointer would not.
                // "ab" and then "cde" in an empty buffer get offsets 0 and 2.
                cell.at = rows.bytes_.size();
                if (p && size > 0) {
                    rows.bytes_.append(static_cast<const char*>(p), static_cast<std::size_t>(size));
                    cell.size = static_cast<std::size_t>(size);
                }
                break;
            }
            // A NULL keeps the new cell's default type, while an empty text or blob above keeps
            // its own type with size 0.
            default:
                break;
            }
        }
        ++rows.rows_;
    }
    return true;
}

Value RowBuffer::Field(int row, int column) const {
    // Cells lie row after row: with 4 columns, row 2 and column 1 are cell 2 * 4 + 1 = 9.
    const Cell& cell = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(column)];
    switch (cell.type) {
    case ValueType::Integer:
        return Value(static_cast<long long>(cell.integer));
    case ValueType::Real:
        return Value(cell.real);
    case ValueType::Text:
        return Value(base::Utf8ToUtf16(std::string_view(bytes_).substr(cell.at, cell.size)));
    case ValueType::Blob: {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data() + cell.at);
        return Value(Blob(p, p + cell.size));
    }
    default:
        return Value();
    }
}

// columns_ keeps its old value, which the next StepInto replaces because rows_ is 0.
void RowBuffer::Clear() {
    cells_.clear();
    bytes_.clear();
    rows_ = 0;
}

int PreparedStatement::ColumnCount() const {
    return sqlite3_column_count(Require(data_).statement.get());
}

void PreparedStatement::Reset() {
    PreparedStatementData& d = Require(data_);
    // The result is ignored because it only repeats an error of the last step, which Step has
    // already thrown.
    sqlite3_reset(d.statement.get());
    d.row = false;
    d.done = false;
}

int64_t PreparedStatement::Execute(const Params& params) {
    PreparedStatementData& d = Require(data_);
    Reset();
    // Without params the values bound earlier stay in force for this run.
    if (!params.empty())
        db::Bind(d.connection->db, d.statement.get(), params);
    while (Step()) {
    }
    Reset();
    // The engine counts the rows of the last finished INSERT, UPDATE or DELETE on this connection,
    // so the number has a meaning only after such a statement.
    return sqlite3_changes(d.connection->db);
}

PreparedStatement Connection::PrepareStatement(std::u16string_view sql) {
    if (!data_ || !data_->db)
        ThrowLayer(Err::NotOpen, u"The connection has no open database");
    const std::string text = base::Utf16ToUtf8(TranslateSql(sql));
    std::size_t used = 0;
    Statement statement = db::Prepare(data_->db, text, &used);
    // Blanks, comments and a lone ";" may follow; another statement may not.
    std::string_view rest = std::string_view(text).substr(used);
    // Each round compiles the next piece of the rest and skips it if it holds no statement. After
    // "DELETE FROM t; -- x" the rest is " -- x", which yields none and is passed over.
    while (!rest.empty()) {
        std::size_t more = 0;
        Statement next = db::Prepare(data_->db, rest, &more);
        if (next)
            ThrowLayer(base::Err::InvalidProcedureCall, u"Only one statement can be prepared at a time");
        rest.remove_prefix(more);
    }
    if (!statement)
        ThrowLayer(base::Err::InvalidProcedureCall, u"There is no statement to prepare");
    auto d = std::make_unique<PreparedStatementData>();
    d->connection = data_;
    d->statement = std::move(statement);
    return PreparedStatement(std::move(d));
}

} // namespace db
