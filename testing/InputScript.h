// Steps that a test's "user" takes while a modal loop runs: a test drives a
// menu, a message box or a file dialog by giving the input each step needs,
// as a person would after looking at the screen.
//
//     testsupport::InputScript script;
//     script.Then([&] { headless.PressKey(VK_DOWN); });
//     script.Then([&] { headless.PressKey(VK_RETURN); });
//     auto choice = controls::RunPopupMenuWindow(request);
//
// The steps run one by one on a thread timer, one every 50 ms of the window
// manager's clock (the virtual clock of the headless backend, which a waiting
// loop moves on), so they run inside whatever loop is waiting, also while a
// caret blinks. When the steps are used up and the loop goes on, the next tick
// throws: a test that expected the loop to end fails instead of hanging.
#pragma once

#include <deque>
#include <functional>

#include "platform/user/User.h"

namespace testsupport {

class InputScript {
public:
    InputScript();
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    std::size_t Left() const { return steps_.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR timer_ = 0;
    std::deque<std::function<void()>> steps_;
    bool ended_ = false;
};

} // namespace testsupport
