// The texts that ship with the program draw with the program's font: every
// character of the sample project's and the sample information prices' texts
// leaves ink when drawn in the grid's face, so that no name shows a blank for
// a character the installed fonts cannot draw.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Text.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "testing/PixelCompare.h"

namespace ferlan::test {
namespace {

// The characters of the quoted texts of an SQL script that are not plain ASCII.
std::set<char16_t> QuotedCharacters(const std::filesystem::path& script) {
    std::ifstream in(script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::set<char16_t> out;
    bool quoted = false;
    const std::u16string script16 = base::Utf8ToUtf16(text.str());
    for (std::size_t i = 0; i < script16.size(); ++i) {
        const char16_t c = script16[i];
        if (!quoted && c == u'-' && i + 1 < script16.size() && script16[i + 1] == u'-') {
            i = std::min(script16.find(u'\n', i), script16.size()); // a comment
        } else if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted && c > 0x7F && c != 0x3000) {
            out.insert(c);
        }
    }
    return out;
}

class ShippedTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTexts, EveryCharacterDrawsInTheGridsFace) {
    const std::set<char16_t> characters = QuotedCharacters(std::filesystem::path(FERLAN_SOURCE_DIR) / GetParam());
    ASSERT_GT(characters.size(), 20u);
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    LOGFONTW lf = gdi::UIFont(); // "宋体" 9 pt, as the grid's cells
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    std::u16string blank;
    for (char16_t c : characters) {
        RECT all{0, 0, 32, 32};
        FillRect(dc, &all, white);
        TextOutW(dc, 4, 4, &c, 1);
        if (testsupport::CountInk(*gdi::GetDCBitmap(dc), gdi::Rect{0, 0, 32, 32}, RGB(255, 255, 255)) == 0)
            blank += c;
    }
    DeleteObject(white);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(base::Utf16ToUtf8(blank), "") << "characters that draw nothing";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ShippedTexts,
                         ::testing::Values("data/sample/sample.sql", "data/ccdata/infoprices.sql"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("SampleProject") : std::string("InfoPrices");
                         });

} // namespace
} // namespace ferlan::test
