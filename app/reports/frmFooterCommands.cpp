// The region editor's tool bar, its context menu and their commands.
#include <array>
#include <memory>
#include <optional>

#include "app/core/MessageService.h"
#include "app/core/mdlMain.h"
#include "app/reports/frmFooter.h"
#include "app/reports/frmFooterSize.h"
#include "app/ui/mdlWindows.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/gdi/Gdi.h"

namespace ferlan {

namespace {

// The commands that append or remove a last row or column work on this region of page 0 directly,
// so they need no selection. The cell commands instead take page and region from the active area.
constexpr int32_t EditedRegion = tavorin::RegionFooter;
// In twips, at 56.7 to the millimetre: 30 × 56.7 = 1701. AddColumn uses it when there is no column
// to copy a width from, or when that width is 1 or less.
constexpr float DefaultColWidth = 1701.0f;  // 30 mm
// The same scale for rows: 6 × 56.7 = 340.2, used by AddRow.
constexpr float DefaultRowHeight = 340.2f;  // 6 mm

// One tool-bar control as BuildCommandBars passes it on. The id ties everything together: the
// picture is loaded under it, and RunCommand and CommandBars_Update switch on it, so a changed id
// has to change in all of these places. Kind 5 marks the two controls that are filled with a list,
// kind 1 the others.
struct ToolControl {
    int32_t id;
    const char16_t* caption;
    const char16_t* tip;
    int32_t kind;
    bool group;
    int32_t style;
};

// The tool bar's controls in their order.
constexpr std::array<ToolControl, 26> ToolControls{{
    {616, u"另存", u"将当前签别样式另存为一个独立文件", 1, false, 3},
    {624, u"提取", u"从选择的独立文件中读取并替换当前签别样式", 1, false, 3},
    {609, u"字体名称", u"设置字体名称", 5, true, 0},
    {610, u"字体大小", u"设置字体大小", 5, false, 0},
    {601, u"水平靠左", u"水平靠左对齐", 1, true, 0},
    {602, u"水平居中", u"水平居中对齐", 1, false, 0},
    {603, u"水平靠右", u"水平靠右对齐", 1, false, 0},
    {604, u"水平两端对齐", u"水平两端对齐", 1, false, 0},
    {605, u"垂直靠上", u"垂直靠上对齐", 1, false, 0},
    {606, u"垂直居中", u"垂直居中对齐", 1, false, 0},
    {607, u"垂直靠下", u"垂直靠下对齐", 1, false, 0},
    {625, u"加粗", u"字体加粗", 1, false, 0},
    {626, u"倾斜", u"字体倾斜", 1, false, 0},
    {627, u"下划线", u"字体下划线", 1, false, 0},
    {608, u"自动换行", u"单元格自动换行", 1, true, 3},
    {621, u"绘制底线", u"绘制单元格底框线", 1, false, 3},
    {628, u"合并", u"合并单元格", 1, true, 3},
    {629, u"取消合并", u"取消合并单元格", 1, false, 3},
    {617, u"插入行", u"在当前行上方插入行", 1, true, 3},
    {618, u"插入列", u"在当前列左侧插入列", 1, false, 3},
    {619, u"删除行", u"删除当前所选择的行", 1, false, 3},
    {620, u"删除列", u"删除当前所选择的列", 1, false, 3},
    {613, u"增行", u"增加一行", 1, false, 3},
    {611, u"增列", u"增加一列", 1, false, 3},
    {614, u"减行", u"减少一行", 1, false, 3},
    {612, u"减列", u"减少一列", 1, false, 3},
}};

// The single pictures after the two strips, in their loading order, with their ids.
struct ToolPicture {
    // The name inside ccdata/Styles under the application path.
    const char16_t* file;
    int32_t id;
};
// Each picture carries its own id, so this order need not follow ToolControls: 608 comes first
// here but fifteenth on the bar.
constexpr std::array<ToolPicture, 17> SinglePictures{{
    {u"Multiline.png", 608},  {u"InsertRows.png", 617}, {u"InsertCols.png", 618},  {u"DeleteRows.png", 619},
    {u"DeleteCols.png", 620}, {u"AddRow.png", 613},     {u"AddCol.png", 611},      {u"DelRow.png", 614},
    {u"DelCol.png", 612},     {u"SaveAs.png", 616},     {u"BottomLine.png", 621},  {u"LoadStyle.png", 624},
    {u"Bold.png", 625},       {u"Italic.png", 626},     {u"Underline.png", 627},   {u"MergeCells.png", 628},
    {u"UnmergeCells.png", 629},
}};

// These are suggestions, not a limit: RunCommand parses the control's text instead of looking it
// up here, so any other number in the text is applied too.
constexpr std::array<const char16_t*, 21> FontSizes{u"5",  u"5.5", u"6.5", u"7.5", u"8",  u"9",  u"10",
                                                    u"10.5", u"11", u"12",  u"14",  u"16", u"18", u"20",
                                                    u"22", u"24",  u"26",  u"28",  u"36", u"48", u"72"};

// Callback of EnumFontFamiliesExW; data carries the address of the caller's vector. The first
// character is converted alone and its byte length decides: 宋体 starts with the two bytes 0xCB 0xCE
// and is kept, Arial starts with a single byte and is dropped. A vertical variant such as @宋体 is
// dropped as well, since @ is a single byte.
int CollectFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
    auto& names = *reinterpret_cast<std::vector<std::u16string>*>(data);
    const std::u16string name(reinterpret_cast<const char16_t*>(font->lfFaceName));
    // substr(0, 1) on an empty name gives an empty string instead of throwing; the test below then
    // rejects it.
    const std::u16string first = name.substr(0, 1);
    const std::string gbk = base::Utf16ToGbk(first);
    // A double-byte character: its first byte is a lead byte (0x81 and up).
    if (!first.empty() && gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0x81)
        names.push_back(name);
    // A non-zero result keeps the enumeration going; 0 would end the list at this font.
    return 1;
}

} // namespace

