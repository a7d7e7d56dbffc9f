#include "platform/cmdbars/Skin.h"

#include "platform/base/Text.h"

namespace cmdbars {

namespace {

constexpr COLORREF C(int r, int g, int b) {
    return RGB(r, g, b);
}

// The dark theme: the program's window colours (back RGB(38,42,69), border
// RGB(13,16,36), caption RGB(24,27,42), text RGB(128,138,198)).
Palette Lead() {
    Palette p;
    p.barBack = C(38, 42, 69);
    p.barBorder = C(13, 16, 36);
    p.text = C(158, 168, 228);
    p.disabledText = C(88, 94, 132);
    p.hotBack = C(62, 68, 108);
    p.hotBorder = C(96, 104, 160);
    p.pressedBack = C(28, 31, 52);
    p.checkedBack = C(52, 58, 96);
    p.checkedBorder = C(128, 138, 198);
    p.separator = C(66, 72, 108);
    p.menuBack = C(30, 33, 54);
    p.menuBorder = C(13, 16, 36);
    p.menuGutter = C(38, 42, 69);
    p.menuText = C(158, 168, 228);
    p.menuHotBack = C(62, 68, 108);
    p.menuHotText = C(230, 234, 255);
    p.tipBack = C(24, 27, 42);
    p.tipBorder = C(96, 104, 160);
    p.tipText = C(200, 206, 240);
    p.track = C(24, 27, 42);
    p.thumb = C(128, 138, 198);
    p.progress = C(96, 150, 230);
    p.fieldBack = C(30, 33, 54);
    p.fieldText = C(200, 206, 240);
    p.captionBack = C(24, 27, 42);
    p.captionText = C(128, 138, 198);
    p.frameBorder = C(13, 16, 36);
    return p;
}

// The light theme: back RGB(237,244,250), border RGB(125,129,154), text
// RGB(96,116,126).
Palette Zarar() {
    Palette p;
    p.barBack = C(237, 244, 250);
    p.barBorder = C(125, 129, 154);
    p.text = C(46, 66, 76);
    p.disabledText = C(160, 170, 178);
    p.hotBack = C(253, 244, 191);
    p.hotBorder = C(229, 195, 101);
    p.pressedBack = C(213, 204, 168);
    p.checkedBack = C(201, 222, 245);
    p.checkedBorder = C(125, 129, 154);
    p.separator = C(190, 198, 210);
    p.menuBack = C(247, 251, 255);
    p.menuBorder = C(125, 129, 154);
    p.menuGutter = C(237, 244, 250);
    p.menuText = C(46, 66, 76);
    p.menuHotBack = C(201, 222, 245);
    p.menuHotText = C(16, 36, 46);
    p.tipBack = C(255, 255, 240);
    p.tipBorder = C(125, 129, 154);
    p.tipText = C(46, 66, 76);
    p.track = C(210, 218, 228);
    p.thumb = C(96, 116, 126);
    p.progress = C(60, 140, 220);
    p.fieldBack = C(255, 255, 255);
    p.fieldText = C(0, 0, 0);
    p.captionBack = C(237, 244, 250);
    p.captionText = C(96, 116, 126);
    p.frameBorder = C(125, 129, 154);
    return p;
}

struct SkinState {
    std::u16string name = u"LEAD";
    Palette palette = Lead();
};

SkinState& Current() {
    thread_local SkinState state;
    return state;
}

} // namespace

Palette PaletteOf(std::u16string_view themeName) {
    return base::EqualsNoCase(themeName, u"LEAD") ? Lead() : Zarar();
}

void SetSkinTheme(std::u16string_view themeName) {
    Current().name = themeName;
    Current().palette = PaletteOf(themeName);
}

const std::u16string& SkinTheme() {
    return Current().name;
}

const Palette& SkinPalette() {
    return Current().palette;
}

} // namespace cmdbars
