/*
 * Stores and reads the contents of a drag as byte blocks keyed by window-layer format, converting
 * to and from Variants and file lists. An object either owns its block set or looks at one owned
 * elsewhere, and `data_` points at whichever applies. Reads go through `data_`, while changes to
 * blocks and offers pass through Writable, which enforces the current access state. The file
 * collection holds no names itself: it decodes the file block, edits the copy and stores a new
 * block.
 */
#include "platform/container/DataObject.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/user/DragDrop.h"

namespace container {

namespace {

bool IsText(int16_t format) {
    return format == vbCFText || format == vbCFRTF;
}

// The window layer's format of a data object format: text is kept as UTF-16.
UINT BlockFormat(int16_t format) {
    // The step through uint16_t prevents sign extension: vbCFRTF, -16639, becomes 0xBF01 and not
    // 0xFFFFBF01.
    return format == vbCFText ? CF_UNICODETEXT : static_cast<UINT>(static_cast<uint16_t>(format));
}

[[noreturn]] void Mismatch() {
    throw base::ErrorInfo(DataObjectErr::FormatMismatch, u"Specified format doesn't match format of data",
                          u"DataObject");
}

std::vector<uint8_t> TextBlock(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    // Room for two bytes per UTF-16 unit, plus the closing zero unit.
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        // Low byte first: "A" is stored as 41 00, followed by the terminator 00 00.
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// UTF-16 text up to its first zero.
std::u16string TextOf(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    // Testing `at + 1` leaves out an odd last byte, and an empty block gives an empty string.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto c = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
        if (!c)
            break;
        text.push_back(c);
    }
    return text;
}

} // namespace

int32_t DataObjectFiles::Count() const {
    return static_cast<int32_t>(owner_.FileList().size());
}

std::u16string DataObjectFiles::Item(int32_t Index) const {
    const std::vector<std::u16string> files = owner_.FileList();
    if (Index < 1 || static_cast<std::size_t>(Index) > files.size())
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", u"DataObject");
    return files[static_cast<std::size_t>(Index) - 1];
}

void DataObjectFiles::Add(std::u16string_view FileName, std::optional<int32_t> Index) {
    std::vector<std::u16string> files = owner_.FileList();
    // For Index 0 the subtraction wraps to a huge value, but the test below rejects it before `at`
    // is used. Index may be one past the last file: with two files, 3 gives `at` 2 and appends,
    // while 4 is out of range.
    const std::size_t at = Index ? static_cast<std::size_t>(*Index) - 1 : files.size();
    if (Index && (*Index < 1 || at > files.size()))
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", u"DataObject");
    files.insert(files.begin() + static_cast<std::ptrdiff_t>(at), std::u16string(FileName));
    // The edit was made on a copy, so if the write is refused the stored list is unchanged.
    owner_.SetFileList(files);
}

void DataObjectFiles::Remove(int32_t Index) {
    std::vector<std::u16string> files = owner_.FileList();
    if (Index < 1 || static_cast<std::size_t>(Index) > files.size())
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", u"DataObject");
    files.erase(files.begin() + (Index - 1));
    owner_.SetFileList(files);
}

void DataObjectFiles::Clear() {
    owner_.SetFileList({});
}

// `owned_` is declared before `data_` and so is initialised first, which `owned_.get()` relies on.
DataObject::DataObject() : owned_(std::make_shared<user::DragData>()), data_(owned_.get()) {}

DataObject::DataObject(const user::DragData* view) : data_(view), access_(Access::ReadOnly) {}

std::shared_ptr<DataObject> DataObject::View(const user::DragData& data) {
    // The constructor is private, so make_shared can't reach it. The view stores just the address:
    // `data` must stay alive until Detach or the end of the view.
    return std::shared_ptr<DataObject>(new DataObject(&data));
}

void DataObject::Detach() {
    if (owned_)
        return;
    owned_ = std::make_shared<user::DragData>();
    // Copied before `data_` is redirected, since it still points at the drag's data here. Access
    // is left as it was, so a detached view stays read-only.
    owned_->formats = data_->formats;
    data_ = owned_.get();
}

user::DragData& DataObject::Writable(UINT format, bool addsFormat) {
    // An open owner may write any format. In FillOffered the format must still be promised and the
    // write must not extend the list; a view or a ReadOnly object is refused every time.
    const bool offered = owned_ && owned_->promised.count(format);
    if (!owned_ || access_ == Access::ReadOnly ||
        (access_ == Access::FillOffered && (addsFormat || !offered)))
        throw base::ErrorInfo(DataObjectErr::FormatsFixed,
                              u"DataObject formats list may not be cleared or expanded outside of the "
                              u"OLEStartDrag event",
                              u"DataObject");
    return *owned_;
}

void DataObject::Clear() {
    user::DragData& data = Writable(0, true); // only while open
    data.formats.clear();
    data.promised.clear();
}

bool DataObject::GetFormat(int16_t Format) const {
    const UINT block = BlockFormat(Format);
    if (data_->formats.count(block) || data_->promised.count(block))
        return true;
    // Narrow text counts as text as well, because GetData can convert it.
    return Format == vbCFText && data_->formats.count(CF_TEXT);
}

Variant DataObject::GetData(int16_t Format) const {
    if (Format == vbCFFiles)
        Mismatch(); // the file list is read through Files
    // For text the UTF-16 block is preferred, and the narrow one is tried after it.
    if (const std::vector<uint8_t>* block = data_->Block(BlockFormat(Format)))
        return IsText(Format) ? Variant(TextOf(*block)) : Variant(ByteArray(*block));
    if (Format == vbCFText) {
        if (const std::vector<uint8_t>* narrow = data_->Block(CF_TEXT)) {
            std::string gbk(narrow->begin(), narrow->end());
            // Cut at the first zero byte, so padding behind the terminator does not reach the
            // conversion. Without a zero the full length is kept.
            gbk.resize(gbk.find('\0') == std::string::npos ? gbk.size() : gbk.find('\0'));
            return Variant(base::GbkToUtf16(gbk));
        }
    }
    Mismatch();
}

void DataObject::SetData(const Variant& Value, std::optional<int16_t> Format) {
    if (!Format) {
        if (Value.Type() != VarType::String)
            Mismatch();
        Format = vbCFText;
    }
    if (*Format == vbCFFiles && !Value.IsEmpty())
        Mismatch(); // file names go in through Files
    const UINT block = BlockFormat(*Format);
    // Worked out before the write, because adding a new format needs more rights than replacing or
    // filling a listed one.
    const bool known = owned_ && (owned_->formats.count(block) || owned_->promised.count(block));
    user::DragData& data = Writable(block, !known);
    if (Value.IsEmpty()) {
        // A format that already has data keeps it; offering it again changes nothing.
        if (!data.formats.count(block))
            data.promised.insert(block);
        return;
    }
    if (IsText(*Format)) {
        if (Value.Type() != VarType::String)
            Mismatch();
        data.formats[block] = TextBlock(Value.ToString());
    } else if (Value.Type() == VarType::ByteArray) {
        data.formats[block] = Value.ToByteArray();
    } else {
        Mismatch();
    }
    // Filling a format uses up its offer, so a second SetData for it in the FillOffered state
    // raises error 672.
    data.promised.erase(block);
}

void DataObject::OnRender(std::function<void(int16_t)> render) {
    if (!owned_)
        return;
    if (!render) {
        owned_->render = nullptr;
        return;
    }
    owned_->render = [this, render = std::move(render)](UINT format) {
        // The earlier state is put back on both the normal and the throwing path, so a failing
        // handler can't leave the object in FillOffered.
        const Access before = access_;
        access_ = Access::FillOffered;
        // The reverse of BlockFormat: 0xBF01 narrows back to -16639, and CF_UNICODETEXT is
        // reported as vbCFText.
        const int16_t asked = format == CF_UNICODETEXT ? vbCFText : static_cast<int16_t>(format);
        try {
            render(asked);
        } catch (...) {
            access_ = before;
            throw;
        }
        access_ = before;
    };
}

std::vector<std::u16string> DataObject::FileList() const {
    const std::vector<uint8_t>* block = data_->Block(CF_HDROP);
    return block ? user::DropFileNames(*block) : std::vector<std::u16string>{};
}

void DataObject::SetFileList(const std::vector<std::u16string>& files) {
    const bool known = owned_ && owned_->formats.count(CF_HDROP);
    user::DragData& data = Writable(CF_HDROP, !known && !files.empty());
    // An empty list removes the block itself, so GetFormat then answers False for files. An
    // outstanding offer is withdrawn below as well.
    if (files.empty())
        data.formats.erase(CF_HDROP);
    else
        data.formats[CF_HDROP] = user::DropFilesBlock(files, POINT{});
    data.promised.erase(CF_HDROP);
}

} // namespace container
