// The Win32-shaped drawing interface: handles, structures, constants, calls.
//
// This is the thin layer the libraries draw through: device contexts, bitmaps and
// DIB sections, pens, brushes, regions, palettes, icons, fonts and text, with
// the usual names and numeric constants, in the global namespace. Behind each
// handle is an object of a handle table (opaque 64-bit value with a
// generation): a null, deleted or foreign handle makes a call fail with its
// documented failure value (0, FALSE, nullptr, CLR_INVALID, GDI_ERROR), never a
// crash. Drawing goes through gdi::Painter (Painter.h). DeleteObject of an
// object a DC has selected succeeds: the handle dies at once, and the object
// stays alive for the DC until it is deselected (or the DC deleted), when it
// is freed. Stock objects ignore DeleteObject. Handles belong to the thread that
// made them (the one UI thread); another thread sees them as dead.
//
// The pixel rules are those of Painter.h. Mapping mode is MM_TEXT only:
// logical = device − viewport origin + window origin.
//
// Sections: handles; structures; constants; DCs and state; bitmaps and DIBs;
// pens, brushes, palettes; drawing; blits; regions; colours; icons; fonts and
// text; misc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Handle.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/WinTypes.h"

// --- handles -----------------------------------------------------------------

// Any GDI object (pen, brush, font, bitmap, region, palette).
struct HGDIOBJ {
    uint64_t value = 0;
    constexpr HGDIOBJ() = default;
    constexpr explicit HGDIOBJ(uint64_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    friend constexpr bool operator==(HGDIOBJ a, HGDIOBJ b) { return a.value == b.value; }
};

// A typed GDI handle: converts to HGDIOBJ implicitly, from it explicitly
// (`HPEN old = HPEN(SelectObject(dc, pen));`).
template <int Kind>
struct GdiHandle : HGDIOBJ {
    constexpr GdiHandle() = default;
    constexpr explicit GdiHandle(uint64_t v) : HGDIOBJ(v) {}
    constexpr explicit GdiHandle(HGDIOBJ o) : HGDIOBJ(o.value) {}
};
using HPEN = GdiHandle<1>;
using HBRUSH = GdiHandle<2>;
using HFONT = GdiHandle<6>;
using HBITMAP = GdiHandle<7>;
using HRGN = GdiHandle<8>;
using HPALETTE = GdiHandle<5>;

// Device contexts and icons are their own kinds (DeleteDC, DestroyIcon).
template <int Kind>
using OtherHandle = base::Handle<Kind>;
using HDC = OtherHandle<100>;
using HICON = OtherHandle<101>;
using HCURSOR = HICON;

// --- structures --------------------------------------------------------------

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr; // DIB sections only
};

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // > 0 bottom-up, < 0 top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0; // BI_RGB only
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

// The header followed by the colour table. Callers with tables of more than
// one entry allocate a larger block (BITMAPINFO256 below holds 256).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
struct BITMAPINFO256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3] = {0, 0, 0};
    uint64_t dshSection = 0;
    DWORD dsOffset = 0;
};

struct LOGPEN {
    UINT lopnStyle = 0;
    POINT lopnWidth{};
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1]; // palNumEntries entries follow in the caller's block
};

struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    USHORT Red = 0;
    USHORT Green = 0;
    USHORT Blue = 0;
    USHORT Alpha = 0;
};
struct GRADIENT_RECT {
    ULONG UpperLeft = 0;
    ULONG LowerRight = 0;
};
struct GRADIENT_TRIANGLE {
    ULONG Vertex1 = 0;
    ULONG Vertex2 = 0;
    ULONG Vertex3 = 0;
};

struct BLENDFUNCTION {
    BYTE BlendOp = 0; // AC_SRC_OVER
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0; // AC_SRC_ALPHA: per-pixel premultiplied alpha
};

