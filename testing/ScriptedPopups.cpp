/*
 * Answers popup menus from a queue in place of a user, and sets a tool bar's combo box through its
 * window. Choose, ChooseColor and Cancel fill the queue; ShowPopup records the menu, takes the
 * front answer and finds its entry with Reachable. An answer is used up even when its entry is not
 * found, so it does not carry over to the next menu. While menus are passed to windows the queue
 * stays untouched.
 */
#include "testing/ScriptedPopups.h"

#include "platform/controls/Controls.h"
#include "testing/ControlDriver.h"

namespace testsupport {

namespace {

cmdbars::CommandBarControl* Reachable(const cmdbars::CommandBar& bar, int32_t id, bool colour,
                                      int depth = 0) {
    // Ends the search where bars open each other in a circle.
    if (depth > 16) {
        return nullptr;
    }
    for (const auto& c : bar.Controls()) {
        if (!c->Visible() || !c->Enabled()) {
            continue;
        }
        bool isColour = c->Type() == cmdbars::ControlType::ColorSelector;
        // The kind must match as well as the id, so a plain answer does not pick a colour selector
        // of the same id, nor the reverse. An entry that opens a submenu is no choice itself.
        if (c->Id() == id && isColour == colour && c->Type() != cmdbars::ControlType::Popup) {
            return c.get();
        }
        if (c->Type() == cmdbars::ControlType::Popup && c->CommandBar()) {
            if (auto* found = Reachable(*c->CommandBar(), id, colour, depth + 1)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

ScriptedPopups::ScriptedPopups() {
    // The empty deleter keeps the shared pointer from deleting this object, whose lifetime belongs
    // to its creator. Nested instances must end in reverse order, or a destructor would put back
    // one that is already gone.
    previous_ =
        cmdbars::SetPopupService(std::shared_ptr<cmdbars::PopupService>(this, [](cmdbars::PopupService*) {}));
}

ScriptedPopups::~ScriptedPopups() {
    cmdbars::SetPopupService(previous_);
}

void ScriptedPopups::Choose(int32_t id) {
    answers_.push_back(Answer{id, std::nullopt});
}

void ScriptedPopups::ChooseColor(int32_t id, COLORREF color) {
    answers_.push_back(Answer{id, color});
}

void ScriptedPopups::Cancel() {
    // The empty slot takes up one menu, so answers queued after it go to the menus that follow.
    answers_.push_back(std::nullopt);
}

std::vector<std::u16string> ScriptedPopups::VisibleCaptions(const cmdbars::CommandBar& bar) {
    std::vector<std::u16string> out;
    for (const auto& c : bar.Controls()) {
        if (!c->Visible()) {
            continue;
        }
        // A group that starts at the first visible entry gets no separator.
        if (c->BeginGroup() && !out.empty()) {
            out.push_back(u"-");
        }
        out.push_back(c->Caption());
    }
    return out;
}

std::optional<cmdbars::PopupChoice> ScriptedPopups::ShowPopup(const cmdbars::PopupRequest& request) {
    if (!request.bar) {
        return std::nullopt;
    }
    // Recorded before an answer is sought, so a menu that closes without a choice is listed too.
    shown_.push_back({request.bar->BarID(), request.bar->Title(), request.at, VisibleCaptions(*request.bar)});
    if (windows_) {
        cmdbars::WindowedPopups windowed;
        return windowed.ShowPopup(request);
    }
    if (answers_.empty()) {
        return std::nullopt;
    }
    std::optional<Answer> answer = answers_.front();
    answers_.pop_front();
    if (!answer) {
        return std::nullopt;
    }
    cmdbars::CommandBarControl* c = Reachable(*request.bar, answer->id, answer->color.has_value());
    if (!c) {
        return std::nullopt;
    }
    return cmdbars::PopupChoice{c, answer->color};
}

bool ChooseComboText(cmdbars::CommandBars& bars, int32_t id, std::u16string_view text) {
    cmdbars::CommandBarControl* c = bars.FindControl(cmdbars::ControlType::ComboBox, id);
    if (!c || !c->Parent() || !IsWindow(c->Parent()->Window())) {
        return false;
    }
    HWND combo;
    for (HWND h = GetWindow(c->Parent()->Window(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetWindowLongPtrW(h, GWLP_ID) == id && IsWindowVisible(h)) {
            combo = h;
        }
    }
    if (!combo) {
        return false;
    }
    std::u16string t(text);
    // The start index -1 makes the search begin at the top of the list.
    auto index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PointerParam(t.c_str()));
    if (index >= 0) {
        return ComboChoose(combo, static_cast<int>(index));
    }
    // A combo box without an edit field takes only texts from its list, so an unknown text fails
    // here.
    HWND edit = GetWindow(combo, GW_CHILD);
    if (!edit) {
        return false;
    }
    SetWindowTextW(edit, t.c_str());
    SendKey(edit, VK_RETURN);
    return true;
}

} // namespace testsupport
