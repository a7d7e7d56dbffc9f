// The animated picture: the frame reader on GIF files made here, composition
// on the canvas, the control playing on the virtual clock, and the export of
// a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/AniGifFrames.h"
#include "flatctls/frame/tests/GifFiles.h"
#include "flatctls/frame/ucAniGIF.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/container/AsyncRead.h"
#include "platform/container/PictureDecoders.h"
#include "testing/HttpServer.h"
#include "testing/LargestAllocation.h"

namespace quensel::testing {
namespace {

using namespace quensel::anigif;
// Checks the animated GIF code from file bytes to screen pixels, mostly on input built with
// GifFile. ParseAniGif turns bytes into a frame table, StripBuilder decodes the colour indices of
// the frames side by side into an IndexStrip, Canvas composes them in order, and ExportFrameGif
// writes one frame out again. The control tests run ucAniGIF over such files and step the clock
// with headless.Advance. Remote tests pump the message loop until the expected event has come and
// AsyncReadsRunning is zero, because the outcome of a read arrives through that loop.
TEST(AniGifReader, SignaturesInAnyCaseOnly) {
    for (const char* sig : {"gif87a", "GIF89A", "GiF89a"})
        EXPECT_EQ(ParseAniGif(GifFile(sig).Image(0, 0, 2, 2, {1}).End()).Frames.size(), 1u) << sig;
    EXPECT_TRUE(ParseAniGif(GifFile("GIF88a").Image(0, 0, 2, 2, {1}).End()).Frames.empty());
}

TEST(AniGifReader, FrameTableRules) {
    // Bounding box of (10,10) 20 × 20 and (0,0) 5 × 5, whatever the screen says.
    const ParsedGif box =
        ParseAniGif(GifFile("GIF89a", 3, 3).Image(10, 10, 20, 20, {1}).Image(0, 0, 5, 5, {2}).End());
    // The right edge of the first frame is 10 + 20 = 30, and the second frame starts at 0, so the
    // box is 30 wide; the height follows the same way.
    EXPECT_EQ(box.Width, 30);
    EXPECT_EQ(box.Height, 30);
    // Disposals 4..7 become 0; 3 on the first frame becomes 0; delays in 1/100 s.
    struct Case {
        int first, second, expectFirst, expectSecond;
    };
    // The pair 3, 3 shows that position decides: the first frame has no earlier picture to go back
    // to and gets 0, while the second keeps its 3.
    for (const Case c : {Case{3, 3, 0, 3}, Case{1, 2, 1, 2}, Case{4, 5, 0, 0}, Case{7, 6, 0, 0}}) {
        const ParsedGif g = ParseAniGif(
            GifFile().Gce(c.first, 7).Image(0, 0, 1, 1, {1}).Gce(c.second, 0).Image(0, 0, 1, 1, {1}).End());
        ASSERT_EQ(g.Frames.size(), 2u);
        EXPECT_EQ(g.Frames[0].Disposal, c.expectFirst) << c.first;
        EXPECT_EQ(g.Frames[1].Disposal, c.expectSecond) << c.second;
        // A stored delay of 7 hundredths becomes 70, so Delay is in milliseconds.
        EXPECT_EQ(g.Frames[0].Delay, 70);
    }
    EXPECT_EQ(ParseAniGif(GifFile().Loops(3).Image(0, 0, 1, 1, {1}).End()).Loops, 3);
    // A stored count of 0 and a file without a loop extension both read as 0, so the table does
    // not tell them apart.
    EXPECT_EQ(ParseAniGif(GifFile().Loops(0).Image(0, 0, 1, 1, {1}).End()).Loops, 0);
    EXPECT_EQ(ParseAniGif(GifFile().Image(0, 0, 1, 1, {1}).End()).Loops, 0);
    // A graphic control extension applies to the next image only.
    const ParsedGif g = ParseAniGif(
        GifFile().Image(0, 0, 1, 1, {1}).Gce(1, 9, 2).Image(0, 0, 1, 1, {1}).Image(0, 0, 1, 1, {1}).End());
    ASSERT_EQ(g.Frames.size(), 3u);
    EXPECT_EQ(g.Frames[0].Delay, 0);
    EXPECT_EQ(g.Frames[1].Delay, 90);
    EXPECT_EQ(g.Frames[1].HasTransparency, 1);
    EXPECT_EQ(g.Frames[1].TransparentIndex, 2);
    // The third image has no extension of its own, so delay, transparency and disposal are back at
    // 0 and nothing carries over from the second.
    EXPECT_EQ(g.Frames[2].Delay, 0);
    EXPECT_EQ(g.Frames[2].HasTransparency, 0);
    EXPECT_EQ(g.Frames[2].Disposal, 0);
}

TEST(AniGifReader, TruncatedFilesKeepTheWholeFrames) {
    GifFile f;
    f.Image(0, 0, 4, 4, {1}).Image(0, 0, 4, 4, {2});
    // Offset at which the third frame begins; both cuts below are measured from it.
    const std::size_t third = f.b.size();
    f.Image(0, 0, 40, 40, {3});
    const Bytes all = f.End();
    // The image descriptor takes 10 bytes and the code size one more, so 15 bytes reach into the
    // first data sub-block. A frame whose descriptor is whole is listed even when its data breaks
    // off.
    EXPECT_EQ(
        ParseAniGif(Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(third) + 15)).Frames.size(),
        3u)
        << "cut inside the third frame's data";
    // With 5 of the descriptor's 10 bytes the frame has no full size yet, so it is left out and
    // the two before it stay.
    EXPECT_EQ(
        ParseAniGif(Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(third) + 5)).Frames.size(),
        2u)
        << "cut inside its descriptor";
}

TEST(AniGifReader, HugeClaimsAreRefusedWhole) {
    GifFile f;
    // Side by side these frames would be 10000 × 65535 = 655,350,000 columns by 65535 rows, about
    // 4.3 × 10^13 pixels. That product needs 64 bits; in 32 it would wrap and could pass a limit.
    for (int i = 0; i < 10000; ++i)
        f.Image(0, 0, 65535, 65535, {1});
    const ParsedGif g = ParseAniGif(f.End());
    EXPECT_FALSE(WithinLimits(g, false));
    // Passing true asks about the first frame alone, and 65535 × 65535 pixels is already too much
    // for so few bytes.
    EXPECT_FALSE(WithinLimits(g, true));
}

// A file of under 200 bytes: a frame 65535 wide and one 1024 tall, whose
// strip and canvas would take 2^26 pixels each.
Bytes WideAndTall() {
    // The strip is as wide as all frames together and as high as the tallest: (65535 + 1) × 1024 =
    // 67,108,864. Disposal 1 makes the control compose on a canvas, so the size of the bounding
    // box counts as well.
    return GifFile().Gce(1, 0).Image(0, 0, 65535, 6, {1, 1}).Gce(1, 0).Image(0, 0, 1, 1024, {1, 1}).End();
}