// The enumeration calls back before EnumFontFamiliesExW returns, so passing the address of the
// local vector is enough.
std::vector<std::u16string> frmFooter::DoubleByteFontNames() {
    std::vector<std::u16string> names;
    HDC dc = CreateCompatibleDC(HDC{});
    // Zeroed, so the face name is empty. A name here would list the styles of that one family
    // instead of all the families.
    LOGFONTW query{};
    query.lfCharSet = 1; // DEFAULT_CHARSET: every family
    EnumFontFamiliesExW(dc, &query, &CollectFont, reinterpret_cast<LPARAM>(&names), 0);
    DeleteDC(dc);
    return names;
}

// Loads the pictures under their command ids, then builds the bar from ToolControls, so adding a
// command takes a table row, a picture and a case in RunCommand.
void frmFooter::BuildCommandBars() {
    CommandBars.SetVisualTheme(16);
    mdlWindows::SetCommandBarOptions(CommandBars);
    const std::u16string folder = mdlMain::AppPath() + u"/ccdata/Styles/";
    cmdbars::ImageStore& icons = CommandBars.Icons();
    icons.LoadStrip(folder + u"Horzalign.png", {601, 602, 603, 604});
    icons.LoadStrip(folder + u"Vertalign.png", {605, 606, 607});
    for (const ToolPicture& p : SinglePictures)
        icons.LoadFile(folder + p.file, p.id);

    cmdbars::CommandBar& bar = CommandBars.Add(u"工具栏", cmdbars::xtpBarTop);
    for (const ToolControl& t : ToolControls) {
        cmdbars::CommandBarControl& c = mdlWindows::AddCommandBarControl(bar.Controls(), t.kind, t.id, t.caption,
                                                                         t.group, t.tip, t.style, u"");
        if (t.id == 609) {
            c.SetWidth(150);
            // The list is taken once, while the bar is built; a font installed later is missing
            // until the window is created anew.
            for (const std::u16string& name : DoubleByteFontNames())
                c.AddItem(name);
        } else if (t.id == 610) {
            c.SetWidth(46);
            for (const char16_t* size : FontSizes)
                c.AddItem(size);
        }
    }
    // The two size commands exist only in this menu, not in ToolControls; RunCommand handles them
    // like the tool-bar ids.
    cmdbars::CommandBar& menu = CommandBars.ContextMenus().Add(400, u"鼠标右键菜单");
    menu.Controls().Add(1, 622, u"设置行高");
    menu.Controls().Add(1, 623, u"设置列宽");
}

