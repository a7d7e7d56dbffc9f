// Device contexts: creation, selection, state, origins and clipping.
#include <algorithm>

#include "platform/base/ScreenUnits.h"
#include "platform/base/Text.h"
#include "platform/gdi/ObjectTable.h"

namespace gdi::detail {

// The table is per thread, so a DC handle has meaning only on the thread that created it, and DCs
// still open are destroyed when that thread ends.
base::HandleTable<DcObject>& Dcs() {
    thread_local base::HandleTable<DcObject> table;
    return table;
}

// The pointer is borrowed from the table and must not be used after DeleteDC. Callers test it for
// null to catch unknown handles.
DcObject* LookupDc(HDC dc) {
    return Dcs().Get(dc.value);
}

// Gives back the selection counts held by the current state, the saved states and the surface.
// Without this the bitmaps would still look selected, and SelectObject would refuse them in other
// DCs.
DcObject::~DcObject() {
    if (state.bitmap)
        --state.bitmap->selectedCount;
    for (DcState& s : saved) {
        if (s.bitmap)
            --s.bitmap->selectedCount;
    }
    if (surface)
        --surface->selectedCount;
}

FontInstance& FontObject::Instance() {
    // The realised font is cached until FixedMetricFonts() changes; the value it was built under
    // is kept beside it to notice that.
    if (!instance || instanceFixed != FixedMetricFonts()) {
        instance = GetFontInstance(log);
        instanceFixed = FixedMetricFonts();
    }
    return *instance;
}

// Swaps the bitmap and moves the selection count with it. Selecting the same bitmap again is
// harmless: a count of 1 goes to 0 and back to 1, while the parameter's own reference keeps the
// object alive.
void SetStateBitmap(DcState& state, HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap) {
    if (state.bitmap)
        --state.bitmap->selectedCount;
    state.bitmap = std::move(bitmap);
    state.bitmapHandle = handle;
    if (state.bitmap)
        ++state.bitmap->selectedCount;
}

void InitDcState(DcState& s) {
    // The bitmap is carried across the reset, so a memory DC goes on drawing to the same pixels.
    // Since the state holds it before and after, its count must not change.
    std::shared_ptr<BitmapObject> keepBitmap = s.bitmap;
    HGDIOBJ keepHandle = s.bitmapHandle;
    s = DcState{};
    s.bitmap = keepBitmap; // counted already
    s.bitmapHandle = keepHandle;
    // Handle and object are set together: the handle is what SelectObject later returns as the
    // previous one, the object is what drawing uses.
    s.penHandle = Stock(BLACK_PEN);
    s.pen = LookupAs<PenObject>(s.penHandle, ObjKind::Pen);
    s.brushHandle = Stock(WHITE_BRUSH);
    s.brush = LookupAs<BrushObject>(s.brushHandle, ObjKind::Brush);
    s.fontHandle = Stock(SYSTEM_FONT);
    s.font = LookupAs<FontObject>(s.fontHandle, ObjKind::Font);
    s.paletteHandle = Stock(DEFAULT_PALETTE);
    s.palette = LookupAs<PaletteObject>(s.paletteHandle, ObjKind::Palette);
}

// Only memory and surface DCs have pixels. Information and recording DCs give null, as does a
// memory DC without a bitmap, so callers must test the result.
Bitmap* TargetOf(DcObject& dc) {
    switch (dc.kind) {
    case DcKind::Memory:
        return dc.state.bitmap ? dc.state.bitmap->bitmap.get() : nullptr;
    case DcKind::Surface:
        return dc.surface ? dc.surface->bitmap.get() : nullptr;
    default:
        return nullptr;
    }
}

// Counts the request as a drawing, but only if there is something to draw on. Code that just
// inspects the target should use TargetOf, or DrawingCount will rise without any drawing.
Bitmap* DrawingTargetOf(DcObject& dc) {
    Bitmap* t = TargetOf(dc);
    if (t) {
        ++dc.drawings;
    }
    return t;
}

// The offset from logical coordinates to target pixels. Surface origin (100, 50), viewport (10, 0)
// and window (5, 5) give (105, 45), so logical (0, 0) is pixel (105, 45).
Point OriginOf(const DcObject& dc) {
    return dc.surfaceOrigin + dc.state.viewportOrg - dc.state.windowOrg;
}

namespace {
PenKind KindOf(UINT style) {
    // Only the low four bits choose the pattern; other style flags are ignored, and unlisted
    // patterns draw solid.
    switch (style & 0xF) {
    case PS_DASH:
        return PenKind::Dash;
    case PS_DOT:
        return PenKind::Dot;
    case PS_DASHDOT:
        return PenKind::DashDot;
    case PS_DASHDOTDOT:
        return PenKind::DashDotDot;
    case PS_NULL:
        return PenKind::Null;
    case PS_INSIDEFRAME:
        return PenKind::InsideFrame;
    default:
        return PenKind::Solid;
    }
}
} // namespace

// Translates the DC's state into what the painter needs, in target pixels. It is a copy, so later
// changes to the DC do not reach a painter already set up.
PainterState PainterStateOf(const DcObject& dc) {
    const DcState& s = dc.state;
    PainterState p;
    p.origin = OriginOf(dc);
    if (s.clip) {
        // The user clip is kept relative to the DC's origin, while the visible region is in
        // surface pixels. The clip must be shifted first or the two would not line up.
        Region c = s.clip->Offsetted(dc.surfaceOrigin.x, dc.surfaceOrigin.y);
        p.clip = dc.visible ? c.Intersect(*dc.visible) : c;
    } else if (dc.visible) {
        p.clip = dc.visible;
    }
    p.rop2 = static_cast<Rop2>(std::clamp(s.rop2, 1, 16));
    if (s.pen) {
        p.pen.kind = KindOf(s.pen->log.lopnStyle);
        p.pen.width = s.pen->log.lopnWidth.x;
        // The DC pen has no fixed colour of its own; it takes whatever SetDCPenColor last stored
        // in this DC.
        p.pen.color = s.pen->dcPen ? s.dcPenColor : s.pen->log.lopnColor;
    }
    if (s.brush)
        p.fill = FillOf(*s.brush, s.dcBrushColor);
    p.textColor = s.textColor;
    p.bkColor = s.bkColor;
    p.bkMode = s.bkMode == TRANSPARENT ? BkMode::Transparent : BkMode::Opaque;
    // The brush origin follows the surface origin but not the viewport or window origin, so
    // scrolling through those does not shift the pattern.
    p.brushOrigin = dc.surfaceOrigin + s.brushOrg;
    p.polyFillMode = s.polyFillMode == WINDING ? FillMode::Winding : FillMode::Alternate;
    p.stretchMode = static_cast<StretchMode>(std::clamp(s.stretchMode, 1, 4));
    return p;
}

FontInstance& FontOf(DcObject& dc) {
    // Falls back to the system font, and stores it in the state so that the next call finds it.
    if (!dc.state.font) {
        dc.state.fontHandle = Stock(SYSTEM_FONT);
        dc.state.font = LookupAs<FontObject>(dc.state.fontHandle, ObjKind::Font);
    }
    return dc.state.font->Instance();
}

// Copies the values of pen, brush and font instead of their handles, so a record stays correct
// after those objects are deleted. The DC pen and brush colours are resolved here for the same
// reason.
RecordState SnapshotState(const DcObject& dc) {
    const DcState& s = dc.state;
    RecordState r;
    if (s.pen) {
        r.pen = s.pen->log;
        if (s.pen->dcPen)
            r.pen.lopnColor = s.dcPenColor;
    }
    if (s.brush) {
        r.brush = s.brush->log;
        if (s.brush->dcBrush)
            r.brush.lbColor = s.dcBrushColor;
    }
    if (s.font)
        r.font = s.font->log;
    r.textColor = s.textColor;
    r.bkColor = s.bkColor;
    r.bkMode = s.bkMode;
    r.rop2 = s.rop2;
    r.stretchMode = s.stretchMode;
    r.polyFillMode = s.polyFillMode;
    r.textAlign = s.textAlign;
    r.textCharExtra = s.charExtra;
    r.brushOrigin = s.brushOrg;
    r.viewportOrigin = s.viewportOrg;
    r.windowOrigin = s.windowOrg;
    r.currentPosition = s.curPos;
    // Just the user clip is recorded. The surface origin and visible region belong to this DC's
    // target and are left out.
    r.clip = s.clip;
    return r;
}

// Returns null when nothing is being recorded, which callers must test. Otherwise the record is
// already in the list with its state, and the caller fills in the rest through the pointer before
// starting another record.
Record* BeginRecord(DcObject& dc, RecordOp op) {
    if (!dc.recording)
        return nullptr;
    Record r;
    r.op = op;
    r.state = SnapshotState(dc);
    dc.recording->Add(std::move(r));
    return const_cast<Record*>(&dc.recording->Records().back());
}

} // namespace gdi::detail

