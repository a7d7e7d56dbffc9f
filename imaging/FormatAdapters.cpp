/*
 * Moves pictures between image objects, plain FormatImage buffers, GDI handles and the container's
 * picture objects, so that the format readers need only buffers and small interfaces. Pixels are
 * copied top row first as 32-bit values, or drawn through a temporary memory DC laid over a
 * buffer. The handle and picture sources write only into a target that already has its DIB and
 * leave any other target alone. The two container loaders turn decoding exceptions into a recorded
 * refusal and an empty result.
 */
#include "imaging/FormatAdapters.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/codecs/cPNGparser.h"
#include "platform/container/Checked.h"
#include "platform/container/PictureDecoders.h"
#include "platform/gdi/DeviceContext.h"

namespace pixmora {

IGdiPlusCodec::~IGdiPlusCodec() = default;

// The cast goes sideways between two bases of one object, so it has to be dynamic. The result owns
// nothing and dies with the bridge; callers hold the bridge until the codec call has returned.
IGdiPlusCodec* CodecOf(cGDIPlus* bridge) {
    return dynamic_cast<IGdiPlusCodec*>(bridge);
}

// --- the PNG reader's target -------------------------------------------------

bool ImagePngTarget::LoadWithPictureService(std::span<const uint8_t> Bytes, int32_t /*GlobalToken*/) {
    if (!image_.isGDIplusEnabled())
        return false;
    // A bridge of its own: loading replaces the DIB, which releases a held one.
    std::unique_ptr<cGDIPlus> bridge = NewGDIPlus();
    IGdiPlusCodec* codec = CodecOf(bridge.get());
    // The token as the image holds it (the reader's copy is narrower).
    return codec && codec->LoadImage(u"", Bytes, image_, image_.gdiToken());
}

// The codec chooses its source by whether the name is empty, so here the span is left empty, the
// reverse of the call above.
bool ImagePngTarget::LoadFileWithPictureService(const std::u16string& FileName, int32_t /*GlobalToken*/) {
    if (!image_.isGDIplusEnabled())
        return false;
    std::unique_ptr<cGDIPlus> bridge = NewGDIPlus();
    IGdiPlusCodec* codec = CodecOf(bridge.get());
    return codec && codec->LoadImage(FileName, {}, image_, image_.gdiToken());
}

// --- pixels between buffers and image objects ----------------------------------

bool ToFormatImage(const cPixImageEx& image, formats::FormatImage& out) {
    // Emptied before the checks, so a failed copy never leaves the buffer's earlier pixels to be
    // taken for the new ones.
    out.DestroyDIB();
    if (!image.Handle() || !out.InitializeDIB(image.Width(), image.Height()))
        return false;
    const PixelSurface s = image.Surface();
    // Copying by TopRow on both sides makes the storage order of either side irrelevant. A width
    // of 100 gives 400 bytes a row.
    const std::size_t row = static_cast<std::size_t>(s.width) * 4;
    for (int32_t y = 0; y < s.height; ++y)
        std::memcpy(out.TopRow(y), s.TopRow(y), row);
    out.SetAlpha(image.Alpha());
    out.SetImageType(image.ImageType());
    return true;
}

bool FromFormatImage(const formats::FormatImage& in, cPixImageEx& image) {
    // The old picture is gone even when the buffer turns out to hold no pixels.
    image.DestroyDIB();
    if (!in.HasDIB() || !image.InitializeDIB(in.Width(), in.Height()))
        return false;
    const PixelSurface s = image.Surface();
    const std::size_t row = static_cast<std::size_t>(s.width) * 4;
    for (int32_t y = 0; y < s.height; ++y)
        std::memcpy(s.TopRow(y), in.TopRow(y), row);
    image.SetAlpha(in.Alpha());
    image.SetImageType(in.ImageType());
    return true;
}

// --- drawing into a buffer ------------------------------------------------------------

FormatImageDC::FormatImageDC(formats::FormatImage& target) {
    if (!target.HasDIB())
        return;
    // The bitmap uses the buffer's own memory, so drawing lands there directly. The target must
    // keep its DIB for as long as this object lives.
    HBITMAP bitmap = gdi::CreateBitmapOverPixels(target.Pixels().data(), target.Width(), target.Height(),
                                                 target.Width() * 4, gdi::RowOrder::TopDown);
    if (!bitmap)
        return;
    dc_ = CreateCompatibleDC(HDC{});
    if (dc_)
        bitmap_.emplace(dc_, bitmap);
    else
        DeleteObject(bitmap);
}

FormatImageDC::~FormatImageDC() {
    // The selection has to end while the DC still exists. Left to member destruction, it would end
    // only after this body, when DeleteDC has already run.
    bitmap_.reset();
    if (dc_)
        DeleteDC(dc_);
}

namespace {

// Copies a bitmap's pixels (any depth) into the buffer from its top-left
// corner, as premultiplied 32-bit pixels.
void CopyBitmapPixels(const gdi::Bitmap& source, formats::FormatImage& target) {
    // Nothing is scaled. A 48x48 source gives a 32x32 target its top-left part, and a larger
    // target keeps its remaining pixels as they were.
    const int32_t w = std::min(source.Width(), target.Width());
    const int32_t h = std::min(source.Height(), target.Height());
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* dst = target.TopRow(y);
        // Rows of 32 bits are copied whole, alpha byte included; other depths are converted one
        // pixel at a time.
        if (source.BitsPerPixel() == 32) {
            std::memcpy(dst, source.Row(y), static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (int32_t x = 0; x < w; ++x) {
            const gdi::Pixel p = source.GetPixel(x, y);
            std::memcpy(dst + static_cast<std::size_t>(x) * 4, &p, 4);
        }
    }
}

} // namespace

// --- picture objects and the picture loader ------------------------------------------

formats::PictureKind PictureSourceOver::Type() const {
    if (!picture_)
        return formats::PictureKind::None;
    // The number is carried over unchanged, so both enumerations must keep the same values.
    return static_cast<formats::PictureKind>(picture_->Type());
}

void PictureSourceOver::Render(formats::FormatImage& target) const {
    if (!picture_)
        return;
    FormatImageDC dc(target);
    if (!dc.dc())
        return;
    // The source rectangle is in HIMETRIC units with y pointing up. Starting at Height() and
    // running by its negative puts the picture's top on row 0: for a height of 2540 the source
    // goes from 2540 down to 0. The picture is stretched to fill the target.
    picture_->Render(dc.dc(), 0, 0, target.Width(), target.Height(), 0, picture_->Height(), picture_->Width(),
                     -picture_->Height());
}

std::unique_ptr<formats::IPictureSource>
ContainerPictureLoader::BytesToPicture(std::span<const uint8_t> bytes) {
    // Cleared first, so a refusal seen after this call cannot stem from an earlier one.
    ClearRefusal();
    try {
        container::StdPicture picture = container::LoadPictureFromBytes(bytes);
        if (!picture || picture->Type() == container::vbPicTypeNone) {
            Refused(base::Refusal::NotThisFormat);
            return nullptr;
        }
        return std::make_unique<PictureSourceOver>(std::move(picture));
    } catch (const container::InvalidPicture& e) {
        // InvalidPicture brings its own reason, any other ErrorInfo counts as malformed.
        // Exceptions of other types pass through to the caller.
        Refused(e.Reason());
    } catch (const base::ErrorInfo&) {
        Refused(base::Refusal::Malformed);
    } catch (const std::bad_alloc&) {
        Refused(base::Refusal::OutOfMemory);
    }
    return nullptr;
}

bool ContainerGifLoader::LoadPicture(std::span<const uint8_t> gif, formats::GifFramePicture& picture) {
    ClearRefusal();
    try {
        container::DecodedGif decoded = container::DecodeGif(gif);
        const gdi::Bitmap* b = decoded.bitmap.get();
        // The palette indices themselves are handed on, so only an 8-bit bitmap will do. This
        // false comes without a recorded refusal, unlike those from the handlers below.
        if (!b || b->BitsPerPixel() != 8)
            return false;
        const int32_t w = b->Width();
        const int32_t h = b->Height();
        // Index rows are padded to 4 bytes, drawn rows are not. For 5x3 pixels, Bits takes 8 * 3 =
        // 24 bytes and Rendered 5 * 3 * 4 = 60.
        const auto rowBytes = static_cast<std::size_t>(base::DibStride(w, 8));
        picture.Width = w;
        picture.Height = h;
        picture.BitsPerPixel = 8;
        picture.Bits.assign(rowBytes * static_cast<std::size_t>(h), 0);
        picture.Rendered.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        const std::vector<uint32_t>& table = b->ColorTable();
        for (int32_t y = 0; y < h; ++y) {
            // Index rows bottom row first; the drawing top row first.
            uint8_t* bits = picture.Bits.data() + rowBytes * static_cast<std::size_t>(h - 1 - y);
            uint8_t* drawn =
                picture.Rendered.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t index = b->GetIndex(x, y);
                bits[x] = static_cast<uint8_t>(index);
                // An index past the end of the table is drawn as opaque black instead of reading
                // beyond it.
                const uint32_t rgb = index < table.size() ? table[index] : 0;
                // The low byte goes first and alpha is always full: an entry 0x00102030 is stored
                // as 30 20 10 FF.
                drawn[x * 4] = static_cast<uint8_t>(rgb);
                drawn[x * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
                drawn[x * 4 + 2] = static_cast<uint8_t>(rgb >> 16);
                drawn[x * 4 + 3] = 255;
            }
        }
        return true;
    } catch (const container::InvalidPicture& e) {
        return Refused(e.Reason());
    } catch (const base::ErrorInfo&) {
        return Refused(base::Refusal::Malformed);
    } catch (const std::bad_alloc&) {
        return Refused(base::Refusal::OutOfMemory);
    }
}

bool IconPngReader::LoadStream(std::span<const uint8_t> bytes, formats::FormatImage& image, int32_t start,
                               int32_t length, int32_t gdiToken) {
    cPNGparser reader;
    FormatPngTarget target(image);
    return reader.LoadStream(bytes, target, start, length, gdiToken);
}

// --- bitmap and icon handles ------------------------------------------------------------

bool BitmapHandleSource::Describe(int32_t& width, int32_t& height, int32_t& bitsPerPixel) const {
    BITMAP bm{};
    // On failure the three outputs keep the caller's values.
    if (GetObject(bitmap_, static_cast<int>(sizeof bm), &bm) == 0)
        return false;
    width = bm.bmWidth;
    height = bm.bmHeight;
    bitsPerPixel = bm.bmBitsPixel;
    return true;
}

bool BitmapHandleSource::Copy32(formats::FormatImage& target) const {
    const gdi::Bitmap* b = gdi::BitmapFromHandle(bitmap_);
    // Only a 32-bit bitmap is accepted here; Draw also takes other depths and converts them.
    if (!b || b->BitsPerPixel() != 32 || !target.HasDIB())
        return false;
    CopyBitmapPixels(*b, target);
    return true;
}

void BitmapHandleSource::Draw(formats::FormatImage& target) const {
    if (const gdi::Bitmap* b = gdi::BitmapFromHandle(bitmap_); b && target.HasDIB())
        CopyBitmapPixels(*b, target);
}

IconHandleSource::IconHandleSource(HICON icon) : icon_(icon) {
    // When the query is not made or fails, info_ keeps its zeroed handles, so the destructor has
    // nothing to delete.
    valid_ = icon && ::GetIconInfo(icon, &info_) != 0;
}

// GetIconInfo hands out new bitmaps that belong to the caller. Copying is disabled in the class
// because two owners would delete them twice.
IconHandleSource::~IconHandleSource() {
    if (info_.hbmColor)
        DeleteObject(info_.hbmColor);
    if (info_.hbmMask)
        DeleteObject(info_.hbmMask);
}

bool IconHandleSource::GetIconInfo(bool& isIcon, bool& hasColorBitmap) const {
    if (!valid_)
        return false;
    isIcon = info_.fIcon != 0;
    hasColorBitmap = static_cast<bool>(info_.hbmColor);
    return true;
}

bool IconHandleSource::ColorSize(int32_t& width, int32_t& height) const {
    const gdi::Bitmap* b = valid_ ? gdi::BitmapFromHandle(info_.hbmColor) : nullptr;
    if (!b)
        return false;
    width = b->Width();
    height = b->Height();
    return true;
}

bool IconHandleSource::ReadColor32(formats::FormatImage& target) const {
    const gdi::Bitmap* b = valid_ ? gdi::BitmapFromHandle(info_.hbmColor) : nullptr;
    if (!b || !target.HasDIB())
        return false;
    CopyBitmapPixels(*b, target);
    return true;
}

// For an icon without a color bitmap, GDI stacks the AND and XOR masks in one bitmap, so the
// height given here is then twice the icon's.
bool IconHandleSource::MaskSize(int32_t& width, int32_t& height) const {
    const gdi::Bitmap* b = valid_ ? gdi::BitmapFromHandle(info_.hbmMask) : nullptr;
    if (!b)
        return false;
    width = b->Width();
    height = b->Height();
    return true;
}

bool IconHandleSource::ReadMask(std::vector<uint8_t>& rows) const {
    const gdi::Bitmap* b = valid_ ? gdi::BitmapFromHandle(info_.hbmMask) : nullptr;
    if (!b)
        return false;
    const int32_t w = b->Width();
    const int32_t h = b->Height();
    // Rows follow the 1-bit DIB layout, padded to 4 bytes: 48 pixels need 6 bytes and take 8.
    const auto rowBytes = static_cast<std::size_t>(base::DibStride(w, 1));
    rows.assign(rowBytes * static_cast<std::size_t>(h), 0);
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* row = rows.data() + rowBytes * static_cast<std::size_t>(r);
        // Rows go out bottom first: r = 0 reads the bitmap's last row.
        const int32_t y = h - 1 - r;
        for (int32_t x = 0; x < w; ++x) {
            // In a deeper mask any color other than black counts as set; the top byte is ignored.
            const bool set =
                b->BitsPerPixel() == 1 ? b->GetIndex(x, y) != 0 : (b->GetPixel(x, y) & 0xFFFFFFu) != 0;
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
            if (set)
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return true;
}

void IconHandleSource::DrawIcon(formats::FormatImage& target) const {
    FormatImageDC dc(target);
    if (dc.dc())
        DrawIconEx(dc.dc(), 0, 0, icon_, target.Width(), target.Height(), 0, HBRUSH{}, DI_NORMAL);
}

} // namespace pixmora
