/*
 * Shows a tip window with either wrapped text or a table, in a plain form or with merged cells.
 * Callers fill in the texts and tables, Create makes the hidden window, its device context and a
 * message hook, CalcWindowSize measures and lays out, and Move shows the tip. The hook then calls
 * DrawMe to paint and Delete on a mouse press. Painting relies on the row tops, column lefts and
 * table size that CalcWindowSize stored, so it must run again after texts, fonts or table sizes
 * change. Row 0 and column 0 exist in both tables, and indexes run up to and including the count.
 */
#include "gridlib/services/SuperToolTips.h"

#include <algorithm>
#include <optional>

#include "gridlib/services/PaintTools.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/base/Text.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/gdi/ThemeTraits.h"
#include "platform/user/Tips.h"

namespace tavorin {

using gdi::ThemeId;

namespace {

// DT_CALCRECT makes DrawText measure without drawing. DT_NOPREFIX, in all three sets, keeps an
// ampersand as a character instead of an underline mark.
constexpr UINT MeasureFlags = DT_CALCRECT | DT_NOPREFIX;
// Used for measuring and for drawing, so that the lines break at the same places in both.
constexpr UINT WrapFlags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
// DT_VCENTER works only together with DT_SINGLELINE. DT_PATH_ELLIPSIS shortens text that is too
// wide for its cell by replacing characters in the middle with dots.
constexpr UINT CellFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS;
// The shadow strips start this far from the tip's top and left edges.
constexpr int32_t ShadowInset = 8;

[[noreturn]] void OutOfRange() {
    throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range", u"SuperToolTips");
}

void Check(bool inside) {
    if (!inside) {
        OutOfRange();
    }
}

// The record at an index of a row or column table; error 9 outside it.
template <class Records>
auto& RecordAt(Records& records, int32_t index) {
    // The count of records is one more than the count of rows or columns, so index 0 and the last
    // row or column are both valid.
    Check(index >= 0 && static_cast<std::size_t>(index) < records.size());
    return records[static_cast<std::size_t>(index)];
}

int32_t Weight(bool bold) {
    return bold ? FW_BOLD : FW_NORMAL;
}

// 0 is left, 1 is centre and any other number is right. A negative "use the column's" value must
// be resolved by the caller, or it would come out as right.
UINT AlignmentFlags(int16_t alignment) {
    return alignment == 0 ? DT_LEFT : alignment == 1 ? DT_CENTER : DT_RIGHT;
}

// A one-pixel line from (x1, y1) towards (x2, y2), the end point left out.
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The colours of the face, border and corners, from the theme palette.
struct TipPalette {
    int32_t border, top, bottom, corner, line;
};

// The theme picks the two ends of the face gradient; equal ends give a flat face. Corner and grid
// line colours are derived from the border, whichever branch was taken.
TipPalette PaletteOf(const gdi::ThemeTraits& theme) {
    using namespace mdlThemeColor;
    TipPalette p{};
    p.border = ScaleColor(GlobalDarkColor, 198);
    if (theme.Is(ThemeId::Black)) {
        p.top = LightenColor(GlobalLightColor, 238);
        p.bottom = LightenColor(GlobalLightColor, 200);
    } else if (theme.usesPalette) {
        p.top = p.bottom = LightenColor(GlobalBackColor, 18);
    } else {
        p.top = LightenColor(GlobalLightColor, 200);
        p.bottom = ScaleColor(GlobalLightColor, 238);
    }
    // Placed after the theme choice so that the flat grey wins over each of the branches above.
    if (Office2016Style) {
        p.top = p.bottom = Office2016GrayColor;
    }
    p.corner = LightenColor(p.border, 30);
    p.line = LightenColor(p.border, 80);
    return p;
}

} // namespace

// The font of one text: the tip's font at its size (18 points in big-font
// mode) with the weight given, made for the text and deleted after it.
class SuperToolTips::TextFont {
public:
    TextFont(HDC dc, const container::StdFont& font, bool big, int32_t weight) : dc_(dc) {
        LOGFONTA lf{};
        lf.lfWeight = weight;
        mdlFunction::StdFontToLogFont(dc, font, lf);
        // Replaces only the height, so face and style still come from the tip's font. At 96 dpi,
        // 18 points are 24 pixels.
        if (big) {
            lf.lfHeight = gdi::FontHeightOfPoints(18, GetDeviceCaps(dc, LOGPIXELSY));
        }
        font_.emplace(dc_, CreateFontIndirectA(&lf));
    }
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // Width of the text on one line (its own line breaks kept); 0 when empty.
    int32_t LineWidth(const std::u16string& text) const {
        // The callers rely on the 0 here and in WrappedHeight: a missing text takes no room and
        // its spacing is left out.
        if (text.empty()) {
            return 0;
        }
        RECT r{0, 0, 0, 0};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, MeasureFlags);
        return r.right - r.left;
    }
    // Height of the text word-wrapped between left and right; 0 when empty.
    int32_t WrappedHeight(const std::u16string& text, int32_t left, int32_t right, UINT extra = 0) const {
        if (text.empty()) {
            return 0;
        }
        // The left and right edges set the wrap width; DrawText moves only the bottom down to fit
        // the lines. The text is measured from top 0, so the result holds at whatever height it is
        // drawn later.
        RECT r{left, 0, right, 0};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, MeasureFlags | WrapFlags | extra);
        return r.bottom - r.top;
    }

