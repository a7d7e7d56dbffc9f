/*
 * Follows an image object through its life: empty after construction, filled by InitializeDIB,
 * blanked by EraseDIB, and empty again after DestroyDIB or a failed InitializeDIB. The device
 * context tests compare the count of live DCs before and after, and the failed creations do the
 * same with GDI objects, so a leaked handle shows up as a changed number. GDI+ support is settled
 * while an image is being constructed, so the tests that need it use a fixture that installs the
 * bridge double before the first image is made.
 */
#include "imaging/cPixImageEx.h"

#include <gtest/gtest.h>

#include "imaging/cPixImageRoot.h"
#include "imaging/tests/ImageFixtures.h"
#include "platform/gdi/DeviceContext.h"

namespace {

using namespace pixmora;
using imgtest::Quad;

// The state shared by a new, a destroyed and a failed object. Its type is imgError, whereas a
// blank but existing DIB reports imgNone, so the two can be told apart.
void ExpectEmpty(const cPixImageEx& img) {
    EXPECT_FALSE(img.Handle());
    EXPECT_EQ(img.BitsPointer(), nullptr);
    EXPECT_EQ(img.Width(), 0);
    EXPECT_EQ(img.Height(), 0);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgError);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaNone);
}

TEST(ImageObject, ConstructionState) {
    cPixImageEx img;
    ExpectEmpty(img);
    EXPECT_EQ(img.SystemFlags(), 73u); // alpha-blend system and friendly, wide calls
    EXPECT_TRUE(img.isAlphaBlendFriendly());
    EXPECT_FALSE(img.isGDIplusEnabled());
    EXPECT_FALSE(img.HighQualityInterpolation());
    EXPECT_FALSE(img.ManageOwnDC());
    EXPECT_FALSE(img.OwnDC());
    EXPECT_EQ(img.gdiToken(), 0u);
    EXPECT_TRUE(img.isZlibEnabled()); // zlib is a dependency of the platform
}

// A negative height counts by its size, so -5 gives 5 rows. At 4 bytes a pixel a row takes 10 * 4
// = 40 bytes.
TEST(ImageObject, InitializeDIBMakesABlankImage) {
    cPixImageEx img;
    ASSERT_TRUE(img.InitializeDIB(10, -5));
    EXPECT_EQ(img.Width(), 10);
    EXPECT_EQ(img.Height(), 5);
    EXPECT_EQ(img.scanWidth(), 40);
    EXPECT_EQ(img.ImageType(), eImageFormat::imgNone);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaSimple);
    ASSERT_TRUE(img.Handle());
    // The bitmap behind the handle is the object's pixel memory.
    const gdi::Bitmap* bitmap = gdi::BitmapFromHandle(img.Handle());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Bits(), img.BitsPointer());
    EXPECT_EQ(bitmap->Order(), gdi::RowOrder::BottomUp);
    // 40 bytes a row times 5 rows is 200, the whole pixel memory.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(img.BitsPointer()[i], 0);
}

// Each bad size is tried on an object that already holds a picture and kept bytes, so a failing
// call has to drop the old contents too. A negative width is refused although a negative height is
// accepted; 40000 x 40000 would need 6.4 billion bytes.
TEST(ImageObject, FailedInitializeLeavesTheObjectEmpty) {
    struct Case {
        int32_t w, h;
    } cases[] = {{-1, 5}, {5, 0}, {0, 5}, {40000, 40000}};
    const std::size_t objects = gdi::LiveGdiObjectCount();
    for (const Case& c : cases) {
        cPixImageEx img;
        ASSERT_TRUE(img.InitializeDIB(3, 3));
        img.SetOriginalFormat({1, 2, 3});
        EXPECT_FALSE(img.InitializeDIB(c.w, c.h)) << c.w << "x" << c.h;
        ExpectEmpty(img);
        EXPECT_TRUE(img.OriginalBytes().empty());
    }
    EXPECT_EQ(gdi::LiveGdiObjectCount(), objects);
}

// EraseDIB does nothing on an empty object. On a filled one it keeps the DIB but clears the pixels
// and resets type and alpha to those of a new DIB.
TEST(ImageObject, DestroyAndErase) {
    cPixImageEx img;
    img.EraseDIB();
    ExpectEmpty(img);
    ASSERT_TRUE(img.InitializeDIB(2, 2));
    img.SetPixel(1, 1, RGB(255, 0, 0), 128);
    img.SetImageType(eImageFormat::imgPNG);
    img.EraseDIB();
    EXPECT_EQ(img.ImageType(), eImageFormat::imgNone);
    EXPECT_EQ(img.Alpha(), AlphaTypeEnum::AlphaSimple);
    EXPECT_EQ(img.GetPixel(1, 1), 0);
    img.DestroyDIB();
    ExpectEmpty(img);
}

