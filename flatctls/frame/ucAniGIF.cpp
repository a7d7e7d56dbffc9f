/*
 * Plays an animated GIF inside a control. The loaders put the file's bytes into source_, LoadGIF
 * parses them, and BuildFrames decodes the frames side by side into strip_ as colour indexes,
 * either all at once or frame 1 now and the rest on a later timer tick. TimerTick then advances
 * current_, invalidates what changed and raises FrameChanged, while painting draws straight from
 * strip_ or first composes the frame on canvas_ when earlier frames must stay visible. One timer
 * serves decoding and playing, so timerMode_, action_ and built_ must be changed together, and
 * current_ is 0 whenever no GIF is loaded.
 */
#include "flatctls/frame/ucAniGIF.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/base/ByteReader.h"
#include "platform/base/Files.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Untraced.h"
#include "platform/container/ScaleUnits.h"
#include "platform/container/TimerControl.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

namespace quensel {

namespace {

// Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Drawing and ChangedArea both
// round through here, which keeps their rectangles in step.
int32_t Even(double v) {
    return static_cast<int32_t>(base::RoundHalfEven(v));
}

// A top-down 8-bit device-independent bitmap header with 256 colours.
BITMAPINFO256 IndexInfo(int32_t width, int32_t height) {
    BITMAPINFO256 info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row, the order in which the strip keeps its rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biClrUsed = 256;
    return info;
}

// Takes 0xRRGGBB, with red in the high byte, which is the reverse of a COLORREF; a COLORREF passed
// here would swap red and blue.
RGBQUAD Quad(int32_t rgb) {
    RGBQUAD q{};
    q.rgbRed = static_cast<BYTE>((rgb >> 16) & 0xFF);
    q.rgbGreen = static_cast<BYTE>((rgb >> 8) & 0xFF);
    q.rgbBlue = static_cast<BYTE>(rgb & 0xFF);
    return q;
}

// Mask bytes c0 .. c1 (0 and 1 only) as the bits of a 1-bit row, whole bytes
// at once: a large canvas shown small reads all of its mask every tick.
FERLAN_UNTRACED void PackMaskBits(uint8_t* row, const uint8_t* m, int32_t c0, int32_t c1) {
    int32_t c = c0;
    // Sets bits but clears none, so the partly covered bytes at both ends must be zero beforehand.
    // For c = 10 it sets 0x20 in row[1], the third bit from the left.
    const auto one = [&] {
        if (m[c])
            row[c >> 3] = static_cast<uint8_t>(row[c >> 3] | (0x80u >> (c & 7)));
    };
    for (; c < c1 && (c & 7) != 0; ++c)
        one();
    // Whole bytes only: for the range 5 to 20 the loop before takes 5 to 7, this one 8 to 15 in
    // one step, and the last one 16 to 19.
    for (; c + 8 <= c1; c += 8) {
        const uint8_t* q = m + c;
        if constexpr (std::endian::native == std::endian::little) {
            // Bytes of 0 and 1, the first the lowest: the product gathers them,
            // the first as the top bit, in its top byte.
            uint64_t eight = 0;
            std::memcpy(&eight, q, sizeof eight);
            // Holds only while each mask byte is exactly 0 or 1, since larger values would carry
            // into neighbouring bits. The bytes 1,0,0,0,0,0,0,1 give 0x81.
            row[c >> 3] = static_cast<uint8_t>((eight * 0x8040201008040201u) >> 56);
        } else {
            row[c >> 3] = static_cast<uint8_t>(q[0] << 7 | q[1] << 6 | q[2] << 5 | q[3] << 4 | q[4] << 3 |
                                               q[5] << 2 | q[6] << 1 | q[7]);
        }
    }
    for (; c < c1; ++c)
        one();
}

} // namespace

ucAniGIF::ucAniGIF() {
    // Everything below takes ScaleWidth and ScaleHeight as pixels and converts from vbPixels,
    // which this setting makes true.
    SetScaleMode(container::vbPixels);
}

ucAniGIF::~ucAniGIF() = default;

void ucAniGIF::UserControl_Initialize() {
    timer_ = &Controls().Add<container::TimerControl>(u"tmrFrames");
    timer_->SetEnabled(false);
    // One timer, two jobs: mode 2 is the single wait before the remaining frames are decoded, mode
    // 1 the step from frame to frame.
    timer_->Timer = [this] {
        if (timerMode_ == 2)
            DelayedBuildTick();
        else
            TimerTick();
    };
}

// False at design time, when just frame 1 is decoded, nothing plays and source_ is kept for
// saving.
bool ucAniGIF::RunMode() const {
    return Ambient().UserMode();
}

// --- loading -----------------------------------------------------------------------------

void ucAniGIF::ClearGIF() {
    // The timer stops first, so that no tick can meet the emptied frame list. source_ is left
    // alone, because LoadGIF calls this just before it parses those bytes.
    SetAnimationTimer(0);
    gif_ = anigif::ParsedGif{};
    strip_ = anigif::IndexStrip{};
    canvas_.Release();
    built_ = false;
    cachedTables_.clear();
    cached_ = false;
    firstMirrored_ = false;
    current_ = 0;
    action_ = gfaStop;
}

// Expects the bytes in source_ and returns the number of frames. On failure it returns 0 with the
// control and source_ emptied, so the GIF shown before is gone as well.
int32_t ucAniGIF::LoadGIF() {
    ClearGIF();
    if (source_.empty())
        return 0;
    gif_ = anigif::ParseAniGif(source_);
    int32_t count = static_cast<int32_t>(gif_.Frames.size());
    // Just one frame will be decoded at design time, so the limits are checked for a single frame
    // there, however many the file has.
    const bool single = !RunMode() || count == 1;
    if (count > 0 && (!anigif::WithinLimits(gif_, single) || !BuildFrames(true)))
        count = 0;
    if (count == 0) {
        source_.clear();
        ClearGIF();
    } else if (RunMode() && count == 1) {
        // A single frame starts no timer, so the repaint and the event have to come from here. The
        // flag passed on is false because no timer tick caused the change.
        UserControl::Refresh();
        bool via = false;
        FrameChanged(1, via);
    }
    return count;
}

// Runs once with initial true, which creates the strip and decodes frame 1, and for a delayed load
// a second time with false for the rest. FinishBuild may empty source_, which the builder reads
// from, so no Decode may follow it.
bool ucAniGIF::BuildFrames(bool initial) {
    const int32_t count = FrameCount();
    try {
        anigif::StripBuilder builder(source_, gif_);
        if (initial) {
            int64_t total = 0;
            int32_t tallest = 0;
            bool anyTransparent = false, allRestore = true, maskNeeded = false;
            for (const anigif::GifFrame& f : gif_.Frames) {
                // The strip holds the frames side by side: widths of 100, 40 and 60 need 200
                // columns and the height of the tallest. The sum is kept in 64 bits so that adding
                // many widths cannot overflow.
                total += f.Width;
                tallest = std::max(tallest, f.Height);
                anyTransparent = anyTransparent || f.HasTransparency;
                allRestore = allRestore && f.Disposal == 2;
                maskNeeded = maskNeeded || f.Disposal == 2 || f.Disposal == 3;
            }
            const anigif::GifFrame& first = gif_.Frames[0];
            if (!RunMode() || count == 1) {
                strip_.Create(first.Width, first.Height);
            } else {
                // If every frame has disposal 2, nothing of one frame stays under the next, and
                // each can be drawn straight from the strip. Otherwise the frames build on one
                // another and need a canvas that lasts between ticks.
                if (!allRestore) {
                    // The mask records which canvas pixels are transparent. Disposal 2 or 3 can
                    // uncover such pixels again, and a first frame with transparency leaves some
                    // from the start.
                    if (!maskNeeded)
                        maskNeeded =
                            first.HasTransparency ||
                            (anyTransparent && (first.Width != gif_.Width || first.Height != gif_.Height));
                    canvas_.Create(gif_.Width, gif_.Height, maskNeeded);
                }
                strip_.Create(static_cast<int32_t>(total), tallest);
            }
            builder.Decode(strip_, 1, 1);
            // Must come before CalcScale and SetAnimationTimer, which both do nothing while
            // current_ is 0.
            current_ = 1;
            // Only the two scales are kept from this call; the fitted w and h are dropped, and the
            // control's size changes later in UserControl_Resize.
            int32_t w = Even(ScaleWidth()), h = Even(ScaleHeight());
            CalcScale(w, h, scaleX_, scaleY_);
            if (!RunMode()) {
                FinishBuild();
            } else if (delayAnimation_ == gfdNone) {
                builder.Decode(strip_, 2, count);
                FinishBuild();
            } else if (count == 1) {
                FinishBuild();
            } else {
                // Frame 1 comes out of the file unmirrored.
                anigif::MirrorFrames(gif_, strip_, 1, 1, mirrored_, nullptr);
                // Tells FinishBuild to begin at frame 2; mirroring frame 1 a second time would
                // turn it back.
                firstMirrored_ = true;
                SetAnimationTimer(2);
            }
        } else {
            // The strip already has room for all frames from the first run, and frame 1 in it is
            // left as it is.
            builder.Decode(strip_, 2, count);
            FinishBuild();
        }
    } catch (...) {
        // Whatever went wrong in decoding or allocating, the caller learns only that the frames
        // are not there. LoadGIF and DelayedBuildTick answer by emptying the control.
        return false;
    }
    return true;
}

// Called from DrawFrame when a frame after the first is wanted before the delayed decoding has
// run. It returns at once when the frames are there already, so every draw can call it.
void ucAniGIF::DecodeRest() {
    if (!RunMode() || built_ || source_.empty() || FrameCount() < 2)
        return;
    // The waiting tick would decode the same frames again, so it is called off.
    if (timerMode_ == 2) {
        timer_->SetEnabled(false);
        timerMode_ = 0;
    }
    try {
        anigif::StripBuilder(source_, gif_).Decode(strip_, 2, FrameCount());
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    // Done even after a failed decode: built_ becomes true, and the next paint does not try again.
    // Playing is not started, since this runs in the middle of a draw.
    FinishBuild(false);
}

void ucAniGIF::FinishBuild(bool startPlaying) {
    // Frames come out of the strip as the file has them; bring them to Mirrored.
    const int32_t first = firstMirrored_ ? 2 : 1;
    // Used up here; the next GIF sets it anew if its frame 1 is mirrored ahead of the others.
    firstMirrored_ = false;
    const int32_t last = RunMode() ? FrameCount() : 1;
    if (mirrored_ != 0 && first <= last)
        anigif::MirrorFrames(gif_, strip_, first, last, mirrored_, nullptr);
    // At design time source_ has to survive, because UserControl_WriteProperties saves it as the
    // picture.
    if (!RunMode())
        return;
    built_ = true;
    // All frames are in the strip now. The empty source_ also tells DecodeRest and
    // SetAnimationTimer that nothing is left to decode.
    source_.clear();
    source_.shrink_to_fit();
    if (!startPlaying)
        return;
    // Without automatic playing frame 1 simply stays, and the event for it has to be raised here.
    if (delayAnimation_ & gfdDoNotAnimate) {
        bool via = false;
        FrameChanged(1, via);
    } else {
        // Set before the timer starts, because TimerTick counts this down each time the last frame
        // is passed.
        remainingLoops_ = gif_.Loops;
        SetAnimationTimer(1);
    }
}

bool ucAniGIF::LoadAnimatedGIF_File(std::u16string_view FileName) {
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = base::ReadFileBytes(base::ToPath(FileName));
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    // Up to here the GIF already loaded is untouched, so an unreadable or empty file leaves it
    // showing.
    if (!bytes || bytes->empty())
        return false; // a file that cannot be read loads nothing
    source_ = std::move(*bytes);
    if (LoadGIF() == 0)
        return false;
    // Has to follow LoadGIF: UserControl_Resize does nothing until current_ is set.
    if (stretch_ == 1 || stretch_ == 3 || stretch_ == 4)
        ResizeToPicture();
    return true;
}

bool ucAniGIF::LoadAnimatedGIF_Array(std::span<const uint8_t> Bytes) {
    // The bytes are copied, so the caller may free its own afterwards. Unlike an empty file, an
    // empty span empties the control, because LoadGIF clears the old GIF first.
    source_.assign(Bytes.begin(), Bytes.end());
    if (LoadGIF() == 0)
        return false;
    if (stretch_ == 1 || stretch_ == 3 || stretch_ == 4)
        ResizeToPicture();
    return true;
}

void ucAniGIF::LoadAnimatedGIF_Remote(std::u16string_view RemotePath) {
    if (RemotePath.empty())
        return;
    try {
        // Returns before the data is there; the result arrives under the name RemoteProperty, by
        // which the two handlers below know it from other reads.
        AsyncRead(RemotePath, container::vbAsyncTypeByteArray, RemoteProperty,
                  container::vbAsyncReadGetFromCacheIfNetFail);
    } catch (const std::exception&) {
        RemoteLoadFailure();
    }
}

void ucAniGIF::UserControl_AsyncReadProgress(container::AsyncProperty& AsyncProp) {
    if (AsyncProp.PropertyName != RemoteProperty || AsyncProp.StatusCode != container::vbAsyncStatusCodeError)
        return;
    // Cancelled before the failure is reported, so a handler that starts a new remote load does
    // not have it cancelled here.
    CancelAsyncRead(AsyncProp.PropertyName);
    RemoteLoadFailure();
}

void ucAniGIF::UserControl_AsyncReadComplete(container::AsyncProperty& AsyncProp) {
    if (AsyncProp.PropertyName != RemoteProperty)
        return;
    std::vector<uint8_t> bytes;
    try {
        bytes = AsyncProp.Value();
    } catch (const std::exception&) {
        // A failed read counts as no bytes.
        base::TraceIgnoredFailure();
    }
    // The header read below takes 10 bytes, 6 of signature and 2 each for width and height, so
    // this check also keeps the reader within the data.
    if (bytes.size() < 15) {
        RemoteLoadFailure();
        return;
    }
    base::ByteReader header(bytes);
    std::string sig;
    // Lower case on both sides, so "GIF89a" and "gif89A" both pass.
    for (uint8_t c : header.Take(6))
        sig.push_back(static_cast<char>(std::tolower(c)));
    if (sig != "gif89a" && sig != "gif87a") {
        RemoteLoadFailure();
        return;
    }
    const uint16_t width = header.U16();
    const uint16_t height = header.U16();
    // The size goes to the handler in the container's units, cut to whole numbers: 100 pixels are
    // 1500 in a container that counts twips at 15 a pixel.
    float gifWidth =
        std::trunc(static_cast<float>(ScaleX(width, container::vbPixels, container::vbContainerSize)));
    float gifHeight =
        std::trunc(static_cast<float>(ScaleY(height, container::vbPixels, container::vbContainerSize)));
    // The handler may refuse the picture once it knows the size. source_ has not been touched yet,
    // so refusing keeps the GIF now shown.
    bool cancel = false;
    RemoteLoadComplete(gifWidth, gifHeight, cancel);
    if (cancel)
        return;
    source_ = std::move(bytes);
    if (LoadGIF() == 0) {
        RemoteLoadFailure(); // no frame results
        return;
    }
    if (stretch_ == 1 || stretch_ == 3 || stretch_ == 4)
        ResizeToPicture();
}

// --- the settings --------------------------------------------------------------------------

void ucAniGIF::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // The settings are read before LoadGIF because building the frames uses the delay, the load
    // mode and the mirroring.
    source_ = PropBag.ReadProperty(u"GIF", container::ByteArray(source_));
    SetMinFrameDelay(PropBag.ReadProperty(u"Delay", int32_t{minFrameDelay_}));
    stretch_ = PropBag.ReadProperty(u"Stretch", int32_t{1});
    delayAnimation_ = PropBag.ReadProperty(u"DelayLoad", int32_t{1});
    // With -1 all bits are set, so the bit test in FinishBuild would take it for gfdDoNotAnimate.
    if (delayAnimation_ == -1)
        delayAnimation_ = 1;
    mirrored_ = PropBag.ReadProperty(u"Mirror", int32_t{0});
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    try {
        UserControl::SetMouseIcon(PropBag.ReadProperty(u"MouseIcon", container::StdPicture{}));
    } catch (const std::exception&) {
        // A stored picture the pointer cannot use leaves the pointer as it was.
        base::TraceIgnoredFailure();
    }
    try {
        UserControl::SetMousePointer(PropBag.ReadProperty(u"MousePointer", int16_t{0}));
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
    bkgColor_ = PropBag.ReadProperty(u"BkgFill", int32_t{0});
    bkgUsed_ = PropBag.ReadProperty(u"BkgUsed", false);
    SetSteppedDelay(PropBag.ReadProperty(u"StepDelay", int32_t{0}));
    offsetX_ = PropBag.ReadProperty(u"OffsetX", int32_t{0});
    offsetY_ = PropBag.ReadProperty(u"OffsetY", int32_t{0});
    if (LoadGIF() > 0) {
        // Read after LoadGIF, which fills gif_.Loops from the file: a stored count replaces the
        // file's, and without one the file's stays. The loops remaining are then set again, as the
        // load may have started playing with the old count.
        gif_.Loops = std::abs(PropBag.ReadProperty(u"Loops", int32_t{gif_.Loops}));
        remainingLoops_ = gif_.Loops;
    }
}

void ucAniGIF::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // Holds the file's bytes at design time; at run time FinishBuild has emptied source_.
    PropBag.WriteProperty(u"GIF", container::ByteArray(source_));
    PropBag.WriteProperty(u"Delay", int16_t(minFrameDelay_), int16_t{50});
    PropBag.WriteProperty(u"Stretch", stretch_, int32_t{1});
    PropBag.WriteProperty(u"Loops", gif_.Loops, int32_t{0});
    PropBag.WriteProperty(u"DelayLoad", delayAnimation_, int32_t{1});
    PropBag.WriteProperty(u"Mirror", mirrored_, int32_t{0});
    PropBag.WriteProperty(u"MouseIcon", MouseIcon(), container::StdPicture{});
    PropBag.WriteProperty(u"MousePointer", MousePointer(), int16_t{0});
    PropBag.WriteProperty(u"Enabled", Enabled(), true);
    PropBag.WriteProperty(u"OffsetX", offsetX_, int32_t{0});
    PropBag.WriteProperty(u"OffsetY", offsetY_, int32_t{0});
    PropBag.WriteProperty(u"BkgFill", bkgColor_, int32_t{0});
    PropBag.WriteProperty(u"BkgUsed", bkgUsed_, false);
    PropBag.WriteProperty(u"StepDelay", steppedDelay_, int32_t{0});
}

// --- properties ---------------------------------------------------------------------------

void ucAniGIF::SetMouseIcon(container::StdPicture value) {
    try {
        // Noted before the move, after which value no longer tells whether a picture was passed.
        const bool none = !value;
        UserControl::SetMouseIcon(std::move(value));
        if (none)
            UserControl::SetMousePointer(container::vbDefault);
    } catch (const std::exception&) {
        // A picture the pointer cannot use leaves the old one.
        base::TraceIgnoredFailure();
    }
    PropertyChanged(u"MouseIcon");
}

void ucAniGIF::SetMousePointer(int16_t value) {
    try {
        UserControl::SetMousePointer(value);
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
}

void ucAniGIF::SetMinFrameDelay(int32_t value) {
    // A request of 5 becomes 10 and one of 40000 becomes 32700. The upper limit also lets
    // UserControl_WriteProperties store the value as a 16-bit number.
    const int32_t v = std::clamp(value, 10, 32700);
    if (v != minFrameDelay_)
        Let(minFrameDelay_, v, u"Delay");
}

void ucAniGIF::SetLoops(int32_t value) {
    // The sign is dropped, so -3 means 3. The lowest int32_t has no positive counterpart and
    // std::abs would overflow on it, hence the largest value instead.
    const int32_t v =
        value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : std::abs(value);
    if (v != gif_.Loops)
        Let(gif_.Loops, v, u"Loops");
}

int32_t ucAniGIF::LoopsRemaining() const {
    if (current_ == 0)
        return 0;
    // A loop count of 0 means endless, which is reported as the largest number.
    return gif_.Loops == 0 ? std::numeric_limits<int32_t>::max() : remainingLoops_;
}

void ucAniGIF::SetStretch(int32_t value) {
    if (value < 0 || value > 4 || value == stretch_)
        return;
    const int32_t was = action_;
    // No tick may draw while the scale and the control's size change; the earlier action is set
    // again afterwards.
    if (current_ != 0)
        SetAction(gfaPause);
    stretch_ = value;
    UserControl_Resize();
    if (current_ != 0)
        SetAction(was);
    if (action_ != gfaPlay)
        UserControl::Refresh();
    PropertyChanged(u"Stretch");
}

// The value 0 to 3 is a pair of bits that Mirror combines with exclusive or. With no GIF loaded it
// is only remembered, and applied when frames are decoded.
void ucAniGIF::SetMirrored(int32_t value) {
    if (value < 0 || value > 3)
        return;
    if (current_ == 0) {
        Let(mirrored_, value, u"Mirrored");
        return;
    }
    if (value == mirrored_)
        return;
    const int32_t was = action_;
    SetAction(gfaPause);
    // Frames still waiting for their delayed decoding are mirrored when they come.
    Mirror(value, !RunMode() || !built_, RunMode());
    // Stored after Mirror, which needs the old value to work out what has to be turned.
    Let(mirrored_, value, u"Mirrored");
    if (was == gfaPlay)
        SetAction(gfaPlay);
    else
        UserControl::Refresh();
}

void ucAniGIF::Mirror(int32_t to, bool firstOnly, bool withCanvas) {
    // The pixels already carry the old mirroring, so only the difference is applied: going from 1
    // to 3 means 1 ^ 3 = 2. If frame 1 alone is turned because the others are still undecoded,
    // firstMirrored_ stays set, and FinishBuild later brings those others to the new value.
    const int32_t first = firstMirrored_ && !firstOnly ? 2 : 1;
    if (!firstOnly)
        firstMirrored_ = false;
    anigif::MirrorFrames(gif_, strip_, first, firstOnly ? 1 : FrameCount(), to ^ mirrored_,
                         withCanvas ? &canvas_ : nullptr);
}

void ucAniGIF::SetDelayAnimation(int32_t value) {
    if (value < 0 || value > 3 || value == delayAnimation_)
        return;
    // BuildFrames and FinishBuild are the readers of this setting, so a GIF that is fully built
    // keeps playing as before.
    Let(delayAnimation_, value, u"DelayAnimation");
}

void ucAniGIF::SetOffsetX(int32_t value) {
    offsetX_ = value;
    if (action_ != gfaPlay || !RunMode())
        UserControl::Refresh();
}

void ucAniGIF::SetOffsetY(int32_t value) {
    offsetY_ = value;
    if (action_ != gfaPlay || !RunMode())
        UserControl::Refresh();
}

// --- playing ------------------------------------------------------------------------------

void ucAniGIF::SetAction(int32_t value) {
    // Actions are ignored at design time and without a GIF, so the cases below can rely on a valid
    // current_.
    if (!RunMode() || current_ == 0 || value < 0 || value > 4)
        return;
    bool via = false;
    switch (value) {
    case gfaStop:
    case gfaReset:
        // This leaves action_ at gfaStop. A reset depends on it, since the later
        // SetAnimationTimer(1) refuses to start while action_ is gfaPlay.
        SetAnimationTimer(0);
        remainingLoops_ = gif_.Loops;
        current_ = 1;
        UserControl::Refresh();
        FrameChanged(1, via);
        if (value == gfaReset)
            SetAnimationTimer(1);
        break;
    case gfaPlay:
        SetAnimationTimer(1);
        break;
    case gfaPause:
        // A stopped GIF stays stopped; otherwise hiding and showing the control would set it
        // playing.
        if (action_ != gfaStop) {
            SetAnimationTimer(0);
            // Written after SetAnimationTimer(0), which itself sets gfaStop.
            action_ = gfaPause;
        }
        break;
    case gfaForward:
        SetAnimationTimer(0);
        // A single step goes from the last frame back to the first and does not count as a loop.
        // The repaint below has the frame decoded if it is still waiting.
        current_ = current_ >= FrameCount() ? 1 : current_ + 1;
        action_ = gfaPause;
        UserControl::Refresh();
        FrameChanged(current_, via);
        break;
    }
}

// A stepped delay overrides the file's delays. Otherwise the frame's own delay counts, but never
// less than the minimum: 20 with a minimum of 50 gives 50. current_ must be at least 1 here.
int32_t ucAniGIF::FrameInterval() const {
    if (steppedDelay_ != 0)
        return std::min(steppedDelay_, 65535);
    return std::max(gif_.Frames[static_cast<std::size_t>(current_ - 1)].Delay, minFrameDelay_);
}

// Mode 0 stops, 1 plays and 2 waits once for the delayed decoding. The result tells whether the
// animation is started by this call, so stopping and a call while already playing both return
// false.
bool ucAniGIF::SetAnimationTimer(int mode) {
    if (mode == 0) {
        if (timer_)
            timer_->SetEnabled(false);
        timerMode_ = 0;
        action_ = gfaStop;
        return false;
    }
    // The wait in mode 2 counts as playing as well, so a play request during it changes nothing;
    // playing follows once the frames are decoded.
    if (action_ == gfaPlay)
        return false;
    action_ = gfaStop;
    if (current_ == 0 || !RunMode() || (FrameCount() < 2 && mode != 2) || !timer_)
        return false;
    // Frames still waiting for their decoding come before playing.
    if (mode == 1 && !built_ && timerMode_ != 2 && !source_.empty()) {
        // Reached when the wait for decoding was stopped, by a pause for instance, and play is
        // asked for. FinishBuild then calls this method again with built_ set, so the calls go no
        // deeper, and the check of action_ below sees that the timer already runs.
        if (!BuildFrames(false))
            return false;
        if (action_ == gfaPlay)
            return true;
    }
    timerMode_ = mode;
    // FrameInterval is asked for the frame now shown, so each frame stays for its own delay.
    timer_->SetInterval(mode == 2 ? 20 : FrameInterval());
    timer_->SetEnabled(true);
    action_ = gfaPlay;
    return true;
}

void ucAniGIF::DelayedBuildTick() {
    // Ends the wait and takes action_ back from gfaPlay; without that, FinishBuild could not start
    // the playing timer.
    SetAnimationTimer(0);
    if (!BuildFrames(false)) {
        // With the frames missing, frame 1 is dropped too, and the control ends up as if nothing
        // were loaded.
        source_.clear();
        ClearGIF();
        UserControl::Refresh();
    }
}

void ucAniGIF::TimerTick() {
    // Off while the frame is drawn and the handlers run, so a slow handler cannot have ticks run
    // into one another. It is switched on again at the end if playing goes on.
    timer_->SetEnabled(false);
    timerMode_ = 0;
    // The outgoing frame is needed after current_ has moved on: ChangedArea compares the two, and
    // the event carries this number.
    const int32_t shown = current_;
    const bool wrap = current_ >= FrameCount();
    current_ = wrap ? 1 : current_ + 1;
    bool goesOn = true;
    if (FrameCount() == 1) {
        remainingLoops_ = 0;
        goesOn = false;
    } else if (wrap && gif_.Loops != 0) {
        // Counted when the last frame gives way to the first. With 2 loops the first return leaves
        // 1 and playing goes on, the second leaves 0 and it ends with frame 1 showing. A count of
        // 0 is never lowered and plays without end.
        --remainingLoops_;
        goesOn = remainingLoops_ > 0;
    }
    if (!goesOn)
        action_ = gfaStop;
    // A tick draws only the part of the control that changes.
    RECT area{};
    if (hWnd() && ChangedArea(shown, current_, area)) {
        InvalidateRect(hWnd(), &area, TRUE);
        // Paints at once, so that the new frame is on the screen before the handlers run.
        UpdateWindow(hWnd());
    } else {
        UserControl::Refresh();
    }
    bool via = true;
    FrameChanged(shown, via);
    // A handler may have stopped, paused or unloaded the GIF, so the state is tested again before
    // the timer restarts. Without this a stop from inside the event would be undone.
    if (goesOn && action_ == gfaPlay && current_ != 0) {
        timerMode_ = 1;
        timer_->SetInterval(FrameInterval());
        timer_->SetEnabled(true);
    } else if (!goesOn) {
        LoopsEnded();
    }
}

// Frame `next` replaces frame `shown`: on the canvas its own place changes,
// and the shown frame's where its disposal takes it away (frame 1 starts the
// canvas afresh: all of it); without a canvas both frames' places. False
// when the whole control is to be drawn.
bool ucAniGIF::ChangedArea(int32_t shown, int32_t next, RECT& area) const {
    if (shown < 1 || next < 1 || shown > FrameCount() || next > FrameCount() ||
        (canvas_.Exists() && next == 1))
        return false;
    const anigif::GifFrame& from = gif_.Frames[static_cast<std::size_t>(shown - 1)];
    const anigif::GifFrame& to = gif_.Frames[static_cast<std::size_t>(next - 1)];
    const double sx = scaleX_, sy = scaleY_;
    // An empty rectangle stands for nothing added yet; the first place replaces it and later ones
    // widen it.
    RECT r{0, 0, 0, 0};
    const auto add = [&r](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        if (right <= left || bottom <= top)
            return;
        if (r.right <= r.left) {
            r = {left, top, right, bottom};
            return;
        }
        r = {std::min<LONG>(r.left, left), std::min<LONG>(r.top, top), std::max<LONG>(r.right, right),
             std::max<LONG>(r.bottom, bottom)};
    };
    if (canvas_.Exists()) {
        // Canvas pixels to the control's, one pixel wider each side for the
        // stretch's rounding.
        const double W = canvas_.Width, H = canvas_.Height;
        const double w = Even(ScaleWidth()), h = Even(ScaleHeight());
        // The canvas is stretched by the control's size over the canvas's, as BlitCanvas does it,
        // and not by scaleX_ and scaleY_. A change to one of the two must be made in the other.
        const bool stretch = sx != 1 || sy != 1;
        const auto place = [&](const anigif::GifFrame& f) {
            const double fx = stretch ? w / W : 1, fy = stretch ? h / H : 1;
            // With a canvas 100 wide in a control of 250 the factor is 2.5: a frame at 10 with
            // width 20 covers 25 to 75, and with the margin 24 to 76. The offset is added
            // unscaled.
            add(offsetX_ + static_cast<int32_t>(std::floor(f.Left * fx)) - 1,
                offsetY_ + static_cast<int32_t>(std::floor(f.Top * fy)) - 1,
                offsetX_ + static_cast<int32_t>(std::ceil((f.Left + f.Width) * fx)) + 1,
                offsetY_ + static_cast<int32_t>(std::ceil((f.Top + f.Height) * fy)) + 1);
        };
        if (from.Disposal == 2 || from.Disposal == 3)
            place(from);
        place(to);
    } else {
        const auto place = [&](const anigif::GifFrame& f) {
            // Here the offset is scaled along with the frame, as in DrawFrame. At scale 0.5,
            // offset 10, left 5 and width 21, x is 7.5 rounded to 8 and the width 10.5 rounded to
            // 10, so columns 7 to 19 are redrawn.
            const int32_t x = Even(sx * (offsetX_ + f.Left)), y = Even(sy * (offsetY_ + f.Top));
            add(x - 1, y - 1, x + Even(sx * f.Width) + 1, y + Even(sy * f.Height) + 1);
        };
        // Without a canvas nothing of the old frame stays, so its place has to be cleared as well
        // as the new one drawn.
        place(from);
        place(to);
    }
    if (r.right <= r.left)
        return false;
    area = r;
    return true;
}

void ucAniGIF::UserControl_Show() {
    if (action_ == gfaPause)
        SetAction(gfaPlay);
}

void ucAniGIF::UserControl_Hide() {
    // A stopped GIF stays at gfaStop through this, so UserControl_Show sets only a paused one
    // going again.
    SetAction(gfaPause);
}

// --- colour tables ---------------------------------------------------------------------

anigif::ColorTable* ucAniGIF::Table(int32_t FrameIndex) {
    if (current_ == 0 || FrameIndex < 0 || FrameIndex > FrameCount())
        return nullptr;
    const int32_t row =
        FrameIndex == 0 ? 0 : gif_.Frames[static_cast<std::size_t>(FrameIndex - 1)].TableIndex;
    // Row 0 is the table shared by the whole file. A frame that uses it has no table of its own,
    // and null keeps a caller from changing all such frames through one of them; the shared table
    // is reached with index 0.
    if (FrameIndex > 0 && row == 0)
        return nullptr;
    anigif::ColorTable& t = gif_.Tables[static_cast<std::size_t>(row)];
    // Element 256 holds the number of colours in use, and 0 means there is no table.
    return t[256] > 0 ? &t : nullptr;
}

bool ucAniGIF::GetPalette(int32_t FrameIndex, std::vector<int32_t>& paletteEntries) {
    const bool playing = action_ == gfaPlay;
    if (playing)
        SetAction(gfaPause);
    const anigif::ColorTable* t = Table(FrameIndex);
    // Only the colours in use are copied, without the count. If there is no table, the caller's
    // vector stays as it was.
    if (t)
        paletteEntries.assign(t->begin(), t->begin() + (*t)[256]);
    if (playing)
        SetAction(gfaPlay);
    return t != nullptr;
}

bool ucAniGIF::SetPalette(int32_t FrameIndex, std::span<const int32_t> paletteEntries) {
    if (current_ == 0 || paletteEntries.empty() || FrameIndex < 0)
        return false;
    const bool playing = action_ == gfaPlay;
    if (playing)
        SetAction(gfaPause);
    anigif::ColorTable* t = Table(FrameIndex);
    // A list shorter than the table is refused as a whole, so no table ends up half changed.
    // Entries beyond the table's count are ignored.
    const bool done = t && paletteEntries.size() >= static_cast<std::size_t>((*t)[256]);
    if (done)
        std::copy_n(paletteEntries.begin(), (*t)[256], t->begin());
    if (playing)
        SetAction(gfaPlay);
    else
        UserControl::Refresh();
    return done;
}

bool ucAniGIF::CacheColorTables() {
    // A second call is refused while a copy is held, or colours changed in the meantime would
    // replace the saved ones.
    if (cached_)
        return false;
    cachedTables_ = gif_.Tables;
    cached_ = true;
    return true;
}

bool ucAniGIF::RestoreColorTables(bool bReleaseCache) {
    if (!cached_)
        return false;
    // Copied and not moved, so the tables can be restored again if the cache is kept. Nothing is
    // repainted here; the colours appear with the next draw.
    gif_.Tables = cachedTables_;
    if (bReleaseCache) {
        cachedTables_.clear();
        cached_ = false;
    }
    return true;
}

// --- size ---------------------------------------------------------------------------------

void ucAniGIF::CalcScale(int32_t& w, int32_t& h, float& sx, float& sy) const {
    // w and h come in as the space there is and go out as the size to take. Without a GIF they and
    // the scales stay untouched, which also avoids dividing by a zero size.
    if (current_ == 0 || gif_.Width < 1 || gif_.Height < 1)
        return;
    const int32_t W = gif_.Width, H = gif_.Height;
    switch (stretch_) {
    case gfsClip:
        sx = sy = 1;
        // Clipping can make the control smaller than asked but not larger than the picture, so
        // nothing is ever enlarged.
        w = std::min(w, W);
        h = std::min(h, H);
        return;
    case gfsActualSize:
        w = W;
        h = H;
        sx = sy = 1;
        return;
    default:
        break;
    }
    sx = static_cast<float>(w) / static_cast<float>(W);
    sy = static_cast<float>(h) / static_cast<float>(H);
    if (stretch_ == gfsStretch)
        return;
    // The smaller factor keeps the proportions: a 200 by 100 picture in 100 by 100 gives 0.5 and
    // 1, so 0.5 is used and the size becomes 100 by 50. The shrinking mode stays at 1 if both
    // factors would enlarge.
    if (stretch_ == gfsShrinkScaleToFit && sx > 1 && sy > 1)
        sx = sy = 1;
    else
        sx = sy = std::min(sx, sy);
    w = Even(static_cast<double>(sx) * W);
    h = Even(static_cast<double>(sy) * H);
}

int32_t ucAniGIF::ActualWidth() const {
    return static_cast<int32_t>(ScaleX(gif_.Width, container::vbPixels, container::vbContainerSize));
}

int32_t ucAniGIF::ActualHeight() const {
    return static_cast<int32_t>(ScaleY(gif_.Height, container::vbPixels, container::vbContainerSize));
}

void ucAniGIF::UserControl_Resize() {
    // Size can raise another resize, and resizing_ stops that one from fitting the already fitted
    // size again.
    if (current_ == 0 || resizing_)
        return;
    resizing_ = true;
    int32_t w = Even(ScaleWidth()), h = Even(ScaleHeight());
    CalcScale(w, h, scaleX_, scaleY_);
    Size(ScaleX(w, container::vbPixels, container::vbTwips),
         ScaleY(h, container::vbPixels, container::vbTwips));
    resizing_ = false;
}

void ucAniGIF::ResizeToPicture() {
    UserControl_Resize();
}

// --- the mouse ------------------------------------------------------------------------------

void ucAniGIF::RaiseMouse(container::Event<int16_t&, int16_t&, float&, float&>& event, int16_t Button,
                          int16_t Shift, float X, float Y) {
    // The surface counts in pixels; the host places the control in its own units.
    float x = std::trunc(static_cast<float>(ScaleX(X, container::vbPixels, container::vbContainerPosition)));
    float y = std::trunc(static_cast<float>(ScaleY(Y, container::vbPixels, container::vbContainerPosition)));
    // The handlers get references to these locals, so what they write there goes no further.
    event(Button, Shift, x, y);
}

void ucAniGIF::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    RaiseMouse(MouseDown, Button, Shift, X, Y);
}

void ucAniGIF::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    RaiseMouse(MouseMove, Button, Shift, X, Y);
}

