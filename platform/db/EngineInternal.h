// What Connection and Recordset share inside the layer: the open database, its
// registrations, statement helpers and the engine's errors as ErrorInfo.
#pragma once

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Callbacks.h"
#include "platform/db/Value.h"

namespace db {

struct CipherKeys;

// One open database. Destroying it closes the engine handle before the
// registered objects are released.
struct ConnectionData {
    sqlite3* db = nullptr;
    std::u16string name; // path or ":memory:"
    bool memory = false;
    int transactionDepth = 0;
    int busyTimeout = 2000;
    std::vector<std::shared_ptr<void>> registrations;
    // The keys derived for an encrypted file opened to be read, which a copy
    // into memory decrypts the file with (see PlainImage.h); null otherwise.
    std::shared_ptr<const CipherKeys> keys;

    ConnectionData() = default;
    ConnectionData(const ConnectionData&) = delete;
    ConnectionData& operator=(const ConnectionData&) = delete;
    ~ConnectionData();
};

// Finalizes its statement.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* s) : stmt_(s) {}
    Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

[[noreturn]] void ThrowEngine(sqlite3* db, int rc);
[[noreturn]] void ThrowLayer(int32_t number, std::u16string description);

// Prepares one statement of UTF-8 SQL; `tail` receives the rest when given.
Statement Prepare(sqlite3* db, std::string_view sql, std::size_t* consumed = nullptr);
void Bind(sqlite3* db, sqlite3_stmt* stmt, const Params& params);
// Binds one value to the 1-based parameter `index`.
void BindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const Value& v);
Value ColumnValue(sqlite3_stmt* stmt, int column);
Value EngineValue(sqlite3_value* v);
// Steps a statement that returns no rows (rows are skipped).
void RunToEnd(sqlite3* db, sqlite3_stmt* stmt);
// Runs UTF-8 SQL without parameters (one or more statements).
void ExecPlain(sqlite3* db, const std::string& sql);

void EnsureFaultLayer();

} // namespace db
