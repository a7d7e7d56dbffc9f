// The fast paths of blits, blends, stretches and gradients against the
// general per-pixel path, on the formats, clips and operations that choose
// between them; and the vector loops against the plain ones.
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "GdiFixture.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/raster/RowKernels.h"

namespace {

using gdi::Bitmap;
using gdi::Painter;
using gdi::Pixel;
using gdi::Point;
using gdi::Rect;
using gdi::Region;
using gdi::RowOrder;

// 41 is five groups of eight pixels and one over, so a loop over whole rows in groups of eight or
// four has a remainder to deal with.
constexpr int32_t Width = 41, Height = 27;

// Random bytes (fixed seed) in every pixel; a random table for indexed formats.
std::unique_ptr<Bitmap> Noise(int32_t w, int32_t h, int bpp, RowOrder order, uint32_t seed) {
    std::mt19937 rng(seed);
    // Filled even when the format has no table, so the random sequence for the pixel bytes does
    // not depend on the format. The mask keeps the top byte of each entry zero.
    std::vector<uint32_t> table(256);
    for (uint32_t& c : table)
        c = rng() & 0xFFFFFF;
    auto b = Bitmap::Create(w, h, bpp, order,
                            bpp <= 8 ? std::span<const uint32_t>(table) : std::span<const uint32_t>());
    for (std::size_t i = 0; i < b->ByteSize(); ++i)
        b->Bits()[i] = static_cast<uint8_t>(rng());
    if (bpp == 32) {
        // Mostly valid premultiplied pixels, with opaque and clear ones among
        // them; a few keep colour above alpha (the saturating case).
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                Pixel& p = b->Row32(y)[x];
                const uint32_t kind = rng() % 8;
                // One pixel in eight is clear, one is opaque and one (kind 7) keeps its raw bytes;
                // the others get a random alpha. Scaling rounds down, so a colour never exceeds
                // its alpha: 200 at alpha 128 becomes 200 * 128 / 255 = 100.
                const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(rng());
                if (kind != 7) {
                    p = gdi::MakePixel(a, static_cast<uint8_t>(gdi::PixelR(p) * a / 255),
                                       static_cast<uint8_t>(gdi::PixelG(p) * a / 255),
                                       static_cast<uint8_t>(gdi::PixelB(p) * a / 255));
                }
            }
        }
    }
    return b;
}

// A 32-bit bitmap over caller memory whose rows have a gap after them.
struct Padded {
    std::vector<uint32_t> memory;
    std::unique_ptr<Bitmap> bitmap;
    // For a width of 41 a row takes 44 pixels, or 176 bytes. Code that treats the rows as one
    // unbroken block would run into the gaps and shift the picture.
    explicit Padded(const Bitmap& like) : memory(static_cast<std::size_t>(like.Width() + 3) * like.Height()) {
        bitmap =
            Bitmap::Wrap(memory.data(), like.Width(), like.Height(), (like.Width() + 3) * 4, like.Order());
        for (int32_t y = 0; y < like.Height(); ++y)
            for (int32_t x = 0; x < like.Width(); ++x)
                bitmap->Row32(y)[x] = like.GetPixel(x, y);
    }
};

enum class ClipKind { None, Box, Holes };

// No value means no clip at all, which is different from an empty region.
std::optional<Region> MakeClip(ClipKind kind) {
    switch (kind) {
    case ClipKind::None:
        return std::nullopt;
    case ClipKind::Box:
        return Region(Rect{3, 2, 30, 21});
    // Row 6 is cut into the columns 1 to 7, 14 to 19 and 23 to 37, row 15 into 1 to 7 and 14 to
    // 37, and row 21 is one piece. The separate piece fills the target's bottom right corner.
    case ClipKind::Holes: {
        // Two bands of several pieces each, and a piece on its own.
        Region r = Region(Rect{1, 1, 38, 24}).Subtract(Region(Rect{8, 5, 14, 20}));
        r = r.Subtract(Region(Rect{20, 0, 23, 12}));
        return r.Unite(Region(Rect{39, 25, 41, 27}));
    }
    }
    return std::nullopt;
}

