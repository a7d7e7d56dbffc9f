// Makes the fuzz targets' seeds: small real files of every kind each reader
// takes, from the project's own writers (the image object's savers, the
// archive, the project store, the picture loader's test files) and from libpng,
// libjpeg and libzip for the variants those do not write (every PNG colour
// type, depth, interlace and filter; JPEG sampling, progression, restarts and
// CMYK; stored and second ZIP members). Run by scripts/make-fuzz-seeds:
//
//   fuzz_make_seeds <seeds folder>
//
// Every file is written under <seeds folder>/<target>/ and replaced when it
// exists; files made by hand beside them are left alone. The pictures, texts
// and lists come out the same on every run; project files (new keys) and the
// archives of the archive layer (time stamps) differ from run to run.
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/ProjectStore.h"
#ifdef FERLAN_SEEDS_REPORTS
#include "app/reports/ReportTemplates.h"
#include "gridlib/report/RPTPages.h"
#endif
#if defined(FERLAN_SEEDS_CIPHER)
#include "fuzz/CipherPages.h"
#endif
#include "imaging/cPixImageEx.h"
#include "imaging/codecs/tests/PngTestSupport.h"
#include "platform/archive/MemberArchive.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/db/Factory.h"
#include "platform/user/User.h"
#include "testing/PictureBytes.h"

// After the platform's headers: libjpeg defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;
using picturebytes::Bytes;
using picturebytes::Put16;
using picturebytes::Put32;

// Set by main from its argument before the first seed function runs; Write reads it for each file,
// so no seed may be written before that.
fs::path seedsRoot;

// Creates the target's folder on demand, so a new target needs no set-up elsewhere. Truncation
// matters when a seed gets shorter between runs: without it nothing of the old file may stay,
// which keeps each seed exactly the bytes given here.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = seedsRoot / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in its failed state and turns the write into nothing, so
    // this one test covers both. The exception ends the whole run in main's handlers.
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

// The same file as a seed of several targets.
void WriteTo(std::initializer_list<const char*> targets, const std::string& name, const Bytes& bytes) {
    for (const char* t : targets)
        Write(t, name, bytes);
}

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Each UTF-16 unit goes out by itself, so a surrogate pair becomes two units, and no terminator is
// added. Callers that need a NUL between or after texts put it in themselves, as DropList and the
// remarks pieces do.
Bytes Utf16Bytes(std::u16string_view text) {
    Bytes b;
    for (char16_t c : text)
        Put16(b, c);
    return b;
}

// A colour that changes over the picture, 0x00RRGGBB.
uint32_t Gradient(int x, int y) {
    // Each channel is a linear mix of x and y cut to 8 bits, so neighbouring pixels differ and the
    // values wrap instead of saturating. For x = 1, y = 0 the channels are 37, 5 and 91, which
    // gives 0x25055B. It depends on nothing but the position, which keeps the pictures equal from
    // run to run.
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
           static_cast<uint32_t>((x * 5 + y * 53) & 0xFF) << 8 |
           static_cast<uint32_t>((x * 91 + y * 7) & 0xFF);
}

// Takes its colours along a slanted line of Gradient: entry 0 is black, and entry 1 is Gradient(3,
// 1) = 0x7A4418 (122, 68 and 280 - 256 = 24). Callers ask for 1 << depth entries when every
// possible index needs a colour.
std::vector<uint32_t> Palette(int entries) {
    std::vector<uint32_t> p;
    for (int i = 0; i < entries; ++i)
        p.push_back(Gradient(i * 3, i));
    return p;
}

// --- PNG (libpng, and chunk files by hand) ------------------------------------------------------

struct PngSpec {
    // Seven pixels do not fill whole bytes at the low depths (7 bits at depth 1, 28 bits at depth
    // 4), so the default size already has rows that end inside a byte.
    int width = 7;
    int height = 5;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    bool transparency = false; // tRNS: palette alpha, or one transparent grey or colour
};

// Turns the spec into the test support's raw source and lets libpng encode it. The samples are
// laid down row by row, pixel by pixel, channel by channel; the palette and the transparency are
// added after them, depending on the colour type.
Bytes MakePng(const PngSpec& s) {
    pngtest::Source src;
    src.Width = s.width;
    src.Height = s.height;
    src.ColorType = s.colorType;
    src.Depth = s.depth;
    src.Interlace = s.interlaced;
    const int channels = pngtest::Channels(s.colorType);
    // The number of values a sample can have: 2 at depth 1, 65536 at depth 16. The modulo below
    // keeps each sample under it, and for palette pictures this keeps each index inside the 1 <<
    // depth entries made further down.
    const uint32_t limit = 1u << s.depth;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Multiplying by c + 1 keeps the channels of a pixel apart. The product stays
                // below 2^26, so it cannot overflow. At depth 8, pixel (1, 0), channel 0 is
                // 0x25055B % 256 = 0x5B.
                const uint32_t v = (Gradient(x + c, y) * static_cast<uint32_t>(c + 1)) % limit;
                // Samples of 16 bits go in with the high byte first, the order PNG uses: 0x055B
                // becomes 05 5B. Every smaller depth takes one whole byte per sample here, even a
                // 1-bit one.
                if (s.depth == 16)
                    src.Samples.push_back(static_cast<uint8_t>(v >> 8));
                src.Samples.push_back(static_cast<uint8_t>(v));
            }
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (uint32_t c : Palette(1 << s.depth))
            src.Palette.push_back(
                {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
        // The alpha rises with the index but does not reach 255: with 16 entries, entry 0 gets 0,
        // entry 8 gets 127 and entry 15 gets 239. The entry count is never zero here, as it is 1
        // << depth.
        if (s.transparency)
            for (std::size_t i = 0; i < src.Palette.size(); ++i)
                src.PaletteAlpha.push_back(static_cast<uint8_t>(i * 255 / src.Palette.size()));
    } else if (s.transparency) {
        // One key serves both remaining cases: a grey picture is matched by the grey value, a
        // colour picture by the colour values. PNG forbids tRNS for the types that have an alpha
        // channel, so transparency must not be asked for with those.
        src.HasKey = true;
        src.Key.gray = 1;
        src.Key.red = 5;
    }
    return pngtest::EncodeWithLibpng(src);
}

// The result becomes part of a seed's file name. RGB with alpha falls to the default, so another
// type added to PngSeeds needs its own case here, or its files would replace the rgba ones.
const char* ColorTypeName(int type) {
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        return "grey";
    case PNG_COLOR_TYPE_RGB:
        return "rgb";
    case PNG_COLOR_TYPE_PALETTE:
        return "palette";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return "greyalpha";
    default:
        return "rgba";
    }
}