struct RGNDATAHEADER {
    DWORD dwSize = 32;
    DWORD iType = 1; // RDH_RECTANGLES
    DWORD nCount = 0;
    DWORD nRgnSize = 0;
    RECT rcBound{};
};
// The header followed by nCount RECTs (Buffer holds the first).
struct RGNDATA {
    RGNDATAHEADER rdh;
    RECT Buffer[1];
};

struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
// The 60-byte record with a GBK face name.
struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTA) == 60);

struct TEXTMETRICW {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    WCHAR tmFirstChar = 0x20;
    WCHAR tmLastChar = 0xFFFF;
    WCHAR tmDefaultChar = 0x25A1;
    WCHAR tmBreakChar = 0x20;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICW;

struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[64] = {};
    WCHAR elfStyle[32] = {};
    WCHAR elfScript[32] = {};
};
// Called once per family; return 0 to stop.
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);

struct DRAWTEXTPARAMS {
    UINT cbSize = 20;
    int iTabLength = 0;
    int iLeftMargin = 0;
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0;
};

// --- constants ---------------------------------------------------------------

inline constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
                     OBJ_REGION = 8, OBJ_MEMDC = 10;
inline constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
                     NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
                     OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
                     DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
                     DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19;
inline constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                     PS_INSIDEFRAME = 6;
inline constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_PATTERN = 3;
inline constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
                     R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
                     R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
                     R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
inline constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                       SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                       NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                       PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                       DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
inline constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
inline constexpr int ALTERNATE = 1, WINDING = 2;
inline constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
inline constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
inline constexpr DWORD RDH_RECTANGLES = 1;
inline constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
                      TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
inline constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD CBM_INIT = 4;
inline constexpr BYTE AC_SRC_OVER = 0, AC_SRC_ALPHA = 1;
inline constexpr ULONG GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2;
inline constexpr int MM_TEXT = 1;
// GetDeviceCaps indexes.
inline constexpr int DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10,
                     BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88,
                     LOGPIXELSY = 90, SIZEPALETTE = 104, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111,
                     PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113;
inline constexpr int DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2;
// DrawText.
inline constexpr UINT DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
                      DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
                      DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
                      DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000,
                      DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000,
                      DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000, DT_HIDEPREFIX = 0x100000,
                      DT_PREFIXONLY = 0x200000;
inline constexpr UINT ETO_OPAQUE = 2, ETO_CLIPPED = 4;
// Fonts.
inline constexpr LONG FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
                      FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, GB2312_CHARSET = 134;
inline constexpr BYTE DEFAULT_QUALITY = 0, NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4,
                      CLEARTYPE_QUALITY = 5, CLEARTYPE_NATURAL_QUALITY = 6;
inline constexpr DWORD TRUETYPE_FONTTYPE = 4;
inline constexpr UINT SPI_GETICONTITLELOGFONT = 31;
// DrawEdge, DrawFrameControl, DrawState, DrawIconEx.
inline constexpr UINT BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8,
                      EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6, EDGE_BUMP = 9;
inline constexpr UINT BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15, BF_MIDDLE = 0x800,
                      BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;
inline constexpr UINT DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONCHECK = 0, DFCS_BUTTONRADIO = 4, DFCS_BUTTONPUSH = 0x10,
                      DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_FLAT = 0x4000;
inline constexpr UINT DST_ICON = 3, DST_BITMAP = 4, DSS_NORMAL = 0, DSS_DISABLED = 0x20;
inline constexpr UINT DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3, DI_DEFAULTSIZE = 8;
inline constexpr UINT LR_DEFAULTCOLOR = 0;
// System colours.
inline constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2,
                     COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
                     COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
                     COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
                     COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17,
                     COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
                     COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
                     COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
                     COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW,
                     COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// --- DCs and state -------------------------------------------------------------

