// The image object: one raster image as a 32-bit DIB section with
// premultiplied alpha, and optionally its own memory device context.
//
// Pixel storage: a DIB section of Width × Height pixels whose rows are stored
// bottom-up (memory row r holds picture row Height − 1 − r), 4 × Width bytes a
// row without padding; pixel (x, y), y from the top, starts at byte
// (x + (Height − y − 1) × Width) × 4 from BitsPointer. Each pixel is blue,
// green, red, alpha with the colours premultiplied (c × a \ 255), so no colour
// byte exceeds its alpha and a transparent pixel is four zero bytes. Colours
// passed in and out as integers are COLORREF values (red in the low byte).
//
// No member raises an error for a missing image or bad input: reads give 0 or
// -1, the Boolean members False. The object is used by the thread that made it.
//
// An object is made for one of the libraries that carry it (Variants.h) and
// follows that copy's rules where they differ.
//
// Sections: construction and lifetime; properties; device context; GDI+
// tokens; loading; saving; pixel, block and region access; rendering;
// effects; text.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "imaging/formats/PixTypes.h"
#include "imaging/Variants.h"
#include "imaging/cGDIPlus.h"
#include "imaging/codecs/cPNGwriter.h"
#include "platform/gdi/Gdi.h"

namespace container {
class Picture;
}
namespace user {
struct DragData;
}

namespace pixmora {

// The system version the object reads at construction (platform 1 is the
// 9x family, any other the NT family).
struct SystemVersion {
    int32_t platformId = 2;
    int32_t majorVersion = 6;
    int32_t minorVersion = 1;
    int32_t servicePackMajor = 0;
};

// The layout of a pixel block read or written by GetDIBbits, SetDIBbits and
// GetAlphaMask (the mask reads as2dArray, asWordAligned and asBottomUp only).
struct DIBLayout {
    bool as2dArray = true;
    bool asBGRformat = true;
    bool as32bpp = true;
    bool asWordAligned = true;
    bool asBottomUp = true;
    bool asPreMultiplied = true;
};

// The optional arguments of Render.
struct RenderArgs {
    int32_t destX = 0;
    int32_t destY = 0;
    int32_t destWidth = 0;  // 0 = Width; negative mirrors
    int32_t destHeight = 0; // 0 = Height; negative mirrors
    int32_t SrcX = 0;
    int32_t SrcY = 0;
    int32_t srcWidth = 0;
    int32_t srcHeight = 0;
    int32_t Opacity = 100;
    bool GDIplusBlend = false;
    bool SetHalfTone = true;
    cPixImageEx* destHostDIB = nullptr;
    eGrayScaleFormulas grayScale = eGrayScaleFormulas::gsclNone;
    float LightAdjustment = 0.0f;
    float Angle = 0.0f;
    bool CenterOnDestXY = false;
};

// Edges TrimImage may cut (bit flags; 0 means all four).
enum eTrimOptions : int32_t { trimAll = 0, trimLeft = 1, trimTop = 2, trimRight = 4, trimBottom = 8 };

// The optional arguments of TileImage.
struct TileArgs {
    int32_t TileWidth = 0;  // 0 = Width; negative mirrors every tile
    int32_t TileHeight = 0; // 0 = Height; negative mirrors every tile
    int32_t ColumnGap = 0;
    int32_t RowGap = 0;
    bool StaggerRows = false;
    bool FlipAlternateTilesX = false;
    bool FlipAlternateTilesY = false;
    int32_t Opacity = 100;
    eGrayScaleFormulas grayScale = eGrayScaleFormulas::gsclNone;
    float LightAdjustment = 0.0f;
};

// One entry reported by SourceIconSizes: width, height, bit depth and colour
// count (eConstants for 16 bits and more).
using IconSize = std::array<int32_t, 4>;

// Text alignment bits, passed to the system's text alignment unchanged.
// The values combine as bits.
enum class eTextAlignment : int32_t { TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_RTLREADING = 256 };

// The optional arguments of the text drawing members.
struct TextArgs {
    int32_t Alignment = 0; // eTextAlignment bits
    int32_t destX = 0;
    int32_t destY = 0;
    int32_t destWidth = 0; // 0 = natural size
    int32_t destHeight = 0;
    int32_t ForeColor = 0;
    int32_t BackColor = -1; // below 0: transparent background
    int32_t Opacity = 100;
    eGrayScaleFormulas grayScale = eGrayScaleFormulas::gsclNone;
    float Angle = 0.0f;
    bool CenterOnDestXY = false;
};

class cPixImageEx {
public:
    // --- construction and lifetime -------------------------------------------
    cPixImageEx();
    explicit cPixImageEx(eImageVariant library);
    explicit cPixImageEx(const SystemVersion& version, eImageVariant library = eImageVariant::Pixmora);
    ~cPixImageEx();
    cPixImageEx(const cPixImageEx&) = delete;
    cPixImageEx& operator=(const cPixImageEx&) = delete;

