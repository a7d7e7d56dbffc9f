// Small drawing tools the flat-control suite's controls (and the speed button
// of this library) share inside their paints: the
// per-paint memory buffer that makes a paint flicker-free, a font selected for
// the length of a paint, solid fills and lines, the size of an icon picture in
// device pixels, the window region with cut corners, and the access key of a
// caption. Every object made here is deselected and deleted when its tool ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/container/Picture.h"
#include "platform/container/Variant.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/user/User.h"

namespace tavorin {

// A memory DC compatible with `target` holding a bitmap of `size`; CopyTo
// puts the whole bitmap on a DC at 0, 0 in one block.
class PaintBuffer {
public:
    PaintBuffer(HDC target, SIZE size);
    ~PaintBuffer();
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;

    HDC dc() const { return dc_; }
    void CopyTo(HDC target) const;

private:
    SIZE size_;
    HDC dc_;
    gdi::SelectedObject bitmap_;
};

// A font made from the record and selected into the DC until the object ends.
class SelectedFont : public gdi::SelectedObject {
public:
    SelectedFont(HDC dc, const LOGFONTA& font) : SelectedObject(dc, CreateFontIndirectA(&font)) {}
};

// A solid pen one pixel wide selected into the DC until the object ends.
class SelectedPen : public gdi::SelectedObject {
public:
    SelectedPen(HDC dc, int32_t colour)
        : SelectedObject(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour))) {}
};

void FillSolid(HDC dc, const RECT& r, int32_t colour);
// A one-pixel solid line from (x1, y1) to (x2, y2), the end point left out.
void SolidLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);

// The picture's HIMETRIC size in pixels at the DC's resolution (MulDiv by
// LOGPIXELSX / LOGPIXELSY over 2540).
SIZE PicturePixels(HDC dc, const container::Picture& picture);

// Gives the window the region (0, 0)-(width, height) less its four corner
// pixels (or the whole rectangle when `cut` is false); the window owns it.
void SetCutCornerRegion(HWND hwnd, int32_t width, int32_t height, bool cut = true);

// The font record of a font object as the suite's controls draw with it:
// mdlFunction::StdFontToLogFont, then weight 700 or 400 and italic (True as 255).
void SuiteFontToLogFont(HDC dc, const container::StdFont& font, LOGFONTA& lf);

// A new font object of that face and size in points.
container::StdFontPtr NewFont(std::u16string_view face, double points);

// The access key of a caption: the character after the first single
// ampersand, in lower case ("&&" stands for a literal ampersand); empty when
// there is none.
std::u16string AccessKeyOf(std::u16string_view caption);

} // namespace tavorin
