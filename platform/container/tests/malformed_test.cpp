// Damaged, truncated and oversized files: every decoder answers with the
// loader's error (481), never a crash, a read outside the bytes (the
// sanitizers watch) or an allocation sized by the damage.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/base/ErrorInfo.h"
#include "platform/container/PictureDecoders.h"
#include "testing/PictureBytes.h"

// After the platform headers: libjpeg defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace {

using namespace picturebytes;

// Decodes with the decoder the format calls for.
void Decode(const Bytes& b) {
    // The branch follows the format detected in the bytes, not the one a test set out to build, so
    // a file with a damaged signature may reach another decoder than its undamaged form. The
    // refusal has to hold there too.
    switch (container::DetectPictureFormat(b)) {
    case container::PictureFormat::Bmp:
        container::DecodeBmp(b);
        break;
    case container::PictureFormat::Gif:
        container::DecodeGif(b);
        break;
    case container::PictureFormat::Jpeg:
        container::DecodeJpeg(b);
        break;
    case container::PictureFormat::Icon:
    case container::PictureFormat::Cursor:
        container::DecodeIcon(b, 32, 32);
        break;
    default:
        container::DecodeBmp(b);
        break; // refuses: not a BMP
    }
}

::testing::AssertionResult Refused(const Bytes& b) {
    // Only ErrorInfo is caught; any other exception escapes and gtest fails the test. The two
    // failure texts separate a wrong error number from damage that decoded.
    try {
        Decode(b);
    } catch (const base::ErrorInfo& e) {
        if (e.Number() == 481)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "error " << e.Number();
    }
    return ::testing::AssertionFailure() << "decoded";
}

Bytes ValidBmp() {
    DibSpec s;
    s.width = 8; // 24-bit rows of 24 bytes: no padding, so every cut is short
    s.height = 5;
    return MakeBmp(s, [](int x, int y) { return static_cast<uint32_t>(x * 0x10 + y); });
}

Bytes ValidIco() {
    IconImage im;
    im.spec.width = 16;
    im.spec.height = 16;
    im.spec.bpp = 8;
    im.spec.palette.assign(256, 0x123456);
    im.pixel = [](int x, int) { return static_cast<uint32_t>(x); };
    return MakeIconFile({im});
}

Bytes ValidGif() {
    GifFrame f;
    f.width = 20;
    f.height = 9;
    f.interlaced = true;
    // 180 indices are the 20 × 9 pixels. Nine interlaced rows reach every pass: rows 0 and 8, then
    // 4, then 2 and 6, then 1, 3, 5 and 7.
    for (int i = 0; i < 180; ++i)
        f.indices.push_back(static_cast<uint8_t>(i % 16));
    std::vector<uint32_t> table(16, 0x808080);
    return MakeGif(20, 9, table, {f});
}

Bytes ValidJpeg() {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null, libjpeg allocates the buffer itself and may replace it as the data grows; out
    // and size are final only after jpeg_finish_compress. So the bytes are copied after that call,
    // and freeing the buffer is left to this function.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 24;
    c.image_height = 16;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(24 * 3);
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(i * 7 + c.next_scanline * 13);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

struct FormatCase {
    const char* name;
    std::function<Bytes()> make;
    size_t keepAtEnd; // trailing bytes a decoder may do without (the GIF trailer)
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class Truncated : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Truncated, EveryCutIsRefused) {
    const FormatCase& c = GetParam();
    Bytes full = c.make();
    // The whole file must decode first; otherwise a builder that produced a broken file would let
    // every cut pass as refused.
    ASSERT_NO_THROW(Decode(full));
    // Runs from the empty file up to the last cut that loses more than keepAtEnd bytes: a GIF of
    // 100 bytes is cut at 0 to 98, since 99 would drop just the trailer. With 0, losing one byte
    // must already be refused, even for a JPEG, where libjpeg by default only warns and supplies
    // an end marker.
    for (size_t n = 0; n + c.keepAtEnd < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        ASSERT_TRUE(Refused(cut)) << "cut at " << n << " of " << full.size();
    }
}

// Random damage with a fixed seed: decoded or refused, nothing else.
TEST_P(Truncated, RandomDamageDecodesOrIsRefused) {
    const FormatCase& c = GetParam();
    Bytes full = c.make();
    // The sequence is the same on each run, but it carries on across rounds: repeating a failed
    // round alone means replaying the draws of the rounds before it.
    std::mt19937 rng(12345);
    for (int round = 0; round < 1500; ++round) {
        Bytes b = full;
        int changes = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < changes; ++i)
            b[rng() % b.size()] = static_cast<uint8_t>(rng());
        try {
            Decode(b);
        } catch (const base::ErrorInfo& e) {
            ASSERT_EQ(e.Number(), 481) << "round " << round;
        }
    }
}

