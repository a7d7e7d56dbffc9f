/*
 * Queues a key-down and a key-up record for one virtual key in a single call, and lets callers
 * reach that method by name through a dispatch table.
 */
#include "unictls/cSendInput.h"

#include "platform/container/Dispatch.h"

namespace lintavo {

void cSendInput::SendKey(uint8_t bKey) {
    INPUT records[2];
    for (INPUT& r : records) {
        r.type = INPUT_KEYBOARD;
        r.ki.wVk = bKey;
    }
    records[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // One call for both records keeps other input from coming between press and release.
    SendInput(2, records, static_cast<int>(sizeof(INPUT)));
}

const container::DispatchTable* cSendInput::Members() const {
    static const auto table = container::DispatchTable().Method(
        u"SendKey", 1, [](container::Object& o, std::span<container::Variant> args) {
            static_cast<cSendInput&>(o).SendKey(args.empty() ? uint8_t{0} : args[0].ToByte());
            return container::Variant();
        });
    return &table;
}

} // namespace lintavo
