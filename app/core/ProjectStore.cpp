#include "app/core/ProjectStore.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/SqlExtensions.h"
#include "app/core/mdlFile.h"
#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/ReplaceFile.h"
#include "platform/base/Text.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Factory.h"

namespace ferlan {

namespace {

constexpr const char16_t* Source = u"ProjectStore";

// The five tables of a project and their definitions in the model, in the order they are made.
struct TableModel {
    const char16_t* model;
    const char16_t* table;
};
constexpr TableModel ProjectTables[] = {
    {u"Model_CCMain", u"CCMain"},   {u"Model_CCPrices", u"CCPrices"},   {u"Model_CCLayouts", u"CCLayouts"},
    {u"Model_CCInfos", u"CCInfos"}, {u"Model_CCReports", u"CCReports"},
};

void AddInfosRow(db::Connection& work, const std::u16string& unitKey) {
    work.Execute(u"INSERT INTO CCInfos (ProjectName, CurrentCCKey) VALUES (?, ?)", {u"", unitKey});
}

// A character of a bare (unquoted) name.
bool IsNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c >= 0x80;
}

// The name that a stored table statement gives its table, empty when the text
// is not one. The engine stores "CREATE TABLE", one blank and the rest of the
// statement from the name on, the name bare or quoted as it was written.
std::u16string CreatedTableName(std::u16string_view sql) {
    constexpr std::u16string_view head = u"CREATE TABLE ";
    if (sql.size() <= head.size() || !base::EqualsNoCase(sql.substr(0, head.size()), head))
        return {};
    const std::u16string_view rest = sql.substr(head.size());
    const char16_t open = rest.front();
    if (open == u'"' || open == u'\'' || open == u'`' || open == u'[') {
        const char16_t close = open == u'[' ? u']' : open;
        std::u16string name;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] != close) {
                name += rest[i];
            } else if (close != u']' && i + 1 < rest.size() && rest[i + 1] == close) {
                name += close; // a doubled quote stands for itself
                ++i;
            } else {
                return name;
            }
        }
        return {};
    }
    std::size_t n = 0;
    while (n < rest.size() && IsNameChar(rest[n]))
        ++n;
    return std::u16string(rest.substr(0, n));
}

// True when the schema row named `table` is the one that defines it: a table
// row with a page of its own whose statement makes a table of that name. The
// engine builds its tables from the statements alone, while a copy of the
// database takes them by the rows' type and name, so a table whose row lost its
// type or name would open and then be left out of the saved file.
bool SchemaRowDefines(db::Connection& conn, const char16_t* table) {
    db::Recordset rows = conn.OpenRecordset(
        u"SELECT type, tbl_name, rootpage, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE", {table});
    if (rows.RecordCount() != 1)
        return false;
    const db::Value rootPage = rows.Item(2).Value();
    return rows.Item(0).Value().AsText() == u"table" &&
           base::EqualsNoCase(rows.Item(1).Value().AsText(), table) &&
           rootPage.Type() == db::ValueType::Integer && rootPage.AsLong() > 0 &&
           base::EqualsNoCase(CreatedTableName(rows.Item(3).Value().AsText()), table);
}

// The kind of schema row that a stored statement makes ("table", "index",
// "view", "trigger"), empty when it is none of them.
std::u16string StatementKind(std::u16string_view sql) {
    for (const auto& [head, kind] : {std::pair{u"CREATE TABLE ", u"table"}, std::pair{u"CREATE VIRTUAL TABLE ", u"table"},
                                     std::pair{u"CREATE INDEX ", u"index"}, std::pair{u"CREATE UNIQUE INDEX ", u"index"},
                                     std::pair{u"CREATE VIEW ", u"view"}, std::pair{u"CREATE TRIGGER ", u"trigger"}}) {
        const std::u16string_view h(head);
        if (sql.size() > h.size() && base::EqualsNoCase(sql.substr(0, h.size()), h))
            return kind;
    }
    return {};
}

