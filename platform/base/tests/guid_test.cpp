#include "platform/base/Guid.h"

#include <gtest/gtest.h>
#include <set>

TEST(Guid, ThirtyTwoUpperHexDigitsVersionFour) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 200; ++i) {
        std::u16string key = base::NewGuidKey();
        ASSERT_EQ(key.size(), 32u);
        for (char16_t c : key) {
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
        }
        // Storage order: Data3 is little-endian, so its version nibble is the 15th digit.
        EXPECT_EQ(key[14], u'4');
        EXPECT_NE(std::u16string(u"89AB").find(key[16]), std::u16string::npos); // variant
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 200u);
}