void ucAniGIF::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    RaiseMouse(MouseUp, Button, Shift, X, Y);
}

void ucAniGIF::UserControl_HitTest(float X, float Y, int16_t& HitResult) {
    (void)X, (void)Y;
    // The whole rectangle counts as hit, transparent parts of the picture included.
    HitResult = container::vbHitResultHit;
}

// --- drawing ------------------------------------------------------------------------------

void ucAniGIF::UserControl_Paint() {
    if (current_ != 0)
        DrawFrame(current_, hDC());
    if (!RunMode()) {
        HDC dc = hDC();
        HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWFRAME));
        HGDIOBJ old = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 0, 0, Even(ScaleWidth()), Even(ScaleHeight()));
        // The old brush and pen go back first, because a pen must not be deleted while it is
        // selected into a device context.
        SelectObject(dc, oldBrush);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

bool ucAniGIF::DrawFrame(int32_t frame, HDC dc) {
    if (frame == 0)
        return false;
    if (frame > 1)
        DecodeRest(); // frames waiting for their delayed decoding come before they are drawn
    const bool stretch = scaleX_ != 1 || scaleY_ != 1;
    if (bkgUsed_) {
        COLORREF colour = static_cast<COLORREF>(bkgColor_);
        // A negative value names a system colour by its low byte: 0x8000000F is index 15, the
        // button face.
        if (bkgColor_ < 0)
            colour = GetSysColor(bkgColor_ & 0xFF);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r{0, 0, Even(static_cast<double>(scaleX_) * gif_.Width),
               Even(static_cast<double>(scaleY_) * gif_.Height)};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    const anigif::GifFrame& f = gif_.Frames[static_cast<std::size_t>(frame - 1)];
    // Two ways to the screen. Strip frames are placed by a scaled offset, the canvas by the plain
    // offset; ChangedArea follows the same two rules.
    if (!canvas_.Exists()) {
        BlitStrip(frame, dc, stretch, Even(static_cast<double>(scaleX_) * (offsetX_ + f.Left)),
                  Even(static_cast<double>(scaleY_) * (offsetY_ + f.Top)),
                  Even(static_cast<double>(scaleX_) * f.Width),
                  Even(static_cast<double>(scaleY_) * f.Height));
        return true;
    }
    // The order is fixed: compose the frame, copy the canvas to the screen, and only then apply
    // the disposal. Disposing first would take the frame away before it was seen.
    canvas_.DrawFrame(gif_, strip_, frame);
    BlitCanvas(dc, stretch, offsetX_, offsetY_, Even(ScaleWidth()), Even(ScaleHeight()));
    if (f.Disposal == 2 || f.Disposal == 3)
        canvas_.AfterShown(f);
    return true;
}

void ucAniGIF::BlitStrip(int32_t frame, HDC dc, bool stretch, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 1 || h < 1)
        return;
    const anigif::GifFrame& f = gif_.Frames[static_cast<std::size_t>(frame - 1)];
    const anigif::ColorTable& table = gif_.Tables[static_cast<std::size_t>(f.TableIndex)];
    // Kept within the strip, so the row copy below cannot read past its edge.
    const int32_t sw = std::min(f.Width, strip_.Width - f.StripX), sh = std::min(f.Height, strip_.Height);
    if (sw < 1 || sh < 1)
        return;
    int oldMode = 0;
    POINT oldOrigin{};
    if (stretch) {
        oldMode = SetStretchBltMode(dc, HALFTONE);
        // Windows wants the brush origin set again after HALFTONE is chosen; the old mode and
        // origin are put back at the end.
        SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    }
    // The frame's own part of the strip, so that a draw never copies the
    // other frames with it.
    const int32_t stride = (sw + 3) & ~3;
    // Rows of a device-independent bitmap are padded to 4 bytes, so a frame 10 pixels wide takes
    // 12 a row.
    std::vector<uint8_t> part(static_cast<std::size_t>(stride) * static_cast<std::size_t>(sh));
    for (int32_t r = 0; r < sh; ++r)
        std::copy_n(strip_.Row(r) + f.StripX, sw, part.begin() + static_cast<std::ptrdiff_t>(r) * stride);
    BITMAPINFO256 info = IndexInfo(sw, sh);
    const auto* header = reinterpret_cast<const BITMAPINFO*>(&info);
    const int32_t cw = stretch ? w : sw, ch = stretch ? h : sh;
    DWORD rop = SRCCOPY;
    // Transparency takes two passes over the same indexes. The first colours the transparent index
    // white and the rest black, and SRCAND then blackens the screen only where the frame is
    // opaque.
    if (f.HasTransparency) {
        for (int i = 0; i < 256; ++i)
            info.bmiColors[i] = Quad(i == f.TransparentIndex ? 0xFFFFFF : 0);
        StretchDIBits(dc, x, y, cw, ch, 0, 0, sw, sh, part.data(), header, DIB_RGB_COLORS, SRCAND);
        rop = SRCPAINT;
    }
    // The second pass uses the real colours with black for the transparent index, so SRCPAINT
    // fills the blackened places and leaves the others alone. Without transparency this is a plain
    // copy.
    for (int i = 0; i < 256; ++i)
        info.bmiColors[i] =
            Quad(f.HasTransparency && i == f.TransparentIndex ? 0 : table[static_cast<std::size_t>(i)]);
    StretchDIBits(dc, x, y, cw, ch, 0, 0, sw, sh, part.data(), header, DIB_RGB_COLORS, rop);
    if (stretch) {
        SetStretchBltMode(dc, oldMode);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    }
}

