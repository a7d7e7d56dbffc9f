// A project's working database and its file: making a new project, opening a
// project file into memory (upgrading the first file format), and saving it
// back with a time-stamped backup of the previous file.
//
// The application never works on the file itself: opening copies the whole
// file into an in-memory database, every command changes that copy, and saving
// copies it back as a whole. A save first copies the existing target to the
// backup folder and stops when that fails; the new content goes to a temporary
// file in the target's folder, is synced and renamed over the target, so any
// failure leaves the previous file as it was and raises an error that names
// the file; the temporary file is read back first, and a copy that is damaged
// or misses a table, a column or a row of the project fails the save
// (db::Err::Corrupt). A read-only target is replaced by a normal writable
// file; a target that is a symbolic link stays one, the file it points at is
// replaced. Opening never changes the file and names it in every refusal: a
// file that cannot be opened to be read (missing, a folder, a pipe or a
// device, a name too long, no permission to read) is db::Err::CantOpen; one
// that is no database or needs another key db::Err::NotADatabase; a damaged
// file (db::Err::Corrupt) is one whose pages or schema the engine cannot read,
// one shorter than its header declares, one that fails the check of the whole
// copy, or one whose project table is not defined by its own schema row; a
// file without the tables and columns of the model (checked before a row is
// read), the information row or a visible unit, or one of the first format
// without what its upgrade reads or with what it adds, is not a project
// (ProjectErr::NotAProject). A failed open leaves the store's database and
// file name as they were.
//
// The main window owns one store. The database key is never shown or logged.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace ferlan {

// Errors of the project files.
namespace ProjectErr {
inline constexpr int32_t NotAProject =
    static_cast<int32_t>(0x80043001u); // opens, but misses what a project holds
inline constexpr int32_t NoProject = static_cast<int32_t>(0x80043002u); // nothing to save yet
inline constexpr int32_t BackupFailed = static_cast<int32_t>(0x80043003u);
} // namespace ProjectErr

// The file dialogs' filter for projects and the default extension of a save.
inline constexpr const char16_t* ProjectFileFilter = u"调差文件(*.tc)|*.tc";
inline constexpr const char16_t* ProjectFileExtension = u"tc";

class ProjectStore {
public:
    // `model` is the model database; `databaseKey` the program's key setting.
    ProjectStore(db::Connection model, std::u16string databaseKey);

    // A new project in memory: the five tables from the model, the model's
    // reports, one unit "<未命名>" and one CCInfos row pointing at it. The file
    // name becomes empty.
    void CreateNew();

    // Copies the file into a new in-memory working database, upgrades a file
    // of the first format (setting `upgraded`, left alone otherwise) and makes
    // it the store's database and file name. Raises on any failure, keeping the
    // previous database and file name.
    void OpenFile(const std::u16string& path, bool& upgraded);
    // The same, with `meanwhile` run once the store holds the opened project,
    // beside the engine's check of the whole copy (on a worker): when the
    // check fails, the open fails as OpenFile does, the store's previous
    // database and file name back (what `meanwhile` made of the project is
    // the caller's to undo). A failure of `meanwhile` passes through it
    // once the check has passed; the store then keeps the project.
    void OpenFile(const std::u16string& path, bool& upgraded, const std::function<void()>& meanwhile);

    // While OpenFile's `meanwhile` runs and the store's database is still
    // exactly what the file holds (not upgraded, no row written since it was
    // read): up to `count` read-only connections on the file's decrypted
    // pages, each for one thread, so that other threads can read the project
    // beside the store's own connection. None otherwise, or where the open
    // read no such pages.
    std::vector<db::Connection> ReadersOfOpenedFile(int count);

    // Starts copying the file at `path` into memory on a worker (the file
    // opened with `databaseKey`, its pages copied, the check of the whole copy
    // begun), ahead of the window that opens it: the next OpenFile with
    // `meanwhile` of the same path and key takes that copy, or raises what
    // reading it raised, as if it read the file then; any other open drops it.
    // The program's start reads the file named on its command line so while
    // the display and the main window are made.
    static void ReadAhead(const std::u16string& path, const std::u16string& databaseKey);

    // Saves the working database to `target` (see above); the file name
    // becomes `target`.
    void Save(const std::u16string& target);

    bool HasProject() const { return data_.IsOpen(); }
    db::Connection& DataConn() { return data_; }
    db::Connection& ModelConnection() { return model_; }
    const std::u16string& FileName() const { return fileName_; }

    // "\Backup" of the program (or the per-user data folder).
    static std::filesystem::path BackupFolder();
    // The backup of `target` at local time `now` (an automation date): the
    // target's name without folder and extension, a blank, "yyyymmdd hhmmss", ".tc".
    static std::filesystem::path BackupPathFor(const std::u16string& target, double now);

    // The name of a new unit.
    static constexpr const char16_t* NewUnitName = u"<未命名>";

private:
    bool IsFirstFormat(db::Connection& work, const std::u16string& file);
    void Upgrade(db::Connection& work);
    void CheckProject(db::Connection& work, const std::u16string& file);
    void CheckWrittenCopy(db::Connection& copy);

    db::Connection model_;
    std::u16string key_;
    db::Connection data_;
    std::u16string fileName_;
    // What ReadersOfOpenedFile reads while an open's `meanwhile` runs.
    db::Connection::PendingCheck* openingCheck_ = nullptr;
    int64_t openedChanges_ = 0;
};

} // namespace ferlan