private:
    HDC dc_;
    std::optional<gdi::SelectedObject> font_;
};

// --- construction -------------------------------------------------------------------------

SuperToolTips::SuperToolTips()
    : maxWidth_(base::TwipsToPixels(4500, base::Axis::X)), font_(std::make_shared<container::StdFont>()),
      defaultRowHeight_(base::TwipsToPixels(270, base::Axis::Y)),
      defaultColWidth_(base::TwipsToPixels(1020, base::Axis::X)) {
    // The limits set above come from twips: at 96 dpi, with 15 twips to a pixel, they are a
    // maximum width of 300, a row height of 18 and a column width of 68 pixels.
    font_->SetName(mdlDeclare::GetUIFontName());
    font_->SetSize(9);
    // An empty table still has row 0 and column 0. From here on cells_ holds rows_ + 1 rows of
    // cols_ + 1 cells, with one record per row and per column; the setters of the counts must keep
    // these sizes in step.
    cells_.assign(1, std::vector<Cell>(1));
    rowRecords_.assign(1, RowRecord{0, defaultRowHeight_});
    colRecords_.assign(1, ColRecord{0, defaultColWidth_, 0});
    superCells_.assign(1, std::vector<SuperCell>(1));
    superRowRecords_.assign(1, RowRecord{0, defaultRowHeight_});
    superColRecords_.assign(1, ColRecord{0, defaultColWidth_, 0});
}

SuperToolTips::~SuperToolTips() {
    // The hook's handlers capture this object, so the hook has to end and the window has to go
    // while the members still exist.
    Delete();
}

void SuperToolTips::SetFont(std::shared_ptr<container::StdFont> value) {
    // A null font is ignored, which keeps font_ set at all times; the measuring and painting code
    // dereferences it without a test. The font is shared, so later changes to it by the caller
    // show at the next measuring or painting.
    if (value) {
        font_ = std::move(value);
    }
}

// --- the plain table -------------------------------------------------------------------------

SuperToolTips::Cell& SuperToolTips::CellAt(int32_t lRow, int32_t lCol) {
    // The upper bounds are inclusive because row 0 holds the headings and the counts leave out row
    // 0 and column 0.
    Check(lRow >= 0 && lRow <= rows_ && lCol >= 0 && lCol <= cols_);
    return cells_[static_cast<std::size_t>(lRow)][static_cast<std::size_t>(lCol)];
}

const SuperToolTips::Cell& SuperToolTips::CellAt(int32_t lRow, int32_t lCol) const {
    Check(lRow >= 0 && lRow <= rows_ && lCol >= 0 && lCol <= cols_);
    return cells_[static_cast<std::size_t>(lRow)][static_cast<std::size_t>(lCol)];
}

// Tab-separated headings set the number of columns. "Name\tSize" gives two columns with the texts
// in cells (0, 1) and (0, 2); an empty text gives none. Body texts of columns that remain are
// kept.
void SuperToolTips::SetTableHeader(std::u16string_view text) {
    std::vector<std::u16string> parts;
    if (!text.empty()) {
        parts = base::Split(text, u"\t");
    }
    SetCols(static_cast<int32_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        cells_[0][i + 1].Text = parts[i];
    }
}

std::u16string SuperToolTips::CellText(int32_t lRow, int32_t lCol) const {
    return CellAt(lRow, lCol).Text;
}

void SuperToolTips::SetCellText(int32_t lRow, int32_t lCol, std::u16string_view value) {
    CellAt(lRow, lCol).Text = value;
}

int32_t SuperToolTips::CellTextColor(int32_t lRow, int32_t lCol) const {
    return CellAt(lRow, lCol).Color;
}

void SuperToolTips::SetCellTextColor(int32_t lRow, int32_t lCol, int32_t value) {
    CellAt(lRow, lCol).Color = value;
}

int32_t SuperToolTips::RowHeight(int32_t lRow) const {
    return RecordAt(rowRecords_, lRow).Height;
}

void SuperToolTips::SetRowHeight(int32_t lRow, int32_t value) {
    // The tops of the rows below are worked out in SizeTableStyle, so CalcWindowSize has to follow
    // before the next paint.
    RecordAt(rowRecords_, lRow).Height = value;
}

int32_t SuperToolTips::ColWidth(int32_t lCol) const {
    return RecordAt(colRecords_, lCol).Width;
}

void SuperToolTips::SetColWidth(int32_t lCol, int32_t value) {
    RecordAt(colRecords_, lCol).Width = value;
}

int16_t SuperToolTips::ColAlignment(int32_t lCol) const {
    return RecordAt(colRecords_, lCol).Alignment;
}

void SuperToolTips::SetColAlignment(int32_t lCol, int16_t value) {
    RecordAt(colRecords_, lCol).Alignment = value;
}

void SuperToolTips::SetRows(int32_t value) {
    // A negative count acts as 0. Setting the present count again changes nothing, so it cannot be
    // used to empty the table.
    int32_t n = std::max(value, 0);
    if (n == rows_) {
        return;
    }
    // New cells are empty with the theme's text colour (-1).
    cells_.resize(static_cast<std::size_t>(n) + 1, std::vector<Cell>(static_cast<std::size_t>(cols_) + 1));
    // Rows that remain keep their height; only added ones get the default.
    rowRecords_.resize(static_cast<std::size_t>(n) + 1, RowRecord{0, defaultRowHeight_});
    rows_ = n;
}

