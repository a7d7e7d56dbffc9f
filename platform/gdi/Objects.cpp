// GDI objects: tables, stock objects, pens, brushes, palettes, regions,
// bitmaps and DIB sections.
#include <algorithm>
#include <cstring>

#include "platform/gdi/ObjectTable.h"

namespace gdi::detail {

// Built on a thread's first call, so a handle has meaning only on the thread that made it; on
// another thread it finds nothing or an unrelated object.
base::HandleTable<ObjectSlot>& Objects() {
    thread_local base::HandleTable<ObjectSlot> table;
    return table;
}

// Takes over the caller's reference and gives the object a slot of its own. A null object yields a
// null handle and leaves the table alone.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
    if (!object)
        return HGDIOBJ{};
    auto slot = std::make_unique<ObjectSlot>();
    slot->object = std::move(object);
    return HGDIOBJ(Objects().Add(std::move(slot)));
}

// Hands out a shared reference instead of a pointer into the slot, so the object survives a
// DeleteObject made while the caller still works on it. A handle that is not in the table gives
// nullptr.
std::shared_ptr<GdiObject> Lookup(HGDIOBJ handle) {
    ObjectSlot* slot = Objects().Get(handle.value);
    return slot ? slot->object : nullptr;
}

// The kind check makes a pen handle passed as a bitmap come back null, exactly like an unknown
// handle, before any cast is made.
std::shared_ptr<BitmapObject> LookupBitmap(HGDIOBJ h) {
    return LookupAs<BitmapObject>(h, ObjKind::Bitmap);
}
std::shared_ptr<RegionObject> LookupRegion(HGDIOBJ h) {
    return LookupAs<RegionObject>(h, ObjKind::Region);
}

// Works on a copy because the DC_BRUSH object is shared by the DCs of a thread: writing one DC's
// colour into it would recolour the others.
Fill FillOf(const BrushObject& brush, COLORREF dcBrushColor) {
    Fill f = brush.fill;
    if (brush.dcBrush)
        f.color = dcBrushColor;
    return f;
}

