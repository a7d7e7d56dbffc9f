// A memory DC over a 32-bit bitmap filled white, for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PngDump.h"
#include "testing/PixelCompare.h"

// Owns the DC and its bitmap for the length of a test; drawing goes to `dc`, and results are read
// back through At or Pixels.
class Canvas {
public:
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
        dc = CreateCompatibleDC(HDC{});
        bmp = CreateDIBSectionTopDown(w, h);
        // The previous bitmap is kept because a bitmap cannot be deleted while selected; the
        // destructor puts it back first.
        old = SelectObject(dc, bmp);
        RECT r{0, 0, w, h};
        HBRUSH b = CreateSolidBrush(fill);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // A copy would delete the same handles twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const { return testsupport::Probe(dc, x, y); }
    gdi::Bitmap& Pixels() const { return *gdi::GetDCBitmap(dc); }
    static HBITMAP CreateDIBSectionTopDown(int w, int h, int bpp = 32) {
        BITMAPINFO256 bi{};
        bi.bmiHeader.biWidth = w;
        // A negative height makes row 0 the top one.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
        // Entry 0 stays black from the zeroed header, so a set bit is white.
        if (bpp == 1)
            bi.bmiColors[1] = {255, 255, 255, 0};
        void* bits = nullptr;
        return CreateDIBSection(HDC{}, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    }

    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};
