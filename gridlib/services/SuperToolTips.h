// SuperToolTips: the tool tip that the grid library draws itself.
//
// A borderless popup (an owner-drawn static) with a themed gradient face, a
// one-pixel border with softened corners and a small shadow at its right and
// bottom. It shows plain texts (a title, a description and a result) or, between
// the title and the result, a table: a plain one with a bold header row, or one
// of "super cells" that can be merged into ranges, each with its own colour,
// weight and alignment. The tree-grid, the report page, the pad, the tab strip
// and the button bar make one whenever they show a tip:
//
//   auto tip = std::make_shared<SuperToolTips>();
//   tip->Create(ownerWindow);
//   tip->SetTitle(u"…");
//   tip->SetDescription(u"…");
//   tip->CalcWindowSize();           // Width() and Height() now hold the size
//   tip->Move(screenX, screenY);     // shown topmost, the activation left alone
//   ...
//   tip->Delete();                   // also done by a click on the tip, and at the end
//
// Sizes and positions are pixels. The tip paints itself on every paint of its
// window (DrawMe), into the device context it keeps from Create to Delete.
// Colours come from the theme palette (mdlThemeColor) when the tip paints.
// Table rows and columns count from 0 (row 0 of the plain table is its header,
// column 0 is never shown; the super table uses rows and columns from 1); an
// index outside the table raises error 9 and changes nothing.
//
// Sections: settings; the plain table; the window; the super table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/StdFont.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace tavorin {

class cHookClass;

enum class xToolTipsStyleConstants : int32_t {
    xToolTipsStyleText = 0,       // title, description, result
    xToolTipsStyleTable = 1,      // title, a table with a header row, result
    xToolTipsStyleSuperCells = 2, // title, a table of merged cells, result
};

class SuperToolTips {
public:
    SuperToolTips();
    ~SuperToolTips();
    SuperToolTips(const SuperToolTips&) = delete;
    SuperToolTips& operator=(const SuperToolTips&) = delete;

    // --- settings ---------------------------------------------------------------------
    xToolTipsStyleConstants Style() const { return style_; }
    void SetStyle(xToolTipsStyleConstants value) { style_ = value; }
    const std::u16string& Title() const { return title_; }
    void SetTitle(std::u16string_view value) { title_ = value; }
    const std::u16string& Description() const { return description_; }
    void SetDescription(std::u16string_view value) { description_ = value; }
    const std::u16string& Result() const { return result_; }
    void SetResult(std::u16string_view value) { result_ = value; }
    // The widest text tip in pixels (4500 twips at first); 0 counts as 300.
    int32_t maxWidth() const { return maxWidth_; }
    void SetmaxWidth(int32_t value) { maxWidth_ = value; }
    bool TableTitleFontBold() const { return tableTitleFontBold_; }
    void SetTableTitleFontBold(bool value) { tableTitleFontBold_ = value; }
    // Every text at 18 points instead of the font's size.
    bool BigFontMode() const { return bigFontMode_; }
    void SetBigFontMode(bool value) { bigFontMode_ = value; }
    // Colour of the title, description and result and of the table header. On
    // the theme "BLACK" a value equal to the theme's text colour is set to 0
    // (black) when the tip paints, and stays so.
    int32_t GeneralTextColor() const { return generalTextColor_; }
    void SetGeneralTextColor(int32_t value) { generalTextColor_ = value; }
    bool NoBorderShadow() const { return noBorderShadow_; }
    void SetNoBorderShadow(bool value) { noBorderShadow_ = value; }
    bool TextTitleBold() const { return textTitleBold_; }
    void SetTextTitleBold(bool value) { textTitleBold_ = value; }
    bool TextResultBold() const { return textResultBold_; }
    void SetTextResultBold(bool value) { textResultBold_ = value; }