void SuperToolTips::SetCols(int32_t value) {
    int32_t n = std::max(value, 0);
    if (n == cols_) {
        return;
    }
    // Going from 3 to 5 columns, kept is 3: headings 0 to 3 are emptied, the body texts in columns
    // 1 to 3 stay, and columns 4 and 5 are new. Headings must therefore be set after the column
    // count.
    int32_t kept = std::min(n, cols_);
    for (auto& row : cells_) {
        row.resize(static_cast<std::size_t>(n) + 1);
        row[0] = Cell{u"", 0};
    }
    for (int32_t c = 0; c <= kept; ++c) {
        cells_[0][static_cast<std::size_t>(c)] = Cell{u"", 0};
    }
    colRecords_.resize(static_cast<std::size_t>(n) + 1, ColRecord{0, defaultColWidth_, 0});
    cols_ = n;
}

void SuperToolTips::AutoFitColWidths() {
    HDC dc = dc_;
    HDC own{};
    // Before Create there is no window to measure on, so a memory context compatible with the
    // screen stands in for it.
    if (!dc) {
        own = CreateCompatibleDC(HDC{});
        dc = own;
    }
    {
        // The block ends the font's life before DeleteDC below, so that the font is no longer in
        // use when the context goes.
        TextFont font(dc, *font_, bigFontMode_, FW_NORMAL);
        for (int32_t c = 1; c <= cols_; ++c) {
            int32_t widest = 0;
            // Starts at row 0 so that the heading counts towards the width too.
            for (int32_t r = 0; r <= rows_; ++r) {
                const std::u16string& text =
                    cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].Text;
                if (!text.empty()) {
                    RECT box{0, 0, 0, 0};
                    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
                    widest = std::max(widest, static_cast<int32_t>(box.right - box.left));
                }
            }
            // A widest text of 100 pixels gives 118; one of 40 gives 58, which is raised to the
            // minimum of 68. A column without text gets 68 as well.
            colRecords_[static_cast<std::size_t>(c)].Width = std::max(widest + 18, 68);
        }
    }
    if (own) {
        DeleteDC(own);
    }
}

// --- the super table ---------------------------------------------------------------------------

SuperToolTips::SuperCell& SuperToolTips::SuperAt(int32_t lRow, int32_t lCol) {
    Check(lRow >= 0 && lRow <= superRows_ && lCol >= 0 && lCol <= superCols_);
    return superCells_[static_cast<std::size_t>(lRow)][static_cast<std::size_t>(lCol)];
}

const SuperToolTips::SuperCell& SuperToolTips::SuperAt(int32_t lRow, int32_t lCol) const {
    Check(lRow >= 0 && lRow <= superRows_ && lCol >= 0 && lCol <= superCols_);
    return superCells_[static_cast<std::size_t>(lRow)][static_cast<std::size_t>(lCol)];
}

SuperToolTips::SuperRange* SuperToolTips::RangeOf(const SuperCell& cell) {
    // Range numbers start at 1 and 0 marks a cell outside any range, hence the - 1 below. The
    // pointer is good only until ranges_ next grows or is cleared.
    if (cell.RangeIndex < 1 || cell.RangeIndex > static_cast<int32_t>(ranges_.size())) {
        return nullptr;
    }
    return &ranges_[static_cast<std::size_t>(cell.RangeIndex - 1)];
}

const SuperToolTips::SuperRange* SuperToolTips::RangeOf(const SuperCell& cell) const {
    // Shares the lookup above, which changes nothing, so casting the const away has no effect on
    // the object.
    return const_cast<SuperToolTips*>(this)->RangeOf(cell);
}

void SuperToolTips::ClearSuperRanges() {
    if (ranges_.empty()) {
        return;
    }
    // The cells must be unmarked too: numbering starts again at 1, and a cell with an old number
    // would fall into the next range made. Each cell's own text and colour, untouched by merging,
    // show again.
    for (auto& row : superCells_) {
        for (SuperCell& cell : row) {
            cell.RangeIndex = 0;
        }
    }
    ranges_.clear();
}

// Merging changes no cell contents; it stores a range and marks the cells with its number. On an
// empty table of ranges, merging (1, 1) to (1, 3) returns 1 and gives those three cells RangeIndex
// 1. Where two ranges overlap, the cells they share answer to the later one.
int32_t SuperToolTips::MergeSuperCells(int32_t BeginRow, int32_t BeginCol, int32_t EndRow, int32_t EndCol,
                                       std::u16string_view Text, int16_t Alignment) {
    SuperRange range;
    range.Index = static_cast<int32_t>(ranges_.size()) + 1;
    range.BeginRow = BeginRow;
    range.BeginCol = BeginCol;
    range.EndCol = EndCol;
    range.EndRow = EndRow;
    range.Alignment = Alignment;
    auto inside = [this](int32_t r, int32_t c) {
        return r >= 0 && r <= superRows_ && c >= 0 && c <= superCols_;
    };
    if (!Text.empty()) {
        range.Text = Text;
    } else if (inside(BeginRow, BeginCol)) {
        // Read before the loop below marks the cells. If the first cell already lies in an earlier
        // range, that range's text is taken, not the cell's own.
        range.Text = SuperCellText(BeginRow, BeginCol);
    }
    // Only cells that exist now are marked, while the range keeps the bounds as given;
    // PaintSuperTable clips them again to the table's size at that time.
    for (int32_t r = std::max(BeginRow, 0); r <= std::min(EndRow, superRows_); ++r) {
        for (int32_t c = std::max(BeginCol, 0); c <= std::min(EndCol, superCols_); ++c) {
            superCells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].RangeIndex = range.Index;
        }
    }
    ranges_.push_back(std::move(range));
    return ranges_.back().Index;
}

