/*
 * Splits text into lines and answers where a position sits on its line and which position lies
 * nearest to an x. Build measures once, choosing the wrap points and recording each line with the
 * x and advance of its units; the queries then read those tables. The text is held as a view, so
 * the caller's buffer must outlive the queries made after Build. Before Build there are no lines,
 * and the queries answer 0 or false.
 */
#include "platform/controls/EditLayout.h"

#include <algorithm>
#include <cstdlib>

#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x3000;
}
} // namespace

bool IsWideChar(char16_t c) {
    // Surrogates lie above 0x2E80 and so count as wide, which lets a line break beside a character
    // stored as a pair.
    return c >= 0x2E80 && c != 0xFEFF && !(c >= 0xFF61 && c <= 0xFF9F);
}

int TabStops::Next(int x) const {
    for (int s : at) {
        if (s > x) {
            return s;
        }
    }
    if (every <= 0) {
        return x;
    }
    // Multiples of every count from the left edge, not from the last listed stop: with every 32, x
    // 40 gives 64 and x 64 gives 96.
    return (std::max(0, x) / every + 1) * every;
}

int EditLayout::AdvanceAt(std::size_t i, int x, const std::vector<int>& given, const TabStops& tabs) const {
    if (text_[i] == u'\t' && tabs.On()) {
        return tabs.Next(x) - x;
    }
    return i < given.size() ? given[i] : 0;
}

void EditLayout::Build(std::u16string_view text, const std::vector<int>& given, bool multiLine, int wrapWidth,
                       const TabStops& tabs) {
    text_ = text;
    advances_.assign(text.size(), 0);
    x_.assign(text.size(), 0);
    lines_.clear();
    // Lays the units [s, e) out as one line.
    auto lay = [&](std::size_t s, std::size_t e, std::size_t next) {
        int x = 0;
        for (std::size_t i = s; i < e; ++i) {
            x_[i] = x;
            // Measured again on the final line, since a Tab's advance depends on the x it starts
            // at.
            advances_[i] = AdvanceAt(i, x, given, tabs);
            x += advances_[i];
        }
        lines_.push_back({s, e, next, x});
    };
    if (!multiLine) {
        lay(0, text.size(), text.size());
        return;
    }
    std::size_t ps = 0;
    for (;;) {
        // One paragraph: [ps, pe), then the break of `brk` units.
        std::size_t pe = ps;
        while (pe < text.size() && text[pe] != u'\r' && text[pe] != u'\n') {
            ++pe;
        }
        std::size_t brk = 0;
        if (pe < text.size()) {
            brk = (text[pe] == u'\r' && pe + 1 < text.size() && text[pe + 1] == u'\n') ? 2 : 1;
        }
        std::size_t i = ps;
        for (;;) {
            std::size_t lineStart = i;
            std::size_t cut = std::u16string_view::npos;
            if (wrapWidth > 0) {
                std::size_t best = std::u16string_view::npos;
                int x = 0;
                for (std::size_t j = lineStart; j < pe;) {
                    std::size_t jn = base::NextCodePoint(text.substr(0, pe), j);
                    int xn = x;
                    for (std::size_t k = j; k < jn; ++k) {
                        xn += AdvanceAt(k, xn, given, tabs);
                    }
                    if (j > lineStart && ((IsBlank(text[j - 1]) && !IsBlank(text[j])) ||
                                          IsWideChar(text[j]) || IsWideChar(text[j - 1]))) {
                        best = j;
                    }
                    // Blanks may pass the width without causing a cut, and a line keeps its first
                    // character however wide, so the loop moves on. With width 50 and units of 10,
                    // "abc defg" overflows at e and is cut before d; "abcdefg" has no break point
                    // and is cut before f.
                    if (j > lineStart && !IsBlank(text[j]) && xn > wrapWidth) {
                        cut = (best != std::u16string_view::npos) ? best : j;
                        break;
                    }
                    j = jn;
                    x = xn;
                }
            }
            if (cut == std::u16string_view::npos) {
                lay(lineStart, pe, pe + brk);
                break;
            }
            lay(lineStart, cut, cut);
            i = cut;
        }
        // Text that ends in a break comes round once more and gets an empty last line; empty text
        // gets one empty line.
        if (brk == 0) {
            break;
        }
        ps = pe + brk;
    }
}

int EditLayout::LineOf(std::size_t index) const {
    if (lines_.empty()) {
        return 0;
    }
    // Finds the first line starting after index and steps back one: with starts 0 and 4, index 4
    // falls on the second line.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), index,
                               [](std::size_t v, const Line& l) { return v < l.start; });
    int line = static_cast<int>(it - lines_.begin()) - 1;
    return std::max(0, line);
}

int EditLayout::X(std::size_t index) const {
    return X(LineOf(index), index);
}

int EditLayout::X(int line, std::size_t index) const {
    if (line < 0 || line >= LineCount()) {
        return 0;
    }
    const Line& l = lines_[static_cast<std::size_t>(line)];
    std::size_t i = std::clamp(index, l.start, l.end);
    // The end is answered from the width because x_ there belongs to the next line or a line
    // break, or lies past the array.
    return i == l.end ? l.width : x_[i];
}

int EditLayout::Width(int line) const {
    if (line < 0 || line >= LineCount()) {
        return 0;
    }
    return lines_[static_cast<std::size_t>(line)].width;
}

int EditLayout::MaxWidth() const {
    int w = 0;
    for (int i = 0; i < LineCount(); ++i) {
        w = std::max(w, Width(i));
    }
    return w;
}

bool EditLayout::Wrapped(int line) const {
    if (line < 0 || line >= LineCount()) {
        return false;
    }
    const Line& l = lines_[static_cast<std::size_t>(line)];
    // A line break makes next larger than end, and the last line ends at the text's size, so only
    // a wrap passes both tests.
    return l.end == l.next && l.end < text_.size();
}

std::size_t EditLayout::IndexAt(int line, int x) const {
    if (lines_.empty()) {
        return 0;
    }
    line = std::clamp(line, 0, LineCount() - 1);
    const Line& l = lines_[static_cast<std::size_t>(line)];
    std::size_t last = l.end;
    // A wrap point shows at the next line's start; the farthest a click on a
    // wrapped line reaches is before its last character.
    if (Wrapped(line) && last > l.start) {
        last = base::PrevCodePoint(text_, last);
    }
    std::size_t best = l.start;
    int bestDistance = std::abs(x);
    for (std::size_t i = l.start; i < last;) {
        i = base::NextCodePoint(text_.substr(0, last), i);
        int d = std::abs(x - X(line, i));
        // A tie keeps the earlier position: for a first unit 10 wide, x 5 stays before it and x 6
        // goes after it.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace controls::detail
