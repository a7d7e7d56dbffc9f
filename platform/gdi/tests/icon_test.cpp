// Icons: mask and alpha drawing, stretching, info, resource bytes, disabled look.
#include <cstring>
#include <vector>

#include "GdiFixture.h"
#include "testing/PngBytes.h"

namespace {

// A 2 x 2 icon: colour and mask bitmaps made in code.
HICON MaskedIcon() {
    // Passing no bits leaves the pixels to be set through the DC below.
    HBITMAP color = CreateBitmap(2, 2, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, color);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    // Transparent pixels must be black in the colour bitmap: classic icon drawing ANDs the mask
    // and then XORs the colour, so another value would alter the background.
    SetPixel(dc, 1, 0, RGB(0, 0, 0));
    SetPixel(dc, 0, 1, RGB(0, 255, 0));
    SetPixel(dc, 1, 1, RGB(0, 0, 0));
    // Selecting the mask releases the colour bitmap from the DC, and old still refers to the DC's
    // first bitmap.
    SelectObject(dc, mask);
    // White sets the mask bit to 1. The left column is not written and stays 0, which means
    // opaque.
    SetPixel(dc, 1, 0, RGB(255, 255, 255)); // transparent
    SetPixel(dc, 1, 1, RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    // CreateIconIndirect copies both bitmaps, so the originals are deleted here and the caller
    // owns just the icon.
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

TEST(Icons, MaskKeepsTheDestination) {
    HICON icon = MaskedIcon();
    ASSERT_TRUE(icon);
    Canvas c(4, 4, RGB(7, 8, 9));
    // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, 2 x 2 here.
    ASSERT_TRUE(DrawIconEx(c.dc, 1, 1, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL));
    EXPECT_EQ(c.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.At(2, 1), RGB(7, 8, 9));
    EXPECT_EQ(c.At(1, 2), RGB(0, 255, 0));
    EXPECT_EQ(c.At(2, 2), RGB(7, 8, 9));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL));
}

TEST(Icons, AlphaIconStretches) {
    // Built directly as a bitmap object, because drawing through a DC could not give the pixels
    // partial alpha.
    auto bmp = gdi::Bitmap::Create(2, 2, 32);
    bmp->Row32(0)[0] = gdi::Premultiply({0, 0, 255, 255});
    bmp->Row32(0)[1] = 0;
    bmp->Row32(1)[0] = gdi::Premultiply({255, 0, 0, 128});
    bmp->Row32(1)[1] = gdi::Premultiply({0, 255, 0, 255});
    // The bitmap moves into the handle, so its rows have to be written before this line.
    HBITMAP color = gdi::CreateBitmapHandle(std::move(bmp));
    // There is no mask, so the alpha channel alone gives the shape.
    ICONINFO ii{TRUE, 0, 0, HBITMAP{}, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(color);
    Canvas c(8, 8, RGB(0, 0, 0));
    // Each icon pixel grows to a 4 x 4 block: (3, 3) is the last pixel of the blue one and (4, 0)
    // the first of the transparent one.
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 8, 8, 0, HBRUSH{}, DI_NORMAL));
    EXPECT_EQ(c.At(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(c.At(4, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(0, 7), RGB(128, 0, 0));
    EXPECT_EQ(c.At(7, 7), RGB(0, 255, 0));
    ICONINFO back{};
    // GetIconInfo hands out new bitmaps that the caller must delete. It supplies a 1-bit mask even
    // though this icon was made without one.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    BITMAP bm{};
    GetObject(back.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    GetObject(back.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    DestroyIcon(icon);
}

// Resource bytes: header (height doubled), 32-bit XOR rows bottom-up, AND rows.
std::vector<BYTE> IconResource(int w, int h, uint32_t argb) {
    BITMAPINFOHEADER bih{};
    bih.biWidth = w;
    // The height counts the colour rows and the mask rows together, so a 4 x 4 icon says 8.
    bih.biHeight = h * 2;
    bih.biBitCount = 32;
    std::vector<BYTE> bytes(sizeof bih);
    std::memcpy(bytes.data(), &bih, sizeof bih);
    for (int i = 0; i < w * h; ++i) {
        // Lowest byte first gives blue, green, red, alpha: 0x80FF0000 becomes 00 00 FF 80. All
        // pixels are alike, so the row order has no effect.
        BYTE px[4] = {BYTE(argb), BYTE(argb >> 8), BYTE(argb >> 16), BYTE(argb >> 24)};
        bytes.insert(bytes.end(), px, px + 4);
    }
    // Mask rows are padded to 4 bytes as well. A 4 x 4 icon takes 40 header + 64 colour + 16 mask
    // = 120 bytes.
    bytes.insert(bytes.end(), static_cast<std::size_t>(gdi::DibStride(w, 1) * h), 0);
    return bytes;
}

TEST(Icons, FromResourceBytesPremultipliesStraightAlpha) {
    std::vector<BYTE> res = IconResource(4, 4, 0x80FF0000); // red at alpha 128, straight
    HICON icon = CreateIconFromResourceEx(res.data(), static_cast<DWORD>(res.size()), TRUE, 0x30000, 0, 0,
                                          LR_DEFAULTCOLOR);
    ASSERT_TRUE(icon);
    Canvas c(4, 4, RGB(0, 0, 0));
    DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL);
    // Straight red 255 at alpha 128 over black must give 128. Without the multiplication on
    // loading it would come out too bright.
    EXPECT_EQ(c.At(2, 2), RGB(128, 0, 0));
    DestroyIcon(icon);
    // Truncated or malformed bytes give no icon.
    EXPECT_FALSE(CreateIconFromResourceEx(res.data(), 20, TRUE, 0x30000, 0, 0, 0));
    EXPECT_FALSE(CreateIconFromResourceEx(res.data(), 60, TRUE, 0x30000, 0, 0, 0));
    // The bytes are complete here, and it is the version argument that gets refused.
    EXPECT_FALSE(
        CreateIconFromResourceEx(res.data(), static_cast<DWORD>(res.size()), TRUE, 0x20000, 0, 0, 0));
    std::vector<BYTE> bad = res;
    // Bytes 4 to 7 are biWidth, lowest byte first, so the width becomes 0x7FFFFFFF. Four bytes per
    // pixel then exceed 32 bits, and the size check must not wrap around.
    bad[4] = 0xFF;
    bad[5] = 0xFF;
    bad[6] = 0xFF;
    bad[7] = 0x7F; // absurd width
    EXPECT_FALSE(
        CreateIconFromResourceEx(bad.data(), static_cast<DWORD>(bad.size()), TRUE, 0x30000, 0, 0, 0));
}

// A PNG entry of size × size as current icon files store their large images:
// the left half opaque red, the right half transparent, the bottom row blue
// at straight alpha 128.
std::vector<BYTE> PngEntry(int size) {
    // All zero is transparent, so the right half needs no writing, its bottom row included.
    // Colours stay straight, as PNG stores them.
    std::vector<uint8_t> bgra(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size / 2; ++x) {
            uint8_t* p = &bgra[(static_cast<std::size_t>(y) * size + x) * 4];
            if (y == size - 1) {
                p[0] = 255, p[3] = 128;
            } else {
                p[2] = 255, p[3] = 255;
            }
        }
    }
    return testsupport::EncodePng(size, size, bgra);
}

// Returns 0 if the icon cannot be read. Both bitmaps from GetIconInfo are deleted, though just one
// is measured.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof bm, &bm);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

TEST(Icons, APngEntryBecomesAnIconWithItsAlpha) {
    std::vector<BYTE> png = PngEntry(256);
    ASSERT_FALSE(png.empty());
    const DWORD size = static_cast<DWORD>(png.size());
    HICON icon = CreateIconFromResourceEx(png.data(), size, TRUE, 0x30000, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_TRUE(icon);
    EXPECT_EQ(IconWidth(icon), 256); // no size asked: its own
    Canvas c(260, 260, RGB(10, 20, 30));
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL));
    EXPECT_EQ(c.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(c.At(200, 5), RGB(10, 20, 30)) << "a transparent pixel keeps what is beneath";
    COLORREF half = c.At(5, 255);
    // Red has no share in the source pixel, so the background's 10 * 127 / 255 = 5 remains. Blue
    // is 128 + 30 * 127 / 255 = 143. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(GetRValue(half), 5, 1);
    EXPECT_NEAR(GetBValue(half), 143, 1); // 255 at alpha 128 over 30
    DestroyIcon(icon);

    // Asked for 16 × 16 it is made at that size.
    icon = CreateIconFromResourceEx(png.data(), size, TRUE, 0x30000, 16, 16, LR_DEFAULTCOLOR);
    ASSERT_TRUE(icon);
    EXPECT_EQ(IconWidth(icon), 16);
    Canvas small(20, 20, RGB(10, 20, 30));
    ASSERT_TRUE(DrawIconEx(small.dc, 0, 0, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL));
    // Both samples lie well inside their halves, away from the middle and the bottom row, where
    // scaling may mix colours.
    EXPECT_EQ(small.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(small.At(12, 3), RGB(10, 20, 30));
    DestroyIcon(icon);

    // A cut or damaged PNG gives no icon.
    EXPECT_FALSE(CreateIconFromResourceEx(png.data(), 8, TRUE, 0x30000, 0, 0, 0));
    EXPECT_FALSE(CreateIconFromResourceEx(png.data(), size / 2, TRUE, 0x30000, 0, 0, 0));
    std::vector<BYTE> bad = png;
    // The last 12 bytes are the end chunk and the 4 before them the previous chunk's checksum, so
    // this byte belongs to that chunk's data.
    bad[size - 20] ^= 0xFF; // the image data no longer matches its checksum
    EXPECT_FALSE(CreateIconFromResourceEx(bad.data(), size, TRUE, 0x30000, 0, 0, 0));
}

TEST(Icons, DrawStateDisabledEmbossesTheShape) {
    HICON icon = MaskedIcon();
    Canvas c(6, 6, RGB(255, 255, 255));
    ASSERT_TRUE(DrawState(c.dc, HBRUSH{}, nullptr, IconParam(icon), 0, 1, 1, 0, 0, DST_ICON | DSS_DISABLED));
    // The shape is drawn in the shadow colour at its place and in the highlight colour one pixel
    // right and down. The icon's opaque left column gives shadow at (1, 1) and highlight at (2,
    // 2).
    EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(c.At(2, 2), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(c.At(2, 1), RGB(255, 255, 255)) << "transparent pixels stay";
    DestroyIcon(icon);
}

} // namespace
