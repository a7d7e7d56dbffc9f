// Opening a project file, on arbitrary bytes as an unencrypted file: the copy
// into memory, the checks of what a project holds and the upgrade of a file of
// the first format. A failed open raises the project error and keeps the
// store's project as it was; a project that opens saves, and the saved file
// opens again as a current one with the same units and rows. A refusal is
// one of the errors the store documents.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/ProjectStore.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Factory.h"

using fuzzsupport::Require;

namespace {

// Files are plain: the fuzzer's bytes are the file as SQLite sees it.
constexpr const char16_t* NoKey = u"";

db::Connection ModelDatabase() {
    const std::optional<std::vector<uint8_t>> sql =
        base::ReadFileBytes(std::filesystem::path(FERLAN_SOURCE_DIR) / "data/ccdata/model.sql");
    Require(sql.has_value(), "the model's SQL can be read");
    db::Connection conn = db::Factory().NewConnection();
    conn.CreateDatabase(u":memory:", NoKey);
    conn.Execute(
        base::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(sql->data()), sql->size())));
    return conn;
}

int64_t Count(db::Connection& conn, const char16_t* sql) {
    return conn.ExecuteScalar(sql).AsLong();
}

// What is compared between a file and its saved copy.
struct Contents {
    int64_t units;
    int64_t rows;
    bool operator==(const Contents&) const = default;
};
Contents ContentsOf(db::Connection& conn) {
    return {Count(conn, u"SELECT COUNT(*) FROM CCMain"), Count(conn, u"SELECT COUNT(*) FROM CCPrices")};
}

// The process's folder, model and store. Every input finds the store holding
// the same project, a new one saved once as the baseline file.
struct Setup {
    Setup() {
        base::SetAppPath(folder.Path()); // the backup folder of a save lies here
        store.CreateNew();
        store.Save(baseline);
    }
    fuzzsupport::ScratchFolder folder{"fuzz-project"};
    db::Connection model = ModelDatabase();
    ferlan::ProjectStore store{model, NoKey};
    const std::u16string baseline = base::FromPath(folder.Path() / "baseline.tc");
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Setup& setup = TheSetup();
    const std::u16string input = base::FromPath(setup.folder.Write("input.tc", {data, size}));
    ferlan::ProjectStore& store = setup.store;
    const std::u16string nameBefore = store.FileName();
    const Contents before = ContentsOf(store.DataConn());
    bool upgraded = false;
    try {
        store.OpenFile(input, upgraded);
    } catch (const base::ErrorInfo& refused) {
        // The refusals the store documents: a damaged file, a file that is
        // no database, and a database that is not a project.
        Require(refused.Number() == db::Err::Corrupt || refused.Number() == db::Err::NotADatabase ||
                    refused.Number() == ferlan::ProjectErr::NotAProject,
                "a file that does not open is refused as damaged, no database or not a project");
        Require(store.HasProject() && store.FileName() == nameBefore &&
                    ContentsOf(store.DataConn()) == before,
                "a failed open keeps the project as it was");
        return 0;
    }
    Require(store.HasProject() && store.FileName() == input, "an opened file is the store's project");
    const Contents opened = ContentsOf(store.DataConn());

    const std::filesystem::path savedPath = setup.folder.Path() / "saved.tc";
    std::filesystem::remove(savedPath);
    const std::u16string saved = base::FromPath(savedPath);
    store.Save(saved);
    ferlan::ProjectStore again(setup.model, NoKey);
    bool upgradedAgain = false;
    again.OpenFile(saved, upgradedAgain);
    Require(!upgradedAgain, "a saved project is of the current format");
    Require(ContentsOf(again.DataConn()) == opened, "a saved project keeps its units and rows");
    bool baselineUpgraded = false;
    store.OpenFile(setup.baseline, baselineUpgraded);
    return 0;
}