// The project tables the database has, each of which must be defined by its
// own schema row, and every schema row of a kind its statement makes (a copy
// of the database takes the rows by their kind and would fail on one whose
// statement makes another); otherwise the file is damaged.
void CheckSchemaRows(db::Connection& work, const std::u16string& file) {
    const auto damaged = [&](const std::u16string& why) {
        return base::ErrorInfo(db::Err::Corrupt, u"The file " + file + u" is damaged: " + why, Source);
    };
    for (const auto& t : ProjectTables)
        if (work.TableExists(t.table) && !SchemaRowDefines(work, t.table))
            throw damaged(u"the schema row of its table " + std::u16string(t.table) + u" is damaged");
    db::Recordset rows = work.OpenRecordset(u"SELECT type, name, sql FROM sqlite_master");
    for (; !rows.Eof(); rows.MoveNext()) {
        const db::Value sql = rows.Item(2).Value();
        const std::u16string type = rows.Item(0).Value().AsText();
        // An index the engine makes for a constraint has no statement.
        const bool fits = sql.IsNull() ? type == u"index" : StatementKind(sql.AsText()) == type;
        if (!fits)
            throw damaged(u"the schema row " + rows.Item(1).Value().AsText() + u" is damaged");
    }
}

// The columns the upgrade of a file of the first format adds, in their order.
struct AddedColumn {
    const char16_t* table;
    const char16_t* column;
    const char16_t* definition;
};
constexpr AddedColumn FirstFormatAdditions[] = {
    {u"CCMain", u"CCName", u"text not null default ''"},
    {u"CCMain", u"CCTaxRate", u"real default 9"},
    {u"CCMain", u"CCTax0", u"real default 0"},
    {u"CCMain", u"CCTax1", u"real default 0"},
    {u"CCMain", u"CalcTotal0", u"real default 0"},
    {u"CCMain", u"CalcTotal1", u"real default 0"},
    {u"CCMain", u"LumpTotal0", u"real default 0"},
    {u"CCMain", u"LumpTotal1", u"real default 0"},
    {u"CCMain", u"BillTotal0", u"real default 0"},
    {u"CCMain", u"BillTotal1", u"real default 0"},
    {u"CCMain", u"Hidden", u"real default 0"},
    {u"CCMain", u"BackcolorBK", u"real default -1"},
    {u"CCPrices", u"Percent", u"real default 0"},
    {u"CCPrices", u"CalcDelta", u"real default 0"},
    {u"CCPrices", u"CtrlDelta", u"real default 0"},
    {u"CCPrices", u"BillDelta", u"real default 0"},
    {u"CCPrices", u"BackcolorBK", u"integer not null default -1"},
};
// The tables the upgrade makes.
constexpr const char16_t* FirstFormatNewTables[] = {u"CCLayouts", u"CCInfos", u"CCReports"};

bool HasColumn(const std::vector<std::u16string>& columns, std::u16string_view column) {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const std::u16string& c) { return base::EqualsNoCase(c, column); });
}

base::ErrorInfo NotAProject(const std::u16string& file, const std::u16string& why) {
    return base::ErrorInfo(ProjectErr::NotAProject, u"The file " + file + u" is not a project: " + why, Source);
}

// A failure while a file is opened and its copy read, checked or upgraded,
// as the store reports it: with the file named, and, where it says something
// about what the file holds, as one of the store's refusals (damaged, not a
// database, not a project), whatever statement of the engine found it.
// Failures of the machine (memory, locks, the disk) keep their numbers.
base::ErrorInfo OpenRefusal(const base::ErrorInfo& e, const std::u16string& file) {
    const int32_t n = e.Number();
    const std::u16string& why = e.Description();
    const bool named = why.find(file) != std::u16string::npos;
    const auto refusal = [&](int32_t number, std::u16string_view what) {
        return named && number == n ? e
                                    : base::ErrorInfo(number, u"The file " + file + u" " + std::u16string(what) + why,
                                                      e.Source());
    };
    switch (n) {
    case db::Err::Corrupt:
        return refusal(n, u"is damaged: ");
    case db::Err::NotADatabase:
        return refusal(n, u"is not a database: ");
    case ProjectErr::NotAProject:
        return refusal(n, u"is not a project: ");
    case db::Err::CantOpen:
    case db::Err::NoMemory:
    case db::Err::Busy:
    case db::Err::Locked:
    case db::Err::IoError:
    case db::Err::ReadOnly:
        return refusal(n, u"cannot be opened: ");
    case db::Err::Sql:
        // A schema statement that does not parse is damage; any other failure
        // of a statement means the tables are not those of a project.
        if (why.starts_with(u"malformed"))
            return refusal(db::Err::Corrupt, u"is damaged: ");
        return refusal(ProjectErr::NotAProject, u"is not a project: ");
    default:
        if (n > db::Err::Base && n < db::Err::Base + 0x100)
            return refusal(db::Err::Corrupt, u"is damaged: ");
        return refusal(ProjectErr::NotAProject, u"is not a project: ");
    }
}

