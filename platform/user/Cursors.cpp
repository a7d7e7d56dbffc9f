// Stock cursors (drawn here, the same in every backend) and the current cursor.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/user/Internal.h"

namespace user {

namespace {

constexpr int kSize = 32;

// A canvas on which 0 means transparent. Both colours are fully opaque, so premultiplying leaves
// them unchanged, and Set ignores points outside the canvas.
struct Shape {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSize * kSize, 0); // premultiplied BGRA
    void Set(int x, int y, bool white) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) {
            pixels[static_cast<std::size_t>(y * kSize + x)] = white ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    // A black line with a white edge around it.
    void Line(int x1, int y1, int x2, int y2) {
        // One step per pixel of the longer axis leaves no gaps: (4,16) to (9,11) takes 5 steps
        // through (5,15), (6,14) and so on. A line of no length still draws its one point, and the
        // tests on `steps` avoid dividing by zero.
        int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i <= steps; ++i) {
                int x = x1 + (steps ? (x2 - x1) * i / steps : 0);
                int y = y1 + (steps ? (y2 - y1) * i / steps : 0);
                if (pass == 0) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            // White goes only onto transparent pixels, so a line crossing an
                            // earlier one does not cut through its black. The clamp keeps this
                            // read inside the canvas; Set then drops the point if it lies outside.
                            if (pixels[static_cast<std::size_t>(std::clamp(y + dy, 0, kSize - 1) * kSize +
                                                                std::clamp(x + dx, 0, kSize - 1))] == 0) {
                                Set(x + dx, y + dy, true);
                            }
                        }
                    }
                } else {
                    Set(x, y, false);
                }
            }
        }
    }
};

Shape Arrow() {
    Shape s;
    for (int y = 0; y < 17; ++y) {
        // The head widens with y and has a black outline around white. Row 10 spans x 0 to 6,
        // since 10 / 1.6 is 6.25, with black at 0 and 6; row 16 is all black.
        for (int x = 0; x <= y / 1.6; ++x) {
            bool edge = x == 0 || x >= static_cast<int>(y / 1.6) || y == 16;
            s.Set(x, y, !edge);
        }
    }
    // The tail is a white pixel between two black ones, moving right by one every two rows: x 4 to
    // 6 in row 12, 7 to 9 in row 19. It overwrites the lower part of the head.
    for (int y = 12; y < 20; ++y) {
        s.Set(4 + (y - 12) / 2, y, false);
        s.Set(5 + (y - 12) / 2, y, true);
        s.Set(6 + (y - 12) / 2, y, false);
    }
    return s;
}