// RGBA rows under each of the five filters in turn, with chunks the reader
// passes over before and after the image data.
Bytes EveryFilterPng() {
    // Ten rows use each of the five filters twice.
    const int width = 6, height = 10;
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        // Each row of PNG image data opens with its filter type, 0 to 4, followed by 24 data
        // bytes, so the ten rows make 250 bytes. Leaving this byte out would shift all that
        // follows.
        rows.push_back(static_cast<uint8_t>(y % 5));
        // These bytes stand for the filtered data, not for the pixels: a reader undoes the filter
        // on them, and so the decoded picture is not the gradient itself. Any byte value is valid
        // at this place. The shift picks the blue, green and red byte of the gradient in turn.
        for (int i = 0; i < 4 * width; ++i)
            rows.push_back(static_cast<uint8_t>(Gradient(i, y) >> (i % 3 * 8)));
    }
    pngtest::ChunkFile file;
    file.Header(width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA).Add("tEXt", BytesOf("Title\0seed"));
    file.ImageData(rows).Add("zTXt", BytesOf("x\0\0")).End();
    return file.Data;
}

// Writes the whole grid of colour types and depths twice, plain and interlaced, and then the
// special cases: filters, transparency, and two pictures for the targets that choose among
// formats.
void PngSeeds() {
    struct Kind {
        int type;
        std::vector<int> depths;
    };
    // The fifteen pairs of colour type and depth that PNG allows; libpng refuses to write others,
    // such as RGB at depth 4 or a palette at depth 16.
    const Kind kinds[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                          {PNG_COLOR_TYPE_RGB, {8, 16}},
                          {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
                          {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                          {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
    for (const Kind& k : kinds) {
        for (int depth : k.depths) {
            PngSpec s;
            s.colorType = k.type;
            s.depth = depth;
            const std::string base = std::string(ColorTypeName(k.type)) + std::to_string(depth);
            Write("png_reader", base + ".png", MakePng(s));
            // The spec just written is reused, so the interlaced file differs from the plain one
            // in its size and its row order, not in its type or depth.
            s.interlaced = true;
            s.width = 11;
            s.height = 9; // some Adam7 passes empty, some partial
            Write("png_reader", base + "_interlaced.png", MakePng(s));
        }
    }
    Write("png_reader", "every_filter.png", EveryFilterPng());
    for (int type : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB}) {
        PngSpec s;
        s.colorType = type;
        // Four bits give a palette of 16 entries, each with its own alpha, while grey and RGB take
        // 8 bits; RGB has no smaller depth.
        s.depth = type == PNG_COLOR_TYPE_PALETTE ? 4 : 8;
        s.transparency = true;
        Write("png_reader", std::string(ColorTypeName(type)) + "_trns.png", MakePng(s));
    }

    PngSpec rgba;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Puts palette, interlacing and transparency into one file, so that the two general targets
    // meet the three together without the whole grid of png_reader.
    PngSpec palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.depth = 8;
    palette.interlaced = true;
    palette.transparency = true;
    WriteTo({"load_dispatch", "gdiplus_image"}, "rgba8.png", MakePng(rgba));
    WriteTo({"load_dispatch", "gdiplus_image"}, "palette8_interlaced_trns.png", MakePng(palette));
}

// --- JPEG (libjpeg) ---------------------------------------------------------------------------

struct JpegSpec {
    // Neither side is a multiple of 8 or 16, so the right and lower blocks are partial. With 4:2:0
    // sampling a coded unit covers 16 by 16 pixels, and 19 by 13 takes two units in one row.
    int width = 19;
    int height = 13;
    // The colour space and the component count below must be changed together: libjpeg rejects a
    // pair that does not fit, such as grey with three components.
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool progressive = false;
    bool fullChroma = false; // 4:4:4 instead of 4:2:0
    int restartRows = 0;
};

// Encodes the gradient into memory with libjpeg. The library's calls depend on the fields set
// before them, so the order of the steps below is part of how it works.
Bytes MakeJpeg(const JpegSpec& s) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before the compressor is created, since creating it can
    // already report an error. The standard handler prints a message and exits the process, which
    // is why no call below is checked.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and enlarges it as needed. The
    // pointer and the size are valid after jpeg_finish_compress, and the buffer then belongs to
    // this function.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(s.width);
    c.image_height = static_cast<JDIMENSION>(s.height);
    c.input_components = s.components;
    c.in_color_space = s.space;
    // The defaults are chosen from the input colour space, so that must be set already. They also
    // overwrite the compression settings, so quality, progression, sampling and restarts come
    // after this call.
    jpeg_set_defaults(&c);
    // TRUE holds the quantization values within 8 bits, as baseline decoders need.
    jpeg_set_quality(&c, 80, TRUE);
    if (s.progressive)
        jpeg_simple_progression(&c);
    // By default the brightness component is sampled 2 by 2 against 1 by 1 for the two colour
    // components, which is 4:2:0. Lowering it to 1 by 1 makes all three equal, that is 4:4:4. Grey
    // and CMYK have no such split and are left as they are.
    if (s.fullChroma && s.components == 3)
        c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    // Counted in rows of coded units, not in pixel rows; zero leaves the restart markers out.
    c.restart_in_rows = s.restartRows;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<std::size_t>(s.width * s.components));
    // The library advances next_scanline itself as it takes each row, so the loop ends after
    // image_height rows, and the one row buffer can be filled again each time.
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        // Component k takes byte k of the gradient from the low end, so pixel (1, 0) is stored as
        // 5B 05 25. The fourth component of CMYK wraps round to the first byte through k % 3.
        for (int x = 0; x < s.width; ++x)
            for (int k = 0; k < s.components; ++k)
                row[static_cast<std::size_t>(x * s.components + k)] =
                    static_cast<uint8_t>(Gradient(x, y) >> (8 * (k % 3)));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Finishing writes out the last data and settles the buffer and its size. Destroying the
    // compressor does not free that buffer, so it is copied first and then released with free,
    // matching the library's malloc.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Each spec departs from the baseline in one feature, so every file exercises one decoder path of
// its own.
void JpegSeeds() {
    JpegSpec baseline;
    JpegSpec full;
    full.fullChroma = true;
    JpegSpec progressive;
    progressive.progressive = true;
    JpegSpec grey;
    grey.space = JCS_GRAYSCALE;
    grey.components = 1;
    JpegSpec restarts;
    restarts.restartRows = 1;
    JpegSpec cmyk;
    cmyk.space = JCS_CMYK;
    cmyk.components = 4;
    Write("picture_loader", "baseline420.jpg", MakeJpeg(baseline));
    Write("picture_loader", "baseline444.jpg", MakeJpeg(full));
    Write("picture_loader", "progressive.jpg", MakeJpeg(progressive));
    Write("picture_loader", "grey.jpg", MakeJpeg(grey));
    Write("picture_loader", "restarts.jpg", MakeJpeg(restarts));
    Write("picture_loader", "cmyk.jpg", MakeJpeg(cmyk));
    // The BMP target gets the JPEG as well, so that its corpus holds a file whose signature is not
    // that of a bitmap.
    WriteTo({"load_dispatch", "gdiplus_image", "bmp_reader"}, "baseline420.jpg", MakeJpeg(baseline));
}

// --- BMP, DIB, ICO/CUR and GIF (the picture loader's test files) -------------------------------

picturebytes::DibSpec Dib(int bpp, int width = 9, int height = 6) {
    picturebytes::DibSpec s;
    s.width = width;
    s.height = height;
    s.bpp = bpp;
    if (bpp <= 8)
        s.palette = Palette(1 << bpp);
    return s;
}

// Gives what a pixel of that depth stores: a palette index up to 8 bits, a colour above. At depth
// 4 the pixel (8, 5) is 18 % 16 = 2, so the index always fits the depth.
uint32_t DibPixel(int bpp, int x, int y) {
    return bpp <= 8 ? static_cast<uint32_t>(x + 2 * y) % (1u << bpp) : Gradient(x, y);
}

picturebytes::DibSpec BitFields(int bpp, uint32_t red, uint32_t green, uint32_t blue) {
    picturebytes::DibSpec s = Dib(bpp);
    // Compression 3 is BI_BITFIELDS: the channel masks come with the header and say which bits
    // hold red, green and blue, in that order.
    s.compression = 3;
    s.masks[0] = red;
    s.masks[1] = green;
    s.masks[2] = blue;
    return s;
}

Bytes Bmp(const picturebytes::DibSpec& s) {
    return picturebytes::MakeBmp(s, [&](int x, int y) { return DibPixel(s.bpp, x, y); });
}

// A file with a header other than the 40-byte info header: the 12-byte core
// header of the first format, or the 108- and 124-byte headers with masks.
Bytes BmpWithHeader(uint32_t headerSize, int bpp) {
    // Builds the DIB by hand: header, colour table, rows, and at last the file header in front.
    // The fields must be appended in exactly this order, because nothing but their position
    // identifies them.
    const int width = 5, height = 4;
    Bytes dib;
    Put32(dib, headerSize);
    // The core header has 16-bit sizes and ends after the bit count: 4 + 2 + 2 + 2 + 2 = 12 bytes,
    // with no compression field and no colour count.
    if (headerSize == 12) {
        Put16(dib, width);
        Put16(dib, height);
        Put16(dib, 1);
        Put16(dib, static_cast<uint32_t>(bpp));
    } else {
        Put32(dib, width);
        Put32(dib, height);
        Put16(dib, 1);
        Put16(dib, static_cast<uint32_t>(bpp));
        // The value 3 announces bit fields, so the 32-bit files use the masks written below; the
        // other depths are uncompressed and get zero masks.
        Put32(dib, bpp == 32 ? 3 : 0);
        // Image size, the two resolutions, colours used and colours important, which completes the
        // first 40 bytes. Zero colours used stands for the full table of the depth, and that is
        // what the palette loop writes.
        for (int i = 0; i < 5; ++i)
            Put32(dib, 0);
        // Red, green, blue and alpha. They bring the header to 56 bytes, the place where the
        // colour space field belongs.
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            Put32(dib, bpp == 32 ? mask : 0);
        Put32(dib, 0x73524742); // sRGB
        // Fills the remaining fields with zeros up to 108 or 124 bytes. The declared size has to
        // agree with the bytes present, since a reader finds the colour table by it.
        while (dib.size() < headerSize)
            dib.push_back(0);
    }
    if (bpp <= 8)
        for (uint32_t c : Palette(1 << bpp)) {
            // Core colour tables have three bytes per entry, blue first; the later headers have
            // four, the last one zero here. Mixing the two up would shift the table and the pixels
            // after it.
            if (headerSize == 12) {
                dib.push_back(static_cast<uint8_t>(c));
                dib.push_back(static_cast<uint8_t>(c >> 8));
                dib.push_back(static_cast<uint8_t>(c >> 16));
            } else {
                Put32(dib, c);
            }
        }
    // Must be taken before the rows are appended: it is the distance from the file's start to the
    // first pixel. For the 8-bit core file it is 14 + 12 + 256 * 3 = 794.
    const uint32_t offset = static_cast<uint32_t>(14 + dib.size());
    // Rows are rounded up to whole 32-bit words. Five pixels take 8 bytes at depth 8, 16 at depth
    // 24 and 20 at depth 32.
    const int stride = ((bpp * width + 31) / 32) * 4;
    // Runs over the stride, not the width, so the padding bytes carry the pattern too. The top bit
    // is cleared except in the alpha byte of 32-bit pixels, which can take the full range.
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < stride; ++i)
            dib.push_back(static_cast<uint8_t>((y * 31 + i * 17) & (bpp == 32 && i % 4 == 3 ? 0xFF : 0x7F)));
    return picturebytes::WithFileHeader(dib, offset);
}

void BmpSeeds() {
    // The files are collected by name first, so that the loop below can send each one to both
    // readers and a few can be picked out again for other targets.
    std::map<std::string, Bytes> files;
    for (int bpp : {1, 4, 8, 16, 24, 32})
        files["rgb" + std::to_string(bpp) + ".bmp"] = Bmp(Dib(bpp));
    picturebytes::DibSpec topDown = Dib(24);
    topDown.topDown = true;
    files["topdown24.bmp"] = Bmp(topDown);
    files["fields565.bmp"] = Bmp(BitFields(16, 0xF800, 0x07E0, 0x001F));
    files["fields32.bmp"] = Bmp(BitFields(32, 0x00FF0000, 0x0000FF00, 0x000000FF));
    picturebytes::DibSpec fewColours = Dib(8);
    fewColours.palette.resize(5);
    files["clrused8.bmp"] = Bmp(fewColours);
    // RLE8: a run, three literal pixels and their padding, a move, a run, an
    // end of line; a whole row; a short row and the end of the bitmap.
    files["rle8.bmp"] = picturebytes::MakeRleBmp(
        8, 4, 8, Palette(4), {3, 1, 0, 3, 2, 3, 1, 0, 0, 2, 1, 0, 1, 2, 0, 0, 8, 3, 0, 0, 2, 2, 0, 1});
    // RLE4: runs of two alternating colours, literals, an end of line, an end of bitmap.
    files["rle4.bmp"] =
        picturebytes::MakeRleBmp(8, 3, 4, Palette(16), {4, 0x12, 0, 4, 0x34, 0x56, 0, 0, 8, 0x77, 0, 1});
    files["core8.bmp"] = BmpWithHeader(12, 8);
    files["core24.bmp"] = BmpWithHeader(12, 24);
    files["v4_32.bmp"] = BmpWithHeader(108, 32);
    files["v5_32.bmp"] = BmpWithHeader(124, 32);
    files["v5_8.bmp"] = BmpWithHeader(124, 8);
    for (const auto& [name, bytes] : files)
        WriteTo({"bmp_reader", "picture_loader"}, name, bytes);
    // Indexing a map with a name it lacks adds an empty entry, which would be written as an empty
    // seed without any error. The names here must match the ones above.
    WriteTo({"load_dispatch", "gdiplus_image"}, "rgb8.bmp", files["rgb8.bmp"]);
    WriteTo({"load_dispatch", "gdiplus_image"}, "fields32.bmp", files["fields32.bmp"]);

    // Packed DIBs as the clipboard holds them.
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        const picturebytes::DibSpec s = Dib(bpp, 6, 3);
        Write("clipboard_dib", "dib" + std::to_string(bpp) + ".dib",
              picturebytes::MakeDib(s, [&](int x, int y) { return DibPixel(bpp, x, y); }));
    }
    // At 32 bits a pixel is the colour itself, so Gradient can be passed directly instead of
    // DibPixel.
    picturebytes::DibSpec topDownDib = Dib(32, 4, 4);
    topDownDib.topDown = true;
    Write("clipboard_dib", "topdown32.dib", picturebytes::MakeDib(topDownDib, Gradient));
    // The colour table is cut to three entries, and the pixel function takes its indices modulo 3,
    // so each of them has a colour.
    picturebytes::DibSpec fewDib = Dib(4, 5, 2);
    fewDib.palette.resize(3);
    Write("clipboard_dib", "clrused4.dib",
          picturebytes::MakeDib(fewDib, [](int x, int y) { return static_cast<uint32_t>(x + y) % 3; }));
}