int64_t RowCount(db::Connection& conn, const char16_t* table) {
    return conn.ExecuteScalar(u"SELECT COUNT(*) FROM " + db::QuoteIdentifier(table)).AsLong();
}

} // namespace

ProjectStore::ProjectStore(db::Connection model, std::u16string databaseKey)
    : model_(std::move(model)), key_(std::move(databaseKey)) {}

void ProjectStore::CreateNew() {
    db::Connection work = db::Factory().NewConnection();
    work.CreateDatabase(u":memory:", key_);
    AddSqlExtensions(work);
    for (const auto& t : ProjectTables)
        mdlFunction::CreateTableFromModel(model_, t.model, work, t.table);
    mdlMain::CopyReportsFromBase(model_, work);
    const std::u16string key = mdlFunction::NewRecordKey();
    work.Execute(u"INSERT INTO CCMain (CCKey, CCName) VALUES (?, ?)", {key, NewUnitName});
    AddInfosRow(work, key);
    data_ = std::move(work);
    fileName_.clear();
}

void ProjectStore::OpenFile(const std::u16string& path, bool& upgraded) {
    OpenFile(path, upgraded, {});
}

namespace {

// A copy of a project file made on a worker before its open asked for it.
struct AheadCopy {
    std::u16string path, key;
    db::Connection work;
    db::Connection::PendingCheck check;
    std::exception_ptr failure;
    std::thread worker;
    ~AheadCopy() {
        if (worker.joinable())
            worker.join();
    }
};

std::unique_ptr<AheadCopy>& Ahead() {
    static std::unique_ptr<AheadCopy> ahead;
    return ahead;
}

// The copy into memory allocates the file's pages one by one on the reading
// worker, whose heap otherwise grows by a system call almost every page (a
// third of the copy's time). The room is asked for first, in pieces below the
// size the C library maps apart, and given back at once: the heap keeps its
// reach, untouched pages cost no memory, and the copy's pages find it ready.
void MakeRoomForCopy(const std::u16string& path) {
    constexpr std::size_t Piece = 120 * 1024;
    constexpr std::uintmax_t Most = std::uintmax_t{48} << 20;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(base::ToPath(path), ec);
    if (ec)
        return;
    std::vector<void*> room;
    for (std::uintmax_t n = 0; n < std::min(size + size / 8, Most); n += Piece) {
        void* p = std::malloc(Piece);
        if (!p)
            break;
        room.push_back(p);
    }
    for (void* p : room)
        std::free(p);
}

// Room as long as the file at `path`, every page of it touched (none where
// its size cannot be had or the memory not).
std::vector<unsigned char> RoomForFile(const std::u16string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(base::ToPath(path), ec);
    std::vector<unsigned char> room;
    if (ec || size > room.max_size())
        return room;
    try {
        room.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        room = {};
    }
    return room;
}

} // namespace

