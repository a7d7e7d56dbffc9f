/*
 * Runs queued steps from a thread timer, one per tick at most. The timer callback carries no
 * object, so it finds its script through a static pointer that the constructor sets and the
 * destructor clears if it is still its own.
 */
#include "testing/InputScript.h"

#include <stdexcept>

namespace testsupport {

namespace {
constexpr UINT kStep = 50;
constexpr int kPatience = 200; // ticks: 10 s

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

void InputScript::Then(std::function<void()> step) {
    steps_.push_back({nullptr, std::move(step)});
}

void InputScript::ThenWhen(std::function<bool()> ready, std::function<void()> step) {
    steps_.push_back({std::move(ready), std::move(step)});
}

void InputScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    InputScript* s = Running();
    // A step that pumps messages itself does not run the next step meanwhile.
    if (!s || s->ended_ || s->busy_) {
        return;
    }
    struct Busy {
        bool& b;
        explicit Busy(bool& flag) : b(flag) { b = true; }
        ~Busy() { b = false; }
    } busy(s->busy_);
    if (s->steps_.empty() || (s->steps_.front().ready && !s->steps_.front().ready())) {
        // The count restarts with each step run, so the bound applies to each wait separately: 200
        // ticks of 50 ms pass, and the next one throws.
        if (++s->waited_ > kPatience) {
            s->ended_ = true;
            KillTimer(HWND{}, s->timer_);
            throw std::runtime_error(s->steps_.empty()
                                         ? "The input script has no more steps, yet the loop goes on."
                                         : "A step of the input script waited in vain.");
        }
        return;
    }
    s->waited_ = 0;
    // Taken off the queue before it runs, so the step may itself add further steps.
    Step step = std::move(s->steps_.front());
    s->steps_.pop_front();
    step.run();
}

} // namespace testsupport
