// A connection to one SQLite database, encrypted through SQLCipher when it is
// opened or created with a key.
//
// A `Connection` is a shared reference: copies refer to the same database,
// which closes when the last copy (and the last record set read from it) is
// gone. A new connection has no database; `CreateDatabase` or `OpenDatabase`
// gives it one. The name ":memory:" is a private in-memory database (not
// encrypted: the key applies when it is copied to a file). An empty key means a
// plain, unencrypted file.
//
// SQL is SQLite's, with three additions translated before it reaches the
// engine (see SqlDialect.h): "SELECT TOP n ...", names in square brackets and
// `*` as the any-text wildcard in a quoted LIKE pattern. Text values belong in
// `?` placeholders with their values in `Params`; never splice outside text into
// SQL. Names of tables and columns that come from data are quoted with
// `QuoteIdentifier` and checked against `TableColumns`.
//
// Every failure throws base::ErrorInfo with a number of DbErrors.h. A failed
// `OpenDatabase` or `CreateDatabase` leaves the connection as it was before.
// A connection and its record sets serve one thread at a time.
//
// Sections: opening, statements, copying, transactions, user extensions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Callbacks.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

namespace db {

struct ConnectionData;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&);
    Connection& operator=(const Connection&);
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;

    // --- opening ---
    // Creates a new database: ":memory:", or a file that must not exist yet
    // (Err::AlreadyExists otherwise).
    void CreateDatabase(const std::u16string& name, const std::u16string& key);
    // Opens an existing file (Err::CantOpen when missing) and reads its schema
    // with the key, so a file that is not a database or needs another key fails
    // here with Err::NotADatabase. ":memory:" opens a new in-memory database.
    void OpenDatabase(const std::u16string& path, const std::u16string& key);
    // Releases this reference's database; other copies keep it.
    void Close();
    bool IsOpen() const;
    // The file path, or ":memory:"; empty when not open.
    std::u16string FileName() const;
    // Milliseconds to wait for a lock held by another connection before
    // failing with Err::Busy (default 2000).
    void SetBusyTimeout(int milliseconds);

    // --- statements ---
    // Runs a query and returns all its rows.
    Recordset OpenRecordset(std::u16string_view sql, const Params& params = {});
    // Runs statements; with parameters, exactly one statement. Returns the rows
    // changed by the last statement.
    int64_t Execute(std::u16string_view sql, const Params& params = {});
    // The first column of the first row, NULL when there is no row.
    Value ExecuteScalar(std::u16string_view sql, const Params& params = {});
    int64_t LastInsertRowID() const;
    // The rows inserted, changed or deleted since the connection was made.
    int64_t TotalChanges() const;
    // Prepares exactly one statement to be bound and run many times.
    PreparedStatement PrepareStatement(std::u16string_view sql);

    // Schema helpers for names that come from data.
    bool TableExists(std::u16string_view table);
    // Column names of a table of the main database in declaration order
    // (empty when there is no such table).
    std::vector<std::u16string> TableColumns(std::u16string_view table);

    // --- copying ---
    // A caller's check of a copy: it gets a connection on the copy before the
    // copy is returned (for a file target, on the written temporary file before
    // that replaces the target) and throws to fail the copy. It must not keep
    // the connection.
    using CopyCheck = std::function<void(Connection& copy)>;
    // Copies the whole database (schema, rows, sequences, user version) to the
    // file `target`, encrypted with `key` (plain for an empty key), or to a new
    // ":memory:" database, and returns a new connection on the copy. A file
    // target is written to a temporary file in its folder, read back (it must
    // open with the key and pass the engine's check, else Err::Corrupt), synced
    // and renamed over the target, so a failure leaves an existing target as it
    // was, and any failure names the target. A file copied into memory must
    // hold every page its header declares, which is checked before anything is
    // copied, and the copy is checked whole (an encrypted file's decrypted
    // pages, which the copy is made from page for page, beside the copy);
    // a damaged file fails with Err::Corrupt. `check`, when given, runs last. The source must not be
    // inside a transaction.
    Connection CopyDatabase(const std::u16string& target, const std::u16string& key,
                            const CopyCheck& check = {});

    class PendingCheck;
    // CopyDatabase(":memory:", key) of a file, with the engine's check of the
    // whole copy left to `check`: it runs on a worker thread against an
    // in-memory image that the copy is page for page (the file's decrypted
    // pages, or a second image of the copy taken before this returns), so
    // the copy can be read and changed meanwhile. The caller must not rely on the copy
    // before `check.Wait()` has returned. `room`, when it is exactly as long
    // as the file, takes the file's bytes as they are read: a caller that
    // made it (its pages touched) on another thread while the keys were
    // derived spares the read the system's handing out of fresh pages. Room
    // of another length is freed and the read makes its own.
    Connection CopyToMemoryCheckingApart(const std::u16string& key, PendingCheck& check,
                                         std::vector<unsigned char> room = {});

    // --- transactions ---
    // BeginTrans nests: the outermost pair is the transaction, inner pairs are
    // savepoints. RollbackTrans undoes the innermost level.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const;

    // --- user extensions ---
    // Registers every name of `DefinedNames` on this database; the connection
    // keeps the object alive. Registering a name again replaces it.
    void AddUserFunctions(std::shared_ptr<iFunction> functions);
    void AddUserAggregates(std::shared_ptr<IAggregateFunction> aggregates);
    void AddUserCollations(std::shared_ptr<ICollation> collations);

private:
    // CopyDatabase; with `apart`, the whole check of a file copied into
    // memory is left running in it.
    Connection CopyInto(const std::u16string& target, const std::u16string& key, const CopyCheck& check,
                        PendingCheck* apart, std::vector<unsigned char> room = {});
    std::shared_ptr<ConnectionData> data_;
};

// The check of a copy that CopyToMemoryCheckingApart left running.
class Connection::PendingCheck {
public:
    PendingCheck();
    // Waits for a check still running.
    ~PendingCheck();
    PendingCheck(const PendingCheck&) = delete;
    PendingCheck& operator=(const PendingCheck&) = delete;
    // Waits for the check; when the copy failed it, raises what CopyDatabase
    // raises for such a copy (Err::Corrupt naming the file), at every call.
    // Without a check it returns at once.
    void Wait();
    // Up to `count` read-only connections on the image the check reads (the
    // file's decrypted pages, which the copy was made from page for page),
    // each for one thread at a time: while the copy is unchanged they read
    // what it holds, on other threads beside it. None when the check reads
    // no such image.
    std::vector<Connection> ImageReaders(int count);

private:
    friend class Connection;
    struct State;
    std::unique_ptr<State> state_;
};

// A transaction for one command: begun on construction, rolled back on
// destruction unless Commit was called.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();
    void Rollback();

private:
    Connection& connection_;
    bool open_;
};

// `name` as an SQL identifier in double quotes, inner quotes doubled.
std::u16string QuoteIdentifier(std::u16string_view name);

// Drops the file keys this process derived and keeps for reuse, so that the
// next open of any file derives its keys as a new process does (for
// measurements that compare an open with a whole program's start).
void ForgetDerivedKeys();

} // namespace db
