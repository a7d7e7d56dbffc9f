// Icons and cursors: colour + mask or 32-bit alpha images, and their drawing.
//
// Colour bitmaps of icons are premultiplied like every 32-bit bitmap here; an
// icon read from resource bytes (a DIB with its mask, or a PNG entry of a
// current icon file) has its straight alpha premultiplied on the way in. An icon whose 32-bit colour has any
// non-zero alpha draws with that alpha; otherwise the mask decides (1 keeps the destination, XORed with the
// colour; 0 takes the colour).
#include <algorithm>
#include <cstring>

#include "platform/base/ByteReader.h"
#include "platform/base/HandleTable.h"
#include "platform/base/PixelBuffer.h"
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/PngReader.h"
#include "platform/gdi/raster/Raster.h"

using namespace gdi;
using namespace gdi::detail;

namespace {

// At least one of the two bitmaps must be set, because Width and Height fall back to the mask
// without a null test. Once an icon is in the table its bitmaps may be shared with copies, so they
// must not be written to.
struct IconObject {
    std::shared_ptr<Bitmap> color; // 32-bit premultiplied
    std::shared_ptr<Bitmap> mask;  // 1 bit, same size; may be null when alpha is present
    bool hasAlpha = false;
    bool isIcon = true;
    DWORD hotX = 0, hotY = 0;
    int32_t Width() const { return color ? color->Width() : mask->Width(); }
    int32_t Height() const { return color ? color->Height() : mask->Height(); }
};

// The table is per thread, so a handle is looked up only among the icons of the calling thread.
base::HandleTable<IconObject>& Icons() {
    thread_local base::HandleTable<IconObject> table;
    return table;
}

std::shared_ptr<Bitmap> To32(const Bitmap& b) {
    return std::shared_ptr<Bitmap>(b.CopyAs32(b.Bounds()));
}

// Alpha that says something: not one value over the whole image (GDI drawing
// leaves every pixel opaque, a fresh bitmap leaves every pixel at zero).
bool VaryingAlpha(const Bitmap& b) {
    // The first pixel is the reference for all others, so the image must be 32-bit and have at
    // least one row and one column.
    uint8_t first = PixelA(b.Row32(0)[0]);
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (PixelA(b.Row32(y)[x]) != first)
                return true;
    return false;
}

// A weaker test than VaryingAlpha: an image with alpha 255 throughout passes here and fails there.
bool AnyAlpha(const Bitmap& b) {
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (PixelA(b.Row32(y)[x]) != 0)
                return true;
    return false;
}

// Nearest-neighbour resize (same format).
std::shared_ptr<Bitmap> Resize(const Bitmap& b, int32_t w, int32_t h) {
    // Even at the same size the result is a separate bitmap; IconImage relies on this when it
    // writes into what it gets back.
    if (w == b.Width() && h == b.Height())
        return std::shared_ptr<Bitmap>(b.Clone());
    auto out =
        std::shared_ptr<Bitmap>(Bitmap::Create(w, h, b.BitsPerPixel(), RowOrder::TopDown, b.ColorTable()));
    if (!out)
        return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        // Samples at the centre of each target pixel: shrinking 4 rows to 2 gives (1*4)/4 = 1 and
        // (3*4)/4 = 3. As 2*y+1 stays below 2*h, the source row stays below the source height. The
        // product is taken in 64 bits.
        int32_t sy = static_cast<int32_t>((static_cast<int64_t>(2 * y + 1) * b.Height()) / (2 * h));
        for (int32_t x = 0; x < w; ++x) {
            int32_t sx = static_cast<int32_t>((static_cast<int64_t>(2 * x + 1) * b.Width()) / (2 * w));
            // Images of up to 8 bits copy the index unchanged, which keeps the colours because the
            // new bitmap was created with the same colour table.
            if (b.BitsPerPixel() <= 8)
                out->SetIndex(x, y, b.GetIndex(sx, sy));
            else
                out->SetPixel(x, y, b.GetPixel(sx, sy));
        }
    }
    return out;
}

