// UltoReport: the report page control of the grid library.
//
// It shows one report document (RPTPages) as a single column of pages laid
// one under the other on a theme-coloured background, each page with a drop
// shadow, its grid regions, texts, pictures, binding line, margin marks, page
// numbers and watermark, scrolled with the library's scroll bars.
//
//   auto& report = form.Controls().Add<UltoReport>(u"xReport", {...});
//   int32_t page = report.Pages().AddNewPage(xRPTPageTypeGrid, u"", false, -2);
//   ...fill the page...
//   report.SetZoom(0.5f);
//   report.Refresh();
//
// Units: twips in control coordinates unless pixels are named; the
// document's lengths are twips on the page at zoom 1. Page k lies at x
// PagesLeft, y FirstPageTop + k x PagePitch, PagePitch = PageHeight x Zoom +
// PageShadowSize + PageSpacing. Plain properties change nothing else when set
// and repaint nothing: the host calls Refresh.
//
// Sections: interface; plain properties; properties with effects; geometry
// and state; painting (UltoReportPaint.cpp); region grid painting
// (UltoReportGrid.cpp); picking and the active area (UltoReportPick.cpp);
// commands (UltoReportView.cpp); editing and files (UltoReportEdit.cpp);
// container events (UltoReport.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gridlib/report/RPTPages.h"
#include "gridlib/report/UltoReportEvents.h"
#include "gridlib/report/mRPTMouseHook.h"
#include "gridlib/services/SuperScrollBars.h"
#include "platform/base/ScreenUnits.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/TextBox.h"
#include "platform/container/UserControl.h"