picturebytes::IconImage IconOf(int bpp, int side) {
    picturebytes::IconImage im;
    im.spec = Dib(bpp, side, side);
    // At 32 bits the top byte becomes 0x80, a half-transparent pixel; at other depths the value
    // stays a plain index or colour. The depth is captured by value because the function is called
    // after IconOf has returned.
    im.pixel = [bpp](int x, int y) { return DibPixel(bpp, x, y) | (bpp == 32 ? 0x80000000u : 0u); };
    // Marks every fifth diagonal as transparent, the top left pixel included, so that rows of the
    // mask differ from each other.
    im.transparent = [](int x, int y) { return (x + y) % 5 == 0; };
    return im;
}

// An icon file whose second entry is a PNG.
Bytes IconWithPng() {
    // An icon with one image starts with 6 bytes of header and a 16-byte entry, so its image data
    // begins at byte 22. The function takes that file apart and builds a new directory of two
    // entries around the data.
    const Bytes bitmap = picturebytes::MakeIconFile({IconOf(8, 16)});
    PngSpec s;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.width = s.height = 24;
    const Bytes png = MakePng(s);
    const uint32_t bitmapBytes = static_cast<uint32_t>(bitmap.size() - 22);
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 2);
    // The first 8 bytes of an entry (sides, colours, planes, bits) stay right as they are. The
    // size is written anew together with the offset, and the offset must change because the second
    // entry moves the data.
    b.insert(b.end(), bitmap.begin() + 6, bitmap.begin() + 14); // the bitmap's entry up to its size
    Put32(b, bitmapBytes);
    // The header and two entries take 6 + 32 = 38 bytes, so the bitmap moves from byte 22 to byte
    // 38.
    Put32(b, 6 + 32);
    b.insert(b.end(), {24, 24, 0, 0});
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, static_cast<uint32_t>(png.size()));
    // The PNG follows the bitmap directly: with 1000 bytes of bitmap data it would start at 1038.
    // The two inserts at the end must keep this order, or both offsets point at the wrong image.
    Put32(b, 6 + 32 + bitmapBytes);
    b.insert(b.end(), bitmap.begin() + 22, bitmap.end());
    b.insert(b.end(), png.begin(), png.end());
    return b;
}

