// Draws the import dialog's two sample pictures and writes them as JPEG:
// sample_0.jpg for the light style and sample_1.jpg for the dark one. The top
// band shows the nine column heads in the order the import reads them, the
// band below an example block of three copied rows marked as a selection.
// All of it is the project's own artwork.
//
//   cmake --build build/test --target ferlan_make_samples
//   build/test/app/ui/ferlan_make_samples data/ccdata/Styles
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Text.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

// One pixel is 15 twips here: 884 × 15 = 13260 and 297 × 15 = 4455. The coordinates in Draw are
// fixed pixel numbers, so a smaller picture needs them moved as well.
constexpr int Width = 884, Height = 297; // 13260 × 4455 twips at 96 dpi

// The colours of one style. main fills them by position, so a field added or moved here must be
// moved in both the light and the dark list too.
struct Look {
    COLORREF back, cell, head, grid, text, select, selectBack;
};

const char16_t* const Heads[9] = {u"电算代号", u"材料名称", u"单位", u"供应方式", u"总数量",
                                  u"数量", u"预算价", u"信息价", u"现行价"};
const char16_t* const Rows[3][9] = {
    {u"1000103", u"螺纹钢 Ⅲ型", u"t", u"自购", u"120.5", u"118", u"3850", u"3980", u"4010"},
    {u"1000601", u"普通硅酸盐水泥 Ⅰ型", u"t", u"甲供", u"860", u"860", u"402", u"415", u"415"},
    {u"1001003", u"商品混凝土 Ⅲ型", u"m3", u"自购", u"2300", u"2260", u"448", u"462", u"470"}};
// Pixel widths that add up to 792. Starting at x = 20 the table ends at 812, which leaves room for
// the frame and its handle inside the 884 pixels.
const int ColWidths[9] = {84, 176, 52, 80, 80, 80, 80, 80, 80};

void Text(HDC dc, const RECT& r, const char16_t* s, UINT align) {
    RECT box = r;
    // Four pixels of air on either side keep left and right aligned text off the grid lines.
    box.left += 4;
    box.right -= 4;
    // DT_VCENTER has an effect only together with DT_SINGLELINE; the -1 asks for the length up to
    // the terminating zero.
    DrawTextW(dc, s, -1, &box, align | DT_VCENTER | DT_SINGLELINE);
}

// Draws a line as a filled rectangle. Right and bottom are excluded, so a line one pixel thick
// needs r = l + 1 or b = t + 1.
void Line(HDC dc, HBRUSH brush, int l, int t, int r, int b) {
    const RECT rc{l, t, r, b};
    FillRect(dc, &rc, brush);
}

