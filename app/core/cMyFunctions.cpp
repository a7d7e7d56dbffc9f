/*
 * Serves both SQL functions through one callback, which picks the function by the position of its
 * name in the list that DefinedNames returns; the cases and that list must therefore keep the same
 * order.
 */
#include "app/core/cMyFunctions.h"

#include <algorithm>

namespace ferlan {

void cMyFunctions::Callback(int ZeroBasedNameIndex, int ParamCount, db::UDF& UDF) {
    switch (ZeroBasedNameIndex) {
    case 0: // AddSomething
        if (ParamCount == 2)
            UDF.SetResultDouble(UDF.ArgDouble(2) + UDF.ArgDouble(1));
        else
            UDF.SetResultError(u"AddSomething: we need two parameters!");
        break;
    case 1: // StrReverse
        if (UDF.ArgType(1) == 5) {
            UDF.SetResultCode(1);
        } else {
            std::u16string text = UDF.ArgText(1);
            std::reverse(text.begin(), text.end());
            UDF.SetResultText(text);
        }
        break;
    default:
        break;
    }
}

} // namespace ferlan
