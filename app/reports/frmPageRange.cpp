/*
 * Lets the user pick pages by one of five options or a typed list and leaves the accepted choice
 * in public fields. The base form builds the shared controls at positions its two dialogs pass in,
 * and keeps the option number in choice_, which option clicks and typing both update. Accepting
 * runs one hook, turns the choice into a page list, stores it, runs a second hook, then sets bOk
 * and unloads. The print dialog uses the hooks for the copies and the printer; the export dialog
 * adds only captions and sizes.
 */
#include "app/reports/frmPageRange.h"

#include <memory>

#include "app/core/MessageService.h"
#include "app/core/mdlMain.h"
#include "app/reports/PageRange.h"
#include "app/reports/ReportPrinting.h"
#include "app/ui/FrameFace.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/xAOption.h"
#include "flatctls/editors/xAComboxA.h"
#include "flatctls/editors/xATextBoxA.h"
#include "flatctls/editors/xAUDTextBox.h"
#include "flatctls/frame/xAGroup.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Label.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"

namespace ferlan {

namespace {

container::StdFontPtr SongTi(int16_t size) {
    auto font = std::make_shared<container::StdFont>();
    font->SetName(u"宋体");
    font->SetSize(size);
    font->SetCharset(134);
    return font;
}

const char16_t* const OptionCaptions[] = {u"全部页", u"当前页", u"奇数页", u"偶数页", u"页码范围："};

} // namespace

frmPageRange::frmPageRange(MessageService& messages, OLE_COLOR designBackColor, double groupLeft, double groupTop,
                           double groupHeight, double option1Left, double option4Top, double scopeTop,
                           double buttonsTop)
    : FrameFace1(AddFrameAfterDesign(designBackColor)),
      frm(Controls().Add<quensel::xAGroup>(u"frm", {groupLeft, groupTop, 6015, groupHeight})),
      txtScope(Controls().Add<quensel::xATextBoxA>(u"txtScope", {1560, scopeTop, 4095, 375, &frm})),
      lblDesc(Controls().Add<container::Label>(u"lblDesc", {360, 1320, 5400, 255, &frm})),
      btnOk(Controls().Add<quensel::FlatButton>(u"btnOk", {0, buttonsTop, 1095, 375})),
      btnCancel(Controls().Add<quensel::FlatButton>(u"btnCancel", {0, buttonsTop, 1095, 375})),
      messages_(messages) {
    // The first four options share a row at 420; the fifth starts again at the left on a lower
    // row, wider, beside the range box.
    const double lefts[] = {360, option1Left, 3420, 4920, 360};
    for (int16_t i = 0; i < 5; ++i) {
        const double top = i == 4 ? option4Top : 420;
        quensel::xAOption& o =
            Controls().AddIndexed<quensel::xAOption>(u"opt", i, {lefts[i], top, i == 4 ? 1215.0 : 855.0, 255, &frm});
        o.SetCaption(OptionCaptions[i]);
        o.SetFont(SongTi(9));
        o.SetShowFocusRect(false);
        // The index is captured by value, so each option reports its own number.
        o.Click = [this, i] { opt_Click(i); };
        opt.push_back(&o);
    }
    // Agrees with choice_, which starts at 0.
    opt[0]->SetValue(true);
    lblDesc.SetCaption(PageRange::Example);
    lblDesc.SetAutoSize(true);
    txtScope.SetText(u"");
    // Connected after the initial text is set, so that building the form cannot switch the choice
    // to the typed list.
    txtScope.Change = [this] { txtScope_Change(); };
    btnOk.SetCaption(u"提交");
    btnCancel.SetCaption(u"取消");
    for (quensel::FlatButton* b : {&btnOk, &btnCancel}) {
        SetDialogButtonLook(*b);
        b->SetFont(SongTi(10));
    }
    btnOk.Click = [this] { btnOk_Click(); };
    btnCancel.Click = [this] { btnCancel_Click(); };
    SetFixedDialogStyle(*this);
}

// Runs while FrameFace1 is being initialised, so it must not touch a member declared after it,
// such as frm or the buttons.
FrameFace& frmPageRange::AddFrameAfterDesign(OLE_COLOR designBackColor) {
    SetBackColor(designBackColor);
    return Controls().Add<FrameFace>(u"FrameFace1");
}

// The theme colours go on the group and on everything drawn over it, so the options and the
// example text do not stand out as patches.
void frmPageRange::Form_Load() {
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    frm.SetBackColor(static_cast<OLE_COLOR>(theme.WindowBackColor));
    frm.SetForeColor(static_cast<OLE_COLOR>(theme.WindowForeColor));
    for (quensel::xAOption* o : opt) {
        o->SetBackColor(static_cast<OLE_COLOR>(theme.WindowBackColor));
        o->SetForeColor(static_cast<OLE_COLOR>(theme.WindowForeColor));
    }
    lblDesc.SetBackColor(static_cast<OLE_COLOR>(theme.WindowBackColor));
    lblDesc.SetForeColor(static_cast<OLE_COLOR>(theme.WindowForeColor));
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmPageRange::Form_Resize() {
    ApplyDialogLayout(*this, &btnCancel, &btnOk);
}

void frmPageRange::opt_Click(int32_t index) {
    choice_ = index;
}

// Typing a range selects the fifth option. choice_ is assigned here directly, so it is right
// whether or not SetValue raises Click.
void frmPageRange::txtScope_Change() {
    for (int32_t i = 0; i < 4; ++i)
        opt[static_cast<std::size_t>(i)]->SetValue(false);
    opt[4]->SetValue(true);
    choice_ = PageRange::TypedPages;
}

// BeforeRules runs even if the pages are then refused, and runs again on the next press.
// AfterRules runs only once the pages are accepted, so a refused range does not change the
// printer.
void frmPageRange::btnOk_Click() {
    BeforeRules();
    const PageRange::Wanted wanted =
        PageRange::WantedPages(choice_, PagesCount, CurrentPageIndexBase0, txtScope.Text());
    // A message means refusal: no field is stored and bOk keeps its value.
    if (!wanted.Message.empty()) {
        messages_.ShowMessage(wanted.Message, IconStyle::Information, ButtonStyle::Ok, u"提示消息");
        return;
    }
    WantedPageIndexesBase0 = wanted.Pages;
    AfterRules();
    bOk = true;
    Unload();
}

void frmPageRange::btnCancel_Click() {
    bOk = false;
    Unload();
}

// ------------------------------------------------------------------- print dialog

frmPrint::frmPrint(MessageService& messages, ReportPrinter& printer)
    : frmPageRange(messages, 4532774, 840, 1260, 1875, 1860, 900, 870, 4560),
      cmbPrinter(Controls().Add<quensel::xAComboxA>(u"cmbPrinter", {840, 780, 6015, 375})),
      txtCopies(Controls().Add<quensel::xAUDTextBox>(u"txtCopies", {840, 3240, 1575, 375})),
      txtNum(Controls().Add<quensel::xATextBoxA>(u"txtNum", {5280, 3240, 1575, 375})), printer_(printer) {
    // The group starts at 1260, below the printer list, which ends at 780 + 375 = 1155, and ends
    // at 1260 + 1875 = 3135, above the copies row at 3240.
    SetCaption(u"打印…");
    SetDialogClientSize(*this, 7668, 5148);
    frm.SetCaption(u"打印范围");
    cmbPrinter.SetStyle(1);
    cmbPrinter.SetTip(u"选择打印机 ");
    txtCopies.SetTip(u"打印份数 ");
    txtCopies.DownMost = 1;
    // As a float this becomes 2147483648, one more than int32_t holds; BeforeRules therefore
    // clamps the typed number itself.
    txtCopies.UpMost = 2147483647.0f;
    txtCopies.UpIncrement = 1;
    txtCopies.DownIncrement = 1;
    txtNum.SetTip(u"最大页数");
    txtNum.SetLocked(true);
}

void frmPrint::Form_Load() {
    frmPageRange::Form_Load();
    // Set after the base load, which puts the pointer back to default.
    container::Screen.SetMousePointer(container::vbHourglass);
    txtNum.SetText(base::CStr(int64_t{PagesCount}));
    cmbPrinter.Clear();
    const std::vector<std::u16string> names = printer_.Names();
    const std::u16string current = printer_.CurrentName();
    // Entries are added in the order of Names(), so a list index is also the printer's index, as
    // AfterRules assumes. If no name equals the current one, nothing is selected here.
    for (const std::u16string& name : names)
        cmbPrinter.AddItem(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == current)
            cmbPrinter.SetListIndex_NoRaiseClickEvent(static_cast<int32_t>(i));
    txtCopies.SetText(u"1");
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmPrint::BeforeRules() {
    const std::optional<double> typed = base::ParseNumber(base::Trim(txtCopies.Text()));
    // Rounds halves to the even neighbour: 2.5 gives 2 copies and 3.5 gives 4. A text that is no
    // number counts as 0, and 0 or less becomes 1 below.
    double copies = typed ? base::RoundHalfEven(*typed) : 0;
    // The clamp comes before the cast, because converting a double beyond the int32_t range is
    // undefined.
    if (copies > 2147483647.0)
        copies = 2147483647.0;
    Copies = copies <= 0 ? 1 : static_cast<int32_t>(copies);
}

void frmPrint::AfterRules() {
    // With no entry chosen the current printer stays.
    const int32_t chosen = cmbPrinter.ListIndex();
    if (chosen >= 0)
        printer_.MakeCurrent(static_cast<std::size_t>(chosen));
}

// ------------------------------------------------------------------ export dialog

frmExcel::frmExcel(MessageService& messages)
    : frmPageRange(messages, 16777215, 840, 840, 1755, 1800, 870, 810, 3780) {
    // Neither hook is overridden, so accepting does no more than apply the page rules.
    SetCaption(u"导出到Excel…");
    SetDialogClientSize(*this, 7692, 4404);
    frm.SetCaption(u"导出范围");
}

} // namespace ferlan
