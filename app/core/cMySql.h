// One query against a MySQL server, with the rows as a record set of texts.
//
// `ExecuteMysql` connects with the host, user and password, selects the
// database, runs the query and stores the whole result; any of those steps
// failing gives no record set. The rows come back as a record set with one
// text field per column, named after the column (names the result repeats
// made unique, see UniqueColumnNames). Texts travel in the system
// code page (GBK), as the server is spoken to in it. The result is freed and
// the connection closed before the call returns, on every path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Recordset.h"

class cMySql {
public:
    std::optional<db::Recordset> ExecuteMysql(const std::u16string& Host, const std::u16string& DBName,
                                              const std::u16string& UserID, const std::u16string& Password,
                                              const std::u16string& sql);

    // The text of a name or cell as the server sent it: GBK bytes, cut at the
    // first NUL and trimmed of blanks; no bytes give "".
    static std::u16string CellText(const char* bytes, std::size_t length);

    // The field names of a result made unique as the engine's own SELECT
    // makes them: a name met before (ASCII letters in any case) gets ":1",
    // ":2" ... after its stem, the first number not taken ("x", "X:1", "x:2").
    static std::vector<std::u16string> UniqueColumnNames(const std::vector<std::u16string>& names);
};
