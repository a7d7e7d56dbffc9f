/*
 * Lists the model's reports in a grid with the titles and region states stored for the project,
 * and lets the user change, preview or reset them. A double click, a row's link or a menu command
 * leads by row number to a procedure, which finds the report through the row's key. Names and
 * default titles come from the model connection, stored values from DataConn, which has to be
 * usable before the form loads. Titles and resets are written to CCReports first and shown in the
 * grid afterwards, and a successful change sets retChanged. The small title dialog edits a single
 * text and hands it back through retTitle and retOk.
 */
#include "app/reports/frmReportStyle.h"

#include "app/core/MessageService.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFunction.h"
#include "app/reports/frmFooter.h"
#include "app/reports/frmFooterSize.h"
#include "app/reports/frmMacroVariable.h"
#include "app/reports/mdlReport.h"
#include "app/ui/FrameFace.h"
#include "app/ui/mdlWindows.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xATextBox.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace ferlan {

namespace {

constexpr OLE_COLOR DarkBack = 0x452A26; // RGB(38, 42, 69)
constexpr char16_t NoticeTitle[] = u"提示消息";
constexpr char16_t Undefined[] = u"未定义, 按默认";
constexpr char16_t Defined[] = u"已定义";
// These names serve both as grid column keys and as CCReports column names. Their order is that of
// the title types 1 to 3 and of grid columns 1 to 3. The width of 11 fits the longest name,
// PeriodDesc, with its terminator.
constexpr char16_t TitleColumns[3][11] = {u"Subtitle", u"Title", u"PeriodDesc"};

container::PropertyBag GridSettings() {
    container::PropertyBag bag;
    bag.WriteProperty(u"Font", container::Variant(DialogTextFont()));
    bag.WriteProperty(u"AlertMarkColor", container::Variant(int32_t{255}));
    for (const char16_t* on :
         {u"DrawHighlightOnMouseMove", u"MaximizedToParent", u"AutoAddSubNodes", u"DrawNodesHeaderFocusRect",
          u"FlatMode", u"AutoCancelNodeSelectedStatus", u"DrawMainNodeRemarkTextsOnlyOnHighLight",
          u"DrawBottomElementsRemarkLinkOnlyOnHighLight", u"DrawSubItemSuperLinkTextOnlyOnHighLight"})
        bag.WriteProperty(on, container::Variant(true));
    // Cells cannot be typed into; texts change only through the dialogs, which write to the
    // database before the grid is updated.
    bag.WriteProperty(u"Editable", container::Variant(false));
    bag.WriteProperty(u"DrawBorder", container::Variant(false));
    return bag;
}

// The size given here is provisional, since Form_Resize fits the grid to the window. The cast
// throws std::bad_cast if the registered name yields another class.
tavorin::Ramora& AddGrid(container::ControlCollection& controls) {
    const container::PropertyBag settings = GridSettings();
    container::Control& control = controls.Add(u"RamoraLib.Ramora", u"xSg", {0, 0, 12000, 7000}, &settings);
    return dynamic_cast<tavorin::Ramora&>(control);
}

// The top of 6000 is only a starting value: the Form_Resize of either window moves its buttons to
// 645 twips above the bottom edge.
quensel::FlatButton& AddButton(container::ControlCollection& controls, std::u16string_view name,
                               std::u16string_view caption, double left, double width) {
    quensel::FlatButton& b = controls.Add<quensel::FlatButton>(name, {left, 6000, width, 375});
    b.SetCaption(caption);
    SetDialogButtonLook(b);
    return b;
}

} // namespace

// --- the title dialog ------------------------------------------------------------------------

frmReportTitle::frmReportTitle(db::Connection model, MessageService& messages)
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      txt(Controls().Add<quensel::xATextBox>(u"txt", {480, 720, 8892, 300})),
      cmdOk(AddButton(Controls(), u"cmdOk", u"提交", 7242, 1155)),
      cmdCancel(AddButton(Controls(), u"cmdCancel", u"取消", 8457, 1155)),
      cmdMacro(AddButton(Controls(), u"cmdMacro", u"查看宏变量", 240, 1155)), model_(std::move(model)),
      messages_(messages) {
    SetCaption(u"报表标题");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, 9852, 2364);
    SetBackColor(DarkBack);
    txt.SetFont(DialogTextFont());
    txt.SetmaxLength(50);
    txt.SetTipTextBG(u"必填");
    txt.SetTip(u"报表标题 ");
    txt.NoBorderShadeLine = true;
    txt.FlexControlHeight = true;
    cmdOk.Click = [this] { cmdOk_Click(); };
    cmdCancel.Click = [this] { Unload(); };
    cmdMacro.Click = [this] { cmdMacro_Click(); };
}

