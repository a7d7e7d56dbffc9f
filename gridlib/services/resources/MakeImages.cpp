// Draws the grid library's small images and writes them as its resources:
// the "CUSTOM" images of mdlFileTypeIcon (at the sizes and formats its
// NamedImages() table fixes), the image list's "DEFAULT_ICON" and the file-type
// icons. All of it is the project's own artwork, drawn here by code.
//
//   cmake --build build/test --target tavorin_make_images
//   build/test/gridlib/services/tavorin_make_images gridlib/services/resources gridlib/pad/resources
//
// Writes <folder>/CUSTOM/<name>.ico|.jpg|.png, <folder>/ICON/<name>.ico and
// the cursors <folder>/CURSOR/<number>.cur (CursorImages.inc: the grid's and
// the report page control's); the second folder, when given, receives the
// pad frame's images (PadImages.inc).
// Icons are written with one image: 24-bit colour with an AND mask, 8-bit with
// a palette of the colours used, or 32-bit with straight alpha; the switches are
// PNG with alpha, the progress bars JPEG.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gridlib/services/mdlFileTypeIcon.h"
#include "gridlib/services/resources/ArtCanvas.h"
#include "imaging/cPixImageEx.h"
#include "platform/base/Text.h"

namespace {

using tavorin::mdlFileTypeIcon::ImageFormat;
using tavorin::mdlFileTypeIcon::NamedImage;

using namespace art;

// --- the images -------------------------------------------------------------------------

// The tree-grid's boxes, 12 × 12: a 9-pixel box with a soft face, and the
// marks of nodes with a nested region in the bottom-right corner.
enum class BoxSign { None, Plus, Minus, Grid };
enum class Corner { None, Collapsed, Expanded, Add };

// Draws the frame first and the sign over the gradient. With size 9 the middle is 4, so the
// strokes of a plus cover pixels 2 to 6 and leave one pixel of face between them and the frame.
// The lines of the Grid sign are at fixed offsets 3 and 6 and suit a size of 9.
void Box(Canvas& c, int x0, int y0, int size, BoxSign sign) {
    c.Frame(x0, y0, x0 + size, y0 + size, C(122, 138, 160));
    c.GradientV(x0 + 1, y0 + 1, x0 + size - 1, y0 + size - 1, C(255, 255, 255), C(214, 222, 234));
    int mid = size / 2;
    Rgba ink = C(28, 44, 72);
    if (sign == BoxSign::Plus || sign == BoxSign::Minus) {
        c.Fill(x0 + 2, y0 + mid, x0 + size - 2, y0 + mid + 1, ink);
    }
    if (sign == BoxSign::Plus) {
        c.Fill(x0 + mid, y0 + 2, x0 + mid + 1, y0 + size - 2, ink);
    }
    if (sign == BoxSign::Grid) {
        Rgba line = C(122, 138, 160);
        c.Fill(x0 + 1, y0 + 3, x0 + size - 1, y0 + 4, line);
        c.Fill(x0 + 1, y0 + 6, x0 + size - 1, y0 + 7, line);
        c.Fill(x0 + 3, y0 + 1, x0 + 4, y0 + size - 1, line);
    }
}

// The mark takes pixels 7 to 11 in both directions, a frame around a 3 × 3 centre. The centre is
// blue for Expanded, white for Collapsed, and white with a green plus for Add.
void Mark(Canvas& c, Corner corner) {
    if (corner == Corner::None) {
        return;
    }
    Rgba blue = C(38, 96, 196), green = C(24, 150, 64);
    c.Frame(7, 7, 12, 12, corner == Corner::Add ? green : blue);
    c.Fill(8, 8, 11, 11, corner == Corner::Expanded ? blue : C(255, 255, 255));
    if (corner == Corner::Add) {
        c.Fill(8, 9, 11, 10, green);
        c.Fill(9, 8, 10, 11, green);
    }
}

// Without a mark the box sits one pixel in from the top left. With one it moves to 0, 0 to make
// room: the box then ends at pixel 8 and the mark starts at 7, so the mark must be drawn last to
// cover the overlap.
Canvas NodeBox(BoxSign sign, Corner corner) {
    Canvas c(12, 12);
    if (corner == Corner::None) {
        Box(c, 1, 1, 9, sign);
    } else {
        Box(c, 0, 0, 9, sign);
        Mark(c, corner);
    }
    return c;
}

// The expanded form is a filled triangle with its right angle at the bottom right, drawn solid so
// that no pixel is half transparent. The collapsed form is an outlined triangle pointing right,
// set pixel by pixel.
Canvas Triangle(bool expanded) {
    Canvas c(12, 12);
    if (expanded) {
        c.Shape(Polygon({{9.5, 2.5}, {9.5, 9.5}, {2.5, 9.5}}), C(58, 58, 58), true);
    } else {
        c.Art({"............", "............", "....#.......", "....##......", "....#w#.....", "....#ww#....",
               "....#www#...", "....#ww#....", "....#w#.....", "....##......", "....#.......",
               "............"},
              {{'#', C(110, 110, 110)}, {'w', C(255, 255, 255)}});
    }
    return c;
}

Canvas Lock() {
    Canvas c(8, 10);
    // The ten strings of eight characters must agree with the canvas size: Canvas::Set drops
    // whatever lies outside, and a letter missing from the key makes Art throw.
    c.Art({"..ssss..", // the shackle
           ".s....s.", ".s....s.", ".s....s.", "oooooooo", "oyyyyyyo", "oyyddyyo", "oyyddyyo", "oyyyyyyo",
           "oooooooo"},
          {{'s', C(128, 132, 142)}, {'o', C(150, 104, 20)}, {'y', C(238, 186, 48)}, {'d', C(92, 60, 8)}});
    return c;
}

Canvas Exclamation() {
    Canvas c(4, 9);
    c.Art({".rr.", "rrrr", "rrrr", ".rr.", ".rr.", ".rr.", "....", ".rr.", ".rr."}, {{'r', C(214, 36, 28)}});
    return c;
}

Canvas Question() {
    Canvas c(5, 9);
    c.Art({".bbb.", "bb.bb", "...bb", "..bb.", ".bb..", ".bb..", ".....", ".bb..", ".bb.."},
          {{'b', C(30, 92, 196)}});
    return c;
}

Canvas Accept() {
    Canvas c(9, 8);
    c.Art({"........g", ".......gg", "......ggg", "gg...ggg.", "ggg.ggg..", ".ggggg...", "..ggg....",
           "...g....."},
          {{'g', C(36, 156, 58)}});
    return c;
}

// State 1 draws a tick and state 2 a filled square of 6 × 6, which leaves 4 pixels on each side of
// the 14; any other state leaves the box empty.
Canvas CheckBox(int state, bool enabled) {
    Canvas c(14, 14);
    c.Frame(0, 0, 14, 14, enabled ? C(120, 132, 156) : C(182, 182, 182));
    if (enabled) {
        c.GradientV(1, 1, 13, 13, C(252, 252, 254), C(218, 224, 234));
    } else {
        c.Fill(1, 1, 13, 13, C(238, 238, 238));
    }
    Rgba ink = enabled ? C(22, 72, 164) : C(162, 162, 162);
    if (state == 1) {
        // Drawn solid because a blended edge pixel would keep the background's alpha but bring in
        // extra shades.
        c.Shape(Stroke({{3.6, 7.2}, {6, 9.8}, {10.6, 3.9}}, 2.0), ink, true);
    } else if (state == 2) {
        c.Fill(4, 4, 10, 10, ink);
    }
    return c;
}

// Builds the arrow from centred rows that change by one pixel on each side. A width of 5 gives 3
// rows of 5, 3 and 1 pixels pointing down, or 1, 3 and 5 pointing up. The width should be odd, as
// the rows are centred on pixel w / 2; rows below the canvas are cut off.
Canvas SmallArrow(int w, int h, Rgba ink, bool up = false, int top = 0) {
    Canvas c(w, h);
    int rows = (w + 1) / 2;
    for (int i = 0; i < rows && top + i < h; ++i) {
        int half = up ? i : rows - 1 - i; // half width of the row
        c.Fill(w / 2 - half, top + i, w / 2 + half + 1, top + i + 1, ink);
    }
    return c;
}

Canvas Pencil(bool hovered) {
    Canvas c(16, 16);
    if (hovered) {
        // Bounds on half pixels with solid drawing paint whole edge pixels: pixel 0 has 8 of its
        // 16 samples inside, just enough. The second shape, one pixel further in, leaves a border
        // one pixel wide.
        c.Shape(RoundRect(0.5, 0.5, 15.5, 15.5, 2.5), C(0, 112, 204), true);
        c.Shape(RoundRect(1.5, 1.5, 14.5, 14.5, 1.6), C(206, 230, 250), true);
    }
    // Along the pencil (towards the top right) and across it.
    auto at = [](double along, double across) {
        double ux = 0.70710678, uy = -0.70710678; // along
        double vx = 0.70710678, vy = 0.70710678;  // across
        // Turns pencil coordinates into canvas coordinates by a 45 degree rotation around the tip
        // at 3.2, 12.8. For example, 10 along and 0 across lands at about 10.3, 5.7; y falls
        // because the canvas counts rows downwards.
        return std::pair<double, double>{3.2 + along * ux + across * vx, 12.8 + along * uy + across * vy};
    };
    Rgba outline = C(70, 56, 30);
    // The parts are painted from back to front. This dark shape is 2.6 wide on each side of the
    // axis and the parts over it 1.5 or less, so what remains visible around them is the outline.
    c.Shape(Polygon({at(-0.6, 0), at(3.6, -2.6), at(13.6, -2.6), at(13.6, 2.6), at(3.6, 2.6)}), outline,
            true);
    c.Shape(Polygon({at(4.2, -1.5), at(10.6, -1.5), at(10.6, 1.5), at(4.2, 1.5)}), C(246, 196, 54), true);
    c.Shape(Polygon({at(10.9, -1.5), at(12.9, -1.5), at(12.9, 1.5), at(10.9, 1.5)}), C(232, 120, 128), true);
    c.Shape(Polygon({at(1.6, 0), at(3.9, -1.5), at(3.9, 1.5)}), C(240, 214, 166), true);
    c.Shape(Polygon({at(-0.2, 0), at(1.6, -0.9), at(1.6, 0.9)}), C(40, 40, 40), true);
    return c;
}

// Paints a disc of radius 6.6 and a face of radius 5.6 over it, which leaves a ring about one
// pixel wide. The dot of a chosen option goes on last.
Canvas Option(bool on, bool enabled) {
    Canvas c(14, 14);
    c.Shape(Disc(7, 7, 6.6), enabled ? C(112, 124, 148) : C(184, 184, 184));
    Canvas face(14, 14);
    for (int y = 0; y < 14; ++y) {
        Rgba row = enabled ? Mix(C(255, 255, 255), C(216, 224, 236), y / 13.0) : C(240, 240, 240);
        auto inside = Disc(7, 7, 5.6);
        for (int x = 0; x < 14; ++x) {
            int n = 0;
            // Canvas::Shape takes a single colour for the whole shape, but this face changes
            // colour by row, so the same 4 × 4 sampling is repeated here. Sample s lies in column
            // s % 4 and row s / 4 of the pixel.
            for (int s = 0; s < 16; ++s) {
                n += inside(x + (s % 4 + 0.5) / 4, y + (s / 4 + 0.5) / 4) ? 1 : 0;
            }
            c.Blend(x, y, row, n / 16.0);
        }
    }
    if (on) {
        c.Shape(Disc(7, 7, 3.0), enabled ? C(24, 96, 204) : C(168, 168, 168));
    }
    return c;
}

// Layers the edge, the track one pixel inside it, a faint shadow and the knob, in that order. A
// disabled switch uses paler colours in the same geometry, so its size and knob position don't
// change.
Canvas Switch(int w, int h, bool on, bool enabled, bool round) {
    Canvas c(w, h);
    double r = round ? h / 2.0 : 3.0;
    Rgba track =
        on ? (enabled ? C(46, 164, 80) : C(166, 212, 176)) : (enabled ? C(184, 188, 196) : C(222, 222, 222));
    Rgba edge =
        on ? (enabled ? C(30, 126, 58) : C(140, 186, 150)) : (enabled ? C(150, 154, 164) : C(204, 204, 204));
    c.Shape(RoundRect(0, 0, w, h, r), edge);
    c.Shape(RoundRect(1, 1, w - 1, h - 1, r - 1), track);
    Rgba knob = enabled ? C(255, 255, 255) : C(246, 246, 246);
    double k = h - 4.0; // the knob's size
    // The knob keeps 2 pixels from the edge on either side. At 22 × 12 its size is 8, so it starts
    // at 2 when off and at 12 when on, ending at 20.
    double kx = on ? w - 2.0 - k : 2.0;
    if (round) {
        c.Shape(Disc(kx + k / 2, h / 2.0, k / 2 + 0.4), C(0, 0, 0, 60));
        c.Shape(Disc(kx + k / 2, h / 2.0, k / 2), knob);
    } else {
        c.Shape(RoundRect(kx - 0.4, 1.6, kx + k + 0.4, h - 1.6, 2.0), C(0, 0, 0, 60));
        c.Shape(RoundRect(kx, 2, kx + k, h - 2, 1.6), knob);
    }
    return c;
}

// Fills each pixel with an opaque colour, which suits a format without alpha.
Canvas Progress(bool normal) {
    Canvas c(90, 8);
    Rgba top = normal ? C(168, 228, 138) : C(246, 160, 150);
    Rgba mid = normal ? C(74, 174, 52) : C(212, 58, 44);
    Rgba bottom = normal ? C(40, 128, 28) : C(150, 30, 20);
    for (int y = 0; y < 8; ++y) {
        // The two blends meet at row 3, where the second starts with the pure middle colour; row 7
        // reaches the pure bottom colour because (7 - 3) / 4 is 1.
        Rgba row = y < 3 ? Mix(top, mid, y / 3.0) : Mix(mid, bottom, (y - 3) / 4.0);
        for (int x = 0; x < 90; ++x) {
            // Light slanted stripes every 10 pixels.
            bool stripe = ((x + y) % 10) < 3;
            // The stripes repeat every 10 pixels and the width is 90, so copies laid side by side
            // join without a break.
            c.Set(x, y, stripe ? Mix(row, C(255, 255, 255), 0.18) : row);
        }
    }
    return c;
}

Canvas DefaultIcon() {
    Canvas c(11, 11);
    c.Art({"###########", "#bbbbbbyyb#", "#bbbbbbyyb#", "#bbbbbbbbb#", "#bbbbgbbbb#", "#bbbgggbbb#",
           "#bbgggggbb#", "#bgggggggb#", "#ggggggggg#", "#ggggggggg#", "###########"},
          {{'#', C(90, 98, 112)}, {'b', C(170, 206, 240)}, {'y', C(250, 204, 40)}, {'g', C(72, 160, 64)}});
    return c;
}

// A page with a folded corner and the type's mark, 16 × 16.
Canvas FileIcon(std::u16string_view name) {
    // A name without a branch below returns the plain page instead of failing, unlike Draw, which
    // throws for a name it doesn't know.
    Canvas c(16, 16);
    Rgba line = C(128, 132, 140);
    // The page is a grey shape with a white one laid a pixel inside it, so the grey that stays
    // visible forms the border; the fold is painted over the white.
    c.Shape(Polygon({{2, 0}, {10.5, 0}, {14, 3.5}, {14, 16}, {2, 16}}), line);
    c.Shape(Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}), C(255, 255, 255));
    c.Shape(Polygon({{10, 1}, {13, 4}, {10, 4}}), C(214, 218, 226));
    // Draws every second row, both ends included: 6 to 13 gives rows 6, 8, 10 and 12, and 3 to 5
    // gives two lines that stay above the badge.
    auto lines = [&](Rgba ink, int from, int to) {
        for (int y = from; y <= to; y += 2) {
            c.Fill(5, y, 11, y + 1, ink);
        }
    };
    // Starts at column 0, left of the page's edge at 2, so the badge sticks out; marks drawn
    // afterwards lie on top of it.
    auto badge = [&](Rgba colour) { c.Shape(RoundRect(0, 7, 10, 15, 1.5), colour); };
    Rgba white = C(255, 255, 255);
    if (name == u"FILETYPE_TEXT") {
        lines(C(150, 154, 162), 6, 13);
    } else if (name == u"FILETYPE_DOCUMENT") {
        lines(C(150, 170, 210), 3, 5);
        badge(C(44, 90, 160));
        c.Fill(2, 9, 8, 10, white);
        c.Fill(2, 11, 8, 12, white);
        c.Fill(2, 13, 6, 14, white);
    } else if (name == u"FILETYPE_SHEET") {
        lines(C(150, 196, 166), 3, 5);
        badge(C(30, 116, 70));
        c.Fill(2, 9, 8, 10, white);
        c.Fill(2, 12, 8, 13, white);
        c.Fill(4, 9, 5, 14, white);
    } else if (name == u"FILETYPE_PDF") {
        lines(C(214, 160, 160), 3, 5);
        badge(C(196, 40, 36));
        c.Shape(Stroke({{2.5, 13.5}, {4.5, 9}, {6, 12}, {8, 9.5}}, 1.2), white);
    } else if (name == u"FILETYPE_PICTURE") {
        c.Fill(4, 5, 12, 13, C(172, 208, 242));
        c.Shape(Disc(10, 7, 1.3), C(250, 204, 40));
        c.Shape(Polygon({{4, 13}, {7, 8.5}, {10, 13}}), C(66, 150, 60));
        c.Shape(Polygon({{8, 13}, {10, 10.5}, {12, 13}}), C(96, 176, 80));
    } else if (name == u"FILETYPE_ARCHIVE") {
        c.Fill(7, 1, 9, 15, C(186, 150, 72));
        // The teeth alternate between the two columns, even rows in column 7 and odd rows in
        // column 8. The block drawn after the loop covers the last tooth, in row 11.
        for (int y = 2; y < 12; y += 2) {
            c.Set(7, y, C(110, 84, 30));
            c.Set(8, y + 1, C(110, 84, 30));
        }
        c.Fill(6, 11, 10, 14, C(110, 84, 30));
    } else if (name == u"FILETYPE_PROGRAM") {
        c.Fill(4, 5, 12, 13, C(60, 84, 130));
        c.Fill(4, 5, 12, 7, C(28, 48, 92));
        c.Fill(5, 8, 11, 12, C(226, 234, 246));
    } else if (name == u"FILETYPE_WEB") {
        c.Shape(Disc(8, 9, 4.4), C(34, 130, 160));
        c.Shape(Disc(8, 9, 3.4), C(196, 232, 240));
        c.Shape(Stroke({{8, 4.8}, {8, 13.2}}, 1.0), C(34, 130, 160));
        c.Shape(Stroke({{3.8, 9}, {12.2, 9}}, 1.0), C(34, 130, 160));
    } else if (name == u"FILETYPE_DATABASE") {
        Rgba body = C(200, 120, 40), lid = C(236, 170, 90);
        c.Fill(4, 6, 12, 13, body);
        // The rounded shape gives the square body a curved foot; the lid then hides its straight
        // top edge, and the thin stripe splits the body in two.
        c.Shape(RoundRect(4, 11.5, 12, 14, 1.2), body);
        c.Shape(RoundRect(4, 4.5, 12, 7.5, 1.4), lid);
        c.Fill(4, 9, 12, 10, lid);
    } else if (name == u"FILETYPE_PROJECT") {
        // Two rails on sleepers.
        Rgba sleeper = C(150, 96, 48), rail = C(84, 88, 100);
        for (int y = 5; y < 15; y += 3) {
            c.Fill(4, y, 12, y + 1, sleeper);
        }
        c.Fill(5, 4, 6, 15, rail);
        c.Fill(10, 4, 11, 15, rail);
    } else if (name == u"FILETYPE_REPORT") {
        Rgba bar = C(120, 78, 170);
        c.Fill(5, 10, 7, 14, bar);
        c.Fill(8, 7, 10, 14, bar);
        c.Fill(11, 5, 12, 14, C(160, 126, 200));
        c.Fill(4, 14, 13, 15, C(150, 154, 162));
    }
    return c;
}

