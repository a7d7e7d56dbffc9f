/*
 * Builds ZIP archives in memory and reads one member back, using libzip on buffer sources.
 * Compress wraps its bytes as a single member and hands them to CompressMembers, which adds each
 * member, closes the archive to write it out, then reads the result from the target source. Expand
 * works in the other direction and checks the entry's declared sizes before it reads any data.
 * Failures go through Fail, which throws ErrorInfo, and the unique_ptr deleters release the libzip
 * objects as the stack unwinds.
 */
#include "platform/archive/MemberArchive.h"

#include "platform/base/ByteReader.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace archive {

namespace {

// The detail often points into a libzip object that unwinding will destroy, so the message is
// built as a string of its own before the throw. An empty or null detail adds no colon.
[[noreturn]] void Fail(const std::u16string& what, const char* detail = nullptr) {
    std::u16string text = what;
    if (detail && *detail) {
        text += u": " + base::Utf8ToUtf16(detail);
    }
    throw base::ErrorInfo(ErrBadArchive, std::move(text), ErrSource);
}

// For errors raised before an archive handle exists. The text belongs to the error object and must
// be copied before zip_error_fini frees it.
[[noreturn]] void Fail(const std::u16string& what, zip_error_t* error) {
    std::string detail = zip_error_strerror(error);
    zip_error_fini(error);
    Fail(what, detail.c_str());
}

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
// Discards instead of closing: zip_close would write the archive out, whereas a failure halfway
// through must drop the pending changes.
struct ArchiveDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;
using File = std::unique_ptr<zip_file_t, FileClose>;

constexpr char16_t CompressFailed[] = u"The data could not be compressed";
constexpr char16_t ExpandFailed[] = u"The archive is damaged or is not a ZIP archive";

} // namespace

std::vector<uint8_t> Compress(std::span<const uint8_t> bytes, std::u16string_view member) {
    const Member one[] = {{std::u16string(member), bytes}};
    return CompressMembers(one);
}

std::vector<uint8_t> CompressMembers(std::span<const Member> members) {
    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into this memory source.
    Source target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) {
        Fail(CompressFailed, &error);
    }
    Archive za(zip_open_from_source(target.get(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!za) {
        Fail(CompressFailed, &error);
    }
    // The archive took a reference; keep ours past zip_close.
    zip_source_keep(target.get());

    for (const Member& m : members) {
        const std::string name = base::Utf16ToUtf8(m.Name);
        if (name.empty()) {
            Fail(CompressFailed, "the member has no name");
        }
        // The final 0 tells libzip not to take over the bytes, and it makes no copy. They are read
        // only when zip_close compresses them, so the caller's spans must stay valid until then.
        zip_source_t* data =
            zip_source_buffer(za.get(), m.Bytes.empty() ? nullptr : m.Bytes.data(), m.Bytes.size(), 0);
        if (!data) {
            Fail(CompressFailed, zip_strerror(za.get()));
        }
        // A second member of the same name is refused rather than replacing the first.
        zip_int64_t index = zip_file_add(za.get(), name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the data source only when it succeeds; after a failure it
            // still has to be freed here.
            zip_source_free(data);
            Fail(CompressFailed, zip_strerror(za.get()));
        }
        // 9 is the strongest and slowest deflate level.
        if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0) {
            Fail(CompressFailed, zip_strerror(za.get()));
        }
    }
    // The compression and writing happen here, so errors in a member's data can surface this late.
    // If it fails the handle stays open, and the deleter discards it.
    if (zip_close(za.get()) != 0) {
        Fail(CompressFailed, zip_strerror(za.get()));
    }
    // A successful zip_close has already freed the handle; without the release the deleter would
    // free it again.
    za.release(); // closed

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        Fail(CompressFailed, zip_error_strerror(zip_source_error(target.get())));
    }
    if (zip_source_open(target.get()) != 0) {
        Fail(CompressFailed, zip_error_strerror(zip_source_error(target.get())));
    }
    std::vector<uint8_t> out(std::size_t(st.size));
    zip_int64_t got = out.empty() ? 0 : zip_source_read(target.get(), out.data(), out.size());
    zip_source_close(target.get());
    // The whole archive is requested in one read, and fewer bytes than the reported size count as
    // a failure.
    if (got < 0 || zip_uint64_t(got) != st.size) {
        Fail(CompressFailed, "the archive could not be read back");
    }
    return out;
}

