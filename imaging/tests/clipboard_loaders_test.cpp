// Loading from the clipboard and from drops: a bitmap or DIB on the
// clipboard, and PNG files named by a dropped-files list (wide or narrow) on
// the clipboard or in a drop's data object; the clipboard is read, closed
// again and keeps its data.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/tests/DispatchFixtures.h"
#include "platform/base/Text.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/DragDrop.h"
#include "platform/user/User.h"

namespace {

using namespace pixmora;

// A 4 × 3 opaque picture of distinct colours, as PNG bytes.
std::vector<uint8_t> SamplePng() {
    std::vector<imgtest::Quad> px;
    for (int i = 0; i < 12; ++i)
        px.push_back({static_cast<uint8_t>(20 * i), static_cast<uint8_t>(200 - 10 * i),
                      static_cast<uint8_t>(7 * i), 255});
    auto img = imgtest::MakeImage(4, 3, px, AlphaTypeEnum::AlphaNone);
    img->SetisGDIplusEnabled(false);
    ByteArray out;
    EXPECT_TRUE(img->SaveToStream_PNG(out));
    return out.data;
}

// A CF_HDROP block: the header, then the names (wide, or GBK when narrow),
// each ended by a zero, and one more zero.
std::vector<uint8_t> DropBlock(const std::vector<std::u16string>& names, bool wide) {
    DROPFILES header;
    header.fWide = wide ? TRUE : FALSE;
    std::vector<uint8_t> block(sizeof header);
    std::memcpy(block.data(), &header, sizeof header);
    auto put16 = [&](char16_t c) {
        block.push_back(static_cast<uint8_t>(c & 0xFF));
        block.push_back(static_cast<uint8_t>(c >> 8));
    };
    for (const std::u16string& n : names) {
        if (wide) {
            for (char16_t c : n)
                put16(c);
            put16(0);
        } else {
            const std::string gbk = base::Utf16ToGbk(n);
            block.insert(block.end(), gbk.begin(), gbk.end());
            block.push_back(0);
        }
    }
    if (wide)
        put16(0);
    else
        block.push_back(0);
    return block;
}

HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(g), bytes.data(), bytes.size());
    GlobalUnlock(g);
    return g;
}

// Replaces the clipboard's contents with one entry.
void PutOnClipboard(UINT format, HANDLE data) {
    ASSERT_TRUE(OpenClipboard(HWND{}));
    EmptyClipboard();
    EXPECT_TRUE(SetClipboardData(format, data));
    CloseClipboard();
}

class ClipboardLoading : public imgtest::WithFakeCodec {
protected:
    void SetUp() override {
        imgtest::WithFakeCodec::SetUp();
        png = FileIn("picture.png");
        WriteBytes(png, SamplePng());
        notImage = FileIn("notes.txt");
        WriteBytes(notImage, std::vector<uint8_t>(100, 'x'));
        wideName = FileIn("图片ü.png");
        WriteBytes(wideName, SamplePng());
        img.SetisGDIplusEnabled(false);
        ASSERT_TRUE(img.InitializeDIB(7, 7));
    }
    // Open by nobody: a call that left it open makes this fail.
    static bool ClipboardClosed() {
        if (!OpenClipboard(HWND{}))
            return false;
        CloseClipboard();
        return true;
    }

    display::Headless headless;
    cPixImageEx img;
    std::u16string png, notImage, wideName;
};

struct ListCase {
    const char* name;
    bool wide;
};

class PastedLists : public ClipboardLoading, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PastedLists, NamesComeInOrderAndTheChosenFileLoads) {
    const std::vector<std::u16string> names{notImage, wideName};
    PutOnClipboard(CF_HDROP, BlockOf(DropBlock(names, GetParam().wide)));

    std::vector<std::u16string> list;
    EXPECT_EQ(img.GetPastedFileNames(list), 2);
    EXPECT_EQ(list, names);

    int32_t count = -1;
    EXPECT_TRUE(img.LoadPicture_PastedFiles(2, 32, 32, false, 32, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(img.Width(), 4);
    EXPECT_EQ(img.Height(), 3);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgPNG);
    EXPECT_EQ(imgtest::PixelOf(img, 1, 0), (imgtest::Quad{20, 190, 7, 255}));
    EXPECT_TRUE(ClipboardClosed());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP)); // the clipboard keeps its list
}

