#include "platform/cmdbars/CommandBarControl.h"

#include <algorithm>

#include "platform/base/ErrorInfo.h"
#include "platform/cmdbars/CommandBar.h"
#include "platform/cmdbars/Internal.h"

namespace cmdbars {

CommandBarControl::CommandBarControl(ControlType type, int32_t id, std::u16string_view caption)
    : type_(type), id_(id), caption_(caption) {
    if (type == ControlType::ScrollBar || type == ControlType::Progress) {
        max_ = 100;
    }
}

CommandBarControl::~CommandBarControl() = default;

void CommandBarControl::Changed(bool layout) {
    if (!parent_) {
        return;
    }
    if (auto state = detail::StateOfFrame(parent_->Frame())) {
        state->ControlChanged(*this, layout);
    }
}

template <class T>
static bool Assign(T& field, const T& value) {
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

void CommandBarControl::SetId(int32_t id) {
    if (Assign(id_, id)) {
        Changed(true);
    }
}
void CommandBarControl::SetIconId(int32_t id) {
    if (Assign(iconId_, id)) {
        Changed(true);
    }
}
void CommandBarControl::SetCaption(std::u16string_view caption) {
    if (Assign(caption_, std::u16string(caption))) {
        Changed(true);
    }
}
void CommandBarControl::SetToolTipText(std::u16string_view text) {
    tip_ = text;
}
void CommandBarControl::SetDescriptionText(std::u16string_view text) {
    description_ = text;
}
void CommandBarControl::SetBeginGroup(bool begin) {
    if (Assign(beginGroup_, begin)) {
        Changed(true);
    }
}
void CommandBarControl::SetStyle(ButtonStyle style) {
    if (Assign(style_, style)) {
        Changed(true);
    }
}
void CommandBarControl::SetChecked(bool checked) {
    if (Assign(checked_, checked)) {
        Changed(false);
    }
}
void CommandBarControl::SetEnabled(bool enabled) {
    if (Assign(enabled_, enabled)) {
        Changed(false);
    }
}
void CommandBarControl::SetVisible(bool visible) {
    if (Assign(visible_, visible)) {
        Changed(true);
    }
}
void CommandBarControl::SetWidth(int32_t pixels) {
    if (Assign(width_, std::max(0, pixels))) {
        Changed(true);
    }
}
void CommandBarControl::SetHeight(int32_t pixels) {
    if (Assign(height_, std::max(0, pixels))) {
        Changed(true);
    }
}
void CommandBarControl::SetText(std::u16string_view text) {
    if (Assign(text_, std::u16string(text))) {
        Changed(false);
    }
}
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
    if (Assign(color_, color)) {
        Changed(false);
    }
}
void CommandBarControl::SetMin(int32_t v) {
    min_ = v;
    max_ = std::max(max_, min_);
    pos_ = std::clamp(pos_, min_, max_);
    Changed(false);
}
void CommandBarControl::SetMax(int32_t v) {
    max_ = v;
    min_ = std::min(min_, max_);
    pos_ = std::clamp(pos_, min_, max_);
    Changed(false);
}
void CommandBarControl::SetPos(int32_t v) {
    if (Assign(pos_, std::clamp(v, min_, max_))) {
        Changed(false);
    }
}
void CommandBarControl::SetCommandBar(cmdbars::CommandBar* bar) {
    popup_ = bar;
    if (ownPopup_ && ownPopup_.get() != bar) {
        ownPopup_.reset();
    }
}

char16_t CommandBarControl::AccessKey() const {
    return detail::AccessKeyOf(caption_);
}

} // namespace cmdbars
