// The "Edit" class: single-line and multi-line text editing with caret,
// selection, clipboard, undo, limit, password display and scrolling.
#include <algorithm>
#include <optional>

#include "platform/controls/EditLayout.h"
#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {

constexpr std::string_view kSlot = "controls.edit";
constexpr int kMargin = 1; // blank pixels left and right of the text
constexpr char16_t kDefaultPasswordChar = u'*';
constexpr int kDefaultTabStop = 32; // dialog units, a quarter of the average character width each
// Tabs() takes the smaller of a stop and this value before multiplying by the character width,
// which keeps a huge stop from overflowing an int.
constexpr int kMaxTabStop = 0x7FFF; // farther stops are taken as this one

// What a replacement came from. Backspace, Enter and Tab count as typing along with plain
// characters; Delete, Cut, Clear, Paste and EM_REPLACESEL are Other.
enum class Change { Typing, Other };

// Sorts a character into blank (0), word (1) or punctuation (2) for word moves and double-clicks.
// The ideographic space 0x3000 has to be caught in the first test, as the second takes everything
// from 0x80 up as a word character. That range also covers both halves of a surrogate pair, so a
// pair never falls into two classes.
int CharClass(char16_t c) {
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000) {
        return 0;
    }
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
        c >= 0x80) {
        return 1;
    }
    return 2;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The class of the character at `i`: a decimal point or a thousands
// separator between digits belongs to the number ("1,212.50" is one word).
int CharClassAt(std::u16string_view text, std::size_t i) {
    char16_t c = text[i];
    // The bounds tests come first because both neighbours are read. In "5." the point has no digit
    // after it, so it stays punctuation.
    if ((c == u'.' || c == u',') && i > 0 && i + 1 < text.size() && IsDigit(text[i - 1]) &&
        IsDigit(text[i + 1])) {
        return 1;
    }
    return CharClass(c);
}

// The state and behaviour of one edit window. Handle() receives the messages; keys, characters and
// clipboard commands end in MoveCaret() for movement or Replace() for changes. Each change to
// `text`, the style, the font or the size must be followed by Relayout() before a position is
// turned into a line or a pixel, because PointOf(), IndexAtPoint() and EnsureCaretVisible() read
// `layout`, not the text. The usual order is Relayout(), EnsureCaretVisible(), PlaceCaret(),
// Redraw().
class Edit {
public:
    explicit Edit(HWND h) : hwnd(h) {}

    LRESULT Handle(UINT msg, WPARAM w, LPARAM l);

private:
    // --- state
    HWND hwnd;
    DWORD style = 0;
    std::u16string text;
    // The selection runs between `anchor`, the fixed end, and `caret`, the moving end. Either may
    // be the smaller, so code that needs a range uses SelMin() and SelMax(). Equal values mean
    // nothing is selected. Both are UTF-16 indices into `text`.
    std::size_t anchor = 0;
    std::size_t caret = 0;
    // Counted in UTF-16 units. FitInsert() applies it to insertions; SetText() and Undo() do not
    // look at it.
    UINT limit = kEditNoLimit;
    char16_t passwordChar = 0;
    HFONT font;
    FontMetrics metrics;
    EditLayout layout;
    std::vector<int> advances;
    // The tab stops set by EM_SETTABSTOPS, in dialog units: none, the default
    // spacing; one, a spacing; more, the stops themselves.
    std::vector<int> tabStops;
    // Pixels by which the lines are shifted left. It goes back to 0 in EnsureCaretVisible() when
    // the style has no horizontal scrolling.
    int scrollX = 0;
    int firstLine = 0;
    // The x that Up, Down and the page keys aim for, measured from the left of the text without
    // scrolling; -1 means none. Starting at x 80 and crossing a line only 30 wide, the caret stops
    // at that line's end but returns to 80 on the next long one.
    int desiredX = -1;
    struct Snapshot {
        std::u16string text;
        std::size_t anchor = 0;
        std::size_t caret = 0;
    };
    // One level only: Undo() swaps this with the current state, so a second undo brings the change
    // back.
    std::optional<Snapshot> undo;
    bool typingRun = false;
    // The first half of a surrogate pair, held by Char() until the second arrives; 0 when none is
    // waiting.
    char16_t pendingHigh = 0;
    bool focused = false;
    // True while a mouse drag that began in the text extends the selection.
    bool selecting = false;
    ScrollBarPart vbar{ScrollBarPart::Kind::Vertical};
    ScrollBarPart hbar{ScrollBarPart::Kind::Horizontal};