void frmFooter::CommandBars_Execute(cmdbars::CommandBarControl& control) {
    SetEnabled(false);
    try {
        RunCommand(control.Id(), &control);
    } catch (...) {
        // Without this a command that throws would leave the window disabled for good. The
        // exception still goes on to the caller.
        SetEnabled(true);
        throw;
    }
    SetEnabled(true);
}

// Calls set once for each cell of the active rectangle, row by row with both ends included: rows 2
// to 3 and columns 1 to 2 give (2,1), (2,2), (3,1), (3,2). With no active cells it does nothing.
// The template is defined in this source file, so only code here can use it with a new lambda.
template <class Set>
void frmFooter::ForActiveArea(Set set) {
    if (!xRpt.HaveActiveCells())
        return;
    tavorin::RPTPages& doc = xRpt.Pages();
    const int32_t page = xRpt.ActivePageIndexBase0(), region = xRpt.ActiveRegionIndexBase0();
    for (int32_t r = xRpt.ActiveFromRow(); r <= xRpt.ActiveToRow(); ++r)
        for (int32_t c = xRpt.ActiveFromCol(); c <= xRpt.ActiveToCol(); ++c)
            set(doc, page, region, r, c);
}

// The new value is Not the reference cell's, given to the whole area.
void frmFooter::ToggleCellFlag(int32_t id) {
    if (!xRpt.HaveActiveCells())
        return;
    tavorin::RPTPages& doc = xRpt.Pages();
    const int32_t page = xRpt.ActivePageIndexBase0(), region = xRpt.ActiveRegionIndexBase0();
    // The reference cell is where the mouse went down, the same cell CommandBars_Update reads, so
    // a click reverses what the button shows. If that cell is bold and its neighbours are mixed,
    // the whole area loses bold.
    const int32_t r0 = xRpt.ActiveMouseDownRow(), c0 = xRpt.ActiveMouseDownCol();
    bool value = false;
    switch (id) {
    case 608: value = !doc.MultiLine(page, region, r0, c0); break;
    case 621: value = !doc.CellUnderline(page, region, r0, c0); break;
    case 625: value = !doc.FontBold(page, region, r0, c0); break;
    case 626: value = !doc.FontItalic(page, region, r0, c0); break;
    case 627: value = !doc.FontUnderline(page, region, r0, c0); break;
    default: return;
    }
    // The value is settled before this loop because the loop also writes the reference cell;
    // negating cell by cell would keep a mixed area mixed.
    ForActiveArea([&](tavorin::RPTPages& d, int32_t p, int32_t g, int32_t r, int32_t c) {
        switch (id) {
        case 608: d.SetMultiLine(p, g, r, c, value); break;
        case 621: d.SetCellUnderline(p, g, r, c, value); break;
        case 625: d.SetFontBold(p, g, r, c, value); break;
        case 626: d.SetFontItalic(p, g, r, c, value); break;
        // Only 627 can arrive here, as the first switch has returned for unknown ids.
        default: d.SetFontUnderline(p, g, r, c, value); break;
        }
    });
}

// True only for the first button, Yes; any other result counts as a refusal.
bool frmFooter::Ask(std::u16string_view prompt) {
    return messages_.ShowMessage(prompt, IconStyle::Question, ButtonStyle::YesNo, u"提示消息") ==
           MessageResult::First;
}

