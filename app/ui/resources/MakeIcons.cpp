// Draws the application's own icons and writes them as its resources: the
// message box's four 32 × 32 pictures with alpha ("ALERTICON", "ERRORICON",
// "INFOICON", "QUESICON", type "PNG") and the window icon "MAIN" (an icon
// file holding a 32 × 32 and a 16 × 16 image, each stored as a PNG). All of
// it is the project's own artwork.
//
//   cmake --build build/test --target ferlan_make_icons
//   build/test/app/ui/ferlan_make_icons app/ui/resources
//
// writes <folder>/PNG/<name>.png and <folder>/ICON/MAIN.ico.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "gridlib/services/resources/PngIconFile.h"
#include "gridlib/services/resources/ArtCanvas.h"
#include "imaging/cPixImageEx.h"

namespace {

using namespace art;

const Rgba kWhite = C(255, 255, 255);

// A disc with a darker rim and a lighter top half, the base of three icons.
Canvas Badge(Rgba rim, Rgba face, Rgba light) {
    Canvas c(32, 32);
    c.Shape(Disc(16, 16, 15), rim);
    c.Shape(Disc(16, 16, 13.6), face);
    c.Shape([](double x, double y) { return (x - 16) * (x - 16) + (y - 12) * (y - 12) <= 10.5 * 10.5 && y < 15; },
            Rgba{light.r, light.g, light.b, 90});
    return c;
}

Canvas AlertIcon() {
    Canvas c(32, 32);
    c.Shape(Polygon({{16, 1.5}, {31, 29}, {1, 29}}), C(176, 110, 0));
    c.Shape(Polygon({{16, 4.3}, {28.6, 27.6}, {3.4, 27.6}}), C(250, 190, 30));
    c.Shape(Polygon({{16, 6}, {22, 17}, {10, 17}}), C(255, 226, 120, 110));
    const Rgba ink = C(60, 40, 0);
    c.Shape(Polygon({{14.3, 10.5}, {17.7, 10.5}, {17, 20.5}, {15, 20.5}}), ink);
    c.Shape(Disc(16, 24, 1.8), ink);
    return c;
}

Canvas ErrorIcon() {
    Canvas c = Badge(C(150, 20, 20), C(216, 44, 40), C(255, 170, 160));
    c.Shape(Stroke({{10.5, 10.5}, {21.5, 21.5}}, 3.6), kWhite);
    c.Shape(Stroke({{21.5, 10.5}, {10.5, 21.5}}, 3.6), kWhite);
    return c;
}

Canvas InfoIcon() {
    Canvas c = Badge(C(20, 80, 160), C(44, 120, 214), C(170, 210, 255));
    c.Shape(Disc(16, 9.2, 2.2), kWhite);
    c.Shape(Polygon({{13, 13}, {17.8, 13}, {17.8, 22.5}, {19.5, 22.5}, {19.5, 24.6}, {12.5, 24.6}, {12.5, 22.5},
                     {14.2, 22.5}, {14.2, 15.1}, {13, 15.1}}),
            kWhite);
    return c;
}

Canvas QuestionIcon() {
    Canvas c = Badge(C(16, 110, 110), C(30, 150, 150), C(160, 232, 232));
    // The hook of the question mark: an arc over the top, then down to the middle.
    std::vector<std::pair<double, double>> hook;
    for (int i = 0; i <= 12; ++i) {
        const double a = 3.14159265358979 * (1.0 + i / 12.0 * 1.25);
        hook.push_back({16 + 5 * std::cos(a), 12 + 4.6 * std::sin(a)});
    }
    hook.push_back({16, 18.5});
    hook.push_back({16, 19.5});
    c.Shape(Stroke(hook, 3.2), kWhite);
    c.Shape(Disc(16, 24.3, 2.0), kWhite);
    return c;
}

// The program's mark: two rails with their sleepers on a dark blue tile,
// drawn at the icon's size (32 or 16).
Canvas MainIcon(int size) {
    const double s = size / 32.0;
    Canvas c(size, size);
    c.Shape(RoundRect(0.5 * s, 0.5 * s, 31.5 * s, 31.5 * s, 6 * s), C(24, 36, 78));
    c.Shape(RoundRect(1.5 * s, 1.5 * s, 30.5 * s, 30.5 * s, 5 * s), C(44, 72, 140));
    const Rgba sleeper = C(214, 170, 96);
    for (double y : {6.0, 12.0, 18.0, 24.0}) {
        c.Shape(Polygon({{(8 - y / 8) * s, y * s},
                         {(24 + y / 8) * s, y * s},
                         {(24 + y / 8) * s, (y + 2.6) * s},
                         {(8 - y / 8) * s, (y + 2.6) * s}}),
                sleeper);
    }
    const Rgba rail = C(236, 242, 250);
    const double w = size >= 32 ? 2.4 : 1.4; // pixels, so that the small rails stay visible
    c.Shape(Stroke({{12.5 * s, 3 * s}, {9 * s, 29 * s}}, w), rail);
    c.Shape(Stroke({{19.5 * s, 3 * s}, {23 * s, 29 * s}}, w), rail);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        Write(root / "PNG" / "ALERTICON.png", PngFile(AlertIcon()));
        Write(root / "PNG" / "ERRORICON.png", PngFile(ErrorIcon()));
        Write(root / "PNG" / "INFOICON.png", PngFile(InfoIcon()));
        Write(root / "PNG" / "QUESICON.png", PngFile(QuestionIcon()));
        Write(root / "ICON" / "MAIN.ico", PngIconFile({MainIcon(32), MainIcon(16)}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