TEST(AniGifReader, StripsAndCanvasesTheDataCannotFillAreRefused) {
    const Bytes small = WideAndTall();
    ASSERT_LT(small.size(), 200u);
    EXPECT_FALSE(WithinLimits(ParseAniGif(small), false));
    // The first frame by itself has 65535 × 6 = 393,210 pixels.
    EXPECT_TRUE(WithinLimits(ParseAniGif(small), true)) << "the first frame alone is small";
    // Two 10 x 10 frames: a canvas of 100 pixels and a strip of 200 pass
    // exactly when the free pixels and those of the frames' data reach them.
    const ParsedGif gif = ParseAniGif(GifFile().Image(0, 0, 10, 10, {1}).Image(0, 0, 10, 10, {2}).End());
    // Sum of the frames' data lengths. The allowance tested below is freePixels plus this sum
    // times the pixels granted per byte.
    int64_t data = 0;
    for (const GifFrameData& d : gif.Data)
        data += d.Length;
    AniGifLimits limits;
    limits.canvasPixelsPerByte = 1;
    // A generous strip rate keeps the strip of 200 out of the way, so that the canvas alone
    // decides the next two results.
    limits.stripPixelsPerByte = 1000;
    // The allowance is (100 - data) + data × 1 = 100, exactly the canvas of 10 × 10; one free
    // pixel fewer gives 99 and a refusal.
    limits.freePixels = 100 - data;
    EXPECT_TRUE(WithinLimits(gif, false, limits));
    limits.freePixels = 99 - data;
    EXPECT_FALSE(WithinLimits(gif, false, limits)) << "the canvas";
    // Starts again from the default limits, so the canvas rate of 1 no longer applies while the
    // strip is tested.
    limits = AniGifLimits{};
    // Here the allowance is (199 - data × 2) + data × 2 = 199, one short of the strip's 200; the
    // next setting meets it exactly.
    limits.freePixels = 199 - data * 2;
    limits.stripPixelsPerByte = 2;
    EXPECT_FALSE(WithinLimits(gif, false, limits)) << "the strip of 200 pixels";
    limits.freePixels = 200 - data * 2;
    EXPECT_TRUE(WithinLimits(gif, false, limits));
}

// ------------------------------------------------------------------ composition

struct Composed {
    // Members are initialised in this order, not in that of the constructor's list. gif has to
    // stay ahead of source, because it is parsed from bytes before source moves them away.
    ParsedGif gif;
    IndexStrip strip;
    Canvas canvas;
    Bytes source;
    explicit Composed(Bytes bytes, bool mask = true) : gif(ParseAniGif(bytes)), source(std::move(bytes)) {
        int32_t total = 0, tallest = 0;
        for (const GifFrame& f : gif.Frames) {
            // Frames lie side by side in the strip, so widths add up and the tallest frame sets
            // the height: frames 4, 1 and 1 wide, each one high, need a strip of 6 × 1.
            total += f.Width;
            tallest = std::max(tallest, f.Height);
        }
        strip.Create(total, tallest);
        // Decodes from source, since the parameter has been moved from by now. Frame numbers count
        // from 1 and the last one is included.
        StripBuilder(source, gif).Decode(strip, 1, static_cast<int32_t>(gif.Frames.size()));
        canvas.Create(gif.Width, gif.Height, mask);
    }
    // Draws frame k over what the frames before it left, so calls have to go through the frames in
    // order; frame 1 starts a new loop. The result is copied to shown before the disposal is
    // applied, because AfterShown changes the canvas for the next frame.
    void Show(int32_t k) {
        canvas.DrawFrame(gif, strip, k);
        shown = canvas;
        // Frame numbers start at 1 and the vector at 0.
        const GifFrame& f = gif.Frames[static_cast<std::size_t>(k - 1)];
        if (f.Disposal == 2 || f.Disposal == 3)
            canvas.AfterShown(f);
    }
    Canvas shown;
    // "R", "G", "B", "k" (black) or "-" (transparent) for each pixel of row y as shown.
    std::string Row(int y) const {
        std::string s;
        for (int x = 0; x < shown.Width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * shown.Width + x);
            // The mask is looked at first, since a transparent pixel still has some value in
            // Pixels that must not be read as a colour.
            if (shown.WithMask && shown.Mask[i]) {
                s += '-';
                continue;
            }
            const uint32_t c = shown.Pixels[i];
            s += c == 0xFF0000 ? 'R' : c == 0x00FF00 ? 'G' : c == 0x0000FF ? 'B' : c == 0 ? 'k' : '?';
        }
        return s;
    }
};

TEST(AniGifComposition, DisposalsOnTheCanvas) {
    // Frame 1 red 4 × 1; frame 2 a green patch at x 1 with the disposal under test; frame 3 blue at x 3.
    struct Case {
        int disposal;
        std::string second, third;
    };
    // Disposal 1 leaves the green patch for frame 3. Disposal 2 clears its place to transparent,
    // giving R-RB, and 3 puts back the red that lay below, giving RRRB. The second row is the same
    // in each case, as disposal acts after the frame is shown.
    for (const Case& c : {Case{1, "RGRR", "RGRB"}, Case{2, "RGRR", "R-RB"}, Case{3, "RGRR", "RRRB"}}) {
        Composed k(GifFile("GIF89a", 4, 1)
                       .Gce(1, 0)
                       .Image(0, 0, 4, 1, {1})
                       .Gce(c.disposal, 0)
                       .Image(1, 0, 1, 1, {2})
                       .Gce(1, 0)
                       .Image(3, 0, 1, 1, {3})
                       .End());
        k.Show(1);
        EXPECT_EQ(k.Row(0), "RRRR");
        k.Show(2);
        EXPECT_EQ(k.Row(0), c.second) << c.disposal;
        k.Show(3);
        EXPECT_EQ(k.Row(0), c.third) << c.disposal;
        k.Show(1);
        EXPECT_EQ(k.Row(0), "RRRR") << "each loop starts afresh";
    }
}

TEST(AniGifComposition, TransparentPixelsKeepWhatIsBelow) {
    Composed k(GifFile("GIF89a", 3, 1)
                   .Gce(1, 0, 0)
                   .Image(0, 0, 3, 1, {1, 0, 1})
                   .Gce(1, 0, 1)
                   .Image(0, 0, 3, 1, {1, 2, 2})
                   .End());
    // Index 0 is transparent in frame 1, so the middle pixel stays open.
    k.Show(1);
    EXPECT_EQ(k.Row(0), "R-R");
    k.Show(2);
    // Pixel 0 keeps the red of frame 1. The green at pixel 1 also has to clear the mask there, or
    // the row would still read R-G.
    EXPECT_EQ(k.Row(0), "RGG") << "frame 2's index 1 is transparent";
    Composed opaque(GifFile("GIF89a", 3, 1).Gce(1, 0, 0).Image(0, 0, 3, 1, {1, 0, 1}).End(), false);
    opaque.Show(1);
    EXPECT_EQ(opaque.Row(0), "RkR") << "without a mask transparent pixels are black";
}

TEST(AniGifComposition, TransparentRunsOfEveryKindAtEveryOffset) {
    // Frame 2 (index 2 transparent) over frame 1 (index 0 transparent), rows
    // long enough for whole blocks of opaque, transparent and mixed pixels, at
    // several offsets; each pixel against the rule: frame 2 where it is
    // opaque, else what frame 1 left.
    const char names[] = "kRGB";
    Bytes under, over;
    // Every third pixel of frame 1 is transparent, so a run in frame 2 passes over both open and
    // red places.
    for (int i = 0; i < 40; ++i)
        under.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : 1));
    for (int i = 0; i < 40; ++i) {
        // In blocks of eight: 0 and 3 are wholly transparent, 1 is wholly opaque in index 3, 2 is
        // mixed with gaps at 0, 4 and 5, and 4 is wholly opaque in index 1.
        const int block = i / 8, k = i % 8;
        const bool see = block == 0 || block == 3 || (block == 2 && (k == 0 || k == 4 || k == 5));
        over.push_back(static_cast<uint8_t>(see ? 2 : (block == 4 ? 1 : 3)));
    }
    for (bool mask : {true, false})
        for (int left : {0, 1, 3, 7}) {
            const int width = 40 - left;
            // Canvas pixel x shows over[x] at each offset, but the row of frame 2 starts later in
            // the pattern: at left 3 its first transparent run is 5 long instead of 8.
            Bytes top(over.begin() + left, over.end()); // blocks met at every phase
            Composed k(GifFile("GIF89a", 40, 1)
                           .Gce(1, 0, 0)
                           .Image(0, 0, 40, 1, under)
                           .Gce(1, 0, 2)
                           .Image(left, 0, width, 1, top)
                           .End(),
                       mask);
            k.Show(1);
            const std::string first = k.Row(0);
            k.Show(2);
            // Starting from the row of frame 1 makes transparent pixels right by themselves, as
            // '-' with a mask and 'k' without; just the opaque ones are replaced.
            std::string want = first;
            for (int x = left; x < 40; ++x)
                if (top[static_cast<std::size_t>(x - left)] != 2)
                    want[static_cast<std::size_t>(x)] = names[top[static_cast<std::size_t>(x - left)]];
            EXPECT_EQ(k.Row(0), want) << "mask " << mask << ", frame 2 at " << left;
        }
}