frmReportTitle::~frmReportTitle() = default;

// Reads TitleType and retTitle, so the opener must set both before showing the dialog.
void frmReportTitle::Form_Load() {
    static constexpr const char16_t* captions[] = {u"报表标题", u"副标题", u"标题", u"子标题档期"};
    // A type outside 1 to 3 falls back to the general caption: 2 picks the third entry, while 7
    // picks entry 0.
    const int16_t k = TitleType >= 1 && TitleType <= 3 ? TitleType : 0;
    SetCaption(captions[k]);
    txt.SetTip(std::u16string(captions[k]) + u" ");
    txt.SetText(retTitle);
    container::Screen.SetMousePointer(container::vbDefault);
}

// The text is stripped before it is tested, so one made up only of removed characters is refused
// as empty. retTitle is overwritten even then, which is why the opener must check retOk before
// using it.
void frmReportTitle::cmdOk_Click() {
    retTitle = mdlFunction::StripPunctuation(txt.Text(), false);
    if (retTitle.empty()) {
        messages_.ShowMessage(u"名称不能为空！", IconStyle::Information, ButtonStyle::Ok, NoticeTitle);
        return;
    }
    retOk = true;
    Unload();
}

void frmReportTitle::cmdMacro_Click() {
    // The macro window puts the pointer back to default when it has loaded.
    container::Screen.SetMousePointer(container::vbHourglass);
    frmMacroVariable macros(model_, messages_);
    macros.Show(container::vbModal, this);
}

void frmReportTitle::Form_Resize() {
    if (WindowState() == container::vbMinimized)
        return;
    try {
        // Places the buttons from the right edge: at a width of 9852, cancel goes to 9852 - 1155 -
        // 240 = 8457 and submit to 8457 - 60 - 1155 = 7242, the same lefts the constructor gives
        // them.
        const double top = ScaleHeight() - 645;
        cmdCancel.Move(ScaleWidth() - cmdCancel.Width() - 240, top, cmdCancel.Width(), cmdCancel.Height());
        cmdOk.Move(cmdCancel.Left() - 60 - cmdOk.Width(), top, cmdOk.Width(), cmdOk.Height());
        cmdMacro.Move(cmdMacro.Left(), top, cmdMacro.Width(), cmdMacro.Height());
    } catch (...) {
        // A failed move is only traced, so that a resize does not end in an error.
        base::TraceIgnoredFailure();
    }
}

// --- the definition window ----------------------------------------------------------------------

frmReportStyle::frmReportStyle(db::Connection model, MessageService& messages)
    : xSg(AddGrid(Controls())), cmdMacro(AddButton(Controls(), u"cmdMacro", u"查看宏变量", 240, 1155)),
      cmdCancel(AddButton(Controls(), u"cmdCancel", u"返回", 9000, 1095)), model_(std::move(model)),
      messages_(messages) {
    SetCaption(u"报表定义");
    SetAutoRedraw(true); // the bottom band is drawn on the form's kept drawing
    SetStartUpPosition(container::vbStartUpScreen);
    SetBackColor(DarkBack);
    cmdCancel.Click = [this] { Unload(); };
    cmdMacro.Click = [this] {
        container::Screen.SetMousePointer(container::vbHourglass);
        frmMacroVariable macros(model_, messages_);
        macros.Show(container::vbModal, this);
    };
    // The events are relayed to member functions, with arguments the members do not use left out.
    tavorin::RamoraEvents& events = xSg.Events();
    relays_.push_back(events.DblClick.Connect(
        [this](tavorin::SuperNodes* region, int16_t button, int32_t row, int32_t col, std::u16string key) {
            xSg_DblClick(region, button, row, col, key);
        }));
    relays_.push_back(events.MouseUpInNodeRemarksRegion.Connect(
        [this](tavorin::SuperNodes* region, std::shared_ptr<tavorin::SuperNode> node, int16_t& Button, int16_t&,
               std::u16string, int16_t, std::u16string RemarkFlag) {
            xSg_MouseUpInNodeRemarksRegion(region, node, Button, RemarkFlag);
        }));
    // Only the command's id is passed on; the row it applies to comes from popupNodeIndex_.
    relays_.push_back(
        CommandBarsFrame1.Execute.Connect([this](cmdbars::CommandBarControl& c) { CommandBarsFrame1_Execute(c.Id()); }));
}

