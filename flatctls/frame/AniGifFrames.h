// The frames of an animated GIF: the reader, the frame strip, the canvas on
// which frames are composed, mirroring and the export of one frame.
//
// ParseAniGif walks the blocks of a GIF87a/GIF89a file ("gif87a"/"gif89a" in
// any letter case) through a ByteReader and fills the frame table, the colour
// tables and the loop count; a file cut short keeps the frames read whole
// before the cut. The picture's size is the bounding box from (0, 0) of all
// frame rectangles; the logical screen size is ignored.
//
// BuildStrip decodes frames into one 8-bit strip of colour indices, frame k
// at columns StripX .. StripX + Width - 1: every frame is copied into a small
// one-frame GIF whose colour tables are an index palette and handed to the
// picture loader's GIF decoder, which gives the indices back.
//
// Sizes are worked in 64-bit arithmetic; the strip, the canvas and the frame
// count have limits (AniGifLimits), and a file beyond them is refused whole.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quensel::anigif {

struct GifFrame {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Delay = 0;      // milliseconds
    int32_t TableIndex = 0; // 0 the global table, k the k-th local table
    int32_t StripX = 0;
    uint8_t TransparentIndex = 0;
    uint8_t HasTransparency = 0;
    uint8_t Disposal = 0; // 0 .. 3
};

struct GifFrameData {
    int64_t Start = 0;  // the frame's image descriptor
    int64_t Length = 0; // up to and including its data terminator
    int64_t Extension = -1; // its graphic control extension, -1 without one
};

// Colours 0x00RRGGBB in 0 .. 255, the number of colours in 256.
using ColorTable = std::array<int32_t, 257>;

// A strip or canvas beyond these is no real animation but a few bytes that
// claim a huge picture (the decoder gives index 0 where data is missing). The
// strip and the canvas must be ones the frames' data could fill: up to
// freePixels whatever the data, beyond that at most so many pixels for each
// byte of frame data; real animations stay far below both (their frames
// carry a byte of data for every few pixels), and so a small file never
// costs much memory or time.
struct AniGifLimits {
    int32_t maxFrames = 4096;
    int64_t maxStripWidth = int64_t{1} << 22;
    int64_t maxStripPixels = int64_t{1} << 27;
    int64_t maxCanvasPixels = int64_t{1} << 26;
    int64_t freePixels = int64_t{1} << 21;
    int64_t stripPixelsPerByte = 128;
    int64_t canvasPixelsPerByte = 32;
};

struct ParsedGif {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Loops = 0;
    bool HasGlobalTable = false;
    std::vector<GifFrame> Frames;
    std::vector<GifFrameData> Data;
    std::vector<ColorTable> Tables; // row 0 the global table
};

// The frames of `bytes`; none when the signature is not a GIF's.
ParsedGif ParseAniGif(std::span<const uint8_t> bytes);

// False when the parsed file is beyond `limits` (too many frames, a strip or
// a canvas too large, for their size or for the frames' data).
bool WithinLimits(const ParsedGif& gif, bool singleStrip, const AniGifLimits& limits = {});

// Colour indices, top row first.
// Colour indices, top row first, rows of Stride bytes (four-byte aligned, as
// a device-independent bitmap's).
struct IndexStrip {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;
    std::vector<uint8_t> Pixels;
    void Create(int32_t width, int32_t height);
    uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride); }
    const uint8_t* Row(int32_t y) const {
        return Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride);
    }
};

// Decodes frames first .. last (1-based) of `gif` into `strip`, setting their
// StripX. The strip must be sized already. A frame the decoder refuses keeps
// index 0.
class StripBuilder {
public:
    StripBuilder(std::span<const uint8_t> source, ParsedGif& gif);
    void Decode(IndexStrip& strip, int32_t first, int32_t last);

private:
    std::span<const uint8_t> source_;
    ParsedGif& gif_;
    std::vector<uint8_t> buffer_; // the one-frame GIF
};

// The composed picture: 0x00RRGGBB pixels, black where transparent, and a
// mask (1 = transparent) when one is kept.
struct Canvas {
    int32_t Width = 0;
    int32_t Height = 0;
    bool WithMask = false;
    std::vector<uint32_t> Pixels;
    std::vector<uint8_t> Mask;
    // The area under a frame with disposal 3, kept while it is shown.
    std::vector<uint32_t> SavedPixels;
    std::vector<uint8_t> SavedMask;

    void Create(int32_t width, int32_t height, bool withMask);
    void Release();
    bool Exists() const { return Width > 0; }
    // The work before frame `index` (1-based) is drawn: frame 1 empties the
    // canvas, disposal 3 keeps the area, the frame goes on the canvas.
    void DrawFrame(const ParsedGif& gif, const IndexStrip& strip, int32_t index);
    // The work after the frame was shown: disposal 2 clears its area, 3 puts
    // the kept area back.
    void AfterShown(const GifFrame& frame);
};

// Flips frames first .. last of the strip by the bits of `diff` (1 left to
// right, 2 top to bottom) and moves their Left / Top; with a canvas the whole
// canvas and mask too.
void MirrorFrames(ParsedGif& gif, IndexStrip& strip, int32_t first, int32_t last, int diff, Canvas* canvas);

// The frame as a one-frame GIF89a file: 256-entry global table, the graphic
// control extension for a transparent frame, LZW data at minimum code size 8.
std::vector<uint8_t> ExportFrameGif(const ParsedGif& gif, const IndexStrip& strip, int32_t index);

} // namespace quensel::anigif
