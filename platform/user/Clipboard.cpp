// Global memory blocks, the clipboard (exchanging text with the desktop's
// through the backend) and dropped-file lists.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/base/Text.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/DragDrop.h"
#include "platform/user/Internal.h"

namespace user {

namespace {

// The text this program last gave the desktop: the same text coming back is
// not taken for a change made by another program.
std::optional<std::u16string>& Pushed() {
    return S().pushedText;
}

// The desktop's text when another program has put one there since this
// program gave it its own (the desktop holding this program's text is asked
// in place, without a copy of it).
std::optional<std::u16string> ChangedDesktopText() {
    // Before this program has given the desktop anything, whatever text the desktop holds counts
    // as new.
    const std::optional<std::u16string>& pushed = Pushed();
    return pushed ? S().backend->ClipboardTextOtherThan(*pushed) : S().backend->ClipboardText();
}

ClipEntry* FindEntry(UINT format) {
    for (ClipEntry& e : S().clip) {
        if (e.format == format) {
            return &e;
        }
    }
    return nullptr;
}

// A bitmap entry holds a drawing object, every other format a global memory block, and each needs
// its own release call.
void FreeData(ClipEntry& e) {
    if (e.format == CF_BITMAP) {
        DeleteObject(HBITMAP{e.data.value});
    } else {
        GlobalFree(e.data);
    }
}

// Returns an empty handle when the allocation fails, since locking it then gives null and the copy
// is skipped.
HGLOBAL BlockOf(const void* bytes, std::size_t size) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* p = GlobalLock(g)) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(g);
    }
    return g;
}

// The units of a text block before its first zero unit (all of them when it
// has none), read four units a step.
std::size_t UnitsBeforeZero(const uint8_t* bytes, std::size_t units) {
    std::size_t i = 0;
    for (; i + 4 <= units; i += 4) {
        uint64_t w;
        // Copied instead of cast, because the address need not be aligned for a 64-bit read.
        std::memcpy(&w, bytes + i * 2, sizeof w);
        // Tests four units at once. A zero unit less 1 becomes 0xFFFF and keeps its top bit after
        // the masking, while 0x0041 gives 0x0040 and leaves none. A hit only says that this group
        // holds a zero; the loop below finds which unit it is.
        if (((w - 0x0001000100010001u) & ~w & 0x8000800080008000u) != 0)
            break;
    }
    // Settles the exact place within the group found, and also covers the last one to three units
    // that fill no group.
    for (; i < units; ++i)
        if (bytes[i * 2] == 0 && bytes[i * 2 + 1] == 0)
            return i;
    return units;
}

std::u16string UnicodeOf(HANDLE data) {
    auto* block = S().globals.Get(data.value);
    if (!block) {
        return {};
    }
    // The division drops an odd last byte, and the text need not end in a zero unit.
    const std::size_t n = UnitsBeforeZero(block->bytes.data(), block->bytes.size() / 2);
    std::u16string text(n, u'\0');
    std::memcpy(text.data(), block->bytes.data(), n * 2);
    return text;
}

std::string AnsiOf(HANDLE data) {
    auto* block = S().globals.Get(data.value);
    if (!block) {
        return {};
    }
    std::string text(block->bytes.begin(), block->bytes.end());
    // When there is no zero byte, find gives npos and the smaller value, the full size, is kept.
    text.resize(std::min(text.find('\0'), text.size()));
    return text;
}

// Adds without looking for an entry of the same format, so the caller clears the list first.
void PutUnicode(const std::u16string& text) {
    std::u16string z = text;
    // The closing zero is part of the block: two characters make 6 bytes.
    z.push_back(u'\0');
    S().clip.push_back({CF_UNICODETEXT, BlockOf(z.data(), z.size() * 2)});
}

} // namespace

// The clipboard owns the handles in its list, so those a program got from it earlier are no longer
// valid after this.
void ClearClipboardData() {
    for (ClipEntry& e : S().clip) {
        FreeData(e);
    }
    S().clip.clear();
}

} // namespace user

