// Shared pieces of the window-service tests: windows on the headless display
// whose own procedure writes every message it sees into a log and answers
// WM_USER-range messages with 1000 plus the message's offset, and a client of
// the message map that logs its calls under a name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flatctls/frame/ISubclass.h"
#include "platform/display/Headless.h"
#include "platform/user/User.h"

namespace quensel::testing {

// What the windows' own procedure saw: "wnd <message>".
std::vector<std::string>& WindowLog();

class ServiceWindows : public ::testing::Test {
protected:
    void SetUp() override { WindowLog().clear(); }
    HWND TopWindow(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE);
    HWND ChildWindow(HWND parent, int x, int y, int width, int height);
    // The window's own procedure's log, messages of WM_USER and above only.
    static std::vector<std::string> UserLog();
    display::Headless headless;
};

// A client that logs "<name> <message>" and answers `answer`; `during` runs
// inside its WindowProc.
class LoggingClient : public ISubclass {
public:
    LoggingClient(std::string name, EMsgResponse response, LRESULT answer)
        : name_(std::move(name)), answer_(answer) {
        SetMsgResponse(response);
    }
    LRESULT WindowProc(HWND, UINT iMsg, WPARAM, LPARAM) override {
        WindowLog().push_back(name_ + " " + std::to_string(iMsg));
        if (during) {
            during();
        }
        return answer_;
    }
    std::function<void()> during;

private:
    std::string name_;
    LRESULT answer_;
};

} // namespace quensel::testing