    // A blank Width × |Height| image (all bytes 0, imgNone, AlphaSimple); the
    // object is emptied first, so a failure leaves it empty.
    bool InitializeDIB(int32_t Width, int32_t Height);
    void DestroyDIB();
    // Every pixel transparent black, imgNone, AlphaSimple (with an image).
    void EraseDIB();

    // --- properties ------------------------------------------------------------
    const ImageVariant& Variant() const { return *variant_; }

    AlphaTypeEnum Alpha() const { return alpha_; }
    // Alpha as the Boolean of the libraries that keep one: transparent pixels.
    bool HasTransparency() const { return alpha_ != AlphaTypeEnum::AlphaNone; }
    void SetAlpha(AlphaTypeEnum value) { alpha_ = value; }
    bool HighQualityInterpolation() const { return highQuality_; }
    void SetHighQualityInterpolation(bool value) { highQuality_ = value; }
    eImageFormat ImageType() const { return imageType_; }
    bool ManageOwnDC() const { return manageOwnDC_; }
    void SetManageOwnDC(bool value);
    bool isAlphaBlendFriendly() const { return (systemFlags_ & sfAlphaBlendFriendly) != 0; }
    void SetisAlphaBlendFriendly(bool value);
    bool isGDIplusEnabled() const { return (systemFlags_ & sfGDIplusEnabled) != 0; }
    void SetisGDIplusEnabled(bool value);
    GdiplusToken gdiToken() const { return gdiToken_; }
    void SetgdiToken(GdiplusToken token);
    // A free value for the caller: an object held by std::shared_ptr is kept by
    // reference, anything else by copy.
    const std::any& Tag() const { return tag_; }
    void SetTag(std::any value) { tag_ = std::move(value); }
    bool KeepGDIplusActive() const { return keepGDIplus_; }
    void SetKeepGDIplusActive(bool value);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint8_t* BitsPointer() const { return bits_; }
    int32_t scanWidth() const { return width_ * 4; }
    HBITMAP Handle() const { return handle_; }
    // True when the zlib shared library can be loaded with its "crc32" export.
    bool isZlibEnabled() const;
    uint32_t SystemFlags() const { return systemFlags_; }

    // --- device context ----------------------------------------------------------
    // True: the own DC with the DIB selected (0 without an image). False: the
    // DIB is taken out again and the DC deleted unless ManageOwnDC; returns 0.
    HDC LoadDIBinDC(bool bLoad);

    // --- GDI+ tokens -----------------------------------------------------------------
    // Starts GDI+ and leaves it running; the token, or 0 when it cannot start.
    GdiplusToken CreateGDIplusToken();
    bool DestroyGDIplusToken(GdiplusToken Token);

