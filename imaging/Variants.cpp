// The rules of the three copies of the image object.
#include "imaging/Variants.h"

#include <algorithm>

namespace pixmora {

namespace {

using K = eMemberKind;

// Quensel's interface, in interface order.
constexpr VariantMember kQuenselMembers[] = {
    {"LoadPicture_File", K::Method},
    {"LoadPicture_Stream", K::Method},
    {"LoadPicture_Resource", K::Method},
    {"LoadPicture_StdPicture", K::Method},
    {"LoadPicture_ByHandle", K::Method},
    {"LoadPicture_ClipBoard", K::Method},
    {"LoadPicture_FromOrignalFormat", K::Method},
    {"GetPixel", K::Method},
    {"GetDIBbits", K::Method},
    {"SetDIBbits", K::Method},
    {"CreateRegion", K::Method},
    {"CopyImageTo", K::Method},
    {"GetOrginalFormat", K::Method},
    {"Alpha", K::PropertyGet},
    {"HighQualityInterpolation", K::PropertyPut},
    {"HighQualityInterpolation", K::PropertyGet},
    {"ImageType", K::PropertyGet},
    {"Width", K::PropertyGet},
    {"Height", K::PropertyGet},
    {"BitsPointer", K::PropertyGet},
    {"scanWidth", K::PropertyGet},
    {"Handle", K::PropertyGet},
    {"LoadDIBinDC", K::Method},
    {"ManageOwnDC", K::PropertyPut},
    {"ManageOwnDC", K::PropertyGet},
    {"isAlphaBlendFriendly", K::PropertyGet},
    {"isAlphaBlendFriendly", K::PropertyPut},
    {"isGDIplusEnabled", K::PropertyGet},
    {"isGDIplusEnabled", K::PropertyPut},
    {"isZlibEnabled", K::PropertyGet},
    {"InitializeDIB", K::Method},
    {"DestroyDIB", K::Method},
    {"EraseDIB", K::Method},
    {"Render", K::Method},
    {"SaveToStream", K::Method},
    {"SaveToStream_PNG", K::Method},
    {"SourceIconSizes", K::Method},
    {"CreateCheckerBoard", K::Method},
    {"MakeImageInverse", K::Method},
    {"MakeTransparent", K::Method},
    {"MirrorImage", K::Method},
    {"CreateDropShadow", K::Method},
    {"RenderDropShadow_JIT", K::Method},
    {"gdiToken", K::PropertyPut},
    {"gdiToken", K::PropertyGet},
    {"GetDroppedFileNames", K::Method},
    {"GetPastedFileNames", K::Method},
    {"FillColor", K::Method},
};

// Also the fallback of Of for unknown values. With no member table, Exposes accepts any name.
// Because jpegStreamTakesFillColor is false, SaveToStream_JPG ignores a colour passed to it and
// composites onto 16777215, which is white. The initializers follow the declaration order in
// ImageVariant, as the language demands; a field left out would silently become zero or false.
constexpr ImageVariant kPixmora{
    .library = eImageVariant::Pixmora,
    .className = "cPixImageEx",
    .interfaceName = "_cPixImageEx",
    .interfaceId = {},
    .classId = {},
    .aliasInterfaceId = {},
    .hasFactory = true,
    .members = {},
    .systemFlags = eSystemFlagsRule::Current,
    .alphaBlendFriendlyNeeds = sfAlphaBlendSystem | sfAlphaBlendLimited,
    .typeAtConstruction = eImageFormat::imgError,
    .alphaIsBoolean = false,
    .renderIgnoresBlendArgument = false,
    .textAlwaysDefaultFace = false,
    .minStreamSpan = 20,
    .streamAnyDimensions = false,
    .hasTgaReader = true,
    .gdiplusKeepsLoaderType = false,
    .alwaysWideFileCalls = false,
    .jpegStreamTakesFillColor = false,
    .jpegStreamFillColor = 16777215,
    .hasPlainBmpStream = false,
    .hasBytesToPictureWhole = false,
};

// Apart from names and identifiers this differs from kPixmora in four rules: no factory, the
// default face for all text, a fill colour accepted by SaveToStream_JPG, and BytesToPictureWhole.
// A JPEG stream saved with colour 255 is therefore filled with red, and one saved without a colour
// with white.
constexpr ImageVariant kTavorin{
    .library = eImageVariant::Tavorin,
    .className = "cPixImage",
    .interfaceName = "_cPixImage",
    .interfaceId = "{32CD9D1C-EAED-4C8F-8AA3-AAB2FDE40805}",
    .classId = "{C4134370-1768-4E21-9CEF-A298985083DA}",
    .aliasInterfaceId = {},
    .hasFactory = false,
    .members = {},
    .systemFlags = eSystemFlagsRule::Current,
    .alphaBlendFriendlyNeeds = sfAlphaBlendSystem | sfAlphaBlendLimited,
    .typeAtConstruction = eImageFormat::imgError,
    .alphaIsBoolean = false,
    .renderIgnoresBlendArgument = false,
    .textAlwaysDefaultFace = true,
    .minStreamSpan = 20,
    .streamAnyDimensions = false,
    .hasTgaReader = true,
    .gdiplusKeepsLoaderType = false,
    .alwaysWideFileCalls = false,
    .jpegStreamTakesFillColor = true,
    .jpegStreamFillColor = 16777215,
    .hasPlainBmpStream = false,
    .hasBytesToPictureWhole = true,
};

// The one entry with a member table and an alias identity. The limited alpha-blend flag alone does
// not suffice here, and a 56-byte span is too short, although it passes the limit of 20 in the
// other two. Some code tests the library value itself instead of a rule, as the GDI+ bridge does,
// so a new rule here does not cover every difference.
constexpr ImageVariant kQuensel{
    .library = eImageVariant::Quensel,
    .className = "cPixImage",
    .interfaceName = "_cPixImage",
    .interfaceId = "{8289470F-5065-40E6-B898-6085A9DE0D9A}",
    .classId = "{DD7B12CE-EACA-42C9-B6C6-685A1BE2800B}",
    .aliasInterfaceId = "{814B6F0C-BD3A-4523-895F-E6FFC0179A7C}",
    .hasFactory = false,
    .members = kQuenselMembers,
    .systemFlags = eSystemFlagsRule::Earlier,
    .alphaBlendFriendlyNeeds = sfAlphaBlendSystem,
    .typeAtConstruction = eImageFormat::imgNone,
    .alphaIsBoolean = true,
    .renderIgnoresBlendArgument = true,
    .textAlwaysDefaultFace = false,
    .minStreamSpan = 57,
    .streamAnyDimensions = true,
    .hasTgaReader = false,
    .gdiplusKeepsLoaderType = true,
    .alwaysWideFileCalls = true,
    .jpegStreamTakesFillColor = false,
    .jpegStreamFillColor = 16777215,
    .hasPlainBmpStream = true,
    .hasBytesToPictureWhole = false,
};

} // namespace

// Returns a reference to a constant that lives as long as the program, so an image object may keep
// it. A number outside the enumeration, such as 7, gets the Pixmora rules instead of failing.
const ImageVariant& ImageVariant::Of(eImageVariant library) {
    switch (library) {
    case eImageVariant::Tavorin:
        return kTavorin;
    case eImageVariant::Quensel:
        return kQuensel;
    case eImageVariant::Pixmora:
    default:
        return kPixmora;
    }
}

// An empty table means no restriction, so the answer is then true even for a name that does not
// exist. Callers cannot use it as a test that a member is implemented.
bool ImageVariant::Exposes(std::string_view name, eMemberKind kind) const {
    if (members.empty())
        return true;
    // Name and kind must both match, and case counts. In Quensel's table "Alpha" is found as
    // PropertyGet but not as the default Method, and a property that can be read and written needs
    // two entries, as "ManageOwnDC" has.
    return std::any_of(members.begin(), members.end(),
                       [&](const VariantMember& m) { return m.name == name && m.kind == kind; });
}

} // namespace pixmora
