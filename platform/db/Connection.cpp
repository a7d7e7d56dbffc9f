#include "platform/db/Connection.h"
#include "platform/base/IgnoredFailure.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"
#include "platform/db/DbErrors.h"
#include "platform/db/EngineInternal.h"
#include "platform/db/PlainImage.h"
#include "platform/db/RecordsetData.h"
#include "platform/db/SqlDialect.h"

namespace db {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- helpers

ConnectionData::~ConnectionData() {
    if (db) {
        sqlite3_close_v2(db);
    }
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void ThrowEngine(sqlite3* db, int rc) {
    std::u16string message;
    if (db && sqlite3_errcode(db) != SQLITE_OK) {
        message = base::Utf8ToUtf16(sqlite3_errmsg(db));
    } else {
        message = base::Utf8ToUtf16(sqlite3_errstr(rc));
    }
    throw base::ErrorInfo(Err::FromEngineCode(rc), message, u"db.Connection");
}

void ThrowLayer(int32_t number, std::u16string description) {
    throw base::ErrorInfo(number, std::move(description), u"db.Connection");
}

Statement Prepare(sqlite3* db, std::string_view sql, std::size_t* consumed) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        if (stmt)
            sqlite3_finalize(stmt);
        ThrowEngine(db, rc);
    }
    if (consumed) {
        *consumed = tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
    }
    return Statement(stmt);
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, const Params& params) {
    int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size())) {
        ThrowLayer(base::Err::InvalidProcedureCall,
                   u"The statement has " + base::CStr(static_cast<int64_t>(expected)) + u" parameters but " +
                       base::CStr(static_cast<int64_t>(params.size())) + u" values were given");
    }
    for (int i = 0; i < expected; ++i) {
        BindValue(db, stmt, i + 1, params[static_cast<std::size_t>(i)]);
    }
}

void BindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const Value& v) {
    int rc = SQLITE_OK;
    switch (v.Type()) {
    case ValueType::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case ValueType::Integer:
        rc = sqlite3_bind_int64(stmt, index, v.AsLong());
        break;
    case ValueType::Real:
        rc = sqlite3_bind_double(stmt, index, v.AsDouble());
        break;
    case ValueType::Text: {
        // Bound as well-formed UTF-8: a lone surrogate becomes U+FFFD here,
        // where the engine would join it with the unit after it.
        const std::string t = base::Utf16ToUtf8(v.TextView());
        rc = sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case ValueType::Blob: {
        Blob b = v.AsBlob();
        rc = sqlite3_bind_blob(stmt, index, b.empty() ? "" : static_cast<const void*>(b.data()),
                               static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        ThrowEngine(db, rc);
}

static std::u16string Text16(const void* p, int bytes) {
    if (!p)
        return {};
    return std::u16string(static_cast<const char16_t*>(p), static_cast<std::size_t>(bytes) / 2);
}

Value ColumnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        // Stored as UTF-8: one conversion here instead of the engine's copy.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        int n = sqlite3_column_bytes(stmt, column);
        return Value(p ? base::Utf8ToUtf16(std::string_view(p, static_cast<std::size_t>(n)))
                       : std::u16string());
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, column));
        int n = sqlite3_column_bytes(stmt, column);
        return Value(p ? Blob(p, p + n) : Blob());
    }
    default:
        return Value();
    }
}

Value EngineValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const void* p = sqlite3_value_text16(v);
        return Value(Text16(p, sqlite3_value_bytes16(v)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const uint8_t*>(sqlite3_value_blob(v));
        int n = sqlite3_value_bytes(v);
        return Value(p ? Blob(p, p + n) : Blob());
    }
    default:
        return Value();
    }
}

void RunToEnd(sqlite3* db, sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        ThrowEngine(db, rc);
}

void ExecPlain(sqlite3* db, const std::string& sql) {
    std::string_view rest(sql);
    while (!rest.empty()) {
        std::size_t used = 0;
        Statement st = Prepare(db, rest, &used);
        rest.remove_prefix(used);
        if (st)
            RunToEnd(db, st.get());
    }
}

