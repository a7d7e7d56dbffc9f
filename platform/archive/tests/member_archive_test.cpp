/*
 * Exercises the archive calls in both directions: Compress and CompressMembers build ZIP bytes in
 * memory, Expand takes one member back out, and libzip reads the many-member archives as an
 * independent check. Input comes from RandomBytes with fixed seeds, so a failure repeats on the
 * next run. The refusal tests edit single header fields or data bytes of a good archive at offsets
 * counted from the ZIP layout: a 30-byte local header, a 46-byte directory entry and a 22-byte end
 * record.
 */
#include "platform/archive/MemberArchive.h"

#include "platform/base/ErrorInfo.h"
#include "testing/LargestAllocation.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

// Odd positions take generator output and even positions spell "region" over and over, so the
// bytes run r, random, e, random, g and so on. The same n and seed give the same bytes; n of 0
// gives an empty vector.
std::vector<uint8_t> RandomBytes(std::size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> out(n);
    // Half random, half repeating text, so deflate has work of both kinds.
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = i % 2 ? uint8_t(gen()) : uint8_t("region"[i / 2 % 6]);
    }
    return out;
}

bool Contains(const std::vector<uint8_t>& hay, std::string_view needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

class RoundTrip : public testing::TestWithParam<std::size_t> {};

TEST_P(RoundTrip, ExpandsToTheSameBytes) {
    const std::vector<uint8_t> data = RandomBytes(GetParam(), 17);
    // 22 bytes is the length of the end record alone, the smallest ZIP there can be. The ASSERT
    // stops the test before memcmp could read past a shorter result.
    const std::vector<uint8_t> zip = archive::Compress(data);
    // A ZIP archive whose member has the bare name of a stored region.
    ASSERT_GE(zip.size(), 22u);
    EXPECT_EQ(0, std::memcmp(zip.data(), "PK\x03\x04", 4));
    EXPECT_TRUE(Contains(zip, "BillFile.bll"));
    EXPECT_FALSE(Contains(zip, "/BillFile.bll"));
    EXPECT_EQ(archive::Expand(zip), data);
}

// The empty and one-byte inputs are the edge cases; 5 MB gives the compressor and expander far
// more than one small buffer's worth.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip, testing::Values(0u, 1u, 5u * 1024 * 1024));

// The member is stored with a folder in its name, while Expand is called with its default member
// name, so the match has to ignore the folder.
TEST(MemberArchive, MemberIsFoundWithoutItsFolder) {
    const std::vector<uint8_t> data = RandomBytes(300, 3);
    EXPECT_EQ(archive::Expand(archive::Compress(data, u"Temp/BillFile.bll")), data);
}

struct BadCase {
    const char* name;
    std::vector<uint8_t> (*make)();
};

// GoogleTest finds this overload by argument type; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint8_t> Good() {
    return archive::Compress(RandomBytes(4000, 5));
}