namespace tavorin {

class cHookClass;
class SuperToolTips;
class XPCombox;

enum xRptPageDataSourceContants : int32_t { xDataSourceInsideMemory = 0, xDataSourceOutsideConnection = 1 };
enum xRptPageBrowseStyleContants : int32_t {
    xPageBrowseNormal = 0,
    xPageBrowseHandMove = 1,
    xPageBrowseMouseClickZoom = 2
};

// The page frame arguments every page painter takes.
struct PageFrame {
    HDC dc{};
    int32_t page = 0;
    float zoom = 1;
    float factorX = 1, factorY = 1; // device pixels per twip
    float pageLeft = 0;             // twips
    float firstPageTop = 0;         // twips
    int32_t slot = 0;               // page pitches below firstPageTop
};

class UltoReport : public container::UserControl,
                   private UltoReportEvents,
                   public ReportMouseHookClient,
                   public std::enable_shared_from_this<UltoReport> {
public:
    UltoReport();
    ~UltoReport() override;
    UltoReport(const UltoReport&) = delete;
    UltoReport& operator=(const UltoReport&) = delete;

    // --- interface -------------------------------------------------------------------------
    std::u16string TypeName() const override { return u"UltoReport"; }
    const container::DispatchTable* Members() const override;
    UltoReportEvents& Events() { return *this; }

    // --- plain properties -------------------------------------------------------------------
    float Zoom() const { return zoom_; }
    void SetZoom(float v) { zoom_ = v; }
    bool DrawAllLinesWhenMultiLine() const { return drawAllLinesWhenMultiLine_; }
    void SetDrawAllLinesWhenMultiLine(bool v) { drawAllLinesWhenMultiLine_ = v; }
    bool DrawEndEllipsisWhenSingleLine() const { return drawEndEllipsisWhenSingleLine_; }
    void SetDrawEndEllipsisWhenSingleLine(bool v) { drawEndEllipsisWhenSingleLine_ = v; }
    std::u16string WaterMarkString() const { return waterMarkString_; }
    void SetWaterMarkString(std::u16string v) { waterMarkString_ = std::move(v); }
    int32_t WaterMarkEscapement() const { return waterMarkEscapement_; }
    void SetWaterMarkEscapement(int32_t v) { waterMarkEscapement_ = v; }
    bool CanDragRuler() const { return canDragRuler_; }
    void SetCanDragRuler(bool v) { canDragRuler_ = v; }
    bool DrawFocusRegion() const { return drawFocusRegion_; }
    void SetDrawFocusRegion(bool v) { drawFocusRegion_ = v; }
    bool Editable() const { return editable_; }
    void SetEditable(bool v) { editable_ = v; }
    int32_t ToolTipsWindowMaxWidth() const { return toolTipsWindowMaxWidth_; }
    void SetToolTipsWindowMaxWidth(int32_t v) { toolTipsWindowMaxWidth_ = v; }
    bool DisplayToolTipWindow() const { return displayToolTipWindow_; }
    void SetDisplayToolTipWindow(bool v) { displayToolTipWindow_ = v; }
    bool ShrinkToFit() const { return shrinkToFit_; }
    void SetShrinkToFit(bool v) { shrinkToFit_ = v; }
    bool DrawPageMargin() const { return drawPageMargin_; }
    void SetDrawPageMargin(bool v) { drawPageMargin_ = v; }
    bool DrawBasePageIndex() const { return drawBasePageIndex_; }
    void SetDrawBasePageIndex(bool v) { drawBasePageIndex_ = v; }
    xRptPageDataSourceContants PageDataSource() const { return pageDataSource_; }
    void SetPageDataSource(xRptPageDataSourceContants v) { pageDataSource_ = v; }
    int32_t ActivePageIndexBase0() const { return activePage_; }
    void SetActivePageIndexBase0(int32_t v) { activePage_ = v; }
    int32_t ActiveRegionIndexBase0() const { return activeRegion_; }
    void SetActiveRegionIndexBase0(int32_t v) { activeRegion_ = v; }
    int32_t ActiveFromRow() const { return activeFromRow_; }
    void SetActiveFromRow(int32_t v) { activeFromRow_ = v; }
    int32_t ActiveToRow() const { return activeToRow_; }
    void SetActiveToRow(int32_t v) { activeToRow_ = v; }
    int32_t ActiveFromCol() const { return activeFromCol_; }
    void SetActiveFromCol(int32_t v) { activeFromCol_ = v; }
    int32_t ActiveToCol() const { return activeToCol_; }
    void SetActiveToCol(int32_t v) { activeToCol_ = v; }
    int32_t ActiveMouseDownRow() const { return activeMouseDownRow_; }
    int32_t ActiveMouseDownCol() const { return activeMouseDownCol_; }
    int32_t ActiveMouseUpRow() const { return activeMouseUpRow_; }
    int32_t ActiveMouseUpCol() const { return activeMouseUpCol_; }

    // --- properties with effects ----------------------------------------------------------------
    // The held document, an empty one made on first use.
    RPTPages& Pages();
    std::shared_ptr<RPTPages> SharedPages() { return Pages(), pages_; }
    // Replaces the held document (null drops it: the next use makes an empty one).
    void SetPages(std::shared_ptr<RPTPages> value) { pages_ = std::move(value); }
    bool ShowPageRuler() const { return showPageRuler_; }
    // Also sets the ruler bands: 300 twips each while shown, else 0.
    void SetShowPageRuler(bool value);
    void SetEnabled(bool value) override;
    xRptPageBrowseStyleContants PageBrowseStyle() const { return pageBrowseStyle_; }
    void SetPageBrowseStyle(xRptPageBrowseStyleContants value);
    // The document's binding position.
    xRptPageBindingPositionContants BindingPosition() { return Pages().BindingPosition(); }
    void SetBindingPosition(xRptPageBindingPositionContants value) {
        Pages().SetBindingPosition(value);
        PropertyChanged(u"BindingPosition");
    }
    xScrollBarMinMaxButtonConstants ScrollBarMinMaxButtonStyle() const { return scrollBarMinMaxButtonStyle_; }
    // Shows the go-to-start and go-to-end buttons of the bars it names.
    void SetScrollBarMinMaxButtonStyle(xScrollBarMinMaxButtonConstants value);

    // --- operations -------------------------------------------------------------------------------
    HWND hWnd() const override { return container::UserControl::hWnd(); }
    // Places the pages and sizes the scroll bars; nothing is repainted.
    void RefreshScrollBarStatus() { UpdateScrollBars(); }
    // Repaints the whole control with the page placement recomputed, as the
    // container's paint does (a failure shows the paint error box).
    void Refresh() override { UserControl_Paint(); }

    // --- picking and the active area (UltoReportPick.cpp) ----------------------------------------------
    // The active region becomes the active area, anchor (0, 0).
    void SelectAll();
    // The cell's, or its merged range's, rectangle in client pixels.
    void GetCellRect(int32_t lPageIndexBase0, int32_t lRegionIndexBase0, int32_t lRow, int32_t lCol,
                     int32_t& x1, int32_t& y1, int32_t& X2, int32_t& Y2);
    // Scrolls the page to the top of the view when the vertical bar is shown.
    void EnsurePageVisible(int32_t lPageIndexBase0);
    // True when page, region, the four bounds and both corner cells are set.
    bool HaveActiveCells() const;

    // The hit tests, in control twips: -1 for no page or region; a row or
    // column not hit gives found False and the clamped index.
    struct Hit {
        bool found = false;
        int32_t index = 0;
        bool operator==(const Hit&) const = default;
    };
    int32_t HitTestPage(float y);
    int32_t HitTestRegion(int32_t page, float x, float y);
    Hit HitTestRow(int32_t page, int32_t region, float y);
    Hit HitTestCol(int32_t page, int32_t region, float x);
    RECT GetCellPixelRect(int32_t page, int32_t region, int32_t row, int32_t col);
    // Sets the four bounds from two corner cells, widened over merged ranges.
    void SetActiveArea(int32_t page, int32_t region, int32_t r1, int32_t c1, int32_t r2, int32_t c2);
    // Sets the anchor and the opposite corner cells.
    void SetActiveCorners(int32_t downRow, int32_t downCol, int32_t upRow, int32_t upCol);
    static bool IsBetween(int32_t value, int32_t bound1, int32_t bound2);
    static int16_t GetAnchorCorner(const RECT& area, const RECT& anchor);
    void PaintActiveArea(HDC dc);

    // --- commands (UltoReportView.cpp) --------------------------------------------------------------------
    // Merges the active area; the new range's id, 0 without active cells.
    int32_t Merge();
    // Dissolves every merged range that meets the active area.
    void DisMerge();
    // Draws the page's contents and pictures on any device context, the
    // page's corner on the sheet's physical corner.
    void PrintReport(HDC& destDC, int32_t lPageIndexBase0, float ZoomFactor);
    void MakePageVertCenterAlign(int32_t lPageIndexBase0);
    void MakePageHorzCenterAlign(int32_t lPageIndexBase0);
    // Fit the Main table between the margins by widening its widest column
    // (tallest row); True when it was changed.
    bool CompensatedOffSetL(int32_t lPageIndexBase0, float LeftMarginBymm, float RightMarginBymm,
                            bool ReverseOrder);
    bool CompensatedOffsetT(int32_t lPageIndexBase0, float TopMarginBymm, float BottomMarginBymm,
                            bool ReverseOrder);
    float FitHeightZoom();
    float FitWidthZoom();
    float FitPageZoom();
    void ZoomFitHeight();
    void ZoomFitWidth();
    void ZoomFitPage();
    // Zoom within 0.25 .. 4, the page point under (BaseX, BaseY) kept there.
    void SetPageZoom(float sZoom, float BaseX, float BaseY);
    void ScrollPageDn();
    void ScrollPageUp();
    void ScrollHome();
    void ScrollEnd();

    // --- editing and files (UltoReportEdit.cpp) ----------------------------------------------------------
    // The four bounds and both corner cells become -1; page and region stay.
    void ClearActiveArea();
    // Rows or columns as many as the active area holds, before it; the area
    // moves with its cells. The deletions remove them and clear the area.
    void InsertCols();
    void InsertRows();
    void DeleteCols();
    void DeleteRows();
    // The document's files; the loads clear the active area first.
    void SavePageToFileName(int32_t lPageIndexBase0, std::u16string_view FileName);
    void LoadPageFromFileName(int32_t lPageIndexBase0, std::u16string_view FileName);
    void LoadPageFromFileName_OmitPredefinedPara(int32_t lPageIndexBase0, std::u16string_view FileName);
    void SavePagesToFileName(std::u16string_view FileName);
    void LoadPagesFromFileName(std::u16string_view FileName);
    void SaveRegionToFileName(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                              std::u16string_view FileName);
    void LoadRegionFromFileName(int32_t lPageIndexBase0, int32_t lRegionIndexBase0,
                                std::u16string_view FileName);
    // Records in a file the caller opened by number, at a 1-based position;
    // each gives the position after its record.
    int32_t SavePageToFileNumber(int32_t lPageIndexBase0, int16_t FileNumber, int32_t BeginFilePos);
    int32_t LoadPageFromFileNumber(int32_t lPageIndexBase0, int16_t FileNumber, int32_t BeginFilePos);
    int32_t SavePagesToFileNumber(int16_t FileNumber, int32_t BeginFilePos);
    int32_t LoadPagesFromFileNumber(int16_t FileNumber, int32_t BeginFilePos);
    // Shares the document given (not a copy).
    void LoadExternalPages(std::shared_ptr<RPTPages>& ExternalPages);
    // Whether the cell's text needs more room than its cell gives at the
    // current zoom; `text` receives a non-empty cell text.
    bool IsCellTextClipped(int32_t page, int32_t region, int32_t row, int32_t col, std::u16string& text);

    // --- input, rulers and in-place editing (UltoReportInput.cpp, UltoReportRulers.cpp,
    // UltoReportCellEdit.cpp) ------------------------------------------------------------------------
    // Closes an open editor and stores its text (TextChange may refuse or
    // replace it); True when an editor was open.
    bool NotifyEdittingDone(bool DontDrawAllCells);
    // Shows a tip at the client point, kept while the pointer stays inside the
    // border rectangle (client pixels); an empty text or an open editor hides it.
    void ShowToolTipText(int32_t BorderLeftByPixels, int32_t BorderTopByPixels, int32_t BorderRightByPixels,
                         int32_t BorderBottomByPixels, int32_t XByPixels, int32_t YByPixels,
                         std::u16string_view ToolTipTitle, std::u16string_view ToolTipText,
                         std::u16string_view ToolTipResult, int32_t lToolTipsMaxWidth);
    void HideCellToolTip();
    // The mouse messages of the thread while an editor is open: a press
    // outside the editor (not on a menu or a drop-down list) ends the edit.
    bool OnReportMouseHookClick(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest);
    void OnReportMouseHookMessage(UINT message, HWND target, int32_t x, int32_t y, int32_t hitTest) override {
        OnReportMouseHookClick(message, target, x, y, hitTest);
    }
    // Opens the cell's editor (by its EditType) over the cell; False when the
    // host vetoed it in BeforeTextEditted.
    bool BeginCellEdit(int32_t page, int32_t region, int32_t row, int32_t col, std::u16string_view initialText,
                       bool caretAtEnd);
    bool CommitEdittingText(const std::u16string& text, bool dontDraw);
    int16_t ActiveEditor() const { return activeEditor_; }
    bool ToolTipShown() const { return toolTipShown_; }
    RECT ToolTipCellRect() const { return toolTipCellRect_; }
    SuperToolTips* ToolTip() const { return toolTip_.get(); }
    container::TextBox* cTxt() const { return cTxt_; }
    XPCombox* cCbo() const { return cCbo_; }
    XPCombox* cList() const { return cList_; }
    bool ColDragging() const { return colDragging_; }
    bool RowDragging() const { return rowDragging_; }
    bool HandMoving() const { return handMoving_; }
    int16_t LastMouseButton() const { return lastMouseButton_; }
    // Both rulers on the redraw's memory context; the guide lines on the
    // context given (the window's, in XOR mode), twips converted to pixels.
    void PaintRulers(HDC hdc);
    void DrawColDragLine(HDC hdc, float x, float height);
    void DrawRowDragLine(HDC hdc, float width, float y);

    // --- composed-text pages (UltoReportComposing.cpp) ---------------------------------------------------
    // Composes a title and a text into pages without touching the document:
    // the page count; per page its share of the text and its line list
    // ("start,length,paragraph end,alignment" entries joined by "|").
    int32_t PageComposingTextEx(std::u16string_view sTitle, std::u16string_view TitleFontName, float TitleFontSize,
                                bool TitleFontBold, bool TitleFontItalic, std::u16string_view sText,
                                int16_t TextAlignment, std::u16string_view TextFontName, float TextFontSize,
                                bool TextFontBold, bool TextFontItalic, float OffsetLByTwips, float OffsetTByTwips,
                                float OffsetRByTwips, float OffsetBByTwips, float BindingDistanceByTwips,
                                std::vector<std::u16string>& retComposingTexts,
                                std::vector<std::u16string>& retPagePosCollection);
    int32_t PageComposingTextByDefault(std::u16string_view sTitle, float sngTitleFontSize, std::u16string_view sText,
                                       int16_t iTextAlignment, float sngTextFontSize, float pageOffsetLByTwip,
                                       float pageOffsetTByTwip, float pageOffsetRByTwip, float pageOffsetBByTwip,
                                       std::vector<std::u16string>& retComposingTexts,
                                       std::vector<std::u16string>& retPagePosCollection);
    // Composes and inserts the pages after the given one; the number composed.
    int32_t InsertComposingTexts(int32_t lAfterPageIndexBase0, std::u16string_view sTitle, std::u16string_view sText,
                                 int16_t iTextAlignment, std::u16string_view ComposingTitleFontName,
                                 float ComposingTitleFontSize, int32_t ComposingTitleFontColor,
                                 std::u16string_view ComposingTextFontName, float ComposingTextFontSize,
                                 int32_t ComposingTextFontColor, float OffsetLBymm, float OffsetTBymm,
                                 float OffsetRBymm, float OffsetBBymm);
    // One line as a composed page draws it, and one row of text cells.
    void PaintTextCharLine(HDC MemDC, std::u16string_view Text, int16_t TextAlignment, float sZoom, float lPageLeft,
                           float lFirstPageTop, int32_t lSpannedPagesCount, float fX, float fY, int32_t X1ByPixel,
                           int32_t X2ByPixel, int32_t BaseLineBottomByPixel, bool IsParagraphEnd, int32_t FontColor,
                           std::u16string_view FontName, float FontSize, bool FontBold, bool FontItalic,
                           bool FontUnderline, bool FontStrikethru);
    void PaintTextArrayLine(HDC MemDC, std::u16string_view TextArray, float sZoom, float lPageLeft,
                            float lFirstPageTop, int32_t lSpannedPagesCount, float fX, float fY, int32_t X1ByPixel,
                            int32_t X2ByPixel, int32_t BaseLineBottomByPixel, int16_t Alignment,
                            float TextArray_HeightBymm, BYTE TextArray_PositionType, bool TextArray_CellBorderLine);
    // A composed page (its title, then its lines).
    void PaintComposingPage(const PageFrame& f);

    // --- geometry and state, read by the painters and the tests --------------------------------------
    static constexpr float PageShadowSize = 30, PageSpacing = 60;
    float PagesLeft() const { return pagesLeft_; }
    float FirstPageTop() const { return firstPageTop_; }
    float PagePitch() { return Pages().PageHeight() * zoom_ + PageShadowSize + PageSpacing; }
    float PixelsPerTwipX() const { return pixelsPerTwipX_; }
    float PixelsPerTwipY() const { return pixelsPerTwipY_; }
    float RulerOffsetX() const { return rulerOffsetX_; }
    float RulerOffsetY() const { return rulerOffsetY_; }
    int32_t FirstVisiblePage() const { return firstVisiblePage_; }
    int32_t LastVisiblePage() const { return lastVisiblePage_; }
    BYTE FontCharset() const { return fontCharset_; }
    SuperScrollBars* ScrollBars() const { return scrollBars_.get(); }
    cHookClass* HookObject() const { return m_cMT.get(); }

    // --- painting --------------------------------------------------------------------------------------
    void UpdateScrollBars();
    void RedrawControl(bool RecalcScrollBars);
    // The page's contents and its pictures (also drawn on a printer's page).
    void PaintPageContent(const PageFrame& f);
    void PaintPagePictures(const PageFrame& f);
    void PaintPageNumberText(const PageFrame& f, int32_t Alignment, int32_t Colour, int32_t Number,
                             float OffsetXBymm, float OffsetYBymm, std::u16string_view Prefix,
                             std::u16string_view Suffix);
    // One grid region of a page.
    void PaintRegionCells(const PageFrame& f, int32_t region);
    // A cell text with horizontal alignment 3 (spread over the row).
    static void DrawJustifiedText(HDC dc, std::u16string_view text, RECT rect, int32_t vertAlign);
    static bool HasDoubleByteChars(std::u16string_view text);

    // Column and row edges of a region in device pixels (not yet rounded).
    float ColLeftPixels(int32_t page, int32_t region, int32_t col, float zoom, float factorX, float pageLeft);
    float ColRightPixels(int32_t page, int32_t region, int32_t col, float zoom, float factorX,
                         float pageLeft);
    float RowTopPixels(int32_t page, int32_t region, int32_t row, float zoom, float factorY,
                       float firstPageTop, int32_t slot);
    float RowBottomPixels(int32_t page, int32_t region, int32_t row, float zoom, float factorY,
                          float firstPageTop, int32_t slot);

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(container::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(container::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;

private:
    // Input (UltoReportInput.cpp).
    void ConnectInput();
    void KeyDownCore(int16_t KeyCode, int16_t Shift);
    void KeyPressCore(int16_t KeyAscii);
    void MoveActiveArea(int16_t KeyCode, bool extend);
    void SelectAt(int16_t Button, float X, float Y);
    void ExtendSelectionTo(float X, float Y);
    void HoverAt(float X, float Y);
    void OnBarScroll(EFSScrollBarConstants bar, float value);
    void SetPointer(int16_t pointer);
    void SetBrowseCursor(int32_t id);
    int32_t CaughtColEdge(float X);
    int32_t CaughtRowEdge(float Y);
    bool InHorzRulerBand(float Y) const { return showPageRuler_ && Y >= 0 && Y < 300; }
    bool InVertRulerBand(float X, float Y) const { return showPageRuler_ && !InHorzRulerBand(Y) && X >= 0 && X < 300; }
    bool ActivePageAndRegion();
    // Composition (UltoReportComposing.cpp).
    struct TextArea {
        float left, top, right, bottom; // twips
    };
    TextArea ComposingArea(float l, float t, float r, float b, float binding);
    int32_t PaginateComposingText(HDC dc, const RECT& area, int32_t titleHeight, std::u16string text,
                                  int16_t alignment, std::vector<std::u16string>& texts,
                                  std::vector<std::u16string>& lists);
    int32_t PaginateWithPageFonts(int32_t page, std::vector<std::u16string>& texts,
                                  std::vector<std::u16string>& lists);
    static void DrawComposingLine(HDC dc, std::u16string_view line, int32_t x1, int32_t x2, int32_t y, float zoom,
                                  int32_t unit, bool paragraphEnd, int16_t alignment);
    // Editing (UltoReportCellEdit.cpp).
    void MakeEditors();
    void cTxt_Change();
    void StartReportMouseHook();
    void StopReportMouseHook();
    void StartRunTime();
    void ShowError(std::u16string_view firstLine, std::u16string_view title, int32_t number,
                   std::u16string_view description, std::u16string_view source);
    float InnerWidth() const;
    float InnerHeight() const;
    void PaintVisiblePages(HDC dc, float height);
    void PaintPage(HDC dc, int32_t k);
    void PaintPageFrame(HDC dc, int32_t k);
    void PaintWaterMark(const PageFrame& f);
    void PaintBindingMargin(HDC dc, int32_t k);
    bool BindingAtTop();
    void PaintCellText(const PageFrame& f, const RPTCell& cell, const RECT& block);
    PageFrame ScreenFrame(HDC dc, int32_t k) const;
    bool VerticalBarShown() const;
    bool HorizontalBarShown() const;
    void ScrollPageBy(float sign);
    bool ShownOnCanvas(HDC dc, const RECT& r) const;

    // While a redraw paints only the part of the control that needs it (its
    // window's update): the memory canvas, that part and the whole canvas.
    HDC partCanvas_{};
    RECT partBox_{};
    RECT canvasArea_{};

    // Plain properties.
    float zoom_ = 1.0f;
    bool drawAllLinesWhenMultiLine_ = false;
    bool drawEndEllipsisWhenSingleLine_ = false;
    std::u16string waterMarkString_;
    int32_t waterMarkEscapement_ = 300;
    bool canDragRuler_ = true;
    bool drawFocusRegion_ = true;
    bool editable_ = false;
    int32_t toolTipsWindowMaxWidth_ = 398;
    bool displayToolTipWindow_ = true;
    bool shrinkToFit_ = false;
    bool drawPageMargin_ = true;
    bool drawBasePageIndex_ = true;
    xRptPageDataSourceContants pageDataSource_ = xDataSourceInsideMemory;
    int32_t activePage_ = -1, activeRegion_ = -1;
    int32_t activeFromRow_ = 0, activeToRow_ = 0, activeFromCol_ = 0, activeToCol_ = 0;
    int32_t activeMouseDownRow_ = -1, activeMouseDownCol_ = -1;
    int32_t activeMouseUpRow_ = 0, activeMouseUpCol_ = 0;
    bool showPageRuler_ = false;
    xRptPageBrowseStyleContants pageBrowseStyle_ = xPageBrowseNormal;
    xScrollBarMinMaxButtonConstants scrollBarMinMaxButtonStyle_ = xScrollBarMinMaxButtonBoth;
    std::shared_ptr<RPTPages> pages_;

    // Control state.
    float pagesLeft_ = 0, firstPageTop_ = 0;
    float pixelsPerTwipX_ = static_cast<float>(base::PixelsPerTwip(base::Axis::X)),
          pixelsPerTwipY_ = static_cast<float>(base::PixelsPerTwip(base::Axis::Y));
    BYTE fontCharset_ = 134;
    int32_t dragLineColor_ = 0xE1E1E1;
    float rulerOffsetX_ = 0, rulerOffsetY_ = 0;
    int32_t firstVisiblePage_ = 0, lastVisiblePage_ = 0;
    std::shared_ptr<cHookClass> m_cMT;
    std::unique_ptr<SuperScrollBars> scrollBars_;
    std::vector<container::Connection> connections_;

    // Input, ruler drags and editing.
    int16_t lastMouseButton_ = 0;
    int32_t mouseDownX_ = 0, mouseDownY_ = 0, mouseUpX_ = 0, mouseUpY_ = 0;
    bool handMoving_ = false;
    int32_t handStartX_ = 0, handStartY_ = 0, handStartHValue_ = 0, handStartVValue_ = 0;
    bool colDragging_ = false, rowDragging_ = false;
    int32_t colDragIndex_ = -1, rowDragIndex_ = -1;
    int32_t colDragStartX_ = 0, colDragLineX_ = 0, rowDragStartY_ = 0, rowDragLineY_ = 0;
    bool toolTipShown_ = false;
    RECT toolTipCellRect_{};
    std::shared_ptr<SuperToolTips> toolTip_;
    int16_t activeEditor_ = 0;
    int16_t editorVertAlign_ = 0;
    float editorBaseY_ = 0;
    int32_t editorStartLineCount_ = 1;
    container::TextBox* cTxt_ = nullptr;
    XPCombox* cCbo_ = nullptr;
    XPCombox* cList_ = nullptr;
    std::vector<container::Connection> editorConnections_;
};

// The report page control's class for the library's registration
// ("RamoraLib.UltoReport").
container::ClassLibrary::Class UltoReportClass();

} // namespace tavorin
