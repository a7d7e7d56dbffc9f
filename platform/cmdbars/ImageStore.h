// The frame's image store: the pictures of the commands, by command id.
//
// A picture file (PNG, or any format the picture loaders read) is handed in
// for one id, or as a strip for a list of ids: the strip is cut across its
// width into as many images of equal width as there are ids, the first id
// taking the leftmost. An id loaded again takes the new image. The images are
// kept as 32-bit premultiplied bitmaps and drawn with their alpha; a disabled
// control shows a grey, faded copy.
//
// A file that cannot be read (missing, not a picture, damaged) loads nothing
// and answers false: the controls of its ids show no image, the window that
// builds them goes on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "platform/gdi/Bitmap.h"

namespace cmdbars {

class ImageStore {
public:
    ImageStore();
    ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    bool LoadFile(std::u16string_view path, int32_t id);
    bool LoadStrip(std::u16string_view path, std::span<const int32_t> ids);
    bool LoadStrip(std::u16string_view path, std::initializer_list<int32_t> ids) {
        return LoadStrip(path, std::span<const int32_t>(ids.begin(), ids.size()));
    }
    // An image from pixels already in memory (tests, generated images).
    void Add(int32_t id, const gdi::Bitmap& image);

    // The image of an id (top-down, premultiplied), null when there is none.
    const gdi::Bitmap* Image(int32_t id) const;
    // Its grey, faded copy for disabled controls.
    const gdi::Bitmap* DisabledImage(int32_t id) const;
    int32_t Count() const { return static_cast<int32_t>(images_.size()); }

private:
    struct Entry {
        std::unique_ptr<gdi::Bitmap> normal, disabled;
    };
    std::map<int32_t, Entry> images_;
};

} // namespace cmdbars