TEST(AniGifComposition, MirroringMovesFramesAndFlipsPixels) {
    Composed k(
        GifFile("GIF89a", 4, 2).Image(0, 0, 4, 2, {1, 1, 1, 1, 2, 2, 2, 2}).Image(0, 0, 2, 1, {3, 2}).End());
    MirrorFrames(k.gif, k.strip, 1, 2, gfmHorizontal, &k.canvas);
    // Left becomes 4 - 0 - 2 = 2: the canvas width less the old left and the frame's width.
    EXPECT_EQ(k.gif.Frames[1].Left, 2);
    EXPECT_EQ(k.gif.Frames[1].Top, 0);
    // From horizontal to both: top to bottom only.
    MirrorFrames(k.gif, k.strip, 1, 2, gfmHorizontal ^ gfmHorAndVer, &k.canvas);
    EXPECT_EQ(k.gif.Frames[1].Left, 2);
    // Top becomes 2 - 0 - 1 = 1. MirrorFrames flips what is there already, so it is given the
    // difference between old and new mode; the new mode itself would undo the horizontal flip.
    EXPECT_EQ(k.gif.Frames[1].Top, 1);
    k.Show(1);
    EXPECT_EQ(k.Row(0), "GGGG");
    k.Show(2);
    // The red row of frame 1 has moved to the bottom, and frame 2's blue and green lie over its
    // right half, reversed to green and blue.
    EXPECT_EQ(k.Row(1), "RRGB");
}

// ------------------------------------------------------------------ export

TEST(AniGifExport, OnePixelFrameByteForByte) {
    ParsedGif gif = ParseAniGif(GifFile().Image(0, 0, 1, 1, {2}).End());
    IndexStrip strip;
    strip.Create(1, 1);
    // The strip is filled by hand, so this test covers the export without the decoder.
    strip.Row(0)[0] = 2;
    const Bytes out = ExportFrameGif(gif, strip, 1);
    // 781 is the 13-byte header plus 256 × 3 table bytes. Then come the descriptor (10), the code
    // size (1), one sub-block with its length byte (5), and the empty block with the trailer (2).
    ASSERT_EQ(out.size(), 781u + 10 + 1 + 5 + 2);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 6), "GIF89a");
    // The top bit announces a global colour table, and the low three bits hold 7, for 2^(7+1) =
    // 256 entries.
    EXPECT_EQ(out[10], 0x87);
    EXPECT_EQ(out[13 + 3 * 1], 0xFF) << "entry 1 red";
    // The source table has four entries, 0 to 3, so entry 4 is the first one filled in.
    EXPECT_EQ(out[13 + 3 * 4], 0) << "entries past the table are black";
    EXPECT_EQ(out[781], 0x2C);
    EXPECT_EQ(out[791], 8);
    // Clear 256, pixel 2, end 257 at 9 bits: 27 bits in four bytes.
    const uint32_t bits = 256u | 2u << 9 | 257u << 18;
    const Bytes data(out.begin() + 792, out.end());
    EXPECT_EQ(data, (Bytes{4, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                           static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24), 0x00, 0x3B}));
    gif.Frames[0].HasTransparency = 1;
    gif.Frames[0].TransparentIndex = 2;
    // A transparent frame gets an 8-byte graphic control extension in front, with flag 1, delay 0
    // and index 2, so the descriptor moves from 781 to 789.
    const Bytes t = ExportFrameGif(gif, strip, 1);
    EXPECT_EQ(Bytes(t.begin() + 781, t.begin() + 790), (Bytes{0x21, 0xF9, 0x04, 0x01, 0, 0, 2, 0, 0x2C}));
}

// Reads the codes of an export back (the sub-blocks joined) at their growing sizes.
std::vector<int> Codes(const Bytes& gif, std::size_t dataAt) {
    Bytes data;
    // Each length byte leads to the next one, and a length of 0 ends the chain; the length bytes
    // themselves are not copied.
    for (std::size_t p = dataAt; gif[p] != 0; p += 1u + gif[p])
        data.insert(data.end(), gif.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                    gif.begin() + static_cast<std::ptrdiff_t>(p) + 1 + gif[p]);
    std::vector<int> codes;
    // Codes 0 to 255 are colours, 256 clears and 257 ends, so the first string gets 258 and codes
    // start at 9 bits.
    int size = 9, next = 258;
    uint64_t acc = 0;
    int have = 0;
    bool first = true;
    for (uint8_t byte : data) {
        // New bytes go in above the bits still waiting, as the format stores the low bits first.
        acc |= uint64_t{byte} << have;
        have += 8;
        while (have >= size) {
            const int code = static_cast<int>(acc & ((1u << size) - 1));
            acc >>= size;
            have -= size;
            codes.push_back(code);
            // A clear empties the string table, so the code size, the next code and the first-code
            // rule all start over.
            if (code == 256) {
                size = 9;
                next = 258;
                first = true;
            } else if (code == 257) {
                return codes;
            } else if (first) {
                // The first code after a clear has no predecessor to join with, so it adds no
                // string.
                first = false;
            } else if (++next == (1 << size) && size < 12) {
                // After 254 additions next goes from 258 to 512, and 9 bits no longer reach the
                // coming codes. At 12 bits the size stops growing, as GIF allows no longer codes.
                ++size;
            }
        }
    }
    return codes;
}

TEST(AniGifExport, ClearCodeAfterAFullTableAndTheStripComesBack) {
    // Pseudo-random pixels fill the string table quickly.
    const int w = 200, h = 100;
    Bytes pixels(static_cast<std::size_t>(w * h));
    uint32_t s = 12345;
    for (uint8_t& p : pixels) {
        // A fixed start value and unsigned wrap-around give the same pixels on every run. The top
        // byte is taken because the low bits of such a generator repeat after a short cycle.
        s = s * 1103515245u + 12345u;
        p = static_cast<uint8_t>(s >> 24);
    }
    std::vector<int32_t> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[static_cast<std::size_t>(i)] = i * 0x010101;
    // This file supplies the frame's size and a 256-entry colour table; its own pixel data is not
    // decoded here.
    ParsedGif gif = ParseAniGif(GifFile("GIF89a", w, h, grey).Image(0, 0, w, h, {0}).End());
    IndexStrip strip;
    strip.Create(w, h);
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + y * w, w, strip.Row(y));
    const Bytes out = ExportFrameGif(gif, strip, 1);
    const std::vector<int> codes = Codes(out, 792);
    // The first clear, then 3838 new strings (codes 258 .. 4095) and one more: then the clear again.
    ASSERT_GT(codes.size(), 3841u);
    EXPECT_EQ(codes[0], 256);
    EXPECT_NE(codes[3839], 256);
    EXPECT_EQ(codes[3840], 256) << "the clear code follows the code that would have been 4096";
    // Stops before the last sub-block, the one followed by a 0 length, because that one may be
    // shorter.
    for (std::size_t p = 792; out[p] != 0 && out[p + 1u + out[p]] != 0; p += 1u + out[p])
        EXPECT_EQ(out[p], 254) << "full sub-blocks hold 254 bytes";
    // The platform's own GIF decoder reads the export back, so a mistake shared by the exporter
    // and Codes above would still show. Rows are compared by index, not by colour.
    const container::DecodedGif back = container::DecodeGif(out);
    ASSERT_TRUE(back.bitmap);
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(Bytes(back.bitmap->Row(y), back.bitmap->Row(y) + w), Bytes(strip.Row(y), strip.Row(y) + w))
            << y;
}

