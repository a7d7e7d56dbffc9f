// The PNG writer: colour-type rules with round trips through the own reader and
// libpng, chunk layout, properties and filters.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "imaging/codecs/cPNGparser.h"
#include "imaging/codecs/cPNGwriter.h"
#include "imaging/codecs/tests/PngTestSupport.h"
#include "platform/base/Dates.h"

namespace {
using namespace pixmora;
using codecs::AlphaTypeEnum;
using codecs::PngPixelBuffer;
using pngtest::Bytes;

// A premultiplied top-down picture.
struct Picture {
    int W = 0, H = 0;
    Bytes Px;
    AlphaTypeEnum Alpha = AlphaTypeEnum::AlphaNone;
    void Set(int x, int y, int r, int g, int b, int a) {
        // Takes straight red, green, blue and alpha but stores blue, green, red, alpha with the
        // colours premultiplied. The division truncates: red 200 at alpha 128 becomes 25600 / 255
        // = 100.
        uint8_t* p = &Px[(static_cast<std::size_t>(y) * W + x) * 4];
        p[0] = static_cast<uint8_t>(b * a / 255), p[1] = static_cast<uint8_t>(g * a / 255),
        p[2] = static_cast<uint8_t>(r * a / 255), p[3] = static_cast<uint8_t>(a);
    }
    // Points into Px without copying, so the Picture has to outlive the save that uses the result.
    codecs::PngSourceImage Source() const { return {Px.data(), W, H, Alpha, codecs::RowOrder::TopDown}; }
};
Picture Blank(int w, int h, AlphaTypeEnum alpha) {
    return {w, h, Bytes(static_cast<std::size_t>(w) * h * 4, 0), alpha};
}

struct ParsedChunk {
    std::string Type;
    Bytes Data;
};
// Splits a PNG file into its chunks in file order. The CRCs are stepped over unchecked; the tests
// leave those to the decoders.
std::vector<ParsedChunk> Chunks(const Bytes& f) {
    std::vector<ParsedChunk> out;
    // The chunks start after the 8-byte signature. Twelve bytes is the smallest chunk: length,
    // type and CRC around no data.
    for (std::size_t i = 8; i + 12 <= f.size();) {
        // Lengths are big-endian. The top byte is widened to unsigned first, so that a shift by 24
        // cannot reach the sign bit of an int.
        const uint32_t len = (uint32_t{f[i]} << 24) | (f[i + 1] << 16) | (f[i + 2] << 8) | f[i + 3];
        out.push_back({std::string(f.begin() + i + 4, f.begin() + i + 8),
                       Bytes(f.begin() + i + 8, f.begin() + i + 8 + len)});
        i += len + 12;
    }
    return out;
}
// Gives the first chunk of that type, or null. The pointer goes into the caller's vector, so that
// has to be a named variable rather than a temporary.
const ParsedChunk* Find(const std::vector<ParsedChunk>& c, const std::string& type) {
    for (const auto& k : c)
        if (k.Type == type)
            return &k;
    return nullptr;
}
std::string Layout(const std::vector<ParsedChunk>& c) {
    std::string s;
    for (const auto& k : c)
        s += (s.empty() ? "" : " ") + k.Type;
    return s;
}

// The empty file name sends the PNG to the array instead of to a file. EXPECT is used since
// gtest's fatal ASSERT macros only work in functions returning void.
Bytes Save(cPNGwriter& w, const Picture& p) {
    Bytes out;
    EXPECT_TRUE(w.SaveAsPNG(p.Source(), u"", out));
    return out;
}

// What a premultiplied pixel reads back as after the writer stored it straight.
Bytes ExpectedAfterRoundTrip(const Picture& p, bool keepsAlpha) {
    // Mirrors the truncating divisions of both directions instead of allowing a tolerance. Red 20
    // at alpha 100 is held as 7 and stored straight as 7 * 255 / 100 = 17; read back it is 17 when
    // the alpha is dropped, or 17 * 100 / 255 = 6 when it is kept.
    Bytes e = p.Px;
    for (std::size_t i = 0; i < e.size(); i += 4) {
        const int a = keepsAlpha ? e[i + 3] : 255;
        if (!keepsAlpha)
            e[i + 3] = 255;
        if (!keepsAlpha && e[i + 3] != 0 && p.Px[i + 3] != 255) { // stored straight, read back opaque
            for (int c = 0; c < 3; ++c)
                e[i + c] = static_cast<uint8_t>(std::min(255, e[i + c] * 255 / p.Px[i + 3]));
        } else if (a == 0) {
            // A fully transparent pixel has no colour to recover and is expected as all zero.
            e[i] = e[i + 1] = e[i + 2] = 0;
        } else if (a != 255) {
            for (int c = 0; c < 3; ++c)
                e[i + c] = static_cast<uint8_t>(std::min(255, e[i + c] * 255 / a) * a / 255);
        }
    }
    return e;
}

struct Case {
    const char* Name;
    // A plain function pointer, so the lambdas in the table cannot capture; the picture is built
    // when the test runs.
    Picture (*Make)();
    // PNG's own numbers: 0 grey, 2 RGB, 3 palette, 6 RGBA.
    int ColorType;
    Bytes Trns; // empty: no tRNS chunk
};

// Makes `count` different opaque colours in one row. Red holds the low byte of the index and blue
// the high byte, so no colour repeats up to 65536, and index 0 is the only grey one among the
// counts used here.
Picture Colours(int count, AlphaTypeEnum alpha) {
    Picture p = Blank(count, 1, alpha);
    for (int i = 0; i < count; ++i)
        p.Set(i, 0, i & 0xFF, (i * 7) & 0xFF, i >> 8, 255);
    return p;
}

const Case Cases[] = {
    {"Exactly256ColoursArePalette", [] { return Colours(256, AlphaTypeEnum::AlphaNone); }, 3, {}},
    {"Colours257AreRgb", [] { return Colours(257, AlphaTypeEnum::AlphaNone); }, 2, {}},
    {"OpaqueBlackWhiteIsGrey",
     [] {
         // Two colours would fit a palette too, but grey wins when each pixel has equal channels.
         Picture p = Blank(2, 2, AlphaTypeEnum::AlphaNone);
         p.Set(0, 0, 0, 0, 0, 255), p.Set(1, 0, 255, 255, 255, 255), p.Set(0, 1, 255, 255, 255, 255),
             p.Set(1, 1, 0, 0, 0, 255);
         return p;
     },
     0,
     {}},
    {"BlackWhiteWithSimpleAlphaKeysLevelOne",
     [] {
         // No pixel is transparent here, yet the AlphaSimple class alone makes the writer store a
         // key. Levels 0 and 255 are taken, which leaves 1 as the lowest free one, written as a
         // 16-bit sample.
         Picture p = Blank(2, 1, AlphaTypeEnum::AlphaSimple);
         p.Set(0, 0, 0, 0, 0, 255), p.Set(1, 0, 255, 255, 255, 255);
         return p;
     },
     0,
     {0, 1}},
    {"GreyKeyIsLowestUnusedLevel",
     [] {
         // Opaque pixels use levels 0, 1 and 3. The transparent pixel needs a level of its own, or
         // the opaque black one would vanish with it, so the key is 2.
         Picture p = Blank(4, 1, AlphaTypeEnum::AlphaSimple);
         p.Set(0, 0, 0, 0, 0, 255), p.Set(1, 0, 1, 1, 1, 255), p.Set(2, 0, 3, 3, 3, 255),
             p.Set(3, 0, 0, 0, 0, 0);
         return p;
     },
     0,
     {0, 2}},
    {"PartlyTransparentGreyKeepsItsAlpha", // palette form, not a grey key
     [] {
         // A grey key can only switch a level fully off, so alpha 128 needs a palette entry. That
         // entry comes first, and one tRNS byte is enough because entries beyond the end of tRNS
         // are opaque.
         Picture p = Blank(3, 1, AlphaTypeEnum::AlphaComplex);
         p.Set(0, 0, 0, 0, 0, 255), p.Set(1, 0, 200, 200, 200, 128), p.Set(2, 0, 90, 90, 90, 255);
         return p;
     },
     3,
     {128}},
    {"PaletteNonOpaqueFirst",
     [] {
         // Five colours, three of them not opaque. With those three at the front, tRNS needs three
         // bytes instead of five.
         Picture p = Blank(5, 1, AlphaTypeEnum::AlphaComplex);
         p.Set(0, 0, 255, 0, 0, 255), p.Set(1, 0, 0, 255, 0, 64), p.Set(2, 0, 0, 0, 255, 255),
             p.Set(3, 0, 9, 9, 9, 0);
         p.Set(4, 0, 10, 200, 30, 200);
         return p;
     },
     3,
     {200, 0, 64}}, // ascending as signed values: 0xC8.., 0x00.., 0x40..
    {"ManyColoursOnOffAlphaIsRgbKey",
     [] {
         // With 300 colours a palette is out. No opaque pixel has blue 2, so the key 2, 2, 2
         // cannot hit one even though red 2 occurs.
         Picture p = Colours(300, AlphaTypeEnum::AlphaSimple);
         p.Set(5, 0, 0, 0, 0, 0);
         return p;
     },
     2,
     {0, 2, 0, 2, 0, 2}}, // blue uses 0 and 1: the key is the lowest unused blue
    {"OnePartlyTransparentPixelMakesRgba",
     [] {
         // One alpha of 100 cannot be expressed by a key colour, and there are too many colours
         // for a palette, so the full alpha channel is needed.
         Picture p = Colours(300, AlphaTypeEnum::AlphaComplex);
         p.Set(5, 0, 20, 40, 60, 100);
         return p;
     },
     6,
     {}},
    {"NoAlphaIsNeverRgba",
     [] {
         // The same pixel as in the case before, but the class says there is no alpha. The writer
         // drops the 100 and keeps the straight colour, so red reads back as 17 and not as the
         // premultiplied 7.
         Picture p = Colours(300, AlphaTypeEnum::AlphaNone);
         p.Set(5, 0, 20, 40, 60, 100);
         return p;
     },
     2,
     {}},
    {"OnePixelIsOneEntryPalette",
     [] {
         // The three channels differ, so even a single pixel is not grey.
         Picture p = Blank(1, 1, AlphaTypeEnum::AlphaNone);
         p.Set(0, 0, 1, 2, 3, 255);
         return p;
     },
     3,
     {}},
    {"OneGreyPixelIsGrey",
     [] {
         // A one-entry palette would do as well; equal channels take precedence. Without an alpha
         // class no key is written.
         Picture p = Blank(1, 1, AlphaTypeEnum::AlphaNone);
         p.Set(0, 0, 7, 7, 7, 255);
         return p;
     },
     0,
     {}},
};

class WriterColourType : public ::testing::TestWithParam<Case> {};

TEST_P(WriterColourType, ChoosesTypeAndRoundTrips) {
    const Case& c = GetParam();
    const Picture pic = c.Make();
    cPNGwriter writer;
    const Bytes file = Save(writer, pic);
    const auto chunks = Chunks(file);
    // Fatal, because the next lines dereference the result.
    ASSERT_NE(Find(chunks, "IHDR"), nullptr);
    // IHDR starts with four bytes each for width and height, which puts the bit depth at offset 8
    // and the colour type at 9.
    EXPECT_EQ(Find(chunks, "IHDR")->Data[9], c.ColorType);
    // Samples stay 8 bits wide even where two grey levels or a tiny palette would fit in fewer.
    EXPECT_EQ(Find(chunks, "IHDR")->Data[8], 8);
    const ParsedChunk* trns = Find(chunks, "tRNS");
    if (c.Trns.empty())
        EXPECT_EQ(trns, nullptr) << Layout(chunks);
    else {
        ASSERT_NE(trns, nullptr) << Layout(chunks);
        EXPECT_EQ(trns->Data, c.Trns);
    }
    // The own reader gives the pixels back.
    PngPixelBuffer back;
    ASSERT_TRUE(cPNGparser().LoadStream(file, back, 0, static_cast<int32_t>(file.size()), 0));
    ASSERT_TRUE(back.HasDIB());
    // Only the declared class decides this, not the alpha bytes: a picture marked AlphaNone is
    // expected back fully opaque.
    const bool keepsAlpha = pic.Alpha != AlphaTypeEnum::AlphaNone;
    EXPECT_EQ(back.Pixels(), ExpectedAfterRoundTrip(pic, keepsAlpha));
    // libpng reads it without a warning, to the same pixels.
    const pngtest::LibpngResult lib = pngtest::DecodeWithLibpng(file);
    ASSERT_TRUE(lib.Ok);
    EXPECT_EQ(lib.Warnings, 0);
    // Compared with the own reader's pixels, so a difference here means that the two decoders
    // disagree about the same file.
    EXPECT_EQ(pngtest::Premultiplied(lib.Rgba), back.Pixels());
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rules, WriterColourType, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PngWriter, OnePixelFileLayout) {
    Picture p = Blank(1, 1, AlphaTypeEnum::AlphaNone);
    p.Set(0, 0, 1, 2, 3, 255);
    cPNGwriter w;
    const auto chunks = Chunks(Save(w, p));
    EXPECT_EQ(Layout(chunks), "IHDR PLTE IDAT IEND");
    // The picture holds blue first while PLTE wants red first; three different values expose a
    // swapped order.
    EXPECT_EQ(Find(chunks, "PLTE")->Data, (Bytes{1, 2, 3}));
}

TEST(PngWriter, ChannelWithAllValuesPassesTheKeySearchOn) {
    // Blue uses all 256 values among opaque pixels, green leaves 0 free.
    Picture p = Blank(256, 2, AlphaTypeEnum::AlphaSimple);
    // Green runs from 1 to 200 in the first row and is 3 in the second, so 0 stays free. The blue
    // values alone give over 256 colours, which rules out a palette.
    for (int i = 0; i < 256; ++i)
        p.Set(i, 0, 5, 1 + i % 200, i, 255), p.Set(i, 1, 9, 3, i, 255);
    // The transparent pixel replaces blue 3 in the second row, but the first row still uses it, so
    // blue remains without a free value.
    p.Set(3, 1, 0, 0, 0, 0);
    cPNGwriter w;
    const auto chunks = Chunks(Save(w, p));
    EXPECT_EQ(Find(chunks, "IHDR")->Data[9], 2);
    ASSERT_NE(Find(chunks, "tRNS"), nullptr);
    // Green 0 makes the key unique; red and blue are simply 0.
    EXPECT_EQ(Find(chunks, "tRNS")->Data, (Bytes{0, 0, 0, 0, 0, 0}));
}

TEST(PngWriter, RandomPicturesRoundTrip) {
    // The fixed seed repeats the same pictures on each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 rng(5);
    for (int round = 0; round < 6; ++round) {
        // Odd rounds carry alpha, with roughly one pixel in three getting a random value and the
        // rest 255; even rounds are opaque. The changing width varies the row length.
        Picture p = Blank(31 + round, 17, round % 2 ? AlphaTypeEnum::AlphaComplex : AlphaTypeEnum::AlphaNone);
        for (int y = 0; y < p.H; ++y)
            for (int x = 0; x < p.W; ++x)
                p.Set(x, y, rng() % 256, rng() % 256, rng() % 256,
                      round % 2 ? (rng() % 3 ? 255 : rng() % 256) : 255);
        cPNGwriter w;
        // The round number doubles as the filter setting, so the values 0 to 5 are all exercised.
        w.SetProperty(pngProp_FilterMethod, round);
        const Bytes file = Save(w, p);
        PngPixelBuffer back;
        ASSERT_TRUE(cPNGparser(codecs::ZlibUse::Never)
                        .LoadStream(file, back, 0, static_cast<int32_t>(file.size()), 0));
        EXPECT_EQ(back.Pixels(), ExpectedAfterRoundTrip(p, round % 2)) << round;
        EXPECT_EQ(pngtest::DecodeWithLibpng(file).Warnings, 0);
    }
}

TEST(PngWriter, BottomUpRowsGiveTheSameFile) {
    Picture p = Colours(300, AlphaTypeEnum::AlphaNone);
    Picture tall = Blank(3, 4, AlphaTypeEnum::AlphaNone);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            tall.Set(x, y, x * 80, y * 60, 7, 255);
    // The same rows with the last one first; a row is 3 pixels of 4 bytes, hence the 12.
    Bytes flipped;
    for (int y = 3; y >= 0; --y)
        flipped.insert(flipped.end(), tall.Px.begin() + y * 12, tall.Px.begin() + y * 12 + 12);
    cPNGwriter w;
    Bytes a, b;
    ASSERT_TRUE(w.SaveAsPNG(tall.Source(), u"", a));
    ASSERT_TRUE(
        w.SaveAsPNG({flipped.data(), 3, 4, AlphaTypeEnum::AlphaNone, codecs::RowOrder::BottomUp}, u"", b));
    // The row order describes only the source memory; it must leave no trace in the file.
    EXPECT_EQ(a, b);
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name and rely on TearDown to start with an empty folder.
        dir_ = std::filesystem::temp_directory_path() / ("codecs_writer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    static Bytes ReadAll(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    std::filesystem::path dir_;
};

TEST_F(TempFolder, FileAndArrayHoldTheSameBytes) {
    Picture p = Colours(40, AlphaTypeEnum::AlphaNone);
    cPNGwriter w;
    ASSERT_TRUE(w.SetProperty(pngProp_Title, std::u16string(u"Bridge")));
    // At 2000 characters this note ends up compressed, while the short one below stays plain, so
    // both text chunk types appear in the layout.
    ASSERT_TRUE(w.SetProperty(pngProp_Miscellaneous, std::u16string(2000, u'x'), u"Long note"));
    ASSERT_TRUE(w.SetProperty(pngProp_Miscellaneous, std::u16string(u"short"), u"Short note"));
    ASSERT_TRUE(w.SetProperty(pngProp_DateTimeModified,
                              codecs::PngDate{base::ToAutomationDate({2024, 3, 9, 13, 5, 59})}));
    // Red is the low byte: this is red 0x11, green 0x22, blue 0x33, a colour the picture does not
    // contain.
    ASSERT_TRUE(w.SetProperty(pngProp_DefaultBkgColor, int32_t{0x00332211}));
    const auto path = dir_ / "out.png";
    // With a file name given, the array argument must come back untouched.
    Bytes sentinel{1, 2, 3};
    ASSERT_TRUE(w.SaveAsPNG(p.Source(), path.u16string(), sentinel));
    EXPECT_EQ(sentinel, (Bytes{1, 2, 3}));
    Bytes array;
    ASSERT_TRUE(w.SaveAsPNG(p.Source(), u"", array));
    EXPECT_EQ(ReadAll(path), array);
    const auto chunks = Chunks(array);
    // The title goes ahead of the palette and the miscellaneous notes after the image data, in the
    // order they were set. PNG requires bKGD to stand after PLTE and before IDAT.
    EXPECT_EQ(Layout(chunks), "IHDR tEXt PLTE bKGD IDAT tIME zTXt tEXt IEND");
    // The year takes two big-endian bytes: 0x07E8 is 2024.
    EXPECT_EQ(Find(chunks, "tIME")->Data, (Bytes{0x07, 0xE8, 3, 9, 13, 5, 59}));
    EXPECT_EQ(Find(chunks, "PLTE")->Data.size(), 41u * 3); // background appended
    // In a palette image the background is an index; the appended entry follows entries 0 to 39.
    EXPECT_EQ(Find(chunks, "bKGD")->Data, (Bytes{40}));
    EXPECT_EQ(pngtest::DecodeWithLibpng(array).Warnings, 0);
}

TEST_F(TempFolder, WithoutZlibNothingIsWrittenAndTheOldFileStays) {
    const auto path = dir_ / "keep.png";
    { std::ofstream(path, std::ios::binary) << "old"; }
    Picture p = Colours(3, AlphaTypeEnum::AlphaNone);
    cPNGwriter w(codecs::ZlibUse::Never);
    // A marker value, so that an array left alone can be told from one that was cleared.
    Bytes out{9};
    EXPECT_FALSE(w.SaveAsPNG(p.Source(), path.u16string(), out));
    EXPECT_EQ(ReadAll(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(w.SaveAsPNG(p.Source(), u"", out));
    EXPECT_EQ(out, Bytes{9}); // nothing was begun
    EXPECT_FALSE(w.SaveAsPNG({nullptr, 0, 0}, u"", out));
}

TEST_F(TempFolder, UnwritableTargetFailsWithoutLeavingAFile) {
    Picture p = Colours(3, AlphaTypeEnum::AlphaNone);
    cPNGwriter w;
    Bytes out;
    // The parent folder does not exist, and the writer must fail rather than create it.
    EXPECT_FALSE(w.SaveAsPNG(p.Source(), (dir_ / "missing" / "x.png").u16string(), out));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
    // Also catches a temporary file left behind by the failed save.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST(PngWriter, MiscellaneousTextOver1024CharactersIsCompressed) {
    Picture p = Colours(2, AlphaTypeEnum::AlphaNone);
    // The two lengths on either side of the limit; 1024 itself is still stored plain.
    for (auto [len, type] : {std::pair{1024, "tEXt"}, std::pair{1025, "zTXt"}}) {
        cPNGwriter w;
        ASSERT_TRUE(w.SetProperty(pngProp_Miscellaneous, std::u16string(len, u'a'), u"Note"));
        const auto chunks = Chunks(Save(w, p));
        const ParsedChunk* c = Find(chunks, type);
        ASSERT_NE(c, nullptr) << len;
        // The keyword ends with a zero byte. The explicit length 5 keeps that byte in the expected
        // string.
        EXPECT_EQ(std::string(c->Data.begin(), c->Data.begin() + 5), std::string("Note\0", 5));
        if (std::string(type) == "zTXt") {
            uLongf n = 2000;
            Bytes text(n);
            // The deflated text starts at offset 6, after the keyword's 4 letters, its zero byte
            // and the compression method byte. uncompress takes the room in n and returns the real
            // length there.
            ASSERT_EQ(uncompress(text.data(), &n, c->Data.data() + 6, c->Data.size() - 6), Z_OK);
            EXPECT_EQ(n, 1025u);
        }
    }
}

TEST(PngWriter, PropertyRules) {
    cPNGwriter w;
    // A miscellaneous caption naming a keyword property stores that property.
    EXPECT_TRUE(w.SetProperty(pngProp_Miscellaneous, std::u16string(u"T"), u"  title "));
    EXPECT_EQ(w.GetProperty(pngProp_Title), codecs::PngValue(std::u16string(u"T")));
    // Keyword normalisation: cut, trimmed, double spaces folded.
    EXPECT_TRUE(w.SetProperty(pngProp_Miscellaneous, std::u16string(u"v"), u" My   Key "));
    // Stored as "My Key"; the lookup ignores case.
    EXPECT_EQ(w.GetProperty(pngProp_Miscellaneous, u"my key"), codecs::PngValue(std::u16string(u"v")));
    EXPECT_FALSE(w.RemoveProperty(pngProp_Miscellaneous, u"my key")); // removal is case-sensitive
    EXPECT_TRUE(w.RemoveProperty(pngProp_Miscellaneous, u"My Key"));
    EXPECT_FALSE(w.SetProperty(pngProp_Miscellaneous, std::u16string(u"v"), u""));
    EXPECT_FALSE(w.SetProperty(pngProp_Miscellaneous, std::u16string(u"v"), u"桥梁")); // two-byte characters
    EXPECT_FALSE(w.SetProperty(pngProp_Miscellaneous, std::u16string(u"v"), u"a\tb"));
    // Text rules: CR LF and CR become LF; control characters empty the text.
    EXPECT_TRUE(w.SetProperty(pngProp_Comment, std::u16string(u"a\r\nb\rc")));
    EXPECT_EQ(w.GetProperty(pngProp_Comment), codecs::PngValue(std::u16string(u"a\nb\nc")));
    // The call still succeeds; the unsuitable text is replaced by an empty one rather than
    // refused.
    EXPECT_TRUE(w.SetProperty(pngProp_Comment, std::u16string(u"bad\x01")));
    EXPECT_EQ(w.GetProperty(pngProp_Comment), codecs::PngValue(std::u16string()));
    // Values that do not fit the property.
    EXPECT_FALSE(w.SetProperty(pngProp_DefaultBkgColor, std::u16string(u"red")));
    EXPECT_FALSE(w.SetProperty(pngProp_Title, codecs::PngNull{}));
    EXPECT_FALSE(w.SetProperty(pngProp_Title, codecs::PngObject{}));
    EXPECT_FALSE(w.SetProperty(static_cast<ePngProperties>(3), std::u16string(u"x")));
    EXPECT_FALSE(w.SetProperty(pngProp_DateTimeModified, std::u16string(u"not a date")));
    // Defaults of unset properties.
    EXPECT_EQ(w.GetProperty(pngProp_DefaultBkgColor), codecs::PngValue(int32_t{-1}));
    EXPECT_EQ(w.GetProperty(pngProp_DateTimeModified), codecs::PngValue(codecs::PngDate{0}));
    EXPECT_EQ(w.GetProperty(static_cast<ePngProperties>(5)), codecs::PngValue());
    // Text is accepted when it is a number. 16777217 is 0x1000001, of which the low 24 bits leave
    // 1.
    EXPECT_TRUE(w.SetProperty(pngProp_DefaultBkgColor, std::u16string(u"16777217")));
    EXPECT_EQ(w.GetProperty(pngProp_DefaultBkgColor), codecs::PngValue(int32_t{1}));
    EXPECT_FALSE(w.RemoveProperty(pngProp_Software));
}

// The filter byte of every row of a written file.
std::vector<int> RowFilters(const Bytes& file, int rowBytes, int rows) {
    const auto chunks = Chunks(file);
    // Inflates a single IDAT chunk, so the picture must be small enough for its data to fit in
    // one.
    const Bytes& z = Find(chunks, "IDAT")->Data;
    // Each row is its filter byte followed by rowBytes of samples, so with 900 bytes row 2 begins
    // at 1802.
    Bytes raw(static_cast<std::size_t>(rowBytes + 1) * rows);
    uLongf n = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &n, z.data(), z.size()), Z_OK);
    std::vector<int> f;
    for (int r = 0; r < rows; ++r)
        f.push_back(raw[static_cast<std::size_t>(r) * (rowBytes + 1)]);
    return f;
}

TEST(PngWriter, FilterChoice) {
    Picture rgb = Colours(300, AlphaTypeEnum::AlphaNone);
    // Its six rows have different blue values and 256 reds each, far too many colours for a
    // palette. The file is therefore RGB with 300 * 3 = 900 bytes per row.
    Picture tall = Blank(300, 6, AlphaTypeEnum::AlphaNone);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 300; ++x)
            tall.Set(x, y, x % 256, (x * y) % 256, y * 40, 255);
    struct FilterCase {
        codecs::PngValue Method;
        int Expected; // -1: adaptive
    };
    // A setting from 1 up names the filter type plus one: 2 gives Sub (1), 4 gives Average (3). 6
    // chooses per row, and 0 or values out of range fall back to Paeth (4) for RGB.
    for (const FilterCase& c :
         {FilterCase{int32_t{7}, 4}, FilterCase{int32_t{-1}, 4}, FilterCase{int32_t{0}, 4},
          FilterCase{int32_t{2}, 1}, FilterCase{int32_t{4}, 3}, FilterCase{int32_t{6}, -1}}) {
        cPNGwriter w;
        ASSERT_TRUE(w.SetProperty(pngProp_FilterMethod, c.Method));
        const std::vector<int> f = RowFilters(Save(w, tall), 900, 6);
        if (c.Expected >= 0) {
            for (int v : f)
                EXPECT_EQ(v, c.Expected);
        } else {
            // With no row above, Up gives the same bytes as None and Paeth the same as Sub.
            EXPECT_LE(f[0], 1); // the top row only tries None and Sub
            for (int v : f)
                EXPECT_LE(v, 4);
        }
    }
    // Palette images default to None.
    cPNGwriter plain;
    EXPECT_EQ(RowFilters(Save(plain, Colours(20, AlphaTypeEnum::AlphaNone)), 20, 1), std::vector<int>{0});
}

TEST(PngWriter, BackgroundNotInAFullPaletteIsLeftOut) {
    Picture p = Colours(256, AlphaTypeEnum::AlphaNone);
    cPNGwriter w;
    // White cannot be among the colours, whose blue is 0 throughout, and 256 entries leave no room
    // to append it.
    ASSERT_TRUE(w.SetProperty(pngProp_DefaultBkgColor, int32_t{0x00FFFFFF}));
    const auto chunks = Chunks(Save(w, p));
    EXPECT_EQ(Find(chunks, "bKGD"), nullptr);
    EXPECT_EQ(Find(chunks, "PLTE")->Data.size(), 768u);
    // An entry that exists is used by index.
    ASSERT_TRUE(w.SetProperty(pngProp_DefaultBkgColor, int32_t{0x00000E02}));
    const auto again = Chunks(Save(w, p));
    ASSERT_NE(Find(again, "bKGD"), nullptr);
    EXPECT_EQ(Find(again, "bKGD")->Data, (Bytes{2}));
}

} // namespace