using namespace gdi;
using namespace gdi::detail;

namespace {

HDC NewDc(DcKind kind) {
    auto d = std::make_unique<DcObject>();
    d->kind = kind;
    InitDcState(d->state);
    // A memory DC starts with a stock bitmap selected, so it has a target at once and the first
    // SelectObject returns a handle that can be put back later.
    if (kind == DcKind::Memory) {
        HGDIOBJ mono = Stock(9);
        SetStateBitmap(d->state, mono, LookupBitmap(mono));
    }
    return HDC(Dcs().Add(std::move(d)));
}

// The DC's drawable area in its own device units (for clip arithmetic).
Rect DeviceArea(DcObject& d) {
    // For a surface, the bitmap's bounds are shifted into the DC's units: an 800 × 600 bitmap with
    // origin (100, 50) gives (−100, −50, 700, 550). Just the bounding box of the visible region is
    // applied here; its exact shape is applied in EffectiveDeviceClip.
    if (d.kind == DcKind::Surface) {
        Rect b = d.surface ? d.surface->bitmap->Bounds() : Rect{};
        if (d.visible)
            b = b.Intersect(d.visible->Bounds());
        return b.Offset(-d.surfaceOrigin.x, -d.surfaceOrigin.y);
    }
    if (Bitmap* t = TargetOf(d))
        return t->Bounds();
    // Without pixels the area comes from the device description: the physical size if one is set,
    // otherwise the resolution.
    if (d.caps.physicalWidth > 0)
        return {0, 0, d.caps.physicalWidth, d.caps.physicalHeight};
    return {0, 0, d.caps.horzRes, d.caps.vertRes};
}

// The clip in device units as it limits drawing (user clip and visible region).
Region EffectiveDeviceClip(DcObject& d) {
    // Everything is brought into DC units, the ones the user clip is stored in. The result is
    // never larger than the drawable area, even when the user clip reaches beyond it.
    Region area(DeviceArea(d));
    if (d.visible)
        area = area.Intersect(d.visible->Offsetted(-d.surfaceOrigin.x, -d.surfaceOrigin.y));
    return d.state.clip ? d.state.clip->Intersect(area) : area;
}

int Complexity(const Region& r) {
    return r.IsEmpty() ? NULLREGION : r.IsRectangle() ? SIMPLEREGION : COMPLEXREGION;
}

// Leaves out the surface origin, unlike OriginOf: callers see device coordinates relative to their
// DC, not to the bitmap behind it.
Point LogicalToDevice(const DcObject& d, Point p) {
    return p + d.state.viewportOrg - d.state.windowOrg;
}

} // namespace

