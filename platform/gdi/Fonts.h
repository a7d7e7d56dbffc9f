// Font resolution, metrics and glyphs (fontconfig and FreeType).
//
// One mapping table turns the face names the program uses into installed
// fonts: "宋体", "新宋体", "华文细黑", "Tahoma", "Arial" and the UI face all
// resolve to the CJK font of the dependency list (WenQuanYi Micro Hei), so
// widths are the same on every machine. An installed family asked for by name
// is used as it is; any other name, and the empty name, take the UI font.
// Glyphs are rendered with grey anti-aliasing (no hinting, so the result is
// deterministic); bold and italic are synthesised where the face has none;
// escapement rotates the line about its reference point. Advances are whole
// pixels, so text of any length measures as the sum of its characters.
// Glyphs are cached per font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace gdi {

// The face every unknown name resolves to, and its size.
std::u16string UIFontName(); // u"宋体"
inline constexpr int UIFontPoints = 9;
// The icon-title / UI font record: UIFontName(), −MulDiv(9, 96, 72) = −12, weight
// 400, charset 134.
LOGFONTW UIFont();

// --- points and font records ---------------------------------------------------------------
// A size in points as device pixels at `dpi` dots per inch, unrounded.
double PointsToPixels(double points, int dpi);
// The record height of a font of `points` (taken to whole points, halves to
// even) at `dpi`: −MulDiv(points, dpi, 72), the negative character height.
LONG FontHeightOfPoints(double points, int dpi);
// What the libraries build a font record from. Set style flags are stored as
// `flagOn` (1, or 255 where a caller stores True as a byte).
struct FontRecordSpec {
    std::u16string_view name;
    double points = 0;
    LONG weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    BYTE charset = DEFAULT_CHARSET;
    BYTE quality = DEFAULT_QUALITY;
    BYTE flagOn = 1;
};
// Writes the face name (SetFaceName), FontHeightOfPoints at `dpi`, the weight,
// the style flags, the character set and the quality into `font`; its other
// fields (width, escapement, precision ...) stay as they are.
void FillFontRecord(LOGFONTA& font, const FontRecordSpec& spec, int dpi);
// The name a font created from `name` reports: a mapped or installed name as
// written (installed ones in their own spelling), anything else UIFontName().
std::u16string NormalizeFaceName(std::u16string_view name);
// The mapped names, then the installed families, each once, sorted by code point.
std::vector<std::u16string> FontFamilies();
// The face name written into a LOGFONT field: cut to 31 units (31 bytes of
// GBK for the narrow record) on a character boundary, zero-terminated.
void SetFaceName(LOGFONTW& font, std::u16string_view name);
void SetFaceName(LOGFONTA& font, std::u16string_view name);
std::u16string FaceName(const LOGFONTW& font);
std::u16string FaceName(const LOGFONTA& font);
LOGFONTW ToLogFontW(const LOGFONTA& font);
LOGFONTA ToLogFontA(const LOGFONTW& font);

struct GlyphImage {
    int32_t left = 0; // from the pen position to the first column
    int32_t top = 0;  // from the baseline up to the first row
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage; // width × height, 0..255
};

// A resolved font at its pixel size. Shared and cached by LOGFONT.
class FontInstance {
public:
    virtual ~FontInstance() = default;
    virtual const LOGFONTW& LogFont() const = 0;
    virtual const TEXTMETRICW& Metrics() const = 0;
    // Advance of one code point in whole pixels (synthetic bold included).
    virtual int32_t Advance(char32_t c) = 0;
    // Coverage of a glyph, rotated by the escapement; nullptr for blank glyphs.
    virtual const GlyphImage* Glyph(char32_t c) = 0;
    // Underline and strike-out: offset below (underline) / above (strike) the
    // baseline and thickness, in pixels.
    virtual int32_t UnderlinePosition() const = 0;
    virtual int32_t StrikeoutPosition() const = 0;
    virtual int32_t LineThickness() const = 0;
    // Escapement in tenths of a degree, counter-clockwise.
    int32_t Escapement() const { return LogFont().lfEscapement; }
};

// Test seam: while on, every font is a fixed-metric face whatever its name,
// so that widths, wraps and ellipses in tests are exact. With em = −lfHeight
// (a positive lfHeight is the cell height; 0 gives 12): ascent em − em / 6,
// descent em / 6, a narrow character em / 2 wide, a wide (CJK) one em wide,
// bold one more; lfWidth > 0 sets the narrow width. Glyphs are solid boxes
// inside the advance from the ascent line to the baseline. Face names still
// resolve through the mapping table. Fonts already resolved keep their face
// until they are next used after the switch.
void SetFixedMetricFonts(bool on);
bool FixedMetricFonts();
class FixedMetricFontScope {
public:
    FixedMetricFontScope() : previous_(FixedMetricFonts()) { SetFixedMetricFonts(true); }
    ~FixedMetricFontScope() { SetFixedMetricFonts(previous_); }
    FixedMetricFontScope(const FixedMetricFontScope&) = delete;
    FixedMetricFontScope& operator=(const FixedMetricFontScope&) = delete;

private:
    bool previous_;
};

// The instance for a LOGFONT (cached); never null: failures fall back to the UI font.
std::shared_ptr<FontInstance> GetFontInstance(const LOGFONTW& font);

// Where a font's own face has no ink for a character (no glyph, or an empty
// one), the first font of fontconfig's sorted list for it that has draws the
// character, at the own face's size; measuring uses the same face. FaceRuns
// splits a text into runs of one font file each, for writers that draw text
// themselves (PDF), with what is synthesised on that face.
struct FaceRun {
    std::size_t start = 0, length = 0; // UTF-16 units
    std::string path;                  // the font file
    int index = 0;                     // the face in the file
    bool synthBold = false, synthItalic = false;
};
std::vector<FaceRun> FaceRuns(const LOGFONTW& font, std::u16string_view text);
// The font's own face (whose metrics the font has), as a run of no characters.
FaceRun OwnFace(const LOGFONTW& font);

// Advances of each UTF-16 unit of a text (the second unit of a pair is 0).
std::vector<int32_t> UnitAdvances(FontInstance& font, std::u16string_view text, int32_t extra = 0);

} // namespace gdi