using namespace user;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    (void)flags;
    // Requests above 2 GiB fail with an empty handle, before anything is allocated.
    if (bytes > (std::size_t{1} << 31)) {
        return HGLOBAL{};
    }
    auto block = std::make_unique<GlobalBlock>();
    // The extra byte makes even a block of size 0 hold a buffer, so GlobalLock has an address to
    // return for it.
    block->bytes.reserve(bytes + 1);
    block->bytes.assign(bytes, 0);
    return HGLOBAL{S().globals.Add(std::move(block))};
}

void* GlobalLock(HGLOBAL memory) {
    GlobalBlock* b = S().globals.Get(memory.value);
    if (!b) {
        return nullptr;
    }
    ++b->locks;
    return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    GlobalBlock* b = S().globals.Get(memory.value);
    if (!b || b->locks == 0) {
        return FALSE;
    }
    --b->locks;
    // FALSE can mean either that the last lock was released or that there was none: after two
    // locks the calls give TRUE, FALSE and FALSE.
    return b->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL memory) {
    GlobalBlock* b = S().globals.Get(memory.value);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!memory) {
        return HGLOBAL{};
    }
    // The result is empty on success; getting the handle back means that nothing was freed.
    return S().globals.Remove(memory.value) ? HGLOBAL{} : memory;
}

BOOL OpenClipboard(HWND owner) {
    State& s = S();
    if (s.clipOpen || (owner && !s.FindLive(owner))) {
        return FALSE;
    }
    s.clipOpen = true;
    s.clipOpener = owner;
    // Starts afresh, so CloseClipboard sends text out only for a change made during this opening.
    s.clipChanged = false;
    // Newer desktop text replaces the whole list, in every format, and leaves no owner, as it came
    // from outside the program.
    if (std::optional<std::u16string> desktop = ChangedDesktopText()) {
        ClearClipboardData();
        PutUnicode(*desktop);
        // Remembered so that the next opening does not import the same text again. The move comes
        // last, because PutUnicode still reads the text.
        Pushed() = std::move(desktop);
        s.clipOwner = HWND{};
    }
    return TRUE;
}

