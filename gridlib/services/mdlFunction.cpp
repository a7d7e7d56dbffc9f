/*
 * Gives the painters their shared colour arithmetic, gradients, font records and resource
 * pictures. Colour changes split a value into channels, map each one and pack it again, while the
 * gradient routines turn colours into 16-bit vertex components before filling. Font records take
 * their heights from the resolution of the device context passed in. Loading routines answer a
 * missing resource with a substitute: the default pointer for cursors, a stock icon for pictures.
 */
#include "gridlib/services/mdlFunction.h"

#include <algorithm>

#include "gridlib/services/mdlDeclare.h"
#include "imaging/modParsersPicture.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/container/StdFont.h"
#include "platform/container/UserControl.h"
#include "platform/gdi/Fonts.h"

namespace tavorin {

namespace {

// Applies map to red, green and blue separately. RGB packs bytes, so map must return 0 to 255; the
// callers' min and max guard one end each.
template <class Map>
int32_t ChannelsOf(int32_t colour, Map map) {
    const auto c = static_cast<COLORREF>(colour);
    return static_cast<int32_t>(RGB(map(GetRValue(c)), map(GetGValue(c)), map(GetBValue(c))));
}

constexpr BYTE Flag(bool on) {
    return on ? 255 : 0;
}

} // namespace

int32_t LightenColor(int32_t colour, int32_t amount) {
    // Channel 100 with amount 55 gives 55 + 100 × 200 / 255 = 55 + 78 = 133.
    return ChannelsOf(colour, [amount](int c) { return std::min(255, amount + c * (255 - amount) / 255); });
}

int32_t ScaleColor(int32_t colour, int32_t amount) {
    // Channel 100 with amount 55 gives 100 - 200 × 100 / 255 = 100 - 78 = 22.
    return ChannelsOf(colour, [amount](int c) { return std::max(0, c - (255 - amount) * c / 255); });
}

void SetLibraryCursor(container::UserControl& control, int32_t id) {
    try {
        control.SetMouseIcon(container::LoadResPicture(LibraryResourceModule, id, container::vbResCursor));
        control.SetMousePointer(container::vbCustom);
    } catch (...) {
        // Both settings are reset, since the failure may come after the icon was already set.
        control.SetMouseIcon(nullptr);
        control.SetMousePointer(container::vbDefault);
    }
}

namespace mdlFunction {

int32_t TranslateColor(int32_t colour, HPALETTE palette) {
    COLORREF out = 0;
    if (OleTranslateColor(static_cast<OLE_COLOR>(colour), palette, &out) != S_OK) {
        // Passed on to ColorToVertex, -1 falls outside its range and gives black.
        return -1;
    }
    return static_cast<int32_t>(out);
}

void ColorToVertex(int32_t colour, USHORT& red, USHORT& green, USHORT& blue) {
    if (colour < 0 || colour > 0xFFFFFF) {
        red = green = blue = 0;
        return;
    }
    const auto c = static_cast<COLORREF>(colour);
    // The shift moves the byte to the high half of the 16-bit component: 0x80 becomes 0x8000.
    red = static_cast<USHORT>(GetRValue(c) << 8);
    green = static_cast<USHORT>(GetGValue(c) << 8);
    blue = static_cast<USHORT>(GetBValue(c) << 8);
}

namespace {

TRIVERTEX Vertex(LONG x, LONG y, int32_t colour) {
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    ColorToVertex(colour, v.Red, v.Green, v.Blue);
    v.Alpha = 0;
    return v;
}

} // namespace

void GradientFillRect(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour1,
                      int32_t colour2, ULONG mode) {
    const TRIVERTEX vertices[2] = {Vertex(x1, y1, colour1), Vertex(x2, y2, colour2)};
    // Indices into vertices: the first corner and the one opposite.
    const GRADIENT_RECT rect{0, 1};
    GradientFill(dc, vertices, 2, &rect, 1, mode);
}

void GradientFillQuad(HDC dc, const RECT& r, int32_t colour1, int32_t colour2) {
    const TRIVERTEX vertices[4] = {Vertex(r.left, r.top, colour1), Vertex(r.right, r.top, colour2),
                                   Vertex(r.right, r.bottom, colour2), Vertex(r.left, r.bottom, colour2)};
    // The triangles share the diagonal from top-left to bottom-right and together cover the
    // rectangle.
    const GRADIENT_TRIANGLE triangles[2] = {{0, 1, 2}, {0, 2, 3}};
    GradientFill(dc, vertices, 4, triangles, 2, GRADIENT_FILL_TRIANGLE);
}

void StdFontToLogFont(HDC dc, const container::StdFont& font, LOGFONTA& lf) {
    // Only some fields are written, so the caller must have initialised lf beforehand.
    gdi::SetFaceName(lf, font.Name());
    lf.lfHeight = gdi::FontHeightOfPoints(font.Size(), GetDeviceCaps(dc, LOGPIXELSY));
    lf.lfUnderline = Flag(font.Underline());
    lf.lfStrikeOut = Flag(font.Strikethrough());
    lf.lfCharSet = static_cast<BYTE>(font.Charset());
    lf.lfQuality = CLEARTYPE_QUALITY;
}

void MakeLogFont(HDC dc, std::u16string_view name, float size, LogFontStyle style, BYTE charset,
                 LOGFONTA& lf) {
    // spec.name only views this text, so uiName must live until FillFontRecord has run.
    const std::u16string uiName = name.empty() ? mdlDeclare::GetUIFontName() : std::u16string();
    gdi::FontRecordSpec spec{.name = name.empty() ? std::u16string_view(uiName) : name,
                             .points = size,
                             .weight = style.Bold ? FW_BOLD : FW_NORMAL,
                             .italic = style.Italic,
                             .underline = style.Underline,
                             .strikeOut = style.Strikethrough,
                             .charset = charset,
                             .quality = CLEARTYPE_QUALITY,
                             .flagOn = 255};
    gdi::FillFontRecord(lf, spec, GetDeviceCaps(dc, LOGPIXELSY));
}

void MakeBoldLogFont(HDC dc, LOGFONTA& lf, BYTE charset, int32_t escapement, float factor) {
    lf = LOGFONTA{};
    const int32_t points18 = gdi::FontHeightOfPoints(18, GetDeviceCaps(dc, LOGPIXELSY));
    // The height is rounded to whole pixels before the factor applies: at 96 dpi 18 points give
    // -24, and a factor of 1.5 makes -36.
    lf.lfHeight = static_cast<LONG>(base::RoundHalfEven(static_cast<double>(factor) * points18));
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = 255;
    lf.lfCharSet = charset;
    lf.lfEscapement = escapement;
    lf.lfQuality = CLEARTYPE_QUALITY;
}

std::u16string GetTempFolder() {
    std::filesystem::path folder = base::SystemTempFolder();
    if (folder.empty()) {
        folder = base::AppPath();
    }
    std::u16string text = base::FromPath(folder);
    // Testing for empty first keeps back() valid; a root folder "/" is not doubled.
    if (text.empty() || text.back() != u'/') {
        text.push_back(u'/');
    }
    return text;
}

container::StdPicture LoadCustomResPicture(const container::ResName& id) {
    std::span<const uint8_t> bytes = container::FindResourceBytes(LibraryResourceModule, u"CUSTOM", id);
    if (bytes.empty()) {
        try {
            return container::LoadResPicture(LibraryResourceModule, u"RIRED_ADI_ZOVUDU",
                                             container::vbResIcon);
        } catch (const std::exception&) {
            // Null tells PictureSlot to make its own replacement.
            return nullptr;
        }
    }
    // The reader gets its own copy of the resource's bytes.
    return modParsers::BytesToPictureWhole(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace mdlFunction
} // namespace tavorin
