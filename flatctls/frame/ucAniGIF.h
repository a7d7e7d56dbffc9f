// ucAniGIF: shows and plays an animated GIF picture.
//
// The picture comes from the settings ("GIF", the file's bytes), from a file,
// from a byte array or from a remote path, which the container reads
// asynchronously (a local path or an http/https address; RemoteLoadFailure or
// RemoteLoadComplete come later, from the message loop). Frames are decoded
// into one strip of colour indices (AniGifFrames.h); frames that do not all
// restore to the background are composed on a canvas the size of the
// picture. A constituent timer on the window manager's clock plays them, each
// for its own delay (at least MinFrameDelay) or for SteppedDelay, counting
// Loops (0 = endless).
//
// FrameChanged(frame, viaTimer) comes from the timer with the frame shown
// before the tick, and from Action stop / forward / reset and from loading
// with the frame now shown. AnimatedGIF gives the current frame alone as a
// one-frame GIF picture. A file beyond the frame reader's limits, or one that
// cannot be read, loads nothing and gives False.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flatctls/drawing/SuiteControl.h"
#include "flatctls/frame/AniGifFrames.h"
#include "platform/container/Picture.h"

namespace container {
class TimerControl;
}

namespace quensel {

enum ScaleGIFConstants : int32_t {
    gfsClip = 0,
    gfsScaleAlways = 1,
    gfsStretch = 2,
    gfsShrinkScaleToFit = 3,
    gfsActualSize = 4,
};
enum AnimationActions : int32_t { gfaStop = 0, gfaPlay = 1, gfaPause = 2, gfaForward = 3, gfaReset = 4 };
enum MirrorConstants : int32_t { gfmNone = 0, gfmHorizontal = 1, gfmVertical = 2, gfmHorAndVer = 3 };
enum DelayModeConstants : int32_t { gfdNone = 0, gfdDelayStartup = 1, gfdDoNotAnimate = 2 };

class ucAniGIF : public SuiteControl {
public:
    ucAniGIF();
    ~ucAniGIF() override;
    std::u16string TypeName() const override { return u"ucAniGIF"; }

    bool LoadAnimatedGIF_File(std::u16string_view FileName);
    bool LoadAnimatedGIF_Array(std::span<const uint8_t> Bytes);
    void LoadAnimatedGIF_Remote(std::u16string_view RemotePath);

    // The current frame as a picture; none when nothing is loaded.
    container::StdPicture AnimatedGIF() const;
    // The one-frame GIF file behind AnimatedGIF (empty when nothing is loaded).
    std::vector<uint8_t> ExportFrame(int32_t frame) const;

    int32_t CurrentFrame() const { return current_; }
    int32_t FrameCount() const { return static_cast<int32_t>(gif_.Frames.size()); }
    int32_t Action() const { return action_; }
    void SetAction(int32_t value);
    int32_t Loops() const { return gif_.Loops; }
    void SetLoops(int32_t value);
    int32_t LoopsRemaining() const;
    int32_t MinFrameDelay() const { return minFrameDelay_; }
    void SetMinFrameDelay(int32_t value);
    int32_t SteppedDelay() const { return steppedDelay_; }
    void SetSteppedDelay(int32_t value) { steppedDelay_ = value < 0 ? 0 : value; }
    int32_t Stretch() const { return stretch_; }
    void SetStretch(int32_t value);
    int32_t Mirrored() const { return mirrored_; }
    void SetMirrored(int32_t value);
    int32_t DelayAnimation() const { return delayAnimation_; }
    void SetDelayAnimation(int32_t value);
    int32_t OffsetX() const { return offsetX_; }
    void SetOffsetX(int32_t value);
    int32_t OffsetY() const { return offsetY_; }
    void SetOffsetY(int32_t value);
    int32_t SolidBkgColor() const { return bkgColor_; }
    void SetSolidBkgColor(int32_t value) { bkgColor_ = value; }
    bool SolidBkgColorUsed() const { return bkgUsed_; }
    void SetSolidBkgColorUsed(bool value) { bkgUsed_ = value; }
    // The surface's pointer; assigning no icon also sets the pointer to 0.
    // A value the surface refuses is ignored.
    void SetMouseIcon(container::StdPicture value);
    void SetMousePointer(int16_t value);
    // The picture's size in the container's size units, whole part.
    int32_t ActualWidth() const;
    int32_t ActualHeight() const;
    int32_t PictureWidth() const { return gif_.Width; }
    int32_t PictureHeight() const { return gif_.Height; }
    float PictureScaleX() const { return scaleX_; }
    float PictureScaleY() const { return scaleY_; }
    // The frame table as read (positions after mirroring).
    const std::vector<anigif::GifFrame>& Frames() const { return gif_.Frames; }

