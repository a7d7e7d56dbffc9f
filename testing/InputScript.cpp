#include "testing/InputScript.h"

#include <stdexcept>

namespace testsupport {

namespace {
constexpr UINT kStep = 50;

InputScript*& Running() {
    static InputScript* running = nullptr;
    return running;
}
} // namespace

InputScript::InputScript() {
    Running() = this;
    timer_ = SetTimer(HWND{}, 0, kStep, &InputScript::Tick);
}

InputScript::~InputScript() {
    KillTimer(HWND{}, timer_);
    if (Running() == this) {
        Running() = nullptr;
    }
}

void InputScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    InputScript* s = Running();
    if (!s) {
        return;
    }
    if (s->steps_.empty()) {
        if (!s->ended_) {
            s->ended_ = true;
            KillTimer(HWND{}, s->timer_);
            throw std::runtime_error("The input script has no more steps, yet the loop goes on.");
        }
        return;
    }
    std::function<void()> step = std::move(s->steps_.front());
    s->steps_.pop_front();
    step();
}

} // namespace testsupport
