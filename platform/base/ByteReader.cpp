/*
 * Turns refusal reasons into fixed names and throws them as RefusedInput, whose message carries
 * the name and whose Reason() keeps the value.
 */
#include "platform/base/ByteReader.h"

#include <string>

namespace base {

std::string_view RefusalName(Refusal reason) {
    switch (reason) {
    case Refusal::None:
        return "None";
    case Refusal::NotThisFormat:
        return "NotThisFormat";
    case Refusal::Truncated:
        return "Truncated";
    case Refusal::TooLarge:
        return "TooLarge";
    case Refusal::BadChecksum:
        return "BadChecksum";
    case Refusal::Unsupported:
        return "Unsupported";
    case Refusal::Malformed:
        return "Malformed";
    case Refusal::OutOfMemory:
        return "OutOfMemory";
    }
    // Every enumerator returns above, so only a value cast from outside the enumeration gets here.
    return "Unknown";
}

RefusedInput::RefusedInput(Refusal reason)
    : std::runtime_error("input refused: " + std::string(RefusalName(reason))), reason_(reason) {}

void Refuse(Refusal reason) {
    throw RefusedInput(reason);
}

} // namespace base
