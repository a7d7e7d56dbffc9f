#include "app/core/ProjectStore.h"

#include <utility>

#include "app/core/SqlExtensions.h"
#include "app/core/mdlFile.h"
#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "platform/base/Dates.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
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
    db::Connection work;
    {
        db::Connection file = db::Factory().NewConnection();
        file.OpenDatabase(path, key_);
        work = file.CopyDatabase(u":memory:", key_);
    } // the file's own connection ends here; the file is not touched again
    AddSqlExtensions(work);
    if (!work.TableExists(u"CCMain"))
        throw base::ErrorInfo(ProjectErr::NotAProject, u"The file is not a project: it has no table CCMain",
                              Source);
    // Only a file of the first format has a unit without a key.
    const db::Value version =
        work.ExecuteScalar(u"SELECT Version FROM CCMain WHERE IFNULL(CCKey, '') = '' LIMIT 1");
    bool didUpgrade = false;
    if (!version.IsNull() && version.AsDouble() == 1) {
        Upgrade(work);
        didUpgrade = true;
    }
    CheckProject(work);
    data_ = std::move(work);
    fileName_ = path;
    if (didUpgrade)
        upgraded = true;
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

// What the windows rely on: the five tables, the information row and a unit to show.
void ProjectStore::CheckProject(db::Connection& work) {
    for (const auto& t : ProjectTables)
        if (!work.TableExists(t.table))
            throw base::ErrorInfo(ProjectErr::NotAProject,
                                  u"The file is not a project: it has no table " + std::u16string(t.table),
                                  Source);
    if (work.ExecuteScalar(u"SELECT COUNT(*) FROM CCInfos").AsLong() < 1)
        throw base::ErrorInfo(ProjectErr::NotAProject, u"The file is not a project: CCInfos has no row",
                              Source);
    if (work.ExecuteScalar(u"SELECT COUNT(*) FROM CCMain WHERE Hidden=0").AsLong() < 1)
        throw base::ErrorInfo(ProjectErr::NotAProject, u"The file is not a project: it has no visible unit",
                              Source);
}

std::filesystem::path ProjectStore::BackupFolder() {
    return base::DataFolder() / "Backup";
}

std::filesystem::path ProjectStore::BackupPathFor(const std::u16string& target, double now) {
    const std::u16string absolute = base::FromPath(std::filesystem::absolute(base::ToPath(target)));
    return BackupFolder() /
           base::ToPath(mdlFunction::FileBaseName(absolute) + u" " + base::FormatStamp(now) + u".tc");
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
        if (!mdlFile::CopyFileTo(targetPath, backup, false))
            throw backupFailed(u"the backup copy cannot be made: " + base::FromPath(backup));
    }
    // Written to a temporary file in the target's folder with normal
    // permissions, synced and renamed over the target (a read-only target
    // too); the next successful save removes what killed saves left there.
    data_.CopyDatabase(target, key_);
    fileName_ = target;
}

} // namespace ferlan
