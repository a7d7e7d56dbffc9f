// The information-price database on arbitrary bytes, opened as the program
// opens it (the ccdata file of the program's folder, without key, the SQL
// extensions registered) and read as a price look-up reads it: the periods and
// areas it holds, then the prices of one period and area. A file that cannot
// be read raises a database error, never a crash; what reads gives as many
// rows as its record count says.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "app/core/mdlMain.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Recordset.h"

using fuzzsupport::Require;

namespace {

fuzzsupport::ScratchFolder& Folder() {
    static fuzzsupport::ScratchFolder folder("fuzz-infoprices");
    return folder;
}

// Every row of the record set, its fields read as text; the rows walked.
int Walk(db::Recordset rows) {
    int walked = 0;
    for (; !rows.Eof(); rows.MoveNext()) {
        for (int i = 0; i < rows.Fields().Count(); ++i)
            (void)rows.Item(i).Value().AsText();
        ++walked;
    }
    return walked;
}

void Read(db::Connection& conn) {
    db::Recordset periods = conn.OpenRecordset(u"SELECT DISTINCT Period FROM Prices ORDER BY Period");
    const int count = periods.RecordCount();
    const db::Value period = periods.Eof() ? db::Value(u"") : periods.Item(0).Value();
    Require(Walk(std::move(periods)) == count, "a record set has as many rows as it counts");
    db::Recordset areas = conn.OpenRecordset(u"SELECT DISTINCT Area FROM Prices WHERE Period = ?", {period});
    const db::Value area = areas.Eof() ? db::Value(u"") : areas.Item(0).Value();
    Walk(std::move(areas));
    Walk(conn.OpenRecordset(u"SELECT DH, Title, Unit, Brand, ROUND((MinPrice + MaxPrice) / 2, 3) FROM Prices "
                            u"WHERE Period = ? AND (Area = ? OR IFNULL(Area, '') = '') ORDER BY DH",
                            {period, area}));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(Folder().Path() / "ccdata");
    base::SetAppPath(Folder().Path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Folder().Write("ccdata/Infoprices.udb", {data, size});
    try {
        db::Connection conn = ferlan::mdlMain::OpenInfoPriceConnection();
        Read(conn);
    } catch (const base::ErrorInfo& e) {
        Require(e.Number() > db::Err::Base && e.Number() <= db::Err::Base + 0x1FF,
                "a file that cannot be read raises a database error");
    }
    return 0;
}