    // --- loading (LoadDispatch.cpp) ------------------------------------------------------
    // A resource or resource-type name: a number or a text.
    using ResId = std::variant<int32_t, std::u16string>;
    bool LoadPicture_File(std::u16string_view FileName, int32_t iconCx = 32, int32_t iconCy = 32,
                          bool SaveFormat = false, int32_t iconBitDepth = 32);
    // The caller's array is only read.
    bool LoadPicture_Stream(const ByteArray& inStream, int32_t iconCx = 32, int32_t iconCy = 32,
                            int32_t streamStart = 0, int32_t streamLength = 0, bool SaveFormat = false,
                            int32_t iconBitDepth = 32);
    // ResSection a text: the raw bytes of that resource type; a number: a
    // picture resource (0 bitmap, 1 icon, 2 cursor). An empty module name
    // reads the library's own resources.
    bool LoadPicture_Resource(const ResId& ResIndex, const ResId& ResSection,
                              std::u16string_view ResourceModule = {}, int32_t iconCx = 32,
                              int32_t iconCy = 32, int32_t streamStart = 0, int32_t streamLength = 0,
                              int32_t iconBitDepth = 32);
    bool LoadPicture_StdPicture(const std::shared_ptr<container::Picture>& Picture);
    // The caller keeps its bitmap and icon handles. Bitmap and icon handles
    // are separate kinds whose values can coincide: a bare value is taken as a
    // bitmap when one is alive under it, so callers that know the kind pass
    // the typed handle.
    bool LoadPicture_ByHandle(uint64_t Handle);
    bool LoadPicture_ByHandle(HBITMAP Handle);
    bool LoadPicture_ByHandle(HICON Handle);
    bool LoadPicture_FromOrignalFormat(int32_t iconCx = 32, int32_t iconCy = 32, int32_t iconBitDepth = 32);
    bool GetOrginalFormat(ByteArray& outStream) const;

    // --- the clipboard and dropped files (ClipboardLoaders.cpp) -------------------------
    // A drop's data object: the dragged data by clipboard format, and its
    // list of file names, which GetDroppedFileNames fills from the CF_HDROP
    // block.
    struct DropDataObject {
        const user::DragData* Data = nullptr;
        std::vector<std::u16string> Files;
    };
    // A bitmap or DIB on the clipboard; the clipboard keeps its data.
    bool LoadPicture_ClipBoard();
    // FileIndex counts from 1.
    bool LoadPicture_DropedFiles(DropDataObject* DragDrop_DataObject, int32_t FileIndex = 1,
                                 int32_t iconCx = 32, int32_t iconCy = 32, bool SaveFormat = false,
                                 int32_t iconBitDepth = 32);
    // The clipboard's dropped-files list; FileIndex 0 only counts the files.
    bool LoadPicture_PastedFiles(int32_t FileIndex = 1, int32_t iconCx = 32, int32_t iconCy = 32,
                                 bool SaveFormat = false, int32_t iconBitDepth = 32,
                                 int32_t* FileCount = nullptr);
    bool GetDroppedFileNames(DropDataObject* OLEDragDrop_DataObject);
    // The names in order (the first is file 1); untouched when there are none.
    int32_t GetPastedFileNames(std::vector<std::u16string>& ListOfFiles);

