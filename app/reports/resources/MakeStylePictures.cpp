// Draws the region editor's tool-bar pictures into a folder (the program's
// ccdata/Styles at build time): "Horzalign.png" with four 16 x 16 images side
// by side (left, centre, right, justified), "Vertalign.png" with three (top,
// centre, bottom), and one 16 x 16 picture in each of the other 17 files. All
// of it is the project's own artwork.
//
//   ferlan_make_style_pictures <folder>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gridlib/services/resources/ArtCanvas.h"

namespace {

using namespace art;

// Paints small tool-bar pictures in memory and saves them as PNG files in the folder named on the
// command line. The painting functions build a Canvas and return it; later shapes cover earlier
// ones, so the order of calls inside them matters. The row and column pictures share the cell grid
// of Sheet and get a plus or minus badge last, while Strip joins the alignment images into one
// wide picture. main pairs file names with these functions and runs them in turn.
const Rgba kInk = C(52, 64, 84);
const Rgba kBlue = C(40, 110, 200);
const Rgba kRed = C(200, 52, 44);
const Rgba kGreen = C(36, 150, 72);
const Rgba kPaper = C(255, 255, 255);
const Rgba kGrid = C(150, 160, 176);

void Line(Canvas& c, int x0, int y, int x1, Rgba ink) {
    c.Fill(x0, y, x1, y + 1, ink);
}

// Text lines of the horizontal alignments: each line's start and end.
Canvas HorzImage(int kind) {
    Canvas c(16, 16);
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        // Justified lines take the full 14 pixels from 1 to 15, except the last, which stays short
        // at 7 like the end of a paragraph.
        const int w = kind == 3 ? (i == 3 ? 7 : 14) : widths[i];
        int x0 = 1;
        // Centring halves the spare width: w = 8 gives 1 + 6 / 2 = 4, so the line runs from 4 to
        // 12. Right alignment fixes the end at 15, so the same line starts at 7.
        if (kind == 1)
            x0 = 1 + (14 - w) / 2;
        else if (kind == 2)
            x0 = 15 - w;
        // The lines start at y = 2, 5, 8 and 11; the first is drawn again one pixel lower to make
        // it twice as thick.
        Line(c, x0, 2 + i * 3, x0 + w, kInk);
        if (i == 0)
            Line(c, x0, 3 + i * 3, x0 + w, kInk);
    }
    return c;
}

// A box with a bar at the top, middle or bottom.
Canvas VertImage(int kind) {
    Canvas c(16, 16);
    c.Frame(1, 1, 15, 15, kGrid);
    // The bar is two pixels high, so 3 and 11 both leave a gap of 2 to the box's limits 1 and 15,
    // and 7 centres it on 8.
    const int y = kind == 0 ? 3 : kind == 1 ? 7 : 11;
    c.Fill(4, y, 12, y + 2, kBlue);
    return c;
}

