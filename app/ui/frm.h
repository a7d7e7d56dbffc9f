// The program's own message box, and ShowMessageBox, which every prompt,
// notice, question and error box of the program goes through.
//
// The caller sets the public fields, shows the form and reads iReturn after
// it has closed: 6 for the first button, 7 for the second, 2 for "取消" of
// the three-button style and for the window's close command.
//
//   ButtonStyle 0 and 4: "确定"; 1: "确定" "取消" (the second answers 7);
//   3: "是" "否" "取消"; 2 and any other value: "是" "否".
//   IconStyle 0 "ALERTICON", 1 "ERRORICON", 2 "INFOICON", 3 "QUESICON"
//   (below 0 counts as 0, above 3 as 3): 32 × 32 pictures of the program's
//   resources; one that does not load leaves the box without an icon.
//
// All layout happens when the form loads: the width is the style's minimum
// (2115, 3330 or 4545 twips), raised by a long title to its width + 1680 and
// by the prompt to its width + 1260; a prompt wider than 11100 twips is
// wrapped at that width and the box is 12300 twips wide. The buttons are
// centred at the bottom. The box beeps (the warning sound for styles 1 to 3,
// the information sound for the others) and sets the default pointer.
//
// The box has no keyboard handling of its own: its buttons are neither the
// form's default nor its cancel button and carry no access keys, so Enter
// and Esc press nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/MessageService.h"
#include "platform/container/Form.h"

namespace container {
class Label;
}
namespace quensel {
class FlatButton;
class cPixImage;
} // namespace quensel

namespace ferlan {

class FrameFace;

class frm : public container::Form {
public:
    frm();
    ~frm() override;
    std::u16string TypeName() const override { return u"frm"; }

    std::u16string Prompt;
    std::u16string Title;
    int32_t ButtonStyle = 0;
    int32_t IconStyle = 0;
    int16_t iReturn = 2;
    // Kept; the prompt is always laid out left-aligned.
    int16_t PromptAlign = 0;

    FrameFace& FrameFace1;
    container::Label& lbl;
    quensel::FlatButton& cmdYes;
    quensel::FlatButton& cmdNo;
    quensel::FlatButton& cmdCancel;

    // The icon's top in pixels (x is 16), and whether the icon picture loaded.
    int32_t IconTop() const { return iconTop_; }
    bool HasIcon() const { return icon_ != nullptr; }

protected:
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void LoadIcon();
    void DrawIcon(HDC dc);

    std::unique_ptr<quensel::cPixImage> icon_;
    int32_t iconTop_ = 0;
};

// The resource module the message box reads its icons from: the program's
// (mdlWindows::kResourceModule) unless a test names another; empty goes back.
void SetMessageIconModule(std::u16string_view module);

// Shows the message box: remembers the mouse pointer, shows `frm` modally
// over `owner` (the active form when null) and gives back iReturn; the
// pointer is put back afterwards. ButtonStyle::OkNoWait shows it topmost
// without waiting and gives 2 at once. 0 when the box could not be shown.
int16_t ShowMessageBox(std::u16string_view prompt, IconStyle icon, ButtonStyle buttons, std::u16string_view title,
                       int16_t promptAlign = 0, container::Form* owner = nullptr) noexcept;

// The error box over ShowMessageBox, for windows that are no MessageService:
// the normal pointer, then the box MessageService::ShowError shows.
void ShowErrorBox(const base::ErrorInfo& error, std::u16string_view label) noexcept;

} // namespace ferlan