// ------------------------------------------------------------------ the control

class AniGif : public Hosted {
protected:
    // The size is given in pixels and turned into twips at 15 to a pixel. The name is fixed, so a
    // test that adds a control again removes the earlier one first.
    ucAniGIF& Add(int w = 300, int h = 300) {
        return host->Controls().Add<ucAniGIF>(u"aniGif1", {0.0, 0.0, w * 15.0, h * 15.0});
    }
    // Three full frames in red, green and blue. Their delay is 0, so the control's own minimum
    // sets the pace.
    static Bytes ThreeFrames(int loops) {
        GifFile f("GIF89a", 2, 2);
        f.Loops(loops);
        for (uint8_t c : {1, 2, 3})
            f.Gce(1, 0).Image(0, 0, 2, 2, {c});
        return f.End();
    }
};

TEST_F(AniGif, TwoLoopsOfThreeFramesOnTheClock) {
    ucAniGIF& a = Add();
    // With gfdNone all frames are decoded within the load, so no delayed decoding mixes with the
    // steps of the clock.
    a.SetDelayAnimation(gfdNone);
    std::vector<std::pair<int32_t, bool>> changes;
    int ended = 0;
    std::vector<int32_t> remaining;
    a.FrameChanged = [&](int32_t f, bool& via) { changes.emplace_back(f, via); };
    a.LoopsEnded = [&] { ++ended; };
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(ThreeFrames(2)));
    EXPECT_EQ(a.FrameCount(), 3);
    EXPECT_EQ(a.Action(), gfaPlay);
    ShowHost();
    for (int i = 0; i < 6; ++i) {
        // Read before each step: the count is still 2 during the whole first loop and falls to 1
        // when frame 3 gives way to frame 1.
        remaining.push_back(a.LoopsRemaining());
        headless.Advance(50);
    }
    EXPECT_EQ(remaining, (std::vector<int32_t>{2, 2, 2, 1, 1, 1}));
    // A timer event carries the number of the frame whose time has run out: the first one says 1
    // although frame 2 is what appears. Forward, further down, reports the frame it has moved to,
    // and the flag tells the timer (true) from a call (false).
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{
                           {1, true}, {2, true}, {3, true}, {1, true}, {2, true}, {3, true}}));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(a.Action(), gfaStop);
    EXPECT_EQ(a.CurrentFrame(), 1);
    // Ten more frame times pass without a second LoopsEnded, so the timer really is off.
    headless.Advance(500);
    EXPECT_EQ(ended, 1);
    changes.clear();
    a.SetAction(gfaPause);
    EXPECT_EQ(a.Action(), gfaStop) << "a stopped animation stays stopped";
    // From frame 1 the three steps go to 2, 3 and back to 1, and they leave the stopped control
    // paused.
    a.SetAction(gfaForward);
    a.SetAction(gfaForward);
    a.SetAction(gfaForward);
    EXPECT_EQ(changes.back(), (std::pair<int32_t, bool>{1, false})) << "forward wraps from frame 3";
    EXPECT_EQ(a.Action(), gfaPause);
}

TEST_F(AniGif, DelaysAndTheirClamps) {
    ucAniGIF& a = Add();
    // The range is 10 to 32700: 5 is raised, 40000 is lowered and 120 passes unchanged.
    for (auto [in, out] : {std::pair{5, 10}, {40000, 32700}, {120, 120}}) {
        a.SetMinFrameDelay(in);
        EXPECT_EQ(a.MinFrameDelay(), out);
    }
    a.SetMinFrameDelay(50);
    a.SetDelayAnimation(gfdNone);
    int changes = 0;
    a.FrameChanged = [&](int32_t, bool&) { ++changes; };
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(ThreeFrames(0)));
    ShowHost();
    headless.Advance(49);
    EXPECT_EQ(changes, 0) << "a frame without delay stays MinFrameDelay";
    headless.Advance(1);
    EXPECT_EQ(changes, 1);
    a.SetSteppedDelay(5);
    a.SetAction(gfaReset);
    // Cleared after the reset, so that an event raised by the reset itself would not be counted.
    changes = 0;
    headless.Advance(10); // window timers tick at 10 ms at the soonest
    EXPECT_EQ(changes, 1) << "SteppedDelay has no MinFrameDelay";
    // A loop count of 0 in the file means no end, which is kept as the largest 32-bit number.
    EXPECT_EQ(a.LoopsRemaining(), 2147483647);
}

TEST_F(AniGif, CalcScaleTable) {
    struct Case {
        int32_t stretch;
        float sx, sy;
        int32_t w, h;
    };
    // The picture is 100 × 50 in a space of 300 × 300. Scaling with kept proportions takes the
    // smaller of 3 and 6, giving 300 × 150; stretching uses both; shrink-to-fit does not enlarge,
    // so the factor stays 1.
    for (const Case& c : {Case{gfsScaleAlways, 3, 3, 300, 150}, Case{gfsShrinkScaleToFit, 1, 1, 100, 50},
                          Case{gfsStretch, 3, 6, 300, 300}, Case{gfsClip, 1, 1, 100, 50},
                          Case{gfsActualSize, 1, 1, 100, 50}}) {
        ucAniGIF& a = Add();
        // Another mode goes in first, so that the wanted one is a real change whatever the control
        // starts with.
        a.SetStretch(c.stretch == gfsScaleAlways ? gfsClip : gfsScaleAlways);
        a.SetStretch(c.stretch);
        a.SetDelayAnimation(gfdNone);
        ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile("GIF89a", 100, 50).Image(0, 0, 100, 50, {1}).End()));
        int32_t w = 300, h = 300;
        float sx = 0, sy = 0;
        // w and h go in as the space to fill and come back as the size drawn.
        a.CalcScale(w, h, sx, sy);
        EXPECT_EQ(sx, c.sx) << c.stretch;
        EXPECT_EQ(sy, c.sy) << c.stretch;
        EXPECT_EQ(w, c.w) << c.stretch;
        EXPECT_EQ(h, c.h) << c.stretch;
        EXPECT_EQ(a.ActualWidth(), 1500) << "twips on the fake form";
        // In these three modes the load gives the control the drawn size: 300 × 150 pixels become
        // 4500 × 2250 twips. The other two modes are not checked for it.
        if (c.stretch == gfsScaleAlways || c.stretch == gfsShrinkScaleToFit || c.stretch == gfsActualSize) {
            EXPECT_DOUBLE_EQ(a.Width(), c.w * 15.0) << "the load sizes the control, " << c.stretch;
            EXPECT_DOUBLE_EQ(a.Height(), c.h * 15.0) << c.stretch;
        }
        host->Controls().Remove(u"aniGif1");
    }
}

