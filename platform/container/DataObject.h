// The data object of an OLE drag: what a control's host puts into a drag it
// starts and reads out of a drag that reaches it.
//
// The source's object owns the drag's data (user::DragData) while its drag
// runs; a target sees the same data through a read-only view. Formats are the
// clipboard formats, with the container's numbers: vbCFText (text, kept as
// UTF-16 and also read from narrow GBK text), vbCFFiles (the file list, read
// and written through Files), vbCFRTF (text) and any other number (a byte
// array). `SetData` with a format and no value offers the format without its
// data; when a target asks for it, the source hears OLESetData and fills it
// in. The list of formats may change only while the source is open (its
// OLEStartDrag); during OLESetData only an offered format may be filled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/container/Object.h"
#include "platform/container/Variant.h"

namespace user {
struct DragData;
}

namespace container {

// Clipboard formats of the data object.
inline constexpr int16_t vbCFText = 1, vbCFBitmap = 2, vbCFMetafile = 3, vbCFDIB = 8, vbCFPalette = 9,
                         vbCFEMetafile = 14, vbCFFiles = 15, vbCFRTF = -16639;

// Errors of the data object.
namespace DataObjectErr {
// A format asked for that the data does not carry, or a value that does not fit the format.
inline constexpr int32_t FormatMismatch = 461;
// The list of formats changed outside the source's OLEStartDrag.
inline constexpr int32_t FormatsFixed = 672;
} // namespace DataObjectErr

class DataObject;

// The file names of a data object (vbCFFiles), counted from 1.
class DataObjectFiles {
public:
    explicit DataObjectFiles(DataObject& owner) : owner_(owner) {}
    int32_t Count() const;
    std::u16string Item(int32_t Index) const;
    // Before file `Index` (1-based), at the end without one.
    void Add(std::u16string_view FileName, std::optional<int32_t> Index = std::nullopt);
    void Remove(int32_t Index);
    void Clear();

private:
    DataObject& owner_;
};

class DataObject final : public Object {
public:
    // What may change now.
    enum class Access { Open, FillOffered, ReadOnly };

    // A source's object, open, with no data.
    DataObject();
    DataObject(const DataObject&) = delete;
    DataObject& operator=(const DataObject&) = delete;
    // A target's read-only view of a drag's data while the drag runs;
    // Detach keeps a copy of what it carries, for a host that holds on to the
    // object after the drag (offered formats not yet rendered are gone then).
    static std::shared_ptr<DataObject> View(const user::DragData& data);
    void Detach();

    std::u16string TypeName() const override { return u"DataObject"; }

    void Clear();
    Variant GetData(int16_t Format) const;
    bool GetFormat(int16_t Format) const;
    // A String value without a format is text; a format without a value is offered.
    void SetData(const Variant& Value = {}, std::optional<int16_t> Format = std::nullopt);
    DataObjectFiles& Files() { return files_; }
    const DataObjectFiles& Files() const { return files_; }

    // The drag's data, as the window layer carries it.
    const user::DragData& Data() const { return *data_; }
    Access AccessNow() const { return access_; }
    void SetAccess(Access access) { access_ = access; }
    // Called with the format when a target asks for one offered without data
    // (the source raises OLESetData from it); the object is FillOffered meanwhile.
    void OnRender(std::function<void(int16_t)> render);

private:
    friend class DataObjectFiles;
    explicit DataObject(const user::DragData* view);
    std::vector<std::u16string> FileList() const;
    void SetFileList(const std::vector<std::u16string>& files);
    // The writable data; error 672 unless `format` may be written now.
    user::DragData& Writable(UINT format, bool addsFormat);

    std::shared_ptr<user::DragData> owned_;
    const user::DragData* data_;
    Access access_ = Access::Open;
    DataObjectFiles files_{*this};
};

} // namespace container
