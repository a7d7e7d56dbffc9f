// Draws the pictures of the program folder's ccdata/Styles/ that the windows
// show around the work: the logo of the caption band, of the splash and of
// the about box, one for each theme ("cclogo_0.png" light, "cclogo_1.png"
// dark), and "wallpaper.png", the scene under the about box's veil. All of it
// is the project's own artwork; the build runs it:
//
//   ferlan_make_theme_pictures <program folder>/ccdata/Styles
//
// The logo is a 72 × 72 badge that sits in the caption band's square of
// 110 pixels; its rim is dark on the light band and light on the dark band,
// so that its edge reads on either. The wallpaper is drawn at the size the
// about box shows it (its client less the one-pixel frame) and fades out
// above the text lines, so that the lines stand on the plain background of
// either theme.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "gridlib/services/resources/ArtCanvas.h"

namespace {

using namespace art;


// --- the logo ---------------------------------------------------------------------------

constexpr int kLogoSize = 72;

struct LogoStyle {
    Rgba rim;  // the badge's edge against the caption band
    Rgba glow; // a soft ring outside it, transparent where none is wanted
    Rgba top, bottom; // the badge's face, lighter on the dark band
};

// A rounded square in a vertical gradient: one shape per pixel row.
void GradientRoundRect(Canvas& c, double x0, double y0, double x1, double y1, double r, Rgba top, Rgba bottom) {
    const auto inside = RoundRect(x0, y0, x1, y1, r);
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
        const Rgba colour = Mix(top, bottom, std::clamp((y + 0.5 - y0) / (y1 - y0), 0.0, 1.0));
        c.Shape([&, y](double px, double py) { return py >= y && py < y + 1 && inside(px, py); }, colour);
    }
}

Canvas Logo(const LogoStyle& style) {
    Canvas c(kLogoSize, kLogoSize);
    if (style.glow.a)
        c.Shape(RoundRect(1, 1, 71, 71, 17), style.glow);
    c.Shape(RoundRect(3, 3, 69, 69, 15), style.rim);
    GradientRoundRect(c, 5, 5, 67, 67, 13, style.top, style.bottom);
    // A light sheen over the upper half.
    c.Shape([](double x, double y) { return y < 30 && RoundRect(7, 7, 65, 40, 11)(x, y); }, Rgba{255, 255, 255, 26});

    // The track running into the distance: sleepers, then the two rails.
    const double horizon = 27, bottom = 63;
    const auto railX = [&](double y, double side) {
        const double t = (y - horizon) / (bottom - horizon); // 0 far, 1 near
        return 36 + side * (3 + t * 17);
    };
    for (double t : {0.08, 0.22, 0.39, 0.6, 0.86}) {
        const double y = horizon + t * (bottom - horizon);
        const double half = 1 + t * 2.6;
        c.Shape(Polygon({{railX(y, -1) - 3 * t - 1, y - half},
                         {railX(y, 1) + 3 * t + 1, y - half},
                         {railX(y, 1) + 3 * t + 1, y + half},
                         {railX(y, -1) - 3 * t - 1, y + half}}),
                C(168, 196, 232));
    }
    for (double side : {-1.0, 1.0}) {
        c.Shape(Polygon({{railX(horizon, side) - 0.7, horizon},
                         {railX(horizon, side) + 0.7, horizon},
                         {railX(bottom, side) + 2.1, bottom},
                         {railX(bottom, side) - 2.1, bottom}}),
                C(255, 255, 255));
    }

    // The price curve rising over the track, with its arrow head.
    const Rgba amber = C(255, 178, 36);
    const std::vector<std::pair<double, double>> curve = {{11, 47}, {23, 37}, {33, 41}, {50, 22}};
    c.Shape(Stroke(curve, 7.2), C(16, 44, 104));
    c.Shape(Stroke(curve, 4.4), amber);
    const double ax = 50, ay = 22, dx = 0.707, dy = -0.707; // along the last segment
    c.Shape(Polygon({{ax + dx * 13, ay + dy * 13}, {ax - dy * 8.5, ay + dx * 8.5}, {ax + dy * 8.5, ay - dx * 8.5}}),
            C(16, 44, 104));
    c.Shape(Polygon({{ax + dx * 10, ay + dy * 10}, {ax - dy * 6, ay + dx * 6}, {ax + dy * 6, ay - dx * 6}}), amber);
    return c;
}

// --- the wallpaper ----------------------------------------------------------------------

