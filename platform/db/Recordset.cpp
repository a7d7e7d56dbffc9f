/*
 * Reads the whole result of a query into memory, lets the caller move over it and edit it, and
 * writes the edits back to the table the rows came from. ReadRecordset fills one RecordsetData,
 * which the Recordset owns and which Fields and Field reach through a plain pointer. Setting a
 * value or adding a row changes only that memory and marks the row. Update then turns the marks
 * into INSERT and UPDATE statements inside a savepoint, while CancelUpdate drops the added rows
 * and restores the saved originals.
 */
#include "platform/db/Recordset.h"

#include <algorithm>
#include <map>

#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/db/RecordsetData.h"
#include "platform/db/SqlDialect.h"

namespace db {

namespace {

[[noreturn]] void Fail(int32_t number, std::u16string description) {
    throw base::ErrorInfo(number, std::move(description), u"db.Recordset");
}

std::u16string Utf16(const char* p) {
    return p ? base::Utf8ToUtf16(p) : std::u16string();
}

// The origin table of the first n columns, or "" when they do not all come
// straight from the same table of the main database.
std::u16string CommonTable(sqlite3_stmt* st, int n, std::vector<std::u16string>& origins) {
    std::u16string table;
    for (int i = 0; i < n; ++i) {
        const char* t = sqlite3_column_table_name(st, i);
        const char* d = sqlite3_column_database_name(st, i);
        const char* o = sqlite3_column_origin_name(st, i);
        // A computed column has no origin, and tables of attached or temporary databases are
        // refused because Update writes to main only.
        if (!t || !d || !o || std::string_view(d) != "main")
            return {};
        std::u16string tt = Utf16(t);
        if (i == 0) {
            table = tt;
        } else if (!base::EqualsNoCase(table, tt)) {
            // Names already collected stay in origins here, so the caller may use them only when a
            // table name comes back.
            return {};
        }
        origins.push_back(Utf16(o));
    }
    return table;
}

} // namespace

RecordsetRow& RecordsetData::Current() {
    // The position may rest at -1 or one past the last row, so with 3 rows only 0 to 2 give a
    // current row.
    if (position < 0 || position >= static_cast<int>(rows.size())) {
        Fail(Err::NoCurrentRow, u"There is no current row");
    }
    return rows[static_cast<std::size_t>(position)];
}

int RecordsetData::ColumnIndex(std::u16string_view name) const {
    // The first match wins, so where two columns share a name the later one can be reached only by
    // its position.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (base::EqualsNoCase(names[i], name))
            return static_cast<int>(i);
    }
    Fail(Err::UnknownField, u"The record set has no field " + std::u16string(name));
}

