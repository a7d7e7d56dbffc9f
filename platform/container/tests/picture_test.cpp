/*
 * Builds small pictures in memory, passes them through loading, rendering, saving and creation
 * from handles, and checks the results by pixel or through the bitmap and file bytes. Source
 * colours often encode their position, so a wrong pixel shows where it came from. Rendering goes
 * to a white Canvas, which makes untouched and transparent pixels recognisable. Render takes its
 * source rectangle in HIMETRIC with y counted up from the bottom edge, so an upright draw starts
 * at the picture's height and uses a negative source height.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/Picture.h"
#include "platform/gdi/DeviceContext.h"
#include "testing/PictureBytes.h"
#include "testing/PixelCompare.h"

namespace {

using namespace picturebytes;
using container::StdPicture;

// Coordinates from 0 to 4 each give their own colour (4 × 60 = 240); from 5 on the product no
// longer fits a byte. Blue 200 keeps every source pixel apart from the white canvas.
COLORREF SourceColor(int x, int y) {
    return RGB(x * 60, y * 60, 200);
}

// A 4 × 4 picture whose pixel (x, y) is RGB(60x, 60y, 200).
StdPicture FourByFour() {
    DibSpec s;
    s.width = 4;
    s.height = 4;
    s.bpp = 24;
    return container::LoadPictureFromBytes(MakeBmp(s, [](int x, int y) {
        COLORREF c = SourceColor(x, y);
        // COLORREF holds red in the low byte, while MakeBmp takes 0xRRGGBB, so the channels are
        // reassembled: pixel (1, 2) goes from 0xC8783C to 0x3C78C8.
        return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 |
               GetBValue(c);
    }));
}

// A memory DC over a white 32-bit bitmap, deleted with the fixture.
class Canvas {
public:
    Canvas(int w, int h) {
        dc_ = CreateCompatibleDC(HDC());
        BITMAPINFO info{};
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The previous bitmap is kept because the destructor must put it back first: GDI does not
        // delete a bitmap that is still selected into a DC.
        old_ = SelectObject(dc_, bitmap_);
        RECT r{0, 0, w, h};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc_, &r, white);
        DeleteObject(white);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

TEST(Picture, SizesInHimetricAtNinetySixDpi) {
    StdPicture p = FourByFour();
    EXPECT_EQ(p->Type(), container::vbPicTypeBitmap);
    EXPECT_EQ(p->Width(), 106); // 4 × 2540 / 96 = 105.8
    EXPECT_EQ(p->Height(), 106);
    // Results round to the nearest integer: 32 × 2540 / 96 = 846.7 gives 847, and 847 × 96 / 2540
    // = 32.01 comes back as 32.
    EXPECT_EQ(container::PixelsToHimetric(32), 847);
    EXPECT_EQ(container::PixelsToHimetric(10), 265);
    EXPECT_EQ(container::HimetricToPixels(847), 32);
    EXPECT_EQ(container::HimetricToPixels(265), 10);
}

struct RenderCase {
    const char* name;
    int cx, cy;                   // destination size at (0, 0)
    int xSrc, ySrc, cxSrc, cySrc; // HIMETRIC, as the caller passes them
    int (*srcX)(int x);           // source pixel of destination pixel x
    int (*srcY)(int y);
};

void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(PictureRender, StretchesTheSourceRectangle) {
    const RenderCase& c = GetParam();
    StdPicture p = FourByFour();
    // Larger than any destination in the table, so the border checks that nothing is drawn outside
    // cx by cy.
    Canvas canvas(10, 10);
    ASSERT_EQ(p->Render(canvas.dc(), 0, 0, c.cx, c.cy, c.xSrc, c.ySrc, c.cxSrc, c.cySrc), S_OK);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            COLORREF expected =
                (x < c.cx && y < c.cy) ? SourceColor(c.srcX(x), c.srcY(y)) : RGB(255, 255, 255);
            ASSERT_EQ(testsupport::Probe(canvas.dc(), x, y), expected)
                << "at " << x << "," << y << ": "
                << testsupport::ColorText(testsupport::Probe(canvas.dc(), x, y));
        }
    }
}

// In the lower right case 53 HIMETRIC are two pixels (53 × 96 / 2540 = 2.0), and y runs from 53
// down to the bottom edge at 0. In the flipped case the source starts at 0 and rises, so
// destination row 0 shows source row 3.
const RenderCase RenderCases[] = {
    // The whole picture upright at 2×: source (0, Height, Width, −Height).
    {"WholeAtTwice", 8, 8, 0, 106, 106, -106, [](int x) { return x / 2; }, [](int y) { return y / 2; }},
    // A positive source height draws it upside down.
    {"PositiveHeightFlips", 8, 8, 0, 0, 106, 106, [](int x) { return x / 2; },
     [](int y) { return 3 - y / 2; }},
    // The right half (x from 53), bottom half (y up to 53), at its own size.
    {"LowerRightQuarter", 2, 2, 53, 53, 53, -53, [](int x) { return 2 + x; }, [](int y) { return 2 + y; }},
    // Negative source width mirrors.
    {"MirroredWidth", 4, 4, 106, 106, -106, -106, [](int x) { return 3 - x; }, [](int y) { return y; }},
};
INSTANTIATE_TEST_SUITE_P(Rects, PictureRender, ::testing::ValuesIn(RenderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Picture, RenderWhileTheBitmapIsSelectedElsewhere) {
    StdPicture p = FourByFour();
    HDC holder = CreateCompatibleDC(HDC());
    // GDI lets a bitmap be selected into one DC at a time, so while holder has it, Render cannot
    // count on selecting the picture's own handle into another DC.
    HGDIOBJ old = SelectObject(holder, p->BitmapHandle());
    ASSERT_TRUE(old);
    Canvas canvas(4, 4);
    EXPECT_EQ(p->Render(canvas.dc(), 0, 0, 4, 4, 0, 106, 106, -106), S_OK);
    EXPECT_EQ(testsupport::Probe(canvas.dc(), 3, 1), SourceColor(3, 1));
    SelectObject(holder, old);
    DeleteDC(holder);
}

TEST(Picture, RenderRefusesZeroExtentsAndEmptyPictures) {
    Canvas canvas(4, 4);
    EXPECT_EQ(FourByFour()->Render(canvas.dc(), 0, 0, 0, 4, 0, 106, 106, -106), E_INVALIDARG);
    container::Picture empty;
    EXPECT_EQ(empty.Type(), container::vbPicTypeNone);
    // The source extents are 1 so that a zero extent cannot be the reason for the refusal; the
    // missing picture has to be.
    EXPECT_EQ(empty.Render(canvas.dc(), 0, 0, 4, 4, 0, 0, 1, 1), E_FAIL);
}

// A one-bit picture draws in the colours of its own table, whatever text and
// back colours the destination DC has.
TEST(Picture, OneBitPictureDrawsInItsOwnColours) {
    DibSpec s;
    s.width = 2;
    s.height = 1;
    s.bpp = 1;
    s.palette = {0xFF0000, 0x0000FF}; // red, blue
    StdPicture p = container::LoadPictureFromBytes(MakeBmp(s, [](int x, int) { return uint32_t(x); }));
    Canvas canvas(4, 2);
    // GDI colours a monochrome source from the destination's text and back colours. Green and
    // yellow match neither table entry, so either one showing up would give such a draw away.
    SetTextColor(canvas.dc(), RGB(0, 255, 0));
    SetBkColor(canvas.dc(), RGB(255, 255, 0));
    ASSERT_EQ(p->Render(canvas.dc(), 0, 0, 4, 2, 0, p->Height(), p->Width(), -p->Height()), S_OK);
    EXPECT_EQ(testsupport::Probe(canvas.dc(), 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(testsupport::Probe(canvas.dc(), 2, 0), RGB(0, 0, 255));
}

Bytes TwoIconSizes() {
    auto image = [](int size) {
        IconImage im;
        im.spec.width = size;
        im.spec.height = size;
        im.spec.bpp = 24;
        // Transparent pixels are black in the colour rows, as icon editors write them.
        im.pixel = [](int x, int y) {
            return x < 2 && y < 2 ? 0u : static_cast<uint32_t>(0x800000 | x << 8 | y);
        };
        im.transparent = [](int x, int y) { return x < 2 && y < 2; };
        return im;
    };
    return MakeIconFile({image(16), image(32)});
}

TEST(Picture, IconPictureDrawsWithItsMask) {
    StdPicture p = container::LoadPictureFromBytes(TwoIconSizes());
    EXPECT_EQ(p->Type(), container::vbPicTypeIcon);
    EXPECT_EQ(p->Width(), 847); // the 32-pixel image
    Canvas canvas(32, 32);
    ASSERT_EQ(p->Render(canvas.dc(), 0, 0, 32, 32, 0, 847, 847, -847), S_OK);
    EXPECT_EQ(testsupport::Probe(canvas.dc(), 1, 1), RGB(255, 255, 255)); // transparent corner
    EXPECT_EQ(testsupport::Probe(canvas.dc(), 5, 7), RGB(0x80, 5, 7));
}

TEST(Picture, OleLoadPictureReadsAStreamFromItsPosition) {
    Bytes gif = MakeGif(3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                        {GifFrame{0, 0, 3, 2, {}, false, -1, {0, 1, 2, 3, 2, 1}}});
    Bytes withPrefix = {'x', 'y'};
    // The two bytes in front belong to no picture: a loader that rewound to the start would find
    // no GIF signature there.
    withPrefix.insert(withPrefix.end(), gif.begin(), gif.end());
    auto stream = std::make_shared<IStream>(withPrefix);
    ASSERT_EQ(stream->Seek(2, STREAM_SEEK_SET, nullptr), S_OK);
    StdPicture p;
    ASSERT_EQ(OleLoadPicture(stream.get(), 0, FALSE, &p), S_OK);
    ASSERT_EQ(p->Type(), container::vbPicTypeBitmap);
    // An 8-bit DIB section whose memory starts with the bottom row.
    DIBSECTION ds{};
    ASSERT_NE(GetObject(p->BitmapHandle(), sizeof(ds), &ds), 0);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    ASSERT_NE(ds.dsBm.bmBits, nullptr);
    const uint8_t* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    // Indices 0 1 2 over 3 2 1 are stored bottom row first, so memory begins with 3 2 1. The upper
    // row starts one stride later, which is why its middle pixel is read at bmWidthBytes + 1.
    EXPECT_EQ(bits[0], 3);
    EXPECT_EQ(bits[2], 1);
    EXPECT_EQ(bits[ds.dsBm.bmWidthBytes + 1], 1);
    const gdi::Bitmap* b = gdi::BitmapFromHandle(p->BitmapHandle());
    EXPECT_EQ(b->ColorTable()[1], 0xFF0000u);
    EXPECT_EQ(b->ColorTable()[3], 0x0000FFu);
}

TEST(Picture, OleLoadPictureRefusesMetafilesAndDamage) {
    Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A};
    wmf.resize(64, 0);
    auto stream = std::make_shared<IStream>(wmf);
    StdPicture p;
    // The same refusal reaches callers in two ways: OleLoadPicture returns an HRESULT and leaves p
    // empty, while LoadPictureFromBytes throws error 481.
    EXPECT_EQ(OleLoadPicture(stream.get(), 0, FALSE, &p), CTL_E_INVALIDPICTURE);
    EXPECT_FALSE(p);
    try {
        container::LoadPictureFromBytes(wmf);
        FAIL() << "loaded a metafile";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 481);
        EXPECT_EQ(e.Description(), u"Invalid picture");
    }
}

TEST(Picture, SavedBitmapLoadsBackTheSame) {
    for (int bpp : {8, 24}) {
        DibSpec s;
        // Five pixels need row padding at both depths: 5 bytes become 8, and 15 become 16.
        s.width = 5;
        s.height = 3;
        s.bpp = bpp;
        if (bpp == 8)
            s.palette = {0x102030, 0x405060, 0x708090};
        StdPicture p = container::LoadPictureFromBytes(MakeBmp(s, [bpp](int x, int y) {
            return bpp == 8 ? static_cast<uint32_t>((x + y) % 3) : 0x010203u * (x + 4 * y);
        }));
        Bytes saved = container::SavePictureToBytes(*p);
        StdPicture back = container::LoadPictureFromBytes(saved);
        const gdi::Bitmap* a = gdi::BitmapFromHandle(p->BitmapHandle());
        const gdi::Bitmap* b = gdi::BitmapFromHandle(back->BitmapHandle());
        // The image comparison converts both sides to 32 bits, which would hide a changed depth or
        // palette, so the depth and one table entry are checked on their own.
        ASSERT_EQ(b->BitsPerPixel(), bpp);
        EXPECT_TRUE(testsupport::ImagesMatch(*b->CopyAs32(b->Bounds()), *a->CopyAs32(a->Bounds()), 0,
                                             "saved_bitmap_" + std::to_string(bpp)));
        if (bpp == 8) {
            EXPECT_EQ(b->ColorTable()[2], 0x708090u);
        }
    }
}

TEST(Picture, SavedIconLoadsBackTheSame) {
    StdPicture p = container::LoadPictureFromBytes(TwoIconSizes(), 16, 16);
    StdPicture back = container::LoadPictureFromBytes(container::SavePictureToBytes(*p));
    ASSERT_EQ(back->Type(), container::vbPicTypeIcon);
    // No size was asked for when loading back, and from the two-image file such a load gives 32
    // pixels; 16 shows that the larger image was not saved along.
    EXPECT_EQ(back->PixelWidth(), 16);
    Canvas a(16, 16), b(16, 16);
    p->Render(a.dc(), 0, 0, 16, 16, 0, p->Height(), p->Width(), -p->Height());
    back->Render(b.dc(), 0, 0, 16, 16, 0, back->Height(), back->Width(), -back->Height());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(testsupport::Probe(a.dc(), x, y), testsupport::Probe(b.dc(), x, y));
    EXPECT_THROW(container::SavePictureToBytes(container::Picture()), base::ErrorInfo);
}

// The one image of a saved icon file: its depth, the colour of pixel (x, y)
// (y from the top) as 0xRRGGBB with its alpha byte when it has one, and its
// AND-mask bit.
struct SavedIcon {
    // The offsets used here count 6 bytes of directory and one 16-byte entry, so the bitmap header
    // starts at 22. It is 40 bytes long and no colour table follows, so the pixels start at 62.
    // That holds for 24 and 32 bits, the depths the tests assert before reading pixels.
    Bytes file;
    int Depth() const { return file[22 + 14] | file[22 + 15] << 8; }
    int Width() const { return file[6]; }
    int Height() const { return file[7]; }
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 = 4 words
    // make 16 bytes.
    std::size_t ColorRow() const { return static_cast<std::size_t>((Width() * Depth() + 31) / 32 * 4); }
    uint32_t Pixel(int x, int y) const {
        // Rows are stored bottom first, hence Height() - 1 - y, and pixels as blue, green, red
        // and, at 32 bits, alpha.
        const uint8_t* p = file.data() + 22 + 40 + ColorRow() * static_cast<std::size_t>(Height() - 1 - y) +
                           static_cast<std::size_t>(x) * (Depth() / 8);
        return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0] |
               (Depth() == 32 ? uint32_t{p[3]} << 24 : 0);
    }
    bool Masked(int x, int y) const {
        // The mask follows the colour rows with one bit per pixel, its rows again padded to 4
        // bytes. The leftmost pixel is the high bit: x = 0 shifts by 7, x = 9 reads byte 1 shifted
        // by 6.
        const std::size_t andRow = static_cast<std::size_t>((Width() + 31) / 32 * 4);
        const uint8_t* row = file.data() + 22 + 40 + ColorRow() * static_cast<std::size_t>(Height()) +
                             andRow * static_cast<std::size_t>(Height() - 1 - y);
        return (row[x / 8] >> (7 - x % 8)) & 1;
    }
};

// An icon made from handles: 32-bit colour pixels of alpha 255 (no alpha to
// speak of) and a mask hiding the left column.
StdPicture OpaqueIconFromHandles(int w, int h, uint32_t rgb) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < w * h; ++i)
        static_cast<uint32_t*>(bits)[i] = 0xFF000000u | rgb;
    // CreateBitmap takes rows padded to 2 bytes, not the 4 of a DIB: a width of 5 gives (5 + 15) /
    // 16 * 2 = 2 bytes a row. The 0x80 below sets the bit of the leftmost pixel.
    std::vector<uint8_t> maskBits(static_cast<std::size_t>((w + 15) / 16 * 2 * h), 0);
    for (int y = 0; y < h; ++y)
        maskBits[static_cast<std::size_t>(y * ((w + 15) / 16 * 2))] = 0x80;
    HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmColor = color;
    ii.hbmMask = mask;
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect copies both bitmaps, so the originals remain this function's to delete.
    DeleteObject(color);
    DeleteObject(mask);
    return std::make_shared<container::Picture>(icon, true);
}

// An icon without alpha is saved with 24-bit pixels and its AND mask, which
// every reader takes; 32-bit pixels of alpha 0 would read as transparent
// throughout. An icon with alpha keeps its 32-bit pixels.
TEST(Picture, SavedIconWithoutAlphaKeepsItsColoursUnderItsMask) {
    {
        SCOPED_TRACE("read from a 24-bit icon file");
        StdPicture p = container::LoadPictureFromBytes(TwoIconSizes(), 16, 16);
        const SavedIcon saved{container::SavePictureToBytes(*p)};
        ASSERT_EQ(saved.Depth(), 24);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool hidden = x < 2 && y < 2;
                ASSERT_EQ(saved.Masked(x, y), hidden) << x << "," << y;
                ASSERT_EQ(saved.Pixel(x, y), hidden ? 0u : static_cast<uint32_t>(0x800000 | x << 8 | y))
                    << x << "," << y;
            }
    }
    {
        SCOPED_TRACE("made from opaque handles");
        StdPicture p = OpaqueIconFromHandles(5, 3, 0x336699);
        const SavedIcon saved{container::SavePictureToBytes(*p)};
        ASSERT_EQ(saved.Depth(), 24);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(saved.Masked(x, y), x == 0);
                EXPECT_EQ(saved.Pixel(x, y), 0x336699u);
            }
    }
    {
        SCOPED_TRACE("with alpha");
        IconImage im;
        im.spec.width = 4;
        im.spec.height = 2;
        im.spec.bpp = 32;
        // Alpha grows by 60 a column, from 0 to 180, so pixel (3, 1) carries 180 = 0xB4 above its
        // green.
        im.pixel = [](int x, int) { return static_cast<uint32_t>(x * 60) << 24 | 0x00FF00u; };
        StdPicture p = container::LoadPictureFromBytes(MakeIconFile({im}));
        const SavedIcon saved{container::SavePictureToBytes(*p)};
        ASSERT_EQ(saved.Depth(), 32);
        EXPECT_EQ(saved.Pixel(0, 0) >> 24, 0u);
        EXPECT_EQ(saved.Pixel(3, 1), 0xB400FF00u);
    }
}

TEST(Picture, CreatedFromHandlesOwnedOrNot) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP kept = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP given = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    PICTDESC desc;
    desc.picType = PICTYPE_BITMAP;
    desc.hbitmap = kept;
    StdPicture p;
    ASSERT_EQ(OleCreatePictureIndirect(&desc, FALSE, &p), S_OK);
    EXPECT_EQ(p->Type(), container::vbPicTypeBitmap);
    // The picture wraps the caller's handle itself rather than a copy, so the ownership flag
    // decides who deletes the bitmap.
    EXPECT_EQ(p->Handle(), kept.value);
    EXPECT_EQ(p->Width(), 847);
    EXPECT_EQ(p->Height(), 423); // 16 × 2540 / 96 = 423.3
    desc.hbitmap = given;
    StdPicture owner;
    ASSERT_EQ(OleCreatePictureIndirect(&desc, TRUE, &owner), S_OK);
    // Both pictures go before the handles are examined: the one made with FALSE must leave its
    // bitmap alive, the one made with TRUE must have deleted it. kept is then the test's to
    // delete.
    p.reset();
    owner.reset();
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(GetObjectType(given), 0u);
    DeleteObject(kept);

    desc.picType = PICTYPE_METAFILE;
    EXPECT_EQ(OleCreatePictureIndirect(&desc, TRUE, &p), E_INVALIDARG);
    desc.picType = PICTYPE_ICON;
    desc.hicon = HICON(12345);
    EXPECT_EQ(OleCreatePictureIndirect(&desc, TRUE, &p), E_INVALIDARG);
}

TEST(Picture, LoadPictureFromFiles) {
    EXPECT_EQ(container::LoadPicture(u"")->Type(), container::vbPicTypeNone);
    // The process id keeps test processes running at the same time out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("picture_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const Bytes& b) {
        // The temporary ofstream closes at the end of this statement, so the file is written out
        // before its path is returned for loading.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
        return base::Utf8ToUtf16((dir / name).string());
    };
    EXPECT_EQ(container::LoadPicture(write("icon.ico", TwoIconSizes()), 16, 16)->PixelWidth(), 16);
    try {
        container::LoadPicture(base::Utf8ToUtf16((dir / "missing.bmp").string()));
        FAIL();
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 53);
    }
    try {
        // A .bmp extension does not make up for the content: bytes that are no picture give 481,
        // while an absent file gives 53.
        container::LoadPicture(write("text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'}));
        FAIL();
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 481);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
