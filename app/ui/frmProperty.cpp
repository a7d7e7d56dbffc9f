/*
 * Edits the single CCInfos row through nine text boxes laid out from one table. The index into
 * Places ties a box to its position, tip and column, and the constructor, Form_Load and Confirm
 * all walk the boxes in that order. Form_Load opens infos_ and leaves it open, because Confirm
 * writes through the same recordset; DataConn must therefore be set before the dialog loads.
 */
#include "app/ui/frmProperty.h"

#include <memory>

#include "app/core/mdlFunction.h"
#include "app/ui/FrameFace.h"
#include "app/ui/frm.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xATextBoxA.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/Screen.h"

namespace ferlan {

namespace {

struct BoxPlace {
    const char16_t* name;
    const char16_t* column;
    const char16_t* tip;
    double left, top, width;
};

// The row order is a contract: the constructor picks rows by the numbers 0 to 8, and Boxes() lists
// the members in the same sequence. A row moved here alone would load and save a box under another
// box's column.
constexpr std::array<BoxPlace, frmProperty::FieldCount> Places = {{
    {u"txtProjectName", u"ProjectName", u"项目名称 ", 840, 840, 7875},
    {u"txtSegmentName", u"SegmentName", u"标段名称 ", 840, 1380, 3975},
    {u"txtBZDW", u"BZDW", u"编制单位 ", 840, 1920, 7875},
    {u"txtSGDW", u"SGDW", u"施工单位 ", 840, 2460, 7875},
    {u"txtJSDW", u"JSDW", u"建设单位 ", 840, 3000, 7875},
    {u"txtBZDate", u"BZDate", u"编制日期 ", 840, 3540, 1935},
    {u"txtBZR", u"BZR", u"编制人 ", 2820, 3540, 1935},
    {u"txtFHR", u"FHR", u"复核人 ", 4800, 3540, 1935},
    {u"txtFZR", u"FZR", u"负责人 ", 6780, 3540, 1935},
}};

// The index isn't checked, so i must lie between 0 and FieldCount - 1.
quensel::xATextBoxA& AddBox(container::Form& form, int i) {
    const BoxPlace& p = Places[static_cast<std::size_t>(i)];
    return form.Controls().Add<quensel::xATextBoxA>(p.name, {p.left, p.top, p.width, 465});
}

} // namespace

// The controls are members held by reference, so they have to be created in the initialiser list;
// the body can then reach them through Boxes().
frmProperty::frmProperty()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      txtProjectName(AddBox(*this, 0)),
      txtSegmentName(AddBox(*this, 1)),
      txtBZDW(AddBox(*this, 2)),
      txtSGDW(AddBox(*this, 3)),
      txtJSDW(AddBox(*this, 4)),
      txtBZDate(AddBox(*this, 5)),
      txtBZR(AddBox(*this, 6)),
      txtFHR(AddBox(*this, 7)),
      txtFZR(AddBox(*this, 8)),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {6900, 5175, 1095, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {8100, 5175, 1095, 375})) {
    SetFixedDialogStyle(*this);
    SetCaption(u"属性");
    SetDialogClientSize(*this, 9444, 5820);
    const container::StdFontPtr font = DialogTextFont();
    const auto boxes = Boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->SetFont(font);
        boxes[i]->SetmaxLength(300);
        boxes[i]->SetTip(Places[i].tip);
    }
    SetConfirmCancelButtons(*this, cmdOk, cmdCancel, [this] { Confirm(); });
}

// A const method can hand out pointers to changeable boxes because the members are references,
// whose targets don't become const with the form.
std::array<quensel::xATextBoxA*, frmProperty::FieldCount> frmProperty::Boxes() const {
    return {&txtProjectName, &txtSegmentName, &txtBZDW, &txtSGDW, &txtJSDW,
            &txtBZDate,      &txtBZR,         &txtFHR,  &txtFZR};
}

const std::array<const char16_t*, frmProperty::FieldCount>& frmProperty::Columns() {
    // The lambda runs once, on the first call, and later calls return the same array.
    static const std::array<const char16_t*, FieldCount> columns = [] {
        std::array<const char16_t*, FieldCount> c{};
        for (std::size_t i = 0; i < c.size(); ++i)
            c[i] = Places[i].column;
        return c;
    }();
    return columns;
}

void frmProperty::Form_Load() {
    infos_ = DataConn.OpenRecordset(u"SELECT * FROM CCInfos");
    const auto boxes = Boxes();
    // Without a row the boxes are blank. Nothing is added to the table at this point, so closing
    // the dialog unconfirmed leaves it empty.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->SetText(infos_.Eof() ? std::u16string() : infos_.Item(Places[i].column).Value().AsText());
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmProperty::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
}

void frmProperty::Confirm() {
    try {
        // A project always has its one row; a file without it gets it here.
        if (infos_.Eof())
            infos_.AddNew();
        const auto boxes = Boxes();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            infos_.Item(Places[i].column).SetValue(db::Value(mdlFunction::StripPunctuation(boxes[i]->Text(), false)));
        infos_.Update();
    } catch (const base::ErrorInfo& error) {
        // Drops the half-made edit or new row before the error is shown, since the dialog stays
        // open and Confirm may run again on the same recordset.
        infos_.CancelUpdate();
        ShowErrorBox(error, u"frmProperty cmdOk_Click");
        return;
    }
    // Reached only after Update has succeeded, so the caller never sees IsDirty set for a failed
    // write.
    IsDirty = true;
    Unload();
}

} // namespace ferlan
