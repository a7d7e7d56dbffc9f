/*
 * Opens the message box and the number dialog over the stored owner form, and maps the busy and
 * normal pointers to the screen's pointer for windows that use DialogMessages.
 */
#include "app/ui/WindowMessages.h"

#include <memory>

#include "app/ui/frm.h"
#include "app/ui/frmValue.h"
#include "platform/container/Screen.h"

namespace ferlan {

int16_t WindowMessages::ShowMessage(std::u16string_view prompt, IconStyle icon, ButtonStyle buttons,
                                    std::u16string_view title) {
    return ShowMessageBox(prompt, icon, buttons, title, 0, owner_);
}

bool WindowMessages::AskNumber(std::u16string_view caption, double preset, double& result) {
    container::Screen.SetMousePointer(container::vbHourglass);
    auto dialog = std::make_shared<frmValue>();
    dialog->WindowCaption = caption;
    dialog->Value = preset;
    dialog->Show(container::vbModal, owner_);
    // Without retOk the function leaves before result is written, so the caller's value stays
    // unchanged.
    if (!dialog->retOk) {
        return false;
    }
    result = dialog->Value;
    return true;
}

void DialogMessages::SetMousePointer(MousePointer pointer) {
    container::Screen.SetMousePointer(pointer == MousePointer::Busy ? container::vbHourglass : container::vbDefault);
}

} // namespace ferlan