namespace gdi {

HDC CreateSurfaceDC(HBITMAP target, Point origin, std::optional<Region> visible, const DeviceCaps& caps) {
    auto bmp = LookupBitmap(target);
    if (!bmp)
        return HDC{};
    auto d = std::make_unique<DcObject>();
    d->kind = DcKind::Surface;
    InitDcState(d->state);
    d->surface = bmp;
    // The surface counts as a selection, so SelectObject will not put an ordinary bitmap into a
    // memory DC while this DC draws on it. The destructor takes the count back.
    ++bmp->selectedCount;
    d->surfaceHandle = target;
    d->surfaceOrigin = origin;
    d->visible = std::move(visible);
    d->caps = caps;
    return HDC(Dcs().Add(std::move(d)));
}

bool SetSurfaceOrigin(HDC dc, Point origin) {
    DcObject* d = LookupDc(dc);
    if (!d || d->kind != DcKind::Surface)
        return false;
    // The user clip moves along with the origin because it is stored relative to it. The visible
    // region is in surface pixels and stays, so a caller moving the DC may need to set that as
    // well.
    d->surfaceOrigin = origin;
    return true;
}

bool SetSurfaceVisibleRegion(HDC dc, std::optional<Region> visible) {
    DcObject* d = LookupDc(dc);
    if (!d || d->kind != DcKind::Surface)
        return false;
    // An empty optional removes the limit, whereas an empty region hides everything.
    d->visible = std::move(visible);
    return true;
}

bool SetSurfaceTarget(HDC dc, HBITMAP target) {
    DcObject* d = LookupDc(dc);
    auto bmp = LookupBitmap(target);
    if (!d || d->kind != DcKind::Surface || !bmp)
        return false;
    // Lowering the old count before raising the new one leaves the count unchanged when the same
    // bitmap is set again. Origin, visible region and state are kept.
    if (d->surface)
        --d->surface->selectedCount;
    d->surface = bmp;
    ++bmp->selectedCount;
    d->surfaceHandle = target;
    return true;
}

Point GetSurfaceOrigin(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->surfaceOrigin : Point{};
}

bool ResetDC(HDC dc) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return false;
    InitDcState(d->state);
    d->saved.clear();
    return true;
}