BOOL CloseClipboard() {
    State& s = S();
    if (!s.clipOpen) {
        return FALSE;
    }
    s.clipOpen = false;
    // Opening merely to read sends nothing, so another program's clipboard content is not
    // displaced.
    if (s.clipChanged) {
        std::optional<std::u16string> text;
        if (ClipEntry* u = FindEntry(CF_UNICODETEXT)) {
            text = UnicodeOf(u->data);
        } else if (ClipEntry* a = FindEntry(CF_TEXT)) {
            text = base::GbkToUtf16(AnsiOf(a->data));
        }
        // A clipboard emptied or given only a bitmap has no text to send, and the desktop keeps
        // what it had.
        if (text) {
            Pushed() = std::move(text);
            s.backend->SetClipboardText(*Pushed());
        }
    }
    s.clipChanged = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    State& s = S();
    if (!s.clipOpen) {
        return FALSE;
    }
    ClearClipboardData();
    // Ownership passes here to the window that opened the clipboard; SetClipboardData leaves it
    // alone.
    s.clipOwner = s.clipOpener;
    s.clipChanged = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    State& s = S();
    if (!s.clipOpen || !data) {
        return HANDLE{};
    }
    // The handle must be of the kind its format calls for, because FreeData later picks the
    // release call by the format alone. After a refusal the caller still owns it.
    if (format == CF_BITMAP ? !gdi::BitmapFromHandle(HBITMAP{data.value}) : !s.globals.Contains(data.value)) {
        return HANDLE{};
    }
    if (ClipEntry* e = FindEntry(format)) {
        // Setting the same handle again must not free it, or the entry would keep a dead one.
        if (!(e->data == data)) {
            FreeData(*e);
        }
        e->data = data;
    } else {
        s.clip.push_back({format, data});
    }
    // A text in one form replaces a text in the other.
    UINT other = format == CF_UNICODETEXT ? CF_TEXT : format == CF_TEXT ? CF_UNICODETEXT : 0;
    // Zero for formats that are not text. Dropping the other form keeps an outdated conversion
    // from being handed out beside the new text.
    if (other) {
        auto it =
            std::find_if(s.clip.begin(), s.clip.end(), [&](const ClipEntry& e) { return e.format == other; });
        if (it != s.clip.end()) {
            FreeData(*it);
            s.clip.erase(it);
        }
    }
    s.clipChanged = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    State& s = S();
    if (!s.clipOpen) {
        return HANDLE{};
    }
    // The caller gets the stored handle itself, which stays the clipboard's to free.
    if (ClipEntry* e = FindEntry(format)) {
        return e->data;
    }
    if (format == CF_TEXT) {
        if (ClipEntry* u = FindEntry(CF_UNICODETEXT)) {
            std::string gbk = base::Utf16ToGbk(UnicodeOf(u->data));
            // The size plus one takes in the closing zero that c_str provides.
            HGLOBAL g = BlockOf(gbk.c_str(), gbk.size() + 1);
            // Storing the conversion lets a second request return the same handle and has it freed
            // with the rest. It is not marked as a change, as the content is the same.
            s.clip.push_back({CF_TEXT, g});
            return g;
        }
    }
    if (format == CF_UNICODETEXT) {
        if (ClipEntry* a = FindEntry(CF_TEXT)) {
            std::u16string text = base::GbkToUtf16(AnsiOf(a->data));
            text.push_back(u'\0');
            HGLOBAL g = BlockOf(text.data(), text.size() * 2);
            s.clip.push_back({CF_UNICODETEXT, g});
            return g;
        }
    }
    return HANDLE{};
}

BOOL IsClipboardFormatAvailable(UINT format) {
    State& s = S();
    // While the clipboard is closed the desktop is only asked; the text is brought in by the next
    // OpenClipboard.
    if (!s.clipOpen && (format == CF_UNICODETEXT || format == CF_TEXT) && ChangedDesktopText()) {
        return TRUE;
    }
    if (FindEntry(format)) {
        return TRUE;
    }
    if (format == CF_TEXT) {
        return FindEntry(CF_UNICODETEXT) ? TRUE : FALSE;
    }
    if (format == CF_UNICODETEXT) {
        return FindEntry(CF_TEXT) ? TRUE : FALSE;
    }
    return FALSE;
}

int CountClipboardFormats() {
    return static_cast<int>(S().clip.size());
}

UINT EnumClipboardFormats(UINT format) {
    State& s = S();
    if (!s.clipOpen) {
        return 0;
    }
    // Zero starts the walk, and each answer is passed back in. A list of text and bitmap gives
    // text, then bitmap, then 0; an unknown format also gives 0.
    if (format == 0) {
        return s.clip.empty() ? 0 : s.clip.front().format;
    }
    for (std::size_t i = 0; i + 1 < s.clip.size(); ++i) {
        if (s.clip[i].format == format) {
            return s.clip[i + 1].format;
        }
    }
    return 0;
}

HWND GetClipboardOwner() {
    State& s = S();
    // The owner may have been destroyed since it emptied the clipboard.
    return s.FindLive(s.clipOwner) ? s.clipOwner : HWND{};
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    Window* w = S().FindLive(hwnd);
    if (!w) {
        return;
    }
    if (accept) {
        w->exStyle |= WS_EX_ACCEPTFILES;
    } else {
        w->exStyle &= ~WS_EX_ACCEPTFILES;
    }
}

