// The PNG reader: every colour type, depth and interlace against libpng, the
// rules of its own conversions, and damaged files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <random>
#include <string>

#include "imaging/codecs/cPNGparser.h"
#include "imaging/codecs/tests/PngTestSupport.h"
#include "testing/BytesInside.h"
#include "testing/LargestAllocation.h"

namespace {
using pixmora::cPNGparser;
using pixmora::codecs::AlphaTypeEnum;
using pixmora::codecs::PngPixelBuffer;
using pixmora::codecs::ZlibUse;
using pngtest::Bytes;

// Returns what LoadStream returns, which tells only whether the bytes were taken as a PNG. A
// damaged file also gives true, with no pixels, so callers must check HasDIB() before they look at
// the image.
bool Load(const Bytes& file, PngPixelBuffer& image, ZlibUse zlib = ZlibUse::Bind) {
    cPNGparser parser(zlib);
    return parser.LoadStream(file, image, 0, static_cast<int32_t>(file.size()), 0);
}

struct MatrixCase {
    pngtest::Kind Kind;
    ZlibUse Zlib;
};

std::string Name(const MatrixCase& c) {
    return pngtest::KindName(c.Kind) + (c.Zlib == ZlibUse::Bind ? "Zlib" : "OwnInflate");
}

// Becomes the suffix of the test's name, so it has to be unique within the suite and made of
// letters, digits and underscores. The decoder suffix keeps the two runs of one kind apart.
std::string CaseName(const ::testing::TestParamInfo<MatrixCase>& info) {
    return Name(info.param);
}

// googletest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const MatrixCase& c, std::ostream* os) {
    *os << Name(c);
}

using pngtest::MakeSource;

class PngMatrix : public ::testing::TestWithParam<MatrixCase> {};

// The sizes are chosen for their edges. At one bit a pixel, a row of 37 leaves 3 unused bits in
// its fifth byte. An interlaced 1x1 picture has pixels in the first pass only, and 5x1 and 1x9
// leave several passes empty, which then have no filter bytes either.
TEST_P(PngMatrix, DecodesLikeLibpng) {
    const MatrixCase& c = GetParam();
    for (auto [w, h] : {std::pair{37, 29}, std::pair{1, 1}, std::pair{5, 1}, std::pair{1, 9}}) {
        const pngtest::Source src = MakeSource(c.Kind, w, h);
        const Bytes file = pngtest::EncodeWithLibpng(src);
        const pngtest::LibpngResult expected = pngtest::DecodeWithLibpng(file);
        ASSERT_TRUE(expected.Ok);
        PngPixelBuffer image;
        ASSERT_TRUE(Load(file, image, c.Zlib));
        ASSERT_TRUE(image.HasDIB()) << w << "x" << h;
        ASSERT_EQ(image.Width(), w);
        ASSERT_EQ(image.Height(), h);
        // The reader stores colours multiplied by alpha, while libpng's result is straight RGBA,
        // so the expected bytes are converted before comparing.
        const Bytes want = pngtest::Premultiplied(expected.Rgba);
        // Goes pixel by pixel rather than comparing the whole arrays, so that a failure names the
        // first wrong pixel.
        for (std::size_t i = 0; i < want.size(); i += 4) {
            ASSERT_TRUE(std::equal(want.begin() + i, want.begin() + i + 4, image.Pixels().begin() + i))
                << w << "x" << h << " first differing pixel " << i / 4;
        }
        // The alpha class follows from the file's structure, not from its pixel values: types 4
        // and 6 carry an alpha channel and count as complex even if every pixel is opaque. Other
        // types are simple with a tRNS chunk and have none without it.
        const AlphaTypeEnum alpha = c.Kind.ColorType == 4 || c.Kind.ColorType == 6
                                        ? AlphaTypeEnum::AlphaComplex
                                    : c.Kind.Trns ? AlphaTypeEnum::AlphaSimple
                                                  : AlphaTypeEnum::AlphaNone;
        EXPECT_EQ(image.Alpha(), alpha);
        EXPECT_TRUE(image.IsPNG());
    }
}