std::vector<uint8_t> Expand(std::span<const uint8_t> bytes, std::u16string_view member,
                            const ExpandLimits& limits) {
    const std::string name = base::Utf16ToUtf8(member);
    if (bytes.empty()) {
        Fail(ExpandFailed, "the archive is empty");
    }
    zip_error_t error;
    zip_error_init(&error);
    // Refers to the caller's bytes without copying them, which holds because every libzip object
    // made here ends with this function.
    Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source) {
        Fail(ExpandFailed, &error);
    }
    // ZIP_CHECKCONS adds stricter consistency checks on opening, so a malformed archive can be
    // refused before its entry is looked at.
    Archive za(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!za) {
        Fail(ExpandFailed, &error);
    }
    // The archive owns the source now; ours must not free it.
    source.release();

    // A stored region is an archive of exactly one member; another member would
    // leave open which of them is the region.
    if (zip_get_num_entries(za.get(), 0) != 1) {
        Fail(ExpandFailed, "the archive does not hold exactly one member");
    }
    zip_int64_t index = zip_name_locate(za.get(), name.c_str(), ZIP_FL_NODIR | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        Fail(ExpandFailed, ("no member named " + name).c_str());
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        Fail(ExpandFailed, zip_strerror(za.get()));
    }
    // Checked before any output is allocated, so an oversized declaration costs no memory.
    if (st.size > limits.MaxMemberBytes) {
        Fail(ExpandFailed, "the member is larger than the limit");
    }
    // The declared size must be one the member's data can give: its stored
    // bytes, or what deflate can make of them.
    if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD) ||
        st.comp_size > bytes.size()) {
        Fail(ExpandFailed, "the member's compressed size is missing or past the archive");
    }
    // A stored member must declare exactly its compressed size: 100 bytes held cannot be declared
    // as 101. A deflated one may declare up to DeflateLimit of its compressed size. Other methods
    // pass this test and are judged by the read below.
    if ((st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) ||
        (st.comp_method == ZIP_CM_DEFLATE && st.size > base::DeflateLimit(st.comp_size))) {
        Fail(ExpandFailed, "the member's size is more than its data can hold");
    }
    // Declared after za, so it is destroyed first and the member is closed before its archive is
    // discarded.
    File file(zip_fopen_index(za.get(), zip_uint64_t(index), 0));
    if (!file) {
        Fail(ExpandFailed, zip_strerror(za.get()));
    }
    // The output grows with the bytes actually read, never ahead of them.
    constexpr std::size_t Piece = 64 * 1024;
    std::vector<uint8_t> out;
    const std::size_t declared = std::size_t(st.size);
    std::size_t have = 0;
    while (have < declared) {
        // Grows by 64 KiB or by the amount already read, whichever is larger, up to the declared
        // size. With full reads, a member of 200 KiB takes buffers of 64, 128 and then 200 KiB.
        out.resize(std::min(declared, have + std::max(Piece, have)));
        zip_int64_t n = zip_fread(file.get(), out.data() + have, out.size() - have);
        if (n < 0) {
            Fail(ExpandFailed, zip_file_strerror(file.get()));
        }
        // The data ended before the declared size; complete then becomes false and the member is
        // refused below.
        if (n == 0) {
            break;
        }
        have += std::size_t(n);
    }
    const bool complete = have == declared;
    out.resize(have);
    // Nothing may follow the declared size; reading to the end checks the CRC.
    uint8_t extra = 0;
    zip_int64_t more = zip_fread(file.get(), &extra, 1);
    if (more < 0) {
        Fail(ExpandFailed, zip_file_strerror(file.get()));
    }
    // Catches both directions: a member that is too short leaves complete false, and one that is
    // too long delivers the extra byte, making more 1.
    if (!complete || more != 0) {
        Fail(ExpandFailed, "the member's size does not match its entry");
    }
    return out;
}

} // namespace archive