void ProjectStore::ReadAhead(const std::u16string& path, const std::u16string& databaseKey) {
    auto ahead = std::make_unique<AheadCopy>();
    ahead->path = path;
    ahead->key = databaseKey;
    AheadCopy* a = ahead.get();
    a->worker = std::thread([a] {
        try {
            MakeRoomForCopy(a->path);
            // The room the file is read into, its pages handed out by the
            // system on a second thread while this one derives the keys.
            std::vector<unsigned char> room;
            std::jthread roomMaker;
            try {
                roomMaker = std::jthread([&room, path = a->path] { room = RoomForFile(path); });
            } catch (const std::system_error&) {
                // no thread to be had: the read makes its room itself
            }
            db::Connection file = db::Factory().NewConnection();
            file.OpenDatabase(a->path, a->key);
            if (roomMaker.joinable())
                roomMaker.join();
            a->work = file.CopyToMemoryCheckingApart(a->key, a->check, std::move(room));
        } catch (...) {
            a->failure = std::current_exception();
        }
    });
    Ahead() = std::move(ahead);
}

void ProjectStore::OpenFile(const std::u16string& path, bool& upgraded,
                            const std::function<void()>& meanwhile) {
    std::unique_ptr<AheadCopy> ahead = std::move(Ahead());
    if (ahead) {
        ahead->worker.join();
        if (!meanwhile || ahead->path != path || ahead->key != key_)
            ahead.reset();
    }
    db::Connection work;
    db::Connection::PendingCheck ownCheck;
    db::Connection::PendingCheck& check = ahead ? ahead->check : ownCheck;
    try {
        if (ahead) {
            if (ahead->failure)
                std::rethrow_exception(ahead->failure);
            work = std::move(ahead->work);
        } else {
            db::Connection file = db::Factory().NewConnection();
            file.OpenDatabase(path, key_);
            work = meanwhile ? file.CopyToMemoryCheckingApart(key_, check)
                             : file.CopyDatabase(u":memory:", key_);
        }
    } catch (const base::ErrorInfo& e) {
        throw OpenRefusal(e, path);
    } // the file's own connection ends here; the file is not touched again
    bool didUpgrade = false;
    try {
        AddSqlExtensions(work);
        // Before the upgrade, which changes the tables through their rows.
        CheckSchemaRows(work, path);
        if (IsFirstFormat(work, path)) {
            Upgrade(work);
            didUpgrade = true;
        }
        CheckProject(work, path);
    } catch (const base::ErrorInfo& e) {
        // A damaged copy fails as such, as it does when it is checked first.
        check.Wait();
        throw OpenRefusal(e, path);
    } catch (...) {
        check.Wait();
        throw;
    }
    db::Connection previousData = std::exchange(data_, std::move(work));
    std::u16string previousName = std::exchange(fileName_, path);
    std::exception_ptr failure;
    if (meanwhile) {
        if (!didUpgrade) {
            openingCheck_ = &check;
            openedChanges_ = data_.TotalChanges();
        }
        try {
            meanwhile();
        } catch (...) {
            failure = std::current_exception();
        }
        openingCheck_ = nullptr;
    }
    try {
        check.Wait();
    } catch (...) {
        data_ = std::move(previousData);
        fileName_ = std::move(previousName);
        throw;
    }
    if (didUpgrade)
        upgraded = true;
    if (failure)
        std::rethrow_exception(failure);
}

std::vector<db::Connection> ProjectStore::ReadersOfOpenedFile(int count) {
    if (!openingCheck_ || data_.TotalChanges() != openedChanges_)
        return {};
    return openingCheck_->ImageReaders(count);
}

