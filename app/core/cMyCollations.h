// The SQL collation PinYin: Chinese (PRC) order, which sorts Chinese
// characters by their pinyin reading, ignoring case.
#pragma once

#include "platform/db/Callbacks.h"
#include "platform/db/StringComparer.h"

namespace ferlan {

class cMyCollations : public db::ICollation {
public:
    cMyCollations();
    std::u16string DefinedNames() override { return u"PinYin"; }
    int CallbackCollate(int ZeroBasedNameIndex, const std::u16string& text1,
                        const std::u16string& text2) override;

private:
    db::StringComparer comparer_;
    db::Locale locale_;
};

} // namespace ferlan