// Pairs each kind with both decoders, so the two inflate paths are held to the same libpng result.
std::vector<MatrixCase> AllCases() {
    std::vector<MatrixCase> out;
    for (const pngtest::Kind& k : pngtest::AllKinds())
        for (ZlibUse z : {ZlibUse::Bind, ZlibUse::Never})
            out.push_back({k, z});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Every, PngMatrix, ::testing::ValuesIn(AllCases()), CaseName);

TEST(PngReader, LargePicturesDecodeLikeLibpng) {
    // Several hundred kilobytes of rows: zlib's output arrives in many pieces.
    for (const MatrixCase& c :
         {MatrixCase{{6, 8, false, false}, ZlibUse::Bind}, MatrixCase{{2, 16, true, true}, ZlibUse::Bind},
          MatrixCase{{3, 4, false, true}, ZlibUse::Bind}}) {
        const Bytes file = pngtest::EncodeWithLibpng(MakeSource(c.Kind, 700, 260));
        const pngtest::LibpngResult expected = pngtest::DecodeWithLibpng(file);
        ASSERT_TRUE(expected.Ok);
        PngPixelBuffer image;
        ASSERT_TRUE(Load(file, image, c.Zlib));
        ASSERT_TRUE(image.HasDIB());
        EXPECT_TRUE(image.Pixels() == pngtest::Premultiplied(expected.Rgba)) << "type " << c.Kind.ColorType;
    }
}

// Rows of 8-bit RGB or RGBA filtered with each filter type in turn (row y
// with type y mod 5), so that every filter meets 3- and 4-byte pixels.
Bytes FilteredRows(const pngtest::Source& s) {
    // Channels equal bytes per pixel only because the samples are 8 bits wide. Deeper samples
    // would need a larger step to the left neighbour.
    const int bpp = pngtest::Channels(s.ColorType);
    const std::size_t n = static_cast<std::size_t>(s.Width) * bpp;
    const Bytes zeros(n, 0);
    Bytes out;
    for (int y = 0; y < s.Height; ++y) {
        const uint8_t* row = s.Samples.data() + n * y;
        // The row above the first one counts as all zeros, as the PNG filters define it.
        const uint8_t* up = y ? row - n : zeros.data();
        const int f = y % 5;
        out.push_back(static_cast<uint8_t>(f));
        for (std::size_t i = 0; i < n; ++i) {
            // a, b and c are the left, upper and upper-left bytes, taken from the unfiltered
            // samples, because a decoder predicts from bytes it has already restored. For the
            // first pixel of a row, a and c are 0.
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int c = i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
            const int b = up[i];
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // The order of the comparisons settles ties: a before b before c. With a = 14, b = 2,
            // c = 10, p is 6 and the distances are 8, 4 and 4, so b is taken and not c. A decoder
            // that broke the tie the other way would restore a different byte.
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            // The average is formed in int, so the sum keeps its ninth bit: (255 + 254) / 2 is
            // 254. Type 0 predicts 0 and leaves the byte as it is.
            const int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth : 0;
            // The difference wraps modulo 256: a sample of 5 with a prediction of 10 is stored as
            // 251, and adding 10 again gives 5.
            out.push_back(static_cast<uint8_t>(row[i] - pred));
        }
    }
    return out;
}