// Which format the file has, from the columns it has before any row is read:
// a file of the first format (the only one with a unit without a key, whose
// version is 1) must hold what its upgrade reads and nothing that it adds.
bool ProjectStore::IsFirstFormat(db::Connection& work, const std::u16string& file) {
    const std::vector<std::u16string> main = work.TableColumns(u"CCMain");
    if (main.empty())
        throw NotAProject(file, u"it has no table CCMain");
    for (const char16_t* column : {u"CCKey", u"Version"})
        if (!HasColumn(main, column))
            throw NotAProject(file, u"its table CCMain has no column " + std::u16string(column));
    const db::Value version =
        work.ExecuteScalar(u"SELECT Version = 1 FROM CCMain WHERE IFNULL(CCKey, '') = '' LIMIT 1");
    if (version.IsNull() || version.AsLong() != 1)
        return false;
    const auto neither = [&](const std::u16string& why) {
        return NotAProject(file, u"it has a unit of the first format, but " + why);
    };
    if (!HasColumn(main, u"SortedNo"))
        throw neither(u"its table CCMain has no column SortedNo");
    const std::vector<std::u16string> prices = work.TableColumns(u"CCPrices");
    if (!HasColumn(prices, u"CCKey"))
        throw neither(prices.empty() ? u"no table CCPrices" : u"its table CCPrices has no column CCKey");
    for (const AddedColumn& a : FirstFormatAdditions)
        if (HasColumn(std::u16string_view(a.table) == u"CCMain" ? main : prices, a.column))
            throw neither(u"its table " + std::u16string(a.table) + u" already has the column " + a.column);
    for (const char16_t* table : FirstFormatNewTables)
        if (work.TableExists(table))
            throw neither(u"it already has the table " + std::u16string(table));
    return true;
}

void ProjectStore::Upgrade(db::Connection& work) {
    const std::u16string k = mdlFunction::NewRecordKey();
    for (const AddedColumn& a : FirstFormatAdditions)
        work.Execute(u"ALTER TABLE " + std::u16string(a.table) + u" ADD COLUMN " + a.column + u" " + a.definition);
    work.Execute(u"UPDATE CCMain SET CCKey=?, CCName=?, SortedNo=1, Version=2", {k, NewUnitName});
    work.Execute(u"UPDATE CCPrices SET CCKey=?", {k});
    mdlFunction::CreateTableFromModel(model_, u"Model_CCLayouts", work, u"CCLayouts");
    mdlFunction::CreateTableFromModel(model_, u"Model_CCInfos", work, u"CCInfos");
    AddInfosRow(work, k);
    mdlFunction::CreateTableFromModel(model_, u"Model_CCReports", work, u"CCReports");
    mdlMain::CopyReportsFromBase(model_, work);
}

// What the windows rely on: the five tables with the columns of the model,
// the information row and a unit to show.
void ProjectStore::CheckProject(db::Connection& work, const std::u16string& file) {
    const auto notAProject = [&](const std::u16string& why) { return NotAProject(file, why); };
    for (const auto& t : ProjectTables) {
        const std::vector<std::u16string> columns = work.TableColumns(t.table);
        if (columns.empty())
            throw notAProject(u"it has no table " + std::u16string(t.table));
        db::Recordset fields = model_.OpenRecordset(u"SELECT Title FROM " + db::QuoteIdentifier(t.model) +
                                                    u" WHERE FieldOrIndex='Field' ORDER BY OrderNo");
        for (; !fields.Eof(); fields.MoveNext()) {
            const std::u16string field = fields.Item(0).Value().AsText();
            if (!HasColumn(columns, field))
                throw notAProject(u"its table " + std::u16string(t.table) + u" has no column " + field);
        }
    }
    if (work.ExecuteScalar(u"SELECT COUNT(*) FROM CCInfos").AsLong() < 1)
        throw notAProject(u"CCInfos has no row");
    if (work.ExecuteScalar(u"SELECT COUNT(*) FROM CCMain WHERE Hidden=0").AsLong() < 1)
        throw notAProject(u"it has no visible unit");
}

// The written file holds the project whole: each table of the working
// database defined by its own schema row, with the same columns and number of
// rows.
void ProjectStore::CheckWrittenCopy(db::Connection& copy) {
    for (const auto& t : ProjectTables) {
        if (!data_.TableExists(t.table))
            continue;
        const auto incomplete = [&](const std::u16string& why) {
            return base::ErrorInfo(db::Err::Corrupt,
                                   u"the written copy of the table " + std::u16string(t.table) + u" " + why,
                                   Source);
        };
        if (!copy.TableExists(t.table) || !SchemaRowDefines(copy, t.table))
            throw incomplete(u"is missing or damaged");
        if (copy.TableColumns(t.table) != data_.TableColumns(t.table))
            throw incomplete(u"lacks columns");
        if (RowCount(copy, t.table) != RowCount(data_, t.table))
            throw incomplete(u"lacks rows");
    }
}