// Same hands the target itself to the painter, for blits that overlap their source; None hands
// over a null pointer, for operations that read no source.
enum class SourceKind { Other, Same, None };

// One drawing to be made twice, once per path setting. The defaults describe a 32-bit, top-down,
// unclipped blit from a source 35 pixels wide; the builders below change just what their case is
// about. padded needs a 32-bit target, since the copy is written through 32-bit rows.
struct Case {
    std::string name;
    int srcBpp = 32, dstBpp = 32;
    RowOrder srcOrder = RowOrder::TopDown, dstOrder = RowOrder::TopDown;
    bool padded = false; // the target's rows have a gap after them
    int32_t srcWidth = Width - 6;
    SourceKind source = SourceKind::Other;
    ClipKind clip = ClipKind::None;
    std::function<void(Painter&, const Bitmap*)> draw;
};

// Found by the test framework through the argument type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The pixels one case draws with the given paths, on a fresh noisy target.
std::unique_ptr<Bitmap> Draw(const Case& c, gdi::RasterPaths paths) {
    auto target = Noise(Width, Height, c.dstBpp, c.dstOrder, 7);
    std::unique_ptr<Padded> padded = c.padded ? std::make_unique<Padded>(*target) : nullptr;
    Bitmap& t = padded ? *padded->bitmap : *target;
    // The source is 23 rows high, four fewer than the target, and has a seed of its own so that
    // the two pictures are unrelated.
    auto source = Noise(c.srcWidth, Height - 4, c.srcBpp, c.srcOrder, 11);
    Painter p(t);
    p.SetPaths(paths);
    p.State().clip = MakeClip(c.clip);
    // An origin other than zero sends the coordinates through the painter's shift. Cases that need
    // exact rows set it back to zero in their draw function.
    p.State().origin = {1, -1};
    p.State().fill = {gdi::FillKind::Solid, RGB(0x3C, 0x99, 0x81), nullptr};
    p.State().textColor = RGB(200, 10, 20);
    p.State().bkColor = RGB(5, 6, 250);
    // For Same the pointer goes to the bitmap really painted on, which is the padded copy when
    // there is one.
    const Bitmap* src = c.source == SourceKind::Other  ? source.get()
                        : c.source == SourceKind::Same ? &t
                                                       : nullptr;
    c.draw(p, src);
    // The padded bitmap lives in memory that is freed on return, so its pixels are cloned; an
    // ordinary target can simply be handed over.
    return padded ? t.Clone() : std::move(target);
}

class RasterPathsTest : public ::testing::TestWithParam<Case> {};

// Makes the case's picture twice and requires equality with no tolerance. It then compares the
// general result with the untouched noise, because two paths that both draw nothing would match as
// well.
TEST_P(RasterPathsTest, FastAndGeneralPathsGiveTheSamePixels) {
    const Case& c = GetParam();
    auto fast = Draw(c, gdi::RasterPaths::Fast);
    auto general = Draw(c, gdi::RasterPaths::General);
    EXPECT_TRUE(testsupport::ImagesMatch(*fast, *general, 0, "paths_" + c.name));
    // The case drew something.
    auto untouched = Noise(Width, Height, c.dstBpp, c.dstOrder, 7);
    int changed = 0;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            changed += general->GetPixel(x, y) != untouched->GetPixel(x, y);
    EXPECT_GT(changed, 0) << "nothing was drawn";
}

// The values are captured by copy because the function runs long after this call has returned.
std::function<void(Painter&, const Bitmap*)> BlitAt(Rect dst, Point src, uint32_t rop) {
    return [=](Painter& p, const Bitmap* s) { p.Blit(dst, s, src, rop, RGB(5, 6, 250)); };
}