bool SetDeviceCaps(HDC dc, const DeviceCaps& caps) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return false;
    d->caps = caps;
    return true;
}

DeviceCaps GetDeviceCapsOf(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->caps : DeviceCaps{};
}

// Comparing two readings tells whether anything asked to draw in between. An unknown DC reads as
// 0.
uint64_t DrawingCount(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->drawings : 0;
}

// Uses TargetOf, so fetching the bitmap does not count as drawing.
Bitmap* GetDCBitmap(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? TargetOf(*d) : nullptr;
}

HBITMAP GetDCBitmapHandle(HDC dc) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return HBITMAP{};
    if (d->kind == DcKind::Surface)
        return HBITMAP(d->surfaceHandle);
    return HBITMAP(d->state.bitmapHandle);
}

HDC CreateRecordingDC(std::shared_ptr<Recording> recording, const DeviceCaps& caps) {
    HDC dc = NewDc(DcKind::Recording);
    DcObject* d = LookupDc(dc);
    // A recording DC gets a recording even when the caller passes none; AttachRecording refuses
    // such DCs, so it cannot be taken away later.
    d->recording = recording ? std::move(recording) : std::make_shared<Recording>();
    d->caps = caps;
    return dc;
}

bool AttachRecording(HDC dc, std::shared_ptr<Recording> recording) {
    DcObject* d = LookupDc(dc);
    if (!d || d->kind == DcKind::Recording)
        return false;
    // A null pointer stops recording. On a DC with a target, recording does not replace the
    // target, since TargetOf does not look at it.
    d->recording = std::move(recording);
    return true;
}

std::shared_ptr<Recording> GetRecording(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->recording : nullptr;
}

// Counts the calling thread's DCs only, since the table is per thread.
std::size_t LiveDCCount() {
    return detail::Dcs().Count();
}

} // namespace gdi

// --- creation -------------------------------------------------------------------

HDC CreateCompatibleDC(HDC dc) {
    // A null handle is allowed and gives a memory DC with default capabilities; a non-null handle
    // that is unknown fails.
    if (dc.value != 0 && !LookupDc(dc))
        return HDC{};
    HDC m = NewDc(DcKind::Memory);
    if (DcObject* src = LookupDc(dc))
        LookupDc(m)->caps = src->caps;
    return m;
}

