#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/container/Checked.h"
#include "platform/container/PictureDecoders.h"

// After the platform headers: libjpeg defines TRUE and FALSE as macros.
#include <jerror.h>
#include <jpeglib.h>

namespace container {

namespace {

// Progressive files with more scans than this are refused (a file can make
// the decoder loop over thousands of empty scans).
constexpr int MaxScans = 1000;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

struct Progress {
    jpeg_progress_mgr base;
};

extern "C" void OnError(j_common_ptr cinfo) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

extern "C" void OnMessage(j_common_ptr cinfo, int level) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Warnings are level -1; a file that ends early is refused, other warnings pass.
    if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

extern "C" void OnProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > MaxScans)
            OnError(cinfo);
    }
}

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Progress progress;
};

// The two steps run under setjmp and hold no object with a destructor, so a
// longjmp out of libjpeg skips nothing.
bool ReadHeader(Decoder* d, const uint8_t* data, std::size_t size) {
    if (setjmp(d->err.jump))
        return false;
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.progress = &d->progress.base;
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    J_COLOR_SPACE in = d->cinfo.jpeg_color_space;
    d->cinfo.out_color_space = (in == JCS_CMYK || in == JCS_YCCK) ? JCS_CMYK : JCS_EXT_BGR;
    return true;
}

bool ReadRows(Decoder* d, gdi::Bitmap* out, uint8_t* cmykRow) {
    if (setjmp(d->err.jump))
        return false;
    jpeg_start_decompress(&d->cinfo);
    if (static_cast<int32_t>(d->cinfo.output_width) != out->Width() ||
        static_cast<int32_t>(d->cinfo.output_height) != out->Height()) {
        return false;
    }
    bool cmyk = d->cinfo.out_color_space == JCS_CMYK;
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        int32_t y = static_cast<int32_t>(d->cinfo.output_scanline);
        JSAMPROW target = cmyk ? cmykRow : out->Row(y);
        if (jpeg_read_scanlines(&d->cinfo, &target, 1) != 1)
            return false;
        if (d->err.truncated)
            return false;
        if (cmyk) {
            // Adobe files store the inks inverted (255 − ink); then each
            // channel × K / 255 is the colour. Other writers store the inks.
            const unsigned flip = d->cinfo.saw_Adobe_marker ? 0 : 255;
            uint8_t* dst = out->Row(y);
            for (int32_t x = 0; x < out->Width(); ++x) {
                const uint8_t* s = cmykRow + x * 4;
                unsigned c = s[0] ^ flip, m = s[1] ^ flip, yel = s[2] ^ flip, k = s[3] ^ flip;
                dst[x * 3 + 0] = static_cast<uint8_t>((yel * k + 127) / 255);
                dst[x * 3 + 1] = static_cast<uint8_t>((m * k + 127) / 255);
                dst[x * 3 + 2] = static_cast<uint8_t>((c * k + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(&d->cinfo);
    return !d->err.truncated;
}

} // namespace

std::unique_ptr<gdi::Bitmap> DecodeJpeg(std::span<const uint8_t> bytes, const LoaderLimits& limits) {
    Require(bytes.size() <= limits.maxInputBytes && bytes.size() >= 4);
    Decoder d{};
    d.cinfo.err = jpeg_std_error(&d.err.base);
    d.err.base.error_exit = OnError;
    d.err.base.emit_message = OnMessage;
    d.err.truncated = false;
    d.progress.base.progress_monitor = OnProgress;

    struct Cleanup {
        jpeg_decompress_struct* c;
        ~Cleanup() { jpeg_destroy_decompress(c); }
    } cleanup{&d.cinfo};

    bool ok = ReadHeader(&d, bytes.data(), bytes.size());
    Require(ok);
    detail::CheckCompressedSize(d.cinfo.image_width, d.cinfo.image_height, bytes.size(), limits);
    std::unique_ptr<gdi::Bitmap> out =
        gdi::Bitmap::Create(static_cast<int32_t>(d.cinfo.image_width),
                            static_cast<int32_t>(d.cinfo.image_height), 24, gdi::RowOrder::BottomUp);
    Require(out != nullptr, base::Refusal::OutOfMemory);
    std::vector<uint8_t> cmykRow(static_cast<std::size_t>(out->Width()) * 4);
    ok = ReadRows(&d, out.get(), cmykRow.data());
    Require(ok);
    return out;
}

} // namespace container
