// The image object's loaders over the clipboard and drops: a bitmap or DIB
// on the clipboard, and the files of a dropped-files list (CF_HDROP) on the
// clipboard or in a drop's data object, which load as files do.
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "imaging/cPixImageEx.h"
#include "platform/base/PixelBuffer.h"
#include "platform/container/Picture.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/DragDrop.h"
#include "platform/user/User.h"

namespace pixmora {

namespace {

using user::OpenedClipboard;

// A global memory block locked for reading.
class LockedBlock {
public:
    // The members are initialised in their order of declaration, and size_ reads bytes_, so bytes_
    // has to stay declared before it. A failed lock leaves a null pointer and size 0, which
    // callers test through Bytes().
    explicit LockedBlock(HGLOBAL block)
        : block_(block), bytes_(static_cast<const uint8_t*>(GlobalLock(block))),
          size_(bytes_ ? GlobalSize(block) : 0) {}
    // Undoes only a lock that succeeded, which keeps the lock count balanced. The block itself is
    // not freed here; it stays with the clipboard or with the caller.
    ~LockedBlock() {
        if (bytes_)
            GlobalUnlock(block_);
    }
    // A copy would unlock the same block a second time.
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const uint8_t* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }

private:
    HGLOBAL block_;
    const uint8_t* bytes_;
    // The size of the allocation, which GlobalAlloc may round up, so it can be larger than the
    // data in it.
    std::size_t size_;
};

// The names of a CF_HDROP block. Wide names are read from the block as they
// are, up to `count` of them; narrow ones as the system converts them. Every
// read stays inside the block.
std::vector<std::u16string> NamesOfDrop(HDROP drop) {
    std::vector<std::u16string> names;
    // The index 0xFFFFFFFF asks for the number of names instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    if (count == 0)
        return names;
    LockedBlock block(drop);
    if (!block.Bytes() || block.Size() < sizeof(DROPFILES))
        return names;
    DROPFILES header;
    // Copied out rather than read through a cast pointer, so the alignment of the block does not
    // matter.
    std::memcpy(&header, block.Bytes(), sizeof header);
    if (header.fWide) {
        // pFiles is the byte offset of the first name, counted from the start of the block.
        std::size_t at = header.pFiles;
        // Names lie one after another, each closed by a null. For "a", null, "b", null, null and a
        // count of 2, the count ends the loop before the closing null of the list could be taken
        // for an empty name.
        while (names.size() < count && at + 1 < block.Size()) {
            std::u16string name;
            while (at + 1 < block.Size()) {
                // Put together from two bytes, low byte first, so an odd offset works too: 0x41
                // followed by 0x00 gives "A". A last name without its null ends with the block.
                const auto c = static_cast<char16_t>(block.Bytes()[at] | (block.Bytes()[at + 1] << 8));
                at += 2;
                if (c == 0)
                    break;
                name.push_back(c);
            }
            names.push_back(std::move(name));
        }
        return names;
    }
    for (UINT i = 0; i < count; ++i) {
        // The first call returns the length without the closing null. The second is given room for
        // one more character, and the null it writes falls on the string's own terminator.
        std::u16string name(DragQueryFileW(drop, i, nullptr, 0), u'\0');
        if (!name.empty())
            DragQueryFileW(drop, i, reinterpret_cast<WCHAR*>(name.data()),
                           static_cast<UINT>(name.size() + 1));
        // An empty name is kept, so that later names hold their positions in the list.
        names.push_back(std::move(name));
    }
    return names;
}

// A bitmap of the packed DIB behind CF_DIB (BI_RGB of 1, 4, 8, 24 or 32 bits),
// null when the block does not hold a whole one.
HBITMAP BitmapOfDib(HGLOBAL dib) {
    LockedBlock block(dib);
    BITMAPINFO256 info;
    if (!block.Bytes() || block.Size() < sizeof(BITMAPINFOHEADER))
        return HBITMAP{};
    std::memcpy(&info.bmiHeader, block.Bytes(), sizeof(BITMAPINFOHEADER));
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const WORD bits = h.biBitCount;
    // Only the plain 40-byte header is taken, uncompressed, so no colour masks can stand between
    // header and table. A negative height means rows stored from the top. The smallest LONG is
    // refused because it has no positive counterpart.
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biCompression != 0 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min() ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return HBITMAP{};
    // A biClrUsed of 0 means a full table up to 8 bits, such as 16 entries for 4 bits, and none
    // above. A 24-bit DIB may still carry a table; it is counted here so that the pixels are found
    // behind it.
    const uint64_t colours = h.biClrUsed != 0 ? h.biClrUsed : bits <= 8 ? (uint64_t{1} << bits) : 0;
    if (colours > 256)
        return HBITMAP{};
    const auto stride = static_cast<uint64_t>(base::DibStride(h.biWidth, bits));
    const uint64_t rows =
        static_cast<uint64_t>(h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
    const uint64_t tableBytes = colours * sizeof(RGBQUAD);
    const uint64_t pixelBytes = stride * rows;
    // Worked example: 3 pixels of 24 bits are 9 bytes, padded to 12 by the DIB format. Two rows
    // and no table then need 40 + 0 + 24 = 64 bytes, and a block of 63 is refused. This check has
    // to come before both copies below.
    if (sizeof(BITMAPINFOHEADER) + tableBytes + pixelBytes > block.Size())
        return HBITMAP{};
    std::memcpy(info.bmiColors, block.Bytes() + sizeof(BITMAPINFOHEADER),
                static_cast<std::size_t>(tableBytes));
    void* target = nullptr;
    HBITMAP bitmap = CreateDIBSection(HDC{}, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &target, nullptr, 0);
    if (!bitmap || !target) {
        if (bitmap)
            DeleteObject(bitmap);
        return HBITMAP{};
    }
    // The section was made from the same header, so its rows have the same stride and order as the
    // packed ones and one copy is enough, with no turning of rows.
    std::memcpy(target, block.Bytes() + sizeof(BITMAPINFOHEADER) + tableBytes,
                static_cast<std::size_t>(pixelBytes));
    // The caller owns the bitmap and has to delete it or hand it on.
    return bitmap;
}

} // namespace

bool cPixImageEx::LoadPicture_ClipBoard() {
    try {
        OpenedClipboard clipboard;
        if (!clipboard.IsOpen())
            return false;
        // The clipboard keeps its bitmap; a DIB becomes a bitmap of our own.
        std::shared_ptr<container::Picture> picture;
        // The DIB is looked at only when no CF_BITMAP is offered. If CF_BITMAP is offered but its
        // data cannot be had, the picture stays null and the load fails without trying the DIB.
        if (IsClipboardFormatAvailable(CF_BITMAP)) {
            if (const HANDLE data = GetClipboardData(CF_BITMAP))
                picture = std::make_shared<container::Picture>(HBITMAP{data.value}, false);
        } else if (IsClipboardFormatAvailable(CF_DIB)) {
            if (HBITMAP bitmap = BitmapOfDib(GetClipboardData(CF_DIB)))
                picture = std::make_shared<container::Picture>(bitmap, true);
        }
        // Converted while the clipboard is open, so its bitmap stays alive.
        return picture && LoadPicture_StdPicture(picture);
    } catch (const std::exception&) {
        return false;
    }
}

bool cPixImageEx::GetDroppedFileNames(DropDataObject* OLEDragDrop_DataObject) {
    if (!OLEDragDrop_DataObject || !OLEDragDrop_DataObject->Data)
        return false;
    const auto& formats = OLEDragDrop_DataObject->Data->formats;
    const auto found = formats.find(CF_HDROP);
    if (found == formats.end() || found->second.empty())
        return false;
    // The data as a memory block of its own, freed when done.
    const std::vector<uint8_t>& data = found->second;
    // NamesOfDrop works on a memory handle, while the data object holds plain bytes, hence the
    // copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data.size());
    if (!block)
        return false;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, data.data(), data.size());
        GlobalUnlock(block);
    }
    std::vector<std::u16string> names = NamesOfDrop(block);
    GlobalFree(block);
    // Files is replaced only here, so the earlier failures leave the old list as it was. A drop
    // block without names still returns true, with an empty list.
    OLEDragDrop_DataObject->Files = std::move(names);
    return true;
}