// Fifteen rows take each filter type three times. At width 1 each pixel is the first of its row,
// so the left and upper-left neighbours are always zero; the wider rows bring in real ones. The
// rows are filtered here because libpng's encoder would make its own choice of filters.
TEST(PngReader, EveryFilterOnThreeAndFourBytePixels) {
    for (int type : {2, 6})
        for (int w : {1, 2, 5, 33})
            for (ZlibUse zlib : {ZlibUse::Bind, ZlibUse::Never}) {
                const pngtest::Source src = MakeSource({type, 8, false, false}, w, 15);
                pngtest::ChunkFile f;
                f.Header(static_cast<uint32_t>(w), 15, 8, type).ImageData(FilteredRows(src)).End();
                const pngtest::LibpngResult expected = pngtest::DecodeWithLibpng(f.Data);
                ASSERT_TRUE(expected.Ok);
                PngPixelBuffer image;
                ASSERT_TRUE(Load(f.Data, image, zlib));
                ASSERT_TRUE(image.HasDIB());
                EXPECT_TRUE(image.Pixels() == pngtest::Premultiplied(expected.Rgba))
                    << "type " << type << " width " << w << (zlib == ZlibUse::Never ? " own inflate" : "");
            }
}

TEST(PngReader, LargePicturesThroughTheOwnInflate) {
    // Megabytes of rows with long-range repeats: the own inflate's window
    // slides many times under the rows.
    pngtest::Source s;
    s.Width = 1100;
    s.Height = 900;
    s.ColorType = 2;
    std::mt19937 rng(21);
    // x counts samples, not pixels. The base value holds for 7 samples and 5 rows, which gives the
    // compressor its matches, and about a quarter of the samples get 0 to 2 added so that the
    // matches vary in length and distance. The rows come to 900 * 3301 bytes, just under 3 MB.
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width * 3; ++x)
            s.Samples.push_back(static_cast<uint8_t>((x / 7 + y / 5) * 3 + (rng() % 4 == 0 ? rng() % 3 : 0)));
    const Bytes file = pngtest::EncodeWithLibpng(s);
    const pngtest::LibpngResult expected = pngtest::DecodeWithLibpng(file);
    ASSERT_TRUE(expected.Ok);
    PngPixelBuffer image;
    ASSERT_TRUE(Load(file, image, ZlibUse::Never));
    ASSERT_TRUE(image.HasDIB());
    EXPECT_TRUE(image.Pixels() == pngtest::Premultiplied(expected.Rgba));
}

// A file whose image data is one zlib stream of the given rows.
Bytes WithImageData(uint32_t w, uint32_t h, const Bytes& zlibStream) {
    pngtest::ChunkFile f;
    // The stream goes in as it stands, where ImageData takes plain rows. A test can therefore
    // damage the compressed bytes before the chunk is built around them.
    return f.Header(w, h, 8, 0).Add("IDAT", zlibStream).End().Data;
}

// Each row starts with filter byte 0, so the samples after it are the grey values themselves, (x *
// 7 + y) mod 256.
Bytes GreyRows(uint32_t w, uint32_t h) {
    Bytes rows;
    for (uint32_t y = 0; y < h; ++y) {
        rows.push_back(0);
        for (uint32_t x = 0; x < w; ++x)
            rows.push_back(static_cast<uint8_t>(x * 7 + y));
    }
    return rows;
}

TEST(PngReader, StreamThatZlibRefusesIsDecodedByTheOwnInflate) {
    // A wrong check in the zlib header: zlib refuses the stream at once, the
    // own inflate (which does not read the header) decodes all of it.
    const Bytes rows = GreyRows(300, 200);
    uLongf n = compressBound(rows.size());
    Bytes z(n);
    ASSERT_EQ(compress2(z.data(), &n, rows.data(), rows.size(), 6), Z_OK);
    z.resize(n);
    PngPixelBuffer good;
    ASSERT_TRUE(Load(WithImageData(300, 200, z), good));
    ASSERT_TRUE(good.HasDIB());
    // The first two bytes, read as one big-endian number, must be a multiple of 31. Flipping the
    // lowest bit changes the number by one, so it cannot be a multiple any more: 0x789C is 31 *
    // 996, 0x789D is not.
    z[1] ^= 0x01;
    PngPixelBuffer refused;
    ASSERT_TRUE(Load(WithImageData(300, 200, z), refused));
    ASSERT_TRUE(refused.HasDIB());
    EXPECT_EQ(refused.Pixels(), good.Pixels());
    EXPECT_EQ(refused.Pixel(299, 199), 0xFFF4F4F4u); // (299 * 7 + 199) mod 256
}

