// The SQL functions the application adds to its connections:
// AddSomething(a, b) gives b + a as a double, StrReverse(text) the text with
// its UTF-16 units in reverse order (NULL for NULL).
#pragma once

#include "platform/db/Callbacks.h"

namespace ferlan {

class cMyFunctions : public db::iFunction {
public:
    std::u16string DefinedNames() override { return u"AddSomething,StrReverse"; }
    void Callback(int ZeroBasedNameIndex, int ParamCount, db::UDF& UDF) override;
};

} // namespace ferlan
