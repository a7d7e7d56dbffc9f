// Bitmaps and DIB sections: layouts, colour tables, transfers, objects and bad input.
#include <cstring>
#include <vector>

#include "GdiFixture.h"

namespace {

// Builds a DIB section from a zeroed header, so fields not set here stay 0. A positive h gives
// rows stored bottom-up. The table must fit into bmiColors, because the copy loop has no bound of
// its own. The caller owns the returned bitmap and has to delete it.
HBITMAP MakeDib(int w, int h, int bpp, void** bits, std::vector<RGBQUAD> table = {}) {
    BITMAPINFO256 bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    // An empty table gives 0, which the DIB format reads as the full palette of an indexed depth,
    // not as no colours.
    bi.bmiHeader.biClrUsed = static_cast<DWORD>(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        bi.bmiColors[i] = table[i];
    return CreateDIBSection(HDC{}, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, bits, nullptr, 0);
}

TEST(DibSection, BottomUp32BitLayout) {
    void* bits = nullptr;
    HBITMAP bmp = MakeDib(5, 3, 32, &bits);
    ASSERT_TRUE(bmp);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, bmp);
    // y = 0 is the top row, which a bottom-up DIB stores last: the offset below comes to (2 + 2 *
    // 5) * 4 = 48.
    SetPixel(dc, 2, 0, RGB(10, 20, 30));
    // Pixel (x, y) at byte (x + (H - y - 1) * W) * 4, premultiplied BGRA.
    const uint8_t* p = static_cast<const uint8_t*>(bits) + (2 + (3 - 0 - 1) * 5) * 4;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    // A COLORREF carries no alpha, so SetPixel has to store 255 itself. The blending tests that
    // fill their source through SetPixel rely on this.
    EXPECT_EQ(p[3], 255);
    BITMAP bm{};
    // On success GetObject returns the number of bytes it wrote.
    ASSERT_EQ(GetObject(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    // 5 pixels * 4 bytes = 20, already a multiple of 4, so this row has no padding.
    EXPECT_EQ(bm.bmWidthBytes, 20);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, bits);
    EXPECT_EQ(GetObjectType(bmp), static_cast<DWORD>(OBJ_BITMAP));
    // The bitmap is taken out of the DC before either is deleted, so that DeleteObject acts on a
    // bitmap no DC holds.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bmp));
}

TEST(DibSection, TwentyFourBitRowsArePadded) {
    void* bits = nullptr;
    HBITMAP bmp = MakeDib(3, 2, 24, &bits);
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    // 3 pixels * 3 bytes = 9, rounded up to the next multiple of 4.
    EXPECT_EQ(bm.bmWidthBytes, 12);
    // Bottom row first: row 1 (from the top) is the first in memory.
    uint8_t* b = static_cast<uint8_t*>(bits);
    // The bytes of a 24-bit pixel run blue, green, red, so 1, 2, 3 reads back as RGB(3, 2, 1). The
    // write goes straight to the bitmap's memory, before it is selected.
    b[0] = 1;
    b[1] = 2;
    b[2] = 3;
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(3, 2, 1));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST(DibSection, EightBitTableAndSetDIBColorTable) {
    void* bits = nullptr;
    // RGBQUAD lists blue first, so {0, 0, 255, 0} is red at index 1.
    HBITMAP bmp = MakeDib(4, 1, 8, &bits, {{0, 0, 0, 0}, {0, 0, 255, 0}});
    ASSERT_TRUE(bmp);
    static_cast<uint8_t*>(bits)[1] = 1;
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    RGBQUAD green{0, 255, 0, 0};
    // Replaces one entry starting at index 1 and returns how many were set. The pixel byte stays
    // 1; what changes is the colour that index stands for, so the same GetPixel now gives green.
    EXPECT_EQ(SetDIBColorTable(dc, 1, 1, &green), 1u);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    // Drawing picks the nearest entry.
    SetPixel(dc, 2, 0, RGB(0, 250, 10));
    // RGB(0, 250, 10) is 5 off in green and 10 off in blue from entry 1, but 250 off in green from
    // the black entry 0.
    EXPECT_EQ(static_cast<uint8_t*>(bits)[2], 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST(DibSection, FourAndOneBitIndexes) {
    void* bits = nullptr;
    // Entry i is the grey (i, i, i), so the colour read back names the index that was stored.
    HBITMAP four = MakeDib(3, 1, 4, &bits, {{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}});
    // Two pixels share a byte and the high four bits are the left one: 0x23 puts index 2 at x = 0
    // and index 3 at x = 1.
    static_cast<uint8_t*>(bits)[0] = 0x23; // pixels 2 and 3
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, four);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(2, 2, 2));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(3, 3, 3));
    SelectObject(dc, old);
    // From here on bits points into the second bitmap. Nine 1-bit pixels need a second byte, which
    // is the case under test.
    HBITMAP one = MakeDib(9, 1, 1, &bits, {{0, 0, 255, 0}, {255, 0, 0, 0}});
    // The highest bit is the leftmost pixel, so this sets x = 8 to index 1 (blue). x = 7 is the
    // lowest bit of byte 0 and stays at index 0 (red).
    static_cast<uint8_t*>(bits)[1] = 0x80; // pixel 8
    // The return value is not kept, since old already holds the bitmap the DC started with.
    SelectObject(dc, one);
    EXPECT_EQ(GetPixel(dc, 8, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 7, 0), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(four);
    DeleteObject(one);
}

TEST(DibTransfer, GetAndSetDIBitsRoundTrip) {
    HDC dc = CreateCompatibleDC(HDC{});
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    // The format comes from a display DC. A fresh memory DC would give a monochrome bitmap, which
    // could not hold these colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 3, 2);
    ASSERT_TRUE(bmp);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = 2; // bottom-up
    bi.bmiHeader.biBitCount = 32;
    // Each value is 0xAARRGGBB, in memory B, G, R, A. The first three form the bottom row, so
    // in[0] lands at (0, 1) and in[5] at (2, 0).
    uint32_t in[6] = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112};
    // The bitmap is not yet selected into a DC, as the API asks. The result is the number of scan
    // lines copied.
    EXPECT_EQ(SetDIBits(dc, bmp, 0, 2, in, &bi, DIB_RGB_COLORS), 2);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(1, 2, 3)) << "the first row in memory is the bottom one";
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0x10, 0x11, 0x12));
    // GetDIBits has the same rule as SetDIBits: the bitmap must not be selected while its bits are
    // read.
    SelectObject(dc, old);
    uint32_t out[6] = {};
    EXPECT_EQ(GetDIBits(dc, bmp, 0, 2, out, &bi, DIB_RGB_COLORS), 2);
    // The comparison covers the alpha bytes too, so the 0xFF of each pixel has to survive both
    // directions.
    EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
    BITMAPINFO query{};
    // With no buffer and biBitCount 0, GetDIBits copies no pixels and fills in the header that
    // describes the bitmap.
    EXPECT_NE(GetDIBits(dc, bmp, 0, 0, nullptr, &query, DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
    DeleteObject(bmp);
    DeleteDC(dc);
    DeleteDC(screen);
}

TEST(DibTransfer, GetDIBitsTopDownEightBit) {
    // The canvas starts out white, which the check of rows[1] depends on.
    Canvas c(3, 2);
    SetPixel(c.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(c.dc, 2, 1, RGB(255, 0, 0));
    // GetDIBits writes a colour table behind the header for 8-bit output. A plain BITMAPINFO has
    // room for a single entry, so the larger struct is needed.
    BITMAPINFO256 bi{};
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = -2; // top-down
    bi.bmiHeader.biBitCount = 8;
    // Three 1-byte pixels are padded to 4 bytes, times 2 rows.
    uint8_t rows[8] = {};
    SelectObject(c.dc, c.old); // GetDIBits wants the bitmap free
    ASSERT_EQ(GetDIBits(c.dc, c.bmp, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS), 2);
    // Selects the bitmap again and renews c.old, so the canvas is back in the state it had before
    // the transfer.
    c.old = SelectObject(c.dc, c.bmp);
    // Looks the index up in the table that came back with the pixels, so the checks do not depend
    // on where the palette places a colour.
    auto colour = [&](uint8_t i) {
        return RGB(bi.bmiColors[i].rgbRed, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbBlue);
    };
    EXPECT_EQ(colour(rows[0]), RGB(0, 0, 0));
    EXPECT_EQ(colour(rows[1]), RGB(255, 255, 255));
    // Row 1 starts at byte 4 and the red pixel is in column 2, hence index 6.
    EXPECT_EQ(colour(rows[4 + 2]), RGB(255, 0, 0)) << "rows are 4-byte aligned";
}

TEST(DibTransfer, SetDIBitsToDeviceDrawsBottomUpRows) {
    Canvas c(4, 4);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biBitCount = 24;
    uint8_t rows[16] = {1, 1, 1, 2, 2, 2, 0, 0, 3, 3, 3, 4, 4, 4, 0, 0}; // BGR, 8-byte rows
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 1, 1, 2, 2, 0, 0, 0, 2, rows, &bi, DIB_RGB_COLORS), 2);
    // The first row in memory is the lower one, so value 1 lands at y = 2. Value 4, the second
    // pixel of the second row, lands at (2, 1).
    EXPECT_EQ(c.At(1, 2), RGB(1, 1, 1));
    EXPECT_EQ(c.At(2, 1), RGB(4, 4, 4));
}

