// The image object's door to GDI+ drawing and start-up tokens.
//
// cGDIPlus is the bridge that the GDI+ layer provides: a test that GDI+ can be
// started (optionally leaving a session running for the caller), the shutdown
// of a session by its token, and the drawing of an image onto a device context
// with interpolation, opacity, grey scale, lightening, mirroring and rotation.
// The image object makes its bridges through the factory installed here; while
// none is installed there is no GDI+, every test of it fails and the image
// object takes its own paths (isGDIplusEnabled reads False).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "imaging/formats/PixTypes.h"
#include "platform/gdi/Gdi.h"

namespace pixmora {

class cPixImageEx;

// A GDI+ start-up token (pointer-sized); 0 means none.
using GdiplusToken = uintptr_t;

class cGDIPlus {
public:
    virtual ~cGDIPlus() = default;
    // Starts a session into `gdiToken`; with KeepToken False it is shut down
    // again at once (the call is only a test). True when GDI+ could start.
    virtual bool isGDIplusOk(GdiplusToken& gdiToken, bool KeepToken) = 0;
    // Starts a session into `token` (shutDown False) or shuts down the session
    // of `token` and sets it to 0 (shutDown True).
    virtual bool ManageToken(GdiplusToken& token, bool shutDown) = 0;
    // Draws the image's source rectangle onto the context's destination
    // rectangle (signed sizes mirror), turned by `angle` degrees clockwise.
    virtual bool RenderImage(cPixImageEx& image, HDC destinationDC, float angle, int32_t opacity,
                             int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                             int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                             bool highQuality, eGrayScaleFormulas grayScale, GdiplusToken globalToken,
                             float lightAdjustment) = 0;
};

using GDIPlusFactory = std::function<std::unique_ptr<cGDIPlus>()>;

// Installs the factory of bridge objects (an empty function removes it).
void SetGDIPlusFactory(GDIPlusFactory factory);
// A new bridge object, or nullptr when no GDI+ layer is installed.
std::unique_ptr<cGDIPlus> NewGDIPlus();

} // namespace pixmora
