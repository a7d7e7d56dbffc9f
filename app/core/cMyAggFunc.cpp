/*
 * Counts in one member that both callbacks share: steps raise it, and the final call reports it
 * and sets it back to zero.
 */
#include "app/core/cMyAggFunc.h"

namespace ferlan {

void cMyAggFunc::CallbackStep(int /*ZeroBasedNameIndex*/, int ParamCount, db::UDF& UDF) {
    if (ParamCount <= 0 || UDF.ArgType(1) != 5)
        ++count_;
}

void cMyAggFunc::CallbackFinal(int /*ZeroBasedNameIndex*/, db::UDF& UDF) {
    UDF.SetResultLong(count_);
    count_ = 0;
}

} // namespace ferlan