void IconSeeds() {
    std::map<std::string, Bytes> files;
    files["sizes_depths.ico"] = picturebytes::MakeIconFile(
        {IconOf(1, 16), IconOf(4, 16), IconOf(8, 32), IconOf(24, 24), IconOf(32, 48)});
    files["one32.ico"] = picturebytes::MakeIconFile({IconOf(32, 16)});
    picturebytes::IconImage cursor = IconOf(4, 32);
    // Two different values, so that a reader that swaps the coordinates gives a visibly different
    // result. In a cursor's directory they take the place of the planes and the bit count.
    cursor.hotspotX = 3;
    cursor.hotspotY = 7;
    files["hotspot.cur"] = picturebytes::MakeIconFile({cursor}, true);
    files["with_png.ico"] = IconWithPng();
    for (const auto& [name, bytes] : files)
        WriteTo({"ico_reader", "picture_loader"}, name, bytes);
    WriteTo({"load_dispatch"}, "with_png.ico", files["with_png.ico"]);
    WriteTo({"load_dispatch"}, "hotspot.cur", files["hotspot.cur"]);
    WriteTo({"bmp_reader"}, "one32.ico", files["one32.ico"]);
}

std::vector<uint8_t> Indices(int width, int height, int colours) {
    std::vector<uint8_t> v;
    // Pairs of equal pixels that move by one step per row. With ten columns and four colours the
    // first row is 0 0 1 1 2 2 3 3 0 0. The vector holds width * height indices, each below the
    // colour count.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            v.push_back(static_cast<uint8_t>((x / 2 + y) % colours));
    return v;
}

void GifSeeds() {
    std::map<std::string, Bytes> files;
    picturebytes::GifFrame whole;
    whole.width = 10;
    whole.height = 7;
    whole.indices = Indices(10, 7, 4);
    files["one_frame.gif"] = picturebytes::MakeGif(10, 7, Palette(4), {whole});

    picturebytes::GifFrame interlaced = whole;
    // Eleven rows give every one of the four interlace passes at least one row: 0 and 8; 4; 2, 6
    // and 10; then the odd rows. The indices are made again because the copied ones cover seven
    // rows.
    interlaced.height = 11;
    interlaced.indices = Indices(10, 11, 4);
    interlaced.interlaced = true;
    files["interlaced.gif"] = picturebytes::MakeGif(10, 11, Palette(4), {interlaced});

    // A frame smaller than the 12 by 8 screen and set inside it, covering columns 2 to 6 and rows
    // 1 to 4. Its indices run from 0 to 5, so the transparent index 3 does occur.
    picturebytes::GifFrame inner;
    inner.left = 2;
    inner.top = 1;
    inner.width = 5;
    inner.height = 4;
    inner.localTable = Palette(16);
    inner.transparent = 3;
    inner.indices = Indices(5, 4, 16);
    picturebytes::GifFrame second = inner;
    second.left = 0;
    // Without a table of its own the second frame falls back on the global one with four colours,
    // so its indices are made again below 4.
    second.localTable = {};
    second.transparent = -1;
    second.indices = Indices(5, 4, 4);
    files["frames_local_transparent.gif"] = picturebytes::MakeGif(12, 8, Palette(4), {inner, second}, true);

    picturebytes::GifFrame large;
    large.width = 40;
    large.height = 30;
    large.localTable = Palette(256);
    large.indices = Indices(40, 30, 256); // long enough for wider codes
    // The global table is empty, so the colours can come from nowhere but the frame's own table.
    files["local256.gif"] = picturebytes::MakeGif(40, 30, {}, {large});
    for (const auto& [name, bytes] : files)
        WriteTo({"gif_reader", "picture_loader"}, name, bytes);
    WriteTo({"load_dispatch", "gdiplus_image", "bmp_reader"}, "frames_local_transparent.gif",
            files["frames_local_transparent.gif"]);
}

