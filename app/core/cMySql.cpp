/*
 * Runs one query on a MySQL connection opened for that call and copies the stored result into an
 * in-memory table, whose record set the caller gets. Column names pass through CellText and then
 * UniqueColumnNames before the table is created, because the table cannot hold two columns of one
 * name. Cells pass through CellText as well, so names and values are decoded and trimmed alike. A
 * failure at any step up to the copy gives an empty optional, which differs from a record set
 * without rows.
 */
#include "app/core/cMySql.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"

#include <cstring>
#include <memory>
#include <set>
#include <mysql.h>
#include <vector>

namespace {

// These two deleters let unique_ptr close the connection and free the result on every return path
// of ExecuteMysql.
struct MysqlCloser {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
struct ResultFreer {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};

std::string Gbk(const std::u16string& text) {
    return base::Utf16ToGbk(text);
}

// ASCII letters fold, as the engine compares column names.
std::u16string FoldedName(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return out;
}

} // namespace

// Keeps the folded form of each name handed out in `taken`, while the output keeps the letters as
// given. The count starts anew for every given name and rises until a free name turns up. For "x",
// "X", "x" the second becomes "X:1"; the third tries "x:1", finds it taken when folded, and
// becomes "x:2".
std::vector<std::u16string> cMySql::UniqueColumnNames(const std::vector<std::u16string>& names) {
    std::vector<std::u16string> out;
    std::set<std::u16string> taken;
    for (const std::u16string& given : names) {
        std::u16string name = given;
        unsigned count = 0;
        while (taken.count(FoldedName(name)) != 0) {
            // A name that already ends in ":<digits>" is counted on from its stem.
            std::size_t stem = name.size();
            if (!name.empty()) {
                std::size_t j = name.size() - 1;
                // Walks back over the trailing digits; only a colon right before them marks a
                // suffix. "x:12" has the stem "x", while "x12" keeps its whole length and would
                // become "x12:1".
                while (j > 0 && name[j] >= u'0' && name[j] <= u'9') {
                    --j;
                }
                if (name[j] == u':') {
                    stem = j;
                }
            }
            name = name.substr(0, stem) + u":" + base::Utf8ToUtf16(std::to_string(++count));
        }
        taken.insert(FoldedName(name));
        out.push_back(std::move(name));
    }
    return out;
}

std::u16string cMySql::CellText(const char* bytes, std::size_t length) {
    if (bytes == nullptr || length == 0) {
        return {};
    }
    std::string_view raw(bytes, length);
    std::size_t nul = raw.find('\0');
    // The cut comes before the decoding, so bytes after the NUL never reach the GBK conversion or
    // the trim.
    if (nul != std::string_view::npos) {
        raw = raw.substr(0, nul);
    }
    return base::Trim(base::GbkToUtf16(raw));
}

namespace {

// The rows of `result` as a record set over an in-memory table with the
// columns `names`.
db::Recordset Rows(MYSQL_RES* result, const std::vector<std::u16string>& names) {
    db::Connection memory;
    memory.CreateDatabase(u":memory:", u"");
    std::u16string columns;
    std::u16string marks;
    for (std::size_t i = 0; i < names.size(); ++i) {
        columns += (i ? u", " : u"") + db::QuoteIdentifier(names[i]) + u" TEXT";
        marks += i ? u", ?" : u"?";
    }
    // A table needs at least one column, so a result without fields gets a placeholder. The insert
    // with its empty value list is never run then, because the loop skips rows when `count` is 0.
    if (names.empty()) {
        columns = u"[_] TEXT";
    }
    memory.Execute(u"CREATE TABLE [MySqlRows] (" + columns + u")");
    std::u16string insert = u"INSERT INTO [MySqlRows] VALUES (" + marks + u")";
    unsigned count = mysql_num_fields(result);
    {
        // One transaction around the inserts avoids a commit for every row.
        db::Transaction batch(memory);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            unsigned long* lengths = mysql_fetch_lengths(result);
            if (count == 0 || lengths == nullptr) {
                continue;
            }
            db::Params values;
            bool empty = true;
            for (unsigned j = 0; j < count; ++j) {
                // A NULL cell arrives as a null pointer and becomes "", so the record set no
                // longer tells NULL from an empty or blank text.
                std::u16string cell = cMySql::CellText(row[j], lengths[j]);
                empty = empty && cell.empty();
                values.push_back(db::Value(std::u16string_view(cell)));
            }
            if (!empty) { // a row that comes back empty is skipped
                memory.Execute(insert, values);
            }
        }
        batch.Commit();
    }
    // Ordering by rowid keeps the rows in the sequence in which the server sent them.
    db::Recordset rows = memory.OpenRecordset(u"SELECT * FROM [MySqlRows] ORDER BY rowid");
    if (rows.RecordCount() > 0) {
        rows.MoveFirst();
    }
    return rows;
}

} // namespace

std::optional<db::Recordset> cMySql::ExecuteMysql(const std::u16string& Host, const std::u16string& DBName,
                                                  const std::u16string& UserID,
                                                  const std::u16string& Password, const std::u16string& sql) {
    std::unique_ptr<MYSQL, MysqlCloser> conn(mysql_init(nullptr));
    if (!conn) {
        return std::nullopt;
    }
    // The character set must be chosen before connecting, since the names, the query and the cells
    // are all converted as GBK.
    mysql_options(conn.get(), MYSQL_SET_CHARSET_NAME, "gbk");
    std::string host = Gbk(Host), user = Gbk(UserID), password = Gbk(Password);
    // An empty host is passed as null, which the MySQL client library takes as the local host.
    if (!mysql_real_connect(conn.get(), host.empty() ? nullptr : host.c_str(), user.c_str(), password.c_str(),
                            nullptr, 0, nullptr, 0)) {
        return std::nullopt;
    }
    std::string database = Gbk(DBName);
    if (mysql_select_db(conn.get(), database.c_str()) != 0) {
        return std::nullopt;
    }
    std::string query = Gbk(sql);
    if (mysql_real_query(conn.get(), query.data(), query.size()) != 0) {
        return std::nullopt;
    }
    // Declared after `conn`, so the result is freed before the connection closes. A statement that
    // yields no result set, such as an UPDATE, also leaves this null and gives no record set,
    // although it has run.
    std::unique_ptr<MYSQL_RES, ResultFreer> result(mysql_store_result(conn.get()));
    if (!result) {
        return std::nullopt;
    }

    // The record set lives in a private in-memory table of text columns, one
    // a field of the result: names that the server sends twice (two tables'
    // columns of one name, names that differ in case or in trailing blanks)
    // are told apart as the engine's own SELECT does.
    std::vector<std::u16string> names;
    while (MYSQL_FIELD* field = mysql_fetch_field(result.get())) {
        names.push_back(CellText(field->name, field->name_length));
    }
    names = UniqueColumnNames(names);
    // Only the application's own error type turns into an empty optional here; other exceptions,
    // such as a failed allocation, go on to the caller.
    try {
        return Rows(result.get(), names);
    } catch (const base::ErrorInfo&) {
        return std::nullopt;
    }
}