TEST(PngReader, StreamCorruptHalfwayLeavesNoPixels) {
    // Stored blocks; the NLEN of a block in the middle is damaged. Both
    // decoders stop there, and the rows already drawn are taken away again.
    const Bytes rows = GreyRows(1000, 400);
    // Level 0 compresses nothing. The 400400 bytes of rows need at least seven stored blocks, as
    // one holds at most 65535 bytes, so the fourth has good blocks before and after it.
    uLongf n = compressBound(rows.size());
    Bytes z(n);
    ASSERT_EQ(compress2(z.data(), &n, rows.data(), rows.size(), 0), Z_OK);
    z.resize(n);
    // Starts behind the two bytes of the zlib header. Stored blocks begin and end on byte
    // boundaries here, so LEN can be read directly, low byte first, and 5 + LEN leads to the next
    // block.
    std::size_t block = 2; // each stored block: a header byte, LEN, NLEN, data
    for (int i = 0; i < 3; ++i)
        block += 5 + (z[block + 1] | (z[block + 2] << 8));
    ASSERT_LT(block + 4, z.size());
    // NLEN must be the bitwise complement of LEN, so one flipped bit is enough to make the block
    // invalid.
    z[block + 3] ^= 0x01; // NLEN of the fourth block
    PngPixelBuffer image;
    ASSERT_TRUE(Load(WithImageData(1000, 400, z), image));
    EXPECT_FALSE(image.HasDIB());
}

TEST(PngReader, FileAndStreamGiveTheSamePixels) {
    const pngtest::Source src = MakeSource({6, 8, true, false}, 40, 33);
    const Bytes file = pngtest::EncodeWithLibpng(src);
    // The process id keeps test processes that run at the same time from using each other's file.
    const auto path =
        std::filesystem::temp_directory_path() / ("codecs_reader_" + std::to_string(getpid()) + ".png");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    PngPixelBuffer fromFile, fromStream;
    cPNGparser parser;
    // An EXPECT, not an ASSERT, so that a failure still reaches the close and the removal below.
    // The descriptor stays the caller's to close.
    EXPECT_TRUE(parser.LoadFile(fd, path.u16string(), fromFile, 0));
    ::close(fd);
    std::filesystem::remove(path);
    ASSERT_TRUE(Load(file, fromStream));
    ASSERT_TRUE(fromFile.HasDIB());
    EXPECT_EQ(fromFile.Pixels(), fromStream.Pixels());
}

