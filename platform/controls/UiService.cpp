/*
 * Routes message boxes, popup menus and file dialogs to the service of the current thread and
 * turns exceptions into plain results for the callers. The installed service and the windowed
 * fallback are both thread-local, so each thread that shows windows has its own. The free
 * functions pack their arguments into a request, call Ui() and catch what is thrown.
 */
#include "platform/controls/UiService.h"

#include <exception>

#include "platform/base/Text.h"
#include "platform/controls/Internal.h"

namespace controls {

namespace {

std::shared_ptr<UiService>& Installed() {
    thread_local std::shared_ptr<UiService> service;
    return service;
}

WindowedUi& Windowed() {
    thread_local WindowedUi windowed;
    return windowed;
}

base::ErrorInfo AsError(const std::exception& e) {
    return base::ErrorInfo(base::Err::InvalidProcedureCall, base::Utf8ToUtf16(e.what()), u"controls");
}

} // namespace

UiService& Ui() {
    std::shared_ptr<UiService>& s = Installed();
    // The reference does not own the service; it is valid only as long as the slot or another
    // shared_ptr holds it.
    return s ? *s : static_cast<UiService&>(Windowed());
}

std::shared_ptr<UiService> SetUiService(std::shared_ptr<UiService> service) {
    // Moving out leaves the slot empty until the next line fills it. Passing the returned pointer
    // back in restores the earlier state, null included.
    std::shared_ptr<UiService> before = std::move(Installed());
    Installed() = std::move(service);
    return before;
}

int WindowedUi::MessageBox(const MessageBoxRequest& request) {
    return RunMessageBoxWindow(request);
}

void WindowedUi::Beep(UINT) {}

std::optional<MenuChoice> WindowedUi::PopupMenu(const PopupMenuRequest& request) {
    return RunPopupMenuWindow(request);
}

FileDialogResult WindowedUi::FileDialog(const FileDialogRequest& request) {
    return RunFileDialogWindow(request);
}

std::optional<MenuChoice> ShowPopupMenu(HWND owner, const std::vector<PopupMenuItem>& items,
                                        std::optional<POINT> at) {
    PopupMenuRequest r;
    r.owner = owner;
    r.items = items;
    r.at = at;
    try {
        return Ui().PopupMenu(r);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

FileDialogResult ShowFileDialog(HWND owner, FileDialogKind kind, const FileDialogOptions& options) {
    FileDialogRequest r;
    r.owner = owner;
    r.kind = kind;
    r.options = options;
    FileDialogResult result;
    try {
        result = Ui().FileDialog(r);
    } catch (const base::ErrorInfo& e) {
        result = {};
        result.Failure = e;
    } catch (const std::exception& e) {
        result = {};
        result.Failure = AsError(e);
    }
    // Also covers a service that returns a Failure itself, so a path never comes together with a
    // failure.
    if (result.Failure) {
        result.Path.clear();
    }
    return result;
}

} // namespace controls

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
    controls::MessageBoxRequest r;
    r.owner = owner;
    r.text = text ? text : u"";
    // Only a null caption gets the default title; an empty string stays empty.
    r.caption = caption ? caption : u"错误";
    r.type = type;
    try {
        return controls::Ui().MessageBox(r);
    } catch (const std::exception&) {
        return 0;
    }
}