// --- TGA (by hand and by the image object's writer) ------------------------------------------------

struct TgaSpec {
    uint8_t type = 2; // 1 mapped, 2 true colour, 3 grey; +8 run-length coded
    uint8_t depth = 24;
    bool topLeft = false;
    std::string id;
};

void PutTgaPixel(Bytes& b, const TgaSpec& s, int x, int y) {
    const uint32_t c = Gradient(x, y);
    // Drops the run-length bit: types 9, 10 and 11 become 1, 2 and 3, so that a pixel is written
    // the same way in raw and in run-length data.
    const int kind = s.type & 7;
    if (kind == 1 || kind == 3) {
        // A mapped index stays below 8, the number of map entries MakeTga writes; a grey pixel is
        // the gradient's low byte.
        b.push_back(static_cast<uint8_t>(kind == 1 ? (x + y) % 8 : c & 0xFF));
    } else if (s.depth == 16 || s.depth == 15) {
        // Keeps the top five bits of each channel, red highest, and sets the top bit for the
        // attribute. 0x25055B has 4, 0 and 11 there, which gives 0x900B.
        const uint32_t v = ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31) | 0x8000u;
        Put16(b, v);
    } else {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c >> 16));
        // The alpha climbs from 0 to 200 over the six columns, so a row holds transparent and
        // partly transparent pixels.
        if (s.depth == 32)
            b.push_back(static_cast<uint8_t>(x * 40));
    }
}

Bytes MakeTga(const TgaSpec& s) {
    const int width = 6, height = 4;
    const bool mapped = (s.type & 7) == 1;
    Bytes b;
    // The header is 18 bytes without padding, and the identification text's length is its first
    // byte. That limits the text to 255 bytes and tells a reader how far to skip before the colour
    // map.
    b.push_back(static_cast<uint8_t>(s.id.size()));
    b.push_back(mapped ? 1 : 0);
    b.push_back(s.type);
    Put16(b, 0);
    Put16(b, mapped ? 8 : 0);
    b.push_back(mapped ? 24 : 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, width);
    Put16(b, height);
    // Mapped and grey pictures have one byte per pixel whatever the spec says, in agreement with
    // PutTgaPixel.
    b.push_back(mapped || (s.type & 7) == 3 ? 8 : s.depth);
    // Bit 0x20 puts the first row at the top; the low four bits count the attribute bits, 8 for
    // 32-bit pixels and 1 for 16-bit ones. A 32-bit picture from the top left has 0x28.
    b.push_back(static_cast<uint8_t>((s.topLeft ? 0x20 : 0) | (s.depth == 32 ? 8 : s.depth == 16 ? 1 : 0)));
    b.insert(b.end(), s.id.begin(), s.id.end());
    if (mapped)
        for (uint32_t c : Palette(8)) {
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
        }
    for (int y = 0; y < height; ++y) {
        if (s.type < 8) {
            for (int x = 0; x < width; ++x)
                PutTgaPixel(b, s, x, y);
        } else {
            // A run of the row's first pixel three times, then three raw pixels.
            b.push_back(0x80 | 2);
            PutTgaPixel(b, s, 0, y);
            // Packet headers hold the count less one, so 2 means three raw pixels, as 0x82 above
            // means a run of three. Together they fill the six columns, and no packet crosses into
            // the next row.
            b.push_back(2);
            for (int x = 3; x < width; ++x)
                PutTgaPixel(b, s, x, y);
        }
    }
    // The footer of the second version of the format.
    for (int i = 0; i < 8; ++i)
        b.push_back(0);
    // The two offsets of zero before it, these 17 characters and the closing NUL make the footer's
    // 26 bytes. Readers look for it at the very end, so nothing may follow.
    const std::string signature = "TRUEVISION-XFILE.";
    b.insert(b.end(), signature.begin(), signature.end());
    b.push_back(0);
    return b;
}

// A small picture in the image object: a gradient with transparent and
// half-transparent pixels (premultiplied).
std::unique_ptr<pixmora::cPixImageEx> SampleImage(bool alpha) {
    auto image = std::make_unique<pixmora::cPixImageEx>();
    image->SetisGDIplusEnabled(false);
    const int w = 7, h = 5;
    if (!image->InitializeDIB(w, h))
        throw std::runtime_error("no image");
    uint8_t* bits = image->BitsPointer();
    for (int i = 0; i < w * h; ++i) {
        const uint32_t c = Gradient(i % w, i / w);
        // The alpha repeats 0, 128, 255 from pixel to pixel, or is 255 throughout for the opaque
        // picture.
        const uint8_t a = !alpha ? 255 : i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255;
        // Scaling by a / 255 rounds down, so no colour byte can exceed its alpha, as premultiplied
        // pixels require. Pixel 1 has blue 91 and alpha 128 and stores 45.
        bits[4 * i] = static_cast<uint8_t>((c & 0xFF) * a / 255);
        bits[4 * i + 1] = static_cast<uint8_t>(((c >> 8) & 0xFF) * a / 255);
        bits[4 * i + 2] = static_cast<uint8_t>(((c >> 16) & 0xFF) * a / 255);
        bits[4 * i + 3] = a;
    }
    image->SetAlpha(alpha ? pixmora::AlphaTypeEnum::AlphaComplex : pixmora::AlphaTypeEnum::AlphaNone);
    return image;
}

// Callers pass the save call itself as the first argument and its output as the second. The output
// is a reference, so the body sees the saved bytes in whichever order the arguments are evaluated.
// An empty result counts as a failure too, and the bytes are returned as a copy, so the caller can
// use the array again.
Bytes Saved(bool ok, const pixmora::ByteArray& array) {
    if (!ok || array.data.empty())
        throw std::runtime_error("the image object could not save a seed");
    return array.data;
}

