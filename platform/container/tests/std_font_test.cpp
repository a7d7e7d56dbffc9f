/*
 * Checks the font object by itself and in its conversions to and from LOGFONTW. Setters normalise
 * what they are given: a face is resolved, a size is rounded, and bold and weight are two views of
 * one value. ToLogFont turns points into pixels for a resolution, and FromLogFont goes the other
 * way at screen resolution.
 */
#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/container/StdFont.h"
#include "platform/gdi/Fonts.h"

namespace {

using container::StdFont;

TEST(StdFont, NewFontIsTheUiFont) {
    StdFont f;
    EXPECT_EQ(f.Name(), gdi::UIFontName());
    EXPECT_EQ(f.Size(), 9);
    EXPECT_FALSE(f.Bold());
    EXPECT_EQ(f.Weight(), 400);
    EXPECT_EQ(f.Charset(), 134);
}

TEST(StdFont, NameReadsBackAsTheFontLayerResolvedIt) {
    StdFont f;
    f.SetName(u"宋体");
    EXPECT_EQ(f.Name(), u"宋体");
    // An unknown face is replaced when it is set, so Name never gives back the requested text here
    // but the UI font that stands in for it.
    f.SetName(u"No Such Face 9876");
    EXPECT_EQ(f.Name(), gdi::NormalizeFaceName(u"No Such Face 9876"));
    EXPECT_EQ(f.Name(), gdi::UIFontName());
}

TEST(StdFont, BoldAndWeightAreOneAttribute) {
    StdFont f;
    f.SetBold(true);
    EXPECT_EQ(f.Weight(), 700);
    // Bold is derived from the weight: 550 is not yet bold, 600 is.
    f.SetWeight(550);
    EXPECT_FALSE(f.Bold());
    f.SetWeight(600);
    EXPECT_TRUE(f.Bold());
    // Turning bold off sets the normal weight of 400; the earlier 550 is not remembered.
    f.SetBold(false);
    EXPECT_EQ(f.Weight(), 400);
}

TEST(StdFont, SizeKeepsFourDecimalsAndRefusesNonsense) {
    StdFont f;
    f.SetSize(10.123456);
    EXPECT_DOUBLE_EQ(f.Size(), 10.1235);
    for (double bad : {0.0, -3.0, 5000.0}) {
        try {
            f.SetSize(bad);
            FAIL() << bad;
        } catch (const base::ErrorInfo& e) {
            EXPECT_EQ(e.Number(), 380);
        }
    }
    // A refused size leaves the last good one in place.
    EXPECT_DOUBLE_EQ(f.Size(), 10.1235);
}

TEST(StdFont, ToLogFontAtScreenAndPrinterResolutions) {
    StdFont f;
    f.SetName(u"宋体");
    f.SetSize(9);
    f.SetBold(true);
    f.SetItalic(true);
    f.SetUnderline(true);
    f.SetStrikethrough(true);
    f.SetCharset(0);
    LOGFONTW lf = f.ToLogFont();
    // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels. The minus sign makes it the character
    // height, not the cell height.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfCharSet, 0);
    EXPECT_EQ(gdi::FaceName(lf), u"宋体");
    // The same 9 points on a 600 dpi printer: 9 * 600 / 72 = 75.
    EXPECT_EQ(f.ToLogFont(600).lfHeight, -75);
}

TEST(StdFont, FromLogFontRoundTrips) {
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfWeight = 700;
    lf.lfUnderline = 1;
    lf.lfCharSet = 134;
    gdi::SetFaceName(lf, u"宋体");
    auto f = StdFont::FromLogFont(lf);
    EXPECT_EQ(f->Name(), u"宋体");
    // The way back: 16 * 72 / 96 = 12 points.
    EXPECT_EQ(f->Size(), 12);
    EXPECT_TRUE(f->Bold());
    EXPECT_TRUE(f->Underline());
    EXPECT_FALSE(f->Italic());
    EXPECT_EQ(f->ToLogFont().lfHeight, -16);
    // A height of 0 asks for the default, which becomes the 9 points of a new font.
    lf.lfHeight = 0;
    EXPECT_EQ(StdFont::FromLogFont(lf)->Size(), 9);
}

TEST(StdFont, CloneIsIndependent) {
    auto a = std::make_shared<StdFont>();
    auto b = a->Clone();
    b->SetSize(20);
    b->SetBold(true);
    EXPECT_EQ(a->Size(), 9);
    EXPECT_FALSE(a->Bold());
}

} // namespace