std::vector<Case> BlitCases() {
    struct Rop {
        const char* name;
        uint32_t code;
        bool source;
    };
    // The flag tells whether the operation reads a source. The loop below turns it into a null
    // source for those that do not.
    const Rop rops[] = {
        {"SrcCopy", SRCCOPY, true},      {"SrcAnd", SRCAND, true},           {"SrcPaint", SRCPAINT, true},
        {"SrcInvert", SRCINVERT, true},  {"DstAndNotSrc", 0x00220326, true}, {"NotSrcCopy", NOTSRCCOPY, true},
        {"MergeCopy", MERGECOPY, true},  {"PatCopy", PATCOPY, false},        {"PatInvert", PATINVERT, false},
        {"DstInvert", DSTINVERT, false}, {"Blackness", BLACKNESS, false},    {"Whiteness", WHITENESS, false}};
    const ClipKind clips[] = {ClipKind::None, ClipKind::Box, ClipKind::Holes};
    const char* clipNames[] = {"NoClip", "BoxClip", "HolesClip"};
    std::vector<Case> out;
    // Every code on 32-bit bitmaps under every clip; the blit runs off the
    // target's left and bottom edges.
    for (const Rop& r : rops) {
        for (int k = 0; k < 3; ++k) {
            Case c;
            c.name = std::string(r.name) + "_" + clipNames[k];
            c.source = r.source ? SourceKind::Other : SourceKind::None;
            c.clip = clips[k];
            // With the origin {1, -1} this lands on {-2, 1, 37, 39}, two columns off the left edge
            // and well past row 27. It also asks for 39 by 38 pixels from a source of 35 by 23, so
            // the source runs out too.
            c.draw = BlitAt({-3, 2, 36, 40}, {1, 0}, r.code);
            out.push_back(std::move(c));
        }
    }
    // SRCCOPY over whole rows (one block), rows of other orders, rows with
    // gaps, and the formats that take the general path.
    auto copy = [&](std::string name, int srcBpp, int dstBpp, RowOrder so, RowOrder to, bool padded, Rect dst,
                    Point src) {
        Case c;
        c.name = std::move(name);
        // Only a source as wide as the target can match its rows from end to end, so a target
        // rectangle of full width gets a source of 41 pixels instead of 35.
        c.srcWidth = dst.Width() == Width ? Width : Width - 6;
        c.srcBpp = srcBpp;
        c.dstBpp = dstBpp;
        c.srcOrder = so;
        c.dstOrder = to;
        c.padded = padded;
        c.draw = [=](Painter& p, const Bitmap* s) {
            // Undoes the origin set in Draw. With a shift of one column no blit would cover whole
            // rows, and the cases for unbroken blocks would miss their purpose.
            p.State().origin = {0, 0};
            p.Blit(dst, s, src, SRCCOPY, RGB(5, 6, 250));
        };
        out.push_back(std::move(c));
    };
    const RowOrder td = RowOrder::TopDown, bu = RowOrder::BottomUp;
    // whole is exactly the size of the narrower source, 35 by 23. rows takes the full target width
    // and 24 rows, one more than the source has, so its end has to be cut as well.
    const Rect whole{0, 0, Width - 6, Height - 4}, rows{0, 3, Width, Height};
    copy("WholeRowsTopDown", 32, 32, td, td, false, rows, {0, 0});
    copy("WholeRowsBottomUp", 32, 32, bu, bu, false, rows, {0, 1});
    copy("WholeRowsOtherOrder", 32, 32, td, bu, false, rows, {0, 0});
    copy("WholeRowsWithGaps", 32, 32, bu, bu, true, rows, {0, 0});
    copy("PartOfRows", 32, 32, bu, bu, false, {2, 3, 30, 20}, {4, 1});
    copy("From24Bit", 24, 32, bu, td, false, whole, {0, 0});
    copy("From8Bit", 8, 32, td, td, false, whole, {0, 0});
    copy("FromMono", 1, 32, td, td, false, whole, {0, 0});
    copy("To24Bit", 32, 24, td, td, false, whole, {0, 0});
    copy("ToMono", 32, 1, td, td, false, whole, {0, 0});
    // A pattern brush goes the general way.
    {
        Case c;
        c.name = "PatternBrushMergeCopy";
        c.draw = [](Painter& p, const Bitmap* s) {
            // Made inside the draw function from a fixed seed, so both path settings get the same
            // tile. The painter's state shares ownership of it.
            auto tile = Noise(8, 8, 32, RowOrder::TopDown, 3);
            p.State().fill = {gdi::FillKind::Pattern, 0, std::shared_ptr<const Bitmap>(std::move(tile))};
            p.Blit({0, 0, 30, 20}, s, {2, 2}, MERGECOPY);
        };
        out.push_back(std::move(c));
    }
    // Scrolling inside one bitmap in every direction, under the clip with holes.
    const Point moves[] = {{3, 2}, {-3, -2}, {5, 0}, {-5, 0}, {0, 4}, {0, -4}, {-2, 3}};
    for (uint32_t rop : {SRCCOPY, SRCINVERT}) {
        for (RowOrder order : {td, bu}) {
            for (Point m : moves) {
                Case c;
                // Test names may not contain a minus sign, so 10 is added to both offsets: the
                // move {-3, -2} is named 7_8.
                c.name = std::string(rop == SRCCOPY ? "ScrollCopy" : "ScrollInvert") +
                         (order == td ? "TopDown" : "BottomUp") + "_" + std::to_string(m.x + 10) + "_" +
                         std::to_string(m.y + 10);
                c.source = SourceKind::Same;
                c.dstOrder = order;
                c.clip = ClipKind::Holes;
                c.draw = [=](Painter& p, const Bitmap* s) {
                    p.State().origin = {0, 0};
                    // The target is 28 by 16 pixels, so all of these moves overlap it. Even the
                    // longest ones keep the source inside the 41 by 27 bitmap: 34 + 5 = 39 and 22
                    // + 4 = 26.
                    p.Blit({6, 6, 34, 22}, s, {6 + m.x, 6 + m.y}, rop);
                };
                out.push_back(std::move(c));
            }
        }
    }
    return out;
}

