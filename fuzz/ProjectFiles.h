// What the project-file targets share: a store of the process holding a new
// project saved once as a baseline, and the run of one file through it. An
// open leaves the file's bytes as they were; a failed open raises one of the
// errors the store documents (a damaged file, no database, not a project)
// with the file named and keeps the store's project as it was; a project
// that opens saves, and the saved file opens again as a current one with the
// same units and rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/core/ProjectStore.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Factory.h"

namespace fuzzsupport {

namespace projectfiles {

inline db::Connection ModelDatabase() {
    const std::optional<std::vector<uint8_t>> sql =
        base::ReadFileBytes(std::filesystem::path(FERLAN_SOURCE_DIR) / "data/ccdata/model.sql");
    Require(sql.has_value(), "the model's SQL can be read");
    db::Connection conn = db::Factory().NewConnection();
    conn.CreateDatabase(u":memory:", u"");
    conn.Execute(
        base::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(sql->data()), sql->size())));
    return conn;
}

inline int64_t Count(db::Connection& conn, const char16_t* sql) {
    return conn.ExecuteScalar(sql).AsLong();
}

// What is compared between a file and its saved copy.
struct Contents {
    int64_t units;
    int64_t rows;
    bool operator==(const Contents&) const = default;
};
inline Contents ContentsOf(db::Connection& conn) {
    return {Count(conn, u"SELECT COUNT(*) FROM CCMain"), Count(conn, u"SELECT COUNT(*) FROM CCPrices")};
}

} // namespace projectfiles

// The process's folder, model and store, with the database key of its files.
// Every file finds the store holding the same project.
class ProjectFiles {
public:
    ProjectFiles(const std::string& prefix, std::u16string key) : folder_(prefix), key_(std::move(key)) {
        base::SetAppPath(folder_.Path()); // the backup folder of a save lies here
        store_.CreateNew();
        store_.Save(baseline_);
    }

    // Opens the file's bytes in the store, with the checks above.
    void Run(std::span<const uint8_t> file) {
        using projectfiles::ContentsOf;
        const std::u16string input = base::FromPath(folder_.Write("input.tc", file));
        const std::u16string nameBefore = store_.FileName();
        const projectfiles::Contents before = ContentsOf(store_.DataConn());
        bool upgraded = false;
        try {
            store_.OpenFile(input, upgraded);
        } catch (const base::ErrorInfo& refused) {
            // What the finding's log shows of the refusal.
            std::fprintf(stderr, "refused: %d %s\n", refused.Number(),
                         base::Utf16ToUtf8(refused.Description()).c_str());
            Require(Unchanged(input, file), "an open leaves the file as it was");
            Require(refused.Number() == db::Err::Corrupt || refused.Number() == db::Err::NotADatabase ||
                        refused.Number() == ferlan::ProjectErr::NotAProject,
                    "a file that does not open is refused as damaged, no database or not a project");
            Require(refused.Description().find(input) != std::u16string::npos, "a refusal names the file");
            Require(store_.HasProject() && store_.FileName() == nameBefore &&
                        ContentsOf(store_.DataConn()) == before,
                    "a failed open keeps the project as it was");
            return;
        }
        Require(Unchanged(input, file), "an open leaves the file as it was");
        Require(store_.HasProject() && store_.FileName() == input, "an opened file is the store's project");
        const projectfiles::Contents opened = ContentsOf(store_.DataConn());

        const std::filesystem::path savedPath = folder_.Path() / "saved.tc";
        std::filesystem::remove(savedPath);
        const std::u16string saved = base::FromPath(savedPath);
        store_.Save(saved);
        ferlan::ProjectStore again(model_, key_);
        bool upgradedAgain = false;
        again.OpenFile(saved, upgradedAgain);
        Require(!upgradedAgain, "a saved project is of the current format");
        Require(ContentsOf(again.DataConn()) == opened, "a saved project keeps its units and rows");
        bool baselineUpgraded = false;
        store_.OpenFile(baseline_, baselineUpgraded);
    }

private:
    static bool Unchanged(const std::u16string& path, std::span<const uint8_t> bytes) {
        const std::optional<std::vector<uint8_t>> now = base::ReadFileBytes(base::ToPath(path));
        return now && std::equal(now->begin(), now->end(), bytes.begin(), bytes.end());
    }

    ScratchFolder folder_;
    std::u16string key_;
    db::Connection model_ = projectfiles::ModelDatabase();
    ferlan::ProjectStore store_{model_, key_};
    const std::u16string baseline_ = base::FromPath(folder_.Path() / "baseline.tc");
};

} // namespace fuzzsupport