TEST_F(AniGif, FailedLoadsGiveFalse) {
    ucAniGIF& a = Add();
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(ThreeFrames(0)));
    EXPECT_FALSE(a.LoadAnimatedGIF_File(u"/nonexistent/dir/none.gif"));
    GifFile huge;
    for (int i = 0; i < 10000; ++i)
        huge.Image(0, 0, 65535, 65535, {1});
    EXPECT_FALSE(a.LoadAnimatedGIF_Array(huge.End()));
    // The three frames loaded at the start are gone: a refused load leaves the control empty, not
    // with its old picture.
    EXPECT_EQ(a.FrameCount(), 0);
    EXPECT_EQ(a.CurrentFrame(), 0);
    EXPECT_FALSE(a.AnimatedGIF());
    int failures = 0;
    a.RemoteLoadFailure = [&] { ++failures; };
    a.LoadAnimatedGIF_Remote(u"/nonexistent/x.gif");
    // Waits for the event and also for the worker, so that no read is still running when the test
    // ends.
    EXPECT_TRUE(headless.PumpUntil([&] { return failures > 0 && container::AsyncReadsRunning() == 0; }));
    headless.Pump(); // what the ended worker posted last
    EXPECT_EQ(failures, 1);
}

TEST_F(AniGif, DrawsWithOffsetsAndScaleAndExportsTheCurrentFrame) {
    ucAniGIF& a = Add(100, 100);
    a.SetStretch(gfsStretch);
    a.SetDelayAnimation(gfdNone);
    // All frames restore to the background: drawn without a canvas.
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile("GIF89a", 200, 200)
                                            .Gce(2, 0)
                                            .Image(0, 0, 200, 200, {1})
                                            .Gce(2, 0)
                                            .Image(0, 0, 200, 200, {2})
                                            .End()));
    // The 200-pixel picture fills a control of 100 pixels, so both scales are 0.5.
    EXPECT_EQ(a.PictureScaleX(), 0.5f);
    a.SetAction(gfaStop);
    // The offset is in picture pixels when frames are drawn straight from the strip: 10 × 0.5 puts
    // the left edge at x 5.
    a.SetOffsetX(10);
    ShowHost();
    EXPECT_NE(At(a.hWnd(), 4, 50), Rgb(255, 0, 0)) << "nothing left of x 5";
    EXPECT_EQ(At(a.hWnd(), 6, 50), Rgb(255, 0, 0));
    const container::StdPicture p = a.AnimatedGIF();
    ASSERT_TRUE(p);
    // The exported frame has the size stored in the file, not the 100 pixels it is drawn at.
    EXPECT_EQ(p->PixelWidth(), 200);
}

TEST_F(AniGif, ColourTablesAndTheirCache) {
    ucAniGIF& a = Add();
    std::vector<int32_t> got;
    EXPECT_FALSE(a.GetPalette(0, got)) << "nothing loaded";
    a.SetDelayAnimation(gfdNone);
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(
        GifFile().Image(0, 0, 1, 1, {1}).Image(0, 0, 1, 1, {1}, {0x010203, 0x040506}).End()));
    // Number 0 is the global table and n is frame n's own, so 1 fails here because that frame
    // brings none.
    EXPECT_TRUE(a.GetPalette(0, got));
    EXPECT_EQ(got, (std::vector<int32_t>{0x000000, 0xFF0000, 0x00FF00, 0x0000FF}));
    EXPECT_FALSE(a.GetPalette(1, got)) << "frame 1 uses the global table";
    EXPECT_TRUE(a.GetPalette(2, got));
    EXPECT_EQ(got, (std::vector<int32_t>{0x010203, 0x040506}));
    EXPECT_FALSE(a.GetPalette(3, got));
    EXPECT_FALSE(a.GetPalette(-1, got));
    EXPECT_TRUE(a.CacheColorTables());
    // A second call finds the tables cached already and keeps the first copy.
    EXPECT_FALSE(a.CacheColorTables());
    EXPECT_FALSE(a.SetPalette(0, std::vector<int32_t>{1, 2, 3})) << "too few entries";
    // The 256 entries are more than enough; the first four are taken and the rest ignored.
    EXPECT_TRUE(a.SetPalette(0, std::vector<int32_t>(256, 0x123456)));
    a.GetPalette(0, got);
    EXPECT_EQ(got, (std::vector<int32_t>(4, 0x123456))) << "as many as the table has";
    // false restores the tables and keeps the cache, so it can be repeated. true also drops the
    // cache, after which there is nothing left to restore from.
    EXPECT_TRUE(a.RestoreColorTables(false));
    EXPECT_TRUE(a.RestoreColorTables(false));
    a.GetPalette(0, got);
    EXPECT_EQ(got[1], 0xFF0000);
    EXPECT_TRUE(a.RestoreColorTables(true));
    EXPECT_FALSE(a.RestoreColorTables(true));
    EXPECT_EQ(a.Action(), gfaPlay) << "playing again after the calls";
}

TEST_F(AniGif, TheBagKeepsTheBytesAtDesignTimeOnly) {
    const Bytes file = ThreeFrames(0);
    container::PropertyBag stored;
    stored.WriteProperty(u"GIF", container::ByteArray(file));
    stored.WriteProperty(u"Loops", int32_t{4});
    stored.WriteProperty(u"Delay", int16_t{5});
    host->SetUserMode(false);
    // The bag has to be in place under the control's name before Add, as the control reads it
    // while it is created.
    host->SetStored(u"aniGif1", stored);
    ucAniGIF& design = Add();
    EXPECT_EQ(design.FrameCount(), 3);
    EXPECT_EQ(design.Loops(), 4);
    // The stored delay of 5 passes through the same lower limit of 10 as the setter.
    EXPECT_EQ(design.MinFrameDelay(), 10);
    EXPECT_EQ(design.Action(), gfaStop) << "no timer at design time";
    host->SaveAll();
    EXPECT_EQ(host->Stored(u"aniGif1")->ReadProperty(u"GIF", container::ByteArray{}), file);
    host->Controls().Remove(u"aniGif1");
    host->SetUserMode(true);
    host->SetStored(u"aniGif1", stored);
    ucAniGIF& run = Add();
    // Delayed decoding still needs the file's bytes; once frames 2 and 3 are decoded the control
    // lets them go.
    headless.Advance(20); // the delayed decoding of frames 2 and 3
    EXPECT_EQ(run.Action(), gfaPlay);
    host->SaveAll();
    // The one-byte default would come back if the property were missing, so an empty result means
    // that it was saved empty.
    EXPECT_TRUE(host->Stored(u"aniGif1")->ReadProperty(u"GIF", container::ByteArray{1}).empty())
        << "decoded frames leave no bytes behind";
}

TEST_F(AniGif, AFewBytesClaimingAHugePictureAreRefusedBeforeTheyCostMemory) {
    if (!testing_support::LargestAllocation::Available())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    ucAniGIF& a = Add(100, 100);
    a.SetDelayAnimation(gfdNone);
    // Made after the control, so that setting the control up does not count.
    testing_support::LargestAllocation probe;
    EXPECT_FALSE(a.LoadAnimatedGIF_Array(WideAndTall()));
    // The limit is 1 MiB, while a strip of 2^26 one-byte indices would take 64 MiB. The refusal
    // therefore has to come from the frame table, before a strip is created.
    EXPECT_LT(probe.Bytes(), std::size_t{1} << 20);
    EXPECT_EQ(a.FrameCount(), 0);
}

