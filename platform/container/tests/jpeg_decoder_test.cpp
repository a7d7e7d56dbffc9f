/*
 * Compares the JPEG decoder with libjpeg's own output, since a lossy format has no exact pixels to
 * expect. EncodeGradient compresses a computed picture in memory, ReferenceDecode unpacks the same
 * bytes as RGB rows, and the parameterised test allows the two results to differ by at most two
 * per channel. A separate test encodes flat CMYK colours and checks the decoded red and blue
 * directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/container/PictureDecoders.h"

// After the platform headers: libjpeg defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace {

// A JPEG of a colour gradient (or its grey version), written by libjpeg itself.
std::vector<uint8_t> EncodeGradient(int w, int h, bool grey, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager must be in place before the create call, which already reports through it.
    // The standard one ends the process on a fatal error, so a libjpeg failure here stops the
    // whole test program.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Starting from null and 0 makes jpeg_mem_dest allocate the buffer itself. Both variables hold
    // their final values only after jpeg_finish_compress, and the buffer stays the caller's to
    // free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it is set first. Quality and progression come
    // afterwards because this call would reset them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // Three bytes per pixel are reserved for both kinds; a grey row uses only the first w.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            // Both sides must be at least 2, or this divides by zero. For w = 37 the last column
            // gives 36 * 255 / 36 = 255.
            uint8_t r = static_cast<uint8_t>(x * 255 / (w - 1)), g = static_cast<uint8_t>(y * 255 / (h - 1));
            if (grey) {
                row[static_cast<size_t>(x)] = static_cast<uint8_t>((r + g) / 2);
            } else {
                row[static_cast<size_t>(x) * 3] = r;
                row[static_cast<size_t>(x) * 3 + 1] = g;
                row[static_cast<size_t>(x) * 3 + 2] = 128;
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// libjpeg-turbo's own decode as RGB rows, top first.
std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& bytes, int& w, int& h) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    // Reading the header picks a default output format, so the choice must come after it and
    // before decompression starts. A grey file then also yields three equal bytes per pixel.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    w = static_cast<int>(d.output_width);
    h = static_cast<int>(d.output_height);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row.
    while (d.output_scanline < d.output_height) {
        JSAMPROW p = rgb.data() + static_cast<size_t>(d.output_scanline) * w * 3;
        jpeg_read_scanlines(&d, &p, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return rgb;
}

struct JpegCase {
    const char* name;
    bool grey;
    bool progressive;
};

void PrintTo(const JpegCase& c, std::ostream* os) {
    *os << c.name;
}

class JpegDecode : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegDecode, MatchesLibjpegWithinTwo) {
    const JpegCase& c = GetParam();
    // Neither 37 nor 29 is a multiple of 8, so the blocks at the right and bottom edges are only
    // partly used.
    std::vector<uint8_t> file = EncodeGradient(37, 29, c.grey, c.progressive);
    int w = 0, h = 0;
    std::vector<uint8_t> ref = ReferenceDecode(file, w, h);
    std::unique_ptr<gdi::Bitmap> b = container::DecodeJpeg(file);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->BitsPerPixel(), 24);
    EXPECT_EQ(b->Order(), gdi::RowOrder::BottomUp);
    ASSERT_EQ(b->Width(), w);
    ASSERT_EQ(b->Height(), h);
    // Collects the largest difference over all pixels and channels, so one number is reported
    // instead of one failure per pixel.
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            gdi::Pixel p = b->GetPixel(x, y);
            const uint8_t* r = ref.data() + (static_cast<size_t>(y) * w + x) * 3;
            worst = std::max({worst, std::abs(gdi::PixelR(p) - r[0]), std::abs(gdi::PixelG(p) - r[1]),
                              std::abs(gdi::PixelB(p) - r[2])});
        }
    }
    EXPECT_LE(worst, 2);
    if (!c.grey) {
        // And the picture is the gradient: left column without red, right column full red.
        EXPECT_LE(gdi::PixelR(b->GetPixel(0, 14)), 12);
        // Column 36 was encoded with red 255; the margin leaves room for compression loss.
        EXPECT_GE(gdi::PixelR(b->GetPixel(36, 14)), 240);
    }
}

const JpegCase JpegCases[] = {
    {"Colour", false, false},
    {"Grey", true, false},
    {"Progressive", false, true},
};
INSTANTIATE_TEST_SUITE_P(Kinds, JpegDecode, ::testing::ValuesIn(JpegCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(JpegDecoder, AdobeCmykBecomesColour) {
    // Left half red, right half blue, in Adobe's inverted CMYK (255 − ink).
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 16;
    c.image_height = 8;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    // For CMYK input the defaults also make libjpeg write the Adobe marker into the file.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(16 * 4);
    for (int x = 0; x < 16; ++x) {
        uint8_t* p = row.data() + x * 4;
        // Each half fills exactly one 8 by 8 block, so no block contains the colour edge and the
        // loss stays small.
        bool red = x < 8;
        p[0] = red ? 255 : 0; // cyan ink 0 (red) or full (blue)
        p[1] = 0;             // magenta full
        p[2] = red ? 0 : 255; // yellow full (red) or none (blue)
        p[3] = 255;           // no black
    }
    // The picture is the same on every line, so one prepared row is written eight times.
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);

    std::unique_ptr<gdi::Bitmap> b = container::DecodeJpeg(bytes);
    ASSERT_TRUE(b);
    // A lossy round trip of flat colour: within 4 per channel.
    gdi::Pixel red = b->GetPixel(2, 4), blue = b->GetPixel(13, 4);
    EXPECT_GE(gdi::PixelR(red), 251);
    EXPECT_LE(gdi::PixelG(red), 4);
    EXPECT_LE(gdi::PixelB(red), 4);
    EXPECT_LE(gdi::PixelR(blue), 4);
    EXPECT_GE(gdi::PixelB(blue), 251);
}

} // namespace
