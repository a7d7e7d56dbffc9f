// Events that controls and library objects raise to their host.
//
// An object declares one member per event, `Event<Args...> Name;`, and raises
// it with `Name.Raise(args...)`. The host assigns one callable to the member
// (`obj.Name = [&](int16_t& keyCode, int16_t& shift) { ... };`); an event that
// has no handler raises nothing. Arguments the specification passes by
// reference are reference types in Args, so a handler that writes them changes
// the raiser's variables.
//
// A raise runs a copy of the handler, so a handler may reassign or clear the
// event, or end the object that raised it, while it runs.
#pragma once

#include <functional>
#include <utility>

namespace container {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Event& operator=(Handler handler) {
        handler_ = std::move(handler);
        return *this;
    }
    void Clear() { handler_ = nullptr; }
    explicit operator bool() const { return static_cast<bool>(handler_); }

    void Raise(Args... args) const {
        if (!handler_) {
            return;
        }
        Handler running = handler_;
        running(std::forward<Args>(args)...);
    }

private:
    Handler handler_;
};

} // namespace container
