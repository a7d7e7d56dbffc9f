// The rows of one query, held in memory, readable and, for rows of one table,
// writable.
//
// `Connection::OpenRecordset` runs the query at once and keeps every row; the
// record set is then independent of the statement. The current row starts at
// the first row; `Eof` is true past the last one (and at once for no rows).
//
// A record set whose columns all come straight from one table of the main
// database (as "SELECT * FROM T WHERE ...") is updatable: `AddNew` appends a
// row holding the table's column defaults and makes it current, field writes
// change the current row, and `Update` writes every added row (INSERT of the
// fields that were set, the others take the table's defaults) and every
// changed row (UPDATE of the changed fields, found by the table's rowid) in
// one transaction; written added rows then hold what the table stored (its
// defaults, an INTEGER PRIMARY KEY). Any other record set may still take added rows and field
// writes, which stay in the record set; its `Update` fails with
// Err::NotUpdatable when there is something to write.
//
// A record set keeps its connection's database alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"

namespace db {

class Recordset;
class Fields;
struct RecordsetData;

// One column of the current row of a record set. A field is a view: it reads
// and writes the row that is current when it is used.
class Field {
public:
    const std::u16string& Name() const;
    int Index() const { return index_; }
    // Raises Err::NoCurrentRow at EOF.
    db::Value GetValue() const;
    db::Value Value() const { return GetValue(); }
    void SetValue(db::Value value);
    std::size_t BlobSize() const { return GetValue().BlobSize(); }

private:
    friend class Recordset;
    friend class Fields;
    Field(RecordsetData* data, int index) : data_(data), index_(index) {}
    RecordsetData* data_;
    int index_;
};

// The fields of a record set in column order; iterable with range-for.
class Fields {
public:
    int Count() const;
    Field Item(int zeroBasedIndex) const;
    Field Item(std::u16string_view name) const;

    class Iterator {
    public:
        Field operator*() const;
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        friend class Fields;
        Iterator(RecordsetData* data, int index) : data_(data), index_(index) {}
        RecordsetData* data_;
        int index_;
    };
    Iterator begin() const;
    Iterator end() const;

private:
    friend class Recordset;
    explicit Fields(RecordsetData* data) : data_(data) {}
    RecordsetData* data_;
};

class Recordset {
public:
    Recordset(); // an empty, closed record set
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    // Past the last row (EOF is a macro of <cstdio>, hence the spelling).
    bool Eof() const;
    // Before the first row (only after MovePrevious from the first row).
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // Rows held, added rows included.
    int RecordCount() const;
    // Zero-based position of the current row (RecordCount() at EOF).
    int AbsolutePosition() const;
    void SetAbsolutePosition(int position);

    db::Fields Fields() const;
    // Field by column name or alias (ignoring case) or by zero-based position;
    // an unknown name or position raises Err::UnknownField.
    Field Item(std::u16string_view name) const;
    Field Item(int zeroBasedIndex) const;
    Field operator[](std::u16string_view name) const { return Item(name); }
    Field operator[](int zeroBasedIndex) const { return Item(zeroBasedIndex); }

    // Appends a row of the table's column defaults (NULL where the table gives
    // none, or for a record set not bound to a table) and makes it current.
    void AddNew();
    // Writes added and changed rows; they are unchanged afterwards. On failure
    // nothing is written and the rows keep their pending changes.
    void Update();
    // Drops pending changes and added rows that were not written.
    void CancelUpdate();

    // True when the rows come from one table that Update can write.
    bool Updatable() const;
    // The table the rows come from ("" when not updatable).
    std::u16string TableName() const;

private:
    friend class Connection;
    friend class Field;
    explicit Recordset(std::unique_ptr<RecordsetData> data);
    std::unique_ptr<RecordsetData> data_;
};

} // namespace db
