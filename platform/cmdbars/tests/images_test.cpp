/*
 * Loads PNG files into the frame's icon store, as a strip cut up over several ids and as one file
 * for one id, and checks the size, colour and alpha of what is stored. It also checks that a
 * failed load stores nothing and that a tool bar draws the right image for each id. The tests
 * write their own files into a folder the fixture makes and removes, so a file must be written
 * before the store is asked to load it.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/cmdbars/Internal.h"
#include "platform/cmdbars/tests/CmdbarsFixture.h"
#include "platform/gdi/PngDump.h"

using namespace cmdbarstest;

namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test programs running at the same time out of each
// other's files.
class Images : public CmdbarsTest {
protected:
    Images() : folder_(fs::temp_directory_path() / ("ferlan_cmdbars_" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
    }
    ~Images() override { fs::remove_all(folder_); }
    std::u16string Path(const std::string& name) { return (folder_ / name).u16string(); }
    fs::path folder_;
};

const COLORREF kStrip[4] = {RGB(220, 20, 20), RGB(20, 200, 20), RGB(20, 20, 220), RGB(240, 200, 0)};

// "Horzalign.png": four 16 × 16 images side by side, each its own colour,
// with a transparent corner pixel.
void WriteStrip(const std::string& path) {
    auto b = gdi::Bitmap::Create(64, 16, 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixels 0, 16, 32 and 48 of the top row stay transparent, one corner for each image.
            // Elsewhere the division picks the colour: x = 40 gives 40 / 16 = 2, the third.
            b->Row32(y)[x] = (x % 16 == 0 && y == 0) ? 0 : gdi::PixelFromColorRef(kStrip[x / 16]);
        }
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(gdi::WritePng(*b, path));
}

TEST_F(Images, AStripSplitOverFourIdsGivesFourDistinct16By16Images) {
    WriteStrip(fs::path(Path("Horzalign.png")).string());
    ASSERT_TRUE(bars->Icons().LoadStrip(Path("Horzalign.png"), {601, 602, 603, 604}));
    for (int i = 0; i < 4; ++i) {
        const gdi::Bitmap* image = bars->Icons().Image(601 + i);
        ASSERT_NE(image, nullptr) << 601 + i;
        EXPECT_EQ(image->Width(), 16);
        EXPECT_EQ(image->Height(), 16);
        EXPECT_EQ(gdi::ColorRefFromPixel(image->Row32(8)[8]), kStrip[i]) << 601 + i;
        EXPECT_EQ(gdi::PixelA(image->Row32(0)[0]), 0) << "the alpha is kept";
    }
    // On a tool bar each button shows its own.
    bars->AttachToWindow(host);
    cmdbars::CommandBar& bar = bars->Add(u"工具栏", cmdbars::xtpBarTop);
    for (int i = 0; i < 4; ++i) {
        bar.Controls().Add(1, 601 + i, u"对齐");
    }
    headless.Pump();
    for (int i = 0; i < 4; ++i) {
        RECT r = cmdbars::detail::ControlRect(bar.Window(), bar.Controls().Item(i + 1));
        EXPECT_EQ(headless.PixelAt(bar.Window(), r.left + r.Width() / 2, r.top + r.Height() / 2), kStrip[i]);
    }
}

TEST_F(Images, OneFilePerIdAndAFileThatCannotBeReadLoadsNothing) {
    WriteStrip(fs::path(Path("Print.png")).string());
    EXPECT_TRUE(bars->Icons().LoadFile(Path("Print.png"), 1001));
    ASSERT_NE(bars->Icons().Image(1001), nullptr);
    EXPECT_EQ(bars->Icons().Image(1001)->Width(), 64);
    // The PNG signature is right but no valid chunk follows, so the file opens and then fails to
    // decode. The temporary stream closes at the end of the statement, which puts the bytes on
    // disk before LoadFile reads them.
    std::ofstream(folder_ / "Broken.png") << "\x89PNG\r\n\x1a\nnot really";
    EXPECT_FALSE(bars->Icons().LoadFile(Path("Broken.png"), 1002));
    EXPECT_FALSE(bars->Icons().LoadFile(Path("Missing.png"), 1003));
    EXPECT_FALSE(bars->Icons().LoadStrip(Path("Missing.png"), {605, 606, 607}));
    EXPECT_EQ(bars->Icons().Image(1002), nullptr);
    EXPECT_EQ(bars->Icons().Image(605), nullptr);
    // Only Print.png counts: the failed loads left no empty entries behind.
    EXPECT_EQ(bars->Icons().Count(), 1);
    // The disabled copy is grey and fainter.
    const gdi::Bitmap* grey = bars->Icons().DisabledImage(1001);
    ASSERT_NE(grey, nullptr);
    // This pixel lies in the strip's red, opaque square, so equal red and green and a lower alpha
    // must come from the disabled copy.
    gdi::Pixel p = grey->Row32(8)[8];
    EXPECT_EQ(gdi::PixelR(p), gdi::PixelG(p));
    EXPECT_LT(gdi::PixelA(p), 255);
}

} // namespace