    // --- the plain table ------------------------------------------------------------
    // Splits the text at TAB: Cols becomes the number of parts (0 for an empty
    // text) and header cell i (row 0) takes part i.
    void SetTableHeader(std::u16string_view text);
    std::u16string CellText(int32_t lRow, int32_t lCol) const;
    void SetCellText(int32_t lRow, int32_t lCol, std::u16string_view value);
    // -1: the theme's text colour.
    int32_t CellTextColor(int32_t lRow, int32_t lCol) const;
    void SetCellTextColor(int32_t lRow, int32_t lCol, int32_t value);
    int32_t RowHeight(int32_t lRow) const;
    void SetRowHeight(int32_t lRow, int32_t value);
    int32_t ColWidth(int32_t lCol) const;
    void SetColWidth(int32_t lCol, int32_t value);
    // Of the body cells: 0 left, 1 centre, any other value right.
    int16_t ColAlignment(int32_t lCol) const;
    void SetColAlignment(int32_t lCol, int16_t value);
    // Body rows (the header aside). Negative counts as 0; rows come and go at
    // the end, the others keep their texts, colours and heights.
    int32_t Rows() const { return rows_; }
    void SetRows(int32_t value);
    // Body cells keep their texts and colours in the columns that remain; the
    // header row is emptied.
    int32_t Cols() const { return cols_; }
    void SetCols(int32_t value);
    // Each column as wide as its widest text (header included) on one line in
    // the tip's font, plus 18, at least 68.
    void AutoFitColWidths();

    // --- the window -------------------------------------------------------------------
    HWND hWnd() const { return hwnd_; }
    HDC hdc() const { return dc_; }
    const container::StdFont& Font() const { return *font_; }
    void SetFont(std::shared_ptr<container::StdFont> value);
    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Makes the hidden popup, owned by `parenthWnd`, with no size yet.
    void Create(HWND parenthWnd);
    // Shows the tip topmost at the screen position without activating it or
    // changing its size.
    void Move(int32_t lLeft, int32_t lTop);
    // Computes Width and Height for the style, sizes the window to them
    // (without moving it or changing its place in the z-order) and cuts its
    // corners. A style outside the three changes nothing.
    void CalcWindowSize();
    // Paints the whole tip into the kept device context.
    void DrawMe();
    // Ends the hook, releases the device context and destroys the window; a
    // second call does nothing.
    void Delete();

    // --- the super table --------------------------------------------------------------
    // Dissolves every range; numbering starts at 1 again.
    void ClearSuperRanges();
    // Merges the cells from (BeginRow, BeginCol) to (EndRow, EndCol) into a new
    // range and returns its number. An empty text takes the text the first
    // cell shows. Corners are recorded as given; only cells inside the table
    // join the range.
    int32_t MergeSuperCells(int32_t BeginRow, int32_t BeginCol, int32_t EndRow, int32_t EndCol,
                            std::u16string_view Text, int16_t Alignment);
    int32_t SuperRows() const { return superRows_; }
    void SetSuperRows(int32_t value);
    int32_t SuperCols() const { return superCols_; }
    void SetSuperCols(int32_t value);
    // A cell's own value, or that of the range it belongs to (reading and
    // writing go to the range).
    std::u16string SuperCellText(int32_t lRow, int32_t lCol) const;
    void SetSuperCellText(int32_t lRow, int32_t lCol, std::u16string_view value);
    int32_t SuperCellColor(int32_t lRow, int32_t lCol) const;
    void SetSuperCellColor(int32_t lRow, int32_t lCol, int32_t value);
    bool SuperCellBold(int32_t lRow, int32_t lCol) const;
    void SetSuperCellBold(int32_t lRow, int32_t lCol, bool value);
    // -1: the column's alignment.
    int16_t SuperCellAlignment(int32_t lRow, int32_t lCol) const;
    void SetSuperCellAlignment(int32_t lRow, int32_t lCol, int16_t value);
    int32_t SuperRowHeight(int32_t lRow) const;
    void SetSuperRowHeight(int32_t lRow, int32_t value);
    int32_t SuperColWidth(int32_t lCol) const;
    void SetSuperColWidth(int32_t lCol, int32_t value);
    int16_t SuperColAlignment(int32_t lCol) const;
    void SetSuperColAlignment(int32_t lCol, int16_t value);

private:
    struct RowRecord {
        int32_t Top = 0;
        int32_t Height = 0;
    };
    struct ColRecord {
        int32_t Left = 0;
        int32_t Width = 0;
        int16_t Alignment = 0;
    };
    struct Cell {
        std::u16string Text;
        int32_t Color = -1;
    };
    struct SuperCell {
        std::u16string Text;
        int32_t Color = 0;
        bool Bold = false;
        int32_t RangeIndex = 0;
        int16_t Alignment = -1;
    };
    struct SuperRange {
        int32_t Index = 0;
        int32_t BeginRow = 0, BeginCol = 0, EndCol = 0, EndRow = 0;
        std::u16string Text;
        int32_t Color = 0;
        bool Bold = false;
        int16_t Alignment = -1;
    };
    class TextFont;