void frmFooter::AddColumn() {
    tavorin::RPTPages& doc = xRpt.Pages();
    const int32_t n = doc.ColsCount(0, EditedRegion);
    doc.SetColsCount(0, EditedRegion, n + 1);
    // Indexes are zero-based, so n is the new column and n - 1 the one before it: with 3 columns,
    // column 3 takes the width of column 2. The n > 0 test keeps an empty region from asking for
    // column -1.
    const float before = n > 0 ? doc.ColWidth(0, EditedRegion, n - 1) : 0;
    doc.SetColWidth(0, EditedRegion, n, before > 1 ? before : DefaultColWidth);
    xRpt.Refresh();
    // The added column changes the total width, so the page has to be centred again.
    xRpt.MakePageHorzCenterAlign(0);
    xRpt.Refresh();
    regionChanged_ = true;
}

void frmFooter::RemoveLastColumn() {
    if (!Ask(u"即将删除最后一列，是否继续？"))
        return;
    tavorin::RPTPages& doc = xRpt.Pages();
    const int32_t n = doc.ColsCount(0, EditedRegion);
    if (n <= 0)
        return;
    // The active area may include the column about to go. It is cleared while its indexes are
    // still valid, so that no later command addresses a cell that no longer exists.
    xRpt.ClearActiveArea();
    doc.SetColsCount(0, EditedRegion, n - 1);
    xRpt.Refresh();
    xRpt.MakePageHorzCenterAlign(0);
    xRpt.Refresh();
    regionChanged_ = true;
}

void frmFooter::AddRow() {
    tavorin::RPTPages& doc = xRpt.Pages();
    const int32_t n = doc.RowsCount(0, EditedRegion);
    doc.SetRowsCount(0, EditedRegion, n + 1);
    // Follows AddColumn: in an empty region n is 0, before is 0, and the first row gets
    // DefaultRowHeight.
    const float before = n > 0 ? doc.RowHeight(0, EditedRegion, n - 1) : 0;
    doc.SetRowHeight(0, EditedRegion, n, before > 1 ? before : DefaultRowHeight);
    xRpt.Refresh();
    xRpt.MakePageVertCenterAlign(0);
    xRpt.Refresh();
    regionChanged_ = true;
}

void frmFooter::RemoveLastRow() {
    if (!Ask(u"即将删除最后一行，是否继续？"))
        return;
    tavorin::RPTPages& doc = xRpt.Pages();
    const int32_t n = doc.RowsCount(0, EditedRegion);
    if (n <= 0)
        return;
    // Cleared before the count drops, for the same reason as in RemoveLastColumn.
    xRpt.ClearActiveArea();
    doc.SetRowsCount(0, EditedRegion, n - 1);
    xRpt.Refresh();
    xRpt.MakePageVertCenterAlign(0);
    xRpt.Refresh();
    regionChanged_ = true;
}

