// Adapters between the image object and the readers and writers of the
// codecs and formats folders.
//
// The PNG reader fills an IPngTarget and the other readers and writers work
// on plain FormatImage buffers; this module lays an IPngTarget over an image
// object (with GDI+ offered as the first decoder while the object has it
// enabled), copies pixels between FormatImage buffers and image objects, and
// gives the formats what they ask of the picture loader, the PNG reader, and
// bitmap and icon handles, over the control container's picture objects and
// the platform's GDI.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "imaging/GdiPlusCodec.h"
#include "imaging/cPixImageEx.h"
#include "imaging/codecs/PngTarget.h"
#include "imaging/formats/FormatImage.h"
#include "imaging/formats/PictureSource.h"
#include "imaging/formats/cGIFparser.h"
#include "imaging/formats/cICOparser.h"
#include "platform/container/Picture.h"
#include "platform/gdi/SelectedObject.h"

namespace pixmora {

// The PNG reader's target over an image object. The picture service is the
// GDI+ bridge's loader (on a bridge made for the call, with the image's
// gdiToken) while the image has GDI+ enabled.
class ImagePngTarget final : public codecs::IPngTarget {
public:
    explicit ImagePngTarget(cPixImageEx& image) : image_(image) {}
    bool InitializeDIB(int32_t Width, int32_t Height) override { return image_.InitializeDIB(Width, Height); }
    void DestroyDIB() override { image_.DestroyDIB(); }
    uint8_t* TopRow(int32_t y) override { return image_.Surface().TopRow(y); }
    void SetAlpha(codecs::AlphaTypeEnum Alpha) override {
        image_.SetAlpha(static_cast<AlphaTypeEnum>(Alpha));
    }
    void SetImageTypePNG() override { image_.SetImageType(eImageFormat::imgPNG); }
    bool LoadWithPictureService(std::span<const uint8_t> Bytes, int32_t GlobalToken) override;
    bool LoadFileWithPictureService(const std::u16string& FileName, int32_t GlobalToken) override;

private:
    cPixImageEx& image_;
};

// The PNG reader's target over a FormatImage (PNG images inside icon files).
class FormatPngTarget final : public codecs::IPngTarget {
public:
    explicit FormatPngTarget(formats::FormatImage& image) : image_(image) {}
    bool InitializeDIB(int32_t Width, int32_t Height) override { return image_.InitializeDIB(Width, Height); }
    void DestroyDIB() override { image_.DestroyDIB(); }
    uint8_t* TopRow(int32_t y) override { return image_.TopRow(y); }
    void SetAlpha(codecs::AlphaTypeEnum Alpha) override {
        image_.SetAlpha(static_cast<formats::AlphaTypeEnum>(Alpha));
    }
    void SetImageTypePNG() override { image_.SetImageType(formats::eImageFormat::imgPNG); }

private:
    formats::FormatImage& image_;
};

// The image's pixels, alpha class and type into a buffer; false without an
// image or when the buffer cannot hold it.
bool ToFormatImage(const cPixImageEx& image, formats::FormatImage& out);
// The buffer becomes the image (emptied first); false when the buffer holds
// no pixels or the DIB cannot be made.
bool FromFormatImage(const formats::FormatImage& in, cPixImageEx& image);

// A picture object as the formats see it.
class PictureSourceOver final : public formats::IPictureSource {
public:
    explicit PictureSourceOver(container::StdPicture picture) : picture_(std::move(picture)) {}
    formats::PictureKind Type() const override;
    int32_t HimetricWidth() const override { return picture_ ? picture_->Width() : 0; }
    int32_t HimetricHeight() const override { return picture_ ? picture_->Height() : 0; }
    void Render(formats::FormatImage& target) const override;

private:
    container::StdPicture picture_;
};

// The control container's picture loader.
class ContainerPictureLoader final : public formats::IPictureLoader {
public:
    std::unique_ptr<formats::IPictureSource> BytesToPicture(std::span<const uint8_t> bytes) override;
};

// The picture loader's GIF decoder for one-frame GIFs.
class ContainerGifLoader final : public formats::IGifPictureLoader {
public:
    bool LoadPicture(std::span<const uint8_t> gif, formats::GifFramePicture& picture) override;
};

// The PNG reader for PNG images inside icon files (its own decoder).
class IconPngReader final : public formats::IIconPngReader {
public:
    bool LoadStream(std::span<const uint8_t> bytes, formats::FormatImage& image, int32_t start,
                    int32_t length, int32_t gdiToken) override;
};

// A bitmap handle of the platform's GDI; the caller keeps the handle.
class BitmapHandleSource final : public formats::IBitmapSource {
public:
    explicit BitmapHandleSource(HBITMAP bitmap) : bitmap_(bitmap) {}
    bool Describe(int32_t& width, int32_t& height, int32_t& bitsPerPixel) const override;
    bool Copy32(formats::FormatImage& target) const override;
    void Draw(formats::FormatImage& target) const override;

private:
    HBITMAP bitmap_;
};

// An icon or cursor handle of the platform's GDI; the caller keeps the
// handle. The bitmaps the icon query makes are deleted when the source ends.
class IconHandleSource final : public formats::IIconHandle {
public:
    explicit IconHandleSource(HICON icon);
    ~IconHandleSource() override;
    IconHandleSource(const IconHandleSource&) = delete;
    IconHandleSource& operator=(const IconHandleSource&) = delete;

    bool GetIconInfo(bool& isIcon, bool& hasColorBitmap) const override;
    bool ColorSize(int32_t& width, int32_t& height) const override;
    bool ReadColor32(formats::FormatImage& target) const override;
    bool MaskSize(int32_t& width, int32_t& height) const override;
    bool ReadMask(std::vector<uint8_t>& rows) const override;
    void DrawIcon(formats::FormatImage& target) const override;

private:
    HICON icon_;
    bool valid_ = false;
    ICONINFO info_{};
};

// A memory DC drawing into a FormatImage's pixels for as long as it lives.
class FormatImageDC {
public:
    explicit FormatImageDC(formats::FormatImage& target);
    ~FormatImageDC();
    FormatImageDC(const FormatImageDC&) = delete;
    FormatImageDC& operator=(const FormatImageDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_{};
    std::optional<gdi::SelectedObject> bitmap_; // the bitmap over the buffer's pixels
};

} // namespace pixmora