    // Colour tables, colours as red × 65536 + green × 256 + blue. Frame 0 is
    // the global table (none in a file without one), frame k its local table.
    bool GetPalette(int32_t FrameIndex, std::vector<int32_t>& paletteEntries);
    // Replaces the table's colours with the first entries; false, changing
    // nothing, when there are fewer entries than the table has colours.
    bool SetPalette(int32_t FrameIndex, std::span<const int32_t> paletteEntries);
    bool CacheColorTables();
    bool RestoreColorTables(bool bReleaseCache);

    // w, h: the inner size in, the displayed size out; sx, sy the factors.
    void CalcScale(int32_t& w, int32_t& h, float& sx, float& sy) const;
    void Refresh() override { UserControl::Refresh(); }

    container::Event<> Click;
    // Button, Shift, X, Y; X and Y in the container's position units, whole part.
    container::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    container::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    container::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    container::Event<> LoopsEnded;
    container::Event<int32_t, bool&> FrameChanged;
    container::Event<float, float, bool&> RemoteLoadComplete;
    container::Event<> RemoteLoadFailure;

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Paint() override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Hide() override;
    void UserControl_Click() override { Click(); }
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_HitTest(float X, float Y, int16_t& HitResult) override;
    void UserControl_Terminate() override { ClearGIF(); }
    void UserControl_AsyncReadProgress(container::AsyncProperty& AsyncProp) override;
    void UserControl_AsyncReadComplete(container::AsyncProperty& AsyncProp) override;

private:
    static constexpr std::u16string_view RemoteProperty = u"remoteGIF";

    int32_t LoadGIF();
    void ClearGIF();
    bool BuildFrames(bool initial);
    void FinishBuild(bool startPlaying = true);
    // Decodes frames 2 onward now when they still wait, without starting to play.
    void DecodeRest();
    bool SetAnimationTimer(int mode);
    void TimerTick();
    // The part of the control a tick changes from frame `shown` to `next`.
    bool ChangedArea(int32_t shown, int32_t next, RECT& area) const;
    void DelayedBuildTick();
    int32_t FrameInterval() const;
    bool RunMode() const;
    void ResizeToPicture();
    bool DrawFrame(int32_t frame, HDC dc);
    void BlitStrip(int32_t frame, HDC dc, bool stretch, int32_t x, int32_t y, int32_t w, int32_t h);
    void BlitCanvas(HDC dc, bool stretch, int32_t x, int32_t y, int32_t w, int32_t h);
    void Mirror(int32_t to, bool firstOnly, bool withCanvas);
    // Raises a mouse event with the point in the container's position units.
    void RaiseMouse(container::Event<int16_t&, int16_t&, float&, float&>& event, int16_t Button, int16_t Shift,
                    float X, float Y);

    anigif::ColorTable* Table(int32_t FrameIndex);

    std::vector<uint8_t> source_;
    std::vector<anigif::ColorTable> cachedTables_;
    bool cached_ = false;
    anigif::ParsedGif gif_;
    anigif::IndexStrip strip_;
    anigif::Canvas canvas_;
    bool built_ = false;      // every frame is in the strip
    bool firstMirrored_ = false;
    int32_t current_ = 0;
    int32_t action_ = gfaStop;
    int32_t remainingLoops_ = 0;
    int timerMode_ = 0;
    container::TimerControl* timer_ = nullptr;
    bool resizing_ = false;
    float scaleX_ = 0;
    float scaleY_ = 0;

    int32_t minFrameDelay_ = 50;
    int32_t steppedDelay_ = 0;
    int32_t stretch_ = gfsScaleAlways;
    int32_t mirrored_ = gfmNone;
    int32_t delayAnimation_ = gfdDelayStartup;
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    int32_t bkgColor_ = 0;
    bool bkgUsed_ = false;
};

} // namespace quensel