// Icons enter the table only here, so the refusal of an icon without colour and mask upholds what
// Width and Height depend on.
HICON AddIcon(std::unique_ptr<IconObject> icon) {
    if (!icon || (!icon->color && !icon->mask))
        return HICON{};
    return HICON(Icons().Add(std::move(icon)));
}

// Whether the icon pixel shows, and its colour when it does (premultiplied).
void DrawIconPixels(Painter& p, const IconObject& icon, int32_t x, int32_t y, int32_t w, int32_t h,
                    UINT flags) {
    std::shared_ptr<Bitmap> color = icon.color ? Resize(*icon.color, w, h) : nullptr;
    std::shared_ptr<Bitmap> mask = icon.mask ? Resize(*icon.mask, w, h) : nullptr;
    Rect dst = Rect::FromSize(x, y, w, h);
    // Blending with alpha makes the mask unnecessary. A call that asks for the mask alone goes on
    // to the raster operations below, even for an icon with alpha.
    if (icon.hasAlpha && color && (flags & DI_IMAGE)) {
        p.AlphaBlend(dst, *color, color->Bounds(), {255, true});
        return;
    }
    // The AND must come before the XOR. Where the mask is 0 the destination turns black, and XOR
    // with black then yields the icon colour; where it is 1 the destination survives and is XORed
    // with the colour, so black leaves it alone and white inverts it.
    if (mask && (flags & DI_MASK))
        p.Blit(dst, mask.get(), {0, 0}, SRCAND);
    if (color && (flags & DI_IMAGE))
        p.Blit(dst, color.get(), {0, 0}, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
}

// The pointer is borrowed from the table, and callers must test it for null before use.
IconObject* LookupIcon(HICON icon) {
    return Icons().Get(icon.value);
}

// The icon as a premultiplied image at w x h: masked-out pixels transparent.
std::shared_ptr<Bitmap> IconImage(const IconObject& icon, int32_t w, int32_t h) {
    std::shared_ptr<Bitmap> color = icon.color ? Resize(*icon.color, w, h) : nullptr;
    // Also returns null when there is no colour or the resize failed, so callers that need pixels
    // must check.
    if (!color || icon.hasAlpha)
        return color;
    std::shared_ptr<Bitmap> mask = icon.mask ? Resize(*icon.mask, w, h) : nullptr;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            Pixel& p = color->Row32(y)[x];
            // A masked-out pixel becomes 0 whatever its colour, so a pixel that would invert the
            // destination in DrawIconPixels is simply transparent here. Without a mask the whole
            // image is opaque.
            p = mask && mask->GetIndex(x, y) ? 0 : (p | 0xFF000000u);
        }
    }
    return color;
}

} // namespace

