/*
 * Turns an error into the title and prompt of a box and shows it through the implementation's
 * ShowMessage. If that throws or answers 0, the same texts go to standard error instead. Failures
 * on the way are caught and traced, so an error can be reported from a catch block without raising
 * another.
 */
#include "app/core/MessageService.h"

#include <cstdio>

#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace ferlan {

std::u16string ErrorBoxPrompt(int32_t number, std::u16string_view description, std::u16string_view source) {
    return u"代码： " + base::CStr(static_cast<int64_t>(number)) + u"\r\n描述： " + std::u16string(description) +
           u"\r\n模块： " + std::u16string(source);
}

std::u16string ErrorBoxTitle(std::u16string_view label) {
    return u"Error[" + std::u16string(label) + u"]";
}

void WriteErrorBoxLine(std::u16string_view title, std::u16string_view prompt) noexcept {
    try {
        std::u16string line(prompt);
        // The search resumes at the replaced place, as "; " holds no line break; the three prompt
        // lines end up as one, parted by "; ".
        for (std::size_t at = line.find(u"\r\n"); at != std::u16string::npos; at = line.find(u"\r\n", at))
            line.replace(at, 2, u"; ");
        std::fprintf(stderr, "ferlan: %s: %s\n", base::Utf16ToUtf8(title).c_str(),
                     base::Utf16ToUtf8(line).c_str());
    } catch (...) {
        base::TraceIgnoredFailure();
    }
}

void MessageService::ShowError(int32_t number, std::u16string_view description, std::u16string_view source,
                               std::u16string_view label) noexcept {
    bool shown = false;
    try {
        // If this throws, the box is not tried and the error goes to standard error.
        SetMousePointer(MousePointer::Normal);
        shown = ShowMessage(ErrorBoxPrompt(number, description, source), IconStyle::Alert, ButtonStyle::Ok,
                            ErrorBoxTitle(label)) != 0;
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    if (!shown) {
        // A box that answers nothing was never seen: the error must not go unsaid.
        try {
            // Building the texts can itself throw, hence the second try.
            WriteErrorBoxLine(ErrorBoxTitle(label), ErrorBoxPrompt(number, description, source));
        } catch (...) {
            base::TraceIgnoredFailure();
        }
    }
}

void MessageService::ShowError(const base::ErrorInfo& error, std::u16string_view label) noexcept {
    ShowError(error.Number(), error.Description(), error.Source(), label);
}

} // namespace ferlan