// The control is needed only by 609 and 610, which read its text, and may be null for the other
// ids. An unknown id does nothing.
void frmFooter::RunCommand(int32_t id, cmdbars::CommandBarControl* control) {
    // Redraws and marks the edit. The add and remove-last methods do both themselves, and
    // SaveRegionAs and LoadRegionFrom are left to handle their own state, so those cases do not
    // call it.
    auto changed = [this] {
        xRpt.Refresh();
        regionChanged_ = true;
    };
    switch (id) {
    case 601:
    case 602:
    case 603:
    case 604: {
        // The alignment value is the distance from the first id: 601 gives 0, 604 gives 3. The ids
        // must therefore stay consecutive and in the order of the enumeration; CommandBars_Update
        // relies on the same subtraction.
        const auto align = static_cast<tavorin::xCellHorzAlignConstants>(id - 601);
        ForActiveArea([&](tavorin::RPTPages& d, int32_t p, int32_t g, int32_t r, int32_t c) {
            d.SetHorzAlign(p, g, r, c, align);
        });
        changed();
        break;
    }
    case 605:
    case 606:
    case 607: {
        // As above, counted from 605: 607 gives 2.
        const auto align = static_cast<tavorin::xCellVertAlignConstants>(id - 605);
        ForActiveArea([&](tavorin::RPTPages& d, int32_t p, int32_t g, int32_t r, int32_t c) {
            d.SetVertAlign(p, g, r, c, align);
        });
        changed();
        break;
    }
    case 608:
    case 621:
    case 625:
    case 626:
    case 627:
        ToggleCellFlag(id);
        changed();
        break;
    case 609:
        if (control && xRpt.HaveActiveCells()) {
            const std::u16string name = control->Text();
            ForActiveArea([&](tavorin::RPTPages& d, int32_t p, int32_t g, int32_t r, int32_t c) {
                d.SetFontName(p, g, r, c, name);
            });
            changed();
        }
        break;
    case 610:
        if (control && xRpt.HaveActiveCells()) {
            // Trimmed before parsing, so spaces around a size typed as 10.5 do no harm.
            const std::optional<double> number = base::ParseNumber(base::Trim(control->Text()));
            if (!number)
                break; // a size that is no number changes nothing
            const auto size = static_cast<float>(*number);
            ForActiveArea([&](tavorin::RPTPages& d, int32_t p, int32_t g, int32_t r, int32_t c) {
                d.SetFontSize(p, g, r, c, size);
            });
            changed();
        }
        break;
    case 611: AddColumn(); break;
    case 612: RemoveLastColumn(); break;
    case 613: AddRow(); break;
    case 614: RemoveLastRow(); break;
    case 616: SaveRegionAs(); break;
    case 624: LoadRegionFrom(); break;
    case 617: xRpt.InsertRows(); changed(); break;
    case 618: xRpt.InsertCols(); changed(); break;
    case 619:
        // On a refusal the region is neither touched nor marked as changed.
        if (Ask(u"是否确定要删除所属的所有整行？")) {
            xRpt.DeleteRows();
            changed();
        }
        break;
    case 620:
        if (Ask(u"是否确定要删除所属的所有整列？")) {
            xRpt.DeleteCols();
            changed();
        }
        break;
    case 628: xRpt.Merge(); changed(); break;
    case 629: xRpt.DisMerge(); changed(); break;
    case 622:
    case 623:
        if (xRpt.HaveActiveCells()) {
            std::unique_ptr<frmFooter_Size> dialog;
            if (id == 622)
                dialog = std::make_unique<frmFooter_RowHeight>();
            else
                dialog = std::make_unique<frmFooter_ColWidth>();
            // Must be set before Show, because the dialog reads the current size from it while
            // loading.
            dialog->xRpt = &xRpt;
            dialog->Show(container::vbModal, this);
            // The dialog redraws the report itself, so only the mark is left to set here.
            regionChanged_ = true;
        }
        break;
    default: break;
    }
}

// With nothing selected, the check buttons are shown released; the && also keeps the cell from
// being read through indexes that then mean nothing.
void frmFooter::CommandBars_Update(cmdbars::CommandBarControl& control) {
    const int32_t id = control.Id();
    const bool active = xRpt.HaveActiveCells();
    tavorin::RPTPages& doc = xRpt.Pages();
    const int32_t page = xRpt.ActivePageIndexBase0(), region = xRpt.ActiveRegionIndexBase0();
    const int32_t r = xRpt.ActiveMouseDownRow(), c = xRpt.ActiveMouseDownCol();
    switch (id) {
    case 601:
    case 602:
    case 603:
    case 604:
        control.SetChecked(active && doc.HorzAlign(page, region, r, c) == id - 601);
        break;
    case 605:
    case 606:
    case 607:
        control.SetChecked(active && doc.VertAlign(page, region, r, c) == id - 605);
        break;
    case 608: control.SetChecked(active && doc.MultiLine(page, region, r, c)); break;
    case 621: control.SetChecked(active && doc.CellUnderline(page, region, r, c)); break;
    case 625: control.SetChecked(active && doc.FontBold(page, region, r, c)); break;
    case 626: control.SetChecked(active && doc.FontItalic(page, region, r, c)); break;
    case 627: control.SetChecked(active && doc.FontUnderline(page, region, r, c)); break;
    case 609:
        // Without a selection the box keeps its last text instead of being emptied.
        if (active)
            control.SetText(doc.FontName(page, region, r, c));
        break;
    case 610:
        if (active)
            control.SetText(base::CStrSingle(doc.FontSize(page, region, r, c)));
        break;
    default: break;
    }
}

} // namespace ferlan