std::unique_ptr<RecordsetData> ReadRecordset(const std::shared_ptr<ConnectionData>& connection,
                                             const std::u16string& translatedSql, const Params& params) {
    sqlite3* db = connection->db;
    auto data = std::make_unique<RecordsetData>();
    data->connection = connection;

    Statement st;
    bool withRowidColumn = false; // the row id is the extra last column
    std::string sql = base::Utf16ToUtf8(translatedSql);
    // The query is tried first with a row id added, which Update needs to find each row again. If
    // that form does not compile, or its columns do not all come from one table, the original text
    // runs instead and the set cannot be written back.
    if (auto withRowid = AddRowidColumn(translatedSql)) {
        sqlite3_stmt* raw = nullptr;
        std::string w = base::Utf16ToUtf8(*withRowid);
        // A failure is not reported here, since the added column may be its only cause; an error
        // in the query itself comes up again when the plain text is prepared.
        if (sqlite3_prepare_v2(db, w.c_str(), static_cast<int>(w.size()), &raw, nullptr) == SQLITE_OK &&
            raw) {
            Statement candidate(raw);
            // For two selected columns and the row id, the count is 3 and last is 2: columns 0 and
            // 1 are checked for a common table and column 2 for the row id's table.
            const int last = sqlite3_column_count(candidate.get()) - 1;
            std::vector<std::u16string> origins;
            std::u16string table = last > 0 ? CommonTable(candidate.get(), last, origins) : std::u16string();
            const char* rowTable = last > 0 ? sqlite3_column_table_name(candidate.get(), last) : nullptr;
            // The row id must belong to the same table as the fields, or Update would address rows
            // of another table by it.
            if (!table.empty() && rowTable && base::EqualsNoCase(Utf16(rowTable), table)) {
                st = std::move(candidate);
                withRowidColumn = true;
                data->table = table;
                data->origins = std::move(origins);
            }
        }
    }
    if (!st) {
        std::size_t used = 0;
        st = Prepare(db, sql, &used);
        if (!st)
            Fail(base::Err::InvalidProcedureCall, u"The query is empty");
    }
    Bind(db, st.get(), params);
    // The row id is kept out of the visible fields; it sits at index n, where the loop below reads
    // it into the row.
    const int n = sqlite3_column_count(st.get()) - (withRowidColumn ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        const void* p = sqlite3_column_name16(st.get(), i);
        data->names.push_back(p ? std::u16string(static_cast<const char16_t*>(p)) : std::u16string());
    }
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        RecordsetRow row;
        row.values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            row.values.push_back(ColumnValue(st.get(), i));
        }
        if (withRowidColumn)
            row.rowid = sqlite3_column_int64(st.get(), n);
        data->rows.push_back(std::move(row));
    }
    // A failure in the middle of reading throws away the rows read so far, as data is still local.
    if (rc != SQLITE_DONE)
        ThrowEngine(db, rc);
    return data;
}

// ---------------------------------------------------------------- Field

const std::u16string& Field::Name() const {
    return data_->names[static_cast<std::size_t>(index_)];
}

db::Value Field::GetValue() const {
    return data_->Current().values[static_cast<std::size_t>(index_)];
}

void Field::SetValue(db::Value value) {
    RecordsetRow& row = data_->Current();
    const auto i = static_cast<std::size_t>(index_);
    // An empty vector means an unedited row, which is how Update and CancelUpdate recognize one,
    // so it is sized only at the first edit.
    if (row.changed.empty())
        row.changed.assign(row.values.size(), false);
    // Only the first change of a field saves its value: going from 5 to 7 to 9 keeps 5. Added rows
    // save nothing, because CancelUpdate removes them whole.
    if (!row.added && !row.changed[i])
        row.original.emplace_back(i, std::move(row.values[i]));
    row.values[i] = std::move(value);
    // The mark is set even if the new value equals the old one, so the field is still written.
    row.changed[i] = true;
}

// ---------------------------------------------------------------- Fields

int Fields::Count() const {
    return data_ ? static_cast<int>(data_->names.size()) : 0;
}

Field Fields::Item(int zeroBasedIndex) const {
    if (!data_ || zeroBasedIndex < 0 || zeroBasedIndex >= Count()) {
        Fail(Err::UnknownField, u"Field position out of range");
    }
    return Field(data_, zeroBasedIndex);
}

Field Fields::Item(std::u16string_view name) const {
    if (!data_)
        Fail(Err::UnknownField, u"The record set has no field " + std::u16string(name));
    return Field(data_, data_->ColumnIndex(name));
}

Field Fields::Iterator::operator*() const {
    return Field(data_, index_);
}

Fields::Iterator Fields::begin() const {
    return Iterator(data_, 0);
}

