/*
 * Maps engine codes to error numbers by low byte: 266 gives IoError.
 */
#include "platform/db/DbErrors.h"

namespace db::Err {

int32_t FromEngineCode(int code) {
    return Base + (code & 0xff);
}

} // namespace db::Err
