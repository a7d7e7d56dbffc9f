// Draws the suite's glyph pictures and writes them as its resources: the
// check box's "CHECKBOX" bitmap (13 × 156, opaque 24-bit, twelve 13 × 13
// cells: value group × 4 + look), the option button's "OPTION" (13 × 104 with
// alpha, eight cells), the on/off switch's pictures ("ON12" .. "ROUNDOFF20",
// each exactly its switch size) and the combo box's 16 × 16 search icon
// ("SEARCH", a magnifying glass). All of it is the project's own artwork.
//
//   cmake --build build/test --target quensel_make_glyphs
//   build/test/flatctls/quensel_make_glyphs flatctls/resources
//
// writes <folder>/BITMAP/CHECKBOX.bmp, <folder>/PNG/<name>.png and
// <folder>/ICON/SEARCH.ico.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gridlib/services/resources/ArtCanvas.h"
#include "gridlib/services/resources/PngIconFile.h"
#include "imaging/cPixImageEx.h"

namespace {

using namespace art;

constexpr int kCell = 13;

// The looks of one cell, in cell order.
enum class Look { Normal, Hover, Pressed, Disabled };
constexpr Look kLooks[] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};

struct BoxColours {
    Rgba frame, top, bottom, mark;
};

BoxColours CheckColours(Look look) {
    switch (look) {
    case Look::Normal:
        return {C(142, 143, 143), C(246, 246, 246), C(222, 222, 222), C(33, 61, 132)};
    case Look::Hover:
        return {C(60, 127, 177), C(233, 246, 254), C(200, 228, 248), C(33, 61, 132)};
    case Look::Pressed:
        return {C(44, 98, 139), C(196, 224, 246), C(158, 202, 236), C(20, 44, 104)};
    case Look::Disabled:
        break;
    }
    return {C(196, 196, 196), C(248, 248, 248), C(240, 240, 240), C(196, 196, 196)};
}

// Cell `index` of the check box: value group 0 empty (the pressed look shows
// the tick it is about to get), 1 ticked, 2 a filled square.
void CheckCell(Canvas& c, int group, Look look) {
    const int y0 = (group * 4 + static_cast<int>(look)) * kCell;
    const BoxColours k = CheckColours(look);
    c.Frame(0, y0, kCell, y0 + kCell, k.frame);
    c.GradientV(1, y0 + 1, kCell - 1, y0 + kCell - 1, k.top, k.bottom);
    const bool tick = group == 1 || (group == 0 && look == Look::Pressed);
    if (tick) {
        Canvas mark(kCell, kCell);
        mark.Shape(Stroke({{3.2, 6.6}, {5.4, 8.9}, {9.8, 3.6}}, 1.9), k.mark);
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                Rgba p = mark.At(x, y);
                c.Blend(x, y0 + y, Rgba{p.r, p.g, p.b, 255}, p.a / 255.0);
            }
        }
    } else if (group == 2) {
        Rgba fill = look == Look::Normal    ? C(62, 102, 178)
                    : look == Look::Hover   ? C(86, 148, 230)
                    : look == Look::Pressed ? C(28, 58, 118)
                                            : C(204, 204, 204);
        c.Fill(3, y0 + 3, kCell - 3, y0 + kCell - 3, fill);
    }
}

Canvas CheckBoxPicture() {
    Canvas c(kCell, kCell * 12);
    for (int group = 0; group < 3; ++group) {
        for (Look look : kLooks) {
            CheckCell(c, group, look);
        }
    }
    return c;
}

// A ring in the look's colours; cells 4 to 7 add the centre dot.
Canvas OptionPicture() {
    Canvas c(kCell, kCell * 8);
    for (int on = 0; on < 2; ++on) {
        for (Look look : kLooks) {
            const int y0 = (on * 4 + static_cast<int>(look)) * kCell;
            const BoxColours k = CheckColours(look);
            Canvas cell(kCell, kCell);
            cell.Shape(Disc(6.5, 6.5, 6.4), k.frame);
            cell.Shape(Disc(6.5, 6.5, 5.3), k.top);
            cell.Shape(Disc(6.5, 7.2, 4.4), k.bottom);
            if (on) {
                cell.Shape(Disc(6.5, 6.5, 2.6), look == Look::Disabled ? C(160, 160, 160) : k.mark);
            }
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    c.Set(x, y0 + y, cell.At(x, y));
                }
            }
        }
    }
    return c;
}