std::filesystem::path ProjectStore::BackupFolder() {
    return base::DataFolder() / "Backup";
}

namespace {

// What follows a backup's stem: the save time "yyyymmdd hhnnss" and ".tc".
constexpr std::string_view BackupTail = "00000000 000000.tc";
// The longest file name, in bytes.
constexpr std::size_t NameMax = 255;

// The start of the backup names of `target`: its base name and a blank, the
// base name cut at a character's end so that the whole name fits a file name.
std::string BackupStem(const std::u16string& target) {
    const std::u16string absolute = base::FromPath(std::filesystem::absolute(base::ToPath(target)));
    std::u16string name = mdlFunction::FileBaseName(absolute);
    while (!name.empty() && base::Utf16ToUtf8(name).size() + 1 + BackupTail.size() > NameMax) {
        name.resize(base::PrevCodePoint(name, name.size()));
    }
    return base::Utf16ToUtf8(name) + " ";
}

// True when `name` is a backup name of the stem, or (`whole` false) the
// start of one.
bool IsBackupName(std::string_view name, const std::string& stem, bool whole) {
    if (whole ? name.size() != stem.size() + BackupTail.size() : name.size() > stem.size() + BackupTail.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i < stem.size()) {
            if (name[i] != stem[i])
                return false;
        } else {
            const char p = BackupTail[i - stem.size()];
            if (p == '0' ? !(name[i] >= '0' && name[i] <= '9') : name[i] != p)
                return false;
        }
    }
    return true;
}

} // namespace

std::filesystem::path ProjectStore::BackupPathFor(const std::u16string& target, double now) {
    return BackupFolder() /
           base::ToPath(base::Utf8ToUtf16(BackupStem(target)) + base::FormatStamp(now) + u".tc");
}

void ProjectStore::Save(const std::u16string& target) {
    if (!HasProject())
        throw base::ErrorInfo(ProjectErr::NoProject, u"There is no project to save", Source);
    const std::filesystem::path targetPath = base::ToPath(target);
    if (mdlFile::FileExistsAsFile(targetPath)) {
        // The previous content must be safe in the backup before anything else happens.
        const auto backupFailed = [&](const std::u16string& why) {
            return base::ErrorInfo(ProjectErr::BackupFailed,
                                   u"The file " + target + u" cannot be saved: " + why, Source);
        };
        const std::filesystem::path folder = BackupFolder();
        if (!base::CreateFolder(folder))
            throw backupFailed(u"the backup folder cannot be made: " + base::FromPath(folder));
        const std::filesystem::path backup = BackupPathFor(target, base::Now());
        if (mdlFile::FileExistsAsFile(backup) && !mdlFile::DeleteFileSafe(backup))
            throw backupFailed(u"the old backup cannot be replaced: " + base::FromPath(backup));
        const std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(targetPath);
        if (!bytes)
            throw backupFailed(u"it cannot be read for its backup copy");
        try {
            base::ReplaceFile(backup, [&](base::ReplacementFile& file) { file.Write(*bytes); });
        } catch (const base::ErrorInfo& e) {
            throw backupFailed(u"the backup copy cannot be made: " + e.Description());
        }
        // Backup copies of earlier saves that were killed on the way.
        const std::string stem = BackupStem(target);
        base::RemoveReplacementLeftovers(folder, [&](const std::string& part) {
            const std::optional<std::string> start = base::ShortenedTargetStart(part);
            return start ? IsBackupName(*start, stem, false) : IsBackupName(part, stem, true);
        });
    }
    // Written to a temporary file in the target's folder with normal
    // permissions, synced and renamed over the target (a read-only target
    // too); the next successful save removes what killed saves left there.
    data_.CopyDatabase(target, key_, [this](db::Connection& copy) { CheckWrittenCopy(copy); });
    fileName_ = target;
}

} // namespace ferlan
