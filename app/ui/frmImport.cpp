/*
 * Explains in words and with a sample picture how to copy cells, then passes the clipboard's text
 * to the caller. The view and confirm buttons each read the clipboard anew, so what is confirmed
 * is its content at that moment, not what the viewer showed earlier. The text is tested for being
 * empty and nothing else; its columns are left to whoever reads retClipboardText. Library errors
 * raised while reading it end in an error box and leave the dialog open.
 */
#include "app/ui/frmImport.h"

#include "app/core/mdlMain.h"
#include "app/ui/FrameFace.h"
#include "app/ui/frm.h"
#include "app/ui/frmTips.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/container/ImageControl.h"
#include "platform/container/Label.h"
#include "platform/container/Picture.h"
#include "platform/container/Screen.h"

namespace ferlan {

namespace {

constexpr const char16_t* NoText = u"剪贴板上没有发现有效文本内容！";

// Has no handler of its own: LookClip and Confirm call it inside their try blocks.
std::u16string ClipboardText() {
    return tavorin::mdlDeclare::GetClipboardObject()->GetText();
}

} // namespace

frmImport::frmImport()
    : FrameFace1(Controls().Add<FrameFace>(u"FrameFace1")),
      lbl0(Controls().Add<container::Label>(u"lbl0", {480, 360, 14340, 900})),
      lbl1(Controls().Add<container::Label>(u"lbl1", {480, 2160, 1020, 300})),
      lbl2(Controls().Add<container::Label>(u"lbl2", {480, 3360, 1020, 600})),
      Img(Controls().Add<container::ImageControl>(u"Img", {1560, 2100, 13260, 4455})),
      cmdLookClip(Controls().Add<quensel::FlatButton>(u"cmdLookClip", {480, 7140, 1935, 375})),
      cmdOk(Controls().Add<quensel::FlatButton>(u"cmdOk", {12570, 7140, 1095, 375})),
      cmdCancel(Controls().Add<quensel::FlatButton>(u"cmdCancel", {13725, 7140, 1095, 375})) {
    SetCaption(u"从电子表格剪贴板导入");
    SetFixedDialogStyle(*this);
    SetDialogClientSize(*this, 15060, 7785);
    for (container::Label* l : {&lbl0, &lbl1, &lbl2})
        l->SetBackStyle(container::vbTransparent);
    lbl0.SetWordWrap(true);
    lbl0.SetCaption(u"    请按照下面“示例列头”的格式，在电子表格软件中，按“示例复制选定区域”格式选定一块区域，然后复制。"
                    u"（不含列头，至少包含第一列“电算代号”，行数不限。单元格文字格式或列顺序与示例不符时，"
                    u"请先做调整确保一致后，再复制导入。）");
    lbl1.SetCaption(u"示例列头：");
    lbl2.SetWordWrap(true);
    lbl2.SetCaption(u"示例复制\r\n选定区域：");
    Img.SetStretch(true);
    cmdLookClip.SetCaption(u"查看剪贴板文本…");
    cmdOk.SetCaption(u"提交");
    cmdCancel.SetCaption(u"取消");
    SetDialogButtonLook(cmdLookClip);
    SetDialogButtonLook(cmdOk);
    SetDialogButtonLook(cmdCancel);
    cmdLookClip.Click = [this] { LookClip(); };
    cmdOk.Click = [this] { Confirm(); };
    cmdCancel.Click = [this] { Unload(); };
}

// Every style but 0 shares one picture: 0 gives sample_0.jpg, 1 and 2 both give sample_1.jpg.
std::u16string frmImport::SamplePicturePath(int32_t themeStyle) {
    return base::FromPath(base::AppFile(u"\\ccdata\\Styles\\sample_" +
                                        base::CStr(static_cast<int64_t>(themeStyle ? 1 : 0)) + u".jpg"));
}

void frmImport::Form_Load() {
    // The theme is read once per load, so these label colours do not follow a theme change while
    // the dialog is open.
    const OLE_COLOR text = static_cast<OLE_COLOR>(mdlMain::Theme().WindowForeColor);
    for (container::Label* l : {&lbl0, &lbl1, &lbl2})
        l->SetForeColor(text);
    try {
        Img.SetPicture(container::LoadPicture(SamplePicturePath(mdlMain::ThemeStyle())));
    } catch (const base::ErrorInfo&) {
        // Without its sample picture the dialog still explains itself in words.
    }
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmImport::Form_Resize() {
    ApplyDialogLayout(*this, &cmdCancel, &cmdOk);
    if (WindowState() == container::vbMinimized)
        return;
    try {
        // ApplyDialogLayout is given the other two buttons but not this one, so it takes its row
        // from the cancel button after that call.
        cmdLookClip.SetTop(cmdCancel.Top());
    } catch (const base::ErrorInfo&) {
    }
}

void frmImport::LookClip() {
    try {
        const std::u16string text = ClipboardText();
        if (text.empty()) {
            ShowNotice(NoText, this);
            return;
        }
        auto tips = std::make_shared<frmTips>();
        // Both fields are set before Show, because a modal Show does not return until the viewer
        // is closed.
        tips->Tips = text;
        tips->WindowCaption = u"查看剪贴板文本";
        tips->Show(container::vbModal, this);
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(e, u"frmImport cmdLookClip_Click");
    }
}

void frmImport::Confirm() {
    try {
        const std::u16string text = ClipboardText();
        if (text.empty()) {
            ShowNotice(NoText, this);
            return;
        }
        // Stored before retOk, so a clipboard error, which jumps to the handler, leaves both
        // results as they were.
        retClipboardText = text;
        retOk = true;
        Unload();
    } catch (const base::ErrorInfo& e) {
        ShowErrorBox(e, u"frmImport cmdOk_Click");
    }
}

} // namespace ferlan