    // --- properties of the style
    bool Multi() const { return (style & ES_MULTILINE) != 0; }
    // A multi-line edit is never masked, even if a password character has been set.
    bool Password() const { return !Multi() && passwordChar != 0; }
    bool ReadOnly() const { return (style & ES_READONLY) != 0; }
    // For a multi-line edit this is the exact opposite of ScrollsH(): a line either wraps at the
    // box or runs on and scrolls.
    bool Wraps() const { return Multi() && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL); }
    bool ScrollsH() const { return (style & ES_AUTOHSCROLL) != 0 || (Multi() && (style & WS_HSCROLL)); }
    bool ScrollsV() const { return Multi() && ((style & ES_AUTOVSCROLL) || (style & WS_VSCROLL)); }
    std::size_t SelMin() const { return std::min(anchor, caret); }
    std::size_t SelMax() const { return std::max(anchor, caret); }

    // --- geometry
    RECT Area() const;     // the client less the bars
    RECT TextRect() const; // the area less the margins
    // At least 1, since VisibleLines() and IndexAtPoint() divide by it.
    int LineHeight() const { return std::max(1, metrics.height); }
    int VisibleLines() const { return std::max(1, TextRect().Height() / LineHeight()); }
    int AlignOffset(int line) const;
    POINT PointOf(std::size_t index) const;
    std::size_t IndexAtPoint(POINT p) const;

    // --- upkeep
    void MeasureFont();
    std::vector<int> AdvancesOf(std::u16string_view s) const;
    TabStops Tabs() const;
    void LayOut(EditLayout& into, std::u16string_view s, const std::vector<int>& adv) const;
    void Relayout();
    void EnsureCaretVisible();
    void UpdateBars();
    void PlaceCaret();
    void Redraw() { InvalidateRect(hwnd, nullptr, FALSE); }
    void Paint();

    // --- positions
    std::size_t Sanitize(std::size_t pos) const;
    std::size_t PrevPos(std::size_t pos) const;
    std::size_t NextPos(std::size_t pos) const;
    std::size_t WordLeft(std::size_t pos) const;
    std::size_t WordRight(std::size_t pos) const;
    void MoveCaret(std::size_t pos, bool extend, bool keepDesiredX = false);
    void SelectWordAt(std::size_t pos);
    void SelectAll();

    // --- changes
    bool Replace(std::u16string insert, Change kind, bool checkLimit);
    std::u16string FitInsert(std::u16string insert) const;
    void Notify2();
    void SetText(std::u16string_view s);
    void Copy();
    void Paste();
    void Cut();
    void Clear();
    void Undo();
    void KeyDown(int vk);
    void Char(char16_t c);
};

// --- geometry ---------------------------------------------------------------------------------

RECT Edit::Area() const {
    RECT c;
    GetClientRect(hwnd, &c);
    return c;
}

