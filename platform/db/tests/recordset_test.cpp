/*
 * Checks the recordset as a set of rows held in memory with a cursor over them. Field changes and
 * added rows stay pending until Update writes them to the table together, or CancelUpdate drops
 * them. What reached the table is read back by separate queries on the connection, not from the
 * recordset that wrote it. The last test covers the conversions of Value, which carries every
 * field.
 */
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/tests/TempFolder.h"

using namespace db;
using dbtest::ErrorNumberOf;

namespace {

// The test framework builds a new fixture object for each test, so each one starts from a fresh
// in-memory database with just the rows K1 and K2.
class RecordsetTest : public testing::Test {
protected:
    void SetUp() override {
        c_.CreateDatabase(u":memory:", u"");
        // The columns differ on purpose: CCKey and SortedNo have no default and start as NULL in
        // an added row, while BackcolorBK starts as -1. CCName refuses NULL, which the failed
        // update relies on.
        c_.Execute(
            u"CREATE TABLE CCMain (CCKey TEXT, CCName TEXT NOT NULL DEFAULT '', SortedNo INTEGER, "
            u"Hidden REAL DEFAULT 0, BackcolorBK INTEGER NOT NULL DEFAULT -1, Pic BLOB);"
            u"INSERT INTO CCMain (CCKey, CCName, SortedNo) VALUES ('K1', '一标', 1), ('K2', '二标', 2);");
    }
    Connection c_;
};

TEST_F(RecordsetTest, ReadsRowsAndFieldsInOrder) {
    Recordset rs = c_.OpenRecordset(u"SELECT CCKey, CCName AS Name, SortedNo FROM CCMain ORDER BY SortedNo");
    EXPECT_EQ(rs.RecordCount(), 2);
    std::vector<std::u16string> names;
    for (Field f : rs.Fields())
        names.push_back(f.Name());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"CCKey", u"Name", u"SortedNo"}));
    std::vector<std::u16string> seen;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The field is called Name in the query and is found as "name", so the lookup ignores
        // case.
        seen.push_back(rs[u"name"].Value().AsText() + u"/" + rs.Item(0).Value().AsText());
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"一标/K1", u"二标/K2"}));
    // The loop has left the cursor past the last row. The field can still be found, but it has no
    // value to read until MoveFirst.
    EXPECT_EQ(ErrorNumberOf([&] { rs.Item(0).Value(); }), Err::NoCurrentRow);
    rs.MoveFirst();
    EXPECT_EQ(rs[u"SortedNo"].Value().AsLong(), 1);
    EXPECT_EQ(ErrorNumberOf([&] { rs.Item(u"Nope"); }), Err::UnknownField);
    EXPECT_EQ(ErrorNumberOf([&] { rs.Item(3); }), Err::UnknownField);

    // Positions in ORDER BY name the selected columns; the written row is the one read.
    Recordset byPosition = c_.OpenRecordset(u"SELECT CCName, SortedNo FROM CCMain ORDER BY 2 DESC");
    EXPECT_TRUE(byPosition.Updatable());
    EXPECT_EQ(byPosition[0].Value().AsText(), u"二标");
    byPosition[0].SetValue(u"末标");
    byPosition.Update();
    // CCKey was not among the selected columns, yet the change reached the right row: the
    // recordset can find a row again without its key being a field.
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT CCName FROM CCMain WHERE CCKey='K2'").AsText(), u"末标");

    Recordset none = c_.OpenRecordset(u"SELECT * FROM CCMain WHERE 1=0");
    EXPECT_TRUE(none.Eof());
    EXPECT_EQ(none.RecordCount(), 0);
    // A query without rows still knows its columns, so AddNew has fields to fill.
    EXPECT_EQ(none.Fields().Count(), 6);
    // Moving in an empty recordset is no error; it stays at both ends at once.
    none.MoveLast();
    EXPECT_TRUE(none.Eof());
    EXPECT_TRUE(none.Bof());
}

