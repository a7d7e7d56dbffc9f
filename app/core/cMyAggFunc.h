// The SQL aggregate MyCount: the rows of a group, or with an argument the rows
// where it is not NULL. The counter belongs to the object and restarts after
// every group's final call.
#pragma once

#include <cstdint>

#include "platform/db/Callbacks.h"

namespace ferlan {

class cMyAggFunc : public db::IAggregateFunction {
public:
    std::u16string DefinedNames() override { return u"MyCount"; }
    void CallbackStep(int ZeroBasedNameIndex, int ParamCount, db::UDF& UDF) override;
    void CallbackFinal(int ZeroBasedNameIndex, db::UDF& UDF) override;

private:
    int32_t count_ = 0;
};

} // namespace ferlan
