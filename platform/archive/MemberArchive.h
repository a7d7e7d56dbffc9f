// One-member ZIP archives made and read in memory, and archives of several
// members made in memory (the document files written by the build).
//
// A stored region is kept as the bytes of a ZIP archive holding one member, the
// region file, under a bare name. `Compress` builds such an archive from bytes
// and `Expand` gives the member's bytes back; both run in process through libzip
// on memory buffers, with no work file and no outside program. An archive that
// is damaged, is not a ZIP archive, holds more than the one member, lacks the
// member, or declares a member larger than the limit raises ErrorInfo; nothing
// is guessed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// The name of the one member of a stored region.
inline constexpr char16_t BillFileMember[] = u"BillFile.bll";

// The error number of an archive that cannot be read or written ("Bad file format").
inline constexpr int32_t ErrBadArchive = 321;
inline constexpr char16_t ErrSource[] = u"archive";

struct ExpandLimits {
    // The largest member accepted, declared or read.
    uint64_t MaxMemberBytes = 256ull << 20;
};

// An archive of one deflated member named `member` holding `bytes`.
std::vector<uint8_t> Compress(std::span<const uint8_t> bytes, std::u16string_view member = BillFileMember);

// A member of an archive being made: its path inside the archive ("word/document.xml") and its bytes.
struct Member {
    std::u16string Name;
    std::span<const uint8_t> Bytes;
};

// An archive of the members in the order given, each deflated. A member
// without a name or a second member of one name raises ErrorInfo.
std::vector<uint8_t> CompressMembers(std::span<const Member> members);

// The bytes of the member named `member` (matched without its folder, as an
// extraction without paths finds it), checked against its size and checksum.
std::vector<uint8_t> Expand(std::span<const uint8_t> archive, std::u16string_view member = BillFileMember,
                            const ExpandLimits& limits = {});

} // namespace archive