// A switch of w × h: a pill with a knob at the left (off) or right (on).
Canvas SwitchPicture(int w, int h, bool on, bool round) {
    Canvas c(w, h);
    const double r = h / 2.0;
    const Rgba blue = C(38, 120, 222), blueEdge = C(28, 96, 186);
    const double k = h - 4.0; // the knob's diameter
    const double kx = on ? w - 2.0 - k : 2.0;
    if (on) {
        c.Shape(RoundRect(0, 0, w, h, r), blueEdge);
        c.Shape(RoundRect(1, 1, w - 1, h - 1, r - 1), blue);
        c.Shape(Disc(kx + k / 2, h / 2.0, k / 2 + 0.5), C(0, 0, 0, 50));
        c.Shape(Disc(kx + k / 2, h / 2.0, k / 2), C(255, 255, 255));
    } else if (!round) {
        c.Shape(RoundRect(0, 0, w, h, r), C(164, 168, 176));
        c.Shape(RoundRect(1, 1, w - 1, h - 1, r - 1), C(190, 194, 200));
        c.Shape(Disc(kx + k / 2, h / 2.0, k / 2 + 0.5), C(0, 0, 0, 50));
        c.Shape(Disc(kx + k / 2, h / 2.0, k / 2), C(255, 255, 255));
    } else {
        c.Shape(RoundRect(0, 0, w, h, r), C(150, 154, 162));
        c.Shape(RoundRect(1, 1, w - 1, h - 1, r - 1), C(255, 255, 255));
        c.Shape(Disc(kx + k / 2, h / 2.0, k / 2), C(150, 154, 162));
    }
    return c;
}

// The search button's magnifying glass: a ring with a light lens and a
// handle to the lower right, in a slate blue that reads on the light and the
// dark themes alike.
Canvas SearchIcon() {
    Canvas c(16, 16);
    const Rgba ink = C(70, 104, 150);
    c.Shape(Stroke({{10.2, 10.2}, {14.2, 14.2}}, 2.6), ink);
    c.Shape(Disc(6.6, 6.6, 5.6), ink);
    c.Shape(Disc(6.6, 6.6, 3.9), C(236, 243, 251));
    c.Shape(Disc(5.4, 5.2, 1.3), C(255, 255, 255));
    return c;
}

// A bottom-up 24-bit BMP file of the canvas (its alpha ignored).
std::vector<uint8_t> BmpFile(const Canvas& c) {
    const uint32_t stride = (static_cast<uint32_t>(c.W()) * 3 + 3) & ~3u;
    const uint32_t bits = stride * static_cast<uint32_t>(c.H());
    std::vector<uint8_t> f;
    f.push_back('B');
    f.push_back('M');
    Put32(f, 14 + 40 + bits);
    Put32(f, 0);
    Put32(f, 14 + 40);
    Put32(f, 40);
    Put32(f, static_cast<uint32_t>(c.W()));
    Put32(f, static_cast<uint32_t>(c.H()));
    Put16(f, 1);
    Put16(f, 24);
    Put32(f, 0); // BI_RGB
    Put32(f, bits);
    Put32(f, 3780); // 96 dpi
    Put32(f, 3780);
    Put32(f, 0);
    Put32(f, 0);
    for (int y = c.H() - 1; y >= 0; --y) {
        std::size_t start = f.size();
        for (int x = 0; x < c.W(); ++x) {
            Rgba p = c.At(x, y);
            f.push_back(p.b);
            f.push_back(p.g);
            f.push_back(p.r);
        }
        f.resize(start + stride, 0);
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        Write(root / "BITMAP" / "CHECKBOX.bmp", BmpFile(CheckBoxPicture()));
        Write(root / "PNG" / "OPTION.png", PngFile(OptionPicture()));
        Write(root / "ICON" / "SEARCH.ico", PngIconFile({SearchIcon()}));
        struct Size {
            const char* suffix;
            int w, h;
        };
        for (Size s : {Size{"12", 22, 12}, Size{"16", 30, 16}, Size{"20", 38, 20}}) {
            for (bool round : {false, true}) {
                const std::string prefix = round ? "ROUND" : "";
                Write(root / "PNG" / (prefix + "ON" + s.suffix + ".png"), PngFile(SwitchPicture(s.w, s.h, true, round)));
                Write(root / "PNG" / (prefix + "OFF" + s.suffix + ".png"),
                      PngFile(SwitchPicture(s.w, s.h, false, round)));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
