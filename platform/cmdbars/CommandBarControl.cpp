/*
 * Stores a control's values and tells the frame when a change must show. Setters that go through
 * Set do nothing for an equal value; otherwise they call Changed with a flag that asks for a new
 * layout or only a redraw. Changed reaches the frame's state through the parent bar, so a control
 * not yet on a bar just keeps its values.
 */
#include "platform/cmdbars/CommandBarControl.h"

#include <algorithm>

#include "platform/base/ErrorInfo.h"
#include "platform/cmdbars/CommandBar.h"
#include "platform/cmdbars/Internal.h"
#include "platform/controls/AccessKey.h"

namespace cmdbars {

CommandBarControl::CommandBarControl(ControlType type, int32_t id, std::u16string_view caption)
    : type_(type), id_(id), caption_(caption) {
    if (type == ControlType::ScrollBar || type == ControlType::Progress) {
        max_ = 100;
    }
}

// Defined here because the header only declares CommandBar, and the unique_ptr to it needs the
// full type to delete it.
CommandBarControl::~CommandBarControl() = default;

void CommandBarControl::Changed(bool layout) {
    if (!parent_) {
        return;
    }
    if (auto state = detail::StateOfFrame(parent_->Frame())) {
        state->ControlChanged(*this, layout);
    }
}

namespace {

// Sets a field; true when the value changed.
template <class T>
bool Assign(T& field, const T& value) {
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

} // namespace

// The equality test matters in the update event, where a host may set the same values again and
// again without causing a redraw.
template <class T>
void CommandBarControl::Set(T& field, const T& value, bool layout) {
    if (Assign(field, value)) {
        Changed(layout);
    }
}

void CommandBarControl::SetId(int32_t id) {
    Set(id_, id, true);
}
// Setting 0 goes back to the image of the control's own id, since IconId() treats 0 as unset.
void CommandBarControl::SetIconId(int32_t id) {
    Set(iconId_, id, true);
}
void CommandBarControl::SetCaption(std::u16string_view caption) {
    Set(caption_, std::u16string(caption), true);
}
void CommandBarControl::SetToolTipText(std::u16string_view text) {
    tip_ = text;
}
void CommandBarControl::SetDescriptionText(std::u16string_view text) {
    description_ = text;
}
void CommandBarControl::SetBeginGroup(bool begin) {
    Set(beginGroup_, begin, true);
}
void CommandBarControl::SetStyle(ButtonStyle style) {
    Set(style_, style, true);
}
// No layout is asked for: the bar is redrawn at its present size.
void CommandBarControl::SetChecked(bool checked) {
    Set(checked_, checked, false);
}
void CommandBarControl::SetEnabled(bool enabled) {
    Set(enabled_, enabled, false);
}
void CommandBarControl::SetVisible(bool visible) {
    Set(visible_, visible, true);
}
// Negative widths become 0, which means the width the content needs.
void CommandBarControl::SetWidth(int32_t pixels) {
    Set(width_, std::max(0, pixels), true);
}
void CommandBarControl::SetHeight(int32_t pixels) {
    Set(height_, std::max(0, pixels), true);
}
void CommandBarControl::SetText(std::u16string_view text) {
    Set(text_, std::u16string(text), false);
}
// Equal items are kept as separate entries. Growing the vector can invalidate references that List
// returned earlier.
void CommandBarControl::AddItem(std::u16string_view item) {
    items_.emplace_back(item);
    Changed(false);
}
const std::u16string& CommandBarControl::List(int32_t index) const {
    if (index < 1 || index > ListCount()) {
        throw base::ErrorInfo(base::Err::SubscriptOutOfRange, u"Subscript out of range");
    }
    return items_[static_cast<std::size_t>(index - 1)];
}
void CommandBarControl::SetColor(COLORREF color) {
    Set(color_, color, false);
}
// The maximum is raised before the position is clamped, because std::clamp needs its lower bound
// not above its upper one. With 0 to 100 at 20, SetMin(150) gives 150 to 150 at 150.
void CommandBarControl::SetMin(int32_t v) {
    min_ = v;
    max_ = std::max(max_, min_);
    pos_ = std::clamp(pos_, min_, max_);
    Changed(false);
}
// Mirror of SetMin: with 0 to 100 at 20, SetMax(-10) pulls the minimum and the position down to
// -10.
void CommandBarControl::SetMax(int32_t v) {
    max_ = v;
    min_ = std::min(min_, max_);
    pos_ = std::clamp(pos_, min_, max_);
    Changed(false);
}
void CommandBarControl::SetPos(int32_t v) {
    Set(pos_, std::clamp(v, min_, max_), false);
}
// A bar passed in is not owned and must outlive its use here. The control's own bar is deleted
// when another bar or null replaces it, but kept when it is handed back itself.
void CommandBarControl::SetCommandBar(cmdbars::CommandBar* bar) {
    popup_ = bar;
    if (ownPopup_ && ownPopup_.get() != bar) {
        ownPopup_.reset();
    }
}

char16_t CommandBarControl::AccessKey() const {
    return controls::AccessKeyOf(caption_);
}

} // namespace cmdbars