// Chooses the drawing by the exact resource name. Sizes are fixed in each branch and main compares
// them with the table, so a new entry there needs a branch here that returns the same width and
// height.
Canvas Draw(std::u16string_view n) {
    auto is = [&](std::u16string_view s) { return n == s; };
    if (is(u"PLUS"))
        return NodeBox(BoxSign::Plus, Corner::None);
    if (is(u"MINUS"))
        return NodeBox(BoxSign::Minus, Corner::None);
    if (is(u"COLLAPSEDNODES"))
        return Triangle(false);
    if (is(u"EXPANDEDNODES"))
        return Triangle(true);
    if (is(u"PLUSCOLLAPSED"))
        return NodeBox(BoxSign::Plus, Corner::Collapsed);
    if (is(u"PLUSEXPANDED"))
        return NodeBox(BoxSign::Plus, Corner::Expanded);
    if (is(u"MINUSCOLLAPSED"))
        return NodeBox(BoxSign::Minus, Corner::Collapsed);
    if (is(u"MINUSEXPANDED"))
        return NodeBox(BoxSign::Minus, Corner::Expanded);
    if (is(u"ADDSUBNODES"))
        return NodeBox(BoxSign::Grid, Corner::Add);
    if (is(u"SUBNODESCOLLAPSED"))
        return NodeBox(BoxSign::Grid, Corner::Collapsed);
    if (is(u"SUBNODESEXPANDED"))
        return NodeBox(BoxSign::Grid, Corner::Expanded);
    if (is(u"PLUSADDSUBNODES"))
        return NodeBox(BoxSign::Plus, Corner::Add);
    if (is(u"MINUSADDSUBNODES"))
        return NodeBox(BoxSign::Minus, Corner::Add);
    if (is(u"LOCK"))
        return Lock();
    if (is(u"EXCALMATORY"))
        return Exclamation();
    if (is(u"QUESTION"))
        return Question();
    if (is(u"ACCEPT"))
        return Accept();
    for (int state = 0; state < 3; ++state) {
        // Joins the state to the name, so state 2 is compared with CHECK2_ENABLE and
        // CHECK2_DISABLE.
        std::u16string check = u"CHECK" + base::Utf8ToUtf16(std::to_string(state));
        if (n == check + u"_ENABLE")
            return CheckBox(state, true);
        if (n == check + u"_DISABLE")
            return CheckBox(state, false);
    }
    // The ink is light although the name says black: it equals the fore colour of the BLACK
    // palette in mdlThemeColor, RGB(226, 226, 226). ARROWDN_LEAD equals the fore colour of LEAD in
    // the same way.
    if (is(u"ARROWDN_BLACK"))
        return SmallArrow(5, 3, C(226, 226, 226));
    if (is(u"ARROWDN_SILVER"))
        return SmallArrow(5, 3, C(108, 110, 116));
    if (is(u"ARROWDN_BLUE"))
        return SmallArrow(5, 3, C(22, 66, 140));
    if (is(u"ARROWDN_LEAD"))
        return SmallArrow(5, 3, C(128, 138, 198));
    if (is(u"ARROWDN_OVER"))
        return SmallArrow(5, 3, C(0, 102, 204));
    if (is(u"PROGRESS_NORMAL"))
        return Progress(true);
    if (is(u"PROGRESS_ABNORMAL"))
        return Progress(false);
    if (is(u"LISTDN_NORMAL"))
        return SmallArrow(7, 4, C(92, 92, 96));
    if (is(u"LISTDN_MOUSEOVER"))
        return SmallArrow(7, 4, C(0, 102, 204));
    if (is(u"LISTDN_MOUSEDOWN"))
        return SmallArrow(7, 4, C(0, 58, 140));
    // The arrow needs 4 rows for its width of 7 and the canvas has 5; starting at row 1 puts the
    // spare row above it, whereas the upward arrow has it below.
    if (is(u"SORT_DOWN"))
        return SmallArrow(7, 5, C(100, 110, 130), false, 1);
    if (is(u"SORT_UP"))
        return SmallArrow(7, 5, C(100, 110, 130), true, 0);
    if (is(u"EDIT_NORMAL"))
        return Pencil(false);
    if (is(u"EDIT_OVER"))
        return Pencil(true);
    if (is(u"OPTION0_ENABLE"))
        return Option(false, true);
    if (is(u"OPTION1_ENABLE"))
        return Option(true, true);
    if (is(u"OPTION0_DISABLE"))
        return Option(false, false);
    if (is(u"OPTION1_DISABLE"))
        return Option(true, false);
    if (is(u"POPDOWN_NORMAL"))
        return SmallArrow(7, 4, C(58, 58, 62));
    if (is(u"POPDOWN_DISABLE"))
        return SmallArrow(7, 4, C(172, 172, 176));
    // Reads the variant from parts of the name, so one branch serves the whole family. Without
    // SWITCH_ON at the start it is off, without _DISABLE it is enabled, and the ending _10 selects
    // 18 × 10 instead of 22 × 12.
    if (n.starts_with(u"SWITCH_")) {
        bool on = n.starts_with(u"SWITCH_ON");
        bool round = n.find(u"_ROUND") != std::u16string_view::npos;
        bool enabled = n.find(u"_DISABLE") == std::u16string_view::npos;
        bool ten = n.ends_with(u"_10");
        return Switch(ten ? 18 : 22, ten ? 10 : 12, on, enabled, round);
    }
    // Stops the run, so a table entry without a drawing can't go unnoticed.
    throw std::runtime_error("no drawing for " + base::Utf16ToUtf8(n));
}

