// Test support: PNG files made and read by libpng, and hand-made chunk files.
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pngtest {
using Bytes = std::vector<uint8_t>;

// A picture in PNG terms: samples row by row as the file stores them (for
// depths below 8 one sample a byte, unpacked; for 16 bits two bytes, high
// first).
struct Source {
    int Width = 0, Height = 0, ColorType = 0, Depth = 8;
    bool Interlace = false;
    Bytes Samples;
    std::vector<png_color> Palette;
    Bytes PaletteAlpha;  // tRNS of a palette image
    bool HasKey = false; // tRNS of a grey or RGB image
    png_color_16 Key{};
    double Gamma = 0; // > 0: a gAMA chunk with this file gamma
};

inline int Channels(int colorType) {
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

struct LibpngResult {
    Bytes Rgba; // straight RGBA, 8 bits a channel
    int Warnings = 0;
    bool Ok = false;
};

inline void CountWarning(png_structp png, png_const_charp) {
    ++*static_cast<int*>(png_get_error_ptr(png));
}

inline Bytes EncodeWithLibpng(const Source& s) {
    Bytes out;
    int warnings = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &warnings, nullptr, CountWarning);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed to write");
    }
    png_set_IHDR(png, info, s.Width, s.Height, s.Depth, s.ColorType,
                 s.Interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.Palette.empty())
        png_set_PLTE(png, info, s.Palette.data(), static_cast<int>(s.Palette.size()));
    if (!s.PaletteAlpha.empty())
        png_set_tRNS(png, info, s.PaletteAlpha.data(), static_cast<int>(s.PaletteAlpha.size()), nullptr);
    if (s.HasKey)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16p>(&s.Key));
    if (s.Gamma > 0)
        png_set_gAMA(png, info, s.Gamma);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_write_info(png, info);
    // Pack the samples into the file's rows.
    const int ch = Channels(s.ColorType);
    const std::size_t rowBytes = (static_cast<std::size_t>(s.Width) * ch * s.Depth + 7) / 8;
    const std::size_t sampleBytes = s.Depth == 16 ? 2 : 1;
    std::vector<Bytes> rows(s.Height, Bytes(rowBytes, 0));
    for (int y = 0; y < s.Height; ++y) {
        const uint8_t* in = s.Samples.data() + static_cast<std::size_t>(y) * s.Width * ch * sampleBytes;
        if (s.Depth >= 8) {
            std::memcpy(rows[y].data(), in, rowBytes);
        } else {
            for (int i = 0; i < s.Width * ch; ++i) {
                const int bit = i * s.Depth;
                rows[y][bit / 8] |= static_cast<uint8_t>(in[i] << (8 - s.Depth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (warnings)
        throw std::runtime_error("libpng warned while writing");
    return out;
}

// A file in memory that libpng reads from its start (a read past its end is
// a libpng error).
struct MemoryInput {
    const Bytes* Data;
    std::size_t At = 0;
};
inline void ReadFromMemory(png_structp png, MemoryInput& input) {
    png_set_read_fn(png, &input, [](png_structp p, png_bytep data, png_size_t n) {
        auto* in = static_cast<MemoryInput*>(png_get_io_ptr(p));
        if (in->At + n > in->Data->size())
            png_error(p, "short file");
        std::memcpy(data, in->Data->data() + in->At, n);
        in->At += n;
    });
}

// Reads a PNG with libpng into straight RGBA (16-bit samples cut to their high
// byte, every colour type expanded, tRNS as alpha).
inline LibpngResult DecodeWithLibpng(const Bytes& file, int* width = nullptr, int* height = nullptr) {
    LibpngResult r;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.Warnings, nullptr, CountWarning);
    png_infop info = png_create_info_struct(png);
    MemoryInput input{&file};
    ReadFromMemory(png, input);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        r.Ok = false;
        return r;
    }
    {
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const int w = static_cast<int>(png_get_image_width(png, info));
        const int h = static_cast<int>(png_get_image_height(png, info));
        if (width)
            *width = w;
        if (height)
            *height = h;
        r.Rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y)
            rows.push_back(r.Rgba.data() + static_cast<std::size_t>(y) * w * 4);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        r.Ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return r;
}

// Straight RGBA to the reader's premultiplied BGRA.
inline Bytes Premultiplied(const Bytes& rgba) {
    Bytes out(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const int a = rgba[i + 3];
        auto pm = [a](int c) { return static_cast<uint8_t>(a == 255 ? c : c * a / 255); };
        out[i] = a ? pm(rgba[i + 2]) : 0;
        out[i + 1] = a ? pm(rgba[i + 1]) : 0;
        out[i + 2] = a ? pm(rgba[i]) : 0;
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

// A kind of picture: colour type, depth, interlace, a tRNS chunk, a gAMA chunk.
struct Kind {
    int ColorType;
    int Depth;
    bool Interlace;
    bool Trns;
    bool Gamma = false;
};

inline std::string KindName(const Kind& k) {
    return "Type" + std::to_string(k.ColorType) + "Depth" + std::to_string(k.Depth) +
           (k.Interlace ? "Adam7" : "Plain") + (k.Trns ? "Trns" : "") + (k.Gamma ? "Gamma" : "");
}

// Every colour type at every depth, plain and interlaced, with and without
// tRNS where the type allows it; and a few with a gAMA chunk that no reader
// applies.
inline std::vector<Kind> AllKinds() {
    const std::vector<std::pair<int, std::vector<int>>> kinds = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    std::vector<Kind> out;
    for (const auto& [type, depths] : kinds)
        for (int depth : depths)
            for (bool interlace : {false, true})
                for (bool trns : {false, true})
                    if (!trns || (type != 4 && type != 6))
                        out.push_back({type, depth, interlace, trns});
    for (const Kind& k :
         {Kind{0, 8, false, false, true}, Kind{2, 8, false, false, true}, Kind{6, 8, true, false, true},
          Kind{3, 8, false, true, true}, Kind{2, 16, false, false, true}})
        out.push_back(k);
    return out;
}

// A random picture of the kind; with tRNS some pixels carry the key.
inline Source MakeSource(const Kind& c, int width, int height) {
    std::mt19937 rng(static_cast<unsigned>(c.ColorType * 100 + c.Depth * 3 + c.Interlace));
    Source s;
    s.Width = width;
    s.Height = height;
    s.ColorType = c.ColorType;
    s.Depth = c.Depth;
    s.Interlace = c.Interlace;
    s.Gamma = c.Gamma ? 1.0 : 0; // linear light: a reader that applied it would brighten
    const int ch = Channels(c.ColorType);
    const int maxSample = c.Depth >= 8 ? 255 : (1 << c.Depth) - 1;
    for (int i = 0; i < width * height * ch; ++i) {
        // 16-bit samples with equal bytes, so that a key matches by its high
        // byte exactly when it matches by its whole value.
        const auto v = static_cast<uint8_t>(rng() % (maxSample + 1));
        s.Samples.push_back(v);
        if (c.Depth == 16)
            s.Samples.push_back(c.Trns ? v : static_cast<uint8_t>(rng()));
    }
    if (c.ColorType == 3) {
        for (int i = 0; i <= maxSample; ++i)
            s.Palette.push_back(
                {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())});
        if (c.Trns)
            s.PaletteAlpha = {0, 128, 255, 7};
        s.PaletteAlpha.resize(c.Trns ? std::min<std::size_t>(4, s.Palette.size()) : 0);
    } else if (c.Trns) {
        s.HasKey = true;
        const std::size_t sb = c.Depth == 16 ? 2 : 1;
        const std::size_t keyPixel = std::min(5, width * height - 1); // the key is the colour of pixel 5
        const uint8_t* first = &s.Samples[keyPixel * ch * sb];
        auto sample = [&](int k) -> png_uint_16 {
            return c.Depth == 16 ? static_cast<png_uint_16>(first[k * 2] * 257) : first[k];
        };
        if (c.ColorType == 0) {
            s.Key.gray = sample(0);
        } else {
            s.Key.red = sample(0);
            s.Key.green = sample(1);
            s.Key.blue = sample(2);
        }
    }
    return s;
}

// Hand-made files: signature and chunks with correct CRCs.
struct ChunkFile {
    // The signature. Copied from an array: g++ 12 at -O2 takes a braced list
    // here for memory it may read uninitialised.
    static constexpr uint8_t kSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes Data = Bytes(std::begin(kSignature), std::end(kSignature));
    static void Put32(Bytes& b, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<uint8_t>(v >> s));
    }
    ChunkFile& Add(const char* type, const Bytes& body) {
        Put32(Data, static_cast<uint32_t>(body.size()));
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        Data.insert(Data.end(), typed.begin(), typed.end());
        Put32(Data, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
        return *this;
    }
    ChunkFile& Header(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0) {
        Bytes b;
        Put32(b, w);
        Put32(b, h);
        b.insert(b.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colorType), 0, 0,
                           static_cast<uint8_t>(interlace)});
        return Add("IHDR", b);
    }
    ChunkFile& ImageData(const Bytes& filteredRows) {
        uLongf n = compressBound(static_cast<uLong>(filteredRows.size()));
        Bytes z(n);
        compress(z.data(), &n, filteredRows.data(), static_cast<uLong>(filteredRows.size()));
        z.resize(n);
        return Add("IDAT", z);
    }
    ChunkFile& End() { return Add("IEND", {}); }
};

} // namespace pngtest
