// A caption bar and a status bar painted whole, as the main window lays out
// its frame, compared with their hand-checked picture: the caption bar with a
// hovered button, a button with an icon, a dark button and the system
// buttons; below it the same caption bar while a button is held pressed; the
// status bar with its text buttons (no background), one of them a link.
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/pad/tests/PadTestSupport.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/PngDump.h"
#include "testing/PictureBytes.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

constexpr int W = 480, H = 200, CaptionBand = 40, StatusBand = 30;
constexpr COLORREF CaptionColour = RGB(52, 86, 140), StatusColour = RGB(226, 230, 238);

container::StdPicture FolderIcon() {
    picturebytes::IconImage image;
    image.spec.width = 16;
    image.spec.height = 16;
    image.spec.bpp = 24;
    image.pixel = [](int x, int y) -> uint32_t {
        if (y < 4)
            return x < 7 ? 0xE8B040u : 0x000000u;
        return 0xF4C85Au - static_cast<uint32_t>(y) * 0x010100u;
    };
    image.transparent = [](int x, int y) { return (y < 4 && x >= 7) || y > 13; };
    Listimages list;
    list.Add(0)->SetIconBytesAndPicture(picturebytes::MakeIconFile({image}));
    return list.Item(1)->Picture;
}

class BarsPicture : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        // The picture is drawn in the build's pinned CJK font.
        gdi::SetFixedMetricFonts(false);
    }

    void Build() {
        UltoPad& p = MakePad(W, H);
        p.SetMargin(0, 0, CaptionBand * 15, StatusBand * 15);
        // The host paints its bands into the frame's image, as the main window does.
        p.Events().AfterPaintAllPads = [](HDC& dc, int32_t l, int32_t t, int32_t r, int32_t b) {
            RECT caption{l, t, r, t + CaptionBand}, status{l, b - StatusBand, r, b};
            HBRUSH c = CreateSolidBrush(CaptionColour), s = CreateSolidBrush(StatusColour);
            FillRect(dc, &caption, c);
            FillRect(dc, &status, s);
            DeleteObject(c);
            DeleteObject(s);
        };
        CommonButtons& b = p.CommonButtons();
        const int32_t white = RGB(248, 255, 255);
        b.AddButtonEx(u"File", u"文件", u"Caption", 0, 0, 120, 150, 900, 420, white, CaptionColour);
        b.AddButtonEx(u"Save", u"保存", u"Caption", 0, 0, 1080, 150, 900, 420, white, CaptionColour);
        const int32_t open =
            b.AddButtonEx(u"Open", u"打开", u"Caption", 0, 0, 2040, 150, 1200, 420, white, CaptionColour);
        b.SetIcon(open, FolderIcon());
        const int32_t tip =
            b.AddButtonEx(u"Unit", u"单位", u"Caption", 0, 0, 3300, 150, 900, 420, white, RGB(200, 90, 40));
        b.SetSelectedArrow(tip, 4);
        p.AddSystemButtons(true, true, true, false);
        // The status bar: text on the host's band, no background.
        const int32_t ink = RGB(40, 44, 52);
        b.AddButtonEx(u"Tax", u"税金：1,234.00", u"Status", 0, 2, 120, 390, 1800, 330, ink, -1);
        b.AddButtonEx(u"Total", u"合计：56,789.00", u"Status", 0, 2, 2040, 390, 1950, 330, ink, -1);
        const int32_t link = b.AddButtonEx(u"Period", u"信息价：2024年3月", u"Status", 2, 2, 2400, 390, 2200,
                                           330, RGB(0, 90, 180), -1);
        b.SetSuperLinkStyle(link, true);
        b.SetCaptionAlign(link, 2);
        p.Refresh();
        headless.Pump();
    }

    // The frame's pixels as they are now, rows [top, bottom) into `into` from row `at`.
    void Copy(gdi::Bitmap& into, int top, int bottom, int at) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < W; ++x)
                into.SetPixel(x, at + y - top, gdi::PixelFromColorRef(headless.PixelAt(pad->hWnd(), x, y)));
    }
};

TEST_F(BarsPicture, CaptionAndStatusBarsMatchTheirHandCheckedPicture) {
    Build();
    HWND w = pad->hWnd();
    auto actual = gdi::Bitmap::Create(W, H + CaptionBand, 32);
    ASSERT_NE(actual, nullptr);
    headless.MouseMove(w, 14, 20); // resting on "文件"
    headless.Pump();
    ASSERT_EQ(pad->HotCommonButton(), 1);
    Copy(*actual, 0, H, 0);
    headless.MouseMove(w, 78, 20);
    headless.MouseDown(w, 78, 20); // held on "保存"
    headless.Pump();
    ASSERT_EQ(pad->PressedCommonButton(), 2);
    Copy(*actual, 0, CaptionBand, H);
    headless.MouseUp(w, 78, 20);
    headless.Pump();

    const std::string expectedPath =
        std::string(FERLAN_SOURCE_DIR) + "/gridlib/pad/tests/expected/pad_bars.png";
    std::unique_ptr<gdi::Bitmap> expected = gdi::ReadPng(expectedPath);
    if (!expected) {
        gdi::WritePng(*actual, "pad_bars.actual.png", gdi::PngAlpha::Opaque);
        FAIL() << "no expected picture at " << expectedPath << "; the actual one is pad_bars.actual.png";
    }
    // Drawn and compared losslessly.
    EXPECT_TRUE(testsupport::ImagesMatch(*actual, *expected, 0, "pad_bars"));
}

} // namespace
} // namespace tavorin::testing
