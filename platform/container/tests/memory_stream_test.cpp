/*
 * Walks one stream through writes, seeks, reads and resizing, where the steps build on the
 * position and contents that earlier ones left, so none can be moved or removed without rechecking
 * the numbers expected after it.
 */
#include <gtest/gtest.h>

#include "platform/container/MemoryStream.h"

namespace {

TEST(MemoryStream, ReadWriteSeekAtThePosition) {
    IStream s;
    const uint8_t abc[3] = {'a', 'b', 'c'};
    ULONG n = 0;
    ASSERT_EQ(s.Write(abc, 3, &n), S_OK);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(s.Size(), 3u);
    uint64_t pos = 0;
    ASSERT_EQ(s.Seek(-2, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos, 1u);
    uint8_t buf[8] = {};
    ASSERT_EQ(s.Read(buf, 8, &n), S_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(buf[0], 'b');
    ASSERT_EQ(s.Read(buf, 8, &n), S_OK); // at the end: nothing, no error
    EXPECT_EQ(n, 0u);
    // Writing past the end fills the gap with zeros.
    ASSERT_EQ(s.Seek(5, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s.Write(abc, 1, nullptr), S_OK);
    EXPECT_EQ(s.Size(), 6u);
    s.Seek(3, STREAM_SEEK_SET, nullptr);
    s.Read(buf, 3, &n);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[2], 'a');
    // The position is 6 after the read, so this would land at −4.
    EXPECT_EQ(s.Seek(-10, STREAM_SEEK_CUR, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s.Seek(0, 7, nullptr), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(s.SetSize(2), S_OK);
    EXPECT_EQ(s.Size(), 2u);
    EXPECT_EQ(s.SetSize(uint64_t{1} << 40), STG_E_MEDIUMFULL);
}

} // namespace
