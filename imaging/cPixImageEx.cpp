// The image object: construction, properties, DIB and device-context
// lifetime, GDI+ tokens.
#include "imaging/cPixImageEx.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "imaging/modParsers.h"

namespace pixmora {

cPixImageEx::cPixImageEx() : cPixImageEx(SystemVersion{}) {}

cPixImageEx::cPixImageEx(eImageVariant library) : cPixImageEx(SystemVersion{}, library) {}

// The version decides the base flags: major version 5 outside platform 1 gives sfAlphaBlendSystem
// and sfAlphaBlendFriendly, plus sfWideFileCalls unless the variant follows the Earlier rule.
cPixImageEx::cPixImageEx(const SystemVersion& version, eImageVariant library)
    : variant_(&ImageVariant::Of(library)) {
    const bool earlier = variant_->systemFlags == eSystemFlagsRule::Earlier;
    if (version.platformId == 1) {
        if (version.minorVersion == 0)
            systemFlags_ = sfNoGDIplus;
        else
            systemFlags_ = earlier ? (sfAlphaBlendSystem | sfAlphaBlendLimited) : sfAlphaBlendLimited;
    } else {
        if (version.majorVersion > 4)
            systemFlags_ = sfAlphaBlendSystem | sfAlphaBlendFriendly;
        else if (version.servicePackMajor < 6)
            systemFlags_ = sfNoGDIplus;
        else
            systemFlags_ = 0;
        if (!earlier)
            systemFlags_ |= sfWideFileCalls;
    }
    // Must follow the assignments above: it reads sfNoGDIplus, and they would overwrite the
    // sfGDIplusEnabled bit it sets.
    SetisGDIplusEnabled(true);
    if (isGDIplusEnabled())
        highQuality_ = true;
    imageType_ = variant_->typeAtConstruction;
}

cPixImageEx::~cPixImageEx() {
    DestroyDIB();
}

// The old picture goes first, so a refused size or failed allocation leaves the object empty. A
// negative height counts by its magnitude; the smallest int32_t is refused because it has no
// positive counterpart.
bool cPixImageEx::InitializeDIB(int32_t Width, int32_t Height) {
    DestroyDIB();
    if (Width < 0 || Height == 0 || Height == std::numeric_limits<int32_t>::min())
        return false;
    Height = std::abs(Height);
    // Widened before multiplying: 32768 × 16384 × 4 is 2147483648, one above the limit, and is
    // refused rather than wrapping negative.
    const int64_t bytes = static_cast<int64_t>(Width) * Height * 4;
    if (bytes > std::numeric_limits<int32_t>::max())
        return false;
    if (Width == 0)
        return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(bytes);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return false;
    }
    // DestroyDIB has deleted even a managed context, so it is made anew here.
    if (manageOwnDC_ && !ownDC_)
        ownDC_ = CreateCompatibleDC(HDC{});
    handle_ = bitmap;
    bits_ = static_cast<uint8_t*>(bits);
    width_ = Width;
    height_ = Height;
    // Needs the handle, bits and sizes set above; it also replaces the imgError and AlphaNone left
    // by DestroyDIB.
    EraseDIB();
    return true;
}

// Order matters: GDI won't delete a bitmap still selected into a context, so the prior bitmap goes
// back and the context is deleted before handle_. Calling it on an empty object is harmless to the
// fields, which just get their empty values again.
void cPixImageEx::DestroyDIB() {
    ReleaseHeldGDIplus();
    if (ownDC_) {
        if (priorBitmap_)
            SelectObject(ownDC_, priorBitmap_);
        DeleteDC(ownDC_);
        ownDC_ = HDC{};
    }
    if (handle_) {
        DeleteObject(handle_);
        originalBytes_.clear();
    }
    handle_ = HBITMAP{};
    bits_ = nullptr;
    height_ = 0;
    width_ = 0;
    priorBitmap_ = HGDIOBJ{};
    alpha_ = AlphaTypeEnum::AlphaNone;
    imageType_ = eImageFormat::imgError;
}