TEST(Bitmaps, MonochromeBitmapRowsAreWordAligned) {
    // Nine pixels need 2 bytes, and CreateBitmap aligns rows to 2 bytes where a DIB uses 4. Rows
    // run top-down here: 0x80 sets (0, 0) and 0x40 sets (1, 1).
    const uint8_t bits[4] = {0x80, 0x00, 0x40, 0x00}; // 2 rows of 2 bytes
    HBITMAP mono = CreateBitmap(9, 2, 1, 1, bits);
    ASSERT_TRUE(mono);
    BITMAP bm{};
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    // Unlike a DIB section, this bitmap gives out no pointer to its pixels.
    EXPECT_EQ(bm.bmBits, nullptr);
    HDC dc = CreateCompatibleDC(HDC{});
    HGDIOBJ old = SelectObject(dc, mono);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mono);
}

TEST(Bitmaps, CompatibleWithAFreshMemoryDCIsMonochrome) {
    HDC dc = CreateCompatibleDC(HDC{});
    // A new memory DC holds a 1-bit default bitmap, and the compatible bitmap takes its depth from
    // that. With a null DC, below, the depth is 32.
    HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HBITMAP colour = CreateCompatibleBitmap(HDC{}, 4, 4);
    GetObject(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(b);
    DeleteObject(colour);
    DeleteDC(dc);
}

TEST(BadInput, SizesAndHandles) {
    EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, 0, 10));
    EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, 10, -1));
    EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, 100000, 100000));
    // 30000 * 30000 * 4 is 3.6 billion bytes: it still fits an unsigned 32-bit number but not a
    // signed one.
    EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, 30000, 30000)) << "over the byte limit";
    // Starts as a non-null junk value, so the null check below proves that a failed call clears
    // the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_FALSE(MakeDib(0, 5, 32, &bits));
    EXPECT_EQ(bits, nullptr);
    EXPECT_FALSE(MakeDib(4, 4, 16, &bits)) << "16 bits is not offered";
    // Two colour planes are refused; the other tests pass one.
    EXPECT_FALSE(CreateBitmap(4, 4, 2, 1, nullptr));

    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)) << "a deleted handle";
    EXPECT_EQ(GetObjectType(pen), 0u);
    HDC dc = CreateCompatibleDC(HDC{});
    // pen still holds the old value, but the handle behind it is gone, so the lookup has to fail.
    EXPECT_FALSE(SelectObject(dc, pen));
    EXPECT_FALSE(SelectObject(dc, HGDIOBJ{}));
    EXPECT_FALSE(SelectObject(HDC{}, GetStockObject(BLACK_PEN)));
    EXPECT_FALSE(Rectangle(HDC{}, 0, 0, 1, 1));
    RECT r{0, 0, 2, 2};
    EXPECT_EQ(FillRect(dc, &r, HBRUSH{}), 0);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(LineTo(dc, 1, 1)) << "a deleted DC";
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    // A handle of one kind is not another kind.
    HBRUSH brush = CreateSolidBrush(0);
    // The cast gets past the compiler, so the kind must be checked when the handle is looked up.
    EXPECT_FALSE(PtInRegion(HRGN(brush), 0, 0));
    EXPECT_EQ(GetObject(HGDIOBJ(0xDEADBEEFull), 0, nullptr), 0);
    DeleteObject(brush);
    // Deleting a stock object reports success yet changes nothing: the next line still finds its
    // type.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
    EXPECT_TRUE(GetObjectType(GetStockObject(WHITE_BRUSH)));
}