namespace {

std::string Utf8(std::u16string_view s) {
    return base::Utf16ToUtf8(s);
}

bool IsMemoryName(const std::u16string& name) {
    return name == u":memory:";
}

enum class Check { Read, Skip };

// Engine results that tell of the machine (memory, locks, the disk's input
// and output, permissions), not of what a file holds.
bool IsMachineResult(int rc) {
    switch (rc) {
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

// The error of a file whose pages the engine failed to read (its schema, or
// a copy of them): damaged, whatever the engine's code says (a size or a
// format number out of range, a schema statement that does not parse), unless
// the machine stood in the way; either way the file is named.
[[noreturn]] void ThrowUnreadFile(const std::u16string& name, sqlite3* db, int rc) {
    const std::u16string message =
        base::Utf8ToUtf16(db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (IsMachineResult(rc))
        throw base::ErrorInfo(Err::FromEngineCode(rc), u"Cannot read the database " + name + u": " + message,
                              u"db.Connection");
    // "Full" and "too big" here mean a size in the file beyond what a database
    // holds, not the disk; the engine's message may tell more (a schema
    // statement that does not parse).
    const bool size = (rc == SQLITE_FULL || rc == SQLITE_TOOBIG) && !message.starts_with(u"malformed");
    throw base::ErrorInfo(
        Err::Corrupt,
        u"The file " + name + u" is damaged: " +
            (size ? std::u16string(u"a size in it is beyond what a database holds") : message),
        u"db.Connection");
}

constexpr char PlainFileHeader[] = "SQLite format 3";

bool IsPlainFile(const unsigned char* firstPage) {
    return std::equal(std::begin(PlainFileHeader), std::end(PlainFileHeader), firstPage);
}

// The first page of an encrypted file as the engine encrypts it by default
// (its salt first, which the keys are derived with), read through the
// engine's handle as the engine reads it; nothing when the file is shorter.
constexpr int64_t DefaultCipherPageSize = 1024;

std::optional<std::vector<unsigned char>> FirstCipherPage(sqlite3* db) {
    sqlite3_file* file = nullptr;
    std::vector<unsigned char> page(static_cast<std::size_t>(DefaultCipherPageSize));
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods ||
        file->pMethods->xRead(file, page.data(), static_cast<int>(page.size()), 0) != SQLITE_OK)
        return std::nullopt;
    return page;
}

// The keys of `password` for the file, derived here only where they open its
// first page: with cipher settings other than the engine's defaults, or a
// wrong password, the engine derives and judges the password itself.
std::optional<CipherKeys> KeysOpeningFile(sqlite3* db, const std::string& password) {
    std::optional<std::vector<unsigned char>> page = FirstCipherPage(db);
    if (!page)
        return std::nullopt;
    std::array<unsigned char, CipherSaltSize> salt{};
    std::copy_n(page->begin(), salt.size(), salt.begin());
    std::optional<CipherKeys> keys = DeriveCipherKeys(password, salt);
    if (!keys || !DecryptPages(*page, DefaultCipherPageSize, 1, *keys))
        return std::nullopt;
    return keys;
}

// The key a new version of `target` is written with: the password's keys
// with a salt, derived here so that the read back finds them derived (the
// engine would derive them for the write and again for the read). The salt is
// the file's own where this process derived the password's keys for the file
// as it stands (a file keeps its salt from version to version, as a file
// changed in place does, and nothing is derived at all), else a new random
// one as the engine makes. Where no keys can be had, the password, which the
// engine derives itself.
std::string KeyForNewVersion(const std::u16string& target, const std::string& password) {
    if (password.empty() || IsMemoryName(target))
        return password;
    sqlite3* db = nullptr;
    std::optional<std::vector<unsigned char>> page;
    if (sqlite3_open_v2(Utf8(target).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        page = FirstCipherPage(db);
    sqlite3_close_v2(db);
    std::array<unsigned char, CipherSaltSize> salt{};
    if (page && !IsPlainFile(page->data())) { // a plain file's first bytes are no salt
        std::copy_n(page->begin(), salt.size(), salt.begin());
        if (const std::optional<CipherKeys> keys = DerivedCipherKeys(password, salt))
            return RawKeyText(*keys, salt);
    }
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return password;
    const std::optional<CipherKeys> keys = DeriveCipherKeys(password, salt);
    return keys ? RawKeyText(*keys, salt) : password;
}

// Opens a database handle and, unless told to skip it, checks it can be read
// with the key. The handle is closed again on failure.
std::shared_ptr<ConnectionData> OpenHandle(const std::u16string& name, const std::u16string& key, bool create,
                                           Check check = Check::Read) {
    EnsureFaultLayer();
    auto data = std::make_shared<ConnectionData>();
    data->name = name;
    data->memory = IsMemoryName(name);
    std::string keyUtf8 = Utf8(key);
    // A connection serves one thread at a time (the program's UI thread).
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create || data->memory)
        flags |= SQLITE_OPEN_CREATE;
    std::string path = data->memory ? std::string(":memory:") : Utf8(name);
    int rc = sqlite3_open_v2(path.c_str(), &data->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::u16string msg = data->db ? base::Utf8ToUtf16(sqlite3_errmsg(data->db)) : u"out of memory";
        throw base::ErrorInfo(Err::FromEngineCode(rc), u"Cannot open the database " + name + u": " + msg,
                              u"db.Connection");
    }
    sqlite3_extended_result_codes(data->db, 0);
    sqlite3_busy_timeout(data->db, data->busyTimeout);
    if (!data->memory && !keyUtf8.empty()) {
        // An existing file about to be read: its keys are derived here, as the
        // engine would, and handed to it raw, so that a copy into memory can
        // decrypt the file without deriving them again.
        std::string keyText;
        if (!create && check == Check::Read) {
            if (std::optional<CipherKeys> keys = KeysOpeningFile(data->db, keyUtf8)) {
                keyText = RawKeyText(*keys);
                data->keys = std::make_shared<const CipherKeys>(*keys);
            }
        }
        const std::string& given = keyText.empty() ? keyUtf8 : keyText;
        rc = sqlite3_key(data->db, given.data(), static_cast<int>(given.size()));
        OPENSSL_cleanse(keyUtf8.data(), keyUtf8.size());
        OPENSSL_cleanse(keyText.data(), keyText.size());
        if (rc != SQLITE_OK)
            ThrowEngine(data->db, rc);
    }
    if (check == Check::Skip)
        return data;
    // Reading the schema is the first access that needs the key.
    rc = sqlite3_exec(data->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // A wrong key reads as no database; a file whose key fits but whose
        // pages or schema do not read is damaged, as ThrowUnreadFile says.
        if (rc == SQLITE_NOTADB) {
            throw base::ErrorInfo(Err::FromEngineCode(rc),
                                  u"The file " + name +
                                      u" is not a database, is damaged, or cannot be read with the key given",
                                  u"db.Connection");
        }
        ThrowUnreadFile(name, data->db, rc);
    }
    return data;
}

void RequireOpen(const std::shared_ptr<ConnectionData>& data) {
    if (!data || !data->db) {
        ThrowLayer(Err::NotOpen, u"The connection has no open database");
    }
}

void Attach(sqlite3* db, const std::string& path, const std::string& schema, const std::string& key) {
    Statement st = Prepare(db, "ATTACH DATABASE ? AS \"" + schema + "\" KEY ?");
    sqlite3_bind_text(st.get(), 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    RunToEnd(db, st.get());
}

void Detach(sqlite3* db, const std::string& schema) {
    sqlite3_exec(db, ("DETACH DATABASE \"" + schema + "\"").c_str(), nullptr, nullptr, nullptr);
}

// How far the engine checks a database: Structure looks at every page and
// row; Whole also checks that every index holds exactly its table's rows (an
// index that does not makes the next export of the database fail).
enum class CheckDepth { Structure, Whole };

// True when the engine's check of the main database finds nothing wrong (its
// one row "ok"); a check that cannot run counts as failed.
bool PassesCheck(sqlite3* db, CheckDepth depth) {
    sqlite3_stmt* raw = nullptr;
    const char* sql =
        depth == CheckDepth::Whole ? "PRAGMA main.integrity_check(1)" : "PRAGMA main.quick_check(1)";
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return false;
    }
    Statement st(raw);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    return text && std::string_view(text) == "ok" && sqlite3_step(st.get()) == SQLITE_DONE;
}

// The integer a pragma gives, or nothing when it gives none.
std::optional<int64_t> PragmaInteger(sqlite3* db, const char* pragma) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    Statement st(raw);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(st.get(), 0);
}

// The main database's file as stored: its handle, size in bytes, page size
// and the page count its header declares; nothing when one cannot be read.
struct StoredFile {
    sqlite3_file* file = nullptr;
    int64_t size = 0;
    int64_t pageSize = 0;
    int64_t pages = 0;
};

std::optional<StoredFile> MainStoredFile(sqlite3* db) {
    StoredFile f;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f.file) != SQLITE_OK || !f.file ||
        !f.file->pMethods) {
        return std::nullopt;
    }
    sqlite3_int64 size = 0;
    if (f.file->pMethods->xFileSize(f.file, &size) != SQLITE_OK)
        return std::nullopt;
    const std::optional<int64_t> pageSize = PragmaInteger(db, "PRAGMA main.page_size");
    const std::optional<int64_t> pages = PragmaInteger(db, "PRAGMA main.page_count");
    if (!pageSize || !pages || *pageSize <= 0 || *pages < 0)
        return std::nullopt;
    f.size = size;
    f.pageSize = *pageSize;
    f.pages = *pages;
    return f;
}

// True when the main database's file holds every page that its header
// declares. The engine reads a page past the end of the file as zeros, so a
// small file claiming billions of pages would otherwise be copied, page by
// page, into memory (the engine's own check of the count when it opens a
// file misses counts of 2^31 and more), and a file cut inside its last page
// loses the rest of it.
bool HoldsDeclaredPages(sqlite3* db) {
    const std::optional<StoredFile> f = MainStoredFile(db);
    return f && f->pages <= f->size / f->pageSize;
}

// True when a stored page is nothing but zeros: the first byte is, and
// every byte equals the one before it.
bool IsZeroedPage(const unsigned char* page, int64_t pageSize) {
    return page[0] == 0 && std::memcmp(page, page + 1, static_cast<std::size_t>(pageSize - 1)) == 0;
}

// True when a page of the main database's file, as stored, is nothing but
// zeros. An encrypted page never is (each carries its own random salt and
// check), but the engine reads such a page as an empty one and passes it on
// without a word: a zeroed last page of an overflow chain ends the chain
// early, and the row comes back cut. A plain file may hold such a page (the
// tail of a blob of zeros), so only encrypted files are asked.
bool HoldsZeroedPage(sqlite3* db) {
    const std::optional<StoredFile> stored = MainStoredFile(db);
    if (!stored || stored->pageSize > 65536)
        return false;
    sqlite3_file* file = stored->file;
    const int64_t pageSize = stored->pageSize;
    const int64_t count = std::min<int64_t>(stored->pages, stored->size / pageSize);
    // Read many pages at a time: one call per page costs more than looking at them.
    const int64_t perRead = std::max<int64_t>(1, (int64_t{1} << 18) / pageSize);
    std::vector<unsigned char> pages(static_cast<std::size_t>(std::min(count, perRead) * pageSize));
    for (int64_t first = 0; first < count; first += perRead) {
        const int64_t n = std::min(perRead, count - first);
        if (file->pMethods->xRead(file, pages.data(), static_cast<int>(n * pageSize), first * pageSize) !=
            SQLITE_OK)
            return false; // the copy itself reports the failure
        if (first == 0 && IsPlainFile(pages.data()))
            return false; // not encrypted
        for (int64_t i = 0; i < n; ++i) {
            if (IsZeroedPage(pages.data() + i * pageSize, pageSize))
                return true;
        }
    }
    return false;
}

// An encrypted file read whole and decrypted in memory, for its copy.
struct DecryptedFile {
    std::unique_ptr<PlainImage> image; // null: the engine copies the file itself
    bool zeroedPage = false;           // a stored page is nothing but zeros
};

// The main database's file read whole through its handle (so 256 KB at a
// time), its pages looked at for zeroed ones and decrypted with the keys
// its connection derived. Without keys, when the file does not fill whole
// pages or holds more or fewer pages than its header declares, when it cannot
// be read or a page fails its check, there is no image, and the engine's own
// copy of the file reads it and reports what it finds.
DecryptedFile DecryptFile(const ConnectionData& data, std::vector<unsigned char> room) {
    DecryptedFile result;
    if (data.memory || !data.keys)
        return result;
    const std::optional<StoredFile> stored = MainStoredFile(data.db);
    if (!stored || stored->pageSize > 65536 || stored->pages < 1 || stored->size % stored->pageSize != 0 ||
        stored->pages != stored->size / stored->pageSize)
        return result;
    const int64_t pageSize = stored->pageSize;
    const int64_t count = stored->pages;
    std::vector<unsigned char> bytes;
    if (room.size() == static_cast<std::size_t>(count * pageSize)) {
        bytes = std::move(room);
    } else {
        room = {};
        try {
            bytes.resize(static_cast<std::size_t>(count * pageSize));
        } catch (const std::bad_alloc&) {
            return result;
        }
    }
    const int64_t perRead = std::max<int64_t>(1, (int64_t{1} << 18) / pageSize);
    for (int64_t first = 0; first < count; first += perRead) {
        const int64_t n = std::min(perRead, count - first);
        sqlite3_file* file = stored->file;
        if (file->pMethods->xRead(file, bytes.data() + first * pageSize, static_cast<int>(n * pageSize),
                                  first * pageSize) != SQLITE_OK)
            return result;
    }
    if (IsPlainFile(bytes.data()))
        return result;
    for (int64_t i = 0; i < count; ++i) {
        if (IsZeroedPage(bytes.data() + i * pageSize, pageSize)) {
            result.zeroedPage = true;
            return result;
        }
    }
    if (DecryptPages(bytes, pageSize, count, *data.keys))
        result.image = std::make_unique<PlainImage>(std::move(bytes));
    return result;
}

// The export function reports every failure as a plain SQL error with the
// engine's message; give it back the number of the failure it names.
[[noreturn]] void RethrowExportError(const base::ErrorInfo& e) {
    if (e.Number() == Err::Sql) {
        for (int code : {SQLITE_FULL, SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_BUSY, SQLITE_LOCKED,
                         SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_NOMEM}) {
            if (e.Description() == base::Utf8ToUtf16(sqlite3_errstr(code))) {
                throw base::ErrorInfo(Err::FromEngineCode(code), e.Description(), e.Source());
            }
        }
    }
    throw e;
}

} // namespace