    Cell& CellAt(int32_t lRow, int32_t lCol);
    const Cell& CellAt(int32_t lRow, int32_t lCol) const;
    SuperCell& SuperAt(int32_t lRow, int32_t lCol);
    const SuperCell& SuperAt(int32_t lRow, int32_t lCol) const;
    // The range a super cell belongs to, or null.
    SuperRange* RangeOf(const SuperCell& cell);
    const SuperRange* RangeOf(const SuperCell& cell) const;
    // A field of a super cell, or the same field of its range.
    template <class T>
    T SuperValue(int32_t lRow, int32_t lCol, T SuperCell::*own, T SuperRange::*merged) const;
    template <class T>
    void SetSuperValue(int32_t lRow, int32_t lCol, T SuperCell::*own, T SuperRange::*merged, T value);

    void SizeTextStyle(HDC dc);
    void SizeTableStyle(HDC dc);
    int32_t LayoutColumns(std::vector<ColRecord>& cols, int32_t count) const;
    void PaintPlainTable(HDC dc, int32_t lineColour);
    void PaintSuperTable(HDC dc, int32_t lineColour);
    void PaintCellText(HDC dc, const std::u16string& text, RECT r, int16_t alignment, int32_t colour,
                       bool bold);

    // Settings.
    xToolTipsStyleConstants style_ = xToolTipsStyleConstants::xToolTipsStyleText;
    std::u16string title_, description_, result_;
    int32_t maxWidth_;
    bool tableTitleFontBold_ = false;
    bool bigFontMode_ = false;
    int32_t generalTextColor_ = 0;
    bool noBorderShadow_ = false;
    bool textTitleBold_ = true;
    bool textResultBold_ = true;

    // The window.
    HWND hwnd_;
    HWND owner_;
    HDC dc_;
    std::shared_ptr<container::StdFont> font_;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int32_t defaultRowHeight_;
    int32_t defaultColWidth_;
    std::shared_ptr<cHookClass> hook_;

    // The plain table: (rows_ + 1) × (cols_ + 1) cells.
    int32_t rows_ = 0, cols_ = 0;
    std::vector<std::vector<Cell>> cells_;
    std::vector<RowRecord> rowRecords_;
    std::vector<ColRecord> colRecords_;
    int32_t tableWidth_ = 0, tableHeight_ = 0;

    // The super table: (superRows_ + 1) × (superCols_ + 1) cells.
    int32_t superRows_ = 0, superCols_ = 0;
    std::vector<std::vector<SuperCell>> superCells_;
    std::vector<RowRecord> superRowRecords_;
    std::vector<ColRecord> superColRecords_;
    std::vector<SuperRange> ranges_;
};

// Where a tip of size d goes on a screen of size s for an anchor at p, on one
// axis: 12 pixels past the anchor when it fits so; otherwise ending at the
// anchor, or when that leaves the screen ending at the screen's far edge, and
// at 0 when the tip is larger than the screen.
int32_t PlaceToolTipOnAxis(int32_t p, int32_t d, int32_t s);

// Whether the mouse pointer now lies on the tip's window (its client
// rectangle, edges included); False without a tip window.
bool PointerOnTip(const std::shared_ptr<SuperToolTips>& tip);

} // namespace tavorin
