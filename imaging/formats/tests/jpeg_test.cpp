/*
 * Encodes generated pictures with cJPGWriter and examines the files in three ways. QuantTableOf
 * and the layout test walk the marker segments directly; DecodeWithLibjpeg gives an independent
 * decoder's view, which Psnr compares with the source; and a table of hashes pins the complete
 * output. Nearly every test goes through Encode, which records a failure if the writer reports
 * one. The pictures are computed from fixed formulas and seeds, so changing a generator changes
 * the expected numbers too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "imaging/formats/cJPGWriter.h"
#include "imaging/formats/tests/FormatTestSupport.h"

namespace pixmora::formats {
namespace {

using testing::MakeImage;

// Pixels are red, green, blue bytes, top row first, with no padding between rows.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// pub must stay the first member: libjpeg hands back a pointer to it, and the error handler casts
// that pointer to the whole struct to reach jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Decodes with libjpeg; false when the library refuses the data.
bool DecodeWithLibjpeg(const std::vector<uint8_t>& bytes, Decoded& out) {
    jpeg_decompress_struct info{};
    ErrorManager err{};
    // Fills in the default handlers, so error_exit has to be replaced after this call. The default
    // one ends the process, and with it the whole test run.
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<ErrorManager*>(c->err)->jump, 1);
    };
    // Must come before the first library call that can fail, since error_exit jumps back here.
    // info starts zeroed, so destroying it is also defined if the failure comes before anything
    // was allocated.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The library reads straight from the vector, which has to stay alive and unchanged until
    // decoding ends.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header picks default output settings and jpeg_start_decompress acts on them, so
    // the colour space can only be chosen between the two.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3, 0);
    // Each call delivers one row and advances output_scanline, from which the next row's address
    // is computed.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) *
                                            static_cast<std::size_t>(out.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // libjpeg answers damaged data with a warning and carries on with made-up pixels. Counting
    // warnings as failure stops such a file from passing. The count is read while decoding is
    // still open.
    const bool warnings = err.pub.num_warnings != 0;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !warnings;
}

// A smooth picture with some edges and texture, like a photograph.
FormatImage PhotoLike(int32_t w, int32_t h) {
    // Slow sine waves give smooth areas and the 0.3 term fine texture. The quality thresholds and
    // the photo hashes below both rest on these constants.
    return MakeImage(w, h, [&](int32_t x, int32_t y) {
        const double fx = static_cast<double>(x) / w;
        const double fy = static_cast<double>(y) / h;
        double r = 120 + 90 * std::sin(fx * 6.0) * std::cos(fy * 4.0);
        double g = 100 + 80 * fy + 30 * std::sin((x + y) * 0.3);
        double b = 60 + 150 * fx * fy;
        // Tiles of 16 by 12 pixels lie in diagonal bands, and every fifth band gets a changed red:
        // 120 turns into 210. As 12 is not a multiple of 8, some edges fall inside the 8x8 blocks,
        // where they are harder to code.
        if ((x / 16 + y / 12) % 5 == 0)
            r = 240 - r / 4; // hard edges
        auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
        return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
    });
}

// Peak signal-to-noise ratio in dB over the three colour channels together; a mean squared error
// of 1 gives about 48.1. The decoded picture must have the size of src, as its buffer is indexed
// with src's coordinates. Alpha is ignored, so the figure is meaningful for opaque sources.
double Psnr(const FormatImage& src, const Decoded& d) {
    double sum = 0;
    for (int32_t y = 0; y < src.Height(); ++y) {
        for (int32_t x = 0; x < src.Width(); ++x) {
            const uint32_t p = src.Pixel(x, y);
            const uint8_t* q =
                d.rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width) + x) * 3;
            const int diffs[3] = {static_cast<int>((p >> 16) & 255) - q[0],
                                  static_cast<int>((p >> 8) & 255) - q[1], static_cast<int>(p & 255) - q[2]};
            for (int v : diffs)
                sum += v * v;
        }
    }
    const double mse = sum / (3.0 * src.Width() * src.Height());
    // Identical pictures would divide by zero; 99 stands for a perfect match.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The 64 values of the DQT segment of a slot, zigzag order.
std::vector<int> QuantTableOf(const std::vector<uint8_t>& jpg, int slot) {
    // Starts behind the two-byte start marker and hops from segment to segment. The id byte is
    // compared whole, so its upper half, the precision, must be 0, meaning 8-bit values. Just the
    // first table of a segment is looked at.
    for (std::size_t i = 2; i + 4 < jpg.size();) {
        if (jpg[i] != 0xFF)
            break;
        const int marker = jpg[i + 1];
        const std::size_t len = (jpg[i + 2] << 8) | jpg[i + 3];
        if (marker == 0xDB && jpg[i + 4] == slot)
            return std::vector<int>(jpg.begin() + static_cast<long>(i) + 5,
                                    jpg.begin() + static_cast<long>(i) + 69);
        // After the scan header comes coded data, which has no segment lengths to follow.
        if (marker == 0xDA)
            break;
        // The stored length includes its own two bytes but not the marker: a table segment has
        // length 67 and takes 69 bytes.
        i += 2 + len;
    }
    // Empty when the slot was not found; callers check the size before indexing.
    return {};
}

// EXPECT_TRUE is used because the ASSERT macros need a function returning void. After a failure
// the caller still gets whatever out holds, and the test goes on.
std::vector<uint8_t> Encode(const FormatImage& img, int32_t quality, int32_t fill = 0xFFFFFF) {
    cJPGWriter w;
    std::vector<uint8_t> out;
    EXPECT_TRUE(w.SaveJPG(u"", out, img, quality, fill));
    return out;
}

// ------------------------------------------------------------ quantisation tables

struct QualityCase {
    const char* name;
    int32_t quality;
    std::vector<int> luminanceStart; // the first values in zigzag order; one value: all 64
    std::vector<int> chrominanceStart;
};
void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << c.name;
}

class JpegQuality : public ::testing::TestWithParam<QualityCase> {};

// The tables depend on the quality and not on the picture, so one flat grey block is enough. Slot
// 0 holds the luminance table and slot 1 the chrominance table.
TEST_P(JpegQuality, ScaledTables) {
    const QualityCase& c = GetParam();
    const auto jpg = Encode(MakeImage(8, 8, [](int32_t, int32_t) { return 0xFF808080u; }), c.quality);
    for (int slot = 0; slot < 2; ++slot) {
        const auto table = QuantTableOf(jpg, slot);
        ASSERT_EQ(table.size(), 64u);
        const auto& want = slot == 0 ? c.luminanceStart : c.chrominanceStart;
        if (want.size() == 1) {
            EXPECT_EQ(table, std::vector<int>(64, want[0])) << "slot " << slot;
        } else {
            EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + static_cast<long>(want.size())), want)
                << "slot " << slot;
        }
    }
}

// The rows pin the rounding as well as the scale, and one row can't be derived from another: a 14
// at quality 50 becomes 8 in one place and 7 in another at 75. The ends show the limits, 255 at
// quality 1 and 1 at quality 100, since a divisor of 0 is not allowed. 200 is cut to 100, whereas
// 300 is first reduced to its low byte.
INSTANTIATE_TEST_SUITE_P(
    Tables, JpegQuality,
    ::testing::Values(QualityCase{"Q50",
                                  50,
                                  {16, 12, 12, 14, 12, 10, 16, 14, 14, 14, 18, 18, 16, 20, 24, 40},
                                  {18, 18, 18, 24, 22, 24, 48, 26, 26, 48}},
                      QualityCase{"Q75",
                                  75,
                                  {8, 6, 6, 8, 6, 6, 8, 8, 7, 8, 10, 9, 8, 10, 12, 20},
                                  {9, 10, 10, 12, 11, 12, 24, 14, 14, 24}},
                      QualityCase{"Q1", 1, {255}, {255}}, QualityCase{"Q100", 100, {1}, {1}},
                      QualityCase{"Q200ActsAs100", 200, {1}, {1}},
                      // 300 has the low byte 44: scale 5000 / 44 = 113.6, rounded 114.
                      QualityCase{"Q300ActsAs44",
                                  300,
                                  {19, 13, 14, 16, 14, 12, 19, 16, 15, 16, 21, 20, 19, 22, 28, 46},
                                  {20, 21, 21, 28, 24, 28, 54, 30, 30, 54}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegWriter, QualityByteZeroAndEmptyImagesFail) {
    const FormatImage img = MakeImage(4, 4, [](int32_t, int32_t) { return 0xFF000000u; });
    // These three have a low byte of 0, so they are refused rather than raised to 1.
    for (int32_t q : {0, 256, 512}) {
        cJPGWriter w;
        // Filled beforehand to show that a refused call leaves the caller's bytes in place.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_FALSE(w.SaveJPG(u"", out, img, q, 0)) << q;
        EXPECT_EQ(out.size(), 3u);
    }
    cJPGWriter w;
    std::vector<uint8_t> out;
    EXPECT_FALSE(w.SaveJPG(u"", out, FormatImage{}, 75, 0));
}

// ------------------------------------------------------------ decoding by libjpeg

TEST(JpegWriter, PsnrByQualityAgainstTheSource) {
    // Sides that are not multiples of 8 exercise the edge replication.
    const FormatImage src = PhotoLike(203, 117);
    // Least values, not exact ones. The rows must go from high to low quality, because each is
    // also compared with the one before.
    struct Row {
        int32_t quality;
        double leastPsnr; // dB
    };
    // Full-resolution chroma: the error is the quantisation's alone.
    const Row rows[] = {{100, 49.0}, {95, 44.5}, {90, 42.0}, {75, 37.5},
                        {50, 33.0},  {25, 30.0}, {10, 25.0}, {1, 20.0}};
    // Above the 99 that Psnr can return for a perfect match, so the first row passes the
    // comparison; SIZE_MAX does the same for the size.
    double previous = 100;
    std::size_t previousSize = SIZE_MAX;
    for (const Row& r : rows) {
        const auto jpg = Encode(src, r.quality);
        Decoded d;
        ASSERT_TRUE(DecodeWithLibjpeg(jpg, d)) << "quality " << r.quality;
        // Both sides are asserted before Psnr runs, since it would otherwise index the decoded
        // buffer with the wrong width.
        ASSERT_EQ(d.width, 203);
        ASSERT_EQ(d.height, 117);
        const double psnr = Psnr(src, d);
        std::printf("quality %3d: %7zu bytes, PSNR %.2f dB\n", r.quality, jpg.size(), psnr);
        EXPECT_GE(psnr, r.leastPsnr) << "quality " << r.quality;
        // Lower quality must not look better, apart from a slack of 0.01 dB, and must not give a
        // larger file.
        EXPECT_LE(psnr, previous + 0.01) << "quality " << r.quality;
        EXPECT_LE(jpg.size(), previousSize) << "quality " << r.quality;
        previous = psnr;
        previousSize = jpg.size();
    }
}

TEST(JpegWriter, FileLayoutAndByteStuffing) {
    // Noise at quality 100 gives many 0xFF bytes in the coded data.
    const FormatImage src = MakeImage(40, 24, [](int32_t x, int32_t y) {
        // Multiplying by a large odd number scatters the bits, wrapping at 32. The shift leaves 24
        // of them, so the alpha byte stays 0xFF.
        return 0xFF000000u | ((static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u) >> 8);
    });
    const auto jpg = Encode(src, 100);
    ASSERT_GT(jpg.size(), 200u);
    // Start marker and the complete APP0 segment, 2 + 2 + 16 bytes: the JFIF name, version 1.1, a
    // density of 1 to 1 without unit, and no thumbnail.
    const std::vector<uint8_t> head(jpg.begin(), jpg.begin() + 20);
    EXPECT_EQ(head, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F',
                                          0,    1,    1,    0,    0, 1,  0,   1,   0,   0}));
    EXPECT_EQ(jpg[jpg.size() - 2], 0xFF);
    EXPECT_EQ(jpg[jpg.size() - 1], 0xD9);
    std::size_t i = 2;
    std::size_t sos = 0;
    std::vector<int> markers;
    while (i + 4 < jpg.size()) {
        // Finding a marker here proves that the previous segment's length was right to the byte.
        ASSERT_EQ(jpg[i], 0xFF);
        markers.push_back(jpg[i + 1]);
        const std::size_t len = (jpg[i + 2] << 8) | jpg[i + 3];
        if (jpg[i + 1] == 0xDA) {
            sos = i + 2 + len;
            break;
        }
        i += 2 + len;
    }
    // Each table has a segment of its own: two for quantisation, then the baseline frame, then
    // four Huffman tables, DC and AC for luminance and chrominance. Merging segments would still
    // be a valid JPEG but would fail here.
    EXPECT_EQ(markers, (std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
    int stuffed = 0;
    // The bound leaves out the end marker, whose 0xFF is the only one not followed by 0.
    for (std::size_t k = sos; k + 2 < jpg.size(); ++k) {
        if (jpg[k] == 0xFF) {
            ASSERT_EQ(jpg[k + 1], 0x00) << "at " << k;
            ++stuffed;
            // Skips the stuffed zero. Any other byte after 0xFF, a restart marker included, has
            // failed the assertion already.
            ++k;
        }
    }
    // Without a single 0xFF in the data the loop above would have checked nothing.
    EXPECT_GT(stuffed, 0);
    Decoded d;
    ASSERT_TRUE(DecodeWithLibjpeg(jpg, d));
    EXPECT_GT(Psnr(src, d), 40.0);
}

TEST(JpegWriter, TransparencyOnTheFillColour) {
    // Left half alpha 128 with premultiplied 64 (191 on white), right half
    // fully transparent (the fill colour).
    const FormatImage src =
        MakeImage(16, 8, [](int32_t x, int32_t) { return x < 8 ? 0x80404040u : 0x00000000u; });
    // The fill has red in its low byte, the reverse of the 0xAARRGGBB pixels. Each half is 8
    // pixels wide, exactly one block, so neither colour spills into the other.
    const auto jpg = Encode(src, 100, 0x0000FF); // red fill: 255, 0, 0
    Decoded d;
    ASSERT_TRUE(DecodeWithLibjpeg(jpg, d));
    auto at = [&](int x, int y, int c) {
        return static_cast<int>(d.rgb[(static_cast<std::size_t>(y) * 16 + x) * 3 + c]);
    };
    // The red fill: 64 + 255 × 127 / 255 = 191 in red, 64 in green and blue.
    EXPECT_NEAR(at(3, 3, 0), 191, 2);
    EXPECT_NEAR(at(3, 3, 1), 64, 2);
    // Where alpha is 0 the fill must come through unchanged.
    EXPECT_NEAR(at(12, 3, 0), 255, 2);
    EXPECT_NEAR(at(12, 3, 1), 0, 2);
    EXPECT_NEAR(at(12, 3, 2), 0, 2);
}

// The encoder's output is fixed byte for byte: any change to the transform,
// the quantising or the coding shows here. The hashes are of the files the
// encoder wrote before its block loop was reorganised.
TEST(JpegWriter, OutputStaysByteForByte) {
    const auto noise = [](int32_t w, int32_t h, bool alpha) {
        // Restarted for each picture, so an image depends only on its size and the alpha flag, not
        // on the cases before it. The values also depend on MakeImage's order of calls, as state
        // advances once per pixel.
        uint32_t state = 46;
        return MakeImage(w, h, [&, alpha](int32_t x, int32_t) {
            state = state * 1664525u + 1013904223u;
            // Alpha runs through 0, 128 and 255 by column, so transparent, half transparent and
            // opaque pixels share each block.
            const uint32_t a = alpha ? (x % 3 == 0 ? 0u : x % 3 == 1 ? 128u : 255u) : 255u;
            const uint32_t c = (state >> 8) & 0xFFFFFFu;
            // Premultiplies, rounding down: 200 at alpha 128 gives 100. No channel can exceed its
            // alpha.
            const auto part = [&](int shift) { return ((c >> shift) & 255u) * a / 255u; };
            return (a << 24) | (part(16) << 16) | (part(8) << 8) | part(0);
        });
    };
    struct Case {
        const char* kind;
        int32_t w, h, quality;
        uint64_t hash;
    };
    // Three kinds, four sizes and five qualities. 17x9 goes one pixel past a block boundary both
    // ways, 203x117 ends inside a block, and 64x64 needs no filling up.
    const Case cases[] = {
        // kind, width, height, quality, FNV-1a hash of the file
        {"photo", 1, 1, 1, 10801038124759753799ull},
        {"photo", 1, 1, 50, 9561807659093351831ull},
        {"photo", 1, 1, 75, 15960140227302476611ull},
        {"photo", 1, 1, 90, 10741998707302820227ull},
        {"photo", 1, 1, 100, 3535129194546818424ull},
        {"photo", 17, 9, 1, 11140430803337891911ull},
        {"photo", 17, 9, 50, 16720060862333235109ull},
        {"photo", 17, 9, 75, 4688854688204970855ull},
        {"photo", 17, 9, 90, 6588795491352202535ull},
        {"photo", 17, 9, 100, 13639868912417375638ull},
        {"photo", 203, 117, 1, 12579219384589105240ull},
        {"photo", 203, 117, 50, 5481208185996563547ull},
        {"photo", 203, 117, 75, 14945421249241192032ull},
        {"photo", 203, 117, 90, 8510523622692258206ull},
        {"photo", 203, 117, 100, 13654256176317715212ull},
        {"photo", 64, 64, 1, 12879695365307675666ull},
        {"photo", 64, 64, 50, 1698128646150643601ull},
        {"photo", 64, 64, 75, 11805677479012639435ull},
        {"photo", 64, 64, 90, 11444734069719109132ull},
        {"photo", 64, 64, 100, 5776615181951496723ull},
        {"noise", 1, 1, 1, 14295200250844015765ull},
        {"noise", 1, 1, 50, 16172541295309696919ull},
        {"noise", 1, 1, 75, 11806837006617574289ull},
        {"noise", 1, 1, 90, 8780983422075638449ull},
        {"noise", 1, 1, 100, 12815150043109152604ull},
        {"noise", 17, 9, 1, 16100073406226195186ull},
        {"noise", 17, 9, 50, 15455011699597800300ull},
        {"noise", 17, 9, 75, 7076130791843404004ull},
        {"noise", 17, 9, 90, 3304208984820333210ull},
        {"noise", 17, 9, 100, 18180732853921477024ull},
        {"noise", 203, 117, 1, 16908275909643825888ull},
        {"noise", 203, 117, 50, 13596597992263138126ull},
        {"noise", 203, 117, 75, 2586116848839456020ull},
        {"noise", 203, 117, 90, 12426080844591701162ull},
        {"noise", 203, 117, 100, 13264704526054084241ull},
        {"noise", 64, 64, 1, 12406605074987658138ull},
        {"noise", 64, 64, 50, 6263608520761382421ull},
        {"noise", 64, 64, 75, 7752513696704726816ull},
        {"noise", 64, 64, 90, 3726792502439719398ull},
        {"noise", 64, 64, 100, 5423102477532068925ull},
        {"alpha", 1, 1, 1, 17747197660923184090ull},
        {"alpha", 1, 1, 50, 7802497951696194977ull},
        {"alpha", 1, 1, 75, 17281731143321403832ull},
        {"alpha", 1, 1, 90, 2046678535344891129ull},
        {"alpha", 1, 1, 100, 13494388676355532304ull},
        {"alpha", 17, 9, 1, 3001972274117785297ull},
        {"alpha", 17, 9, 50, 3733179379549215863ull},
        {"alpha", 17, 9, 75, 6706502851794004949ull},
        {"alpha", 17, 9, 90, 1575814509162268015ull},
        {"alpha", 17, 9, 100, 2814108751268242934ull},
        {"alpha", 203, 117, 1, 1556114970528525533ull},
        {"alpha", 203, 117, 50, 15026266568059532277ull},
        {"alpha", 203, 117, 75, 13055820678697518510ull},
        {"alpha", 203, 117, 90, 12155840613799735976ull},
        {"alpha", 203, 117, 100, 1961877940063752563ull},
        {"alpha", 64, 64, 1, 3030247978804401404ull},
        {"alpha", 64, 64, 50, 4050370219978953695ull},
        {"alpha", 64, 64, 75, 5943191372631500441ull},
        {"alpha", 64, 64, 90, 1920361464357652631ull},
        {"alpha", 64, 64, 100, 9385833779308565624ull},
    };
    for (const Case& c : cases) {
        const std::string kind = c.kind;
        // A kind other than photo falls to the noise generator, opaque unless it is spelled
        // exactly alpha.
        const FormatImage img = kind == "photo" ? PhotoLike(c.w, c.h) : noise(c.w, c.h, kind == "alpha");
        // The three bytes of the fill differ, so swapped channels would change the hashes of the
        // alpha rows.
        const auto jpg = Encode(img, c.quality, 0x336699);
        uint64_t hash = 1469598103934665603ull; // FNV-1a
        for (uint8_t b : jpg)
            hash = (hash ^ b) * 1099511628211ull;
        // Prints the failing case as a finished table row with the new hash, ready to replace the
        // old one when a change of output is intended.
        EXPECT_EQ(hash, c.hash) << "{\"" << c.kind << "\", " << c.w << ", " << c.h << ", " << c.quality << ", "
                                << hash << "ull},";
    }
}

// One pixel has to be spread over a whole 8x8 block, which makes the block flat. What remains is
// colour conversion and rounding, hence the narrow tolerance of 3.
TEST(JpegWriter, OnePixelImage) {
    const FormatImage src = MakeImage(1, 1, [](int32_t, int32_t) { return 0xFF3366CCu; });
    const auto jpg = Encode(src, 90);
    Decoded d;
    ASSERT_TRUE(DecodeWithLibjpeg(jpg, d));
    ASSERT_EQ(d.width, 1);
    EXPECT_NEAR(d.rgb[0], 0x33, 3);
    EXPECT_NEAR(d.rgb[1], 0x66, 3);
    EXPECT_NEAR(d.rgb[2], 0xCC, 3);
}

} // namespace
} // namespace pixmora::formats