TEST_F(RecordsetTest, AddNewTakesDefaultsAndUpdateWritesAddedAndChangedRows) {
    Recordset rs = c_.OpenRecordset(u"SELECT * FROM CCMain WHERE CCKey = ?", {u"K1"});
    ASSERT_TRUE(rs.Updatable());
    EXPECT_EQ(rs.TableName(), u"CCMain");
    rs[u"CCName"].SetValue(u"改名 'x'");
    // The cursor moves to the new row, so the same field names now read that row. The change to K1
    // stays pending, and the added row counts at once, before anything is written.
    rs.AddNew();
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs[u"CCName"].Value(), Value(u""));
    EXPECT_EQ(rs[u"Hidden"].Value().AsDouble(), 0.0);
    EXPECT_EQ(rs[u"BackcolorBK"].Value().AsLong(), -1);
    EXPECT_TRUE(rs[u"CCKey"].Value().IsNull());
    rs[u"CCKey"].SetValue(u"K3");
    rs[u"Pic"].SetValue(Blob{1, 2, 3});
    rs.AddNew(); // a row of defaults only
    rs.Update();

    EXPECT_EQ(c_.ExecuteScalar(u"SELECT CCName FROM CCMain WHERE CCKey='K1'").AsText(), u"改名 'x'");
    // The two rows of the fixture, K3 and the row of defaults make 4.
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 4);
    Recordset k3 = c_.OpenRecordset(u"SELECT * FROM CCMain WHERE CCKey='K3'");
    ASSERT_EQ(k3.RecordCount(), 1);
    EXPECT_EQ(k3[u"Pic"].BlobSize(), 3u);
    EXPECT_EQ(k3[u"Pic"].Value().AsBlob(), (Blob{1, 2, 3}));
    EXPECT_EQ(k3[u"BackcolorBK"].Value().AsLong(), -1);
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain WHERE CCKey IS NULL AND CCName = ''").AsLong(),
              1);

    // A second Update writes nothing again; a later change of a written added row is an UPDATE.
    rs.Update();
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 4);
    rs.MoveFirst();
    // The rows stand in the order K1, K3, defaults, so one step from the first reaches K3.
    rs.MoveNext();
    rs[u"SortedNo"].SetValue(3);
    rs.Update();
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT SortedNo FROM CCMain WHERE CCKey='K3'").AsLong(), 3);
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 4);
}

TEST_F(RecordsetTest, WrittenRowsShowWhatTheTableStored) {
    c_.Execute(u"CREATE TABLE r (id INTEGER PRIMARY KEY, made TEXT DEFAULT (upper('x')), n REAL DEFAULT 0)");
    Recordset rs = c_.OpenRecordset(u"SELECT * FROM r");
    rs.AddNew();
    EXPECT_EQ(rs[u"made"].Value(), Value(u"X")) << "an expression default is evaluated";
    rs[u"n"].SetValue(u"2.5");
    rs.AddNew();
    // The ids are not known until the table assigns them. Update has to bring the stored rows back
    // into the recordset, or id would still read as it did before the insert.
    rs.Update();
    rs.MoveFirst();
    EXPECT_EQ(rs[u"id"].Value().AsLong(), 1);
    EXPECT_EQ(rs[u"n"].Value(), Value(2.5)) << "the column's affinity made the text a number";
    rs.MoveNext();
    EXPECT_EQ(rs[u"id"].Value().AsLong(), 2);
}

TEST_F(RecordsetTest, FailedUpdateWritesNothingAndKeepsThePendingRows) {
    Recordset rs = c_.OpenRecordset(u"SELECT * FROM CCMain");
    rs[u"CCName"].SetValue(u"first");
    // The change to K1 is valid and the added row is not. When the insert fails, the change to K1
    // must be undone too, so the table keeps its old name and its two rows.
    rs.AddNew();
    rs[u"CCName"].SetValue(Value()); // NOT NULL column
    EXPECT_EQ(ErrorNumberOf([&] { rs.Update(); }), Err::Constraint);
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT CCName FROM CCMain WHERE CCKey='K1'").AsText(), u"一标");
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 2);
    // The cursor is still on the added row. Mending that one field is enough, because the change
    // to K1 is also still pending and goes out with the next Update.
    rs[u"CCName"].SetValue(u"fixed");
    rs.Update();
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT CCName FROM CCMain WHERE CCKey='K1'").AsText(), u"first");
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 3);
}

