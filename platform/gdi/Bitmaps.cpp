// Bitmaps and DIB sections: creation, DIB transfer and GetObject.
#include <algorithm>
#include <cstring>

#include "platform/base/Text.h"
#include "platform/gdi/ObjectTable.h"

using namespace gdi;
using namespace gdi::detail;

namespace {

// Turns a freshly made bitmap into a handle. A null bitmap gives a null handle, so callers can
// pass the result of Create or Wrap straight in. The dib flag changes no pixels; GetObjectImpl
// reads it to decide whether to report the pixel pointer and the real stride.
HBITMAP NewBitmap(std::unique_ptr<Bitmap> bitmap, bool dib) {
    if (!bitmap)
        return HBITMAP{};
    auto o = std::make_shared<BitmapObject>();
    o->bitmap = std::move(bitmap);
    o->dibSection = dib;
    return HBITMAP(AddObject(o));
}

bool ValidDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
}

// The colour table of a DIB header, as 0x00RRGGBB.
std::vector<uint32_t> TableOf(const BITMAPINFO* info) {
    std::vector<uint32_t> table;
    int bpp = info->bmiHeader.biBitCount;
    if (bpp > 8)
        return table;
    // A biClrUsed of zero, or one at or above the full size, means the full table: a 4-bit header
    // with 0 or 20 reads 16 entries, one with 5 reads 5.
    std::size_t n = std::size_t{1} << bpp;
    if (info->bmiHeader.biClrUsed && info->bmiHeader.biClrUsed < n)
        n = info->bmiHeader.biClrUsed;
    const RGBQUAD* q = info->bmiColors;
    for (std::size_t i = 0; i < n; ++i) {
        table.push_back((uint32_t(q[i].rgbRed) << 16) | (uint32_t(q[i].rgbGreen) << 8) | q[i].rgbBlue);
    }
    return table;
}

bool HeaderOk(const BITMAPINFOHEADER& h) {
    // Longer header versions pass because only a minimum size is required. INT32_MIN is refused
    // because its absolute value does not fit in 32 bits, and callers take std::abs of the height
    // after this check.
    return h.biSize >= 40 && h.biWidth > 0 && h.biHeight != 0 && h.biPlanes == 1 &&
           ValidDepth(h.biBitCount) && h.biCompression == BI_RGB && h.biHeight != INT32_MIN;
}

// Builds a bitmap (DIB layout) from DIB rows; lines outside startScan .. + lines stay zero.
std::unique_ptr<Bitmap> FromDib(const BITMAPINFO* info, const void* bits, UINT startScan, UINT lines) {
    // Shared by SetDIBits and BitmapFromDib. The result has the full size given by the header even
    // when the caller supplies a band of lines, so scan numbers keep their meaning in it.
    if (!info || !bits || !HeaderOk(info->bmiHeader))
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int32_t height = std::abs(h.biHeight);
    RowOrder order = h.biHeight > 0 ? RowOrder::BottomUp : RowOrder::TopDown;
    std::vector<uint32_t> table = TableOf(info);
    auto b = Bitmap::Create(h.biWidth, height, h.biBitCount, order, table);
    if (!b)
        return nullptr;
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    // Source rows carry the same 4-byte padding as the new bitmap's rows, so a row goes over in
    // one copy: 3 pixels of 24 bits are 9 bytes, padded to 12.
    int32_t stride = DibStride(h.biWidth, h.biBitCount);
    UINT last = std::min<UINT>(startScan + lines, static_cast<UINT>(height));
    // The destination is addressed from Bits() rather than Row(), which would flip bottom-up rows.
    // The source offset starts at zero for startScan because the caller's buffer holds just the
    // requested band.
    for (UINT scan = startScan; scan < last; ++scan) {
        // Scan lines count in storage order (from the bottom for bottom-up).
        std::memcpy(b->Bits() + static_cast<std::size_t>(scan) * static_cast<std::size_t>(b->Stride()),
                    src + static_cast<std::size_t>(scan - startScan) * static_cast<std::size_t>(stride),
                    static_cast<std::size_t>(stride));
    }
    return b;
}

// Fills the palette GetDIBits hands out when the requested depth differs from the bitmap's own.
// Depths above 8 leave it empty.
void DefaultTable(int bpp, std::vector<uint32_t>& table) {
    table.clear();
    if (bpp == 1) {
        table = {0x000000, 0xFFFFFF};
    } else if (bpp == 4) {
        table = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    } else if (bpp == 8) {
        // A 6×6×6 colour cube with levels 0, 51, … 255 takes the first 216 entries. Blue varies
        // fastest, so a colour sits at r × 36 + g × 6 + b.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51));
        // The other 40 entries are a grey ramp: entry 216 gives 0, entry 217 gives 255 / 39 = 6,
        // and entry 255 gives 39 × 255 / 39 = 255.
        while (table.size() < 256) {
            uint32_t v = static_cast<uint32_t>((table.size() - 216) * 255 / 39);
            table.push_back(v << 16 | v << 8 | v);
        }
    }
}

