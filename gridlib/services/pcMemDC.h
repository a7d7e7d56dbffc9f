// pcMemDC: an off-screen device context with a bitmap in the display's
// format, which can take a picture and copy blocks of itself to another DC:
// plainly, stretched, or with magenta (RGB 255, 0, 255) left out.
//
// The buffer only grows: setting Width or Height to more than it has makes it
// again at the larger size and discards its content; a smaller value is
// ignored. A failed creation leaves the object empty (0 × 0, no DC), and
// drawing from an empty object copies nothing. The object owns its DC and
// bitmap and releases them when it ends.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace container {
class Picture;
}

namespace tavorin {

class pcMemDC {
public:
    enum class CopyMode { Plain, MaskMagenta };

    pcMemDC() = default;
    ~pcMemDC();
    pcMemDC(const pcMemDC&) = delete;
    pcMemDC& operator=(const pcMemDC&) = delete;

    int32_t Width() const { return width_; }
    void SetWidth(int32_t value);
    int32_t Height() const { return height_; }
    void SetHeight(int32_t value);
    HDC hdc() const { return dc_; }

    // Stretches the source block (a width or height of 0 or less: the whole
    // buffer's) onto the destination block.
    void StretchDraw(HDC destDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                     int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) const;
    // Copies the source block one to one (a width or height of 0 or less: the
    // whole buffer's) to destX, destY; MaskMagenta leaves the destination
    // where the source is magenta.
    void Draw(HDC destDC, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t destX,
              int32_t destY, CopyMode mode = CopyMode::Plain) const;
    // Grows the buffer to the bitmap picture's size and copies it in at 0, 0; a
    // picture that is not a bitmap reads as 0 × 0 and changes nothing.
    void CreateFromPicture(const container::Picture& picture);

    // Copies the source block onto the destination, except the pixels of
    // `transparent`, which leave the destination as it was.
    static void MaskedBlt(HDC destDC, int32_t destX, int32_t destY, int32_t width, int32_t height, HDC srcDC,
                          int32_t srcX, int32_t srcY, COLORREF transparent, HPALETTE palette = HPALETTE{});

private:
    void CreateBuffer(int32_t width, int32_t height);
    void DestroyBuffer();

    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

} // namespace tavorin