std::u16string QuoteIdentifier(std::u16string_view name) {
    std::u16string out = u"\"";
    for (char16_t c : name) {
        out += c;
        if (c == u'"')
            out += u'"';
    }
    out += u'"';
    return out;
}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(const Connection&) = default;
Connection& Connection::operator=(const Connection&) = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

void Connection::CreateDatabase(const std::u16string& name, const std::u16string& key) {
    if (!IsMemoryName(name)) {
        std::error_code ec;
        if (name.empty() || fs::exists(base::ToPath(name), ec)) {
            ThrowLayer(Err::AlreadyExists, u"The database file " + name + u" already exists");
        }
    }
    auto data = OpenHandle(name, key, true);
    if (!data->memory) {
        // Write the header now, so the file is a database of its key at once.
        try {
            ExecPlain(data->db,
                      "PRAGMA user_version = 0; CREATE TABLE ferlan_init(x); DROP TABLE ferlan_init;");
        } catch (...) {
            data.reset();
            std::error_code ec;
            fs::remove(base::ToPath(name), ec);
            throw;
        }
    }
    data_ = std::move(data);
}

void Connection::OpenDatabase(const std::u16string& path, const std::u16string& key) {
    if (!IsMemoryName(path)) {
        // Said before the engine opens it: the engine would report most of these as a
        // file it cannot open, and would wait on a pipe.
        if (const std::optional<base::FileReadProblem> problem = base::CheckFileToRead(base::ToPath(path)))
            ThrowLayer(Err::CantOpen, u"The database file " + path + u" " + problem->text);
    }
    data_ = OpenHandle(path, key, false);
}

