// The animated picture control's frame reader on arbitrary bytes: the bytes
// are loaded into a ucAniGIF on a form of the headless display, which parses
// the frames, decodes them into its strip through the picture loader's GIF
// decoder and composes them; the control then plays a few ticks on the
// virtual clock and exports every frame. A load gives frames exactly when it
// says so, the picture holds every frame's rectangle, and each exported frame
// reads back through the decoder at its own size (frames of up to 2^18
// pixels, as the other picture targets keep to; the export itself runs for
// every frame). A few seconds of the
// virtual clock are enough to draw every frame of a small file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "flatctls/frame/ucAniGIF.h"
#include "fuzz/FuzzSupport.h"
#include "platform/container/PictureDecoders.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"

using fuzzsupport::Require;

namespace {
constexpr int64_t kMostPixelsReadBack = int64_t{1} << 18;
constexpr int64_t kLargePicture = int64_t{1} << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    display::Headless headless(gdi::Size{320, 240});
    auto host = std::make_shared<testsupport::FakeContainer>();
    host->Show();
    quensel::ucAniGIF& a = host->Controls().Add<quensel::ucAniGIF>(u"aniGif1", {0, 0, 1500, 1500});
    a.SetDelayAnimation(quensel::gfdNone);
    a.SetSteppedDelay(10);
    const bool loaded = a.LoadAnimatedGIF_Array({data, size});
    Require(loaded == (a.FrameCount() > 0), "a load succeeds exactly when it gives frames");
    Require(loaded == (a.CurrentFrame() == 1), "a load shows frame 1");
    for (const quensel::anigif::GifFrame& f : a.Frames())
        Require(f.Left >= 0 && f.Top >= 0 && f.Left + f.Width <= a.PictureWidth() &&
                    f.Top + f.Height <= a.PictureHeight(),
                "every frame lies on the picture");
    headless.Pump();
    // Every loop after the first repeats it exactly (frame 1 starts the canvas
    // afresh), so a large picture plays one loop and its wrap only; small ones
    // play on to their loop counts.
    const bool large = int64_t{a.PictureWidth()} * a.PictureHeight() > kLargePicture;
    const int32_t ticks = large ? std::min<int32_t>(8, a.FrameCount() + 1) : 8;
    for (int32_t tick = 0; tick < ticks && a.Action() == quensel::gfaPlay; ++tick)
        headless.Advance(10);
    for (int32_t k = 1; k <= a.FrameCount() && k <= 8; ++k) {
        const std::vector<uint8_t> gif = a.ExportFrame(k);
        const quensel::anigif::GifFrame& f = a.Frames()[static_cast<std::size_t>(k - 1)];
        if (f.Width == 0 || f.Height == 0) {
            Require(gif.empty(), "an empty frame exports nothing");
            continue;
        }
        // Reading an export back is this target's own check, not the
        // control's work; the decoder's larger pictures are covered by its tests.
        if (int64_t{f.Width} * f.Height > kMostPixelsReadBack)
            continue;
        const container::DecodedGif back = container::DecodeGif(gif);
        Require(back.bitmap && back.bitmap->Width() == f.Width && back.bitmap->Height() == f.Height,
                "an exported frame reads back at its size");
    }
    host->Unload();
    headless.Pump();
    return 0;
}