namespace {
// Reads the zero-terminated names that follow the header, wide or GBK as the header says. A block
// smaller than the header gives no names and leaves the caller's header untouched.
std::vector<std::u16string> DropNames(HDROP drop, DROPFILES* header) {
    std::vector<std::u16string> names;
    GlobalBlock* b = S().globals.Get(drop.value);
    if (!b || b->bytes.size() < sizeof(DROPFILES)) {
        return names;
    }
    DROPFILES h;
    std::memcpy(&h, b->bytes.data(), sizeof h);
    if (header) {
        *header = h;
    }
    // The names start at this offset from the beginning of the block.
    std::size_t at = h.pFiles;
    const std::vector<uint8_t>& bytes = b->bytes;
    while (at < bytes.size()) {
        if (h.fWide) {
            std::u16string name;
            while (at + 1 < bytes.size()) {
                // The low byte comes first: 2D 4E is the unit 0x4E2D.
                char16_t c = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
                at += 2;
                if (!c) {
                    break;
                }
                name.push_back(c);
            }
            // An empty name is the second zero in a row, which ends the list; running out of bytes
            // ends it too.
            if (name.empty()) {
                break;
            }
            names.push_back(std::move(name));
        } else {
            std::string name;
            while (at < bytes.size() && bytes[at]) {
                name.push_back(static_cast<char>(bytes[at++]));
            }
            // Steps over the zero that ended the name.
            ++at;
            if (name.empty()) {
                break;
            }
            names.push_back(base::GbkToUtf16(name));
        }
    }
    return names;
}
} // namespace

UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT size) {
    std::vector<std::u16string> names = DropNames(drop, nullptr);
    // This index asks for the number of files instead of a name.
    if (index == 0xFFFFFFFFu) {
        return static_cast<UINT>(names.size());
    }
    if (index >= names.size()) {
        return 0;
    }
    const std::u16string& n = names[index];
    if (buffer && size > 0) {
        // One unit is kept for the closing zero: a name of 10 units in a buffer of 5 is cut to 4,
        // and 4 is returned.
        std::size_t count = std::min<std::size_t>(n.size(), size - 1);
        std::copy_n(n.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<UINT>(count);
    }
    // Without a buffer the answer is the full length, not counting the zero, so the caller must
    // allow one more unit.
    return static_cast<UINT>(n.size());
}

BOOL DragQueryPoint(HDROP drop, POINT* p) {
    DROPFILES h;
    if (!S().globals.Contains(drop.value) || !p) {
        return FALSE;
    }
    DropNames(drop, &h);
    *p = h.pt;
    return h.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP drop) {
    GlobalFree(drop);
}

std::vector<uint8_t> user::DropFilesBlock(const std::vector<std::u16string>& files, POINT pt) {
    // Starts at 1 for the extra zero that closes the list, and each name adds its own: ab and c
    // need 1 + 3 + 2 = 6 units, or 12 bytes.
    std::size_t chars = 1;
    for (const auto& f : files) {
        chars += f.size() + 1;
    }
    std::vector<uint8_t> bytes(sizeof(DROPFILES) + chars * 2, 0);
    DROPFILES header;
    header.pt = pt;
    header.fWide = TRUE;
    std::memcpy(bytes.data(), &header, sizeof header);
    std::size_t at = sizeof(DROPFILES);
    for (const auto& f : files) {
        for (char16_t c : f) {
            bytes[at++] = static_cast<uint8_t>(c & 0xFF);
            bytes[at++] = static_cast<uint8_t>(c >> 8);
        }
        // The bytes were zeroed at the start, so stepping over two of them ends the name.
        at += 2;
    }
    return bytes;
}

// Copies the bytes into a temporary global block so that DropNames, which wants a handle, can read
// them. The names are copies and outlast the block.
std::vector<std::u16string> user::DropFileNames(const std::vector<uint8_t>& block) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, block.size());
    if (!h) {
        return {};
    }
    if (void* p = GlobalLock(h)) {
        if (!block.empty()) // an empty vector may hold no buffer at all
            std::memcpy(p, block.data(), block.size());
        GlobalUnlock(h);
    }
    std::vector<std::u16string> names = DropNames(h, nullptr);
    GlobalFree(h);
    return names;
}
