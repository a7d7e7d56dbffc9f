#include "app/core/ProjectStore.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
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

// The project tables the database has, each of which must be defined by its
// own schema row; otherwise the file is damaged.
void CheckSchemaRows(db::Connection& work, const std::u16string& file) {
    for (const auto& t : ProjectTables)
        if (work.TableExists(t.table) && !SchemaRowDefines(work, t.table))
            throw base::ErrorInfo(db::Err::Corrupt,
                                  u"The file " + file + u" is damaged: the schema row of its table " +
                                      t.table + u" is damaged",
                                  Source);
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

void ProjectStore::OpenFile(const std::u16string& path, bool& upgraded, const std::function<void()>& meanwhile) {
    db::Connection work;
    db::Connection::PendingCheck check;
    {
        db::Connection file = db::Factory().NewConnection();
        file.OpenDatabase(path, key_);
        work = meanwhile ? file.CopyToMemoryCheckingApart(key_, check) : file.CopyDatabase(u":memory:", key_);
    } // the file's own connection ends here; the file is not touched again
    bool didUpgrade = false;
    try {
        AddSqlExtensions(work);
        // Before the upgrade, which changes the tables through their rows.
        CheckSchemaRows(work, path);
        if (!work.TableExists(u"CCMain"))
            throw base::ErrorInfo(ProjectErr::NotAProject,
                                  u"The file " + path + u" is not a project: it has no table CCMain", Source);
        // Only a file of the first format has a unit without a key.
        const db::Value version =
            work.ExecuteScalar(u"SELECT Version FROM CCMain WHERE IFNULL(CCKey, '') = '' LIMIT 1");
        if (!version.IsNull() && version.AsDouble() == 1) {
            Upgrade(work);
            didUpgrade = true;
        }
        CheckProject(work, path);
    } catch (...) {
        // A damaged copy fails as such, as it does when it is checked first.
        check.Wait();
        throw;
    }
    db::Connection previousData = std::exchange(data_, std::move(work));
    std::u16string previousName = std::exchange(fileName_, path);
    std::exception_ptr failure;
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            failure = std::current_exception();
        }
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

void ProjectStore::Upgrade(db::Connection& work) {
    const std::u16string k = mdlFunction::NewRecordKey();
    work.Execute(u"ALTER TABLE CCMain ADD COLUMN CCName text not null default ''");
    work.Execute(u"UPDATE CCMain SET CCKey=?, CCName=?, SortedNo=1, Version=2", {k, NewUnitName});
    work.Execute(u"UPDATE CCPrices SET CCKey=?", {k});
    work.Execute(u"ALTER TABLE CCMain ADD COLUMN CCTaxRate real default 9");
    for (const char16_t* column : {u"CCTax0", u"CCTax1", u"CalcTotal0", u"CalcTotal1", u"LumpTotal0",
                                   u"LumpTotal1", u"BillTotal0", u"BillTotal1"})
        work.Execute(u"ALTER TABLE CCMain ADD COLUMN " + std::u16string(column) + u" real default 0");
    work.Execute(u"ALTER TABLE CCMain ADD COLUMN Hidden real default 0");
    work.Execute(u"ALTER TABLE CCMain ADD COLUMN BackcolorBK real default -1");
    for (const char16_t* column : {u"Percent", u"CalcDelta", u"CtrlDelta", u"BillDelta"})
        work.Execute(u"ALTER TABLE CCPrices ADD COLUMN " + std::u16string(column) + u" real default 0");
    work.Execute(u"ALTER TABLE CCPrices ADD COLUMN BackcolorBK integer not null default -1");
    mdlFunction::CreateTableFromModel(model_, u"Model_CCLayouts", work, u"CCLayouts");
    mdlFunction::CreateTableFromModel(model_, u"Model_CCInfos", work, u"CCInfos");
    AddInfosRow(work, k);
    mdlFunction::CreateTableFromModel(model_, u"Model_CCReports", work, u"CCReports");
    mdlMain::CopyReportsFromBase(model_, work);
}

// What the windows rely on: the five tables with the columns of the model,
// the information row and a unit to show.
void ProjectStore::CheckProject(db::Connection& work, const std::u16string& file) {
    const auto notAProject = [&](const std::u16string& why) {
        return base::ErrorInfo(ProjectErr::NotAProject, u"The file " + file + u" is not a project: " + why,
                               Source);
    };
    for (const auto& t : ProjectTables) {
        const std::vector<std::u16string> columns = work.TableColumns(t.table);
        if (columns.empty())
            throw notAProject(u"it has no table " + std::u16string(t.table));
        db::Recordset fields = model_.OpenRecordset(u"SELECT Title FROM " + db::QuoteIdentifier(t.model) +
                                                    u" WHERE FieldOrIndex='Field' ORDER BY OrderNo");
        for (; !fields.Eof(); fields.MoveNext()) {
            const std::u16string field = fields.Item(0).Value().AsText();
            if (std::none_of(columns.begin(), columns.end(),
                             [&](const std::u16string& c) { return base::EqualsNoCase(c, field); }))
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