bool Draw(const Look& look, const std::string& file) {
    HDC dc = CreateCompatibleDC(HDC{});
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    // A negative height puts the top row first in memory. The GDI+ bitmap below walks the same
    // bytes with a positive row step, so a positive height would give an upside-down JPEG.
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    // With 32 bits a row is exactly Width * 4 = 3536 bytes without padding, the row step handed to
    // GDI+ below.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The previous bitmap and font are kept because an object must be selected out of the device
    // context before it can be deleted.
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    LOGFONTW lf{};
    // A negative height asks for a character height of 12 pixels; a positive one would mean the
    // whole line cell.
    lf.lfHeight = -12;
    // Two characters and the terminating zero.
    std::memcpy(lf.lfFaceName, u"宋体", 3 * sizeof(char16_t));
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);

    HBRUSH back = CreateSolidBrush(look.back), cell = CreateSolidBrush(look.cell),
           head = CreateSolidBrush(look.head), grid = CreateSolidBrush(look.grid),
           select = CreateSolidBrush(look.select), selectBack = CreateSolidBrush(look.selectBack);
    const RECT all{0, 0, Width, Height};
    FillRect(dc, &all, back);

    // The column heads: a row of the sheet at the top, its column letters above.
    const int left = 20, rowH = 24;
    // Paints one row of nine cells. A cell's right and bottom lines lie on the first pixels of its
    // neighbours, which paint over them and draw them again, so touching cells share a single
    // line. Rows must therefore be drawn from top to bottom.
    auto cells = [&](int top, const char16_t* const* texts, HBRUSH face, bool heads) {
        int x = left;
        for (int c = 0; c < 9; ++c) {
            const RECT r{x, top, x + ColWidths[c], top + rowH};
            FillRect(dc, &r, face);
            Line(dc, grid, r.left, r.top, r.right + 1, r.top + 1);
            Line(dc, grid, r.left, r.bottom, r.right + 1, r.bottom + 1);
            Line(dc, grid, r.left, r.top, r.left + 1, r.bottom);
            Line(dc, grid, r.right, r.top, r.right + 1, r.bottom + 1);
            SetTextColor(dc, look.text);
            // Heads and the name column are centred, and so are columns 0 to 3 in general; from
            // column 4 on the figures of a data row stand at the right, such as 120.5.
            Text(dc, r, texts[c], heads || c == 1 ? DT_CENTER : (c >= 4 ? DT_RIGHT : DT_CENTER));
            x += ColWidths[c];
        }
    };
    const char16_t* letters[9] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I"};
    cells(14, letters, head, true);
    cells(14 + rowH, Heads, cell, true);

    // The example selection: three rows without heads, framed as selected.
    const int top = 124;
    // The letters take 100 to 124, right above the data rows, which follow at 124, 148 and 172.
    cells(top - rowH, letters, head, true);
    for (int r = 0; r < 3; ++r)
        cells(top + r * rowH, Rows[r], r == 0 ? cell : selectBack, false);
    int right = left;
    for (int w : ColWidths)
        right += w;
    const int bottom = top + 3 * rowH;
    // The frame is two pixels thick and lies over the outer grid lines, so it has to come after
    // the cells.
    Line(dc, select, left - 1, top - 1, right + 2, top + 1);
    Line(dc, select, left - 1, bottom, right + 2, bottom + 2);
    Line(dc, select, left - 1, top - 1, left + 1, bottom + 2);
    Line(dc, select, right, top - 1, right + 2, bottom + 2);
    // A square of 6 × 6 pixels over the lower right corner of the frame, from (810, 194) to (816,
    // 200).
    const RECT handle{right - 2, bottom - 2, right + 4, bottom + 4};
    FillRect(dc, &handle, select);
    SetTextColor(dc, look.text);
    const RECT note{left, bottom + 16, right, bottom + 40};
    Text(dc, note, u"不含列头，第一列为电算代号，列顺序如上；选定后复制（Ctrl+C）。", DT_LEFT);

    // Into a GDI+ bitmap over the same pixels, written as JPEG.
    gdiplus::GpBitmap image{};
    // GDI+ uses the pixels in place and does not copy them, so `bits`, and with it the DIB
    // section, must outlive `image`.
    bool ok = gdiplus::GdipCreateBitmapFromScan0(Width, Height, Width * 4, gdiplus::PixelFormat32bppRGB,
                                                 static_cast<BYTE*>(bits), &image) == gdiplus::Ok;
    if (ok) {
        UINT count = 0, size = 0;
        // The size in bytes covers the array of codecs and the strings its entries point to, hence
        // a byte buffer and not `count` entries. It must stay alive while MimeType is read.
        gdiplus::GdipGetImageEncodersSize(&count, &size);
        std::vector<uint8_t> buffer(size);
        auto* codecs = reinterpret_cast<gdiplus::ImageCodecInfo*>(buffer.data());
        gdiplus::GdipGetImageEncoders(count, size, codecs);
        // From here on success means a written file; without a JPEG encoder the loop leaves this
        // false.
        ok = false;
        for (UINT i = 0; i < count; ++i)
            if (std::u16string_view(codecs[i].MimeType) == u"image/jpeg") {
                gdiplus::EncoderParameters params{};
                LONG quality = 92;
                params.Count = 1;
                params.Parameter[0].Guid = gdiplus::EncoderQuality;
                params.Parameter[0].NumberOfValues = 1;
                params.Parameter[0].Type = gdiplus::EncoderParameterValueTypeLong;
                // Only the address is stored, so `quality` has to live until the save call has
                // returned.
                params.Parameter[0].Value = &quality;
                const std::u16string name = base::Utf8ToUtf16(file);
                ok = gdiplus::GdipSaveImageToFile(image, name.c_str(), &codecs[i].Clsid, &params) == gdiplus::Ok;
            }
        // Released before the bitmap whose pixels it uses is deleted below.
        gdiplus::GdipDisposeImage(image);
    }
    for (HBRUSH b : {back, cell, head, grid, select, selectBack})
        DeleteObject(b);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // The exit code is 2 for a wrong call, 1 when a picture could not be written and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    gdiplus::ULONG_PTR token = 0;
    gdiplus::GdiplusStartupInput input;
    gdiplus::GdiplusStartup(&token, &input, nullptr);
    const std::string folder = argv[1];
    const Look light{RGB(255, 255, 255), RGB(255, 255, 255), RGB(233, 236, 240), RGB(200, 204, 210),
                     RGB(30, 30, 30),    RGB(33, 115, 70),   RGB(226, 240, 231)};
    const Look dark{RGB(43, 45, 48),  RGB(56, 58, 62),  RGB(70, 73, 78), RGB(96, 100, 106),
                    RGB(225, 225, 225), RGB(92, 184, 128), RGB(52, 84, 66)};
    // The dark picture is not tried once the light one has failed. Both calls lie between the GDI+
    // startup and shutdown, and Draw releases its image itself.
    const bool ok = Draw(light, folder + "/sample_0.jpg") && Draw(dark, folder + "/sample_1.jpg");
    gdiplus::GdiplusShutdown(token);
    if (!ok)
        std::fprintf(stderr, "could not write the pictures\n");
    return ok ? 0 : 1;
}
