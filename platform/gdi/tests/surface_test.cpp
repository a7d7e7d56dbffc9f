// DCs over other layers' bitmaps and pixels, and the recording DC.
#include <png.h>

#include <array>
#include <cstdio>
#include <vector>

#include "GdiFixture.h"

namespace {

// Exercises device contexts whose output can be inspected from outside: one draws into memory the
// test owns, others log their calls as records, and PNG files are written and read back. The
// surface test fills far beyond the bitmap and then probes single pixels to see what the origin,
// visible region and clip let through. The recording tests share a log object with the DC and
// compare its entries after the calls. The PNG tests leave their files in the working directory.
TEST(SurfaceDC, OriginAndVisibleRegion) {
    std::vector<uint32_t> pixels(20 * 10, 0xFFFFFFFFu);
    // Drawing lands directly in the vector, so its storage must not move or go away while the DC
    // is in use. The last argument is the row length in bytes, 20 pixels of 4 bytes.
    HBITMAP backing = gdi::CreateBitmapOverPixels(pixels.data(), 20, 10, 20 * 4);
    ASSERT_TRUE(backing);
    gdi::Region visible(gdi::Rect{5, 2, 15, 8});
    // This leaves two pieces, x 5 to 10 and x 12 to 15, both over rows 2 to 8.
    visible = visible.Subtract(gdi::Region(gdi::Rect{10, 2, 12, 8}));
    HDC dc = gdi::CreateSurfaceDC(backing, {5, 2}, visible);
    ASSERT_TRUE(dc);
    // Larger than the surface in every direction, so only clipping decides which pixels change.
    RECT all{-100, -100, 100, 100};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    // The mask drops the top byte. Red is 0xFF0000 in a pixel, the reverse of the byte order in a
    // COLORREF.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 20 + x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(5, 2), 0xFF0000u) << "logical (0, 0) is at the origin";
    EXPECT_EQ(at(4, 2), 0xFFFFFFu);
    EXPECT_EQ(at(10, 3), 0xFFFFFFu) << "outside the visible region";
    EXPECT_EQ(at(14, 7), 0xFF0000u);
    EXPECT_EQ(at(15, 7), 0xFFFFFFu);
    RECT box{};
    GetClipBox(dc, &box);
    // Bounds 5,2 to 15,8 less the origin (5, 2) give 0,0 to 10,6. The gap in the middle does not
    // affect a bounding box.
    EXPECT_EQ(box, (RECT{0, 0, 10, 6}));
    // The DC's own clip is counted from its origin.
    HRGN clip = CreateRectRgn(0, 0, 1, 1);
    SelectClipRgn(dc, clip);
    // Back to white first, or the red left by the earlier fill would satisfy the next check.
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    FillRect(dc, &all, red);
    EXPECT_EQ(at(5, 2), 0xFF0000u);
    EXPECT_EQ(at(6, 2), 0xFFFFFFu);
    EXPECT_FALSE(SelectObject(dc, backing)) << "no bitmap is selected into a surface DC";
    EXPECT_TRUE(gdi::SetSurfaceOrigin(dc, {0, 0}));
    EXPECT_TRUE(gdi::ResetDC(dc));
    // Zero means that no clip region is set, so the reset dropped the one selected above.
    EXPECT_EQ(GetClipRgn(dc, clip), 0);
    DeleteObject(clip);
    EXPECT_TRUE(DeleteObject(backing)) << "deleted once the surface DC lets it go";
    // The DC still draws into its pixels until then.
    gdi::SetSurfaceOrigin(dc, {5, 2});
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    FillRect(dc, &all, red);
    EXPECT_EQ(at(5, 2), 0xFF0000u);
    DeleteObject(red);
    DeleteDC(dc);
    EXPECT_FALSE(DeleteObject(backing)) << "its handle died at the first DeleteObject";
}

TEST(Recording, RecordsCallsInOrderWithTheirState) {
    auto rec = std::make_shared<gdi::Recording>();
    gdi::DeviceCaps caps;
    // GetDeviceCaps answers from these values, which lets the DC pose as a 300 dpi printer.
    caps.technology = DT_RASPRINTER;
    caps.logPixelsX = caps.logPixelsY = 300;
    HDC dc = gdi::CreateRecordingDC(rec, caps);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(9, 9, 9));
    // The move adds no record of its own; its position turns up as the first point of the line
    // that follows.
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 10, 2);
    RECT r{0, 0, 100, 30};
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    FillRect(dc, &r, brush);
    // DT_CALCRECT rewrites its rectangle, so it gets a copy and r keeps the bounds expected in the
    // record.
    RECT calc = r;
    DrawTextW(dc, u"合计", -1, &calc, DT_CALCRECT); // measuring is not drawing
    int h = DrawTextW(dc, u"合计", -1, &r, DT_SINGLELINE | DT_VCENTER);
    EXPECT_GT(h, 0);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, u"合计", 2, &size));
    EXPECT_GT(size.cx, 0);
    using gdi::RecordOp;
    // Only calls that draw are listed: the move, the selections, the colour change and both
    // measurements leave nothing.
    EXPECT_EQ(rec->Ops(), (std::vector<RecordOp>{RecordOp::LineTo, RecordOp::FillRect, RecordOp::DrawText}));
    const gdi::Record& line = rec->Records()[0];
    EXPECT_EQ(line.points, (std::vector<POINT>{{1, 2}, {10, 2}}));
    EXPECT_EQ(line.state.pen.lopnStyle, static_cast<UINT>(PS_DOT));
    const gdi::Record& fill = rec->Records()[1];
    EXPECT_EQ(fill.brush.lbColor, RGB(4, 5, 6));
    const gdi::Record& text = rec->Records()[2];
    EXPECT_EQ(text.text, u"合计");
    EXPECT_EQ(text.rect, (RECT{0, 0, 100, 30}));
    // A text record keeps the DrawText format flags in rop and the returned height in args.
    EXPECT_EQ(text.rop, static_cast<DWORD>(DT_SINGLELINE | DT_VCENTER));
    EXPECT_EQ(text.args, std::vector<int32_t>{h});
    EXPECT_EQ(text.state.font.lfWeight, FW_BOLD);
    EXPECT_EQ(text.state.textColor, RGB(9, 9, 9));
    // The original objects go back in before the deletions, so that neither the pen nor the font
    // is deleted while still selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    DeleteObject(pen);
    DeleteObject(font);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(Recording, AttachedToADrawingDCKeepsDrawingAndCopiesPictures) {
    Canvas c(10, 10);
    Canvas src(2, 2, RGB(1, 2, 3));
    auto rec = std::make_shared<gdi::Recording>();
    ASSERT_TRUE(gdi::AttachRecording(c.dc, rec));
    BitBlt(c.dc, 3, 3, 2, 2, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c.At(4, 4), RGB(1, 2, 3));
    ASSERT_EQ(rec->Count(), 1u);
    const gdi::Record& blit = rec->Records()[0];
    EXPECT_EQ(blit.op, gdi::RecordOp::BitBlt);
    // The rectangle is the destination with exclusive edges: 3 + 2 = 5 both ways.
    EXPECT_EQ(blit.rect, (RECT{3, 3, 5, 5}));
    ASSERT_TRUE(blit.image);
    EXPECT_EQ(blit.image->Width(), 2);
    EXPECT_EQ(gdi::ColorRefFromPixel(blit.image->GetPixel(1, 1)), RGB(1, 2, 3));
    // A null recording detaches the log from the canvas.
    gdi::AttachRecording(c.dc, nullptr);
}