namespace {

std::shared_ptr<PenObject> MakePen(int style, int width, COLORREF color) {
    auto p = std::make_shared<PenObject>();
    p->log.lopnStyle = static_cast<UINT>(style);
    // A negative width is stored as 0, which the painter counts as one pixel.
    p->log.lopnWidth = {width < 0 ? 0 : width, 0};
    // Only the low 24 bits are colour, so 0x02FF8000 is stored as 0xFF8000.
    p->log.lopnColor = color & 0xFFFFFF;
    return p;
}

std::shared_ptr<BrushObject> MakeSolidBrush(COLORREF color) {
    auto b = std::make_shared<BrushObject>();
    // The brush is described twice, in log as the caller's LOGBRUSH and in fill as what the
    // painter draws; the two must be set together.
    b->log = {BS_SOLID, color & 0xFFFFFF, 0};
    b->fill = {FillKind::Solid, color & 0xFFFFFF, nullptr};
    return b;
}

std::shared_ptr<BrushObject> MakeNullBrush() {
    auto b = std::make_shared<BrushObject>();
    b->log = {BS_NULL, 0, 0};
    b->fill = {FillKind::Null, 0, nullptr};
    return b;
}

// Handles by stock number and by system colour index. The array sizes are repeated as range checks
// in Stock and SysColorBrush and as the loop limit in Stocks, so change them together.
struct StockTable {
    HGDIOBJ objects[20];
    HGDIOBJ sysBrushes[31];
};

// Filled once per thread, on first use. Nothing called while it is being filled may come back to
// Stocks(), because re-entering the initialisation of a local variable is undefined.
StockTable& Stocks() {
    thread_local StockTable table = [] {
        StockTable t;
        auto mark = [](std::shared_ptr<GdiObject> o) {
            // DeleteObject spares flagged objects and LiveGdiObjectCount leaves them out. Without
            // the flag, one caller's delete would kill a handle that the whole thread shares.
            o->stock = true;
            return AddObject(std::move(o));
        };
        t.objects[WHITE_BRUSH] = mark(MakeSolidBrush(RGB(255, 255, 255)));
        t.objects[LTGRAY_BRUSH] = mark(MakeSolidBrush(RGB(192, 192, 192)));
        t.objects[GRAY_BRUSH] = mark(MakeSolidBrush(RGB(128, 128, 128)));
        t.objects[DKGRAY_BRUSH] = mark(MakeSolidBrush(RGB(64, 64, 64)));
        t.objects[BLACK_BRUSH] = mark(MakeSolidBrush(RGB(0, 0, 0)));
        t.objects[NULL_BRUSH] = mark(MakeNullBrush());
        t.objects[WHITE_PEN] = mark(MakePen(PS_SOLID, 0, RGB(255, 255, 255)));
        t.objects[BLACK_PEN] = mark(MakePen(PS_SOLID, 0, RGB(0, 0, 0)));
        t.objects[NULL_PEN] = mark(MakePen(PS_NULL, 0, 0));
        LOGFONTW ui = UIFont();
        // Each stock font number gets an object and handle of its own, though all start from the
        // same LOGFONTW.
        for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                      SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
            auto f = std::make_shared<FontObject>();
            f->log = ui;
            t.objects[i] = mark(f);
        }
        auto pal = std::make_shared<PaletteObject>();
        const BYTE base[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                  {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                  {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (auto const& e : base)
            pal->entries.push_back({e[0], e[1], e[2], 0});
        t.objects[DEFAULT_PALETTE] = mark(pal);
        auto dcBrush = MakeSolidBrush(RGB(255, 255, 255));
        // The white set above is only a placeholder for drawing: FillOf replaces it with the
        // colour of the DC that uses the brush.
        dcBrush->dcBrush = true;
        t.objects[DC_BRUSH] = mark(dcBrush);
        auto dcPen = MakePen(PS_SOLID, 0, 0);
        dcPen->dcPen = true;
        t.objects[DC_PEN] = mark(dcPen);
        // The 1 x 1 monochrome bitmap of a new memory DC sits in slot 9.
        auto bmp = std::make_shared<BitmapObject>();
        bmp->bitmap = Bitmap::Create(1, 1, 1);
        t.objects[9] = mark(bmp);
        // System colours are read here once, so a later change to one does not reach the brushes
        // this thread already has.
        for (int i = 0; i < 31; ++i)
            t.sysBrushes[i] = mark(MakeSolidBrush(GetSysColor(i)));
        return t;
    }();
    return table;
}

} // namespace

// Also answers for slot 9, which GetStockObject withholds, so the layer itself can reach the
// default bitmap.
HGDIOBJ Stock(int index) {
    if (index < 0 || index >= 20)
        return HGDIOBJ{};
    return Stocks().objects[index];
}

HGDIOBJ SysColorBrush(int index) {
    if (index < 0 || index >= 31)
        return HGDIOBJ{};
    return Stocks().sysBrushes[index];
}

} // namespace gdi::detail

using namespace gdi;
using namespace gdi::detail;

HGDIOBJ GetStockObject(int index) {
    // Slot 9 is internal; callers of the public function get a null handle for it.
    if (index == 9)
        return HGDIOBJ{};
    return Stock(index);
}

HBRUSH GetSysColorBrush(int index) {
    return HBRUSH(gdi::detail::SysColorBrush(index));
}

// ObjKind takes its values from the OBJ_ constants, so the kind can be returned as it is; 0 means
// the handle is not in the table.
DWORD GetObjectType(HGDIOBJ object) {
    std::shared_ptr<GdiObject> o = Lookup(object);
    return o ? static_cast<DWORD>(o->kind) : 0;
}

BOOL DeleteObject(HGDIOBJ object) {
    ObjectSlot* slot = Objects().Get(object.value);
    if (!slot)
        return FALSE;
    // Success without removal, so code that deletes whatever it had selected works with stock
    // objects too.
    if (slot->object->stock)
        return TRUE;
    // The handle dies now. A DC that has the object selected (or draws into
    // it) keeps it until it lets it go, and then it is freed.
    Objects().Remove(object.value);
    return TRUE;
}

namespace gdi {
// Counts table slots, not memory: an object deleted while a DC still holds it has already left the
// count.
std::size_t LiveGdiObjectCount() {
    std::size_t n = 0;
    detail::Objects().ForEach([&](uint64_t, const detail::ObjectSlot& s) {
        if (!s.object->stock)
            ++n;
    });
    return n;
}
} // namespace gdi

// --- pens, brushes ------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    // The lower bound also catches a LOGPEN style too large for int, which arrives from
    // CreatePenIndirect as a negative number.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return HPEN{};
    return HPEN(AddObject(MakePen(style, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen)
        return HPEN{};
    // Only the x part of the width is used; the style check is left to CreatePen.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return HBRUSH(AddObject(MakeSolidBrush(color)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush)
        return HBRUSH{};
    if (brush->lbStyle == BS_SOLID)
        return CreateSolidBrush(brush->lbColor);
    if (brush->lbStyle == BS_NULL)
        return HBRUSH(AddObject(MakeNullBrush()));
    // For this style lbHatch carries a bitmap handle. Styles not handled here, such as hatches,
    // end in a null handle.
    if (brush->lbStyle == BS_PATTERN)
        return CreatePatternBrush(HBITMAP(brush->lbHatch));
    return HBRUSH{};
}

HBRUSH CreatePatternBrush(HBITMAP pattern) {
    auto bmp = LookupBitmap(pattern);
    if (!bmp)
        return HBRUSH{};
    auto b = std::make_shared<BrushObject>();
    b->log = {BS_PATTERN, 0, static_cast<uintptr_t>(pattern.value)};
    b->fill.kind = FillKind::Pattern;
    // The brush owns a copy of the pixels, so the bitmap may be redrawn or deleted afterwards
    // without changing the brush. The handle kept in log is just a number and does not keep the
    // bitmap alive.
    b->fill.pattern = std::shared_ptr<const Bitmap>(bmp->bitmap->Clone());
    if (!b->fill.pattern)
        return HBRUSH{};
    return HBRUSH(AddObject(b));
}

// --- palettes ------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // The limit bounds the copy below, but the caller must really supply palNumEntries entries
    // behind the pointer.
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 4096)
        return HPALETTE{};
    auto p = std::make_shared<PaletteObject>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return HPALETTE(AddObject(p));
}