void TgaSeeds() {
    const TgaSpec specs[] = {
        {1, 8, false, ""}, {2, 16, false, ""},  {2, 24, true, "id"}, {2, 32, false, ""},  {3, 8, true, ""},
        {9, 8, false, ""}, {10, 24, false, ""}, {10, 32, true, ""},  {11, 8, false, "x"},
    };
    // Type, depth and corner make the name, as in type2_24_topleft.tga. The identification text is
    // not part of it, so two specs that differ in that alone would overwrite each other.
    for (const TgaSpec& s : specs)
        Write("tga_reader",
              "type" + std::to_string(s.type) + "_" + std::to_string(s.depth) +
                  (s.topLeft ? "_topleft" : "") + ".tga",
              MakeTga(s));
    const auto image = SampleImage(true);
    pixmora::ByteArray out;
    Write("tga_reader", "writer_plain.tga", Saved(image->SaveToStream_TGA(out, false, false), out));
    Write("tga_reader", "writer_rle_reduced.tga", Saved(image->SaveToStream_TGA(out, true, true), out));
    WriteTo({"load_dispatch"}, "type10_32_topleft.tga", MakeTga({10, 32, true, ""}));
}

// The image object's own writers.
void WriterSeeds() {
    const auto alpha = SampleImage(true);
    // JPEG has no alpha channel, so its seed comes from the opaque picture, while the other
    // formats get the transparent one.
    const auto opaque = SampleImage(false);
    pixmora::ByteArray out;
    WriteTo({"load_dispatch", "png_reader", "gdiplus_image"}, "writer.png",
            Saved(alpha->SaveToStream_PNG(out), out));
    WriteTo({"load_dispatch", "bmp_reader", "picture_loader"}, "writer32.bmp",
            Saved(alpha->SaveToStream_Bitmap(out, false, 0xFFFFFF), out));
    WriteTo({"load_dispatch", "gif_reader", "picture_loader"}, "writer.gif",
            Saved(alpha->SaveToStream_GIF(out, true, 128, false), out));
    WriteTo({"load_dispatch", "picture_loader", "gdiplus_image"}, "writer.jpg",
            Saved(opaque->SaveToStream_JPG(out, 70), out));
}

// --- zlib streams ---------------------------------------------------------------------------------

Bytes Deflated(const Bytes& data, int level, int strategy) {
    z_stream z{};
    // A window of 15 bits asks for the zlib wrapping, that is a two-byte header in front and an
    // Adler-32 behind the deflate data.
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK)
        throw std::runtime_error("zlib");
    // deflateBound gives the largest size the result can have, so a single call with Z_FINISH is
    // enough, and any result but the end of the stream is an error. The buffer is then cut to what
    // was produced.
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("zlib");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void InflateSeeds() {
    Bytes text = BytesOf("Railway construction projects settle material price adjustments. ");
    for (int i = 0; i < 4; ++i)
        text.insert(text.end(), text.begin(), text.end());
    Bytes mixed;
    for (int i = 0; i < 700; ++i)
        mixed.push_back(static_cast<uint8_t>((i * i * 31 + i / 7) & 0xFF));
    struct Kind {
        const char* name;
        int level;
        int strategy;
    };
    // Level 0 gives stored blocks; Z_FIXED keeps to the fixed code tables; Z_HUFFMAN_ONLY looks
    // for no matches, and Z_RLE takes matches at distance one alone. Each pair steers the encoder
    // to another kind of block or code for the reader to decode.
    const Kind kinds[] = {{"stored", 0, Z_DEFAULT_STRATEGY},
                          {"fixed", 6, Z_FIXED},
                          {"dynamic", 9, Z_DEFAULT_STRATEGY},
                          {"huffman_only", 6, Z_HUFFMAN_ONLY},
                          {"rle", 6, Z_RLE}};
    for (const Kind& k : kinds) {
        for (const auto& [dataName, data] :
             {std::pair<const char*, const Bytes*>{"text", &text}, {"mixed", &mixed}}) {
            // The target's first two bytes: the expected size in units of four.
            const uint32_t units = static_cast<uint32_t>((data->size() + 3) / 4);
            // Rounded up, so that the announced size is never below the real one: 700 bytes make
            // 175 units, and 701 would make 176. It must fit 16 bits, which limits the data to
            // 262140 bytes.
            Bytes seed;
            Put16(seed, units);
            const Bytes z = Deflated(*data, k.level, k.strategy);
            seed.insert(seed.end(), z.begin(), z.end());
            Write("inflate", std::string(k.name) + "_" + dataName + ".bin", seed);
        }
    }
}

// --- archives ---------------------------------------------------------------------------------------

// A ZIP archive made by libzip: members (name, bytes) stored or deflated.
Bytes ZipOf(const std::vector<std::pair<std::string, Bytes>>& members, bool stored) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("libzip");
    // The archive takes over the source, and closing it would release the last reference. This
    // second reference keeps the finished bytes readable, and is given back at the end.
    zip_source_keep(buffer);
    for (const auto& [name, bytes] : members) {
        // The zero leaves the bytes in the caller's hands. libzip reads them when the archive is
        // closed, so the members have to live until then.
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("libzip");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        // A fixed time in place of the current one, so that the archive does not change with the
        // moment it is made.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 0, 0);
    }
    // Here the members are compressed and the archive is written into the source; before this call
    // the buffer holds nothing to read.
    if (zip_close(archive) != 0)
        throw std::runtime_error("libzip");
    zip_source_open(buffer);
    // The source has no size of its own to hand, so the end position gives it; going back to the
    // start is needed before the read.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    Bytes out(static_cast<std::size_t>(size));
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

void ArchiveSeeds() {
    const Bytes region = BytesOf("[Region]\r\nName=Bill\r\nRows=3\r\n1\t2\t3\r\n");
    Write("member_archive", "text.zip", archive::Compress(region));
    Write("member_archive", "empty.zip", archive::Compress({}));
    Bytes binary;
    // Steps of 7 pass through all 256 byte values within the first 256 bytes, NUL included, as 7
    // and 256 have no common factor.
    for (int i = 0; i < 300; ++i)
        binary.push_back(static_cast<uint8_t>(i * 7));
    Write("member_archive", "binary.zip", archive::Compress(binary));
    Write("member_archive", "other_member.zip", archive::Compress(region, u"Region.bll"));
    Write("member_archive", "stored.zip", ZipOf({{"BillFile.bll", region}}, true));
    Write("member_archive", "in_folder.zip", ZipOf({{"bills/BillFile.bll", region}}, false));
    Write("member_archive", "two_members.zip",
          ZipOf({{"BillFile.bll", region}, {"extra.txt", binary}}, false));
}

