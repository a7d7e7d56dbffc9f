// The one-member archive on arbitrary bytes: Expand with the member's own name
// and another, and with a small limit. What it accepts is compressed again and
// must expand to the same bytes; a refusal is the archive error, nothing else.
// Each input runs as given and with its members' CRC-32s made right
// (Checksums.h), so that mutated sizes and headers reach the reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "platform/archive/MemberArchive.h"
#include "platform/base/ErrorInfo.h"

using fuzzsupport::Require;

namespace {

bool ExpandOrRefuse(std::span<const uint8_t> bytes, std::u16string_view member,
                    const archive::ExpandLimits& limits, std::vector<uint8_t>& out) {
    try {
        out = archive::Expand(bytes, member, limits);
        Require(out.size() <= limits.MaxMemberBytes, "an expanded member keeps to the limit");
        return true;
    } catch (const base::ErrorInfo& e) {
        Require(e.Number() == archive::ErrBadArchive, "a refused archive raises the archive error");
        return false;
    }
}

void Exercise(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> other;
    ExpandOrRefuse(bytes, u"Region.bll", {}, other);
    archive::ExpandLimits small;
    small.MaxMemberBytes = 64;
    std::vector<uint8_t> limited;
    const bool smallOk = ExpandOrRefuse(bytes, archive::BillFileMember, small, limited);

    std::vector<uint8_t> member;
    const bool ok = ExpandOrRefuse(bytes, archive::BillFileMember, {}, member);
    Require(!smallOk || (ok && member == limited),
            "a member within a small limit is the same within a large one");
    if (!ok)
        return;
    const std::vector<uint8_t> again = archive::Compress(member);
    std::vector<uint8_t> back;
    Require(ExpandOrRefuse(again, archive::BillFileMember, {}, back) && back == member,
            "a compressed member expands to its bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithZipChecksums, Exercise);
    return 0;
}