// Each case holds a plain function, not its bytes, so the archives are built inside the running
// test and not during static initialisation.
const BadCase kBad[] = {
    {"Empty", [] { return std::vector<uint8_t>{}; }},
    {"NotAnArchive", [] { return RandomBytes(1000, 9); }},
    {"OnlyTheSignature",
     [] {
         // These four bytes open an end record, but the other 18 of its 22 are absent.
         return std::vector<uint8_t>{'P', 'K', 5, 6};
     }},
    {"Truncated",
     [] {
         auto z = Good();
         z.resize(z.size() / 2);
         return z;
     }},
    {"DamagedData",
     [] {
         // A byte inside the deflated data: the checksum or the inflater catches it.
         auto z = Good();
         // Offset 142 is 100 bytes past the local header (30) and the 12-character name. XOR with
         // a nonzero value is certain to change the byte.
         z[30 + 12 + 100] ^= 0x55;
         return z;
     }},
    {"DamagedDirectory",
     [] {
         // The end record is the last 22 bytes, and its total count sits at offset 10. The count
         // becomes 127 while the directory still holds one entry.
         auto z = Good();
         // The end record's count of entries.
         z[z.size() - 22 + 10] = 0x7f;
         return z;
     }},
    {"OtherMember", [] { return archive::Compress(RandomBytes(10, 1), u"other.txt"); }},
    {"TwoMembers",
     [] {
         // The one member followed by a copy of it named "BillFile.old".
         auto z = archive::Compress(RandomBytes(10, 1));
         // ZIP fields are little-endian, so the lowest byte comes first.
         auto u32 = [&](std::size_t at) {
             return std::size_t(z[at]) | std::size_t(z[at + 1]) << 8 | std::size_t(z[at + 2]) << 16 |
                    std::size_t(z[at + 3]) << 24;
         };
         auto put32 = [](std::vector<uint8_t>& v, std::size_t at, std::size_t x) {
             for (int k = 0; k < 4; ++k) {
                 v[at + std::size_t(k)] = uint8_t(x >> (8 * k));
             }
         };
         // Offset 16 of the end record holds the start of the directory. That splits the archive
         // into three parts: local header with data up to dir, the directory entry up to end, then
         // the record.
         const std::size_t end = z.size() - 22, dir = u32(end + 16);
         std::vector<uint8_t> local(z.begin(), z.begin() + std::ptrdiff_t(dir));
         std::vector<uint8_t> entry(z.begin() + std::ptrdiff_t(dir), z.begin() + std::ptrdiff_t(end));
         std::vector<uint8_t> record(z.begin() + std::ptrdiff_t(end), z.end());
         std::vector<uint8_t> local2 = local, entry2 = entry;
         // "BillFile." is 9 characters, so the extension starts 9 bytes into the name. Local
         // header and directory entry must both change, or the copy would contradict itself.
         std::memcpy(&local2[30 + 9], "old", 3);
         std::memcpy(&entry2[46 + 9], "old", 3);
         // Offset 42 of an entry points to its local header. The first copy fills bytes 0 to dir,
         // so the second begins exactly at dir.
         put32(entry2, 42, dir);
         std::vector<uint8_t> out = local;
         out.insert(out.end(), local2.begin(), local2.end());
         out.insert(out.end(), entry.begin(), entry.end());
         out.insert(out.end(), entry2.begin(), entry2.end());
         record[8] = record[10] = 2; // entries on this disk and in all
         // The directory now has two entries and starts after two local parts. With a 58-byte
         // entry and dir at 54, its size becomes 116 and its start 108. The archive stays
         // consistent, so the extra member is the only ground for refusal.
         put32(record, 12, entry.size() * 2);
         put32(record, 16, dir * 2);
         out.insert(out.end(), record.begin(), record.end());
         return out;
     }},
};

class Corrupt : public testing::TestWithParam<BadCase> {};

TEST_P(Corrupt, RaisesTheArchiveError) {
    const std::vector<uint8_t> bytes = GetParam().make();
    try {
        // Returning normally fails the test, and so does an exception of another type, which the
        // handler below does not catch.
        archive::Expand(bytes);
        FAIL() << "expanded a bad archive";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), archive::ErrBadArchive);
        EXPECT_FALSE(e.Description().empty());
    }
}

// GoogleTest builds test names from these strings, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Corrupt, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(MemberArchive, RefusesAMemberAboveTheLimit) {
    // 1 MB of zeros deflates to about a kilobyte: the declared size decides.
    const std::vector<uint8_t> zip = archive::Compress(std::vector<uint8_t>(1 << 20, 0));
    EXPECT_LT(zip.size(), 4096u);
    archive::ExpandLimits limits;
    limits.MaxMemberBytes = 64 * 1024;
    EXPECT_THROW(archive::Expand(zip, archive::BillFileMember, limits), base::ErrorInfo);
    // A limit equal to the member's size is still accepted; the bound is inclusive.
    limits.MaxMemberBytes = 1 << 20;
    EXPECT_EQ(archive::Expand(zip, archive::BillFileMember, limits).size(), 1u << 20);
}

TEST(MemberArchive, RefusesADeclaredSizeThatTheDataDoesNotHave) {
    // The same archive with the member's sizes in both headers raised by one:
    // the data ends early and the archive is refused.
    std::vector<uint8_t> zip = archive::Compress(RandomBytes(2000, 8));
    auto bump32 = [&](std::size_t at) {
        // 2000 is stored as D0 07 00 00 and becomes D1 07 00 00, which is 2001. Raising both
        // headers alike keeps them in agreement, so only the data can expose the false size.
        uint32_t v = zip[at] | zip[at + 1] << 8 | zip[at + 2] << 16 | uint32_t(zip[at + 3]) << 24;
        ++v;
        for (int k = 0; k < 4; ++k)
            zip[at + k] = uint8_t(v >> (8 * k));
    };
    bump32(22); // local header: uncompressed size
    // Central directory: find its signature and bump its uncompressed size.
    const std::string_view sig("PK\x01\x02", 4);
    auto it = std::search(zip.begin(), zip.end(), sig.begin(), sig.end());
    ASSERT_NE(it, zip.end());
    // The uncompressed size lies 24 bytes into a directory entry, against 22 in the local header.
    bump32(std::size_t(it - zip.begin()) + 24);
    EXPECT_THROW(archive::Expand(zip), base::ErrorInfo);
}