frmReportStyle::~frmReportStyle() {
    // Takes the window that Form_Load attached away from the command bars while the members still
    // exist.
    CommandBarsFrame1.AttachToWindow(HWND{});
}

// The window opens maximised (its style is set anew while it loads, so the
// state is given once it shows).
void frmReportStyle::Form_Activate() {
    // Activation also comes back after a modal dialog closes; the flag keeps that from maximising
    // a window the user has since made smaller.
    if (!maximized_) {
        maximized_ = true;
        SetWindowState(container::vbMaximized);
    }
}

// The columns must be in place before LoadReports, which finds its cells by column key.
void frmReportStyle::Form_Load() {
    mdlWindows::SetWindowIcons(hWnd(), u"MAIN", false);
    tavorin::SuperNodes& nodes = *xSg.MainNodes();
    nodes.SetAutoFillOrderNosAtFixedCol(1);
    nodes.SetFixedColTitle(u"序号");
    nodes.SetFixedColWidth(480);
    nodes.SetTreeTitle(u"报表名称");
    nodes.SetTreeWidth(4980);
    nodes.SetTreeMinWidth(3000);
    nodes.Initialize(16, 5, 10);
    // Columns 1 to 3 must keep the order of TitleColumns: SetReportTitleProc uses the title type
    // as the column index here and, less one, as the index there. Header and Footer are looked up
    // by key and could move.
    nodes.SetCol(1, u"Subtitle", u"副标题", 2280, 0, tavorin::xColTextStreamString, tavorin::xAlignLeft,
                 tavorin::xEditLocked, false, true, 0, -1, false, false, 1);
    nodes.SetCol(2, u"Title", u"标题", 4260, 0, tavorin::xColTextStreamString, tavorin::xAlignLeft,
                 tavorin::xEditLocked, false, true, 0, -1, false, false, 1);
    nodes.SetCol(3, u"PeriodDesc", u"子标题单元标识", 1500, 0, tavorin::xColTextStreamString,
                 tavorin::xAlignLeft, tavorin::xEditLocked, false, true, 0, -1, false, false, 1);
    nodes.SetCol(4, u"Header", u"页眉样式", 1680, 0, tavorin::xColTextStreamString, tavorin::xAlignLeft,
                 tavorin::xEditLocked, false, true, 0, -1, false, false, 1);
    nodes.SetCol(5, u"Footer", u"页脚样式", 1680, 0, tavorin::xColTextStreamString, tavorin::xAlignCenter,
                 tavorin::xEditLocked, false, true, 0, -1, false, false, 1);

    mdlWindows::SetCommandBarOptions(CommandBarsFrame1);
    // The ids 661 to 666 are the cases of CommandBarsFrame1_Execute. The popup is later fetched as
    // Item(1), so this has to stay the first context menu.
    cmdbars::CommandBar& menu = CommandBarsFrame1.ContextMenus().Add(401, u"报表定义菜单");
    menu.Controls().Add(1, 661, u"定义副标题");
    menu.Controls().Add(1, 662, u"定义标题");
    menu.Controls().Add(1, 663, u"定义子标题单元标识");
    menu.Controls().Add(1, 664, u"定义页眉样式");
    menu.Controls().Add(1, 665, u"定义页底样式");
    menu.Controls().Add(1, 666, u"恢复默认").SetBeginGroup(true);

    LoadReports();
    CommandBarsFrame1.AttachToWindow(hWnd());
    container::Screen.SetMousePointer(container::vbDefault);
}