void SuperToolTips::SetSuperRows(int32_t value) {
    int32_t n = std::max(value, 0);
    if (n == superRows_) {
        return;
    }
    // Added rows are built with the present column count, which keeps every row equally long.
    superCells_.resize(static_cast<std::size_t>(n) + 1,
                       std::vector<SuperCell>(static_cast<std::size_t>(superCols_) + 1));
    superRowRecords_.resize(static_cast<std::size_t>(n) + 1, RowRecord{0, defaultRowHeight_});
    superRows_ = n;
}

void SuperToolTips::SetSuperCols(int32_t value) {
    int32_t n = std::max(value, 0);
    if (n == superCols_) {
        return;
    }
    // Unlike SetCols, this keeps the contents of row 0 and column 0.
    for (auto& row : superCells_) {
        row.resize(static_cast<std::size_t>(n) + 1);
    }
    superColRecords_.resize(static_cast<std::size_t>(n) + 1, ColRecord{0, defaultColWidth_, 0});
    superCols_ = n;
}

// One lookup serves text, colour, weight and alignment: the caller names the matching field of the
// cell and of the range. For a cell in a range the range's field counts and the cell's own is
// hidden.
template <class T>
T SuperToolTips::SuperValue(int32_t lRow, int32_t lCol, T SuperCell::*own, T SuperRange::*merged) const {
    const SuperCell& cell = SuperAt(lRow, lCol);
    const SuperRange* range = RangeOf(cell);
    return range ? range->*merged : cell.*own;
}

// Writing through any cell of a range changes the whole range. The cell's own field stays as it
// was and comes back into view after ClearSuperRanges.
template <class T>
void SuperToolTips::SetSuperValue(int32_t lRow, int32_t lCol, T SuperCell::*own, T SuperRange::*merged,
                                  T value) {
    SuperCell& cell = SuperAt(lRow, lCol);
    if (SuperRange* range = RangeOf(cell)) {
        range->*merged = std::move(value);
    } else {
        cell.*own = std::move(value);
    }
}

std::u16string SuperToolTips::SuperCellText(int32_t lRow, int32_t lCol) const {
    return SuperValue(lRow, lCol, &SuperCell::Text, &SuperRange::Text);
}

void SuperToolTips::SetSuperCellText(int32_t lRow, int32_t lCol, std::u16string_view value) {
    // The string is built here because T is deduced from the value as well as from the fields, and
    // a string view would not match them.
    SetSuperValue(lRow, lCol, &SuperCell::Text, &SuperRange::Text, std::u16string(value));
}

int32_t SuperToolTips::SuperCellColor(int32_t lRow, int32_t lCol) const {
    return SuperValue(lRow, lCol, &SuperCell::Color, &SuperRange::Color);
}

void SuperToolTips::SetSuperCellColor(int32_t lRow, int32_t lCol, int32_t value) {
    SetSuperValue(lRow, lCol, &SuperCell::Color, &SuperRange::Color, value);
}

bool SuperToolTips::SuperCellBold(int32_t lRow, int32_t lCol) const {
    return SuperValue(lRow, lCol, &SuperCell::Bold, &SuperRange::Bold);
}

void SuperToolTips::SetSuperCellBold(int32_t lRow, int32_t lCol, bool value) {
    SetSuperValue(lRow, lCol, &SuperCell::Bold, &SuperRange::Bold, value);
}

int16_t SuperToolTips::SuperCellAlignment(int32_t lRow, int32_t lCol) const {
    // A negative number means that the cell follows its column; it is returned as it is and
    // resolved only when painting.
    return SuperValue(lRow, lCol, &SuperCell::Alignment, &SuperRange::Alignment);
}

void SuperToolTips::SetSuperCellAlignment(int32_t lRow, int32_t lCol, int16_t value) {
    SetSuperValue(lRow, lCol, &SuperCell::Alignment, &SuperRange::Alignment, value);
}

int32_t SuperToolTips::SuperRowHeight(int32_t lRow) const {
    return RecordAt(superRowRecords_, lRow).Height;
}

void SuperToolTips::SetSuperRowHeight(int32_t lRow, int32_t value) {
    RecordAt(superRowRecords_, lRow).Height = value;
}

int32_t SuperToolTips::SuperColWidth(int32_t lCol) const {
    return RecordAt(superColRecords_, lCol).Width;
}

void SuperToolTips::SetSuperColWidth(int32_t lCol, int32_t value) {
    RecordAt(superColRecords_, lCol).Width = value;
}

int16_t SuperToolTips::SuperColAlignment(int32_t lCol) const {
    return RecordAt(superColRecords_, lCol).Alignment;
}

void SuperToolTips::SetSuperColAlignment(int32_t lCol, int16_t value) {
    RecordAt(superColRecords_, lCol).Alignment = value;
}

// --- the window ----------------------------------------------------------------------------------

