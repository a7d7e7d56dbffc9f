// The image object's saving members: the choice and order of the writers
// (GDI+ or the library's own), the overwrite question of the file members,
// and the PNG properties that the own PNG writer puts into the file.
//
// Every writer encodes into memory; a file member then writes the complete
// result through a temporary file beside the target that replaces it in one
// step. So an existing file is never deleted before a writer has succeeded,
// and a writer that fails leaves it as it was.
#include <exception>
#include <utility>

#include "imaging/FormatAdapters.h"
#include "imaging/cPixImageEx.h"
#include "imaging/formats/cBMPparser.h"
#include "imaging/formats/cGIFparser.h"
#include "imaging/formats/cJPGWriter.h"
#include "imaging/formats/cTGAparser.h"
#include "platform/base/Files.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/controls/UiService.h"

namespace pixmora {

namespace {

void Replace(ByteArray& out, std::vector<uint8_t>&& bytes) {
    out.dims = {static_cast<int32_t>(bytes.size())};
    out.data = std::move(bytes);
}

// The encoded bytes into the file, replacing it only when complete.
bool WriteEncoded(std::u16string_view fileName, const ByteArray& bytes) {
    if (bytes.data.empty())
        return false;
    return formats::WriteWholeFile(std::u16string(fileName), bytes.data);
}

// A stream save through one of the library's own writers: the image as a
// format buffer, `write` fills the bytes. Without a picture, on a failure, an
// exception or no bytes the stream is left empty and the result is false.
template <typename Write>
bool SaveThroughWriter(const cPixImageEx& image, ByteArray& outStream, Write write) {
    try {
        formats::FormatImage picture;
        std::vector<uint8_t> bytes;
        if (image.Handle() && ToFormatImage(image, picture) && write(picture, bytes) && !bytes.empty()) {
            Replace(outStream, std::move(bytes));
            return true;
        }
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
    outStream.Erase();
    return false;
}

} // namespace

bool cPixImageEx::ConfirmOverwrite(std::u16string_view fileName, bool PromptOverwrite) const {
    try {
        if (fileName.empty() || !handle_)
            return false;
        if (!base::FileExists(base::ToPath(fileName)))
            return true;
        // Only Yes replaces the file: a box that could not be shown keeps it.
        if (PromptOverwrite && MessageBoxW(HWND{}, u"Overwrite existing file?", u"Overwrite Confirmation",
                                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return false;
        // The existing file stays until a writer has produced the new one.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool cPixImageEx::SavePNG(ByteArray& outStream) {
    auto withGdiplus = [&] {
        if (!isGDIplusEnabled())
            return false;
        std::unique_ptr<cGDIPlus> owned;
        IGdiPlusCodec* codec = CodecOf(Bridge(owned));
        ByteArray png;
        if (!codec || !codec->SaveToPNG(u"", png, *this, gdiToken_) || png.data.empty())
            return false;
        Replace(outStream, std::move(png.data));
        return true;
    };
    auto withOwnWriter = [&] {
        cPNGwriter fresh;
        cPNGwriter& writer = pngProperties_ ? *pngProperties_ : fresh;
        codecs::PngSourceImage source;
        source.Pixels = bits_;
        source.Width = width_;
        source.Height = height_;
        source.Alpha = static_cast<codecs::AlphaTypeEnum>(alpha_);
        source.Order = codecs::RowOrder::BottomUp;
        std::vector<uint8_t> png;
        if (!writer.SaveAsPNG(source, u"", png) || png.empty())
            return false;
        Replace(outStream, std::move(png));
        return true;
    };
    // With properties the own writer comes first, so that they are written.
    if (pngProperties_)
        return withOwnWriter() || withGdiplus();
    return withGdiplus() || withOwnWriter();
}

// --- file members ---------------------------------------------------------------

bool cPixImageEx::SaveToFile_Bitmap(std::u16string_view FileName, bool KeepPreMultipliedPixels,
                                    int32_t TransparentFillColor, bool PromptOverwrite) {
    if (!ConfirmOverwrite(FileName, PromptOverwrite))
        return false;
    ByteArray bytes;
    return SaveToStream_Bitmap(bytes, KeepPreMultipliedPixels, TransparentFillColor) &&
           WriteEncoded(FileName, bytes);
}

bool cPixImageEx::SaveToFile_PNG(std::u16string_view FileName, bool PromptOverwrite) {
    if (!ConfirmOverwrite(FileName, PromptOverwrite))
        return false;
    ByteArray bytes;
    return SavePNG(bytes) && WriteEncoded(FileName, bytes);
}

bool cPixImageEx::SaveToFile_JPG(std::u16string_view FileName, int32_t Quality, int32_t TransparentFillColor,
                                 bool PromptOverwrite) {
    if (!ConfirmOverwrite(FileName, PromptOverwrite))
        return false;
    ByteArray bytes;
    return EncodeJPG(bytes, Quality, TransparentFillColor) && WriteEncoded(FileName, bytes);
}

bool cPixImageEx::SaveToFile_GIF(std::u16string_view FileName, bool UseAdaptivePalette,
                                 uint8_t OpaquenessTolerance, bool PromptOverwrite) {
    if (!ConfirmOverwrite(FileName, PromptOverwrite))
        return false;
    ByteArray bytes;
    return SaveToStream_GIF(bytes, UseAdaptivePalette, OpaquenessTolerance) && WriteEncoded(FileName, bytes);
}

bool cPixImageEx::SaveToFile_TGA(std::u16string_view FileName, bool Compress, bool ReduceBitDepth,
                                 bool AllowPreMultipliedPixels, bool PromptOverwrite) {
    if (!ConfirmOverwrite(FileName, PromptOverwrite))
        return false;
    ByteArray bytes;
    return SaveToStream_TGA(bytes, Compress, ReduceBitDepth, AllowPreMultipliedPixels) &&
           WriteEncoded(FileName, bytes);
}

// --- stream members ---------------------------------------------------------------

bool cPixImageEx::SaveToStream_Bitmap(ByteArray& outStream, bool KeepPreMultipliedPixels,
                                      int32_t TransparentFillColor) {
    return SaveThroughWriter(*this, outStream,
                             [&](formats::FormatImage& picture, std::vector<uint8_t>& bytes) {
                                 return formats::cBMPparser{}.SaveAsBMP(
                                     picture, u"", bytes, KeepPreMultipliedPixels, TransparentFillColor);
                             });
}

bool cPixImageEx::SaveToStream_PNG(ByteArray& outStream) {
    try {
        if (handle_ && SavePNG(outStream))
            return true;
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
    outStream.Erase();
    return false;
}

bool cPixImageEx::SaveToStream_JPG(ByteArray& outStream, int32_t Quality,
                                   std::optional<int32_t> TransparentFillColor) {
    const int32_t fill = TransparentFillColor && variant_->jpegStreamTakesFillColor
                             ? *TransparentFillColor
                             : variant_->jpegStreamFillColor;
    return EncodeJPG(outStream, Quality, fill);
}

bool cPixImageEx::EncodeJPG(ByteArray& outStream, int32_t Quality, int32_t fill) {
    try {
        if (!handle_) {
            outStream.Erase();
            return false;
        }
        if (isGDIplusEnabled()) {
            std::unique_ptr<cGDIPlus> owned;
            ByteArray jpeg;
            if (IGdiPlusCodec* codec = CodecOf(Bridge(owned));
                codec && codec->SaveToJPG(u"", jpeg, *this, Quality, fill, gdiToken_) && !jpeg.data.empty()) {
                Replace(outStream, std::move(jpeg.data));
                return true;
            }
        }
        // Without GDI+ the library's own encoder, with the same values.
        formats::FormatImage picture;
        std::vector<uint8_t> bytes;
        formats::cJPGWriter encoder;
        if (ToFormatImage(*this, picture) && encoder.SaveJPG(u"", bytes, picture, Quality, fill) &&
            !bytes.empty()) {
            Replace(outStream, std::move(bytes));
            return true;
        }
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
    outStream.Erase();
    return false;
}

bool cPixImageEx::SaveToStream_GIF(ByteArray& outStream, bool UseAdaptivePalette, uint8_t OpaquenessTolerance,
                                   bool /*PromptOverwrite*/) {
    return SaveThroughWriter(*this, outStream,
                             [&](formats::FormatImage& picture, std::vector<uint8_t>& bytes) {
                                 return formats::cGIFparser{}.SaveAsGIF(
                                     picture, u"", bytes, UseAdaptivePalette, OpaquenessTolerance);
                             });
}

bool cPixImageEx::SaveToStream_TGA(ByteArray& outStream, bool Compress, bool ReduceBitDepth,
                                   bool AllowPreMultipliedPixels, bool /*PromptOverwrite*/) {
    return SaveThroughWriter(*this, outStream,
                             [&](formats::FormatImage& picture, std::vector<uint8_t>& bytes) {
                                 return formats::cTGAparser{}.SaveTGA(
                                     u"", bytes, picture, AllowPreMultipliedPixels, Compress, ReduceBitDepth);
                             });
}

// --- PNG properties ---------------------------------------------------------------

bool cPixImageEx::PngPropertySet(ePngProperties PropertyID,
                                 const std::optional<codecs::PngValue>& PropertyValue,
                                 const std::u16string& Caption_Misc) {
    if (PropertyID == pngProp_ClearProps) {
        pngProperties_.reset();
        return true;
    }
    if (!PropertyValue)
        return pngProperties_ && pngProperties_->RemoveProperty(PropertyID, Caption_Misc);
    if (!pngProperties_)
        pngProperties_ = std::make_unique<cPNGwriter>();
    return pngProperties_->SetProperty(PropertyID, *PropertyValue, Caption_Misc);
}

codecs::PngValue cPixImageEx::PngPropertyGet(ePngProperties PropertyID,
                                             const std::u16string& Caption_Misc) const {
    if (pngProperties_)
        return pngProperties_->GetProperty(PropertyID, Caption_Misc);
    if (PropertyID == pngProp_DefaultBkgColor)
        return int32_t{-1};
    if (PropertyID == pngProp_DateTimeModified)
        return codecs::PngDate{0};
    return std::u16string{};
}

} // namespace pixmora