std::vector<Case> StretchCases() {
    struct Stretch {
        const char* name;
        gdi::StretchMode mode;
        Point dstOrigin;
        gdi::Size dstSize;
        Point srcOrigin;
        gdi::Size srcSize;
        uint32_t rop;
        int srcBpp;
    };
    using M = gdi::StretchMode;
    // A negative size mirrors: the origin is then the far end, as in 39 with a width of -40. The
    // two cases past the source ask for columns from -4 to 55 and rows from 10 to 29 of a source
    // of 35 by 23.
    const Stretch list[] = {
        {"GrowColorOnColor", M::ColorOnColor, {0, 0}, {40, 26}, {2, 1}, {23, 13}, SRCCOPY, 32},
        {"GrowMirrored", M::BlackOnWhite, {39, 0}, {-40, 26}, {0, 0}, {30, 20}, SRCCOPY, 32},
        {"PastTheSource", M::ColorOnColor, {0, 0}, {40, 26}, {-4, 10}, {60, 20}, SRCCOPY, 32},
        {"GrowSrcAnd", M::ColorOnColor, {1, 2}, {38, 22}, {0, 0}, {20, 11}, SRCAND, 32},
        {"ShrinkBlackOnWhite", M::BlackOnWhite, {0, 0}, {13, 9}, {0, 0}, {35, 23}, SRCCOPY, 32},
        {"ShrinkWhiteOnBlack", M::WhiteOnBlack, {2, 0}, {11, 20}, {0, 0}, {35, 23}, SRCCOPY, 32},
        {"ShrinkHalftone", M::Halftone, {0, 0}, {17, 10}, {1, 1}, {33, 21}, SRCCOPY, 32},
        {"ShrinkHalftone8Bit", M::Halftone, {0, 0}, {17, 10}, {1, 1}, {33, 21}, SRCAND, 8},
        {"ShrinkHalftoneMirrored", M::Halftone, {16, 9}, {-17, -10}, {0, 0}, {35, 23}, SRCCOPY, 32},
        {"HalftoneShrinkOneAxisGrowOther", M::Halftone, {0, 0}, {12, 26}, {0, 2}, {35, 11}, SRCCOPY, 8},
        {"HalftonePastTheSource", M::Halftone, {0, 0}, {15, 10}, {-4, 10}, {60, 20}, SRCPAINT, 32},
        {"ShrinkOneAxisMirrored", M::BlackOnWhite, {0, 25}, {40, -9}, {0, 0}, {20, 23}, SRCCOPY, 32},
        {"ShrinkMono", M::BlackOnWhite, {0, 0}, {13, 9}, {0, 0}, {35, 23}, SRCCOPY, 1},
        {"Grow24Bit", M::ColorOnColor, {0, 0}, {40, 26}, {0, 0}, {20, 13}, SRCCOPY, 24},
    };
    std::vector<Case> out;
    for (const Stretch& s : list) {
        // Each row of the list gives four cases, with and without the clip with holes and in both
        // row orders. The name suffixes keep them apart.
        for (ClipKind clip : {ClipKind::None, ClipKind::Holes}) {
            for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
                Case c;
                c.name = std::string("Stretch") + s.name + (clip == ClipKind::None ? "" : "_HolesClip") +
                         (order == RowOrder::TopDown ? "" : "_BottomUp");
                c.srcBpp = s.srcBpp;
                c.srcOrder = order;
                c.dstOrder = order;
                c.clip = clip;
                // The list entry is copied into the function, because the list is gone by the time
                // the case runs. The source can be dereferenced since these cases keep the default
                // SourceKind::Other.
                c.draw = [s](Painter& p, const Bitmap* src) {
                    p.State().stretchMode = s.mode;
                    p.StretchBlit(s.dstOrigin, s.dstSize, *src, s.srcOrigin, s.srcSize, s.rop,
                                  RGB(5, 6, 250));
                };
                out.push_back(std::move(c));
            }
        }
    }
    return out;
}