Fields::Iterator Fields::end() const {
    // Without data Count is 0, so begin equals end and a loop never dereferences the null pointer.
    return Iterator(data_, Count());
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::Recordset(std::unique_ptr<RecordsetData> data) : data_(std::move(data)) {}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

bool Recordset::Eof() const {
    return !data_ || data_->position >= static_cast<int>(data_->rows.size());
}

bool Recordset::Bof() const {
    // An empty set counts as being at both ends, although its position is 0.
    return !data_ || data_->position < 0 || data_->rows.empty();
}

void Recordset::MoveFirst() {
    if (data_)
        data_->position = 0;
}

void Recordset::MoveNext() {
    // The position stops one past the last row, which is where Eof becomes true.
    if (data_ && data_->position < static_cast<int>(data_->rows.size()))
        ++data_->position;
}

void Recordset::MovePrevious() {
    // The position stops at -1, before the first row, and a MoveNext from there lands on row 0.
    if (data_ && data_->position >= 0)
        --data_->position;
}

// Five rows give position 4; for none, the -1 is raised to 0.
void Recordset::MoveLast() {
    // Without rows the set stays at EOF (and BOF).
    if (data_)
        data_->position = std::max(static_cast<int>(data_->rows.size()) - 1, 0);
}

int Recordset::RecordCount() const {
    // Rows from AddNew count at once, before Update has written them.
    return data_ ? static_cast<int>(data_->rows.size()) : 0;
}

int Recordset::AbsolutePosition() const {
    return data_ ? data_->position : 0;
}

void Recordset::SetAbsolutePosition(int position) {
    // A position equal to the row count is accepted and means EOF; -1 is refused, though
    // MovePrevious can reach it.
    if (!data_ || position < 0 || position > static_cast<int>(data_->rows.size())) {
        Fail(Err::NoCurrentRow, u"Row position out of range");
    }
    data_->position = position;
}

db::Fields Recordset::Fields() const {
    // The result holds only a pointer into this record set and must not be used after the set is
    // gone.
    return db::Fields(data_.get());
}

Field Recordset::Item(std::u16string_view name) const {
    return Fields().Item(name);
}

Field Recordset::Item(int zeroBasedIndex) const {
    return Fields().Item(zeroBasedIndex);
}

bool Recordset::Updatable() const {
    // ReadRecordset sets the table only together with the row ids, so a table name implies that
    // rows can be found again.
    return data_ && !data_->table.empty();
}

std::u16string Recordset::TableName() const {
    return data_ ? data_->table : std::u16string();
}

namespace {

// The table's default of every column of the record set, NULL where none.
std::vector<Value> ReadDefaults(RecordsetData& d) {
    std::vector<Value> out(d.names.size());
    // Without a known table a new row starts with NULL in every field, and Update later refuses to
    // write it.
    if (d.table.empty())
        return out;
    sqlite3* db = d.connection->db;
    std::map<std::u16string, std::u16string> defaults; // lower-case column -> expression
    {
        std::string sql = base::Utf16ToUtf8(u"PRAGMA main.table_info(" + QuoteIdentifier(d.table) + u")");
        Statement st = Prepare(db, sql);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            // In a table_info row, column 1 is the column's name and column 4 the text of its
            // default, NULL when it has none.
            if (sqlite3_column_type(st.get(), 4) != SQLITE_NULL) {
                defaults[base::LCase(ColumnValue(st.get(), 1).AsText())] = ColumnValue(st.get(), 4).AsText();
            }
        }
        if (rc != SQLITE_DONE)
            ThrowEngine(db, rc);
    }
    // The lookup goes by origin name, not by the name shown: for "SELECT price AS p" the default
    // is that of price. Origins and names run in parallel, so i serves for both.
    for (std::size_t i = 0; i < d.origins.size(); ++i) {
        auto it = defaults.find(base::LCase(d.origins[i]));
        if (it == defaults.end())
            continue;
        // A default is a constant expression of the schema; evaluate it alone.
        std::string sql = "SELECT " + base::Utf16ToUtf8(it->second);
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // A default that does not compile on its own leaves NULL in the new row. Update omits
        // untouched columns from the INSERT, so the table still applies its own default.
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK ||
            !raw) {
            if (raw)
                sqlite3_finalize(raw);
            continue;
        }
        Statement st(raw);
        if (tail && *tail)
            continue;
        if (sqlite3_step(st.get()) == SQLITE_ROW)
            out[i] = ColumnValue(st.get(), 0);
    }
    return out;
}

} // namespace