// --- the files ------------------------------------------------------------------------------

// An icon file of one image: 1, 4, 8, 24 or 32 bits a pixel with its AND mask
// (set where the pixel is transparent: alpha below 128, or 0 for 32 bits).
std::vector<uint8_t> IconFile(const Canvas& c, int bpp) {
    int w = c.W(), h = c.H();
    auto clear = [&](int x, int y) { return bpp == 32 ? c.At(x, y).a == 0 : c.At(x, y).a < 128; };
    std::vector<Rgba> palette;
    // Finds a colour's palette index, adding the colour on first use. Alpha is ignored, as the
    // palette can't hold it. At 8 bits the limit is 256 entries, including the black placed first.
    auto indexOf = [&](Rgba p) {
        for (std::size_t i = 0; i < palette.size(); ++i) {
            if (palette[i].r == p.r && palette[i].g == p.g && palette[i].b == p.b) {
                return static_cast<uint8_t>(i);
            }
        }
        if (palette.size() == (std::size_t{1} << bpp)) {
            throw std::runtime_error("too many colours for an indexed icon");
        }
        palette.push_back(p);
        return static_cast<uint8_t>(palette.size() - 1);
    };
    // Rows are padded to whole groups of 4 bytes. At 8 bits a width of 11 is 88 bits and takes 12
    // bytes; the mask, at one bit a pixel, takes 4.
    int stride = ((w * bpp + 31) / 32) * 4;
    int maskStride = ((w + 31) / 32) * 4;
    std::vector<uint8_t> xorBits(static_cast<std::size_t>(stride * h)),
        andBits(static_cast<std::size_t>(maskStride * h));
    const bool indexed = bpp <= 8;
    if (indexed) {
        // Must run before the first pixel so that black gets index 0. Where the mask is 1 the
        // colour is combined with the screen by XOR, and only black leaves the screen unchanged.
        indexOf(C(0, 0, 0)); // index 0 for the transparent pixels
    }
    for (int y = 0; y < h; ++y) {
        // The format stores rows from the bottom up: in an icon 16 high, canvas row 0 goes into
        // stored row 15. Colour and mask rows must be turned over alike.
        uint8_t* row = &xorBits[static_cast<std::size_t>((h - 1 - y) * stride)];
        uint8_t* mask = &andBits[static_cast<std::size_t>((h - 1 - y) * maskStride)];
        for (int x = 0; x < w; ++x) {
            Rgba p = c.At(x, y);
            bool transparent = clear(x, y);
            if (transparent) {
                // The leftmost pixel is the highest bit: x = 10 sets bit 0x20 of byte 1.
                mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            if (indexed) {
                const int v = transparent ? 0 : indexOf(p);
                // Packs from the high bits down. At 4 bits, x = 2 is shifted by 4 and x = 3 by 0,
                // and both land in byte 1; at 8 bits the shift is always 0.
                const int perByte = 8 / bpp, shift = (perByte - 1 - x % perByte) * bpp;
                row[x / perByte] |= static_cast<uint8_t>(v << shift);
            } else if (bpp == 24) {
                if (!transparent) {
                    // Bytes go blue, green, red; a transparent pixel keeps the zeros from the
                    // start, which is black.
                    row[x * 3] = p.b, row[x * 3 + 1] = p.g, row[x * 3 + 2] = p.r;
                }
            } else {
                row[x * 4] = p.b, row[x * 4 + 1] = p.g, row[x * 4 + 2] = p.r, row[x * 4 + 3] = p.a;
            }
        }
    }
    std::vector<uint8_t> image;
    // Size of the BITMAPINFOHEADER, whose fields follow in their fixed order.
    Put32(image, 40);
    Put32(image, static_cast<uint32_t>(w));
    // The height counts the colour rows and the mask rows together, so a 16 pixel icon says 32
    // here and 16 in the directory entry.
    Put32(image, static_cast<uint32_t>(h * 2));
    Put16(image, 1);
    Put16(image, static_cast<uint32_t>(bpp));
    Put32(image, 0); // BI_RGB
    Put32(image, static_cast<uint32_t>(xorBits.size() + andBits.size()));
    Put32(image, 0);
    Put32(image, 0);
    const std::size_t colours = indexed ? std::size_t{1} << bpp : 0;
    Put32(image, static_cast<uint32_t>(colours));
    Put32(image, 0);
    if (indexed) {
        // The header announces the full table, so unused entries are written as zeros. For
        // DEFAULT_ICON that makes 1024 bytes although it uses five colours.
        palette.resize(colours);
        for (Rgba p : palette) {
            image.insert(image.end(), {p.b, p.g, p.r, 0});
        }
    }
    image.insert(image.end(), xorBits.begin(), xorBits.end());
    image.insert(image.end(), andBits.begin(), andBits.end());

    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1); // an icon
    Put16(file, 1); // one image
    // One byte holds the side, so 256 is the largest possible; it wraps to 0, which the format
    // reads as 256.
    file.push_back(static_cast<uint8_t>(w));
    file.push_back(static_cast<uint8_t>(h));
    file.push_back(static_cast<uint8_t>(colours < 256 ? colours : 0)); // 0: 256 colours or more
    file.push_back(0);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(bpp));
    Put32(file, static_cast<uint32_t>(image.size()));
    // The image starts after the 6-byte header and the single 16-byte entry, at 22. For
    // DEFAULT_ICON, 40 bytes of header, 1024 of palette, 132 of colour and 44 of mask make an
    // image of 1240 bytes and a file of 1262.
    Put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

