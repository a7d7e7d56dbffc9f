// What the main window shows and asks for the commands of a project session:
// message boxes, the number prompt, the mouse pointer, the status line with
// the current unit's status values, and the context menus.
//
// The main window implements it over its own message box, dialogs and pad
// frame; tests implement it with recorded answers. `ShowError` is the one
// error box of the program, built on `ShowMessage`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {
class ErrorInfo;
}

namespace ferlan {

enum class IconStyle : int16_t { Alert = 0, Error = 1, Information = 2, Question = 3 };
enum class ButtonStyle : int16_t { Ok = 0, OkCancel = 1, YesNo = 2, YesNoCancel = 3, OkNoWait = 4 };
// What `ShowMessage` returns: the first button (OK, Yes), the second (No), or
// Cancel and a closed box.
namespace MessageResult {
inline constexpr int16_t First = 6;
inline constexpr int16_t Second = 7;
inline constexpr int16_t Cancel = 2;
} // namespace MessageResult

enum class MousePointer { Normal, Busy };

// The four status values of the current unit, as the status bar shows them
// from the right: tax, billed total, band and information-price period.
struct StatusValues {
    std::u16string Tax;       // "税金(9%)：12.5元"
    std::u16string Value;     // "调差总价：1234.5元"
    std::u16string Percent;   // "控制涨幅：±5%"
    std::u16string InfoPrice; // "信息价：2024年3月,北京" or "信息价：<未设置>"
    friend bool operator==(const StatusValues&, const StatusValues&) = default;
};

// The context menus of the main window, by their place in its menu frame.
enum class ContextMenu { RowEdit = 1, UnitManage = 2 };

// The text and the title of the error box, for every window that shows one.
std::u16string ErrorBoxPrompt(int32_t number, std::u16string_view description, std::u16string_view source);
std::u16string ErrorBoxTitle(std::u16string_view label);
// Where the error box could not be shown (no screen to show it on, a failure
// inside it): the title and the prompt on one line of standard error.
void WriteErrorBoxLine(std::u16string_view title, std::u16string_view prompt) noexcept;

class MessageService {
public:
    virtual ~MessageService() = default;

    virtual int16_t ShowMessage(std::u16string_view prompt, IconStyle icon, ButtonStyle buttons,
                                std::u16string_view title) = 0;
    // The number dialog with a caption and a preset; true with the value in
    // `result` when the user confirmed, else false with `result` unchanged.
    virtual bool AskNumber(std::u16string_view caption, double preset, double& result) = 0;
    virtual void SetMousePointer(MousePointer pointer) = 0;
    // The status line ("就绪", "正在粘贴并进行计算, 请耐心等候...").
    virtual void status(std::u16string_view text) = 0;
    virtual void ShowStatusValues(const StatusValues& values) = 0;
    virtual void ShowContextMenu(ContextMenu menu) = 0;

    // The error box: the normal pointer, then a box titled "Error[" + label +
    // "]" with the lines "代码： " number, "描述： " description and "模块： "
    // source. When the box cannot be shown, the error goes to standard error.
    void ShowError(int32_t number, std::u16string_view description, std::u16string_view source,
                   std::u16string_view label) noexcept;
    void ShowError(const base::ErrorInfo& error, std::u16string_view label) noexcept;
};

} // namespace ferlan
