// The animated picture on a real desktop (Xvfb with the SDL backend): a form
// with a ucAniGIF playing a three-frame GIF (a red, a green and a blue frame,
// each with a white square at another place, 200 ms each). Two screenshots
// of frames 1 and 2, 200 ms apart, differ where the frames differ
// (anigif_frame1.png, anigif_frame2.png beside the test); a real click from
// xdotool on the picture pauses it through the form's Click handler. The
// same picture loaded from a remote path, served by the test on 127.0.0.1,
// shows on the screen once the read completes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/frame/tests/GifFiles.h"
#include "flatctls/frame/ucAniGIF.h"
#include "platform/base/Text.h"
#include "platform/container/AsyncRead.h"
#include "platform/container/Form.h"
#include "platform/gdi/PngDump.h"
#include "testing/Desktop.h"
#include "testing/HttpServer.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

Bytes ThreeColours() {
    constexpr int side = 60;
    GifFile f("GIF89a", side, side, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    for (int k = 1; k <= 3; ++k) {
        Bytes pixels(side * side, static_cast<uint8_t>(k));
        // A white square, moving to the right frame by frame.
        for (int y = 20; y < 40; ++y)
            for (int x = 0; x < 15; ++x)
                pixels[static_cast<std::size_t>(y * side + (k - 1) * 20 + x)] = 4;
        f.Gce(1, 20).Image(0, 0, side, side, pixels);
    }
    return f.End();
}

class frmAnimation : public container::Form {
public:
    ucAniGIF& aniGif1 = Controls().Add<ucAniGIF>(u"aniGif1", {300, 300, 1800, 1800});
    int clicks = 0;

    frmAnimation() {
        SetCaption(u"Ferlan 动画");
        SetBackColor(RGB(255, 255, 255));
        Move(1500, 1500, 4500, 3600);
        aniGif1.Click = [this] {
            ++clicks;
            aniGif1.SetAction(gfaPause);
        };
    }
};

TEST(AniGifDesktop, TheFramesFollowEachOtherOnScreenAndAClickPauses) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the animated picture: " << desk.Why();
    }
    auto form = std::make_shared<frmAnimation>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    ucAniGIF& a = form->aniGif1;
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(ThreeColours()));
    EXPECT_EQ(a.FrameCount(), 3);
    EXPECT_TRUE(desk.PumpUntil([&] { return a.Action() == gfaPlay && a.CurrentFrame() == 1; }));

    // The 60 × 60 picture is scaled to the 120 × 120 control. Points on the
    // screen: inside the first and the second square, and away from both.
    EXPECT_EQ(a.PictureScaleX(), 2.0f);
    POINT first{14, 60}, second{54, 60}, plain{100, 10};
    ClientToScreen(a.hWnd(), &first);
    ClientToScreen(a.hWnd(), &second);
    ClientToScreen(a.hWnd(), &plain);

    // The screen follows the control a little later: wait for a screenshot
    // that shows frame 1, then for one that shows frame 2.
    std::unique_ptr<gdi::Bitmap> shot;
    auto at = [&](POINT p) { return shot->GetPixel(p.x, p.y) & 0xFFFFFF; };
    const uint32_t white = gdi::MakePixel(0, 255, 255, 255), red = gdi::MakePixel(0, 255, 0, 0),
                   green = gdi::MakePixel(0, 0, 255, 0);
    auto shows = [&](uint32_t colour, POINT square) {
        return [&, colour, square] {
            shot = desk.CaptureScreen();
            return shot && at(plain) == colour && at(square) == white;
        };
    };
    ASSERT_TRUE(desk.PumpUntil(shows(red, first), 8000ms)) << "frame 1 on the screen";
    EXPECT_TRUE(gdi::WritePng(*shot, "anigif_frame1.png"));
    EXPECT_EQ(at(second), red);
    ASSERT_TRUE(desk.PumpUntil(shows(green, second), 8000ms)) << "frame 2 on the screen";
    EXPECT_TRUE(gdi::WritePng(*shot, "anigif_frame2.png"));
    EXPECT_EQ(at(first), green) << "frame 1's square is gone";

    // A real click pauses the animation.
    POINT centre{60, 60};
    ClientToScreen(a.hWnd(), &centre);
    ASSERT_TRUE(desk.Xdotool({"mousemove", std::to_string(centre.x), std::to_string(centre.y), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return form->clicks == 1; }));
    EXPECT_EQ(a.Action(), gfaPause);
    form->Unload();
    desk.PumpUntilIdle();
}

TEST(AniGifDesktop, APictureFromARemotePathShowsOnceItsReadCompletes) {
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        GTEST_SKIP() << "No desktop for the animated picture: " << desk.Why();
    }
    testsupport::HttpServer server;
    server.Serve("/three.gif", ThreeColours());
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("anigif_desktop_cache_" + std::to_string(getpid()));
    container::SetAsyncReadCacheFolder(cache);
    auto form = std::make_shared<frmAnimation>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    ucAniGIF& a = form->aniGif1;
    int failures = 0, completes = 0;
    a.RemoteLoadFailure = [&] { ++failures; };
    a.RemoteLoadComplete = [&](float, float, bool&) { ++completes; };
    a.LoadAnimatedGIF_Remote(base::Utf8ToUtf16(server.Url("/three.gif")));
    EXPECT_EQ(a.FrameCount(), 0) << "the read has only begun";
    ASSERT_TRUE(desk.PumpUntil([&] { return a.FrameCount() == 3 && a.CurrentFrame() >= 1; }, 8000ms));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(failures, 0);
    a.SetAction(gfaStop); // frame 1 stays
    POINT first{14, 60}, plain{100, 10};
    ClientToScreen(a.hWnd(), &first);
    ClientToScreen(a.hWnd(), &plain);
    std::unique_ptr<gdi::Bitmap> shot;
    auto at = [&](POINT p) { return shot->GetPixel(p.x, p.y) & 0xFFFFFF; };
    EXPECT_TRUE(desk.PumpUntil(
        [&] {
            shot = desk.CaptureScreen();
            return shot && at(plain) == gdi::MakePixel(0, 255, 0, 0) &&
                   at(first) == gdi::MakePixel(0, 255, 255, 255);
        },
        8000ms))
        << "frame 1 of the remote picture on the screen";
    if (shot) {
        EXPECT_TRUE(gdi::WritePng(*shot, "anigif_remote.png"));
    }
    form->Unload();
    desk.PumpUntilIdle();
    server.Stop();
    EXPECT_TRUE(desk.PumpUntil([] { return container::AsyncReadsRunning() == 0; }));
    container::SetAsyncReadCacheFolder(std::nullopt);
    std::filesystem::remove_all(cache);
}

} // namespace
} // namespace quensel::testing
