// Font objects: the standard font object of controls and forms.
//
// A StdFont holds a face name, a size in points and the style attributes.
// Setting the name resolves it through the font layer (gdi::NormalizeFaceName):
// the object then reports the name the layer uses, so a mapped or installed
// face reads back as written and any other name as the UI face. Bold and
// Weight are one attribute: Bold sets 700 or 400, a weight of 600 or more
// reads as bold. The size is kept to four decimals, as the platform's
// currency-typed size is. Font objects are shared by reference (a control's
// Font and the ambient font can be one object); Clone makes a separate copy.
// ToLogFont and FromLogFont convert to and from the LOGFONT record at a
// given vertical resolution (96 dpi on the screen).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/Gdi.h"

namespace container {

class StdFont {
public:
    // The UI font: gdi::UIFontName() at 9 points, weight 400, charset 134.
    StdFont();

    const std::u16string& Name() const { return name_; }
    void SetName(std::u16string_view name);
    double Size() const { return size_; }
    // Sizes of 0 or less, or above 2048 points, are refused (error 380).
    void SetSize(double points);
    bool Bold() const { return weight_ >= FW_SEMIBOLD; }
    void SetBold(bool bold) { weight_ = bold ? FW_BOLD : FW_NORMAL; }
    bool Italic() const { return italic_; }
    void SetItalic(bool italic) { italic_ = italic; }
    bool Underline() const { return underline_; }
    void SetUnderline(bool underline) { underline_ = underline; }
    bool Strikethrough() const { return strikethrough_; }
    void SetStrikethrough(bool strikethrough) { strikethrough_ = strikethrough; }
    int16_t Weight() const { return weight_; }
    // Clamped to 0 .. 1000.
    void SetWeight(int16_t weight);
    int16_t Charset() const { return charset_; }
    void SetCharset(int16_t charset) { charset_ = charset; }

    std::shared_ptr<StdFont> Clone() const { return std::make_shared<StdFont>(*this); }

    // lfHeight = −(size × dpi / 72) rounded; the face name cut to the
    // record's 31 units on a character boundary.
    LOGFONTW ToLogFont(int dpi = 96) const;
    // Size from a character height (lfHeight < 0) or a cell height (> 0), 0
    // giving the UI size; the face name normalised as SetName does.
    static std::shared_ptr<StdFont> FromLogFont(const LOGFONTW& font, int dpi = 96);

private:
    std::u16string name_;
    double size_ = 9;
    int16_t weight_ = FW_NORMAL;
    int16_t charset_ = GB2312_CHARSET;
    bool italic_ = false;
    bool underline_ = false;
    bool strikethrough_ = false;
};

} // namespace container
