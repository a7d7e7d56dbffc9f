/*
 * Follows prepared statements from binding through running and stepping to reading rows, one at a
 * time or in bulk into a RowBuffer. Every test builds its own in-memory database, so none depends
 * on another. Parameters are numbered from 1 but columns from 0, which is why Bind(1) and
 * Column(0) stand side by side here.
 */
#include "platform/db/PreparedStatement.h"

#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"
#include "platform/db/tests/TempFolder.h"

using namespace db;
using dbtest::ErrorNumberOf;

namespace {

// An in-memory database lasts only while something holds it open, so the open connection itself is
// handed back, with table t still empty.
Connection MemoryWithTable() {
    Connection c = Factory().NewConnection();
    c.CreateDatabase(u":memory:", u"");
    c.Execute(u"CREATE TABLE t (k TEXT, v REAL)");
    return c;
}

// One statement serves many rows: the bindings are replaced value by value,
// a value not bound again stays, and a query can be stepped through and run again.
TEST(PreparedStatementTest, RunsManyTimesWithNewBindings) {
    Connection c = MemoryWithTable();
    PreparedStatement insert = c.PrepareStatement(u"INSERT INTO [t] (k, v) VALUES (?, ?)");
    EXPECT_EQ(insert.ParameterCount(), 2);
    // The quote, the semicolon and the comment mark would break the SQL if pasted into it. Bound
    // as a value, the text must come back unchanged below.
    const std::u16string tricky = u"O'Brien; DROP TABLE t; --";
    EXPECT_EQ(insert.Execute({tricky, 1.5}), 1);
    insert.Bind(2, 2.5); // k stays bound
    EXPECT_EQ(insert.Execute(), 1);
    insert.Bind(1, u"b");
    // An empty Value binds NULL, so the third row is ('b', NULL), the one counted at the end of
    // the test.
    insert.Bind(2, Value());
    EXPECT_EQ(insert.Execute(), 1);

    // TOP is not SQLite syntax, so this also shows that PrepareStatement accepts it. The pattern
    // matches the two rows holding the tricky text and leaves out 'b', so each run gives two rows
    // and then false.
    PreparedStatement select = c.PrepareStatement(u"SELECT TOP 5 k, v FROM t WHERE k LIKE ? ORDER BY rowid");
    select.Bind(1, u"O%");
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.Column(0).AsText(), tricky);
        EXPECT_EQ(select.Column(1).AsDouble(), 1.5);
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.Column(1).AsDouble(), 2.5);
        EXPECT_FALSE(select.Step()); // the next Step starts again
    }
    EXPECT_EQ(c.ExecuteScalar(u"SELECT COUNT(*) FROM t WHERE k='b' AND v IS NULL").AsLong(), 1);
}

TEST(PreparedStatementTest, MistakesAreReportedAndTheStatementStaysUsable) {
    Connection c = MemoryWithTable();
    EXPECT_EQ(ErrorNumberOf([&] { c.PrepareStatement(u"SELECT 1; SELECT 2"); }),
              base::Err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([&] { c.PrepareStatement(u" -- nothing\n"); }), base::Err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([&] { c.PrepareStatement(u"SELECT * FROM missing"); }), Err::Sql);
    EXPECT_NO_THROW(c.PrepareStatement(u"SELECT 1;  -- a comment may follow"));

    c.Execute(u"CREATE TABLE u (k TEXT UNIQUE)");
    PreparedStatement insert = c.PrepareStatement(u"INSERT INTO u VALUES (?)");
    // The statement has one parameter: position 2 does not exist, and a list of two values does
    // not fit.
    EXPECT_EQ(ErrorNumberOf([&] { insert.Bind(2, 1); }), base::Err::SubscriptOutOfRange);
    EXPECT_EQ(ErrorNumberOf([&] { insert.Execute({1, 2}); }), base::Err::InvalidProcedureCall);
    insert.Execute({u"a"});
    EXPECT_EQ(ErrorNumberOf([&] { insert.Execute({u"a"}); }), Err::Constraint);
    // The same statement has just failed on the duplicate 'a'. That failure must leave it ready to
    // run again with a new value.
    EXPECT_EQ(insert.Execute({u"b"}), 1);
    EXPECT_EQ(ErrorNumberOf([&] { insert.Column(0); }), Err::NoCurrentRow);

    PreparedStatement none;
    EXPECT_EQ(ErrorNumberOf([&] { none.Step(); }), Err::NotOpen);
    Connection closed;
    EXPECT_EQ(ErrorNumberOf([&] { closed.PrepareStatement(u"SELECT 1"); }), Err::NotOpen);
}