HDC CreateDCW(const WCHAR* driver, const WCHAR*, const WCHAR*, const void*) {
    // "DISPLAY" in any letter case is the one driver accepted. The resulting DC can be queried but
    // has no pixels to draw on.
    if (!driver || !base::EqualsNoCase(std::u16string_view(driver), u"DISPLAY"))
        return HDC{};
    return NewDc(DcKind::Info);
}

HDC CreateDCA(const char* driver, const char*, const char*, const void*) {
    if (!driver)
        return HDC{};
    std::u16string d = base::Utf8ToUtf16(driver);
    return CreateDCW(d.c_str(), nullptr, nullptr, nullptr);
}

BOOL DeleteDC(HDC dc) {
    // Removing the entry destroys the DcObject, whose destructor releases the selected bitmaps.
    return gdi::detail::Dcs().Remove(dc.value) ? TRUE : FALSE;
}

DWORD GetObjectType(HDC dc) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return 0;
    return d->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
}

// --- selection ---------------------------------------------------------------------

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DcObject* d = LookupDc(dc);
    std::shared_ptr<GdiObject> o = Lookup(object);
    if (!d || !o)
        return HGDIOBJ{};
    // For each kind the state keeps both the handle, returned as the previous object next time,
    // and a shared reference, which keeps the object alive while it is selected even if its handle
    // is deleted.
    DcState& s = d->state;
    HGDIOBJ old;
    switch (o->kind) {
    case ObjKind::Pen:
        old = s.penHandle;
        s.penHandle = object;
        s.pen = std::static_pointer_cast<PenObject>(o);
        return old;
    case ObjKind::Brush:
        old = s.brushHandle;
        s.brushHandle = object;
        s.brush = std::static_pointer_cast<BrushObject>(o);
        return old;
    case ObjKind::Font:
        old = s.fontHandle;
        s.fontHandle = object;
        s.font = std::static_pointer_cast<FontObject>(o);
        return old;
    case ObjKind::Palette:
        old = s.paletteHandle;
        s.paletteHandle = object;
        s.palette = std::static_pointer_cast<PaletteObject>(o);
        return old;
    case ObjKind::Bitmap: {
        if (d->kind != DcKind::Memory)
            return HGDIOBJ{};
        // Reselecting the bitmap this DC already holds is allowed. A copy held in a saved state
        // counts as a selection too. Stock bitmaps are exempt because new memory DCs share one.
        auto b = std::static_pointer_cast<BitmapObject>(o);
        // A bitmap is selected into one DC at a time.
        if (!b->stock && b->selectedCount > 0 && s.bitmap != b)
            return HGDIOBJ{};
        old = s.bitmapHandle;
        SetStateBitmap(s, object, b);
        return old;
    }
    case ObjKind::Region: {
        // The region is copied, so later changes to the region object do not affect the clip. The
        // return value is a complexity code in handle form, not a previous object to select back.
        s.clip = static_cast<RegionObject&>(*o).region;
        return HGDIOBJ(static_cast<uint64_t>(Complexity(EffectiveDeviceClip(*d))));
    }
    }
    return HGDIOBJ{};
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return HGDIOBJ{};
    switch (type) {
    case OBJ_PEN:
        return d->state.penHandle;
    case OBJ_BRUSH:
        return d->state.brushHandle;
    case OBJ_FONT:
        return d->state.fontHandle;
    case OBJ_BITMAP:
        return d->kind == DcKind::Surface ? d->surfaceHandle : d->state.bitmapHandle;
    case OBJ_PAL:
        return d->state.paletteHandle;
    default:
        return HGDIOBJ{};
    }
}

