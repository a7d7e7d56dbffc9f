// Saving: the writers in their order with GDI+ on (the bridge double) and
// off, the overwrite question, failed writers keeping the old file, the PNG
// properties choosing the writer, and the JPEG stream's fill colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "imaging/tests/DispatchFixtures.h"
#include "platform/container/PictureDecoders.h"

namespace {

using namespace pixmora;
using imgtest::Bytes;

// The inherited members supply the evidence: codec steers and counts the calls to the GDI+
// encoders, ui answers and lists the message boxes, and FileIn names a file in the test's folder.
class Saving : public imgtest::WithFakeCodec {
protected:
    // A 4 × 2 picture: opaque colours, one transparent and one half
    // transparent pixel.
    std::unique_ptr<cPixImageEx> Picture(eImageVariant library = eImageVariant::Pixmora,
                                         bool gdiplus = true) {
        auto img = std::make_unique<cPixImageEx>(library);
        if (!gdiplus)
            img->SetisGDIplusEnabled(false);
        // EXPECT_ is used because the ASSERT_ macros return without a value and so do not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(img->InitializeDIB(4, 2));
        // The colours are premultiplied: {0, 0, 128, 128} is full red at half alpha. Entry 3, at
        // the top right, is the transparent pixel that the JPEG test samples later.
        const imgtest::Quad px[8] = {{0, 0, 255, 255}, {0, 255, 0, 255},    {255, 0, 0, 255},
                                     {0, 0, 0, 0},     {10, 20, 30, 255},   {40, 50, 60, 255},
                                     {0, 0, 128, 128}, {200, 200, 200, 255}};
        // Entry i goes to row i / 4 and column i % 4, so 6 lands in row 1, column 2. This has to
        // follow InitializeDIB, which creates the pixels being filled.
        for (int i = 0; i < 8; ++i)
            std::memcpy(img->Surface().TopRow(i / 4) + (i % 4) * 4, px[i].data(), 4);
        // The pixels were copied in directly, so the kind of alpha is set by hand to suit a
        // picture that mixes opaque and translucent ones.
        img->SetAlpha(AlphaTypeEnum::AlphaComplex);
        return img;
    }
    static bool StartsWith(const std::vector<uint8_t>& bytes, std::string_view prefix) {
        // Checking the length first stops std::equal from reading past a short result. The cast
        // matters for a signature byte such as 0x89, which as a signed char is -119 and would not
        // equal 137.
        return bytes.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                          [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    }
};

enum class Writer { Bmp, Png, Jpg, Gif, Tga };

// writer and gdiplus choose the route, and signature shows which encoder's output came back.
struct SaverCase {
    const char* name;
    Writer writer;
    bool gdiplus;
    const char* signature; // the file's first bytes
    bool lossless;         // loads back as the same pixels
};

// Saving is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base class.
class Savers : public Saving, public ::testing::WithParamInterface<SaverCase> {
protected:
    bool Save(cPixImageEx& img, Writer w, ByteArray& out) {
        switch (w) {
        case Writer::Bmp:
            return img.SaveToStream_Bitmap(out, true);
        case Writer::Png:
            return img.SaveToStream_PNG(out);
        case Writer::Jpg:
            return img.SaveToStream_JPG(out);
        case Writer::Gif:
            return img.SaveToStream_GIF(out);
        case Writer::Tga:
            return img.SaveToStream_TGA(out, false, false, true);
        }
        // Every enumerator has returned by now; this line only gives the function a result for a
        // number outside the enum.
        return false;
    }
    // The options must match those in Save, because the test compares the two results byte for
    // byte. JPEG shows the link: quality 70 and white, 16777215, are written out here, while the
    // stream call relies on its defaults.
    bool SaveFile(cPixImageEx& img, Writer w, const std::u16string& name) {
        switch (w) {
        case Writer::Bmp:
            return img.SaveToFile_Bitmap(name, true);
        case Writer::Png:
            return img.SaveToFile_PNG(name);
        case Writer::Jpg:
            return img.SaveToFile_JPG(name, 70, 16777215);
        case Writer::Gif:
            return img.SaveToFile_GIF(name);
        case Writer::Tga:
            return img.SaveToFile_TGA(name, false, false, true);
        }
        return false;
    }
};

TEST_P(Savers, StreamAndFileGiveTheSameFile) {
    const SaverCase& c = GetParam();
    auto img = Picture(eImageVariant::Pixmora, c.gdiplus);
    ByteArray out;
    ASSERT_TRUE(Save(*img, c.writer, out));
    // The array has one dimension, and its extent is exactly the file's length, without spare
    // bytes at the end.
    ASSERT_EQ(out.dims, std::vector<int32_t>{static_cast<int32_t>(out.data.size())});
    EXPECT_TRUE(StartsWith(out.data, c.signature));
    // One neutral name serves all the formats, since the method called decides the format and not
    // the extension.
    const std::u16string name = FileIn("saved.img");
    ASSERT_TRUE(SaveFile(*img, c.writer, name));
    EXPECT_EQ(ReadBytes(name), out.data);
    if (c.lossless) {
        cPixImageEx back;
        // Without GDI+ the library's own code has to read the file back, so the comparison does
        // not depend on the double.
        back.SetisGDIplusEnabled(false);
        ASSERT_TRUE(back.LoadPicture_Stream(out));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(imgtest::PixelOf(back, x, y), imgtest::PixelOf(*img, x, y));
    }
    // Without an image nothing is written.
    cPixImageEx empty;
    // out still holds the file saved above. Finding it empty afterwards shows that a failed save
    // clears the array and does not leave old bytes that look like a result.
    EXPECT_FALSE(Save(empty, c.writer, out));
    EXPECT_FALSE(out.HasArray());
    EXPECT_FALSE(SaveFile(empty, c.writer, FileIn("none.img")));
}

// The strings starting with GDI come from the double and include the picture size, so they prove
// which encoder ran and what it was given. Bitmaps and GIFs keep their signature with GDI+ on.
// lossless is false for the double's output, which is no real picture file, for JPEG, which loses
// detail, and for GIF, which has no half transparent pixels.
INSTANTIATE_TEST_SUITE_P(Saving, Savers,
                         ::testing::Values(SaverCase{"BmpOwn", Writer::Bmp, false, "BM", true},
                                           SaverCase{"BmpWithGdiplus", Writer::Bmp, true, "BM", true},
                                           SaverCase{"PngOwn", Writer::Png, false, "\x89PNG", true},
                                           SaverCase{"PngGdiplus", Writer::Png, true, "GDIPNG4x2", false},
                                           SaverCase{"JpgOwn", Writer::Jpg, false, "\xFF\xD8\xFF", false},
                                           SaverCase{"JpgGdiplus", Writer::Jpg, true, "GDIJPG4x2", false},
                                           SaverCase{"GifOwn", Writer::Gif, false, "GIF89a", false},
                                           SaverCase{"GifWithGdiplus", Writer::Gif, true, "GIF89a", false},
                                           SaverCase{"TgaOwn", Writer::Tga, false, "", true},
                                           SaverCase{"TgaWithGdiplus", Writer::Tga, true, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// GDI+ is asked first, once for each format, as the counters show. Its refusal stays hidden from
// the caller, who gets true and a file from the own writer.
TEST_F(Saving, AFailingGdiplusEncoderFallsBackToTheOwnWriter) {
    codec.encodes = false;
    auto img = Picture();
    ByteArray out;
    ASSERT_TRUE(img->SaveToStream_PNG(out));
    EXPECT_TRUE(StartsWith(out.data, "\x89PNG"));
    ASSERT_TRUE(img->SaveToStream_JPG(out));
    EXPECT_TRUE(StartsWith(out.data, "\xFF\xD8\xFF"));
    EXPECT_EQ(codec.pngSaves, 1);
    EXPECT_EQ(codec.jpgSaves, 1);
}

// As long as a property is held, GDI+ is not asked at all. The counter therefore stays at 0
// through both saves and reaches 1 only after clearing.
TEST_F(Saving, PngPropertiesPutTheOwnWriterFirst) {
    auto img = Picture();
    ByteArray out;
    ASSERT_TRUE(img->PngPropertySet(pngProp_Title, codecs::PngValue{std::u16string(u"Plan")}));
    ASSERT_TRUE(img->SaveToStream_PNG(out));
    EXPECT_EQ(codec.pngSaves, 0);
    // In a PNG text chunk the type is followed directly by the keyword, so tEXtTitle is one run of
    // bytes. Building the string from iterators keeps zero bytes, at which a C string would end.
    const std::string text(out.data.begin(), out.data.end());
    EXPECT_NE(text.find("tEXtTitle"), std::string::npos);
    // The properties survive a new image until they are cleared.
    ASSERT_TRUE(img->InitializeDIB(2, 2));
    ASSERT_TRUE(img->SaveToStream_PNG(out));
    EXPECT_EQ(codec.pngSaves, 0);
    ASSERT_TRUE(img->PngPropertySet(pngProp_ClearProps));
    EXPECT_FALSE(img->HasPngProperties());
    ASSERT_TRUE(img->SaveToStream_PNG(out));
    EXPECT_EQ(codec.pngSaves, 1);
    EXPECT_TRUE(StartsWith(out.data, "GDIPNG"));
    // Removing a property without any properties held gives False.
    EXPECT_FALSE(img->PngPropertySet(pngProp_Title));
}

// Properties can be read and set before there is a picture. One that was never set gives a
// default: -1 for the colour, 0 for the date and an empty text for the title.
TEST_F(Saving, PngPropertiesWithoutAWriterObject) {
    cPixImageEx img;
    EXPECT_EQ(img.PngPropertyGet(pngProp_DefaultBkgColor), codecs::PngValue{int32_t{-1}});
    EXPECT_EQ(img.PngPropertyGet(pngProp_DateTimeModified), codecs::PngValue{codecs::PngDate{0}});
    EXPECT_EQ(img.PngPropertyGet(pngProp_Title), codecs::PngValue{std::u16string()});
    ASSERT_TRUE(img.PngPropertySet(pngProp_Author, codecs::PngValue{std::u16string(u"Li")}));
    EXPECT_EQ(img.PngPropertyGet(pngProp_Author), codecs::PngValue{std::u16string(u"Li")});
}

// --- the overwrite question and failed writers ------------------------------------------

TEST_F(Saving, AnsweringNoLeavesTheFile) {
    auto img = Picture();
    const std::u16string name = FileIn("old.bmp");
    // Three known bytes that no writer produces, so a file that was emptied or partly written
    // would be noticed.
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(name, old);
    ui.AnswerMessageBox(IDNO);
    EXPECT_FALSE(img->SaveToFile_Bitmap(name));
    EXPECT_EQ(ReadBytes(name), old);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    const auto& box = ui.MessageBoxes()[0];
    EXPECT_EQ(box.text, u"Overwrite existing file?");
    EXPECT_EQ(box.caption, u"Overwrite Confirmation");
    // MB_DEFBUTTON2 puts the default on the second button, No, so pressing Enter without reading
    // keeps the file.
    EXPECT_EQ(box.type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // The box's default button is No.
    EXPECT_FALSE(img->SaveToFile_PNG(name));
    EXPECT_EQ(ReadBytes(name), old);
    // Yes, or no question at all, replaces it.
    ui.AnswerMessageBox(IDYES);
    EXPECT_TRUE(img->SaveToFile_Bitmap(name));
    EXPECT_TRUE(StartsWith(ReadBytes(name), "BM"));
    // Taken after the last box that should appear. The count must not grow from here on: the GIF
    // save switches the question off with its last argument, and the TGA save meets no old file.
    const std::size_t asked = ui.MessageBoxes().size();
    WriteBytes(name, old);
    EXPECT_TRUE(img->SaveToFile_GIF(name, true, 128, false));
    EXPECT_EQ(ui.MessageBoxes().size(), asked);
    EXPECT_TRUE(StartsWith(ReadBytes(name), "GIF89a"));
    // A new file is written without a question.
    EXPECT_TRUE(img->SaveToFile_TGA(FileIn("new.tga")));
    EXPECT_EQ(ui.MessageBoxes().size(), asked);
}

// MessageBox gives 0 when it cannot be shown, which is neither IDYES nor IDNO. Only a clear Yes
// may replace the file; code that tested for No would overwrite it here.
TEST_F(Saving, ABoxThatCannotBeShownKeepsTheFile) {
    auto img = Picture();
    const std::u16string name = FileIn("old.tga");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(name, old);
    ui.AnswerMessageBox(0);
    EXPECT_FALSE(img->SaveToFile_TGA(name));
    EXPECT_EQ(ReadBytes(name), old);
}

TEST_F(Saving, WithoutAQuestionAReadOnlyFileIsReplaced) {
    auto img = Picture();
    const std::u16string name = FileIn("locked.bmp");
    WriteBytes(name, {'o', 'l', 'd'});
    // A file that its owner may only read normally refuses to be opened for writing, so the save
    // needs another way to put the new content in place.
    std::filesystem::permissions(base::ToPath(name), std::filesystem::perms::owner_read);
    EXPECT_TRUE(img->SaveToFile_Bitmap(name, false, 0, false));
    EXPECT_TRUE(StartsWith(ReadBytes(name), "BM"));
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(Saving, AFailedWriterKeepsTheOldFile) {
    // The JPEG encoder refuses a quality of 0 (as does the double here).
    for (bool gdiplus : {false, true}) {
        SCOPED_TRACE(gdiplus ? "GDI+ on" : "GDI+ off");
        // The double refuses as well, so with GDI+ on both encoders fail one after the other.
        codec.encodes = false;
        auto img = Picture(eImageVariant::Pixmora, gdiplus);
        const std::u16string name = FileIn("keep.jpg");
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        WriteBytes(name, old);
        // With the question switched off nothing else protects the old file, so it may go only
        // once the new content has been made in full.
        EXPECT_FALSE(img->SaveToFile_JPG(name, 0, 0, false));
        EXPECT_EQ(ReadBytes(name), old);
        EXPECT_EQ(FilesInFolder(), 1u); // no temporary file left behind
    }
    // Only the round with GDI+ on reaches the double, so two rounds make one call.
    EXPECT_EQ(codec.jpgSaves, 1);
}

// --- the JPEG stream's fill colour --------------------------------------------------------

struct FillCase {
    const char* name;
    eImageVariant library;
    // An empty optional asks for the default, and used is the colour that must take effect. Red
    // sits in the low byte, so 255 is pure red and 16777215 is white.
    std::optional<int32_t> argument;
    int32_t used;
};

class JpegStreamFill : public Saving, public ::testing::WithParamInterface<FillCase> {};

TEST_P(JpegStreamFill, OnlyTavorinTakesTheFillColour) {
    const FillCase& c = GetParam();
    // GDI+ on: the encoder is handed the colour.
    auto img = Picture(c.library);
    ByteArray out;
    ASSERT_TRUE(img->SaveToStream_JPG(out, 80, c.argument));
    EXPECT_EQ(codec.lastFill, c.used);
    EXPECT_EQ(codec.lastQuality, 80);
    // GDI+ off: the own encoder composites the transparent pixel onto it.
    auto off = Picture(c.library, false);
    // Quality 100 keeps the encoder's own loss small, so the colour read back stays close to the
    // fill.
    ASSERT_TRUE(off->SaveToStream_JPG(out, 100, c.argument));
    auto decoded = container::DecodeJpeg(out.data);
    ASSERT_TRUE(decoded);
    // (3, 0) is the transparent pixel, where only the fill shows. The decoded pixel has red in
    // bits 16 to 23 but the fill colour has it in bits 0 to 7, hence the opposite shifts for red
    // and blue below.
    const gdi::Pixel p = decoded->GetPixel(3, 0);
    const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255),
              b = static_cast<int>(p & 255);
    // Within 24 of the fill colour: the encoder's rounding and its
    // neighbours in the 8 × 8 block bleed into the pixel.
    EXPECT_NEAR(r, c.used & 255, 24);
    EXPECT_NEAR(g, (c.used >> 8) & 255, 24);
    EXPECT_NEAR(b, (c.used >> 16) & 255, 24);
}

// The last case passes red but must still get white. If the argument were used, green and blue
// would come out near 0 and not near 255, far beyond the allowed 24.
INSTANTIATE_TEST_SUITE_P(
    Saving, JpegStreamFill,
    ::testing::Values(FillCase{"TavorinDefault", eImageVariant::Tavorin, std::nullopt, 16777215},
                      FillCase{"TavorinRed", eImageVariant::Tavorin, 255, 255},
                      FillCase{"PixmoraAlwaysWhite", eImageVariant::Pixmora, 255, 16777215}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
