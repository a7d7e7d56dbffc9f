// cSendInput: presses and releases one key through the input queue, as the
// user would (the window with the keyboard focus gets it once the queue is
// pumped). Made by its registered name "Lintavo.cSendInput" or directly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/Object.h"

namespace lintavo {

class cSendInput : public container::Object {
public:
    // A press and a release of the virtual key.
    void SendKey(uint8_t bKey);

    std::u16string TypeName() const override { return u"cSendInput"; }
    const container::DispatchTable* Members() const override;
};

} // namespace lintavo
