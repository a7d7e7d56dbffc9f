// Loading pictures of every format the program shows: the picture loader's
// formats (BMP, ICO/CUR, GIF, JPEG; Picture.h) and PNG through the image
// library's decoder, which the image library installs when it is linked in
// (SetPngPictureDecoder). Without one, PNG bytes are refused like any other
// unknown format (error 481 "Invalid picture").
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/container/Picture.h"

namespace container {

using PictureDecoder = std::function<StdPicture(std::span<const uint8_t> bytes)>;

// An empty function removes the decoder.
void SetPngPictureDecoder(PictureDecoder decoder);
bool HasPngPictureDecoder();

// A picture from bytes of any known format; icons at cx × cy (0: 32).
StdPicture LoadAnyPicture(std::span<const uint8_t> bytes, int32_t cx = 0, int32_t cy = 0);
// The same from a file; an empty name gives an empty picture, a missing file
// error 53 "File not found".
StdPicture LoadAnyPictureFile(std::u16string_view fileName, int32_t cx = 0, int32_t cy = 0);

} // namespace container