// With ManageOwnDC on, the DC is made along with the image and lasts until DestroyDIB; with it
// off, the DC exists just between LoadDIBinDC(true) and LoadDIBinDC(false).
TEST(ImageObject, OwnDeviceContextStates) {
    const std::size_t dcs = gdi::LiveDCCount();
    for (bool manage : {false, true}) {
        cPixImageEx img;
        EXPECT_FALSE(img.LoadDIBinDC(true)); // no image
        img.SetManageOwnDC(manage);
        ASSERT_TRUE(img.InitializeDIB(4, 4));
        EXPECT_EQ(static_cast<bool>(img.OwnDC()), manage); // made, not selected
        HDC dc = img.LoadDIBinDC(true);
        ASSERT_TRUE(dc);
        EXPECT_EQ(HBITMAP(GetCurrentObject(dc, OBJ_BITMAP)), img.Handle());
        EXPECT_EQ(img.LoadDIBinDC(true), dc); // already selected
        EXPECT_FALSE(img.LoadDIBinDC(false));
        EXPECT_EQ(static_cast<bool>(img.OwnDC()), manage);
        if (manage) {
            // The managed DC survives the unloading but has another bitmap selected.
            EXPECT_NE(HBITMAP(GetCurrentObject(img.OwnDC(), OBJ_BITMAP)), img.Handle());
        }
        // Selected once more, so that DestroyDIB has to cope with a bitmap still held by a DC.
        img.LoadDIBinDC(true);
        img.DestroyDIB();
        EXPECT_FALSE(img.OwnDC());
    }
    {
        cPixImageEx img;
        ASSERT_TRUE(img.InitializeDIB(4, 4));
        // Switching management on while an image exists makes the DC at once.
        img.SetManageOwnDC(true);
        EXPECT_TRUE(img.OwnDC());
        img.LoadDIBinDC(true);
        img.SetManageOwnDC(false);
        EXPECT_FALSE(img.OwnDC());
        // The bitmap was given back: it can still be selected elsewhere.
        EXPECT_TRUE(img.LoadDIBinDC(true));
    }
    EXPECT_EQ(gdi::LiveDCCount(), dcs);
}

// Whether the alpha-blend switch works depends on the system version: the first object ignores the
// request, the second follows it both ways.
TEST(ImageObject, SystemFlagSwitches) {
    cPixImageEx nt4(SystemVersion{2, 4, 0, 6});
    EXPECT_EQ(nt4.SystemFlags(), 64u);
    nt4.SetisAlphaBlendFriendly(true);
    EXPECT_FALSE(nt4.isAlphaBlendFriendly());

    cPixImageEx win98(SystemVersion{1, 4, 10, 0});
    EXPECT_EQ(win98.SystemFlags(), 16u);
    win98.SetisAlphaBlendFriendly(true);
    EXPECT_TRUE(win98.isAlphaBlendFriendly());
    win98.SetisAlphaBlendFriendly(false);
    EXPECT_FALSE(win98.isAlphaBlendFriendly());

    cPixImageEx img;
    img.SetKeepGDIplusActive(true); // GDI+ is disabled
    EXPECT_FALSE(img.KeepGDIplusActive());
    img.SetisGDIplusEnabled(true); // no GDI+ layer installed
    EXPECT_FALSE(img.isGDIplusEnabled());
}

using ImageObjectGdiPlus = imgtest::WithFakeGdiPlus;

// The constructor tries the bridge by starting a session and ending it, hence one of each in the
// log.
TEST_F(ImageObjectGdiPlus, EnabledWhenTheBridgeStarts) {
    cPixImageEx img;
    EXPECT_TRUE(img.isGDIplusEnabled());
    EXPECT_TRUE(img.HighQualityInterpolation());
    EXPECT_EQ(log.sessionsStarted, 1); // the test session was shut down again
    EXPECT_EQ(log.sessionsEnded, 1);

    // The double is installed here as well, yet this system version keeps GDI+ off.
    cPixImageEx noGdiPlus(SystemVersion{2, 4, 0, 5});
    EXPECT_FALSE(noGdiPlus.isGDIplusEnabled());

    img.SetKeepGDIplusActive(true);
    EXPECT_TRUE(img.KeepGDIplusActive());
    img.SetisGDIplusEnabled(false);
    EXPECT_FALSE(img.isGDIplusEnabled());
}

TEST_F(ImageObjectGdiPlus, TokensBelongToTheCaller) {
    cPixImageEx img;
    const GdiplusToken token = img.CreateGDIplusToken();
    EXPECT_NE(token, 0u);
    EXPECT_EQ(img.gdiToken(), 0u); // not stored
    // Read after construction, because the constructor's trial session has already been counted.
    // The refused token 0 must not add to it.
    const int ended = log.sessionsEnded;
    EXPECT_FALSE(img.DestroyGDIplusToken(0));
    EXPECT_TRUE(img.DestroyGDIplusToken(token));
    EXPECT_EQ(log.sessionsEnded, ended + 1);
}

TEST(ImageObject, FactoryAndTag) {
    cPixImageRoot root;
    std::shared_ptr<cPixImageEx> a = root.cPixImageEx(), b = root.cPixImageEx();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The tag holds a shared_ptr, so the change made through b below is seen through a's tag.
    a->SetTag(b); // an object: kept by reference
    b->SetAlpha(AlphaTypeEnum::AlphaComplex);
    EXPECT_EQ(std::any_cast<std::shared_ptr<cPixImageEx>>(a->Tag())->Alpha(), AlphaTypeEnum::AlphaComplex);
    a->SetTag(42);
    EXPECT_EQ(std::any_cast<int>(a->Tag()), 42);
}

} // namespace
