// Recording of drawing calls.
//
// A Recording attached to a DC receives one Record per drawing call, in call
// order, with the call's arguments in logical units and a snapshot of the
// state that decides its look (pen, brush, font, colours, modes, origins, clip).
// Because each record carries its state, a reader replays it without tracking
// SelectObject or SaveDC: the printer layer turns records into PDF pages, and
// tests check the order of drawing and the rectangles of elements. Pictures
// (blits, icons, DIB copies) keep a 32-bit copy of the source pixels drawn.
//
// A DC made by CreateRecordingDC records and draws nothing else; attaching a
// recording to any other DC records and still draws.
//
// Record format, by op (other fields are left empty):
//   SetPixel        points[0], color
//   LineTo          points[0] from (the current position), points[1] to
//   Polyline        points
//   Polygon         points (state.polyFillMode)
//   PolyPolygon     points, args = counts
//   Rectangle, Ellipse       rect
//   RoundRect       rect, args = {ellipseWidth, ellipseHeight}
//   FillRect, FrameRect      rect, brush (the brush given, not the selected one)
//   InvertRect, DrawFocusRect rect
//   DrawEdge        rect, args = {edge, flags}
//   DrawFrameControl rect, args = {type, state}
//   FillRgn, FrameRgn, PaintRgn, InvertRgn  region, brush; FrameRgn args = {w, h}
//   PatBlt          rect, rop
//   BitBlt, StretchBlt, TransparentBlt, AlphaBlend, SetDIBitsToDevice, StretchDIBits
//                   rect (destination, width/height may be negative for mirroring
//                   as given), srcRect, rop, image; AlphaBlend args = {op, flags,
//                   constantAlpha, alphaFormat}; TransparentBlt color = key
//   GradientFill    vertices, args = mesh indexes (2 or 3 per element), mode in rop
//   DrawIcon        rect (x, y, x + w, y + h), image (colour, alpha applied), args = {flags}
//   DrawState       rect, image, args = {flags}
//   TextOut         points[0], text, rop = 0
//   ExtTextOut      points[0], rect, text, args = per-unit advances (may be empty), rop = options
//   DrawText        rect (the rectangle given), text, rop = format, args = {returned height}
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"

namespace gdi {

enum class RecordOp {
    SetPixel,
    LineTo,
    Polyline,
    Polygon,
    PolyPolygon,
    Rectangle,
    RoundRect,
    Ellipse,
    FillRect,
    FrameRect,
    InvertRect,
    DrawFocusRect,
    DrawEdge,
    DrawFrameControl,
    FillRgn,
    FrameRgn,
    PaintRgn,
    InvertRgn,
    PatBlt,
    BitBlt,
    StretchBlt,
    TransparentBlt,
    AlphaBlend,
    SetDIBitsToDevice,
    StretchDIBits,
    GradientFill,
    DrawIcon,
    DrawState,
    TextOut,
    ExtTextOut,
    DrawText
};

const char* RecordOpName(RecordOp op);

struct RecordState {
    LOGPEN pen{};
    LOGBRUSH brush{};
    LOGFONTW font{};
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int textCharExtra = 0;
    POINT brushOrigin{};
    POINT viewportOrigin{};
    POINT windowOrigin{};
    POINT currentPosition{};
    // The clip in the DC's device units, none when unclipped.
    std::optional<Region> clip;
};

struct Record {
    RecordOp op = RecordOp::SetPixel;
    RECT rect{};
    RECT srcRect{};
    std::vector<POINT> points;
    std::vector<int32_t> args;
    std::vector<TRIVERTEX> vertices;
    std::u16string text;
    COLORREF color = 0;
    DWORD rop = 0;
    LOGBRUSH brush{};             // the explicit brush of FillRect and friends
    std::optional<Region> region; // logical units
    std::shared_ptr<const Bitmap> image;
    RecordState state;
};

class Recording {
public:
    const std::vector<Record>& Records() const { return records_; }
    std::size_t Count() const { return records_.size(); }
    void Clear() { records_.clear(); }
    void Add(Record record) { records_.push_back(std::move(record)); }
    // Ops in order, for compact test expectations.
    std::vector<RecordOp> Ops() const;

private:
    std::vector<Record> records_;
};

// Device capabilities a DC answers (GetDeviceCaps). Defaults: the screen.
struct DeviceCaps {
    int technology = DT_RASDISPLAY;
    // Dots per inch; 0 is the screen's configured resolution
    // (base::ScreenDpi), read when GetDeviceCaps is asked.
    int logPixelsX = 0;
    int logPixelsY = 0;
    int horzRes = 1920; // pixels
    int vertRes = 1080;
    int horzSizeMm = 508;
    int vertSizeMm = 286;
    int bitsPixel = 32;
    int physicalWidth = 0; // printers: page size and offset in device pixels
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
};

// A DC that records and draws nothing (a page for the printer layer, or a test
// oracle). Text measures with the real fonts; the caps say what it answers.
HDC CreateRecordingDC(std::shared_ptr<Recording> recording, const DeviceCaps& caps = {});
// Starts (or with null, stops) recording the calls made on any DC.
bool AttachRecording(HDC dc, std::shared_ptr<Recording> recording);
std::shared_ptr<Recording> GetRecording(HDC dc);

} // namespace gdi
