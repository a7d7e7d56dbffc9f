// The SQL additions of the database layer, turned into SQLite's own SQL.
//
// - "SELECT TOP n" (also after DISTINCT or ALL) becomes a LIMIT n at the end of
//   that SELECT (before the parenthesis that closes a sub-query).
// - Names in square brackets become double-quoted names.
// - In the quoted literals of the pattern after LIKE (also when it is joined
//   with "||" from literals, parameters and names), `*` becomes `%`.
// Text in string literals, quoted names and comments is otherwise left alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {

std::u16string TranslateSql(std::u16string_view sql);

// For a translated single plain SELECT (no DISTINCT, GROUP BY, compound or
// WITH at its top level), the same statement with the row id as an extra
// last column; nothing for any other statement. The record set uses it to
// find the rows it writes back.
std::optional<std::u16string> AddRowidColumn(std::u16string_view sql);

} // namespace db