void Recordset::AddNew() {
    if (!data_)
        Fail(Err::NotUpdatable, u"The record set is closed");
    // The defaults are read at the first AddNew and reused for the later ones of this record set.
    if (!data_->defaultsRead) {
        data_->defaults = ReadDefaults(*data_);
        data_->defaultsRead = true;
    }
    RecordsetRow row;
    // The defaults are filled in without marking any field as changed, so Update sends only what
    // the caller sets afterwards.
    row.values = data_->defaults;
    row.added = true;
    data_->rows.push_back(std::move(row));
    // The new row goes to the end and becomes current, so the Field calls that follow edit it.
    data_->position = static_cast<int>(data_->rows.size()) - 1;
}

void Recordset::CancelUpdate() {
    if (!data_)
        return;
    std::vector<RecordsetRow> kept;
    for (RecordsetRow& r : data_->rows) {
        if (!r.added)
            kept.push_back(std::move(r));
    }
    data_->rows = std::move(kept);
    // With 5 rows, 2 of them added, and position 4, three rows remain and the position becomes 3,
    // which is EOF.
    if (data_->position > static_cast<int>(data_->rows.size()))
        data_->position = static_cast<int>(data_->rows.size());
    for (RecordsetRow& r : data_->rows) {
        if (r.changed.empty())
            continue;
        // Each changed field has one saved value, its first, so the order of restoring does not
        // matter.
        for (auto& [i, v] : r.original)
            r.values[i] = std::move(v);
        r.original.clear();
        r.changed.clear();
    }
}

