/*
 * These tests cover the SQL functions, the aggregate and the collation that the program adds to
 * its database engine. One test calls a callback object directly with a fake that records what it
 * is given. The others go through real SQL on a connection, which must have passed through
 * AddSqlExtensions before a statement names an extension. The last test loads the sample prices
 * from a script and checks both the data and the kinds of query made on it.
 */
#include <gmock/gmock.h>

#include "app/core/SqlExtensions.h"
#include "app/core/cMyAggFunc.h"
#include "app/core/cMyCollations.h"
#include "app/core/cMyFunctions.h"
#include "app/core/tests/CoreFixture.h"
#include "platform/base/ErrorInfo.h"

namespace ferlan {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Arguments and result of one call, without an engine.
class FakeUdf : public db::UDF {
public:
    explicit FakeUdf(std::vector<db::Value> args) : args_(std::move(args)) {}
    int ParamCount() const override { return static_cast<int>(args_.size()); }
    int ArgType(int i) const override { return static_cast<int>(Arg(i).Type()); }
    double ArgDouble(int i) const override { return Arg(i).AsDouble(); }
    int64_t ArgLong(int i) const override { return Arg(i).AsLong(); }
    std::u16string ArgText(int i) const override { return Arg(i).AsText(); }
    db::Value ArgValue(int i) const override { return Arg(i); }
    void SetResultDouble(double v) override { result = v; }
    void SetResultText(const std::u16string& v) override { result = v; }
    void SetResultLong(int32_t v) override { result = static_cast<long long>(v); }
    void SetResultValue(const db::Value& v) override { result = v; }
    void SetResultError(const std::u16string& m) override { error = m; }
    void SetResultCode(int c) override { code = c; }
    // These three start as null, empty and 0, so a test can tell a callback that reported nothing
    // from one that set a result, an error or a code.
    db::Value result;
    std::u16string error;
    int code = 0;

private:
    // Arguments count from 1: with two of them, 1 reads args_[0] and 2 reads args_[1], while 0 or
    // 3 gives an empty value instead of reading past the vector.
    db::Value Arg(int i) const {
        return i >= 1 && i <= ParamCount() ? args_[static_cast<std::size_t>(i - 1)] : db::Value();
    }
    std::vector<db::Value> args_;
};

TEST(SqlCallbacksTest, StrReverseReversesUtf16Units) {
    cMyFunctions f;
    // A character outside the basic plane is two units; they are reversed one by one.
    const std::u16string text = u"a\U0001F600中";
    // The text has four units: a, D83D, DE00 and 中. Reversed they are 中, DE00, D83D, a, so the
    // pair ends up in the wrong order for a valid character, and the expected string is built from
    // single units.
    FakeUdf udf({text});
    f.Callback(1, 1, udf);
    EXPECT_EQ(udf.result.AsText(), (std::u16string{u'中', text[2], text[1], u'a'}));
    FakeUdf null({db::Value()});
    f.Callback(1, 1, null);
    // A null argument is answered through SetResultCode, and the result stays null.
    EXPECT_EQ(null.code, 1);
    EXPECT_TRUE(null.result.IsNull());
    // An index the object does not define sets nothing.
    FakeUdf other({1.0});
    f.Callback(2, 1, other);
    EXPECT_TRUE(other.result.IsNull());
    EXPECT_TRUE(other.error.empty());
}

// Each test gets a new in-memory database, so rows added in one test do not change the counts in
// another.
class SqlExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        conn_ = db::Factory().NewConnection();
        conn_.CreateDatabase(u":memory:", u"");
        // The extensions belong to this connection, so they are added before any test statement is
        // run on it.
        AddSqlExtensions(conn_);
        conn_.Execute(u"CREATE TABLE t (g integer, v)");
        // Five rows in one group, two of them NULL. Column v has no declared type, so it can hold
        // text, whole numbers and fractions side by side.
        conn_.Execute(u"INSERT INTO t VALUES (1, 'a'), (1, NULL), (1, 3), (1, NULL), (1, 4.5)");
    }
    // Collects the first field of every row in the order the query returns them. Everything is
    // read as text, which is why counts are compared with strings such as "3".
    std::vector<std::u16string> Column(const std::u16string& sql) {
        std::vector<std::u16string> out;
        for (db::Recordset rs = conn_.OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            out.push_back(rs.Item(0).Value().AsText());
        return out;
    }
    db::Connection conn_;
};

TEST_F(SqlExtensionsTest, AddSomething) {
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT AddSomething(1.5, 2)").AsDouble(), 3.5);
    // The first value is bound as text and still counts as the number 1, so the sum is 3.
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT AddSomething(?, ?)", {u"1", 2}).AsDouble(), 3.0);
    try {
        conn_.ExecuteScalar(u"SELECT AddSomething(1)");
        // Reached only when the call with one argument does not throw. The function's own message
        // may be wrapped in further text by the engine, so the handler looks for it as a part of
        // the description.
        FAIL() << "one argument accepted";
    } catch (const base::ErrorInfo& e) {
        EXPECT_THAT(base::Utf16ToUtf8(e.Description()), HasSubstr("AddSomething: we need two parameters!"));
    }
}

