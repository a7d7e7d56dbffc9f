// The message service of the program's windows: ShowMessage opens the
// program's message box `frm` and AskNumber the number dialog `frmValue`.
//
// A window derives from it and gives the rest of MessageService itself:
// SetMousePointer, status, ShowStatusValues and ShowContextMenu. The main
// window does so:
//
//     class frmMain : public container::Form, public ferlan::WindowMessages {
//     public:
//         frmMain() : WindowMessages(this) {}
//         ...
//     };
//
// The constructor takes the form the boxes and dialogs are shown over (their
// owner; null shows them over the active form). It only keeps the pointer,
// so a form may pass itself while it is being made.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/core/MessageService.h"

namespace container {
class Form;
}

namespace ferlan {

class WindowMessages : public MessageService {
public:
    explicit WindowMessages(container::Form* owner = nullptr) : owner_(owner) {}

    // Remembers the mouse pointer, shows `frm` (modally; OkNoWait topmost
    // without waiting, answering 2) and puts the pointer back. 0 when the box
    // could not be shown.
    int16_t ShowMessage(std::u16string_view prompt, IconStyle icon, ButtonStyle buttons,
                        std::u16string_view title) override;
    // The busy pointer, then `frmValue` with the caption and the preset.
    bool AskNumber(std::u16string_view caption, double preset, double& result) override;

    container::Form* MessageOwner() const { return owner_; }

private:
    container::Form* owner_ = nullptr;
};

// The boxes of a dialog or window that has no status line: shown over its
// owner, the screen's pointer, no status values and no context menus.
class DialogMessages final : public WindowMessages {
public:
    using WindowMessages::WindowMessages;
    void SetMousePointer(MousePointer pointer) override;
    void status(std::u16string_view) override {}
    void ShowStatusValues(const StatusValues&) override {}
    void ShowContextMenu(ContextMenu) override {}
};

} // namespace ferlan