int SaveDC(HDC dc) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return 0;
    d->saved.push_back(d->state);
    // The saved copy refers to the bitmap as well, so it takes its own count, which RestoreDC or
    // the destructor gives back.
    if (d->state.bitmap)
        ++d->state.bitmap->selectedCount;
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    int depth = static_cast<int>(d->saved.size());
    // Positive values name a level counted from 1, negative ones count back from the latest. With
    // three saved states, −1 means 3 and −2 means 2; 0 and anything out of range fail.
    int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth)
        return FALSE;
    // Levels above the target are discarded, each giving up its count, until the wanted one is
    // last.
    while (static_cast<int>(d->saved.size()) > target) {
        if (d->saved.back().bitmap)
            --d->saved.back().bitmap->selectedCount;
        d->saved.pop_back();
    }
    // The current state is about to be overwritten, so its count goes first. The restored level
    // leaves the stack too and cannot be restored twice.
    if (d->state.bitmap)
        --d->state.bitmap->selectedCount;
    d->state = std::move(d->saved.back()); // keeps the saved count of its bitmap
    d->saved.pop_back();
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return 0;
    const DeviceCaps& c = d->caps;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return c.technology;
    case HORZSIZE:
        return c.horzSizeMm;
    case VERTSIZE:
        return c.vertSizeMm;
    case HORZRES:
        return c.horzRes;
    case VERTRES:
        return c.vertRes;
    case BITSPIXEL: {
        // A memory DC reports the depth of its selected bitmap; other kinds report the device
        // description.
        Bitmap* t = TargetOf(*d);
        return d->kind == DcKind::Memory && t ? t->BitsPerPixel() : c.bitsPixel;
    }
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return 0x7E99;
    case LOGPIXELSX:
        // A resolution that is not set falls back to the screen's.
        return c.logPixelsX > 0 ? c.logPixelsX : base::ScreenDpi(base::Axis::X);
    case LOGPIXELSY:
        return c.logPixelsY > 0 ? c.logPixelsY : base::ScreenDpi(base::Axis::Y);
    case SIZEPALETTE:
        return 0;
    case PHYSICALWIDTH:
        return c.physicalWidth;
    case PHYSICALHEIGHT:
        return c.physicalHeight;
    case PHYSICALOFFSETX:
        return c.physicalOffsetX;
    case PHYSICALOFFSETY:
        return c.physicalOffsetY;
    default:
        return 0;
    }
}

// --- state ------------------------------------------------------------------------------

#define GDI_STATE_SETTER(Name, Field, Type, Fail)                                                            \
    Type Set##Name(HDC dc, Type value) {                                                                     \
        DcObject* d = LookupDc(dc);                                                                          \
        if (!d)                                                                                              \
            return Fail;                                                                                     \
        Type old = static_cast<Type>(d->state.Field);                                                        \
        d->state.Field = value;                                                                              \
        return old;                                                                                          \
    }                                                                                                        \
    Type Get##Name(HDC dc) {                                                                                 \
        DcObject* d = LookupDc(dc);                                                                          \
        return d ? static_cast<Type>(d->state.Field) : Fail;                                                 \
    }

// Each line makes a Set and Get pair. The setter stores the value unchecked and returns the old
// one; an unknown DC gives the failure value. For the character spacing that is 0x80000000,
// because 0 is an ordinary setting.
GDI_STATE_SETTER(TextColor, textColor, COLORREF, CLR_INVALID)
GDI_STATE_SETTER(BkColor, bkColor, COLORREF, CLR_INVALID)
GDI_STATE_SETTER(TextAlign, textAlign, UINT, GDI_ERROR)
GDI_STATE_SETTER(TextCharacterExtra, charExtra, int, static_cast<int>(0x80000000u))
#undef GDI_STATE_SETTER

int SetBkMode(HDC dc, int mode) {
    DcObject* d = LookupDc(dc);
    if (!d || mode == 0)
        return 0;
    int old = d->state.bkMode;
    // Any non-zero mode other than TRANSPARENT is stored as OPAQUE, so a mode of 7 turns into
    // OPAQUE.
    d->state.bkMode = mode == TRANSPARENT ? TRANSPARENT : OPAQUE;
    return old;
}
int GetBkMode(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->state.bkMode : 0;
}

