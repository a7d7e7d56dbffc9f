// The print dialog frmPrint ("打印…") and the export dialog frmExcel
// ("导出到Excel…"): the page choice in the group box (all, current, odd,
// even pages or a typed list), "提交" and "取消". The print dialog adds the
// printer list, the number of copies and the page count.
//
// Shown modally after PagesCount and CurrentPageIndexBase0 are set; read
// through bOk, WantedPageIndexesBase0 (and Copies) afterwards. A message of
// the page rules is shown through `messages` and leaves the dialog open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/container/Form.h"

namespace container {
class Label;
}
namespace quensel {
class FlatButton;
class xAGroup;
class xAOption;
class xAComboxA;
class xATextBoxA;
class xAUDTextBox;
} // namespace quensel

namespace ferlan {

class FrameFace;
class MessageService;
class ReportPrinter;

class frmPageRange : public container::Form {
public:
    int32_t PagesCount = 0;
    int32_t CurrentPageIndexBase0 = 0;
    bool bOk = false;
    std::u16string WantedPageIndexesBase0;

    FrameFace& FrameFace1;
    quensel::xAGroup& frm;
    std::vector<quensel::xAOption*> opt;
    quensel::xATextBoxA& txtScope;
    container::Label& lblDesc;
    quensel::FlatButton& btnOk;
    quensel::FlatButton& btnCancel;

    int32_t RangeChoice() const { return choice_; }

    // The handlers, as the controls raise them.
    void opt_Click(int32_t index);
    void txtScope_Change();
    void btnOk_Click();
    void btnCancel_Click();

protected:
    // The group box at its place; the dialog's client size and caption. The
    // form's design back colour goes in before the dialog frame gives it the theme's.
    frmPageRange(MessageService& messages, OLE_COLOR designBackColor, double groupLeft, double groupTop,
                 double groupHeight, double option1Left, double option4Top, double scopeTop, double buttonsTop);
    void Form_Load() override;
    void Form_Resize() override;
    // What accepting adds before the page rules (the copies) and after them
    // (the printer); false keeps the dialog open.
    virtual void BeforeRules() {}
    virtual void AfterRules() {}

    MessageService& messages_;

private:
    FrameFace& AddFrameAfterDesign(OLE_COLOR designBackColor);

    int32_t choice_ = 0;
};

class frmPrint : public frmPageRange {
public:
    frmPrint(MessageService& messages, ReportPrinter& printer);
    std::u16string TypeName() const override { return u"frmPrint"; }

    int32_t Copies = 1;

    quensel::xAComboxA& cmbPrinter;
    quensel::xAUDTextBox& txtCopies;
    quensel::xATextBoxA& txtNum;

protected:
    void Form_Load() override;
    void BeforeRules() override;
    void AfterRules() override;

private:
    ReportPrinter& printer_;
};

class frmExcel : public frmPageRange {
public:
    explicit frmExcel(MessageService& messages);
    std::u16string TypeName() const override { return u"frmExcel"; }
};

} // namespace ferlan
