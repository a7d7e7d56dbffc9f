// Draws the pictures of the report preview's tool bar and writes them as
// PNG files (16 × 16 with alpha) into the folder given, the program's
// blldata/Styles: Print, Excel, First, Previous, Next, Last, HandMove, Zoom,
// FitWidth, FitHeight and Zoom100. All of it is the project's own artwork;
// the build runs it, nothing binary is committed.
//
//   ferlan_make_preview_icons <program folder>/blldata/Styles
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gridlib/services/resources/ArtCanvas.h"

namespace {

using namespace art;

const Rgba kInk = C(40, 56, 92);
const Rgba kPaper = C(252, 252, 248);
const Rgba kBlue = C(46, 110, 200);
const Rgba kGreen = C(30, 130, 70);

// A sheet of paper with a folded corner and a few text lines.
void Sheet(Canvas& c, double x0, double y0, double x1, double y1) {
    c.Shape(Polygon({{x0, y0}, {x1 - 3, y0}, {x1, y0 + 3}, {x1, y1}, {x0, y1}}), kInk);
    c.Shape(Polygon({{x0 + 1, y0 + 1}, {x1 - 3.4, y0 + 1}, {x1 - 1, y0 + 3.4}, {x1 - 1, y1 - 1}, {x0 + 1, y1 - 1}}),
            kPaper);
    for (double y = y0 + 4; y < y1 - 2; y += 2.5)
        c.Shape(Stroke({{x0 + 3, y}, {x1 - 3, y}}, 1), C(150, 160, 180));
}

Canvas Print() {
    Canvas c(16, 16);
    Sheet(c, 4, 0.5, 12, 8);
    c.Shape(RoundRect(0.5, 6, 15.5, 13, 1.5), C(90, 98, 116));
    c.Shape(RoundRect(1.5, 7, 14.5, 10, 1), C(150, 158, 176));
    c.Shape(Disc(12.5, 8.5, 0.9), C(80, 220, 90));
    c.Shape(Polygon({{4, 11}, {12, 11}, {12, 15.5}, {4, 15.5}}), kPaper);
    c.Shape(Stroke({{5.5, 13.2}, {10.5, 13.2}}, 1), kInk);
    return c;
}

Canvas Excel() {
    Canvas c(16, 16);
    Sheet(c, 5, 0.5, 15.5, 15.5);
    c.Shape(RoundRect(0.5, 3.5, 9.5, 12.5, 1.2), kGreen);
    c.Shape(Stroke({{2.8, 5.6}, {7.2, 10.4}}, 1.6), C(255, 255, 255));
    c.Shape(Stroke({{7.2, 5.6}, {2.8, 10.4}}, 1.6), C(255, 255, 255));
    return c;
}

// A triangle pointing left (dir -1) or right (1), with a bar for first and last.
Canvas Arrow(int dir, bool bar) {
    Canvas c(16, 16);
    const double tip = dir < 0 ? 3.5 : 12.5, base = dir < 0 ? 11.5 : 4.5;
    const double shift = bar ? dir * 1.5 : 0;
    c.Shape(Polygon({{tip + shift, 8}, {base + shift, 2.5}, {base + shift, 13.5}}), kBlue);
    c.Shape(Polygon({{tip + shift + dir * -1.6, 8}, {base + shift + dir * 1.0, 4.6}, {base + shift + dir * 1.0, 11.4}}),
            C(120, 170, 240, 120));
    if (bar) {
        const double x = dir < 0 ? 2 : 12.5;
        c.Shape(RoundRect(x, 2.5, x + 1.8, 13.5, 0.6), kBlue);
    }
    return c;
}

Canvas HandMove() {
    Canvas c(16, 16);
    const Rgba skin = C(250, 214, 170), edge = C(130, 80, 40);
    // Four fingers and the thumb, then the palm.
    for (int i = 0; i < 4; ++i) {
        const double x = 4.2 + i * 2.4;
        c.Shape(RoundRect(x - 0.2, 1.8 + (i == 0 || i == 3 ? 1 : 0), x + 2.2, 10, 1.1), edge);
        c.Shape(RoundRect(x + 0.4, 2.4 + (i == 0 || i == 3 ? 1 : 0), x + 1.6, 10, 0.6), skin);
    }
    c.Shape(Stroke({{1.8, 8.2}, {4.6, 11}}, 2.6), edge);
    c.Shape(Stroke({{2.0, 8.4}, {4.6, 11}}, 1.4), skin);
    c.Shape(RoundRect(4, 7.5, 14, 15, 2.5), edge);
    c.Shape(RoundRect(4.7, 8.2, 13.3, 14.3, 2), skin);
    return c;
}

// A magnifier, with a plus when `plus`.
Canvas Magnifier(bool plus) {
    Canvas c(16, 16);
    c.Shape(Stroke({{9.8, 9.8}, {14.5, 14.5}}, 3), C(120, 80, 40));
    c.Shape(Disc(6.5, 6.5, 6), kInk);
    c.Shape(Disc(6.5, 6.5, 4.8), C(210, 232, 255));
    c.Shape(Disc(5.2, 5.0, 1.8), C(255, 255, 255, 170));
    if (plus) {
        c.Shape(Stroke({{4, 6.5}, {9, 6.5}}, 1.4), kInk);
        c.Shape(Stroke({{6.5, 4}, {6.5, 9}}, 1.4), kInk);
    }
    return c;
}

// A page with two arrows across its width or its height.
Canvas Fit(bool width) {
    Canvas c(16, 16);
    Sheet(c, 2.5, 0.5, 13.5, 15.5);
    const Rgba red = C(200, 40, 40);
    if (width) {
        c.Shape(Stroke({{4, 8}, {12, 8}}, 1.4), red);
        c.Shape(Polygon({{3, 8}, {6, 5.5}, {6, 10.5}}), red);
        c.Shape(Polygon({{13, 8}, {10, 5.5}, {10, 10.5}}), red);
    } else {
        c.Shape(Stroke({{8, 2.5}, {8, 13.5}}, 1.4), red);
        c.Shape(Polygon({{8, 1.5}, {5.5, 4.5}, {10.5, 4.5}}), red);
        c.Shape(Polygon({{8, 14.5}, {5.5, 11.5}, {10.5, 11.5}}), red);
    }
    return c;
}

// "1:1" over a page.
Canvas Zoom100() {
    Canvas c(16, 16);
    Sheet(c, 1.5, 0.5, 14.5, 15.5);
    c.Fill(2, 5, 14, 11, kPaper);
    c.Shape(Stroke({{4, 6}, {5, 5.2}, {5, 10.5}}, 1.4), kInk);
    c.Shape(Disc(8, 6.6, 0.8), kInk);
    c.Shape(Disc(8, 9.6, 0.8), kInk);
    c.Shape(Stroke({{10, 6}, {11, 5.2}, {11, 10.5}}, 1.4), kInk);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::vector<std::pair<const char*, Canvas>> icons = {
        {"Print.png", Print()},        {"Excel.png", Excel()},          {"First.png", Arrow(-1, true)},
        {"Previous.png", Arrow(-1, false)}, {"Next.png", Arrow(1, false)}, {"Last.png", Arrow(1, true)},
        {"HandMove.png", HandMove()},  {"Zoom.png", Magnifier(true)},   {"FitWidth.png", Fit(true)},
        {"FitHeight.png", Fit(false)}, {"Zoom100.png", Zoom100()},
    };
    try {
        for (const auto& [name, canvas] : icons)
            Write(root / name, PngFile(canvas));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