TEST(Objects, SelectReturnsThePreviousAndNothingLeaks) {
    // The counts are compared with a baseline, not with zero, so objects that were alive before
    // the test do not disturb it.
    std::size_t objects = gdi::LiveGdiObjectCount(), dcs = gdi::LiveDCCount();
    {
        Canvas c(3, 3);
        HPEN a = CreatePen(PS_SOLID, 1, RGB(1, 0, 0));
        HPEN b = CreatePen(PS_DOT, 1, RGB(2, 0, 0));
        // Each SelectObject returns what was selected before it, here the stock pen, then a, then
        // b. Selecting the stock pen last frees both pens for deletion.
        HGDIOBJ stock = SelectObject(c.dc, a);
        EXPECT_EQ(stock, GetStockObject(BLACK_PEN));
        EXPECT_EQ(SelectObject(c.dc, b), HGDIOBJ(a));
        EXPECT_EQ(SelectObject(c.dc, stock), HGDIOBJ(b));
        LOGPEN lp{};
        EXPECT_EQ(GetObject(b, sizeof lp, &lp), static_cast<int>(sizeof lp));
        EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
        DeleteObject(a);
        DeleteObject(b);
        // A bitmap is in one DC at a time.
        HDC other = CreateCompatibleDC(HDC{});
        // c.bmp is still selected into the canvas's own DC, so a second DC is refused.
        EXPECT_FALSE(SelectObject(other, c.bmp));
        DeleteDC(other);
    }
    // Checked after the inner scope, because the canvas gives up its DC and bitmap in its
    // destructor.
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
    EXPECT_EQ(gdi::LiveDCCount(), dcs);
}

