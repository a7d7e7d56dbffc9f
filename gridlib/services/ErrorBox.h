// The error box of the grid library's controls: a first line saying what
// failed, then the error's number, description and source, under a caption
// that names the routine, with the information icon and an OK button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/controls/UiService.h"

namespace tavorin {

inline std::u16string ErrorBoxText(std::u16string_view heading, int32_t number,
                                   std::u16string_view description, std::u16string_view source) {
    return std::u16string(heading) + u"\r\n\r\n错误代码： " + base::CStr(int64_t{number}) +
           u"\r\n错误描述： " + std::u16string(description) + u"\r\n源 ： " + std::u16string(source);
}

inline void ShowErrorBox(HWND owner, std::u16string_view caption, std::u16string_view heading, int32_t number,
                         std::u16string_view description, std::u16string_view source) {
    const std::u16string text = ErrorBoxText(heading, number, description, source);
    const std::u16string title(caption);
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_ICONINFORMATION);
}

inline void ShowErrorBox(HWND owner, std::u16string_view caption, std::u16string_view heading,
                         const base::ErrorInfo& e) {
    ShowErrorBox(owner, caption, heading, e.Number(), e.Description(), e.Source());
}

} // namespace tavorin