// Works in two passes: the model gives one row per report, then the project's stored styles are
// laid over them. A report with no stored style keeps empty cells. The grid is cleared first, so a
// repeated call does not double the rows.
void frmReportStyle::LoadReports() {
    tavorin::SuperNodes& nodes = *xSg.MainNodes();
    nodes.Clear();
    for (db::Recordset rs =
             model_.OpenRecordset(u"SELECT ReportID, ReportName FROM base_Reports ORDER BY OrderNo");
         !rs.Eof(); rs.MoveNext()) {
        // The ReportID text becomes the row's key. The second pass finds rows by it, and
        // ReportIDOf turns it back into a number.
        const int32_t n = nodes.Add(tavorin::xRelationLast, 0, rs[0].GetValue().AsText(), rs[1].GetValue().AsText());
        // The flags ReportView and ReportDefine are what the remark handler compares, so a change
        // here must be made there too.
        nodes.AddNodeFormattedRemark(n, u"页面预览", 0, u"ReportView", 1);
        nodes.AddNodeFormattedRemark(n, u"报表定义", 1, u"ReportDefine", 1);
    }
    for (db::Recordset rs = DataConn.OpenRecordset(u"SELECT * FROM CCReports"); !rs.Eof(); rs.MoveNext()) {
        const int32_t row = nodes.GetNodeIndexByNodeKey(rs[u"ReportID"].GetValue().AsText(), 1);
        // A stored style whose report is not in the model finds no row and is skipped.
        if (row > 0)
            ShowReportState(rs, row);
    }
    nodes.RecalcLayout();
    xSg.Refresh();
}

// Goes by column key, not position. For the two regions it shows only whether something is stored:
// a HeaderContentLength of 0 reads as undefined, one of 1200 as defined.
void frmReportStyle::ShowReportState(db::Recordset& report, int32_t row) {
    tavorin::SuperNodes& nodes = *xSg.MainNodes();
    for (int32_t c = 1; c <= nodes.Cols(); ++c) {
        const std::u16string key = nodes.GetColKey(c);
        if (base::EqualsNoCase(key, u"Header"))
            nodes.SetSubItem_Text(row, c, report[u"HeaderContentLength"].GetValue().AsDouble() > 0 ? Defined : Undefined);
        else if (base::EqualsNoCase(key, u"Footer"))
            nodes.SetSubItem_Text(row, c, report[u"FooterContentLength"].GetValue().AsDouble() > 0 ? Defined : Undefined);
        else
            for (const char16_t* column : TitleColumns)
                if (base::EqualsNoCase(key, column))
                    nodes.SetSubItem_Text(row, c, report[column].GetValue().AsText());
    }
}

// A key that is no number gives 0.
int32_t frmReportStyle::ReportIDOf(int32_t row) const {
    const std::optional<double> id = base::ParseNumber(xSg.MainNodes()->Node_Key(row));
    return id ? static_cast<int32_t>(*id) : 0;
}

void frmReportStyle::SetCellByKey(int32_t row, std::u16string_view key, const std::u16string& text) {
    tavorin::SuperNodes& nodes = *xSg.MainNodes();
    const int32_t c = nodes.GetColIndexByColKey(std::u16string(key), 1);
    // A key without a column is passed over silently.
    if (c > 0)
        nodes.SetSubItem_Text(row, c, text);
}

// --- procedures -----------------------------------------------------------------------------------

