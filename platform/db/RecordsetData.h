// The rows and columns a record set holds (inside the layer).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/EngineInternal.h"
#include "platform/db/Value.h"

namespace db {

struct RecordsetRow {
    std::vector<Value> values;
    int64_t rowid = 0;
    bool added = false;
    std::vector<bool> changed;                           // empty while unchanged
    std::vector<std::pair<std::size_t, Value>> original; // changed fields' values as read
};

struct RecordsetData {
    std::shared_ptr<ConnectionData> connection;
    std::vector<std::u16string> names;   // column names or aliases
    std::vector<std::u16string> origins; // table columns, for writing
    std::u16string table;                // empty when not updatable
    std::vector<RecordsetRow> rows;
    int position = 0; // -1 before the first row
    bool defaultsRead = false;
    std::vector<Value> defaults;

    RecordsetRow& Current();
    int ColumnIndex(std::u16string_view name) const;
};

// Runs the query and fills a record set (used by Connection::OpenRecordset).
std::unique_ptr<RecordsetData> ReadRecordset(const std::shared_ptr<ConnectionData>& connection,
                                             const std::u16string& translatedSql, const Params& params);

} // namespace db