// Picks the depth from what the DC draws on: 1 bit when a memory DC holds a monochrome bitmap,
// otherwise 32, also for a null or unknown DC.
int CompatibleDepth(HDC dc) {
    DcObject* d = LookupDc(dc);
    if (d && d->kind == DcKind::Memory && d->state.bitmap && d->state.bitmap->bitmap->IsMonochrome())
        return 1;
    return 32;
}

} // namespace

namespace gdi {
// The pixels stay the caller's. Passing false keeps GetObject from giving out their address, and
// makes it report a computed row width instead of the stride passed here.
HBITMAP CreateBitmapOverPixels(void* bits, int32_t width, int32_t height, int32_t stride, RowOrder order) {
    return NewBitmap(Bitmap::Wrap(bits, width, height, stride, order), false);
}
// Takes ownership and marks the bitmap as a DIB section, so GetObject reports its pixel pointer
// and layout.
HBITMAP CreateBitmapHandle(std::unique_ptr<Bitmap> bitmap) {
    return NewBitmap(std::move(bitmap), true);
}
// The returned pointer does not keep the bitmap alive: the reference taken by the lookup ends
// here, so it must not be used once the object is gone.
Bitmap* BitmapFromHandle(HBITMAP bitmap) {
    auto b = LookupBitmap(bitmap);
    return b ? b->bitmap.get() : nullptr;
}
} // namespace gdi

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    return NewBitmap(Bitmap::Create(width, height, CompatibleDepth(dc)), false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || !ValidDepth(static_cast<int>(bitsPerPixel)))
        return HBITMAP{};
    auto b = Bitmap::Create(width, height, static_cast<int>(bitsPerPixel));
    if (!b)
        return HBITMAP{};
    if (bits) {
        // Device-dependent rows are WORD-aligned.
        std::size_t rowBytes = ((static_cast<std::size_t>(width) * bitsPerPixel + 15) / 16) * 2;
        const uint8_t* src = static_cast<const uint8_t*>(bits);
        // A WORD-aligned row is at most as long as the padded row. Nine 1-bit pixels take 2 source
        // bytes but 4 stored ones; the remaining two stay zero.
        std::size_t copy = std::min(rowBytes, static_cast<std::size_t>(b->Stride()));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(b->Row(y), src + rowBytes * static_cast<std::size_t>(y), copy);
        // A source alpha of 0 would otherwise leave colour channels larger than the alpha, which
        // premultiplied pixels do not allow.
        if (bitsPerPixel == 32) {
            // Device pixels are opaque colour.
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    b->Row32(y)[x] |= 0xFF000000u;
        }
    }
    return NewBitmap(std::move(b), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
    // Cleared before any check, so a caller that ignores the returned handle still sees null after
    // a failure.
    if (bits)
        *bits = nullptr;
    if (!info || !HeaderOk(info->bmiHeader))
        return HBITMAP{};
    const BITMAPINFOHEADER& h = info->bmiHeader;
    auto b = Bitmap::Create(h.biWidth, std::abs(h.biHeight), h.biBitCount,
                            h.biHeight > 0 ? RowOrder::BottomUp : RowOrder::TopDown, TableOf(info));
    if (!b)
        return HBITMAP{};
    // Reading the address before the move is fine: only ownership of the Bitmap changes hands, and
    // its storage stays put. For a bottom-up section this address is the bottom row.
    if (bits)
        *bits = b->Bits();
    return NewBitmap(std::move(b), true);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header || header->biWidth <= 0 || header->biHeight == 0)
        return HBITMAP{};
    // The header supplies just the size; the depth comes from the DC.
    HBITMAP bmp = CreateCompatibleBitmap(dc, header->biWidth, std::abs(header->biHeight));
    // The copy's result is not checked, so a rejected source description still returns the bitmap,
    // with its pixels zero.
    if (bmp && (init & CBM_INIT) && bits && info) {
        SetDIBits(dc, bmp, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), bits, info, usage);
    }
    return bmp;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT) {
    auto target = LookupBitmap(bitmap);
    if (!target)
        return 0;
    // Decoding into a temporary bitmap first lets one loop serve all depths, through GetPixel and
    // SetPixel.
    auto src = FromDib(info, bits, startScan, lines);
    if (!src)
        return 0;
    Bitmap& t = *target->bitmap;
    int32_t w = std::min(t.Width(), src->Width());
    const bool srcBottomUp = info->bmiHeader.biHeight > 0;
    int copied = 0;
    UINT last = std::min<UINT>(startScan + lines, static_cast<UINT>(src->Height()));
    for (UINT scan = startScan; scan < last; ++scan) {
        // The row from the top that this scan line is; bottom-up rows align at the bottom.
        int32_t row =
            srcBottomUp ? src->Height() - 1 - static_cast<int32_t>(scan) : static_cast<int32_t>(scan);
        // With a bottom-up source 100 rows high and a target of 80, scan 0 is row 99 and lands on
        // 99 − 20 = 79. Scan 80 is row 19, gives −1 and is skipped without being counted.
        int32_t ty = srcBottomUp ? row - (src->Height() - t.Height()) : row;
        if (ty < 0 || ty >= t.Height() || row >= src->Height())
            continue;
        for (int32_t x = 0; x < w; ++x) {
            Pixel p = src->GetPixel(x, row);
            // Between two 32-bit bitmaps the value is stored unchanged, alpha included. Other
            // pairs are converted by SetPixel.
            if (src->BitsPerPixel() == 32 && t.BitsPerPixel() == 32)
                t.Row32(ty)[x] = p;
            else
                t.SetPixel(x, ty, p);
        }
        ++copied;
    }
    return copied;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT lines, void* bits, BITMAPINFO* info, UINT) {
    auto srcObj = LookupBitmap(bitmap);
    if (!srcObj || !info || info->bmiHeader.biSize < 40)
        return 0;
    const Bitmap& s = *srcObj->bitmap;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // Query form: no buffer and a zero bit count ask for the bitmap's own format. The height is
    // reported positive, which describes bottom-up rows.
    if (!bits && h.biBitCount == 0) {
        h.biWidth = s.Width();
        h.biHeight = s.Height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(s.BitsPerPixel());
        h.biCompression = BI_RGB;
        h.biSizeImage =
            static_cast<DWORD>(DibStride(s.Width(), s.BitsPerPixel())) * static_cast<DWORD>(s.Height());
        h.biClrUsed = 0;
        return s.Height();
    }
    int bpp = h.biBitCount;
    if (!ValidDepth(bpp) || h.biWidth <= 0 || h.biHeight == 0)
        return 0;
    // The output table: the bitmap's own at the same depth, else a default one.
    std::vector<uint32_t> table;
    // The table is written to the caller's header even when no pixel buffer is given, so bmiColors
    // needs room for it; the default 8-bit table has 256 entries.
    if (bpp <= 8) {
        if (s.BitsPerPixel() == bpp)
            table = s.ColorTable();
        else
            DefaultTable(bpp, table);
        for (std::size_t i = 0; i < table.size(); ++i) {
            info->bmiColors[i] = {BYTE(table[i]), BYTE(table[i] >> 8), BYTE(table[i] >> 16), 0};
        }
    }
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, bpp)) * static_cast<DWORD>(std::abs(h.biHeight));
    // With a depth set but no buffer, the call ends after filling in the table and image size.
    if (!bits)
        return s.Height();
    int32_t outH = std::abs(h.biHeight);
    const bool bottomUp = h.biHeight > 0;
    // A one-row scratch bitmap in the requested format lets SetPixel do the conversion and the bit
    // packing before the row is copied out.
    auto out = Bitmap::Create(h.biWidth, 1, bpp, RowOrder::TopDown, table);
    if (!out)
        return 0;
    int32_t stride = DibStride(h.biWidth, bpp);
    uint8_t* dst = static_cast<uint8_t*>(bits);
    int copied = 0;
    UINT last = std::min<UINT>(startScan + lines, static_cast<UINT>(std::min(outH, s.Height())));
    for (UINT scan = startScan; scan < last; ++scan) {
        // Bottom-up lines count from the bottom of the source bitmap: in one 50 rows high, scan 0
        // reads row 49.
        int32_t row = bottomUp ? s.Height() - 1 - static_cast<int32_t>(scan) : static_cast<int32_t>(scan);
        if (row < 0 || row >= s.Height())
            continue;
        std::memset(out->Row(0), 0, static_cast<std::size_t>(out->Stride()));
        int32_t w = std::min(h.biWidth, s.Width());
        for (int32_t x = 0; x < w; ++x) {
            // Copying the index keeps it exact. Going through the colour could pick a different
            // entry when the table holds the same colour twice.
            if (bpp == s.BitsPerPixel() && bpp <= 8)
                out->SetIndex(x, 0, s.GetIndex(x, row));
            else
                out->SetPixel(x, 0, s.GetPixel(x, row));
        }
        std::memcpy(dst + static_cast<std::size_t>(scan - startScan) * static_cast<std::size_t>(stride),
                    out->Row(0), static_cast<std::size_t>(stride));
        ++copied;
    }
    return copied;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
    Bitmap* b = GetDCBitmap(dc);
    // Formats above 8 bits have no colour table, so they report zero entries set.
    if (!b || !colors || b->BitsPerPixel() > 8)
        return 0;
    std::vector<uint32_t> entries;
    for (UINT i = 0; i < count; ++i)
        entries.push_back((uint32_t(colors[i].rgbRed) << 16) | (uint32_t(colors[i].rgbGreen) << 8) |
                          colors[i].rgbBlue);
    return static_cast<UINT>(b->SetColorTable(static_cast<int>(start), entries));
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
    Bitmap* b = GetDCBitmap(dc);
    if (!b || !colors || b->BitsPerPixel() > 8)
        return 0;
    UINT n = 0;
    // Stops at the end of the table or after count entries, whichever comes first; a start past
    // the end returns 0.
    for (UINT i = start; i < b->ColorTable().size() && n < count; ++i, ++n) {
        uint32_t t = b->ColorTable()[i];
        colors[n] = {BYTE(t), BYTE(t >> 8), BYTE(t >> 16), 0};
    }
    return n;
}