#ifdef FERLAN_SEEDS_REPORTS
// The stored regions of a project: the shipped templates' headers and footers
// as the region editor stores them, and an archive of a page file in place of a region.
void ReportStyleSeeds() {
    tavorin::RPTPages doc;
    const int32_t p = doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    doc.LoadPageFromBytes(p, ferlan::mdlReport::ReportTemplateBytes(1));
    Write("report_style", "footer.zip", archive::Compress(doc.RegionFileBytes(p, tavorin::RegionFooter)));
    Write("report_style", "header.zip", archive::Compress(doc.RegionFileBytes(p, tavorin::RegionHeader)));
    Write("report_style", "page_not_region.zip", archive::Compress(doc.PageFileBytes(p)));
    Bytes damaged = doc.RegionFileBytes(p, tavorin::RegionFooter);
    // The cut is made before compression, so the archive itself stays whole and the damage is met
    // by the region reader behind it.
    damaged.resize(damaged.size() / 2);
    Write("report_style", "damaged_region.zip", archive::Compress(damaged));
    tavorin::RPTPages empty;
    const int32_t q = empty.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    Write("report_style", "empty_region.zip", archive::Compress(empty.RegionFileBytes(q, tavorin::RegionFooter)));
}

// The shipped templates behind the report template target's three bytes
// (columns, first and last data row), as the report list gives them, and a
// few that the check refuses.
void ReportTemplateSeeds() {
    // The row numbers are signed and stored as their two's complement byte, so a negative one
    // could be given as well. An empty page leaves the three bytes alone, as missing.bin does.
    const auto entry = [](uint8_t columns, int8_t first, int8_t last, const Bytes& page) {
        Bytes b{columns, static_cast<uint8_t>(first), static_cast<uint8_t>(last)};
        b.insert(b.end(), page.begin(), page.end());
        return b;
    };
    const Bytes summary = ferlan::mdlReport::ReportTemplateBytes(1);
    const Bytes unit = ferlan::mdlReport::ReportTemplateBytes(2);
    Write("report_template", "summary.bin", entry(1, 2, 21, summary));
    Write("report_template", "unit.bin", entry(0, 2, 24, unit));
    Write("report_template", "too_few_columns.bin", entry(1, 2, 24, unit));
    Write("report_template", "rows_backwards.bin", entry(0, 5, 2, unit));
    Write("report_template", "missing.bin", entry(2, 2, 24, {}));
    Write("report_template", "cut.bin", entry(0, 2, 24, Bytes(unit.begin(), unit.begin() + unit.size() / 2)));
    tavorin::RPTPages doc;
    const int32_t p = doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    doc.LoadPageFromBytes(p, unit);
    Write("report_template", "region_file.bin", entry(0, 2, 24, doc.RegionFileBytes(p, tavorin::RegionMain)));
}
#endif

// --- ini files --------------------------------------------------------------------------------------

void IniSeeds() {
    // One text serves both UTF-8 files, with and without the byte order mark, so the two seeds
    // differ in those three bytes alone. It has spaces around an equals sign, both kinds of
    // quotes, a comment and a key without a value.
    const std::u16string settings =
        u"[System]\r\nDatabaseKey=qaph5827\r\nLastFile = \"/home/用户/项目.tc\"\r\n"
        u"; a comment\r\n[Theme]\r\nThemeStyle=2\r\n[Fuzz]\r\nOther='quoted'\r\n"
        u"Written=\r\n";
    Write("ini_file", "utf8.ini", BytesOf(base::Utf16ToUtf8(settings)));
    Write("ini_file", "utf8_bom.ini", BytesOf("\xEF\xBB\xBF" + base::Utf16ToUtf8(settings)));
    Write("ini_file", "gbk.ini",
          BytesOf(base::Utf16ToGbk(u"[System]\r\nDatabaseKey=钢轨价格\r\n[Theme]\r\n"
                                   u"ThemeStyle=-17 rest\r\n")));
    // Mixes bare line feeds and bare carriage returns, names in other letter cases, an empty line,
    // a value with an equals sign in it and a section without its closing bracket.
    Write("ini_file", "line_ends.ini",
          BytesOf("\t[ Theme ]  \nThemeStyle =+4\rthemestyle=5\n\n[theme]\nOther=x=y\n[Fuzz\nWritten=1"));
    // Covers a key before any section, a section and a key given twice, a line without a key, and
    // a number too large for 32 bits.
    Write("ini_file", "repeated.ini",
          BytesOf("Loose=1\r\n[Fuzz]\r\n[Fuzz]\r\nWritten=old\r\nWritten=older\r\n[System]\r\n=novalue\r\n"
                  "DatabaseKey=99999999999\r\n"));
}

// --- grid text and the node store's strings ---------------------------------------------------------