void Connection::Close() {
    data_.reset();
}

bool Connection::IsOpen() const {
    return data_ && data_->db;
}

std::u16string Connection::FileName() const {
    return data_ ? data_->name : std::u16string();
}

void Connection::SetBusyTimeout(int milliseconds) {
    RequireOpen(data_);
    data_->busyTimeout = milliseconds;
    sqlite3_busy_timeout(data_->db, milliseconds);
}

Recordset Connection::OpenRecordset(std::u16string_view sql, const Params& params) {
    RequireOpen(data_);
    return Recordset(ReadRecordset(data_, TranslateSql(sql), params));
}

int64_t Connection::Execute(std::u16string_view sql, const Params& params) {
    RequireOpen(data_);
    std::string text = Utf8(TranslateSql(sql));
    std::string_view rest(text);
    std::vector<Statement> statements;
    while (!rest.empty()) {
        std::size_t used = 0;
        Statement st = Prepare(data_->db, rest, &used);
        rest.remove_prefix(used);
        if (st)
            statements.push_back(std::move(st)); // skips blanks, comments and a lone ";"
        if (!params.empty() && statements.size() > 1) {
            ThrowLayer(base::Err::InvalidProcedureCall, u"A statement with parameters must stand alone");
        }
        if (params.empty()) {
            // Later statements may depend on earlier ones (CREATE then INSERT): run as we go.
            for (Statement& s : statements) {
                Bind(data_->db, s.get(), params);
                RunToEnd(data_->db, s.get());
            }
            statements.clear();
        }
    }
    if (!statements.empty()) {
        Bind(data_->db, statements.front().get(), params);
        RunToEnd(data_->db, statements.front().get());
    }
    return sqlite3_changes(data_->db);
}