namespace gdi {
// Counts the icons of the calling thread, since the table is per thread.
std::size_t LiveIconCount() {
    return Icons().Count();
}
} // namespace gdi

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info)
        return HICON{};
    // The caller's bitmaps are only read; the icon gets its own copies and the caller keeps its
    // handles.
    Bitmap* mask = BitmapFromHandle(info->hbmMask);
    Bitmap* color = BitmapFromHandle(info->hbmColor);
    if (!mask && !color)
        return HICON{};
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = info->fIcon != 0;
    icon->hotX = info->xHotspot;
    icon->hotY = info->yHotspot;
    if (color) {
        icon->color = To32(*color);
        // With a mask, uniform alpha carries no shape: a colour image with alpha 255 everywhere
        // leaves the decision to the mask. Without a mask, one non-zero alpha value is enough, as
        // nothing else could describe the shape.
        icon->hasAlpha =
            color->BitsPerPixel() == 32 && (!mask ? AnyAlpha(*icon->color) : VaryingAlpha(*icon->color));
        if (!icon->hasAlpha) {
            // Colour without alpha is opaque colour.
            for (int32_t yy = 0; yy < icon->color->Height(); ++yy)
                for (int32_t xx = 0; xx < icon->color->Width(); ++xx)
                    icon->color->Row32(yy)[xx] |= 0xFF000000u;
        }
        if (mask) {
            // The mask must cover the colour image.
            if (mask->Width() < color->Width() || mask->Height() < color->Height())
                return HICON{};
            // Only the top left part the size of the colour image is taken. In a mask that is not
            // monochrome, black becomes 0 and every other colour becomes 1.
            auto m = std::shared_ptr<Bitmap>(Bitmap::Create(color->Width(), color->Height(), 1));
            for (int32_t yy = 0; yy < color->Height(); ++yy)
                for (int32_t xx = 0; xx < color->Width(); ++xx)
                    m->SetIndex(xx, yy,
                                mask->IsMonochrome() ? mask->GetIndex(xx, yy)
                                                     : (ColorRefFromPixel(mask->GetPixel(xx, yy)) ? 1u : 0u));
            icon->mask = m;
        }
    } else {
        // A monochrome icon: the mask holds the AND half on top of the XOR half.
        if (mask->Height() < 2)
            return HICON{};
        // A 32 x 64 mask gives a 32 x 32 icon. With an odd height the last row is dropped.
        int32_t h = mask->Height() / 2;
        auto andPart = std::shared_ptr<Bitmap>(Bitmap::Create(mask->Width(), h, 1));
        auto xorPart = std::shared_ptr<Bitmap>(Bitmap::Create(mask->Width(), h, 32));
        // The bit pairs (AND, XOR) give black for (0,0), white for (0,1), the unchanged
        // destination for (1,0) and the inverted one for (1,1). hasAlpha stays false, so drawing
        // goes through the mask although these pixels are all opaque.
        for (int32_t yy = 0; yy < h; ++yy) {
            for (int32_t xx = 0; xx < mask->Width(); ++xx) {
                andPart->SetIndex(xx, yy, mask->GetIndex(xx, yy));
                xorPart->Row32(yy)[xx] = mask->GetIndex(xx, yy + h) ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        icon->mask = andPart;
        icon->color = xorPart;
    }
    return AddIcon(std::move(icon));
}

namespace {

// The largest sides of an icon image (the DIB height counts both halves).
constexpr int32_t MaxIconSide = 1024;

// A PNG entry (the large images of current icon files): straight alpha from
// the file, premultiplied; the mask is 1 where a pixel is fully transparent.
std::unique_ptr<IconObject> IconFromPng(std::span<const uint8_t> bytes) {
    base::PixelBuffer pixels;
    // The pixel limit given to the decoder does not bound a single side: 2048 x 256 has fewer
    // pixels than 1024 x 1024 but is too wide, hence the separate side checks.
    if (DecodePng(bytes, pixels, int64_t{MaxIconSide} * MaxIconSide) != base::Refusal::None ||
        pixels.Width() > MaxIconSide || pixels.Height() > MaxIconSide)
        return nullptr;
    const int32_t w = pixels.Width(), h = pixels.Height();
    auto color = std::shared_ptr<Bitmap>(Bitmap::Create(w, h, 32));
    auto mask = std::shared_ptr<Bitmap>(Bitmap::Create(w, h, 1));
    if (!color || !mask)
        return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = pixels.TopRow(y);
        Pixel* row = color->Row32(y);
        for (int32_t x = 0; x < w; ++x, s += 4) {
            // The decoded bytes run blue, green, red, alpha, while Premultiply takes red first.
            row[x] = Premultiply({s[2], s[1], s[0], s[3]});
            mask->SetIndex(x, y, s[3] == 0 ? 1u : 0u);
        }
    }
    auto icon = std::make_unique<IconObject>();
    icon->color = std::move(color);
    icon->mask = std::move(mask);
    // Set without looking at the pixels, unlike in IconFromDib, so a fully transparent PNG stays
    // invisible instead of turning opaque.
    icon->hasAlpha = true;
    return icon;
}

// A DIB entry: the header, the colour table, the XOR image and the AND mask
// (which a 32-bit image may leave out).
std::unique_ptr<IconObject> IconFromDib(std::span<const uint8_t> bytes) {
    base::ByteReader in(bytes);
    // The fields below are read at fixed offsets, so the 40 header bytes must be present first.
    if (!in.Has(0, 40))
        return nullptr;
    const uint32_t headerSize = in.U32At(0);
    const int32_t w = static_cast<int32_t>(in.U32At(4)), height = static_cast<int32_t>(in.U32At(8));
    const int bpp = in.U16At(14);
    const uint32_t compression = in.U32At(16), used = in.U32At(32);
    // The signed conversion turns a top-down height into a negative one, which is refused here. A
    // height of 1 is refused too, as halving it would leave no rows.
    if (headerSize < 40 || headerSize > bytes.size() || w <= 0 || height <= 1 || w > MaxIconSide ||
        height > 2 * MaxIconSide || compression != BI_RGB)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    const int32_t ih = height / 2;
    // A count of 0, or one that is too large, means the full table: at 4 bits, 10 used colours
    // give 10 entries, while 0 or 300 give 16.
    const std::size_t colors = bpp <= 8 ? (used && used < (1u << bpp) ? used : (1u << bpp)) : 0;
    const std::size_t tableAt = headerSize;
    // The parts follow one another without gaps. For 32 x 32 at 4 bits with a 40-byte header and
    // 16 colours, the table is at 40, the XOR image at 104 with 32 rows of 16 bytes, and the AND
    // mask at 616 with 32 rows of 4 bytes.
    const std::size_t xorAt = tableAt + colors * 4;
    const std::size_t xorBytes = static_cast<std::size_t>(DibStride(w, bpp)) * static_cast<std::size_t>(ih);
    const std::size_t andAt = xorAt + xorBytes;
    const std::size_t andBytes = static_cast<std::size_t>(DibStride(w, 1)) * static_cast<std::size_t>(ih);
    // This also covers the colour table, which lies in front of the XOR image.
    if (!in.Has(xorAt, xorBytes))
        return nullptr;
    // When a 32-bit image has no AND mask, andBmp keeps the zeros of a fresh bitmap and so hides
    // nothing.
    const bool hasAnd = in.Has(andAt, andBytes);
    if (!hasAnd && bpp != 32)
        return nullptr;
    std::vector<uint32_t> table;
    for (std::size_t i = 0; i < colors; ++i) {
        std::span<const uint8_t> q = in.Span(tableAt + i * 4, 4);
        // Table entries are stored blue, green, red and an unused byte: 10 20 30 00 in hex becomes
        // 0x302010.
        table.push_back((uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0]);
    }
    auto xorBmp = Bitmap::Create(w, ih, bpp, RowOrder::BottomUp, table);
    auto andBmp = Bitmap::Create(w, ih, 1, RowOrder::BottomUp);
    if (!xorBmp || !andBmp)
        return nullptr;
    // One copy is enough because the bitmap was created bottom-up like the resource; it relies on
    // the bitmap's rows being as long as DibStride says.
    std::memcpy(xorBmp->Bits(), in.Span(xorAt, xorBytes).data(), xorBytes);
    if (hasAnd)
        std::memcpy(andBmp->Bits(), in.Span(andAt, andBytes).data(), andBytes);
    auto icon = std::make_unique<IconObject>();
    icon->color = To32(*xorBmp);
    // A 32-bit image whose alpha is zero throughout counts as having none; it is made opaque below
    // and its mask decides what shows.
    icon->hasAlpha = bpp == 32 && AnyAlpha(*icon->color);
    for (int32_t y = 0; y < ih; ++y) {
        Pixel* row = icon->color->Row32(y);
        for (int32_t x = 0; x < w; ++x) {
            Pixel p = row[x];
            // Resource alpha is straight.
            row[x] = icon->hasAlpha ? Premultiply({PixelR(p), PixelG(p), PixelB(p), PixelA(p)})
                                    : (p | 0xFF000000u);
        }
    }
    icon->mask = std::shared_ptr<Bitmap>(andBmp->Clone());
    return icon;
}

} // namespace

HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL isIcon, DWORD version, int cx, int cy,
                               UINT) {
    if (!bits || version != 0x30000)
        return HICON{};
    std::span<const uint8_t> bytes(bits, size);
    DWORD hotX = 0, hotY = 0;
    if (!isIcon) {
        // A cursor's data starts with its hot spot.
        if (size < 4)
            return HICON{};
        base::ByteReader in(bytes);
        // The hot spot takes four bytes, x before y. Once they are skipped, the remaining bytes
        // have the same form as an icon's, so both kinds share the loaders.
        hotX = in.U16();
        hotY = in.U16();
        bytes = in.Rest();
    }
    // The bytes themselves select the loader; the caller does not state the format.
    std::unique_ptr<IconObject> icon = IsPng(bytes) ? IconFromPng(bytes) : IconFromDib(bytes);
    if (!icon)
        return HICON{};
    icon->isIcon = isIcon != 0;
    icon->hotX = hotX;
    icon->hotY = hotY;
    // Resizing needs both sizes to be positive, otherwise the icon keeps its stored size. Both
    // loaders set colour and mask, so neither is tested before being dereferenced.
    if (cx > 0 && cy > 0 && (cx != icon->Width() || cy != icon->Height())) {
        icon->color = Resize(*icon->color, cx, cy);
        icon->mask = Resize(*icon->mask, cx, cy);
        if (!icon->color || !icon->mask)
            return HICON{};
    }
    return AddIcon(std::move(icon));
}