namespace gdi::detail {
std::unique_ptr<Bitmap> BitmapFromDib(const BITMAPINFO* info, const void* bits, UINT startScan, UINT lines) {
    return FromDib(info, bits, startScan, lines);
}
} // namespace gdi::detail

// --- GetObject -------------------------------------------------------------------

namespace {

int GetObjectImpl(HGDIOBJ object, int size, void* buffer, bool wide) {
    std::shared_ptr<GdiObject> o = Lookup(object);
    if (!o)
        return 0;
    // Common size rule: a null buffer asks for the size needed, and a buffer that is too small is
    // left untouched and yields 0.
    auto put = [&](const void* data, int n) -> int {
        if (!buffer)
            return n;
        if (size < n)
            return 0;
        std::memcpy(buffer, data, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->kind) {
    case ObjKind::Bitmap: {
        auto& b = static_cast<BitmapObject&>(*o);
        const Bitmap& bm = *b.bitmap;
        DIBSECTION ds{};
        ds.dsBm.bmWidth = bm.Width();
        ds.dsBm.bmHeight = bm.Height();
        ds.dsBm.bmBitsPixel = static_cast<WORD>(bm.BitsPerPixel());
        // Ordinary bitmaps report the WORD-aligned width, not the stored one: 9 pixels of 1 bit
        // give 2 although the stride is 4.
        ds.dsBm.bmWidthBytes =
            b.dibSection
                ? bm.Stride()
                : static_cast<LONG>(((static_cast<int64_t>(bm.Width()) * bm.BitsPerPixel() + 15) / 16) * 2);
        ds.dsBm.bmBits = b.dibSection ? b.bitmap->Bits() : nullptr;
        // A section is described in full when the buffer can hold a DIBSECTION. A smaller one gets
        // the plain BITMAP below, and a null buffer is answered with the size of BITMAP.
        if (b.dibSection && (size >= static_cast<int>(sizeof(DIBSECTION)) || !buffer)) {
            ds.dsBmih.biWidth = bm.Width();
            // A negative height marks top-down rows, the same sign rule FromDib reads.
            ds.dsBmih.biHeight = bm.Order() == RowOrder::BottomUp ? bm.Height() : -bm.Height();
            ds.dsBmih.biBitCount = static_cast<WORD>(bm.BitsPerPixel());
            ds.dsBmih.biSizeImage = static_cast<DWORD>(bm.ByteSize());
            ds.dsBmih.biClrUsed = static_cast<DWORD>(bm.ColorTable().size());
            if (!buffer)
                return static_cast<int>(sizeof(BITMAP));
            return put(&ds, sizeof(DIBSECTION));
        }
        return put(&ds.dsBm, sizeof(BITMAP));
    }
    case ObjKind::Pen:
        return put(&static_cast<PenObject&>(*o).log, sizeof(LOGPEN));
    case ObjKind::Brush:
        return put(&static_cast<BrushObject&>(*o).log, sizeof(LOGBRUSH));
    case ObjKind::Font: {
        auto& f = static_cast<FontObject&>(*o);
        if (wide)
            return put(&f.log, sizeof(LOGFONTW));
        LOGFONTA a = ToLogFontA(f.log);
        return put(&a, sizeof(LOGFONTA));
    }
    case ObjKind::Palette: {
        // Palettes return their entry count as a WORD, not the entries.
        WORD n = static_cast<WORD>(static_cast<PaletteObject&>(*o).entries.size());
        return put(&n, sizeof(WORD));
    }
    case ObjKind::Region:
        return 0;
    }
    return 0;
}

} // namespace

// The wide flag matters only for fonts, whose LOGFONT has two layouts.
int GetObjectW(HGDIOBJ object, int size, void* buffer) {
    return GetObjectImpl(object, size, buffer, true);
}
int GetObjectA(HGDIOBJ object, int size, void* buffer) {
    return GetObjectImpl(object, size, buffer, false);
}
