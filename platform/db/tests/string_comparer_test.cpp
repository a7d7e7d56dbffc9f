/*
 * Checks that text comparison follows the locale's order and the case flag, with results read by
 * their sign.
 */
#include "platform/db/StringComparer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/db/Factory.h"

using namespace db;

namespace {

TEST(StringComparerTest, ChineseLocaleSortsByPinyin) {
    StringComparer cmp = Factory().NewStringComparer();
    // 2052 is the Windows language id of Simplified Chinese; with 0 as second argument the locale
    // equals the id.
    Locale zh = cmp.MakeLocale(2052, 0);
    EXPECT_EQ(zh, 2052u);
    std::vector<std::u16string> v{u"重庆", u"北京", u"安徽", u"上海", u"成都"};
    // std::sort needs a strict order, so equal texts must give false.
    std::sort(v.begin(), v.end(),
              [&](const auto& a, const auto& b) { return cmp.CompareText(a, b, 1, zh) < 0; });
    // an, bei, cheng, chong, shang
    EXPECT_EQ(v, (std::vector<std::u16string>{u"安徽", u"北京", u"成都", u"重庆", u"上海"}));
}

TEST(StringComparerTest, IgnoreCaseFlag) {
    StringComparer cmp;
    Locale zh = cmp.MakeLocale(2052, 0);
    EXPECT_EQ(cmp.CompareText(u"Steel", u"STEEL", IgnoreCase, zh), 0);
    EXPECT_NE(cmp.CompareText(u"Steel", u"STEEL", 0, zh), 0);
    EXPECT_LT(cmp.CompareText(u"apple", u"Banana", IgnoreCase, zh), 0);
    EXPECT_GT(cmp.CompareText(u"b", u"A", IgnoreCase, cmp.MakeLocale(9999, 0)), 0);
}

} // namespace
