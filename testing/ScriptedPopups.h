// Test support for programs built on the command bars: a popup service that
// answers menus by script, without windows, and records what was shown; and
// a combo-box choice made through the tool bar's real combo window.
//
// A ScriptedPopups installs itself as the popup service when it is made and
// puts the previous one back when it ends. Answers are used in order; with
// none queued a menu closes without a choice. An answer names an entry by id
// (for a colour selector, with the colour picked) and is used only when that
// entry is visible and enabled in the menu or in one of the submenus its
// visible, enabled entries open, as a click could reach it; else the menu
// closes without a choice.
//
//     testsupport::ScriptedPopups popups;
//     popups.Choose(1800);
//     frame.ContextMenus().Item(1).ShowPopup();   // runs the command of 1800
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cmdbars/CommandBars.h"
#include "platform/cmdbars/PopupService.h"

namespace testsupport {

class ScriptedPopups : public cmdbars::PopupService {
public:
    ScriptedPopups();
    ~ScriptedPopups() override;
    ScriptedPopups(const ScriptedPopups&) = delete;
    ScriptedPopups& operator=(const ScriptedPopups&) = delete;

    void Choose(int32_t id);
    void ChooseColor(int32_t id, COLORREF color);
    void Cancel();
    // Menus go on to the windows of the layer (recorded all the same).
    void PassToWindows(bool on) { windows_ = on; }

    struct Shown {
        int32_t barId = 0;
        std::u16string title;
        POINT at{};
        std::vector<std::u16string> captions; // visible entries, "-" for separators
    };
    const std::vector<Shown>& Menus() const { return shown_; }

    // The captions of the visible entries of a bar, "-" where a group begins.
    static std::vector<std::u16string> VisibleCaptions(const cmdbars::CommandBar& bar);

    std::optional<cmdbars::PopupChoice> ShowPopup(const cmdbars::PopupRequest& request) override;

private:
    struct Answer {
        int32_t id = 0;
        std::optional<COLORREF> color;
    };
    std::shared_ptr<cmdbars::PopupService> previous_;
    bool windows_ = false;
    std::deque<std::optional<Answer>> answers_;
    std::vector<Shown> shown_;
};

// Chooses a text in the tool-bar combo box of this id as a user would: the
// list item of that text from the dropped list, or else the text typed into
// its field and confirmed with Enter. False when there is no such combo box
// on a shown tool bar.
bool ChooseComboText(cmdbars::CommandBars& bars, int32_t id, std::u16string_view text);

} // namespace testsupport
