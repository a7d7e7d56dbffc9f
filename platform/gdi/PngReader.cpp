#include "platform/gdi/PngReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace gdi {

namespace {

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    base::ByteReader& in = *static_cast<base::ByteReader*>(png_get_io_ptr(png));
    if (count > in.Remaining())
        png_error(png, "the data ends early");
    std::memcpy(out, in.Take(count).data(), count);
}

void PngSilent(png_structp, png_const_charp) {}

} // namespace

struct PngReader::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~State() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

namespace {

// The two steps run under setjmp and hold no object with a destructor, so a
// longjmp out of libpng skips nothing.
bool ReadHeaderSteps(png_structp png, png_infop info, base::ByteReader* in, png_uint_32 maxSide,
                     png_uint_32* width, png_uint_32* height, bool* alpha) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    // libpng's own bound on the sides is the caller's; the header was checked
    // against it already, before libpng allocated its row buffers.
    png_set_user_limits(png, maxSide, maxSide);
    png_set_read_fn(png, in, ReadPngBytes);
    png_read_info(png, info);
    const png_byte type = png_get_color_type(png, info);
    *alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == png_size_t{*width} * 4;
}

bool ReadRowSteps(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool IsPng(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1A\n", 8) == 0;
}

PngReader::PngReader(std::span<const uint8_t> bytes) : bytes_(bytes), in_(bytes) {}

PngReader::~PngReader() = default;

base::Refusal PngReader::ReadHeader(int64_t maxPixels, int32_t maxSide) {
    // The sides as the first chunk gives them, checked before libpng runs:
    // reading the header makes libpng allocate rows for the width given.
    // libpng takes no other first chunk, so a file whose first chunk is not
    // such a header is left to libpng to refuse.
    const base::ByteReader head(bytes_);
    if (IsPng(bytes_) && head.Has(8, 18) && head.U32BEAt(8) == 13 &&
        std::memcmp(bytes_.data() + 12, "IHDR", 4) == 0) {
        const uint32_t w = head.U32BEAt(16), h = head.U32BEAt(20);
        if (w < 1 || h < 1 || w > PNG_UINT_31_MAX || h > PNG_UINT_31_MAX)
            return base::Refusal::Malformed;
        width_ = static_cast<int32_t>(w);
        height_ = static_cast<int32_t>(h);
        if (width_ > maxSide || height_ > maxSide || int64_t{width_} * height_ > maxPixels || !FitsItsData())
            return base::Refusal::TooLarge;
    }
    state_ = std::make_unique<State>();
    state_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilent, PngSilent);
    if (!state_->png)
        return base::Refusal::OutOfMemory;
    state_->info = png_create_info_struct(state_->png);
    if (!state_->info)
        return base::Refusal::OutOfMemory;
    png_uint_32 width = 0, height = 0;
    // No side can be longer than the caller's side or pixel limit.
    const int64_t side = std::clamp<int64_t>(std::min<int64_t>(maxSide, maxPixels), 1, PNG_UINT_31_MAX);
    if (!ReadHeaderSteps(state_->png, state_->info, &in_, static_cast<png_uint_32>(side), &width, &height,
                         &alpha_) ||
        width < 1 || height < 1 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) {
        width_ = height_ = 0;
        return base::Refusal::Malformed;
    }
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    return base::Refusal::None;
}

bool PngReader::FitsItsData() const {
    // The fewest bytes of decompressed rows the header asks for: the pixels'
    // bits without filter bytes, so an interlaced file asks at least this.
    static constexpr int Channels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (width_ < 1 || bytes_.size() < 26)
        return false;
    const base::ByteReader in(bytes_);
    const uint8_t depth = in.U8At(24), type = in.U8At(25);
    const uint64_t bits = uint64_t{depth} * (type < 7 ? Channels[type] : 1);
    const uint64_t limit = base::DeflateLimit(bytes_.size());
    if (bits == 0 || limit > UINT64_MAX / 8)
        return true;
    // (pixels × bits + 7) / 8 <= limit, without the product (each side is
    // below 2^31, so the pixels fit 64 bits).
    const uint64_t pixels = uint64_t(static_cast<uint32_t>(width_)) * static_cast<uint32_t>(height_);
    return pixels <= limit * 8 / bits;
}

bool PngReader::ReadRows(std::span<uint8_t* const> rows) {
    if (!state_ || !state_->info || width_ < 1 || rows.size() != static_cast<std::size_t>(height_))
        return false;
    return ReadRowSteps(state_->png, const_cast<png_bytep*>(rows.data()));
}

base::Refusal DecodePng(std::span<const uint8_t> bytes, base::PixelBuffer& out, int64_t maxPixels) {
    out.Release();
    if (!IsPng(bytes))
        return base::Refusal::NotThisFormat;
    PngReader png(bytes);
    if (base::Refusal why = png.ReadHeader(maxPixels); why != base::Refusal::None)
        return why;
    if (!out.Allocate(png.Width(), png.Height(), maxPixels))
        return base::Refusal::OutOfMemory;
    std::vector<uint8_t*> rows(static_cast<std::size_t>(png.Height()));
    for (int32_t y = 0; y < png.Height(); ++y)
        rows[static_cast<std::size_t>(y)] = out.TopRow(y);
    if (!png.ReadRows(rows)) {
        out.Release();
        return base::Refusal::Malformed;
    }
    return base::Refusal::None;
}

} // namespace gdi
