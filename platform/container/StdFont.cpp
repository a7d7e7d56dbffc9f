/*
 * Validates font properties and converts them to and from LOGFONTW. Points and pixels are related
 * by the resolution: 9 points at 96 dpi are 12 pixels, written as height -12, and -12 reads back
 * as 9 points.
 */
#include "platform/container/StdFont.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/Fonts.h"

namespace container {

namespace {
constexpr int32_t InvalidPropertyValue = 380;
}

StdFont::StdFont() : name_(gdi::UIFontName()), size_(gdi::UIFontPoints) {}

void StdFont::SetName(std::u16string_view name) {
    name_ = gdi::NormalizeFaceName(name);
}

void StdFont::SetSize(double points) {
    // The negated comparison makes NaN fail as well.
    if (!(points > 0) || points > 2048) {
        throw base::ErrorInfo(InvalidPropertyValue, u"Invalid property value");
    }
    size_ = base::RoundHalfEven(points, 4);
}

void StdFont::SetWeight(int16_t weight) {
    weight_ = std::clamp<int16_t>(weight, 0, 1000);
}

LOGFONTW StdFont::ToLogFont(int dpi) const {
    LOGFONTW f{};
    // A negative lfHeight asks for the character height, without the internal leading that a
    // positive cell height includes.
    f.lfHeight = -static_cast<LONG>(std::lround(gdi::PointsToPixels(size_, dpi)));
    f.lfWeight = weight_;
    f.lfItalic = italic_ ? 1 : 0;
    f.lfUnderline = underline_ ? 1 : 0;
    f.lfStrikeOut = strikethrough_ ? 1 : 0;
    f.lfCharSet = static_cast<BYTE>(charset_);
    gdi::SetFaceName(f, name_);
    return f;
}

std::shared_ptr<StdFont> StdFont::FromLogFont(const LOGFONTW& font, int dpi) {
    auto f = std::make_shared<StdFont>();
    f->SetName(gdi::FaceName(font));
    // A zero height leaves the size that the constructor set.
    if (font.lfHeight != 0 && dpi > 0) {
        LONG pixels = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        // SetSize applies its limits here too, so a height above 2048 points throws.
        f->SetSize(static_cast<double>(pixels) * 72.0 / dpi);
    }
    // Clamping happens while the value is still a LONG, before the narrowing to int16_t;
    // FW_DONTCARE becomes 400.
    f->weight_ = static_cast<int16_t>(
        std::clamp<LONG>(font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight, 0, 1000));
    f->italic_ = font.lfItalic != 0;
    f->underline_ = font.lfUnderline != 0;
    f->strikethrough_ = font.lfStrikeOut != 0;
    f->charset_ = font.lfCharSet;
    return f;
}

} // namespace container
