#include "app/core/MessageService.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"

namespace ferlan {

std::u16string ErrorBoxPrompt(int32_t number, std::u16string_view description, std::u16string_view source) {
    return u"代码： " + base::CStr(static_cast<int64_t>(number)) + u"\r\n描述： " + std::u16string(description) +
           u"\r\n模块： " + std::u16string(source);
}

std::u16string ErrorBoxTitle(std::u16string_view label) {
    return u"Error[" + std::u16string(label) + u"]";
}

void MessageService::ShowError(int32_t number, std::u16string_view description, std::u16string_view source,
                               std::u16string_view label) noexcept {
    try {
        SetMousePointer(MousePointer::Normal);
        ShowMessage(ErrorBoxPrompt(number, description, source), IconStyle::Alert, ButtonStyle::Ok,
                    ErrorBoxTitle(label));
    } catch (...) {
        // The error box is the last resort: nothing is left to report a failure to.
    }
}

void MessageService::ShowError(const base::ErrorInfo& error, std::u16string_view label) noexcept {
    ShowError(error.Number(), error.Description(), error.Source(), label);
}

} // namespace ferlan