// A memory DC compatible with `dc` (or with the screen for a null DC); it starts
// with a 1 × 1 monochrome bitmap selected, as on the platform.
HDC CreateCompatibleDC(HDC dc);
// "DISPLAY" gives an information DC of the screen format (the configured
// resolution, base::ScreenDpi, and 32 bits)
// without pixels; other drivers fail.
HDC CreateDCW(const WCHAR* driver, const WCHAR* device, const WCHAR* output, const void* init);
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* init);
BOOL DeleteDC(HDC dc);
// Previous object of the same kind, or a null handle on failure. Selecting a
// region sets the clip (a copy) and returns its complexity as a handle value
// (SIMPLEREGION ...), as on the platform.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT objectType);
int SaveDC(HDC dc);                // the new depth, 0 on failure
BOOL RestoreDC(HDC dc, int saved); // saved > 0 absolute, < 0 relative
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode); // 1 TRANSPARENT; any other non-zero value is OPAQUE
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
int SetMapMode(HDC dc, int mode); // MM_TEXT only
int GetMapMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetBrushOrgEx(HDC dc, POINT* origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
// Clip: regions in device units of the DC (its own 0,0), rectangles in logical units.
int SelectClipRgn(HDC dc, HRGN rgn); // null region removes the clip
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* box); // logical units; region complexity or ERROR
int GetClipRgn(HDC dc, HRGN rgn);  // 1 with a clip, 0 without, -1 on error
BOOL RectVisible(HDC dc, const RECT* r);
BOOL PtVisible(HDC dc, int x, int y);

// --- bitmaps and DIBs -------------------------------------------------------------

// A bitmap in the DC's format: monochrome when the DC has a monochrome bitmap
// selected, else 32 bits. Zero or huge sizes give a null handle.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 bit per pixel (planes 1) or 32; `bits` rows are WORD-aligned as on the platform.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A DIB section of 1, 4, 8, 24 or 32 bits, BI_RGB, with a direct bits pointer.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Copies rows between a bitmap and a DIB layout. With bits null and a header of
// biBitCount 0 it fills in the header (size, 32 bits); returns lines copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
// BITMAP (or DIBSECTION), LOGPEN, LOGBRUSH, LOGFONTW / LOGFONTA, WORD (palette
// entry count). Null buffer: the size needed. Returns bytes written, 0 on failure.
int GetObjectW(HGDIOBJ object, int size, void* buffer);
int GetObjectA(HGDIOBJ object, int size, void* buffer);
inline int GetObject(HGDIOBJ object, int size, void* buffer) {
    return GetObjectW(object, size, buffer);
}
DWORD GetObjectType(HGDIOBJ object); // OBJ_*, 0 for a dead handle
DWORD GetObjectType(HDC dc);         // OBJ_DC or OBJ_MEMDC
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

// --- pens, brushes, palettes -----------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreatePatternBrush(HBITMAP pattern); // the brush keeps a copy
HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc); // no palette devices here: 0
HPALETTE CreateHalftonePalette(HDC dc);

// --- drawing -------------------------------------------------------------------------

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color); // the colour set, CLR_INVALID outside
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y); // CLR_INVALID outside the clip
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
BOOL DrawFocusRect(HDC dc, const RECT* r); // XOR of a dotted frame
BOOL DrawEdge(HDC dc, RECT* r, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, RECT* r, UINT type, UINT state);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// --- blits -----------------------------------------------------------------------------

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent);
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode);

// --- regions -------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
// Covers left .. right − 2 and top .. bottom − 2 (one pixel less than RoundRect).
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data); // size needed when data is null
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);       // complexity or ERROR
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL InvertRgn(HDC dc, HRGN rgn);

// --- colours ----------------------------------------------------------------------------------

// The fixed system colour table, the same in every backend.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index); // stock brushes: never deleted
// 0x80000000 | index gives GetSysColor(index); a plain RGB passes; anything
// else (such as -1) gives E_INVALIDARG and leaves `out` alone.
HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, COLORREF* out);
// The colour an OLE colour stands for, as drawing takes it: a system colour
// gives its table colour, a plain RGB passes; anything else gives black.
COLORREF SysColorToRgb(OLE_COLOR color);