// The grid text target's input: columns, split, column types, first position, then UTF-16 text.
Bytes GridText(std::initializer_list<uint8_t> shape, std::u16string_view text) {
    // The shapes used below have one type byte per column, so their length is the column count
    // plus three: 6 bytes for three columns, 10 for seven, 3 for none. A shape of another length
    // would move the start of the text.
    Bytes b(shape);
    const Bytes t = Utf16Bytes(text);
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

void GridSeeds() {
    Write("grid_text", "strings.bin",
          GridText({3, 0, 0, 0, 1, 0}, u"a\tb\tc\td\r\ne\tf\r\n\r\ng\th\ti\tj\tk"));
    Write("grid_text", "types.bin",
          GridText({7, 2, 0, 1, 2, 3, 4, 5, 9, 1},
                   u"节点\t1.5\tTrue\tfalse\t链接\t50\t1\r\nzwei\t-3\t0\tFALSE\t\t\tTRUE\r\n\t\t\t\t\t\t\t"));
    Write("grid_text", "no_columns.bin", GridText({0, 0, 0}, u"one\r\ntwo\rthree\nfour\r\n"));
    // The last shape byte, 0xFE, is -2 as a signed byte: a first position before the start.
    Write("grid_text", "start_before.bin", GridText({2, 1, 6, 8, 0xFE}, u"fixed\ttree\tc1\tc2\tc3\r\nx"));

    // The remarks target's pieces, separated by NUL units.
    auto pieces = [](std::initializer_list<std::u16string_view> list) {
        std::u16string text;
        for (std::u16string_view p : list)
            text.append(p).push_back(u'\0');
        // Every piece was given a NUL after it, and the last one is taken off again because the
        // units separate the pieces. The list must not be empty, as there would be nothing to
        // remove. An empty piece shows as two NULs in a row.
        text.pop_back();
        return Utf16Bytes(text);
    };
    Write("grid_remarks", "remarks.bin",
          pieces({u"第一^1^flag^1|second^0^other^0|^^", u"other", u"新备注", u"flag", u"说明", u"r^f^1"}));
    Write("grid_remarks", "separators.bin", pieces({u"a|b^c||^^^|", u"", u"x|y", u"^", u"d!e||f!g", u"!!"}));
}

// --- dropped files -------------------------------------------------------------------------------------

Bytes DropList(const std::vector<std::u16string>& names, bool wide, POINT pt = {}, BOOL nonClient = FALSE) {
    DROPFILES header;
    header.fWide = wide ? TRUE : FALSE;
    header.pt = pt;
    header.fNC = nonClient;
    // The header's bytes are copied as they lie in memory, and the names follow directly.
    Bytes b(sizeof header);
    std::memcpy(b.data(), &header, sizeof header);
    for (const std::u16string& n : names) {
        if (wide) {
            const Bytes w = Utf16Bytes(n);
            b.insert(b.end(), w.begin(), w.end());
            Put16(b, 0);
        } else {
            // Narrow lists hold the names in GBK, where a Chinese character takes two bytes, so
            // the reader's conversion is exercised too.
            const std::string gbk = base::Utf16ToGbk(n);
            b.insert(b.end(), gbk.begin(), gbk.end());
            b.push_back(0);
        }
    }
    // Each name has ended in its own NUL; one more of the same width closes the list. With no
    // names this is all that follows the header.
    if (wide)
        Put16(b, 0);
    else
        b.push_back(0);
    return b;
}

void DropSeeds() {
    Write("file_drop", "wide.bin", DropList({u"/home/用户/图片.png", u"/tmp/b.ico"}, true, {12, 34}));
    Write("file_drop", "narrow.bin", DropList({u"/srv/价格.bmp", u"c.gif", u"d"}, false));
    Write("file_drop", "empty.bin", DropList({}, true, {0, 0}, TRUE));
}

// --- project files -----------------------------------------------------------------------------------

db::Connection ModelDatabase() {
    // Reads from the source tree, so the program needs it at the place it was built from. A file
    // that cannot be opened gives an empty text, so the one check below covers a missing file and
    // an empty one.
    std::ifstream in(fs::path(FERLAN_SOURCE_DIR) / "data/ccdata/model.sql", std::ios::binary);
    const std::string sql{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (sql.empty())
        throw std::runtime_error("the model's SQL cannot be read");
    db::Connection conn = db::Factory().NewConnection();
    conn.CreateDatabase(u":memory:", u"");
    conn.Execute(base::Utf8ToUtf16(sql));
    return conn;
}

// Gives an empty result for a file that cannot be opened and reports no error, so a caller for
// whom that matters has to look at the size.
Bytes FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file rewritten with small pages, so that the seed stays small.
void Compact(const fs::path& path) {
    db::Connection c = db::Factory().NewConnection();
    c.OpenDatabase(base::FromPath(path), u"");
    // For a database that already has content, SQLite keeps the new page size pending until VACUUM
    // rebuilds the file, so the two statements must stay in this order on the same connection.
    c.Execute(u"PRAGMA page_size=512");
    c.Execute(u"VACUUM");
    c.Close();
}

void ProjectSeeds(const fs::path& work) {
    db::Connection model = ModelDatabase();
    base::SetAppPath(work);
    ferlan::ProjectStore store(model, u"");
    store.CreateNew();
    // The key is selected from the project's own CCMain table because it is new on each run and
    // cannot be written here. One price row is added for each row of that table.
    store.DataConn().Execute(
        u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Quantities, "
        u"BudgetPrice, CurrentPrice) SELECT CCKey, 'R1', 1, 1001501, '钢轨', 10, 100, 112 "
        u"FROM CCMain");
    const fs::path current = work / "current.tc";
    store.Save(base::FromPath(current));
    // Rewrites the saved file in place, so it has to come between the save and the read.
    Compact(current);
    Write("project_file", "current.tc", FileBytes(current));
#if defined(FERLAN_SEEDS_CIPHER)
    // The same project saved with the key of the encrypted files' target, as
    // its plain pages (the target encrypts them again).
    ferlan::ProjectStore keyed(model, u"fuzz-project-key");
    keyed.CreateNew();
    const fs::path encrypted = work / "keyed.tc";
    // This file is not compacted: CipherPages works on pages of 1024 bytes and would not recognise
    // smaller ones.
    keyed.Save(base::FromPath(encrypted));
    const Bytes file = FileBytes(encrypted);
    // The span below has a fixed extent and takes 16 bytes without looking, so the length must be
    // known first.
    if (file.size() < fuzzsupport::CipherPages::SaltSize)
        throw std::runtime_error("the encrypted project is too short");
    const fuzzsupport::CipherPages cipher(
        "fuzz-project-key", std::span<const uint8_t, fuzzsupport::CipherPages::SaltSize>(file.data(), 16));
    // Recomputes each page's HMAC before decrypting it, so a passphrase that differs from the
    // store's, or a file in another page format, ends in the error below and not in a seed of
    // noise.
    const std::optional<Bytes> plain = cipher.Decrypt(file);
    if (!plain)
        throw std::runtime_error("the encrypted project does not decrypt");
    // The pages start with the plain header text again. Their reserved bytes still hold the old IV
    // and HMAC, which Encrypt replaces with new ones.
    Write("project_file_key", "new_project.plain", *plain);
#endif
    // first_format.tc, a file of the first format (one unit without a key, no
    // information, layout or report tables), is kept as it was made once.
}

} // namespace

// Returns 0 when every seed was written, 1 when one failed and 2 for a wrong call, so a script can
// tell them apart. Seeds written before a failure stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
        return 2;
    }
    seedsRoot = argv[1];
    // The process number keeps two runs at the same time out of each other's working folder.
    const fs::path work = fs::temp_directory_path() / ("fuzz-seeds-" + std::to_string(::getpid()));
    try {
        fs::create_directories(work);
        PngSeeds();
        JpegSeeds();
        BmpSeeds();
        IconSeeds();
        GifSeeds();
        TgaSeeds();
        WriterSeeds();
        InflateSeeds();
        ArchiveSeeds();
#ifdef FERLAN_SEEDS_REPORTS
        ReportStyleSeeds();
        ReportTemplateSeeds();
#endif
        IniSeeds();
        GridSeeds();
        DropSeeds();
        ProjectSeeds(work);
    } catch (const base::ErrorInfo& e) {
        // This error type carries its text in UTF-16 and is handled apart from the standard
        // exceptions. By the time a handler runs, the stores and connections of ProjectSeeds have
        // been destroyed, so the folder is removed after them.
        std::fprintf(stderr, "seeds: %s\n", base::Utf16ToUtf8(e.Description()).c_str());
        fs::remove_all(work);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seeds: %s\n", e.what());
        fs::remove_all(work);
        return 1;
    }
    // The handlers return on their own, each with its own removal, so this one serves the
    // successful run.
    fs::remove_all(work);
    std::printf("seeds written to %s\n", seedsRoot.c_str());
    return 0;
}
