// The replaceable service that shows popup bars.
//
// Every CommandBar::ShowPopup goes through Popups(): the service in use until
// another is installed shows the frame's own menu windows and waits until
// they close. A test installs its own (testing/ScriptedPopups.h) to choose an
// entry, or a colour of a colour selector, without windows.
#pragma once

#include <memory>
#include <optional>

#include "platform/cmdbars/CommandBar.h"

namespace cmdbars {

struct PopupRequest {
    HWND owner;
    CommandBar* bar = nullptr;
    POINT at{}; // screen pixels: the menu's top-left corner
};

// The entry chosen, and for a colour selector the colour picked in it.
struct PopupChoice {
    CommandBarControl* control = nullptr;
    std::optional<COLORREF> color;
};

class PopupService {
public:
    virtual ~PopupService() = default;
    virtual std::optional<PopupChoice> ShowPopup(const PopupRequest& request) = 0;
};

// The menu windows of this layer.
class WindowedPopups : public PopupService {
public:
    std::optional<PopupChoice> ShowPopup(const PopupRequest& request) override;
};

PopupService& Popups();
// Installs a service for the thread (nullptr: the windowed one again) and
// returns the one installed before (null when it was the windowed one).
std::shared_ptr<PopupService> SetPopupService(std::shared_ptr<PopupService> service);

} // namespace cmdbars
