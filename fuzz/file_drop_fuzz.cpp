// A dropped-files list (CF_HDROP), arbitrary bytes: the window manager's own
// queries, the names the image object reads from a drop's data and from the
// clipboard, and the drag data object's file list and text over the same
// bytes. All readers give the same names, never more than the list counts,
// and a name copied into a short buffer is cut and ended properly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/ClipboardInput.h"
#include "imaging/cPixImageEx.h"
#include "platform/container/DataObject.h"
#include "platform/user/DragDrop.h"

using fuzzsupport::Require;

namespace {

// Every name through DragQueryFileW, checked against a short copy of it; the
// count of names.
UINT QueryNames(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count && i < 64; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::u16string name(length, u'\0');
        WCHAR* buffer = reinterpret_cast<WCHAR*>(name.data());
        Require(DragQueryFileW(drop, i, buffer, length + 1) == length, "a name copies whole");
        WCHAR shortCopy[4] = {1, 1, 1, 1};
        const UINT cut = DragQueryFileW(drop, i, shortCopy, 4);
        Require(cut == std::min<UINT>(length, 3) && shortCopy[cut] == 0, "a cut name is ended");
    }
    Require(DragQueryFileW(drop, count, nullptr, 0) == 0, "there is no name past the count");
    POINT p{};
    DragQueryPoint(drop, &p);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzzsupport::InputDesktop desktop;
    const std::span<const uint8_t> bytes(data, size);
    UINT listed = 0;
    if (HGLOBAL block = fuzzsupport::BlockOf(bytes)) {
        listed = QueryNames(block);
        GlobalFree(block);
    }

    user::DragData drag;
    drag.formats[CF_HDROP].assign(bytes.begin(), bytes.end());
    pixmora::cPixImageEx::DropDataObject dropped;
    dropped.Data = &drag;
    pixmora::cPixImageEx image;
    const bool readDrop = image.GetDroppedFileNames(&dropped);
    Require(readDrop == (size > 0), "a drop's list is read when it has bytes");
    Require(dropped.Files.size() <= listed, "a drop gives no more names than its list counts");

    drag.formats[CF_UNICODETEXT].assign(bytes.begin(), bytes.end());
    drag.formats[CF_TEXT].assign(bytes.begin(), bytes.end());
    const auto view = container::DataObject::View(drag);
    std::vector<std::u16string> files;
    for (int32_t i = 1; i <= view->Files().Count(); ++i)
        files.push_back(view->Files().Item(i));
    Require(files == dropped.Files, "the data object lists the drop's names");
    Require(view->GetData(container::vbCFText).ToString().size() <= size / 2, "text no longer than its bytes");

    fuzzsupport::PutOnClipboard(CF_HDROP, bytes);
    std::vector<std::u16string> pasted;
    const int32_t count = image.GetPastedFileNames(pasted);
    Require(fuzzsupport::ClipboardClosed(), "reading the names closes the clipboard");
    Require(count == static_cast<int32_t>(pasted.size()), "the count is the names'");
    Require(pasted == dropped.Files, "a drop and the clipboard give the same names");
    return 0;
}