int SetROP2(HDC dc, int rop2) {
    DcObject* d = LookupDc(dc);
    // Out-of-range codes leave the state alone and return 0, which is not a valid code and so
    // cannot be mistaken for an old value.
    if (!d || rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    int old = d->state.rop2;
    d->state.rop2 = rop2;
    return old;
}
int GetROP2(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->state.rop2 : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
    DcObject* d = LookupDc(dc);
    if (!d || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    int old = d->state.stretchMode;
    d->state.stretchMode = mode;
    return old;
}
int GetStretchBltMode(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->state.stretchMode : 0;
}

int SetPolyFillMode(HDC dc, int mode) {
    DcObject* d = LookupDc(dc);
    if (!d || (mode != ALTERNATE && mode != WINDING))
        return 0;
    int old = d->state.polyFillMode;
    d->state.polyFillMode = mode;
    return old;
}
int GetPolyFillMode(HDC dc) {
    DcObject* d = LookupDc(dc);
    return d ? d->state.polyFillMode : 0;
}

int SetMapMode(HDC dc, int mode) {
    DcObject* d = LookupDc(dc);
    // Only MM_TEXT is accepted, so nothing is stored. This is why logical and device coordinates
    // differ by an offset alone, with no scaling.
    return d && mode == MM_TEXT ? MM_TEXT : 0;
}
int GetMapMode(HDC dc) {
    return LookupDc(dc) ? MM_TEXT : 0;
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->state.dcBrushColor;
    // The top byte is dropped, leaving a plain 0x00BBGGRR colour: 0x01FF0000 is stored as
    // 0xFF0000. It takes effect when the DC brush is selected.
    d->state.dcBrushColor = color & 0xFFFFFF;
    return old;
}

COLORREF SetDCPenColor(HDC dc, COLORREF color) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->state.dcPenColor;
    d->state.dcPenColor = color & 0xFFFFFF;
    return old;
}

namespace {
// One body for the origin and position setters; the member pointer picks the field to change. The
// old value is handed out before the change, also for relative moves.
BOOL SetPoint(HDC dc, Point DcState::*field, int x, int y, POINT* previous, bool relative) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    Point& p = d->state.*field;
    if (previous)
        *previous = p;
    // Relative moves are added in 64 bits, so two large int values cannot overflow before Coord
    // receives the sum.
    p = relative ? Point{Coord(int64_t(p.x) + x), Coord(int64_t(p.y) + y)} : Point{Coord(x), Coord(y)};
    return TRUE;
}
BOOL GetPoint(HDC dc, Point DcState::*field, POINT* out) {
    DcObject* d = LookupDc(dc);
    if (!d || !out)
        return FALSE;
    *out = d->state.*field;
    return TRUE;
}
} // namespace

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &DcState::brushOrg, x, y, previous, false);
}
BOOL GetBrushOrgEx(HDC dc, POINT* origin) {
    return GetPoint(dc, &DcState::brushOrg, origin);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &DcState::viewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
    return GetPoint(dc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return SetPoint(dc, &DcState::viewportOrg, dx, dy, previous, true);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &DcState::windowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
    return GetPoint(dc, &DcState::windowOrg, origin);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return SetPoint(dc, &DcState::windowOrg, dx, dy, previous, true);
}
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    return SetPoint(dc, &DcState::curPos, x, y, previous, false);
}
BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
    return GetPoint(dc, &DcState::curPos, position);
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
    DcObject* d = LookupDc(dc);
    if (!d || (!points && count > 0))
        return FALSE;
    // With viewport (10, 10) and window (0, 5), logical (3, 7) becomes (13, 12). A zero count
    // succeeds even with a null array.
    for (int i = 0; i < count; ++i)
        points[i] = LogicalToDevice(*d, points[i]);
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
    DcObject* d = LookupDc(dc);
    if (!d || (!points && count > 0))
        return FALSE;
    // The exact reverse of LPtoDP: with the same origins, (13, 12) goes back to (3, 7).
    for (int i = 0; i < count; ++i)
        points[i] = points[i] - d->state.viewportOrg + d->state.windowOrg;
    return TRUE;
}

// --- clipping ----------------------------------------------------------------------------