bool cPixImageEx::LoadPicture_DropedFiles(DropDataObject* DragDrop_DataObject, int32_t FileIndex,
                                          int32_t iconCx, int32_t iconCy, bool SaveFormat,
                                          int32_t iconBitDepth) {
    // Reads the names anew on each call, then takes FileIndex as counting from 1: with two files,
    // 1 and 2 are valid, 0 and 3 are not.
    if (!GetDroppedFileNames(DragDrop_DataObject) || FileIndex < 1 ||
        static_cast<std::size_t>(FileIndex) > DragDrop_DataObject->Files.size())
        return false;
    const std::u16string name = DragDrop_DataObject->Files[static_cast<std::size_t>(FileIndex) - 1];
    return LoadPicture_File(name, iconCx, iconCy, SaveFormat, iconBitDepth);
}

int32_t cPixImageEx::GetPastedFileNames(std::vector<std::u16string>& ListOfFiles) {
    std::vector<std::u16string> names;
    {
        // The inner scope lets go of the clipboard as soon as the names are copied, before a
        // caller begins to load a file.
        OpenedClipboard clipboard;
        if (!clipboard.IsOpen() || !IsClipboardFormatAvailable(CF_HDROP))
            return 0;
        names = NamesOfDrop(GetClipboardData(CF_HDROP));
    }
    // With no names the caller's list stays untouched, so the return value has to be looked at
    // before the list.
    if (names.empty())
        return 0;
    ListOfFiles = std::move(names);
    return static_cast<int32_t>(
        std::min<std::size_t>(ListOfFiles.size(), std::numeric_limits<int32_t>::max()));
}

bool cPixImageEx::LoadPicture_PastedFiles(int32_t FileIndex, int32_t iconCx, int32_t iconCy, bool SaveFormat,
                                          int32_t iconBitDepth, int32_t* FileCount) {
    std::vector<std::u16string> list;
    const int32_t count = GetPastedFileNames(list);
    // Written before the index is checked, so the caller learns the count even when the load is
    // refused.
    if (FileCount)
        *FileCount = count;
    if (count < FileIndex)
        return false;
    // Index 0 only asks for the count and succeeds even when it is 0. With two files, 1 and 2 load
    // list[0] and list[1], 3 fails above and a negative index fails below.
    if (FileIndex == 0)
        return true;
    if (FileIndex < 0)
        return false;
    return LoadPicture_File(list[static_cast<std::size_t>(FileIndex) - 1], iconCx, iconCy, SaveFormat,
                            iconBitDepth);
}

} // namespace pixmora
