// The lines of an edit's text and the x of every position in them.
//
// A layout is built from the text and the advance of each UTF-16 unit as it is
// shown (the font's advances, or the password character's). A single-line
// layout is one line. A multi-line layout breaks at CR LF, lone CR and lone LF,
// and, when wrapping, also where a line would run past the width: after a run
// of blanks (which hang at the line's end), before and after a wide (CJK)
// character, and inside a word only when the word alone is wider than the line.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace controls::detail {

class EditLayout {
public:
    struct Line {
        std::size_t start = 0;
        std::size_t end = 0;  // the line break's first unit, or the wrap point
        std::size_t next = 0; // the next line's start
    };

    // wrapWidth <= 0: no wrapping.
    void Build(std::u16string_view text, const std::vector<int>& advances, bool multiLine, int wrapWidth);

    const std::vector<Line>& Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // The line that shows a caret at `index` (a wrap point belongs to the line it starts).
    int LineOf(std::size_t index) const;
    // The x of `index` from the start of its line.
    int X(std::size_t index) const;
    int Width(int line) const;
    int MaxWidth() const;
    // The position in `line` nearest to x (measured from the line's start).
    std::size_t IndexAt(int line, int x) const;
    // Whether the line ends where the text wrapped (not at a line break or the end).
    bool Wrapped(int line) const;

private:
    std::u16string_view text_;
    std::vector<int> prefix_; // prefix_[i]: width of units 0..i-1
    std::vector<Line> lines_;
};

// True for characters an edit may break a line before or after.
bool IsWideChar(char16_t c);

} // namespace controls::detail
