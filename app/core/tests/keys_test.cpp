/*
 * Exercises the Keys collection from both sides: lookup and removal take either a text key or a
 * one-based position. Lookups that find nothing give nullptr, whereas a duplicate Add or a failed
 * Remove throws. Positions close up after each removal, so the order of the calls matters.
 */
#include "app/core/Keys.h"

#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"

namespace ferlan {
namespace {

TEST(KeysTest, KeysCompareWithoutCaseAndKeepInsertionOrder) {
    Keys keys;
    auto a = keys.Add(u"A", u"k1", u"k2", 3, 1.5, 2.5, u"t", u"s", 42, 7);
    EXPECT_EQ(a->Value2, 0.0);
    EXPECT_EQ(std::any_cast<int>(a->Tag), 42);
    try {
        keys.Add(u"a");
        FAIL() << "duplicate key accepted";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), base::Err::KeyAlreadyAssociated);
    }
    keys.Add(u"b");
    keys.Add(u"C");
    EXPECT_EQ(keys.Count(), 3);
    // Finds the item added as C, third because the refused duplicate took no position.
    EXPECT_EQ(keys.Item(u"c"), keys.Item(3));
    EXPECT_EQ(keys.Item(u"missing"), nullptr);
    EXPECT_EQ(keys.Item(0), nullptr);
    EXPECT_EQ(keys.Item(4), nullptr);

    std::u16string order;
    for (const auto& item : keys)
        order += item->Key;
    EXPECT_EQ(order, u"AbC");
}

TEST(KeysTest, RemoveByKeyOrPositionAndFailures) {
    Keys keys;
    keys.Add(u"x");
    auto y = keys.Add(u"y");
    keys.Add(u"z");
    keys.Remove(u"X");
    EXPECT_EQ(keys.Item(1), y);
    // With x gone, y is 1 and z is 2, so this removes z.
    keys.Remove(2);
    EXPECT_EQ(keys.Count(), 1);
    EXPECT_EQ(keys.Item(u"z"), nullptr);
    // A removed key can be added again; the caller's reference stays valid.
    keys.Add(u"z");
    EXPECT_THROW(keys.Remove(u"nothing"), base::ErrorInfo);
    EXPECT_THROW(keys.Remove(5), base::ErrorInfo);
    keys.Clear();
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(y->Key, u"y");
}

} // namespace
} // namespace ferlan