// The about box's client (9180 × 5160 twips at 15 twips a pixel) less the
// one-pixel frame the picture is drawn inside.
constexpr int kWallpaperWidth = 9180 / 15 - 2, kWallpaperHeight = 5160 / 15 - 2;
// The scene fades out between these rows; the first text line is at row 235.
constexpr double kFadeTop = 176, kFadeBottom = 222;

struct Colour {
    double r, g, b;
};

Colour Lerp(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The scene at a point: a sky, two ranges of hills, a viaduct with a train
// crossing it, and faint chart lines in the sky.
Colour Scene(double x, double y) {
    Colour c = Lerp({64, 112, 186}, {206, 224, 242}, y / 190);
    // Chart lines: a faint grid with a rising line through it.
    if (std::fmod(y, 38) < 0.8 || std::fmod(x, 38) < 0.8)
        c = Lerp(c, {255, 255, 255}, 0.18);
    const double trend = 150 - x * 0.16 - 14 * std::sin(x / 47);
    if (std::fabs(y - trend) < 1.6 && x < 560)
        c = Lerp(c, {255, 190, 70}, 0.8);
    // The far range, then the near one.
    const double far = 132 + 20 * std::sin(x / 57 + 0.4) + 9 * std::sin(x / 19 + 2.1) + 4 * std::sin(x / 7.3);
    if (y > far)
        c = Lerp({118, 146, 190}, {150, 172, 206}, (y - far) / 60);
    const double near = 176 + 12 * std::sin(x / 83 + 2.2) + 5 * std::sin(x / 29 + 0.7);
    if (y > near)
        c = Lerp({74, 108, 150}, {96, 128, 166}, (y - near) / 40);
    // The viaduct: its deck, its piers and the arches between them.
    const double deckTop = 160, deckBottom = 168, span = 68, pier = 10;
    const double inSpan = std::fmod(x + 20, span);
    if (y >= deckTop && y < deckBottom)
        c = {58, 68, 92};
    if (y >= deckBottom && y < 240) {
        const double fromPier = std::min(inSpan, span - inSpan) - pier / 2; // < 0 inside a pier
        const double half = span / 2 - pier / 2;
        const double archTop = deckBottom + 6 + 22 * (1 - std::sqrt(std::max(0.0, 1 - std::pow(1 - fromPier / half, 2))));
        if (fromPier < 0 || y < archTop)
            c = Lerp({70, 80, 104}, {88, 98, 122}, (y - deckBottom) / 60);
    }
    // A train on the deck: its body with a sloping nose, a window band and a red stripe.
    const double tx0 = 344, tx1 = 560, ty0 = 141, ty1 = deckTop - 1, noseLength = 22;
    const double roof = x > tx1 - noseLength ? ty0 + (x - (tx1 - noseLength)) * 0.6 : ty0;
    if (x >= tx0 && x < tx1 && y >= roof && y < ty1) {
        c = {236, 240, 246};
        if (y >= ty0 + 4 && y < ty0 + 9 && std::fmod(x - tx0, 14) < 10 && x < tx1 - noseLength)
            c = {52, 76, 120};
        if (y >= ty1 - 6 && y < ty1 - 3)
            c = {196, 52, 48};
        if (std::fmod(x - tx0, 54) < 1)
            c = {160, 170, 186};
    }
    return c;
}

Canvas Wallpaper() {
    Canvas c(kWallpaperWidth, kWallpaperHeight);
    for (int y = 0; y < kWallpaperHeight; ++y) {
        const double fade = std::clamp((kFadeBottom - (y + 0.5)) / (kFadeBottom - kFadeTop), 0.0, 1.0);
        const uint8_t alpha = static_cast<uint8_t>(std::lround(255 * fade));
        for (int x = 0; x < kWallpaperWidth; ++x) {
            if (alpha == 0) {
                c.Set(x, y, {});
                continue;
            }
            // 3 × 3 samples a pixel smooth the edges of the scene.
            Colour sum{0, 0, 0};
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const Colour s = Scene(x + (sx + 0.5) / 3, y + (sy + 0.5) / 3);
                    sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b};
                }
            c.Set(x, y,
                  C(static_cast<int>(std::lround(sum.r / 9)), static_cast<int>(std::lround(sum.g / 9)),
                    static_cast<int>(std::lround(sum.b / 9)), alpha));
        }
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Styles folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        Write(folder / "cclogo_0.png", PngFile(Logo({C(14, 44, 104), Rgba{}, C(46, 124, 212), C(18, 60, 140)})));
        Write(folder / "cclogo_1.png", PngFile(Logo({C(150, 192, 246), Rgba{120, 170, 240, 70}, C(76, 156, 240), C(40, 104, 200)})));
        Write(folder / "wallpaper.png", PngFile(Wallpaper()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