Value Connection::ExecuteScalar(std::u16string_view sql, const Params& params) {
    RequireOpen(data_);
    Statement st = Prepare(data_->db, Utf8(TranslateSql(sql)));
    if (!st)
        return Value();
    Bind(data_->db, st.get(), params);
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return ColumnValue(st.get(), 0);
    if (rc != SQLITE_DONE)
        ThrowEngine(data_->db, rc);
    return Value();
}

int64_t Connection::LastInsertRowID() const {
    RequireOpen(data_);
    return sqlite3_last_insert_rowid(data_->db);
}

int64_t Connection::TotalChanges() const {
    RequireOpen(data_);
    return sqlite3_total_changes(data_->db);
}

bool Connection::TableExists(std::u16string_view table) {
    return !TableColumns(table).empty();
}

std::vector<std::u16string> Connection::TableColumns(std::u16string_view table) {
    RequireOpen(data_);
    std::vector<std::u16string> out;
    Statement st = Prepare(data_->db, "PRAGMA main.table_info(" + Utf8(QuoteIdentifier(table)) + ")");
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        out.push_back(ColumnValue(st.get(), 1).AsText());
    }
    if (rc != SQLITE_DONE)
        ThrowEngine(data_->db, rc);
    return out;
}

namespace {

// The error of a file whose copy into memory failed.
base::ErrorInfo DamagedFile(const std::u16string& name, std::u16string_view why = u" and cannot be copied") {
    return base::ErrorInfo(Err::Corrupt, u"The file " + name + u" is damaged" + std::u16string(why),
                           u"db.Connection");
}

// A new in-memory database holding the pages of `source`, copied by the
// engine; the target takes the source's page size when the source is in
// memory too.
void CopyPages(sqlite3* source, bool sourceInMemory, sqlite3* target, int& rc) {
    if (sourceInMemory) {
        if (const std::optional<int64_t> pageSize = PragmaInteger(source, "PRAGMA main.page_size"))
            ExecPlain(target, "PRAGMA main.page_size = " + std::to_string(*pageSize));
    }
    rc = SQLITE_ERROR;
    if (sqlite3_backup* b = sqlite3_backup_init(target, "main", source, "main")) {
        rc = sqlite3_backup_step(b, -1);
        int finish = sqlite3_backup_finish(b);
        if (rc == SQLITE_DONE)
            rc = finish == SQLITE_OK ? SQLITE_DONE : finish;
    }
}

} // namespace

struct Connection::PendingCheck::State {
    std::u16string name;
    std::unique_ptr<PlainImage> image; // the decrypted file the check reads, if it reads one
    std::thread worker;
    bool passed = false;
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (worker.joinable())
            worker.join();
    }
    // The engine's whole check of `handle`'s database, on a worker (here when
    // no thread can be had).
    void Start(const std::shared_ptr<ConnectionData>& handle) {
        try {
            worker = std::thread([this, copy = handle]() mutable {
                passed = PassesCheck(copy->db, CheckDepth::Whole);
                copy.reset();
            });
        } catch (const std::system_error&) {
            passed = PassesCheck(handle->db, CheckDepth::Whole);
        }
    }
    bool Passed() {
        if (worker.joinable())
            worker.join();
        return passed;
    }
};

Connection::PendingCheck::PendingCheck() = default;

Connection::PendingCheck::~PendingCheck() = default;

void Connection::PendingCheck::Wait() {
    if (state_ && !state_->Passed())
        throw DamagedFile(state_->name);
}

std::vector<Connection> Connection::PendingCheck::ImageReaders(int count) {
    std::vector<Connection> readers;
    if (!state_ || !state_->image)
        return readers;
    for (int i = 0; i < count; ++i) {
        auto data = std::make_shared<ConnectionData>();
        data->db = state_->image->Open();
        if (!data->db)
            break;
        data->name = state_->name;
        Connection reader;
        reader.data_ = std::move(data);
        readers.push_back(std::move(reader));
    }
    return readers;
}

Connection Connection::CopyToMemoryCheckingApart(const std::u16string& key, PendingCheck& check,
                                                 std::vector<unsigned char> room) {
    RequireOpen(data_);
    if (data_->memory)
        ThrowLayer(base::Err::InvalidProcedureCall, u"Only a file is copied with its check apart");
    if (check.state_)
        ThrowLayer(base::Err::InvalidProcedureCall, u"The check is taken");
    return CopyInto(u":memory:", key, {}, &check, std::move(room));
}

Connection Connection::CopyDatabase(const std::u16string& target, const std::u16string& key,
                                    const CopyCheck& check) {
    return CopyInto(target, key, check, nullptr);
}

