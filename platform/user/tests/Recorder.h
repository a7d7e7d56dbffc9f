// Test windows that record the messages they get and let a test answer some.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/user/User.h"

namespace usertest {

struct Msg {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    friend bool operator==(const Msg& a, const Msg& b) {
        return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
    }
};

void PrintTo(const Msg& m, std::ostream* os);

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Every message to a recording window, in order.
std::vector<Msg>& Log();
// A test's own answer to messages of one window (nullopt: the default).
std::map<HWND, Handler>& Handlers();
// The logged messages of one window, or of some kinds only.
std::vector<Msg> LogOf(HWND hwnd);
std::vector<Msg> LogOf(HWND hwnd, std::vector<UINT> kinds);
std::vector<UINT> KindsOf(HWND hwnd);

// Class names: "Rec" (double clicks, white background), "RecPlain" (no double clicks).
class Fixture : public ::testing::Test {
protected:
    Fixture();
    ~Fixture() override;
    HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0,
             const char16_t* cls = u"Rec");
    HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE, int id = 0,
               const char16_t* cls = u"Rec");
    display::Headless headless;
};

} // namespace usertest