void Recordset::Update() {
    if (!data_)
        return;
    RecordsetData& d = *data_;
    bool pending = false;
    for (const RecordsetRow& r : d.rows) {
        if (r.added || !r.changed.empty()) {
            pending = true;
            break;
        }
    }
    // This comes before the table check, so Update on an unedited set is harmless even if the set
    // cannot be written.
    if (!pending)
        return;
    if (d.table.empty()) {
        Fail(Err::NotUpdatable,
             u"The rows of this record set do not come from one table and cannot be written");
    }
    sqlite3* db = d.connection->db;
    // The main prefix keeps a temporary table of the same name from being taken instead.
    const std::u16string table = u"main." + QuoteIdentifier(d.table);

    std::u16string allCols;
    for (std::size_t i = 0; i < d.origins.size(); ++i) {
        allCols += (i ? u", " : u"") + QuoteIdentifier(d.origins[i]);
    }
    // Reads back an added row in the order of origins, which is also the order of the row's
    // values.
    Statement reread =
        Prepare(db, base::Utf16ToUtf8(u"SELECT " + allCols + u" FROM " + table + u" WHERE _rowid_ = ?"));

    // Results are collected here and applied to the rows only after the savepoint is released. If
    // a statement fails, the rows keep their marks and originals, so the caller can try again or
    // cancel.
    struct Written {
        std::size_t row;
        int64_t rowid;
        std::vector<Value> values; // added rows: what the table stored
    };
    std::vector<Written> written;
    // One statement per kind of row (added or changed) and set of columns.
    std::map<std::pair<bool, std::vector<bool>>, Statement> cache;
    sqlite3_stmt* last = nullptr; // rows in a run mostly change the same fields
    const RecordsetRow* lastRow = nullptr;
    auto statementFor = [&](const RecordsetRow& row) -> sqlite3_stmt* {
        // A match with the row before skips building the key and searching the map. The pointer to
        // that row stays valid because d.rows does not grow during the run.
        if (last && lastRow->added == row.added && lastRow->changed == row.changed) {
            lastRow = &row;
            sqlite3_reset(last);
            return last;
        }
        auto key = std::make_pair(row.added, row.changed);
        auto it = cache.find(key);
        if (it == cache.end()) {
            std::u16string sql;
            // With fields a and c of three marked, an added row gives INSERT INTO t (a, c) VALUES
            // (?, ?) and a changed one UPDATE t SET a = ?, c = ? WHERE _rowid_ = ?, apart from
            // prefix and quoting. An added row without marks has no columns to list and takes
            // DEFAULT VALUES.
            if (row.added) {
                std::u16string cols, marks;
                for (std::size_t i = 0; i < row.changed.size(); ++i) {
                    if (!row.changed[i])
                        continue;
                    cols += (cols.empty() ? u"" : u", ") + QuoteIdentifier(d.origins[i]);
                    marks += marks.empty() ? u"?" : u", ?";
                }
                sql = cols.empty() ? u"INSERT INTO " + table + u" DEFAULT VALUES"
                                   : u"INSERT INTO " + table + u" (" + cols + u") VALUES (" + marks + u")";
            } else {
                // The list cannot be empty here, since SetValue marks a field whenever it sizes
                // the vector.
                std::u16string sets;
                for (std::size_t i = 0; i < row.changed.size(); ++i) {
                    if (!row.changed[i])
                        continue;
                    sets += (sets.empty() ? u"" : u", ") + QuoteIdentifier(d.origins[i]) + u" = ?";
                }
                sql = u"UPDATE " + table + u" SET " + sets + u" WHERE _rowid_ = ?";
            }
            it = cache.emplace(std::move(key), Prepare(db, base::Utf16ToUtf8(sql))).first;
        }
        last = it->second.get();
        lastRow = &row;
        // A statement from the cache may have run before, and the engine accepts new values only
        // after a reset.
        sqlite3_reset(last);
        return last;
    };

    // A savepoint also works inside a transaction the caller has open, where BEGIN would fail. All
    // rows are written or none.
    ExecPlain(db, "SAVEPOINT ferlan_update");
    try {
        for (std::size_t r = 0; r < d.rows.size(); ++r) {
            RecordsetRow& row = d.rows[r];
            if (!row.added && row.changed.empty())
                continue;
            sqlite3_stmt* st = statementFor(row);
            int index = 0;
            // The values are bound in the same field order in which the SQL was built. With fields
            // 0 and 2 changed they become parameters 1 and 2, and the row id of an UPDATE becomes
            // 3.
            for (std::size_t i = 0; i < row.changed.size(); ++i) {
                if (row.changed[i])
                    BindValue(db, st, ++index, row.values[i]);
            }
            if (!row.added)
                sqlite3_bind_int64(st, ++index, row.rowid);
            RunToEnd(db, st);
            // The new row id must be taken right after the INSERT, before another insert on this
            // connection replaces it.
            Written w{r, row.added ? sqlite3_last_insert_rowid(db) : row.rowid, {}};
            if (row.added) {
                // Defaults and the row id as the table made them.
                sqlite3_reset(reread.get());
                sqlite3_bind_int64(reread.get(), 1, w.rowid);
                int rc = sqlite3_step(reread.get());
                // If the row is no longer found, for example because a trigger removed it, values
                // stays empty and the row in memory keeps what it had.
                if (rc == SQLITE_ROW) {
                    for (std::size_t i = 0; i < d.origins.size(); ++i) {
                        w.values.push_back(ColumnValue(reread.get(), static_cast<int>(i)));
                    }
                } else if (rc != SQLITE_DONE) {
                    ThrowEngine(db, rc);
                }
            }
            written.push_back(std::move(w));
        }
        // Releasing the outermost savepoint commits, so this too can fail; it stands inside the
        // try for that reason.
        ExecPlain(db, "RELEASE ferlan_update");
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, hence the RELEASE. The
        // result is ignored so that the first error is the one passed on.
        sqlite3_exec(db, "ROLLBACK TO ferlan_update; RELEASE ferlan_update", nullptr, nullptr, nullptr);
        throw;
    }
    for (Written& w : written) {
        RecordsetRow& row = d.rows[w.row];
        row.rowid = w.rowid;
        row.added = false;
        row.changed.clear();
        row.original.clear();
        // Changed rows carry no reread values, so the sizes differ and they keep the values the
        // caller set; added rows take what the table stored.
        if (w.values.size() == row.values.size())
            row.values = std::move(w.values);
    }
}

} // namespace db
