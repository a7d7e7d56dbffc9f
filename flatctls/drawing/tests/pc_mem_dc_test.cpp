// The memory DC: a buffer that only grows, plain, stretched and magenta-keyed
// copies, pictures copied in, and everything released at the end.
#include <gtest/gtest.h>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/pcMemDC.h"
#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "platform/container/Picture.h"

namespace quensel::testing {
namespace {

// The right and bottom edges are exclusive, so {0, 0, 30, 10} covers columns 0 to 29.
void Fill(HDC dc, RECT r, COLORREF c) {
    FillSolid(dc, r, static_cast<int32_t>(c));
}

TEST(MemDC, TheBufferOnlyGrows) {
    pcMemDC m;
    // A new object has no context yet; one exists once both sizes are set.
    EXPECT_EQ(m.Width(), 0);
    EXPECT_FALSE(m.hdc());
    m.SetWidth(100);
    m.SetHeight(50);
    EXPECT_EQ(m.Width(), 100);
    EXPECT_EQ(m.Height(), 50);
    ASSERT_TRUE(m.hdc());
    // Asking for less keeps the 100 columns, so one buffer can serve paints of varying size
    // without being built again.
    m.SetWidth(80);
    EXPECT_EQ(m.Width(), 100);
    BITMAP info{};
    // The selected bitmap itself is asked for its size, since the reported width could differ from
    // what was really allocated. It also shows that setting the height kept the width.
    ASSERT_NE(GetObjectW(GetCurrentObject(m.hdc(), OBJ_BITMAP), sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 100);
    EXPECT_EQ(info.bmHeight, 50);
}

TEST(MemDC, DrawWithoutASourceWidthCopiesTheWholeWidth) {
    pcMemDC m;
    m.SetWidth(30);
    m.SetHeight(10);
    Fill(m.hdc(), {0, 0, 30, 10}, RGB(10, 20, 30));
    MemorySurface target(40, 10);
    // The arguments are source x and y, width and height, then target x and y. Width 0 stands for
    // the buffer's full 30, so columns 5 to 34 and rows 0 to 4 are painted.
    m.Draw(target.Dc(), 0, 0, 0, 5, 5, 0);
    EXPECT_EQ(target.At(4, 2), Rgb(255, 255, 255));
    EXPECT_EQ(target.At(5, 2), Rgb(10, 20, 30));
    EXPECT_EQ(target.At(34, 4), Rgb(10, 20, 30));
    EXPECT_EQ(target.At(35, 2), Rgb(255, 255, 255));
    EXPECT_EQ(target.At(10, 5), Rgb(255, 255, 255)); // 5 rows only
}

TEST(MemDC, StretchDrawScalesTheBlock) {
    pcMemDC m;
    m.SetWidth(2);
    m.SetHeight(2);
    Fill(m.hdc(), {0, 0, 1, 2}, RGB(200, 0, 0));
    Fill(m.hdc(), {1, 0, 2, 2}, RGB(0, 0, 200));
    MemorySurface target(20, 20);
    // The zero source size takes the whole 2 × 2 buffer. Each source pixel becomes 10 × 10, so the
    // colours meet between columns 9 and 10.
    m.StretchDraw(target.Dc(), 0, 0, 20, 20, 0, 0, 0, 0);
    EXPECT_EQ(target.At(9, 10), Rgb(200, 0, 0));
    EXPECT_EQ(target.At(10, 10), Rgb(0, 0, 200));
}

TEST(MemDC, APictureComesInAtTheOriginAndKeepsALargerBuffer) {
    pcMemDC m;
    m.SetWidth(100);
    m.SetHeight(100);
    Fill(m.hdc(), {0, 0, 100, 100}, RGB(1, 2, 3));
    HDC screen = GetDC(HWND{});
    // The bitmap is made from the screen's context because a fresh memory context holds a
    // monochrome bitmap, and one compatible with that would lose the colours.
    HBITMAP strip = CreateCompatibleBitmap(screen, 13, 65);
    ReleaseDC(HWND{}, screen);
    {
        HDC dc = CreateCompatibleDC(HDC{});
        HGDIOBJ old = SelectObject(dc, strip);
        Fill(dc, {0, 0, 13, 65}, RGB(90, 60, 30));
        // The strip is taken out of this context before the picture gets it, as a bitmap can be
        // selected into one context at a time.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    container::Picture picture(strip, true);
    m.CreateFromPicture(picture);
    EXPECT_EQ(m.Width(), 100);
    EXPECT_EQ(m.Height(), 100);
    // (12, 64) is the last pixel of the 13 × 65 picture. Its neighbour at 13 keeps the earlier
    // fill, so the buffer isn't cleared around a smaller picture.
    EXPECT_EQ(Text(GetPixel(m.hdc(), 12, 64)), Rgb(90, 60, 30));
    EXPECT_EQ(Text(GetPixel(m.hdc(), 13, 64)), Rgb(1, 2, 3));

    pcMemDC empty;
    empty.CreateFromPicture(container::Picture()); // not a bitmap: nothing
    EXPECT_EQ(empty.Width(), 0);
}

TEST(MemDC, TheMaskedCopyLeavesTheDestinationUnderMagenta) {
    pcMemDC m;
    m.SetWidth(4);
    m.SetHeight(1);
    SetPixelV(m.hdc(), 0, 0, RGB(255, 0, 255));
    SetPixelV(m.hdc(), 1, 0, RGB(10, 200, 30));
    SetPixelV(m.hdc(), 2, 0, RGB(255, 0, 255));
    // Black is included because a mask made by combining bits can easily confuse it with the
    // transparent colour; it has to be copied.
    SetPixelV(m.hdc(), 3, 0, RGB(0, 0, 0));
    MemorySurface target(4, 1);
    Fill(target.Dc(), {0, 0, 4, 1}, RGB(70, 80, 90));
    m.Draw(target.Dc(), 0, 0, 4, 1, 0, 0, pcMemDC::CopyMode::MaskMagenta);
    EXPECT_EQ(target.At(0, 0), Rgb(70, 80, 90));
    EXPECT_EQ(target.At(1, 0), Rgb(10, 200, 30));
    EXPECT_EQ(target.At(2, 0), Rgb(70, 80, 90));
    EXPECT_EQ(target.At(3, 0), Rgb(0, 0, 0));
}

TEST(MemDC, EndingReleasesTheContextAndTheBitmap) {
    HDC dc;
    HGDIOBJ bitmap;
    {
        pcMemDC m;
        m.SetWidth(10);
        m.SetHeight(10);
        dc = m.hdc();
        bitmap = GetCurrentObject(dc, OBJ_BITMAP);
        // The handles are shown to be live here, so that the zeros after the block mean a release
        // and not handles that were never valid.
        ASSERT_NE(GetObjectType(bitmap), 0u);
    }
    EXPECT_EQ(GetObjectType(dc), 0u);
    // A bitmap can't be deleted while it is selected, so the order in which the object lets go of
    // its two handles matters.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
}

} // namespace
} // namespace quensel::testing