TEST(PngDump, WritesAndReadsBack) {
    Canvas c(3, 2, RGB(10, 20, 30));
    // One odd pixel in the bottom right corner makes a flipped or mirrored image fail the
    // comparison.
    SetPixel(c.dc, 2, 1, RGB(200, 100, 0));
    ASSERT_TRUE(gdi::WritePng(c.dc, "pngdump_roundtrip.png"));
    auto back = gdi::ReadPng("pngdump_roundtrip.png");
    ASSERT_TRUE(back);
    EXPECT_TRUE(testsupport::ImagesMatch(*back, c.Pixels(), 0, "pngdump_roundtrip"));
    EXPECT_FALSE(gdi::ReadPng("no_such_file.png"));
    EXPECT_FALSE(gdi::WritePng(c.dc, "/no/such/dir/x.png"));
}

// An interlaced file comes back as its picture (its seven passes put
// together), and a file cut short after its header gives nothing.
TEST(PngDump, ReadsInterlacedFilesAndRefusesCutOnes) {
    // Adam7 works on 8 by 8 tiles, and neither size is a multiple of 8, so the passes have to cope
    // with partial tiles.
    constexpr int W = 9, H = 7;
    // The largest values are 8 * 25 = 200 and 6 * 30 = 180, which fit a byte, and every pixel gets
    // its own colour, so a misplaced one shows.
    auto colour = [](int x, int y) {
        return std::array<png_byte, 4>{static_cast<png_byte>(x * 25), static_cast<png_byte>(y * 30), 77, 255};
    };
    // Without wholeFile the output stops after the header chunks, so the file has a valid start
    // but no image data. The lambda returns void because ASSERT_TRUE needs that.
    auto write = [&](const char* path, bool wholeFile) {
        std::FILE* f = std::fopen(path, "wb");
        ASSERT_TRUE(f);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        if (wholeFile) {
            // Sized up front, so the row pointers collected below stay valid until libpng has read
            // them.
            std::vector<std::array<png_byte, 4 * W>> rows(H);
            std::vector<png_bytep> pointers;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const auto c = colour(x, y);
                    std::copy(c.begin(), c.end(), rows[static_cast<std::size_t>(y)].begin() + 4 * x);
                }
                pointers.push_back(rows[static_cast<std::size_t>(y)].data());
            }
            // Given the whole image, libpng runs all seven interlace passes itself.
            png_write_image(png, pointers.data());
            png_write_end(png, nullptr);
        }
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    };
    write("pngdump_interlaced.png", true);
    auto back = gdi::ReadPng("pngdump_interlaced.png");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), W);
    ASSERT_EQ(back->Height(), H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const auto c = colour(x, y);
            EXPECT_EQ(back->GetPixel(x, y), gdi::MakePixel(c[3], c[0], c[1], c[2])) << x << ", " << y;
        }
    }
    write("pngdump_cut.png", false);
    EXPECT_FALSE(gdi::ReadPng("pngdump_cut.png"));
}

} // namespace