// Takes off the bars, then the margins. A single line in a box 24 high with a line height of 16
// moves down by 4. The final checks turn a box too small for its bars and margins into an empty
// rectangle rather than one with negative sizes.
RECT Edit::TextRect() const {
    RECT r = Area();
    if (Multi() && (style & WS_VSCROLL)) {
        r.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (Multi() && (style & WS_HSCROLL)) {
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
    r.left += kMargin;
    r.right -= kMargin;
    if (!Multi() && r.Height() > LineHeight()) {
        // A single line sits in the middle of a taller box.
        r.top += (r.Height() - LineHeight()) / 2;
        r.bottom = r.top + LineHeight();
    }
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

int Edit::AlignOffset(int line) const {
    DWORD align = style & (ES_CENTER | ES_RIGHT);
    if (align == ES_LEFT) {
        return 0;
    }
    int free = TextRect().Width() - layout.Width(line) - 1;
    if (free <= 0) {
        return 0;
    }
    return (align & ES_CENTER) ? free / 2 : free;
}

// Client coordinates of a character's top left corner. The point can lie outside the box when the
// character is scrolled out of view. IndexAtPoint() is the reverse and must apply the same
// offsets.
POINT Edit::PointOf(std::size_t index) const {
    RECT t = TextRect();
    int line = layout.LineOf(index);
    return {t.left + AlignOffset(line) + layout.X(index) - scrollX,
            t.top + (line - firstLine) * LineHeight()};
}

std::size_t Edit::IndexAtPoint(POINT p) const {
    RECT t = TextRect();
    int dy = p.y - t.top;
    // Integer division rounds toward zero, which would count points just above the text as row 0.
    // This form rounds down: with a line height of 16, dy -1 to -16 gives row -1 and -17 gives -2.
    // A drag above the box thus reaches earlier lines and MoveCaret() scrolls to them.
    int row = dy < 0 ? -1 - (-dy - 1) / LineHeight() : dy / LineHeight();
    int line = std::clamp(firstLine + row, 0, std::max(0, layout.LineCount() - 1));
    return layout.IndexAt(line, p.x - t.left - AlignOffset(line) + scrollX);
}

// --- upkeep ------------------------------------------------------------------------------------

void Edit::MeasureFont() {
    metrics = MetricsOf(font ? font : DefaultFont());
}

// Returns one width per UTF-16 unit, in step with the indices of `s`. For a password each code
// point is as wide as the mask character, with the low half of a pair taking 0, which matches the
// single mask Paint() draws for it.
std::vector<int> Edit::AdvancesOf(std::u16string_view s) const {
    HFONT f = font ? font : DefaultFont();
    std::vector<int> adv(s.size(), 0);
    if (Password()) {
        int w = TextWidth(f, std::u16string_view(&passwordChar, 1));
        for (std::size_t i = 0; i < s.size(); ++i) {
            bool low = i > 0 && base::IsLowSurrogate(s[i]) && base::IsHighSurrogate(s[i - 1]);
            adv[i] = low ? 0 : w;
        }
        return adv;
    }
    // The extents are running totals with one more entry than `s` has units: 0, 7, 12 gives widths
    // of 7 and 5.
    std::vector<int> x = Extents(f, s);
    for (std::size_t i = 0; i < s.size(); ++i) {
        adv[i] = x[i + 1] - x[i];
    }
    return adv;
}

// A multi-line edit expands Tabs to its stops; a single line shows them as the font does.
TabStops Edit::Tabs() const {
    TabStops t;
    if (!Multi()) {
        return t;
    }
    int average = std::max(1, metrics.averageWidth);
    // Dialog units to pixels, rounded to nearest: with an average width of 7, 10 units are (70 +
    // 2) / 4 = 18. The minimum of 1 keeps a stop from having no width at all.
    auto pixels = [&](int dialogUnits) {
        return std::max(1, (std::min(dialogUnits, kMaxTabStop) * average + 2) / 4);
    };
    t.every = pixels(tabStops.size() == 1 ? tabStops[0] : kDefaultTabStop);
    if (tabStops.size() > 1) {
        for (int stop : tabStops) {
            t.at.push_back(pixels(stop));
        }
    }
    return t;
}

// Fills any layout, not just the member, so FitInsert() can try out a text without touching what
// is on screen. A wrap width of 0 stands for no wrapping.
void Edit::LayOut(EditLayout& into, std::u16string_view s, const std::vector<int>& adv) const {
    into.Build(s, adv, Multi(), Wraps() ? TextRect().Width() : 0, Tabs());
}

// Rebuilds the widths and lines from `text`. It leaves the caret and scroll positions alone, so
// callers go on to EnsureCaretVisible() or MoveCaret() to bring those back into range.
void Edit::Relayout() {
    advances = AdvancesOf(text);
    LayOut(layout, text, advances);
}

void Edit::UpdateBars() {
    RECT a = Area();
    if (Multi() && (style & WS_VSCROLL)) {
        // With both bars present each one stops short of the corner where they would overlap.
        int bottom = (style & WS_HSCROLL) ? a.bottom - GetSystemMetrics(SM_CYHSCROLL) : a.bottom;
        vbar.SetRect({a.right - GetSystemMetrics(SM_CXVSCROLL), a.top, a.right, bottom});
        vbar.SetRange(layout.LineCount(), VisibleLines());
        vbar.SetPos(firstLine);
    } else {
        vbar.SetRect({});
    }
    if (Multi() && (style & WS_HSCROLL)) {
        int right = (style & WS_VSCROLL) ? a.right - GetSystemMetrics(SM_CXVSCROLL) : a.right;
        hbar.SetRect({a.left, a.bottom - GetSystemMetrics(SM_CYHSCROLL), right, a.bottom});
        // The extra pixel is the caret's place after the longest line; EnsureCaretVisible() limits
        // `scrollX` by the same sum.
        hbar.SetRange(layout.MaxWidth() + 1, std::max(1, TextRect().Width()));
        hbar.SetPos(scrollX);
    } else {
        hbar.SetRect({});
    }
}

// Scrolls by the least amount that shows the caret, then updates the bars. It needs a current
// layout, and runs even when the caret has not moved, since a new size or text can leave the
// scroll positions out of range.
void Edit::EnsureCaretVisible() {
    RECT t = TextRect();
    int width = std::max(1, t.Width());
    if (ScrollsH()) {
        int line = layout.LineOf(caret);
        int cx = AlignOffset(line) + layout.X(caret);
        if (cx < scrollX) {
            scrollX = cx;
        } else if (cx >= scrollX + width) {
            // Puts the caret on the last visible pixel column: with a width of 100 and the caret
            // at 130, `scrollX` becomes 31.
            scrollX = cx - width + 1;
        }
        scrollX = std::clamp(scrollX, 0, std::max(0, layout.MaxWidth() + 1 - width));
    } else {
        scrollX = 0;
    }
    if (Multi()) {
        int vis = VisibleLines();
        int line = layout.LineOf(caret);
        if (line < firstLine) {
            firstLine = line;
        } else if (line >= firstLine + vis) {
            firstLine = line - vis + 1;
        }
        // Stops the view from running past the text: with 20 lines and 5 visible the first line is
        // at most 15. If all the lines fit, it is 0.
        firstLine = std::clamp(firstLine, 0, std::max(0, layout.LineCount() - vis));
    } else {
        firstLine = 0;
    }
    UpdateBars();
}

void Edit::PlaceCaret() {
    // The system caret exists only between WM_SETFOCUS and WM_KILLFOCUS, so without the focus
    // there is nothing to move.
    if (!focused) {
        return;
    }
    POINT p = PointOf(caret);
    SetCaretPos(p.x, p.y);
}

void Edit::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) {
        return;
    }
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    bool quiet = ReadOnly() || !enabled;
    // A read-only or disabled edit asks for its colours as a static control does, so it takes on
    // the dialog's look.
    HBRUSH back =
        AskColors(hwnd, dc, quiet ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                  enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT, quiet ? COLOR_BTNFACE : COLOR_WINDOW);
    // Read after AskColors(), because the parent may set its own text colour on the DC while
    // answering. It is kept since drawing a selection changes the DC's colour, and each line has
    // to start with this one again.
    COLORREF ink = GetTextColor(dc);
    RECT a = Area();
    FillRect(dc, &a, back);
    HGDIOBJ oldFont = SelectObject(dc, font ? HGDIOBJ(font) : HGDIOBJ(DefaultFont()));
    SetBkMode(dc, TRANSPARENT);
    RECT t = TextRect();
    int lh = LineHeight();
    bool showSel = (focused || (style & ES_NOHIDESEL)) && SelMin() != SelMax();
    // VisibleLines() counts whole lines only; one more is drawn for the line partly showing at the
    // bottom. The band below clips it.
    int last = std::min(layout.LineCount(), firstLine + VisibleLines() + 1);
    for (int k = firstLine; k < last; ++k) {
        const EditLayout::Line& line = layout.Lines()[static_cast<std::size_t>(k)];
        int y = t.top + (k - firstLine) * lh;
        int x0 = t.left + AlignOffset(k) - scrollX;
        RECT band = RECT{t.left, y, t.right, y + lh}.Intersect(t);
        if (band.IsEmpty()) {
            continue;
        }
        std::u16string shown;
        // The text goes at the layout's advances, so Tabs take the room the caret gives them.
        const INT* dx = nullptr;
        if (Password()) {
            // Steps by code point, so a surrogate pair shows as one mask character, as
            // AdvancesOf() measured it.
            for (std::size_t i = line.start; i < line.end; i = base::NextCodePoint(text, i)) {
                shown.push_back(passwordChar);
            }
        } else {
            shown = text.substr(line.start, line.end - line.start);
            dx = layout.Advances().data() + line.start;
        }
        SetTextColor(dc, ink);
        ExtTextOutW(dc, x0, y, ETO_CLIPPED, &band, shown.c_str(), static_cast<UINT>(shown.size()), dx);
        std::size_t s0 = std::max(SelMin(), line.start);
        std::size_t s1 = std::min(SelMax(), line.end);
        if (showSel && s0 < s1) {
            // The whole line is drawn a second time from the same origin, clipped to the
            // selection. Drawing just the selected part could place its glyphs differently from
            // the first pass.
            RECT sel = RECT{x0 + layout.X(k, s0), y, x0 + layout.X(k, s1), y + lh}.Intersect(band);
            if (!sel.IsEmpty()) {
                SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                ExtTextOutW(dc, x0, y, ETO_OPAQUE | ETO_CLIPPED, &sel, shown.c_str(),
                            static_cast<UINT>(shown.size()), dx);
            }
        }
    }
    SelectObject(dc, oldFont);
    vbar.Paint(dc);
    hbar.Paint(dc);
    EndPaint(hwnd, &ps);
}

// --- positions --------------------------------------------------------------------------------

std::size_t Edit::Sanitize(std::size_t pos) const {
    pos = base::CodePointStart(text, std::min(pos, text.size()));
    if (pos > 0 && pos < text.size() && text[pos - 1] == u'\r' && text[pos] == u'\n') {
        --pos;
    }
    return pos;
}

// One step back, taking a CR LF pair as a single step: in "a\r\nb" from 3 to 1. NextPos() does the
// same going forward, from 1 to 3.
std::size_t Edit::PrevPos(std::size_t pos) const {
    if (pos >= 2 && text[pos - 1] == u'\n' && text[pos - 2] == u'\r') {
        return pos - 2;
    }
    return base::PrevCodePoint(text, pos);
}

std::size_t Edit::NextPos(std::size_t pos) const {
    if (pos + 1 < text.size() && text[pos] == u'\r' && text[pos + 1] == u'\n') {
        return pos + 2;
    }
    return base::NextCodePoint(text, pos);
}

// Skips blanks to the left, then the run of one class before them. In "foo  bar" 8 goes to 5, and
// 5 goes to 0. Line breaks count as blanks, so the move crosses lines.
std::size_t Edit::WordLeft(std::size_t pos) const {
    while (pos > 0 && CharClassAt(text, pos - 1) == 0) {
        pos = PrevPos(pos);
    }
    if (pos == 0) {
        return 0;
    }
    int cls = CharClassAt(text, pos - 1);
    while (pos > 0 && CharClassAt(text, pos - 1) == cls) {
        pos = base::PrevCodePoint(text, pos);
    }
    return pos;
}

// Skips the rest of the current run, then the blanks after it, to land on the start of the next
// word: in "foo  bar" from 0 to 5. Punctuation is a run of its own, so in "a = b" the stops are 2
// and 4.
std::size_t Edit::WordRight(std::size_t pos) const {
    if (pos < text.size()) {
        int cls = CharClassAt(text, pos);
        if (cls != 0) {
            while (pos < text.size() && CharClassAt(text, pos) == cls) {
                pos = base::NextCodePoint(text, pos);
            }
        }
    }
    while (pos < text.size() && CharClassAt(text, pos) == 0) {
        pos = NextPos(pos);
    }
    return pos;
}

// Brings the caret to `pos`, and the anchor too unless `extend` is set. The layout must already
// match the text. Only vertical moves pass `keepDesiredX`; others forget the remembered column, so
// the next Up or Down starts from the new place.
void Edit::MoveCaret(std::size_t pos, bool extend, bool keepDesiredX) {
    caret = Sanitize(pos);
    if (!extend) {
        anchor = caret;
    }
    if (!keepDesiredX) {
        desiredX = -1;
    }
    EnsureCaretVisible();
    PlaceCaret();
    Redraw();
}

void Edit::SelectWordAt(std::size_t pos) {
    if (text.empty()) {
        return;
    }
    // Past the last character there is nothing to classify, so the last character is used.
    std::size_t at = pos < text.size() ? pos : base::PrevCodePoint(text, pos);
    int cls = CharClassAt(text, at);
    std::size_t a = at, b = base::NextCodePoint(text, at);
    // CR and LF are in the same class as spaces; without the tests for them here and below, a
    // double-click on blanks at a line's end would run on into the next line.
    while (a > 0 && CharClassAt(text, a - 1) == cls && text[a - 1] != u'\n') {
        a = base::PrevCodePoint(text, a);
    }
    while (b < text.size() && CharClassAt(text, b) == cls && text[b] != u'\r') {
        b = base::NextCodePoint(text, b);
    }
    anchor = Sanitize(a);
    MoveCaret(b, true);
}

void Edit::SelectAll() {
    anchor = 0;
    typingRun = false;
    MoveCaret(text.size(), true);
}

// --- changes ----------------------------------------------------------------------------------

std::u16string Edit::FitInsert(std::u16string insert) const {
    std::size_t keep = text.size() - (SelMax() - SelMin());
    // With a limit of 10, 8 units of text and 3 selected, 5 stay and there is room for 5. Text
    // already longer than the limit gives 0 instead of wrapping below zero.
    std::size_t room = limit > keep ? limit - keep : 0;
    if (insert.size() > room) {
        insert.resize(base::CodePointStart(insert, room));
    }
    auto cutTo = [&](std::size_t n) { insert.resize(base::CodePointStart(insert, n)); };
    if (!Multi() && !ScrollsH()) {
        // Without horizontal scrolling the text must fit the box.
        std::u16string head = text.substr(0, SelMin()), tail = text.substr(SelMax());
        // Measured as one joined string, so the widths are those the text will have once the
        // insertion is in place.
        std::vector<int> a = AdvancesOf(head + insert + tail);
        int fixed = 0;
        for (std::size_t i = 0; i < head.size(); ++i) {
            fixed += a[i];
        }
        for (std::size_t i = head.size() + insert.size(); i < a.size(); ++i) {
            fixed += a[i];
        }
        // One pixel is left for the caret after the last character.
        int width = TextRect().Width() - 1;
        std::size_t n = 0;
        int used = fixed;
        while (n < insert.size()) {
            std::size_t m = base::NextCodePoint(insert, n);
            int add = 0;
            for (std::size_t i = n; i < m; ++i) {
                add += a[head.size() + i];
            }
            if (used + add > width) {
                break;
            }
            used += add;
            n = m;
        }
        cutTo(n);
    } else if (Multi() && !ScrollsV()) {
        // Without vertical scrolling the lines must fit the box.
        int vis = VisibleLines();
        auto fits = [&](std::size_t n) {
            std::u16string t = text.substr(0, SelMin()) + insert.substr(0, n) + text.substr(SelMax());
            EditLayout probe;
            LayOut(probe, t, AdvancesOf(t));
            return probe.LineCount() <= vis;
        };
        if (!fits(insert.size())) {
            // Binary search for the longest start that fits, laying out the whole text for each
            // try. Rounding `mid` up makes each step shrink the range; rounding down would loop
            // forever at lo 3, hi 4. For 5 units of which 3 fit, it tries 3, then 4, and ends at
            // 3. Length 0 is never tried: it is the answer if nothing else fits.
            std::size_t lo = 0, hi = insert.size();
            while (lo < hi) {
                std::size_t mid = (lo + hi + 1) / 2;
                if (fits(mid)) {
                    lo = mid;
                } else {
                    hi = mid - 1;
                }
            }
            cutTo(lo);
        }
    }
    return insert;
}

// The parent handles each notification before the call returns and may destroy the window in the
// first, so the handle is kept in a local and EN_CHANGE is sent only if the window still exists.
void Edit::Notify2() {
    HWND self = hwnd;
    Notify(self, EN_UPDATE);
    if (IsWindow(self)) {
        Notify(self, EN_CHANGE);
    }
}

// Puts `insert` in place of the selection; an empty one deletes it. Returns false if nothing
// changed. Deletions pass `checkLimit` as false, since they can't exceed the length limit.
// Read-only is not tested here: the user commands do that before calling.
bool Edit::Replace(std::u16string insert, Change kind, bool checkLimit) {
    bool wanted = !insert.empty();
    if (checkLimit) {
        insert = FitInsert(std::move(insert));
        // `wanted` tells text that was cut down to nothing from a plain deletion. In the first
        // case the selection must survive, so it beeps and stops before anything changes.
        if (wanted && insert.empty()) {
            MessageBeep(MB_OK);
            return false;
        }
    }
    if (insert.empty() && SelMin() == SelMax()) {
        return false;
    }
    bool continues = kind == Change::Typing && typingRun && SelMin() == SelMax();
    if (!continues) {
        // Has to be taken before the text changes. It holds the selection too, so undoing brings
        // back what was selected.
        undo = Snapshot{text, anchor, caret};
    }
    std::size_t at = SelMin();
    text.replace(at, SelMax() - at, insert);
    typingRun = kind == Change::Typing;
    Relayout();
    MoveCaret(at + insert.size(), false);
    Notify2();
    return true;
}

// Replaces everything and starts afresh: caret at the start, no scrolling, nothing to undo. It
// sends no notifications itself; WM_SETTEXT does that for a single line only.
void Edit::SetText(std::u16string_view s) {
    text.assign(s);
    anchor = caret = 0;
    scrollX = 0;
    firstLine = 0;
    undo.reset();
    typingRun = false;
    Relayout();
    EnsureCaretVisible();
    PlaceCaret();
    Redraw();
}

void Edit::Copy() {
    // A password must not reach the clipboard. Cut() has the same test, as it would otherwise
    // delete text that was not copied.
    if (Password() || SelMin() == SelMax()) {
        return;
    }
    WriteClipboardText(std::u16string_view(text).substr(SelMin(), SelMax() - SelMin()));
}

void Edit::Paste() {
    if (ReadOnly()) {
        MessageBeep(MB_OK);
        return;
    }
    std::u16string s = ReadClipboardText();
    if (!Multi()) {
        // A single line takes the clipboard's first line.
        std::size_t br = s.find_first_of(u"\r\n");
        if (br != std::u16string::npos) {
            s.resize(br);
        }
    }
    // If the clipboard is empty, or a single line's first line is, the selection stays as it is
    // rather than being deleted.
    if (!s.empty()) {
        Replace(std::move(s), Change::Other, true);
    }
}

void Edit::Cut() {
    if (Password() || ReadOnly() || SelMin() == SelMax()) {
        return;
    }
    // Must come before the replacement, which removes the selected text.
    Copy();
    Replace(u"", Change::Other, false);
}

void Edit::Clear() {
    if (ReadOnly()) {
        return;
    }
    Replace(u"", Change::Other, false);
}

// Exchanges the current state with the saved one. The text is restored and laid out first, because
// Sanitize() and MoveCaret() work on it. The old caret is copied out before `undo` is overwritten.
void Edit::Undo() {
    if (!undo || ReadOnly()) {
        return;
    }
    Snapshot now{text, anchor, caret};
    text = undo->text;
    Relayout();
    anchor = Sanitize(undo->anchor);
    std::size_t c = undo->caret;
    undo = std::move(now);
    typingRun = false;
    MoveCaret(c, true);
    Notify2();
}

void Edit::KeyDown(int vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool sel = SelMin() != SelMax();
    int line = layout.LineOf(caret);
    auto vertical = [&](int target) {
        if (desiredX < 0) {
            desiredX = AlignOffset(line) + layout.X(caret);
        }
        // Paging past either end lands on the first or last line, still at the remembered x.
        target = std::clamp(target, 0, layout.LineCount() - 1);
        int keep = desiredX;
        MoveCaret(layout.IndexAt(target, desiredX - AlignOffset(target)), shift, true);
        desiredX = keep;
    };
    switch (vk) {
    case VK_LEFT:
        // With a selection, a plain arrow only drops it and leaves the caret at that side, without
        // moving one further.
        if (!shift && sel && !ctrl) {
            MoveCaret(SelMin(), false);
        } else {
            MoveCaret(ctrl ? WordLeft(caret) : PrevPos(caret), shift);
        }
        break;
    case VK_RIGHT:
        if (!shift && sel && !ctrl) {
            MoveCaret(SelMax(), false);
        } else {
            MoveCaret(ctrl ? WordRight(caret) : NextPos(caret), shift);
        }
        break;
    case VK_UP:
        if (Multi()) {
            vertical(line - 1);
        } else {
            MoveCaret(PrevPos(caret), shift);
        }
        break;
    case VK_DOWN:
        if (Multi()) {
            vertical(line + 1);
        } else {
            MoveCaret(NextPos(caret), shift);
        }
        break;
    case VK_PRIOR:
        if (Multi()) {
            vertical(line - VisibleLines());
        }
        break;
    case VK_NEXT:
        if (Multi()) {
            vertical(line + VisibleLines());
        }
        break;
    case VK_HOME:
        MoveCaret(ctrl ? 0 : layout.Lines()[static_cast<std::size_t>(line)].start, shift);
        break;
    case VK_END: {
        const EditLayout::Line& l = layout.Lines()[static_cast<std::size_t>(line)];
        std::size_t end = l.end;
        // On a wrapped line End stops before the last character rather than at the line's end. The
        // second test keeps an empty line from stepping back past its own start.
        if (layout.Wrapped(line) && end > l.start) {
            end = base::PrevCodePoint(text, end);
        }
        MoveCaret(ctrl ? text.size() : end, shift);
        break;
    }
    case VK_DELETE:
        // Shift+Delete is the old key for Cut, as Shift+Insert is for Paste and Ctrl+Insert for
        // Copy. It is tested before read-only because Cut() checks that itself.
        if (shift) {
            Cut();
        } else if (ReadOnly()) {
            MessageBeep(MB_OK);
        } else if (sel) {
            Clear();
        } else if (caret < text.size()) {
            // Selects the next character, so Replace() has something to delete. A CR LF pair goes
            // as a whole.
            anchor = NextPos(caret);
            Replace(u"", Change::Other, false);
        }
        break;
    case VK_INSERT:
        if (shift) {
            Paste();
        } else if (ctrl) {
            Copy();
        }
        break;
    default:
        break;
    }
}

// Takes characters after keyboard translation, where Ctrl+letter arrives as a control code. The
// commands come before the read-only test so that selecting and copying still work in a read-only
// edit; the ones that change text check for themselves.
void Edit::Char(char16_t c) {
    switch (c) {
    case 0x01: // Ctrl+A
        SelectAll();
        return;
    case 0x03: // Ctrl+C
        Copy();
        return;
    case 0x16: // Ctrl+V
        Paste();
        return;
    case 0x18: // Ctrl+X
        Cut();
        return;
    case 0x1A: // Ctrl+Z
        Undo();
        return;
    default:
        break;
    }
    if (ReadOnly()) {
        MessageBeep(MB_OK);
        return;
    }
    if (c == 8) {
        if (SelMin() == SelMax()) {
            if (caret == 0) {
                return;
            }
            // Backspace deletes by selecting the previous position first; at the start of the text
            // there is none, and it does nothing.
            anchor = PrevPos(caret);
        }
        Replace(u"", Change::Typing, false);
        return;
    }
    if (c == u'\r' || c == 10) {
        if (Multi()) {
            // A break is stored as CR LF, the pair that PrevPos(), NextPos() and Sanitize() treat
            // as one.
            Replace(u"\r\n", Change::Typing, true);
        }
        return;
    }
    if (c == u'\t') {
        if (Multi()) {
            Replace(u"\t", Change::Typing, true);
        }
        return;
    }
    if (c < 0x20 || c == 0x7F) {
        return;
    }
    // A character beyond 0xFFFF comes as two messages, such as 0xD83D and then 0xDE00. Both halves
    // go in with a single Replace(), so the text never holds half a pair in between. A low half
    // with no high half waiting is ignored.
    if (base::IsHighSurrogate(c)) {
        pendingHigh = c;
        return;
    }
    std::u16string s;
    if (base::IsLowSurrogate(c)) {
        if (!pendingHigh) {
            return;
        }
        s.push_back(pendingHigh);
    }
    pendingHigh = 0;
    s.push_back(c);
    Replace(std::move(s), Change::Typing, true);
}

// --- messages ---------------------------------------------------------------------------------

LRESULT Edit::Handle(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_CREATE: {
        auto* cs = LParamAs<CREATESTRUCTW>(l);
        style = static_cast<DWORD>(cs->style);
        if (style & ES_PASSWORD) {
            passwordChar = kDefaultPasswordChar;
        }
        MeasureFont();
        text = cs->lpszName ? std::u16string(cs->lpszName) : std::u16string();
        // Scrolling by the bar moves the view and leaves the caret's index alone.
        // EnsureCaretVisible() must not be called here, as it would pull the view straight back.
        // The callbacks hold `this`, so the object has to stay at the same address.
        vbar.Scrolled = [this](int pos) {
            firstLine = pos;
            PlaceCaret();
            Redraw();
        };
        hbar.Scrolled = [this](int pos) {
            scrollX = pos;
            PlaceCaret();
            Redraw();
        };
        Relayout();
        EnsureCaretVisible();
        return 0;
    }
    case WM_STYLECHANGED:
        style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        Relayout();
        EnsureCaretVisible();
        Redraw();
        return 0;
    case WM_SIZE:
        // The wrap width comes from the box, so a new size can change every line.
        Relayout();
        EnsureCaretVisible();
        PlaceCaret();
        Redraw();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Paint() fills the whole client area itself; erasing first would only flicker.
        return 1;
    case WM_SETTEXT: {
        auto* s = LParamAs<const WCHAR>(l);
        SetText(s ? std::u16string_view(s) : std::u16string_view());
        if (!Multi()) {
            Notify2();
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = LParamAs<WCHAR>(l);
        if (!buffer || w == 0) {
            return 0;
        }
        // `w` counts the terminator: with 5 units of text and room for 4, it copies 3, adds the
        // null and returns 3.
        std::size_t n = std::min<std::size_t>(text.size(), w - 1);
        std::copy_n(text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text.size());
    case WM_SETFONT: {
        TakeFont(hwnd, font, w, l);
        MeasureFont();
        Relayout();
        EnsureCaretVisible();
        if (focused) {
            // The caret's height is fixed when it is created, so a new font needs a new one. A new
            // caret starts hidden, hence ShowCaret().
            CreateCaret(hwnd, HBITMAP{}, 1, LineHeight());
            PlaceCaret();
            ShowCaret(hwnd);
        }
        return 0;
    }
    case WM_GETFONT:
        return static_cast<LRESULT>(font.value);
    case WM_SETFOCUS:
        focused = true;
        CreateCaret(hwnd, HBITMAP{}, 1, LineHeight());
        PlaceCaret();
        ShowCaret(hwnd);
        Redraw();
        return 0;
    case WM_KILLFOCUS:
        focused = false;
        selecting = false;
        DestroyCaret();
        Redraw();
        return 0;
    case WM_ENABLE:
        Redraw();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((Multi() && (style & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN: {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        typingRun = false;
        if (!focused) {
            SetFocus(hwnd);
            if (!IsWindow(hwnd)) {
                return 0;
            }
        }
        // The bars get the click before the text, so pressing one neither moves the caret nor
        // starts a selection.
        if (vbar.ButtonDown(hwnd, p) || hbar.ButtonDown(hwnd, p)) {
            return 0;
        }
        MoveCaret(IndexAtPoint(p), (w & MK_SHIFT) != 0);
        selecting = true;
        // With the capture, a drag goes on outside the window and MoveCaret() scrolls after it.
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (vbar.Contains(p) || hbar.Contains(p)) {
            return 0;
        }
        SelectWordAt(IndexAtPoint(p));
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (vbar.MouseMove(p) || hbar.MouseMove(p)) {
            return 0;
        }
        if (selecting && (w & MK_LBUTTON)) {
            MoveCaret(IndexAtPoint(p), true);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (vbar.ButtonUp(hwnd) || hbar.ButtonUp(hwnd)) {
            return 0;
        }
        if (selecting) {
            // Cleared first, since releasing the capture sends WM_CAPTURECHANGED back to this
            // window.
            selecting = false;
            if (GetCapture() == hwnd) {
                ReleaseCapture();
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        selecting = false;
        vbar.Cancel(hwnd);
        hbar.Cancel(hwnd);
        return 0;
    case WM_TIMER:
        if (vbar.Timer(hwnd, static_cast<UINT_PTR>(w)) || hbar.Timer(hwnd, static_cast<UINT_PTR>(w))) {
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (Multi()) {
            // The wheel moves the view only, so the caret may go out of sight. A single line
            // leaves the message to the default handling.
            firstLine =
                std::clamp(firstLine + WheelRows(w), 0, std::max(0, layout.LineCount() - VisibleLines()));
            UpdateBars();
            PlaceCaret();
            Redraw();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        typingRun = false;
        KeyDown(static_cast<int>(w));
        return 0;
    case WM_CHAR:
        Char(static_cast<char16_t>(w));
        return 0;
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        Clear();
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo();
        return undo ? TRUE : FALSE;
    case EM_CANUNDO:
        return undo ? TRUE : FALSE;
    case EM_GETSEL: {
        auto s0 = static_cast<DWORD>(SelMin()), s1 = static_cast<DWORD>(SelMax());
        if (auto* p = reinterpret_cast<DWORD*>(w)) {
            *p = s0;
        }
        if (auto* p = reinterpret_cast<DWORD*>(l)) {
            *p = s1;
        }
        // The return value has 16 bits for each end: 3 to 7 gives 0x00070003. Larger positions
        // return -1, and the caller must use the pointers.
        if (s0 > 0xFFFF || s1 > 0xFFFF) {
            return -1;
        }
        return static_cast<LRESULT>(s0 | (s1 << 16));
    }
    case EM_SETSEL: {
        // Narrowed to 32 bits so that 0xFFFFFFFF passed in a 64-bit parameter still reads as -1. A
        // negative start drops the selection, and a negative end means the end of the text: 0 and
        // -1 select all. A start after the end is kept that way, with the caret at the front.
        auto start = static_cast<int32_t>(static_cast<intptr_t>(w));
        auto end = static_cast<int32_t>(l);
        if (start < 0) {
            anchor = caret;
        } else {
            std::size_t n = text.size();
            std::size_t e = end < 0 ? n : std::min<std::size_t>(static_cast<std::size_t>(end), n);
            anchor = Sanitize(std::min<std::size_t>(static_cast<std::size_t>(start), n));
            caret = Sanitize(e);
        }
        desiredX = -1;
        typingRun = false;
        EnsureCaretVisible();
        PlaceCaret();
        Redraw();
        return 0;
    }
    case EM_REPLACESEL: {
        auto* s = LParamAs<const WCHAR>(l);
        // A program may replace text even in a read-only edit, but the limit holds. A null string
        // deletes the selection.
        Replace(s ? std::u16string(s) : std::u16string(), Change::Other, true);
        return 0;
    }
    case EM_SCROLLCARET:
        EnsureCaretVisible();
        PlaceCaret();
        Redraw();
        return TRUE;
    case EM_LIMITTEXT:
        // Zero lifts the limit. Text already longer is not cut; it just takes no more.
        limit = w == 0 ? kEditNoLimit : static_cast<UINT>(std::min<WPARAM>(w, kEditNoLimit));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(limit);
    case EM_SETPASSWORDCHAR:
        passwordChar = static_cast<char16_t>(w);
        if (!Multi()) {
            style = passwordChar ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        }
        Relayout();
        EnsureCaretVisible();
        PlaceCaret();
        Redraw();
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<LRESULT>(passwordChar);
    case EM_SETTABSTOPS: {
        if (!Multi()) {
            return FALSE;
        }
        const INT* given = LParamAs<const INT>(l);
        std::size_t n = given ? static_cast<std::size_t>(w) : 0;
        // Stops that do not lie right of the one before count for nothing.
        tabStops.clear();
        for (std::size_t i = 0; i < n; ++i) {
            // Keeps the stops positive and rising: 16, 8, 32 becomes 16, 32. An empty list brings
            // back the default spacing.
            if (given[i] > (tabStops.empty() ? 0 : tabStops.back())) {
                tabStops.push_back(given[i]);
            }
        }
        Relayout();
        EnsureCaretVisible();
        PlaceCaret();
        Redraw();
        return TRUE;
    }
    case EM_GETLINECOUNT:
        return Multi() ? layout.LineCount() : 1;
    case EM_LINEFROMCHAR: {
        auto i = static_cast<intptr_t>(w);
        return Multi() ? layout.LineOf(i < 0 ? SelMin() : static_cast<std::size_t>(i)) : 0;
    }
    case EM_LINEINDEX: {
        auto line = static_cast<intptr_t>(w);
        if (line < 0) {
            line = layout.LineOf(caret);
        }
        if (line >= layout.LineCount()) {
            return -1;
        }
        return static_cast<LRESULT>(layout.Lines()[static_cast<std::size_t>(line)].start);
    }
    case EM_LINELENGTH: {
        auto i = static_cast<intptr_t>(w);
        // The parameter is a character index, not a line number. A negative one means the line
        // where the selection starts.
        const EditLayout::Line& line = layout.Lines()[static_cast<std::size_t>(layout.LineOf(
            i < 0 ? SelMin() : std::min<std::size_t>(static_cast<std::size_t>(i), text.size())))];
        return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETFIRSTVISIBLELINE:
        if (Multi()) {
            return firstLine;
        }
        // A single line has no first line to report, so it gives the index of the character at the
        // left edge.
        return static_cast<LRESULT>(layout.IndexAt(0, scrollX));
    case EM_POSFROMCHAR: {
        auto i = static_cast<std::size_t>(w);
        // The index just past the last character is allowed, as the caret can stand there.
        if (i > text.size()) {
            return -1;
        }
        POINT p = PointOf(i);
        return MAKELPARAM(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
        std::size_t i = IndexAtPoint({GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return MAKELPARAM(static_cast<int>(i), layout.LineOf(i));
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

} // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return StateProc<Edit>(kSlot, hwnd, msg, w, l);
}

} // namespace controls::detail