std::vector<uint8_t> Encoded(const Canvas& c, ImageFormat format) {
    pixmora::cPixImageEx image;
    // JPEG can't carry alpha, so its pixels are made opaque; PNG keeps the canvas's alpha.
    ToImage(c, image, format != ImageFormat::Jpeg);
    pixmora::ByteArray bytes;
    bool ok = format == ImageFormat::Png ? image.SaveToStream_PNG(bytes) : image.SaveToStream_JPG(bytes, 92);
    if (!ok) {
        throw std::runtime_error("encoding failed");
    }
    // Sets the vector to exactly ByteSize() bytes, because Write puts out the whole vector.
    bytes.data.resize(bytes.ByteSize());
    return bytes.data;
}

#include "gridlib/services/resources/PadImages.inc"
#include "gridlib/services/resources/CursorImages.inc"

} // namespace

// Returns 2 for a wrong number of arguments, 1 when a drawing or a file fails and 0 on success.
// Files are written one after another, so those finished before a failure remain on disk.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <resources folder> [<pad resources folder>]\n", argv[0]);
        return 2;
    }
    std::filesystem::path root = argv[1];
    try {
        for (const NamedImage& image : tavorin::mdlFileTypeIcon::NamedImages()) {
            Canvas c = Draw(image.resource);
            // Checked before encoding, so a drawing that disagrees with the table never reaches a
            // file.
            if (c.W() != image.width || c.H() != image.height) {
                throw std::runtime_error("wrong size for " + base::Utf16ToUtf8(image.resource));
            }
            std::string name = base::Utf16ToUtf8(image.resource);
            switch (image.format) {
            case ImageFormat::Icon:
                Write(root / "CUSTOM" / (name + ".ico"), IconFile(c, image.bitDepth));
                break;
            case ImageFormat::Jpeg:
                Write(root / "CUSTOM" / (name + ".jpg"), Encoded(c, image.format));
                break;
            case ImageFormat::Png:
                Write(root / "CUSTOM" / (name + ".png"), Encoded(c, image.format));
                break;
            }
        }
        Write(root / "ICON" / "DEFAULT_ICON.ico", IconFile(DefaultIcon(), 8));
        for (std::u16string_view name : tavorin::mdlFileTypeIcon::FileTypeIconNames()) {
            // The page shapes have blended edges, so these icons use 32 bits to keep partial
            // alpha; at 24 bits each edge pixel would become fully opaque or fully clear.
            Write(root / "ICON" / (base::Utf16ToUtf8(name) + ".ico"), IconFile(FileIcon(name), 32));
        }
        WriteCursors(root);
        if (argc == 3) {
            WritePadImages(argv[2]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