std::vector<Case> BlendCases() {
    struct Blend {
        const char* name;
        Rect dst, src;
        gdi::BlendOptions options;
        int dstBpp;
    };
    // 33 by 19 pixels, the same as the target {0, 0, 33, 19}, so those cases blend one to one. The
    // 42 by 28 target enlarges it and hangs over the edges, and the 20 by 9 one shrinks it.
    const Rect part{1, 2, 34, 21};
    const Blend list[] = {
        {"PerPixel", {0, 0, 33, 19}, part, {255, true}, 32},
        {"PerPixelTimesConstant", {0, 0, 33, 19}, part, {128, true}, 32},
        {"ConstantOnly", {0, 0, 33, 19}, part, {77, false}, 32},
        {"Stretched", {-2, 0, 40, 28}, part, {255, true}, 32},
        {"StretchedConstant", {0, 0, 20, 9}, part, {200, true}, 32},
        {"OnTo24Bit", {0, 0, 33, 19}, part, {255, true}, 24},
    };
    std::vector<Case> out;
    for (const Blend& b : list) {
        for (ClipKind clip : {ClipKind::None, ClipKind::Holes}) {
            Case c;
            c.name = std::string("AlphaBlend") + b.name + (clip == ClipKind::None ? "" : "_HolesClip");
            c.dstBpp = b.dstBpp;
            // The source stays top-down, so the rows of the two bitmaps run through memory in
            // opposite directions.
            c.dstOrder = RowOrder::BottomUp;
            c.clip = clip;
            c.draw = [b](Painter& p, const Bitmap* src) { p.AlphaBlend(b.dst, *src, b.src, b.options); };
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<Case> GradientCases() {
    // The colour channels are 16 bits wide. a lies left of the target and c above it, so the
    // colours at the visible edges have to be worked out from a start outside the picture.
    const gdi::GradientVertex a{-3, 2, 0x1200, 0xF000, 0x3456, 0}, b{37, 25, 0xFF00, 0x0100, 0x9A00, 0},
        c{10, -4, 0x8000, 0x8000, 0x0000, 0};
    std::vector<Case> out;
    for (int dstBpp : {32, 24}) {
        for (ClipKind clip : {ClipKind::None, ClipKind::Holes}) {
            const std::string suffix =
                std::string(dstBpp == 32 ? "" : "_24Bit") + (clip == ClipKind::None ? "" : "_HolesClip");
            // Adds the case for the current format and clip. The suffix is needed because the same
            // three names come round once for each of the four combinations.
            auto add = [&](std::string name, std::function<void(Painter&, const Bitmap*)> draw) {
                Case k;
                k.name = name + suffix;
                k.dstBpp = dstBpp;
                k.clip = clip;
                k.source = SourceKind::None;
                k.draw = std::move(draw);
                out.push_back(std::move(k));
            };
            add("GradientH", [=](Painter& p, const Bitmap*) { p.GradientRect(a, b, false); });
            // The corners are passed the other way round, bottom right first, so the painter has
            // to put them in order itself.
            add("GradientV", [=](Painter& p, const Bitmap*) { p.GradientRect(b, a, true); });
            add("GradientTriangle", [=](Painter& p, const Bitmap*) { p.GradientTriangle(a, b, c); });
        }
    }
    return out;
}

std::vector<Case> AllCases() {
    std::vector<Case> all;
    for (auto list : {BlitCases(), StretchCases(), BlendCases(), GradientCases()})
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// The case names become test names, so they have to be unique across all four lists.
INSTANTIATE_TEST_SUITE_P(Cases, RasterPathsTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// --- the vector loops ---------------------------------------------------------------

std::vector<gdi::raster::VectorUnit> UnitsHere() {
    std::vector<gdi::raster::VectorUnit> units;
    for (auto u :
         {gdi::raster::VectorUnit::Scalar, gdi::raster::VectorUnit::Sse2, gdi::raster::VectorUnit::Avx2})
        if (gdi::raster::Runs(u))
            units.push_back(u);
    return units;
}

// Runs of every length up to a few vector widths, at every pixel offset of a
// vector, overlapping both ways: the same as memmove.
TEST(RowKernels, CopyIsMemmoveOnEveryUnit) {
    std::mt19937 rng(5);
    std::vector<Pixel> base(400);
    for (Pixel& p : base)
        p = rng();
    for (auto unit : UnitsHere()) {
        for (std::size_t n = 0; n <= 80; ++n) {
            // The runs overlap when the shift is smaller than n, in either direction: with n = 80
            // and a shift of 33 the last 47 source pixels are also targets. A shift of 150 keeps
            // them apart.
            for (std::ptrdiff_t shift : {-37, -9, -1, 1, 8, 33, 150}) {
                std::vector<Pixel> mine = base, theirs = base;
                const std::size_t from = 100, to = static_cast<std::size_t>(100 + shift);
                gdi::raster::CopyPixels(mine.data() + to, mine.data() + from, n, unit);
                std::memmove(theirs.data() + to, theirs.data() + from, n * sizeof(Pixel));
                // Compares the whole buffers and not just the run, so a store before or after it
                // is noticed.
                ASSERT_EQ(mine, theirs)
                    << "unit " << static_cast<int>(unit) << " n " << n << " shift " << shift;
            }
        }
    }
}

// Runs that lie apart, of every length up to a few vector widths, from and to
// every pixel offset of an aligned vector: the first, aligned and last stores
// copy each pixel once and nothing beside the run.
TEST(RowKernels, CopyApartFromEveryOffsetIsAPlainLoop) {
    std::mt19937 rng(11);
    // Aligned to 32 bytes, so that to and from, counted in pixels of four bytes, stand for the
    // eight possible offsets within such a vector.
    alignas(32) Pixel src[96];
    alignas(32) Pixel mine[96];
    Pixel theirs[96];
    for (Pixel& p : src)
        p = rng();
    for (auto unit : UnitsHere()) {
        for (std::size_t n = 0; n <= 70; ++n) {
            for (std::size_t to = 0; to < 8; ++to) {
                for (std::size_t from = 0; from < 8; ++from) {
                    // Each position gets a value of its own before the copy, so a store beside the
                    // run shows up in the comparison. The furthest pixel used is 7 + 70 = 77 of
                    // 96.
                    for (std::size_t i = 0; i < 96; ++i)
                        mine[i] = theirs[i] = ~static_cast<Pixel>(i);
                    gdi::raster::CopyPixels(mine + to, src + from, n, unit);
                    for (std::size_t i = 0; i < n; ++i)
                        theirs[to + i] = src[from + i];
                    ASSERT_TRUE(std::equal(mine, mine + 96, theirs))
                        << "unit " << static_cast<int>(unit) << " n " << n << " to " << to << " from "
                        << from;
                }
            }
        }
    }
}

// Long runs apart (rows of a wide blit), from every pixel offset of a cache
// line, the destination above and below the source at distances within a 4 KB
// page that the string copy takes and that it leaves to the vector loop:
// each pixel copied once and nothing beside the run.
TEST(RowKernels, LongCopyApartAtEveryDistanceIsAPlainLoop) {
    std::mt19937 rng(17);
    std::vector<Pixel> base(8192);
    for (Pixel& p : base)
        p = rng();
    for (auto unit : UnitsHere()) {
        for (std::size_t n : {1535u, 1536u, 1853u, 2000u}) {
            // All are multiples of four, so the division by the pixel size below loses nothing.
            for (std::size_t pastBytes : {0u, 4u, 28u, 60u, 64u, 68u, 508u, 512u, 2052u, 4092u}) {
                for (bool above : {true, false}) {
                    // Sixteen pixels are 64 bytes. Sixteen successive starts meet every pixel
                    // offset in a cache line, wherever the vector's memory begins.
                    for (std::size_t offset = 0; offset < 16; ++offset) {
                        // Two pages and the distance asked for: the runs lie apart in one buffer.
                        const std::size_t apart = 2048 + pastBytes / sizeof(Pixel);
                        const std::size_t low = 64 + offset, from = above ? low : low + apart,
                                          to = above ? low + apart : low;
                        std::vector<Pixel> mine = base, theirs = base;
                        gdi::raster::CopyPixels(mine.data() + to, mine.data() + from, n, unit);
                        for (std::size_t i = 0; i < n; ++i)
                            theirs[to + i] = base[from + i];
                        ASSERT_EQ(mine, theirs)
                            << "unit " << static_cast<int>(unit) << " n " << n << " past " << pastBytes
                            << (above ? " above" : " below") << " offset " << offset;
                    }
                }
            }
        }
    }
}

// Column maps that grow, keep, mirror and shrink a row, started at every
// offset of a vector and ending at the row's last pixel, against the plain
// loop (a vector load past the row's end would show under the address checks).
TEST(RowKernels, GatherMatchesThePlainLoopOnEveryUnit) {
    std::mt19937 rng(13);
    const std::size_t rowLength = 61;
    std::vector<Pixel> row(rowLength);
    for (Pixel& p : row)
        p = rng();
    struct Map {
        const char* name;
        std::function<int32_t(int32_t)> column; // for i in 0..78
    };
    // Every result must lie in 0 to 60 for i from 0 to 78, as it is used as an index into the row.
    // The offsets see to that: grow ends at 78 * 2 / 3 + 8 = 60, and mirror gets down to 60 - 58 =
    // 2.
    const Map maps[] = {
        {"grow 2:3", [](int32_t i) { return i * 2 / 3 + 8; }},
        {"double", [](int32_t i) { return i / 2 + 21; }},
        {"same", [](int32_t i) { return std::min(i, 60); }},
        {"seven to eight", [](int32_t i) { return std::max(i * 7 / 8 - 8, 0); }},
        {"mirror", [](int32_t i) { return 60 - i * 3 / 4; }},
        {"shrink", [](int32_t i) { return (i * 3 / 2) % 61; }},
        {"scattered", [](int32_t i) { return static_cast<int32_t>((i * 37 + 11) % 61); }},
    };
    for (auto unit : UnitsHere()) {
        for (const Map& m : maps) {
            // 79 entries are enough for the longest run from the last offset, 8 + 70 = 78.
            std::vector<int32_t> column(79);
            for (int32_t i = 0; i < 79; ++i)
                column[static_cast<std::size_t>(i)] = m.column(i);
            for (std::size_t n = 0; n <= 70; ++n) {
                for (std::size_t from = 0; from < 9; ++from) {
                    // One extra pixel on each side holds a 7 and must still hold it afterwards.
                    // The run itself starts at index 1.
                    std::vector<Pixel> mine(n + 2, 7u), theirs(n + 2, 7u);
                    gdi::raster::GatherPixels(mine.data() + 1, row.data(), rowLength, column.data() + from, n,
                                              unit);
                    for (std::size_t i = 0; i < n; ++i)
                        theirs[1 + i] = row[static_cast<std::size_t>(column[from + i])];
                    ASSERT_EQ(mine, theirs) << "unit " << static_cast<int>(unit) << " " << m.name << " n "
                                            << n << " from " << from;
                }
            }
        }
    }
}

// Runs of every length up to a few vector widths from every offset, against
// the plain loops: indices through a table, and channels added to their sums
// (sums near 2^32 included, and nothing beside the run touched).
TEST(RowKernels, MapAndSumMatchThePlainLoopsOnEveryUnit) {
    std::mt19937 rng(17);
    std::vector<Pixel> table(256), row(90);
    std::vector<uint8_t> index(90);
    for (Pixel& p : table)
        p = rng();
    for (Pixel& p : row)
        p = rng();
    for (uint8_t& i : index)
        i = static_cast<uint8_t>(rng());
    for (auto unit : UnitsHere()) {
        for (std::size_t n = 0; n <= 70; ++n) {
            for (std::size_t from = 0; from < 9; ++from) {
                // As in the gather test, the outer two pixels guard against stores beside the run.
                std::vector<Pixel> mine(n + 2, 7u), theirs(n + 2, 7u);
                gdi::raster::MapIndices(mine.data() + 1, index.data() + from, table.data(), n, unit);
                for (std::size_t i = 0; i < n; ++i)
                    theirs[1 + i] = table[index[from + i]];
                ASSERT_EQ(mine, theirs)
                    << "map: unit " << static_cast<int>(unit) << " n " << n << " from " << from;
                // Four sums per pixel, with four more on each side as guards.
                std::vector<uint32_t> sums(4 * n + 8), plain(4 * n + 8);
                // 0xFFFFFF00 plus the largest channel value 255 is 0xFFFFFFFF, which just fits.
                // Signed or narrower arithmetic would go wrong there. Every third sum starts like
                // this, and with four channels to a pixel the high value moves through all of
                // them.
                for (std::size_t i = 0; i < sums.size(); ++i)
                    sums[i] = plain[i] = i % 3 == 0 ? 0xFFFFFF00u : static_cast<uint32_t>(rng() >> 8);
                gdi::raster::SumChannels(sums.data() + 4, row.data() + from, n, unit);
                // The reference: sum c of a pixel takes byte c, counted from the lowest.
                for (std::size_t i = 0; i < n; ++i)
                    for (std::size_t c = 0; c < 4; ++c)
                        plain[4 + 4 * i + c] += (row[from + i] >> (8 * c)) & 0xFF;
                ASSERT_EQ(sums, plain)
                    << "sum: unit " << static_cast<int>(unit) << " n " << n << " from " << from;
            }
        }
    }
}

// Random premultiplied pixels, and colours above alpha, against the one-pixel blend.
TEST(RowKernels, BlendMatchesTheOnePixelFormulaOnEveryUnit) {
    std::mt19937 rng(9);
    std::vector<Pixel> src(203), dst(203);
    for (std::size_t i = 0; i < src.size(); ++i) {
        // Raw random words, so many colours exceed their alpha. Every fifth source pixel is made
        // opaque and every seventh clear; where both apply, as at 0 and 35, the later step wins
        // and the pixel is clear but keeps its colour.
        src[i] = rng();
        dst[i] = rng();
        if (i % 5 == 0)
            src[i] |= 0xFF000000u;
        if (i % 7 == 0)
            src[i] &= 0x00FFFFFFu;
    }
    for (auto unit : UnitsHere()) {
        // Source and target are shifted together. The runs are 203, 202 and 200 pixels long and
        // leave 3, 2 and 0 over after groups of eight.
        for (std::size_t offset : {0, 1, 3}) {
            std::vector<Pixel> mine = dst;
            const std::size_t n = src.size() - offset;
            gdi::raster::BlendPixels(mine.data() + offset, src.data() + offset, n, unit);
            for (std::size_t i = offset; i < src.size(); ++i) {
                // The expected value is worked out from dst, which stays unchanged, since mine has
                // already been blended.
                ASSERT_EQ(mine[i], gdi::raster::Over(src[i], dst[i]))
                    << "unit " << static_cast<int>(unit) << " pixel " << i;
            }
        }
    }
}

} // namespace
