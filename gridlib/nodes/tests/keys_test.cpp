// The keyed collection: case-insensitive unique keys in insertion order.
#include <gtest/gtest.h>

#include "gridlib/nodes/Keys.h"
#include "platform/base/ErrorInfo.h"
#include "testing/ErrorNumber.h"

namespace tavorin::testing {
namespace {

using testsupport::ErrorNumberOf;

TEST(Keys, EnumeratesInInsertionOrderAndMatchesAnyCase) {
    Keys keys;
    keys.Add(u"a");
    auto b = keys.Add(u"B");
    keys.Add(u"c");
    EXPECT_EQ(keys.Count(), 3);
    std::vector<std::u16string> order;
    for (const auto& item : keys)
        order.push_back(item->Key);
    EXPECT_EQ(order, (std::vector<std::u16string>{u"a", u"B", u"c"}));
    // The lookup with another case returns the very object that Add handed out, not a copy.
    EXPECT_EQ(keys.Item(u"b"), b);
    EXPECT_EQ(keys.NewEnum().size(), 3u);
}

TEST(Keys, DuplicateAddAndMissingRemoveFailWithoutChange) {
    Keys keys;
    keys.Add(u"a");
    // "A" collides with "a" because keys are compared without case, and the failed Add leaves the
    // count at 1.
    EXPECT_EQ(ErrorNumberOf([&] { keys.Add(u"A"); }), base::Err::KeyAlreadyAssociated);
    EXPECT_EQ(keys.Count(), 1);
    EXPECT_EQ(ErrorNumberOf([&] { keys.Remove(u"x"); }), base::Err::InvalidProcedureCall);
    EXPECT_EQ(keys.Count(), 1);
    // A missing key is an error for Remove, but Item answers it with null.
    EXPECT_EQ(keys.Item(u"x"), nullptr);
    keys.Remove(u"A");
    EXPECT_EQ(keys.Count(), 0);
    keys.Add(u"a"); // the key is free again
    keys.Clear();
    // Clearing a collection that is already empty must work too.
    keys.Clear();
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(keys.Item(u"a"), nullptr);
}

} // namespace
} // namespace tavorin::testing