// --- icons --------------------------------------------------------------------------------------

// Copies the bitmaps (32-bit colour is premultiplied, as every 32-bit bitmap
// here). The colour's alpha is used when there is no mask, or when the alpha
// varies over the image (GDI drawing leaves it uniformly opaque); otherwise
// the mask decides (1 keeps the destination XORed with the colour).
HICON CreateIconIndirect(const ICONINFO* info);
// Icon image from resource bytes: BITMAPINFOHEADER (height doubled), colour
// table, XOR bits, AND mask; a 32-bit image with any non-zero alpha uses it
// (straight alpha, premultiplied here). Version 0x30000; cx, cy 0 take the
// image's size. Sizes and counts are checked against `size`.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx, int cy,
                               UINT flags);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
// New copies of the bitmaps that the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// DST_ICON / DST_BITMAP with DSS_NORMAL or DSS_DISABLED (the embossed look:
// the shape in COLOR_3DHILIGHT offset by one, then in COLOR_3DSHADOW).
BOOL DrawStateW(HDC dc, HBRUSH brush, void* callback, LPARAM data, WPARAM wdata, int x, int y, int cx, int cy,
                UINT flags);
inline BOOL DrawState(HDC dc, HBRUSH brush, void* callback, LPARAM data, WPARAM wdata, int x, int y, int cx,
                      int cy, UINT flags) {
    return DrawStateW(dc, brush, callback, data, wdata, x, y, cx, cy, flags);
}
// The icon a DST_ICON call names in `data`.
inline LPARAM IconParam(HICON icon) {
    return static_cast<LPARAM>(icon.value);
}
inline LPARAM BitmapParam(HBITMAP bitmap) {
    return static_cast<LPARAM>(bitmap.value);
}

// --- fonts and text ---------------------------------------------------------------------------------

// The face name is resolved through the mapping table (gdi/Fonts.h): an
// unknown or empty name takes the UI font. lfHeight < 0 is the character
// height, > 0 the cell height, 0 the UI font's height.
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const WCHAR* face);
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length); // GBK
// ETO_OPAQUE fills `r` with the back colour, ETO_CLIPPED clips to it; `dx`
// gives the advance of each UTF-16 unit when not null.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* r, const WCHAR* text, UINT length,
                 const INT* dx);
// `length` −1 takes the text up to its terminating zero. Returns the height of
// the text (from rect.top to its bottom with DT_VCENTER / DT_BOTTOM), 0 on failure.
int DrawTextW(HDC dc, const WCHAR* text, int length, RECT* r, UINT format);
int DrawTextA(HDC dc, const char* text, int length, RECT* r, UINT format); // GBK
int DrawTextExW(HDC dc, WCHAR* text, int length, RECT* r, UINT format, DRAWTEXTPARAMS* params);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size); // GBK
// Fit: how many UTF-16 units fit in maxExtent; dx[i] = extent of units 0..i.
BOOL GetTextExtentExPointW(HDC dc, const WCHAR* text, int length, int maxExtent, INT* fit, INT* dx,
                           SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* metrics) {
    return GetTextMetricsW(dc, metrics);
}
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);
inline BOOL GetCharWidthW(HDC dc, UINT first, UINT last, INT* widths) {
    return GetCharWidth32W(dc, first, last, widths);
}
int GetTextFaceW(HDC dc, int count, WCHAR* face);
// Families in a stable order: the mapped names, then the installed families,
// sorted by code point; one call per family (`font` names lfCharSet).
int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW callback, LPARAM data, DWORD flags);
// SPI_GETICONTITLELOGFONT only (the UI font, "宋体" 9 pt at 96 dpi); other
// actions are answered by the window manager's layer and fail here.
BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);

// --- misc ----------------------------------------------------------------------------------------------

BOOL GdiFlush();