INSTANTIATE_TEST_SUITE_P(Clipboard, PastedLists,
                         ::testing::Values(ListCase{"Wide", true}, ListCase{"Narrow", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardLoading, FileIndexZeroCountsAndAMissingIndexRefuses) {
    PutOnClipboard(CF_HDROP, BlockOf(DropBlock({png}, true)));
    int32_t count = -1;
    EXPECT_TRUE(img.LoadPicture_PastedFiles(0, 32, 32, false, 32, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(img.Width(), 7); // nothing loaded
    EXPECT_FALSE(img.LoadPicture_PastedFiles(2));
    EXPECT_FALSE(img.LoadPicture_PastedFiles(-1));
    EXPECT_EQ(img.Width(), 7);
    // A file that is no image empties the object, as a file load does.
    PutOnClipboard(CF_HDROP, BlockOf(DropBlock({notImage}, true)));
    EXPECT_FALSE(img.LoadPicture_PastedFiles(1));
    EXPECT_EQ(img.Width(), 0);
}

TEST_F(ClipboardLoading, NoFileListGivesNothing) {
    std::vector<std::u16string> list{u"kept"};
    int32_t count = -1;
    // Empty clipboard.
    EXPECT_EQ(img.GetPastedFileNames(list), 0);
    EXPECT_FALSE(img.LoadPicture_PastedFiles(1, 32, 32, false, 32, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(img.LoadPicture_ClipBoard());
    // A file name as text is not a file list.
    const std::u16string text = png + u'\0';
    PutOnClipboard(CF_UNICODETEXT, BlockOf(std::vector<uint8_t>(
                                       reinterpret_cast<const uint8_t*>(text.data()),
                                       reinterpret_cast<const uint8_t*>(text.data() + text.size()))));
    EXPECT_EQ(img.GetPastedFileNames(list), 0);
    EXPECT_FALSE(img.LoadPicture_PastedFiles(1));
    EXPECT_FALSE(img.LoadPicture_ClipBoard());
    // A list of no names.
    PutOnClipboard(CF_HDROP, BlockOf(DropBlock({}, true)));
    EXPECT_EQ(img.GetPastedFileNames(list), 0);
    EXPECT_EQ(list, std::vector<std::u16string>{u"kept"});
    EXPECT_EQ(img.Width(), 7);
    EXPECT_TRUE(ClipboardClosed());
}

TEST_F(ClipboardLoading, AClipboardOpenElsewhereGivesNothing) {
    PutOnClipboard(CF_HDROP, BlockOf(DropBlock({png}, true)));
    ASSERT_TRUE(OpenClipboard(HWND{}));
    std::vector<std::u16string> list;
    EXPECT_EQ(img.GetPastedFileNames(list), 0);
    EXPECT_FALSE(img.LoadPicture_ClipBoard());
    CloseClipboard();
    EXPECT_EQ(img.GetPastedFileNames(list), 1);
}

TEST_F(ClipboardLoading, DroppedFilesLoadByIndex) {
    user::DragData data;
    data.formats[CF_HDROP] = DropBlock({notImage, wideName}, true);
    cPixImageEx::DropDataObject drop{&data, {u"stale"}};
    EXPECT_TRUE(img.GetDroppedFileNames(&drop));
    EXPECT_EQ(drop.Files, (std::vector<std::u16string>{notImage, wideName}));

    EXPECT_FALSE(img.LoadPicture_DropedFiles(&drop, 3));
    EXPECT_FALSE(img.LoadPicture_DropedFiles(&drop, 0));
    EXPECT_EQ(img.Width(), 7);
    EXPECT_TRUE(img.LoadPicture_DropedFiles(&drop, 2));
    EXPECT_EQ(img.Width(), 4);

    // No data object, or one without a file list.
    EXPECT_FALSE(img.GetDroppedFileNames(nullptr));
    EXPECT_FALSE(img.LoadPicture_DropedFiles(nullptr));
    user::DragData text;
    text.formats[CF_UNICODETEXT] = {'a', 0, 0, 0};
    cPixImageEx::DropDataObject other{&text, {}};
    EXPECT_FALSE(img.GetDroppedFileNames(&other));
    // A header whose names lie past the block reads no names.
    user::DragData broken;
    broken.formats[CF_HDROP] = DropBlock({png}, true);
    broken.formats[CF_HDROP][0] = 0xF0;
    cPixImageEx::DropDataObject damaged{&broken, {}};
    EXPECT_TRUE(img.GetDroppedFileNames(&damaged));
    EXPECT_TRUE(damaged.Files.empty());
    EXPECT_FALSE(img.LoadPicture_DropedFiles(&damaged));
}

// A 2 × 2 24-bit bottom-up DIB: rows of 8 bytes (6 of pixels and 2 of padding).
std::vector<uint8_t> PackedDib() {
    BITMAPINFOHEADER h;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biBitCount = 24;
    const uint8_t rows[16] = {10, 20, 30, 40,  50,  60,  0, 0,  // bottom row
                              70, 80, 90, 100, 110, 120, 0, 0}; // top row
    std::vector<uint8_t> dib(sizeof h + sizeof rows);
    std::memcpy(dib.data(), &h, sizeof h);
    std::memcpy(dib.data() + sizeof h, rows, sizeof rows);
    return dib;
}

TEST_F(ClipboardLoading, ADibOnTheClipboardLoads) {
    PutOnClipboard(CF_DIB, BlockOf(PackedDib()));
    EXPECT_TRUE(img.LoadPicture_ClipBoard());
    EXPECT_EQ(img.Width(), 2);
    EXPECT_EQ(img.Height(), 2);
    EXPECT_EQ(imgtest::PixelOf(img, 0, 0), (imgtest::Quad{70, 80, 90, 255}));
    EXPECT_EQ(imgtest::PixelOf(img, 1, 1), (imgtest::Quad{40, 50, 60, 255}));
    EXPECT_TRUE(ClipboardClosed());

    // A block shorter than its pixels is refused.
    std::vector<uint8_t> cut = PackedDib();
    cut.resize(cut.size() - 1);
    PutOnClipboard(CF_DIB, BlockOf(cut));
    EXPECT_FALSE(img.LoadPicture_ClipBoard());
}

TEST_F(ClipboardLoading, ABitmapOnTheClipboardLoadsAndStaysThere) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap);
    auto* px = static_cast<uint8_t*>(bits);
    for (int i = 0; i < 6; ++i) {
        px[i * 4] = static_cast<uint8_t>(30 * i);
        px[i * 4 + 1] = 5;
        px[i * 4 + 2] = 200;
        px[i * 4 + 3] = 255;
    }
    PutOnClipboard(CF_BITMAP, HANDLE{bitmap.value});
    EXPECT_TRUE(img.LoadPicture_ClipBoard());
    EXPECT_EQ(img.Width(), 3);
    EXPECT_EQ(img.Height(), 2);
    EXPECT_EQ(imgtest::PixelOf(img, 2, 1), (imgtest::Quad{150, 5, 200, 255}));
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(ClipboardClosed());
}

} // namespace