// The timer's ticks draw the picture without copying the canvas or its mask,
// and a frame without a copy of the rest of the strip: frames that all
// restore to the background are drawn from the strip, others through the
// canvas.
TEST_F(AniGif, TicksDrawThePictureWithoutCopyingIt) {
    if (!testing_support::LargestAllocation::Available())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    for (const int disposal : {1, 2}) {
        ucAniGIF& a = Add(100, 100);
        a.SetDelayAnimation(gfdNone);
        // Each frame holds 1,000,000 indices and the whole strip 2,000,000. Disposal 1 leads
        // through the canvas, disposal 2 on both frames draws from the strip.
        ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile("GIF89a", 1000, 1000)
                                                .Gce(disposal, 0, 0)
                                                .Image(0, 0, 1000, 1000, {1})
                                                .Gce(disposal, 0, 0)
                                                .Image(0, 0, 1000, 1000, {1})
                                                .End()));
        ShowHost();
        EXPECT_EQ(At(a.hWnd(), 50, 50), Rgb(255, 0, 0)) << disposal;
        // Starts after the first drawing, so the memory for loading and for the first picture is
        // left out.
        testing_support::LargestAllocation probe;
        for (int tick = 0; tick < 4; ++tick)
            headless.Advance(50);
        EXPECT_EQ(a.Action(), gfaPlay);
        // The canvas mask takes one byte per pixel, so a copy would be exactly 1,000,000 and the
        // bound is strict. Drawing from the strip may copy one frame of that size, hence the bound
        // that includes it.
        if (disposal == 1)
            EXPECT_LT(probe.Bytes(), std::size_t{1000} * 1000) << "less than the mask's bytes";
        else
            EXPECT_LE(probe.Bytes(), std::size_t{1000} * 1000) << "a frame's own indices, not the strip's";
        EXPECT_EQ(At(a.hWnd(), 50, 50), Rgb(255, 0, 0)) << disposal;
        host->Controls().Remove(u"aniGif1");
    }
}

TEST_F(AniGif, ATickDrawsOnlyThePartThatChanges) {
    ucAniGIF& a = Add(20, 20);
    a.SetStretch(gfsActualSize);
    a.SetDelayAnimation(gfdNone);
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(
        GifFile("GIF89a", 20, 20).Gce(1, 0).Image(0, 0, 20, 20, {1}).Gce(1, 0).Image(2, 2, 6, 6, {2}).End()));
    ShowHost();
    ASSERT_EQ(At(a.hWnd(), 15, 15), Rgb(255, 0, 0));
    HDC dc = GetDC(a.hWnd());
    // Paints a blue mark straight onto the window. The control knows nothing of it, so any redraw
    // of that place would turn it red again.
    SetPixel(dc, 15, 15, RGB(0, 0, 255));
    ReleaseDC(a.hWnd(), dc);
    headless.Advance(50);
    // Frame 2 covers pixels 2 to 7, so 4 lies inside it and 15 well outside.
    EXPECT_EQ(At(a.hWnd(), 4, 4), Rgb(0, 255, 0)) << "frame 2 is shown";
    EXPECT_EQ(At(a.hWnd(), 15, 15), Rgb(0, 0, 255)) << "away from frame 2 the tick draws nothing";
}

// A tick redraws only what changes: the new frame's place and the place of
// the frame it replaces where that one goes away. What the control shows
// after each tick is what a whole redraw shows.
TEST_F(AniGif, TicksShowWhatAWholeRedrawShows) {
    struct Case {
        int32_t stretch, size;
        bool canvas;
    };
    for (const Case c : {Case{gfsActualSize, 20, true}, Case{gfsStretch, 40, true},
                         Case{gfsActualSize, 20, false}, Case{gfsStretch, 30, false}}) {
        ucAniGIF& a = Add(c.size, c.size);
        a.SetStretch(c.stretch);
        a.SetDelayAnimation(gfdNone);
        // One frame with a disposal other than 2 is enough to need the canvas. With 2 on every
        // frame the control draws from the strip.
        const int first = c.canvas ? 1 : 2;
        // Frame 2 goes away after its time while frame 3 appears in the opposite corner, so that
        // tick has two separate places to redraw.
        ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile("GIF89a", 20, 20)
                                                .Gce(first, 0)
                                                .Image(0, 0, 20, 20, {1})
                                                .Gce(2, 0)
                                                .Image(2, 2, 6, 6, {2})
                                                .Gce(c.canvas ? 1 : 2, 0)
                                                .Image(14, 14, 4, 4, {3})
                                                .End()));
        ShowHost();
        const auto shown = [&] {
            std::string pixels;
            // Every third pixel is enough to meet both patches: at scale 1 they are 6 and 4 pixels
            // wide.
            for (int y = 0; y < c.size; y += 3)
                for (int x = 0; x < c.size; x += 3)
                    pixels += At(a.hWnd(), x, y);
            return pixels;
        };
        std::vector<std::string> ticks, whole;
        for (int tick = 0; tick < 4; ++tick) {
            headless.Advance(50);
            ticks.push_back(shown());
            // The full redraw also repairs whatever the tick left wrong, so each of the four ticks
            // is judged from a correct picture.
            a.Refresh();
            whole.push_back(shown());
        }
        EXPECT_EQ(ticks, whole) << "stretch " << c.stretch << ", canvas " << c.canvas;
        host->Controls().Remove(u"aniGif1");
    }
}

TEST_F(AniGif, TheCanvasMaskShowsTheContainerThroughTransparentPixels) {
    ucAniGIF& a = Add(10, 10);
    a.SetStretch(gfsActualSize);
    a.SetDelayAnimation(gfdNone);
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile("GIF89a", 4, 1)
                                            .Gce(1, 0, 2)
                                            .Image(0, 0, 4, 1, {1, 1, 2, 2})
                                            .Gce(1, 0)
                                            .Image(0, 0, 1, 1, {3})
                                            .End()));
    a.SetAction(gfaStop);
    ShowHost();
    // Reads the container's own colour at run time, where the picture does not reach.
    const std::string container = At(a.hWnd(), 8, 8); // beside the 4 x 1 picture
    EXPECT_EQ(At(a.hWnd(), 1, 0), Rgb(255, 0, 0));
    // If the container were black, a transparent pixel wrongly painted black would pass the check
    // below.
    EXPECT_NE(container, Rgb(0, 0, 0));
    EXPECT_EQ(At(a.hWnd(), 3, 0), container) << "the transparent pixel shows what lies below";
}

TEST_F(AniGif, MouseEventsGiveThePointInTheContainersUnits) {
    // At 15 twips to a pixel and 7.5 to a unit, pixel 10, 20 is 20, 40 in the container's units,
    // and 11, 23 is 22, 46.
    host->SetScaleFactor(15.0 / 2); // two container units to a pixel
    ucAniGIF& g = Add();
    host->Show();
    headless.Pump();
    std::vector<std::string> log;
    auto record = [&log](const char* name) {
        return [&log, name](int16_t& Button, int16_t& Shift, float& X, float& Y) {
            // The coordinates are cut to whole numbers for the log, and "fraction" is added if
            // anything was lost, so a slightly wrong conversion cannot hide.
            log.push_back(std::string(name) + " " + std::to_string(Button) + " " + std::to_string(Shift) +
                          " " + std::to_string(static_cast<int>(X)) + " " +
                          std::to_string(static_cast<int>(Y)) +
                          (X == std::trunc(X) && Y == std::trunc(Y) ? "" : " fraction"));
        };
    };
    g.MouseMove = record("move");
    g.MouseDown = record("down");
    g.MouseUp = record("up");
    headless.MouseMove(g.hWnd(), 10, 20);
    headless.MouseDown(g.hWnd(), 10, 20);
    headless.MouseUp(g.hWnd(), 11, 23);
    headless.Pump();
    // Further moves may come in between, so the test looks at the first entry and the last two.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "move 0 0 20 40");
    EXPECT_EQ(log[log.size() - 2], "down 1 0 20 40");
    EXPECT_EQ(log.back(), "up 1 0 22 46");
}