Connection Connection::CopyInto(const std::u16string& target, const std::u16string& key,
                                const CopyCheck& check, PendingCheck* apart, std::vector<unsigned char> room) {
    RequireOpen(data_);
    if (data_->transactionDepth > 0 || !sqlite3_get_autocommit(data_->db)) {
        ThrowLayer(base::Err::InvalidProcedureCall, u"A database cannot be copied inside a transaction");
    }
    Connection result;
    if (IsMemoryName(target)) {
        const auto damaged = [&](std::u16string_view why = u" and cannot be copied") {
            return DamagedFile(data_->name, why);
        };
        if (!data_->memory && !HoldsDeclaredPages(data_->db))
            throw damaged(u": it is shorter than its header declares");
        DecryptedFile plain = DecryptFile(*data_, std::move(room));
        if (plain.zeroedPage || (!plain.image && !data_->memory && HoldsZeroedPage(data_->db)))
            throw damaged(u": a page of it is nothing but zeros");
        // The copy reads the decrypted image when there is one, and a check
        // left apart reads it beside the copy: the copy is the image page for
        // page, so the check of the image is the check of the copy, and of
        // what the file holds. A check waited for reads the copy itself: the
        // engine checks a database in memory faster than one read as a file
        // (about 180 against 230 ms for the pages of 100,000 rows), more than
        // the copy takes meanwhile.
        std::shared_ptr<ConnectionData> source, checked;
        if (plain.image) {
            source = std::make_shared<ConnectionData>();
            source->db = plain.image->Open();
            if (apart) {
                checked = std::make_shared<ConnectionData>();
                checked->db = plain.image->Open();
            }
            if (!source->db || (checked && !checked->db))
                source.reset(), checked.reset();
        }
        // The engine reads a page that decrypts to nothing as a page of zeros,
        // and copies it without complaint: the copy of a file is checked
        // whole, indexes included, so that a damaged file never passes as
        // read and then fails to save.
        const bool checkWhole = !data_->memory;
        auto state = std::make_unique<PendingCheck::State>();
        state->name = data_->name;
        bool checking = false;
        if (checkWhole && checked) {
            state->Start(checked);
            checking = true;
            state->image = std::move(plain.image); // for ImageReaders
        }
        checked.reset();
        plain.image.reset(); // the handles keep the bytes
        auto copy = OpenHandle(target, key, true);
        // The engine's page copy; it reads an encrypted source through its
        // key and writes plain pages into the new in-memory database (an
        // in-memory target takes only pages of its own size).
        int rc = SQLITE_ERROR;
        CopyPages(source ? source->db : data_->db, data_->memory, copy->db, rc);
        source.reset();
        if (rc == SQLITE_ERROR && !data_->memory) {
            // The page copy reports a page that fails its check as a plain
            // error; the file opened with its key, so a page of it is damaged.
            throw damaged();
        }
        if (rc != SQLITE_DONE && !data_->memory)
            ThrowUnreadFile(data_->name, copy->db, rc);
        if (rc != SQLITE_DONE)
            ThrowEngine(copy->db, rc);
        // A header whose format version for writing the engine does not know
        // leaves the copy read-only once it is read: a damaged header field.
        if (!data_->memory) {
            sqlite3_exec(copy->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (sqlite3_db_readonly(copy->db, "main") == 1)
                throw damaged(u": its header gives a format version that cannot be written");
        }
        if (checkWhole && !checking) {
            if (apart) {
                // The image the worker checks: the copy's pages as they are
                // now, so that the copy itself stays free for its reader.
                auto image = OpenHandle(u":memory:", u"", true);
                CopyPages(copy->db, true, image->db, rc);
                if (rc != SQLITE_DONE)
                    ThrowEngine(image->db, rc);
                state->Start(image);
            } else {
                state->passed = PassesCheck(copy->db, CheckDepth::Whole);
            }
        }
        if (checkWhole && !apart && !state->Passed())
            throw damaged();
        result.data_ = std::move(copy);
        if (apart && checkWhole)
            apart->state_ = std::move(state);
        if (check)
            check(result);
        return result;
    }

    // A temporary file in the target's folder, renamed over the target once
    // the engine has written and synced it and it reads back whole; any
    // failure keeps the target.
    const std::string keyUtf8 = Utf8(key);
    struct Cleansed {
        std::string text;
        ~Cleansed() { OPENSSL_cleanse(text.data(), text.size()); }
    } attachKey{KeyForNewVersion(target, keyUtf8)};
    base::ReplaceFile(base::ToPath(target), [&](base::ReplacementFile& temp) {
        {
            Attach(data_->db, temp.Path().string(), "ferlan_copy", attachKey.text);
            struct Detacher {
                sqlite3* db;
                ~Detacher() {
                    if (db)
                        Detach(db, "ferlan_copy");
                }
            } attached{data_->db};
            // The file is synced once, whole, before it replaces the target:
            // syncing it after each of the export's statements adds nothing
            // to that but the waits. A failed statement still rolls back,
            // from a journal kept in memory.
            ExecPlain(data_->db,
                      "PRAGMA ferlan_copy.synchronous = OFF; PRAGMA ferlan_copy.journal_mode = MEMORY");
            const int64_t version = PragmaInteger(data_->db, "PRAGMA main.user_version").value_or(0);
            try {
                ExecPlain(data_->db, "SELECT sqlcipher_export('ferlan_copy')");
            } catch (const base::ErrorInfo& e) {
                RethrowExportError(e);
            }
            ExecPlain(data_->db, "PRAGMA ferlan_copy.user_version = " + std::to_string(version));
            attached.db = nullptr;
            Detach(data_->db, "ferlan_copy");
        }
        // The written bytes go to the disk on a worker while they are read
        // back here, so the save waits for the longer of the two.
        std::exception_ptr syncFailure;
        std::thread sync;
        try {
            sync = std::thread([&] {
                try {
                    temp.Sync();
                } catch (...) {
                    syncFailure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // ReplaceFile syncs the file after this in any case.
            base::TraceIgnoredFailure();
        }
        struct Joiner {
            std::thread& thread;
            ~Joiner() {
                if (thread.joinable())
                    thread.join();
            }
        } joiner{sync};
        // Read back as the next reader of the file will read it.
        Connection written;
        written.data_ = OpenHandle(base::FromPath(temp.Path()), key, false);
        if (!PassesCheck(written.data_->db, CheckDepth::Structure))
            ThrowLayer(Err::Corrupt, u"the written copy is damaged");
        if (check)
            check(written);
        written.Close();
        if (sync.joinable())
            sync.join();
        if (syncFailure)
            std::rethrow_exception(syncFailure);
    });
    // Just written with this key: the first use reads it, not the copy.
    result.data_ = OpenHandle(target, key, false, Check::Skip);
    return result;
}

// ---------------------------------------------------------------- transactions

void Connection::BeginTrans() {
    RequireOpen(data_);
    if (data_->transactionDepth > 0 && sqlite3_get_autocommit(data_->db)) {
        data_->transactionDepth = 0; // the engine ended it after a failure
    }
    if (data_->transactionDepth == 0) {
        ExecPlain(data_->db, "BEGIN");
    } else {
        ExecPlain(data_->db, "SAVEPOINT ferlan_t" + std::to_string(data_->transactionDepth));
    }
    ++data_->transactionDepth;
}

void Connection::CommitTrans() {
    RequireOpen(data_);
    if (data_->transactionDepth == 0) {
        ThrowLayer(Err::NoTransaction, u"There is no transaction to commit");
    }
    if (sqlite3_get_autocommit(data_->db)) {
        data_->transactionDepth = 0;
        ThrowLayer(Err::NoTransaction, u"The transaction was rolled back after an earlier failure");
    }
    if (data_->transactionDepth == 1) {
        ExecPlain(data_->db, "COMMIT"); // a failure keeps the transaction open
    } else {
        ExecPlain(data_->db, "RELEASE ferlan_t" + std::to_string(data_->transactionDepth - 1));
    }
    --data_->transactionDepth;
}

void Connection::RollbackTrans() {
    RequireOpen(data_);
    if (data_->transactionDepth == 0) {
        ThrowLayer(Err::NoTransaction, u"There is no transaction to roll back");
    }
    if (sqlite3_get_autocommit(data_->db)) {
        data_->transactionDepth = 0;
        return;
    }
    if (data_->transactionDepth == 1) {
        ExecPlain(data_->db, "ROLLBACK");
    } else {
        std::string sp = "ferlan_t" + std::to_string(data_->transactionDepth - 1);
        ExecPlain(data_->db, "ROLLBACK TO " + sp + "; RELEASE " + sp);
    }
    --data_->transactionDepth;
}

int Connection::TransactionDepth() const {
    return data_ ? data_->transactionDepth : 0;
}

Transaction::Transaction(Connection& connection) : connection_(connection), open_(false) {
    connection_.BeginTrans();
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) {
        try {
            connection_.RollbackTrans();
        } catch (...) {
            base::TraceIgnoredFailure();
        }
    }
}

void Transaction::Commit() {
    if (!open_) {
        ThrowLayer(Err::NoTransaction, u"The transaction has ended");
    }
    connection_.CommitTrans();
    open_ = false;
}

void Transaction::Rollback() {
    if (!open_) {
        ThrowLayer(Err::NoTransaction, u"The transaction has ended");
    }
    open_ = false;
    connection_.RollbackTrans();
}

// ---------------------------------------------------------------- user extensions

namespace {

class EngineUdf final : public UDF {
public:
    EngineUdf(sqlite3_context* ctx, int argc, sqlite3_value** argv) : ctx_(ctx), argc_(argc), argv_(argv) {}

    int ParamCount() const override { return argc_; }
    int ArgType(int i) const override { return Has(i) ? sqlite3_value_type(argv_[i - 1]) : SQLITE_NULL; }
    double ArgDouble(int i) const override { return Has(i) ? sqlite3_value_double(argv_[i - 1]) : 0.0; }
    int64_t ArgLong(int i) const override { return Has(i) ? sqlite3_value_int64(argv_[i - 1]) : 0; }
    std::u16string ArgText(int i) const override {
        if (!Has(i))
            return {};
        const void* p = sqlite3_value_text16(argv_[i - 1]);
        return Text16(p, sqlite3_value_bytes16(argv_[i - 1]));
    }
    Value ArgValue(int i) const override { return Has(i) ? EngineValue(argv_[i - 1]) : Value(); }

    void SetResultDouble(double value) override { sqlite3_result_double(ctx_, value); }
    void SetResultText(const std::u16string& value) override {
        sqlite3_result_text16(ctx_, value.data(), static_cast<int>(value.size() * 2), SQLITE_TRANSIENT);
    }
    void SetResultLong(int32_t value) override { sqlite3_result_int(ctx_, value); }
    void SetResultValue(const Value& value) override {
        switch (value.Type()) {
        case ValueType::Null:
            sqlite3_result_null(ctx_);
            break;
        case ValueType::Integer:
            sqlite3_result_int64(ctx_, value.AsLong());
            break;
        case ValueType::Real:
            sqlite3_result_double(ctx_, value.AsDouble());
            break;
        case ValueType::Text:
            SetResultText(value.AsText());
            break;
        case ValueType::Blob: {
            Blob b = value.AsBlob();
            sqlite3_result_blob(ctx_, b.empty() ? "" : static_cast<const void*>(b.data()),
                                static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    void SetResultError(const std::u16string& message) override {
        std::string m = base::Utf16ToUtf8(message);
        sqlite3_result_error(ctx_, m.c_str(), static_cast<int>(m.size()));
    }
    void SetResultCode(int code) override {
        if (code == 1) {
            sqlite3_result_null(ctx_);
        } else {
            sqlite3_result_error_code(ctx_, code);
        }
    }

private:
    bool Has(int i) const { return i >= 1 && i <= argc_; }
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
};

template <class T>
struct CallbackContext {
    std::shared_ptr<T> object;
    int index;
};

void ReportFailure(sqlite3_context* ctx) {
    try {
        throw;
    } catch (const base::ErrorInfo& e) {
        std::string m = base::Utf16ToUtf8(e.Description());
        sqlite3_result_error(ctx, m.c_str(), static_cast<int>(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "user function failed", -1);
    }
}

void FunctionTrampoline(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* c = static_cast<CallbackContext<iFunction>*>(sqlite3_user_data(ctx));
    try {
        EngineUdf udf(ctx, argc, argv);
        c->object->Callback(c->index, argc, udf);
    } catch (...) {
        ReportFailure(ctx);
    }
}

void StepTrampoline(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* c = static_cast<CallbackContext<IAggregateFunction>*>(sqlite3_user_data(ctx));
    try {
        EngineUdf udf(ctx, argc, argv);
        c->object->CallbackStep(c->index, argc, udf);
    } catch (...) {
        ReportFailure(ctx);
    }
}

void FinalTrampoline(sqlite3_context* ctx) {
    auto* c = static_cast<CallbackContext<IAggregateFunction>*>(sqlite3_user_data(ctx));
    try {
        EngineUdf udf(ctx, 0, nullptr);
        c->object->CallbackFinal(c->index, udf);
    } catch (...) {
        ReportFailure(ctx);
    }
}

int CollateTrampoline(void* arg, int n1, const void* p1, int n2, const void* p2) {
    auto* c = static_cast<CallbackContext<ICollation>*>(arg);
    try {
        int r = c->object->CallbackCollate(c->index, Text16(p1, n1), Text16(p2, n2));
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    } catch (...) {
        // A collation cannot fail; fall back to the order of the code units.
        std::u16string a = Text16(p1, n1), b = Text16(p2, n2);
        return a < b ? -1 : a > b ? 1 : 0;
    }
}

std::vector<std::string> NamesOf(const std::u16string& defined) {
    std::vector<std::string> out;
    for (const std::u16string& part : base::Split(defined, u",")) {
        out.push_back(base::Utf16ToUtf8(base::Trim(part)));
    }
    return out;
}

template <class T>
CallbackContext<T>* Keep(ConnectionData& data, std::shared_ptr<T> object, int index) {
    auto ctx = std::make_shared<CallbackContext<T>>(CallbackContext<T>{std::move(object), index});
    data.registrations.push_back(ctx);
    return ctx.get();
}

void RequireObject(const void* p) {
    if (!p)
        ThrowLayer(base::Err::ObjectRequired, u"Object required");
}

} // namespace

void Connection::AddUserFunctions(std::shared_ptr<iFunction> functions) {
    RequireOpen(data_);
    RequireObject(functions.get());
    std::vector<std::string> names = NamesOf(functions->DefinedNames());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            continue;
        auto* ctx = Keep(*data_, functions, static_cast<int>(i));
        int rc = sqlite3_create_function_v2(data_->db, names[i].c_str(), -1, SQLITE_UTF8, ctx,
                                            FunctionTrampoline, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngine(data_->db, rc);
    }
}

void Connection::AddUserAggregates(std::shared_ptr<IAggregateFunction> aggregates) {
    RequireOpen(data_);
    RequireObject(aggregates.get());
    std::vector<std::string> names = NamesOf(aggregates->DefinedNames());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            continue;
        auto* ctx = Keep(*data_, aggregates, static_cast<int>(i));
        int rc = sqlite3_create_function_v2(data_->db, names[i].c_str(), -1, SQLITE_UTF8, ctx, nullptr,
                                            StepTrampoline, FinalTrampoline, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngine(data_->db, rc);
    }
}

void Connection::AddUserCollations(std::shared_ptr<ICollation> collations) {
    RequireOpen(data_);
    RequireObject(collations.get());
    constexpr int rep = std::endian::native == std::endian::little ? SQLITE_UTF16LE : SQLITE_UTF16BE;
    std::vector<std::string> names = NamesOf(collations->DefinedNames());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            continue;
        auto* ctx = Keep(*data_, collations, static_cast<int>(i));
        int rc =
            sqlite3_create_collation_v2(data_->db, names[i].c_str(), rep, ctx, CollateTrampoline, nullptr);
        if (rc != SQLITE_OK)
            ThrowEngine(data_->db, rc);
    }
}

} // namespace db
