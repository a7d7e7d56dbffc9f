/*
 * Fills control lists, searches them, and carries a popup bar from opening to the execute event. A
 * control put on a list learns its bar there and reports a layout change to the frame's state. To
 * show a popup, the host first updates the controls, the popup service then returns a choice, and
 * execute is raised for it last. Host code can close the frame on the way, so Show holds the state
 * by shared pointer and asks Live() again after each of the first two steps.
 */
#include "platform/cmdbars/CommandBar.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/ScreenUnits.h"
#include "platform/cmdbars/CommandBars.h"
#include "platform/cmdbars/Internal.h"
#include "platform/cmdbars/PopupService.h"

namespace cmdbars {

CommandBarControl& CommandBarControls::Add(ControlType type, int32_t id, std::u16string_view caption) {
    // The int32_t overload casts unchecked numbers, so this test is what stops them. Types 100 to
    // 102 are refused too; they come in through the overload that takes a finished control.
    if (type != ControlType::Button && type != ControlType::Popup && type != ControlType::ComboBox &&
        type != ControlType::Label) {
        throw base::ErrorInfo(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
    }
    auto control = std::make_unique<CommandBarControl>(type, id, caption);
    if (type == ControlType::Popup) {
        // ownPopup_ keeps the new bar alive and popup_ is what CommandBar() returns, so both are
        // set. The bar takes over the entry's caption and id.
        control->ownPopup_ = std::make_unique<CommandBar>(bar_.Frame(), BarKind::Popup, caption, id);
        control->popup_ = control->ownPopup_.get();
    }
    return Add(std::move(control));
}

CommandBarControl& CommandBarControls::Add(std::unique_ptr<CommandBarControl> control) {
    if (!control) {
        throw base::ErrorInfo(base::Err::ObjectRequired, u"Object required");
    }
    // Must come before Changed, which returns at once for a control without a parent.
    control->parent_ = &bar_;
    items_.push_back(std::move(control));
    CommandBarControl& added = *items_.back();
    added.Changed(true);
    return added;
}

CommandBarControl& CommandBarControls::Item(int32_t index) const {
    if (index < 1 || index > Count()) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range");
    }
    return *items_[static_cast<std::size_t>(index - 1)];
}

CommandBar::CommandBar(CommandBars& frame, BarKind kind, std::u16string_view title, int32_t id)
    : frame_(frame), kind_(kind), title_(title), id_(id) {}

CommandBar::~CommandBar() {
    if (IsWindow(hwnd_)) {
        DestroyWindow(hwnd_);
    }
}

void CommandBar::SetTitle(std::u16string_view title) {
    title_ = title;
}

void CommandBar::SetVisible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    // Tool bars take room from the host's client area, so they are laid out at once and the host
    // gets its resize event.
    if (auto state = detail::StateOfFrame(frame_); state && kind_ == BarKind::ToolBar) {
        state->Layout(true);
    }
}

CommandBarControl* CommandBar::FindControl(ControlType type, int32_t id, bool visibleOnly,
                                           bool recursive) const {
    for (const auto& c : controls_) {
        // Skipping a hidden entry also skips the bar it opens.
        if (visibleOnly && !c->Visible()) {
            continue;
        }
        if (c->Type() == type && c->Id() == id) {
            return c.get();
        }
        // Depth first: an entry's submenu is searched before the entry's next neighbour. The
        // comparison with this keeps a bar that opens itself from recursing without end.
        if (recursive && c->CommandBar() && c->CommandBar() != this) {
            if (auto* found = c->CommandBar()->FindControl(type, id, visibleOnly, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

void CommandBar::SetTearOffPopup(std::u16string_view caption, int32_t id, int32_t width) {
    tearCaption_ = caption;
    tearId_ = id;
    tearWidth_ = width;
}

void CommandBar::ShowPopup(int32_t xTwips, int32_t yTwips) {
    Show(POINT{base::TwipsToPixels(xTwips, base::Axis::X), base::TwipsToPixels(yTwips, base::Axis::Y)});
}

void CommandBar::ShowPopup() {
    Show(std::nullopt);
}

void CommandBar::Show(std::optional<POINT> screenPixels) {
    auto state = detail::StateOfFrame(frame_);
    if (!state) {
        return;
    }
    state->RunUpdate(*this, true);
    if (!state->Live()) {
        return;
    }
    PopupRequest request;
    request.owner = state->Host() ? state->Host() : GetActiveWindow();
    request.bar = this;
    if (screenPixels) {
        request.at = *screenPixels;
    } else {
        GetCursorPos(&request.at);
    }
    std::optional<PopupChoice> choice = Popups().ShowPopup(request);
    if (!choice || !choice->control || !state->Live()) {
        return;
    }
    if (choice->color) {
        // Written directly and not by SetColor, so no change is reported; it precedes execute so
        // that the handler reads the new colour.
        choice->control->color_ = *choice->color;
    }
    state->RaiseExecute(*choice->control);
}

} // namespace cmdbars