void frmReportStyle::SetReportTitleProc(int32_t row, int16_t titleType) {
    // The type indexes both a grid column and, less one, TitleColumns, so any value outside 1 to 3
    // must stop here.
    if (titleType < 1 || titleType > 3)
        return;
    container::Screen.SetMousePointer(container::vbHourglass);
    frmReportTitle dialog(model_, messages_);
    // The dialog opens with the text the grid shows, not with a fresh read from the database.
    dialog.retTitle = xSg.MainNodes()->SubItem_Text(row, titleType);
    dialog.TitleType = titleType;
    dialog.Show(container::vbModal, this);
    // The dialog has already reset the pointer while loading, so a cancel needs no clean-up.
    if (!dialog.retOk)
        return;
    container::Screen.SetMousePointer(container::vbHourglass);
    session::Trapped(messages_, u"RPTStyles SetReportTitleProc", [&] {
        // A column name cannot be a bound parameter, so it is joined into the statement, taken
        // from the fixed list: type 3 gives PeriodDesc. The title and the ID are bound.
        const std::u16string column = TitleColumns[titleType - 1];
        const int64_t changed =
            DataConn.Execute(u"UPDATE CCReports SET " + column + u" = ? WHERE ReportID = ?",
                             {dialog.retTitle, ReportIDOf(row)});
        // An UPDATE that matches no row is no error to the database. The throw turns it into one
        // and leaves before the cell and retChanged are touched.
        if (changed == 0)
            throw base::ErrorInfo(mdlReport::ErrReport,
                                  u"The project has no stored style for report " +
                                      base::CStr(static_cast<int64_t>(ReportIDOf(row))) + u"; nothing was stored",
                                  mdlReport::ErrSource);
        xSg.MainNodes()->SetSubItem_Text(row, titleType, dialog.retTitle);
        xSg.Refresh();
        retChanged = true;
    });
    container::Screen.SetMousePointer(container::vbDefault);
}

