/*
 * Looks up resources compiled into a named module and checks them as raw bytes, as pictures and as
 * system handles. LoadResData and LoadResPicture raise an ErrorInfo when nothing fits, while
 * LoadImage answers 0, so callers must check the two families differently. Names are matched
 * without regard to case, and a resource is found only under its own type. The handle tests also
 * show which handles the caller has to release.
 */
#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/container/Resources.h"
#include "platform/gdi/DeviceContext.h"

// The files of tests/resources/ are compiled in as the module "container_tests".
namespace {

constexpr std::u16string_view Module = u"container_tests";

TEST(Resources, RawBytesByNameAndType) {
    std::vector<uint8_t> gif = container::LoadResData(Module, u"plus", u"CUSTOM");
    ASSERT_EQ(gif.size(), 42u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    std::vector<uint8_t> png = container::LoadResData(Module, u"DOT", u"png");
    // A PNG file starts with a byte outside ASCII, so the letters of its signature begin at index
    // 1.
    EXPECT_EQ(png[1], 'P');
}

TEST(Resources, MissingResourceRaises326) {
    try {
        container::LoadResData(Module, u"NOPE", u"CUSTOM");
        FAIL();
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 326);
        EXPECT_EQ(e.Description(), u"Resource with identifier 'NOPE' not found");
    }
    EXPECT_THROW(container::LoadResData(u"other_module", u"PLUS", u"CUSTOM"), base::ErrorInfo);
    // A bitmap is not found among the icons.
    EXPECT_THROW(container::LoadResPicture(Module, u"CHECKS", container::vbResIcon), base::ErrorInfo);
}

TEST(Resources, PicturesByNameAndNumber) {
    container::StdPicture bitmap = container::LoadResPicture(Module, u"CHECKS", container::vbResBitmap);
    EXPECT_EQ(bitmap->Type(), container::vbPicTypeBitmap);
    EXPECT_EQ(bitmap->PixelWidth(), 3);
    container::StdPicture icon = container::LoadResPicture(Module, u"TestIcon", container::vbResIcon);
    EXPECT_EQ(icon->Type(), container::vbPicTypeIcon);
    // The width is in HIMETRIC: 32 pixels at 96 dpi are 32 * 2540 / 96 = 846.7, rounded to 847.
    EXPECT_EQ(icon->Width(), 847);
    container::StdPicture cursor = container::LoadResPicture(Module, 101, container::vbResCursor);
    // Pictures have no cursor type of their own; a cursor reports itself as an icon.
    EXPECT_EQ(cursor->Type(), container::vbPicTypeIcon);
    // A name of the form "#101" means the number 101, so this is the same resource as above.
    EXPECT_EQ(container::LoadResPicture(Module, u"#101", container::vbResCursor)->PixelWidth(), 32);
    EXPECT_THROW(container::LoadResPicture(Module, 101, 7), base::ErrorInfo);
}

TEST(Resources, LoadImageTakesTheNearestIconSize) {
    HICON small = HICON(container::LoadImage(Module, u"TESTICON", container::IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(small);
    ICONINFO info;
    // GetIconInfo hands out new bitmaps for the colour and the mask. The caller must delete both,
    // apart from destroying the icon.
    ASSERT_TRUE(GetIconInfo(small, &info));
    EXPECT_EQ(gdi::BitmapFromHandle(info.hbmColor)->Width(), 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(small);
    EXPECT_EQ(container::LoadImage(Module, u"MISSING", container::IMAGE_ICON, 16, 16, 0), 0u);
    // The name exists but as a bitmap, which counts as not found when an icon is asked for.
    EXPECT_EQ(container::LoadImage(Module, u"CHECKS", container::IMAGE_ICON, 16, 16, 0), 0u);
}

TEST(Resources, SharedIconsAndCursorsAreOneHandle) {
    HICON a = container::LoadIcon(Module, u"TESTICON");
    HICON b = container::LoadIcon(Module, u"testicon");
    ASSERT_TRUE(a);
    // Both calls give the same shared handle, so neither is destroyed here: that would take the
    // icon away from other users. The bitmap further down is the caller's own and is deleted.
    EXPECT_EQ(a, b);
    HCURSOR c = container::LoadCursor(Module, 101);
    ASSERT_TRUE(c);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(c, &info));
    // A false fIcon marks a cursor, the case in which the hotspot is the click point.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 7u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    HBITMAP bmp = container::LoadBitmap(Module, u"CHECKS");
    ASSERT_TRUE(bmp);
    // The mask drops the top byte, so only the colour is compared.
    EXPECT_EQ(gdi::BitmapFromHandle(bmp)->GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    DeleteObject(bmp);
}

} // namespace