TEST_F(AniGif, MousePointerAndIconGoThroughTheBag) {
    container::PropertyBag stored;
    stored.WriteProperty(u"MousePointer", int16_t{container::vbCustom});
    stored.WriteProperty(u"MouseIcon", SolidIcon(RGB(0, 0, 200)));
    host->SetStored(u"aniGif1", stored);
    ucAniGIF& g = Add();
    EXPECT_EQ(g.MousePointer(), container::vbCustom);
    ASSERT_TRUE(g.MouseIcon());
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"aniGif1");
    EXPECT_EQ(saved->ReadProperty(u"MousePointer", int16_t{0}), container::vbCustom);
    EXPECT_TRUE(saved->ReadProperty(u"MouseIcon", container::StdPicture{}));
    // No icon: the pointer goes back to the default, and the bag keeps neither.
    g.SetMouseIcon(nullptr);
    EXPECT_EQ(g.MousePointer(), container::vbDefault);
    host->SaveAll();
    EXPECT_FALSE(host->Stored(u"aniGif1")->Contains(u"MousePointer"));
    EXPECT_FALSE(host->Stored(u"aniGif1")->Contains(u"MouseIcon"));
}

TEST_F(AniGif, CanvasDrawnAtTheOffsetUnscaled) {
    ucAniGIF& a = Add(100, 100);
    a.SetStretch(gfsStretch);
    a.SetDelayAnimation(gfdNone);
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile("GIF89a", 200, 200)
                                            .Gce(1, 0)
                                            .Image(0, 0, 200, 200, {1})
                                            .Gce(1, 0)
                                            .Image(0, 0, 10, 10, {2})
                                            .End()));
    a.SetAction(gfaStop);
    a.SetOffsetX(10);
    ShowHost();
    // Pixels 9 and 11 lie on either side of the edge at 10. A scaled offset would put the edge at
    // 5, and pixel 9 would be red.
    EXPECT_NE(At(a.hWnd(), 9, 50), Rgb(255, 0, 0));
    EXPECT_EQ(At(a.hWnd(), 11, 50), Rgb(255, 0, 0)) << "with a canvas the offset is not scaled";
}

TEST_F(AniGif, WithoutACanvasATransparentTableLeavesTheNextFrameAlone) {
    ucAniGIF& a = Add(10, 10);
    a.SetStretch(gfsActualSize);
    a.SetDelayAnimation(gfdNone);
    // All frames restore to the background; frame 1 makes index 2 transparent, frame 2 is opaque.
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(
        GifFile("GIF89a", 4, 4).Gce(2, 0, 2).Image(0, 0, 4, 4, {2}).Gce(2, 0).Image(0, 0, 4, 4, {2}).End()));
    a.SetAction(gfaStop);
    ShowHost();
    EXPECT_NE(At(a.hWnd(), 1, 1), Rgb(0, 255, 0)) << "frame 1 shows the container through";
    a.SetAction(gfaForward);
    headless.Pump();
    EXPECT_EQ(At(a.hWnd(), 1, 1), Rgb(0, 255, 0)) << "frame 2 shows its colour, not black";
}

TEST_F(AniGif, MirroredBeforeTheDelayedDecodingAndPausedDuringIt) {
    ucAniGIF& a = Add(10, 10);
    a.SetStretch(gfsActualSize);
    // Set before the load, so frame 1 is mirrored as it comes in and frame 2 when it is decoded
    // later.
    a.SetMirrored(gfmHorizontal);
    // Frame 1 red, green, blue, blue; frame 2 a green pixel at the left.
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile("GIF89a", 4, 1)
                                            .Gce(1, 0)
                                            .Image(0, 0, 4, 1, {1, 2, 3, 3})
                                            .Gce(1, 0)
                                            .Image(0, 0, 1, 1, {2})
                                            .End()));
    EXPECT_EQ(a.Action(), gfaPlay) << "the delayed decoding reads as playing";
    ShowHost();
    // Red, green, blue, blue reads from the right as blue, blue, green, red.
    EXPECT_EQ(At(a.hWnd(), 0, 0), Rgb(0, 0, 255)) << "frame 1 mirrored at once";
    EXPECT_EQ(At(a.hWnd(), 3, 0), Rgb(255, 0, 0));
    a.SetAction(gfaPause); // cancels the delayed decoding
    // Frame 2 has not been decoded yet because the pause cancelled that, so the step has to decode
    // and mirror it first.
    a.SetAction(gfaForward);
    headless.Pump();
    // The one-pixel frame moves from 0 to 4 - 0 - 1 = 3.
    EXPECT_EQ(a.Frames()[1].Left, 3) << "frame 2 decoded and mirrored before it is drawn";
    EXPECT_EQ(At(a.hWnd(), 3, 0), Rgb(0, 255, 0));
    // Had the late decoding mirrored frame 1 a second time, red would be back at x 0.
    EXPECT_EQ(At(a.hWnd(), 0, 0), Rgb(0, 0, 255)) << "frame 1 mirrored once only";
}

TEST_F(AniGif, RemoteLoadsOfLocalFiles) {
    ucAniGIF& a = Add();
    a.SetDelayAnimation(gfdNone);
    // The process number keeps test runs side by side out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("anigif_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const Bytes& bytes) {
        const std::filesystem::path p = folder / name;
        EXPECT_TRUE(base::WriteFileBytes(p, bytes.data(), bytes.size()));
        return base::FromPath(p);
    };
    const Bytes gif = ThreeFrames(0);
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0,
                       0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 2};
    int failures = 0;
    std::vector<std::pair<float, float>> completes;
    bool cancel = false;
    a.RemoteLoadFailure = [&] { ++failures; };
    a.RemoteLoadComplete = [&](float w, float h, bool& c) {
        completes.emplace_back(w, h);
        c = cancel;
    };
    // The read is asynchronous: its outcome comes from the message loop.
    auto load = [&](const std::u16string& path) {
        // Counts the outcomes so far, so the wait ends on a new one and not on that of an earlier
        // load.
        const std::size_t before = static_cast<std::size_t>(failures) + completes.size();
        a.LoadAnimatedGIF_Remote(path);
        EXPECT_TRUE(headless.PumpUntil([&] {
            return static_cast<std::size_t>(failures) + completes.size() > before &&
                   container::AsyncReadsRunning() == 0;
        }));
        headless.Pump();
    };
    // Fourteen bytes are too few to be taken for a GIF. The other picture has 20, so it fails for
    // its kind and not for its length.
    load(write("short.gif", Bytes(gif.begin(), gif.begin() + 14)));
    load(write("picture.png", png));
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(completes.empty());
    cancel = true;
    load(write("three.gif", gif));
    // RemoteLoadComplete did come, but setting its last argument to true drops the picture before
    // it is loaded.
    EXPECT_EQ(a.FrameCount(), 0) << "cancelled";
    cancel = false;
    load(base::FromPath(folder / "three.gif"));
    EXPECT_EQ(a.FrameCount(), 3);
    // The file's screen size, 2 × 2 pixels, in the container's twips.
    EXPECT_EQ(completes, (std::vector<std::pair<float, float>>{{30, 30}, {30, 30}}));
    // Neither the cancelled load nor the finished one counts as a failure.
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(a.LoadAnimatedGIF_File(base::FromPath(folder / "three.gif")));
    std::filesystem::remove_all(folder);
}

