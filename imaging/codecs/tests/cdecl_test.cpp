// The C-function bridge: calls into zlib and libm by name, result kinds,
// argument limits, errors and callback entry points.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include "imaging/codecs/cCDECL.h"
#include "platform/base/ErrorInfo.h"

namespace {
using pixmora::CallResult;
using pixmora::cCDECL;

// On x86-64 Linux the first six integer arguments travel in registers and the other ten on the
// stack, so one call with sixteen exercises both paths.
extern "C" int64_t SumOfSixteen(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f, int64_t g,
                                int64_t h, int64_t i, int64_t j, int64_t k, int64_t l, int64_t m, int64_t n,
                                int64_t o, int64_t p) {
    // Weighted, so that the argument order shows in the result.
    const int64_t v[] = {a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p};
    int64_t s = 0;
    for (int x = 0; x < 16; ++x)
        s += v[x] * (x + 1);
    return s;
}
extern "C" int32_t Difference(int32_t a, int32_t b) {
    return a - b;
}
// -2 is 0xFFFFFFFE, so each narrower result kind has a distinct expected value: the low 16 bits
// are still -2, the low byte 0xFE is 254.
extern "C" int32_t ReturnsMinusTwo() {
    return -2;
}

// Passes only if `f` throws `base::ErrorInfo` with both this number and this source. Any other
// exception type is not caught here and fails the test in gtest.
void ExpectError(const std::function<void()>& f, uint32_t number, const std::u16string& source) {
    try {
        f();
        ADD_FAILURE() << "no error raised";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(static_cast<uint32_t>(e.Number()), number);
        EXPECT_EQ(e.Source(), source);
    }
}

TEST(cCDECL, CallsZlibByItsHistoricalNames) {
    cCDECL c;
    const uint8_t data[] = "123456789";
    // The crc32 arguments in order: starting value 0, buffer, length. The length 9 leaves out the
    // literal's terminating zero, which would change the checksum.
    const std::vector<intptr_t> args{0, reinterpret_cast<intptr_t>(data), 9};
    const CallResult r = c.CallFunc("zlib1.dll", pixmora::retLong, "crc32", args);
    ASSERT_TRUE(std::holds_alternative<int32_t>(r));
    // The checksum has its top bit set, so as an int32_t it is negative; the cast back to unsigned
    // restores the value to compare.
    EXPECT_EQ(static_cast<uint32_t>(std::get<int32_t>(r)), 0xCBF43926u); // the standard check value
    // The same library in another letter case is not loaded again; it still works.
    EXPECT_EQ(c.CallFunc("ZLIB1.DLL", pixmora::retLong, "crc32", args), r);
    // An unloadable name fails and leaves the loaded library usable.
    ExpectError([&] { c.CallFunc("no-such-library.so", pixmora::retLong, "crc32", args); }, 0x80040000u,
                u"cCDECL.CallFunc");
    EXPECT_EQ(c.CallFunc("zlib1.dll", pixmora::retLong, "crc32", args), r);
    // The library loads here and only the symbol lookup fails, hence a different number from the
    // unloadable name above. A "#5" style name ends in the same error.
    ExpectError([&] { c.CallFunc("zlib.dll", pixmora::retLong, "no_such_function", args); }, 0x80040001u,
                u"cCDECL.CallFunc");
    ExpectError([&] { c.CallFunc("zlib.dll", pixmora::retLong, "#5", args); }, 0x80040001u,
                u"cCDECL.CallFunc");
}

TEST(cCDECL, ResultKinds) {
    cCDECL c;
    EXPECT_EQ(c.CallPointer(pixmora::retLong, reinterpret_cast<intptr_t>(&ReturnsMinusTwo)),
              CallResult(int32_t{-2}));
    EXPECT_EQ(c.CallPointer(pixmora::retInteger, reinterpret_cast<intptr_t>(&ReturnsMinusTwo)),
              CallResult(int16_t{-2}));
    EXPECT_EQ(c.CallPointer(pixmora::retByte, reinterpret_cast<intptr_t>(&ReturnsMinusTwo)),
              CallResult(uint8_t{254}));
    EXPECT_EQ(c.CallPointer(pixmora::retSub, reinterpret_cast<intptr_t>(&ReturnsMinusTwo)), CallResult());
    // `Scaled` receives the raw 64-bit return value with no factor applied, which makes
    // retCurrency the kind to use for 64-bit integers.
    const CallResult v = c.CallFunc("libz.so.1", pixmora::retCurrency, "zlibCompileFlags");
    EXPECT_EQ(std::get<pixmora::Currency>(v).Scaled, static_cast<int64_t>(zlibCompileFlags()));
    using DoubleFn = double (*)();
    // A lambda without captures converts to a plain function pointer. 2.25 and 1.5 are exact in
    // binary, so comparing for equality is sound.
    DoubleFn doubleFn = [] { return 2.25; };
    EXPECT_EQ(c.CallPointer(pixmora::retDouble, reinterpret_cast<intptr_t>(doubleFn)), CallResult(2.25));
    float (*floatFn)() = [] { return 1.5f; };
    EXPECT_EQ(c.CallPointer(pixmora::retSingle, reinterpret_cast<intptr_t>(floatFn)), CallResult(1.5f));
    // 7 is not an accepted result kind. The error names CallCommon as its source, not the
    // CallPointer that was called.
    ExpectError([&] { c.CallPointer(7, reinterpret_cast<intptr_t>(&ReturnsMinusTwo)); }, 0x80040004u,
                u"cCDECL.CallCommon");
}

TEST(cCDECL, SixteenArgumentsInOrderSeventeenRefused) {
    cCDECL c;
    std::vector<intptr_t> args(16);
    std::iota(args.begin(), args.end(), 1);
    // Cut to 32 bits this value would become 0. Passed whole it adds 16 * 2^40 to the 1240 from
    // the first fifteen, a sum that also needs the 64-bit result kind.
    args[15] = intptr_t{1} << 40; // pointer-sized values pass whole
    const int64_t expected =
        SumOfSixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, intptr_t{1} << 40);
    const CallResult r = c.CallPointer(pixmora::retCurrency, reinterpret_cast<intptr_t>(&SumOfSixteen), args);
    EXPECT_EQ(std::get<pixmora::Currency>(r).Scaled, expected);
    args.push_back(17);
    // Both entry points refuse a seventeenth argument, but each reports its own number and source.
    ExpectError([&] { c.CallPointer(pixmora::retLong, reinterpret_cast<intptr_t>(&SumOfSixteen), args); },
                0x80040003u, u"cCDECL.CallPointer");
    ExpectError([&] { c.CallFunc("zlib1.dll", pixmora::retLong, "crc32", args); }, 0x80040002u,
                u"cCDECL.CallFunc");
}