TEST_F(RecordsetTest, UpdateJoinsTheCallersTransaction) {
    c_.BeginTrans();
    Recordset rs = c_.OpenRecordset(u"SELECT * FROM CCMain WHERE 1=0");
    rs.AddNew();
    rs[u"CCKey"].SetValue(u"K9");
    rs.Update();
    // Update must not commit by itself while the caller has a transaction open, or K9 would
    // survive this rollback.
    c_.RollbackTrans();
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 2);
}

// None of these rows can be traced back to a single stored row. They may be changed and added to
// in memory, but Update is refused and the rows remain.
TEST_F(RecordsetTest, RowsNotFromOneTableStayInTheRecordset) {
    struct Case {
        const char* what;
        const char16_t* sql;
    } cases[] = {
        {"aggregate", u"SELECT count(*) AS n, TOTAL(SortedNo) AS s FROM CCMain"},
        {"distinct", u"SELECT DISTINCT CCName FROM CCMain"},
        {"join", u"SELECT a.CCKey, b.CCName FROM CCMain a, CCMain b WHERE a.CCKey = b.CCKey"},
        {"expression", u"SELECT CCName || '!' AS x FROM CCMain"},
    };
    for (const Case& k : cases) {
        Recordset rs = c_.OpenRecordset(k.sql);
        EXPECT_FALSE(rs.Updatable()) << k.what;
        int before = rs.RecordCount();
        rs.AddNew();
        rs.Item(0).SetValue(u"extra");
        EXPECT_EQ(rs.RecordCount(), before + 1) << k.what;
        // With two columns, the last field was not set and must be NULL, as there is no table to
        // take defaults from. With one column, the last field is the one just set, so the check is
        // let through.
        EXPECT_TRUE(rs.Item(rs.Fields().Count() - 1).Value().IsNull() || rs.Fields().Count() == 1) << k.what;
        EXPECT_EQ(ErrorNumberOf([&] { rs.Update(); }), Err::NotUpdatable) << k.what;
        rs.MoveFirst();
        EXPECT_FALSE(rs.Eof());
    }
    Recordset totals = c_.OpenRecordset(u"SELECT TOTAL(SortedNo) AS s FROM CCMain WHERE 1=0");
    // An aggregate gives one row even when nothing matches, and TOTAL gives 0.0 there, where SUM
    // would give NULL.
    EXPECT_EQ(totals[u"s"].Value().AsDouble(), 0.0);
}

TEST_F(RecordsetTest, CancelUpdateDropsPendingChanges) {
    Recordset rs = c_.OpenRecordset(u"SELECT * FROM CCMain ORDER BY SortedNo");
    rs[u"CCName"].SetValue(u"temp");
    rs.AddNew();
    // Both pending changes go, including the one on the first row, which the cursor had already
    // left. The Update below then finds nothing to write.
    rs.CancelUpdate();
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.MoveFirst();
    EXPECT_EQ(rs[u"CCName"].Value().AsText(), u"一标");
    rs.Update();
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT count(*) FROM CCMain").AsLong(), 2);
}

TEST(ValueTest, ConvertsBetweenKinds) {
    EXPECT_EQ(Value(2.5).AsText(), u"2.5");
    EXPECT_EQ(Value(7).AsText(), u"7");
    EXPECT_EQ(Value(u" 12.5 ").AsDouble(), 12.5);
    EXPECT_EQ(Value().AsDouble(), 0.0);
    EXPECT_EQ(Value(u"").AsLong(), 0);
    EXPECT_EQ(Value(2.5).AsLong(), 2); // halves to even
    EXPECT_EQ(Value(3.5).AsLong(), 4);
    EXPECT_EQ(Value().AsText(), u"");
    // NULL reads as 0, but text that is not a number is an error and never quietly becomes 0.
    EXPECT_EQ(ErrorNumberOf([] { Value(u"abc").AsDouble(); }), base::Err::TypeMismatch);
    // The size of a text is counted in UTF-8 bytes: this single character takes three.
    EXPECT_EQ(Value(u"中").BlobSize(), 3u);
    EXPECT_EQ(Value(Blob{}).BlobSize(), 0u);
}

} // namespace
