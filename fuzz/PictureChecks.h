// The checks of the picture targets: what a reader leaves in a FormatImage or
// in an image object, and that what a writer makes of a picture reads back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "imaging/cPixImageEx.h"
#include "imaging/formats/FormatImage.h"

namespace fuzzsupport {

// A loaded picture: its pixels are there and premultiplied.
inline void CheckFormatImage(const pixmora::formats::FormatImage& image) {
    const std::size_t pixels =
        static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
    Require(image.Width() > 0 && image.Height() > 0 && image.Pixels().size() == 4 * pixels,
            "a loaded picture holds its pixels");
    Require(PremultipliedPixels(image.Pixels().data(), pixels),
            "a loaded picture's colours are premultiplied");
}

// A loaded image object: its pixels are there and premultiplied.
inline void CheckImageObject(const pixmora::cPixImageEx& image) {
    Require(image.Width() > 0 && image.Height() > 0 && image.BitsPointer() != nullptr,
            "a loaded image has pixels");
    Require(PremultipliedPixels(image.BitsPointer(), static_cast<std::size_t>(image.Width()) *
                                                         static_cast<std::size_t>(image.Height())),
            "a loaded image's colours are premultiplied");
}

// A picture read back from what the writer made of `original`.
inline void CheckReadBack(const pixmora::formats::FormatImage& original,
                          const pixmora::formats::FormatImage& back) {
    CheckFormatImage(back);
    Require(back.Width() == original.Width() && back.Height() == original.Height(),
            "a written picture reads back at its size");
}

} // namespace fuzzsupport