// Remote loads over HTTP from a server of the test's own on 127.0.0.1.
class AniGifRemote : public AniGif {
protected:
    // Gives the reads a cache folder of this process, so copies kept by other runs cannot answer
    // for the server.
    void SetUp() override {
        AniGif::SetUp();
        cache = std::filesystem::temp_directory_path() / ("anigif_cache_" + std::to_string(getpid()));
        container::SetAsyncReadCacheFolder(cache);
    }
    void TearDown() override {
        AniGif::TearDown();
        server.Stop();
        // The cache folder is put back and deleted after the last read has ended, since a running
        // worker could still use it.
        EXPECT_TRUE(headless.PumpUntil([] { return container::AsyncReadsRunning() == 0; }));
        container::SetAsyncReadCacheFolder(std::nullopt);
        std::filesystem::remove_all(cache);
    }
    static std::u16string U(const std::string& s) { return base::Utf8ToUtf16(s); }
    // Loads and waits until the read has ended and what it raised is in.
    void Load(ucAniGIF& a, const std::u16string& path) {
        a.LoadAnimatedGIF_Remote(path);
        EXPECT_TRUE(headless.PumpUntil([&] { return raised > 0 && container::AsyncReadsRunning() == 0; }))
            << base::Utf16ToUtf8(path);
        headless.Pump();
    }
    // Adds a control whose two remote events both count in raised, so Load can wait for either.
    // cancel is read when the event comes and can be changed between loads.
    ucAniGIF& Watched() {
        ucAniGIF& a = Add();
        a.SetDelayAnimation(gfdNone);
        a.RemoteLoadFailure = [&] {
            ++failures;
            ++raised;
        };
        a.RemoteLoadComplete = [&](float w, float h, bool& c) {
            sizes.emplace_back(w, h);
            ++raised;
            c = cancel;
        };
        return a;
    }

    testsupport::HttpServer server;
    std::filesystem::path cache;
    int failures = 0, raised = 0;
    bool cancel = false;
    std::vector<std::pair<float, float>> sizes;
};

TEST_F(AniGifRemote, AGifLoadsAndShortFilesPicturesOfOtherKindsAndRefusedPortsFail) {
    const Bytes gif = ThreeFrames(0);
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0,
                       0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 2};
    server.Serve("/three.gif", gif);
    server.Serve("/short.gif", Bytes(gif.begin(), gif.begin() + 14));
    server.Serve("/fifteen.gif", Bytes(gif.begin(), gif.begin() + 15)); // a signature, no frame
    server.Serve("/picture.png", png);
    testsupport::HttpServer gone;
    // Takes a real address from a running server and then stops it, so that connections to it are
    // refused.
    const std::string refused = gone.Url("/three.gif");
    gone.Stop();
    struct Case {
        std::string url;
        int failures;
        std::size_t completes;
        int frames;
    };
    // The fifteen-byte file raises both events: it is long enough for its signature and screen
    // size to be reported as complete, and the load that follows finds no frame and fails.
    for (const Case& k :
         {Case{server.Url("/three.gif"), 0, 1, 3}, Case{server.Url("/short.gif"), 1, 0, 0},
          Case{server.Url("/picture.png"), 1, 0, 0}, Case{refused, 1, 0, 0},
          Case{server.Url("/missing.gif"), 1, 0, 0}, Case{server.Url("/fifteen.gif"), 1, 1, 0}}) {
        ucAniGIF& a = Watched();
        failures = raised = 0;
        sizes.clear();
        Load(a, U(k.url));
        EXPECT_EQ(failures, k.failures) << k.url;
        EXPECT_EQ(sizes.size(), k.completes) << k.url;
        EXPECT_EQ(a.FrameCount(), k.frames) << k.url;
        host->Controls().Remove(u"aniGif1");
    }
}

TEST_F(AniGifRemote, CompleteGivesTheScreenSizeAndCancelSkipsTheLoad) {
    server.Serve("/three.gif", ThreeFrames(0));
    ucAniGIF& a = Watched();
    cancel = true;
    Load(a, U(server.Url("/three.gif")));
    EXPECT_EQ(sizes, (std::vector<std::pair<float, float>>{{30, 30}})) << "2 × 2 pixels in twips";
    EXPECT_EQ(a.FrameCount(), 0);
    cancel = false;
    // Makes the second Load wait for its own event.
    raised = 0;
    Load(a, U(server.Url("/three.gif")));
    EXPECT_EQ(a.FrameCount(), 3);
    EXPECT_EQ(a.Action(), gfaPlay);
    EXPECT_EQ(failures, 0);
}

TEST_F(AniGifRemote, AnAnswerCutShortFailsOnceThroughTheErrorStatus) {
    const Bytes gif = ThreeFrames(0);
    // The header and screen size arrive; the connection then closes.
    server.Serve("/cut.gif", testsupport::HttpServer::Answer{200, gif, false, 20});
    ucAniGIF& a = Watched();
    Load(a, U(server.Url("/cut.gif")));
    EXPECT_EQ(failures, 1) << "the progress error cancels the read, so its completion raises nothing more";
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(a.FrameCount(), 0);
}

TEST_F(AniGifRemote, ANetworkFailureLoadsTheCachedCopy) {
    // Held by pointer so that the server can be ended in the middle of the test.
    auto origin = std::make_unique<testsupport::HttpServer>();
    origin->Serve("/three.gif", ThreeFrames(0));
    const std::u16string url = U(origin->Url("/three.gif"));
    ucAniGIF& a = Watched();
    // This successful load leaves the copy in the cache folder that the second one falls back on.
    Load(a, url);
    ASSERT_EQ(a.FrameCount(), 3);
    origin.reset(); // the address now refuses
    // Replaces the picture by one of a single frame, so that finding three frames at the end
    // proves a new load.
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(GifFile().Image(0, 0, 1, 1, {1}).End()));
    raised = 0;
    Load(a, url);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(a.FrameCount(), 3);
}

TEST_F(AniGifRemote, AHostEndingTheControlFromItsHandlersEndsItAfterThem) {
    server.Serve("/three.gif", ThreeFrames(0));
    // Six letters G are no GIF, so this path goes through the failure event and the other through
    // the complete event.
    server.Serve("/short.gif", Bytes(6, 'G'));
    for (const char* path : {"/three.gif", "/short.gif"}) {
        ucAniGIF& a = Watched();
        // The host ends the control from inside the event, which the control
        // raised in the middle of its own handler of the read's notice, and
        // lets the loop run (as a message box would) before it returns.
        auto end = [&] {
            ++raised;
            host->Controls().Remove(u"aniGif1");
            headless.Pump();
        };
        // These replace the handlers from Watched. Each holds its own copy of end, which uses the
        // fixture and not the control that is being removed.
        a.RemoteLoadComplete = [end](float, float, bool&) { end(); };
        a.RemoteLoadFailure = [end] { end(); };
        raised = 0;
        Load(a, U(server.Url(path)));
        // Pumping inside the handler must not raise the event a second time for the same read.
        EXPECT_EQ(raised, 1) << path;
        EXPECT_EQ(host->Controls().Count(), 0) << path;
    }
}

TEST_F(AniGifRemote, AControlRemovedWhileTheServerHoldsTheAnswerHearsNothing) {
    testsupport::HttpServer::Answer held{200, ThreeFrames(0)};
    held.held = true;
    server.Serve("/held.gif", held);
    ucAniGIF& a = Watched();
    a.LoadAnimatedGIF_Remote(U(server.Url("/held.gif")));
    // The request has reached the server, so the control is removed in the middle of a read and
    // not before it starts.
    ASSERT_TRUE(server.WaitForRequests("/held.gif", 1, std::chrono::seconds(10)));
    host->Controls().Remove(u"aniGif1");
    EXPECT_TRUE(headless.PumpUntil([] { return container::AsyncReadsRunning() == 0; }))
        << "the worker ends though the answer is held";
    // Lets the answer go after the control has gone; the pump then gives any late notice the
    // chance to arrive and be counted.
    server.Release();
    headless.Pump();
    EXPECT_EQ(raised, 0);
}

} // namespace
} // namespace quensel::testing
