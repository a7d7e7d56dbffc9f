// Conversions between picture bytes or handles and picture objects, for the
// readers that hand other formats to the system's picture loader.
//
// Built only when the control container (which holds the picture objects and
// their loader) is part of the build.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/container/Picture.h"

namespace modParsers {

// The picture in bytes[start .. start + length − 1] as read by the picture
// loader, or none when the span lies outside the bytes or the loader refuses it.
container::StdPicture BytesToPicture(const std::vector<uint8_t>& bytes, int32_t start, int32_t length);

// The whole array read by the picture loader (the helper of the grid
// library's resource-picture loader).
container::StdPicture BytesToPictureWhole(const std::vector<uint8_t>& bytes);

// A picture that owns the handle (a bitmap for PICTYPE_BITMAP, an icon for
// PICTYPE_ICON) and deletes it when it ends; none for other kinds or a dead handle.
container::StdPicture PictureFromHandle(uint64_t handle, int32_t kind);

// A bitmap picture of PNG bytes read by the image library's own PNG reader
// (32-bit premultiplied pixels), or none when the reader refuses them. The
// image library installs it as the control host's PNG picture decoder
// (container::SetPngPictureDecoder) when it is loaded.
container::StdPicture PngBytesToPicture(std::span<const uint8_t> bytes);

} // namespace modParsers