// Finds the smallest sum of squared channel differences. In the default palette, RGB(100, 100,
// 100) picks entry 12, (128, 128, 128), at 3 × 28² = 2352. The strict comparison lets the lowest
// index win a tie, and a bad handle gives CLR_INVALID.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto p = LookupAs<PaletteObject>(palette, ObjKind::Palette);
    if (!p || p->entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    long bestDist = -1;
    for (std::size_t i = 0; i < p->entries.size(); ++i) {
        auto const& e = p->entries[i];
        long dr = long(e.peRed) - GetRValue(color), dg = long(e.peGreen) - GetGValue(color),
             db = long(e.peBlue) - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

// With a null buffer it returns the palette's size. Otherwise it copies up to count entries and
// returns how many were written, which is 0 when start lies past the end.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto p = LookupAs<PaletteObject>(palette, ObjKind::Palette);
    if (!p)
        return 0;
    if (!entries)
        return static_cast<UINT>(p->entries.size());
    UINT n = 0;
    for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n)
        entries[n] = p->entries[i];
    return n;
}

// A 6 × 6 × 6 colour cube in steps of 51, 216 entries in all. Blue runs fastest, so a colour sits
// at r × 36 + g × 6 + b: entry 43 is (51, 51, 51). The DC is ignored.
HPALETTE CreateHalftonePalette(HDC) {
    auto p = std::make_shared<PaletteObject>();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p->entries.push_back({BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
    return HPALETTE(AddObject(p));
}

// --- regions ---------------------------------------------------------------------

namespace {
HRGN NewRegion(Region r) {
    auto o = std::make_shared<RegionObject>();
    o->region = std::move(r);
    return HRGN(AddObject(o));
}
int Complexity(const Region& r) {
    return r.IsEmpty() ? NULLREGION : r.IsRectangle() ? SIMPLEREGION : COMPLEXREGION;
}
} // namespace

namespace gdi {
// The pointer leads into the table's object and holds no reference, so use it before the handle
// can be deleted; SetRegion on the same handle changes what it shows.
const Region* RegionFromHandle(HRGN rgn) {
    auto r = detail::LookupRegion(rgn);
    return r ? &r->region : nullptr;
}
HRGN CreateRegionHandle(Region region) {
    return NewRegion(std::move(region));
}
// Replaces the contents under an existing handle, so the caller's handle stays valid.
bool SetRegion(HRGN rgn, Region region) {
    auto r = detail::LookupRegion(rgn);
    if (!r)
        return false;
    r->region = std::move(region);
    return true;
}
} // namespace gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Clamping comes first, then the corners are put in order: (30, 5, 10, 20) becomes (10, 5, 30,
    // 20).
    return NewRegion(Region(CoordRect(Rect{left, top, right, bottom}).Normalized()));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : HRGN{};
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    Rect b = CoordRect(Rect{left, top, right, bottom}).Normalized();
    // The shape is built from a box one pixel smaller on the right and bottom: corners 0 and 10
    // are passed on as 0 and 9.
    return NewRegion(
        Region::FromRoundRect({b.left, b.top, b.right - 1, b.bottom - 1}, ellipseWidth, ellipseHeight));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    Rect b = CoordRect(Rect{left, top, right, bottom}).Normalized();
    return NewRegion(Region::FromEllipse({b.left, b.top, b.right - 1, b.bottom - 1}));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 2)
        return HRGN{};
    FillMode mode = fillMode == WINDING ? FillMode::Winding : FillMode::Alternate;
    return NewRegion(
        Region::FromPolygon(std::span<const Point>(points, static_cast<std::size_t>(count)), mode));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0)
        return HRGN{};
    std::size_t total = 0;
    // The sum of the counts is the only measure of how many points are read, so the caller's array
    // must hold that many. A negative count is refused before the cast would turn it into a huge
    // one.
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0)
            return HRGN{};
        total += static_cast<std::size_t>(counts[i]);
    }
    FillMode mode = fillMode == WINDING ? FillMode::Winding : FillMode::Alternate;
    return NewRegion(Region::FromPolyPolygon(std::span<const Point>(points, total),
                                             std::span<const int>(counts, static_cast<std::size_t>(polygons)),
                                             mode));
}