HICON CopyIcon(HICON icon) {
    IconObject* i = LookupIcon(icon);
    if (!i)
        return HICON{};
    // The copy gets its own handle but shares the bitmaps, which works because later calls change
    // only clones or resized copies of them.
    return AddIcon(std::make_unique<IconObject>(*i));
}

// Bitmaps shared with a copy made by CopyIcon live on until the last holder is gone.
BOOL DestroyIcon(HICON icon) {
    return Icons().Remove(icon.value) ? TRUE : FALSE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    IconObject* i = LookupIcon(icon);
    if (!i || !info)
        return FALSE;
    info->fIcon = i->isIcon ? TRUE : FALSE;
    // An icon reports its centre, (16, 16) for 32 x 32, whatever hot spot it was created with;
    // only a cursor returns the stored one.
    info->xHotspot = i->isIcon ? static_cast<DWORD>(i->Width() / 2) : i->hotX;
    info->yHotspot = i->isIcon ? static_cast<DWORD>(i->Height() / 2) : i->hotY;
    // Both bitmap handles refer to fresh clones, so the caller owns them and has to delete them.
    info->hbmColor = i->color ? CreateBitmapHandle(i->color->Clone()) : HBITMAP{};
    if (i->mask) {
        info->hbmMask = CreateBitmapHandle(i->mask->Clone());
    } else {
        // A mask made from the alpha: 1 where fully transparent.
        auto m = Bitmap::Create(i->Width(), i->Height(), 1);
        // An icon without a mask must have a colour image, by the check in AddIcon, so the colour
        // can be read without a test.
        for (int32_t y = 0; y < i->Height(); ++y)
            for (int32_t x = 0; x < i->Width(); ++x)
                m->SetIndex(x, y, PixelA(i->color->Row32(y)[x]) == 0 ? 1u : 0u);
        info->hbmMask = CreateBitmapHandle(std::move(m));
    }
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
    DcObject* d = LookupDc(dc);
    IconObject* i = LookupIcon(icon);
    if (!d || !i)
        return FALSE;
    // Width and height are defaulted separately, so a caller may give one and leave the other at
    // zero.
    if (width <= 0)
        width = (flags & DI_DEFAULTSIZE) ? 32 : i->Width();
    if (height <= 0)
        height = (flags & DI_DEFAULTSIZE) ? 32 : i->Height();
    // If neither the image nor the mask is requested, both are drawn.
    if ((flags & DI_NORMAL) == 0)
        flags |= DI_NORMAL;
    // Recording comes before the target is looked up, so a device context without a bitmap still
    // records the call. The record gets a finished image and does not depend on the icon handle
    // staying alive.
    if (Record* r = BeginRecord(*d, RecordOp::DrawIcon)) {
        r->rect = Rect::FromSize(x, y, width, height);
        r->args = {static_cast<int32_t>(flags)};
        r->image = IconImage(*i, width, height);
    }
    Bitmap* t = DrawingTargetOf(*d);
    if (!t)
        return TRUE;
    Painter p(*t);
    p.State() = PainterStateOf(*d);
    // These replace the colours of the device context for the mask blit, where a 0 bit has to
    // become black and a 1 bit white for the AND to work.
    p.State().textColor = 0;
    p.State().bkColor = 0xFFFFFF;
    DrawIconPixels(p, *i, x, y, width, height, flags);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    // Zero sizes without DI_DEFAULTSIZE select the icon's stored size, not 32 x 32.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL);
}

