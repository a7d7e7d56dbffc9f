/*
 * Registers callback objects on an in-memory database and calls them from SQL: scalar functions,
 * an aggregate and a collation. An object lists its names in DefinedNames, and its callbacks read
 * arguments through UDF, counted from 1, and set the result there. The fixture registers one
 * object of each kind before every test, so the tests share no state.
 */
#include "platform/db/Callbacks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Factory.h"
#include "platform/db/tests/TempFolder.h"

using namespace db;
using dbtest::ErrorNumberOf;

namespace {

// Small callback objects in the shape the application writes them.
class Functions : public iFunction {
public:
    // A name's place in this list is the index Callback receives: Plus is 0, Rev 1 and Fails 2.
    // Changing the order means changing the cases below.
    std::u16string DefinedNames() override { return u"Plus, Rev, Fails"; }
    void Callback(int index, int count, UDF& udf) override {
        switch (index) {
        case 0:
            if (count == 2) {
                udf.SetResultDouble(udf.ArgDouble(2) + udf.ArgDouble(1));
            } else {
                udf.SetResultError(u"Plus: we need two parameters!");
            }
            break;
        case 1:
            // A NULL argument comes this way, and the query then gives NULL back.
            if (udf.ArgType(1) == 5) {
                udf.SetResultCode(1);
            } else {
                std::u16string t = udf.ArgText(1);
                std::reverse(t.begin(), t.end());
                udf.SetResultText(t);
            }
            break;
        case 2:
            // The exception must not escape through the engine: the caller sees Err::Sql with this
            // text.
            throw base::ErrorInfo(5, u"thrown inside");
        default:
            break;
        }
    }
};

class Counter : public IAggregateFunction {
public:
    std::u16string DefinedNames() override { return u"Counted"; }
    void CallbackStep(int, int count, UDF& udf) override {
        // The count is tested first because Counted() has no argument to look at; it counts every
        // row. Counted(v) skips NULLs, so the values 1, NULL, 2 and 3 of group 1 give 3.
        if (count <= 0 || udf.ArgType(1) != 5)
            ++n_;
    }
    void CallbackFinal(int, UDF& udf) override {
        udf.SetResultLong(n_);
        // The one registered object serves all groups and queries. Without this reset group 2,
        // which holds only NULLs, would report the 3 of group 1 instead of 0.
        n_ = 0;
    }

private:
    int32_t n_ = 0;
};

class Pinyin : public ICollation {
public:
    Pinyin() : locale_(comparer_.MakeLocale(2052, 0)) {}
    std::u16string DefinedNames() override { return u"Py"; }
    // Texts that differ only in case compare as equal here, so the collation treats them as the
    // same value.
    int CallbackCollate(int, const std::u16string& a, const std::u16string& b) override {
        return comparer_.CompareText(a, b, IgnoreCase, locale_);
    }

private:
    // Must stay declared before locale_: members are built in this order, and the constructor
    // makes the locale with the comparer.
    StringComparer comparer_ = Factory().NewStringComparer();
    Locale locale_;
};

class UserFunctionsTest : public testing::Test {
protected:
    void SetUp() override {
        c_.CreateDatabase(u":memory:", u"");
        c_.AddUserFunctions(std::make_shared<Functions>());
        c_.AddUserAggregates(std::make_shared<Counter>());
        c_.AddUserCollations(std::make_shared<Pinyin>());
    }
    Connection c_;
};

TEST_F(UserFunctionsTest, FunctionsGetTheirArgumentsAndSetResults) {
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT Plus(1.5, 2)").AsDouble(), 3.5);
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT Rev(?)", {u"abc"}).AsText(), u"cba");
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT Rev('安徽北京')").AsText(), u"京北徽安");
    EXPECT_TRUE(c_.ExecuteScalar(u"SELECT Rev(NULL)").IsNull());
    std::u16string text;
    // The wrong argument count is found by the callback, not by the engine, so the message is the
    // callback's own.
    EXPECT_EQ(ErrorNumberOf([&] { c_.ExecuteScalar(u"SELECT Plus(1)"); }, &text), Err::Sql);
    EXPECT_EQ(text, u"Plus: we need two parameters!");
    EXPECT_EQ(ErrorNumberOf([&] { c_.ExecuteScalar(u"SELECT Fails()"); }, &text), Err::Sql);
    EXPECT_EQ(text, u"thrown inside");
}

TEST_F(UserFunctionsTest, AggregateCountsEveryGroupAndStartsAgain) {
    c_.Execute(u"CREATE TABLE t (g, v); INSERT INTO t VALUES (1, 1), (1, NULL), (1, 2), (2, NULL), (1, 3), "
               u"(2, NULL)");
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT Counted(v) FROM t WHERE g = 1").AsLong(), 3);
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT Counted() FROM t").AsLong(), 6);
    // No row matches and no step runs, yet the query must still give 0 rather than NULL.
    EXPECT_EQ(c_.ExecuteScalar(u"SELECT Counted(v) FROM t WHERE 1 = 0").AsLong(), 0);
    Recordset rs = c_.OpenRecordset(u"SELECT g, Counted(v) AS n FROM t GROUP BY g ORDER BY g");
    EXPECT_EQ(rs[u"n"].Value().AsLong(), 3);
    rs.MoveNext();
    EXPECT_EQ(rs[u"n"].Value().AsLong(), 0);
}

TEST_F(UserFunctionsTest, CollationOrdersAreasByPinyin) {
    c_.Execute(u"CREATE TABLE Prices (Area TEXT); INSERT INTO Prices VALUES ('重庆'), ('安徽'), ('北京'), "
               u"(''), ('重庆')");
    // Of the five rows the empty one is filtered out and the repeated one merged, which leaves
    // three.
    Recordset rs =
        c_.OpenRecordset(u"SELECT DISTINCT Area FROM Prices WHERE LENGTH(Area)>0 ORDER BY Area Collate Py");
    std::vector<std::u16string> areas;
    for (; !rs.Eof(); rs.MoveNext())
        areas.push_back(rs[0].Value().AsText());
    EXPECT_EQ(areas, (std::vector<std::u16string>{u"安徽", u"北京", u"重庆"}));
}

TEST_F(UserFunctionsTest, RegistrationsBelongToTheirConnection) {
    Connection other;
    other.CreateDatabase(u":memory:", u"");
    EXPECT_EQ(ErrorNumberOf([&] { other.ExecuteScalar(u"SELECT Plus(1, 2)"); }), Err::Sql);
    EXPECT_EQ(ErrorNumberOf([&] { c_.AddUserFunctions(nullptr); }), base::Err::ObjectRequired);
    // A copy made to memory starts without them, as a new connection does.
    Connection copy = c_.CopyDatabase(u":memory:", u"");
    EXPECT_EQ(ErrorNumberOf([&] { copy.ExecuteScalar(u"SELECT Plus(1, 2)"); }), Err::Sql);
}

} // namespace