HRGN ExtCreateRegion(const void* /*transform*/, DWORD size, const RGNDATA* data) {
    // The size test must stand before the read of iType, and it also keeps the subtraction below
    // from wrapping.
    if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES)
        return HRGN{};
    // Dividing the room avoids the overflow that multiplying nCount could cause. With a 32-byte
    // header and 16-byte RECTs, a size of 64 has room for 2 rectangles.
    std::size_t room = (size - sizeof(RGNDATAHEADER)) / sizeof(RECT);
    if (data->rdh.nCount > room)
        return HRGN{};
    const RECT* rects = data->Buffer;
    return NewRegion(Region::FromRects(std::span<const Rect>(rects, data->rdh.nCount)));
}

// Meant to be called twice: with null data it returns the bytes needed, then it fills a buffer of
// at least that size. A buffer that is too small gives 0 and is left untouched.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
    auto r = LookupRegion(rgn);
    if (!r)
        return 0;
    auto rects = r->region.Rects();
    DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!data)
        return needed;
    if (size < needed)
        return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    data->rdh.rcBound = r->region.Bounds();
    RECT* out = data->Buffer;
    for (std::size_t i = 0; i < rects.size(); ++i)
        out[i] = rects[i];
    return needed;
}

// dst must be an existing region, whose contents are replaced. On ERROR it keeps what it had,
// since all checks come before the assignment.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    auto d = LookupRegion(dst);
    auto ra = LookupRegion(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        d->region = ra->region;
    } else {
        // The second source is looked up only here, so RGN_COPY works with a null b.
        auto rb = LookupRegion(b);
        if (!rb)
            return ERROR;
        d->region = ra->region.Combine(rb->region, static_cast<CombineMode>(mode));
    }
    return Complexity(d->region);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto r = LookupRegion(rgn);
    if (!r)
        return FALSE;
    r->region = Region(CoordRect(Rect{left, top, right, bottom}).Normalized());
    return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto r = LookupRegion(rgn);
    if (!r)
        return ERROR;
    // Moves the region in place, with each step held to the coordinate limit.
    r->region.Offset(Coord(dx), Coord(dy));
    return Complexity(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = LookupRegion(rgn);
    return r && r->region.Contains({x, y}) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
    auto r = LookupRegion(rgn);
    // Normalized first, so a rectangle with swapped corners is tested as the area it spans.
    return r && rect && r->region.Intersects(rect->Normalized()) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = LookupRegion(a), rb = LookupRegion(b);
    if (!ra || !rb)
        return ERROR;
    return ra->region == rb->region ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, RECT* box) {
    auto r = LookupRegion(rgn);
    if (!r || !box)
        return ERROR;
    *box = r->region.Bounds();
    return Complexity(r->region);
}
