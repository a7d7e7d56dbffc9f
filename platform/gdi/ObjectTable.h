// Internal: the objects behind GDI and DC handles, and their tables.
//
// Not part of the interface; the layer's own .cpp files share it. Tables are
// per thread (one UI thread). An object lives in its table slot and in every
// DC state that selects it (shared ownership), so a DC never reaches freed
// memory; DeleteObject of an object that a DC still has selected removes its
// handle at once, and the object goes when the last DC lets it go.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Recording.h"

namespace gdi::detail {

// Coordinates of calls are kept within ±MaxCoordinate (as on the platform), so
// that no sum of coordinates, origins and extents can overflow.
inline int32_t Coord(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -MaxCoordinate, MaxCoordinate));
}
// Clamps each of a call's coordinate arguments in place.
template <class... Ints>
void ClampCoords(Ints&... values) {
    ((values = Coord(values)), ...);
}
inline Rect CoordRect(const Rect& r) {
    return {Coord(r.left), Coord(r.top), Coord(r.right), Coord(r.bottom)};
}
inline Point CoordPoint(Point p) {
    return {Coord(p.x), Coord(p.y)};
}

enum class ObjKind {
    Pen = OBJ_PEN,
    Brush = OBJ_BRUSH,
    Palette = OBJ_PAL,
    Font = OBJ_FONT,
    Bitmap = OBJ_BITMAP,
    Region = OBJ_REGION
};

struct GdiObject {
    explicit GdiObject(ObjKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    ObjKind kind;
    bool stock = false;
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjKind::Pen) {}
    LOGPEN log{};
    bool dcPen = false; // DC_PEN: takes the DC's pen colour
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjKind::Brush) {}
    LOGBRUSH log{};
    Fill fill{};
    bool dcBrush = false; // DC_BRUSH: takes the DC's brush colour
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjKind::Font) {}
    LOGFONTW log{};
    std::shared_ptr<FontInstance> instance; // resolved on first use
    bool instanceFixed = false;             // resolved under the fixed-metric test fonts
    FontInstance& Instance();
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjKind::Bitmap) {}
    std::unique_ptr<Bitmap> bitmap;
    bool dibSection = false;
    int selectedCount = 0; // DCs that have it selected or draw into it
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(ObjKind::Region) {}
    Region region;
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(ObjKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct ObjectSlot {
    std::shared_ptr<GdiObject> object;
};

base::HandleTable<ObjectSlot>& Objects();
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> Lookup(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle, ObjKind kind) {
    std::shared_ptr<GdiObject> o = Lookup(handle);
    if (!o || o->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(o);
}
std::shared_ptr<BitmapObject> LookupBitmap(HGDIOBJ h);
std::shared_ptr<RegionObject> LookupRegion(HGDIOBJ h);
HGDIOBJ Stock(int index);
Fill FillOf(const BrushObject& brush, COLORREF dcBrushColor);

enum class DcKind { Memory, Surface, Info, Recording };

struct DcState {
    HGDIOBJ penHandle, brushHandle, fontHandle, bitmapHandle, paletteHandle;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap;
    std::shared_ptr<PaletteObject> palette;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int charExtra = 0;
    Point brushOrg{}, viewportOrg{}, windowOrg{}, curPos{};
    std::optional<Region> clip; // device units of the DC
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0x000000;
};

struct DcObject {
    DcKind kind = DcKind::Memory;
    DcState state;
    std::vector<DcState> saved;
    std::shared_ptr<BitmapObject> surface; // Surface DCs
    HGDIOBJ surfaceHandle;
    Point surfaceOrigin{};
    std::optional<Region> visible; // target pixels
    DeviceCaps caps{};
    std::shared_ptr<Recording> recording;
    uint64_t drawings = 0; // drawings that reached the target's pixels
    ~DcObject();
};

base::HandleTable<DcObject>& Dcs();
DcObject* LookupDc(HDC dc);
void InitDcState(DcState& state);
void SetStateBitmap(DcState& state, HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap);

// The bitmap a DC draws into, or nullptr.
Bitmap* TargetOf(DcObject& dc);
// The same for a drawing about to change its pixels, which it counts.
Bitmap* DrawingTargetOf(DcObject& dc);
// Logical -> target pixel offset.
Point OriginOf(const DcObject& dc);
// The painter state of a DC's current selection and modes.
PainterState PainterStateOf(const DcObject& dc);
// Current font of a DC (never null).
FontInstance& FontOf(DcObject& dc);

// A record with the DC's state, for recording DCs; nullptr when not recording.
Record* BeginRecord(DcObject& dc, RecordOp op);
RecordState SnapshotState(const DcObject& dc);

} // namespace gdi::detail
