/*
 * Checks that a handle stops working once its entry is removed, even when the next Add takes the
 * same slot. The low 32 bits name the slot, so the two handles differ in the upper half.
 */
#include "platform/base/HandleTable.h"

#include <gtest/gtest.h>

TEST(HandleTable, StaleHandleIsDeadEvenWhenSlotIsReused) {
    base::HandleTable<int> table;
    uint64_t a = table.Add(std::make_unique<int>(1));
    ASSERT_NE(a, 0u);
    EXPECT_EQ(*table.Get(a), 1);
    EXPECT_EQ(*table.Remove(a), 1);
    uint64_t b = table.Add(std::make_unique<int>(2));
    EXPECT_EQ(a & 0xffffffffu, b & 0xffffffffu); // same slot
    EXPECT_NE(a, b);
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_EQ(table.Remove(a), nullptr);
    EXPECT_EQ(*table.Get(b), 2);
    EXPECT_EQ(table.Get(0), nullptr);
    EXPECT_EQ(table.Get(0xdeadbeefdeadbeefull), nullptr);
    EXPECT_EQ(table.Count(), 1u);
}