// Writes nothing itself: the editor receives the project connection, the report and the region,
// and retOk tells whether to mark the cell as defined.
void frmReportStyle::SetReportRegionProc(int32_t row, bool isFooter) {
    container::Screen.SetMousePointer(container::vbHourglass);
    frmFooter editor(model_, messages_);
    editor.DataConn = DataConn;
    editor.ReportID = ReportIDOf(row);
    editor.IsFooter = isFooter;
    editor.Show(container::vbModal, this);
    if (!editor.retOk)
        return;
    container::Screen.SetMousePointer(container::vbHourglass);
    SetCellByKey(row, isFooter ? u"Footer" : u"Header", Defined);
    xSg.Refresh();
    retChanged = true;
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmReportStyle::ReportViewProc(int32_t row) {
    container::Screen.SetMousePointer(container::vbHourglass);
    session::Trapped(messages_, u"RPTStyles ReportViewProc", [&] {
        // The style object is declared before the view, so it lives until the modal preview has
        // closed. The preview takes its texts and file names as copies in its own fields, which
        // must be filled before Show.
        std::unique_ptr<cRPTStyle> style = mdlReport::GetReportStyle(DataConn, ReportIDOf(row), &messages_);
        frmFooter_View view(model_, messages_);
        view.ReportID = ReportIDOf(row);
        view.Subtitle = style->Subtitle;
        view.Title = style->Title;
        view.PeriodDesc = style->PeriodDesc;
        view.HeaderFileName = style->HeaderFileName;
        view.FooterFileName = style->FooterFileName;
        view.Show(container::vbModal, this);
    });
    container::Screen.SetMousePointer(container::vbDefault);
}

// Works only after the user confirms; any answer but the first button leaves everything as it was.
void frmReportStyle::ResetAsDefaultRPTStyleProc(int32_t row) {
    if (messages_.ShowMessage(u"该操作将清除当前报表的所有自定义内容，并恢复为默认设置，是否继续？",
                              IconStyle::Question, ButtonStyle::YesNo, NoticeTitle) != MessageResult::First)
        return;
    container::Screen.SetMousePointer(container::vbHourglass);
    session::Trapped(messages_, u"RPTStyles ResetAsDefaultRPTStyleProc", [&] {
        const int32_t id = ReportIDOf(row);
        // These stay empty if the model has no such report, and the titles are then reset to empty
        // texts.
        std::u16string defaults[3];
        // The three columns are read by position, so they must stay in the order of TitleColumns.
        db::Recordset rs = model_.OpenRecordset(
            u"SELECT Subtitle, Title, PeriodDesc FROM base_Reports WHERE ReportID = ? LIMIT 1", {id});
        if (!rs.Eof())
            for (int k = 0; k < 3; ++k)
                defaults[k] = rs[k].GetValue().AsText();
        // Contents and lengths are cleared in one statement, because ShowReportState judges a
        // region by its length alone.
        DataConn.Execute(u"UPDATE CCReports SET FooterContent = X'', HeaderContent = X'', FooterContentLength = 0, "
                         u"HeaderContentLength = 0, Subtitle = ?, Title = ?, PeriodDesc = ? WHERE ReportID = ?",
                         {defaults[0], defaults[1], defaults[2], id});
        // Reached only if the UPDATE did not throw, so after a failure the grid still shows the
        // old values.
        for (int k = 0; k < 3; ++k)
            SetCellByKey(row, TitleColumns[k], defaults[k]);
        SetCellByKey(row, u"Header", Undefined);
        SetCellByKey(row, u"Footer", Undefined);
        xSg.Refresh();
        retChanged = true;
    });
    container::Screen.SetMousePointer(container::vbDefault);
}

// --- the grid and the menu -------------------------------------------------------------------------

void frmReportStyle::xSg_DblClick(tavorin::SuperNodes*, int16_t button, int32_t row, int32_t col,
                                  const std::u16string& colKey) {
    // Only button 1 on a real row and column counts; an index of 0 or less is ignored.
    if (button != 1 || row <= 0 || col <= 0)
        return;
    for (int16_t k = 0; k < 3; ++k)
        if (base::EqualsNoCase(colKey, TitleColumns[k])) {
            // The type is the list index plus one: a double click in PeriodDesc, index 2, edits
            // type 3.
            SetReportTitleProc(row, static_cast<int16_t>(k + 1));
            return;
        }
    if (base::EqualsNoCase(colKey, u"Header"))
        SetReportRegionProc(row, false);
    else if (base::EqualsNoCase(colKey, u"Footer"))
        SetReportRegionProc(row, true);
}

void frmReportStyle::xSg_MouseUpInNodeRemarksRegion(tavorin::SuperNodes* region,
                                                    const std::shared_ptr<tavorin::SuperNode>& node,
                                                    int16_t button, const std::u16string& remarkFlag) {
    if (button != 1 || !region || !node)
        return;
    const int32_t row = node->Index();
    // Selects the clicked row first, so the user sees which report the preview or the menu applies
    // to.
    region->SetSelectedNodeIndex(row);
    xSg.Refresh();
    if (base::EqualsNoCase(remarkFlag, u"ReportView")) {
        ReportViewProc(row);
    } else if (base::EqualsNoCase(remarkFlag, u"ReportDefine")) {
        // The menu command arrives as an event of its own and carries only an id, so the row is
        // remembered here before the popup opens.
        popupNodeIndex_ = row;
        CommandBarsFrame1.ContextMenus().Item(1).ShowPopup();
    }
}

void frmReportStyle::CommandBarsFrame1_Execute(int32_t id) {
    const int32_t row = popupNodeIndex_;
    // Without a row from an earlier popup the command does nothing.
    if (row <= 0)
        return;
    switch (id) {
    case 661: SetReportTitleProc(row, 1); break;
    case 662: SetReportTitleProc(row, 2); break;
    case 663: SetReportTitleProc(row, 3); break;
    case 664: SetReportRegionProc(row, false); break;
    case 665: SetReportRegionProc(row, true); break;
    case 666: ResetAsDefaultRPTStyleProc(row); break;
    default: break;
    }
}

// --- layout and paint ---------------------------------------------------------------------------------

void frmReportStyle::Form_Paint() {
    mdlWindows::DrawCaptionSeparator(*this);
}

void frmReportStyle::Form_Resize() {
    if (WindowState() == container::vbMinimized)
        return;
    try {
        // Keeps 900 twips below the grid for the buttons. In a window only 600 high the difference
        // would be -300, so the height is held at 0.
        xSg.Move(0, 0, ScaleWidth(), std::max(0.0, ScaleHeight() - 900));
        const double top = ScaleHeight() - 645;
        cmdCancel.Move(ScaleWidth() - cmdCancel.Width() - 240, top, cmdCancel.Width(), cmdCancel.Height());
        // Keeps its left edge, while the return button follows the right edge; both sit 255 twips
        // below the grid.
        cmdMacro.Move(cmdMacro.Left(), top, cmdMacro.Width(), cmdMacro.Height());
    } catch (...) {
        base::TraceIgnoredFailure();
    }
}

} // namespace ferlan
