// The image library's PNG encoder and the holder of an image's PNG properties.
//
// `SaveAsPNG` writes 32-bit premultiplied pixels as an 8-bit PNG, choosing the
// colour type by fixed rules: palette or greyscale for at most 256 distinct
// pixel values, else RGB with a colour key when one exists, else RGBA. Rows are
// filtered (the filter choice is a property), compressed with zlib in one call
// and followed by the ancillary chunks the properties ask for (tEXt, zTXt,
// tIME, bKGD). Without zlib every save fails and writes nothing. A file is
// written through a temporary file beside it, so a failed save leaves an
// existing file as it was.
//
// The same object keeps the properties between saves (`SetProperty`,
// `RemoveProperty`, `GetProperty`); a save only reads them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "imaging/codecs/PngTarget.h"
#include "imaging/codecs/ZlibLibrary.h"

namespace pixmora {

enum ePngProperties : int32_t {
    pngProp_Title = 1,
    pngProp_Author = 2,
    pngProp_Description = 4,
    pngProp_Copyright = 8,
    pngProp_CreationTime = 16,
    pngProp_Software = 32,
    pngProp_Disclaimer = 64,
    pngProp_Warning = 128,
    pngProp_Source = 256,
    pngProp_Comment = 512,
    pngProp_Miscellaneous = 1024,
    pngProp_DateTimeModified = 2048,
    pngProp_DefaultBkgColor = 4096,
    pngProp_FilterMethod = 8192,
    pngProp_ClearProps = -1,
};

enum eFilterMethods : int32_t {
    filterDefault = 0,
    filterNone = 1,
    filterAdjLeft = 2,
    filterAdjTop = 3,
    filterAdjAvg = 4,
    filterPaeth = 5,
    filterAdaptive = 6,
};

namespace codecs {

// The values a property is set from and read as.
struct PngNull {
    bool operator==(const PngNull&) const = default;
};
struct PngObject {
    bool operator==(const PngObject&) const = default;
};
struct PngDate {
    double Value = 0; // an automation date
    bool operator==(const PngDate&) const = default;
};
using PngValue = std::variant<std::monostate, PngNull, PngObject, std::u16string, int32_t, double, PngDate>;

using base::RowOrder;

// The pixels to save: Width x Height pixels of 4 bytes (B, G, R, A,
// premultiplied), rows of 4 x Width bytes in the given order, and the image's
// transparency class.
struct PngSourceImage {
    const uint8_t* Pixels = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    AlphaTypeEnum Alpha = AlphaTypeEnum::AlphaNone;
    RowOrder Order = RowOrder::TopDown;
};

} // namespace codecs

class cPNGwriter {
public:
    explicit cPNGwriter(codecs::ZlibUse zlibUse = codecs::ZlibUse::Bind);

    bool SetProperty(ePngProperties PropertyID, const codecs::PngValue& PropertyValue,
                     const std::u16string& Caption_Misc = {});
    bool RemoveProperty(ePngProperties PropertyID, const std::u16string& Caption_Misc = {});
    codecs::PngValue GetProperty(ePngProperties PropertyID, const std::u16string& Caption_Misc = {}) const;

    // To the named file when FileName is not empty (the array is left alone),
    // else into `output`, which is replaced by the whole file (erased on failure).
    bool SaveAsPNG(const codecs::PngSourceImage& image, const std::u16string& FileName,
                   std::vector<uint8_t>& output);

private:
    struct MiscEntry {
        std::u16string Keyword;
        std::u16string Text;
    };

    codecs::ZlibUse zlibUse_;
    int32_t FilterMethod = 0;
    uint32_t BkgdColor = 0;
    std::u16string PropertyTexts[10];
    double modified_ = 0;
    std::vector<MiscEntry> misc_;
    uint32_t PropertyFlags = 0;
};

} // namespace pixmora
