// An object that can only be moved, for the tests of the holding controls:
// it records the calls of Move.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/container/Object.h"

namespace quensel::testing {

struct MoveRecorder : container::Object, container::Movable {
    std::u16string TypeName() const override { return u"MoveRecorder"; }
    void Move(double l, std::optional<double> t, std::optional<double> w, std::optional<double> h) override {
        calls.push_back({l, t.value_or(-1), w.value_or(-1), h.value_or(-1)});
    }
    void ZOrder(int16_t) override {}
    std::vector<std::array<double, 4>> calls;
};

} // namespace quensel::testing
