// The import dialog ("从电子表格剪贴板导入"): how to copy a block of cells in
// a spreadsheet program, with a sample picture of the expected column heads
// and of a selection, and a look at the clipboard's text.
//
// The caller shows it modally and reads retOk and, when True,
// retClipboardText. "查看剪贴板文本…" shows the clipboard's text in the text
// viewer; it and "提交" answer an empty clipboard with
// "剪贴板上没有发现有效文本内容！", and "提交" then stays open.
#pragma once

#include <string>

#include "platform/container/Form.h"

namespace container {
class ImageControl;
class Label;
} // namespace container
namespace quensel {
class FlatButton;
}

namespace ferlan {

class FrameFace;

class frmImport : public container::Form {
public:
    frmImport();
    std::u16string TypeName() const override { return u"frmImport"; }

    bool retOk = false;
    std::u16string retClipboardText;

    FrameFace& FrameFace1;
    container::Label& lbl0;
    container::Label& lbl1;
    container::Label& lbl2;
    container::ImageControl& Img;
    quensel::FlatButton& cmdLookClip;
    quensel::FlatButton& cmdOk;
    quensel::FlatButton& cmdCancel;

    // The sample picture of a theme style: "\ccdata\Styles\sample_<style>.jpg"
    // of the program folder.
    static std::u16string SamplePicturePath(int32_t themeStyle);

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void LookClip();
    void Confirm();
};

} // namespace ferlan