    // --- saving (SaveDispatch.cpp) -------------------------------------------------------
    bool SaveToFile_Bitmap(std::u16string_view FileName, bool KeepPreMultipliedPixels = false,
                           int32_t TransparentFillColor = 0, bool PromptOverwrite = true);
    bool SaveToFile_PNG(std::u16string_view FileName, bool PromptOverwrite = true);
    bool SaveToFile_JPG(std::u16string_view FileName, int32_t Quality = 70, int32_t TransparentFillColor = 0,
                        bool PromptOverwrite = true);
    bool SaveToFile_GIF(std::u16string_view FileName, bool UseAdaptivePalette = true,
                        uint8_t OpaquenessTolerance = 128, bool PromptOverwrite = true);
    bool SaveToFile_TGA(std::u16string_view FileName, bool Compress = false, bool ReduceBitDepth = false,
                        bool AllowPreMultipliedPixels = false, bool PromptOverwrite = true);
    bool SaveToStream_Bitmap(ByteArray& outStream, bool KeepPreMultipliedPixels = false,
                             int32_t TransparentFillColor = 0);
    bool SaveToStream_PNG(ByteArray& outStream);
    // The fill colour is read only by the copies whose interface takes it
    // (Tavorin's); the others composite onto their fixed colour.
    bool SaveToStream_JPG(ByteArray& outStream, int32_t Quality = 70,
                          std::optional<int32_t> TransparentFillColor = std::nullopt);
    bool SaveToStream_GIF(ByteArray& outStream, bool UseAdaptivePalette = true,
                          uint8_t OpaquenessTolerance = 128, bool PromptOverwrite = true);
    bool SaveToStream_TGA(ByteArray& outStream, bool Compress = false, bool ReduceBitDepth = false,
                          bool AllowPreMultipliedPixels = false, bool PromptOverwrite = true);
    // PropertyValue none removes the property.
    bool PngPropertySet(ePngProperties PropertyID,
                        const std::optional<codecs::PngValue>& PropertyValue = std::nullopt,
                        const std::u16string& Caption_Misc = {});
    codecs::PngValue PngPropertyGet(ePngProperties PropertyID, const std::u16string& Caption_Misc = {}) const;
    bool HasPngProperties() const { return pngProperties_ != nullptr; }

    // --- pixel, block and region access -------------------------------------------------
    void ScaleImage(int32_t destWidth, int32_t destHeight, int32_t& newWidth, int32_t& newHeight,
                    eScaleOptions ScaleMode = eScaleOptions::scaleDownAsNeeded) const;
    // COLORREF of the pixel (straight colour unless asPreMultiplied), -1 outside.
    int32_t GetPixel(int32_t X, int32_t Y, int32_t* AlphaValue = nullptr, bool asPreMultiplied = false) const;
    bool GetDIBbits(ByteArray& outStream, const DIBLayout& layout = {}, int32_t X = 0, int32_t Y = 0,
                    int32_t Width = 0, int32_t Height = 0) const;
    // The address of the pixel written, nullptr when nothing was written.
    uint8_t* SetPixel(int32_t X, int32_t Y, int32_t Color, int32_t AlphaValue = 255,
                      bool isPreMultiplied = false);
    // `layout.asPreMultiplied` is not read: the block's colour is classified.
    bool SetDIBbits(const ByteArray& inStream, const DIBLayout& layout = {}, int32_t dstX = 0,
                    int32_t dstY = 0, int32_t dstWidth = 0, int32_t dstHeight = 0);
    bool GetAlphaMask(ByteArray& outStream, const DIBLayout& layout = {}, int32_t X = 0, int32_t Y = 0,
                      int32_t Width = 0, int32_t Height = 0) const;
    // The visible pixels as a region the caller owns; 0 without an image.
    HRGN CreateRegion(eRegionStyles Style = eRegionStyles::regionBounds, int32_t xOffset = 0,
                      int32_t yOffset = 0) const;
    // A copy into `cDIBclass` (a new object when it is empty) at the same or a
    // new size; negative sizes mirror.
    void CopyImageTo(std::shared_ptr<cPixImageEx>& cDIBclass, int32_t newWidth = 0, int32_t newHeight = 0,
                     bool CopyOriginalFormat = false);
    void SwapDIBs(cPixImageEx* SwapFromDIB);

    // --- rendering ------------------------------------------------------------------------
    bool Render(HDC destinationDC, RenderArgs args = {});

