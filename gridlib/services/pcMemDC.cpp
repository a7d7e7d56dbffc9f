/*
 * Keeps an off-screen bitmap selected in a memory DC and copies blocks between it and other DCs.
 * Growing the size or loading a picture goes through CreateBuffer, which replaces the DC, the
 * bitmap and the recorded size together. Drawing reads that buffer either directly or through
 * MaskedBlt, which builds temporary DCs to leave one colour out. A handle from hdc() is therefore
 * valid only until the buffer next grows.
 */
#include "gridlib/services/pcMemDC.h"

#include <algorithm>

#include "platform/container/Picture.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/user/User.h"

namespace tavorin {

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
// The raster operation that keeps the destination where the source is 0 and clears it where the
// source is 1.
constexpr DWORD kDestAndNotSource = 0x00220326;

// The DC comes from CreateDCW, so the caller ends it with DeleteDC and not with ReleaseDC.
HDC DisplayDC() {
    return CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
}

// A memory DC with a bitmap compatible with `screen` selected (and the
// palette, when there is one), taken apart when it ends.
class ScratchDC {
public:
    // The colour bitmap is made compatible with the screen and not with the new DC: a fresh memory
    // DC holds a monochrome bitmap, and one compatible with it would have no colours.
    ScratchDC(HDC screen, int32_t width, int32_t height, HPALETTE palette, bool monochrome = false)
        : dc_(CreateCompatibleDC(screen)),
          bitmap_(dc_, monochrome ? CreateBitmap(width, height, 1, 1, nullptr)
                                  : CreateCompatibleBitmap(screen, width, height)) {
        if (palette) {
            oldPalette_ = SelectPalette(dc_, palette, TRUE);
            RealizePalette(dc_);
        }
    }
    ~ScratchDC() {
        if (oldPalette_) {
            SelectPalette(dc_, oldPalette_, TRUE);
        }
        // Must come before DeleteDC, because the bitmap is still selected in that DC and the
        // member's own destructor runs only after this body.
        bitmap_.Restore();
        DeleteDC(dc_);
    }
    ScratchDC(const ScratchDC&) = delete;
    ScratchDC& operator=(const ScratchDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    gdi::SelectedObject bitmap_;
    HPALETTE oldPalette_;
};

} // namespace

pcMemDC::~pcMemDC() {
    DestroyBuffer();
}

void pcMemDC::SetWidth(int32_t value) {
    if (value > width_) {
        // Passes the other side on unchanged. From an empty buffer, SetWidth(100) records 100 × 0,
        // and SetHeight(50) then makes 100 × 50.
        CreateBuffer(value, height_);
    }
}

void pcMemDC::SetHeight(int32_t value) {
    if (value > height_) {
        CreateBuffer(width_, value);
    }
}

void pcMemDC::CreateBuffer(int32_t width, int32_t height) {
    DestroyBuffer();
    HDC display = DisplayDC();
    if (!display) {
        return;
    }
    dc_ = CreateCompatibleDC(display);
    // A side of 0 still gets a bitmap (of one pixel there), so that the other
    // side is kept until the buffer grows again.
    bitmap_ = CreateCompatibleBitmap(display, std::max(width, 1), std::max(height, 1));
    if (dc_ && bitmap_) {
        // Keeps the bitmap the DC was created with; DestroyBuffer needs it to free the buffer's
        // own bitmap from the DC.
        previous_ = SelectObject(dc_, bitmap_);
    }
    const bool made = dc_ && bitmap_ && previous_;
    DeleteDC(display);
    if (made) {
        // Records the requested size and not the bitmap's: a side of 0 stays 0 although its bitmap
        // has one pixel there, so a later request for 1 still counts as growth.
        width_ = width;
        height_ = height;
    } else {
        DestroyBuffer();
    }
}

// Undoes the steps of CreateBuffer in reverse, since a bitmap can't be deleted while it is
// selected. Each handle is tested and then cleared, so a half-made buffer or a second call is
// handled too.
void pcMemDC::DestroyBuffer() {
    if (previous_) {
        SelectObject(dc_, previous_);
        previous_ = HGDIOBJ{};
    }
    if (bitmap_) {
        DeleteObject(bitmap_);
        bitmap_ = HBITMAP{};
    }
    if (dc_) {
        DeleteDC(dc_);
        dc_ = HDC{};
    }
    width_ = 0;
    height_ = 0;
}

void pcMemDC::CreateFromPicture(const container::Picture& picture) {
    BITMAP info{};
    if (!picture.BitmapHandle() || !GetObjectW(picture.BitmapHandle(), sizeof info, &info)) {
        info = BITMAP{};
    }
    if (info.bmWidth <= 0 || info.bmHeight <= 0) {
        return;
    }
    // Both sides must have grown before the copy, because growing discards the content. A buffer
    // already larger keeps its size, and its pixels outside the picture stay as they were.
    SetWidth(info.bmWidth);
    SetHeight(info.bmHeight);
    HDC display = DisplayDC();
    HDC source = CreateCompatibleDC(display);
    HGDIOBJ old = SelectObject(source, picture.BitmapHandle());
    BitBlt(dc_, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteDC(display);
}

void pcMemDC::StretchDraw(HDC destDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                          int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) const {
    StretchBlt(destDC, destX, destY, destWidth, destHeight, dc_, srcX, srcY,
               srcWidth <= 0 ? width_ : srcWidth, srcHeight <= 0 ? height_ : srcHeight, SRCCOPY);
}

void pcMemDC::Draw(HDC destDC, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t destX,
                   int32_t destY, CopyMode mode) const {
    const int32_t w = srcWidth <= 0 ? width_ : srcWidth;
    const int32_t h = srcHeight <= 0 ? height_ : srcHeight;
    if (mode == CopyMode::MaskMagenta) {
        MaskedBlt(destDC, destX, destY, w, h, dc_, srcX, srcY, kMagenta);
    } else {
        BitBlt(destDC, destX, destY, w, h, dc_, srcX, srcY, SRCCOPY);
    }
}

void pcMemDC::MaskedBlt(HDC destDC, int32_t destX, int32_t destY, int32_t width, int32_t height, HDC srcDC,
                        int32_t srcX, int32_t srcY, COLORREF transparent, HPALETTE palette) {
    HDC screen = GetDC(HWND{});
    HPALETTE halftone;
    if (!palette) {
        halftone = CreateHalftonePalette(screen);
        palette = halftone;
    }
    COLORREF key = 0;
    OleTranslateColor(transparent, palette, &key);
    // Drops the top byte, where a COLORREF can carry a palette flag: 0x02FF00FF becomes
    // 0x00FF00FF, plain magenta.
    key &= 0xFFFFFF;
    {
        ScratchDC back(screen, width, height, palette);
        // The joining is done on a copy of the destination, so the target changes in a single
        // final copy and shows no half-drawn state.
        BitBlt(back.dc(), 0, 0, width, height, destDC, destX, destY, SRCCOPY);

        ScratchDC source(screen, width, height, palette);
        // If the source bitmap is monochrome, GDI colours its bits with the text and background
        // colours of the receiving DC, so these must equal the source's.
        SetBkColor(source.dc(), GetBkColor(srcDC));
        SetTextColor(source.dc(), GetTextColor(srcDC));
        BitBlt(source.dc(), 0, 0, width, height, srcDC, srcX, srcY, SRCCOPY);

        // The mask: 1 where the source has the transparent colour.
        ScratchDC mask(screen, width, height, HPALETTE{}, true);
        // When GDI copies colour to monochrome, pixels equal to the source DC's background colour
        // become 1 and the others 0; this is what builds the mask.
        SetBkColor(source.dc(), key);
        SetTextColor(source.dc(), RGB(255, 255, 255));
        BitBlt(mask.dc(), 0, 0, width, height, source.dc(), 0, 0, SRCCOPY);

        // Transparent source pixels black, opaque destination pixels black,
        // then the two joined.
        SetTextColor(source.dc(), RGB(0, 0, 0));
        SetBkColor(source.dc(), RGB(255, 255, 255));
        BitBlt(source.dc(), 0, 0, width, height, mask.dc(), 0, 0, kDestAndNotSource);
        // For a transparent pixel the mask is white: the source became black, the destination
        // survives the AND, and the OR keeps it. For an opaque red pixel the mask is black: the
        // source stayed red, the destination turns black, and the OR gives red.
        BitBlt(back.dc(), 0, 0, width, height, mask.dc(), 0, 0, SRCAND);
        BitBlt(back.dc(), 0, 0, width, height, source.dc(), 0, 0, SRCPAINT);
        BitBlt(destDC, destX, destY, width, height, back.dc(), 0, 0, SRCCOPY);
    }
    ReleaseDC(HWND{}, screen);
    if (halftone) {
        DeleteObject(halftone);
    }
}

} // namespace tavorin