// Image i is copied to x = i * 16, so the order of the list is the order in the strip: the third
// of four starts at 32 in a 64 pixel wide picture. The images must be 16 x 16, as the loops read
// exactly that area.
Canvas Strip(const std::vector<Canvas>& images) {
    Canvas strip(16 * static_cast<int>(images.size()), 16);
    for (std::size_t i = 0; i < images.size(); ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                strip.Set(static_cast<int>(i) * 16 + x, y, images[i].At(x, y));
    return strip;
}

// A 3 x 3 sheet of cells, the base of the row and column pictures.
Canvas Sheet() {
    Canvas c(16, 16);
    c.Fill(1, 1, 15, 15, kPaper);
    c.Frame(1, 1, 15, 15, kGrid);
    for (int k = 1; k < 3; ++k) {
        // The product is taken before the integer division: k = 1 gives 4 and k = 2 gives 28 / 3 =
        // 9, so the lines start at 5 and 10. The bands drawn over the sheet use these positions
        // and must move with them.
        c.Fill(1 + k * 14 / 3, 1, 2 + k * 14 / 3, 15, kGrid);
        c.Fill(1, 1 + k * 14 / 3, 15, 2 + k * 14 / 3, kGrid);
    }
    return c;
}

// The canvas comes by value, so the caller's copy is untouched and the result has to be used. Both
// bars lie in the 6 x 6 corner from 10 to 16.
Canvas Plus(Canvas c, Rgba ink) {
    c.Fill(10, 12, 16, 14, ink);
    c.Fill(12, 10, 14, 16, ink);
    return c;
}

// Uses the same horizontal bar as Plus, so the badges of an insert and a delete picture sit in the
// same place.
Canvas Minus(Canvas c, Rgba ink) {
    c.Fill(10, 12, 16, 14, ink);
    return c;
}

Canvas RowBand(bool plus) {
    Canvas c = Sheet();
    // The band from 6 to 10 fills the middle row, between the grid lines at 5 and 10, and hides
    // the column lines there. The badge comes afterwards because it overlaps the sheet.
    c.Fill(2, 6, 15, 10, C(200, 220, 250));
    return plus ? Plus(c, kGreen) : Minus(c, kRed);
}

Canvas ColBand(bool plus) {
    Canvas c = Sheet();
    c.Fill(6, 2, 10, 15, C(200, 220, 250));
    return plus ? Plus(c, kGreen) : Minus(c, kRed);
}

Canvas LastRow(bool add) {
    Canvas c = Sheet();
    // Starts at 11, just below the second grid line at 10, so the tint covers the bottom row.
    c.Fill(2, 11, 15, 15, add ? C(200, 240, 210) : C(250, 210, 206));
    return add ? Plus(c, kGreen) : Minus(c, kRed);
}

Canvas LastCol(bool add) {
    Canvas c = Sheet();
    c.Fill(11, 2, 15, 15, add ? C(200, 240, 210) : C(250, 210, 206));
    return add ? Plus(c, kGreen) : Minus(c, kRed);
}

Canvas Disk(bool load) {
    Canvas c(16, 16);
    c.Shape(RoundRect(1, 1, 15, 15, 1.5), kBlue);
    c.Fill(4, 2, 12, 6, kPaper);
    c.Fill(4, 9, 12, 15, C(220, 228, 240));
    // Loading puts a green down arrow over the lower panel, its tip at y = 14; saving draws just
    // the small slot in the upper panel.
    if (load)
        c.Shape(Polygon({{8, 14}, {4.5, 10.5}, {6.8, 10.5}, {6.8, 8}, {9.2, 8}, {9.2, 10.5}, {11.5, 10.5}}),
                kGreen);
    else
        c.Fill(10, 3, 11, 5, kBlue);
    return c;
}

Canvas Letter(const std::vector<std::pair<double, double>>& outline, bool underline) {
    Canvas c(16, 16);
    c.Shape(Polygon(outline), kInk);
    if (underline)
        c.Fill(3, 14, 13, 15, kInk);
    return c;
}

Canvas Bold() {
    // A single outline has no holes, so the B is a solid shape, with the notch at (11, 7.5)
    // parting its two bows.
    return Letter({{4, 2}, {10, 2}, {12.5, 4.5}, {11, 7.5}, {13, 10}, {10.5, 13}, {4, 13}}, false);
}

Canvas Italic() {
    Canvas c(16, 16);
    c.Shape(Polygon({{7, 2}, {12, 2}, {11.6, 3.5}, {10.4, 3.5}, {7.6, 11.5}, {8.8, 11.5}, {8.4, 13},
                     {3.4, 13}, {3.8, 11.5}, {5, 11.5}, {7.8, 3.5}, {6.6, 3.5}}),
            kInk);
    return c;
}

Canvas Underline() {
    Canvas c(16, 16);
    // The stroke's lowest point is at 11.5; half its width of 2.2 brings the edge near 12.6, just
    // above the line at 13.
    c.Shape(Stroke({{4.5, 2}, {4.5, 8.5}, {8, 11.5}, {11.5, 8.5}, {11.5, 2}}, 2.2), kInk);
    c.Fill(3, 13, 13, 15, kInk);
    return c;
}

Canvas Multiline() {
    Canvas c(16, 16);
    Line(c, 1, 3, 14, kInk);
    Line(c, 1, 7, 10, kInk);
    // The path leaves the end of the second text line at x = 10, turns down and runs back left. It
    // stops at 7, inside the arrow head that spans 5 to 8, so no gap shows.
    c.Shape(Stroke({{10, 7.5}, {14, 7.5}, {14, 11.5}, {7, 11.5}}, 1.4), kBlue);
    c.Shape(Polygon({{5, 11.5}, {8, 9}, {8, 14}}), kBlue);
    return c;
}

Canvas BottomLine() {
    Canvas c(16, 16);
    c.Frame(1, 1, 15, 15, kGrid);
    // Drawn after the frame, so that the dark line replaces its pale bottom edge.
    c.Fill(1, 13, 15, 15, kInk);
    return c;
}

Canvas Merge(bool merged) {
    Canvas c(16, 16);
    c.Fill(1, 3, 15, 13, kPaper);
    c.Frame(1, 3, 15, 13, kGrid);
    if (!merged)
        c.Fill(7, 3, 9, 13, kGrid);
    // The arrows have the same shape in both pictures; the divider and this colour tell merged
    // from unmerged.
    const Rgba ink = merged ? kBlue : kRed;
    c.Shape(Polygon({{2.5, 8}, {5.5, 5.5}, {5.5, 10.5}}), ink);
    c.Shape(Polygon({{13.5, 8}, {10.5, 5.5}, {10.5, 10.5}}), ink);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path root(argv[1]);
        // The table holds functions, not finished canvases, so a picture is painted just before it
        // is written. An exception ends the loop: files written before it stay, and the exit code
        // is 1, against 2 for a wrong argument count.
        const std::vector<std::pair<const char*, std::function<Canvas()>>> pictures{
            {"Horzalign.png", [] { return Strip({HorzImage(0), HorzImage(1), HorzImage(2), HorzImage(3)}); }},
            {"Vertalign.png", [] { return Strip({VertImage(0), VertImage(1), VertImage(2)}); }},
            {"Multiline.png", Multiline},
            {"InsertRows.png", [] { return RowBand(true); }},
            {"InsertCols.png", [] { return ColBand(true); }},
            {"DeleteRows.png", [] { return RowBand(false); }},
            {"DeleteCols.png", [] { return ColBand(false); }},
            {"AddRow.png", [] { return LastRow(true); }},
            {"AddCol.png", [] { return LastCol(true); }},
            {"DelRow.png", [] { return LastRow(false); }},
            {"DelCol.png", [] { return LastCol(false); }},
            {"SaveAs.png", [] { return Disk(false); }},
            {"BottomLine.png", BottomLine},
            {"LoadStyle.png", [] { return Disk(true); }},
            {"Bold.png", Bold},
            {"Italic.png", Italic},
            {"Underline.png", Underline},
            {"MergeCells.png", [] { return Merge(true); }},
            {"UnmergeCells.png", [] { return Merge(false); }},
        };
        for (const auto& [name, draw] : pictures)
            Write(root / name, PngFile(draw()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
