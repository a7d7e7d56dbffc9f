/*
 * Gives paint code its buffer, fills, lines, sizes, window regions and font records. A PaintBuffer
 * lives for one paint: the caller draws on its dc(), then calls CopyTo before it goes out of
 * scope. The free functions keep no state between calls.
 */
#include "gridlib/services/PaintTools.h"

#include "gridlib/services/mdlFunction.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/StdFont.h"

namespace tavorin {

// The bitmap is made from the target because a new memory DC holds a monochrome bitmap, and one
// compatible with it would lose the colours. A side of zero or less becomes one pixel in the
// bitmap, while size_ keeps the given value.
PaintBuffer::PaintBuffer(HDC target, SIZE size)
    : size_(size), dc_(CreateCompatibleDC(target)),
      bitmap_(dc_, CreateCompatibleBitmap(target, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1))) {}

PaintBuffer::~PaintBuffer() {
    // The bitmap has to leave the DC before the DC is deleted; the member's own destructor would
    // run too late, after this body.
    bitmap_.Restore();
    DeleteDC(dc_);
}

void PaintBuffer::CopyTo(HDC target) const {
    BitBlt(target, 0, 0, size_.cx, size_.cy, dc_, 0, 0, SRCCOPY);
}

void FillSolid(HDC dc, const RECT& r, int32_t colour) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void SolidLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour));
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

SIZE PicturePixels(HDC dc, const container::Picture& picture) {
    // At 96 dpi a width of 423 HIMETRIC gives 423 × 96 / 2540 = 15.99, a 16-pixel icon.
    return SIZE{base::MulDiv(picture.Width(), GetDeviceCaps(dc, LOGPIXELSX), 2540),
                base::MulDiv(picture.Height(), GetDeviceCaps(dc, LOGPIXELSY), 2540)};
}

void SetCutCornerRegion(HWND hwnd, int32_t width, int32_t height, bool cut) {
    HRGN region = CreateRectRgn(0, 0, width, height);
    if (cut) {
        const POINT corners[4] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}};
        for (const POINT& p : corners) {
            HRGN pixel = CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1);
            CombineRgn(region, region, pixel, RGN_DIFF);
            DeleteObject(pixel);
        }
    }
    SetWindowRgn(hwnd, region, TRUE);
}

container::StdFontPtr NewFont(std::u16string_view face, double points) {
    auto font = std::make_shared<container::StdFont>();
    font->SetName(face);
    font->SetSize(points);
    return font;
}

std::u16string AccessKeyOf(std::u16string_view caption) {
    // In "A&&B&Cut" the pair at 1 and 2 is skipped and the ampersand at 4 gives "c". Stopping one
    // short of the end means a trailing ampersand yields no key.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') {
            continue;
        }
        if (caption[i + 1] == u'&') {
            ++i; // a literal ampersand
            continue;
        }
        return base::LCase(caption.substr(i + 1, 1));
    }
    return {};
}

void SuiteFontToLogFont(HDC dc, const container::StdFont& font, LOGFONTA& lf) {
    // Italic and weight are set after the conversion so that they replace whatever it stored
    // there.
    mdlFunction::StdFontToLogFont(dc, font, lf);
    lf.lfItalic = font.Italic() ? 255 : 0;
    lf.lfWeight = font.Bold() ? FW_BOLD : FW_NORMAL;
}

} // namespace tavorin
