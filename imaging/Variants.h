// The three libraries that carry the image object, and the rules in which
// their copies differ.
//
// One implementation serves the image library itself (class cPixImageEx),
// the grid library Tavorin and the flat-control suite Quensel (both expose it
// as class cPixImage). An image object is made for one of them and reads the
// differing rules from its ImageVariant; everything not listed here behaves
// alike. Quensel's copy is an earlier revision with a smaller interface: its
// member table (in interface order) is what a late-bound caller may reach.
// The loading and saving members read the rules of the "loading" and
// "saving" groups below.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/formats/PixTypes.h"

namespace pixmora {

enum class eImageVariant : int32_t { Pixmora = 0, Tavorin = 1, Quensel = 2 };

enum class eMemberKind : int32_t { Method = 0, PropertyGet = 1, PropertyPut = 2 };

struct VariantMember {
    std::string_view name;
    eMemberKind kind;
};

// How SystemFlags is set up at construction from the system version.
enum class eSystemFlagsRule : int32_t {
    // 9x minor 0 → 32, other 9x → 16; NT above 4 → 9, else 32 below service
    // pack 6, else 0; NT adds 64 (wide file calls).
    Current = 0,
    // 9x minor 0 → 32, other 9x → 24; NT as above without bit 64.
    Earlier = 1,
};

struct ImageVariant {
    eImageVariant library;
    std::string_view className;
    std::string_view interfaceName;
    std::string_view interfaceId; // empty where the library registers none of its own
    std::string_view classId;
    std::string_view aliasInterfaceId; // an earlier identity kept as an alias
    bool hasFactory;                   // cPixImageRoot
    // The members of the interface in order; empty: the whole interface of
    // cPixImageEx.
    std::span<const VariantMember> members;

    // --- the object ---
    eSystemFlagsRule systemFlags;
    // The SystemFlags bits of which one must be set before isAlphaBlendFriendly
    // can be switched on.
    uint32_t alphaBlendFriendlyNeeds;
    eImageFormat typeAtConstruction;
    // Alpha reads as a Boolean (True when the image has transparent pixels).
    bool alphaIsBoolean;
    // Render's fifth optional argument (Quensel's `Blend`) chooses nothing.
    bool renderIgnoresBlendArgument;

    // --- text drawing ---
    // The caller's font object is renamed to the default face in every case,
    // not only when the drawing creates the font object.
    bool textAlwaysDefaultFace;

    // --- loading (read by the load dispatcher) ---
    int32_t minStreamSpan;       // shorter byte spans are refused
    bool streamAnyDimensions;    // any non-empty array, whatever its dimension count
    bool hasTgaReader;           // no TGA reader: TGA only through GDI+
    bool gdiplusKeepsLoaderType; // a GDI+-decoded image keeps the loader's ImageType
    bool alwaysWideFileCalls;

    // --- saving (read by the savers) ---
    // SaveToStream_JPG takes a third argument, the fill colour (default below);
    // otherwise the stream encoder always composites onto that colour.
    bool jpegStreamTakesFillColor;
    int32_t jpegStreamFillColor;
    // Quensel's SaveToStream: a BMP, 32-bit premultiplied when Alpha is True,
    // else 24-bit rows.
    bool hasPlainBmpStream;

    // --- helpers ---
    // modParsers.BytesToPictureWhole is carried.
    bool hasBytesToPictureWhole;

    static const ImageVariant& Of(eImageVariant library);
    // True when a late-bound caller may reach the member of that kind.
    bool Exposes(std::string_view name, eMemberKind kind = eMemberKind::Method) const;
};

// The face name that text drawing gives a font object it names.
inline constexpr std::u16string_view kDefaultTextFace = u"宋体";

} // namespace pixmora