int SelectClipRgn(HDC dc, HRGN rgn) {
    return ExtSelectClipRgn(dc, rgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
    DcObject* d = LookupDc(dc);
    if (!d || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    auto r = LookupRegion(rgn);
    // A null region with RGN_COPY removes the user clip; with other modes there is nothing to
    // combine, so it fails. A non-null handle that is not a region fails below.
    if (!rgn) {
        if (mode != RGN_COPY)
            return ERROR;
        d->state.clip.reset();
        return Complexity(EffectiveDeviceClip(*d));
    }
    if (!r)
        return ERROR;
    if (mode == RGN_COPY) {
        d->state.clip = r->region;
    } else {
        // Without a user clip, combining starts from the whole drawable area, so that subtracting
        // a region leaves the rest of it. The cast relies on CombineMode using the same values as
        // the RGN_ modes.
        Region current = d->state.clip ? *d->state.clip : Region(DeviceArea(*d));
        d->state.clip = current.Combine(r->region, static_cast<CombineMode>(mode));
    }
    return Complexity(EffectiveDeviceClip(*d));
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return ERROR;
    Rect r = CoordRect(Rect{left, top, right, bottom}).Normalized();
    // The rectangle is in logical units and the clip in device units. As the mapping is a pure
    // offset, the image of (0, 0) is the shift for the whole rectangle.
    Point o = LogicalToDevice(*d, {0, 0});
    Region add(r.Offset(o.x, o.y));
    d->state.clip = d->state.clip ? d->state.clip->Intersect(add) : add.Intersect(Region(DeviceArea(*d)));
    return Complexity(EffectiveDeviceClip(*d));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return ERROR;
    Rect r = CoordRect(Rect{left, top, right, bottom}).Normalized();
    Point o = LogicalToDevice(*d, {0, 0});
    // Subtracting needs something to subtract from, so a DC without a user clip starts from its
    // drawable area.
    Region current = d->state.clip ? *d->state.clip : Region(DeviceArea(*d));
    d->state.clip = current.Subtract(Region(r.Offset(o.x, o.y)));
    return Complexity(EffectiveDeviceClip(*d));
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return ERROR;
    // Only the user clip moves. Without one there is nothing to shift, and the visible region
    // stays where it is.
    if (d->state.clip)
        d->state.clip->Offset(Coord(dx), Coord(dy));
    return Complexity(EffectiveDeviceClip(*d));
}

int GetClipBox(HDC dc, RECT* box) {
    DcObject* d = LookupDc(dc);
    if (!d || !box)
        return ERROR;
    Region c = EffectiveDeviceClip(*d);
    // The box is returned in logical units, so the mapping is undone. An empty clip is then set to
    // all zeros, because the shift could leave an empty box at an odd position.
    Point o = LogicalToDevice(*d, {0, 0});
    *box = c.Bounds().Offset(-o.x, -o.y);
    if (c.IsEmpty())
        *box = {};
    return Complexity(c);
}

int GetClipRgn(HDC dc, HRGN rgn) {
    DcObject* d = LookupDc(dc);
    auto r = LookupRegion(rgn);
    if (!d || !r)
        return -1;
    // Returns 1 with a copy of the user clip in device units, or 0 with the region left untouched
    // if there is none. The visible region is not included.
    if (!d->state.clip)
        return 0;
    r->region = *d->state.clip;
    return 1;
}

BOOL RectVisible(HDC dc, const RECT* r) {
    DcObject* d = LookupDc(dc);
    if (!d || !r)
        return FALSE;
    Point o = LogicalToDevice(*d, {0, 0});
    // Normalizing first lets callers pass the corners in either order. One shared pixel is enough
    // for the rectangle to count as visible.
    return EffectiveDeviceClip(*d).Intersects(CoordRect(*r).Normalized().Offset(o.x, o.y)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC dc, int x, int y) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    return EffectiveDeviceClip(*d).Contains(LogicalToDevice(*d, {Coord(x), Coord(y)})) ? TRUE : FALSE;
}

BOOL GdiFlush() {
    return TRUE;
}
