// Events: how a control or form tells its host that something happened.
//
// A class declares each event it raises as a member
//
//     Event<int16_t& /*KeyAscii*/> KeyPress;
//     Event<> Click;
//
// and raises it with `KeyPress.Raise(KeyAscii);` (or by calling it,
// `KeyPress(KeyAscii);`). Arguments the host may change are references: the
// raiser reads them back after the call returns (`Cancel`, `KeyAscii`,
// `KeyCode`, `sText` ...). Raising is synchronous and runs the handlers in
// order: first the host's handler, assigned with `=`
// (`obj.KeyPress = [&](int16_t& keyAscii) { ... };`), then the sinks added
// with Connect, in the order they were connected. An event with no handler
// does nothing.
//
// Raising is safe against what handlers do: a handler may assign or connect
// other handlers, disconnect itself, or destroy the object that raised the
// event (unload its form, say); the raise finishes on its own copies and never
// touches the event object again. A raiser that needs the object after a
// by-reference event must check that it still exists.
//
// ConnectVariant connects a sink that takes the arguments as Variants (events
// connected by name or position, Dispatch.h, and the test event recorder);
// the values it leaves in the by-reference arguments are written back.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/container/Variant.h"

namespace container {

namespace detail {
struct SlotState {
    bool active = true;
};
} // namespace detail

// Keeps one sink connected; the sink leaves when the connection ends or is
// disconnected. An empty connection is connected to nothing.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<detail::SlotState> slot) : slot_(std::move(slot)) {}
    ~Connection() { Disconnect(); }
    Connection(Connection&& other) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Disconnect() {
        if (slot_) {
            slot_->active = false;
            slot_.reset();
        }
    }
    bool Connected() const { return slot_ && slot_->active; }
    // Leaves the sink connected for as long as the event lives.
    void Release() { slot_.reset(); }

private:
    std::shared_ptr<detail::SlotState> slot_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using VariantHandler = std::function<void(std::span<Variant>)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The host's handler, in place of the one assigned before (an empty
    // function removes it).
    Event& operator=(Handler handler) {
        host_ = std::make_shared<Handler>(std::move(handler));
        return *this;
    }

    // One more sink, called after the host's handler.
    [[nodiscard]] Connection Connect(Handler handler) {
        auto sink = std::make_shared<Sink>();
        sink->handler = std::move(handler);
        Prune();
        sinks_.push_back(sink);
        return Connection(sink);
    }

    // A sink that takes the arguments as Variants; what it leaves in the
    // Variants of by-reference arguments is written back to them.
    [[nodiscard]] Connection
    ConnectVariant(VariantHandler handler) requires(VariantValue<std::remove_cvref_t<Args>>&&...) {
        return Connect([handler = std::move(handler)](Args... args) {
            std::array<Variant, sizeof...(Args)> values{
                Variant(static_cast<std::remove_cvref_t<Args>>(args))...};
            handler(std::span<Variant>(values));
            [[maybe_unused]] std::size_t i = 0;
            (WriteBack<Args>(args, values[i++]), ...);
        });
    }

    // Removes the host's handler (the connected sinks stay).
    void Clear() { host_.reset(); }
    explicit operator bool() const { return HasHandlers(); }

    // True when raising would call something.
    bool HasHandlers() const {
        if (host_ && *host_) {
            return true;
        }
        for (const auto& s : sinks_) {
            if (s->active) {
                return true;
            }
        }
        return false;
    }

    // Raises the event.
    void operator()(Args... args) const { Raise(args...); }
    void Raise(Args... args) const {
        std::shared_ptr<Handler> host = host_;
        std::vector<std::shared_ptr<Sink>> sinks = sinks_;
        if (host && *host) {
            Handler call = *host; // the handler may replace itself while it runs
            call(args...);
        }
        for (const auto& sink : sinks) {
            if (sink->active) {
                Handler call = sink->handler;
                call(args...);
            }
        }
    }

private:
    struct Sink : detail::SlotState {
        Handler handler;
    };

    template <class A, class T>
    static void WriteBack(T& arg, const Variant& value) {
        if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) {
            arg = value.template As<std::remove_cvref_t<A>>();
        }
    }

    void Prune() {
        std::erase_if(sinks_, [](const std::shared_ptr<Sink>& s) { return !s->active; });
    }

    std::shared_ptr<Handler> host_;
    std::vector<std::shared_ptr<Sink>> sinks_;
};

} // namespace container