void SuperToolTips::Create(HWND parenthWnd) {
    // Closes an earlier window first, so one object has at most one tip window and one held device
    // context.
    Delete();
    // Created without size and not visible: CalcWindowSize gives it a size and Move shows it.
    hwnd_ = CreateWindowExW(WS_EX_NOPARENTNOTIFY, WC_STATIC, u"", WS_POPUP | SS_OWNERDRAW, 0, 0, 0, 0,
                            parenthWnd, HMENU{}, HINSTANCE{}, nullptr);
    if (!hwnd_) {
        return;
    }
    owner_ = parenthWnd;
    user::SetTipWindow(hwnd_);
    // Held for as long as the window lives, and used for both measuring and painting; Delete gives
    // it back.
    dc_ = GetDC(hwnd_);
    if (dc_) {
        SetBkMode(dc_, TRANSPARENT);
    }
    hook_ = cHookClass::Create();
    // A press on the tip closes it from inside the hook's own handler. Both handlers are set
    // before StartHook so that the first message finds them.
    hook_->MouseDown = [this](int16_t&, int16_t&, float&, float&) { Delete(); };
    hook_->Paint = [this] { DrawMe(); };
    hook_->AttachMessages(*this, HWND{}, false);
    hook_->StartHook();
}

void SuperToolTips::Move(int32_t lLeft, int32_t lTop) {
    left_ = lLeft;
    top_ = lTop;
    if (hwnd_) {
        // The tip goes on top without taking the focus. The size is left alone, so the order of
        // Move and CalcWindowSize does not matter for it.
        SetWindowPos(hwnd_, HWND_TOPMOST, lLeft, lTop, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    }
}

void SuperToolTips::Delete() {
    // Ended before the window is destroyed. The pointer itself is kept, because this may be
    // running inside the hook's MouseDown handler and releasing the hook there could destroy it
    // during its own call.
    if (hook_) {
        hook_->EndHook();
    }
    if (hwnd_) {
        if (dc_) {
            ReleaseDC(hwnd_, dc_);
        }
        DestroyWindow(hwnd_);
    }
    // With the handles emptied, a repeated Delete skips the window part, and Move, CalcWindowSize
    // and DrawMe leave the window alone.
    hwnd_ = HWND{};
    dc_ = HDC{};
}

void SuperToolTips::SizeTextStyle(HDC dc) {
    // A limit of 0 is replaced for good, since the member itself is changed.
    if (maxWidth_ == 0) {
        maxWidth_ = 300;
    }
    // Each text is measured in the weight it is painted with. The separate blocks end one font
    // before the next is selected into the same context.
    int32_t titleWeight = Weight(textTitleBold_), resultWeight = Weight(textResultBold_);
    int32_t candidates[3];
    {
        TextFont f(dc, *font_, bigFontMode_, titleWeight);
        candidates[0] = f.LineWidth(title_) + 18;
    }
    {
        TextFont f(dc, *font_, bigFontMode_, FW_NORMAL);
        candidates[1] = f.LineWidth(description_) + 18;
    }
    {
        TextFont f(dc, *font_, bigFontMode_, resultWeight);
        candidates[2] = f.LineWidth(result_) + 18;
    }
    int32_t widest = *std::max_element(std::begin(candidates), std::end(candidates));
    // Text widths of 100, 400 and 50 give 118, 418 and 68; with a limit of 300 the tip is 300 wide
    // and the long text wraps.
    width_ = widest > maxWidth_ ? maxWidth_ : widest;

    // Matches the title's area in DrawMe, which runs from 8 to width - 9. The other two texts get
    // two pixels more there, so the height measured here is enough for them.
    int32_t wrap = width_ - 17;
    auto heightOf = [&](const std::u16string& text, int32_t weight) {
        TextFont f(dc, *font_, bigFontMode_, weight);
        return f.WrappedHeight(text, 0, wrap);
    };
    int32_t t = heightOf(title_, titleWeight);
    int32_t d = heightOf(description_, FW_NORMAL);
    int32_t r = heightOf(result_, resultWeight);
    // A title of 15 and a description of 30 give 2 + 23 + 46 = 71. A title alone gives 2 + 23 + 8
    // = 33, the last 8 being its lower margin. The spacing must agree with the steps of y in
    // DrawMe.
    height_ =
        2 + (t > 0 ? t + 8 : 0) + (d > 0 ? d + 16 : 0) + (r > 0 ? r + 16 : 0) + (d == 0 && r == 0 ? 8 : 0);
}

// Places the columns side by side from x = 12 and returns their total width. Widths of 68 and 100
// give lefts of 12 and 80 and a total of 168. Column 0 gets no place because it is not painted.
int32_t SuperToolTips::LayoutColumns(std::vector<ColRecord>& cols, int32_t count) const {
    int32_t x = 12;
    for (int32_t c = 1; c <= count; ++c) {
        cols[static_cast<std::size_t>(c)].Left = x;
        x += cols[static_cast<std::size_t>(c)].Width;
    }
    return x - 12;
}

void SuperToolTips::SizeTableStyle(HDC dc) {
    bool plain = style_ == xToolTipsStyleConstants::xToolTipsStyleTable;
    tableWidth_ = plain ? LayoutColumns(colRecords_, cols_) : LayoutColumns(superColRecords_, superCols_);
    int32_t t = 0, r = 0;
    {
        TextFont f(dc, *font_, bigFontMode_, FW_NORMAL);
        // Title and result wrap at the width of the table, so long texts make the tip taller and
        // not wider. The columns must be laid out before this.
        t = f.WrappedHeight(title_, 12, 12 + tableWidth_);
        r = f.WrappedHeight(result_, 12, 12 + tableWidth_);
    }
    // The title is drawn from y = 8, so this leaves 8 pixels between it and the table.
    int32_t y = t > 0 ? t + 16 : 8;
    int32_t start = y;
    // In the plain table row 0 is the heading row and takes up height.
    if (plain) {
        rowRecords_[0].Top = y;
        y += rowRecords_[0].Height;
        for (int32_t i = 1; i <= rows_; ++i) {
            rowRecords_[static_cast<std::size_t>(i)].Top = y;
            y += rowRecords_[static_cast<std::size_t>(i)].Height;
        }
    } else {
        // Row 0 of the super table is not painted: it shares its top with row 1 and adds nothing
        // to y. DrawMe still reads this top as the start of the table.
        superRowRecords_[0].Top = y;
        for (int32_t i = 1; i <= superRows_; ++i) {
            superRowRecords_[static_cast<std::size_t>(i)].Top = y;
            y += superRowRecords_[static_cast<std::size_t>(i)].Height;
        }
    }
    tableHeight_ = y - start;
    width_ = tableWidth_ + 28;
    // A title of 15 and three rows of 18, without a result, give 54 + 21 + 18 = 93. The table then
    // runs from 31 to 85, above the three pixels kept for the shadow. The 28 added to the width
    // are 12 on the left and 16 on the right, shadow included.
    height_ = tableHeight_ + (r > 0 ? r + 12 : 0) + (t > 0 ? t + 6 : 0) + 18;
}

void SuperToolTips::CalcWindowSize() {
    // Needs the window and its context, so a call before Create computes nothing.
    if (!hwnd_ || !dc_) {
        return;
    }
    switch (style_) {
    case xToolTipsStyleConstants::xToolTipsStyleText:
        SizeTextStyle(dc_);
        break;
    case xToolTipsStyleConstants::xToolTipsStyleTable:
    case xToolTipsStyleConstants::xToolTipsStyleSuperCells:
        SizeTableStyle(dc_);
        break;
    default:
        return;
    }
    SetWindowPos(hwnd_, HWND{}, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The whole client rectangle with its corners cut (a round-rectangle region
    // leaves out its right and bottom edge). Nothing paints the ends of the
    // shadow strips, the first 8 pixels of each, nor the strips themselves
    // when there is no shadow: those pixels are cut too, so that what lies
    // behind the tip shows there.
    HRGN region = CreateRoundRectRgn(0, 0, width_ + 1, height_ + 1, 2, 2);
    const int32_t W = width_, H = height_;
    // With a shadow and a width of 200, the right-hand cut covers x 197 to 199 and y 0 to 7;
    // without one it runs the full height. ShadowInset ties this to the strips painted in DrawMe.
    const RECT unpainted[] = {noBorderShadow_ ? RECT{W - 3, 0, W, H} : RECT{W - 3, 0, W, ShadowInset},
                              noBorderShadow_ ? RECT{0, H - 3, W, H} : RECT{0, H - 3, ShadowInset, H}};
    for (const RECT& r : unpainted) {
        HRGN cut = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(region, region, cut, RGN_DIFF);
        // CombineRgn has already worked the piece into the region, so it can go at once.
        DeleteObject(cut);
    }
    // The system owns the region after this call succeeds, so it must not be deleted or used again
    // here.
    SetWindowRgn(hwnd_, region, TRUE);
}

void SuperToolTips::PaintCellText(HDC dc, const std::u16string& text, RECT r, int16_t alignment,
                                  int32_t colour, bool bold) {
    if (text.empty()) {
        return;
    }
    // The font is made anew for each cell, since the weight can differ from one cell to the next.
    // An empty cell returns before that cost.
    TextFont f(dc, *font_, bigFontMode_, Weight(bold));
    SetTextColor(dc, static_cast<COLORREF>(colour));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, CellFlags | AlignmentFlags(alignment));
}

void SuperToolTips::PaintPlainTable(HDC dc, int32_t lineColour) {
    // A table with headings but no rows is still painted.
    if (rows_ < 0 || cols_ < 1) {
        return;
    }
    const RowRecord& header = rowRecords_[0];
    for (int32_t c = 1; c <= cols_; ++c) {
        const ColRecord& col = colRecords_[static_cast<std::size_t>(c)];
        // Headings are centred, bold and in the general text colour; the heading cell's own colour
        // and the column's alignment are not used.
        PaintCellText(
            dc, cells_[0][static_cast<std::size_t>(c)].Text,
            RECT{col.Left + 2, header.Top + 1, col.Left + col.Width, header.Top + header.Height + 1}, 1,
            generalTextColor_, true);
    }
    for (int32_t r = 1; r <= rows_; ++r) {
        const RowRecord& row = rowRecords_[static_cast<std::size_t>(r)];
        for (int32_t c = 1; c <= cols_; ++c) {
            const ColRecord& col = colRecords_[static_cast<std::size_t>(c)];
            const Cell& cell = cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // A negative cell colour stands for the theme's foreground, looked up at each paint so
            // that it follows a change of theme.
            PaintCellText(dc, cell.Text,
                          RECT{col.Left + 2, row.Top + 1, col.Left + col.Width, row.Top + row.Height + 1},
                          col.Alignment, cell.Color < 0 ? mdlThemeColor::GlobalForeColor : cell.Color, false);
        }
    }
    SelectedPen pen(dc, lineColour);
    int32_t x0 = 12, x1 = 12 + tableWidth_;
    int32_t tableBottom = header.Top + tableHeight_;
    Line(dc, x0, header.Top, x1, header.Top);
    // One line under each row, the heading row included; together with the line above, this closes
    // the table at top and bottom.
    for (int32_t r = 0; r <= rows_; ++r) {
        const RowRecord& row = rowRecords_[static_cast<std::size_t>(r)];
        Line(dc, x0, row.Top + row.Height, x1, row.Top + row.Height);
    }
    // Stops before the last column, so the table has no line at its right edge. The + 1 makes the
    // vertical line reach the bottom line, because Line leaves out its end point.
    for (int32_t c = 1; c < cols_; ++c) {
        const ColRecord& col = colRecords_[static_cast<std::size_t>(c)];
        Line(dc, col.Left + col.Width, header.Top, col.Left + col.Width, tableBottom + 1);
    }
}

void SuperToolTips::PaintSuperTable(HDC dc, int32_t lineColour) {
    // Row 0 and column 0 are not painted here, so at least one row and one column beyond them are
    // needed.
    if (superRows_ < 1 || superCols_ < 1) {
        return;
    }
    auto rowAt = [this](int32_t r) -> const RowRecord& {
        return superRowRecords_[static_cast<std::size_t>(r)];
    };
    auto colAt = [this](int32_t c) -> const ColRecord& {
        return superColRecords_[static_cast<std::size_t>(c)];
    };
    int32_t x0 = 12, x1 = 12 + tableWidth_;
    int32_t top = rowAt(1).Top, bottom = rowAt(superRows_).Top + rowAt(superRows_).Height;
    {
        SelectedPen pen(dc, lineColour);
        Line(dc, x0, top, x1, top);
        Line(dc, x0, bottom, x1, bottom);
    }
    for (int32_t r = 1; r <= superRows_; ++r) {
        const RowRecord& row = rowAt(r);
        for (int32_t c = 1; c <= superCols_; ++c) {
            const SuperCell& cell = superCells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // Cells in a range are left to the loop over the ranges below. Drawing them here would
            // put grid lines and hidden texts inside the merged area.
            if (RangeOf(cell)) {
                continue;
            }
            const ColRecord& col = colAt(c);
            int32_t right = col.Left + col.Width, rowBottom = row.Top + row.Height;
            {
                SelectedPen pen(dc, lineColour);
                // Each cell draws only its lower and right line, and none at the table's edge, so
                // no line is drawn twice and the outer lines above stay as they are.
                if (r < superRows_) {
                    Line(dc, col.Left, rowBottom, right, rowBottom);
                }
                if (c < superCols_) {
                    Line(dc, right, rowBottom, right, row.Top);
                }
            }
            PaintCellText(dc, cell.Text, RECT{col.Left + 2, row.Top + 1, right, rowBottom + 1},
                          cell.Alignment < 0 ? col.Alignment : cell.Alignment, cell.Color, cell.Bold);
        }
    }
    for (const SuperRange& range : ranges_) {
        // Only the part of a range inside the table is drawn.
        int32_t br = std::max(range.BeginRow, 1), er = std::min(range.EndRow, superRows_);
        int32_t bc = std::max(range.BeginCol, 1), ec = std::min(range.EndCol, superCols_);
        // Nothing of the range is inside: for rows 4 to 6 in a table of three rows, br is 4 and er
        // is 3. The test must come before the records are read.
        if (br > er || bc > ec) {
            continue;
        }
        int32_t left = colAt(bc).Left, right = colAt(ec).Left + colAt(ec).Width;
        int32_t rangeTop = rowAt(br).Top, rangeBottom = rowAt(er).Top + rowAt(er).Height;
        {
            SelectedPen pen(dc, lineColour);
            if (er < superRows_) {
                Line(dc, left, rangeBottom, right, rangeBottom);
            }
            if (ec < superCols_) {
                Line(dc, right, rangeBottom, right, rangeTop);
            }
        }
        // A range with a negative alignment follows its last visible column, not its first. The
        // text is centred vertically over the full height of the covered rows.
        PaintCellText(dc, range.Text, RECT{left + 2, rangeTop + 1, right, rangeBottom + 1},
                      range.Alignment < 0 ? colAt(ec).Alignment : range.Alignment, range.Color, range.Bold);
    }
}

void SuperToolTips::DrawMe() {
    if (!hwnd_ || !dc_) {
        return;
    }
    HDC dc = dc_;
    const gdi::ThemeTraits& theme = gdi::ThemeOf(mdlThemeColor::ThemeName);
    TipPalette p = PaletteOf(theme);
    // On the black theme, text still in the default foreground colour turns black (0). The member
    // is changed before anything is drawn, so the headings of the plain table follow too.
    if (theme.Is(ThemeId::Black) && generalTextColor_ == mdlThemeColor::GlobalForeColor) {
        generalTextColor_ = 0;
    }

    RECT client;
    GetClientRect(hwnd_, &client);
    // The face ends three pixels short of the window on the right and at the bottom; that margin
    // holds the shadow, or is cut from the region when there is none.
    const int32_t L = 0, T = 0, R = client.right - 3, B = client.bottom - 3;
    {
        SelectedPen pen(dc, p.border);
        // The hollow brush makes Rectangle draw only the outline. The old brush goes back
        // afterwards, and a stock object needs no deleting.
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, L, T, R, B);
        SelectObject(dc, brush);
    }
    mdlFunction::GradientFillRect(dc, L + 1, T + 1, R - 1, B - 1, p.top, p.bottom, GRADIENT_FILL_RECT_V);
    // Softens the corners: two pixels on the border beside each corner get the corner colour, and
    // the one diagonally inside gets the line colour. This must follow the outline and the
    // gradient, which would paint over it.
    if (!theme.deepBlue) {
        for (POINT q : {POINT{L, T + 1}, POINT{L, B - 2}, POINT{R - 1, T + 1}, POINT{R - 1, B - 2},
                        POINT{L + 1, T}, POINT{L + 1, B - 1}, POINT{R - 2, T}, POINT{R - 2, B - 1}}) {
            SetPixel(dc, q.x, q.y, static_cast<COLORREF>(p.corner));
        }
        for (POINT q : {POINT{L + 1, T + 1}, POINT{L + 1, B - 2}, POINT{R - 2, T + 1}, POINT{R - 2, B - 2}}) {
            SetPixel(dc, q.x, q.y, static_cast<COLORREF>(p.line));
        }
    }

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(generalTextColor_));
    // Measures the text, sets the bottom of the area from that, draws, and returns the height so
    // that the caller can move on to the next text. The top and side edges must be set by the
    // caller.
    auto drawWrapped = [&](const std::u16string& text, int32_t weight, RECT area, UINT extra) {
        TextFont f(dc, *font_, bigFontMode_, weight);
        int32_t h = f.WrappedHeight(text, area.left, area.right, extra);
        area.bottom = area.top + h;
        SetTextColor(dc, static_cast<COLORREF>(generalTextColor_));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, WrapFlags | extra);
        return h;
    };
    if (style_ == xToolTipsStyleConstants::xToolTipsStyleText) {
        // With a title of 15 and a description of 30, the texts start at 8, 31 and 77. An empty
        // text moves nothing, just as it adds nothing in SizeTextStyle.
        int32_t y = 8;
        if (!title_.empty()) {
            y += drawWrapped(title_, Weight(textTitleBold_), RECT{L + 8, y, R - 6, y}, DT_LEFT) + 8;
        }
        if (!description_.empty()) {
            y += drawWrapped(description_, FW_NORMAL, RECT{L + 8, y, R - 4, y}, DT_LEFT) + 16;
        }
        if (!result_.empty()) {
            drawWrapped(result_, Weight(textResultBold_), RECT{L + 8, y, R - 4, y}, DT_LEFT);
        }
    } else if (style_ == xToolTipsStyleConstants::xToolTipsStyleTable ||
               style_ == xToolTipsStyleConstants::xToolTipsStyleSuperCells) {
        if (!title_.empty()) {
            TextFont f(dc, *font_, bigFontMode_, Weight(tableTitleFontBold_));
            RECT area{L + 12, 8, R - 6, client.bottom};
            DrawTextW(dc, title_.c_str(), static_cast<int>(title_.size()), &area, WrapFlags | DT_CENTER);
        }
        int32_t tableTop;
        if (style_ == xToolTipsStyleConstants::xToolTipsStyleTable) {
            // Both branches read a top stored by SizeTableStyle; together with tableHeight_ it
            // tells where the result text goes.
            tableTop = rowRecords_[0].Top;
            PaintPlainTable(dc, p.line);
        } else {
            tableTop = superRowRecords_[0].Top;
            PaintSuperTable(dc, p.line);
        }
        if (!result_.empty()) {
            int32_t y = tableTop + tableHeight_ + 10;
            drawWrapped(result_, FW_NORMAL, RECT{L + 12, y, R - 8, y}, DT_LEFT);
        }
    }

    if (!noBorderShadow_) {
        int32_t c1 = mdlThemeColor::GlobalDarkColor;
        int32_t c2 = LightenColor(mdlThemeColor::GlobalLightColor, 118);
        int32_t W = width_, H = height_;
        // Both strips begin at ShadowInset, exactly where the cut in CalcWindowSize ends; starting
        // later would leave unpainted pixels visible. The last call fills the corner where the
        // strips meet.
        mdlFunction::GradientFillRect(dc, ShadowInset, H - 3, W - 3, H, c1, c2, GRADIENT_FILL_RECT_V);
        mdlFunction::GradientFillRect(dc, W - 3, ShadowInset, W, H - 3, c1, c2, GRADIENT_FILL_RECT_H);
        mdlFunction::GradientFillQuad(dc, RECT{W - 4, H - 4, W, H}, c1, c2);
    }
}

// Places a tip of length d along one axis of length s, near the pointer at p. With s = 1000 and d
// = 50, p = 100 gives 112, while p = 980 does not fit after the pointer and gives 930. If it fits
// on neither side it is set against the far end: p = 30, d = 50, s = 60 gives 10. A tip longer
// than the axis starts at 0.
int32_t PlaceToolTipOnAxis(int32_t p, int32_t d, int32_t s) {
    if (p + d + 12 <= s)
        return p + 12;
    p -= d;
    if (p < 0)
        p = s - d;
    return std::max(p, 0);
}

bool PointerOnTip(const std::shared_ptr<SuperToolTips>& tip) {
    // No tip object and a tip without a window both count as not being under the pointer.
    if (!tip || !tip->hWnd())
        return false;
    POINT cursor{};
    GetCursorPos(&cursor);
    // Relative to the tip its top left corner is (0, 0), so the test needs only its size. The
    // edges count as inside, and so do the corners cut from the window's region.
    ScreenToClient(tip->hWnd(), &cursor);
    return cursor.x >= 0 && cursor.x <= tip->Width() && cursor.y >= 0 && cursor.y <= tip->Height();
}

} // namespace tavorin