void ucAniGIF::BlitCanvas(HDC dc, bool stretch, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 1 || h < 1)
        return;
    int oldMode = 0;
    POINT oldOrigin{};
    if (stretch) {
        oldMode = SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    }
    const int32_t W = canvas_.Width, H = canvas_.Height;
    // Unstretched, both sides are cut to the smaller of control and canvas, so pixels are copied
    // one to one.
    const int32_t cw = stretch ? w : std::min(w, W), ch = stretch ? h : std::min(h, H);
    // The part of the canvas drawn: the whole of it stretched, else what fits.
    const int32_t sw = stretch ? W : cw, sh = stretch ? H : ch;
    // The canvas is drawn from where it lies, never copied: a tick reads only
    // the pixels the control shows.
    HDC source = CreateCompatibleDC(dc);
    DWORD rop = SRCCOPY;
    if (canvas_.WithMask) {
        // The mask of that part as a 1-bit picture: 0 (opaque) draws black, 1
        // (transparent) white.
        std::unique_ptr<gdi::Bitmap> bits = gdi::Bitmap::Create(sw, sh, 1);
        if (bits) {
            // Only the bits under the part of the control being drawn are read.
            RECT clip{x, y, x + cw, y + ch};
            // Narrows the clip rectangle to what this paint really needs, often just the area
            // TimerTick invalidated.
            GetClipBox(dc, &clip);
            const auto from = [](int64_t d, int64_t origin, int64_t dst, int64_t src, int32_t limit) {
                return static_cast<int32_t>(std::clamp<int64_t>((d - origin) * src / dst, 0, limit));
            };
            // The clip edges are taken back to mask columns with a small margin for the stretch's
            // rounding. With 100 columns shown 250 wide, a clip from 50 to 75 maps to 20 and 30,
            // so columns 19 up to 32 are packed.
            const int32_t c0 = std::max(0, from(clip.left, x, cw, sw, sw) - 1);
            const int32_t c1 = std::min(sw, from(clip.right, x, cw, sw, sw) + 2);
            const int32_t r0 = std::max(0, from(clip.top, y, ch, sh, sh) - 1);
            const int32_t r1 = std::min(sh, from(clip.bottom, y, ch, sh, sh) + 2);
            for (int32_t r = r0; r < r1; ++r) {
                PackMaskBits(bits->Row(r), canvas_.Mask.data() + static_cast<std::ptrdiff_t>(r) * W, c0, c1);
            }
            HBITMAP mask = gdi::CreateBitmapHandle(std::move(bits));
            HGDIOBJ old = SelectObject(source, mask);
            // When a 1-bit picture is copied to a colour surface, 0 bits take the text colour and
            // 1 bits the background colour of the target. Black and white make the mask come out
            // right whatever colours were set before.
            const COLORREF text = SetTextColor(dc, 0), back = SetBkColor(dc, 0xFFFFFF);
            StretchBlt(dc, x, y, cw, ch, source, 0, 0, sw, sh, SRCAND);
            SetTextColor(dc, text);
            SetBkColor(dc, back);
            SelectObject(source, old);
            DeleteObject(mask);
        }
        // The colours are now added with OR, which leaves the background intact only where
        // transparent canvas pixels are zero.
        rop = SRCPAINT;
    }
    // The bitmap lies directly over canvas_.Pixels, 4 bytes a pixel, so the canvas must not be
    // released or resized before the DeleteObject below.
    HBITMAP pixels = gdi::CreateBitmapOverPixels(canvas_.Pixels.data(), W, H, W * 4);
    HGDIOBJ old = SelectObject(source, pixels);
    StretchBlt(dc, x, y, cw, ch, source, 0, 0, sw, sh, rop);
    SelectObject(source, old);
    DeleteObject(pixels);
    DeleteDC(source);
    if (stretch) {
        SetStretchBltMode(dc, oldMode);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    }
}

// --- export -------------------------------------------------------------------------------

std::vector<uint8_t> ucAniGIF::ExportFrame(int32_t frame) const {
    if (frame < 1 || frame > FrameCount() || strip_.Pixels.empty())
        return {};
    // While the delayed decoding is pending, frame 1 is the only one with pixels in the strip.
    if (frame > 1 && RunMode() && !built_)
        return {};
    try {
        // The result is a GIF file of its own; any failure in making it gives an empty vector,
        // like a wrong frame number.
        return anigif::ExportFrameGif(gif_, strip_, frame);
    } catch (...) {
        return {};
    }
}

container::StdPicture ucAniGIF::AnimatedGIF() const {
    // With no GIF loaded current_ is 0, which ExportFrame turns into an empty vector and this
    // method into an empty picture.
    const std::vector<uint8_t> bytes = ExportFrame(current_);
    if (bytes.empty())
        return {};
    try {
        return container::LoadPictureFromBytes(bytes);
    } catch (...) {
        return {};
    }
}

} // namespace quensel
