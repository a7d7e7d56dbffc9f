// Draws the main window's button icons into the program folder's
// ccdata/Styles/, where the window loads them: the command buttons' 32 × 32
// icons (named as the model's base_Buttons lists them) and the status bar's
// 16 × 16 unit buttons ("add16.ico", "delete16.ico", "manage16.ico"). Each is
// an icon file holding one 32-bit image stored as a PNG. All of it is the
// project's own artwork; the build runs it:
//
//   ferlan_make_button_icons <program folder>/ccdata/Styles
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gridlib/services/resources/PngIconFile.h"
#include "gridlib/services/resources/ArtCanvas.h"

namespace {

using namespace art;

const Rgba kWhite = C(255, 255, 255);
const Rgba kInk = C(52, 64, 84);
const Rgba kBlue = C(40, 110, 200);
const Rgba kGreen = C(40, 150, 70);
const Rgba kRed = C(200, 50, 45);
const Rgba kAmber = C(230, 160, 30);
constexpr double kPi = 3.14159265358979;

// A sheet of paper with a folded corner, its edge in ink.
void Page(Canvas& c, double x0, double y0, double x1, double y1) {
    // The fold is 30% of the page's width and is used for the height too, so a page must be at
    // least that tall: one from x 6 to 26 has f = 6 and loses a 6 × 6 corner.
    const double f = (x1 - x0) * 0.3;
    c.Shape(Polygon({{x0, y0}, {x1 - f, y0}, {x1, y0 + f}, {x1, y1}, {x0, y1}}), kInk);
    // White goes over the ink shape 1.2 inside it, and what stays uncovered is the edge. The 0.5
    // shifts keep the slanted side parallel to the cut.
    c.Shape(Polygon({{x0 + 1.2, y0 + 1.2}, {x1 - f - 0.5, y0 + 1.2}, {x1 - 1.2, y0 + f + 0.5}, {x1 - 1.2, y1 - 1.2},
                     {x0 + 1.2, y1 - 1.2}}),
            kWhite);
    // Painted last, the flap hides the ink along the cut as well as the paper below it.
    c.Shape(Polygon({{x1 - f, y0}, {x1 - f, y0 + f}, {x1, y0 + f}}), C(200, 208, 220));
}

// Text lines on a page.
void Lines(Canvas& c, double x0, double x1, double y0, int count, double step) {
    // The last line lies at y0 + (count - 1) * step, which has to stay on the page: five lines
    // from 10 at step 3.6 end at 24.4.
    for (int i = 0; i < count; ++i)
        c.Shape(Stroke({{x0, y0 + i * step}, {x1, y0 + i * step}}, 1.4), C(150, 164, 186));
}

// An arrow from (x0, y) to (x1, y) with its head at x1.
void ArrowH(Canvas& c, double x0, double x1, double y, Rgba colour) {
    // The sign mirrors shaft and head when x1 lies left of x0. From 13 to 30 the shaft stops at 25
    // while the head's base is at 23, so the two overlap by 2 and no gap shows.
    const double dir = x1 > x0 ? 1 : -1;
    c.Shape(Stroke({{x0, y}, {x1 - dir * 5, y}}, 3.4), colour);
    c.Shape(Polygon({{x1, y}, {x1 - dir * 7, y - 6}, {x1 - dir * 7, y + 6}}), colour);
}

// r is half an arm's length, so the mark spans 2r each way and needs an r well below that of the
// badge under it.
void Plus(Canvas& c, double cx, double cy, double r, double w, Rgba colour) {
    c.Shape(Stroke({{cx - r, cy}, {cx + r, cy}}, w), colour);
    c.Shape(Stroke({{cx, cy - r}, {cx, cy + r}}, w), colour);
}

// A round badge with a lighter top, under a mark.
void Badge(Canvas& c, double cx, double cy, double r, Rgba face) {
    // The darker disc goes first; the face, 1.3 smaller in radius, leaves it showing as a rim.
    // Callers paint their mark after the badge, or the face would cover it.
    c.Shape(Disc(cx, cy, r), Mix(face, C(0, 0, 0), 0.3));
    c.Shape(Disc(cx, cy, r - 1.3), face);
    // The highlight is a translucent disc centred 0.3r above the middle with radius √0.4 · r,
    // about 0.63r, cut off at the middle. It reaches 0.93r upwards and so stays inside the badge.
    c.Shape([=](double x, double y) { return (x - cx) * (x - cx) + (y - cy + r * 0.3) * (y - cy + r * 0.3) <= r * r * 0.4 && y < cy; },
            Rgba{255, 255, 255, 70});
}

// A floppy disk: body, label and shutter.
void Disk(Canvas& c) {
    c.Shape(RoundRect(4, 4, 28, 28, 2.5), C(36, 72, 140));
    c.Shape(RoundRect(5.3, 5.3, 26.7, 26.7, 1.6), C(60, 110, 196));
    c.Fill(9, 5, 23, 13, C(220, 228, 240));
    // The body's own colour over the light shutter makes this strip look like an opening.
    c.Fill(18, 6, 21, 12, C(60, 110, 196));
    c.Fill(9, 18, 23, 27, kWhite);
    Lines(c, 11, 21, 21, 2, 3);
}

Canvas Help() {
    Canvas c(32, 32);
    Badge(c, 16, 16, 13, kBlue);
    std::vector<std::pair<double, double>> hook;
    for (int i = 0; i <= 12; ++i) {
        // The angle runs from π to 2.25π. As y grows downwards, the arc starts at the left (11.4,
        // 12), passes over the top and ends at the lower right, near (19.3, 15); the two points
        // added after it lead back to the centre and down.
        const double a = kPi * (1.0 + i / 12.0 * 1.25);
        hook.push_back({16 + 4.6 * std::cos(a), 12 + 4.2 * std::sin(a)});
    }
    hook.push_back({16, 17.5});
    hook.push_back({16, 18.6});
    c.Shape(Stroke(hook, 3), kWhite);
    c.Shape(Disc(16, 23.2, 1.9), kWhite);
    return c;
}

Canvas Theme() {
    Canvas c(32, 32);
    // A palette: a disc with a thumb hole and four paints.
    c.Shape(Disc(16, 16, 13), C(150, 112, 64));
    c.Shape(Disc(16, 16, 11.7), C(236, 204, 150));
    c.Shape(Disc(20.5, 21, 2.8), C(0, 0, 0, 0), true);
    c.Shape(Disc(20.5, 21, 2.8), C(150, 112, 64));
    // A blend with zero alpha would change nothing, so the last argument makes the transparent
    // colour replace what is there. A ring 2.8 - 1.8 = 1 wide remains round the hole.
    c.Shape(Disc(20.5, 21, 1.8), C(0, 0, 0, 0), true);
    c.Shape(Disc(10, 13, 2.6), kRed);
    c.Shape(Disc(15.5, 8.8, 2.6), kAmber);
    c.Shape(Disc(21.8, 11, 2.6), kGreen);
    c.Shape(Disc(10.5, 20.2, 2.6), kBlue);
    return c;
}

Canvas Print() {
    Canvas c(32, 32);
    Page(c, 9, 3, 23, 14);
    // The body covers the lower end of the sheet behind it, and the printed sheet is painted over
    // the body in turn, so this order gives the depth.
    c.Shape(RoundRect(3, 12, 29, 24, 2.5), kInk);
    c.Shape(RoundRect(4.3, 13.3, 27.7, 22.7, 1.6), C(120, 134, 156));
    c.Shape(Disc(24.5, 16.5, 1.2), C(120, 230, 120));
    Page(c, 8, 19, 24, 30);
    Lines(c, 11, 21, 23, 2, 3);
    return c;
}

Canvas Property() {
    Canvas c(32, 32);
    Page(c, 6, 3, 24, 29);
    Lines(c, 9.5, 20, 10, 5, 3.6);
    Badge(c, 23, 23, 7, kBlue);
    c.Shape(Disc(23, 19.7, 1.2), kWhite);
    c.Shape(Stroke({{23, 22}, {23, 26.3}}, 2), kWhite);
    return c;
}

Canvas InfoPrices() {
    Canvas c(32, 32);
    // A price tag with its hole and a yuan sign.
    c.Shape(Polygon({{3, 16}, {12, 5}, {28, 5}, {28, 27}, {12, 27}}), C(170, 100, 10));
    c.Shape(Polygon({{5, 16}, {12.8, 6.5}, {26.5, 6.5}, {26.5, 25.5}, {12.8, 25.5}}), kAmber);
    // Painted white, not cut out like the palette's thumb hole, so the background does not show
    // through.
    c.Shape(Disc(11, 16, 1.8), kWhite);
    const Rgba ink = C(90, 50, 0);
    c.Shape(Stroke({{15.5, 9.5}, {19.5, 15}, {23.5, 9.5}}, 2), ink);
    c.Shape(Stroke({{19.5, 15}, {19.5, 23}}, 2), ink);
    c.Shape(Stroke({{16, 16.5}, {23, 16.5}}, 1.6), ink);
    c.Shape(Stroke({{16, 19.8}, {23, 19.8}}, 1.6), ink);
    return c;
}

Canvas Refresh() {
    Canvas c(32, 32);
    // Two arcs chasing each other round the centre.
    for (int half = 0; half < 2; ++half) {
        std::vector<std::pair<double, double>> arc;
        // The halves start π apart and each sweeps π - 0.9, which leaves gaps of 0.9 radians,
        // about 9 pixels at radius 10, for the arrow heads.
        const double start = half * kPi + 0.35;
        for (int i = 0; i <= 14; ++i) {
            const double a = start + i / 14.0 * (kPi - 0.9);
            arc.push_back({16 + 10 * std::cos(a), 16 + 10 * std::sin(a)});
        }
        c.Shape(Stroke(arc, 3.4), kGreen);
        const double a = start + kPi - 0.9;
        const double x = 16 + 10 * std::cos(a), y = 16 + 10 * std::sin(a);
        const double tx = -std::sin(a), ty = std::cos(a); // along the turn
        const double nx = std::cos(a), ny = std::sin(a);
        // The tip lies 6 ahead of the arc's end and the base reaches 5 to either side of it along
        // the radius. The first arc ends near (7.5, 21.2) with its tip near (4.3, 16.1).
        c.Shape(Polygon({{x + tx * 6, y + ty * 6}, {x + nx * 5, y + ny * 5}, {x - nx * 5, y - ny * 5}}), kGreen);
    }
    return c;
}

// A sheet of a workbook: a white grid under a green band.
void Sheet(Canvas& c, double x0, double y0, double x1, double y1) {
    c.Shape(RoundRect(x0, y0, x1, y1, 1.5), C(24, 110, 60));
    // The casts drop the fractions: for a sheet from (2, 4) to (20, 28) the corners become (3, 9)
    // and (18, 26), and the green above them is the band.
    c.Fill(static_cast<int>(x0 + 1.5), static_cast<int>(y0 + 5), static_cast<int>(x1 - 1.5),
           static_cast<int>(y1 - 1.5), kWhite);
    // The limits keep grid lines off the border: that same sheet gets columns at 8 and 13 and rows
    // at 13, 17, 21 and 25.
    for (double x = x0 + 6; x < x1 - 2; x += 5)
        c.Shape(Stroke({{x, y0 + 5}, {x, y1 - 1.5}}, 0.9), C(150, 200, 170));
    for (double y = y0 + 9; y < y1 - 2; y += 4)
        c.Shape(Stroke({{x0 + 1.5, y}, {x1 - 1.5, y}}, 0.9), C(150, 200, 170));
}

Canvas Export() {
    Canvas c(32, 32);
    Sheet(c, 2, 4, 20, 28);
    // The arrow starts on the sheet and ends beyond its right edge at 20; Import has its tip
    // inside the sheet instead.
    ArrowH(c, 13, 30, 17, kBlue);
    return c;
}

Canvas Import() {
    Canvas c(32, 32);
    Sheet(c, 12, 4, 30, 28);
    ArrowH(c, 2, 19, 17, kBlue);
    return c;
}

Canvas AddRow() {
    Canvas c(32, 32);
    Page(c, 4, 3, 22, 29);
    Lines(c, 7.5, 18, 10, 4, 3.6);
    Badge(c, 23, 23, 7.5, kGreen);
    Plus(c, 23, 23, 4, 2.2, kWhite);
    return c;
}

Canvas SaveAs() {
    Canvas c(32, 32);
    Disk(c);
    // A pencil across the corner.
    c.Shape(Stroke({{17, 29}, {29, 17}}, 4.6), C(120, 70, 10));
    // The thinner stroke leaves (4.6 - 2.8) / 2 = 0.9 of brown on each side.
    c.Shape(Stroke({{17.5, 28.5}, {28.5, 17.5}}, 2.8), kAmber);
    c.Shape(Polygon({{14.5, 31}, {15.6, 26.7}, {18.8, 29.9}}), kInk);
    return c;
}

Canvas Save() {
    Canvas c(32, 32);
    Disk(c);
    return c;
}

Canvas Open() {
    Canvas c(32, 32);
    c.Shape(Polygon({{3, 7}, {12, 7}, {14.5, 9.5}, {27, 9.5}, {27, 27}, {3, 27}}), C(170, 110, 20));
    c.Shape(Polygon({{4.2, 8.2}, {11.5, 8.2}, {14, 10.7}, {25.8, 10.7}, {25.8, 25.8}, {4.2, 25.8}}), C(240, 190, 80));
    // The front leans, its top edge 4 further right than its bottom one, and must follow the back,
    // which it partly covers.
    c.Shape(Polygon({{7, 14}, {30, 14}, {26, 27}, {3, 27}}), C(170, 110, 20));
    c.Shape(Polygon({{8, 15.2}, {28.4, 15.2}, {25.1, 25.8}, {4.6, 25.8}}), C(252, 214, 110));
    return c;
}

Canvas New() {
    Canvas c(32, 32);
    Page(c, 6, 3, 26, 29);
    // The badge sits at the upper left because the page's fold takes the upper right.
    Badge(c, 9, 9, 6.5, kAmber);
    Plus(c, 9, 9, 3.5, 2, kWhite);
    return c;
}

// --- the status bar's unit buttons (16 × 16) --------------------------------------------

Canvas AddUnit() {
    Canvas c(16, 16);
    Badge(c, 8, 8, 7.2, kGreen);
    Plus(c, 8, 8, 3.8, 2, kWhite);
    return c;
}

Canvas DeleteUnit() {
    Canvas c(16, 16);
    Badge(c, 8, 8, 7.2, kRed);
    // Each arm reaches 2.8 both ways, about 4 along the diagonal, which nearly matches the 3.8 of
    // the plus in AddUnit.
    c.Shape(Stroke({{5.2, 5.2}, {10.8, 10.8}}, 2), kWhite);
    c.Shape(Stroke({{10.8, 5.2}, {5.2, 10.8}}, 2), kWhite);
    return c;
}

Canvas ManageUnits() {
    Canvas c(16, 16);
    // Three stacked tabs, the front one blue.
    c.Shape(RoundRect(4.5, 0.8, 15.2, 8.5, 1.2), C(120, 134, 156));
    // Each tab covers part of the one before, so they are painted from back to front.
    c.Shape(RoundRect(2.7, 3.6, 13.4, 11.3, 1.2), C(170, 180, 196));
    c.Shape(RoundRect(0.8, 6.5, 11.5, 15.2, 1.2), C(30, 80, 160));
    c.Shape(RoundRect(1.8, 7.5, 10.5, 14.2, 0.8), kBlue);
    c.Shape(Stroke({{3.3, 10}, {9, 10}}, 1.1), kWhite);
    c.Shape(Stroke({{3.3, 12.2}, {7.5, 12.2}}, 1.1), kWhite);
    return c;
}

struct IconFile {
    const char* name;
    Canvas (*draw)();
};

// A new icon needs a drawing function and a row here. The size in a name is not checked against
// the canvas its function makes.
const IconFile kIcons[] = {
    {"help32.ico", Help},         {"theme32.ico", Theme},     {"print32.ico", Print},
    {"property32.ico", Property}, {"infoprices32.ico", InfoPrices}, {"refresh32.ico", Refresh},
    {"export32.ico", Export},     {"import32.ico", Import},   {"add32.ico", AddRow},
    {"saveas32.ico", SaveAs},     {"save32.ico", Save},       {"open32.ico", Open},
    {"new32.ico", New},           {"add16.ico", AddUnit},     {"delete16.ico", DeleteUnit},
    {"manage16.ico", ManageUnits},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Styles folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        // The first exception ends the loop, and icons written before it stay in the folder.
        for (const IconFile& icon : kIcons)
            Write(folder / icon.name, PngIconFile({icon.draw()}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