    // --- effects ------------------------------------------------------------------------------
    // Width × Height becomes |newWidth| × |newHeight| (0 keeps the size, a
    // negative size mirrors). False, image unchanged, when the drawing fails.
    bool Resize(int32_t newWidth, int32_t newHeight);
    // The bounds of the visible pixels on the chosen edges; with UpdateDIB the
    // image is cut to them (X and Y then read 0).
    bool TrimImage(bool UpdateDIB, int32_t Method, int32_t* X = nullptr, int32_t* Y = nullptr,
                   int32_t* Width = nullptr, int32_t* Height = nullptr);
    bool TileImage(HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                   const TileArgs& args = {});
    // The sizes held by an icon or cursor source; the number of entries.
    int32_t SourceIconSizes(std::vector<IconSize>& sizeArray) const;
    bool CreateCheckerBoard(int32_t CheckerSize = 12, int32_t FirstColor = 16777215,
                            int32_t SecondColor = 12632256);
    bool FillColor(int32_t crColor = 16777215);
    bool MakeGrayScale(eGrayScaleFormulas Formula);
    bool MakeImageInverse();
    bool MakeTransparent(int32_t TransparentColor, bool Revert = false);
    bool MirrorImage(bool MirrorAxisX, bool MirrorAxisY);
    // A blurred silhouette in one colour, 2 × blurDepth (0..10) larger each way;
    // nullptr without an image. The image belongs to the caller.
    std::unique_ptr<cPixImageEx> CreateDropShadow(int32_t blurDepth = 4, int32_t Color = 12632256) const;
    bool RenderDropShadow_JIT(HDC hDC, int32_t X, int32_t Y, int32_t blurDepth = 4, int32_t Color = 12632256,
                              int32_t Opacity = 50, float LightAdjustment = 0.0f,
                              cPixImageEx* destHostDIB = nullptr);
    bool MakeLighterDarker(float Percent);
    bool BlendToColor(int32_t BlendColor, int32_t BlendOpacity = 33);

    // The image as a BMP in a one-dimensional array (the earlier copy's
    // stream member): 32-bit rows of the pixel memory as it is when the image
    // has transparency, else 24-bit rows. False, and the array emptied, on
    // failure.
    bool SaveToStream(ByteArray& outStream) const;

    // --- text -------------------------------------------------------------------------------
    // Draws the text (lines split at CR LF) in a font built from a font object
    // or in a GDI font; an image without a DIB becomes the picture of the
    // text. DrawText_stdFont sets the font object's Size and Bold (and names
    // a font object it creates, or in Tavorin's copy any font object, with
    // the default face). `Font` is a standard font object type (Name, Size,
    // Bold, Italic, Underline, Strikethrough, Charset with their setters).
    template <class Font>
    bool DrawText_stdFont(std::shared_ptr<Font>& theFont, std::u16string_view theText, bool Bold = false,
                          float Size = 10, const TextArgs& args = {});
    // The caller's font handle is never deleted.
    bool DrawText_hFont(HFONT theFontHandle, std::u16string_view theText, const TextArgs& args = {});
    // The logical font built for DrawText_stdFont from a font object's values.
    struct FontValues {
        std::u16string Name;
        double Size = 10;
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        bool Strikethrough = false;
        int32_t Charset = 0;
    };
    bool DrawText_fontValues(const FontValues& font, std::u16string_view theText, const TextArgs& args);
    static LOGFONTA BuildLogFont(const FontValues& font);

    // --- library-internal -------------------------------------------------------------------
    void SetImageType(eImageFormat value) { imageType_ = value; }
    void SetOriginalFormat(const std::vector<uint8_t>& bytes) { originalBytes_ = bytes; }
    const std::vector<uint8_t>& OriginalBytes() const { return originalBytes_; }
    HDC OwnDC() const { return ownDC_; }
    bool IsSelected() const { return static_cast<bool>(priorBitmap_); }
    bool HoldsGDIplus() const { return heldGDIplus_ != nullptr; }
    PixelSurface Surface() const { return {bits_, width_, height_}; }

private:
    // The load dispatcher (LoadDispatch.cpp): a file (descriptor not -1) or a
    // span of bytes that it only reads.
    bool TryParsers(int fileHandle, std::u16string_view fileName, std::span<const uint8_t> bytes,
                    int32_t iconCx, int32_t iconCy, int32_t streamStart, int32_t streamLength,
                    bool SaveFormat, int32_t iconBitDepth);
    // The gate of the file savers (SaveDispatch.cpp).
    bool ConfirmOverwrite(std::u16string_view fileName, bool PromptOverwrite) const;
    // PNG and JPEG into bytes, by the writers in their order.
    bool SavePNG(ByteArray& outStream);
    bool EncodeJPG(ByteArray& outStream, int32_t Quality, int32_t fillColor);