const FormatCase FormatCases[] = {
    {"Bmp", ValidBmp, 0},
    {"Ico", ValidIco, 0},
    {"Gif", ValidGif, 1},
    {"Jpeg", ValidJpeg, 0},
};
INSTANTIATE_TEST_SUITE_P(Formats, Truncated, ::testing::ValuesIn(FormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes little-endian, as BMP, ICO and GIF store their fields: 100000 (0x000186A0) becomes A0 86
// 01 00. The caller keeps at + 4 within the file.
void SetU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void SetU16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct DamageCase {
    const char* name;
    std::function<Bytes()> make;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class Damaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damaged, IsRefused) {
    EXPECT_TRUE(Refused(GetParam().make()));
}

// BMP offsets count from the start of the file: the info header begins at 14, width is at 18,
// height at 22, depth at 28, compression at 30 and the number of colours at 46.
const DamageCase DamageCases[] = {
    {"BmpHugeSize",
     [] {
         Bytes b = ValidBmp();
         // With the height below, this claims 30 billion bytes of 24-bit pixels, which must be
         // refused before anything is allocated for them.
         SetU32(b, 18, 100000);
         SetU32(b, 22, 100000);
         return b;
     }},
    {"BmpSizeOverflows",
     [] {
         Bytes b = ValidBmp();
         SetU32(b, 18, 0x7FFFFFFF);
         SetU32(b, 22, 0x80000000u);
         return b;
     }},
    {"BmpZeroWidth",
     [] {
         Bytes b = ValidBmp();
         SetU32(b, 18, 0);
         return b;
     }},
    {"BmpOddDepth",
     [] {
         Bytes b = ValidBmp();
         SetU16(b, 28, 7);
         return b;
     }},
    {"BmpPngCompression",
     [] {
         Bytes b = ValidBmp();
         SetU32(b, 30, 5);
         return b;
     }},
    {"BmpRleTopDown",
     [] {
         Bytes b = MakeRleBmp(4, 1, 8, {0}, {0, 1});
         SetU32(b, 22, static_cast<uint32_t>(-1));
         return b;
     }},
    {"BmpRleRunsOut",
     [] {
         // One run of four pixels and an end of line fill the first of three rows, then the data
         // stops without an end-of-bitmap code.
         return MakeRleBmp(4, 3, 8, {0}, {4, 0, 0, 0});
     }},
    {"BmpHeaderPastEnd",
     [] {
         Bytes b = ValidBmp();
         SetU32(b, 14, 100000);
         return b;
     }},
    {"BmpColourTableTooLong",
     [] {
         Bytes b = ValidBmp();
         // At 8 bits a colour count of 0 means 256 entries, 1024 bytes, while the cut to 60 leaves
         // 6 bytes after the headers.
         SetU16(b, 28, 8);
         SetU32(b, 46, 0);
         b.resize(60);
         return b;
     }},
    {"IcoNoImages",
     [] {
         Bytes b = ValidIco();
         SetU16(b, 4, 0);
         return b;
     }},
    {"IcoCountPastEnd",
     [] {
         Bytes b = ValidIco();
         SetU16(b, 4, 60000);
         return b;
     }},
    {"IcoEntryPastEnd",
     [] {
         Bytes b = ValidIco();
         // This is the offset of the image: adding a length of 16 or more wraps in 32 bits to a
         // small number that would seem to lie inside the file.
         SetU32(b, 18, 0xFFFFFFF0u);
         return b;
     }},
    {"IcoHugeImage",
     [] {
         Bytes b = ValidIco();
         // 22 is 6 bytes of directory plus one 16-byte entry, where the image's own header starts.
         // Its height counts colour rows and mask rows together, hence 60000 for 30000.
         SetU32(b, 22 + 4, 30000);
         SetU32(b, 22 + 8, 60000);
         return b;
     }},
    {"GifHugeScreen",
     [] {
         Bytes b = ValidGif();
         SetU16(b, 6, 65535);
         SetU16(b, 8, 65535);
         return b;
     }},
    {"GifHugeFrame",
     [] {
         Bytes b = ValidGif();
         // 13 bytes of header and screen descriptor, 48 of colour table (16 × 3), then 5 into the
         // image descriptor, past its marker, left and top, to the width.
         size_t at = 13 + 48 + 5;
         SetU16(b, at, 65535);
         SetU16(b, at + 2, 65535);
         return b;
     }},
    {"GifNoColourTable",
     [] {
         Bytes b = ValidGif();
         b[10] = 0;
         b.erase(b.begin() + 13, b.begin() + 13 + 48);
         return b;
     }},
    {"GifBadCodeSize",
     [] {
         Bytes b = ValidGif();
         b[13 + 48 + 10] = 12;
         return b;
     }},
    {"GifNoImage",
     [] {
         Bytes b = ValidGif();
         b.resize(13 + 48);
         b.push_back(0x3B);
         return b;
     }},
    {"GifCodeBeyondTable",
     [] {
         Bytes b = ValidGif();
         size_t at = 13 + 48 + 11; // first sub-block: clear code (16), then code 31 at 5 bits
         // The two data bytes, read from the low bit up, give 10000 (16) and then 11111 (31).
         // After a clear the table holds 0 to 17, so 31 names no entry.
         b[at] = 2;
         b[at + 1] = 0xF0;
         b[at + 2] = 0x03;
         b[at + 3] = 0;
         b.resize(at + 4);
         return b;
     }},
    {"JpegHugeFrame",
     [] {
         Bytes b = ValidJpeg();
         for (size_t i = 0; i + 8 < b.size(); ++i) {
             if (b[i] == 0xFF && b[i + 1] == 0xC0) { // SOF0: length, precision, height, width
                 b[i + 5] = 0xFF;
                 b[i + 6] = 0xFF;
                 b[i + 7] = 0xFF;
                 b[i + 8] = 0xFF;
                 break;
             }
         }
         return b;
     }},
    // Sizes within the limits that the few bytes of data cannot hold.
    {"GifScreenBeyondItsData",
     [] {
         Bytes b = ValidGif();
         SetU16(b, 6, 4000);
         SetU16(b, 8, 4000);
         return b;
     }},
    {"RleBeyondItsData",
     [] {
         return MakeRleBmp(4000, 4000, 8, {0}, {0, 1});
     }},
    {"JpegFrameBeyondItsData",
     [] {
         Bytes b = ValidJpeg();
         for (size_t i = 0; i + 8 < b.size(); ++i) {
             if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                 b[i + 5] = 0x1F;
                 b[i + 6] = 0x40;
                 b[i + 7] = 0x1F;
                 b[i + 8] = 0x40; // 8000 × 8000
                 break;
             }
         }
         return b;
     }},
    {"JpegGarbage",
     [] {
         // A start marker, an empty segment (its length of 2 counts only itself) and an end
         // marker: there is no frame to decode.
         Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xD9};
         return b;
     }},
    {"Metafile",
     [] {
         Bytes b = {0xD7, 0xCD, 0xC6, 0x9A};
         b.resize(40, 0);
         return b;
     }},
    {"Png", [] { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}; }},
    {"Empty", [] { return Bytes{}; }},
};
INSTANTIATE_TEST_SUITE_P(Files, Damaged, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