BOOL DrawStateW(HDC dc, HBRUSH, void*, LPARAM data, WPARAM, int x, int y, int cx, int cy, UINT flags) {
    DcObject* d = LookupDc(dc);
    if (!d)
        return FALSE;
    // The low four bits say what data holds; state bits such as DSS_DISABLED lie above them.
    UINT type = flags & 0xF;
    std::shared_ptr<Bitmap> image; // 32-bit, premultiplied, drawn with alpha
    if (type == DST_ICON) {
        IconObject* i = LookupIcon(HICON(static_cast<uint64_t>(data)));
        if (!i)
            return FALSE;
        if (cx <= 0)
            cx = i->Width();
        if (cy <= 0)
            cy = i->Height();
        image = IconImage(*i, cx, cy);
        if (!image)
            return FALSE;
    } else if (type == DST_BITMAP) {
        Bitmap* b = BitmapFromHandle(HBITMAP(static_cast<uint64_t>(data)));
        if (!b)
            return FALSE;
        if (cx <= 0)
            cx = b->Width();
        if (cy <= 0)
            cy = b->Height();
        // A bitmap is drawn as a solid rectangle whatever its alpha holds. The change is made on a
        // converted copy, so the caller's bitmap stays as it was.
        auto full = To32(*b);
        for (int32_t yy = 0; yy < full->Height(); ++yy)
            for (int32_t xx = 0; xx < full->Width(); ++xx)
                full->Row32(yy)[xx] |= 0xFF000000u;
        image = Resize(*full, cx, cy);
        if (!image)
            return FALSE;
    } else {
        return FALSE;
    }
    // The record shares the plain image and keeps the flags next to it; the disabled effect is not
    // part of the recorded pixels.
    if (Record* r = BeginRecord(*d, RecordOp::DrawState)) {
        r->rect = Rect::FromSize(x, y, cx, cy);
        r->args = {static_cast<int32_t>(flags)};
        r->image = image;
    }
    Bitmap* t = DrawingTargetOf(*d);
    if (!t)
        return TRUE;
    Painter p(*t);
    p.State() = PainterStateOf(*d);
    if (!(flags & DSS_DISABLED)) {
        p.AlphaBlend(Rect::FromSize(x, y, cx, cy), *image, image->Bounds(), {255, true});
        return TRUE;
    }
    // The disabled look: the dark parts of the shape embossed, highlight offset
    // by one pixel below right, shadow on top.
    Region shape;
    std::vector<Rect> rows;
    for (int32_t yy = 0; yy < cy; ++yy) {
        for (int32_t xx = 0; xx < cx; ++xx) {
            Pixel px = image->Row32(yy)[xx];
            // Pixels less than half opaque count as outside the shape.
            if (PixelA(px) < 128)
                continue;
            // Brightness has to be judged on the straight colour: white at alpha 128 is stored as
            // 128 per channel and would pass for dark.
            Color c = Unpremultiply(px);
            // The weights add up to 100, so the result stays within 0 to 255. Pure red gives 76
            // and joins the shape; pure yellow gives 226 and is left out.
            int lum = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
            if (lum < 192)
                rows.push_back(Rect::FromSize(xx, yy, 1, 1));
        }
    }
    shape = Region::FromRects(rows);
    // Keeps the drawing mode of the device context from affecting the two fills.
    p.State().rop2 = Rop2::CopyPen;
    // The highlight must be filled first, so that the shadow covers it where the two overlap.
    p.FillRegion(shape.Offsetted(x + 1, y + 1), {FillKind::Solid, GetSysColor(COLOR_3DHIGHLIGHT), nullptr});
    p.FillRegion(shape.Offsetted(x, y), {FillKind::Solid, GetSysColor(COLOR_3DSHADOW), nullptr});
    return TRUE;
}