    // A new image for Resize and TrimImage (see Effects.cpp); nullptr when its
    // DIB cannot be made.
    std::unique_ptr<cPixImageEx> MakeDerived(int32_t w, int32_t h, bool withRenderSettings) const;
    bool RenderTile(cPixImageEx& target, int32_t w, int32_t h, const TileArgs& args);
    bool RenderText(HFONT font, std::u16string_view text, const TextArgs& args);

    // The pixel engines on this image's pixels (see PixelEngines.h).
    bool MirrorRect(int32_t& srcX, int32_t& srcY, int32_t srcWidth, int32_t srcHeight, int32_t& dstWidth,
                    int32_t& dstHeight, PixelBlock& out, cPixImageEx* destImage, float& light);
    bool ResampleRect(PixelBlock& out, PixelBlock& in, cPixImageEx* destImage, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, int32_t dstX, int32_t dstY, int32_t& dstWidth,
                      int32_t& dstHeight, float& light);
    void ApplyLightAdjustment(cPixImageEx* source, float percent, PixelBlock& block, int32_t& x, int32_t& y,
                              int32_t w, int32_t h);
    bool BlendToDestination(HDC destinationDC, PixelBlock& block, int32_t srcX, int32_t srcY, int32_t dstX,
                            int32_t dstY, int32_t width, int32_t height, int32_t constantAlpha,
                            cPixImageEx* host, eGrayScaleFormulas grayScale, float light);
    bool RenderRotated(HDC destinationDC, float angle, int32_t destX, int32_t destY, int32_t destWidth,
                       int32_t destHeight, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                       int32_t opacity, cPixImageEx* host, eGrayScaleFormulas grayScale, float light);
    // The bridge for one call: the held one, else a new one kept in `owned`.
    cGDIPlus* Bridge(std::unique_ptr<cGDIPlus>& owned);
    void ReleaseHeldGDIplus() { heldGDIplus_.reset(); }

    const ImageVariant* variant_ = &ImageVariant::Of(eImageVariant::Pixmora);
    std::any tag_;
    bool highQuality_ = false;
    HBITMAP handle_{};
    uint8_t* bits_ = nullptr;
    int32_t height_ = 0;
    int32_t width_ = 0;
    HDC ownDC_{};
    HGDIOBJ priorBitmap_{};
    uint32_t systemFlags_ = 0;
    eImageFormat imageType_ = eImageFormat::imgError;
    bool manageOwnDC_ = false;
    AlphaTypeEnum alpha_ = AlphaTypeEnum::AlphaNone;
    GdiplusToken gdiToken_ = 0;
    std::vector<uint8_t> originalBytes_;
    std::unique_ptr<cGDIPlus> heldGDIplus_;
    bool keepGDIplus_ = false;
    std::unique_ptr<cPNGwriter> pngProperties_;
};

template <class Font>
bool cPixImageEx::DrawText_stdFont(std::shared_ptr<Font>& theFont, std::u16string_view theText, bool Bold,
                                   float Size, const TextArgs& args) {
    try {
        if (!theFont) {
            theFont = std::make_shared<Font>();
            theFont->SetName(kDefaultTextFace);
        } else if (variant_->textAlwaysDefaultFace) {
            theFont->SetName(kDefaultTextFace);
        }
        theFont->SetSize(Size);
        theFont->SetBold(Bold);
        FontValues values;
        values.Name = std::u16string(theFont->Name());
        values.Size = static_cast<double>(theFont->Size());
        values.Bold = theFont->Bold();
        values.Italic = theFont->Italic();
        values.Underline = theFont->Underline();
        values.Strikethrough = theFont->Strikethrough();
        values.Charset = static_cast<int32_t>(theFont->Charset());
        return DrawText_fontValues(values, theText, args);
    } catch (...) {
        // A font object refusing a value: nothing is drawn.
        return false;
    }
}

} // namespace pixmora
