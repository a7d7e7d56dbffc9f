// mdlBMP: page pictures as bytes and back.
//
// A page picture is kept as the bytes of an image stream that the platform's
// picture loader reads: the persisted form of a picture object (a BMP file for
// a bitmap, an ICO file for an icon) or a JPEG written by the image library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/container/Picture.h"

namespace tavorin::mdlBMP {

// The picture the loader reads from the bytes; nothing (a null picture) when
// they are empty or no picture, never an error.
container::StdPicture BytesToPicture(const std::vector<uint8_t>& bytes);
// The picture's persisted bytes, which BytesToPicture reads back as the same
// picture. Throws ErrorInfo 424 for no picture and 481 for an empty one.
void PictureToBytes(const container::StdPicture& picture, std::vector<uint8_t>& bytes);

} // namespace tavorin::mdlBMP