TEST_F(SqlExtensionsTest, StrReverse) {
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT StrReverse('abc')").AsText(), u"cba");
    // Each of these characters is a single UTF-16 unit, so reversing units also reverses the
    // characters.
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT StrReverse(?)", {u"重庆市"}).AsText(), u"市庆重");
    EXPECT_TRUE(conn_.ExecuteScalar(u"SELECT StrReverse(NULL)").IsNull());
}

TEST_F(SqlExtensionsTest, MyCount) {
    // With an argument, rows where it is NULL are passed over, leaving 'a', 3 and 4.5. Without
    // one, all five rows count.
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT MyCount(v) FROM t").AsLong(), 3);
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT MyCount() FROM t").AsLong(), 5);
    // No row has g=2 yet, and the aggregate must still answer 0 rather than NULL.
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT MyCount(v) FROM t WHERE g=2").AsLong(), 0);
    // The counter starts again for every group and every statement.
    conn_.Execute(u"INSERT INTO t VALUES (2, 1), (2, 2)");
    // A counter carried over from the first group would give 5 for the second one instead of 2.
    EXPECT_THAT(Column(u"SELECT MyCount(v) FROM t GROUP BY g ORDER BY g"), ElementsAre(u"3", u"2"));
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT MyCount() FROM t").AsLong(), 7);
}

TEST_F(SqlExtensionsTest, PinYinOrdersByReading) {
    conn_.Execute(u"CREATE TABLE a (Area text)");
    for (const char16_t* area : {u"重庆", u"安徽", u"北京"})
        conn_.Execute(u"INSERT INTO a VALUES (?)", {area});
    // Order by code point would put 北京 (U+5317) before 安徽 (U+5B89), so this result can't come from
    // a plain comparison. The rows were not inserted in this order either.
    EXPECT_THAT(Column(u"SELECT Area FROM a ORDER BY Area Collate PinYin"),
                ElementsAre(u"安徽", u"北京", u"重庆"));
    EXPECT_THAT(Column(u"SELECT Area FROM a ORDER BY Area Collate PinYin DESC"),
                ElementsAre(u"重庆", u"北京", u"安徽"));
    // Case is ignored.
    EXPECT_EQ(conn_.ExecuteScalar(u"SELECT 'abc' = 'ABC' COLLATE PinYin").AsLong(), 1);
}

// The shipped sample prices: several periods and areas, area-less rows, and
// the area list of the price dialog in pinyin order.
TEST(InfoPricesTest, SamplePricesServeTheLookups) {
    // This is a separate connection, so it needs the extensions added again before its query can
    // use PinYin.
    db::Connection prices = test::DatabaseFromSql("infoprices.sql");
    AddSqlExtensions(prices);
    std::vector<std::u16string> areas;
    for (db::Recordset rs = prices.OpenRecordset(
             u"SELECT DISTINCT Area FROM Prices WHERE LENGTH(Area)>0 ORDER BY Area Collate PinYin");
         !rs.Eof(); rs.MoveNext())
        areas.push_back(rs.Item(0).Value().AsText());
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_GE(areas.size(), 3u);
    EXPECT_EQ(areas[0], u"安徽");
    EXPECT_EQ(areas[1], u"北京");
    EXPECT_GE(prices.ExecuteScalar(u"SELECT COUNT(DISTINCT Period) FROM Prices").AsLong(), 3);
    EXPECT_GE(prices.ExecuteScalar(u"SELECT COUNT(DISTINCT DH) FROM Prices").AsLong(), 200);
    EXPECT_GT(prices.ExecuteScalar(u"SELECT COUNT(*) FROM Prices WHERE LENGTH(Area)=0").AsLong(), 0);
    // Counts the rows that break the price rule, a minimum above 0 and a maximum not below it, so
    // 0 means that none do.
    EXPECT_EQ(
        prices.ExecuteScalar(u"SELECT COUNT(*) FROM Prices WHERE MinPrice<=0 OR MaxPrice<MinPrice").AsLong(),
        0);
    // A code priced both in an area and without area.
    EXPECT_GT(
        prices
            .ExecuteScalar(u"SELECT COUNT(*) FROM Prices a JOIN Prices b ON a.DH=b.DH AND a.Period=b.Period "
                           u"WHERE LENGTH(a.Area)>0 AND LENGTH(b.Area)=0")
            .AsLong(),
        0);
    // A search text with quotes, percent sign and semicolon is matched as it is.
    const std::u16string odd = u"钢'\"%;筋";
    prices.Execute(u"INSERT INTO Prices VALUES ('2026年01月', '', 1, ?, 't', '', 1, 2)", {odd});
    EXPECT_EQ(prices.ExecuteScalar(u"SELECT COUNT(*) FROM Prices WHERE Title=?", {odd}).AsLong(), 1);
    // INSTR looks for the text literally, whereas LIKE would take the percent sign as a wildcard.
    // The piece starts at the second character of the title, so INSTR gives 2.
    EXPECT_EQ(
        prices.ExecuteScalar(u"SELECT COUNT(*) FROM Prices WHERE INSTR(Title, ?)>0", {u"'\"%;"}).AsLong(), 1);
}

} // namespace
} // namespace ferlan
