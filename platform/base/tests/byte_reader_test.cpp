/*
 * Checks bounds-checked reading of binary data and the size arithmetic around it. Reads past the
 * end and overflowing sums must raise a refusal with a reason, which RefusalOf turns into a value
 * to compare; a caller may also supply a function that throws its own error type. The rest covers
 * the limit for compressed data, the padding of bitmap rows and the allocation of pixel buffers.
 */
#include "platform/base/ByteReader.h"

#include "platform/base/PixelBuffer.h"

#include <gtest/gtest.h>
#include <vector>

using namespace base;

namespace {

// Returns None when nothing was thrown. An exception of another type passes through and fails the
// test.
Refusal RefusalOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const RefusedInput& e) {
        return e.Reason();
    }
    return Refusal::None;
}

TEST(ByteReader, FieldsInBothByteOrders) {
    const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x89, 0x50, 0x4E, 0x47, 0xAA};
    ByteReader r(bytes);
    EXPECT_EQ(r.U32(), 0x04030201u);
    // The bytes FE FF read low byte first are 0xFFFE, which is -2 as a signed value.
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U32BE(), 0x89504E47u);
    EXPECT_EQ(r.Remaining(), 1u);
    // Reads at a given offset must not move the position: U8 below still gets the last byte, AA.
    EXPECT_EQ(r.U16At(0), 0x0201);
    EXPECT_EQ(r.U32BEAt(6), 0x89504E47u);
    EXPECT_EQ(r.Span(4, 2)[1], 0xFF);
    EXPECT_EQ(r.U8(), 0xAA);
    EXPECT_TRUE(r.AtEnd());
    // An empty range at the very end is allowed, while two bytes from offset 10 would need 12 of
    // the 11.
    EXPECT_TRUE(r.Has(11, 0));
    EXPECT_FALSE(r.Has(10, 2));
    // Added in 64 bits, the offset and the count would wrap to 1 and seem to fit.
    EXPECT_FALSE(r.Has(UINT64_MAX, 2)); // no wrap-around
}

TEST(ByteReader, EveryReadPastTheEndIsRefusedAsTruncated) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    for (auto read : std::vector<std::function<void(ByteReader&)>>{
             [](ByteReader& r) { r.U32(); }, [](ByteReader& r) { r.Skip(4); },
             [](ByteReader& r) { r.Take(SIZE_MAX); }, [](ByteReader& r) { r.Seek(4); },
             [](ByteReader& r) { r.U16At(2); }, [](ByteReader& r) { r.Span(UINT64_MAX, 1); }}) {
        // A fresh reader for each case, so the position must still be 0 after the refusal.
        ByteReader r(bytes);
        EXPECT_EQ(RefusalOf([&] { read(r); }), Refusal::Truncated);
        EXPECT_EQ(r.Position(), 0u) << "a refused read consumes nothing";
    }
    EXPECT_EQ(RefusalOf([&] { ByteReader(bytes, 4); }), Refusal::Truncated);
}

TEST(CheckedArithmetic, OverflowIsTooLarge) {
    EXPECT_EQ(CheckedMul(1u << 20, 1u << 20), std::size_t{1} << 40);
    EXPECT_EQ(RefusalOf([] { CheckedMul(SIZE_MAX / 2, 3); }), Refusal::TooLarge);
    EXPECT_EQ(RefusalOf([] { CheckedAdd(SIZE_MAX, 1); }), Refusal::TooLarge);
    EXPECT_EQ(RefusalOf([] { RefuseUnless(false, Refusal::Unsupported); }), Refusal::Unsupported);
}

// Has no base class, so a handler for RefusedInput would not catch it.
struct OwnError {
    Refusal reason;
};
[[noreturn]] void ThrowOwn(Refusal reason) {
    throw OwnError{reason};
}

TEST(ByteReader, TheCallerChoosesTheErrorItRaises) {
    const std::vector<uint8_t> bytes = {1};
    ByteReader r(bytes, 0, ThrowOwn);
    try {
        r.U16();
        FAIL();
    } catch (const OwnError& e) {
        EXPECT_EQ(e.reason, Refusal::Truncated);
    }
    EXPECT_THROW(CheckedAdd(SIZE_MAX, 2, ThrowOwn), OwnError);
}

TEST(DeflateLimit, BoundsWhatCompressedDataCanGive) {
    EXPECT_GE(DeflateLimit(0), 258u);
    EXPECT_EQ(DeflateLimit(1000), 1000u * 1032 + 1024);
    // The product would overflow here, so the limit stops at the largest value instead of wrapping
    // to a small one.
    EXPECT_EQ(DeflateLimit(UINT64_MAX / 2), UINT64_MAX);
}

struct StrideCase {
    int64_t width;
    int bits;
    int64_t stride;
};

class DibStrideTest : public testing::TestWithParam<StrideCase> {};

// 33 pixels of 1 bit need 5 bytes and are padded to 8; 3 pixels of 24 bits need 9 and are padded
// to 12. Zero and negative widths give 0.
TEST_P(DibStrideTest, RowsArePaddedToFourBytes) {
    EXPECT_EQ(DibStride(GetParam().width, GetParam().bits), GetParam().stride);
}

INSTANTIATE_TEST_SUITE_P(Cases, DibStrideTest,
                         testing::Values(StrideCase{1, 1, 4}, StrideCase{33, 1, 8}, StrideCase{3, 4, 4},
                                         StrideCase{5, 8, 8}, StrideCase{3, 24, 12}, StrideCase{7, 32, 28},
                                         StrideCase{40000, 24, 120000}, StrideCase{0, 32, 0},
                                         StrideCase{-5, 8, 0},
                                         // the widest int32 width at 32 bits does not wrap
                                         StrideCase{INT32_MAX, 32, int64_t{INT32_MAX} * 4}));

TEST(PixelBuffer, AllocatesWithinThePixelLimit) {
    PixelBuffer p;
    ASSERT_TRUE(p.Allocate(40000, 2)); // sides are not limited, only the pixel count
    EXPECT_EQ(p.Pixels().size(), 40000u * 2 * 4);
    p.SetPixel(39999, 1, 0x80102030);
    EXPECT_EQ(p.Pixel(39999, 1), 0x80102030u);
    // The value is stored low byte first, so its top byte 0x80 is the fourth byte of the pixel.
    EXPECT_EQ(p.TopRow(1)[39999 * 4 + 3], 0x80);
    EXPECT_EQ(p.TopRow(2), nullptr);
    EXPECT_FALSE(p.Allocate(8193, 8192)) << "more than MaxPixels";
    // The failed call must also drop the pixels of the earlier successful one.
    EXPECT_FALSE(p.HasPixels());
    EXPECT_FALSE(p.Allocate(0, 5));
    EXPECT_FALSE(p.Allocate(10, 10, 99));
}

} // namespace