// Draws the shape for a stock id and turns it into a cursor. The hot spot stays at (0,0), the
// arrow's tip, unless a case moves it; an unknown id gives a null handle.
HCURSOR Make(UINT_PTR id) {
    Shape s;
    int hx = 0, hy = 0;
    switch (id) {
    case IDC_IBEAM:
        s.Line(12, 4, 20, 4);
        s.Line(12, 26, 20, 26);
        s.Line(16, 4, 16, 26);
        hx = 16;
        hy = 15;
        break;
    case IDC_SIZEWE:
        s.Line(4, 16, 28, 16);
        s.Line(4, 16, 9, 11);
        s.Line(4, 16, 9, 21);
        s.Line(28, 16, 23, 11);
        s.Line(28, 16, 23, 21);
        hx = 16;
        hy = 16;
        break;
    case IDC_SIZENS:
        s.Line(16, 4, 16, 28);
        s.Line(16, 4, 11, 9);
        s.Line(16, 4, 21, 9);
        s.Line(16, 28, 11, 23);
        s.Line(16, 28, 21, 23);
        hx = 16;
        hy = 16;
        break;
    case IDC_SIZENWSE:
        s.Line(6, 6, 26, 26);
        s.Line(6, 6, 12, 6);
        s.Line(6, 6, 6, 12);
        s.Line(26, 26, 20, 26);
        s.Line(26, 26, 26, 20);
        hx = 16;
        hy = 16;
        break;
    case IDC_SIZENESW:
        s.Line(26, 6, 6, 26);
        s.Line(26, 6, 20, 6);
        s.Line(26, 6, 26, 12);
        s.Line(6, 26, 12, 26);
        s.Line(6, 26, 6, 20);
        hx = 16;
        hy = 16;
        break;
    case IDC_SIZEALL:
        s.Line(16, 4, 16, 28);
        s.Line(4, 16, 28, 16);
        hx = 16;
        hy = 16;
        break;
    case IDC_CROSS:
        s.Line(16, 6, 16, 26);
        s.Line(6, 16, 26, 16);
        hx = 16;
        hy = 16;
        break;
    case IDC_WAIT:
        s.Line(10, 6, 22, 6);
        s.Line(10, 26, 22, 26);
        s.Line(10, 6, 22, 26);
        s.Line(22, 6, 10, 26);
        hx = 16;
        hy = 16;
        break;
    case IDC_NO:
        for (int a = 0; a < 64; ++a) {
            // 64 points make a full turn at radius 10 around (16,16); a = 0 gives (26,16). Set is
            // called directly, so the ring has no white edge, unlike the bar through it.
            double t = a * 3.14159265 / 32;
            s.Set(16 + static_cast<int>(10 * std::cos(t)), 16 + static_cast<int>(10 * std::sin(t)), false);
        }
        s.Line(9, 9, 23, 23);
        hx = 16;
        hy = 16;
        break;
    case IDC_HAND:
        s.Line(10, 2, 10, 18);
        s.Line(10, 18, 22, 18);
        s.Line(14, 10, 14, 18);
        s.Line(18, 10, 18, 18);
        s.Line(22, 10, 22, 26);
        s.Line(8, 26, 22, 26);
        s.Line(8, 16, 8, 26);
        // The hot spot is the tip of the raised finger, not the middle of the drawing.
        hx = 10;
        hy = 2;
        break;
    case IDC_ARROW:
    case IDC_APPSTARTING:
    case IDC_HELP:
    case IDC_UPARROW:
        s = Arrow();
        break;
    default:
        return HCURSOR{};
    }
    HBITMAP color = CreateBitmap(kSize, kSize, 1, 32, s.pixels.data());
    // One bit per pixel, 4 bytes per row. A set bit leaves the screen showing, so all start set
    // and drawn pixels clear theirs: pixel (10,2) is byte 2 * 4 + 1 = 9, bit 0x80 >> 2 = 0x20.
    std::vector<uint8_t> maskBits(static_cast<std::size_t>(kSize) * 4, 0xFF);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (s.pixels[static_cast<std::size_t>(y * kSize + x)]) {
                maskBits[static_cast<std::size_t>(y * 4 + x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
            }
        }
    }
    HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, maskBits.data());
    ICONINFO info;
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(hx);
    info.yHotspot = static_cast<DWORD>(hy);
    info.hbmColor = color;
    info.hbmMask = mask;
    HCURSOR cursor = CreateIconIndirect(&info);
    // The cursor has its own copies, as CreateIconIndirect does in Win32, so both bitmaps are
    // deleted here whether or not it succeeded.
    DeleteObject(color);
    DeleteObject(mask);
    return cursor;
}

} // namespace

// Finds the id by comparing handles, so it knows just the cursors LoadCursorW has already made.
// Null and other cursors give 0.
UINT_PTR StockCursorId(HCURSOR cursor) {
    if (!cursor) {
        return 0;
    }
    for (auto& [id, c] : S().stockCursors) {
        if (c == cursor) {
            return id;
        }
    }
    return 0;
}

} // namespace user

using namespace user;

HCURSOR LoadCursorW(HINSTANCE instance, UINT_PTR id) {
    if (instance) {
        return HCURSOR{}; // program resources come through the container's loader
    }
    State& s = S();
    // Each id keeps one handle once made, which StockCursorId relies on.
    auto it = s.stockCursors.find(id);
    if (it != s.stockCursors.end()) {
        return it->second;
    }
    HCURSOR c = Make(id);
    // A failure is not stored, so a later call tries again.
    if (c) {
        s.stockCursors[id] = c;
    }
    return c;
}

HCURSOR SetCursor(HCURSOR cursor) {
    State& s = S();
    HCURSOR old = s.currentCursor;
    // The backend is told only of a change, so the repeated calls from WM_SETCURSOR cost little.
    if (!(old == cursor)) {
        s.currentCursor = cursor;
        s.backend->SetCursor(cursor);
    }
    return old;
}

HCURSOR GetCursor() {
    return S().currentCursor;
}

int ShowCursor(BOOL show) {
    State& s = S();
    // Calls add up: two hides take two shows to return to the starting count.
    s.cursorShow += show ? 1 : -1;
    return s.cursorShow;
}
