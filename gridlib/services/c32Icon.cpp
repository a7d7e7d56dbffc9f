/*
 * Parses the image directory of an icon file held in memory and draws single images from it.
 * Loading from a resource or a file ends in LoadFromBytes, which stores the bytes and publishes
 * the directory only after its last entry has passed the range check. The accessors, ByteData and
 * Draw look entries up through EntryAt, so one bounds test decides what an outside index gives.
 * ByteData can therefore slice the stored bytes by offset and size without checking them again.
 */
#include "gridlib/services/c32Icon.h"

#include <optional>

#include "gridlib/services/mdlFunction.h"
#include "imaging/cPixImageEx.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/container/Resources.h"

namespace tavorin {

namespace {

constexpr std::size_t HeaderSize = 6;
constexpr std::size_t EntrySize = 16;

} // namespace

// The pointer leads into entries_, so it must not be kept across another load.
const c32Icon::DirEntry* c32Icon::EntryAt(int32_t Index) const {
    if (Index < 0 || Index >= count_ || static_cast<std::size_t>(Index) >= entries_.size()) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(Index)];
}

int32_t c32Icon::Height(int32_t Index) const {
    const DirEntry* e = EntryAt(Index);
    return e ? e->height : 0;
}

int32_t c32Icon::Width(int32_t Index) const {
    const DirEntry* e = EntryAt(Index);
    return e ? e->width : 0;
}

int32_t c32Icon::Length(int32_t Index) const {
    const DirEntry* e = EntryAt(Index);
    return e ? static_cast<int32_t>(e->size) : 0;
}

container::ByteArray c32Icon::ByteData(int32_t Index) const {
    const DirEntry* e = EntryAt(Index);
    if (!e) {
        return {};
    }
    auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(e->offset);
    return container::ByteArray(from, from + static_cast<std::ptrdiff_t>(e->size));
}

bool c32Icon::LoadFromBytes(const container::ByteArray& thisData) {
    ClearRefusal();
    bytes_ = thisData;
    // Cleared before the first check, so a refused load cannot leave old entries describing the
    // new bytes.
    count_ = 0;
    entries_.clear();
    base::ByteReader in(bytes_);
    if (!in.Has(0, HeaderSize)) {
        return Refused(base::Refusal::Truncated);
    }
    // The word at offset 4 is taken as signed: 0xFFFF becomes -1 and is refused, which limits a
    // directory to 32767 images.
    int16_t count = static_cast<int16_t>(in.U16At(4));
    if (count <= 0) {
        return Refused(base::Refusal::Malformed);
    }
    // Three images, for example, need 48 bytes after the 6 header bytes, so 54 in all.
    if (!in.Has(HeaderSize, static_cast<uint64_t>(count) * EntrySize)) {
        return Refused(base::Refusal::Truncated);
    }
    // Filled locally, so that a bad entry halfway through returns with entries_ still empty.
    std::vector<DirEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    in.Seek(HeaderSize);
    for (int16_t i = 0; i < count; ++i) {
        DirEntry e;
        e.width = in.U8();
        e.height = in.U8();
        e.colorCount = in.U8();
        e.reserved = in.U8();
        e.planes = in.U16();
        e.bitCount = in.U16();
        e.size = in.U32();
        e.offset = in.U32();
        if (!in.Has(e.offset, e.size)) {
            return Refused(base::Refusal::Truncated);
        }
        entries.push_back(e);
    }
    count_ = count;
    entries_ = std::move(entries);
    return true;
}

bool c32Icon::LoadFromRes(std::u16string_view resID) {
    return LoadFromBytes(container::LoadResData(LibraryResourceModule, resID, u"CUSTOM"));
}

bool c32Icon::LoadFromFile(std::u16string_view FileName) {
    std::filesystem::path file = base::ToPath(FileName);
    // Returns before LoadFromBytes, so an icon loaded earlier stays usable.
    if (base::FileLength(file) <= 0 || !base::FileExists(file)) {
        return false;
    }
    std::optional<std::vector<uint8_t>> bytes = base::ReadFileBytes(file);
    if (!bytes) {
        throw base::ErrorInfo(base::Err::PathFileAccessError, u"Path/File access error", u"c32Icon");
    }
    return LoadFromBytes(*bytes);
}

bool c32Icon::Draw(HDC hdc, int32_t X, int32_t Y, int32_t IconIndex, bool bDisable) const {
    const DirEntry* e = EntryAt(IconIndex);
    if (!e) {
        return false;
    }
    container::ByteArray data = ByteData(IconIndex);
    // A size byte of 0 is passed on as 0, which without LR_DEFAULTSIZE makes Windows take the
    // image's own size.
    HICON icon = CreateIconFromResourceEx(data.data(), static_cast<DWORD>(data.size()), TRUE, 0x30000,
                                          e->width, e->height, 0);
    if (!icon) {
        return false;
    }
    bool drawn = false;
    if (!bDisable) {
        drawn = DrawIconEx(hdc, X, Y, icon, e->width, e->height, 0, HBRUSH{}, DI_NORMAL) != FALSE;
    } else {
        pixmora::cPixImageEx grey(pixmora::eImageVariant::Tavorin);
        if (grey.LoadPicture_ByHandle(icon)) {
            pixmora::RenderArgs args;
            args.destX = X;
            args.destY = Y;
            args.Opacity = 100;
            args.GDIplusBlend = false;
            args.SetHalfTone = true;
            args.grayScale = pixmora::eGrayScaleFormulas::gsclNTSCPAL;
            drawn = grey.Render(hdc, args);
        }
        grey.DestroyDIB();
    }
    // Reached from both branches, also when the grey copy could not be loaded or rendered.
    DestroyIcon(icon);
    return drawn;
}

} // namespace tavorin