TEST(cCDECL, LastErrorIsErrnoOfTheCall) {
    cCDECL c;
    const char* path = "/nonexistent/for/sure";
    const std::vector<intptr_t> args{reinterpret_cast<intptr_t>(path), 0};
    EXPECT_EQ(c.CallFunc("libc.so.6", pixmora::retLong, "access", args), CallResult(int32_t{-1}));
    EXPECT_EQ(c.LastError(), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(c.CallPointer(pixmora::retLong, reinterpret_cast<intptr_t>(&ReturnsMinusTwo)),
              CallResult(int32_t{-2}));
    // A call that leaves errno alone reports 0, so the ENOENT of the call before does not linger.
    // The negative return value plays no part.
    EXPECT_EQ(c.LastError(), 0u);
}

TEST(cCDECL, FastCallIsKept) {
    cCDECL c;
    EXPECT_FALSE(c.FastCall());
    c.SetFastCall(true);
    EXPECT_TRUE(c.FastCall());
    const std::vector<intptr_t> args{10, 3};
    // With the flag set, the call still passes its arguments in order: 10 - 3 = 7.
    EXPECT_EQ(c.CallPointer(pixmora::retLong, reinterpret_cast<intptr_t>(&Difference), args),
              CallResult(int32_t{7}));
}

struct Recorder : pixmora::ICallbackObject {
    std::vector<intptr_t> Seen;
    int32_t Ordinal = 0;
    // Reads two arguments, so it must be registered with a count of at least 2. The span is copied
    // so that the test can look at it after the callback has returned.
    void CallbackMethod(int32_t nOrdinal, std::span<const intptr_t> a, int32_t& result) override {
        Ordinal = nOrdinal;
        Seen.assign(a.begin(), a.end());
        result = static_cast<int32_t>(a[0] * 100 + a[1]);
    }
};

TEST(cCDECL, CallbacksLeadToAFunctionOrAnObject) {
    cCDECL c;
    using Fn2 = int32_t (*)(int64_t, int64_t);
    // The last two numbers are the argument count and the slot. Slots run from 1 to 60, as the
    // refusals of 0 and 61 below show.
    const auto f = reinterpret_cast<Fn2>(c.CallbackCdecl(reinterpret_cast<intptr_t>(&Difference), 2, 1));
    EXPECT_EQ(f(50, 8), 42);
    // The bridge is given a pointer to this object and calls back into it, so it must outlive
    // every call made through `g` and `h`.
    Recorder rec;
    const auto g = reinterpret_cast<Fn2>(c.CallbackObj(0, &rec, 2, 3, true, 60));
    EXPECT_EQ(g(4, 2), 402);
    EXPECT_EQ(rec.Ordinal, 3);
    EXPECT_EQ(rec.Seen, (std::vector<intptr_t>{4, 2}));
    // A callback given to outside code: zlib calls none, so the bridge calls it.
    const std::vector<intptr_t> args{9, 1};
    EXPECT_EQ(c.CallPointer(pixmora::retLong, reinterpret_cast<intptr_t>(f), args), CallResult(int32_t{8}));
    // Rewriting a slot.
    const auto h = reinterpret_cast<Fn2>(c.CallbackObj(0, &rec, 2, 1, false, 1));
    // Slot 1 held `Difference`, which would give 1 - 1 = 0; 1 * 100 + 1 = 101 shows that the
    // object has taken its place.
    EXPECT_EQ(h(1, 1), 101);
    for (int bad : {0, 61})
        ExpectError([&] { c.CallbackCdecl(reinterpret_cast<intptr_t>(&Difference), 2, bad); }, 0x80040005u,
                    u"cCDECL.CallbackCdecl");
    // An argument count of 61 raises the same number as a bad slot, whereas CallbackObj has a
    // number of its own.
    ExpectError([&] { c.CallbackCdecl(reinterpret_cast<intptr_t>(&Difference), 61, 1); }, 0x80040005u,
                u"cCDECL.CallbackCdecl");
    ExpectError([&] { c.CallbackObj(0, &rec, 2, 1, true, 61); }, 0x80040006u, u"cCDECL.CallbackObj");
}

} // namespace
