// Making DCs and bitmaps for other layers, and reaching the objects behind handles.
//
// The window manager draws a window through a surface DC: a DC over a bitmap
// it owns (the top-level window's backing store), whose logical (0, 0) sits at
// an origin in that bitmap (the window's client origin) and which never draws
// outside a visible region (in bitmap pixels). A DC's own clip (SelectClipRgn)
// is in its device units, counted from the origin, and is intersected with the
// visible region. A bitmap cannot be selected into a surface DC.
//
// Pixels owned by someone else (a buffer of the display backend) become a
// bitmap through CreateBitmapOverPixels; the owner keeps them alive until the
// bitmap handle is deleted. The image library and picture loader reach the
// pixels of their DIB sections directly through BitmapFromHandle (or bmBits).
//
// The printer layer makes its page DCs with CreateRecordingDC (Recording.h)
// and sets the caps the printer answers.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Recording.h"
#include "platform/gdi/Region.h"

namespace gdi {

// A DC drawing into `target` at `origin`, limited to `visible` (none: the whole
// bitmap). The DC keeps the bitmap alive; deleting the DC leaves the bitmap.
HDC CreateSurfaceDC(HBITMAP target, Point origin, std::optional<Region> visible = std::nullopt,
                    const DeviceCaps& caps = {});
// Moves a surface DC (the window moved inside its top-level) or changes its
// visible region (siblings, children, the update region). False for other DCs.
bool SetSurfaceOrigin(HDC dc, Point origin);
bool SetSurfaceVisibleRegion(HDC dc, std::optional<Region> visible);
// Points a surface DC at another bitmap (its window's pixels were replaced);
// its state stays as it is. False for other DCs or a dead bitmap.
bool SetSurfaceTarget(HDC dc, HBITMAP target);
Point GetSurfaceOrigin(HDC dc);
// Resets a DC to its initial state (objects, colours, modes, clip, origins),
// as a window DC is handed out fresh by GetDC / BeginPaint.
bool ResetDC(HDC dc);
// What GetDeviceCaps answers for this DC.
bool SetDeviceCaps(HDC dc, const DeviceCaps& caps);
DeviceCaps GetDeviceCapsOf(HDC dc);

// A 32-bit bitmap handle over borrowed pixels (see Bitmap::Wrap).
HBITMAP CreateBitmapOverPixels(void* bits, int32_t width, int32_t height, int32_t stride,
                               RowOrder order = RowOrder::TopDown);
// A handle for a bitmap built in code.
HBITMAP CreateBitmapHandle(std::unique_ptr<Bitmap> bitmap);
// The pixels behind a handle (nullptr when dead). Valid until the handle is
// deleted and no DC has the bitmap selected.
Bitmap* BitmapFromHandle(HBITMAP bitmap);
// How many drawings went into the DC's pixels so far: a window manager shows
// what was drawn through a window DC it hands out when this count moved.
uint64_t DrawingCount(HDC dc);
// The bitmap a DC draws into (selected or surface), nullptr for none.
Bitmap* GetDCBitmap(HDC dc);
HBITMAP GetDCBitmapHandle(HDC dc);
// The region behind a handle.
const Region* RegionFromHandle(HRGN rgn);
HRGN CreateRegionHandle(Region region);
// Sets a region object's pixels.
bool SetRegion(HRGN rgn, Region region);

// Live counts, for tests that catch leaks (stock objects excluded).
std::size_t LiveGdiObjectCount();
std::size_t LiveDCCount();
std::size_t LiveIconCount();

} // namespace gdi