// The 50-byte file is refused although its signature is right; the 200-byte one has only 0x42
// bytes where the signature belongs. Both make LoadFile return false, unlike a damaged PNG, which
// is accepted without pixels.
TEST(PngReader, SmallOrForeignFilesAreRefused) {
    const auto path =
        std::filesystem::temp_directory_path() / ("codecs_small_" + std::to_string(getpid()) + ".png");
    for (std::size_t size : {std::size_t{50}, std::size_t{200}}) {
        Bytes bytes(size, 0x42);
        if (size == 50)
            std::copy_n(pngtest::ChunkFile().Data.begin(), 8, bytes.begin()); // a signature alone
        {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        PngPixelBuffer image;
        EXPECT_FALSE(cPNGparser().LoadFile(fd, path.u16string(), image, 0)) << size;
        EXPECT_FALSE(image.HasDIB());
        ::close(fd);
    }
    std::filesystem::remove(path);
}

TEST(PngReader, StreamAtAnOffsetOfALargerArray) {
    const Bytes file = pngtest::EncodeWithLibpng(MakeSource({2, 8, false, false}, 7, 5));
    Bytes big = testsupport::BytesInside(file, 100, 0xAB, 50, 0xCD);
    const Bytes before = big;
    PngPixelBuffer a, b;
    cPNGparser parser;
    EXPECT_TRUE(parser.LoadStream(big, a, 100, static_cast<int32_t>(file.size()), 0));
    // The reader must leave the caller's array as it was, both the file's bytes and those around
    // it.
    EXPECT_EQ(big, before);
    ASSERT_TRUE(Load(file, b));
    EXPECT_EQ(a.Pixels(), b.Pixels());
    PngPixelBuffer c;
    // Offset 100 plus the full array length runs 100 bytes past the end, and the range is refused
    // although a valid file starts at that offset.
    EXPECT_FALSE(
        cPNGparser().LoadStream(big, c, 100, static_cast<int32_t>(big.size()), 0)); // range past the end
}

TEST(PngReader, RgbaPixelIsPremultiplied) {
    pngtest::ChunkFile f;
    // The first byte is the filter type. With alpha 128, red becomes 200 * 128 / 255 = 100, green
    // 50 and blue 25; Pixel() returns them as 0xAARRGGBB.
    f.Header(1, 1, 8, 6).ImageData({0, 200, 100, 50, 128}).End();
    PngPixelBuffer image;
    ASSERT_TRUE(Load(f.Data, image));
    EXPECT_EQ(image.Pixel(0, 0), 0x80643219u); // A 128, R 100, G 50, B 25
}

TEST(PngReader, DefaultPalettes) {
    // Palette of depth 1 without PLTE: 0 black, 1 white (opaque).
    pngtest::ChunkFile p;
    // Pixels are packed from the top bit down: 0x40 is 01 followed by padding, so the first pixel
    // has index 0 and the second index 1.
    p.Header(2, 1, 1, 3).ImageData({0, 0x40}).End();
    PngPixelBuffer image;
    ASSERT_TRUE(Load(p.Data, image));
    EXPECT_EQ(image.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.Pixel(1, 0), 0xFFFFFFFFu);
    // Grey of depth 2: 0, 85, 170, 255.
    pngtest::ChunkFile g;
    // 0x1B is 00 01 10 11, one pixel of each grey level. A 2-bit level is scaled by 255 / 3 = 85.
    g.Header(4, 1, 2, 0).ImageData({0, 0x1B}).End();
    ASSERT_TRUE(Load(g.Data, image));
    EXPECT_EQ(image.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.Pixel(1, 0), 0xFF555555u);
    EXPECT_EQ(image.Pixel(2, 0), 0xFFAAAAAAu);
    EXPECT_EQ(image.Pixel(3, 0), 0xFFFFFFFFu);
}

TEST(PngReader, SixteenBitPixelsUseTheHighBytes) {
    // Two pixels that differ in their low bytes only; the RGB key matches both.
    pngtest::ChunkFile f;
    // The key's low bytes are 0x99 and match no pixel, so a full 16-bit comparison would make
    // nothing transparent. Only the high bytes 10 20 30 are compared, which hits the first two
    // pixels; the third has red 0x11 and stays opaque.
    f.Header(3, 1, 16, 2)
        .Add("tRNS", {0x10, 0x99, 0x20, 0x99, 0x30, 0x99})
        .ImageData({0, 0x10, 0x01, 0x20, 0x02, 0x30, 0x03, 0x10, 0xF1, 0x20, 0xF2, 0x30, 0xF3, 0x11, 0, 0x20,
                    0, 0x30, 0})
        .End();
    PngPixelBuffer image;
    ASSERT_TRUE(Load(f.Data, image));
    // A transparent pixel loses its colour too, since premultiplying by alpha 0 leaves zero in
    // every channel.
    EXPECT_EQ(image.Pixel(0, 0), 0u);
    EXPECT_EQ(image.Pixel(1, 0), 0u);
    EXPECT_EQ(image.Pixel(2, 0), 0xFF112030u);
    EXPECT_EQ(image.Alpha(), AlphaTypeEnum::AlphaSimple);
}

TEST(PngReader, FilterTypeFiveKeptInPlainImagesFatalWhenInterlaced) {
    pngtest::ChunkFile plain;
    // The first row has filter type 5, which PNG does not define, and its bytes 10 and 20 are
    // kept. The second row uses Up on them: 1 + 20 = 21, which is 0x15.
    plain.Header(2, 2, 8, 0).ImageData({5, 10, 20, 2, 1, 1}).End();
    PngPixelBuffer image;
    ASSERT_TRUE(Load(plain.Data, image));
    ASSERT_TRUE(image.HasDIB());
    EXPECT_EQ(image.Pixel(1, 0), 0xFF141414u); // row as stored
    EXPECT_EQ(image.Pixel(1, 1), 0xFF151515u); // Up over the stored row
    pngtest::ChunkFile interlaced;
    interlaced.Header(1, 1, 8, 0, 1).ImageData({5, 10}).End();
    EXPECT_TRUE(Load(interlaced.Data, image));
    // The image still held the picture of the plain file before this load, so this also shows that
    // a failed decode drops the old pixels.
    EXPECT_FALSE(image.HasDIB());
}

// A wrong or incomplete signature makes the load itself return false. The second array is the
// start of a real signature, cut off after three bytes.
TEST(PngReader, NotAPngIsRefused) {
    PngPixelBuffer image;
    EXPECT_FALSE(Load(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, image));
    EXPECT_FALSE(Load(Bytes{0x89, 0x50, 0x4E}, image));
}

// One damaged file and what each decoder makes of it. Make is a plain function pointer, so the
// lambdas in the table cannot capture anything; each test builds its own copy of the file.
struct Damage {
    const char* Name;
    Bytes (*Make)();
    bool DecodesWithoutZlib;                         // the own decoder does not check CRCs
    base::Refusal Reason = base::Refusal::Malformed; // with zlib bound
};

Bytes GoodFile() {
    return pngtest::EncodeWithLibpng(MakeSource({2, 8, false, false}, 16, 16));
}
// Gives the offset of the chunk's length field, so its type is at +4 and its data at +8. 0 means
// not found, which cannot be mistaken for a chunk because the signature stands there.
std::size_t FindChunk(const Bytes& f, const char* type) {
    for (std::size_t i = 8; i + 8 <= f.size();) {
        const uint32_t len = (uint32_t{f[i]} << 24) | (f[i + 1] << 16) | (f[i + 2] << 8) | f[i + 3];
        if (std::memcmp(&f[i + 4], type, 4) == 0)
            return i;
        // Besides its data, a chunk takes 12 bytes: length, type and CRC, four each.
        i += len + 12;
    }
    return 0;
}

const Damage Damages[] = {
    {"IdatCrc",
     [] {
         Bytes f = GoodFile();
         const std::size_t at = FindChunk(f, "IDAT");
         const uint32_t len = (uint32_t{f[at]} << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
         // The first CRC byte, right behind the data. The data itself stays intact, which is why
         // the own decoder still gives the picture.
         f[at + 8 + len] ^= 0x55;
         return f;
     },
     true, base::Refusal::BadChecksum},
    {"IhdrCrc",
     [] {
         Bytes f = GoodFile();
         // 8 bytes of signature, 8 of chunk header and 13 of IHDR data come before the CRC, so
         // this is byte 29.
         f[8 + 8 + 13] ^= 0x01;
         return f;
     },
     true, base::Refusal::BadChecksum},
    {"TruncatedIdat",
     [] {
         Bytes f = GoodFile();
         // Keeps the 8 bytes of chunk header and 12 bytes of data, while the length field still
         // promises all of it.
         f.resize(FindChunk(f, "IDAT") + 20);
         return f;
     },
     false, base::Refusal::Truncated},
    {"NoIend",
     [] {
         Bytes f = GoodFile();
         // IEND has no data and is exactly 12 bytes long, so this removes the whole chunk and
         // leaves the image data complete. Even so, neither decoder gives pixels.
         f.resize(f.size() - 12);
         return f;
     },
     false, base::Refusal::Truncated},
    {"HugeHeader",
     [] {
         pngtest::ChunkFile c;
         return c.Header(8192, 8192, 8, 6).ImageData(Bytes(100, 0)).End().Data;
     },
     false, base::Refusal::TooLarge},
    {"NegativeWidth",
     [] {
         pngtest::ChunkFile c;
         // The top bit makes the width negative when it is read as a signed 32-bit number.
         return c.Header(0x80000000u, 4, 8, 0).ImageData(Bytes(100, 0)).End().Data;
     },
     false, base::Refusal::Malformed},
    {"ChunkLengthPastTheEnd",
     [] {
         Bytes f = GoodFile();
         const std::size_t at = FindChunk(f, "IDAT");
         // Sets the top byte of the length, which then claims over two billion bytes in a small
         // file.
         f[at] = 0x7F;
         return f;
     },
     false, base::Refusal::Truncated},
    {"GarbageImageData",
     [] {
         pngtest::ChunkFile c;
         // The zlib header is valid, but the low three bits of the next byte, 111, announce a
         // final block of the reserved type 3. The own inflate therefore cannot rescue this stream
         // as it does one with only a bad header.
         return c.Header(4, 4, 8, 0).Add("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}).End().Data;
     },
     false, base::Refusal::Malformed},
    {"BadDepth",
     [] {
         pngtest::ChunkFile c;
         return c.Header(4, 4, 3, 0).ImageData(Bytes(8, 0)).End().Data;
     },
     false, base::Refusal::Malformed},
    // A 68-byte file declaring 8192 x 8191 pixels: its few bytes of image
    // data cannot give them, so nothing is allocated for them.
    {"ImageLargerThanItsData",
     [] {
         pngtest::ChunkFile c;
         // One row less than HugeHeader, so the size passes the header check and it is the
         // comparison with the image data that refuses it.
         return c.Header(8192, 8191, 8, 6).ImageData(Bytes(8, 0)).End().Data;
     },
     false, base::Refusal::TooLarge},
    {"InterlaceMethodTwo",
     [] {
         pngtest::ChunkFile c;
         return c.Header(4, 4, 8, 0, 2).ImageData(Bytes(20, 0)).End().Data;
     },
     false, base::Refusal::Unsupported},
    {"SixteenBitPalette",
     [] {
         pngtest::ChunkFile c;
         return c.Header(2, 2, 16, 3).Add("PLTE", {1, 2, 3}).ImageData(Bytes(10, 0)).End().Data;
     },
     false, base::Refusal::Unsupported},
};

class PngDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(PngDamage, TakenAsPngWithoutPixels) {
    const Bytes file = GetParam().Make();
    PngPixelBuffer image;
    EXPECT_TRUE(Load(file, image));
    EXPECT_FALSE(image.HasDIB());
    PngPixelBuffer own;
    // Without zlib the CRCs are not checked, so the two files with only a bad CRC decode here,
    // while the rest must fail in both modes.
    EXPECT_TRUE(Load(file, own, ZlibUse::Never));
    EXPECT_EQ(own.HasDIB(), GetParam().DecodesWithoutZlib);
}

TEST_P(PngDamage, TellsWhyItRefused) {
    PngPixelBuffer image;
    // The parser is kept here because Load() discards its own, and the refusal reason with it.
    cPNGparser parser(ZlibUse::Bind);
    const Bytes file = GetParam().Make();
    ASSERT_TRUE(parser.LoadStream(file, image, 0, static_cast<int32_t>(file.size()), 0));
    EXPECT_EQ(base::RefusalName(parser.RefusalReason()), base::RefusalName(GetParam().Reason));
}

INSTANTIATE_TEST_SUITE_P(Files, PngDamage, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PngReader, AGoodFileLeavesNoReason) {
    PngPixelBuffer image;
    cPNGparser parser;
    const Bytes file = GoodFile();
    ASSERT_TRUE(parser.LoadStream(file, image, 0, static_cast<int32_t>(file.size()), 0));
    EXPECT_TRUE(image.HasDIB());
    EXPECT_EQ(parser.RefusalReason(), base::Refusal::None);
    // The same parser is used again, so its reason has to describe the latest load and not keep
    // the None of the good file.
    EXPECT_FALSE(parser.LoadStream(Bytes(80, 'x'), image, 0, 80, 0));
    EXPECT_EQ(parser.RefusalReason(), base::Refusal::NotThisFormat);
}

TEST(PngReader, ASmallFileDeclaringAHugeImageAllocatesNothingLarge) {
    if (!testing_support::LargestAllocation::Available())
        GTEST_SKIP() << "needs the sanitizer build's allocation hooks";
    pngtest::ChunkFile c;
    const Bytes file = c.Header(8192, 8191, 8, 6).ImageData(Bytes(8, 0)).End().Data;
    ASSERT_EQ(file.size(), 68u);
    for (ZlibUse zlib : {ZlibUse::Bind, ZlibUse::Never}) {
        PngPixelBuffer image;
        // Created before the parser, so that the parser's own buffers are measured along with the
        // pixels.
        testing_support::LargestAllocation probe;
        cPNGparser parser(zlib);
        EXPECT_TRUE(parser.LoadStream(file, image, 0, static_cast<int32_t>(file.size()), 0));
        EXPECT_FALSE(image.HasDIB());
        // The declared picture would take 8192 * 8191 * 4 bytes, about 268 MB. The limit of 1 MiB
        // leaves room for ordinary working buffers and is still far below that.
        EXPECT_LT(probe.Bytes(), std::size_t{1} << 20) << "the 268 MB of pixels were allocated";
    }
}

TEST(PngReader, HeaderSizeLimit) {
    // 8192 x 8191 pixels pass the header check (with no image data nothing is
    // decoded, but the walk goes on to a second, small header).
    pngtest::ChunkFile ok;
    // The second header makes the outcome visible: if the first is accepted, the walk reaches the
    // 1x1 picture and decodes it; if it is refused, the walk stops and there are no pixels. The
    // limit lies between 8192 * 8191 = 67100672 pixels, accepted, and 8192 * 8192 = 67108864,
    // refused.
    ok.Header(8192, 8191, 8, 0).Header(1, 1, 8, 0).ImageData({0, 9}).End();
    PngPixelBuffer image;
    ASSERT_TRUE(Load(ok.Data, image));
    EXPECT_TRUE(image.HasDIB());
    pngtest::ChunkFile refused;
    refused.Header(8192, 8192, 8, 0).Header(1, 1, 8, 0).ImageData({0, 9}).End();
    PngPixelBuffer empty;
    ASSERT_TRUE(Load(refused.Data, empty));
    EXPECT_FALSE(empty.HasDIB());
}

TEST(PngReader, DamagedTextChunkAndEmptyChunksDoNotMatter) {
    pngtest::ChunkFile f;
    f.Header(1, 1, 8, 0).Add("tEXt", {'a', 0, 'b'}).Add("PLTE", {}).Add("IDAT", {}).ImageData({0, 77}).End();
    // Signature 8, IHDR chunk 25, tEXt header 8 and its 3 data bytes lead to the first CRC byte. A
    // bad CRC here does not stop the load, unlike one in IHDR or IDAT.
    f.Data[8 + 25 + 8 + 3] ^= 0xFF; // the tEXt CRC
    PngPixelBuffer image;
    ASSERT_TRUE(Load(f.Data, image));
    EXPECT_EQ(image.Pixel(0, 0), 0xFF4D4D4Du);
}

} // namespace
