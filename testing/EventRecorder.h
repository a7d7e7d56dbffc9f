// Records the raises of events with the values of their arguments, for tests
// of controls and forms.
//
//     testsupport::EventRecorder events;
//     events.Watch(box.KeyPress, u"KeyPress", [](auto args) { args[0] = int16_t{0}; });
//     ...
//     EXPECT_EQ(events.Names(), (std::vector<std::u16string>{u"KeyPress"}));
//
// A watched event's arguments are recorded after the optional response has
// run, so a by-reference argument shows the value the raiser reads back. The
// response may change by-reference arguments (they are written back).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/container/Event.h"
#include "platform/container/Variant.h"

namespace testsupport {

class EventRecorder {
public:
    struct Raise {
        std::u16string event;
        std::vector<container::Variant> args;
    };
    using Response = std::function<void(std::span<container::Variant> args)>;

    template <class... Args>
    void Watch(container::Event<Args...>& event, std::u16string name, Response respond = {}) {
        connections_.push_back(
            event.ConnectVariant([this, name, respond](std::span<container::Variant> args) {
                if (respond) {
                    respond(args);
                }
                raises_.push_back({name, std::vector<container::Variant>(args.begin(), args.end())});
            }));
    }

    // Notes something else that happened, in the same sequence.
    void Note(std::u16string what) { raises_.push_back({std::move(what), {}}); }

    const std::vector<Raise>& Raises() const { return raises_; }
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const Raise& r : raises_) {
            names.push_back(r.event);
        }
        return names;
    }
    // How many times `name` was raised.
    int Count(std::u16string_view name) const {
        int n = 0;
        for (const Raise& r : raises_) {
            n += r.event == name ? 1 : 0;
        }
        return n;
    }
    void Clear() { raises_.clear(); }

private:
    std::vector<container::Connection> connections_;
    std::vector<Raise> raises_;
};

} // namespace testsupport
