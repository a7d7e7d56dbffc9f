// The lines of an edit's text and the x of every position in them.
//
// A layout is built from the text and the advance of each UTF-16 unit as it is
// shown (the font's advances, or the password character's). A single-line
// layout is one line. A multi-line layout breaks at CR LF, lone CR and lone LF,
// and, when wrapping, also where a line would run past the width: after a run
// of blanks (which hang at the line's end), before and after a wide (CJK)
// character, and inside a word only when the word alone is wider than the line.
//
// With tab stops given, a Tab reaches from where it starts to the next stop,
// measured from the left edge of its line (after a wrap, of the line it wraps
// to); the advance given for it counts for nothing then.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace controls::detail {

// Where Tabs end, in pixels from a line's left edge: the stops `at`
// (ascending), then every `every` pixels. `every` <= 0: Tabs keep the advance
// they were given.
struct TabStops {
    std::vector<int> at;
    int every = 0;

    bool On() const { return every > 0; }
    // The first stop right of x.
    int Next(int x) const;
};

class EditLayout {
public:
    struct Line {
        std::size_t start = 0;
        std::size_t end = 0;  // the line break's first unit, or the wrap point
        std::size_t next = 0; // the next line's start
        int width = 0;        // of the units start..end-1
    };

    // wrapWidth <= 0: no wrapping.
    void Build(std::u16string_view text, const std::vector<int>& advances, bool multiLine, int wrapWidth,
               const TabStops& tabs = {});

    const std::vector<Line>& Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // The line that shows a caret at `index` (a wrap point belongs to the line it starts).
    int LineOf(std::size_t index) const;
    // The x of `index` from the start of its line.
    int X(std::size_t index) const;
    // The x of `index` from the start of `line`, `index` held to the line's
    // units (a wrap point is the end of the line it ends).
    int X(int line, std::size_t index) const;
    // The advance of every unit as laid out (Tabs expanded); units of line breaks have none.
    const std::vector<int>& Advances() const { return advances_; }
    int Width(int line) const;
    int MaxWidth() const;
    // The position in `line` nearest to x (measured from the line's start).
    std::size_t IndexAt(int line, int x) const;
    // Whether the line ends where the text wrapped (not at a line break or the end).
    bool Wrapped(int line) const;

private:
    // The advance of unit i starting at x.
    int AdvanceAt(std::size_t i, int x, const std::vector<int>& given, const TabStops& tabs) const;

    std::u16string_view text_;
    std::vector<int> advances_;
    std::vector<int> x_; // x_[i]: the x of unit i from the start of its line
    std::vector<Line> lines_;
};

// True for characters an edit may break a line before or after.
bool IsWideChar(char16_t c);

} // namespace controls::detail