void cPixImageEx::EraseDIB() {
    if (!handle_)
        return;
    std::memset(bits_, 0, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    imageType_ = eImageFormat::imgNone;
    alpha_ = AlphaTypeEnum::AlphaSimple;
}

void cPixImageEx::SetManageOwnDC(bool value) {
    if (!value) {
        if (ownDC_) {
            if (handle_ && priorBitmap_)
                SelectObject(ownDC_, priorBitmap_);
            priorBitmap_ = HGDIOBJ{};
            DeleteDC(ownDC_);
            ownDC_ = HDC{};
        }
    } else if (!ownDC_ && handle_) {
        ownDC_ = CreateCompatibleDC(HDC{});
    }
    manageOwnDC_ = value;
}

// Switching on is silently ignored unless systemFlags_ has at least one bit of the variant's
// alphaBlendFriendlyNeeds.
void cPixImageEx::SetisAlphaBlendFriendly(bool value) {
    if (value) {
        if (systemFlags_ & variant_->alphaBlendFriendlyNeeds)
            systemFlags_ |= sfAlphaBlendFriendly;
    } else {
        systemFlags_ &= ~static_cast<uint32_t>(sfAlphaBlendFriendly);
    }
}

// Returns a borrowed pointer: to the held bridge, leaving `owned` untouched, or to a new one that
// lives only as long as the caller's `owned`. Null when no factory is installed.
cGDIPlus* cPixImageEx::Bridge(std::unique_ptr<cGDIPlus>& owned) {
    if (heldGDIplus_)
        return heldGDIplus_.get();
    owned = NewGDIPlus();
    return owned.get();
}

void cPixImageEx::SetisGDIplusEnabled(bool value) {
    if (value == isGDIplusEnabled())
        return;
    // Cleared before the test, so a failed start or sfNoGDIplus leaves GDI+ off.
    systemFlags_ &= ~static_cast<uint32_t>(sfGDIplusEnabled);
    if (value && !(systemFlags_ & sfNoGDIplus)) {
        std::unique_ptr<cGDIPlus> owned;
        cGDIPlus* bridge = Bridge(owned);
        GdiplusToken token = 0;
        if (bridge && bridge->isGDIplusOk(token, false))
            systemFlags_ |= sfGDIplusEnabled;
    }
}

void cPixImageEx::SetgdiToken(GdiplusToken token) {
    // Released while gdiToken_ still has its old value.
    if (keepGDIplus_)
        ReleaseHeldGDIplus();
    gdiToken_ = token;
}

// Only records the wish; no bridge is made here. With GDI+ disabled the flag falls back to false.
void cPixImageEx::SetKeepGDIplusActive(bool value) {
    keepGDIplus_ = value;
    if (!value)
        ReleaseHeldGDIplus();
    else if (!isGDIplusEnabled())
        keepGDIplus_ = false;
}

bool cPixImageEx::isZlibEnabled() const {
    // The platform's names of the zlib shared library.
    return modParsers::DllExportExists("libz.so.1", "crc32") ||
           modParsers::DllExportExists("libz.so", "crc32");
}

// A non-null priorBitmap_ marks the picture as selected, so repeated loads return the same context
// without overwriting the bitmap to restore. Unloading returns a null handle and keeps the context
// only when manageOwnDC_ is set.
HDC cPixImageEx::LoadDIBinDC(bool bLoad) {
    if (bLoad) {
        if (!handle_)
            return HDC{};
        if (!ownDC_)
            ownDC_ = CreateCompatibleDC(HDC{});
        if (!ownDC_)
            return HDC{};
        if (!priorBitmap_)
            priorBitmap_ = SelectObject(ownDC_, handle_);
        return ownDC_;
    }
    if (priorBitmap_) {
        SelectObject(ownDC_, priorBitmap_);
        if (!manageOwnDC_) {
            DeleteDC(ownDC_);
            ownDC_ = HDC{};
        }
        priorBitmap_ = HGDIOBJ{};
    }
    return HDC{};
}

// The session stays running for the caller, who ends it through DestroyGDIplusToken; 0 means it
// could not start.
GdiplusToken cPixImageEx::CreateGDIplusToken() {
    std::unique_ptr<cGDIPlus> owned;
    cGDIPlus* bridge = Bridge(owned);
    GdiplusToken token = 0;
    if (bridge && bridge->isGDIplusOk(token, true))
        return token;
    return 0;
}

// Token is a copy, so the caller's own variable keeps its old value after the shutdown and must
// not be used again.
bool cPixImageEx::DestroyGDIplusToken(GdiplusToken Token) {
    if (Token == 0)
        return false;
    std::unique_ptr<cGDIPlus> owned;
    cGDIPlus* bridge = Bridge(owned);
    return bridge && bridge->ManageToken(Token, true);
}

} // namespace pixmora