TEST(MemberArchive, ASmallArchiveDeclaringAHugeMemberAllocatesNothingLarge) {
    if (!testing_support::LargestAllocation::Available())
        GTEST_SKIP() << "needs the sanitizer build's allocation hooks";
    // 133 bytes whose one member declares 200 MB in both headers.
    std::vector<uint8_t> zip = archive::Compress(RandomBytes(9, 3));
    // 30 + 12 for the local header and name, 11 of deflated data, 46 + 12 for the directory entry
    // and 22 for the end record make 133.
    ASSERT_EQ(zip.size(), 133u);
    auto set32 = [&](std::size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            zip[at + k] = uint8_t(v >> (8 * k));
    };
    set32(22, 200u << 20);
    const std::string_view sig("PK\x01\x02", 4);
    auto it = std::search(zip.begin(), zip.end(), sig.begin(), sig.end());
    ASSERT_NE(it, zip.end());
    set32(std::size_t(it - zip.begin()) + 24, 200u << 20);
    // Created after the archive is built and edited, so its lifetime spans just the Expand call.
    testing_support::LargestAllocation probe;
    EXPECT_THROW(archive::Expand(zip), base::ErrorInfo);
    EXPECT_LT(probe.Bytes(), std::size_t{1} << 20);
}

TEST(MemberArchive, DamagedBytesNeverGiveOtherData) {
    // Every single-byte change of a good archive either leaves its member intact
    // (a time stamp, say) or is refused; it never crashes nor yields other bytes.
    const std::vector<uint8_t> data = RandomBytes(3000, 11);
    const std::vector<uint8_t> zip = archive::Compress(data);
    std::mt19937 gen(2024);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bad = zip;
        const std::size_t at = gen() % bad.size();
        // The mask runs from 1 to 255 and is never 0, so each round really changes its byte.
        bad[at] ^= uint8_t(1 + gen() % 255);
        try {
            EXPECT_EQ(archive::Expand(bad), data) << "byte " << at << " of round " << round;
        } catch (const base::ErrorInfo& e) {
            EXPECT_EQ(e.Number(), archive::ErrBadArchive) << "byte " << at;
        }
    }
}

} // namespace

// --- archives of several members --------------------------------------------------------

namespace {

// The names and bytes of every member of an archive in memory, in its order.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Members(const std::vector<uint8_t>& bytes) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it still belongs to the caller and must outlive
    // the archive handle.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!za) {
        // libzip takes over the source only when the open succeeds, so after a failure it has to
        // be freed here.
        if (source)
            zip_source_free(source);
        ADD_FAILURE() << zip_error_strerror(&error);
        zip_error_fini(&error);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        std::vector<uint8_t> data(std::size_t(st.size));
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, data.data(), data.size()), zip_int64_t(data.size()));
        zip_fclose(f);
        out.emplace_back(st.name, std::move(data));
    }
    // Closes without writing anything back and releases the source along with the archive.
    zip_discard(za);
    return out;
}

TEST(MemberArchive, SeveralMembersKeepTheirOrderNamesAndBytes) {
    const std::vector<uint8_t> a = RandomBytes(5000, 1), b = RandomBytes(0, 2), c = RandomBytes(70, 3);
    // Covers an empty member and a non-ASCII name, which goes in as UTF-16 and is compared as
    // UTF-8 bytes.
    const archive::Member members[] = {
        {u"[Content_Types].xml", a}, {u"word/document.xml", b}, {u"word/调差.xml", c}};
    const auto read = Members(archive::CompressMembers(members));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], std::make_pair(std::string("[Content_Types].xml"), a));
    EXPECT_EQ(read[1], std::make_pair(std::string("word/document.xml"), b));
    EXPECT_EQ(read[2], std::make_pair(std::string("word/调差.xml"), c));
}

TEST(MemberArchive, AMemberWithoutNameOrTwiceTheSameNameIsRefused) {
    const std::vector<uint8_t> a = RandomBytes(10, 1);
    // The first member is valid in both arrays, so the refusal must come from the second.
    const archive::Member twice[] = {{u"a.xml", a}, {u"a.xml", a}};
    const archive::Member unnamed[] = {{u"a.xml", a}, {u"", a}};
    EXPECT_THROW(archive::CompressMembers(twice), base::ErrorInfo);
    EXPECT_THROW(archive::CompressMembers(unnamed), base::ErrorInfo);
}

} // namespace
