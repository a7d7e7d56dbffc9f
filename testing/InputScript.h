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
// loop moves on; the real one on a desktop), so they run inside whatever loop
// is waiting, also while a caret blinks. A step given with a condition waits
// (up to 10 s of that clock) until the condition holds. When the steps are
// used up and the loop still goes on 10 s later, a tick throws: a test that
// expected the loop to end fails instead of hanging.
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

    void Then(std::function<void()> step);
    void ThenWhen(std::function<bool()> ready, std::function<void()> step);
    std::size_t Left() const { return steps_.size(); }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD);
    struct Step {
        std::function<bool()> ready;
        std::function<void()> run;
    };
    UINT_PTR timer_ = 0;
    std::deque<Step> steps_;
    int waited_ = 0; // ticks spent waiting for a condition or, at the end, for the loop to end
    bool ended_ = false;
    bool busy_ = false;
};

} // namespace testsupport
