// PNG dumps of bitmaps and DCs (libpng), for failing tests and screenshots.
//
// Pixels are written as 8-bit RGBA with straight alpha (premultiplied values
// are divided back); indexed and 24-bit bitmaps are written opaque. With
// `opaque` the alpha channel is ignored and every pixel written fully opaque,
// as a screenshot of GDI drawing wants.
#pragma once

#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"

namespace gdi {

enum class PngAlpha { Keep, Opaque };

// False when the file cannot be written.
bool WritePng(const Bitmap& bitmap, const std::string& path, PngAlpha alpha = PngAlpha::Keep);
bool WritePng(HBITMAP bitmap, const std::string& path, PngAlpha alpha = PngAlpha::Keep);
// The bitmap a DC draws into.
bool WritePng(HDC dc, const std::string& path, PngAlpha alpha = PngAlpha::Keep);
// Reads an 8-bit RGB / RGBA PNG as a 32-bit premultiplied top-down bitmap
// (nullptr when the file is missing or malformed).
std::unique_ptr<Bitmap> ReadPng(const std::string& path);

} // namespace gdi
