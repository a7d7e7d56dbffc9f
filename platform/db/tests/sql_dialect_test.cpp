/*
 * Checks how TOP, bracketed names and the star wildcard of LIKE are rewritten into SQLite's forms,
 * first as text and then by running statements. Rows of a table feed one parameterised test that
 * compares whole strings, so even blanks count. A second test covers the row-id column added to
 * plain selects. The last one gives a Connection statements in the old dialect, so that
 * translation and engine are tried together.
 */
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

#include "platform/base/Text.h"
#include "platform/db/Connection.h"

using namespace db;

namespace {

// The name becomes part of the test's name; the texts point at string literals, so a row owns
// nothing.
struct Case {
    const char* name;
    const char16_t* in;
    const char16_t* out;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TranslateSqlTest : public testing::TestWithParam<Case> {};

TEST_P(TranslateSqlTest, Translates) {
    EXPECT_EQ(base::Utf16ToUtf8(TranslateSql(GetParam().in)), base::Utf16ToUtf8(GetParam().out));
}

// Taking out TOP n leaves the blanks on both sides of it, hence the double spaces in the expected
// texts. The LIMIT goes to the end of the same select, before a semicolon, closing bracket or
// trailing comment. A star becomes % only in literals that form a LIKE pattern: call arguments,
// the ESCAPE character and later comparisons keep theirs.
const Case kCases[] = {
    {"plain", u"SELECT a FROM t WHERE b = 1", u"SELECT a FROM t WHERE b = 1"},
    {"top", u"SELECT TOP 3 * FROM t ORDER BY a", u"SELECT  * FROM t ORDER BY a LIMIT 3"},
    {"top_lower_semicolon", u"select top 1 a from t;", u"select  a from t LIMIT 1;"},
    {"top_distinct", u"SELECT DISTINCT TOP 2 a FROM t", u"SELECT DISTINCT  a FROM t LIMIT 2"},
    {"top_subquery", u"SELECT x FROM (SELECT TOP 1 x FROM t ORDER BY x DESC) WHERE x > 0",
     u"SELECT x FROM (SELECT  x FROM t ORDER BY x DESC LIMIT 1) WHERE x > 0"},
    {"top_before_comment", u"SELECT TOP 5 a FROM t -- the first five",
     u"SELECT  a FROM t LIMIT 5 -- the first five"},
    {"top_column_named_top", u"SELECT top FROM t", u"SELECT top FROM t"},
    {"top_in_literal", u"SELECT 'SELECT TOP 1' FROM t", u"SELECT 'SELECT TOP 1' FROM t"},
    {"brackets", u"SELECT [a b] FROM [Model_CCMain]", u"SELECT \"a b\" FROM \"Model_CCMain\""},
    {"bracket_with_quote", u"SELECT [a\"b]", u"SELECT \"a\"\"b\""},
    {"brackets_in_literal", u"SELECT '[x]' FROM t", u"SELECT '[x]' FROM t"},
    {"like_star", u"SELECT * FROM p WHERE Title LIKE '*钢*'", u"SELECT * FROM p WHERE Title LIKE '%钢%'"},
    {"not_like_star", u"SELECT a FROM p WHERE a NOT like '*x'", u"SELECT a FROM p WHERE a NOT like '%x'"},
    {"star_outside_like", u"SELECT a * 2, '*' FROM p WHERE b = '*'",
     u"SELECT a * 2, '*' FROM p WHERE b = '*'"},
    {"like_with_quote", u"SELECT 1 WHERE a LIKE 'it''s*'", u"SELECT 1 WHERE a LIKE 'it''s%'"},
    {"like_in_literal", u"SELECT 'LIKE ''*''' FROM t", u"SELECT 'LIKE ''*''' FROM t"},
    {"quoted_name", u"SELECT \"TOP\", \"[x]\" FROM t", u"SELECT \"TOP\", \"[x]\" FROM t"},
    {"like_joined_with_parameter", u"SELECT a FROM p WHERE Title LIKE '*' || ? || '*' AND b = '*'",
     u"SELECT a FROM p WHERE Title LIKE '%' || ? || '%' AND b = '*'"},
    {"like_joined_in_brackets", u"SELECT a FROM p WHERE Title LIKE ('*' || :t || p.[x] || '*') OR c = '*'",
     u"SELECT a FROM p WHERE Title LIKE ('%' || :t || p.\"x\" || '%') OR c = '*'"},
    {"like_escape_kept", u"SELECT a FROM p WHERE a LIKE ?1 || '*' ESCAPE '*'",
     u"SELECT a FROM p WHERE a LIKE ?1 || '%' ESCAPE '*'"},
    {"like_call_arguments_kept", u"SELECT a FROM p WHERE a LIKE upper('*') || '*'",
     u"SELECT a FROM p WHERE a LIKE upper('*') || '%'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TranslateSqlTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest wants these names unique and made of letters, digits and
                             // underscores, so a new row's name must be too.
                             return std::string(info.param.name);
                         });

TEST(SqlDialectTest, RowidColumnOnlyForPlainSelects) {
    EXPECT_EQ(AddRowidColumn(u"SELECT * FROM t WHERE 1=0").value(), u"SELECT * , _rowid_ FROM t WHERE 1=0");
    // The FROM and DISTINCT inside brackets belong to subqueries: they neither take the column nor
    // rule the statement out.
    EXPECT_EQ(AddRowidColumn(u"select a, (select max(x) from u) from t where b in (select distinct b from u)")
                  .value(),
              u"select a, (select max(x) from u) , _rowid_ from t where b in (select distinct b from u)");
    // A distinct, grouped or united row has no single source row; the others are not one statement
    // that starts with SELECT and has a FROM.
    for (const char16_t* sql :
         {u"SELECT DISTINCT a FROM t", u"SELECT a FROM t GROUP BY a",
          u"SELECT a FROM t UNION SELECT b FROM u", u"INSERT INTO t VALUES (1)", u"SELECT 1; SELECT 2",
          u"SELECT 1", u"WITH x AS (SELECT 1) SELECT * FROM x"}) {
        EXPECT_FALSE(AddRowidColumn(sql).has_value()) << base::Utf16ToUtf8(sql);
    }
}

TEST(SqlDialectTest, TranslatedStatementsRunOnTheEngine) {
    Connection c;
    c.CreateDatabase(u":memory:", u"");
    c.Execute(u"CREATE TABLE [价 格] ([Title] TEXT, n INTEGER)");
    // The bare star as fourth title lets the queries below tell a wildcard from a character.
    c.Execute(u"INSERT INTO [价 格] VALUES ('钢筋', 1), ('水泥', 2), ('钢板', 3), ('*', 4)");
    EXPECT_EQ(c.ExecuteScalar(u"SELECT TOP 1 n FROM [价 格] ORDER BY n DESC").AsLong(), 4);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT count(*) FROM [价 格] WHERE Title LIKE '钢*'").AsLong(), 2);
    EXPECT_EQ(c.ExecuteScalar(u"SELECT n FROM [价 格] WHERE Title = '*'").AsLong(), 4);
    EXPECT_EQ(c.OpenRecordset(u"SELECT TOP 2 * FROM [价 格]").RecordCount(), 2);
    // The title search: the searched text is a bound value, its "*" stays a character.
    EXPECT_EQ(
        c.ExecuteScalar(u"SELECT count(*) FROM [价 格] WHERE Title LIKE '*' || ? || '*'", {u"钢"}).AsLong(),
        2);
    // The pattern becomes %*% and matches the fourth title alone; if the bound value were
    // translated too, all four rows would match.
    EXPECT_EQ(
        c.ExecuteScalar(u"SELECT count(*) FROM [价 格] WHERE Title LIKE '*' || ? || '*'", {u"*"}).AsLong(),
        1);
}

} // namespace
