#include "app/core/cMyCollations.h"

#include "platform/db/Factory.h"

namespace ferlan {

// `locale_` is made from `comparer_`, so `comparer_` must stay declared first; building both here
// spares each comparison the work.
cMyCollations::cMyCollations()
    : comparer_(db::Factory().NewStringComparer()), locale_(comparer_.MakeLocale(2052, 0)) {}

int cMyCollations::CallbackCollate(int /*ZeroBasedNameIndex*/, const std::u16string& text1,
                                   const std::u16string& text2) {
    return comparer_.CompareText(text1, text2, db::IgnoreCase, locale_);
}

} // namespace ferlan