// DeleteObject of a selected pen, brush or bitmap succeeds; the DC keeps
// drawing with it, and once it is deselected nothing of it is left.
TEST(Objects, DeletingASelectedObjectTakesEffectWhenItIsDeselected) {
    std::size_t objects = gdi::LiveGdiObjectCount();
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bmp = Canvas::CreateDIBSectionTopDown(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBitmap = SelectObject(dc, bmp), oldPen = SelectObject(dc, pen),
            oldBrush = SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(GetObjectType(pen), 0u) << "the handle dies at once";
    // The count is back at its baseline while the DC still uses all three objects. The baseline
    // predates the DC, so DCs are not part of this number.
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
    // Still drawn with, and into, while selected.
    Rectangle(dc, 0, 0, 4, 4);
    // The outline comes from the deleted red pen and the inside from the deleted blue brush, both
    // drawn into the deleted bitmap.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    // Deselecting still returns the old handle value, although that handle no longer names an
    // object.
    EXPECT_EQ(SelectObject(dc, oldPen), HGDIOBJ(pen));
    EXPECT_EQ(SelectObject(dc, oldBrush), HGDIOBJ(brush));
    EXPECT_EQ(SelectObject(dc, oldBitmap), HGDIOBJ(bmp));
    EXPECT_FALSE(DeleteObject(pen)) << "deleted already";
    DeleteDC(dc);
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
}

TEST(Palettes, NearestIndex) {
    // LOGPALETTE ends in a one-entry array. The two extra entries follow it directly in memory, so
    // the call reads more[0] and more[1] as entries 1 and 2.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } pal{};
    pal.head.palVersion = 0x300;
    pal.head.palNumEntries = 3;
    pal.head.palPalEntry[0] = {0, 0, 0, 0};
    pal.more[0] = {255, 0, 0, 0};
    pal.more[1] = {0, 0, 250, 0};
    HPALETTE p = CreatePalette(&pal.head);
    ASSERT_TRUE(p);
    // Squared distance to red is 55² + 10² + 10² = 3225, against 40200 to black, so entry 1 wins.
    // The next check misses entry 2 by 5 in blue and still finds it.
    EXPECT_EQ(GetNearestPaletteIndex(p, RGB(200, 10, 10)), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(p, RGB(0, 0, 255)), 2u);
    DeleteObject(p);
}

TEST(Colours, SystemColoursAndTranslation) {
    COLORREF c = 0;
    // A top byte of 0x80 marks the low part as a system colour index: 8 is COLOR_WINDOWTEXT, and
    // 0x11 below is COLOR_GRAYTEXT. A plain RGB value passes through unchanged.
    EXPECT_EQ(OleTranslateColor(0x80000008u, HPALETTE{}, &c), S_OK);
    EXPECT_EQ(c, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(OleTranslateColor(0x80000011u, HPALETTE{}, &c), S_OK);
    EXPECT_EQ(c, GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(OleTranslateColor(RGB(1, 2, 3), HPALETTE{}, &c), S_OK);
    EXPECT_EQ(c, RGB(1, 2, 3));
    // A marker value, to show that a failed translation leaves the output untouched.
    c = 77;
    EXPECT_EQ(OleTranslateColor(0xFFFFFFFFu, HPALETTE{}, &c), E_INVALIDARG);
    EXPECT_EQ(c, 77u);
    Canvas canvas(2, 2);
    RECT r{0, 0, 2, 2};
    // The brush belongs to the system, so it is not deleted here.
    FillRect(canvas.dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_BTNFACE));
}

} // namespace