// The statement keeps the database alive after the last connection went.
TEST(PreparedStatementTest, OutlivesItsConnection) {
    // Declared outside the block so that the connection is gone before the first Step.
    PreparedStatement select;
    {
        Connection c = MemoryWithTable();
        c.Execute(u"INSERT INTO t VALUES ('a', 1)");
        select = c.PrepareStatement(u"SELECT v FROM t");
    }
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.Column(0).AsDouble(), 1);
}

} // namespace

namespace {

// Rows stepped into a buffer, a few at a time, read back field for field as
// Column reads them: every storage class, empty text and blob, texts beyond
// one byte a character; a buffer takes only rows of its statement's columns.
TEST(PreparedStatementTest, RowsSteppedIntoABufferReadAsTheColumns) {
    Connection c = Factory().NewConnection();
    c.CreateDatabase(u":memory:", u"");
    c.Execute(u"CREATE TABLE r (a, b, c)");
    // The columns have no declared type, so each value keeps its own storage class and '12.50'
    // stays text. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through
    // REAL would show. The last text needs two UTF-16 units for its single character.
    c.Execute(u"INSERT INTO r VALUES (1, 2.5, '钢轨'), (NULL, '', x''), (-7, x'00ff', 'O''Brien'), "
              u"(9007199254740993, 1e300, NULL), ('12.50', -0.0, '𝄞')");
    PreparedStatement plain = c.PrepareStatement(u"SELECT a, b, c FROM r ORDER BY rowid");
    std::vector<std::vector<Value>> expected;
    while (plain.Step())
        expected.push_back({plain.Column(0), plain.Column(1), plain.Column(2)});
    ASSERT_EQ(expected.size(), 5u);

    PreparedStatement rows = c.PrepareStatement(u"SELECT a, b, c FROM r ORDER BY rowid");
    RowBuffer buffer;
    // StepInto adds to what the buffer already holds and returns true when it stops at the row
    // limit. With five rows and a limit of 2 the buffer grows to 2, 4 and 5, and the third call
    // returns false because the rows ran out.
    EXPECT_TRUE(rows.StepInto(buffer, 2));
    EXPECT_EQ(buffer.Rows(), 2);
    EXPECT_TRUE(rows.StepInto(buffer, 2));
    EXPECT_FALSE(rows.StepInto(buffer, 2));
    ASSERT_EQ(buffer.Rows(), 5);
    EXPECT_EQ(buffer.Columns(), 3);
    for (int r = 0; r < 5; ++r)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(buffer.Field(r, f), expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)])
                << "row " << r << " field " << f;

    PreparedStatement other = c.PrepareStatement(u"SELECT a FROM r");
    EXPECT_EQ(ErrorNumberOf([&] { other.StepInto(buffer, 1); }), base::Err::InvalidProcedureCall);
    buffer.Clear();
    // Once cleared, the buffer takes rows of another width. All five rows arrive, so the refused
    // call above cost the statement none of them.
    EXPECT_FALSE(other.StepInto(buffer, 10));
    EXPECT_EQ(buffer.Rows(), 5);
    EXPECT_EQ(buffer.Columns(), 1);
}

} // namespace
